/*
 * Draws the whole splash by hand on each paint, with no image files. The constructor fixes the
 * size at 315 by 86, and the paint code counts on it: most positions are plain pixel numbers.
 * Painting runs from back to front: gradient, bevels, picture, text, reflection.
 */
#include "TLoadForm1.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

TLoadForm1::TLoadForm1(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TLoadForm1"));
    setFixedSize(315, 86);
    // On a 1920 by 1080 screen at the origin the centres are (959, 539) and (157, 42), so the
    // window goes to (802, 497). Without a screen it is not moved.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TLoadForm1::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor cream(0xFF, 0xFB, 0xF0), silver(0xC0, 0xC0, 0xC0);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, cream);
    g.setColorAt(0.5, silver);
    g.setColorAt(1, cream);
    p.fillRect(rect(), g);

    // Raised outer and lowered inner bevel, two pixels each.
    const QRect r = rect();
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QPen(Qt::darkGray, 2));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    const QRect inner = r.adjusted(3, 3, -3, -3);
    p.setPen(QPen(Qt::darkGray, 2));
    p.drawLine(inner.topLeft(), inner.topRight());
    p.drawLine(inner.topLeft(), inner.bottomLeft());
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(inner.bottomLeft(), inner.bottomRight());
    p.drawLine(inner.topRight(), inner.bottomRight());

    // Program picture, 45 by 65, centred vertically at the left: a framed
    // landscape photograph.
    const QRect pic(12, (height() - 65) / 2, 45, 65);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(pic, 3, 3);
    // Leaves a white border of 4 pixels and 16 at the bottom, so the photograph measures 37 by 45.
    const QRect photo = pic.adjusted(4, 4, -4, -16);
    QLinearGradient sky(photo.topLeft(), photo.bottomLeft());
    sky.setColorAt(0, QColor(0x4A, 0x90, 0xE2));
    sky.setColorAt(1, QColor(0xBF, 0xE0, 0xFF));
    p.fillRect(photo, sky);
    p.setBrush(QColor(0xFF, 0xD2, 0x3F));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(photo.right() - 9, photo.top() + 9), 5, 5);
    p.setBrush(QColor(0x3C, 0x8D, 0x2F));
    const QPolygon hills{QPoint(photo.left(), photo.bottom()), QPoint(photo.left() + 12, photo.top() + 22),
                         QPoint(photo.left() + 22, photo.bottom() - 8),
                         QPoint(photo.left() + 30, photo.top() + 26),
                         QPoint(photo.right() + 1, photo.bottom())};
    p.drawPolygon(hills);

    // "Loading Lumora", bold 16 points, with a 20-pixel fading reflection.
    QFont f = font();
    f.setPointSize(16);
    f.setBold(true);
    p.setFont(f);
    const QString text = QStringLiteral("Loading Lumora");
    const QRect textRect(70, 12, width() - 80, 36);
    p.setPen(QColor(0x20, 0x20, 0x60));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignBottom, text);

    // The reflection is drawn apart, because the fade must thin out only the text and not the
    // background already painted.
    QImage reflection(textRect.size(), QImage::Format_ARGB32_Premultiplied);
    reflection.fill(Qt::transparent);
    {
        // The inner block ends this painter before the image is mirrored and drawn.
        QPainter rp(&reflection);
        rp.setFont(f);
        rp.setPen(QColor(0x20, 0x20, 0x60));
        rp.drawText(reflection.rect(), Qt::AlignLeft | Qt::AlignBottom, text);
        // DestinationIn keeps the text's colour and multiplies its opacity by that of the fade.
        // Rows above 16 vanish, and the bottom reaches 110 of 255.
        rp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient fade(0, reflection.height() - 20, 0, reflection.height());
        fade.setColorAt(0, QColor(0, 0, 0, 0));
        fade.setColorAt(1, QColor(0, 0, 0, 110));
        rp.fillRect(reflection.rect(), fade);
    }
    // Flipped top to bottom, the strongest row comes first, so the 20 rows drawn below the text
    // fade downwards.
    reflection = reflection.mirrored(false, true);
    p.drawImage(QRect(textRect.left(), textRect.bottom() + 1, textRect.width(), 20), reflection,
                QRect(0, 0, reflection.width(), 20));
}
