// Album printing speed: the picture sheet of an album of 300 photos of
// 12 MP (4000 x 3000 JPEG) printed to a PDF at 300 dpi, three to a page.
// Twelve distinct photos are made once in the work folder and the album
// names each one 25 times; every entry is decoded again, as in use.
//
//   print_bench [work folder] [entries]
//
// Prints the seconds per page and the whole job; the aim is < 0.2 s a page.
#include "albums/AlbumPrintPages.h"
#include "codecs/CodecRegistry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRandomGenerator>
#include <cstdio>
#include <ctime>

namespace {

// A photo-like picture: smooth shading with fine detail, so the JPEG has
// the size and decode cost of a real photo rather than of a flat fill.
QImage photo(int seed)
{
    QImage img(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator rng{quint32(seed)};
    for (int y = 0; y < img.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int n = int(rng.bounded(24));
            row[x] =
                qRgb((x / 16 + seed * 20 + n) & 255, (y / 12 + n) & 255, ((x + y) / 28 + seed * 7) & 255);
        }
    }
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString work =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath() + "/lumora-print-bench";
    const int entries = argc > 2 ? std::atoi(argv[2]) : 300;
    QDir().mkpath(work);

    QStringList photos;
    for (int i = 0; i < 12; ++i) {
        const QString file = work + QStringLiteral("/photo%1.jpg").arg(i);
        if (!QFileInfo::exists(file)) {
            const QString error = lumora::codecs::encodeFile(photo(i), file);
            if (!error.isEmpty()) {
                std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(file), qPrintable(error));
                return 1;
            }
        }
        photos << file;
    }

    albumprint::Job job;
    job.kind = albumprint::Job::Kind::PictureSheet;
    job.album = QStringLiteral("Bench");
    TAlbumList album{{"Bench", " ", "photos", "A"}, {}};
    for (int i = 0; i < entries; ++i) {
        const QString file = photos.at(i % photos.size());
        album.entries << TORRec{QFileInfo(file).fileName(), file,
                                QStringLiteral("A photo of the bench album, number %1 of the run").arg(i),
                                "A"};
    }
    job.store.lists << album;

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(work + QStringLiteral("/album.pdf"));
    printer.setResolution(300);
    std::atomic<bool> stop{false};
    // The machine may be shared: the processor time of all threads is
    // printed beside the wall clock.
    QElapsedTimer clock;
    clock.start();
    const std::clock_t cpuStart = std::clock();
    const bool whole = albumprint::paint(printer, job, stop);
    const double seconds = clock.elapsed() / 1000.0;
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const int pages = (entries + 2) / 3;
    std::printf("album of %d 12 MP photos, %d pages at 300 dpi: %.2f s, %.3f s a page (aim < 0.2); "
                "processor %.3f s a page; PDF %.1f MB%s\n",
                entries, pages, seconds, seconds / pages, cpu / pages,
                QFileInfo(work + QStringLiteral("/album.pdf")).size() / 1e6, whole ? "" : " (not whole)");
    return whole ? 0 : 1;
}
