#pragma once
// The 30-colour scheme of Colors.Ini, in file order. Values keep the stored
// encoding: 0x00BBGGRR, or a negative system-colour code that is resolved
// against the current palette when the colour is used.

#include <QColor>
#include <array>

// Stored system-colour codes (0xFF000000 | index), as they appear in Colors.Ini.
namespace SysColor {
constexpr int Window = -16777211;       // window background
constexpr int WindowText = -16777208;   // window text
constexpr int Light3D = -16777194;      // 3D light
constexpr int DarkShadow3D = -16777195; // 3D dark shadow
} // namespace SysColor

struct TColorScheme
{
    int MainColorStart = SysColor::Window;
    int MainColorEnd = 0x808080;
    int MainTextColor = SysColor::WindowText;
    int ToolbarColorStart = SysColor::Light3D;
    int ToolbarTextColor = SysColor::WindowText;
    int ToolbarColorEnd = SysColor::DarkShadow3D;
    int ListColor = 0xC0C0C0;
    int ListTextColor = 0;
    int EntryColor = 0xFFFFFF;
    int EntryTextColor = 0;
    int DisplayColor = 0xFFFFFF;
    int DisplayTextColor = 0;
    int ThumbColor = 0xFFFF00;
    int ThumbTextColor = 0;
    int ThumbSelectColor = 0xFF0000;
    int ThumbSelectTextColor = 0xFFFFFF;
    int DialogColorStart = SysColor::Window;
    int DialogColorEnd = 0x808080;
    int DialogTextColor = SysColor::WindowText;
    int TipsColorStart = 0x008080;
    int TipsColorEnd = 0x808080;
    int TipsTextColor = 0x800000;
    int PictureColor = 0xFF0000;
    int PictureColorEnd = 0xC0C0C0;
    int ButtonColorStart = 0x008080;
    int ButtonColorEnd = 0x808080;
    int ButtonTextColor = 0x800000;
    int HotKeyColorStart = 0x00FFFF;
    int HotKeyColorEnd = 0x0000FF;
    int HotKeyTextColor = 0x800000;

    static constexpr int Count = 30;
    // File order of the fields; the options dialog's colour boxes use it too.
    static const std::array<int TColorScheme::*, Count> Order;

    int &at(int line) { return this->*Order[static_cast<size_t>(line)]; }
    int at(int line) const { return this->*Order[static_cast<size_t>(line)]; }
    bool operator==(const TColorScheme &) const = default;
};

// Stored colour number -> QColor. System colours map to palette roles.
QColor toQColor(int stored);
// QColor -> stored colour number (always a plain 0x00BBGGRR value).
int fromQColor(const QColor &c);

// Colors.Ini: 30 decimal integers, one per line. A failed read keeps the
// colours read so far and reports false.
bool LoadColors(const QString &path, TColorScheme &scheme);
bool SaveColors(const QString &path, const TColorScheme &scheme);
