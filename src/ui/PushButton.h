#pragma once
// A push button with its object name (how tests and the colour scheme find
// it), caption and hint, as every dialog makes them.
#include <QPushButton>

inline QPushButton *pushButton(QWidget *parent, const char *name, const char *caption, const char *hint)
{
    auto *b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    if (*hint)
        b->setToolTip(QString::fromLatin1(hint));
    return b;
}
