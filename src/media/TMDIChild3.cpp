/*
 * Runs a player window from construction to close. The constructor builds and connects the widgets
 * but loads nothing; the first show event reads the global settings, starts the disc or the play
 * control, then picks the view in front. From there the control's state changes walk the play
 * list, and Timer1's ticks move the pictures or the panel's colours. Both depend on flags in
 * Globals(), which closing the window clears. Queue, pictures and disc device have to be handed
 * over before the window is shown.
 */
#include "TMDIChild3.h"

#include "FittedPicture.h"
#include "MediaControl.h"
#include "ShaderPanel.h"
#include "core/Globals.h"
#include "ui/ChildPlacement.h"
#include "ui/SchemeStyle.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSlider>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

const char *const addToPlayListHint = "Add Video, Music, or Sound File to Play List";

// The controls that mean nothing for a disc track.
const char *const playControlOnly[] = {"PrevBtn",    "NextBtn", "CaptureBtn", "MedMaxBtn",
                                       "MedBtnSave", "ReptBtn", "MuteBtn"};

// Gives the suffix in capitals with its dot, so comparisons ignore case: "track01.cda" gives
// ".CDA", "film.tar.gz" gives ".GZ", and a name without a suffix gives an empty string.
QString extensionOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toUpper();
}

} // namespace

TMDIChild3::TMDIChild3(MediaSource source, QWidget *parent) : QWidget(parent), m_source(std::move(source))
{
    setObjectName(QStringLiteral("TMDIChild3"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_source.path);
    const QFileInfo info(m_source.path);
    m_fileSize = info.isFile() ? info.size() : 0;

    MediaPlayer1 = new MediaControl(this);
    Frame1 = new ShaderPanel(this);
    Frame1->setText(info.fileName());
    Image1 = new FittedPicture(this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &TMDIChild3::TimerTick);

    auto *bar = new QWidget(this);
    // The order matters: buildMenus hangs the popup menu on a toolbar button, and connectControl
    // and setAddToPlayListEnabled look up buttons and actions by name, which must exist by then.
    buildToolbar(bar);
    buildMenus();
    connectControl();
    setAddToPlayListEnabled(false);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("MessageLabel"));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setMargin(8);
    m_message->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(bar);
    layout->addWidget(m_message);
    m_views = new QStackedLayout;
    m_views->addWidget(MediaPlayer1);
    m_views->addWidget(Frame1);
    m_views->addWidget(Image1);
    layout->addLayout(m_views, 1);

    connect(MediaPlayer1, &MediaControl::stateChanged, this, &TMDIChild3::onStateChanged);
    connect(MediaPlayer1, &MediaControl::errorOccurred, this, [this](const QString &reason) {
        showMessage(QStringLiteral("%1 cannot be played: %2")
                        .arg(QDir::toNativeSeparators(MediaPlayer1->sourcefile()), reason));
    });
    connect(MediaPlayer1, &MediaControl::videoSizeKnown, this, [this] {
        updateGeometry();
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            ChildPlacement::fitToContent(frame);
    });
}

// A flag set for a running export tells it to stop. It is held by a shared pointer, so whoever
// else holds it can still read it once the window is gone.
TMDIChild3::~TMDIChild3()
{
    if (m_exportCancel)
        *m_exportCancel = true;
}

void TMDIChild3::setPlayList(const QStringList &queue, int position)
{
    m_queue = queue;
    m_playListPosition = position;
}

void TMDIChild3::setQuickShowPictures(const QStringList &pictures)
{
    m_pictures = pictures;
}

// startCd keeps a device given here instead of making its own. The transport buttons go to the
// disc as soon as m_cd is set, so hand one over only for a CD track.
void TMDIChild3::setCdAudio(std::unique_ptr<CdAudio> device)
{
    m_cd = std::move(device);
}

void TMDIChild3::setAddToPlayListEnabled(bool on)
{
    QToolButton *add = button("AddMedBtn");
    add->setEnabled(on);
    add->setToolTip(on ? QString::fromLatin1(addToPlayListHint)
                       : QString::fromLatin1(addToPlayListHint) +
                             QStringLiteral(" (needs the album editor, not yet part of the program)"));
}

