// Writes the generated seed files of every fuzz target: the test picture in
// each target's format, at 24 bits and as a small palette.
// Usage: codec_fuzz_seeds CORPUS_DIRECTORY
#include "FuzzOne.h"

#include "codecs/CodecRegistry.h"

#include <QDir>
#include <QImage>
#include <QtEndian>
#include <cstdio>

namespace {

QByteArray chunk(const char *id, const QByteArray &body)
{
    QByteArray c(id, 4);
    char size[4];
    qToLittleEndian<quint32>(quint32(body.size()), size);
    c.append(size, 4).append(body);
    if (body.size() % 2)
        c.append('\0');
    return c;
}

// An animated cursor holding one frame: RIFF "ACON" with LIST "fram".
QByteArray wrapAsAni(const QByteArray &ico)
{
    return chunk("RIFF", QByteArray("ACON") + chunk("LIST", QByteArray("fram") + chunk("icon", ico)));
}

} // namespace

int main(int argc, char **argv)
{
    using namespace lumora::codecs;
    if (argc != 2)
        return 2;
    QImage picture(23, 17, QImage::Format_ARGB32);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x)
            picture.setPixel(x, y, qRgba(x * 11, y * 15, (x ^ y) * 8, x < 12 ? 255 : 128));
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (size_t i = 0; i < lumora::fuzz::targetCount; ++i) {
        const auto &t = lumora::fuzz::targets[i];
        root.mkpath(QString::fromLatin1(t.name));
        int written = 0;
        for (int bits : {32, 24, 4}) {
            EncodeOptions options;
            options.bitsPerPixel = bits;
            const bool ani = QByteArray(t.extension) == ".ANI";
            EncodeResult r =
                encodeData(picture, ani ? QStringLiteral(".ICO") : QString::fromLatin1(t.extension), options);
            if (!r.ok())
                continue;
            if (ani)
                r.data = wrapAsAni(r.data);
            QFile out(
                root.filePath(QStringLiteral("%1/seed-%2bit").arg(QString::fromLatin1(t.name)).arg(bits)));
            if (out.open(QIODevice::WriteOnly) && out.write(r.data) == r.data.size())
                ++written;
        }
        std::printf("%s: %d seeds\n", t.name, written);
    }
    return 0;
}
