#include "ModalAnswer.h"
#include "PictureWindowFixture.h"
#include "core/ColorScheme.h"
#include "core/Globals.h"
#include "picture/PreviewJob.h"
#include "picture/TADDBlur1.h"
#include "picture/TAddEffect1.h"
#include "picture/TAddLens1.h"
#include "picture/TAddPostrz1.h"
#include "picture/TAddUnShrp1.h"
#include "picture/TImagPrmpt1.h"
#include "picture/TPreviews1.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDial>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include <atomic>

using lumora::imaging::PictureView;

namespace {

template <class T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

void click(QWidget *w, const char *button)
{
    QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
}

// How a dialog is left: its OK or Cancel button, or the close box.
enum class Leave
{
    OK,
    Cancel,
    Close
};

void leave(QWidget *w, Leave how)
{
    if (how == Leave::Close)
        w->close();
    else
        click(w, how == Leave::OK ? "OKBtn" : "CancelBtn");
}

void waitForPreview(QWidget *w)
{
    auto *dialog = qobject_cast<AdjustDialog *>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->preview()->busy(); }));
    QCoreApplication::processEvents();
}

class AdjustDialogs : public PictureWindowFixture
{
protected:
    void SetUp() override
    {
        PictureWindowFixture::SetUp();
        Globals().StopRequested = false;
        open(path("quarters.png"));
    }
    // Runs the command with handler answering its dialog; true when the
    // dialog came and was answered.
    bool run(const char *command, std::function<void(QWidget *)> handler)
    {
        win->Modified = false;
        m_before = win->SnapshotIndex();
        auto answer = answerNextModal(std::move(handler));
        trigger(command);
        return answer->answered;
    }
    void expectUnchanged()
    {
        EXPECT_FALSE(win->Modified);
        EXPECT_EQ(win->SnapshotIndex(), m_before);
        EXPECT_EQ(win->Image1->image(), picture);
        EXPECT_TRUE(Globals().StopRequested);
    }
    void expectOneEdit()
    {
        EXPECT_TRUE(win->Modified);
        EXPECT_EQ(win->SnapshotIndex(), m_before + 1);
        EXPECT_FALSE(Globals().StopRequested);
    }
    // Back to the picture as loaded, for the next case.
    void undo()
    {
        trigger("UndoImageEdit1");
        EXPECT_EQ(win->Image1->image(), picture);
    }
    int m_before = 0;
};

// --- the preview engine ---------------------------------------------------------

