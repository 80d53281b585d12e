#pragma once
// The shared application state: one object, reached through Globals(), that
// holds the settings and the record the windows keep of what they do (the
// current file, modes, a dialog's results). It holds values only. Windows
// are handed their own input as arguments; they write the record for the
// others but never read their input back from it.
//
// Threads: workers are handed the std::atomic fields below (busy flags and
// StopRequested) when they are made, and use them without locks. Every other
// field belongs to the user-interface thread.

#include "ColorScheme.h"

#include <QString>
#include <array>
#include <atomic>

class TGlobals
{
public:
    // --- paths and identity ---------------------------------------------
    QString AppFolder;  // no trailing separator
    QString TempFolder; // AppFolder + "/Temp/", with trailing separator
    QString AppTitle;
    QString CurrentFile;
    QString ConfMode; // "C" colours page, "O" options page
    std::atomic<bool> StopRequested{false};

    // --- colour scheme (Colors.Ini) ----------------------------------------
    TColorScheme Colors;

    // --- options (Options.INI, apart from the main window's own lines) -----
    double ThumbHeight = 2.2; // centimetres
    double ThumbWidth = 2.2;
    int ThumbBits = 8;
    int HelpLeft = 500;
    int HelpTop = 100;
    int HelpHeight = 400;
    int HelpWidth = 600;
    int JpegQuality = 90;
    int PlayerVolume = -600;
    int TextFontSize = 10;
    int TextFontColor = 0x800000; // navy
    QString FromAddress;
    std::array<QString, 10> ToAddresses;
    QString TextFontName = QStringLiteral("Arial");
    bool BoldText = false;
    bool GridLines = false;
    bool ShowSource = false;
    bool MaximizeWindows = false;
    bool TwainNewWindow = false;
    bool ShowImageToolbar = true;
    bool CaptureNoMinimize = false;
    bool ShowStartTips = false;

    // --- busy flags of worker threads ----------------------------------------
    std::atomic<bool> FindRunning{false};
    std::atomic<bool> OrganizeRunning{false};
    std::atomic<bool> LoadOrganizerRunning{false};
    std::atomic<bool> AlbumPrintRunning{false};
    std::atomic<bool> OrganizerPrintRunning{false};
    std::atomic<bool> SortPrintRunning{false};
    QString FindPattern;

    // --- window-open flags and modes -----------------------------------------
    bool GetURLOpen = false;
    bool OrganizerOpen = false;
    bool SlideEditorOpen = false;
    bool EMailOpen = false;
    bool DistributeOpen = false;
    bool HelpOpen = false;
    bool ThumbsOutdated = true;
    std::atomic<bool> ThumbsLoading{false};
    std::atomic<bool> ThumbsReload{false};
    QString ThumbFolder;
    QString ThumbFilter;
    QString ThumbMode;
    QString EMailMode;
    QString DistributeMode;
    QString PrintFile;
    int PrintCount = 0;
    bool PrintFirstShow = false;
    QString HelpPage;
    QString SearchText; // what the text windows look for, set by their find dialog
    qint16 TipsMode = 80;
    bool CdAudio = false;
    bool FromInternet = false;
    bool OrganizerAutoAdd = false;
    bool SlideShowAutoAdd = false;
    bool DistributeAutoAdd = false;
    bool PlayListRunning = false;
    // The quick slide show shown by the player while a play list runs.
    bool QuickShowOn = false;
    int QuickShowInterval = 5000; // milliseconds
    QString QuickShowAlbum;
    bool PlayerReduced = true; // the player shows video at its reduced size

    // Picture windows and their size dialogs.
    bool PictureFromCapture = false; // the opener filled the new window itself
    bool AreaCapturePending = false; // trim and resample on the next activation
    int CaptureLeft = 0;
    int CaptureTop = 0;
    int NewImageWidth = 0; // size chosen in the new-image dialog
    int NewImageHeight = 0;
    bool PictureChanged = false;
    int PictureWidth = 0; // picture as loaded, for the resize proportion
    int PictureHeight = 0;
    int SelWidth = 0; // selection, or size chosen in the resize dialog
    int SelHeight = 0;
    bool ResizeResample = true;

