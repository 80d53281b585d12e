#pragma once
// The multi-picture view: a grid of thumbnails with captions, selection and
// a soft shadow. Only the rows in sight are painted, so a grid of tens of
// thousands of entries costs no more than a screenful. Entries can be added
// before their pictures exist; setThumbnail() fills them in later, in
// whatever order the workers finish, without moving anything.
//
// Threads: UI thread only; loadThumbnails() does the decoding on the thread
// pool and hands each picture back through a queued signal.
#include <QAbstractScrollArea>
#include <QFutureWatcher>
#include <QThreadPool>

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
    bool isLoading() const { return m_watcher.isRunning(); }

    int currentIndex() const { return m_current; }
    QList<int> selectedIndexes() const;
    int indexAt(QPoint viewportPoint) const;
    QRect cellRect(int index) const; // in viewport coordinates

signals:
    void currentChanged(int index);
    void activated(int index); // double click
    void loadingFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSize cellSize() const;
    int columns() const;
    void updateScrollBars();
    void paintItem(QPainter &p, const Item &item, const QRect &cell) const;

    QList<Item> m_items;
    QSize m_thumbSize{120, 90};
    Colours m_colours;
    int m_current = -1;
    std::vector<int> m_loadRows; // row of each file of the running load, -1 once taken out
    int m_failedCount = 0;
    // Thumbnails are made on a pool of the grid's own: Qt's painting splits
    // large fills into tasks on the global pool and waits for them, so a
    // folder load there would freeze every repaint until the last file.
    QThreadPool m_pool;
    QFutureWatcher<codecs::Thumbnail> m_watcher;
};

} // namespace lumora::imaging