TEST(PreviewEngine, ANewerRequestSupersedesTheOlderOne)
{
    QImage working(800, 400, QImage::Format_RGB32);
    working.fill(Qt::white);
    PreviewJob job(working, QSize(100, 100));
    EXPECT_EQ(job.reduced().size(), QSize(100, 50));
    EXPECT_DOUBLE_EQ(job.scale(), 0.125);
    EXPECT_EQ(job.scaled(20), 3);
    EXPECT_EQ(job.scaled(1), 1);

    QSemaphore release;
    std::atomic<int> rendered{0};
    const auto tagged = [&](QRgb colour, bool block) {
        return [&, colour, block](const QImage &reduced) {
            if (block)
                release.acquire();
            ++rendered;
            QImage out = reduced;
            out.fill(colour);
            return out;
        };
    };
    QSignalSpy ready(&job, &PreviewJob::ready);
    job.request(tagged(0xff000001, true));  // runs, held until released
    job.request(tagged(0xff000002, false)); // waits, then is replaced
    job.request(tagged(0xff000003, false));
    EXPECT_TRUE(job.busy());
    EXPECT_EQ(job.started(), 1) << "a request never waits for the one running";
    release.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !job.busy(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(job.started(), 2) << "the replaced request is never started";
    EXPECT_EQ(rendered, 2);
    ASSERT_EQ(ready.count(), 1) << "the overtaken result is dropped";
    EXPECT_EQ(ready.at(0).at(0).value<QImage>().pixel(0, 0), 0xff000003u);

    // An operation that gives nothing shows the reduced copy.
    job.request([](const QImage &) { return QImage(); });
    ASSERT_TRUE(ready.wait(5000));
    EXPECT_EQ(ready.last().at(0).value<QImage>(), job.reduced());
}

// --- the one-slider prompt ------------------------------------------------------

struct PromptCase
{
    const char *command;
    const char *mode;
    const char *caption;
    int min, max, start, ticks;
    int moveTo;
    std::array<int, 3> values; // PromptValue1..3 after OK
};

TEST_F(AdjustDialogs, PromptSetsUpItsSliderByModeAndHandsThePositionBack)
{
    const PromptCase cases[] = {
        {"Contrast1", "CONTRAST", "Adjust Picture Contrast", 0, 100, 0, 10, 30, {30, 0, 0}},
        {"Hue1", "HUE", "Adjust Picture Hue", -180, 180, 0, 25, -90, {-90, 0, 0}},
        {"Saturation1", "SATURATION", "Adjust Picture Saturation", -100, 100, 0, 25, 55, {55, 0, 0}},
        {"IntensityDetect1", "LUMINOSITY", "Adjust Picture Luminosity", 0, 100, 0, 10, 12, {12, 0, 0}},
        {"GammaCorrect1", "GAMMA CORRECT", "Gamma Correct Picture", 1, 50, 2, 2, 7, {7, 0, 0}},
        {"Rotate1", "ROTATE", "Rotate Picture", 0, 360, 0, 30, 90, {90, 0, 0}},
        {"RoundImage1", "ROUND", "Round Picture Corners", 0, 250, 0, 25, 20, {20, 20, 0}},
    };
    Globals().CurrentFile.clear();
    for (const PromptCase &c : cases) {
        SCOPED_TRACE(c.command);
        Globals().PromptValue1 = Globals().PromptValue2 = Globals().PromptValue3 = -1;
        const bool answered = run(c.command, [&](QWidget *w) {
            EXPECT_EQ(w->objectName(), "TImagPrmpt1");
            EXPECT_EQ(w->windowTitle(), c.caption);
            EXPECT_EQ(w->size(), QSize(425, 425));
            EXPECT_EQ(Globals().PromptMode, c.mode);
            EXPECT_EQ(child<QLabel>(w, "Label1")->text(), win->windowTitle());
            EXPECT_FALSE(child<QGroupBox>(w, "RDCOLOR")->isVisible());
            QSlider *s = child<QSlider>(w, "TrackBar1");
            EXPECT_EQ(s->minimum(), c.min);
            EXPECT_EQ(s->maximum(), c.max);
            EXPECT_EQ(s->value(), c.start);
            EXPECT_EQ(s->tickInterval(), c.ticks);
            EXPECT_EQ(child<QLabel>(w, "Label2")->text(), QStringLiteral("Pos: %1").arg(c.start));
            EXPECT_EQ(child<PictureView>(w, "Image2")->image(), picture)
                << "the working copy, no preview yet";
            s->setValue(c.moveTo);
            EXPECT_EQ(child<QLabel>(w, "Label2")->text(), QStringLiteral("Pos: %1").arg(c.moveTo));
            waitForPreview(w);
            leave(w, Leave::OK);
        });
        EXPECT_TRUE(answered);
        expectOneEdit();
        EXPECT_EQ(Globals().PromptValue1, c.values[0]);
        EXPECT_EQ(Globals().PromptValue2, c.values[1]);
        EXPECT_EQ(Globals().PromptValue3, c.values[2]);
        win->FlushWorkingCopy();
        EXPECT_EQ(QImage(path("a.jpg")).size(), picture.size()) << "the prompt's working copy";
        undo();
    }
}

struct ChannelCase
{
    const char *colour;
    std::array<int, 3> values;
};

TEST_F(AdjustDialogs, StretchIntensityChangesOnlyTheChosenChannel)
{
    const ChannelCase cases[] = {
        {"Red", {40, 0, 0}},
        {"Green", {0, 40, 0}},
        {"Blue", {0, 0, 40}},
        {"RBG", {0, 0, 0}}, // previews nothing, so changes nothing
    };
    for (const ChannelCase &c : cases) {
        SCOPED_TRACE(c.colour);
        const bool answered = run("StretchIntensity1", [&](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), "Adjust Picture Color Intensites");
            auto *box = child<QGroupBox>(w, "RDCOLOR");
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(box->title(), " Color ");
            // On the round indicator: a radio button answers there and on its text.
            auto *choice = child<QRadioButton>(w, (std::string("RDCOLOR") + c.colour).c_str());
            QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(6, choice->height() / 2));
            child<QSlider>(w, "TrackBar1")->setValue(40);
            waitForPreview(w);
            leave(w, Leave::OK);
        });
        EXPECT_TRUE(answered);
        EXPECT_EQ(Globals().PromptValue1, c.values[0]);
        EXPECT_EQ(Globals().PromptValue2, c.values[1]);
        EXPECT_EQ(Globals().PromptValue3, c.values[2]);
    }
    // The colour choice stays for the next use.
    run("StretchIntensity1", [](QWidget *w) {
        EXPECT_TRUE(child<QRadioButton>(w, "RDCOLORRBG")->isChecked());
        leave(w, Leave::Cancel);
    });
}

