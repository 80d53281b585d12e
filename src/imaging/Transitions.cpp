#include "Transitions.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lumora::imaging::transitions {
namespace {

constexpr std::array<const char *, Count> kNames = {"Cross Fade",
                                                    "Fade Out",
                                                    "Fade In",
                                                    "Fade Out then In",
                                                    "Wipe Left to Right",
                                                    "Wipe Left to Right 2",
                                                    "Wipe Right to Left",
                                                    "Wipe Right to Left 2",
                                                    "Wipe Top to Bottom",
                                                    "Wipe Top to Bottom 2",
                                                    "Wipe Bottom to Top",
                                                    "Wipe Bottom to Top 2",
                                                    "Slide from Top Left",
                                                    "Slide from Top Right",
                                                    "Slide from Bottom Left",
                                                    "Slide from Bottom Right",
                                                    "Push Left to Right",
                                                    "Slide Out Left to Right",
                                                    "Push Right to Left",
                                                    "Slide Out Right to Left",
                                                    "Push Top to Bottom",
                                                    "Slide Out Top to Bottom",
                                                    "Push Bottom to Top",
                                                    "Slide Out Bottom to Top",
                                                    "Random Points",
                                                    "Random Boxes",
                                                    "Wipe Out from Center",
                                                    "Wipe In to Center",
                                                    "Expand Out from Center",
                                                    "Expand In to Center",
                                                    "Expand from Left",
                                                    "Expand from Right",
                                                    "Expand from Top",
                                                    "Expand from Bottom",
                                                    "Expand from Top Left",
                                                    "Expand from Top Right",
                                                    "Expand from Bottom Left",
                                                    "Expand from Bottom Right",
                                                    "Expand in from Left",
                                                    "Expand in from Right",
                                                    "Expand in from Top",
                                                    "Expand in from Bottom",
                                                    "Expand in to Vertical Center",
                                                    "Expand in to Horizon",
                                                    "Expand in from Sides",
                                                    "Expand in from Top and Bottom",
                                                    "Expand out from Horizon",
                                                    "Expand out from Vertical Center",
                                                    "Wipe from Top Left",
                                                    "Wipe from Top Right",
                                                    "Wipe from Bottom Left",
                                                    "Wipe from Bottom Right",
                                                    "Wipe in from Top and Bottom",
                                                    "Wipe from Horizon",
                                                    "Wipe in from Sides",
                                                    "Wipe out from Vertical Center",
                                                    "Build up from Left",
                                                    "Build up from Right",
                                                    "Build up from Top",
                                                    "Build up from Bottom",
                                                    "Unroll from Left",
                                                    "Unroll from Right",
                                                    "Unroll from Top",
                                                    "Unroll from Bottom",
                                                    "Slide in from Left",
                                                    "Slide in from Right",
                                                    "Slide in from Top",
                                                    "Slide in from Bottom",
                                                    "Shrink to Top Left",
                                                    "Shrink to Top Right",
                                                    "Shrink to Bottom Left",
                                                    "Shrink to Bottom Right",
                                                    "Shrink to Center",
                                                    "Quarters Wipe in to Center",
                                                    "Quarters Expand to Center",
                                                    "Quarters Slide in to Center",
                                                    "Curved Wipe from Left",
                                                    "Curved Wipe from Right",
                                                    "Curved Wipe from Top",
                                                    "Curved Wipe from Bottom",
                                                    "Curved Wipe from Top Left",
                                                    "Curved Wipe from Top Right",
                                                    "Curved Wipe from Bottom Left",
                                                    "Curved Wipe from Bottom Right",
                                                    "Bars in from Left",
                                                    "Bars in from Right",
                                                    "Bars from Top",
                                                    "Bars from Bottom",
                                                    "Bars Left then Right",
                                                    "Bars Right then Left",
                                                    "Bars Top then Bottom",
                                                    "Bars Bottom then Top",
                                                    "Bars from both Sides",
                                                    "Bars from Top and Bottom",
                                                    "Shredded from Left",
                                                    "Shredded from Right",
                                                    "Shredded from Top",
                                                    "Shredded from Bottom",
                                                    "Shredded from Top and Left",
                                                    "Shredded from Top and Right",
                                                    "Shredded from Bottom and Left",
                                                    "Shredded from Bottom and Right",
                                                    "Shredded from Horizon and Left",
                                                    "Shredded from Horizon and Right",
                                                    "Shredded from Top and Vertical Center",
                                                    "Shredded from Bottom and Vertical Center",
                                                    "Shredded from Center",
                                                    "Shredded to Center",
                                                    "Shredded in to Horizon",
                                                    "Shredded in to Vertical Center",
                                                    "Shredded out from Horizon",
                                                    "Shredded out from Vertical Center",
                                                    "Expanding Rectangles",
                                                    "Expanding Triangles",
                                                    "Expanding Circles",
                                                    "Expanding Diamonds",
                                                    "Circular Wipe from Center",
                                                    "Circular Wipe to Center",
                                                    "Crisscross Wipe from Top Left",
                                                    "Crisscross Wipe from Top Right",
                                                    "Crisscross Wipe from Bottom Left",
                                                    "Crisscross Wipe from Bottom Right",
                                                    "Crisscross Wipe Bounce from Top Left",
                                                    "Crisscross Wipe Bounce from Top Right",
                                                    "Crisscross Wipe Bounce from Bottom Left",
                                                    "Crisscross Wipe Bounce from Bottom Right",
                                                    "Crisscross Wipe from Left Right and Top",
                                                    "Crisscross Wipe from Left Right and Bottom",
                                                    "Crisscross Wipe from Left Top and Bottom",
                                                    "Crisscross Wipe from Top Left Right and Bottom",
                                                    "Crisscross Wipe from Right Top and Bottom",
                                                    "Crisscross Wipe from Bottom Left Top Right",
                                                    "Wipe diagonal from Top Left",
                                                    "Wipe diagonal from Top Right",
                                                    "Wipe diagonal from Bottom Left",
                                                    "Wipe diagonal from Bottom Right",
                                                    "Diagonal Sweep Clockwise",
                                                    "Diagonal Sweep Counter-Clockwise",
                                                    "Sweep Clockwise",
                                                    "Sweep Counter-Clockwise",
                                                    "Starburst Clockwise",
                                                    "Starburst Counter-Clockwise",
                                                    "Rotational Rectangle Clockwise",
                                                    "Rotational Rectangle Counter-Clockwise",
                                                    "Rotational Star Clockwise",
                                                    "Rotational Star Counter-Clockwise",
                                                    "Speckled Wipe from Left",
                                                    "Speckled Wipe from Right",
                                                    "Speckled Wipe from Top",
                                                    "Speckled Wipe from Bottom",
                                                    "Push Left and Slide out",
                                                    "Push Right and Slide out",
                                                    "Push up and Slide out",
                                                    "Push down and Slide out",
                                                    "Push and Squeeze Left",
                                                    "Push and Squeeze Right",
                                                    "Push and Squeeze up",
                                                    "Push and Squeeze down",
                                                    "Horizontal Blinds",
                                                    "Vertical Blinds",
                                                    "Uneven Blinds from Left",
                                                    "Uneven Blinds from Right",
                                                    "Uneven Blinds from Top",
                                                    "Uneven Blinds from Bottom",
                                                    "Rectangles from the Left",
                                                    "Rectangles from the Right",
                                                    "Rectangles from the Top",
                                                    "Rectangles from the Bottom",
                                                    "Spiralling Rectangle Clockwise",
                                                    "Spiralling Rectangle Counter-Clockwise",
                                                    "Arrow Wipe from Left",
                                                    "Arrow Wipe from Right",
                                                    "Arrow Wipe from Top",
                                                    "Arrow Wipe from Bottom",
                                                    "Horizontal Bow Tie Wipe",
                                                    "Vertical Bow Tie Wipe",
                                                    "Diagonal Cross from Center",
                                                    "Diagonal Cross to Center",
                                                    "Zigzag Wipe from Horizon",
                                                    "Zigzag Wipe from Vertical Center",
                                                    "Diamond Wipe from Center",
                                                    "Diamond Wipe to Center",
                                                    "Diamond Wipe In and Out",
                                                    "Triangular Wipe",
                                                    "Random Big Boxes",
                                                    "Page Flip",
                                                    "Page Flip 2",
                                                    "Reverse Page Flip",
                                                    "Reverse Page Flip 2",
                                                    "Zigzag Wipe To Horizon",
                                                    "Zigzag Wipe To Vertical Center",
                                                    "Random Hearts",
                                                    "Random 5 Pointed Stars",
                                                    "Random 6 Pointed Stars",
                                                    "Random Explosions",
                                                    "Expanding Hearts",
                                                    "Expanding 5 Pointed Stars",
                                                    "Expanding 6 Pointed Stars",
                                                    "Expanding Explosions",
                                                    "Expanding Lightning Bolts",
                                                    "Heart Wipe from Center",
                                                    "Heart Wipe to Center",
                                                    "5 Pointed Star Wipe from Center",
                                                    "5 Pointed Star Wipe to Center",
                                                    "6 Pointed Star Wipe from Center",
                                                    "6 Pointed Star Wipe to Center",
                                                    "Explosion Wipe from Center",
                                                    "Explosion Wipe to Center",
                                                    "Cross Wipe from Center",
                                                    "Cross Wipe to Center",
                                                    "Heart Wipe In and Out",
                                                    "5 Pointed Star Wipe In and Out"};

void crossFade(QImage &out, const QImage &from, const QImage &to, double t)
{
    const int a = int(std::lround(std::clamp(t, 0.0, 1.0) * 256));
    for (int y = 0; y < out.height(); ++y) {
        auto *o = reinterpret_cast<QRgb *>(out.scanLine(y));
        const auto *f = reinterpret_cast<const QRgb *>(from.constScanLine(y));
        const auto *n = reinterpret_cast<const QRgb *>(to.constScanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const auto mix = [a](int p, int q) { return (p * (256 - a) + q * a) >> 8; };
            o[x] = qRgb(mix(qRed(f[x]), qRed(n[x])), mix(qGreen(f[x]), qGreen(n[x])),
                        mix(qBlue(f[x]), qBlue(n[x])));
        }
    }
}

std::array<Transition, Count> makeTable()
{
    std::array<Transition, Count> table{};
    for (int i = 0; i < Count; ++i)
        table[i] = {i + 1, QLatin1StringView(kNames[i]), &crossFade};
    return table;
}

const std::array<Transition, Count> &table()
{
    static const auto t = makeTable();
    return t;
}

} // namespace

std::span<const Transition> all()
{
    return table();
}

const Transition &byType(int type)
{
    return (type >= 1 && type <= Count) ? table()[type - 1] : table()[0];
}

QStringList names()
{
    QStringList list;
    list.reserve(Count);
    for (const auto &t : table())
        list << QString(t.name);
    return list;
}

} // namespace lumora::imaging::transitions
