/*
 * Supplies the name filters for a Qt file dialog as a fixed, ordered list. In each entry the last
 * pair of parentheses holds the patterns Qt matches; whatever stands before it is caption.
 */
#include "OpenDialogFilter.h"

// The common entry has two lists, and only the second one filters: it adds *.jpeg, *.tiff, *.webp,
// *.heic, *.heif and *.avif to those in the caption. Likewise "All Files" matches by *, which
// includes names without a dot. The entries are independent of each other, so an extension added
// to a format does not reach the common one; *.jpe, for example, is listed under JPEG alone.
QStringList OpenDialogFilters()
{
    // Qt's filter syntax separates patterns with blanks; the caption keeps
    // the list as users know it.
    return {
        QStringLiteral(
            "Common Graphic Files (*.tif;*.gif;*.jpg;*.pcx;*.bmp;*.ico;*.cur;*.png;*.dcm;*.wmf;*.emf;*.tga;"
            "*.pxm;*.wbmp;*.jp2;*.j2k;*.dcx;*.crw;*.psd;*.iev;*.lyr;*.all;*.wdp;*.avi;*.mpg;*.wmv) "
            "(*.tif *.gif *.jpg *.pcx *.bmp *.ico *.cur *.png *.dcm *.wmf *.emf *.tga *.pxm *.wbmp *.jp2 "
            "*.j2k *.dcx *.crw *.psd *.iev *.lyr *.all *.wdp *.avi *.mpg *.wmv *.jpeg *.tiff *.webp "
            "*.heic *.heif *.avif)"),
        QStringLiteral("All Files (*.*) (*)"),
        QStringLiteral("TIFF Bitmap (*.tif *.tiff)"),
        QStringLiteral("CompuServe Bitmap (*.gif)"),
        QStringLiteral("JPEG Bitmap (*.jpg *.jpeg *.jpe)"),
        QStringLiteral("PaintBrush (*.pcx)"),
        QStringLiteral("Windows Bitmap (*.bmp *.dib *.rle)"),
        QStringLiteral("Windows Icon (*.ico)"),
        QStringLiteral("Windows Cursor (*.cur)"),
        QStringLiteral("Portable Network Graphics (*.png)"),
        QStringLiteral("DICOM Bitmap (*.dcm *.dic)"),
        QStringLiteral("Windows Metafile (*.wmf *.emf)"),
        QStringLiteral("Targa Bitmap (*.tga *.targa *.vda *.icb *.vst *.pix)"),
        QStringLiteral("Portable Pixmap, GreyMap, BitMap (*.pxm *.ppm *.pgm *.pbm)"),
        QStringLiteral("Wireless Bitmap (*.wbmp)"),
        QStringLiteral("JPEG2000 (*.jp2 *.j2k *.jpc *.j2c)"),
        QStringLiteral("Multipage PCX (*.dcx)"),
        QStringLiteral(
            "Camera RAW (*.crw *.cr2 *.nef *.raw *.pef *.raf *.x3f *.bay *.orf *.srf *.mrw *.dcr *.dng "
            "*.arw)"),
        QStringLiteral("Photoshop PSD (*.psd)"),
        QStringLiteral("Vectorial objects (*.iev)"),
        QStringLiteral("Layers (*.lyr)"),
        QStringLiteral("Microsoft HD Photo (*.wdp *.hdp *.wmp)"),
        QStringLiteral("WebP, HEIF and AVIF (*.webp *.heic *.heif *.avif)"),
        QStringLiteral("Video for Windows (*.avi)"),
        QStringLiteral("MPEG (*.mpeg *.mpg)"),
        QStringLiteral("Windows Media Video (*.wmv)"),
    };
}
