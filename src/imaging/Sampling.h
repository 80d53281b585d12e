#pragma once
// Bilinear reads of 32-bit pictures at fixed-point positions, shared by the
// operations that move pixels by a mapping (free rotation, lens, morph).
#include <QImage>

#include <algorithm>
#include <cmath>

namespace lumora::imaging::detail {

// Sub-pixel positions are 32.32 fixed point in pixel-centre coordinates
// (pixel i sits at i), computed from doubles once per row or pixel and then
// only added, so every band gets the same numbers.
constexpr int kFraction = 32;
using Fixed = qint64;

inline Fixed toFixed(double v)
{
    return Fixed(std::llround(std::ldexp(v, kFraction)));
}

// a * (256 - f) + b * f over 256, rounded, on the four channels at once: two
// channels share each multiplication, 16 bits apart.
inline QRgb lerp256(QRgb a, QRgb b, uint f)
{
    const uint g = 256 - f;
    const uint rb = (((a & 0x00ff00ffu) * g + (b & 0x00ff00ffu) * f + 0x00800080u) >> 8) & 0x00ff00ffu;
    const uint ag = (((a >> 8) & 0x00ff00ffu) * g + ((b >> 8) & 0x00ff00ffu) * f + 0x00800080u) & 0xff00ff00u;
    return rb | ag;
}

// The eight bits of a position's fraction that weigh two neighbours.
inline uint weightOf(Fixed pos)
{
    return uint(pos >> (kFraction - 8)) & 0xffu;
}

inline int wholeOf(Fixed pos)
{
    return int(pos >> kFraction);
}

// Bilinear reads of a 32-bit picture at fixed-point positions.
class Sampler
{
public:
    explicit Sampler(const QImage &image)
        : m_bits(image.constBits()), m_stride(image.bytesPerLine()), m_w(image.width()), m_h(image.height())
    {
    }

    // Beyond the edges lies `outside`, so the picture's own edges come out
    // anti-aliased against it.
    QRgb over(Fixed px, Fixed py, QRgb outside) const
    {
        const int x = wholeOf(px), y = wholeOf(py);
        const uint fx = weightOf(px), fy = weightOf(py);
        if (unsigned(x) < unsigned(m_w - 1) && unsigned(y) < unsigned(m_h - 1)) {
            const QRgb *top = row(y) + x, *bottom = row(y + 1) + x;
            return lerp256(lerp256(top[0], top[1], fx), lerp256(bottom[0], bottom[1], fx), fy);
        }
        if (x < -1 || y < -1 || x >= m_w || y >= m_h)
            return outside;
        const auto at = [&](int i, int j) {
            return unsigned(i) < unsigned(m_w) && unsigned(j) < unsigned(m_h) ? row(j)[i] : outside;
        };
        return lerp256(lerp256(at(x, y), at(x + 1, y), fx), lerp256(at(x, y + 1), at(x + 1, y + 1), fx), fy);
    }

    // Beyond the edges the edge pixels repeat.
    QRgb clamped(Fixed px, Fixed py) const
    {
        const int x = wholeOf(px), y = wholeOf(py);
        const int x0 = std::clamp(x, 0, m_w - 1), x1 = std::clamp(x + 1, 0, m_w - 1);
        const QRgb *top = row(std::clamp(y, 0, m_h - 1)), *bottom = row(std::clamp(y + 1, 0, m_h - 1));
        const uint fx = weightOf(px);
        return lerp256(lerp256(top[x0], top[x1], fx), lerp256(bottom[x0], bottom[x1], fx), weightOf(py));
    }

private:
    const QRgb *row(int y) const { return reinterpret_cast<const QRgb *>(m_bits + y * m_stride); }

    const uchar *m_bits;
    qsizetype m_stride;
    int m_w, m_h;
};

} // namespace lumora::imaging::detail
