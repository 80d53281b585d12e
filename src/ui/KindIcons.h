#pragma once
// The image list behind tabs and side-pane trees: 1 picture, 2 multimedia,
// 3 music, 4 text, 6 database and lists, 8 date, 9 slide show.

#include <QIcon>

QIcon kindIcon(int index);
// Image index for the kind flags of a classified file (0 when none applies).
int historyImageFor(bool picture, bool media, bool text, bool database);
