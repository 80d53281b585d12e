/*
 * Gives a test its own application folder for as long as it runs: set-up points LUMORA_HOME and
 * the shared Globals() at a temporary folder, and the file helpers read and write lines relative
 * to it.
 */
#include "ScratchHome.h"

#include "core/Globals.h"
#include "core/TextLines.h"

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

// Tests change entries by index, so the order counts: 19 lines first, then ten empty ones, "Arial"
// at index 29 and eight flags at 30 to 37, of which 35 is TRUE.
QStringList ScratchHome::optionLines(const QString &folder, const QString &startFile)
{
    QStringList l{folder, startFile, "8",   "10",  "550", "800",  "0",  "2.2",     "2.2", "8",
                  "500",  "100",     "400", "600", "9",   "-600", "10", "8388608", ""};
    for (int i = 0; i < 10; ++i)
        l << "";
    l << "Arial";
    for (const char *b : {"FALSE", "FALSE", "FALSE", "FALSE", "FALSE", "TRUE", "FALSE", "FALSE"})
        l << b;
    return l;
}
