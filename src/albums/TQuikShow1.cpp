/*
 * Lets the user pick a starting album, a hold time and a transition, and turns the three list
 * positions into settings in the shared globals. The constructor builds empty widgets; showEvent
 * fills them from the transition names and from the albums given to setAlbums, so setAlbums has to
 * be called before the dialog is shown. OKBtn1Click reads the selections back by index and is the
 * one place here that writes the globals, so Cancel leaves them as they were.
 */
#include "TQuikShow1.h"

#include "core/Globals.h"
#include "imaging/Transitions.h"
#include "ui/HelpRequests.h"
#include "ui/SchemeStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shares the buddy's parent, so the buddy must already have been created inside the dialog.
QLabel *labelFor(const char *text, QWidget *buddy)
{
    auto *label = new QLabel(QString::fromLatin1(text), buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

} // namespace

TQuikShow1::TQuikShow1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TQuikShow1"));
    setWindowTitle(QStringLiteral("Quick Slide Show"));
    setModal(true);

    // The order of creation is also the default tab order.
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setToolTip(QStringLiteral("Transition List between pictures"));
    CMBALBUM = new QComboBox(this);
    CMBALBUM->setObjectName(QStringLiteral("CMBALBUM"));
    CMBSSTIME = new QComboBox(this);
    CMBSSTIME->setObjectName(QStringLiteral("CMBSSTIME"));
    CMBSSTIME->setToolTip(QStringLiteral("Select Seconds to Hold a single Picture in Slide Show"));

    OKBtn1 = new QPushButton(QStringLiteral("OK"), this);
    OKBtn1->setObjectName(QStringLiteral("OKBtn1"));
    OKBtn1->setToolTip(QStringLiteral("Run Quick Slide Show"));
    OKBtn1->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setToolTip(QStringLiteral("Close Quick Slide Show Window"));
    HelpBtn = new QPushButton(QStringLiteral("Help"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));

    auto *right = new QVBoxLayout;
    right->addWidget(labelFor("Select Starting Photo Album", CMBALBUM));
    right->addWidget(CMBALBUM);
    right->addWidget(labelFor("Select Picture Display Time", CMBSSTIME));
    right->addWidget(CMBSSTIME);
    right->addStretch(1);
    right->addWidget(OKBtn1);
    right->addWidget(CancelBtn);
    right->addWidget(HelpBtn);
    auto *left = new QVBoxLayout;
    left->addWidget(labelFor("Select Transition Effect", ListBox1));
    left->addWidget(ListBox1, 1);
    // Being built on the dialog, this layout becomes its top one and takes ownership of the two
    // columns.
    auto *all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(right);

    connect(OKBtn1, &QPushButton::clicked, this, &TQuikShow1::OKBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this,
            [] { requestHelp(QStringLiteral("view_picture_slide_show_music.htm")); });
}

void TQuikShow1::setAlbums(const QStringList &albums)
{
    m_albums = albums;
}

// Refills everything on each show, so a choice made last time goes back to the first entries.
void TQuikShow1::showEvent(QShowEvent *event)
{
    applyScheme(this, {SchemeRow::Dialog, SchemeRow::List, SchemeRow::Button, SchemeRow::HotKey});
    ListBox1->clear();
    ListBox1->addItems(lumora::imaging::transitions::names());
    ListBox1->setCurrentRow(0);
    CMBALBUM->clear();
    CMBALBUM->addItems(m_albums);
    CMBALBUM->setCurrentIndex(m_albums.isEmpty() ? -1 : 0);
    CMBSSTIME->clear();
    // Twelve entries, 5 to 60 seconds; OKBtn1Click computes the time from the index, so the step
    // of 5 must match there.
    for (int seconds = 5; seconds <= 60; seconds += 5)
        CMBSSTIME->addItem(QStringLiteral("%1 Seconds").arg(seconds));
    CMBSSTIME->setCurrentIndex(0);
    QDialog::showEvent(event);
}

void TQuikShow1::OKBtn1Click()
{
    TGlobals &g = Globals();
    g.QuickShowOn = true;
    // Milliseconds: "15 Seconds" is index 2, giving (2 + 1) * 5000 = 15000. No selection (-1)
    // counts as the first entry.
    g.QuickShowInterval = (std::max(0, CMBSSTIME->currentIndex()) + 1) * 5000;
    g.QuickShowAlbum = CMBALBUM->currentText();
    // Stored counting from 1: row 0 becomes 1.
    g.Albums.QuickShowTransition = std::max(0, ListBox1->currentRow()) + 1;
    accept();
}
