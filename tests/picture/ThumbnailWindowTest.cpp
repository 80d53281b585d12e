// The thumbnail window on its own: its keys, the "n of N" count while it
// loads, and a folder seen before coming back from the shared cache.
#include "ScratchHome.h"
#include "codecs/ThumbnailCache.h"
#include "core/Globals.h"
#include "picture/TMDIChild5.h"
#include "views/ThumbnailGrid.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using lumora::codecs::ThumbnailCache;
using lumora::imaging::ThumbnailGrid;

namespace {

class ThumbnailWindow : public ScratchHome
{
protected:
    void SetUp() override
    {
        ScratchHome::SetUp();
        ASSERT_TRUE(QDir(home()).mkpath("pics"));
    }
    QString writePicture(const QString &name, QColor colour)
    {
        QImage img(160, 120, QImage::Format_RGB32);
        img.fill(colour);
        const QString file = path("pics/" + name);
        EXPECT_TRUE(img.save(file));
        return file;
    }
    static bool waitLoaded(TMDIChild5 &w)
    {
        return QTest::qWaitFor([&] { return !w.ImageEnMView1->isLoading(); }, 20000);
    }
};

struct KeyCase
{
    int start; // current cell before the key, -1 for none
    Qt::Key key;
    int expected;
};

TEST_F(ThumbnailWindow, KeysMoveTheCurrentCellAndEnterOpensIt)
{
    TMDIChild5 w; // filled by its opener
    w.show();
    ThumbnailGrid *grid = w.ImageEnMView1;
    for (int i = 0; i < 10; ++i)
        grid->addItem(path(QString("pics/%1.jpg").arg(i)), QString::number(i));
    // Four columns and two whole rows in sight: 10 cells make rows 0-3, 4-7, 8-9.
    const QSize cell = grid->cellRect(0).size();
    for (int pass = 0; pass < 2; ++pass) // the scroll bar may come or go once
        w.resize(w.size() - grid->viewport()->size() +
                 QSize(4 * cell.width() + cell.width() / 2, 2 * cell.height() + cell.height() / 2));
    ASSERT_EQ(grid->cellRect(3).top(), grid->cellRect(0).top());
    ASSERT_EQ(grid->cellRect(4).left(), 0);
    ASSERT_GT(grid->cellRect(4).top(), grid->cellRect(0).top());
    ASSERT_EQ(grid->viewport()->height() / cell.height(), 2);
    // The window hands the keyboard to the grid.
    EXPECT_EQ(w.focusProxy(), grid);

    const KeyCase cases[] = {
        {-1, Qt::Key_Right, 0}, {-1, Qt::Key_Down, 0},    {-1, Qt::Key_End, 9},   {0, Qt::Key_Left, 0},
        {0, Qt::Key_Right, 1},  {0, Qt::Key_Down, 4},     {0, Qt::Key_Up, 0},     {0, Qt::Key_PageDown, 8},
        {5, Qt::Key_Up, 1},     {5, Qt::Key_Down, 9},     {6, Qt::Key_Down, 9},   {8, Qt::Key_Down, 8},
        {5, Qt::Key_PageUp, 1}, {5, Qt::Key_PageDown, 9}, {9, Qt::Key_PageUp, 1}, {9, Qt::Key_Right, 9},
        {9, Qt::Key_Home, 0},   {3, Qt::Key_Right, 4},
    };
    for (const KeyCase &c : cases) {
        if (c.start >= 0)
            grid->setCurrentIndex(c.start);
        else {
            grid->clear();
            for (int i = 0; i < 10; ++i)
                grid->addItem(path(QString("pics/%1.jpg").arg(i)), QString::number(i));
        }
        QTest::keyClick(grid, c.key);
        EXPECT_EQ(grid->currentIndex(), c.expected)
            << "from " << c.start << " key " << QKeySequence(c.key).toString().toStdString();
        EXPECT_EQ(grid->selectedIndexes(), QList<int>{c.expected});
        // The current cell is scrolled into sight.
        const QRect r = grid->cellRect(c.expected);
        EXPECT_TRUE(r.top() >= 0 && r.bottom() < grid->viewport()->height()) << c.expected;
    }

    // Enter opens the current cell, as a double click does; keys with Ctrl are left alone.
    QSignalSpy opened(&w, &TMDIChild5::openRequested);
    grid->setCurrentIndex(6);
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(0).at(0).toString(), path("pics/6.jpg"));
    QTest::keyClick(grid, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(grid->currentIndex(), 6);
}

TEST_F(ThumbnailWindow, CountsWhileLoadingThenSaysWhatFailed)
{
    writePicture("a.png", Qt::red);
    writePicture("b.png", Qt::green);
    writePicture("c.png", Qt::blue);
    writeFile("pics/d.png", {"not a picture"});
    TMDIChild5 w(path("pics"), "*.*");
    QSignalSpy notes(&w, &TMDIChild5::statusNoteChanged);
    QSignalSpy progress(w.ImageEnMView1, &ThumbnailGrid::loadProgress);
    w.show();
    EXPECT_EQ(w.StatusNote(), "0 of 4");
    ASSERT_TRUE(waitLoaded(w));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.StatusNote(), "1 file could not be read.");
    ASSERT_GE(notes.size(), 2);
    EXPECT_EQ(notes.first().at(0).toString(), "0 of 4");
    EXPECT_EQ(notes.last().at(0).toString(), "1 file could not be read.");
    ASSERT_EQ(progress.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(progress.at(i).at(0).toInt(), i + 1);
        EXPECT_EQ(progress.at(i).at(1).toInt(), 4);
    }
}

TEST_F(ThumbnailWindow, FolderSeenBeforeComesFromTheCache)
{
    const QString a = writePicture("a.png", Qt::red);
    writePicture("b.png", Qt::green);
    writeFile("pics/broken.png", {"not a picture"});
    const ThumbnailCache cache; // the scratch cache the test program set up
    {
        TMDIChild5 w(path("pics"), "*.*");
        w.show();
        ASSERT_TRUE(waitLoaded(w));
        QCoreApplication::processEvents();
        EXPECT_EQ(w.ImageEnMView1->count(), 2);
    }
    const QString entry = cache.entryPath(a, 0);
    const QString failEntry = cache.failPath(path("pics/broken.png"));
    ASSERT_TRUE(QFile::exists(entry));
    ASSERT_TRUE(QFile::exists(failEntry));
    // The entries get an old time, so a rewrite would show; a.png's bytes
    // become garbage with its time and size kept, so only the entry can
    // still give its thumbnail.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString &f : {entry, failEntry}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    {
        const QDateTime when = QFileInfo(a).lastModified();
        QFile file(a);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.write(QByteArray(int(file.size()), 'x')) > 0);
        // Written out first: a write still in the buffer would stamp the
        // file with the time of the close.
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    }
    TMDIChild5 w(path("pics"), "*.*");
    w.show();
    ASSERT_TRUE(waitLoaded(w));
    QCoreApplication::processEvents();
    ASSERT_EQ(w.ImageEnMView1->count(), 2);
    EXPECT_EQ(w.ImageEnMView1->item(0).caption, "a.png");
    ASSERT_FALSE(w.ImageEnMView1->item(0).image.isNull());
    EXPECT_EQ(w.ImageEnMView1->item(0).image.pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(w.StatusNote(), "1 file could not be read.");
    EXPECT_EQ(QFileInfo(entry).lastModified(), old);
    EXPECT_EQ(QFileInfo(failEntry).lastModified(), old);
}

} // namespace
