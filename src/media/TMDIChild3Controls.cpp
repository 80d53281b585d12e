// The player window's toolbar, menus and popup menu, and what each entry
// does.
#include "MediaControl.h"
#include "TMDIChild3.h"
#include "core/Globals.h"
#include "ui/ButtonPictures.h"
#include "ui/HelpRequests.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <iterator>

namespace {

// The name becomes the button's object name, the key button() finds it by. A name changed here
// must be changed at its lookups in both source files, since a lookup that finds nothing returns
// null.
struct ButtonEntry
{
    const char *name;
    const char *hint;
    const char *theme; // the desktop's icon when the shipped picture is missing
};

const ButtonEntry buttons[] = {
    {"PlayBtn", "Play Music or Video", "media-playback-start"},
    {"PauseBtn", "Pause Media File Play", "media-playback-pause"},
    {"StopBtn", "Stop Media File Play", "media-playback-stop"},
    {"MedStrtBtn", "Go to Begining of File", "media-skip-backward"},
    {"PrevBtn", "Start Video Selection", "go-first"},
    {"NextBtn", "End Video Selection", "go-last"},
    {"MedLastBtn", "", "media-skip-forward"},
    {"CaptureBtn", "Capture Picture Frame", "camera-photo"},
    {"ReptBtn", "Repeat Video", "media-playlist-repeat"},
    {"MedMaxBtn", "View Video at Maximum", "view-fullscreen"},
    {"MuteBtn", "Mute Sound", "audio-volume-high"},
    {"MedBtnSave", "Save Video File", "document-save"},
    {"THelpBtn", "Help with Video Player/Editor", "help-contents"},
    {"PrevFrameBtn", "Show Previous Frame When Stopped.", "media-seek-backward"},
    {"NextFrameBtn", "Show Next Frame When Stopped.", "media-seek-forward"},
    {"AddMedBtn", "Add Video, Music, or Sound File to Play List", "list-add"},
    {"ViewBtn", "Click to View Menu Options", "view-more"},
};

// An entry with empty keys gets no shortcut. The name serves command() as a button's name serves
// button().
struct MenuEntry
{
    const char *name;
    char menu; // 'V' view, 'H' help, 'P' popup
    const char *caption;
    QKeySequence keys;
};

const MenuEntry menuEntries[] = {
    {"MaximizePlayerSize1", 'V', "Maximize Player Size", QKeySequence(Qt::SHIFT | Qt::Key_F1)},
    {"ReducePlayerSize1", 'V', "Reduce Player Size", QKeySequence(Qt::SHIFT | Qt::Key_F2)},
    {"ContinousPlay1", 'V', "Continous Play", QKeySequence(Qt::SHIFT | Qt::Key_F5)},
    {"Stop1", 'V', "Stop", QKeySequence(Qt::SHIFT | Qt::Key_F6)},
    {"Pause1", 'V', "Pause", QKeySequence(Qt::SHIFT | Qt::Key_F7)},
    {"PlayVideofromStart1", 'V', "Play Video from Start", {}},
    {"CaptureStillPicture1", 'V', "Capture Still Picture", QKeySequence(Qt::SHIFT | Qt::Key_F8)},
    {"HelpTableofContents1", 'H', "Help Table of Contents", QKeySequence(Qt::Key_F1)},
    {"HelpIndex1", 'H', "Search for Help Topic", {}},
    {"HelpMultimedia1", 'H', "Help wtih Multimedia Player", {}},
    {"GettingStarted1", 'H', "Getting Started", {}},
    {"QuickTips1", 'H', "Quick Tips", {}},
    {"HelpAbout1", 'H', "About Lumora", {}},
    {"MaximumPlayerSize2", 'P', "Maximum Player Size", {}},
    {"ReducePlayerSize2", 'P', "Reduce Player Size", {}},
    {"ContinousPlay2", 'P', "Continous Play", {}},
    {"Pause2", 'P', "Pause", {}},
    {"Stop2", 'P', "Stop", {}},
    {"Play2", 'P', "Play", {}},
    {"CaptureFrame2", 'P', "Capture Current Frame as Picture", {}},
};

struct RateEntry
{
    const char *name;
    const char *caption;
    double rate;
};

// The place in this table is the number SetRate takes: 0 is 0.25, 3 the recorded rate, 6 is 4.0.
// An entry put in between shifts the numbers for callers. Exactly one rate must be 1.0, the entry
// ticked at the start.
const RateEntry rateEntries[] = {
    {"QuarterRate1", "1/4 Rate", 0.25},
    {"HalfRate1", "1/2 Rate", 0.5},
    {"ThreeQuarterRate1", "3/4 Rate", 0.75},
    {"RecordedRate1", "Recorded Rate", 1.0},
    {"Rate2x1", "Rate x 2", 2.0},
    {"Rate3x1", "Rate x 3", 3.0},
    {"Rate4x1", "Rate x 4", 4.0},
};

} // namespace

