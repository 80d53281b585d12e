#pragma once
// The two printed documents of the album store, painted on any paged device
// (a printer, a PDF file, a print preview): the report of every category,
// list and entry, and the picture sheet of one photo album, three pictures
// to a page. Positions are inches from the top-left corner of the printable
// area, turned into device pixels with the device's resolution; a page
// breaks when the next line or picture would start below 9.3 inches.
//
// Worker rule: painting touches no widget and no shared state, so it runs on
// any thread as long as no other thread uses the device meanwhile. It polls
// `stop` between lines and pictures and reports what it has done through
// `progress` (called on the painting thread).

#include "core/AlbumStore.h"

#include <QDateTime>
#include <atomic>
#include <functional>

class QPagedPaintDevice;

namespace albumprint {

inline constexpr double PageWidth = 8.3;  // inches, for centring
inline constexpr double PageBreak = 9.3;  // 10.8 less 1.5
inline constexpr double PictureBox = 3.0; // inches, square
inline constexpr int PieceLength = 40;    // characters of a description line

// A long description cut at blanks into the pieces printed one per line.
QStringList cutDescription(const QString &description);

struct Job
{
    enum class Kind
    {
        Report,
        PictureSheet
    };
    Kind kind = Kind::Report;
    TAlbumStore store;
    QString album; // the photo album of a picture sheet
    QDateTime printed = QDateTime::currentDateTime();
};

// Steps of a job for its progress: report lines or sheet pictures.
int stepCount(const Job &job);

using Progress = std::function<void(int done)>;

// Paints the whole job on `device`; false when stopped or when the device
// could not be painted on. The pictures of a sheet are decoded reduced to
// the size they are printed at.
bool paint(QPagedPaintDevice &device, const Job &job, const std::atomic<bool> &stop,
           const Progress &progress = {});

} // namespace albumprint
