// Checks every entry of the operation table shares: stored expected
// pictures, the same result whatever the number of threads, and no change
// outside an active selection.
//
// LUMORA_UPDATE_GOLDEN=1 rewrites the expected pictures in tests/data/golden
// from the current results instead of comparing with them.
#include "../codecs/TestPictures.h"
#include "imaging/Operations.h"

#include <QDir>
#include <QPainter>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

using namespace lumora::imaging;
using lumora::testing::compare;

namespace {

// One operation with one setting, given in one of two forms: numbers to be parsed the way the
// batch tool does it, or finished parameters.
struct Case
{
    const char *id;
    // What lumora-batch passes; empty (with `params` set) for operations it
    // does not offer.
    std::vector<double> numbers;
    // When set, it is used as it is and `numbers` is not parsed.
    std::optional<OperationParams> params;
};

// One representative setting per operation, away from the values that
// change nothing.
const std::vector<Case> &cases()
{
    // Half-transparent, so that merging has to mix the layer with the picture below. It stands
    // before the list because the list's initialiser copies it.
    static const QImage layerPicture = [] {
        QImage img(20, 12, QImage::Format_ARGB32);
        img.fill(qRgba(255, 240, 0, 160));
        return img;
    }();
    // The list is needed while the test suites at the end are registered, before main runs. As a
    // static inside a function it is built on first use, whatever the order in which globals are
    // initialised. Entries with neither numbers nor parameters, such as "mirror", are parsed from
    // an empty list.
    static const std::vector<Case> all = {
        {"resize", {30, 20}, {}},
        {"canvas", {}, CanvasParams{QSize(56, 40), Qt::blue}},
        {"crop", {4, 3, 30, 20}, {}},
        {"mirror", {}, {}},
        {"flip", {}, {}},
        {"orient", {}, OrientParams{6}},
        {"turn", {90}, {}},
        {"rotate", {30}, {}},
        {"depth", {}, DepthParams{4, true}},
        {"merge-layers", {}, MergeParams{{Layer{layerPicture, QPoint(10, 6), 0.7, true}}}},
        {"brightness", {1.1}, {}},
        {"white-balance", {1.2, 0.9, 0.5}, {}},
        {"negative", {}, {}},
        {"bw", {}, {}},
        {"gray", {}, {}},
        {"equalize", {}, {}},
        {"contrast", {40}, {}},
        {"hsl", {60, 20, -10}, {}},
        {"saturation", {50}, {}},
        {"intensity", {40, -30, 0}, {}},
        {"gamma", {2.2}, {}},
        {"colorize", {200, 60, 0.5}, {}},
        {"cast-color", {}, CastColorParams{QColor(0, 0, 0), QColor(128, 128, 128), QColor(255, 0, 128)}},
        {"tint", {40}, {}},
        {"auto-enhance", {}, {}},
        {"red-eye", {}, {}},
        {"fill", {10, 200, 30}, {}},
        {"encrypt", {}, ScrambleParams{"secret"}},
        {"decrypt", {}, ScrambleParams{"secret"}},
        {"filter", {4}, {}},
        {"sobel", {}, {}},
        {"median", {5, 5}, {}},
        {"sharpen", {50}, {}},
        {"denoise", {3}, {}},
        {"unsharp", {80, 2, 0.05}, {}},
        {"blur", {1.5}, {}},
        {"motion-blur", {30, 5}, {}},
        {"soft-shadow", {}, {}},
        {"inner-shadow", {}, {}},
        {"round", {12, 10}, {}},
        {"lens", {24, 16, 30, 24, 2}, {}},
        {"wave", {3, 12, 30}, {}},
        {"reflection", {60, 200, 40}, {}},
    };
    return all;
}

// Failure messages name the operation rather than dump the struct's bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.id;
}

bool offeredByBatch(const Case &c)
{
    // An operation without a parse function has no form made of plain numbers. An unknown name
    // gives false here instead of a crash; CoverEveryEntry reports it.
    const Operation *op = findOperation(c.id);
    return op && op->parse;
}

std::vector<Case> batchCases()
{
    std::vector<Case> offered;
    std::ranges::copy_if(cases(), std::back_inserter(offered), offeredByBatch);
    return offered;
}

OperationParams paramsOf(const Case &c)
{
    // Finished parameters win, even for operations that could also parse numbers.
    if (c.params)
        return *c.params;
    // Needs a name that is in the table and an operation with a parse function, so a case for any
    // other operation must set `params`. Numbers that are refused turn into default parameters
    // here, and CoverEveryEntry reports the refusal.
    const std::optional<OperationParams> parsed = findOperation(c.id)->parse(c.numbers);
    return parsed ? *parsed : OperationParams();
}

