/*
 * Runs the main window's file commands as a user would, from saving, renaming and deleting to
 * screen captures, contact sheets and scanning. Commands that ask something block in a modal
 * dialog, so each test first registers an answer, then starts the command, and checks files and
 * windows after it returns. Where one dialog leads to another, the answer to the first registers
 * the next just before it accepts. Captures and scans finish later, so those tests wait with the
 * event loop running. Settings and results that the commands share pass through Globals().
 */
#include "ModalAnswer.h"
#include "PictureWindows.h"
#include "ScratchHome.h"
#include "core/Globals.h"
#include "documents/TMDIChild2.h"
#include "picture/TMDIChild1.h"
#include "picture/TMDIChild5.h"
#include "shell/SidePane.h"
#include "shell/TLumview1.h"
#include "shell/TScanOptions1.h"
#include "ui/FolderList.h"
#include "ui/OpenDialogFilter.h"
#include "views/PictureView.h"
#include "views/ThumbnailGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <dlfcn.h>

namespace {

// SANE's test backend loses a buffer of its reader thread in feeder mode;
// kept loaded for the whole run, its name stays on the leak report, where
// the suppression for it (MediaLeakSuppressions.cpp) finds it.
[[maybe_unused]] void *const kTestBackend = dlopen(LUMORA_SANE_TEST_BACKEND, RTLD_NOW | RTLD_NODELETE);

// Owns a main window in a fresh scratch home, with helpers that make files and answer dialogs.
class FileCommands : public ScratchHome
{
protected:
    void SetUp() override
    {
        ScratchHome::SetUp();
        win = std::make_unique<TLumview1>();
        // The empty hook keeps a test from starting another program for a file it opens.
        win->OpenWithRegisteredProgram = [](const QString &) {};
        win->show();
    }
    void TearDown() override
    {
        for (QMdiSubWindow *w : win->MDIClient->subWindowList())
            if (auto *p = qobject_cast<TMDIChild1 *>(w->widget()))
                p->Modified = false; // no question on the way out
        win.reset();
        ScratchHome::TearDown();
    }
    void writeBytes(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray bytesOf(const QString &name)
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writePicture(const QString &name, QColor colour)
    {
        // The size matters to the contact sheet test, which counts 40 * 30 = 1200 pixels of each
        // colour. It saves as PNG, which keeps the colours exact.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(path(name)));
    }
    // Answers a file dialog with a name; filters: receives its filter list.
    std::shared_ptr<ModalAnswer> answerFile(const QString &name, QStringList *filters = nullptr,
                                            std::function<void()> then = {})
    {
        // The lambda runs after this function has returned, so it copies its captures. The list
        // behind filters still belongs to the caller and has to live until the dialog is answered.
        return answerNextModal(
            [=](QWidget *w) {
                auto *dialog = qobject_cast<QFileDialog *>(w);
                ASSERT_NE(dialog, nullptr);
                if (filters)
                    *filters = dialog->nameFilters();
                dialog->selectFile(name);
                // This comes before accept, because accepting can open the next dialog at once and
                // would then wait for an answer nobody had registered.
                if (then)
                    then();
                // accept() is protected in QFileDialog, but as a slot it can be called by name.
                QMetaObject::invokeMethod(dialog, "accept");
            },
            kDialogWaitMs);
    }
    // A message box's button, pressed when the box shows.
    static std::shared_ptr<ModalAnswer> press(const QString &button)
    {
        return answerNextModal(
            [button](QWidget *w) {
                auto *box = qobject_cast<QMessageBox *>(w);
                ASSERT_NE(box, nullptr);
                // Shortcut marks are dropped on both sides, so "&No" and "No" mean the same
                // button.
                for (QAbstractButton *b : box->buttons())
                    if (b->text().remove(QLatin1Char('&')) == QString(button).remove(QLatin1Char('&')))
                        return b->click();
                ADD_FAILURE() << "no button " << button.toStdString();
                // Without a matching button the box is still closed, so the test fails instead of
                // hanging in the modal loop.
                box->reject();
            },
            kDialogWaitMs);
    }
    // A loaded machine (tests in parallel with builds) can take long to
    // show the next dialog.
    static constexpr int kDialogWaitMs = 60000;
    QList<TMDIChild1 *> pictureWindows() const
    {
        QList<TMDIChild1 *> found;
        for (QMdiSubWindow *w : win->MDIClient->subWindowList())
            if (auto *p = qobject_cast<TMDIChild1 *>(w->widget()))
                found << p;
        return found;
    }

    std::unique_ptr<TLumview1> win;
};

TEST_F(FileCommands, TheOneFileCommandsAreEnabled)
{
    // The actions are looked up by object name, so renaming one in the window has to be followed
    // here.
    for (const char *name :
         {"RenameFileItem1", "MoveFileItem1", "DeleteFileItem1", "ConvertFileItem1", "NewFolderItem1",
          "CaptureScreenItem1", "PicturizeItem1", "TwainSelectItem1", "TwainAcquireItem1", "FileSaveAsItem1"})
        EXPECT_TRUE(win->findChild<QAction *>(name)->isEnabled()) << name;
}

TEST_F(FileCommands, SavingATextFileAsCopiesItAndNeverReplaces)
{
    writeBytes("notes.txt", "the notes");
    writeBytes("other.txt", "other notes");
    win->OpenFileWindow(path("notes.txt"));
    ASSERT_EQ(win->MDIClient->subWindowList().size(), 1);

    QStringList filters;
    std::shared_ptr<ModalAnswer> refusal;
    // The answer to the refusal is registered while the file dialog is still open, since accepting
    // an existing name brings up the message box.
    auto dialog = answerFile(path("other.txt"), &filters, [&] { refusal = press("OK"); });
    win->SaveActiveFile();
    ASSERT_TRUE(dialog->answered);
    ASSERT_EQ(filters.size(), 1);
    EXPECT_TRUE(filters.first().startsWith("Same File Type (*.TXT")) << filters.first().toStdString();
    ASSERT_TRUE(refusal && refusal->answered);
    EXPECT_EQ(bytesOf("other.txt"), "other notes");

    // A name without extension takes the file's own.
    answerFile(path("copy"));
    // Nothing named copy.txt exists yet, so no refusal follows. The source's extension is added to
    // the bare name, giving copy.txt.
    win->SaveActiveFile();
    EXPECT_EQ(bytesOf("copy.txt"), "the notes");
}

TEST_F(FileCommands, SavingAPictureWithoutExtensionTakesTheJpegFilters)
{
    writePicture("red.png", Qt::red);
    win->OpenFileWindow(path("red.png"));
    // Opening returns before the picture is sure to be loaded, and the save needs it.
    ASSERT_TRUE(waitForPictures(win->MDIClient));
    auto dialog = answerNextModal(
        [&](QWidget *w) {
            auto *d = qobject_cast<QFileDialog *>(w);
            ASSERT_NE(d, nullptr);
            // The source is a PNG, so a .jpg result can only come from the chosen filter and not
            // from the file's old name.
            d->selectNameFilter(d->nameFilters().first()); // "JPEG Bitmap (JPG)"
            d->selectFile(path("red"));
            QMetaObject::invokeMethod(d, "accept");
        },
        kDialogWaitMs);
    win->SaveActiveFile();
    EXPECT_TRUE(dialog->answered);
    QFile saved(path("red.jpg"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // FF D8 FF opens a JPEG file. This shows that the picture was encoded anew and not just copied
    // under another extension.
    EXPECT_TRUE(saved.read(3).startsWith("\xFF\xD8\xFF"));
}

TEST_F(FileCommands, RenameAsksBeforeReplacingAndKeepsItsFilterList)
{
    writeBytes("a.jpg", "picture a");
    writeBytes("b.jpg", "picture b");
    win->PageControl1->PTxShList1->setFolder(home());

    // No: both files stay as they are.
    QStringList firstFilters, secondFilters, saveFilters;
    std::shared_ptr<ModalAnswer> target, question;
    // Three dialogs follow each other: the file to rename, its new name, and the question about
    // replacing. Each answer registers the next, so question is filled in only while
    // CopyRenameFile() runs.
    answerFile(path("a.jpg"), &firstFilters,
               [&] { target = answerFile(path("b.jpg"), &saveFilters, [&] { question = press("&No"); }); });
    win->CopyRenameFile("R");
    ASSERT_TRUE(question && question->answered);
    EXPECT_EQ(question->seenText, "Do You want to Replace File - " + path("b.jpg") + "?");
    // The new name is offered with the source's own extension only, in both upper and lower case.
    EXPECT_EQ(saveFilters, QStringList{".JPG (*.JPG *.jpg)"});
    EXPECT_EQ(bytesOf("a.jpg"), "picture a");
    EXPECT_EQ(bytesOf("b.jpg"), "picture b");

    // Yes: replaced. The open dialog offers the same list as the first time.
    answerFile(path("a.jpg"), &secondFilters,
               [&] { target = answerFile(path("b.jpg"), nullptr, [&] { question = press("&Yes"); }); });
    win->CopyRenameFile("R");
    EXPECT_TRUE(question->answered);
    EXPECT_FALSE(QFile::exists(path("a.jpg")));
    EXPECT_EQ(bytesOf("b.jpg"), "picture a");
    // Equal lists on both calls show that entries added for this dialog do not pile up from one
    // call to the next.
    EXPECT_EQ(firstFilters, secondFilters);
    EXPECT_EQ(firstFilters.size(), OpenDialogFilters().size() + 37);
    EXPECT_EQ(firstFilters.first(), OpenDialogFilters().first());
}

TEST_F(FileCommands, AFailedMoveSaysSo)
{
    writeBytes("a.jpg", "picture a");
    // Nothing can be written there, not even by root.
    std::shared_ptr<ModalAnswer> target, report;
    answerFile(path("a.jpg"), nullptr,
               [&] { target = answerFile("/sys/lumora-moved.jpg", nullptr, [&] { report = press("OK"); }); });
    // Moving shares its function with renaming; the letter picks the command.
    win->CopyRenameFile("M");
    ASSERT_TRUE(report && report->answered);
    EXPECT_EQ(report->seenText, "Error Copying File - File not Copied.");
    // The source may go only once its copy exists. Here the copy failed, so the file has to be
    // untouched.
    EXPECT_EQ(bytesOf("a.jpg"), "picture a");
}

TEST_F(FileCommands, ConvertTakesOnlyPictures)
{
    writeBytes("notes.txt", "text");
    // The command takes its file from this global, so no selection in the list is needed.
    Globals().CurrentFile = path("notes.txt");
    auto box = press("OK");
    win->findChild<QAction *>("ConvertFileItem1")->trigger();
    EXPECT_EQ(box->seenText, "Can Only Convert Image or Picture Files.");
    EXPECT_TRUE(win->MDIClient->subWindowList().isEmpty());
}

TEST_F(FileCommands, DeleteAsksFirstAndNoKeepsTheFile)
{
    writeBytes("keep.jpg", "keep");
    TFolderList *list = win->PageControl1->PTxShList1;
    list->setFolder(home());
    // The list may fill after setFolder() returns. selectName() is retried, with events handled in
    // between, until the entry is there or five seconds have passed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->selectName("keep.jpg"); }, 5000));
    auto question = press("&No");
    win->DeleteFileClick();
    EXPECT_EQ(question->seenText, "Do You want to Move to the Trash - " + path("keep.jpg") + "?");
    EXPECT_TRUE(QFile::exists(path("keep.jpg")));
}

TEST_F(FileCommands, NewFolderIsMadeInTheTreesFolderAndNamedInPlace)
{
    // With the plain name already taken, the new folder has to get the number 2.
    ASSERT_TRUE(QDir(home()).mkdir("New Folder"));
    win->PageControl1->PTxShList1->setFolder(home());
    QTreeView *tree = win->PageControl1->PTxShTree1;
    // The new folder goes under the tree's current item, so the test waits until there is one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->currentIndex().isValid(); }, 5000));
    win->CreateNewFolderClick();
    EXPECT_TRUE(QFileInfo(path("New Folder (2)")).isDir());
    // A line edit is a child of the tree only while an item is being edited, so finding one shows
    // that naming has begun.
    auto *editor = tree->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr) << "the name is typed in place";
    EXPECT_EQ(editor->text(), "New Folder (2)");
}

TEST_F(FileCommands, PicturizeMakesAContactSheetOfTheFolder)
{
    writePicture("one.png", Qt::red);
    writePicture("two.png", Qt::green);
    writePicture("three.png", Qt::blue);
    writeBytes("notes.txt", "not a picture");
    win->PageControl1->PTxShList1->setFolder(home());
    win->findChild<QAction *>("PicturizeItem1")->trigger();
    // The sheet is complete when trigger() returns, so unlike the captures below it needs no wait.
    const QList<TMDIChild1 *> pictures = pictureWindows();
    ASSERT_EQ(pictures.size(), 1);
    TMDIChild1 *sheet = pictures.first();
    EXPECT_EQ(sheet->windowTitle(), "Picturize - " + home());
    EXPECT_TRUE(sheet->Modified);
    EXPECT_FALSE(Globals().PictureFromCapture);
    const QImage image = sheet->Image1->image();
    ASSERT_FALSE(image.isNull());
    // Each of the three pictures is on the sheet at its size, the text file not.
    int reds = 0, greens = 0, blues = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Only exact, opaque colours count, so a picture that was scaled down or blended into
            // its surroundings would miss the 1200 pixels expected.
            const QRgb c = image.pixel(x, y);
            reds += c == qRgb(255, 0, 0);
            greens += c == qRgb(0, 255, 0);
            blues += c == qRgb(0, 0, 255);
        }
    EXPECT_EQ(reds, 40 * 30);
    EXPECT_EQ(greens, 40 * 30);
    EXPECT_EQ(blues, 40 * 30);
}

TEST_F(FileCommands, ACaptureWithoutMinimizingShowsTheMainWindow)
{
    Globals().CaptureNoMinimize = true;
    win->findChild<QAction *>("CaptureScreenItem1")->trigger();
    // The capture is taken after trigger() has returned, so its window appears only while events
    // are handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictureWindows().size() == 1; }, 5000));
    TMDIChild1 *shot = pictureWindows().first();
    EXPECT_EQ(shot->windowTitle(), Globals().AppFolder + "/Temp/Pictures/ScreenCapture1.Jpg");
    EXPECT_TRUE(shot->Modified);
    EXPECT_EQ(shot->SnapshotTotal(), 1);
    const QImage image = shot->Image1->image();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), win->screen()->geometry().size());
    EXPECT_TRUE(win->isVisible());
    // Only a real screen shows the main window's pixels where it stands; the
    // offscreen platform reads back no more than one window of its own choice.
    if (QGuiApplication::platformName() != "xcb")
        return;
    const QImage frame = win->grab().toImage();
    const QRect block(10, 10, 60, 20);
    // geometry() leaves out the window frame, as grab() does, so the same x and y name the same
    // point in both images once this offset is added.
    const QPoint at = win->geometry().topLeft();
    int same = 0;
    // QRect's bottom() and right() are the last row and column inside it, 29 and 69 here, hence
    // <=.
    for (int y = block.top(); y <= block.bottom(); ++y)
        for (int x = block.left(); x <= block.right(); ++x)
            same += image.pixel(at + QPoint(x, y)) == frame.pixel(x, y);
    // The block has 60 * 20 = 1200 pixels, so more than 1080 have to match. The margin allows for
    // a few that differ between screen and grab.
    EXPECT_GT(same, block.width() * block.height() * 9 / 10);
}

