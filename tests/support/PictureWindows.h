#pragma once
// Picture windows load their file in the background: tests that look at the
// picture wait for the loads first.

#include "picture/TMDIChild1.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

inline bool waitForPictures(const QMdiArea *area, int timeoutMs = 20000)
{
    const bool done = QTest::qWaitFor(
        [area] {
            for (QMdiSubWindow *w : area->subWindowList())
                if (auto *p = qobject_cast<TMDIChild1 *>(w->widget()); p && p->isLoading())
                    return false;
            return true;
        },
        timeoutMs);
    QCoreApplication::processEvents(); // what the end of a load posted
    return done;
}

// A window that goes away meanwhile (its error box answered by closing it)
// counts as done.
inline bool waitForPicture(TMDIChild1 *window, int timeoutMs = 20000)
{
    const QPointer<TMDIChild1> picture(window);
    const bool done = QTest::qWaitFor([picture] { return !picture || !picture->isLoading(); }, timeoutMs);
    QCoreApplication::processEvents();
    return done;
}