// --- every dialog: cancel and the close box ---------------------------------------

TEST_F(AdjustDialogs, CancelAndTheCloseBoxChangeNothing)
{
    const char *commands[] = {"Contrast1",    "StretchIntensity1", "Median1",     "Sharpen1",  "RemoveNoise1",
                              "AdjustTint1",  "MotionBlur1",       "Reflection1", "Colorize1", "UnsharpMask1",
                              "CastColor1",   "WhiteBalance1",     "Lens1",       "Wave1",     "Resolution1",
                              "ImageEffects1"};
    for (const char *command : commands) {
        for (Leave how : {Leave::Cancel, Leave::Close}) {
            SCOPED_TRACE(std::string(command) + (how == Leave::Cancel ? " cancel" : " close"));
            ASSERT_TRUE(win->command(command)->isEnabled());
            const bool answered = run(command, [how](QWidget *w) {
                EXPECT_FALSE(Globals().StopRequested) << "cleared on show";
                if (auto *s = w->findChild<QSlider *>("TrackBar1"))
                    s->setValue(s->minimum() + 1);
                leave(w, how);
            });
            EXPECT_TRUE(answered);
            expectUnchanged();
        }
    }
}

// --- the effect dialog ------------------------------------------------------------

struct EffectCase
{
    const char *command;
    const char *mode;
    const char *title;
    int min, max, start;
    int TGlobals::*field;
    bool channels;
};

TEST_F(AdjustDialogs, EffectDialogSetsUpByModeAndLeavesItsValue)
{
    const EffectCase cases[] = {
        {"RemoveNoise1", "N", "Remove Noise from Image", 0, 1000, 0, &TGlobals::NoiseLevel, true},
        {"Median1", "M", "Image Median", 2, 100, 2, &TGlobals::MedianWidth, false},
        {"AdjustTint1", "A", "Image Average", 2, 255, 2, &TGlobals::TintLevel, false},
        {"Sharpen1", "S", "Image Sharpen", -1000, 1000, 0, &TGlobals::SharpenLevel, false},
    };
    for (const EffectCase &c : cases) {
        SCOPED_TRACE(c.command);
        Globals().*c.field = -5;
        const bool answered = run(c.command, [&](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), "Add Image Effect");
            EXPECT_EQ(Globals().PreviewMode, c.mode);
            EXPECT_EQ(child<QLabel>(w, "Label1")->text(), c.title);
            QSlider *s = child<QSlider>(w, "TrackBar1");
            EXPECT_EQ(s->minimum(), c.min);
            EXPECT_EQ(s->maximum(), c.max);
            EXPECT_EQ(s->value(), c.start);
            EXPECT_EQ(child<QLabel>(w, "Label3")->text(), QString::number(c.min));
            EXPECT_EQ(child<QLabel>(w, "Label4")->text(), QString::number(c.max));
            auto *channels = child<QComboBox>(w, "CMBBOX1");
            EXPECT_EQ(channels->isVisible(), c.channels);
            EXPECT_EQ(channels->currentText(), "Red Channel");
            EXPECT_EQ(child<PictureView>(w, "Image1")->image(), picture);
            s->setValue(17);
            EXPECT_EQ(child<QLabel>(w, "Label2")->text(), "17");
            waitForPreview(w);
            leave(w, Leave::OK);
        });
        EXPECT_TRUE(answered);
        expectOneEdit();
        EXPECT_EQ(Globals().*c.field, 17);
        EXPECT_EQ(Globals().PreviewMode, QString::fromLatin1(c.mode == QLatin1String("A") ? "" : c.mode))
            << "cleared after Adjust Tint only";
        win->FlushWorkingCopy();
        EXPECT_TRUE(QFile::exists(path("Temp/a.jpg")));
        undo();
    }
}

