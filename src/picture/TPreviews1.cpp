/*
 * Drives the preview dialog from a table that turns up to five slider values into one operation id
 * with its parameters. Picking a list row runs showPage(), which sets the sliders up for that page
 * and then calls sliderChange() to request a preview. Preview and final result both go through
 * operationAt(): the first with the reduced picture's size and scale, the second with the full
 * size and a scale of 1. Pages are looked up by their visible name, so the strings in the two page
 * lists must match those in kPages exactly.
 */
#include "TPreviews1.h"

#include "core/Globals.h"
#include "views/PictureView.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

using namespace lumora::imaging;

namespace {

// A null label marks a slider the page doesn't use. Pages list only the sliders they need, and
// aggregate initialization leaves the rest of the five null.
struct PageSlider
{
    const char *label;
    int min, max, start;
};

// What a page applies: its slider values, the size of the picture it works
// on and the factor by which pixel lengths are reduced for the preview.
struct PageContext
{
    // All five raw slider values, including those of hidden sliders, which still hold what an
    // earlier page left there. A page must read only the entries it declares sliders for.
    std::array<int, 5> v;
    QSize size;
    double scale;
    QColor background;
    bool keepSize;
    // Rounds to the nearest pixel and can give 0: a length of 1 at scale 0.25 becomes 0. Pages
    // that need at least one pixel clamp the result themselves.
    int px(int length) const { return int(std::lround(length * scale)); }
};

struct Page
{
    const char *name;
    PageSlider sliders[5];
    // A plain function pointer, so the lambdas below can't capture anything and take all their
    // input from the context.
    TableOperation (*make)(const PageContext &c);
};

// Pages without an operation of their own use the nearest one of the
// table: HSV the HSL shift, FFT a low-pass (Gaussian) blur, the user filter
// the nine preset kernels, the bump map the emboss kernel and the morph
// filters the median.
const Page kPages[] = {
    {"Contrast",
     {{"Contrast", -100, 100, 0}},
     [](const PageContext &c) {
         return TableOperation{"contrast", ContrastParams{c.v[0]}};
     }},
    {"HSV",
     {{"Hue", -180, 180, 0}, {"Saturation", -100, 100, 0}, {"Value", -100, 100, 0}},
     [](const PageContext &c) {
         return TableOperation{"hsl", HslParams{c.v[0], c.v[1], c.v[2]}};
     }},
    {"HSL",
     {{"Hue", -180, 180, 0}, {"Saturation", -100, 100, 0}, {"Luminosity", -100, 100, 0}},
     [](const PageContext &c) {
         return TableOperation{"hsl", HslParams{c.v[0], c.v[1], c.v[2]}};
     }},
    {"RGB",
     {{"Red", -255, 255, 0}, {"Green", -255, 255, 0}, {"Blue", -255, 255, 0}},
     [](const PageContext &c) {
         return TableOperation{"intensity", IntensityParams{c.v[0], c.v[1], c.v[2]}};
     }},
    {"Equalization",
     {},
     [](const PageContext &) {
         return TableOperation{"equalize", EqualizeParams{}};
     }},
    {"FFT",
     {{"Low Pass Radius", 0, 30, 2}},
     [](const PageContext &c) {
         // The radius stays fractional instead of going through px(): 2 at scale 0.25 is passed as
         // 0.5.
         return TableOperation{"blur", BlurParams{c.v[0] * c.scale}};
     }},
    {"Gamma Correction",
     {{"Gamma x 10", 1, 50, 10}},
     [](const PageContext &c) {
         // The slider counts tenths, so 10 means a gamma of 1.0, and its minimum of 1 keeps the
         // gamma above zero.
         return TableOperation{"gamma", GammaParams{c.v[0] / 10.0}};
     }},
    {"Sharpen",
     {{"Sharpen", -1000, 1000, 0}},
     [](const PageContext &c) {
         return TableOperation{"sharpen", SharpenParams{c.v[0], 4}};
     }},
    {"User filter",
     {{"Filter", 0, 8, 0}},
     [](const PageContext &c) {
         // The slider position is cast straight to the enum, so its range of 0 to 8 has to stay in
         // step with the presets.
         return TableOperation{"filter", FilterParams{FilterPreset(c.v[0])}};
     }},
    {"Bump map",
     {},
     [](const PageContext &) {
         return TableOperation{"filter", FilterParams{FilterPreset::Emboss}};
     }},
    {"Lens",
     {{"Centre X %", 0, 100, 50},
      {"Centre Y %", 0, 100, 50},
      {"Size %", 1, 100, 50},
      {"Refraction", -10, 10, 2}},
     [](const PageContext &c) {
         // Percentages of the given size need no scaling: 50 % of an 800 x 600 picture gives 400
         // and 300, and the reduced preview gets the same proportions.
         const int w = c.size.width(), h = c.size.height();
         return TableOperation{"lens", LensParams{w * c.v[0] / 100, h * c.v[1] / 100, w * c.v[2] / 100,
                                                  h * c.v[2] / 100, double(c.v[3])}};
     }},
    {"Wave",
     {{"Amplitude", 0, 50, 5}, {"Wavelength", 1, 200, 40}, {"Phase", 0, 359, 0}},
     [](const PageContext &c) {
         // Amplitude and wavelength are pixel lengths and shrink with the preview, while the phase
         // is passed unscaled. The wavelength is held at 1 or more, since a short one would round
         // to 0.
         return TableOperation{"wave", WaveParams{c.px(c.v[0]), qMax(1, c.px(c.v[1])), c.v[2], false}};
     }},
    {"Morph filters",
     {{"Width", 1, 15, 3}, {"Height", 1, 15, 3}},
     [](const PageContext &c) {
         return TableOperation{"median", MedianParams{qMax(1, c.px(c.v[0])), qMax(1, c.px(c.v[1]))}};
     }},
    {"Rotate",
     {{"Degrees", -180, 180, 0}},
     [](const PageContext &c) {
         // The one page that uses the background colour and keepSize.
         return TableOperation{"rotate", RotateParams{double(c.v[0]), c.background, c.keepSize}};
     }},
};

// Exact, case-sensitive lookup; null when no page has that name.
const Page *pageNamed(const QString &name)
{
    for (const Page &p : kPages)
        if (name == QLatin1String(p.name))
            return &p;
    return nullptr;
}

QStringList pageNames(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *n : names)
        list << QString::fromLatin1(n);
    return list;
}

} // namespace

