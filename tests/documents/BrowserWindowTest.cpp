// The text window's browser: pages and PDFs shown by the engines with their
// source at hand, addresses shown by the browser alone.
#include "ScratchHome.h"
#include "core/Globals.h"
#include "documents/DocumentBrowser.h"
#include "documents/TMDIChild2.h"
#include "documents/TextPane.h"

#include <QPdfView>
#include <QSignalSpy>

#include <memory>

namespace {

class BrowserWindow : public ScratchHome
{
protected:
    std::unique_ptr<TMDIChild2> open(const QString &file, bool document = true)
    {
        auto w = std::make_unique<TMDIChild2>(DocumentSource{file, document});
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        return w;
    }
};

// The browser engine: pages, addresses and the toggle. One test, since the
// engine takes a second to start.
TEST_F(BrowserWindow, PagesShowInTheBrowserWithTheirSourceAtHand)
{
    writeFile("page.html", {"<html><body><p>Browser page</p></body></html>"});
    auto w = open(path("page.html"));
    QSignalSpy done(w.get(), &TMDIChild2::navigationComplete);
    EXPECT_TRUE(w->RichEdit1->isHidden());
    EXPECT_FALSE(w->WebBrowser1->isHidden());
    ASSERT_NE(w->WebBrowser1->webView(), nullptr);
    EXPECT_TRUE(done.wait(20000) || done.size() > 0);
    EXPECT_GE(w->RichEdit1->find(QStringLiteral("browser page"), 0), 0) << "the source is loaded too";

    w->ToggleView();
    EXPECT_FALSE(w->RichEdit1->isHidden());
    EXPECT_TRUE(w->WebBrowser1->isHidden());
    w->ToggleView();
    EXPECT_TRUE(w->RichEdit1->isHidden());

    // An address is the browser's alone: the text view stays empty.
    auto address = std::make_unique<TMDIChild2>(DocumentSource{QStringLiteral("http://127.0.0.1:9/"), true});
    address->setAttribute(Qt::WA_DeleteOnClose, false);
    address->show();
    EXPECT_EQ(address->FileSize(), 0);
    EXPECT_EQ(address->RichEdit1->length(), 0);
    address->ToggleView();
    EXPECT_FALSE(address->RichEdit1->isHidden());
    EXPECT_EQ(address->RichEdit1->length(), 0);
}

} // namespace