// --- motion blur ----------------------------------------------------------------

TEST_F(AdjustDialogs, MotionBlurDialogKeepsItsLastValues)
{
    EXPECT_EQ(TADDBlur1::gaugeText(45), "045.00");
    EXPECT_EQ(TADDBlur1::gaugeText(-7.5), "-007.50");
    ASSERT_TRUE(run("MotionBlur1", [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), "Add Motion Blur");
        EXPECT_EQ(child<QLabel>(w, "Label1")->text(), "Add Motion Blur to Image");
        QSlider *s = child<QSlider>(w, "TrackBar1");
        QDial *gauge = child<QDial>(w, "Gauge1");
        EXPECT_EQ(s->minimum(), 3);
        EXPECT_EQ(s->maximum(), 100);
        EXPECT_EQ(gauge->minimum(), -360);
        EXPECT_EQ(gauge->maximum(), 360);
        s->setValue(20);
        gauge->setValue(45);
        EXPECT_EQ(child<QLabel>(w, "Label2")->text(), "20");
        EXPECT_EQ(child<QLabel>(w, "Label5")->text(), "45");
        EXPECT_EQ(child<QLabel>(w, "Label6")->text(), "045.00");
        waitForPreview(w);
        leave(w, Leave::OK);
    }));
    expectOneEdit();
    EXPECT_EQ(Globals().MotionRadius, 20);
    EXPECT_EQ(Globals().MotionAngle, 45);
    EXPECT_TRUE(Globals().PreviewMode.isEmpty());

    // The next use, here after a cancel, starts where the last one ended.
    for (int use = 0; use < 2; ++use) {
        ASSERT_TRUE(run("MotionBlur1", [use](QWidget *w) {
            EXPECT_EQ(child<QSlider>(w, "TrackBar1")->value(), use == 0 ? 20 : 30);
            EXPECT_EQ(child<QDial>(w, "Gauge1")->value(), use == 0 ? 45 : -10);
            EXPECT_EQ(child<QLabel>(w, "Label5")->text(), use == 0 ? "45" : "-10");
            child<QSlider>(w, "TrackBar1")->setValue(30);
            child<QDial>(w, "Gauge1")->setValue(-10);
            leave(w, Leave::Cancel);
        }));
    }
    EXPECT_EQ(Globals().MotionRadius, 20) << "a cancel hands nothing back";
    EXPECT_EQ(win->SnapshotIndex(), 2);
}

// --- three sliders --------------------------------------------------------------

struct SliderLabel
{
    const char *onShow;
    int max, start;
    int moveTo;
    const char *afterMove;
};

struct ThreeSliderCase
{
    const char *command;
    const char *title;
    SliderLabel sliders[3];
};

