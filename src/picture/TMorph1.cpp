/*
 * Builds a strip of frames that turns a source picture into a target picture, guided by lines
 * drawn in both views, and saves it as AVI or GIF. Lines and selections made in one view are
 * carried to the other, as the two sets belong together by position. CreateBtnClick() copies
 * pictures and lines and hands them to a worker thread; progress comes back through a queued
 * signal, and Created() takes the result over on the window's thread. m_stop tells the running
 * worker to give up, and the destructor waits for that worker to end.
 */
#include "TMorph1.h"

#include "MorphLineView.h"
#include "codecs/AnimationFiles.h"
#include "codecs/CodecRegistry.h"
#include "core/ColorScheme.h"
#include "core/Globals.h"
#include "imaging/MorphLines.h"
#include "ui/HelpRequests.h"
#include "ui/MessageBoxes.h"
#include "ui/OpenDialogFilter.h"
#include "ui/PushButton.h"
#include "ui/SchemeStyle.h"
#include "views/ThumbnailGrid.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

using lumora::imaging::MorphLines;
using lumora::imaging::PictureView;
using lumora::imaging::ThumbnailGrid;

namespace {

const QSize kThumbnail(130, 175);

// The save dialog's "AVI File|*.AVI|GIF File|*.GIF" in Qt's form.
const QStringList kSaveFilters{QStringLiteral("AVI File (*.AVI *.avi)"),
                               QStringLiteral("GIF File (*.GIF *.gif)")};

MorphLineView *lineView(QWidget *parent, const char *name)
{
    auto *view = new MorphLineView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setAutoFit(true);
    view->setMinimumSize(320, 240);
    return view;
}

} // namespace

