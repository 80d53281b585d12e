#pragma once
// The file-type catalogue: four extension tables, the 38 named kinds with
// their wildcard lists, and ClassifyExtension. The tables are fixed once the
// catalogue is built; the flags hold the result of the last classification.

#include <QString>
#include <QStringList>
#include <array>

class TFileCatalog
{
public:
    static constexpr int KindCount = 38;
    // Kind indexes that other parts of the program use by number.
    enum Kind
    {
        KindSounds = 26,
        KindVideo = 28,
        KindMusic = 29,
        KindAllPictures = 31,
        KindCdPlayer = 32,
        KindAllMedia = 33,
        KindText = 34,
        KindDatabase = 35,
        KindZip = 36,
        KindAllFiles = 37,
    };

    TFileCatalog();

    // Extensions in upper case without the dot; each search runs from 0 to
    // the table's last index inclusive.
    QStringList PictureExts, MediaExts, TextExts, DatabaseExts;
    int PictureLast = 51, MediaLast = 26, TextLast = 25, DatabaseLast = 3;
    std::array<QString, KindCount> KindCaptions;
    std::array<QString, KindCount> KindPatterns;

    // Result of the last ClassifyExtension.
    bool IsPicture = false, IsMedia = false, IsVideo = false, IsMusic = false, IsSound = false;
    bool IsText = false, IsDocument = false, IsDatabase = false;
    // A track of an audio CD (or a video CD's data file) rather than a file
    // to play as it is.
    bool IsCdAudio = false;

    // ext: with its leading dot, upper case (".JPG"); compared exactly.
    void ClassifyExtension(const QString &ext);

    // The extension of a path as callers pass it: from the last dot of the
    // file-name part, upper-cased; empty when the name has no dot.
    static QString UpperExtension(const QString &path);

    // "caption|patterns|..." for the first n kinds, for file dialogs.
    QString DialogFilter(int n) const;
    // Kind pattern at index, or empty for an index outside 0..37.
    QString PatternAt(int index) const;

    // The wildcard list split into masks ("*.JPG;*.JPE" -> {"*.JPG","*.JPE"}).
    // Lists are matched without regard to case; "*.RAS,SUN" stands for both
    // extensions and the empty list of kind 33 means every multimedia extension.
    QStringList MasksFor(int index) const;
    static QStringList SplitPatterns(const QString &patterns);
};