QString TMDIChild3::Message() const
{
    return m_message->isHidden() ? QString() : m_message->text();
}

QSize TMDIChild3::sizeHint() const
{
    // The video at its own size under the bars; a panel of a useful size
    // for sound and pictures.
    const QSize bar = TrackBar1->parentWidget()->sizeHint();
    QSize view(480, 300);
    if (m_views->currentWidget() == MediaPlayer1 && MediaPlayer1->videoSize().isValid())
        view = MediaPlayer1->videoSize();
    // A 320 x 240 video under a 700 x 30 bar and a menu 22 high asks for 700 x 292. The message
    // label is not counted.
    return {std::max(view.width(), bar.width()),
            view.height() + bar.height() + MainMenu1->sizeHint().height()};
}

void TMDIChild3::showMessage(const QString &text)
{
    m_message->setText(text);
    m_message->show();
}

void TMDIChild3::applyColors()
{
    const TGlobals &g = Globals();
    applyScheme(this, {SchemeRow::Main, SchemeRow::Toolbar});
    QPalette picture = Image1->palette();
    picture.setColor(QPalette::Window, toQColor(g.Colors.PictureColor));
    Image1->setPalette(picture);
    MediaPlayer1->setPalette(picture);
    const QColor from = toQColor(g.Colors.MainColorStart);
    const QColor to = toQColor(g.Colors.MainColorEnd);
    Frame1->setColors({from, to, to, from, toQColor(g.Colors.MainTextColor)});
    QToolButton *capture = button("CaptureBtn");
    QFont font = capture->font();
    font.setBold(g.BoldText);
    capture->setFont(font);
}

void TMDIChild3::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show event also comes when the window is shown again; the file must start only once.
    if (m_shown)
        return;
    m_shown = true;
    ChildPlacement::maximizeIfAsked(this);
    TGlobals &g = Globals();
    applyColors();

    if (m_source.cdAudio)
        startCd();
    else
        startPlayControl();

    // One timer serves both the pictures and the colour cycle: a QuickShowInterval of 2000 gives a
    // tick every 3000 ms.
    Timer1->setInterval(int(std::lround(g.QuickShowInterval * 1.5)));
    // Chosen after startCd or startPlayControl, since those set a view of their own; the last
    // choice wins, so pictures go before the panel.
    if (m_source.isMusic || m_source.isSound) {
        m_views->setCurrentWidget(Frame1);
        setPicture(button("AddMedBtn"),
                   m_source.isMusic ? QStringLiteral("AddMusic.Bmp") : QStringLiteral("AddSound.Bmp"),
                   "list-add");
    }
    if (g.QuickShowOn) {
        m_views->setCurrentWidget(Image1);
        m_firstPicture = m_nextPicture = 0;
        nextSlide();
    }
    // Video needs no ticks: the cycle and the pictures are for the panels.
    if (!m_source.isVideo)
        Timer1->start();
    if (!m_source.cdAudio)
        emit startFileChanged(m_source.path);
    g.TipsMode = 77;
    if (g.ShowStartTips)
        emit tipsRequested(77);
}

void TMDIChild3::startCd()
{
    for (const char *name : playControlOnly)
        button(name)->setEnabled(false);
    TrackBar1->setEnabled(false);
    TrackBar2->setEnabled(false);
    m_views->setCurrentWidget(Frame1);
    if (!m_cd)
        m_cd = makeDiscAudio();
    const QString problem = m_cd->open();
    if (!problem.isEmpty()) {
        showMessage(
            QStringLiteral("%1 cannot be played: %2").arg(QDir::toNativeSeparators(m_source.path), problem));
        return;
    }
    // The n-th track file of a disc's folder is the n-th track.
    for (int i = 0; i < m_source.cdTrackIndex; ++i)
        m_cd->next();
    // With cdTrackIndex 2, next() has run twice by now, leading from the first track to the third.
    m_cd->play();
    Frame1->setText(QStringLiteral("Track %1").arg(m_cd->currentTrack()));
}