TMorph1::TMorph1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TMorph1"));
    setWindowTitle(QStringLiteral("Morph Images and Pictures"));
    m_bands.setMaxThreadCount(QThread::idealThreadCount());
    // One thread for the run itself, so runs cannot overlap; the bands pool is separate, so the
    // run does not use up a thread of the pool it hands to the morph.
    m_runner.setMaxThreadCount(1);

    SourceView = lineView(this, "SourceView");
    TargetView = lineView(this, "TargetView");
    OpenSourceBtn = pushButton(this, "OpenSourceBtn", "Open", "Open Source Picture");
    OpenTargetBtn = pushButton(this, "OpenTargetBtn", "Open", "Open Target Picture");
    AddLinesBtn = pushButton(this, "AddLinesBtn", "Add Lines", "Add Lines to Target for Reference.");
    EditLinesBtn = pushButton(this, "EditLinesBtn", "Edit", "Remove Lines");
    SaveBtn = pushButton(this, "SaveBtn", "Save", "Save Source and Target Pictures.");
    CreateBtn = pushButton(this, "CreateBtn", "Create",
                           "Create Video Strip. You must add at Least one Line to Target for reference.");
    StopBtn = pushButton(this, "StopBtn", "Stop", "Stop Creating the Video Strip.");
    StopBtn->setEnabled(false);
    OKBtn = pushButton(this, "OKBtn", "OK", "Save TO AVI File");
    CancelBtn = pushButton(this, "CancelBtn", "Close", "Close Window");
    auto *help = pushButton(this, "HelpBtn", "Help", "Help with Morphing Images and Pictures.");

    // "Add Lines" and "Edit" stay pressed in turn; "Add Lines" starts pressed.
    auto *modes = new QButtonGroup(this);
    for (QPushButton *b : {AddLinesBtn, EditLinesBtn}) {
        b->setCheckable(true);
        modes->addButton(b);
    }
    modes->setExclusive(true);
    AddLinesBtn->setChecked(true);

    Edit1 = new QSpinBox(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setRange(0, 64);
    Edit1->setValue(16);
    Edit1->setToolTip(QStringLiteral("Select Number of Frames"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 16);
    ProgressBar1->setValue(0);

    ImageEnMView1 = new ThumbnailGrid(this);
    ImageEnMView1->setObjectName(QStringLiteral("ImageEnMView1"));
    ImageEnMView1->setThumbnailSize(kThumbnail);
    ImageEnMView1->setMinimumHeight(kThumbnail.height() + 60);
    ImageEnView1 = new PictureView(this);
    ImageEnView1->setObjectName(QStringLiteral("ImageEnView1"));
    ImageEnView1->setAutoFit(true);
    ImageEnView1->setMinimumSize(240, 180);
    CurrentFrame = new QScrollBar(Qt::Horizontal, this);
    CurrentFrame->setObjectName(QStringLiteral("CurrentFrame"));
    CurrentFrame->setRange(0, 0);

    // The path goes in by reference to the member, so a successful open updates the remembered
    // source or target path directly.
    connect(OpenSourceBtn, &QPushButton::clicked, this,
            [this] { OpenBtnClick(SourceView, m_sourcePath, QStringLiteral("Open Source Picture")); });
    connect(OpenTargetBtn, &QPushButton::clicked, this,
            [this] { OpenBtnClick(TargetView, m_targetPath, QStringLiteral("Open Target Picture")); });
    connect(AddLinesBtn, &QPushButton::clicked, this, &TMorph1::AddLinesBtnClick);
    connect(EditLinesBtn, &QPushButton::clicked, this, &TMorph1::EditLinesBtnClick);
    connect(SaveBtn, &QPushButton::clicked, this, &TMorph1::SaveBtnClick);
    connect(CreateBtn, &QPushButton::clicked, this, &TMorph1::CreateBtnClick);
    connect(StopBtn, &QPushButton::clicked, this, &TMorph1::StopBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TMorph1::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TMorph1::close);
    connect(help, &QPushButton::clicked, this,
            [] { requestHelp(QStringLiteral("morphing_images_and_pictures.htm")); });
    connect(CurrentFrame, &QScrollBar::valueChanged, this, &TMorph1::CurrentFrameChange);
    // The signal is emitted from the run, off the window's thread; queueing it makes the bar
    // change on the window's own thread. setValue takes the first argument, the frames done, and
    // the total is dropped.
    connect(this, &TMorph1::frameDone, ProgressBar1, &QProgressBar::setValue, Qt::QueuedConnection);
    connect(&m_watcher, &QFutureWatcher<Sequence>::finished, this, &TMorph1::Created);
    for (MorphLineView *view : {SourceView, TargetView}) {
        connect(view, &MorphLineView::lineDrawn, this, [this, view](const QLineF &l) { LineDrawn(view, l); });
        connect(view, &MorphLineView::linesSelected, this,
                [this, view](const QList<int> &indexes) { LinesSelected(view, indexes); });
        connect(view, &MorphLineView::deleteRequested, this, &TMorph1::DeleteLines);
    }

    auto *pictures = new QGridLayout;
    pictures->addWidget(new QLabel(QStringLiteral("Source"), this), 0, 0);
    pictures->addWidget(new QLabel(QStringLiteral("Target"), this), 0, 1);
    pictures->addWidget(SourceView, 1, 0);
    pictures->addWidget(TargetView, 1, 1);
    pictures->addWidget(OpenSourceBtn, 2, 0, Qt::AlignLeft);
    pictures->addWidget(OpenTargetBtn, 2, 1, Qt::AlignLeft);
    auto *tools = new QHBoxLayout;
    for (QPushButton *b : {AddLinesBtn, EditLinesBtn, SaveBtn})
        tools->addWidget(b);
    tools->addSpacing(12);
    tools->addWidget(new QLabel(QStringLiteral("Frames:"), this));
    tools->addWidget(Edit1);
    tools->addWidget(CreateBtn);
    tools->addWidget(StopBtn);
    tools->addWidget(ProgressBar1, 1);
    auto *preview = new QVBoxLayout;
    preview->addWidget(ImageEnView1, 1);
    preview->addWidget(CurrentFrame);
    auto *results = new QHBoxLayout;
    results->addWidget(ImageEnMView1, 2);
    results->addLayout(preview, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {OKBtn, CancelBtn, help})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(pictures, 3);
    layout->addLayout(tools);
    layout->addLayout(results, 2);
    layout->addLayout(buttons);
}

TMorph1::~TMorph1()
{
    // The worker uses m_stop, m_bands and the frameDone signal of this object, so it must have
    // ended before the members are destroyed.
    stopCreating();
}

void TMorph1::showEvent(QShowEvent *event)
{
    applyScheme(this, {SchemeRow::Dialog, SchemeRow::Button, SchemeRow::HotKey});
    const TColorScheme &c = Globals().Colors;
    ThumbnailGrid::Colours colours;
    colours.background = toQColor(c.PictureColor);
    colours.cell = toQColor(c.ThumbColor);
    colours.text = toQColor(c.ThumbTextColor);
    colours.selection = toQColor(c.ThumbSelectColor);
    ImageEnMView1->setColours(colours);
    for (PictureView *v :
         {static_cast<PictureView *>(SourceView), static_cast<PictureView *>(TargetView), ImageEnView1})
        v->setBackgroundGradient(toQColor(c.PictureColor), toQColor(c.PictureColorEnd));
    // Each showing starts with both off: Create comes on with a click on Add Lines, OK when a run
    // has finished without being stopped.
    CreateBtn->setEnabled(false);
    OKBtn->setEnabled(false);
    QDialog::showEvent(event);
}

void TMorph1::hideEvent(QHideEvent *event)
{
    // Nobody sees a hidden dialog's strip fill: a run still going ends when
    // the dialog is put away (not when the desktop minimises it).
    if (!event->spontaneous())
        m_stop = true;
    QDialog::hideEvent(event);
}

void TMorph1::stopCreating()
{
    // The flag goes first; waiting without it would block the window until the whole sequence was
    // made. With no run going the wait returns at once.
    m_stop = true;
    m_watcher.waitForFinished();
}

bool TMorph1::OpenSource(const QString &path)
{
    return OpenPicture(SourceView, m_sourcePath, path);
}

bool TMorph1::OpenTarget(const QString &path)
{
    return OpenPicture(TargetView, m_targetPath, path);
}

bool TMorph1::OpenPicture(MorphLineView *view, QString &keptPath, const QString &path)
{
    const lumora::codecs::DecodeResult r = lumora::codecs::decodeFile(path);
    // A failed read returns before the view or keptPath is touched, so the earlier picture and its
    // path stay.
    if (!r.ok()) {
        Msg::error(this, Msg::fileProblem(
                             QStringLiteral("Lumora could not open %1.").arg(QFileInfo(path).fileName()),
                             r.error, QLatin1StringView(Msg::kOpenAdvice)));
        return false;
    }
    // A picture stored at one bit stays black and white, which the morph
    // refuses; every other one is taken as 24-bit colour.
    view->setImage(r.facts.bitsPerPixel == 1 ? r.image.convertToFormat(QImage::Format_Mono)
                                             : lumora::imaging::toMorphPicture(r.image));
    // The path is kept only for a picture that was read, since SaveBtnClick() derives the name of
    // the lines file from it.
    keptPath = path;
    const QString linesPath = lumora::imaging::morphLinesPath(path);
    if (QFileInfo::exists(linesPath))
        view->setLines(lumora::imaging::readMorphLines(linesPath));
    return true;
}

void TMorph1::OpenBtnClick(MorphLineView *view, QString &keptPath, const QString &caption)
{
    const QString folder = keptPath.isEmpty() ? QString() : QFileInfo(keptPath).absolutePath();
    QFileDialog OpenDialog1(this, caption, folder);
    OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1.setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1.setFileMode(QFileDialog::ExistingFile);
    OpenDialog1.setNameFilters(OpenDialogFilters());
    if (OpenDialog1.exec() != QDialog::Accepted || OpenDialog1.selectedFiles().isEmpty())
        return;
    OpenPicture(view, keptPath, OpenDialog1.selectedFiles().first());
}

void TMorph1::AddLinesBtnClick()
{
    // A click also arrives when the button is already pressed in, as it is at the start, so it
    // enables Create though the mode stays the same. During a run Create stays off.
    CreateBtn->setEnabled(!isCreating());
    if (!AddLinesBtn->isChecked())
        return;
    for (MorphLineView *view : {SourceView, TargetView})
        view->setMode(MorphLineView::Mode::Draw);
}

void TMorph1::EditLinesBtnClick()
{
    if (!EditLinesBtn->isChecked())
        return;
    for (MorphLineView *view : {SourceView, TargetView})
        view->setMode(MorphLineView::Mode::Select);
}

MorphLineView *TMorph1::other(MorphLineView *view) const
{
    return view == SourceView ? TargetView : SourceView;
}

// Passes the line on with the same coordinates. LinesSelected() carries indexes across, which only
// mean the same line while both lists keep the same order.
void TMorph1::LineDrawn(MorphLineView *view, const QLineF &line)
{
    // addLine clears the other view's selection as well.
    other(view)->addLine(line);
}

void TMorph1::LinesSelected(MorphLineView *view, const QList<int> &indexes)
{
    if (m_mirroring)
        return;
    // Setting the selection may make the other view report a selection of its own, which would
    // come back here and go round again; the flag ends it after one step.
    m_mirroring = true;
    other(view)->setSelectedLines(indexes);
    m_mirroring = false;
}

// Empties both views whichever one asked, and wholly, not just the selected lines, so no line is
// left without its counterpart.
void TMorph1::DeleteLines()
{
    for (MorphLineView *view : {SourceView, TargetView})
        view->setLines({});
}

void TMorph1::SaveBtnClick()
{
    const std::pair<MorphLineView *, QString> sides[] = {{SourceView, m_sourcePath},
                                                         {TargetView, m_targetPath}};
    for (const auto &[view, picture] : sides) {
        // A side with no opened picture has no path to derive a file name from and is passed over;
        // a failed write on one side does not keep the other from being saved.
        if (picture.isEmpty())
            continue;
        const QString path = lumora::imaging::morphLinesPath(picture);
        if (!lumora::imaging::writeMorphLines(path, view->lines()))
            Msg::error(this,
                       Msg::fileProblem(QStringLiteral("Lumora could not save the lines to %1.").arg(path),
                                        QString(), QLatin1StringView(Msg::kSaveAdvice)));
    }
}

void TMorph1::CreateBtnClick()
{
    if (isCreating())
        return;
    const int n = Edit1->value();
    // A range of 0 to 0 would turn the bar into Qt's endless busy display, so 0 frames still gets
    // an upper end of 1.
    ProgressBar1->setRange(0, qMax(n, 1));
    ProgressBar1->setValue(0);
    ImageEnMView1->clear();
    m_frames.clear();
    ImageEnView1->setImage(QImage());
    // Cleared before the worker starts: a flag left from Stop or from hiding the dialog would
    // otherwise make Created() throw the new result away.
    m_stop = false;
    CreateBtn->setEnabled(false);
    StopBtn->setEnabled(true);
    setCursor(Qt::BusyCursor);
    // Copied here on the window's thread, so the worker never touches a widget and later changes
    // in the views do not reach the run. Qt's images share their pixels until one is changed, so
    // the copies are cheap.
    const QImage source = SourceView->image(), target = TargetView->image();
    const MorphLines sourceLines = SourceView->lines(), targetLines = TargetView->lines();
    const QSize box = ImageEnMView1->thumbnailSize();
    lumora::imaging::MorphRun run;
    // The flag and the pool are members of the dialog, which is why the destructor waits for the
    // run.
    run.stop = &m_stop;
    run.pool = &m_bands;
    run.frameDone = [this](int done, int total) { emit frameDone(done, total); };
    m_watcher.setFuture(QtConcurrent::run(&m_runner, [=] {
        Sequence s;
        s.frames = lumora::imaging::morphSequence(source, sourceLines, target, targetLines, n, run);
        // Scaling is done here on the worker, so Created() only has to put finished thumbnails
        // into the grid.
        for (const QImage &frame : std::as_const(s.frames))
            s.thumbnails << frame.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return s;
    }));
}

void TMorph1::StopBtnClick()
{
    m_stop = true;
}

void TMorph1::Created()
{
    unsetCursor();
    StopBtn->setEnabled(false);
    CreateBtn->setEnabled(true);
    // A stopped run may have delivered only part of its frames, so its result is dropped; strip
    // and m_frames stay empty as CreateBtnClick() left them.
    if (m_stop) {
        ProgressBar1->setValue(0);
        return;
    }
    const Sequence s = m_watcher.result();
    m_frames = s.frames;
    // Labels count from 1, so m_frames[0] appears as Frame 1.
    for (int i = 0; i < s.thumbnails.size(); ++i)
        ImageEnMView1->setThumbnail(ImageEnMView1->addItem(QString(), QStringLiteral("Frame %1").arg(i + 1)),
                                    s.thumbnails[i]);
    // Blocked because setRange and setValue report only an actual change; the direct call below
    // shows frame 0 once in either case. With 10 frames the range is 0 to 9, and with none qMax
    // turns -1 into 0.
    const QSignalBlocker quiet(CurrentFrame);
    // Every frame of the strip can be looked at, the target (the last) too.
    CurrentFrame->setRange(0, qMax(0, int(m_frames.size()) - 1));
    CurrentFrame->setValue(0);
    CurrentFrameChange(0);
    OKBtn->setEnabled(true);
}

void TMorph1::CurrentFrameChange(int index)
{
    // An index outside the frames clears the preview, which covers the call with 0 after an empty
    // result.
    ImageEnView1->setImage(index >= 0 && index < m_frames.size() ? m_frames[index] : QImage());
}

void TMorph1::OKBtnClick()
{
    if (SourceView->pictureSize() != TargetView->pictureSize()) {
        Msg::info(this, QStringLiteral(
                            "All Images In the above Viewer need to be the same size to create an AVI File"));
        return;
    }
    const QString folder = m_sourcePath.isEmpty() ? QString() : QFileInfo(m_sourcePath).absolutePath();
    QFileDialog SaveDialog1(this, QStringLiteral("Save"), folder);
    SaveDialog1.setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1.setOption(QFileDialog::DontUseNativeDialog);
    // The replace question below is the program's own.
    SaveDialog1.setOption(QFileDialog::DontConfirmOverwrite);
    SaveDialog1.setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1.setNameFilters(kSaveFilters);
    if (SaveDialog1.exec() == QDialog::Accepted && !SaveDialog1.selectedFiles().isEmpty()) {
        // The selected filter decides the format, not the typed name.
        const bool gif = SaveDialog1.selectedNameFilter() == kSaveFilters[1];
        QString target = SaveDialog1.selectedFiles().first();
        const QString ext = gif ? QStringLiteral("gif") : QStringLiteral("avi");
        // Compares the last suffix without regard to case: with the GIF filter clip.GIF stays,
        // clip becomes clip.gif and clip.avi becomes clip.avi.gif. It runs before the existence
        // check, so the replace question names the file really written.
        if (QFileInfo(target).suffix().compare(ext, Qt::CaseInsensitive) != 0)
            target += QLatin1Char('.') + ext;
        // An empty strip has no frames to write.
        if (!m_frames.isEmpty() && (!QFileInfo::exists(target) ||
                                    Msg::askYesNo(this, QStringLiteral("Do You want to Replace File - ") +
                                                            target + QStringLiteral("?")))) {
            setCursor(Qt::WaitCursor);
            const QString error = gif ? lumora::codecs::writeAnimatedGif(m_frames, target)
                                      : lumora::codecs::writeAviVideo(m_frames, target);
            unsetCursor();
            if (!error.isEmpty())
                Msg::error(this, Msg::fileProblem(QStringLiteral("Lumora could not save %1.").arg(target),
                                                  error, QLatin1StringView(Msg::kSaveAdvice)));
        }
    }
    // Reached after saving, cancelling or declining to replace alike. Closing hides the dialog,
    // and hideEvent() then stops a run still going.
    close();
}