// Gradients under saturated blocks with hard edges and a diagonal, scaled to
// any size so the same drawing serves the small and the banded picture.
QImage fixture(QSize size = QSize(48, 32))
{
    QImage img(size, QImage::Format_RGB32);
    // About 96 dots per inch (3780 x 0.0254 = 96.01), set explicitly so that the picture does not
    // take over a default density.
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    // The divisions below need a width and height of at least 2. Red grows from 0 at the left to
    // 255 at the right, green does so from top to bottom, and blue falls from 255 at the top left
    // to 0 at the bottom right.
    const int w = size.width(), h = size.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), 255 - (x + y) * 255 / (w + h - 2)));
    QPainter p(&img);
    p.fillRect(QRectF(w * 0.10, h * 0.15, w * 0.20, h * 0.30), QColor(255, 0, 0));
    p.fillRect(QRectF(w * 0.55, h * 0.10, w * 0.15, h * 0.25), QColor(0, 255, 0));
    p.fillRect(QRectF(w * 0.35, h * 0.60, w * 0.25, h * 0.30), QColor(0, 0, 255));
    p.fillRect(QRectF(w * 0.75, h * 0.55, w * 0.20, h * 0.35), QColor(255, 255, 0));
    p.fillRect(QRectF(w * 0.05, h * 0.70, w * 0.15, h * 0.20), Qt::black);
    // The line grows with the picture: 1 pixel at a width of 48, about 14.6 at 700.
    p.setPen(QPen(Qt::white, qMax(1.0, w / 48.0)));
    p.drawLine(QPointF(0, h - 1), QPointF(w - 1, 0));
    // The painter has to let go of the picture before it is returned.
    p.end();
    return img;
}

std::string testName(const Case &c)
{
    // GoogleTest allows letters, digits and underscores in parameter names, so "red-eye" becomes
    // "red_eye".
    std::string name = c.id;
    for (char &ch : name)
        if (ch == '-')
            ch = '_';
    return name;
}

class EveryOperation : public ::testing::TestWithParam<Case>
{
};

class EveryBatchOperation : public ::testing::TestWithParam<Case>
{
};

// A new table entry must get a setting here, or it escapes these checks.
TEST(OperationTableCases, CoverEveryEntry)
{
    for (const Operation &op : operations()) {
        // Compares the text of the names; comparing two character pointers would compare
        // addresses.
        const bool listed =
            std::ranges::any_of(cases(), [&](const Case &c) { return QByteArray(c.id) == op.id; });
        EXPECT_TRUE(listed) << op.id;
    }
    for (const Case &c : cases()) {
        // Stops at an unknown name, because the next check uses the result of the lookup without
        // testing it.
        ASSERT_NE(findOperation(c.id), nullptr) << c.id;
        if (offeredByBatch(c)) {
            EXPECT_TRUE(findOperation(c.id)->parse(c.numbers).has_value()) << c.id;
        }
    }
}

TEST_P(EveryBatchOperation, MatchesItsExpectedPicture)
{
    const Case &c = GetParam();
    const QImage actual = applyOperation(c.id, fixture(), paramsOf(c));
    ASSERT_FALSE(actual.isNull());
    const QString expectedPath = QStringLiteral(LUMORA_GOLDEN_DIR "/%1.png").arg(QLatin1String(c.id));
    // In this mode nothing is compared: the test passes as soon as the picture is saved, whatever
    // it shows. The new pictures have to be looked at before they are kept.
    if (qEnvironmentVariable("LUMORA_UPDATE_GOLDEN") == QLatin1String("1")) {
        QDir().mkpath(QStringLiteral(LUMORA_GOLDEN_DIR));
        ASSERT_TRUE(actual.save(expectedPath, "PNG")) << expectedPath.toStdString();
        return;
    }
    const QImage expected(expectedPath, "PNG");
    ASSERT_FALSE(expected.isNull()) << expectedPath.toStdString()
                                    << " is missing: run with LUMORA_UPDATE_GOLDEN=1 to write it";
    const int difference = compare(expected, actual).max;
    // Up to two levels per channel are accepted, so small rounding differences do not fail the
    // test. Beyond that, both pictures are written to a temporary folder for viewing, and the
    // stored one is left alone.
    if (difference > 2) {
        const QString folder = QString::fromStdString(::testing::TempDir()) + QStringLiteral("lumora-golden");
        QDir().mkpath(folder);
        const QString stem = folder + QLatin1Char('/') + QLatin1String(c.id);
        actual.save(stem + QStringLiteral("-actual.png"), "PNG");
        expected.save(stem + QStringLiteral("-expected.png"), "PNG");
        ADD_FAILURE() << c.id << ": sizes " << actual.width() << "x" << actual.height() << " and "
                      << expected.width() << "x" << expected.height() << ", largest channel difference "
                      << difference << "\n  actual:   " << (stem + "-actual.png").toStdString()
                      << "\n  expected: " << (stem + "-expected.png").toStdString();
    }
}

