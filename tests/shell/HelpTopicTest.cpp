// Every Help of the program reaches the one help window through the main
// window: made on the first request, handed the next page afterwards, and
// made again once closed.
#include "ScratchHome.h"
#include "core/Globals.h"
#include "help/TMDIChild9.h"
#include "shell/TLumview1.h"
#include "ui/HelpRequests.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {

class HelpTopics : public ScratchHome
{
protected:
    void SetUp() override
    {
        ScratchHome::SetUp();
        QDir(home()).mkpath(QStringLiteral("Help"));
        for (const auto &[name, body] : {std::pair{"Index.htm", "Table of Contents"},
                                         {"Editing Pictures and Images.htm", "Encrypting a picture"}}) {
            QFile page(path(QStringLiteral("Help/") + QLatin1String(name)));
            ASSERT_TRUE(page.open(QIODevice::WriteOnly));
            page.write(QByteArray("<html><body><h1>") + body + "</h1></body></html>");
        }
        win = std::make_unique<TLumview1>();
        win->OpenWithRegisteredProgram = [](const QString &) {};
        win->show();
    }
    void TearDown() override
    {
        win.reset();
        ScratchHome::TearDown();
    }
    std::unique_ptr<TLumview1> win;
};

TEST_F(HelpTopics, OneHelpWindowTakesEveryRequest)
{
    QAction *contents = win->findChild<QAction *>(QStringLiteral("HelpContentsItem1"));
    ASSERT_TRUE(contents && contents->isEnabled());
    EXPECT_TRUE(contents->shortcuts().contains(QKeySequence(Qt::Key_F1)));
    contents->trigger();
    QPointer<TMDIChild9> help = win->HelpWindow;
    ASSERT_TRUE(help);
    EXPECT_TRUE(Globals().HelpOpen);
    EXPECT_TRUE(help->WebBrowser1->toPlainText().contains(QStringLiteral("Table of Contents")));

    // A dialog far below the main window asks in its own spelling; the page
    // is found whatever the case.
    requestHelp(QStringLiteral("editing pictures and images.htm"));
    EXPECT_EQ(win->HelpWindow, help);
    EXPECT_TRUE(help->WebBrowser1->toPlainText().contains(QStringLiteral("Encrypting a picture")));

    QAction *index = win->findChild<QAction *>(QStringLiteral("HelpIndexItem1"));
    ASSERT_TRUE(index && index->isEnabled());
    index->trigger();
    EXPECT_TRUE(help->Panel1->isVisible());

    help->close();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(win->HelpWindow);
    EXPECT_FALSE(Globals().HelpOpen);
    requestHelp(QStringLiteral("Index.htm"));
    EXPECT_TRUE(win->HelpWindow);
}

} // namespace
