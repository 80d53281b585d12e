// The password prompt and the picture window's encrypt and decrypt commands,
// down to the question before a lossy save of a scrambled picture.
#include "DialogFixture.h"
#include "ModalAnswer.h"
#include "PictureHome.h"
#include "PictureWindows.h"
#include "core/Globals.h"
#include "picture/SaveFormats.h"
#include "picture/TMDIChild1.h"
#include "picture/TPassPrmpt1.h"
#include "views/PictureView.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Tests the password prompt by itself, then the commands that scramble and restore a picture in a
// real window. The prompt hands over the password as bytes, and the window uses them to change the
// pixels and remembers the state in Scrambled. That flag later decides whether saving in a lossy
// format needs a question first. In the command tests the prompt is modal, so its answer is
// prepared before the command is triggered.
class PasswordPrompt : public DialogFixture<TPassPrmpt1>
{
protected:
    // Set before the dialog is shown, so that its buttons come up in bold.
    void prepare() override { Globals().BoldText = true; }
};

TEST_F(PasswordPrompt, ControlsAsNamedTheTypedTextIsNeverShown)
{
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Enter Password"));
    QLineEdit *edit = child<QLineEdit>("EditPass1");
    EXPECT_EQ(edit->toolTip(),
              QStringLiteral("Enter Password for Encryption or Blank for No Password needed to Decrypt"));
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    QPushButton *ok = child<QPushButton>("OKBtn1");
    QPushButton *cancel = child<QPushButton>("CancelBtn");
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(ok->toolTip(), QStringLiteral("Accept Password"));
    // Being the default button is what lets Return accept the prompt in the next test.
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(ok->font().bold());
    EXPECT_TRUE(cancel->font().bold());
}

TEST_F(PasswordPrompt, EnterKeepsThePasswordCancelEmptiesIt)
{
    QLineEdit *edit = child<QLineEdit>("EditPass1");
    QTest::keyClicks(edit, QStringLiteral("ses"));
    edit->insert(QStringLiteral("\u00e9me")); // typed keys are ASCII only
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // The password is kept as UTF-8, so the six characters become seven bytes because the accented
    // one takes two.
    EXPECT_EQ(dlg->EncryptPassword, QStringLiteral("ses\u00e9me").toUtf8());
    EXPECT_TRUE(edit->text().isEmpty()); // the field lets go of it at once

    dlg->show();
    QTest::keyClicks(edit, QStringLiteral("other"));
    QTest::mouseClick(child<QPushButton>("CancelBtn"), Qt::LeftButton);
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    // The first password was still held here, so Cancel has to clear it and not merely leave it
    // unchanged.
    EXPECT_TRUE(dlg->EncryptPassword.isEmpty());
}

class EncryptCommand : public PictureHome
{
protected:
    void SetUp() override
    {
        PictureHome::SetUp();
        QImage picture(24, 16, QImage::Format_RGB32);
        // Red reaches 230 and green 225, so neither overflows, and no two pixels share a colour.
        // Any change or move of pixels is therefore visible.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x * 10, y * 15, 128));
        ASSERT_TRUE(picture.save(path("plain.png")));
        PictureSource source;
        source.path = path("plain.png");
        win = new TMDIChild1(source);
        win->show();
        // The picture arrives after the window is shown, so original may be taken only once the
        // wait has succeeded.
        ASSERT_TRUE(waitForPicture(win));
        original = win->Image1->image();
    }
    void TearDown() override
    {
        // The window goes before the base tears down what it was built on. If SetUp stopped early,
        // win is still null and the delete does nothing.
        delete win;
        PictureHome::TearDown();
    }
    // Runs the command with `password` typed into its prompt, or the prompt
    // cancelled when there is none.
    void run(const char *command, const char *password)
    {
        auto answer = answerNextModal([password](QWidget *w) {
            auto *edit = w->findChild<QLineEdit *>(QStringLiteral("EditPass1"));
            ASSERT_NE(edit, nullptr);
            if (!password) {
                w->findChild<QPushButton *>(QStringLiteral("CancelBtn"))->click();
                return;
            }
            QTest::keyClicks(edit, QString::fromUtf8(password));
            w->findChild<QPushButton *>(QStringLiteral("OKBtn1"))->click();
        });
        win->command(command)->trigger();
        EXPECT_TRUE(answer->answered);
    }
    // Converted to the format of original, because QImage treats pictures of different formats as
    // unequal.
    QImage shown() const { return win->Image1->image().convertToFormat(original.format()); }

    TMDIChild1 *win = nullptr;
    QImage original;
};

TEST_F(EncryptCommand, SamePasswordRestoresThePictureEachStepIsOneUndoSnapshot)
{
    const int snapshots = win->SnapshotTotal();
    run("EncryptPictureorImage1", "key");
    EXPECT_NE(shown(), original);
    EXPECT_EQ(win->Image1->image().size(), original.size());
    EXPECT_TRUE(win->Modified);
    EXPECT_TRUE(win->Scrambled);
    EXPECT_EQ(win->SnapshotTotal(), snapshots + 1);

    // The password differs only in case. A wrong one is not reported as an error; it just yields
    // another wrong picture.
    run("DeEncryptPictureorImage1", "Key");
    EXPECT_NE(shown(), original);

    // Takes back the wrong attempt, so that the right password works on the scrambled picture and
    // not on one changed twice.
    win->command("UndoImageEdit1")->trigger();
    run("DeEncryptPictureorImage1", "key");
    EXPECT_EQ(shown(), original);
    EXPECT_FALSE(win->Scrambled);
}

TEST_F(EncryptCommand, CancelChangesNothing)
{
    const int snapshots = win->SnapshotTotal();
    run("EncryptPictureorImage1", nullptr);
    EXPECT_EQ(shown(), original);
    EXPECT_FALSE(win->Modified);
    EXPECT_FALSE(win->Scrambled);
    EXPECT_EQ(win->SnapshotTotal(), snapshots);
}

TEST_F(EncryptCommand, SavingAScrambledPictureLossilyAsksFirst)
{
    // ConfirmSaveFormat() takes a position in this list. indexOf gives -1 for a missing entry,
    // which the two assertions stop.
    const int jpeg = int(SaveFormats::pictureFilters().indexOf("JPEG Bitmap (JPG) (*.jpg)"));
    const int png = int(SaveFormats::pictureFilters().indexOf("Portable Network Graphics (PNG) (*.png)"));
    ASSERT_GE(jpeg, 0);
    ASSERT_GE(png, 0);
    EXPECT_TRUE(win->ConfirmSaveFormat(jpeg)); // nothing scrambled, nothing asked

    run("EncryptPictureorImage1", "key");
    // PNG keeps pixels exactly, so the scrambled picture can still be restored and no question is
    // needed.
    EXPECT_TRUE(win->ConfirmSaveFormat(png));
    auto no = pressInNextMessageBox("&No");
    EXPECT_FALSE(win->ConfirmSaveFormat(jpeg));
    EXPECT_TRUE(no->answered);
    EXPECT_TRUE(no->seenText.contains(QStringLiteral("never be decrypted")));
    // The question comes again for the same format: the earlier No is not remembered, and Yes lets
    // the save go on.
    auto yes = pressInNextMessageBox("&Yes");
    EXPECT_TRUE(win->ConfirmSaveFormat(jpeg));
    EXPECT_TRUE(yes->answered);
}

} // namespace
