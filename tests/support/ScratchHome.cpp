#include "ScratchHome.h"

#include "shell/Globals.h"
#include "shell/TextLines.h"

void ScratchHome::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    qputenv("LUMORA_HOME", m_dir.path().toUtf8());
    Globals().SetStartingValues();
    Globals().SetDefaultColors();
    Globals().SetDefaultOptions();
    Globals().AppFolder = m_dir.path();
    Globals().TempFolder = m_dir.path() + QStringLiteral("/Temp/");
}

void ScratchHome::TearDown()
{
    qunsetenv("LUMORA_HOME");
}

void ScratchHome::writeFile(const QString &name, const QStringList &lines) const
{
    ASSERT_TRUE(writeTextLines(path(name), lines));
}

QStringList ScratchHome::readFile(const QString &name) const
{
    QStringList lines;
    readTextLines(path(name), lines);
    return lines;
}
