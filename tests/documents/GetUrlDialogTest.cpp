// The internet fetch dialog: the address list file and its rules, and what
// it hands to the opener.
#include "ScratchHome.h"
#include "core/Globals.h"
#include "documents/TGetURL1.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

class GetUrlDialog : public ScratchHome
{
protected:
    // The base must run first, since it provides the folder written to. The list has to exist
    // before a test makes its dialog, which shows both entries at once.
    void SetUp() override
    {
        ScratchHome::SetUp();
        writeFile("PictList.Ini", {"http://example.test/a.jpg", "https://example.test/page.htm"});
    }
};

TEST_F(GetUrlDialog, OpensTheTrimmedAddressAndKeepsTheListOnce)
{
    TGetURL1 dialog;
    dialog.show();
    EXPECT_TRUE(Globals().GetURLOpen);
    ASSERT_EQ(dialog.ListBox1->count(), 2);

    QSignalSpy opened(&dialog, &TGetURL1::openAddress);
    // Neither Return nor the button may emit an address that is empty or only blanks.
    QTest::keyClick(dialog.Text1, Qt::Key_Return); // empty: nothing
    dialog.Text1->setText(QStringLiteral("   "));
    QTest::mouseClick(dialog.OKBtn1, Qt::LeftButton);
    EXPECT_EQ(opened.size(), 0);

    // The keys land after the three blanks already in the field, so both ends need trimming.
    QTest::keyClicks(dialog.Text1, QStringLiteral("  http://example.test/b.png "));
    QTest::keyClick(dialog.Text1, Qt::Key_Return);
    // In a dialog, Return can reach both the field and a default button, which would open the
    // address twice.
    ASSERT_EQ(opened.size(), 1) << "Enter opens once";
    EXPECT_EQ(opened[0][0].toString(), QStringLiteral("http://example.test/b.png"));

    // A click copies an entry into the field; a double click opens it.
    QListWidgetItem *second = dialog.ListBox1->item(1);
    emit dialog.ListBox1->itemClicked(second);
    EXPECT_EQ(dialog.Text1->text(), second->text());
    emit dialog.ListBox1->itemDoubleClicked(second);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1][0].toString(), QStringLiteral("https://example.test/page.htm"));

    // Matching ignores case and the spelling already in the list stays. The address of b.png was
    // opened above and is added again below, yet it is written once.
    dialog.addAddress(QStringLiteral("HTTP://EXAMPLE.TEST/A.JPG")); // known in another case
    dialog.addAddress(QStringLiteral("http://example.test/b.png"));
    dialog.close();
    EXPECT_FALSE(Globals().GetURLOpen);
    EXPECT_EQ(readFile("PictList.Ini"),
              (QStringList{"http://example.test/a.jpg", "https://example.test/page.htm",
                           "http://example.test/b.png"}));
}

TEST_F(GetUrlDialog, DeletingEveryEntryLeavesTheFileAsItWas)
{
    TGetURL1 dialog;
    dialog.show();
    while (dialog.ListBox1->count() > 0) {
        // Delete acts on the current entry, so a row has to be chosen again after each removal.
        dialog.ListBox1->setCurrentRow(0);
        QTest::keyClick(dialog.ListBox1, Qt::Key_Delete);
    }
    // Closing with an empty list must not overwrite the file, so both addresses are still there.
    dialog.close();
    EXPECT_EQ(readFile("PictList.Ini"),
              (QStringList{"http://example.test/a.jpg", "https://example.test/page.htm"}));
}

} // namespace
