// How long the help window takes to show a page once it is open: every page
// of the shipped help in turn, after the first (which also pays for the
// fonts and the engine's first layout). Target: under 100 ms a page.
#include "help/TMDIChild9.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QString g_helpFolder;

void BM_HelpPage(benchmark::State &state)
{
    const QStringList pages =
        QDir(g_helpFolder).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
    if (pages.isEmpty()) {
        state.SkipWithError("no help pages");
        return;
    }
    TMDIChild9 window(nullptr, g_helpFolder + QStringLiteral("/Index.htm"), QRect(100, 100, 640, 480),
                      g_helpFolder + QStringLiteral("/.."));
    window.show();
    QApplication::processEvents();
    qsizetype next = 0;
    for (auto _ : state) {
        window.showTopic(g_helpFolder + QLatin1Char('/') + pages[next]);
        window.WebBrowser1->viewport()->repaint(); // laid out and painted, as the user sees it
        next = (next + 1) % pages.size();
    }
    state.counters["pages"] = double(pages.size());
}
BENCHMARK(BM_HelpPage)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_helpFolder = qEnvironmentVariable("LUMORA_HELP_DIR", QStringLiteral(LUMORA_HELP_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
