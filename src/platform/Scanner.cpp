/*
 * Lists SANE devices, reads their options and scans pages from them into QImages. Each of the
 * three public calls that talk to SANE builds a Session, which holds one process-wide lock and
 * keeps SANE initialised until the call returns; readOptions() and acquire() then open a Device
 * inside it. acquire() applies the settings, then calls scanPage() once for each picture, and that
 * gathers a frame's bytes and hands them to takeFrame(). The Session has to be created before the
 * Device, so that the device is closed before sane_exit runs. Nothing but the lock outlives a
 * call.
 */
#include "Scanner.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <mutex>

#include <sane/sane.h>
#include <sane/saneopts.h>

namespace Scanner {

namespace {

std::mutex &saneLock()
{
    static std::mutex lock;
    return lock;
}

// sane_init for the length of one call, under the lock.
class Session
{
public:
    // The lock is taken before sane_init and, as a member, released only after the destructor body
    // has run sane_exit. It is not recursive, so a function holding a Session must not call
    // another that creates one.
    Session() : m_guard(saneLock())
    {
        SANE_Int version = 0;
        m_ok = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
    }
    ~Session()
    {
        if (m_ok)
            sane_exit();
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;
    bool ok() const { return m_ok; }

private:
    std::lock_guard<std::mutex> m_guard;
    bool m_ok = false;
};

class Device
{
public:
    explicit Device(const QString &name)
    {
        m_status = sane_open(name.toLocal8Bit().constData(), &m_handle);
        if (m_status != SANE_STATUS_GOOD)
            m_handle = nullptr;
    }
    ~Device()
    {
        if (m_handle) {
            // Ends a scan that is still under way, as when scanPage() returned early because of
            // the stop flag or a read error, before the handle is closed.
            sane_cancel(m_handle);
            sane_close(m_handle);
        }
    }
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;
    SANE_Handle handle() const { return m_handle; }
    SANE_Status status() const { return m_status; }

