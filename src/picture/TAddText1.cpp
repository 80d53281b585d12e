/*
 * Collects a text and its look and leaves them in Globals().Drawing. Font and colour choices are
 * written there as soon as they are confirmed, and paintChoices then redraws the box, labels and
 * swatches from the globals, so the widgets hold no second copy of them. Text, frame and angle
 * stay in their widgets until accept stores them. StopRequested tells the caller how the dialog
 * ended: showEvent and accept clear it, reject sets it.
 */
#include "TAddText1.h"

#include "core/ColorScheme.h"
#include "core/Globals.h"
#include "ui/HelpRequests.h"
#include "ui/PushButton.h"
#include "ui/SchemeStyle.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {

// A label that works as its button: a click, or a double-click, does what
// the button does. (The dialog a click opens is modal, so the second press
// of a double-click finds it and never reaches the label.)
class ClickLabel : public QLabel
{
public:
    // Takes over the callback by move; the label keeps it for as long as it lives.
    ClickLabel(const char *name, const char *caption, std::function<void()> onClick, QWidget *parent)
        : QLabel(QString::fromLatin1(caption), parent), m_onClick(std::move(onClick))
    {
        setObjectName(QString::fromLatin1(name));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Acts on release, as a button does, and only for the left button with the pointer still over
    // the label, so dragging off cancels the click. The exchange stands first in the condition so
    // that the flag is cleared whatever the other tests give.
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // The release ending a double-click was answered by the double-click.
        if (std::exchange(m_doubleClicked, false) || e->button() != Qt::LeftButton ||
            !rect().contains(e->position().toPoint()))
            return;
        m_onClick();
    }
    // Qt sends press, release, double-click, release. The first release has run the callback, this
    // event runs it again, and the flag makes the last release do nothing; without it a
    // double-click would run the callback three times.
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        m_doubleClicked = true;
        if (e->button() == Qt::LeftButton)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
    bool m_doubleClicked = false;
};

// The user's own colour on one widget (not the scheme's).
void paintIn(QWidget *w, const QString &selector, int stored, const QString &more = QString())
{
    // The selector confines the rule to the given kind of widget, and a widget's own sheet takes
    // precedence over those of its parents. An empty `more` leaves a rule with the colour alone.
    w->setStyleSheet(QStringLiteral("%1 { color: %2; %3 }").arg(selector, cssColor(stored), more));
}

} // namespace

