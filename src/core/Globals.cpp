/*
 * Holds the single shared state object and the two routines that reset its plain values.
 * SetStartingValues covers the running record, such as flags, modes and dialog results, while
 * SetDefaultOptions covers most of the saved options. The colour scheme is touched by neither and
 * has its own reset in the header.
 */
#include "Globals.h"

#include "core/AppVersion.h"

TGlobals &Globals()
{
    // Built on the first call and shared by all later ones; the language makes that first
    // construction safe across threads.
    static TGlobals instance;
    return instance;
}

void TGlobals::SetStartingValues()
{
    AppFolder.clear();
    TempFolder.clear();
    AppTitle = QStringLiteral(LUMORA_NAME_AND_VERSION);
    CurrentFile.clear();
    ConfMode.clear();
    StopRequested = false;

    // Clearing these flags does not stop a worker that is still running; AnyWorkerBusy would
    // merely stop reporting it.
    FindRunning = false;
    OrganizeRunning = false;
    LoadOrganizerRunning = false;
    AlbumPrintRunning = false;
    OrganizerPrintRunning = false;
    SortPrintRunning = false;
    FindPattern.clear();

    GetURLOpen = OrganizerOpen = SlideEditorOpen = EMailOpen = DistributeOpen = HelpOpen = false;
    ThumbsOutdated = true;
    ThumbsLoading = false;
    ThumbsReload = false;
    ThumbFolder.clear();
    ThumbFilter.clear();
    ThumbMode.clear();
    EMailMode.clear();
    DistributeMode.clear();
    PrintFile.clear();
    PrintCount = 0;
    PrintFirstShow = false;
    HelpPage.clear();
    SearchText.clear();
    TipsMode = 80;
    CdAudio = false;
    FromInternet = false;
    OrganizerAutoAdd = SlideShowAutoAdd = DistributeAutoAdd = false;
    PlayListRunning = false;
    QuickShowOn = false;
    QuickShowInterval = 5000;
    QuickShowAlbum.clear();
    PlayerReduced = true;
    PictureFromCapture = AreaCapturePending = PictureChanged = false;
    CaptureLeft = CaptureTop = NewImageWidth = NewImageHeight = 0;
    PictureWidth = PictureHeight = SelWidth = SelHeight = 0;
    ResizeResample = true;
    PreviewMode.clear();
    PromptMode.clear();
    PromptValue1 = PromptValue2 = PromptValue3 = 0;
    NoiseLevel = SharpenLevel = 0;
    MedianWidth = TintLevel = 2;
    MotionRadius = 3;
    MotionAngle = 0;
    UnsharpAmount = 1;
    UnsharpRadius = 0;
    UnsharpThreshold = 0;
    LensValues = {};
    ShadowColor = 0;
    // Assigning an empty value restores the member defaults, not zeros: PenSizeValue goes back to
    // 1 and ShapeCode to 8012.
    Drawing = {};

    Albums = {};

    // (slide shows)
    Slides = {};

    // (one-file commands)
    FileCommands = {};

    // These three are also lines of Options.INI, so calling this after GetPath would undo what was
    // read.
    MaximizeWindows = false;
    TwainNewWindow = false;
    ShowImageToolbar = true;
}

void TGlobals::SetDefaultOptions()
{
    ThumbHeight = 2.2;
    ThumbWidth = 2.2;
    ThumbBits = 8;
    HelpLeft = 500;
    HelpTop = 100;
    HelpHeight = 400;
    HelpWidth = 600;
    // Every JPEG the picture window saves is written at this quality, so a
    // fresh setting is one that keeps photos looking as they did.
    JpegQuality = 90;
    PlayerVolume = -600;
    TextFontSize = 10;
    TextFontColor = 0x800000;
    FromAddress.clear();
    for (QString &to : ToAddresses)
        to.clear();
    TextFontName = QStringLiteral("Arial");
    BoldText = false;
    GridLines = false;
    ShowSource = false;
    CaptureNoMinimize = false;
    ShowStartTips = false;
}
