/*
 * Plays one show as a modal dialog. runShow settles the settings and file lists, places the window
 * and creates the loader and the runner, which live until exec returns. showEvent starts the
 * runner and Timer1 keeps polling it; the runner acts on the window through the ShowStage methods.
 * showPicture sets the two images and the start time of an effect, and drawFrame derives each
 * frame from them until the slide stands still. Since handlers can run outside a show or after a
 * nested message box, they test m_runner before using it.
 */
#include "TSLSRun1.h"

#include "ShowFileDialog.h"
#include "ShowTiming.h"
#include "SlideCanvas.h"
#include "core/Globals.h"
#include "imaging/Transitions.h"
#include "media/MediaControl.h"
#include "ui/MessageBoxes.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>

using namespace lumora::slideshow;

namespace {

// Frames of an effect are drawn this often; each shows where the effect
// stands by the clock, so a late frame is simply skipped.
constexpr int kFrameMs = 15;
// The show's clock is looked at at least this often.
constexpr int kLongestWaitMs = 50;

} // namespace

TSLSRun1::TSLSRun1(QWidget *parent) : QDialog(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TSLSRun1"));
    setWindowTitle(QStringLiteral("Run Slide Show"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    Image1 = new SlideCanvas(QStringLiteral("Image1"), this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Timer1Timer starts it again after each poll, with a wait that fits what is due next.
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TSLSRun1::Timer1Timer);
    m_frameTimer = new QTimer(this);
    m_frameTimer->setTimerType(Qt::PreciseTimer);
    m_frameTimer->setInterval(kFrameMs);
    connect(m_frameTimer, &QTimer::timeout, this, &TSLSRun1::drawFrame);
}

TSLSRun1::~TSLSRun1() = default;

// Settings are layered: player defaults, then screen share and centring from the globals, then the
// show file, whose values also go back to the globals. An unreadable file returns false before any
// loader, runner or media player is made.
bool TSLSRun1::runShow(const PlayerStart &start)
{
    TGlobals &g = Globals();
    SlideShow show;
    show.settings = playerDefaults();
    show.settings.ScreenPercent = g.Slides.ScreenPercent;
    show.settings.CenterWindow = g.Slides.CenterWindow;
    if (start.kind == PlayerStart::OnFolder) {
        show.pictures = start.pictures;
        show.audio = start.audio;
    } else {
        // The given file name counts only for a start from the editor; a blank one leads to the
        // open dialog.
        QString file = start.kind == PlayerStart::FromEditor ? start.showFile.trimmed() : QString();
        if (file.isEmpty())
            file = askOpenShowFile(parentWidget());
        // Cancelled: an empty show, over at its first tick.
        if (!file.isEmpty()) {
            if (!readSlideShow(file, show))
                return false;
            g.Slides.ScreenPercent = show.settings.ScreenPercent;
            g.Slides.CenterWindow = show.settings.CenterWindow;
        }
    }

    QRect screen(QPoint(0, 0), m_screenSize);
    if (m_screenSize.isEmpty()) {
        const QScreen *s = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        screen = s->geometry();
    }
    // The rectangle is worked out from a corner at 0,0 and then moved to the screen in use: on a
    // second screen that begins at x = 1920, everything shifts by 1920.
    const QRect placed = playerGeometry(screen.size(), g.Slides.ScreenPercent, g.Slides.CenterWindow)
                             .translated(screen.topLeft());
    setGeometry(placed);
    Image1->setGeometry(rect());
    const SlideLook look = lookOf(show.settings);
    // An empty image composed with the show's look gives a blank slide of full size, from which
    // the first transition can start.
    Image1->setFrame(composeSlide(QImage(), placed.size(), look));

    m_pictures = show.pictures;
    m_shown.clear();
    m_loader = std::make_unique<SlideLoader>(placed.size(), look);
    if (!m_pictures.isEmpty())
        m_loader->prefetch(m_pictures.constFirst());
    // In a show without audio MediaPlayer1 stays null, and the audio methods below check for that.
    if (!show.audio.isEmpty()) {
        MediaPlayer1 = new MediaControl(this);
        MediaPlayer1->setObjectName(QStringLiteral("MediaPlayer1"));
        MediaPlayer1->setGeometry(0, 0, 10, 10);
        MediaPlayer1->hide();
    }
    m_elapsed.start();
    ShowRunner::Clock clock = m_clock ? m_clock : ShowRunner::Clock([this] { return m_elapsed.elapsed(); });
    // ShowStage is a private base, so the conversion has to happen here inside the class;
    // make_unique could not do it from outside.
    ShowStage &stage = *this;
    m_runner = std::make_unique<ShowRunner>(show.settings, show.pictures, show.audio, clock, stage);

    // Blocks until the dialog is closed or accepted. The show event arrives within this call, so
    // loader and runner must already be in place.
    exec();

    // The timers stop before the objects their handlers use are destroyed. The player is deleted
    // and set to null so that a following silent run does not find an old one.
    Timer1->stop();
    m_frameTimer->stop();
    m_runner.reset();
    m_loader.reset();
    delete MediaPlayer1;
    MediaPlayer1 = nullptr;
    return true;
}

void TSLSRun1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_runner && !m_runner->finished()) {
        m_runner->start();
        // A wait of 0 lets the first poll come from the event loop, after the show event has been
        // dealt with.
        Timer1->start(0);
    }
}

