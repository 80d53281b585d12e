// Loading a saved organizer list of many paths into the "Organize" page:
// time from activating the page to the last path being in the list.
#include "core/TextLines.h"
#include "organize/OrganizerListModel.h"
#include "shell/SidePane.h"
#include "shell/TLumview1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <cstdio>

// Fills a scratch home folder with a generated list, times the window's page switch until
// organizerDone ends the loop, and exits 0 only when the row count equals the paths requested.
int main(int argc, char *argv[])
{
    // Must precede QApplication, whose constructor picks the platform plugin; a value already set
    // wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 200000;
    QTemporaryDir home;
    qputenv("LUMORA_HOME", home.path().toUtf8());
    QStringList paths;
    paths.reserve(lines);
    // Ten files share a folder: i = 123 gives /photos/12/summer holiday 123.jpg.
    for (int i = 0; i < lines; ++i)
        paths << QStringLiteral("/photos/%1/summer holiday %2.jpg").arg(i / 10).arg(i);
    writeTextLines(home.path() + QStringLiteral("/OrgnFile.Txt"), paths);

    TLumview1 win;
    win.show();
    QEventLoop loop;
    // The signal has to arrive while exec() runs: a quit() before that is lost and the loop would
    // keep waiting.
    QObject::connect(&win, &TLumview1::organizerDone, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    win.PageControl1->setCurrentWidget(win.PageControl1->TabSheet2);
    loop.exec();
    const qint64 ms = clock.elapsed();
    std::printf("organizer load: %d paths in %lld ms (target < 1000 ms), %d rows\n", lines,
                static_cast<long long>(ms), win.OrganizerList->rowCount());
    return win.OrganizerList->rowCount() == lines ? 0 : 1;
}
