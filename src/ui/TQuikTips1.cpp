/*
 * Shows tips from a TipTexts object, which holds the loaded tips and the place in them. Each show
 * runs FormShow(), which loads the tips for the current mode, adapts font and title and calls
 * ShowTip() for the first one; the Next button calls ShowTip() again. The check box and
 * Globals().ShowStartTips mirror each other with opposite sense.
 */
#include "TQuikTips1.h"

#include "ButtonPictures.h"
#include "HelpRequests.h"
#include "PushButton.h"
#include "SchemeStyle.h"
#include "core/Globals.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

TQuikTips1::TQuikTips1(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TQuikTips1"));
    setWindowTitle(QStringLiteral("Getting Started with Lumora"));
    resize(520, 300);

    // The tips colours paint this frame and what is on it.
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("TipsFrame"));
    // Lets a style sheet paint the background of this otherwise plain widget.
    frame->setAttribute(Qt::WA_StyledBackground);
    Image1 = new QLabel(frame);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(themedIcon("dialog-information").pixmap(48, 48));
    Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    Label1 = new QLabel(frame);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    QFont titleFont = Label1->font();
    titleFont.setBold(true);
    Label1->setFont(titleFont);
    Memo1 = new QTextBrowser(frame);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // A clicked link must not replace the tip with another document.
    Memo1->setOpenLinks(false);
    // A bar that is always there keeps the text width, and so the line breaks, the same for short
    // and long tips.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFrameShape(QFrame::NoFrame);
    auto *grid = new QGridLayout(frame);
    grid->addWidget(Image1, 0, 0, 2, 1);
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(Memo1, 1, 1);
    grid->setColumnStretch(1, 1);
    // Spare height goes to the tip text, not to the title row.
    grid->setRowStretch(1, 1);

    CHKSTART = new QCheckBox(QStringLiteral("Do Not Show on Start Up"), this);
    CHKSTART->setObjectName(QStringLiteral("CHKSTART"));
    OKBtn1 = pushButton(this, "OKBtn1", "  Next", "Go to the Next Tip");
    OKBtn1->setDefault(true);
    CancelBtn = pushButton(this, "CancelBtn", "Close", "Close Quick Tip Window");
    HelpBtn = pushButton(this, "HelpBtn", "Help", "Help with Quick Tips");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CHKSTART);
    buttons->addStretch(1);
    for (QPushButton *b : {OKBtn1, CancelBtn, HelpBtn})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);

    connect(OKBtn1, &QPushButton::clicked, this, &TQuikTips1::ShowTip);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { requestHelp(QStringLiteral("Index.htm")); });
    // A ticked box means no tips, hence the negation. The new value is written at once, whichever
    // button closes the window afterwards.
    connect(CHKSTART, &QCheckBox::toggled, this, [](bool checked) { Globals().ShowStartTips = !checked; });
}

void TQuikTips1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TQuikTips1::FormShow()
{
    const TGlobals &g = Globals();
    applyScheme(this, {SchemeRow::Dialog, SchemeRow::Tips, SchemeRow::Button, SchemeRow::HotKey});
    // Has to come before quick(), title() and nextTip() below, which answer for the tips loaded
    // last.
    m_tips.load(g.TipsMode, g.AppFolder);
    QFont memoFont(QStringLiteral("Arial"));
    memoFont.setPointSize(m_tips.quick() ? 12 : 9);
    Memo1->setFont(memoFont);
    if (!m_tips.quick())
        Label1->setText(m_tips.title());
    {
        // Setting the box from the stored value is no choice of the user, so its toggled signal is
        // held back. The braces end the blocking before the first tip is shown.
        const QSignalBlocker quiet(CHKSTART);
        CHKSTART->setChecked(!g.ShowStartTips);
    }
    ShowTip();
    OKBtn1->setFocus();
}

void TQuikTips1::ShowTip()
{
    // nextTip() moves on with each call, so this must run once per tip wanted. The lines go in as
    // plain text: characters such as < appear as written and are not read as markup.
    Memo1->setPlainText(m_tips.nextTip().join(QLatin1Char('\n')));
}
