/*
 * Drives the quick show dialog and checks the global settings afterwards: OK stores interval,
 * album and transition and turns the show on, while Cancel leaves the values set in prepare()
 * alone.
 */
#include "albums/TQuikShow1.h"
#include "DialogFixture.h"
#include "core/Globals.h"
#include "imaging/Transitions.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

namespace {

class QuickShow : public DialogFixture<TQuikShow1>
{
protected:
    void prepare() override
    {
        TGlobals &g = Globals();
        g.QuickShowOn = false;
        // Milliseconds, matching the first choice, "5 Seconds".
        g.QuickShowInterval = 5000;
        g.QuickShowAlbum.clear();
        g.Albums.QuickShowTransition = 1;
    }
};

TEST_F(QuickShow, OkRecordsTheChoiceForThePlayer)
{
    dlg->hide();
    dlg->setAlbums({"Trip", "Home"});
    dlg->show();
    auto *times = child<QComboBox>("CMBSSTIME");
    ASSERT_EQ(times->count(), 12);
    EXPECT_EQ(times->itemText(0), "5 Seconds");
    EXPECT_EQ(times->itemText(11), "60 Seconds");
    EXPECT_EQ(child<QListWidget>("ListBox1")->count(), lumora::imaging::transitions::Count);
    EXPECT_EQ(child<QComboBox>("CMBALBUM")->currentText(), "Trip");

    // The choices run in steps of five seconds, so index 2 is (2 + 1) * 5 = 15 seconds, stored as
    // 15000.
    times->setCurrentIndex(2);
    child<QComboBox>("CMBALBUM")->setCurrentIndex(1);
    child<QListWidget>("ListBox1")->setCurrentRow(6);
    child<QPushButton>("OKBtn1")->click();
    const TGlobals &g = Globals();
    EXPECT_TRUE(g.QuickShowOn);
    EXPECT_EQ(g.QuickShowInterval, 15000);
    EXPECT_EQ(g.QuickShowAlbum, "Home");
    // List rows count from 0 and the stored transition from 1, so row 6 becomes 7.
    EXPECT_EQ(g.Albums.QuickShowTransition, 7);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

TEST_F(QuickShow, CancelLeavesTheValuesAsTheyWere)
{
    child<QComboBox>("CMBSSTIME")->setCurrentIndex(5);
    child<QPushButton>("CancelBtn")->click();
    const TGlobals &g = Globals();
    EXPECT_FALSE(g.QuickShowOn);
    EXPECT_EQ(g.QuickShowInterval, 5000);
    EXPECT_EQ(g.Albums.QuickShowTransition, 1);
}

} // namespace
