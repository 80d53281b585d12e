// The shared thumbnail cache: entries as other programs expect to find them
// (name, tags, permissions), read back only while they match the file, and
// entries other programs wrote used in turn. Entries are read here with Qt's
// own PNG reader, not the cache's.
#include "codecs/ThumbnailCache.h"
#include "TestPictures.h"
#include "codecs/CodecRegistry.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace lumora::codecs;

namespace {

struct UriCase
{
    const char *name; // file name under /pics
    const char *uri;
};

TEST(ThumbnailCacheUri, PercentEncodesAsTheDesktopDoes)
{
    const UriCase cases[] = {
        {"plain.jpg", "file:///pics/plain.jpg"},
        {"two words.jpg", "file:///pics/two%20words.jpg"},
        {"100%#1?.png", "file:///pics/100%25%231%3F.png"},
        {"a[1];b{2}^`|\\\".jpg", "file:///pics/a%5B1%5D%3Bb%7B2%7D%5E%60%7C%5C%22.jpg"},
        {"keep!$&'()*+,-.=@_~:.jpg", "file:///pics/keep!$&'()*+,-.=@_~:.jpg"},
        {"caf\xc3\xa9.jpg", "file:///pics/caf%C3%A9.jpg"},
    };
    for (const UriCase &c : cases) {
        const QString path = QStringLiteral("/pics/") + QString::fromUtf8(c.name);
        EXPECT_EQ(ThumbnailCache::fileUri(path), QByteArray(c.uri)) << c.name;
        EXPECT_EQ(ThumbnailCache::entryName(path),
                  QString::fromLatin1(QCryptographicHash::hash(c.uri, QCryptographicHash::Md5).toHex()) +
                      ".png");
    }
    // Relative paths and dot segments name the same file as the clean absolute path.
    EXPECT_EQ(ThumbnailCache::fileUri("/pics/x/../plain.jpg"), QByteArray("file:///pics/plain.jpg"));
}

TEST(ThumbnailCacheUri, SizeClassesAndRoot)
{
    EXPECT_EQ(ThumbnailCache::classFor(88), 0);
    EXPECT_EQ(ThumbnailCache::classFor(128), 0);
    EXPECT_EQ(ThumbnailCache::classFor(129), 1);
    EXPECT_EQ(ThumbnailCache::classFor(1024), 3);
    EXPECT_EQ(ThumbnailCache::classFor(1025), -1);
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", "/tmp/somewhere");
    EXPECT_EQ(ThumbnailCache().root(), "/tmp/somewhere/thumbnails");
    qputenv("XDG_CACHE_HOME", "relative/is/ignored");
    EXPECT_EQ(ThumbnailCache().root(), QDir::homePath() + "/.cache/thumbnails");
    qputenv("XDG_CACHE_HOME", saved);
}

class ThumbnailCacheFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pics.isValid());
        ASSERT_TRUE(m_caches.isValid());
    }
    QString pic(const QString &name) const { return m_pics.filePath(name); }
    ThumbnailCache cache() const { return ThumbnailCache(m_caches.filePath("thumbnails")); }

    static void writePicture(const QString &path, QColor colour, QSize size = {640, 480})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(encodeFile(image, path).isEmpty());
    }
    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static QByteArray readBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void setModified(const QString &path, const QDateTime &when)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    static QDateTime modified(const QString &path) { return QFileInfo(path).lastModified(); }
    // The file's content replaced by as many bytes of garbage, its time kept:
    // only the cache can still give its thumbnail.
    static void spoil(const QString &path)
    {
        const QDateTime when = modified(path);
        writeBytes(path, QByteArray(int(QFileInfo(path).size()), 'x'));
        setModified(path, when);
    }
    static QRgb centre(const QImage &image) { return image.pixel(image.width() / 2, image.height() / 2); }

    QTemporaryDir m_pics, m_caches;
};

