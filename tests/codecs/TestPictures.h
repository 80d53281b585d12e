#pragma once
// Generated pictures and comparisons shared by the codec tests.
#include <QImage>
#include <QProcess>
#include <QString>

namespace lumora::testing {

// Odd sizes catch row-padding faults; the gradient gives thousands of
// colours, the block gives hard edges.
inline QImage makeTestPicture(QSize size = QSize(61, 37), bool alpha = false)
{
    QImage img(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A picture's default resolution comes from the screen when there is a
    // GUI application and is 72 dpi without one; formats that store a page
    // size (EPS) need the same one either way.
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int r = x * 255 / qMax(1, size.width() - 1), g = y * 255 / qMax(1, size.height() - 1);
            const int b = (x / 8 + y / 8) % 2 ? 200 : 40;
            const int a = alpha ? (x < size.width() / 2 ? 255 : 96) : 255;
            img.setPixel(x, y, qRgba(r, g, b, a));
        }
    return img;
}

struct Difference
{
    int max = 0;
    double mean = 0;
};

// Per channel, over RGB (and alpha when both have it).
inline Difference compare(const QImage &a, const QImage &b)
{
    Difference d;
    if (a.size() != b.size())
        return {256, 256};
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    const bool alpha = a.hasAlphaChannel() && b.hasAlphaChannel();
    qint64 sum = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            const int diffs[] = {qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                                 qAbs(qBlue(p) - qBlue(q)), alpha ? qAbs(qAlpha(p) - qAlpha(q)) : 0};
            for (int v : diffs) {
                d.max = qMax(d.max, v);
                sum += v;
            }
        }
    d.mean = double(sum) / (3.0 * x.width() * x.height());
    return d;
}

// Runs a tool and returns its standard output; empty when it failed.
inline QByteArray runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

} // namespace lumora::testing
