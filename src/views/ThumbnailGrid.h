#pragma once
// The multi-picture view: a grid of thumbnails with captions, selection and
// a soft shadow. Only the rows in sight are painted, so a grid of tens of
// thousands of entries costs no more than a screenful. Entries can be added
// before their pictures exist; setThumbnail() fills them in later, in
// whatever order the workers finish, without moving anything.
//
// Thumbnails come from the shared thumbnail cache when it holds them for
// the file as it is now; the others are decoded and written to the cache.
//
// Keys: the arrows move the current cell, Home/End go to the first/last,
// Page Up/Page Down a screenful up or down; Enter (or Return) activates the
// current cell as a double click does.
//
// Threads: UI thread only; loadThumbnails() does the cache reads and the
// decoding on the grid's own pool, cells in sight first, and hands each
// picture back through a queued call.
#include <QAbstractScrollArea>
#include <QThreadPool>

#include <memory>
#include <vector>

#include "codecs/Thumbnailer.h"

namespace lumora::imaging {

class ThumbnailGrid : public QAbstractScrollArea
{
    Q_OBJECT
public:
    struct Item
    {
        QString fileName; // full path
        QString caption;  // text under the picture
        QImage image;     // null until made
        bool selected = false;
    };

    struct Colours
    {
        QColor background = QColor(0x40, 0x40, 0x40);
        QColor cell = QColor(0x58, 0x58, 0x58);
        QColor text = Qt::white;
        QColor selection = QColor(0x30, 0x70, 0xC0);
        QColor shadow = QColor(0, 0, 0, 110);
    };

    explicit ThumbnailGrid(QWidget *parent = nullptr);
    ~ThumbnailGrid() override;

    void setThumbnailSize(QSize size);
    QSize thumbnailSize() const { return m_thumbSize; }
    void setColours(const Colours &colours);

    int addItem(const QString &fileName, const QString &caption);
    void setThumbnail(int index, const QImage &image);
    void clear();
    int count() const { return int(m_items.size()); }
    const Item &item(int index) const { return m_items.at(index); }

    void removeItem(int index);

    // Adds an entry per file (caption: the file name) and makes their
    // thumbnails in the background; entries appear at once, pictures later.
    // A file that cannot be read is taken out of the grid again and counted.
    void loadThumbnails(const QStringList &fileNames);
    // Files of the loads since the last clear() that could not be read.
    int failedCount() const { return m_failedCount; }
    bool isLoading() const { return !m_jobs.empty(); }
    // Files of the loads running (and those finished since the grid was
    // last idle) whose thumbnails are in or have failed, and all of them.
    int loadedCount() const { return m_loadDone; }
    int loadTotal() const { return m_loadTotal; }

    int currentIndex() const { return m_current; }
    // Makes `index` the current and only selected cell and scrolls it into sight.
    void setCurrentIndex(int index);
    QList<int> selectedIndexes() const;
    int indexAt(QPoint viewportPoint) const;
    QRect cellRect(int index) const; // in viewport coordinates

signals:
    void currentChanged(int index);
    void activated(int index); // double click, Enter
    void loadProgress(int done, int total);
    void loadingFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct LoadJob;

    QSize cellSize() const;
    int columns() const;
    void updateScrollBars();
    void paintItem(QPainter &p, const Item &item, const QRect &cell) const;
    void takeResult(const std::shared_ptr<LoadJob> &job, int file, const codecs::Thumbnail &t);
    void stopLoads();
    // Tells the workers which files are in sight, so they take those next.
    void updateVisibleFiles();

    QList<Item> m_items;
    QSize m_thumbSize{120, 90};
    Colours m_colours;
    int m_current = -1;
    int m_failedCount = 0;
    int m_loadDone = 0;
    int m_loadTotal = 0;
    std::vector<std::shared_ptr<LoadJob>> m_jobs; // loads still delivering
    // Thumbnails are made on a pool of the grid's own: Qt's painting splits
    // large fills into tasks on the global pool and waits for them, so a
    // folder load there would freeze every repaint until the last file.
    QThreadPool m_pool;
};

} // namespace lumora::imaging
