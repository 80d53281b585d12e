#pragma once
// A scratch application folder set up as a picture window expects it: the
// program's folder and the Temp folder its undo snapshots go to.
#include "ScratchHome.h"
#include "core/Globals.h"

#include <QDir>

class PictureHome : public ScratchHome
{
protected:
    void SetUp() override
    {
        ScratchHome::SetUp();
        TGlobals &g = Globals();
        g.AppFolder = home();
        g.TempFolder = path("Temp") + QLatin1Char('/');
        QDir().mkpath(path("Temp"));
    }
};
