// Transitions that move or scale the pictures themselves: slides, pushes,
// squeezes, expanding and shrinking, unrolling, quarters and page flips.
#include "TransitionFamilies.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lumora::imaging::transitions::detail {
namespace {

int rounded(double v)
{
    return int(std::lround(v));
}

// The whole picture moved by k times its size towards a side or corner.
QRect shifted(const Frame &f, int sideOrCorner, double k)
{
    static constexpr std::array<int, 8> dx = {-1, 1, 0, 0, -1, 1, -1, 1};
    static constexpr std::array<int, 8> dy = {0, 0, -1, 1, -1, -1, 1, 1};
    const auto i = size_t(sideOrCorner);
    return QRect(rounded(dx[i] * k * f.w()), rounded(dy[i] * k * f.h()), f.w(), f.h());
}

// A rectangle scaled by k around an anchor (0 top or left, 0.5 centre, 1
// bottom or right), along the axes it scales in.
QRect anchored(const Frame &f, int zoom, double k)
{
    struct Anchor
    {
        double x, y;
        bool scaleX, scaleY;
    };
    static constexpr std::array<Anchor, 15> anchors = {{{0.5, 0.5, true, true},
                                                        {0, 0.5, true, false},
                                                        {1, 0.5, true, false},
                                                        {0.5, 0, false, true},
                                                        {0.5, 1, false, true},
                                                        {0, 0, true, true},
                                                        {1, 0, true, true},
                                                        {0, 1, true, true},
                                                        {1, 1, true, true},
                                                        {0, 0.5, true, true},
                                                        {1, 0.5, true, true},
                                                        {0.5, 0, true, true},
                                                        {0.5, 1, true, true},
                                                        {0.5, 0.5, false, true},
                                                        {0.5, 0.5, true, false}}};
    const Anchor &a = anchors[size_t(zoom)];
    const double w = a.scaleX ? f.w() * k : f.w(), h = a.scaleY ? f.h() * k : f.h();
    const double x = a.x * (f.w() - w), y = a.y * (f.h() - h);
    return QRect(QPoint(rounded(x), rounded(y)), QPoint(rounded(x + w) - 1, rounded(y + h) - 1));
}

int length(const Frame &f, Side side)
{
    return horizontal(side) ? f.w() : f.h();
}

} // namespace

void slideIn(const Frame &f, int sideOrCorner)
{
    copyPicture(f.out, f.from);
    place(f.out, f.to, shifted(f, sideOrCorner, 1 - f.t));
}

void slideOut(const Frame &f, int side)
{
    copyPicture(f.out, f.to);
    place(f.out, f.from, shifted(f, side, -f.t));
}

void push(const Frame &f, int side)
{
    place(f.out, f.from, shifted(f, side, -f.t));
    place(f.out, f.to, shifted(f, side, 1 - f.t));
}

// The old picture leaves at half the pace the new one comes in over it.
void pushOver(const Frame &f, int side)
{
    copyPicture(f.out, f.to);
    place(f.out, f.from, shifted(f, side, -f.t / 2));
    place(f.out, f.to, shifted(f, side, 1 - f.t));
}

void squeeze(const Frame &f, int variant)
{
    const Side side = Side(variant);
    const double front = f.t * length(f, side);
    place(f.out, f.to, band(side, 0, front, f.w(), f.h()));
    place(f.out, f.from, band(side, front, length(f, side), f.w(), f.h()));
}

void expand(const Frame &f, int zoom)
{
    copyPicture(f.out, f.from);
    place(f.out, f.to, anchored(f, zoom, f.t));
}

void shrink(const Frame &f, int zoom)
{
    copyPicture(f.out, f.to);
    place(f.out, f.from, anchored(f, zoom, 1 - f.t));
}

