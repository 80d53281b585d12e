// Transitions that uncover the new picture in many pieces: strips growing
// along their length (bars, shreds, crisscross) or across it (blinds), and
// grids of cells in random, sweeping or spiral order.
#include "TransitionFamilies.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <random>

namespace lumora::imaging::transitions::detail {
namespace {

// Where each strip starts growing: from the start of its length (left or
// top), the end, alternately, from both ends inwards or from the middle out.
enum Origin
{
    Start,
    End,
    Alternate,
    AlternateEnd,
    BothEnds,
    Middle
};
// When each strip starts: all at once, at random, the even strips in the
// first half and the odd ones in the second, or one after another.
enum Delay
{
    Together,
    Random,
    Halves,
    Cascade,
    CascadeBack
};

struct StripSet
{
    bool rows;        // strips of rows, growing along x; else of columns
    double thickness; // share of the picture across the strips (0: no set)
    Origin origin;
    Delay delay = Random;
    bool across = false; // each strip opens across its thickness (blinds)
    bool uneven = false; // strips of random thickness
};

struct StripCase
{
    StripSet first, second = {};
};

constexpr double kBar = 1.0 / 16, kShred = 1.0 / 160, kCross = 1.0 / 10, kBlind = 1.0 / 12;

// The variants, in the order of the table's strip transitions.
constexpr std::array<StripCase, 48> kStrips = {{
    {{true, kBar, Start}},
    {{true, kBar, End}},
    {{false, kBar, Start}},
    {{false, kBar, End}},
    {{true, kBar, Alternate, Halves}},
    {{true, kBar, AlternateEnd, Halves}},
    {{false, kBar, Alternate, Halves}},
    {{false, kBar, AlternateEnd, Halves}},
    {{true, kBar, BothEnds}},
    {{false, kBar, BothEnds}},
    {{true, kShred, Start}},
    {{true, kShred, End}},
    {{false, kShred, Start}},
    {{false, kShred, End}},
    {{false, kShred, Start}, {true, kShred, Start}},
    {{false, kShred, Start}, {true, kShred, End}},
    {{false, kShred, End}, {true, kShred, Start}},
    {{false, kShred, End}, {true, kShred, End}},
    {{false, kShred, Middle}, {true, kShred, Start}},
    {{false, kShred, Middle}, {true, kShred, End}},
    {{false, kShred, Start}, {true, kShred, Middle}},
    {{false, kShred, End}, {true, kShred, Middle}},
    {{false, kShred, Middle}, {true, kShred, Middle}},
    {{false, kShred, BothEnds}, {true, kShred, BothEnds}},
    {{false, kShred, BothEnds}},
    {{true, kShred, BothEnds}},
    {{false, kShred, Middle}},
    {{true, kShred, Middle}},
    {{true, kCross, Start, Halves}, {false, kCross, Start, Halves}},
    {{true, kCross, End, Halves}, {false, kCross, Start, Halves}},
    {{true, kCross, Start, Halves}, {false, kCross, End, Halves}},
    {{true, kCross, End, Halves}, {false, kCross, End, Halves}},
    {{true, kCross, Start, Cascade}, {false, kCross, Start, Cascade}},
    {{true, kCross, End, Cascade}, {false, kCross, Start, CascadeBack}},
    {{true, kCross, Start, CascadeBack}, {false, kCross, End, Cascade}},
    {{true, kCross, End, CascadeBack}, {false, kCross, End, CascadeBack}},
    {{true, kCross, Alternate, Halves}, {false, kCross, Start, Halves}},
    {{true, kCross, Alternate, Halves}, {false, kCross, End, Halves}},
    {{true, kCross, Start, Halves}, {false, kCross, Alternate, Halves}},
    {{true, kCross, Alternate, Halves}, {false, kCross, Alternate, Halves}},
    {{true, kCross, End, Halves}, {false, kCross, Alternate, Halves}},
    {{true, kCross, AlternateEnd, Halves}, {false, kCross, AlternateEnd, Halves}},
    {{true, kBlind, Start, Together, true}},
    {{false, kBlind, Start, Together, true}},
    {{false, kBar, Start, Cascade, true, true}},
    {{false, kBar, End, CascadeBack, true, true}},
    {{true, kBar, Start, Cascade, true, true}},
    {{true, kBar, End, CascadeBack, true, true}},
}};

// The part [a0, a1) of [0, length) that a strip covers at progress p.
std::vector<std::pair<double, double>> grown(Origin origin, double start, double length, double p)
{
    const double end = start + length, part = p * length;
    switch (origin) {
    case Start:
        return {{start, start + part}};
    case End:
        return {{end - part, end}};
    case BothEnds:
        return {{start, start + part / 2}, {end - part / 2, end}};
    default:
        return {{start + (length - part) / 2, start + (length + part) / 2}};
    }
}

void addStrips(Region &region, const StripSet &set, const Frame &f, quint32 salt)
{
    const double length = set.rows ? f.w() : f.h(), depth = set.rows ? f.h() : f.w();
    const double nominal = std::max(1.0, depth * set.thickness);
    std::vector<double> edges{0};
    for (quint32 i = 0; edges.back() < depth; ++i)
        edges.push_back(edges.back() +
                        (set.uneven ? nominal * (0.4 + 1.2 * unitRandom(f.seed, salt + i)) : nominal));
    const size_t count = edges.size() - 1;
    // Strips that wait take half the time; their delays spread over the other half.
    const double spread = set.delay == Together ? 0 : 0.5;
    for (size_t i = 0; i < count; ++i) {
        const double order = count > 1 ? double(i) / double(count - 1) : 0;
        double delay = 0;
        switch (set.delay) {
        case Together:
            break;
        case Random:
            delay = unitRandom(f.seed, salt + 5000 + quint32(i));
            break;
        case Halves:
            delay = i % 2;
            break;
        case Cascade:
            delay = order;
            break;
        case CascadeBack:
            delay = 1 - order;
            break;
        }
        const double p = std::clamp((f.t - delay * spread) / (1 - spread), 0.0, 1.0);
        Origin origin = set.origin;
        if (origin == Alternate || origin == AlternateEnd)
            origin = ((i % 2 == 0) == (origin == Alternate)) ? Start : End;
        const double c0 = edges[i], c1 = std::min(depth, edges[i + 1]);
        const auto parts = set.across ? grown(origin, c0, c1 - c0, p) : grown(origin, 0, length, p);
        for (const auto &[a0, a1] : parts) {
            const double l0 = set.across ? 0 : a0, l1 = set.across ? length : a1;
            const double d0 = set.across ? a0 : c0, d1 = set.across ? a1 : c1;
            if (set.rows)
                region.addRect(l0, d0, l1, d1);
            else
                region.addRect(d0, l0, d1, l1);
        }
    }
}

// The order of the cells of a grid in a spiral from the top left corner
// inwards, along the top first.
std::vector<int> spiral(int columns, int rows, bool downFirst)
{
    std::vector<int> order(static_cast<size_t>(columns * rows));
    int left = 0, top = 0, right = columns - 1, bottom = rows - 1, k = 0;
    const auto put = [&](int x, int y) { order[size_t(y * columns + x)] = k++; };
    while (left <= right && top <= bottom) {
        if (downFirst) {
            for (int y = top; y <= bottom; ++y)
                put(left, y);
            for (int x = left + 1; x <= right; ++x)
                put(x, bottom);
            if (left < right)
                for (int y = bottom - 1; y >= top; --y)
                    put(right, y);
            if (top < bottom)
                for (int x = right - 1; x > left; --x)
                    put(x, top);
        } else {
            for (int x = left; x <= right; ++x)
                put(x, top);
            for (int y = top + 1; y <= bottom; ++y)
                put(right, y);
            if (top < bottom)
                for (int x = right - 1; x >= left; --x)
                    put(x, bottom);
            if (left < right)
                for (int y = bottom - 1; y > top; --y)
                    put(left, y);
        }
        ++left, ++top, --right, --bottom;
    }
    return order;
}

} // namespace

void strips(const Frame &f, int variant)
{
    const StripCase &c = kStrips[size_t(variant)];
    Region region;
    addStrips(region, c.first, f, 0);
    if (c.second.thickness > 0)
        addStrips(region, c.second, f, 100000);
    region.draw(f);
}

void cells(const Frame &f, int variant)
{
    const int across = variant == CellsRandom ? 16 : variant == CellsBigRandom ? 5 : 10;
    const double size = double(f.w()) / across;
    const int columns = across, rows = std::max(1, int(f.h() / size + 0.5));
    const int count = columns * rows;
    // Each cell's moment in [0, 1).
    std::vector<double> key(static_cast<size_t>(count));
    if (variant == SpiralCw || variant == SpiralCcw) {
        const std::vector<int> order = spiral(columns, rows, variant == SpiralCcw);
        for (int i = 0; i < count; ++i)
            key[size_t(i)] = double(order[size_t(i)]) / count;
    } else if (variant == CellsRandom || variant == CellsBigRandom) {
        std::vector<int> order(static_cast<size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), std::mt19937(f.seed));
        for (int i = 0; i < count; ++i)
            key[size_t(order[size_t(i)])] = double(i) / count;
    } else {
        for (int i = 0; i < count; ++i) {
            const int x = i % columns, y = i / columns;
            const double place = variant == CellsFromLeft    ? double(x) / columns
                                 : variant == CellsFromRight ? double(columns - 1 - x) / columns
                                 : variant == CellsFromTop   ? double(y) / rows
                                                             : double(rows - 1 - y) / rows;
            key[size_t(i)] = 0.7 * place + 0.3 * unitRandom(f.seed, quint32(i));
        }
    }
    const double cw = double(f.w()) / columns, ch = double(f.h()) / rows;
    Region region;
    for (int i = 0; i < count; ++i)
        if (key[size_t(i)] < f.t)
            region.addRect((i % columns) * cw, (i / columns) * ch, (i % columns + 1) * cw,
                           (i / columns + 1) * ch);
    region.draw(f);
}

} // namespace lumora::imaging::transitions::detail
