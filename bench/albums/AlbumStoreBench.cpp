// The album store at the size of a large collection: 100 lists holding
// 20,000 files. Loading is the store read plus the album editor's tree built
// from it (target < 300 ms); saving is the tree walked and the pair written
// (target < 200 ms). The files exist, so the editor's check for missing
// files costs what it costs in use.
#include "albums/TMDIChild6.h"
#include "core/AlbumStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Lists = 100;
constexpr int EntriesPerList = 200;

const QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        const QString files = dir.path() + QStringLiteral("/files");
        QDir().mkpath(files);
        TAlbumStore store;
        for (int l = 0; l < Lists; ++l) {
            const int category = l % 3;
            const QString kind = QString::fromLatin1(AlbumCategories[category].kind);
            TAlbumList list{{QStringLiteral("List %1").arg(l), QStringLiteral(" "),
                             QStringLiteral("Description %1").arg(l), kind},
                            {}};
            for (int e = 0; e < EntriesPerList; ++e) {
                const QString name =
                    QStringLiteral("file%1_%2%3").arg(l).arg(e).arg(category == 0 ? ".jpg" : ".mp3");
                const QString path = files + QLatin1Char('/') + name;
                QFile(path).open(QIODevice::WriteOnly);
                list.entries << TORRec{name, path, name + QStringLiteral(" Description Entry"), kind};
            }
            store.lists << list;
        }
        return albumstore::write(dir.path(), store);
    }();
    if (!made)
        std::abort();
    return dir;
}

void readStore(benchmark::State &state)
{
    const QString home = folder().path();
    for (auto _ : state)
        benchmark::DoNotOptimize(albumstore::read(home).entryCount());
}

void loadEditor(benchmark::State &state)
{
    const QString home = folder().path();
    TMDIChild6 editor(home, {});
    for (auto _ : state) {
        editor.LoadOrganizer(); // reads the store and builds the tree
        benchmark::DoNotOptimize(editor.NodeCount());
    }
    state.counters["nodes"] = editor.NodeCount();
}

void saveEditor(benchmark::State &state)
{
    const QString home = folder().path();
    TMDIChild6 editor(home, {});
    editor.LoadOrganizer();
    for (auto _ : state)
        if (!editor.SaveOrganizer())
            state.SkipWithError("save failed");
}

} // namespace

BENCHMARK(readStore)->Unit(benchmark::kMillisecond);
BENCHMARK(loadEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(saveEditor)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
