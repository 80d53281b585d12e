#pragma once
// A colour of the show editor: the box shows the colour (and, for the frame
// and border colours, their width); a click opens the colour dialog at it.

#include <QLabel>

class ShowColorBox : public QLabel
{
    Q_OBJECT
public:
    ShowColorBox(const QString &name, const QString &hint, QWidget *parent = nullptr);
    int color() const { return m_color; }
    void setColor(int stored);

signals:
    void colorChosen(int stored);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_color = 0;
};