const QStringList &TPreviews1::resolutionPages()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList pages =
        pageNames({"Contrast", "HSV", "HSL", "RGB", "Equalization", "FFT", "Gamma Correction", "Sharpen"});
    return pages;
}

const QStringList &TPreviews1::effectPages()
{
    static const QStringList pages =
        pageNames({"User filter", "Bump map", "Lens", "Wave", "Morph filters", "Rotate"});
    return pages;
}

TPreviews1::TPreviews1(const QImage &working, const QStringList &pages, QWidget *parent)
    : AdjustDialog(working, false, parent), m_fullSize(working.size())
{
    setObjectName(QStringLiteral("TPreviews1"));
    setWindowTitle(QStringLiteral("Previews"));
    setSizeGripEnabled(true);
    PageList = new QListWidget(this);
    PageList->setObjectName(QStringLiteral("PageList"));
    PageList->addItems(pages);
    PageList->setMaximumWidth(150);
    auto *sliders = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        TrackLabel[i] = label(QByteArray("Label").append(QByteArray::number(i + 1)).constData(), QString());
        TrackBar[i] = trackBar(QByteArray("TrackBar").append(QByteArray::number(i + 1)).constData());
        sliders->addWidget(TrackLabel[i], i, 0);
        sliders->addWidget(TrackBar[i], i, 1);
        connect(TrackBar[i], &QSlider::valueChanged, this, &TPreviews1::sliderChange);
    }
    connect(PageList, &QListWidget::currentRowChanged, this, &TPreviews1::showPage);

    auto *page = new QVBoxLayout;
    page->addWidget(Image2, 1);
    page->addLayout(sliders);
    auto *body = new QHBoxLayout;
    body->addWidget(PageList);
    body->addLayout(page, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    addButtons(buttons, "Viewing Pictures and Images.htm");
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // 536 x 421 at 96 dots per inch, in the middle of the screen.
    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    // The size must be set before the move below, which centres the window by its own rectangle.
    // At 120 dots per inch this gives 670 x 526.
    resize(int(536 * dpi / 96), int(421 * dpi / 96));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Comes last because it triggers showPage(), which needs the sliders, the labels and the
    // connections in place.
    PageList->setCurrentRow(0);
}

void TPreviews1::showPage(int row)
{
    // The row is -1 when nothing is current; every slider is then hidden and no preview is
    // requested.
    const Page *p = row >= 0 ? pageNamed(PageList->item(row)->text()) : nullptr;
    // Changing ranges and values can fire valueChanged for each slider in turn. The flag makes
    // sliderChange() ignore these, so no preview is requested for a half-set page; a single call
    // follows once it is cleared.
    m_settingUp = true;
    for (int i = 0; i < 5; ++i) {
        const PageSlider s = p ? p->sliders[i] : PageSlider{};
        const bool used = s.label != nullptr;
        TrackLabel[i]->setText(used ? QString::fromLatin1(s.label) : QString());
        TrackLabel[i]->setVisible(used);
        TrackBar[i]->setVisible(used);
        // The fourth argument is a tenth of the range but at least 1: 20 for -100 to 100, and 1
        // for 0 to 8, where the division gives 0.
        if (used)
            setUpSlider(TrackBar[i], s.min, s.max, qMax(1, (s.max - s.min) / 10), s.start);
    }
    m_settingUp = false;
    sliderChange();
}

// Returns nothing when no row is current or its name isn't in the table, so callers have to check
// the result.
std::optional<TableOperation> TPreviews1::operationAt(QSize size, double scale, const QColor &background,
                                                      bool keepSize) const
{
    const QListWidgetItem *item = PageList->currentItem();
    const Page *p = item ? pageNamed(item->text()) : nullptr;
    if (!p)
        return std::nullopt;
    PageContext c{{}, size, scale, background, keepSize};
    for (int i = 0; i < 5; ++i)
        c.v[size_t(i)] = TrackBar[i]->value();
    return p->make(c);
}

void TPreviews1::sliderChange()
{
    if (m_settingUp)
        return;
    // The preview always turns with keepSize off and fills with the picture colour, whatever the
    // caller later passes to operation().
    const auto op = operationAt(preview()->reduced().size(), preview()->scale(),
                                toQColor(Globals().Colors.PictureColor), false);
    if (op)
        preview()->request(op->id, op->params);
}

std::optional<TableOperation> TPreviews1::operation(const QColor &background, bool keepSize) const
{
    // With a scale of 1, px() returns lengths unchanged, so slider values count as real pixels of
    // the working picture.
    return operationAt(m_fullSize, 1, background, keepSize);
}

void TPreviews1::accept()
{
    // Cleared before the base class accepts, so the shared flag is already down when the dialog
    // finishes.
    Globals().StopRequested = false;
    AdjustDialog::accept();
}