TEST_F(ThumbnailCacheFiles, EntryFollowsTheStandardAndIsReusedUntilTheFileChanges)
{
    const QString photo = pic("photo one.jpg");
    writePicture(photo, Qt::blue);
    ThumbnailRequest request;
    request.box = QSize(88, 88);
    const Thumbnail first = cachedThumbnail(photo, request, cache());
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    EXPECT_EQ(first.image.size(), QSize(88, 66));

    // normal/<md5 of the URI>.png, read by an independent PNG reader.
    const QByteArray uri = QUrl::fromLocalFile(photo).toEncoded();
    const QString folder = cache().root() + "/normal";
    const QString entry =
        folder + "/" + QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex() + ".png";
    QImageReader reader(entry);
    const QImage stored = reader.read();
    ASSERT_FALSE(stored.isNull()) << entry.toStdString();
    EXPECT_EQ(stored.size(), QSize(128, 96));
    EXPECT_EQ(stored.text("Thumb::URI"), QString::fromLatin1(uri));
    EXPECT_EQ(stored.text("Thumb::MTime").toLongLong(), modified(photo).toSecsSinceEpoch());
    EXPECT_EQ(stored.text("Thumb::Size").toLongLong(), QFileInfo(photo).size());
    EXPECT_EQ(stored.text("Thumb::Image::Width"), "640");
    EXPECT_EQ(stored.text("Thumb::Image::Height"), "480");
    EXPECT_TRUE(stored.text("Software").startsWith("Lumora "));
    // Private to the user, and nothing but the entry left behind.
    EXPECT_EQ(QFile::permissions(entry),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    for (const QString &dir : {cache().root(), folder})
        EXPECT_EQ(QFile::permissions(dir), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)
            << dir.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(entry).fileName()});

    // Second open: the photo's bytes are garbage now but its time and size
    // are those the entry records, so the thumbnail still comes, from the
    // entry, which is left as it was.
    setModified(entry, QDateTime::currentDateTime().addSecs(-3600));
    const QDateTime entryTime = modified(entry);
    spoil(photo);
    const Thumbnail second = cachedThumbnail(photo, request, cache());
    ASSERT_TRUE(second.ok()) << second.error.toStdString();
    EXPECT_EQ(second.image.size(), QSize(88, 66));
    EXPECT_GE(qBlue(centre(second.image)), 240);
    EXPECT_EQ(modified(entry), entryTime);

    // Changed: a new picture with a later time makes the entry stale, and it is replaced.
    writePicture(photo, Qt::red);
    setModified(photo, QDateTime::currentDateTime().addSecs(10));
    const Thumbnail third = cachedThumbnail(photo, request, cache());
    ASSERT_TRUE(third.ok());
    EXPECT_GE(qRed(centre(third.image)), 250);
    const QImage refreshed(entry);
    EXPECT_EQ(refreshed.text("Thumb::MTime").toLongLong(), modified(photo).toSecsSinceEpoch());
    EXPECT_GE(qRed(centre(refreshed)), 250);
}

TEST_F(ThumbnailCacheFiles, AnotherProgramsEntryIsUsedWhenItMatches)
{
    // The file itself cannot be decoded: only the other program's entry, in
    // the large class, can give a thumbnail for a 100-pixel box.
    const QString photo = pic("other.png");
    writeBytes(photo, "not a picture at all");
    QImage theirs(256, 128, QImage::Format_RGB32);
    theirs.fill(Qt::magenta);
    theirs.setText("Thumb::URI", QString::fromLatin1(QUrl::fromLocalFile(photo).toEncoded()));
    theirs.setText("Thumb::MTime", QString::number(modified(photo).toSecsSinceEpoch()));
    ASSERT_TRUE(QDir().mkpath(cache().root() + "/large"));
    const QString entry = cache().entryPath(photo, 1);
    ASSERT_TRUE(theirs.save(entry, "PNG"));

    ThumbnailRequest request;
    request.box = QSize(100, 100);
    const Thumbnail t = cachedThumbnail(photo, request, cache());
    ASSERT_TRUE(t.ok()) << t.error.toStdString();
    EXPECT_EQ(t.image.size(), QSize(100, 50));
    EXPECT_EQ(centre(t.image) & 0xFFFFFF, QColor(Qt::magenta).rgb() & 0xFFFFFF);
    EXPECT_EQ(cache().lookup(photo, 256).size(), QSize(256, 128));
    // Too small a class is never looked at for a larger size.
    EXPECT_TRUE(cache().lookup(photo, 300).isNull());

    // The same entry for another time, or a URI that is not this file's, is ignored.
    for (const auto &[key, value] : {std::pair<QString, QString>{"Thumb::MTime", "12345"},
                                     {"Thumb::URI", "file:///elsewhere/other.png"}}) {
        QImage wrong = theirs;
        wrong.setText(key, value);
        ASSERT_TRUE(wrong.save(entry, "PNG"));
        EXPECT_TRUE(cache().lookup(photo, 100).isNull()) << key.toStdString();
    }
}

