#pragma once
// The colour and font choosers the drawing dialogs open: Qt's own dialogs,
// starting at the value they change and answering nothing when cancelled.
// A dialog keeps them as replaceable members, so a test can answer in their
// place without a modal dialog of its own.
#include <QColor>
#include <QFont>
#include <QIcon>

#include <functional>
#include <optional>

class QWidget;

using ColorChooser = std::function<std::optional<QColor>(QWidget *parent, const QColor &start)>;
using FontChooser = std::function<std::optional<QFont>(QWidget *parent, const QFont &start)>;

std::optional<QColor> askColor(QWidget *parent, const QColor &start);
std::optional<QFont> askFont(QWidget *parent, const QFont &start);

// A small square of the colour, for the button that chooses it.
QIcon colorSwatch(const QColor &c);