void TSLSRun1::Timer1Timer()
{
    if (!m_runner)
        return;
    m_runner->poll();
    // The wait is kept between 1 and 50 ms: something due in 400 ms is looked at again after 50,
    // in 20 ms after 20, and something overdue after 1. The runner is tested again because poll
    // can open a message box, whose event loop handles other events meanwhile.
    if (m_runner && !m_runner->finished())
        Timer1->start(static_cast<int>(std::clamp<qint64>(m_runner->msUntilDue(), 1, kLongestWaitMs)));
}

void TSLSRun1::prefetchNext()
{
    // Picture numbers count from 1 and the list from 0, so number 3 is m_pictures[2]. A number
    // past the end asks for nothing.
    const int next = m_runner->currentPicture();
    if (next >= 1 && next <= m_pictures.size())
        m_loader->prefetch(m_pictures[next - 1]);
}

void TSLSRun1::showPicture(int, const QString &path)
{
    m_shown << path;
    m_to = m_loader->take(path);
    const QSize slideSize = m_to.slide.size();
    const ShowSettings &s = m_runner->settings();
    m_from = Image1->frame();
    // In mode 3 the starting image is the rotation's last frame instead of what is on the screen,
    // so the transition continues from where the rotation ended. The projection must be computed
    // as in drawFrame; a screen factor of 0.5 gives 225.
    if (s.EffectMode == 3) {
        const int projection = static_cast<int>(std::lround(screenFactor(s.ScreenPercent) * 450));
        m_from = rotationFrame(m_to.picture, slideSize, RotationFrames - 1, projection, lookOf(s));
    }
    // A transition needs two images of equal size, so a starting image that does not fit is
    // replaced by a blank slide.
    if (m_from.size() != slideSize)
        m_from = composeSlide(QImage(), slideSize, lookOf(s));
    // Taken after the slide has been loaded, so time spent waiting for the decoder does not
    // shorten the effect.
    m_effectStart = m_runner->now();
    prefetchNext();
    // Drawing the still slide stops the frames again.
    m_frameTimer->start();
    drawFrame();
}

void TSLSRun1::drawFrame()
{
    // While paused the last frame stays on the screen.
    if (!m_runner || m_runner->paused())
        return;
    const ShowSettings &s = m_runner->settings();
    const EffectFrame f = effectAt(s, m_runner->now() - m_effectStart);
    switch (f.kind) {
    case EffectFrame::Rotation: {
        const int projection = static_cast<int>(std::lround(screenFactor(s.ScreenPercent) * 450));
        Image1->setFrame(
            rotationFrame(m_to.picture, m_to.slide.size(), f.rotationFrame, projection, lookOf(s)));
        break;
    }
    case EffectFrame::Transition: {
        QImage out(m_to.slide.size(), QImage::Format_RGB32);
        lumora::imaging::transitions::byType(transitionType(s.TransitionNo))
            .render(out, m_from, m_to.slide, f.t);
        Image1->setFrame(out);
        break;
    }
    case EffectFrame::Still:
        Image1->setFrame(m_to.slide);
        // Nothing more changes until the next picture, and showPicture starts the timer again.
        m_frameTimer->stop();
        break;
    }
}

void TSLSRun1::missingPicture(const QString &path)
{
    // The message box below holds this call until it is closed, so the next slide is requested
    // first and can load meanwhile.
    prefetchNext();
    Msg::error(this,
               QStringLiteral("File : ") + path + QStringLiteral(" Cannot be Displayed - Check File Path "));
}

int TSLSRun1::audioState() const
{
    return MediaPlayer1 ? MediaPlayer1->PlayState() : 0;
}

void TSLSRun1::playAudio(const QString &path)
{
    if (!MediaPlayer1)
        return;
    MediaPlayer1->setEnabled(true);
    // The volume is set before the file, because playback begins with the assignment.
    MediaPlayer1->setVolume(Globals().PlayerVolume);
    // Assigning the file runs it.
    MediaPlayer1->setSourcefile(path);
    MediaPlayer1->hide();
}

void TSLSRun1::pauseAudio()
{
    if (MediaPlayer1 && MediaPlayer1->PlayState() == 3)
        MediaPlayer1->Pause();
}

void TSLSRun1::resumeAudio()
{
    if (MediaPlayer1 && MediaPlayer1->PlayState() == 2)
        MediaPlayer1->Run();
}

void TSLSRun1::stopAudio()
{
    if (MediaPlayer1)
        MediaPlayer1->Stop();
}

// accept makes exec return in runShow, which then destroys the runner. That must not happen here,
// since the runner may be the caller.
void TSLSRun1::finish()
{
    Timer1->stop();
    m_frameTimer->stop();
    accept();
}

void TSLSRun1::keyPressEvent(QKeyEvent *event)
{
    if (!m_runner) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Esc goes to the runner and not to QDialog, whose own handling would reject the dialog.
        m_runner->stop();
        return;
    }
    if (event->key() == Qt::Key_P && !m_runner->paused()) {
        m_runner->pause();
        // The box keeps the show paused until it is closed. Its event loop can let the show end
        // meanwhile, hence the test before resuming.
        Msg::error(this, QStringLiteral("Pausing . . . Click OK to Continue..."));
        if (m_runner)
            m_runner->resume();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Covers closing by the window system as well: the audio is silenced first, then the runner, if
// there is one, is told to stop.
void TSLSRun1::closeEvent(QCloseEvent *event)
{
    stopAudio();
    if (m_runner)
        m_runner->stop();
    QDialog::closeEvent(event);
}
