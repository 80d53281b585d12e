#pragma once
// The numbered picture transitions of slide shows: type k (1..212) is list
// position k - 1. The numbers are stored in show files, so a type keeps its
// number and name for good. Each transition is a pure function of progress
// t in [0, 1] that draws a frame from the old and the new picture; the show
// player, the editor's preview, the quick show and the video export all
// draw through this one table.

#include <QImage>
#include <QLatin1StringView>
#include <QStringList>
#include <span>

namespace lumora::imaging::transitions {

// Draws the frame at progress t: t = 0 is `from`, t = 1 is `to`. `from`,
// `to` and `out` have the same size and are Format_RGB32; `out` is fully
// overwritten. Random patterns are seeded by the type, so every frame of a
// run belongs to the same pattern.
using Render = void (*)(QImage &out, const QImage &from, const QImage &to, double t);

struct Transition
{
    int type; // 1..212
    QLatin1StringView name;
    Render render;
};

constexpr int Count = 212;

// All transitions, in list order (position k is type k + 1).
std::span<const Transition> all();
// The transition of `type`; any type outside 1..212 gets the cross-fade.
const Transition &byType(int type);
// The names in list order, for the transition lists of the dialogs.
QStringList names();

} // namespace lumora::imaging::transitions
