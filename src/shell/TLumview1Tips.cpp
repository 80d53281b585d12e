// The main window's side of the tips window and the about box: it owns the
// one instance of each, answers the Help menu and every child window's
// requests for them.
#include "TLumview1.h"
#include "core/Globals.h"
#include "core/TipTexts.h"
#include "ui/TAbout1.h"
#include "ui/TQuikTips1.h"

void TLumview1::SetupTips()
{
    About1 = new TAbout1(this);
    QuikTips1 = new TQuikTips1(this);
    // "Getting Started" shows the quick tips; "Quick Tips" the group of the
    // window that set the mode last.
    bind({"GettingStartedItem1"}, [this] { ShowTips(TipTexts::QuickTipsMode); });
    bind({"QuickTipsItem1"}, [this] { ShowTips(Globals().TipsMode); });
    bind({"AboutItem1"}, [this] { ShowAbout(); });
}

void TLumview1::ShowTips(int mode)
{
    Globals().TipsMode = static_cast<qint16>(mode);
    if (QuikTips1->isVisible())
        QuikTips1->FormShow();
    else
        QuikTips1->show();
    QuikTips1->raise();
    QuikTips1->activateWindow();
}

void TLumview1::ShowAbout()
{
    About1->open();
}
