/*
 * Classifies files by extension and supplies the wildcard lists used to choose them. The
 * constructor fills four extension tables and copies the kind table into the catalogue.
 * UpperExtension turns a path into the form ClassifyExtension compares, and the answer stays in
 * the flags until the next call. The kind lists are a separate route: DialogFilter joins them for
 * a file dialog, and MasksFor breaks one into single masks. Apart from the all-media kind, these
 * lists do not draw on the extension tables, so a new extension may need adding in both places.
 */
#include "FileCatalog.h"

#include <QFileInfo>

namespace {

// An entry's position in kKinds is its kind number, which the Kind enum relies on, so entries must
// not be reordered.
struct KindEntry
{
    const char *caption;
    const char *patterns;
};

// Captions and wildcard lists exactly as the program has always shown them,
// separators and trailing blanks included.
const KindEntry kKinds[TFileCatalog::KindCount] = {
    {"JPEG and JPEG2000 (JPG, JP2 and J2K)", "*.JPG;*.JPE;*.JPEG;*.J2K;*.JP2"},
    {"TIFF Formats", "*.TIFF;*.TIF"},
    {"BMP Formats", "*.BMP"},
    {"Icons and Cursors", "*.ICO;*.CUR"},
    {"PCX Formats", "*.PCX;*.DCX"},
    {"Kodak Formats (PCD And FPX)", "*.PCD;*.FPX"},
    {"Microsoft Fax Format (AWD)", "*.AWD"},
    {"Graphic Interchange Format (GIF)", "*.GIF;*.TIF;*.TIFF"},
    {"Windows MetaFile Formats (WMF and EMF)", "*.WMF;*.EMF"},
    {"Raw Fax Format (FAX)", "*.FAX"},
    {"XPicMap (XPM)", "*.XPM"},
    {"Microsoft HD Photo Format (WMP)", "*.WMP"},
    {"Portable Bitmap Utilities (PBM)", "*.PBM"},
    {"Dr.Halo (CUT)", "*.CUT"},
    {"Photoshop 3.0 Format (PSD)", "*.PSD"},
    {"Truevision TARGA Format (TGA)", "*.TGA"},
    {"Encapsulated PostScript (EPS)", "*.EPS"},
    {"Portable Network Graphics Format (PNG)", "*.PNG"},
    {"SUN Raster Format (RAS,SUN)", "*.RAS,SUN"},
    {"PostScript Format (PS)", "*.WPG"},
    {"Macintosh Pict Format (PCT)", "*.PCT"},
    {"Microsoft Windows Clipboard (CLP)", "*.CLP"},
    {"X Window Dump (XWD)", "*.XBM"},
    {"Flic Animation (FLC)", "*.CIN"},
    {"Windows Animated Cursor (ANI)", "*.ANI"},
    {"Silicon Graphics Image (SGI)", "*.SGI"},
    {"Wave Files (WAV)", "*.SND;*.WAV"},
    {"MIDI Files (MID, RMI)", "*.MID;*.RMI"},
    {"Audio-Video (AVI,MPG,MPEG,MOV,ASF,WMV,WMA,FLV,MP4)",
     "*.AVI;*.MPG;*.MPEG;*.MOV;*.ASF;*.ASX;*.WMV;*.MP2;*.FLV;*.MP4"},
    {"Music Files (MP3)", "*.MID;*.RMI;*.MP3;*.M3U;*.WMA"},
    {"Portable Bitmap (PPM,PXM,MTV,AVS,PGM) ", "*.PPM;*.PXM;*.MTV;*.AVS;*.PGM"},
    {"All Picture Files", "*.JPG;*.JPE;*.JPEG;*.J2K;*.TIFF;*.TIF;*.GIF;*.JP2;*.BMP;*.ICO;*.CUR;*.PCX;*.DCX;*."
                          "PCD;*.FPX;*.DIC;*.WMF;"
                          "*.EMF;*.FAX;*.AWD;*.XPM;*.IFF;*.PBM;*.CUT;*.PSD;*.PNG;*.TGA;*.EPS;*.JBG;*.RAS;*."
                          "WPG;*.PCT;*.CLP;*.XBM;*.CIN;"
                          "*.ANI;*.SGI;*.PPM;*.ZKT;*.MTV;*.ICA;*.PGM"},
    {"CD Player Files", "*.CDA;*.DAT"},
    {"All MultiMedia Files", ""},
    {"Text Files (TXT,RTF,INI,LOG,BAT,BAK,DOS,SYS,DOC,WPS,WDB,WRI,LST,HTM,HTML,SHTM,SHTML,ASP,URL,MSG)",
     "*.TXT;*.RTF;*.INI;*.LOG;*.BAT;*.BAK;*.DOS;*.SYS;*.DOC;*.WPS;*.WDB;*.WRI;*.LST;*.HTM;*.HTML;*.SHTM;*."
     "SHTML;"
     "*.ASP;*.URL;*.MSG;*.PDF;*.PHP;*.EML"},
    {"Database Files (DBF,DB,MDB,XLS)", "*.DBF;*.DB;*.MDB;*.XLS"},
    {"Zip/Cab Files (*.Zip/*.Cab)", "*.ZIP;*.CAB"},
    {"All Files (*.*)", "*.*"},
};

bool inRange(int i, int lo, int hi)
{
    return i >= lo && i <= hi;
}

} // namespace

