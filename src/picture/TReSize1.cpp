/*
 * Builds the resize dialog and keeps its two number fields in proportion. The fields are filled
 * from the shared globals each time the dialog is shown, not in the constructor. After that, a
 * change in one field computes the other from the picture's size, with m_following stopping the
 * two handlers from calling each other in turn. Only accept() writes the sizes back.
 */
#include "TReSize1.h"

#include "ResizeMath.h"
#include "core/Globals.h"
#include "ui/HelpRequests.h"
#include "ui/SchemeStyle.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// setValue() clamps to this range as well, so a side computed by the proportion rule stops at
// 9999.
QSpinBox *sizeSpin(const char *name, const char *hint, QWidget *parent)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(0, 9999);
    spin->setToolTip(QString::fromLatin1(hint));
    return spin;
}

// Both boxes start ticked. Showing the dialog again doesn't reset them, so the same object keeps
// the user's last choice.
QCheckBox *checkBox(const char *name, const char *caption, QWidget *parent)
{
    auto *box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(true);
    return box;
}

} // namespace

TReSize1::TReSize1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TReSize1"));
    setWindowTitle(QStringLiteral("ReSize Picture or Image"));
    setModal(true);

    SpinHeight1 = sizeSpin("SpinHeight1", "Enter or Select Picture Height", this);
    SpinWidth1 = sizeSpin("SpinWidth1", "Enter or Select Picture Width", this);
    CHKASPECT =
        checkBox("CHKASPECT", "Maintain Picture Aspect Ratio (Width / Height) Relative Positions", this);
    CHKRESAMPLE = checkBox("CHKRESAMPLE", "Resample Picture (Smooth Edges)", this);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setToolTip(QStringLiteral("ReSize Picture or Image"));
    // Enter in a number field is passed on to the dialog, which presses the
    // default button: Enter acts as OK.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setToolTip(QStringLiteral("Close ReSize Picture Window"));
    auto *help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("HelpBtn"));
    help->setToolTip(QStringLiteral("Help with ReSize Picture Window"));

    connect(SpinHeight1, &QSpinBox::valueChanged, this, &TReSize1::SpinHeight1Change);
    connect(SpinWidth1, &QSpinBox::valueChanged, this, &TReSize1::SpinWidth1Change);
    connect(ok, &QPushButton::clicked, this, &TReSize1::accept);
    connect(cancel, &QPushButton::clicked, this, &TReSize1::reject);
    // Passing the dialog as context ends the connection when the dialog is destroyed.
    connect(help, &QPushButton::clicked, this,
            [] { requestHelp(QStringLiteral("Altering a Picture or Image.htm")); });

    auto *sizes = new QFormLayout;
    sizes->addRow(QStringLiteral("Picture Height:"), SpinHeight1);
    sizes->addRow(QStringLiteral("Picture Width:"), SpinWidth1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {ok, cancel, help})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(sizes);
    layout->addWidget(CHKASPECT);
    layout->addWidget(CHKRESAMPLE);
    layout->addLayout(buttons);
}

void TReSize1::showEvent(QShowEvent *e)
{
    applyScheme(this, {SchemeRow::Dialog, SchemeRow::Button, SchemeRow::HotKey});
    // The selection's own size is shown as it is, not bent to the picture's
    // proportions.
    m_following = true;
    // Each setValue() that changes a field runs its handler at once. Without the flag, setting the
    // height would rewrite the width, and setting the width would then rewrite the height.
    SpinHeight1->setValue(Globals().SelHeight);
    SpinWidth1->setValue(Globals().SelWidth);
    m_following = false;
    QDialog::showEvent(e);
}

// The picture's width and height are passed in that order because the width is the side wanted:
// for an 800 x 600 picture, a height of 300 calls for a width of 400. Ticking the box changes
// nothing by itself; the rule runs at the next edit.
void TReSize1::SpinHeight1Change(int height)
{
    if (m_following || !CHKASPECT->isChecked())
        return;
    const auto width = resizemath::proportionalSide(height, Globals().PictureWidth, Globals().PictureHeight);
    // Without a proportional value the other field keeps what it has.
    if (!width)
        return;
    // The write below calls SpinWidth1Change() before it returns. The flag makes that call leave
    // at once, so rounding can't come back and alter the number being typed.
    m_following = true;
    SpinWidth1->setValue(*width);
    m_following = false;
}

// The mirror of SpinHeight1Change(), with the picture's sides swapped in the call.
void TReSize1::SpinWidth1Change(int width)
{
    if (m_following || !CHKASPECT->isChecked())
        return;
    const auto height = resizemath::proportionalSide(width, Globals().PictureHeight, Globals().PictureWidth);
    if (!height)
        return;
    m_following = true;
    SpinHeight1->setValue(*height);
    m_following = false;
}

// The globals are filled before QDialog::accept() ends the dialog, so its caller finds them ready.
// PictureChanged is set even if the size is the same as before.
void TReSize1::accept()
{
    TGlobals &g = Globals();
    g.SelHeight = SpinHeight1->value();
    g.SelWidth = SpinWidth1->value();
    g.ResizeResample = CHKRESAMPLE->isChecked();
    g.PictureChanged = true;
    g.StopRequested = false;
    QDialog::accept();
}

void TReSize1::reject()
{
    // The sizes and the resample choice in the globals stay untouched, so this flag is what tells
    // a cancelled dialog from an accepted one.
    Globals().StopRequested = true;
    QDialog::reject();
}
