#pragma once
// Scanners and cameras through SANE: the sources the system offers, what a
// source lets the user choose (resolution, mode, paper source) and the
// pictures it delivers. SANE shows no dialog of its own; the program's
// options dialog fills ScanSettings.
//
// Threads: every function blocks (a network or USB search can take seconds)
// and may be called from any thread; calls are taken one at a time, since
// SANE backends are not made to be used from two threads at once.

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

namespace Scanner {

struct Source
{
    QString name;        // the device name SANE opens ("test:0", "epson2:libusb:001:004")
    QString description; // vendor and model
};

// What a source offers, and the values it has now.
struct SourceOptions
{
    QStringList modes;      // "Color", "Gray", "Lineart" ...; empty when it has no choice
    QStringList sources;    // "Flatbed", "Automatic Document Feeder" ...; empty when it has no choice
    QList<int> resolutions; // dots per inch the source accepts (a range is given in steps)
    int resolution = 0;
    QString mode;
    QString source;
};

struct ScanSettings
{
    int resolution = 0; // 0: as the source is set
    QString mode;       // empty: as the source is set
    QString source;
    int pageLimit = 0; // pages taken from a document feeder at most; 0 for all it holds
};

struct ScanResult
{
    QList<QImage> pictures;
    QString error; // why the scan ended early; pictures read before it are kept
};

// The sources SANE finds. Empty when there are none (or no SANE).
QList<Source> listSources();

// The choices of one source; the error text, empty on success.
QString readOptions(const QString &device, SourceOptions &options);

// Scans with the settings: one picture from a flatbed or camera, every page
// up to the limit from a document feeder. stop ends the scan between pages
// and between blocks of a page.
ScanResult acquire(const QString &device, const ScanSettings &settings,
                   const std::atomic<bool> *stop = nullptr);

// A document feeder, by the name SANE backends give it.
bool isFeeder(const QString &source);

} // namespace Scanner
