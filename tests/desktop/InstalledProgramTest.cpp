// The installed copy, as a desktop and a user meet it: the menu entry's file
// kinds against the catalogue and the MIME database, lumora-batch run from the
// prefix with its own codec modules and decoder helper, the thumbnailer
// entry's command run as a file manager runs it, and the help pages with
// their pictures.

#include "core/FileCatalog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

const QString prefix = QStringLiteral(LUMORA_TEST_PREFIX);

// "Key=value" of a desktop-entry style file.
QString entryValue(const QString &file, const QString &key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return {};
}

QSet<QString> typeList(const QString &value)
{
    const QStringList types = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return QSet<QString>(types.begin(), types.end());
}

struct Ran
{
    int exitCode = -1;
    QString err;
};

// The installed program alone: no module folder handed in.
Ran run(const QString &program, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LUMORA_CODEC_MODULE_PATH"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(90000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

const QString batch = prefix + QStringLiteral("/bin/lumora-batch");

} // namespace

// Every extension the catalogue opens as a picture, media or text file has
// its type in the menu entry (from the shared database or ours), but for the
// few named in desktop/CMakeLists.txt; and every type named there exists.
TEST(InstalledProgram, MenuEntryNamesATypeForEveryKindTheProgramOpens)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The prefix's MIME database (built by the install) beside the system's,
    // and no user's own.
    qputenv("XDG_DATA_DIRS", (prefix + QStringLiteral("/share:/usr/share")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    ASSERT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/share/mime/mime.cache")));
    const QSet<QString> listed =
        typeList(entryValue(prefix + QStringLiteral("/share/applications/" LUMORA_APP_ID ".desktop"),
                            QStringLiteral("MimeType")));
    ASSERT_FALSE(listed.isEmpty());
    const QMimeDatabase db;
    for (const QString &type : listed)
        EXPECT_TRUE(db.mimeTypeForName(type).isValid()) << type.toStdString() << " is not a known type";

    const QSet<QString> leftOut{"DOT", "BAK", "INI", "BAT",  "DOS",  "SYS",
                                "LST", "MSG", "DAT", "SHTM", "SHTML"};
    const TFileCatalog catalog;
    const auto check = [&](const QStringList &exts, int last) {
        for (int i = 0; i <= last; ++i) {
            if (leftOut.contains(exts[i]))
                continue;
            bool found = false;
            for (const QMimeType &t : db.mimeTypesForFileName(QStringLiteral("x.") + exts[i].toLower()))
                found = found || listed.contains(t.name());
            EXPECT_TRUE(found) << exts[i].toStdString() << " has no type in the menu entry";
        }
    };
    check(catalog.PictureExts, catalog.PictureLast);
    check(catalog.MediaExts, catalog.MediaLast);
    check(catalog.TextExts, catalog.TextLast);

    // The thumbnailer is offered only for types the program opens.
    const QSet<QString> thumbnailed = typeList(entryValue(
        prefix + QStringLiteral("/share/thumbnailers/lumora.thumbnailer"), QStringLiteral("MimeType")));
    ASSERT_FALSE(thumbnailed.isEmpty());
    for (const QString &type : thumbnailed)
        EXPECT_TRUE(listed.contains(type)) << type.toStdString();
}

// HD Photo is written through the libjxr module and read back through the
// decoder helper running it, both found beside the installed program.
TEST(InstalledProgram, BatchFindsItsCodecModulesAndDecoderHelper)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    ASSERT_TRUE(picture.save(dir.filePath("red.png")));
    Ran r = run(batch, {"convert", "--to", "hdp", "--dest", dir.filePath("hdp"), dir.filePath("red.png")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = run(batch, {"convert", "--to", "png", "--dest", dir.filePath("back"), dir.filePath("hdp/red.hdp")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage back(dir.filePath("back/red.png"));
    ASSERT_EQ(back.size(), QSize(64, 48));
    const QColor c = back.pixelColor(10, 10);
    EXPECT_NEAR(c.red(), 200, 8);
    EXPECT_NEAR(c.green(), 40, 8);
}

// The thumbnailer entry's command, its %s, %u and %o filled in as a file
// manager fills them, makes a PNG of a Photo CD picture no other viewer reads.
TEST(InstalledProgram, ThumbnailerEntryMakesAPng)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(30, 90, 200));
    ASSERT_TRUE(picture.save(dir.filePath("photo cd.png")));
    Ran r = run(batch, {"convert", "--to", "pcd", "--dest", dir.path(), dir.filePath("photo cd.png")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const QString entry = prefix + QStringLiteral("/share/thumbnailers/lumora.thumbnailer");
    EXPECT_EQ(entryValue(entry, QStringLiteral("TryExec")), batch);
    QStringList command = entryValue(entry, QStringLiteral("Exec")).split(QLatin1Char(' '));
    ASSERT_GT(command.size(), 3);
    // A file manager makes the output file before it calls the thumbnailer.
    QFile made(dir.filePath("thumb.png"));
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    for (QString &arg : command) {
        if (arg == QLatin1String("%s"))
            arg = QStringLiteral("128");
        else if (arg == QLatin1String("%u"))
            arg = QUrl::fromLocalFile(dir.filePath("photo cd.pcd")).toString(QUrl::FullyEncoded);
        else if (arg == QLatin1String("%o"))
            arg = dir.filePath("thumb.png");
    }
    const QString program = command.takeFirst();
    r = run(program, command);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QImageReader reader(dir.filePath("thumb.png"));
    EXPECT_EQ(reader.format(), "png");
    const QImage thumb = reader.read();
    EXPECT_EQ(thumb.size(), QSize(128, 85)); // Photo CD keeps 768 x 512
}

// The help pages land with the pictures they show, in the same folders, so
// the help window of an installed copy shows its screenshots.
TEST(InstalledProgram, HelpPagesComeWithTheirPictures)
{
    const QString shipped = QStringLiteral(LUMORA_SOURCE_HELP);
    const QString installed = prefix + QStringLiteral("/share/lumora/Help");
    int files = 0;
    QDirIterator it(shipped, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = QDir(shipped).relativeFilePath(it.next());
        EXPECT_TRUE(QFileInfo::exists(installed + QLatin1Char('/') + relative)) << relative.toStdString();
        ++files;
    }
    EXPECT_GT(files, 50);
    EXPECT_TRUE(QFileInfo(installed + QStringLiteral("/images")).isDir());
}