// Searches the menus below this window at any depth, so the same names in another player do not
// get in the way. Gives null before buildMenus has run.
QAction *TMDIChild3::command(const char *name) const
{
    return findChild<QAction *>(QString::fromLatin1(name));
}

QToolButton *TMDIChild3::button(const char *name) const
{
    return findChild<QToolButton *>(QString::fromLatin1(name));
}

void TMDIChild3::setPicture(QToolButton *b, const QString &bmp, const char *theme)
{
    b->setIcon(buttonPicture(bmp, theme));
    // Which picture the button shows, for anyone asking (the files may be
    // missing, the choice is still made).
    b->setProperty("picture", bmp);
}

void TMDIChild3::buildToolbar(QWidget *bar)
{
    bar->setObjectName(QStringLiteral("ToolBar1"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(1);
    for (const ButtonEntry &e : buttons) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(e.name));
        b->setToolTip(QString::fromLatin1(e.hint));
        b->setAutoRaise(true);
        b->setIcon(themedIcon(e.theme));
        row->addWidget(b);
    }
    // The bar is already a child of the window, so button() finds the new buttons from here on.
    QToolButton *capture = button("CaptureBtn");
    capture->setText(QStringLiteral("Capture"));
    capture->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setPicture(button("ReptBtn"), QStringLiteral("Undo3.Bmp"), "media-playlist-repeat");
    setPicture(button("MuteBtn"), QStringLiteral("Sound.Bmp"), "audio-volume-high");

    TrackBar1 = new QSlider(Qt::Horizontal, bar);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setToolTip(QStringLiteral("Volume Control"));
    TrackBar1->setRange(-10000, -1);
    TrackBar1->setPageStep(500);
    // Set before connectControl, so this value reaches neither the control nor the globals;
    // startPlayControl puts the stored volume here later.
    TrackBar1->setValue(-600);
    TrackBar1->setMaximumWidth(120);
    row->addWidget(TrackBar1);
    TrackBar2 = new QSlider(Qt::Horizontal, bar);
    TrackBar2->setObjectName(QStringLiteral("TrackBar2"));
    TrackBar2->setToolTip(QStringLiteral("Track Media File Playing"));
    // Tracking positions pass between slider and control unconverted, so this range has to match
    // the control's scale; 5000 is the middle of the slider.
    TrackBar2->setRange(0, 10000);
    TrackBar2->setPageStep(500);
    row->addWidget(TrackBar2, 1);
}

void TMDIChild3::buildMenus()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *view = MainMenu1->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("ViewMenu"));
    QMenu *help = MainMenu1->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));

    for (const MenuEntry &e : menuEntries) {
        // Any letter but V and H lands in the popup menu.
        QMenu *menu = e.menu == 'V' ? view : e.menu == 'H' ? help : PopupMenu1;
        QAction *a = menu->addAction(QString::fromLatin1(e.caption));
        a->setObjectName(QString::fromLatin1(e.name));
        a->setShortcut(e.keys);
        // Several players share the main window: each one's keys are its
        // own while it has the keyboard.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A shortcut with this context works only within widgets that hold the action. Added to
        // the menu alone, its keys would not work while the focus is in the player.
        addAction(a);
    }
    QAction *continuous = command("ContinousPlay1");
    continuous->setCheckable(true);
    continuous->setProperty("imageIndex", 83);

    PopupMenu1->addSeparator();
    // The group is exclusive by default: ticking one rate clears the one before.
    m_rates = new QActionGroup(this);
    for (const RateEntry &e : rateEntries) {
        QAction *a = PopupMenu1->addAction(QString::fromLatin1(e.caption));
        a->setObjectName(QString::fromLatin1(e.name));
        a->setCheckable(true);
        a->setChecked(e.rate == 1.0);
        m_rates->addAction(a);
    }
    // The group keeps its actions in the order added, so i fits rateEntries. The triggered signal
    // comes from the user's choice and not from setChecked(), so SetRate can tick an entry without
    // being called again.
    for (int i = 0; i < int(std::size(rateEntries)); ++i)
        connect(m_rates->actions().at(i), &QAction::triggered, this, [this, i] { SetRate(i); });

    QToolButton *viewButton = button("ViewBtn");
    viewButton->setMenu(PopupMenu1);
    // A press opens the menu at once, so connectControl needs no slot for this button.
    viewButton->setPopupMode(QToolButton::InstantPopup);
}

