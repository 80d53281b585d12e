#pragma once
// The families the numbered transitions are drawn by; the table picks a
// family and its variant for each type. Where a variant is a Side, it is the
// side the movement starts from.
#include "TransitionKit.h"

namespace lumora::imaging::transitions::detail {

// TransitionBlends.cpp
void crossFade(const Frame &f, int);
void throughBlack(const Frame &f, int percentOld); // the share of the time the old picture takes to go
void softWipe(const Frame &f, int side);
void dissolve(const Frame &f, int variant); // Side, or -1 for points all over

// TransitionMoves.cpp
enum Corner : int
{
    TopLeft = 4,
    TopRight,
    BottomLeft,
    BottomRight
};
void slideIn(const Frame &f, int sideOrCorner);
void slideOut(const Frame &f, int side);
void push(const Frame &f, int side);
void pushOver(const Frame &f, int side);
void squeeze(const Frame &f, int side);
enum Zoom : int
{
    FromCentre,
    FromLeft,
    FromRight,
    FromTop,
    FromBottom,
    FromTopLeft,
    FromTopRight,
    FromBottomLeft,
    FromBottomRight,
    InFromLeft,
    InFromRight,
    InFromTop,
    InFromBottom,
    OutFromHorizon,
    OutFromVertical,
};
void expand(const Frame &f, int zoom);
void shrink(const Frame &f, int zoom);
void zoomIn(const Frame &f, int);
enum Halves : int
{
    HalvesOver,
    HalvesSqueeze
}; // plus 2 when the halves meet at the horizon
void halves(const Frame &f, int variant);
void buildUp(const Frame &f, int side);
void unroll(const Frame &f, int side);
void quarters(const Frame &f, int slide);
void pageFlip(const Frame &f, int side);

// TransitionWipes.cpp
void wipe(const Frame &f, int side);
enum CentreBand : int
{
    BoxOut,
    BoxIn,
    RowsIn,
    RowsOut,
    ColumnsIn,
    ColumnsOut
};
void centreBand(const Frame &f, int variant);
void cornerWipe(const Frame &f, int corner);
void quartersWipe(const Frame &f, int);
void diagonalWipe(const Frame &f, int corner);
void curvedWipe(const Frame &f, int sideOrCorner);
void arrowWipe(const Frame &f, int side);
enum Zigzag : int
{
    ZigzagFromHorizon,
    ZigzagFromVertical,
    ZigzagToHorizon,
    ZigzagToVertical
};
void zigzagWipe(const Frame &f, int variant);
void bowTie(const Frame &f, int vertical);
enum Sweep : int
{
    SweepCw,
    SweepCcw,
    CornerCw,
    CornerCcw,
    BurstCw,
    BurstCcw
};
void sweep(const Frame &f, int variant);

// TransitionStrips.cpp
void strips(const Frame &f, int variant); // a row of the strip table
enum Cells : int
{
    CellsRandom,
    CellsBigRandom,
    CellsFromLeft,
    CellsFromRight,
    CellsFromTop,
    CellsFromBottom,
    SpiralCw,
    SpiralCcw
};
void cells(const Frame &f, int variant);

// TransitionShapes.cpp
void growingShapes(const Frame &f, int shape); // a grid of shapes, each from its cell's centre
void randomShapes(const Frame &f, int shape);  // shapes at random places and times
void shapeFromCentre(const Frame &f, int shape);
void shapeToCentre(const Frame &f, int shape);
void shapeInAndOut(const Frame &f, int shape);
void turningShape(const Frame &f, int variant); // shape * 2, plus 1 counter-clockwise

} // namespace lumora::imaging::transitions::detail
