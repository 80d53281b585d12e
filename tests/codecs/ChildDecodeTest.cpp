// HD Photo and HEIF decode in the separate decoder helper (lumora-decoder):
// the pictures come back intact, a helper that crashes or never finishes
// ends in an error result (the latter at the deadline, killed and reaped),
// many decodes may run at once from the thumbnail pool, and a missing
// helper is named in the error.
#include "TestPictures.h"
#include "codecs/ChildProcessDecode.h"
#include "codecs/CodecRegistry.h"
#include "codecs/Thumbnailer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <cerrno>
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>

using namespace lumora::codecs;
using lumora::testing::compare;
using lumora::testing::makeTestPicture;

namespace {

// Sets an environment variable for the life of the guard (the helper
// inherits the environment); the old value comes back afterwards.
class EnvironmentGuard
{
public:
    EnvironmentGuard(const char *name, const QByteArray &value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_old = qgetenv(name);
        qputenv(name, value);
    }
    ~EnvironmentGuard()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    std::optional<QByteArray> m_old;
};

ByteView view(const QByteArray &bytes)
{
    return ByteView(reinterpret_cast<const uchar *>(bytes.constData()), size_t(bytes.size()));
}

// Written at the picture's own depth: alpha is kept.
EncodeOptions depthOf(const QImage &picture)
{
    EncodeOptions options;
    options.bitsPerPixel = picture.hasAlphaChannel() ? 32 : 24;
    return options;
}

QByteArray hdpOf(const QImage &picture)
{
    const EncodeResult e = encodeData(picture, QStringLiteral(".HDP"), depthOf(picture));
    EXPECT_TRUE(e.ok()) << qPrintable(e.error);
    return e.data;
}

// An AVIF (HEIF with AV1) written by libvips, as FormatTableTest makes its
// read-only samples.
QByteArray avifOf(const QImage &picture, const QTemporaryDir &dir)
{
    const QString png = dir.filePath(QStringLiteral("source.png"));
    const QString avif = dir.filePath(QStringLiteral("sample.avif"));
    EXPECT_TRUE(encodeFile(picture, png, depthOf(picture)).isEmpty());
    lumora::testing::runTool(QStringLiteral("vips"),
                             {QStringLiteral("copy"), png, avif + QStringLiteral("[Q=95]")});
    QFile file(avif);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "vips could not write AVIF";
    return file.readAll();
}

// True when every child process of this test program has been reaped.
bool noChildLeft()
{
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

TEST(ChildDecode, HdPhotoComesBackExactly)
{
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "with alpha" : "without alpha");
        const QImage original = makeTestPicture(QSize(61, 37), alpha);
        const DecodeResult r = decodeData(view(hdpOf(original)), QStringLiteral(".HDP"));
        ASSERT_TRUE(r.ok()) << qPrintable(r.error);
        EXPECT_EQ(r.image.format(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        EXPECT_EQ(r.facts.size, original.size());
        EXPECT_EQ(r.facts.bitsPerPixel, alpha ? 32 : 24);
        EXPECT_EQ(compare(original, r.image).max, 0);
    }
}

TEST(ChildDecode, HeifComesBack)
{
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "with alpha" : "without alpha");
        const QTemporaryDir dir;
        const QImage original = makeTestPicture(QSize(64, 48), alpha);
        const QByteArray avif = avifOf(original, dir);
        ASSERT_FALSE(avif.isEmpty());
        const DecodeResult r = decodeData(view(avif), QStringLiteral(".AVIF"));
        ASSERT_TRUE(r.ok()) << qPrintable(r.error);
        EXPECT_EQ(r.image.format(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        EXPECT_EQ(r.facts.size, original.size());
        EXPECT_LT(compare(original, r.image).mean, 10.0);
    }
}

// A decoder that dies or never finishes: the caller gets an error, in time,
// and no helper process is left behind. LUMORA_DECODER_TEST makes the helper
// misbehave in place of decoding (DecoderHelperMain.cpp).
struct Misbehaviour
{
    const char *test;
    const char *error;
};

void PrintTo(const Misbehaviour &m, std::ostream *out)
{
    *out << m.test << " -> " << m.error;
}

class MisbehavingHelper : public ::testing::TestWithParam<Misbehaviour>
{
};

TEST_P(MisbehavingHelper, EndsInAnError)
{
    const QByteArray hdp = hdpOf(makeTestPicture());
    const EnvironmentGuard test("LUMORA_DECODER_TEST", GetParam().test);
    const EnvironmentGuard timeout("LUMORA_DECODE_TIMEOUT_SECONDS", "1");
    const DecodeResult r = decodeData(view(hdp), QStringLiteral(".HDP"));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, QString::fromLatin1(GetParam().error));
    EXPECT_TRUE(noChildLeft());
}

INSTANTIATE_TEST_SUITE_P(Cases, MisbehavingHelper,
                         ::testing::Values(Misbehaviour{"crash", "The file is damaged: its decoder failed."},
                                           Misbehaviour{"hang", "The file took too long to decode."},
                                           Misbehaviour{"spin", "The file took too long to decode."}),
                         [](const auto &param) { return std::string(param.param.test); });

// The thumbnail pool decodes several files at once, each in a helper of its
// own, while other threads of the program go on.
TEST(ChildDecode, ThumbnailPoolDecodesManyAtOnce)
{
    const QTemporaryDir dir;
    const QImage original = makeTestPicture(QSize(96, 64), true);
    const QByteArray hdp = hdpOf(original), avif = avifOf(original, dir);
    ASSERT_FALSE(avif.isEmpty());
    QStringList paths;
    for (int i = 0; i < 12; ++i) {
        const QString path = dir.filePath(QStringLiteral("picture%1.%2").arg(i).arg(i % 3 ? "hdp" : "avif"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(i % 3 ? hdp : avif);
        paths << path;
    }
    QThreadPool pool;
    pool.setMaxThreadCount(6);
    ThumbnailRequest request;
    request.box = QSize(48, 32);
    QFuture<Thumbnail> future = makeThumbnails(paths, request, &pool);
    future.waitForFinished();
    const QList<Thumbnail> thumbnails = future.results();
    ASSERT_EQ(thumbnails.size(), paths.size());
    for (const Thumbnail &t : thumbnails) {
        EXPECT_TRUE(t.ok()) << qPrintable(t.path) << ": " << qPrintable(t.error);
        EXPECT_EQ(t.image.size(), QSize(48, 32)) << qPrintable(t.path);
        EXPECT_EQ(t.facts.size, original.size()) << qPrintable(t.path);
    }
    EXPECT_TRUE(noChildLeft());
}

// The helper is looked for where the codec modules are: a module folder
// without it gives an error naming the helper and the folder; with it the
// picture decodes.
TEST(ChildDecode, HelperIsFoundWithTheModules)
{
    const QByteArray hdp = hdpOf(makeTestPicture());
    const QString module = findInCodecModuleFolders(QStringLiteral("lumora-codec-jxr.so"));
    const QString helper = findInCodecModuleFolders(QStringLiteral("lumora-decoder"));
    ASSERT_FALSE(module.isEmpty());
    ASSERT_FALSE(helper.isEmpty());
    const QTemporaryDir folder;
    ASSERT_TRUE(QFile::link(module, folder.filePath(QStringLiteral("lumora-codec-jxr.so"))));
    const EnvironmentGuard path("LUMORA_CODEC_MODULE_PATH", folder.path().toLocal8Bit());

    const DecodeResult without = decodeData(view(hdp), QStringLiteral(".HDP"));
    EXPECT_FALSE(without.ok());
    EXPECT_TRUE(without.error.contains(QStringLiteral("lumora-decoder"))) << qPrintable(without.error);
    EXPECT_TRUE(without.error.contains(QDir::toNativeSeparators(folder.path()))) << qPrintable(without.error);

    ASSERT_TRUE(QFile::link(helper, folder.filePath(QStringLiteral("lumora-decoder"))));
    const DecodeResult with = decodeData(view(hdp), QStringLiteral(".HDP"));
    EXPECT_TRUE(with.ok()) << qPrintable(with.error);
}

} // namespace