TEST_F(FileCommands, ACaptureHidesTheMainWindowAndBringsItBack)
{
    Globals().CaptureNoMinimize = false;
    win->findChild<QAction *>("CaptureScreenItem1")->trigger();
    // Hiding happens within trigger(), the capture later. Checking both moments shows that the
    // window was out of the way and came back.
    EXPECT_TRUE(win->isHidden());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictureWindows().size() == 1; }, 5000));
    EXPECT_TRUE(win->isVisible());
    EXPECT_FALSE(Globals().PictureFromCapture);
}

TEST_F(FileCommands, AcquiringThreePagesSavesAndOpensEachOfThem)
{
    // Devices are listed in the background, and the scan needs one to be there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return win->ListBox4->count() > 0; }, 10000))
        << "SANE's test backend lists no device (SANE_CONFIG_DIR?)";

    // A feeder of ten pages, three taken.
    Globals().FileCommands.ScanSource = "Automatic Document Feeder";
    Globals().FileCommands.ScanPages = 3;
    // The spy has to exist before the click, or an early signal would be lost.
    QSignalSpy done(win.get(), &TLumview1::acquisitionDone);
    auto options = answerNextModal(
        [](QWidget *w) {
            auto *dialog = qobject_cast<TScanOptions1 *>(w);
            ASSERT_NE(dialog, nullptr);
            // The dialog must open with the source and page count set above, so accepting it
            // unchanged scans three pages.
            EXPECT_EQ(dialog->SourceBox->currentText(), "Automatic Document Feeder");
            EXPECT_EQ(dialog->PagesEdit->value(), 3);
            dialog->findChild<QPushButton *>("OKBtn")->click();
        },
        kDialogWaitMs);
    win->findChild<QToolButton *>("TTwainBtn")->click();
    // wait() notices only signals that arrive after it is called, so one that has already come is
    // looked for first.
    ASSERT_TRUE(done.count() > 0 || done.wait(30000));
    EXPECT_TRUE(options->answered);

    const QStringList names =
        QDir(Globals().AppFolder + "/Pictures").entryList({"Twn*.JPG"}, QDir::Files, QDir::Name);
    ASSERT_EQ(names.size(), 3) << names.join(' ').toStdString();
    // Pages are numbered from 0, and the listing is sorted by name, so the three names end in
    // .0.JPG, .1.JPG and .2.JPG.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(names[i].endsWith(QStringLiteral(".%1.JPG").arg(i))) << names[i].toStdString();
    ASSERT_TRUE(waitForPictures(win->MDIClient));
    EXPECT_EQ(pictureWindows().size(), 3);

    TMDIChild5 *thumbs = nullptr;
    for (QMdiSubWindow *w : win->MDIClient->subWindowList())
        if (auto *t = qobject_cast<TMDIChild5 *>(w->widget()))
            thumbs = t;
    ASSERT_NE(thumbs, nullptr);
    const QDate today = QDate::currentDate();
    // The numbers are not padded: month 7 and day 3 appear in the title as 7/3, followed by the
    // full year.
    EXPECT_EQ(
        thumbs->windowTitle(),
        Globals().AppFolder +
            QStringLiteral("/Pictures/Twain %1/%2/%3").arg(today.month()).arg(today.day()).arg(today.year()));
    EXPECT_EQ(thumbs->ImageEnMView1->count(), 3);
    EXPECT_TRUE(Globals().ThumbMode.isEmpty());
}

TEST_F(FileCommands, ChoosingASourceInThePanel)
{
    // Two devices are needed because the test picks the second one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return win->ListBox4->count() >= 2; }, 10000));
    win->findChild<QAction *>("TwainSelectItem1")->trigger();
    EXPECT_TRUE(win->Frame2->isVisible());
    EXPECT_EQ(win->Frame2->pos(), QPoint(10, 10));
    EXPECT_EQ(win->ListBox4->currentRow(), 0);
    QListWidgetItem *second = win->ListBox4->item(1);
    // The signal is emitted directly, which reaches the window's handler without working out where
    // the row lies on screen.
    emit win->ListBox4->itemDoubleClicked(second);
    EXPECT_FALSE(win->Frame2->isVisible());
    // The device is stored under the item's user role, apart from the text shown in the list.
    EXPECT_EQ(Globals().FileCommands.ScanDevice, second->data(Qt::UserRole).toString());
}

} // namespace
