/*
 * Turns one slider position into a picture operation, chosen by a mode word. Showing the dialog
 * copies the word from Globals() into m_mode and sets the slider's range from a table. From then
 * on each slider move or colour click runs values() and operationFor() and requests a preview,
 * while OK stores the same values() in Globals(). Since operationFor() is static and takes the
 * mode and values as arguments, stored values can be turned into an operation without the dialog.
 */
#include "TImagPrmpt1.h"

#include "core/Globals.h"
#include "views/PictureView.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

using namespace lumora::imaging;

namespace {

struct PromptSetUp
{
    const char *mode;
    const char *caption;
    int min, max, start, ticks;
};

// The mode words must match those in operationFor() letter for letter. A word found only here
// would give a working slider with no preview; one found only there would leave the title and
// slider range unset.
constexpr PromptSetUp kModes[] = {
    {"CONTRAST", "Adjust Picture Contrast", 0, 100, 0, 10},
    {"HUE", "Adjust Picture Hue", -180, 180, 0, 25},
    {"SATURATION", "Adjust Picture Saturation", -100, 100, 0, 25},
    {"LUMINOSITY", "Adjust Picture Luminosity", 0, 100, 0, 10},
    {"STRETCH INTENSITY", "Adjust Picture Color Intensites", 0, 255, 0, 25},
    {"GAMMA CORRECT", "Gamma Correct Picture", 1, 50, 2, 2},
    {"ROTATE", "Rotate Picture", 0, 360, 0, 30},
    {"ROUND", "Round Picture Corners", 0, 250, 0, 25},
};

// The comparison is case-sensitive. The result points into the static table, so it stays valid; an
// unknown mode gives null.
const PromptSetUp *setUpFor(const QString &mode)
{
    for (const PromptSetUp &m : kModes)
        if (mode == QLatin1String(m.mode))
            return &m;
    return nullptr;
}

// The position in this list is also the button's id and, for the first three, the channel's index
// in values().
const char *const kColours[] = {"Red", "Green", "Blue", "RBG"};
constexpr int kAllColours = 3; // "RBG": the channels together, which previews nothing

// The colour choice is kept from one use of the prompt to the next.
int g_colour = kAllColours;

} // namespace

TImagPrmpt1::TImagPrmpt1(const QImage &working, QWidget *parent) : AdjustDialog(working, false, parent)
{
    setObjectName(QStringLiteral("TImagPrmpt1"));
    Label1 = label("Label1", QString());
    TrackBar1 = trackBar("TrackBar1");
    Label2 = label("Label2", QString());
    RDCOLOR = new QGroupBox(QStringLiteral(" Color "), this);
    RDCOLOR->setObjectName(QStringLiteral("RDCOLOR"));
    auto *grid = new QGridLayout(RDCOLOR);
    m_colours = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto *b = new QRadioButton(QString::fromLatin1(kColours[i]), RDCOLOR);
        b->setObjectName(QStringLiteral("RDCOLOR") + QString::fromLatin1(kColours[i]));
        m_colours->addButton(b, i);
        grid->addWidget(b, i / 2, i % 2); // two columns
    }
    const auto buttons = addButtons(nullptr, "viewing images and pictures.htm");
    m_ok = buttons[0];
    m_cancel = buttons[1];
    m_help = buttons[2];
    connect(TrackBar1, &QSlider::valueChanged, this, &TImagPrmpt1::TrackBar1Change);
    // idClicked comes from a click, not from setChecked(), so restoring the colour in showEvent
    // starts no preview. The slider has not moved here, so its current position is passed on by
    // hand.
    connect(m_colours, &QButtonGroup::idClicked, this, [this](int id) {
        g_colour = id;
        TrackBar1Change(TrackBar1->value());
    });
    resize(425, 425);
}

void TImagPrmpt1::showEvent(QShowEvent *e)
{
    resize(425, 425);
    m_mode = Globals().PromptMode;
    Label1->setText(Globals().CurrentFile);
    RDCOLOR->hide();
    if (const PromptSetUp *m = setUpFor(m_mode)) {
        setWindowTitle(QString::fromLatin1(m->caption));
        setUpSlider(TrackBar1, m->min, m->max, m->ticks, m->start);
    }
    // Written here because TrackBar1Change leaves the label alone while m_settingUp is set, and an
    // unchanged slider value sends no signal at all.
    Label2->setText(QStringLiteral("Pos: %1").arg(TrackBar1->value()));
    if (m_mode == QLatin1String("STRETCH INTENSITY")) {
        m_colours->button(g_colour)->setChecked(true);
        RDCOLOR->show();
    }
    AdjustDialog::showEvent(e);
}

