/*
 * Saves a picture from the main window through its modal dialogs and checks the files that result.
 * The fixture opens a 16 by 8 PNG from the scratch folder and marks it modified. A test arms its
 * answer before the call that opens the dialog, because that call does not return until the dialog
 * has been dealt with. Where a second box follows, its answer is armed from inside the first
 * one's. The outcome is read from the disk and from the child's Modified flag.
 */
#include "ModalAnswer.h"
#include "PictureWindows.h"
#include "ScratchHome.h"
#include "core/Globals.h"
#include "picture/TMDIChild1.h"
#include "shell/TLumview1.h"
#include "views/PictureView.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

class SavePicture : public ScratchHome
{
protected:
    void SetUp() override
    {
        ScratchHome::SetUp();
        win = std::make_unique<TLumview1>();
        win->OpenWithRegisteredProgram = [](const QString &) {};
        win->show();
        QImage picture(16, 8, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(path("cyan.png")));
        win->OpenFileWindow(path("cyan.png"));
        ASSERT_EQ(win->MDIClient->subWindowList().size(), 1);
        child = qobject_cast<TMDIChild1 *>(win->MDIClient->subWindowList().first()->widget());
        ASSERT_NE(child, nullptr);
        ASSERT_TRUE(waitForPicture(child));
        // Nothing has touched the freshly loaded picture, so the flag is raised by hand; a
        // completed save must clear it and a refused one must leave it.
        child->Modified = true;
    }
    void TearDown() override
    {
        if (child)
            child->Modified = false; // no question on the way out
        // The window goes before the base fixture's teardown, so that it does not outlive the
        // surroundings ScratchHome set up for it.
        win.reset();
        ScratchHome::TearDown();
    }
    // Answers the picture save dialog with a filter and a typed name; `then`
    // arms the answer of whatever comes after it.
    std::shared_ptr<ModalAnswer> answerSave(const QString &filterStart, const QString &name,
                                            std::function<void()> then = {})
    {
        // Captured by value: the answer runs after answerSave() has returned, when its parameters
        // are gone.
        return answerNextModal([=](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            ASSERT_NE(dialog, nullptr);
            // A filter's text goes on after the format's name, so it is matched by its beginning.
            for (const QString &f : dialog->nameFilters())
                if (f.startsWith(filterStart))
                    dialog->selectNameFilter(f);
            dialog->selectFile(name);
            // Runs before the accept, since a question about the save can open while the dialog is
            // being accepted.
            if (then)
                then();
            // QFileDialog::accept() is protected, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }

    std::unique_ptr<TLumview1> win;
    // Not owned. A test that closes the sub-window must set this to null, because TearDown writes
    // through it.
    TMDIChild1 *child = nullptr;
};

TEST_F(SavePicture, ChosenFormatAndMissingExtensionComeFromTheFilter)
{
    auto dialog = answerSave("OS/2 Bitmap", path("copy"));
    win->SaveActiveFile();
    EXPECT_TRUE(dialog->answered);
    QFile saved(path("copy.bmp"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // 14 bytes of file header and the first 4 of the next header, which hold its size. Byte 14 is
    // the low byte of that size: 12 here, where the usual Windows header has 40.
    const QByteArray head = saved.read(18);
    EXPECT_TRUE(head.startsWith("BM"));
    EXPECT_EQ(quint8(head[14]), 12) << "the OS/2 header is 12 bytes long";
    EXPECT_FALSE(child->Modified);
}

TEST_F(SavePicture, AScrambledPictureIsAskedAboutBeforeALossySave)
{
    child->Scrambled = true;
    std::shared_ptr<ModalAnswer> question;
    answerSave("JPEG Bitmap", path("scrambled.jpg"), [&] { question = pressInNextMessageBox("&No"); });
    win->SaveActiveFile();
    // The record exists only once the save dialog's answer has run, so this has to hold before the
    // record is looked into.
    ASSERT_TRUE(question);
    EXPECT_TRUE(question->answered);
    EXPECT_FALSE(QFile::exists(path("scrambled.jpg")));
    EXPECT_TRUE(child->Modified);

    // A format that keeps every colour is saved without a question.
    answerSave("Portable Network Graphics", path("scrambled.png"));
    win->SaveActiveFile();
    EXPECT_TRUE(QFile::exists(path("scrambled.png")));
}

TEST_F(SavePicture, ReplacingAsksFirstAndNoKeepsTheFile)
{
    // The name typed with or without the extension the chosen filter adds:
    // either way the file that would be replaced is old.png.
    for (const QString &typed : {path("old.png"), path("old")}) {
        SCOPED_TRACE(typed.toStdString());
        QFile existing(path("old.png"));
        // Opening for writing truncates, so the second pass starts from the same text although the
        // first ended with a PNG in its place.
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("keep me");
        existing.close();
        // The first pass ends with a completed save, which cleared the flag.
        child->Modified = true;

        std::shared_ptr<ModalAnswer> question;
        answerSave("Portable Network Graphics", typed, [&] { question = pressInNextMessageBox("&No"); });
        win->SaveActiveFile();
        ASSERT_TRUE(question);
        EXPECT_TRUE(question->answered);
        EXPECT_EQ(question->seenText, "Do You want to Replace File - " + path("old.png") + "?");
        ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
        EXPECT_EQ(existing.readAll(), "keep me");
        existing.close();
        EXPECT_TRUE(child->Modified);

        answerSave("Portable Network Graphics", typed, [&] { question = pressInNextMessageBox("&Yes"); });
        win->SaveActiveFile();
        EXPECT_TRUE(question->answered);
        // Only a picture can be read back with this size; the text that stood in the file would
        // give an empty image.
        QImage back(path("old.png"));
        EXPECT_EQ(back.size(), QSize(16, 8));
        EXPECT_FALSE(child->Modified);
    }
}

TEST_F(SavePicture, ClosingAChangedPictureOffersTheSave)
{
    std::shared_ptr<ModalAnswer> dialog;
    auto question = answerNextModal([&](QWidget *w) {
        // The save dialog opens as a consequence of the click on Yes, so its answer has to be
        // armed before the click.
        dialog = answerSave("JPEG Bitmap", path("closed"));
        QMetaObject::invokeMethod(w, [w] {
            for (auto *b : w->findChildren<QAbstractButton *>())
                if (b->text() == "&Yes")
                    b->click();
        });
    });
    win->MDIClient->subWindowList().first()->close();
    EXPECT_EQ(question->seenText, "Do You want to Save the Picture - " + path("cyan.png") + "?");
    EXPECT_TRUE(QFile::exists(path("closed.jpg")));
    child = nullptr;
}

} // namespace