TAddText1::TAddText1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAddText1"));
    setWindowTitle(QStringLiteral("Add Text to Image or Picture"));
    setModal(true);

    auto *heading = new QLabel(QStringLiteral("Enter Text, Select Font, Select Text Color, Click OK"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    // Turns off the editor's built-in context menu, so that the signal connected below opens
    // m_textMenu in its place.
    Text1->setContextMenuPolicy(Qt::CustomContextMenu);
    m_textMenu = new QMenu(Text1);
    m_textMenu->setObjectName(QStringLiteral("PopupMenu1"));
    // Adds one menu entry that calls a QPlainTextEdit slot directly on Text1. m_textMenu has to
    // exist before the first call.
    const auto entry = [this](const char *name, const char *caption, void (QPlainTextEdit::*act)()) {
        QAction *a = m_textMenu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, Text1, act);
    };
    entry("Copy1", "Copy", &QPlainTextEdit::copy);
    entry("Cut1", "Cut", &QPlainTextEdit::cut);
    entry("Paste1", "Paste", &QPlainTextEdit::paste);
    // For a scrolling widget the signal's position is relative to the viewport, hence the mapping
    // through viewport() and not through Text1 itself.
    connect(Text1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_textMenu->popup(Text1->viewport()->mapToGlobal(at)); });

    // One row of the grid: a button and the clickable label beside it, both running `pick`.
    // `shown` points to the member that receives the label, so paintChoices can reach it later.
    struct Choice
    {
        const char *button, *face, *hint, *label, *caption;
        std::function<void()> pick;
        QLabel **shown;
    };
    // The table lives only as long as the constructor, but the connections and labels keep their
    // own copies of `pick`. Globals() is looked up inside the handlers, when a click happens.
    const Choice choices[] = {
        {"FontBtn", "Aa", "Select Font", "FontLbl", "Set Text Font", [this] { FontBtnClick(); },
         &m_fontLabel},
        {"TextClrBtn", "", "Select Font Primary Color", "TextClrLbl", "Set Text Color",
         [this] { pickColor(&Globals().Drawing.AddTextColor); }, &m_colorLabel},
        {"TexShwClrBtn", "", "Select Font Shadow Color", "TexShwClrLbl", "Set Shadow Color",
         [this] { pickColor(&Globals().Drawing.AddTextShadowColor); }, &m_shadowLabel},
        {"TextHLghtClrBtn", "", "Select Font Highlight Color", "TextHLghtClrLbl", "Set HiLite Color",
         [this] { pickColor(&Globals().Drawing.AddTextHighlightColor); }, &m_highlightLabel},
        {"TextRectClrBtn", "", "Select Font Rectangular Color", "TextRectClrLbl", "Set Rectangle and Color",
         [this] { pickColor(&Globals().Drawing.AddTextRectColor); }, &m_rectLabel},
    };
    auto *grid = new QGridLayout;
    int row = 0;
    for (const Choice &c : choices) {
        // The colour buttons show their colour (paintChoices).
        QPushButton *b = pushButton(this, c.button, c.face, c.hint);
        // Button and label get the same callback, so the two ways of choosing cannot drift apart.
        connect(b, &QPushButton::clicked, this, c.pick);
        *c.shown = new ClickLabel(c.label, c.caption, c.pick, this);
        grid->addWidget(b, row, 0);
        grid->addWidget(*c.shown, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);

    CHKRECTANGLE = new QCheckBox(QStringLiteral("Draw Rectangle around Text"), this);
    CHKRECTANGLE->setObjectName(QStringLiteral("CHKRECTANGLE"));
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(0, 360);
    auto *angle = new QHBoxLayout;
    angle->addWidget(new QLabel(QStringLiteral("Select Angle for Text:"), this));
    angle->addWidget(SpinEdit1);
    angle->addStretch();

    QPushButton *ok = pushButton(this, "OKBtn", "OK", "Create Text and Add to Picture");
    QPushButton *cancel = pushButton(this, "CancelBtn", "Cancel", "Cancel Create Text and Add to Picture");
    QPushButton *help = pushButton(this, "HelpBtn", "Help", "Help with Creating Text on Picture");
    connect(ok, &QPushButton::clicked, this, &TAddText1::accept);
    connect(cancel, &QPushButton::clicked, this, &TAddText1::reject);
    connect(help, &QPushButton::clicked, this,
            [] { requestHelp(QStringLiteral("adding text to pictures and images.htm")); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {ok, cancel, help})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(Text1, 1);
    layout->addLayout(grid);
    layout->addWidget(CHKRECTANGLE);
    layout->addLayout(angle);
    layout->addLayout(buttons);
    resize(420, 420);
}

// Restores the frame and angle from the last OK, dropping changes made before a Cancel. The text
// is left alone on purpose of reuse: whatever stood in the box is still there. The scheme is
// applied first, and paintChoices then puts the user's colours on top.
void TAddText1::showEvent(QShowEvent *e)
{
    applyScheme(this, {SchemeRow::Dialog, SchemeRow::Button, SchemeRow::HotKey});
    TGlobals &g = Globals();
    g.StopRequested = false;
    CHKRECTANGLE->setChecked(g.Drawing.AddTextRectangle);
    SpinEdit1->setValue(g.Drawing.AddTextAngle);
    paintChoices();
    QDialog::showEvent(e);
}

// Builds the font from the stored choices, starting from the dialog's own font so that an empty
// AddTextFont keeps the dialog's family. The style flags are set whether on or off; otherwise a
// bold or italic dialog font would show through.
QFont TAddText1::chosenFont() const
{
    const TGlobals::DrawingChoices &d = Globals().Drawing;
    QFont f = font();
    if (!d.AddTextFont.isEmpty())
        f.setFamily(d.AddTextFont);
    // Qt requires a point size above zero, so a stored 0 becomes 1.
    f.setPointSize(qMax(1, d.AddTextSize));
    f.setBold(d.AddTextBold);
    f.setItalic(d.AddTextItalic);
    f.setUnderline(d.AddTextUnderline);
    f.setStrikeOut(d.AddTextStrikeOut);
    return f;
}

// Redraws what depends on the stored font and colours. It reads the globals afresh, so callers
// store their change first and then call it.
void TAddText1::paintChoices()
{
    const TGlobals::DrawingChoices &d = Globals().Drawing;
    const QFont f = chosenFont();
    Text1->setFont(f);
    // The sheet names the weight too: a bold scheme would otherwise make
    // every text bold whatever the font dialog said.
    paintIn(
        Text1, QStringLiteral("QPlainTextEdit"), d.AddTextColor,
        QStringLiteral("font-weight: %1;").arg(f.bold() ? QStringLiteral("bold") : QStringLiteral("normal")));
    // The label takes the family but keeps its own size and style, so a 72 point choice does not
    // stretch the grid row.
    QFont labelFont = m_fontLabel->font();
    labelFont.setFamily(f.family());
    m_fontLabel->setFont(labelFont);
    // The font label shares the text colour, so it previews family and colour together.
    const std::pair<QLabel *, int> labels[] = {{m_fontLabel, d.AddTextColor},
                                               {m_colorLabel, d.AddTextColor},
                                               {m_shadowLabel, d.AddTextShadowColor},
                                               {m_highlightLabel, d.AddTextHighlightColor},
                                               {m_rectLabel, d.AddTextRectColor}};
    for (const auto &[label, colour] : labels)
        paintIn(label, QStringLiteral("QLabel"), colour);
    // These names have to match the button names in the constructor, since findChild gives null
    // for an unknown one and the result is used unchecked.
    const std::pair<const char *, int> swatches[] = {{"TextClrBtn", d.AddTextColor},
                                                     {"TexShwClrBtn", d.AddTextShadowColor},
                                                     {"TextHLghtClrBtn", d.AddTextHighlightColor},
                                                     {"TextRectClrBtn", d.AddTextRectColor}};
    for (const auto &[name, colour] : swatches)
        findChild<QPushButton *>(QString::fromLatin1(name))->setIcon(colorSwatch(toQColor(colour)));
}

// Opens the font dialog on the current choice and copies the answer into the globals field by
// field. Cancelling returns no font and leaves them untouched.
void TAddText1::FontBtnClick()
{
    const std::optional<QFont> f = chooseFont(this, chosenFont());
    if (!f)
        return;
    TGlobals::DrawingChoices &d = Globals().Drawing;
    d.AddTextFont = f->family();
    // pointSize() is -1 for a font sized in pixels; the previous size is kept then.
    if (f->pointSize() > 0)
        d.AddTextSize = f->pointSize();
    d.AddTextBold = f->bold();
    d.AddTextItalic = f->italic();
    d.AddTextUnderline = f->underline();
    d.AddTextStrikeOut = f->strikeOut();
    paintChoices();
}

// `field` points into Globals().Drawing, so the assignment is the store itself and needs no
// further step on OK.
void TAddText1::pickColor(int *field)
{
    const std::optional<QColor> c = chooseColor(this, toQColor(*field));
    if (!c)
        return;
    *field = fromQColor(*c);
    paintChoices();
}

// Stores what the handlers have not stored yet; font and colours are in the globals already.
void TAddText1::accept()
{
    TGlobals &g = Globals();
    QString text = Text1->toPlainText();
    // toPlainText separates lines with a bare LF. "ab", LF, "cd" has 5 characters and is stored as
    // 6. The change is made on a copy, so the box keeps its text as typed.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    g.Drawing.AddTextString = text;
    g.Drawing.AddTextRectangle = CHKRECTANGLE->isChecked();
    g.Drawing.AddTextAngle = SpinEdit1->value();
    g.StopRequested = false;
    QDialog::accept();
}

// Leaves the text, frame and angle of the last OK in the globals. Fonts and colours confirmed
// before the Cancel remain as well.
void TAddText1::reject()
{
    Globals().StopRequested = true;
    QDialog::reject();
}
