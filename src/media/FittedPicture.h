#pragma once
// The picture view of the quick show under music: each picture fitted to
// the view, enlarged or shrunk, on the picture background.
#include <QImage>
#include <QWidget>

class FittedPicture : public QWidget
{
    Q_OBJECT
public:
    explicit FittedPicture(QWidget *parent = nullptr);
    // False (the old picture stays) when the file cannot be read.
    bool load(const QString &path);
    QString file() const { return m_file; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QString m_file;
};
