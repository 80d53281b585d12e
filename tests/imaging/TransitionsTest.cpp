// The numbered slide-show transitions: the list keeps its numbers and names,
// every transition starts on the old picture and ends on the new one at any
// size, and a few frames halfway show the right picture in the right place.
#include "imaging/Transitions.h"

#include <gtest/gtest.h>

#include <set>

using namespace lumora::imaging;

namespace {

// Two pictures that differ in every pixel and in every pixel's neighbours.
QImage picture(QSize size, int blue)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, blue));
    return image;
}

QImage render(const transitions::Transition &transition, const QImage &from, const QImage &to, double t)
{
    QImage out(from.size(), QImage::Format_RGB32);
    transition.render(out, from, to, t);
    return out;
}

TEST(Transitions, ListKeepsNumbersAndNames)
{
    const auto all = transitions::all();
    ASSERT_EQ(all.size(), 212u);
    for (size_t k = 0; k < all.size(); ++k)
        EXPECT_EQ(all[k].type, int(k) + 1);
    EXPECT_EQ(all.front().name, QLatin1StringView("Cross Fade"));
    EXPECT_EQ(all.back().name, QLatin1StringView("5 Pointed Star Wipe In and Out"));
    EXPECT_EQ(transitions::byType(186).name, QLatin1StringView("Page Flip"));
    EXPECT_EQ(transitions::byType(5).name, QLatin1StringView("Wipe Left to Right"));
    // A show saved with no transition chosen asks for type 233.
    EXPECT_EQ(transitions::byType(233).type, 1);
    EXPECT_EQ(transitions::byType(0).type, 1);
    const QStringList names = transitions::names();
    EXPECT_EQ(names.size(), 212);
    EXPECT_EQ(std::set<QString>(names.begin(), names.end()).size(), 212u);
}

// Every frame of every transition at sizes down to one pixel: the ends are
// the pictures, a frame halfway is neither (so each one draws something),
// and the sanitizer build catches any read outside the pictures.
TEST(Transitions, EveryTransitionGoesFromOldToNew)
{
    for (const QSize size : {QSize(1, 1), QSize(3, 2), QSize(2, 7), QSize(64, 36), QSize(641, 479)}) {
        const QImage from = picture(size, 40), to = picture(size, 200);
        for (const auto &transition : transitions::all()) {
            SCOPED_TRACE(QStringLiteral("%1 %2 at %3x%4")
                             .arg(transition.type)
                             .arg(transition.name)
                             .arg(size.width())
                             .arg(size.height())
                             .toStdString());
            EXPECT_EQ(render(transition, from, to, 0), from);
            EXPECT_EQ(render(transition, from, to, 1), to);
            for (const double t : {0.1, 0.5, 0.9}) {
                const QImage frame = render(transition, from, to, t);
                ASSERT_EQ(frame.size(), size);
                if (size == QSize(64, 36) && t == 0.5) {
                    EXPECT_NE(frame, from);
                    EXPECT_NE(frame, to);
                }
            }
        }
    }
}

TEST(Transitions, SamePatternInEveryFrameOfARun)
{
    const QImage from = picture({64, 36}, 40), to = picture({64, 36}, 200);
    for (const int type : {25, 26, 85, 95, 192, 161}) {
        SCOPED_TRACE(type);
        const auto &transition = transitions::byType(type);
        EXPECT_EQ(render(transition, from, to, 0.4), render(transition, from, to, 0.4));
        // What has turned new stays new.
        const QImage early = render(transition, from, to, 0.3), late = render(transition, from, to, 0.6);
        int lost = 0;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 64; ++x)
                lost += early.pixel(x, y) == to.pixel(x, y) && late.pixel(x, y) != to.pixel(x, y);
        EXPECT_EQ(lost, 0);
    }
}

enum class Shows
{
    Old,
    New,
    Black
};

struct Golden
{
    int type;
    double t;
    QPoint at;
    Shows shows;
    QPoint source; // the pixel of that picture expected there
};

class GoldenFrame : public testing::TestWithParam<Golden>
{
};

TEST_P(GoldenFrame, ShowsThePictureExpected)
{
    const Golden g = GetParam();
    const QImage from = picture({100, 60}, 40), to = picture({100, 60}, 200);
    const QImage frame = render(transitions::byType(g.type), from, to, g.t);
    const QRgb expected = g.shows == Shows::Black ? qRgb(0, 0, 0)
                          : g.shows == Shows::Old ? from.pixel(g.source)
                                                  : to.pixel(g.source);
    EXPECT_EQ(frame.pixel(g.at), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Transitions, GoldenFrame,
    testing::Values(
        // Wipe Left to Right: left half new, right half old.
        Golden{5, 0.5, {10, 30}, Shows::New, {10, 30}}, Golden{5, 0.5, {49, 30}, Shows::New, {49, 30}},
        Golden{5, 0.5, {50, 30}, Shows::Old, {50, 30}}, Golden{5, 0.5, {90, 30}, Shows::Old, {90, 30}},
        // Wipe Bottom to Top, a quarter done.
        Golden{11, 0.25, {50, 50}, Shows::New, {50, 50}}, Golden{11, 0.25, {50, 40}, Shows::Old, {50, 40}},
        // Push Left to Right halfway: the old picture's left half on the right.
        Golden{17, 0.5, {60, 10}, Shows::Old, {10, 10}}, Golden{17, 0.5, {10, 10}, Shows::New, {60, 10}},
        // Fade Out: black where the old picture has gone.
        Golden{2, 0.85, {30, 30}, Shows::Black, {}},
        // Expand Out from Center halfway: the whole new picture at half size.
        Golden{29, 0.5, {50, 30}, Shows::New, {51, 31}}, Golden{29, 0.5, {26, 16}, Shows::New, {3, 3}},
        Golden{29, 0.5, {5, 5}, Shows::Old, {5, 5}},
        // Circular Wipe from Center.
        Golden{117, 0.5, {50, 30}, Shows::New, {50, 30}}, Golden{117, 0.5, {1, 1}, Shows::Old, {1, 1}},
        // Sweep Clockwise a quarter of the way round from twelve o'clock.
        Golden{139, 0.25, {75, 10}, Shows::New, {75, 10}}, Golden{139, 0.25, {25, 10}, Shows::Old, {25, 10}},
        Golden{139, 0.25, {75, 50}, Shows::Old, {75, 50}},
        // Page Flip a quarter of the way: the new right half under the turning page.
        Golden{186, 0.25, {95, 30}, Shows::New, {95, 30}},
        Golden{186, 0.25, {10, 30}, Shows::Old, {10, 30}}));

} // namespace