TEST_P(EveryOperation, GivesTheSameResultWithOneOrFourThreads)
{
    const Case &c = GetParam();
    // Large enough for the work to be split into bands; on the small fixture both runs could take
    // the same path and prove nothing.
    const QImage img = fixture(QSize(700, 500));
    QThreadPool *pool = QThreadPool::globalInstance();
    // The pool belongs to the whole process, so its limit is put back before the first assertion
    // that can leave the test. Otherwise later tests would run with the changed limit.
    const int before = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    const QImage one = applyOperation(c.id, img, paramsOf(c));
    pool->setMaxThreadCount(4);
    const QImage four = applyOperation(c.id, img, paramsOf(c));
    pool->setMaxThreadCount(before);
    ASSERT_FALSE(one.isNull());
    // No tolerance here: the same code runs twice, so any difference comes from how the work was
    // divided, such as a band that reads rows another band has already changed.
    EXPECT_TRUE(one == four) << c.id << ": largest channel difference " << compare(one, four).max;
}

TEST_P(EveryOperation, ChangesNothingOutsideASelection)
{
    const Case &c = GetParam();
    const QImage img = fixture();
    // One selection of each kind, most with fractional coordinates so that edges cut through
    // pixels. All of them lie inside the 48 x 32 fixture, which leaves pixels outside to check.
    Selection shapes[4];
    shapes[0].kind = Selection::Kind::Rectangle;
    shapes[0].rect = QRectF(5.5, 4.25, 20, 14);
    shapes[1].kind = Selection::Kind::Ellipse;
    shapes[1].rect = QRectF(10, 6, 30.5, 22);
    shapes[2].kind = Selection::Kind::RoundedRectangle;
    shapes[2].rect = QRectF(3, 3, 40, 25);
    shapes[2].cornerRadius = 8;
    shapes[3].kind = Selection::Kind::Polygon;
    shapes[3].polygon = QPolygonF({QPointF(4, 28.5), QPointF(24.3, 2), QPointF(44, 28.5)});
    // Both sides are brought to one format, since an operation may return a different one than it
    // was given.
    const QImage before = img.convertToFormat(QImage::Format_ARGB32);
    for (const Selection &selection : shapes) {
        const QImage out = applyOperationInside(c.id, img, paramsOf(c), selection);
        // A null result is accepted only if the plain operation really changes the size, so a
        // refusal for another reason fails. The remaining shapes are then skipped.
        if (out.isNull()) {
            // Only operations that change the size refuse a selection.
            EXPECT_NE(applyOperation(c.id, img, paramsOf(c)).size(), img.size()) << c.id;
            return;
        }
        ASSERT_EQ(out.size(), img.size());
        const QImage after = out.convertToFormat(QImage::Format_ARGB32);
        // The mask has one byte per pixel. Only pixels with the value 0 count as outside; partly
        // covered ones along the edge may change.
        const QImage mask = selection.mask(img.size());
        int changed = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (mask.constScanLine(y)[x] == 0 && after.pixel(x, y) != before.pixel(x, y))
                    ++changed;
        EXPECT_EQ(changed, 0) << c.id << ", selection kind " << int(selection.kind);
    }
}

// Each case becomes a test of its own, named after its operation. Names within a suite must be
// unique, so an operation can appear only once in the list.
INSTANTIATE_TEST_SUITE_P(Table, EveryOperation, ::testing::ValuesIn(cases()),
                         [](const auto &p) { return testName(p.param); });
// Expected pictures are stored just for the operations the batch tool offers; the others are
// covered by the suite above.
INSTANTIATE_TEST_SUITE_P(Table, EveryBatchOperation, ::testing::ValuesIn(batchCases()),
                         [](const auto &p) { return testName(p.param); });

} // namespace
