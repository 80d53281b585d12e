#pragma once
// The thumbnail window: a grid of small pictures with their file names. For
// the folder browser it is made with the folder and the wildcard filter and
// fills itself from them, the thumbnails being made on worker threads while
// the grid shows the ones in; other openers make it empty and fill it
// through AddThumbnail(s).

#include <QElapsedTimer>
#include <QWidget>

namespace lumora::imaging {
class ThumbnailGrid;
}

class TMDIChild5 : public QWidget
{
    Q_OBJECT
public:
    // A window its opener fills.
    explicit TMDIChild5(QWidget *parent = nullptr);
    // A window that shows the files of `folder` that match `filter` (a
    // wildcard list, see FolderFiles).
    TMDIChild5(const QString &folder, const QString &filter, QWidget *parent = nullptr);
    ~TMDIChild5() override;

    lumora::imaging::ThumbnailGrid *ImageEnMView1 = nullptr;

    // Thumbnail size from the options: centimetres times 40, rounded.
    static QSize ThumbnailPixels(double heightCm, double widthCm);
    // The files of a folder that the window shows for a wildcard list:
    // masks compared without regard to case, zip archives and names without
    // extension left out, sub-folders not searched.
    static QStringList FolderFiles(const QString &folder, const QString &filter);

    void SetupGrid();
    // Adds one picture; false (and nothing added) when it cannot be read.
    bool AddThumbnail(const QString &path);
    // Adds pictures whose thumbnails are made in the background; those that
    // cannot be read are left out again.
    void AddThumbnails(const QStringList &paths);
    // For the status bar: "n of N" while thumbnails are being made, then how
    // many files could not be read, or empty.
    QString StatusNote() const;

signals:
    void openRequested(const QString &path);
    void statusNoteChanged(const QString &note);
    // The start-up tips of thumbnails (TipsMode 66).
    void tipsRequested(int mode);

protected:
    void showEvent(QShowEvent *) override;

private:
    QString m_folder;
    QString m_filter;
    bool m_fillFromFolder = false;
    bool m_shown = false;
    bool m_busyCursor = false;
    QElapsedTimer m_noteClock; // since the last "n of N" went out
};
