#pragma once
// The filter list of the picture open dialog: the common graphic files
// first, then all files, then one entry per picture format.

#include <QStringList>

QStringList OpenDialogFilters();