TEST_F(AdjustDialogs, ThreeSliderDialogLabelsItsSlidersByMode)
{
    const ThreeSliderCase cases[] = {
        {"Reflection1",
         "Create Image Reflection",
         {{" Alpha Minimum: 125", 255, 125, 10, " Alpha Minimum: 10"},
          {" Alpha Maximum: 125", 255, 125, 200, " Alpha Maximum: 200"},
          {"Effect Percentage: 50", 100, 50, 30, " Effective Percentage: 30"}}},
        {"Colorize1",
         "Colorize Image",
         {{"Hue: 100", 359, 100, 200, " Hue: 200"},
          {" Saturation: 0", 99, 0, 40, " Saturation: 40"},
          {"Luminosity: 50", 100, 50, 70, " Luminosity: 70"}}},
        {"UnsharpMask1",
         "UnSharpen Mask to Image",
         {{"Amount: ", 500, 0, 150, " Amount: 150"},
          {"Radius: ", 5, 1, 3, " Radius: 3"},
          {"Threshold: ", 100, 1, 25, " Threshold: 25"}}},
    };
    const char *bars[] = {"TrackBar1", "TrackBar2", "TrackBar3"};
    const char *labels[] = {"Label2", "Label9", "Label10"};
    const char *maxima[] = {"Label4", "Label6", "Label8"};
    for (const ThreeSliderCase &c : cases) {
        SCOPED_TRACE(c.command);
        std::optional<TableOperation> op;
        ASSERT_TRUE(run(c.command, [&](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), "Unsharpen Mask");
            EXPECT_EQ(child<QLabel>(w, "Label1")->text(), c.title);
            for (int i = 0; i < 3; ++i) {
                const SliderLabel &s = c.sliders[i];
                QSlider *bar = child<QSlider>(w, bars[i]);
                EXPECT_EQ(child<QLabel>(w, labels[i])->text(), s.onShow);
                EXPECT_EQ(bar->maximum(), s.max);
                EXPECT_EQ(bar->value(), s.start);
                EXPECT_EQ(child<QLabel>(w, maxima[i])->text(), QString::number(s.max));
                bar->setValue(s.moveTo);
                EXPECT_EQ(child<QLabel>(w, labels[i])->text(), s.afterMove);
            }
            waitForPreview(w);
            op = qobject_cast<TAddUnShrp1 *>(w)->operation();
            leave(w, Leave::OK);
        }));
        expectOneEdit();
        ASSERT_TRUE(op.has_value());
        if (const auto *r = std::get_if<lumora::imaging::ReflectionParams>(&op->params)) {
            EXPECT_EQ(r->minAlpha, 10);
            EXPECT_EQ(r->maxAlpha, 200);
            EXPECT_EQ(r->percentage, 30);
        } else if (const auto *k = std::get_if<lumora::imaging::ColorizeParams>(&op->params)) {
            EXPECT_EQ(k->hue, 200);
            EXPECT_EQ(k->saturation, 40);
            EXPECT_DOUBLE_EQ(k->luminosity, 0.7);
        } else {
            EXPECT_STREQ(op->id, "unsharp");
            EXPECT_EQ(Globals().UnsharpAmount, 150);
            EXPECT_EQ(Globals().UnsharpRadius, 3);
            EXPECT_DOUBLE_EQ(Globals().UnsharpThreshold, 0.25);
        }
        undo();
    }
}

// --- colours --------------------------------------------------------------------

TEST_F(AdjustDialogs, WhiteBalanceConfirmedUntouchedGivesBlackAndPreviewsAccumulate)
{
    ASSERT_TRUE(run("WhiteBalance1", [this](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), "Apply White Balance");
        EXPECT_FALSE(child<QPushButton>(w, "StartShape")->isVisible());
        for (const char *name : {"TrackBar1", "TrackBar2", "TrackBar3"}) {
            EXPECT_EQ(child<QSlider>(w, name)->maximum(), 200);
            child<QSlider>(w, name)->setValue(50);
        }
        auto *after = child<PictureView>(w, "Image2");
        click(w, "PreViewBtn");
        waitForPreview(w);
        EXPECT_EQ(after->image().pixel(0, 0), qRgb(128, 0, 0)) << "255 x 0.5";
        click(w, "PreViewBtn");
        waitForPreview(w);
        EXPECT_EQ(after->image().pixel(0, 0), qRgb(64, 0, 0)) << "the second preview on the first";
        click(w, "ReSetBtn");
        waitForPreview(w);
        EXPECT_EQ(after->image(), picture);
        for (const char *name : {"TrackBar1", "TrackBar2", "TrackBar3"})
            child<QSlider>(w, name)->setValue(0);
        leave(w, Leave::OK);
    }));
    expectOneEdit();
    EXPECT_EQ(win->Image1->image().pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(win->Image1->image().pixel(30, 5), qRgb(0, 0, 0));
    EXPECT_TRUE(Globals().PreviewMode.isEmpty());

    // Without touching anything at all: coefficients 0, 0, 0.
    trigger("UndoImageEdit1");
    ASSERT_TRUE(run("WhiteBalance1", [](QWidget *w) { leave(w, Leave::OK); }));
    EXPECT_EQ(win->Image1->image().pixel(0, 0), qRgb(0, 0, 0));
}

