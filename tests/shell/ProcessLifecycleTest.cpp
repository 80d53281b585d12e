// The real program, started as users start it, ended by SIGTERM.
#include "ScratchHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace {

class Process : public ScratchHome
{
};

TEST_F(Process, SigtermSavesSettingsAndEmptiesTemp)
{
    QProcess lumora;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LUMORA_HOME", home());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    lumora.setProcessEnvironment(env);
    lumora.start(LUMORA_EXE, {});
    ASSERT_TRUE(lumora.waitForStarted(10000));

    // Options.INI written at start-up tells the main window has been shown.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFile::exists(path("Options.INI")); }, 30000));
    ASSERT_TRUE(QFile::exists(path("Options.INI")));
    QFile::remove(path("Options.INI"));
    writeFile("Temp/scratch.bmp", {"x"});

    ::kill(static_cast<pid_t>(lumora.processId()), SIGTERM);
    ASSERT_TRUE(lumora.waitForFinished(30000));
    EXPECT_EQ(lumora.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(lumora.exitCode(), 0);
    EXPECT_EQ(readFile("Options.INI").size(), 38);
    EXPECT_TRUE(QDir(path("Temp")).entryList(QDir::Files).isEmpty());
}

} // namespace
