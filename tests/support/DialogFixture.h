#pragma once
// A dialog made and shown in a scratch application folder, with its controls
// found by objectName. Tests that need shared state set before the dialog
// exists override prepare().

#include "ScratchHome.h"

#include <QString>
#include <memory>

template <class Dialog> class DialogFixture : public ScratchHome
{
protected:
    void SetUp() override
    {
        ScratchHome::SetUp();
        prepare();
        dlg = std::make_unique<Dialog>();
        dlg->show();
    }
    void TearDown() override
    {
        dlg.reset();
        ScratchHome::TearDown();
    }
    virtual void prepare() {}
    template <class T> T *child(const char *name)
    {
        T *w = dlg->template findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    std::unique_ptr<Dialog> dlg;
};
