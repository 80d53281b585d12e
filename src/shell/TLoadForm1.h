#pragma once
// The splash window shown while the program starts: borderless, on top,
// centred, "Loading Lumora" with a reflection.

#include <QWidget>

class TLoadForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TLoadForm1(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
};