// An entry out of range takes the nearest end: -2 sets the rate 0.25, 9 sets 4.0. The tick is set
// here too, for calls that do not come from the menu.
void TMDIChild3::SetRate(int entry)
{
    const int index = std::clamp(entry, 0, int(std::size(rateEntries)) - 1);
    m_rates->actions().at(index)->setChecked(true);
    MediaPlayer1->setRate(rateEntries[index].rate);
}

// Runs in the constructor, before there is a disc device. The slots therefore test m_cd when they
// are called, not here: it is set later by setCdAudio or startCd, and from then on decides where
// the transport goes.
void TMDIChild3::connectControl()
{
    MediaControl *c = MediaPlayer1;
    // The helpers take lambdas and member functions alike. With this as the receiver, the
    // connections end with the window.
    const auto onButton = [this](const char *name, auto slot) {
        connect(button(name), &QToolButton::clicked, this, slot);
    };
    const auto onCommand = [this](const char *name, auto slot) {
        connect(command(name), &QAction::triggered, this, slot);
    };
    // The transport goes to the disc for a CD track, to the control else.
    const auto play = [this, c] { m_cd ? m_cd->play() : c->Run(); };
    const auto pause = [this, c] { m_cd ? m_cd->pause() : c->Pause(); };
    const auto stop = [this, c] { m_cd ? m_cd->stop() : c->Stop(); };
    onButton("PlayBtn", play);
    onButton("PauseBtn", pause);
    onButton("StopBtn", stop);
    // On a disc these two step by a track; in a file they jump to its ends.
    onButton("MedStrtBtn", [this, c] { m_cd ? m_cd->previous() : c->SeekToStart(); });
    onButton("MedLastBtn", [this, c] { m_cd ? m_cd->next() : c->SeekToEnd(); });
    // No disc branch is needed: startCd disables both marking buttons.
    onButton("PrevBtn", [c] { c->MarkSelectionStart(); });
    onButton("NextBtn", [c] { c->MarkSelectionEnd(); });
    onButton("PrevFrameBtn", [c] { c->PreviousFrame(); });
    onButton("NextFrameBtn", [c] { c->NextFrame(); });
    onButton("CaptureBtn", &TMDIChild3::CaptureFrame);
    onButton("ReptBtn", &TMDIChild3::ToggleContinuous);
    onButton("MedMaxBtn", &TMDIChild3::ToggleSize);
    onButton("MuteBtn", &TMDIChild3::ToggleMute);
    onButton("MedBtnSave", &TMDIChild3::SaveSelection);
    // The control's file, not m_source.path: in a play list it is the entry loaded at the time of
    // the click.
    onButton("AddMedBtn", [this, c] { emit addToPlayListRequested(c->sourcefile()); });
    const auto helpTopic = [] { requestHelp(QStringLiteral("playing multimedia files.htm")); };
    onButton("THelpBtn", helpTopic);

    onCommand("MaximizePlayerSize1", [this] {
        Globals().PlayerReduced = false;
        ToggleSize();
    });
    onCommand("ReducePlayerSize1", [this] {
        Globals().PlayerReduced = true;
        ToggleSize();
    });
    onCommand("Stop1", stop);
    onCommand("Pause1", pause);
    onCommand("PlayVideofromStart1", [this, c, play] {
        if (!m_cd)
            c->SeekToStart();
        play();
    });
    onCommand("CaptureStillPicture1", &TMDIChild3::CaptureFrame);
    onCommand("HelpTableofContents1", [] { requestHelp(QStringLiteral("Index.htm")); });
    // No slot is connected to this entry, so it is shown greyed.
    command("HelpIndex1")->setEnabled(false);
    onCommand("HelpMultimedia1", helpTopic);
    onCommand("GettingStarted1", [this] { emit tipsRequested(77); });
    onCommand("QuickTips1", [this] { emit tipsRequested(88); });
    onCommand("HelpAbout1", [this] { emit aboutRequested(); });
    onCommand("MaximumPlayerSize2", &TMDIChild3::ToggleSize);
    onCommand("ReducePlayerSize2", &TMDIChild3::ToggleSize);
    onCommand("ContinousPlay2", &TMDIChild3::ToggleContinuous);
    onCommand("Pause2", pause);
    onCommand("Stop2", stop);
    onCommand("Play2", play);
    onCommand("CaptureFrame2", &TMDIChild3::CaptureFrame);

    // The volume is read back from the control, so the globals keep what it reports rather than
    // the slider's raw value. The next player for a file starts with it.
    connect(TrackBar1, &QSlider::valueChanged, this, [this, c](int value) {
        c->setVolume(value);
        Globals().PlayerVolume = c->Volume();
    });
    // Seeking while the file runs would fight the position it reports.
    connect(TrackBar2, &QSlider::valueChanged, this, [this, c](int value) {
        if (!m_cd && c->PlayState() != 3)
            c->setCurrentTrackingPosition(value);
    });
    connect(c, &MediaControl::trackingPositionChanged, this, [this](int position) {
        // Without the blocker, a reported position would come back through valueChanged and,
        // whenever the file is not running, be sent to the control as a seek.
        const QSignalBlocker quiet(TrackBar2);
        TrackBar2->setValue(position);
    });
}

