#pragma once
// The picture window: one picture in a zoomable view. It reads its file from
// the shared CurrentFile when first shown, reports what the main window shows
// about it (caption, size, byte count) through signals, and closes itself
// when the picture cannot be loaded.

#include <QWidget>

class QLabel;
class QToolBar;
class QToolButton;

namespace lumora::imaging {
class PictureView;
}

class TMDIChild1 : public QWidget
{
    Q_OBJECT
public:
    explicit TMDIChild1(QWidget *parent = nullptr);

    lumora::imaging::PictureView *Image1 = nullptr;
    QLabel *ImgLabel1 = nullptr;
    QToolBar *ToolBar1 = nullptr;

    QString PictureName;
    QString PicturePath;
    bool Modified = false;
    int ZoomPercent = 100;

    // Loads path; false (after the "Error! " box) when it cannot be read.
    bool OpenImage1(const QString &path);

    // "height x width" and "%d Bytes" for the main window's status panels.
    QString SizeText() const;
    QString BytesText() const;

    void ZoomImage1Click();
    void Normal1Click();
    void FitImagetoWindow1Click();

signals:
    // The picture is loaded: the main window reopens it at the next start.
    void pictureLoaded(const QString &path);

protected:
    void showEvent(QShowEvent *) override;
    void keyPressEvent(QKeyEvent *) override;

private:
    QToolButton *button(const char *name, const char *caption, const char *hint);
    bool m_shown = false;
    bool m_fitted = true;
};