    // The option's number and description, or -1.
    int find(const char *name, const SANE_Option_Descriptor **found) const
    {
        // Option 0 of every SANE device holds the number of options, itself included, so the
        // search runs from 1 to count - 1. The caller must have checked handle() first.
        SANE_Int count = 0;
        if (sane_control_option(m_handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
            return -1;
        for (int i = 1; i < count; ++i) {
            const SANE_Option_Descriptor *d = sane_get_option_descriptor(m_handle, i);
            // Inactive options are treated as absent, since they can be neither read nor set in
            // the device's present state. *found is written only on a match, so callers look at
            // the index before using it.
            if (d && d->name && qstrcmp(d->name, name) == 0 && SANE_OPTION_IS_ACTIVE(d->cap)) {
                *found = d;
                return i;
            }
        }
        return -1;
    }

private:
    SANE_Handle m_handle = nullptr;
    SANE_Status m_status = SANE_STATUS_GOOD;
};

QString statusText(SANE_Status status)
{
    return QString::fromLocal8Bit(sane_strstatus(status));
}

int toDpi(const SANE_Option_Descriptor *d, SANE_Word w)
{
    // Fixed-point words carry 16 fraction bits: 19660800 is 300.0. Adding 0.5 rounds to the
    // nearest whole dpi instead of cutting off, so 299.99 also gives 300.
    return d->type == SANE_TYPE_FIXED ? int(SANE_UNFIX(w) + 0.5) : int(w);
}

SANE_Word fromDpi(const SANE_Option_Descriptor *d, int dpi)
{
    return d->type == SANE_TYPE_FIXED ? SANE_FIX(double(dpi)) : SANE_Word(dpi);
}

QStringList stringChoices(const SANE_Option_Descriptor *d)
{
    QStringList list;
    // The list ends with a null pointer. Under any other constraint the union holds something
    // else, so string_list may be read only after this check.
    if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
        for (const SANE_String_Const *s = d->constraint.string_list; *s; ++s)
            list << QString::fromLocal8Bit(*s);
    return list;
}

QString stringValue(SANE_Handle h, int index, const SANE_Option_Descriptor *d)
{
    // d->size is the room the backend may fill, terminator included. At least one zero byte is
    // kept so that constData() is a terminated string.
    QByteArray value(std::max<SANE_Int>(d->size, 1), '\0');
    if (sane_control_option(h, index, SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD)
        return {};
    return QString::fromLocal8Bit(value.constData());
}

void setString(SANE_Handle h, const Device &device, const char *name, const QString &text)
{
    const SANE_Option_Descriptor *d = nullptr;
    // Looked up anew for each setting, because setting one option can change which others are
    // active. An absent or read-only option, or an empty text, leaves the device as it is.
    const int index = device.find(name, &d);
    if (index < 0 || text.isEmpty() || d->type != SANE_TYPE_STRING || !SANE_OPTION_IS_SETTABLE(d->cap))
        return;
    QByteArray value = text.toLocal8Bit();
    // The backend may use the buffer up to d->size, also to write back the value it chose. "Gray"
    // with a size of 10 is therefore padded from 4 to 10 bytes; a longer text still gets its
    // terminator.
    value.resize(std::max<qsizetype>(d->size, value.size() + 1), '\0');
    sane_control_option(h, index, SANE_ACTION_SET_VALUE, value.data(), nullptr);
}

// Turns the bytes of one frame into a picture. Three-pass scanners send the
// red, green and blue frames one after another into the same picture.
void takeFrame(const SANE_Parameters &p, const QByteArray &data, int lines, QImage &picture)
{
    const int width = p.pixels_per_line;
    if (width <= 0 || lines <= 0)
        return;
    // Made only when the size differs, so the second and third frames of a three-pass scan land in
    // the picture the first one began. The black fill gives the colours not yet received the value
    // 0.
    if (picture.isNull() || picture.height() != lines || picture.width() != width) {
        picture = QImage(width, lines, QImage::Format_RGB32);
        picture.fill(Qt::black);
    }
    const int bpl = p.bytes_per_line;
    const auto sample = [&](const uchar *row, int i) -> int {
        switch (p.depth) {
        case 1:
            // Pixels are packed from the highest bit down: i = 10 is in byte 1, shifted right by
            // 5.
            return (row[i / 8] >> (7 - i % 8)) & 1 ? 0 : 255; // a set bit is black
        case 16: {
            quint16 v = 0;
            memcpy(&v, row + 2 * i, 2); // host order
            // Keeps the high byte: 0xABCD becomes 0xAB.
            return v >> 8;
        }
        default:
            return row[i];
        }
    };
    for (int y = 0; y < lines; ++y) {
        // Rows are stepped by bytes_per_line, not by width, because a backend may pad them. The
        // product is taken as qsizetype so that a large page does not overflow int.
        const auto *row = reinterpret_cast<const uchar *>(data.constData()) + qsizetype(y) * bpl;
        auto *out = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            switch (p.format) {
            case SANE_FRAME_GRAY: {
                const int g = sample(row, x);
                out[x] = qRgb(g, g, g);
                break;
            }
            case SANE_FRAME_RGB:
                out[x] = qRgb(sample(row, 3 * x), sample(row, 3 * x + 1), sample(row, 3 * x + 2));
                break;
            case SANE_FRAME_RED:
                out[x] = qRgb(sample(row, x), qGreen(out[x]), qBlue(out[x]));
                break;
            case SANE_FRAME_GREEN:
                out[x] = qRgb(qRed(out[x]), sample(row, x), qBlue(out[x]));
                break;
            case SANE_FRAME_BLUE:
                out[x] = qRgb(qRed(out[x]), qGreen(out[x]), sample(row, x));
                break;
            default:
                break;
            }
        }
    }
}

// One page: every frame of it. SANE_STATUS_GOOD with a picture, NO_DOCS
// when the feeder is empty, or the error.
SANE_Status scanPage(SANE_Handle h, const std::atomic<bool> *stop, QImage &picture)
{
    for (;;) {
        // SANE wants a sane_start for each frame, not just for each page; the loop comes back here
        // until a frame is marked as the last.
        SANE_Status status = sane_start(h);
        if (status != SANE_STATUS_GOOD)
            return status;
        SANE_Parameters p{};
        // Asked after sane_start, since SANE guarantees exact values only once the scan has begun;
        // before that they are estimates.
        if ((status = sane_get_parameters(h, &p)) != SANE_STATUS_GOOD)
            return status;
        if (p.bytes_per_line <= 0)
            return SANE_STATUS_INVAL;
        QByteArray data;
        if (p.lines > 0)
            data.reserve(qsizetype(p.lines) * p.bytes_per_line);
        QByteArray block(64 * 1024, '\0');
        for (;;) {
            // Checked before each block, so a read already waiting on the device finishes first.
            // acquire() then reports the cancelled status as its error text.
            if (stop && *stop)
                return SANE_STATUS_CANCELLED;
            SANE_Int got = 0;
            status = sane_read(h, reinterpret_cast<SANE_Byte *>(block.data()), SANE_Int(block.size()), &got);
            if (status == SANE_STATUS_EOF)
                break;
            if (status != SANE_STATUS_GOOD)
                return status;
            data.append(block.constData(), got);
        }
        // A hand scanner does not know its height before the end.
        const int lines = int(data.size() / p.bytes_per_line);
        takeFrame(p, data, lines, picture);
        if (p.last_frame)
            return picture.isNull() ? SANE_STATUS_INVAL : SANE_STATUS_GOOD;
    }
}

} // namespace

bool isFeeder(const QString &source)
{
    return source.contains(QLatin1String("ADF"), Qt::CaseInsensitive) ||
           source.contains(QLatin1String("Feeder"), Qt::CaseInsensitive) ||
           source.contains(QLatin1String("Duplex"), Qt::CaseInsensitive);
}

QList<Source> listSources()
{
    Session session;
    QList<Source> sources;
    const SANE_Device **devices = nullptr;
    if (!session.ok() || sane_get_devices(&devices, SANE_FALSE) != SANE_STATUS_GOOD || !devices)
        return sources;
    // The null-terminated array and its strings belong to SANE and do not survive sane_exit, so
    // they are copied into QStrings while the session is open.
    for (const SANE_Device **d = devices; *d; ++d)
        sources.append({QString::fromLocal8Bit((*d)->name),
                        QStringLiteral("%1 %2").arg(QString::fromLocal8Bit((*d)->vendor),
                                                    QString::fromLocal8Bit((*d)->model))});
    return sources;
}

QString readOptions(const QString &deviceName, SourceOptions &options)
{
    Session session;
    if (!session.ok())
        return QStringLiteral("SANE could not be started.");
    Device device(deviceName);
    if (!device.handle())
        return statusText(device.status());
    SANE_Handle h = device.handle();
    // Cleared only once the device is open, so a failed call leaves the caller's options
    // untouched.
    options = {};
    const SANE_Option_Descriptor *d = nullptr;
    if (int i = device.find(SANE_NAME_SCAN_MODE, &d); i >= 0) {
        options.modes = stringChoices(d);
        options.mode = stringValue(h, i, d);
    }
    if (int i = device.find(SANE_NAME_SCAN_SOURCE, &d); i >= 0) {
        options.sources = stringChoices(d);
        options.source = stringValue(h, i, d);
    }
    if (int i = device.find(SANE_NAME_SCAN_RESOLUTION, &d);
        i >= 0 && (d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED)) {
        SANE_Word value = 0;
        if (sane_control_option(h, i, SANE_ACTION_GET_VALUE, &value, nullptr) == SANE_STATUS_GOOD)
            options.resolution = toDpi(d, value);
        if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
            // Element 0 of a word list is the number of values that follow.
            for (SANE_Int n = 1; n <= d->constraint.word_list[0]; ++n)
                options.resolutions << toDpi(d, d->constraint.word_list[n]);
        } else if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
            // The usual steps of a range, within it.
            const int low = std::max(1, toDpi(d, d->constraint.range->min));
            const int high = toDpi(d, d->constraint.range->max);
            // A range of 75 to 600 gives 75, 100, 150, 200, 300 and 600: 50, 1200 and 2400 fall
            // outside, and the second 75 and 600 are dropped as duplicates.
            for (int dpi : {low, 50, 75, 100, 150, 200, 300, 600, 1200, 2400, high})
                if (dpi >= low && dpi <= high && !options.resolutions.contains(dpi))
                    options.resolutions << dpi;
            std::sort(options.resolutions.begin(), options.resolutions.end());
        }
    }
    return {};
}

ScanResult acquire(const QString &deviceName, const ScanSettings &settings, const std::atomic<bool> *stop)
{
    ScanResult result;
    Session session;
    if (!session.ok()) {
        result.error = QStringLiteral("SANE could not be started.");
        return result;
    }
    Device device(deviceName);
    if (!device.handle()) {
        result.error = statusText(device.status());
        return result;
    }
    SANE_Handle h = device.handle();
    // Source before mode and resolution: a source can change what they offer.
    setString(h, device, SANE_NAME_SCAN_SOURCE, settings.source);
    setString(h, device, SANE_NAME_SCAN_MODE, settings.mode);
    const SANE_Option_Descriptor *d = nullptr;
    if (int i = device.find(SANE_NAME_SCAN_RESOLUTION, &d);
        i >= 0 && settings.resolution > 0 && SANE_OPTION_IS_SETTABLE(d->cap) &&
        (d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED)) {
        SANE_Word value = fromDpi(d, settings.resolution);
        sane_control_option(h, i, SANE_ACTION_SET_VALUE, &value, nullptr);
    }
    QString source = settings.source;
    // Read back from the device, because the setting may be empty or may not have been taken. The
    // requested name decides only when the device has no active source option.
    if (int i = device.find(SANE_NAME_SCAN_SOURCE, &d); i >= 0)
        source = stringValue(h, i, d);
    const bool feeder = isFeeder(source);
    for (;;) {
        QImage picture;
        const SANE_Status status = scanPage(h, stop, picture);
        // An empty feeder is the normal end only after at least one page; on the first page it is
        // reported as an error.
        if (status == SANE_STATUS_NO_DOCS && !result.pictures.isEmpty())
            break; // the feeder is empty
        if (status != SANE_STATUS_GOOD) {
            result.error = statusText(status);
            break;
        }
        result.pictures << picture;
        // Without a feeder the loop must end after one picture, as a flatbed would go on scanning
        // the same sheet.
        if (!feeder || (settings.pageLimit > 0 && result.pictures.size() >= settings.pageLimit))
            break;
    }
    return result;
}

} // namespace Scanner
