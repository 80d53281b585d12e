/*
 * Builds, at compile time, a table that pairs each list entry's name with a plain function pointer
 * able to draw it. An entry couples a drawing family with a variant, so a few families serve the
 * whole list. A caller gets a Transition from `all` or `byType` and calls its `render`, an
 * instantiation that carries its list index as a template argument. That goes to `drawFrame`,
 * which prepares the target image, settles both ends of the run itself and hands only the progress
 * in between to the family. The tables are constant and no call leaves state behind, so frames can
 * be drawn in any order of t.
 */
#include "Transitions.h"

#include "TransitionFamilies.h"

#include <array>
#include <utility>

namespace lumora::imaging::transitions {
namespace {

using namespace detail;

// One row of the list below. The type number is not stored: it follows from the position, so
// inserting, removing or moving a row renumbers the rows after it and breaks the numbers kept in
// show files. A list longer than Count does not compile, but a shorter one does, and its last rows
// would hold a null name and a null family.
struct Entry
{
    // Points to a string literal. The public table wraps this pointer in a view without copying
    // the text, so it has to stay valid for the whole run of the program.
    const char *name;
    // The drawing function, called with a Frame and the row's variant. Rows share it freely: types
    // 2, 3 and 4 all go through throughBlack and differ only in the number beside it.
    Family family;
    // Means something only to the row's own family: a percentage-like 85 for throughBlack, a side
    // for wipe, a Shape cast to int for growingShapes, a plain index for strips. The side need not
    // be the one in the name: "Push Left and Slide out" passes Right. When a row changes family,
    // its variant has to be chosen anew, since the compiler takes any int.
    int variant;
};

// The list, in order: entry k is type k + 1.
constexpr std::array<Entry, Count> kEntries = {{
    {"Cross Fade", crossFade, 0},
    {"Fade Out", throughBlack, 85},
    {"Fade In", throughBlack, 15},
    {"Fade Out then In", throughBlack, 50},
    {"Wipe Left to Right", wipe, Left},
    {"Wipe Left to Right 2", softWipe, Left},
    {"Wipe Right to Left", wipe, Right},
    {"Wipe Right to Left 2", softWipe, Right},
    {"Wipe Top to Bottom", wipe, Top},
    {"Wipe Top to Bottom 2", softWipe, Top},
    {"Wipe Bottom to Top", wipe, Bottom},
    {"Wipe Bottom to Top 2", softWipe, Bottom},
    {"Slide from Top Left", slideIn, TopLeft},
    {"Slide from Top Right", slideIn, TopRight},
    {"Slide from Bottom Left", slideIn, BottomLeft},
    {"Slide from Bottom Right", slideIn, BottomRight},
    {"Push Left to Right", push, Left},
    {"Slide Out Left to Right", slideOut, Left},
    {"Push Right to Left", push, Right},
    {"Slide Out Right to Left", slideOut, Right},
    {"Push Top to Bottom", push, Top},
    {"Slide Out Top to Bottom", slideOut, Top},
    {"Push Bottom to Top", push, Bottom},
    {"Slide Out Bottom to Top", slideOut, Bottom},
    {"Random Points", dissolve, -1},
    {"Random Boxes", cells, CellsRandom},
    {"Wipe Out from Center", centreBand, BoxOut},
    {"Wipe In to Center", centreBand, BoxIn},
    {"Expand Out from Center", expand, FromCentre},
    {"Expand In to Center", zoomIn, 0},
    {"Expand from Left", expand, FromLeft},
    {"Expand from Right", expand, FromRight},
    {"Expand from Top", expand, FromTop},
    {"Expand from Bottom", expand, FromBottom},
    {"Expand from Top Left", expand, FromTopLeft},
    {"Expand from Top Right", expand, FromTopRight},
    {"Expand from Bottom Left", expand, FromBottomLeft},
    {"Expand from Bottom Right", expand, FromBottomRight},
    {"Expand in from Left", expand, InFromLeft},
    {"Expand in from Right", expand, InFromRight},
    {"Expand in from Top", expand, InFromTop},
    {"Expand in from Bottom", expand, InFromBottom},
    {"Expand in to Vertical Center", halves, HalvesOver},
    {"Expand in to Horizon", halves, HalvesOver + 2},
    {"Expand in from Sides", halves, HalvesSqueeze},
    {"Expand in from Top and Bottom", halves, HalvesSqueeze + 2},
    {"Expand out from Horizon", expand, OutFromHorizon},
    {"Expand out from Vertical Center", expand, OutFromVertical},
    {"Wipe from Top Left", cornerWipe, TopLeft},
    {"Wipe from Top Right", cornerWipe, TopRight},
    {"Wipe from Bottom Left", cornerWipe, BottomLeft},
    {"Wipe from Bottom Right", cornerWipe, BottomRight},
    {"Wipe in from Top and Bottom", centreBand, RowsIn},
    {"Wipe from Horizon", centreBand, RowsOut},
    {"Wipe in from Sides", centreBand, ColumnsIn},
    {"Wipe out from Vertical Center", centreBand, ColumnsOut},
    {"Build up from Left", buildUp, Left},
    {"Build up from Right", buildUp, Right},
    {"Build up from Top", buildUp, Top},
    {"Build up from Bottom", buildUp, Bottom},
    {"Unroll from Left", unroll, Left},
    {"Unroll from Right", unroll, Right},
    {"Unroll from Top", unroll, Top},
    {"Unroll from Bottom", unroll, Bottom},
    {"Slide in from Left", slideIn, Left},
    {"Slide in from Right", slideIn, Right},
    {"Slide in from Top", slideIn, Top},
    {"Slide in from Bottom", slideIn, Bottom},
    {"Shrink to Top Left", shrink, FromTopLeft},
    {"Shrink to Top Right", shrink, FromTopRight},
    {"Shrink to Bottom Left", shrink, FromBottomLeft},
    {"Shrink to Bottom Right", shrink, FromBottomRight},
    {"Shrink to Center", shrink, FromCentre},
    {"Quarters Wipe in to Center", quartersWipe, 0},
    {"Quarters Expand to Center", quarters, 0},
    {"Quarters Slide in to Center", quarters, 1},
    {"Curved Wipe from Left", curvedWipe, Left},
    {"Curved Wipe from Right", curvedWipe, Right},
    {"Curved Wipe from Top", curvedWipe, Top},
    {"Curved Wipe from Bottom", curvedWipe, Bottom},
    {"Curved Wipe from Top Left", curvedWipe, TopLeft},
    {"Curved Wipe from Top Right", curvedWipe, TopRight},
    {"Curved Wipe from Bottom Left", curvedWipe, BottomLeft},
    {"Curved Wipe from Bottom Right", curvedWipe, BottomRight},
    {"Bars in from Left", strips, 0},
    {"Bars in from Right", strips, 1},
    {"Bars from Top", strips, 2},
    {"Bars from Bottom", strips, 3},
    {"Bars Left then Right", strips, 4},
    {"Bars Right then Left", strips, 5},
    {"Bars Top then Bottom", strips, 6},
    {"Bars Bottom then Top", strips, 7},
    {"Bars from both Sides", strips, 8},
    {"Bars from Top and Bottom", strips, 9},
    {"Shredded from Left", strips, 10},
    {"Shredded from Right", strips, 11},
    {"Shredded from Top", strips, 12},
    {"Shredded from Bottom", strips, 13},
    {"Shredded from Top and Left", strips, 14},
    {"Shredded from Top and Right", strips, 15},
    {"Shredded from Bottom and Left", strips, 16},
    {"Shredded from Bottom and Right", strips, 17},
    {"Shredded from Horizon and Left", strips, 18},
    {"Shredded from Horizon and Right", strips, 19},
    {"Shredded from Top and Vertical Center", strips, 20},
    {"Shredded from Bottom and Vertical Center", strips, 21},
    {"Shredded from Center", strips, 22},
    {"Shredded to Center", strips, 23},
    {"Shredded in to Horizon", strips, 24},
    {"Shredded in to Vertical Center", strips, 25},
    {"Shredded out from Horizon", strips, 26},
    {"Shredded out from Vertical Center", strips, 27},
    {"Expanding Rectangles", growingShapes, int(Shape::Rectangle)},
    {"Expanding Triangles", growingShapes, int(Shape::Triangle)},
    {"Expanding Circles", growingShapes, int(Shape::Circle)},
    {"Expanding Diamonds", growingShapes, int(Shape::Diamond)},
    {"Circular Wipe from Center", shapeFromCentre, int(Shape::Circle)},
    {"Circular Wipe to Center", shapeToCentre, int(Shape::Circle)},
    {"Crisscross Wipe from Top Left", strips, 28},
    {"Crisscross Wipe from Top Right", strips, 29},
    {"Crisscross Wipe from Bottom Left", strips, 30},
    {"Crisscross Wipe from Bottom Right", strips, 31},
    {"Crisscross Wipe Bounce from Top Left", strips, 32},
    {"Crisscross Wipe Bounce from Top Right", strips, 33},
    {"Crisscross Wipe Bounce from Bottom Left", strips, 34},
    {"Crisscross Wipe Bounce from Bottom Right", strips, 35},
    {"Crisscross Wipe from Left Right and Top", strips, 36},
    {"Crisscross Wipe from Left Right and Bottom", strips, 37},
    {"Crisscross Wipe from Left Top and Bottom", strips, 38},
    {"Crisscross Wipe from Top Left Right and Bottom", strips, 39},
    {"Crisscross Wipe from Right Top and Bottom", strips, 40},
    {"Crisscross Wipe from Bottom Left Top Right", strips, 41},
    {"Wipe diagonal from Top Left", diagonalWipe, TopLeft},
    {"Wipe diagonal from Top Right", diagonalWipe, TopRight},
    {"Wipe diagonal from Bottom Left", diagonalWipe, BottomLeft},
    {"Wipe diagonal from Bottom Right", diagonalWipe, BottomRight},
    {"Diagonal Sweep Clockwise", sweep, CornerCw},
    {"Diagonal Sweep Counter-Clockwise", sweep, CornerCcw},
    {"Sweep Clockwise", sweep, SweepCw},
    {"Sweep Counter-Clockwise", sweep, SweepCcw},
    {"Starburst Clockwise", sweep, BurstCw},
    {"Starburst Counter-Clockwise", sweep, BurstCcw},
    {"Rotational Rectangle Clockwise", turningShape, 0},
    {"Rotational Rectangle Counter-Clockwise", turningShape, 1},
    {"Rotational Star Clockwise", turningShape, 2},
    {"Rotational Star Counter-Clockwise", turningShape, 3},
    {"Speckled Wipe from Left", dissolve, Left},
    {"Speckled Wipe from Right", dissolve, Right},
    {"Speckled Wipe from Top", dissolve, Top},
    {"Speckled Wipe from Bottom", dissolve, Bottom},
    {"Push Left and Slide out", pushOver, Right},
    {"Push Right and Slide out", pushOver, Left},
    {"Push up and Slide out", pushOver, Bottom},
    {"Push down and Slide out", pushOver, Top},
    {"Push and Squeeze Left", squeeze, Right},
    {"Push and Squeeze Right", squeeze, Left},
    {"Push and Squeeze up", squeeze, Bottom},
    {"Push and Squeeze down", squeeze, Top},
    {"Horizontal Blinds", strips, 42},
    {"Vertical Blinds", strips, 43},
    {"Uneven Blinds from Left", strips, 44},
    {"Uneven Blinds from Right", strips, 45},
    {"Uneven Blinds from Top", strips, 46},
    {"Uneven Blinds from Bottom", strips, 47},
    {"Rectangles from the Left", cells, CellsFromLeft},
    {"Rectangles from the Right", cells, CellsFromRight},
    {"Rectangles from the Top", cells, CellsFromTop},
    {"Rectangles from the Bottom", cells, CellsFromBottom},
    {"Spiralling Rectangle Clockwise", cells, SpiralCw},
    {"Spiralling Rectangle Counter-Clockwise", cells, SpiralCcw},
    {"Arrow Wipe from Left", arrowWipe, Left},
    {"Arrow Wipe from Right", arrowWipe, Right},
    {"Arrow Wipe from Top", arrowWipe, Top},
    {"Arrow Wipe from Bottom", arrowWipe, Bottom},
    {"Horizontal Bow Tie Wipe", bowTie, 0},
    {"Vertical Bow Tie Wipe", bowTie, 1},
    {"Diagonal Cross from Center", shapeFromCentre, int(Shape::Saltire)},
    {"Diagonal Cross to Center", shapeToCentre, int(Shape::Saltire)},
    {"Zigzag Wipe from Horizon", zigzagWipe, ZigzagFromHorizon},
    {"Zigzag Wipe from Vertical Center", zigzagWipe, ZigzagFromVertical},
    {"Diamond Wipe from Center", shapeFromCentre, int(Shape::Diamond)},
    {"Diamond Wipe to Center", shapeToCentre, int(Shape::Diamond)},
    {"Diamond Wipe In and Out", shapeInAndOut, int(Shape::Diamond)},
    {"Triangular Wipe", shapeFromCentre, int(Shape::Triangle)},
    {"Random Big Boxes", cells, CellsBigRandom},
    {"Page Flip", pageFlip, Right},
    {"Page Flip 2", pageFlip, Bottom},
    {"Reverse Page Flip", pageFlip, Left},
    {"Reverse Page Flip 2", pageFlip, Top},
    {"Zigzag Wipe To Horizon", zigzagWipe, ZigzagToHorizon},
    {"Zigzag Wipe To Vertical Center", zigzagWipe, ZigzagToVertical},
    {"Random Hearts", randomShapes, int(Shape::Heart)},
    {"Random 5 Pointed Stars", randomShapes, int(Shape::Star5)},
    {"Random 6 Pointed Stars", randomShapes, int(Shape::Star6)},
    {"Random Explosions", randomShapes, int(Shape::Explosion)},
    {"Expanding Hearts", growingShapes, int(Shape::Heart)},
    {"Expanding 5 Pointed Stars", growingShapes, int(Shape::Star5)},
    {"Expanding 6 Pointed Stars", growingShapes, int(Shape::Star6)},
    {"Expanding Explosions", growingShapes, int(Shape::Explosion)},
    {"Expanding Lightning Bolts", growingShapes, int(Shape::Lightning)},
    {"Heart Wipe from Center", shapeFromCentre, int(Shape::Heart)},
    {"Heart Wipe to Center", shapeToCentre, int(Shape::Heart)},
    {"5 Pointed Star Wipe from Center", shapeFromCentre, int(Shape::Star5)},
    {"5 Pointed Star Wipe to Center", shapeToCentre, int(Shape::Star5)},
    {"6 Pointed Star Wipe from Center", shapeFromCentre, int(Shape::Star6)},
    {"6 Pointed Star Wipe to Center", shapeToCentre, int(Shape::Star6)},
    {"Explosion Wipe from Center", shapeFromCentre, int(Shape::Explosion)},
    {"Explosion Wipe to Center", shapeToCentre, int(Shape::Explosion)},
    {"Cross Wipe from Center", shapeFromCentre, int(Shape::Cross)},
    {"Cross Wipe to Center", shapeToCentre, int(Shape::Cross)},
    {"Heart Wipe In and Out", shapeInAndOut, int(Shape::Heart)},
    {"5 Pointed Star Wipe In and Out", shapeInAndOut, int(Shape::Star5)},
}};

// Both ends are the pictures themselves, whatever a family draws in between.
void drawFrame(int index, QImage &out, const QImage &from, const QImage &to, double t)
{
    // The image is replaced only when its size or format differs, so a caller that passes the same
    // `out` for each frame of a run pays for one allocation. The size comes from `from` alone;
    // `to` is expected to match it.
    if (out.size() != from.size() || out.format() != QImage::Format_RGB32)
        out = QImage(from.size(), QImage::Format_RGB32);
    // A null image here means that `from` was empty or that the allocation failed. There are no
    // pixels to write then, and the families are spared the case.
    if (out.isNull())
        return;
    // Written as a negation so that a NaN progress, for which any comparison is false, also gives
    // the old picture. With t < 0 clamped here and t >= 1 below, a family only sees values
    // strictly between 0 and 1: t = -0.2 copies `from`, t = 1.3 copies `to`, t = 0.5 is drawn. The
    // last member of the Frame is the type number, index + 1, which stays the same for the whole
    // run.
    if (!(t > 0))
        copyPicture(out, from);
    else if (t >= 1)
        copyPicture(out, to);
    else
        kEntries[size_t(index)].family(Frame{out, from, to, t, quint32(index + 1)},
                                       kEntries[size_t(index)].variant);
}

// The Render signature has no room for a type or a context pointer, so the list index is baked in
// as a template argument. Each index yields a function of its own with its own address: render<4>
// draws row 4, "Wipe Left to Right", which is type 5.
template <int Index> void render(QImage &out, const QImage &from, const QImage &to, double t)
{
    drawFrame(Index, out, from, to, t);
}

// The unnamed sequence argument exists only so that the compiler can deduce the pack 0, 1, ...
// Count - 1 from its type.
template <int... Index>
constexpr std::array<Transition, Count> makeTable(std::integer_sequence<int, Index...>)
{
    // The pack expands to one Transition per row, in list order. For Index = 0 that is type 1, the
    // name "Cross Fade" and the address of render<0>. Taking all three from the same Index keeps
    // number, name and drawing from drifting apart.
    return {{{Index + 1, QLatin1StringView(kEntries[size_t(Index)].name), &render<Index>}...}};
}

// Being constexpr at namespace scope, the table is ready before any code runs, so it can be used
// during the construction of other static objects. It also lives until the program ends, which the
// references and spans given out below depend on.
constexpr std::array<Transition, Count> kTable = makeTable(std::make_integer_sequence<int, Count>());

} // namespace

// The span looks straight into the constant table: nothing is copied, and the caller may keep it
// as long as it likes.
std::span<const Transition> all()
{
    return kTable;
}

// Looks a type up by position, type 1 at index 0 and type 212 at index 211, so no search is
// needed. With a number outside the list, the result's own `type` field reads 1 and not the number
// asked for; a caller that wants to keep the stored number has to hold on to it itself.
const Transition &byType(int type)
{
    // Types outside the list (a show saved with no transition chosen gives
    // 233) fade across.
    return (type >= 1 && type <= Count) ? kTable[size_t(type - 1)] : kTable[0];
}

// Builds a fresh list of QString copies on each call, which the caller may change freely. A row
// chosen in a list filled from it converts to a type by adding 1, as long as the order is left
// alone.
QStringList names()
{
    QStringList list;
    list.reserve(Count);
    for (const auto &t : kTable)
        list << QString(t.name);
    return list;
}

} // namespace lumora::imaging::transitions