void TMDIChild3::startPlayControl()
{
    const TGlobals &g = Globals();
    m_views->setCurrentWidget(MediaPlayer1);
    m_maximised = g.PlayerReduced;
    MediaPlayer1->setVideoWindowSizeMode(m_maximised ? 0 : 2);
    MediaPlayer1->setVolume(g.PlayerVolume);
    {
        // The slider stops at -1, so a stored 0 would be shown as -1; with its signal on, that
        // clamped value would go back to the control and into the globals.
        const QSignalBlocker quiet(TrackBar1);
        TrackBar1->setValue(g.PlayerVolume);
    }
    MediaPlayer1->setSourcefile(m_source.path);
}

bool TMDIChild3::event(QEvent *e)
{
    // Coming back to a player makes its file the one to reopen. The control is asked, not
    // m_source, since a play list may have moved on; before the first show it has been given no
    // file.
    if (e->type() == QEvent::WindowActivate && m_shown && !m_source.cdAudio) {
        const QString ext = extensionOf(MediaPlayer1->sourcefile());
        if (ext != QLatin1String(".DAT") && ext != QLatin1String(".CDA"))
            emit startFileChanged(MediaPlayer1->sourcefile());
    }
    return QWidget::event(e);
}

void TMDIChild3::onStateChanged(int lastState, int state)
{
    TGlobals &g = Globals();
    // (1, 1): the file has played to its end and come to rest.
    if (lastState != 1 || state != 1 || !g.PlayListRunning)
        return;
    // With three entries and position 1, the first end loads entry 2; the next makes the position
    // 3, which ends the list and clears the running flag.
    ++m_playListPosition;
    if (m_playListPosition >= m_queue.size()) {
        g.PlayListRunning = false;
        return;
    }
    MediaPlayer1->setSourcefile(m_queue.at(m_playListPosition));
    setWindowTitle(MediaPlayer1->sourcefile());
    Frame1->setText(QFileInfo(MediaPlayer1->sourcefile()).fileName());
}

void TMDIChild3::TimerTick()
{
    if (m_source.isVideo)
        return;
    const TGlobals &g = Globals();
    if (g.PlayListRunning && g.QuickShowOn) {
        nextSlide();
        return;
    }
    Frame1->setColors(colorCycleStep(m_colorStep));
    m_colorStep = (m_colorStep + 1) % colorCycleSteps;
}

// With three pictures, the call in showEvent shows the first, two ticks show the others, the third
// tick only goes back to the start and the fourth shows the first again. The index moves on before
// the file is checked, so a missing picture uses up its tick.
void TMDIChild3::nextSlide()
{
    if (m_nextPicture >= m_pictures.size()) {
        // The album starts again on the next tick.
        m_nextPicture = m_firstPicture;
        return;
    }
    const QString file = m_pictures.at(m_nextPicture++);
    // A missing or unreadable picture is passed over; the last one stays.
    // The transition takes its own five seconds, whatever the display time.
    if (QFileInfo(file).isFile())
        Image1->loadWithTransition(file, Globals().Albums.QuickShowTransition, 5000);
}

// The name is fixed, so each capture goes to the same file; frameCaptured is sent only when the
// control reports the picture saved.
void TMDIChild3::CaptureFrame()
{
    const QString folder = Globals().AppFolder + QStringLiteral("/Pictures");
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/a.Bmp");
    if (MediaPlayer1->SaveStillPicture(file))
        emit frameCaptured(file);
}

void TMDIChild3::closeEvent(QCloseEvent *event)
{
    TGlobals &g = Globals();
    Timer1->stop();
    // Cleared before Stop(), so a state change caused by stopping cannot make onStateChanged load
    // the next file.
    g.PlayListRunning = false;
    MediaPlayer1->Stop();
    if (m_cd)
        m_cd->close();
    g.QuickShowOn = false;
    QWidget::closeEvent(event);
}