// Everything is placed from the window's size. At 425 x 425 the picture is 345 x 165 with its
// bottom at 196, so the slider starts at 206 and the colour box at 246. The qMax calls keep widths
// and heights at 40 or more in a small window.
void TImagPrmpt1::resizeEvent(QResizeEvent *e)
{
    const int w = width(), h = height();
    Label1->setGeometry(10, 8, w - 20, 20);
    Image2->setGeometry(40, 32, qMax(w - 80, 40), qMax(h - 260, 40));
    const int sliderTop = Image2->geometry().bottom() + 10;
    TrackBar1->setGeometry(40, sliderTop, qMax(w - 160, 40), 30);
    Label2->setGeometry(w - 110, sliderTop, 70, 30);
    RDCOLOR->setGeometry(40, sliderTop + 40, qMax(w - 80, 40), 80);
    // All three buttons take Cancel's size, which keeps the row symmetrical around it.
    const QSize b = m_cancel->sizeHint();
    const int buttonTop = h - b.height() - 12;
    m_cancel->setGeometry((w - b.width()) / 2, buttonTop, b.width(), b.height());
    m_ok->setGeometry((w - b.width()) / 2 - b.width() - 12, buttonTop, b.width(), b.height());
    m_help->setGeometry((w + b.width()) / 2 + 12, buttonTop, b.width(), b.height());
    AdjustDialog::resizeEvent(e);
}

// With the slider at 120 and Green chosen, STRETCH INTENSITY gives {0, 120, 0}; with "RBG" all
// three stay 0. ROUND uses the position twice, for both of its parameters.
std::array<int, 3> TImagPrmpt1::values() const
{
    const int p = TrackBar1->value();
    if (m_mode == QLatin1String("STRETCH INTENSITY")) {
        std::array<int, 3> channel{0, 0, 0};
        const int chosen = m_colours->checkedId();
        if (chosen >= 0 && chosen < kAllColours)
            channel[size_t(chosen)] = p;
        return channel;
    }
    if (m_mode == QLatin1String("ROUND"))
        return {p, p, 0};
    return {p, 0, 0};
}

void TImagPrmpt1::TrackBar1Change(int position)
{
    if (m_settingUp)
        return;
    Label2->setText(QStringLiteral("Pos: %1").arg(position));
    std::array<int, 3> v = values();
    // Only the preview gets scaled corner values; accept() stores the slider's own numbers.
    if (m_mode == QLatin1String("ROUND"))
        v = {preview()->scaled(v[0]), preview()->scaled(v[1]), 0};
    const auto op = operationFor(m_mode, v, toQColor(Globals().Colors.PictureColor), false);
    if (op)
        preview()->request(op->id, op->params);
}

// The values are stored before the base class accepts, so they are in place once the dialog
// reports its result. ROTATE at 90 leaves 90, 0, 0.
void TImagPrmpt1::accept()
{
    const std::array<int, 3> v = values();
    TGlobals &g = Globals();
    g.PromptValue1 = v[0];
    g.PromptValue2 = v[1];
    g.PromptValue3 = v[2];
    g.StopRequested = false;
    AdjustDialog::accept();
}

// Values a mode does not use are ignored. HUE and LUMINOSITY share "hsl" and differ only in the
// slot filled: -90 becomes {-90, 0, 0} for hue, 40 becomes {0, 0, 40} for luminosity.
std::optional<TableOperation> TImagPrmpt1::operationFor(const QString &mode, const std::array<int, 3> &v,
                                                        const QColor &background, bool keepSize)
{
    if (mode == QLatin1String("CONTRAST"))
        return TableOperation{"contrast", ContrastParams{v[0]}};
    if (mode == QLatin1String("HUE"))
        return TableOperation{"hsl", HslParams{v[0], 0, 0}};
    if (mode == QLatin1String("SATURATION"))
        return TableOperation{"saturation", SaturationParams{v[0]}};
    if (mode == QLatin1String("LUMINOSITY"))
        return TableOperation{"hsl", HslParams{0, 0, v[0]}};
    if (mode == QLatin1String("STRETCH INTENSITY"))
        return TableOperation{"intensity", IntensityParams{v[0], v[1], v[2]}};
    if (mode == QLatin1String("GAMMA CORRECT"))
        return TableOperation{"gamma", GammaParams{double(v[0])}};
    if (mode == QLatin1String("ROTATE"))
        return TableOperation{"rotate", RotateParams{double(v[0]), background, keepSize}};
    if (mode == QLatin1String("ROUND"))
        return TableOperation{"round", RoundParams{v[0], v[1]}};
    return std::nullopt;
}