TEST_F(AdjustDialogs, CastColorBoxesTakeTheSliderColour)
{
    TAddPostrz1::StartColor = TAddPostrz1::EndColor = TAddPostrz1::ReplaceColor = Qt::black;
    ASSERT_TRUE(run("CastColor1", [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), "Cast Color or Posterize");
        QSlider *bars[] = {child<QSlider>(w, "TrackBar1"), child<QSlider>(w, "TrackBar2"),
                           child<QSlider>(w, "TrackBar3")};
        for (QSlider *s : bars) {
            EXPECT_EQ(s->minimum(), -255);
            EXPECT_EQ(s->value(), 1);
        }
        EXPECT_TRUE(child<QPushButton>(w, "StartShape")->isVisible());
        EXPECT_EQ(child<QPushButton>(w, "ReplaceShape")->toolTip(), "Click to Select");
        bars[0]->setValue(10);
        bars[1]->setValue(-1);
        bars[2]->setValue(200);
        click(w, "StartShape");
        bars[1]->setValue(255);
        click(w, "EndShape");
        click(w, "ReSetBtn");
        for (QSlider *s : bars)
            EXPECT_EQ(s->value(), 0);
        click(w, "ReplaceShape");
        leave(w, Leave::OK);
    }));
    expectOneEdit();
    EXPECT_EQ(TAddPostrz1::StartColor, QColor(10, 255, 200)) << "-1 taken modulo 256";
    EXPECT_EQ(TAddPostrz1::EndColor, QColor(10, 255, 200));
    EXPECT_EQ(TAddPostrz1::ReplaceColor, QColor(0, 0, 0));
    EXPECT_TRUE(Globals().PreviewMode.isEmpty());
}

// --- lens and wave ----------------------------------------------------------------

TEST_F(AdjustDialogs, LensAndWaveFieldsGoToLensValues)
{
    struct LensCase
    {
        const char *command;
        const char *title;
        const char *firstLabel;
        bool fiveFields;
    };
    const LensCase cases[] = {{"Lens1", "Lens Effect", "Top:", true},
                              {"Wave1", "Wave Effect", "Amplitude::", false}};
    for (const LensCase &c : cases) {
        SCOPED_TRACE(c.command);
        Globals().LensValues = {9, 9, 9, 9, 9};
        ASSERT_TRUE(run(c.command, [&](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), "Add Lens or Wave Effect");
            EXPECT_EQ(child<QLabel>(w, "Label1")->text(), c.title);
            EXPECT_EQ(child<QLabel>(w, "Label2")->text(), c.firstLabel);
            EXPECT_EQ(child<QSpinBox>(w, "SpinEdit5")->isVisible(), c.fiveFields);
            for (int i = 1; i <= 5; ++i) {
                auto *field = child<QSpinBox>(w, QStringLiteral("SpinEdit%1").arg(i).toLatin1().constData());
                EXPECT_EQ(field->value(), 0);
                field->setValue(i * 10);
            }
            click(w, "PreviewBtn");
            waitForPreview(w);
            leave(w, Leave::OK);
        }));
        expectOneEdit();
        const std::array<int, 5> expected{10, 20, 30, 40, 50};
        EXPECT_EQ(Globals().LensValues, expected);
        undo();
    }
}