TFileCatalog::TFileCatalog()
{
    // Adjoining literals are joined before the split, so each piece but the last must end in a
    // blank; without it PBM and CUT would become one entry. PictureLast must follow the length: 52
    // entries, last index 51.
    PictureExts =
        QString("JPG JPE JPEG JP2 TIFF TIF J2K BMP ICO CUR PCX DCX PCD HDP AWD WMF EMF FAX XPM WMP PBM "
                "CUT PSD PNG TGA EPS JBG RAS SUN PCT CLP XBM CIN ANI SGI AVS PGM PPM PXM MTV GIF DPX "
                "AFP PALM XBM PS DOT PAL RLA RGB VICAR WBMP")
            .split(' ');
    // ClassifyExtension tests positions in this table: WAV to AIFF are 0 to 5, MID to WMA 6 to 9,
    // and AVI is 10. An entry inserted in between shifts those ranges.
    MediaExts =
        QString("WAV SND AU AIF AIFC AIFF MID RMI MP3 WMA AVI MPG MPEG MOV ASX ASF QT WMA WMV MPE M1V MP2 "
                "CDA DIVX VOB MP4 FLV")
            .split(' ');
    // WPS to PDF hold positions 12 to 21, the range that sets IsDocument.
    TextExts =
        QString("TXT RTF INI LOG BAT BAK DOS SYS WRI LST URL MSG WPS DOC WDB HTM HTML SHTM SHTML ASP PHP "
                "PDF XML EML DAT CDA")
            .split(' ');
    DatabaseExts = QString("DBF DB MDB XLS").split(' ');
    for (int i = 0; i < KindCount; ++i) {
        KindCaptions[i] = QString::fromLatin1(kKinds[i].caption);
        KindPatterns[i] = QString::fromLatin1(kKinds[i].patterns);
    }
}

// The first match ends the search, so an extension held in two tables takes the class of the
// earlier one: ".CDA" is also a text entry but is classed as media. With no match every flag stays
// false.
void TFileCatalog::ClassifyExtension(const QString &ext)
{
    IsPicture = IsMedia = IsVideo = IsMusic = IsSound = false;
    IsText = IsDocument = IsDatabase = IsCdAudio = false;

    // Table entries have no dot, so an empty ext or one without its leading dot matches nothing.
    const auto matches = [&ext](const QString &entry) {
        return ext.size() == entry.size() + 1 && ext.startsWith(QLatin1Char('.')) && ext.mid(1) == entry;
    };
    for (int i = 0; i <= PictureLast; ++i) {
        if (matches(PictureExts[i])) {
            IsPicture = true;
            return;
        }
    }
    for (int i = 0; i <= MediaLast; ++i) {
        if (matches(MediaExts[i])) {
            IsMedia = true;
            // CDA, at 22, gets IsMedia and IsCdAudio but not video, music or sound. WMA stands at
            // 9 and 17; the search stops at 9, making it music and sound.
            IsVideo = inRange(i, 10, 26) && i != 17 && i != 22 && i != 23 && i != 24;
            IsMusic = inRange(i, 6, 9) || i == 17;
            IsSound = inRange(i, 0, 9);
            IsCdAudio = ext == QLatin1String(".CDA") || ext == QLatin1String(".DAT");
            return;
        }
    }
    for (int i = 0; i <= TextLast; ++i) {
        if (matches(TextExts[i])) {
            IsText = true;
            IsDocument = inRange(i, 12, 21);
            return;
        }
    }
    for (int i = 0; i <= DatabaseLast; ++i) {
        if (matches(DatabaseExts[i])) {
            IsDatabase = true;
            return;
        }
    }
}

QString TFileCatalog::UpperExtension(const QString &path)
{
    // Cutting off the folders first keeps their dots from counting: "a.b/readme" gives an empty
    // string, while "a.b/x.tar.gz" gives ".GZ".
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    return name.mid(dot).toUpper();
}

// The result ends with a "|" after the last kind. An n above 38 yields the whole table, and zero
// or less an empty string.
QString TFileCatalog::DialogFilter(int n) const
{
    QString filter;
    for (int i = 0; i < n && i < KindCount; ++i)
        filter += KindCaptions[i] + '|' + KindPatterns[i].trimmed() + '|';
    return filter;
}

QString TFileCatalog::PatternAt(int index) const
{
    return inRange(index, 0, KindCount - 1) ? KindPatterns[index] : QString();
}

QStringList TFileCatalog::SplitPatterns(const QString &patterns)
{
    QStringList masks;
    for (const QString &part : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString mask = part.trimmed();
        if (mask.isEmpty())
            continue;
        // "*.RAS,SUN": a comma inside one entry lists further extensions.
        const QStringList pieces = mask.split(QLatin1Char(','), Qt::SkipEmptyParts);
        // The first piece already carries its "*." and is kept as it stands; a later piece without
        // a dot gets one, so "*.RAS,SUN" becomes "*.RAS" and "*.SUN".
        masks << pieces.first().trimmed();
        for (int i = 1; i < pieces.size(); ++i) {
            const QString extra = pieces[i].trimmed();
            masks << (extra.contains(QLatin1Char('.')) ? extra : QStringLiteral("*.") + extra);
        }
    }
    return masks;
}

QStringList TFileCatalog::MasksFor(int index) const
{
    // This kind's own pattern is empty, so the masks come from the media table. The contains test
    // drops the repeated WMA, leaving 26 masks from 27 entries.
    if (index == KindAllMedia) {
        QStringList masks;
        for (int i = 0; i <= MediaLast; ++i) {
            const QString mask = QStringLiteral("*.") + MediaExts[i];
            if (!masks.contains(mask))
                masks << mask;
        }
        return masks;
    }
    return SplitPatterns(PatternAt(index));
}
