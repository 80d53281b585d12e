#pragma once
// "Capture Image to Copy": a small window that stays on top and shows what
// was just copied, so the user sees the piece of picture on the clipboard.

#include <QWidget>

namespace lumora::imaging {
class PictureView;
}

class TCopyImg1 : public QWidget
{
    Q_OBJECT
public:
    explicit TCopyImg1(QWidget *parent = nullptr);

    lumora::imaging::PictureView *ImageEnView1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
