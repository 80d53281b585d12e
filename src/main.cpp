#include "core/AppVersion.h"
#include "shell/ShutdownSignals.h"
#include "shell/TLoadForm1.h"
#include "shell/TLumview1.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setApplicationName(QStringLiteral("Lumora"));
    QApplication::setApplicationVersion(QStringLiteral(LUMORA_VERSION));
    QApplication::setApplicationDisplayName(QString());
    // The desktop matches the windows to the menu entry (and its icon) by this
    // name; the windows carry the same icon themselves for desktops that do not.
    QGuiApplication::setDesktopFileName(QStringLiteral(LUMORA_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lumora.svg")));

    auto *splash = new TLoadForm1;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    TLumview1 mainWindow;
    QStringList files = QApplication::arguments();
    files.removeFirst();
    // Files named relative to the shell's folder are recorded (history, the
    // file reopened at the next start) with their whole path.
    for (QString &file : files)
        if (!file.contains(QLatin1String("://")))
            file = QFileInfo(file).absoluteFilePath();
    mainWindow.setCommandLineFiles(files);
    mainWindow.setSplash(splash);

    ShutdownSignals shutdown;
    QObject::connect(&shutdown, &ShutdownSignals::shutdownRequested, &mainWindow,
                     &TLumview1::FileExitItem1Click);

    mainWindow.show();
    // Start-up timing: quit as soon as the first show has run its course.
    if (qEnvironmentVariableIsSet("LUMORA_EXIT_AFTER_SHOW"))
        QTimer::singleShot(0, &mainWindow, &TLumview1::close);
    const int rc = QApplication::exec();
    QApplication::restoreOverrideCursor();
    return rc;
}
