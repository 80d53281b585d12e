// Decoding at reduced size gives what a full decode scaled down gives, and
// the thumbnailer delivers upright pictures in the order it was asked.
#include "CaseName.h"
#include "TestPictures.h"
#include "codecs/CodecRegistry.h"
#include "codecs/Thumbnailer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumora::codecs;
using lumora::testing::compare;

namespace {

// The picture is drawn once at 40x30 and then stretched, so every size shows the same content. At
// 1600x1200 an 8-pixel block becomes 320 pixels wide with blurred edges, which leaves little for
// different reduction filters to disagree about.
QImage smoothPicture(QSize size)
{
    return lumora::testing::makeTestPicture(QSize(40, 30))
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

struct ReducedCase
{
    const char *ext;
    QSize full;
    // Passed as minimumSize, a lower bound rather than an exact size: 1600x1200 at one eighth is
    // 200x150, enough for a wish of 200x150, but one pixel short of 201x150, so that case expects
    // one quarter, 400x300.
    QSize wanted;
    QSize expected;   // what the library's own reduction yields
    double tolerance; // mean difference per channel: wavelets smooth differently from box averages
};

void PrintTo(const ReducedCase &c, std::ostream *os)
{
    using lumora::testing::sizeName;
    *os << c.ext << " " << sizeName(c.full) << " asked for " << sizeName(c.wanted) << ", gives "
        << sizeName(c.expected) << " within " << c.tolerance;
}

class ReducedDecode : public ::testing::TestWithParam<ReducedCase>
{
};

TEST_P(ReducedDecode, MatchesFullDecodeScaledDown)
{
    const ReducedCase c = GetParam();
    const EncodeResult file = encodeData(smoothPicture(c.full), QString::fromLatin1(c.ext));
    ASSERT_TRUE(file.ok()) << qPrintable(file.error);
    // Built from a pointer into file.data, so file has to outlive both decodes.
    const ByteView bytes(reinterpret_cast<const uchar *>(file.data.constData()), size_t(file.data.size()));
    const DecodeResult full = decodeData(bytes, QString::fromLatin1(c.ext));
    DecodeRequest request;
    request.minimumSize = c.wanted;
    const DecodeResult reduced = decodeData(bytes, QString::fromLatin1(c.ext), request);
    ASSERT_TRUE(full.ok() && reduced.ok()) << qPrintable(full.error + reduced.error);
    // The facts keep the stored picture's size even when the pixels come out smaller.
    EXPECT_EQ(reduced.facts.size, c.full);
    // Stops here on a mismatch, because compare answers 256 for unequal sizes and would only add a
    // misleading second failure.
    ASSERT_EQ(reduced.image.size(), c.expected);
    const QImage scaled = full.image.scaled(c.expected, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(compare(scaled, reduced.image).mean, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Libraries, ReducedDecode,
                         ::testing::Values(ReducedCase{".JPG", {1600, 1200}, {200, 150}, {200, 150}, 3.0},
                                           ReducedCase{".JPG", {1600, 1200}, {201, 150}, {400, 300}, 3.0},
                                           // large enough for the huge-page buffer path
                                           ReducedCase{".JPG", {3000, 2000}, {1500, 1000}, {1500, 1000}, 3.0},
                                           ReducedCase{".JP2", {512, 384}, {64, 48}, {64, 48}, 5.0}),
                         [](const auto &p) {
                             // The wanted size is part of the name because the first two cases
                             // share extension and full size, and test names must be unique.
                             return lumora::testing::caseName(
                                 std::string(p.param.ext) + "_" + lumora::testing::sizeName(p.param.full) +
                                 "_to_" + lumora::testing::sizeName(p.param.wanted));
                         });

TEST(Thumbnails, ComeInOrderUprightAndFitTheBox)
{
    QTemporaryDir dir;
    QStringList paths;
    // One wide, one tall and one smaller than the box.
    const QSize sizes[] = {{800, 600}, {300, 900}, {50, 40}};
    for (int i = 0; i < 3; ++i) {
        paths << dir.filePath(QStringLiteral("p%1.%2").arg(i).arg(i == 1 ? "png" : "jpg"));
        ASSERT_TRUE(encodeFile(smoothPicture(sizes[i]), paths.last()).isEmpty());
    }
    // Inserted second, so the tall picture moves to index 2 and the small one to index 3.
    paths.insert(1, dir.filePath(QStringLiteral("broken.jpg")));
    QFile broken(paths[1]);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\xFF\xD8\xFF\xE0 not really a jpeg");
    // Closing flushes the bytes to disk before the thumbnailer opens the file.
    broken.close();

    ThumbnailRequest request;
    request.box = QSize(88, 88);
    QFuture<Thumbnail> future = makeThumbnails(paths, request);
    future.waitForFinished();
    const QList<Thumbnail> results = future.results();
    ASSERT_EQ(results.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(results[i].path, paths[i]);
    // A file that fails still takes its place in the results, with an error and its path.
    EXPECT_FALSE(results[1].ok());
    EXPECT_FALSE(results[1].error.isEmpty());
    // The longer side decides the scale: 800 to 88 is 0.11, and 600 becomes 66. For the tall
    // picture 900 becomes 88 and 300 becomes 29.33, cut to 29.
    EXPECT_EQ(results[0].image.size(), QSize(88, 66));
    EXPECT_EQ(results[2].image.size(), QSize(29, 88));
    EXPECT_EQ(results[3].image.size(), QSize(50, 40)); // small pictures are not enlarged
    EXPECT_EQ(results[0].facts.size, QSize(800, 600));
    const QImage expected = smoothPicture({88, 66});
    EXPECT_LT(compare(expected, results[0].image).mean, 6.0);
}

} // namespace
