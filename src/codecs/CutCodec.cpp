// Dr. Halo .CUT, written from the published layout: a 6-byte header, then
// each row as a byte count and run-length packets ending in a zero byte.
// The palette lives in a separate .PAL file, so a .CUT on its own is read as
// grey levels: we store the grey level of each pixel.
#include "ByteIO.h"
#include "Coders.h"

namespace lumora::codecs {

EncodeResult encodeCut(const QImage &source, const EncodeOptions &)
{
    const QImage grey = source.convertToFormat(QImage::Format_Grayscale8);
    if (grey.width() > 0xFFFF || grey.height() > 0xFFFF)
        return EncodeResult::failure(QStringLiteral("A Dr. Halo picture is at most 65535 pixels a side."));
    ByteWriter out;
    out.u16le(quint32(grey.width()));
    out.u16le(quint32(grey.height()));
    out.u16le(0);
    QByteArray line;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *p = grey.constScanLine(y);
        const int w = grey.width();
        line.clear();
        for (int x = 0; x < w;) {
            int run = 1;
            while (x + run < w && run < 127 && p[x + run] == p[x])
                ++run;
            if (run >= 3) {
                line.append(char(0x80 | run));
                line.append(char(p[x]));
                x += run;
                continue;
            }
            // Literal packet up to the next run of three.
            int n = 0;
            while (x + n < w && n < 127 &&
                   !(x + n + 2 < w && p[x + n] == p[x + n + 1] && p[x + n] == p[x + n + 2]))
                ++n;
            n = qMax(n, 1);
            line.append(char(n));
            line.append(reinterpret_cast<const char *>(p + x), n);
            x += n;
        }
        line.append('\0');
        out.u16le(quint32(line.size()));
        out.append(line);
    }
    EncodeResult r;
    r.data = out.data;
    return r;
}

} // namespace lumora::codecs
