#pragma once
// The about box: the program's picture, name, version and notice, what it
// does, and a calendar at today's date. The name leads to the maker's
// product page and the description to the maker's web site, in the desktop's
// browser.

#include <QDialog>
#include <QElapsedTimer>
#include <QUrl>
#include <functional>

class QCalendarWidget;
class QLabel;
class QPushButton;

class TAbout1 : public QDialog
{
    Q_OBJECT
public:
    explicit TAbout1(QWidget *parent = nullptr);

    // The two addresses, set when the program is built (AppVersion.h).
    QUrl ProductPage;
    QUrl MakerSite;
    // Opens an address in the desktop's browser; replaceable so tests start
    // no browser.
    std::function<void(const QUrl &)> OpenAddress;

    QLabel *Image1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label1 = nullptr;
    QCalendarWidget *MonthCalendar1 = nullptr;
    QPushButton *OKBtn1 = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followLink(const QUrl &address);

    QElapsedTimer m_lastLink;
};
