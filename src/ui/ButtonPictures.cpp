/*
 * Turns a picture name or a theme name into an icon by falling back from one source to the next.
 * The theme name is the key that joins the two tables: kPictures leads from a file name to it,
 * kStandard from it to a style picture. buttonPicture settles that name first and then tries
 * theme, file and style; themedIcon goes from theme straight to style. The style lookups need a
 * running QApplication, and no result is kept between calls.
 */
#include "ButtonPictures.h"

#include "core/AppPaths.h"
#include "core/Globals.h"

#include <QApplication>
#include <QBitmap>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QStyle>

namespace {

// The shipped pictures and the theme icons of the same meaning. The files
// are drawn from these icons (data/Bmps/README), so a desktop without an
// icon theme shows the same pictures.
struct Picture
{
    const char *bmp; // file name in Bmps/, lower case
    const char *theme;
};
// Each theme name used here also has a row in kStandard, which gives a listed picture its last
// fallback. Keep the two tables in step when adding one.
constexpr Picture kPictures[] = {
    {"addmusic.bmp", "list-add"},           {"addsound.bmp", "list-add"},
    {"bulboff.bmp", "non-starred"},         {"bulbon.bmp", "starred"},
    {"etirer.bmp", "zoom-fit-best"},        {"picture2.bmp", "zoom-original"},
    {"search16_h.bmp", "edit-find"},        {"sound.bmp", "audio-volume-high"},
    {"stop.bmp", "process-stop"},           {"undo.bmp", "edit-undo"},
    {"undo3.bmp", "media-playlist-repeat"}, {"video.bmp", "view-fullscreen"},
};

// The style's picture for a theme name, for a desktop with neither the theme
// icon nor the shipped file.
constexpr std::pair<const char *, QStyle::StandardPixmap> kStandard[] = {
    {"media-playback-start", QStyle::SP_MediaPlay},
    {"media-playback-pause", QStyle::SP_MediaPause},
    {"media-playback-stop", QStyle::SP_MediaStop},
    {"media-skip-backward", QStyle::SP_MediaSkipBackward},
    {"media-skip-forward", QStyle::SP_MediaSkipForward},
    {"media-seek-backward", QStyle::SP_MediaSeekBackward},
    {"media-seek-forward", QStyle::SP_MediaSeekForward},
    {"go-first", QStyle::SP_ArrowLeft},
    {"go-last", QStyle::SP_ArrowRight},
    {"camera-photo", QStyle::SP_DesktopIcon},
    {"media-playlist-repeat", QStyle::SP_BrowserReload},
    {"media-playlist-repeat-song", QStyle::SP_BrowserReload},
    {"view-fullscreen", QStyle::SP_TitleBarMaxButton},
    {"view-restore", QStyle::SP_TitleBarNormalButton},
    {"zoom-fit-best", QStyle::SP_TitleBarMaxButton},
    {"zoom-original", QStyle::SP_TitleBarNormalButton},
    {"audio-volume-high", QStyle::SP_MediaVolume},
    {"audio-volume-muted", QStyle::SP_MediaVolumeMuted},
    {"document-save", QStyle::SP_DialogSaveButton},
    {"help-contents", QStyle::SP_DialogHelpButton},
    {"list-add", QStyle::SP_FileDialogNewFolder},
    {"view-more", QStyle::SP_ToolBarHorizontalExtensionButton},
    {"edit-find", QStyle::SP_FileDialogContentsView},
    {"process-stop", QStyle::SP_BrowserStop},
    {"edit-undo", QStyle::SP_ArrowBack},
    {"starred", QStyle::SP_DialogYesButton},
    {"non-starred", QStyle::SP_DialogNoButton},
    {"dialog-information", QStyle::SP_MessageBoxInformation},
};

// Lower case is needed because kPictures is compared exactly: "Bmps/Stop.Bmp" becomes "stop.bmp"
// and is found.
QString baseName(const QString &bmp)
{
    return QFileInfo(bmp).fileName().toLower();
}

// An empty or unlisted name matches no row and gives a null icon.
QIcon standardIcon(const char *theme)
{
    for (const auto &[name, pixmap] : kStandard)
        if (qstrcmp(name, theme) == 0)
            return QApplication::style()->standardIcon(pixmap);
    return QIcon();
}

// A glyph without an alpha channel is transparent where it has the colour
// of its lower left pixel.
QIcon shippedIcon(const QString &file)
{
    QImage image(file);
    // Must come before the corner pixel is read, since a null image has no pixels.
    if (image.isNull())
        return QIcon();
    QPixmap pixmap = QPixmap::fromImage(image);
    // MaskInColor makes the matching pixels the transparent ones. In a picture 16 pixels high the
    // sample is taken at (0, 15); every pixel of exactly that colour vanishes, also inside the
    // glyph.
    if (!image.hasAlphaChannel())
        pixmap.setMask(pixmap.createMaskFromColor(image.pixelColor(0, image.height() - 1), Qt::MaskInColor));
    return QIcon(pixmap);
}

} // namespace

QString themeNameFor(const QString &bmp)
{
    const QString name = baseName(bmp);
    for (const Picture &p : kPictures)
        if (name == QLatin1String(p.bmp))
            return QString::fromLatin1(p.theme);
    return QString();
}

QStringList shippedButtonPictures()
{
    QStringList names;
    for (const Picture &p : kPictures)
        names << QString::fromLatin1(p.bmp);
    return names;
}

QIcon themedIcon(const char *theme)
{
    // The style picture is looked up on every call, even when the theme has the icon, because it
    // is passed as an argument.
    return QIcon::fromTheme(QString::fromLatin1(theme), standardIcon(theme));
}

QIcon buttonPicture(const QString &bmp, const char *theme, const QString &appFolder)
{
    // A caller's theme name wins over the table, so one bitmap can stand for different meanings on
    // different buttons.
    const QString themeName = theme ? QString::fromLatin1(theme) : themeNameFor(bmp);
    if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    // The folder is cut off the name and Bmps/ put back, so both spellings lead to the same place.
    // The letter case stays as given here, unlike in the table lookup.
    const QString file = AppPaths::findShipped(appFolder.isEmpty() ? Globals().AppFolder : appFolder,
                                               QStringLiteral("Bmps/") + QFileInfo(bmp).fileName());
    if (QIcon icon = file.isEmpty() ? QIcon() : shippedIcon(file); !icon.isNull())
        return icon;
    // The temporary byte array lives until the call returns, so the pointer stays valid throughout
    // the lookup.
    return standardIcon(themeName.toLatin1().constData());
}
