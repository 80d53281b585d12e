/*
 * Base for dialogs that preview an adjustment on a reduced copy of the picture. The constructor
 * makes the views and links the preview job to Image2, so a finished render lands there by itself.
 * Each show recolours the views, clears the shared stop flag and puts the unadjusted copy back
 * before the dialog appears. The remaining helpers build the controls, parented to the dialog.
 */
#include "AdjustDialog.h"

#include "core/Globals.h"
#include "ui/HelpRequests.h"
#include "ui/SchemeStyle.h"
#include "views/PictureView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

using lumora::imaging::PictureView;

namespace {

// Previews are rendered at about the size the views show them.
constexpr QSize kPreviewBox(400, 400);

PictureView *pictureView(QWidget *parent, const char *name)
{
    auto *view = new PictureView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setMinimumSize(200, 160);
    view->setAutoFit(true);
    // The view is also the connection's context object, so the connection ends with it and the
    // captured pointer can't outlive it.
    QObject::connect(view, &PictureView::doubleClicked, view, [view] { toggleViewFit(view); });
    return view;
}

} // namespace

void toggleViewFit(PictureView *view)
{
    // With only one of the two on, fit is false: both go off and the zoom returns to 100. The next
    // double-click finds both off and turns both on.
    const bool fit = !view->autoStretch() && !view->autoShrink();
    view->setAutoStretch(fit);
    view->setAutoShrink(fit);
    if (!fit)
        view->setZoomPercent(100);
}

AdjustDialog::AdjustDialog(const QImage &working, bool beforeView, QWidget *parent)
    : QDialog(parent), m_preview(new PreviewJob(working, kPreviewBox, this))
{
    setModal(true);
    if (beforeView)
        Image1 = pictureView(this, "Image1");
    Image2 = pictureView(this, "Image2");
    connect(m_preview, &PreviewJob::ready, Image2, [this](const QImage &shown) { Image2->setImage(shown); });
}

void AdjustDialog::showEvent(QShowEvent *e)
{
    applyScheme(this, {SchemeRow::Dialog, SchemeRow::Button, SchemeRow::HotKey});
    const TColorScheme &c = Globals().Colors;
    // Image1 is null unless the constructor was given beforeView, hence the test.
    for (PictureView *v : {Image1, Image2})
        if (v)
            v->setBackgroundGradient(toQColor(c.PictureColor), toQColor(c.PictureColorEnd));
    // A cancel leaves this flag set, so without the reset the next dialog shown would start out as
    // already stopped.
    Globals().StopRequested = false;
    if (Image1)
        Image1->setImage(m_preview->reduced());
    reload();
    QDialog::showEvent(e);
}

void AdjustDialog::reload()
{
    Image2->setImage(m_preview->reduced());
}

void AdjustDialog::reject()
{
    // Set before the base class closes the dialog, so code that resumes after exec() already sees
    // it.
    Globals().StopRequested = true;
    QDialog::reject();
}

std::array<QPushButton *, 3> AdjustDialog::addButtons(QHBoxLayout *row, const char *helpTopic)
{
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    auto *help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("HelpBtn"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // reject is virtual, so naming the base method still runs the override above, which sets the
    // stop flag.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The lambda keeps its own QString, so helpTopic needs to last only for this call.
    const QString topic = QString::fromLatin1(helpTopic);
    connect(help, &QPushButton::clicked, this, [topic] { requestHelp(topic); });
    // With a null row the buttons still belong to the dialog, and the caller places them from the
    // returned array.
    if (row)
        for (QPushButton *b : {ok, cancel, help})
            row->addWidget(b);
    return {ok, cancel, help};
}

// Needs a dialog built with beforeView true, as Image1 goes straight into the row. Call it once,
// because it installs the dialog's top layout.
void AdjustDialog::stackRows(QLabel *title, std::initializer_list<QLayout *> rows, QLayout *buttons)
{
    auto *views = new QHBoxLayout;
    views->addWidget(Image1);
    views->addWidget(Image2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(views, 1);
    for (QLayout *row : rows)
        layout->addLayout(row);
    layout->addLayout(buttons);
}

QLabel *AdjustDialog::label(const char *name, const QString &text)
{
    auto *l = new QLabel(text, this);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QSlider *AdjustDialog::trackBar(const char *name)
{
    auto *s = new QSlider(Qt::Horizontal, this);
    s->setObjectName(QString::fromLatin1(name));
    s->setTickPosition(QSlider::TicksBelow);
    return s;
}

void AdjustDialog::setUpSlider(QSlider *slider, int min, int max, int ticks, int start)
{
    // Restoring the earlier value, not false, lets a caller that has already set the flag keep it
    // set across several sliders.
    const bool was = m_settingUp;
    m_settingUp = true;
    // The flag must be up by now: setRange can move the value itself. A slider at 0 given the
    // range 10 to 100 jumps to 10 and emits valueChanged, which a handler must ignore by testing
    // m_settingUp.
    slider->setRange(min, max);
    slider->setTickInterval(ticks);
    slider->setPageStep(ticks);
    slider->setValue(start);
    m_settingUp = was;
}
