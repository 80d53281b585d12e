/*
 * The resize dialog is filled from the shared Globals() record, typed into key by key, and ended
 * in different ways, after which its fields or that record are checked. The record carries data
 * both ways: picture and selection size go in, and the new size, the resampling choice and the
 * stop flag come out. One dialog serves all rounds of a test, so each round first resets what the
 * last one changed.
 */
#include "DialogFixture.h"
#include "core/Globals.h"
#include "picture/TReSize1.h"
#include "ui/HelpRequests.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

namespace {

class ResizeDialog : public DialogFixture<TReSize1>
{
protected:
    // The picture is 2 to 1 but the selection is not, so a field that follows the picture's
    // proportions can be told from one left alone.
    void prepare() override
    {
        Globals().PictureWidth = 1000;
        Globals().PictureHeight = 500;
        Globals().SelHeight = 120;
        Globals().SelWidth = 200;
    }
    // Types over the whole field, one key at a time as a user would.
    void type(const char *spin, const char *digits)
    {
        QSpinBox *s = child<QSpinBox>(spin);
        // Selecting first makes the digits replace the old value instead of being added to it.
        s->selectAll();
        QTest::keyClicks(s, QString::fromLatin1(digits));
    }
};

TEST_F(ResizeDialog, StartsFromTheSelectionSize)
{
    EXPECT_EQ(child<QSpinBox>("SpinHeight1")->value(), 120);
    EXPECT_EQ(child<QSpinBox>("SpinWidth1")->value(), 200);
    QSignalSpy help(&HelpRequests::instance(), &HelpRequests::topicRequested);
    QTest::mouseClick(child<QPushButton>("HelpBtn"), Qt::LeftButton);
    ASSERT_EQ(help.size(), 1);
    EXPECT_EQ(help[0][0].toString(), QStringLiteral("Altering a Picture or Image.htm"));
}

struct Proportion
{
    bool aspect;
    int pictureWidth;
    const char *field;
    const char *typed;
    int height, width; // both fields afterwards
};

TEST_F(ResizeDialog, OtherSideFollowsThePictureProportions)
{
    // With proportions on, height 250 gives width 250 * 1000 / 500 = 500. With them off, or
    // without a picture width, the other field keeps its starting value.
    const Proportion cases[] = {
        {true, 1000, "SpinHeight1", "250", 250, 500},
        {true, 1000, "SpinWidth1", "333", 166, 333}, // 166.5 to the even neighbour
        {true, 1000, "SpinWidth1", "335", 168, 335}, // 167.5 likewise
        {false, 1000, "SpinHeight1", "250", 250, 200},
        {false, 1000, "SpinWidth1", "333", 120, 333},
        {true, 0, "SpinHeight1", "250", 250, 200}, // no picture size known
        {true, 0, "SpinWidth1", "333", 120, 333},
    };
    for (const Proportion &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed + (c.aspect ? " aspect" : " free"));
        Globals().PictureWidth = c.pictureWidth;
        // Showing the dialog again reloads both fields from the record, which drops the sizes
        // typed in the round before.
        dlg->hide();
        dlg->show();
        child<QCheckBox>("CHKASPECT")->setChecked(c.aspect);
        type(c.field, c.typed);
        EXPECT_EQ(child<QSpinBox>("SpinHeight1")->value(), c.height);
        EXPECT_EQ(child<QSpinBox>("SpinWidth1")->value(), c.width);
    }
}

struct Ending
{
    // A button's name, a key or action, or "Enter in " followed by the name of a field.
    const char *how;
    bool accepted;
};

TEST_F(ResizeDialog, OKAndEnterHandTheSizeBackCancelAndCloseStop)
{
    const Ending cases[] = {
        {"OKBtn", true},
        {"Enter in SpinHeight1", true},
        {"Enter in SpinWidth1", true},
        {"CancelBtn", false},
        {"Escape", false},
        {"close", false},
    };
    for (const Ending &c : cases) {
        SCOPED_TRACE(c.how);
        Globals().SelHeight = 120;
        Globals().SelWidth = 200;
        Globals().PictureChanged = false;
        Globals().ResizeResample = true;
        // Starts as the opposite of what is expected, so the dialog has to set it in either case.
        Globals().StopRequested = c.accepted;
        dlg->show();
        type("SpinHeight1", "250");
        QTest::mouseClick(child<QCheckBox>("CHKRESAMPLE"), Qt::LeftButton);
        // Skipping the 9 characters of "Enter in " leaves the field's name.
        const QString how = QString::fromLatin1(c.how);
        if (how == "Escape")
            QTest::keyClick(dlg.get(), Qt::Key_Escape);
        else if (how == "close")
            dlg->close();
        else if (how.startsWith("Enter in "))
            QTest::keyClick(child<QSpinBox>(c.how + 9), Qt::Key_Return);
        else
            QTest::mouseClick(child<QPushButton>(c.how), Qt::LeftButton);

        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(dlg->result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(Globals().StopRequested, !c.accepted);
        EXPECT_EQ(Globals().PictureChanged, c.accepted);
        EXPECT_EQ(Globals().SelHeight, c.accepted ? 250 : 120);
        // Only the height was typed; 500 comes from the proportions, which are on at the start.
        EXPECT_EQ(Globals().SelWidth, c.accepted ? 500 : 200);
        EXPECT_EQ(Globals().ResizeResample, !c.accepted);
        // The dialog keeps its tick between rounds, and the click above must switch it off each
        // time.
        child<QCheckBox>("CHKRESAMPLE")->setChecked(true);
    }
}

} // namespace
