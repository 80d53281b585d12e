// Animated GIF through giflib: a logical screen of the first frame's size,
// the loop extension, then each frame whole with its own colour table and a
// delay.
#include "AnimationFiles.h"
#include "AnimationFrames.h"
#include "imaging/ColorDepth.h"

#include <QSaveFile>
#include <gif_lib.h>

#include <vector>

namespace lumora::codecs {
namespace {

int writeToDevice(GifFileType *gif, const GifByteType *data, int length)
{
    auto *file = static_cast<QSaveFile *>(gif->UserData);
    return int(file->write(reinterpret_cast<const char *>(data), length));
}

QString gifError(int code)
{
    const char *text = GifErrorString(code);
    return QStringLiteral("The GIF file could not be written: %1")
        .arg(QString::fromUtf8(text ? text : "unknown error"));
}

// The loop extension browsers and viewers honour: NETSCAPE2.0, sub-block 1,
// loop count 0 (for ever).
bool putLoop(GifFileType *gif)
{
    static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType loop[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
           EGifPutExtensionBlock(gif, sizeof application, application) != GIF_ERROR &&
           EGifPutExtensionBlock(gif, sizeof loop, loop) != GIF_ERROR &&
           EGifPutExtensionTrailer(gif) != GIF_ERROR;
}

bool putFrame(GifFileType *gif, const QImage &frame)
{
    // Median cut without dithering: the same colours of consecutive frames
    // map the same way, where error diffusion would make them crawl.
    const QImage indexed = imaging::convertDepth(frame, {8, false});
    const QList<QRgb> table = indexed.colorTable();
    int bits = 1;
    while ((1 << bits) < table.size())
        ++bits;
    std::vector<GifColorType> colours(size_t(1) << bits, GifColorType{0, 0, 0});
    for (qsizetype i = 0; i < table.size(); ++i)
        colours[size_t(i)] = {GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                              GifByteType(qBlue(table[i]))};
    ColorMapObject *map = GifMakeMapObject(1 << bits, colours.data());
    if (!map)
        return false;
    // Graphic control: leave the frame in place, the delay in hundredths.
    constexpr int delay = 100 / kAnimationFramesPerSecond;
    const GifByteType control[4] = {1 << 2, GifByteType(delay & 0xff), GifByteType(delay >> 8), 0};
    bool ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof control, control) != GIF_ERROR &&
              EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, map) != GIF_ERROR;
    for (int y = 0; ok && y < indexed.height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType *>(indexed.constScanLine(y)), indexed.width()) !=
             GIF_ERROR;
    GifFreeMapObject(map);
    return ok;
}

} // namespace

QString writeAnimatedGif(const QList<QImage> &frames, const QString &path)
{
    if (frames.isEmpty())
        return QStringLiteral("There are no frames to write.");
    const QSize size = frames.first().size();
    if (size.width() > 65535 || size.height() > 65535)
        return QStringLiteral("GIF pictures are at most 65535 pixels a side.");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    int err = 0;
    GifFileType *gif = EGifOpen(&file, writeToDevice, &err);
    if (!gif)
        return gifError(err);
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, size.width(), size.height(), 8, 0, nullptr) != GIF_ERROR && putLoop(gif);
    for (qsizetype i = 0; ok && i < frames.size(); ++i)
        ok = putFrame(gif, animationFrame(frames[i], size));
    const int code = gif->Error;
    const bool closed = EGifCloseFile(gif, &err) != GIF_ERROR;
    if (!ok || !closed) {
        file.cancelWriting();
        return gifError(ok ? err : code);
    }
    return file.commit() ? QString() : file.errorString();
}

} // namespace lumora::codecs
