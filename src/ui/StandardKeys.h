#pragma once
// The desktop's keys for a command: the platform's bindings first, so menus
// show the usual key, then the keys every desktop knows where the platform
// lacks them (Ctrl+Y for redo, F1 for help).
#include <QKeySequence>
#include <QList>
#include <initializer_list>

inline QList<QKeySequence> standardKeys(QKeySequence::StandardKey key,
                                        std::initializer_list<QKeySequence> more = {})
{
    QList<QKeySequence> all = QKeySequence::keyBindings(key);
    for (const QKeySequence &k : more)
        if (!all.contains(k))
            all << k;
    return all;
}
