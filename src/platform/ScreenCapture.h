#pragma once
// A picture of the whole desktop. Under X11 every screen is read through Qt
// and the pictures are put together as the screens lie; under Wayland, where
// no program may read the screen, the desktop's screenshot portal
// (org.freedesktop.portal.Screenshot over the session bus) is asked for it,
// and a desktop without that portal gets a message that says so. Other
// platforms (offscreen) give what their primary screen shows.
//
// Threads: UI thread only; the result comes back through the event loop.

#include <QImage>
#include <QString>

#include <functional>

class QObject;

namespace ScreenCapture {

// error is empty when picture holds the desktop.
using Done = std::function<void(const QImage &picture, const QString &error)>;

// Captures the desktop, then calls done on the UI thread (at once for X11,
// later for the portal). done is not called once context is destroyed.
void captureDesktop(QObject *context, Done done);

// All screens of the session read through Qt, placed as they lie (X11 and
// offscreen). Null when no screen could be read.
QImage grabScreens();

} // namespace ScreenCapture
