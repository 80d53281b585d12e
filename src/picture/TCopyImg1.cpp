/*
 * Fills a frameless-margin layout with one picture view and loads its content only in showEvent,
 * where the scheme's background colours and the clipboard picture are read afresh. A window
 * already on the screen therefore keeps its old picture until it is hidden and shown again.
 */
#include "TCopyImg1.h"

#include "core/ColorScheme.h"
#include "core/Globals.h"
#include "views/PictureView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVBoxLayout>

using lumora::imaging::PictureView;

TCopyImg1::TCopyImg1(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TCopyImg1"));
    setWindowTitle(QStringLiteral("Capture Image to Copy"));
    resize(267, 198);
    ImageEnView1 = new PictureView(this);
    ImageEnView1->setObjectName(QStringLiteral("ImageEnView1"));
    ImageEnView1->setAutoFit(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ImageEnView1);
}

void TCopyImg1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    const TColorScheme &c = Globals().Colors;
    ImageEnView1->setBackgroundGradient(toQColor(c.PictureColor), toQColor(c.PictureColorEnd));
    ImageEnView1->setImage(QGuiApplication::clipboard()->image());
    // Fitting comes after setImage so that it applies to the picture just taken.
    ImageEnView1->fit();
}