// --- the previews dialog ------------------------------------------------------

TEST_F(AdjustDialogs, PreviewsDialogShowsTheCommandsPagesAndAppliesThePageShown)
{
    const auto pages = [](QWidget *w) {
        QStringList names;
        auto *list = child<QListWidget>(w, "PageList");
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    };
    ASSERT_TRUE(run("Resolution1", [&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), "Previews");
        EXPECT_EQ(pages(w), QStringList({"Contrast", "HSV", "HSL", "RGB", "Equalization", "FFT",
                                         "Gamma Correction", "Sharpen"}));
        child<QListWidget>(w, "PageList")->setCurrentRow(4);
        EXPECT_FALSE(child<QSlider>(w, "TrackBar1")->isVisible()) << "equalization has nothing to set";
        waitForPreview(w);
        leave(w, Leave::OK);
    }));
    expectOneEdit();
    EXPECT_EQ(win->Image1->image(),
              lumora::imaging::applyOperation("equalize", picture, lumora::imaging::EqualizeParams{}));

    // The user filter's presets: preset 3 is the emboss kernel, which is
    // also what the bump map applies.
    QImage embossed[2];
    for (int page : {0, 1}) {
        trigger("UndoImageEdit1");
        ASSERT_TRUE(run("ImageEffects1", [&](QWidget *w) {
            EXPECT_EQ(pages(w),
                      QStringList({"User filter", "Bump map", "Lens", "Wave", "Morph filters", "Rotate"}));
            child<QListWidget>(w, "PageList")->setCurrentRow(page);
            if (page == 0)
                child<QSlider>(w, "TrackBar1")->setValue(3);
            waitForPreview(w);
            leave(w, Leave::OK);
        }));
        embossed[page] = win->Image1->image();
    }
    EXPECT_NE(embossed[0], picture);
    EXPECT_EQ(embossed[0], embossed[1]);
}

// --- a selection --------------------------------------------------------------

TEST_F(AdjustDialogs, WithASelectionTheDialogShowsAndChangesOnlyTheArea)
{
    trigger("SelectAreaRectangle1");
    drag(QPoint(0, 0), QPoint(10, 10));
    ASSERT_TRUE(run("WhiteBalance1", [this](QWidget *w) {
        EXPECT_EQ(child<PictureView>(w, "Image1")->image(), win->Image2->image()) << "the selected area";
        EXPECT_NE(child<PictureView>(w, "Image1")->image().size(), picture.size());
        leave(w, Leave::OK);
    }));
    const QImage after = win->Image1->image();
    EXPECT_EQ(after.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(after.pixel(15, 5), 0xffff0000u) << "outside the selection";
    EXPECT_EQ(after.pixel(25, 5), 0xff0000ffu);
    EXPECT_EQ(after.size(), picture.size());
}

// --- shadows ------------------------------------------------------------------

TEST_F(AdjustDialogs, ShadowColourIsChosenWithoutChangingThePicture)
{
    Globals().ShadowColor = 0;
    const bool answered = run("SetShadowColor1", [](QWidget *w) {
        auto *colours = qobject_cast<QColorDialog *>(w);
        ASSERT_NE(colours, nullptr);
        EXPECT_EQ(colours->currentColor(), QColor(Qt::black));
        colours->setCurrentColor(QColor(10, 20, 30));
        colours->accept();
    });
    EXPECT_TRUE(answered);
    EXPECT_EQ(toQColor(Globals().ShadowColor), QColor(10, 20, 30));
    EXPECT_FALSE(win->Modified);
    EXPECT_EQ(win->SnapshotIndex(), 1);
    for (const char *command : {"AddSoftShadow1", "AddInnerShadow1", "AutoEnhanceImage1", "RemoveRedEye1"})
        EXPECT_TRUE(win->command(command)->isEnabled()) << command;
    trigger("AddInnerShadow1");
    EXPECT_EQ(win->SnapshotIndex(), 2);
}

} // namespace
