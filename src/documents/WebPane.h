#pragma once
// What the browser view asks of the web engine. The engine lives in a module
// (lumora-web.so, found beside the codec modules) loaded the first time a
// page is shown: linked into the program, Qt WebEngine would map its
// hundred megabytes and start the graphics stack at every launch, which
// more than doubled the time to the first window.
//
// Plain virtual calls only, so the module needs nothing of the program's
// own symbols; the widget is an ordinary QWidget of the shared Qt.
#include <QUrl>
#include <functional>

class QByteArray;
class QWidget;

class WebPane
{
public:
    virtual ~WebPane() = default;
    // The view, a child of the parent the pane was made for.
    virtual QWidget *widget() = 0;
    virtual void load(const QUrl &url) = 0;
    // A page held in memory (at most 2 MB), `base` resolving its links.
    virtual void setContent(const QByteArray &html, const QUrl &base) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    // Called on the UI thread with true or false as each page has loaded.
    virtual void setLoadFinished(std::function<void(bool)> done) = 0;
};

// Raised whenever WebPane changes, so a module of another build is refused.
constexpr int webPaneAbi = 1;
// The module's entry: a pane on `parent`, or null when `abi` is not its own.
using WebPaneEntry = WebPane *(*)(int abi, QWidget *parent);
#define LUMORA_WEB_PANE_ENTRY_NAME "lumoraWebPane"