TEST_F(ThumbnailCacheFiles, UnreadablePictureGetsAFailEntryUntilItChanges)
{
    // The broken file is as long as the good picture, so swapping the bytes
    // with the time kept leaves nothing for the cache to notice.
    const QString good = pic("good.png");
    writePicture(good, Qt::green, {40, 30});
    const QByteArray goodBytes = readBytes(good);
    QByteArray broken = goodBytes;
    broken[1] = 'X'; // no longer a PNG signature
    const QString photo = pic("broken.png");
    writeBytes(photo, broken);
    const QDateTime when = QDateTime::currentDateTime().addSecs(-60);
    setModified(photo, when);

    ThumbnailRequest request;
    request.box = QSize(88, 88);
    const Thumbnail first = cachedThumbnail(photo, request, cache());
    EXPECT_FALSE(first.ok());
    const QString failEntry = cache().failPath(photo);
    EXPECT_TRUE(failEntry.startsWith(cache().root() + "/fail/lumora-"));
    const QImage mark(failEntry);
    ASSERT_FALSE(mark.isNull());
    EXPECT_EQ(mark.text("Thumb::URI"), QString::fromLatin1(QUrl::fromLocalFile(photo).toEncoded()));
    EXPECT_EQ(mark.text("Thumb::MTime").toLongLong(), when.toSecsSinceEpoch());
    EXPECT_EQ(QFile::permissions(failEntry),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(cache().failure(photo), first.error);

    // Readable now but unchanged by time and size: not decoded again.
    writeBytes(photo, goodBytes);
    setModified(photo, when);
    const Thumbnail again = cachedThumbnail(photo, request, cache());
    EXPECT_FALSE(again.ok());
    EXPECT_EQ(again.error, first.error);

    // Changed: decoded, and cached this time.
    setModified(photo, when.addSecs(30));
    const Thumbnail fixed = cachedThumbnail(photo, request, cache());
    ASSERT_TRUE(fixed.ok()) << fixed.error.toStdString();
    EXPECT_EQ(fixed.image.size(), QSize(40, 30));
    EXPECT_TRUE(cache().failure(photo).isEmpty());
    EXPECT_FALSE(cache().lookup(photo, 88).isNull());
}

TEST_F(ThumbnailCacheFiles, FilesInsideTheCacheAreNotCached)
{
    const QString photo = pic("p.jpg");
    writePicture(photo, Qt::yellow);
    ThumbnailRequest request;
    request.box = QSize(88, 88);
    ASSERT_TRUE(cachedThumbnail(photo, request, cache()).ok());
    const QString entry = cache().entryPath(photo, 0);
    EXPECT_FALSE(cache().accepts(entry));
    EXPECT_TRUE(cachedThumbnail(entry, request, cache()).ok());
    EXPECT_EQ(QDir(cache().root() + "/normal").entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_FALSE(cache().store(entry, QImage(entry)));
    EXPECT_FALSE(cache().markFailed(entry));
}

} // namespace
