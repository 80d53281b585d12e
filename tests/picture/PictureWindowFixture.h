#pragma once
// A picture window on a small picture of four coloured quarters (red, blue
// on top; green, black below), with the helpers its tests drive it through.
#include "PictureHome.h"
#include "PictureWindows.h"
#include "picture/TMDIChild1.h"
#include "views/PictureView.h"

#include <QAction>
#include <QDir>
#include <QTest>

class PictureWindowFixture : public PictureHome
{
protected:
    void SetUp() override
    {
        PictureHome::SetUp();
        // Four quarters of different colours, so flips and crops show.
        picture = QImage(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::white);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                picture.setPixel(
                    x, y, x < 20 ? (y < 10 ? 0xffff0000 : 0xff00ff00) : (y < 10 ? 0xff0000ff : 0xff000000));
        ASSERT_TRUE(picture.save(path("quarters.png")));
    }
    void TearDown() override
    {
        delete win;
        ScratchHome::TearDown();
    }
    TMDIChild1 *open(const QString &file, bool fromInternet = false)
    {
        PictureSource source;
        source.path = file;
        source.fromInternet = fromInternet;
        win = new TMDIChild1(source);
        win->show();
        waitForPicture(win);
        return win;
    }
    void trigger(const char *name) { win->command(name)->trigger(); }
    void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget *vp = win->Image1->viewport();
        const auto at = [this](QPoint p) { return win->Image1->bitmapToView(p).toPoint(); };
        QTest::mousePress(vp, button, {}, at(from));
        QTest::mouseMove(vp, at((from + to) / 2));
        QTest::mouseMove(vp, at(to));
        QTest::mouseRelease(vp, button, {}, at(to));
    }
    QStringList tempFiles() const { return QDir(path("Temp")).entryList(QDir::Files); }

    QImage picture;
    TMDIChild1 *win = nullptr;
};
