// The floor for start-up timing: the smallest Qt Widgets program that shows a
// main window and quits as soon as it is on screen, measured the same way as
// lumora with LUMORA_EXIT_AFTER_SHOW set.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.resize(800, 550);
    w.show();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return QApplication::exec();
}
