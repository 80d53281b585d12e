/*
 * Lays out the dialog once in the constructor and refreshes what depends on the moment, the
 * calendar's date and the colours, at each show. Two plain labels act as links: the dialog is
 * their event filter, eventFilter() picks out the clicks that count, and followLink() hands the
 * address to OpenAddress. One timer, m_lastLink, serves both labels and keeps the events of a
 * double-click from opening a second time.
 */
#include "TAbout1.h"

#include "HelpRequests.h"
#include "PushButton.h"
#include "SchemeStyle.h"
#include "core/AppVersion.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAbout1::TAbout1(QWidget *parent)
    : QDialog(parent), ProductPage(QStringLiteral(LUMORA_PRODUCT_URL)),
      MakerSite(QStringLiteral(LUMORA_MAKER_URL)),
      OpenAddress([](const QUrl &address) { QDesktopServices::openUrl(address); })
{
    setObjectName(QStringLiteral("TAbout1"));
    setWindowTitle(QStringLiteral("About Lumora"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The icon is read just this once, so the application's window icon has to be set before the
    // dialog is made.
    Image1->setPixmap(QApplication::windowIcon().pixmap(96, 96));
    Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    Label2 = new QLabel(
        QStringLiteral(LUMORA_NAME_AND_VERSION "\nCopyright \u00a9 2025-2026 the Lumora developers"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont titleFont = Label2->font();
    titleFont.setBold(true);
    // Scaled from the label's own font, so the title follows the desktop's size: 10 pt becomes 13
    // pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    Label2->setFont(titleFont);
    Label1 =
        new QLabel(QStringLiteral("Lumora finds common file types for Pictures, multimedia, documents, text "
                                  "files. You can easily locate, view, print, and send files over the "
                                  "internet. You can organize all your favorite and frequently used File."),
                   this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    for (QLabel *link : {Label2, Label1}) {
        link->setCursor(Qt::PointingHandCursor);
        // QLabel has no clicked signal, so the mouse events are caught in eventFilter().
        link->installEventFilter(this);
    }
    // The tips copy the addresses as they are now, while a click reads the members afresh; a later
    // change of ProductPage or MakerSite does not reach the tips.
    Label2->setToolTip(ProductPage.toString());
    Label1->setToolTip(MakerSite.toString());
    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);

    OKBtn1 = pushButton(this, "OKBtn1", "OK", "Close About Window");
    OKBtn1->setDefault(true);
    CancelBtn = pushButton(this, "CancelBtn", "Cancel", "");
    HelpBtn = pushButton(this, "HelpBtn", "Help", "Help for About Window");

    auto *grid = new QGridLayout;
    grid->addWidget(Image1, 0, 0, 2, 1);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(Label1, 1, 1);
    grid->addWidget(MonthCalendar1, 2, 1);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {OKBtn1, CancelBtn, HelpBtn})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    connect(OKBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { requestHelp(QStringLiteral("About Lumora.htm")); });
}

void TAbout1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Read at each show, as the dialog may be kept and shown again on another day. The page is set
    // too, so that today's month is in view whatever month was left open.
    const QDate today = QDate::currentDate();
    MonthCalendar1->setSelectedDate(today);
    MonthCalendar1->setCurrentPage(today.year(), today.month());
    applyScheme(this, {SchemeRow::Dialog, SchemeRow::Button, SchemeRow::HotKey});
    OKBtn1->setFocus();
}

bool TAbout1::eventFilter(QObject *watched, QEvent *event)
{
    // The name answers a click and a double-click, the description a click;
    // the clicks of one double-click open the address once.
    const bool click = event->type() == QEvent::MouseButtonRelease;
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    if ((watched == Label2 && (click || doubleClick)) || (watched == Label1 && click)) {
        // With an interval of 400 ms, a release at 0 opens the address; the double-click event at
        // 200 and its release at 280 find 200 and 80 ms elapsed and open nothing. An invalid timer
        // means no link was used yet.
        if (!m_lastLink.isValid() || m_lastLink.elapsed() > QApplication::doubleClickInterval())
            followLink(watched == Label2 ? ProductPage : MakerSite);
        // Restarted by ignored events too, and only after followLink() returns, so the time the
        // opening took is not counted.
        m_lastLink.start();
    }
    return QDialog::eventFilter(watched, event);
}

void TAbout1::followLink(const QUrl &address)
{
    // The browser takes a moment to come up.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs between the two cursor calls because override cursors are stacked: each one set needs
    // its own restore. OpenAddress must hold a callable.
    OpenAddress(address);
    QApplication::restoreOverrideCursor();
}
