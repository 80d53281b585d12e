#pragma once
// The pictures on buttons. A button names the picture the program ships under
// Bmps/ ("Stop.bmp"). The desktop's icon theme draws the same meaning sharp at
// any size and in the desktop's look, so its icon comes first where the
// theme has one; the shipped picture otherwise (its corner colour made
// transparent, as button glyphs are drawn); the style's own picture where
// neither is found, so no button is ever blank.

#include <QIcon>
#include <QString>
#include <QStringList>

// bmp: a name of Bmps/, with or without the folder ("Bmps/Stop.bmp",
// "Stop.Bmp"), in any case. theme: the theme icon that stands for it on this
// button; the picture's usual one when null. appFolder: where the shipped
// files are looked for first; the program's application folder when empty.
QIcon buttonPicture(const QString &bmp, const char *theme = nullptr, const QString &appFolder = QString());
// A picture known only by its theme name (buttons without a shipped file).
QIcon themedIcon(const char *theme);
// The theme name that usually stands for a shipped picture; empty for a
// name the program does not ship.
QString themeNameFor(const QString &bmp);
// Every name of Bmps/ the program ships.
QStringList shippedButtonPictures();
