#include "FittedPicture.h"

#include "codecs/CodecRegistry.h"

#include <QPainter>

FittedPicture::FittedPicture(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
}

bool FittedPicture::load(const QString &path)
{
    lumora::codecs::DecodeResult result = lumora::codecs::decodeFile(path);
    if (result.image.isNull())
        return false;
    m_image = std::move(result.image);
    m_file = path;
    update();
    return true;
}

void FittedPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (m_image.isNull())
        return;
    const QSize shown = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown),
                      m_image);
}
