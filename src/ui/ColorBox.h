#pragma once
// A colour swatch of the options dialog: shows a stored colour as its
// background; a double-click opens the platform colour dialog at that colour.

#include <QLabel>

class ColorBox : public QLabel
{
    Q_OBJECT
public:
    explicit ColorBox(const QString &name, QWidget *parent = nullptr);

    int color() const { return m_color; }
    void setColor(int stored);

protected:
    void mouseDoubleClickEvent(QMouseEvent *) override;

private:
    int m_color = 0;
};