// The middle of the new picture, enlarged three times, settles to its size.
void zoomIn(const Frame &f, int)
{
    const double scale = 3 - 2 * f.t;
    const int w = std::max(1, rounded(f.w() / scale)), h = std::max(1, rounded(f.h() / scale));
    place(f.out, f.to, QRect((f.w() - w) / 2, (f.h() - h) / 2, w, h), f.out.rect());
}

// The halves of the new picture grow from two sides to meet in the middle,
// over the old picture or squeezing it between them.
void halves(const Frame &f, int variant)
{
    const Side side = (variant & 2) ? Top : Left;
    const int w = f.w(), h = f.h();
    const double l = length(f, side), half = l / 2, grown = f.t * half;
    if (variant & HalvesSqueeze)
        place(f.out, f.from, band(side, grown, l - grown, w, h));
    else
        copyPicture(f.out, f.from);
    place(f.out, f.to, band(side, 0, half, w, h), band(side, 0, grown, w, h));
    place(f.out, f.to, band(side, half, l, w, h), band(side, l - grown, l, w, h));
}

// The new picture is laid from `side`; its edge column is drawn out over
// the rest.
void buildUp(const Frame &f, int variant)
{
    const Side side = Side(variant);
    const int l = length(f, side), w = f.w(), h = f.h();
    const int front = std::min(l - 1, rounded(f.t * l));
    place(f.out, f.to, band(side, 0, front, w, h), band(side, 0, front, w, h));
    place(f.out, f.to, band(side, front, front + 1, w, h), band(side, front, l, w, h));
}

// The new picture unrolls from `side`: laid flat behind the roll, pressed
// into the roll at its front.
void unroll(const Frame &f, int variant)
{
    const Side side = Side(variant);
    const int w = f.w(), h = f.h();
    const double l = length(f, side), front = f.t * l;
    const double roll = std::min(l / 8, l - front);
    copyPicture(f.out, f.from);
    place(f.out, f.to, band(side, 0, front, w, h), band(side, 0, front, w, h));
    place(f.out, f.to, band(side, front, std::min(l, front + 2 * roll), w, h),
          band(side, front, front + roll, w, h));
}

// The quarters of the new picture come from the corners, growing or sliding.
void quarters(const Frame &f, int slide)
{
    copyPicture(f.out, f.from);
    const int w = f.w(), h = f.h(), hw = w / 2, hh = h / 2;
    const std::array<QRect, 4> parts = {QRect(0, 0, hw, hh), QRect(hw, 0, w - hw, hh),
                                        QRect(0, hh, hw, h - hh), QRect(hw, hh, w - hw, h - hh)};
    for (size_t q = 0; q < parts.size(); ++q) {
        const QRect &part = parts[q];
        const bool right = q % 2, bottom = q >= 2;
        QRect target = part;
        if (slide) {
            target.translate(rounded((1 - f.t) * part.width()) * (right ? 1 : -1),
                             rounded((1 - f.t) * part.height()) * (bottom ? 1 : -1));
        } else {
            const int tw = rounded(f.t * part.width()), th = rounded(f.t * part.height());
            target = QRect(right ? w - tw : 0, bottom ? h - th : 0, tw, th);
        }
        place(f.out, f.to, part, target);
    }
}

// A page of the old picture on `side` turns over the fold in the middle; its
// back is the new picture's other half.
void pageFlip(const Frame &f, int variant)
{
    const Side side = Side(variant);
    const int w = f.w(), h = f.h();
    const double l = length(f, side), half = l / 2;
    copyPicture(f.out, f.from);
    place(f.out, f.to, band(side, 0, half, w, h), band(side, 0, half, w, h));
    if (f.t < 0.5) {
        const double width = half * (1 - 2 * f.t);
        place(f.out, f.from, band(side, 0, half, w, h), band(side, half - width, half, w, h));
    } else {
        const double width = half * (2 * f.t - 1);
        place(f.out, f.to, band(side, half, l, w, h), band(side, half, half + width, w, h));
    }
}

} // namespace lumora::imaging::transitions::detail