// The m_continuous flag decides, not the tick of the menu entry; caption, tick, play count and
// button picture are brought in line with it, and the flag turns over last. A play count of 1 asks
// for a single pass, 0 for repetition.
void TMDIChild3::ToggleContinuous()
{
    QAction *entry = command("ContinousPlay1");
    if (m_continuous) {
        entry->setText(QStringLiteral("Continous Play"));
        entry->setChecked(false);
        entry->setProperty("imageIndex", 83);
        MediaPlayer1->setPlayCount(1);
        setPicture(button("ReptBtn"), QStringLiteral("Undo3.Bmp"), "media-playlist-repeat");
    } else {
        entry->setText(QStringLiteral("Do Not Play Continously"));
        entry->setChecked(true);
        entry->setProperty("imageIndex", 81);
        MediaPlayer1->setPlayCount(0);
        setPicture(button("ReptBtn"), QStringLiteral("Undo.Bmp"), "media-playlist-repeat-song");
    }
    m_continuous = !m_continuous;
}

// The window starts with m_muted false and the Sound.Bmp picture from buildToolbar, so the first
// call mutes. The volume slider is left alone.
void TMDIChild3::ToggleMute()
{
    if (m_muted) {
        MediaPlayer1->setMute(false);
        setPicture(button("MuteBtn"), QStringLiteral("Sound.Bmp"), "audio-volume-high");
    } else {
        MediaPlayer1->setMute(true);
        setPicture(button("MuteBtn"), QStringLiteral("Undo.Bmp"), "audio-volume-muted");
    }
    m_muted = !m_muted;
}

// The m_maximised flag goes with mode 0 when true and mode 2 when false. startPlayControl sets
// flag and mode by the same pairing, so the first call here changes the mode; if one were set
// without the other, a call could repeat the mode already in use.
void TMDIChild3::ToggleSize()
{
    if (m_maximised) {
        MediaPlayer1->setVideoWindowSizeMode(2);
        setPicture(button("MedMaxBtn"), QStringLiteral("ETIRER.BMP"), "view-restore");
    } else {
        MediaPlayer1->setVideoWindowSizeMode(0);
        setPicture(button("MedMaxBtn"), QStringLiteral("Video.BMP"), "view-fullscreen");
    }
    m_maximised = !m_maximised;
}
