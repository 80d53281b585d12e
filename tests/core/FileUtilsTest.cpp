/*
 * Checks the file helpers on real files in the scratch home: searching a string backwards,
 * measuring a file, emptying a folder, and finding shipped files and the program folder.
 */
#include "core/FileUtils.h"
#include "ScratchHome.h"
#include "core/AppPaths.h"

#include <QDir>
#include <QFile>

namespace {

class FileUtils : public ScratchHome
{
};

TEST(LastCharPosTest, OneBasedOrMinusOne)
{
    // The backslashes stand at places 2 and 4 counted from 1, and the last one counts.
    EXPECT_EQ(LastCharPos("a\\b\\c", '\\'), 4);
    EXPECT_EQ(LastCharPos("abc", '\\'), -1);
    EXPECT_EQ(LastCharPos("", '.'), -1);
    EXPECT_EQ(LastCharPos(".", '.'), 1);
}

TEST_F(FileUtils, FileSizeOfAndDeleteTempFiles)
{
    QDir(home()).mkpath("Temp/keep");
    writeFile("Temp/a.bmp", {"12345678"});
    writeFile("Temp/.hidden", {"x"});
    writeFile("Temp/keep/inner.txt", {"x"});
    EXPECT_EQ(FileSizeOf(path("Temp/a.bmp")), 10); // eight characters and CR LF
    EXPECT_EQ(FileSizeOf(path("missing")), 0);

    // Hidden files must go too, but the subfolder and its inner.txt must survive.
    DeleteTempFiles(path("Temp"));
    EXPECT_EQ(QDir(path("Temp")).entryList(QDir::Files | QDir::Hidden).size(), 0);
    EXPECT_TRUE(QFile::exists(path("Temp/keep/inner.txt")));
    DeleteTempFiles(path("no-such-folder")); // errors are ignored
}

TEST_F(FileUtils, ShippedFilesAreFoundWithoutRegardToCase)
{
    QDir(home()).mkpath("Help");
    writeFile("Help/Welcome.htm", {"<html/>"});
    EXPECT_EQ(AppPaths::findShipped(home(), "help/WELCOME.HTM"), path("Help/Welcome.htm"));
    EXPECT_TRUE(AppPaths::findShipped(home(), "Help/missing.htm").isEmpty());
    // The program folder must resolve to the scratch home here.
    EXPECT_EQ(AppPaths::resolveAppFolder(), QDir::cleanPath(home()));
}

} // namespace