    // Picture adjustment dialogs: the mode the window opens a dialog in and
    // the values the dialog leaves for the window on OK.
    QString PreviewMode; // one letter: which effect dialog
    QString PromptMode;  // the one-slider prompt's mode word
    int PromptValue1 = 0;
    int PromptValue2 = 0;
    int PromptValue3 = 0;
    int NoiseLevel = 0;
    int MedianWidth = 2;
    int SharpenLevel = 0;
    int TintLevel = 2;
    int MotionRadius = 3;
    int MotionAngle = 0;
    int UnsharpAmount = 1;
    int UnsharpRadius = 0;
    double UnsharpThreshold = 0;
    std::array<int, 5> LensValues{};
    int ShadowColor = 0; // stored colour number (ColorScheme.h), black

    // Drawing on a picture: what the pen-size, text and shape dialogs leave
    // for the window, kept between windows and uses. Colours are stored
    // colour numbers (ColorScheme.h).
    struct DrawingChoices
    {
        QString ValueMode; // "P" pen thickness, "B" brush size
        int PenSizeValue = 1;
        int BrushSizeValue = 10;

        QString AddTextString; // lines separated by CR LF
        QString AddTextFont;
        int AddTextSize = 10;
        int AddTextColor = 0;
        int AddTextShadowColor = 0;
        int AddTextHighlightColor = 0;
        int AddTextRectColor = 0;
        bool AddTextRectangle = false;
        int AddTextAngle = 0;
        // The font dialog's style, kept for the next text.
        bool AddTextBold = false;
        bool AddTextItalic = false;
        bool AddTextUnderline = false;
        bool AddTextStrikeOut = false;

        int ShapeHeight = 30;
        int ShapeWidth = 30;
        int ShapeIndex = 0;
        int ShapeColor = 0xFFFFFF;
        int ShapeBorderColor = 0;
        int ShapeCode = 8012;
        int ShapeInnerColor = 0;
        int ShapeOuterColor = 0;
        int ShapeInnerBand = 0; // 0 none, 1 raised, 2 inset
        int ShapeOuterBand = 0;
    };
    DrawingChoices Drawing;

    // Albums and play lists: what the album editor, the Play Lists page, the
    // album printing and backup dialogs and the quick slide show share.
    struct AlbumChoices
    {
        // The quick show's transition type (1..212), chosen in its dialog;
        // the player runs it between the album's pictures.
        int QuickShowTransition = 1;
    };
    AlbumChoices Albums;

    // -----------------------------------------------------------------------------

    // Slide shows: what the show editor and the show player share.
    struct SlideShowChoices
    {
        QString SlideShowFile; // the show last saved or opened, which the player runs
        int ScreenPercent = 0; // share of the screen the player takes: 0..3 = 100, 75, 50, 25
        bool CenterWindow = true;
        bool RunFromEditor = false; // the player was started by the editor's Run button
        bool RunOnFolder = false;   // the player shows the folder of the main window's file list
    };
    SlideShowChoices Slides;

    // -----------------------------------------------------------------------------

    // One-file commands, scanner and camera sources, screen capture, tips.
    struct FileCommandChoices
    {
        // The scanner or camera chosen in the source list (a SANE device
        // name); empty: the first source found.
        QString ScanDevice;
        // The scanner options dialog's last choices, offered again next time:
        // dots per inch and mode (0 and empty: as the source is set), paper
        // source, and the most pages taken from a document feeder (0: all).
        int ScanResolution = 0;
        QString ScanMode;
        QString ScanSource;
        int ScanPages = 0;
    };
    FileCommandChoices FileCommands;

    // Puts every field back to its starting value (the main window's
    // InitVariables calls this before the saved settings are read).
    void SetStartingValues();
    // The colour table's defaults.
    void SetDefaultColors() { Colors = TColorScheme(); }
    // The option table's defaults for the fields held here.
    void SetDefaultOptions();

    bool AnyWorkerBusy() const
    {
        return FindRunning || OrganizeRunning || LoadOrganizerRunning || SortPrintRunning ||
               AlbumPrintRunning || OrganizerPrintRunning;
    }
};

TGlobals &Globals();
