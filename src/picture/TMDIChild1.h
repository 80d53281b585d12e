#pragma once
// The picture window: one picture in a zoomable view with its menus and
// toolbars, an area selection, the clipboard, crop and flip, and an undo
// history kept as snapshot files. Its opener hands it what it shows (a
// PictureSource); it reads the file when first shown, reports to the main
// window through signals, and closes itself when the picture cannot be
// loaded. Saving is the window's own too: the main window only chooses the
// name and the format.

#include "ResizeMath.h"
#include "codecs/CodecTypes.h"
#include "imaging/Drawing.h"
#include "imaging/Operations.h"
#include "imaging/Selection.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <random>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;
class TCopyImg1;
class TSnapshotStore;

namespace lumora::imaging {
class PictureView;
}

// What a picture window shows, handed to it by its opener.
struct PictureSource
{
    QString path;              // the file, or the address of a picture on the internet
    bool fromInternet = false; // path is fetched rather than read from disk
    // A picture the opener made itself: shown at once as a new, unsaved
    // picture named after path, nothing read.
    QImage captured;
    // A new image's screen capture: as soon as the file is read its margins
    // are cut off and the rest is scaled to the chosen size.
    std::optional<resizemath::CaptureArea> trim;
};

class TMDIChild1 : public QWidget
{
    Q_OBJECT
public:
    enum class SelectTool
    {
        None,
        Rectangle,
        Ellipse,
        RoundedRectangle,
        FreeHand
    };

    explicit TMDIChild1(PictureSource source = {}, QWidget *parent = nullptr);
    ~TMDIChild1() override;

    lumora::imaging::PictureView *Image1 = nullptr;
    lumora::imaging::PictureView *Image2 = nullptr; // the selected area as a picture of its own
    QLabel *ImgLabel1 = nullptr;
    QMenuBar *AdvMainMenu1 = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QToolBar *ToolBar2 = nullptr;
    QToolBar *ToolBar3 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QMenu *PopupMenu3 = nullptr;
    QMenu *PopupMenu4 = nullptr;
    QMenu *PopupMenu5 = nullptr;
    QMenu *PopupMenu6 = nullptr;

    QString PictureName;
    QString PicturePath;
    bool Modified = false;
    // Said by the decoder of a file read only in part; the main window shows
    // it in the status bar while this window is active.
    QString LoadWarning;
    int ZoomPercent = 100;
    bool Selecting = false;
    SelectTool SelectKind = SelectTool::None;
    bool ButtonDown = false;
    int DownX = 0;
    int DownY = 0;
    int LastX = 0;
    int LastY = 0;

    // Loads path and waits for it; false (after the "Error! " box) when it
    // cannot be read. The window's first show loads in the background.
    bool OpenImage1(const QString &path);
    // True while the first show's picture, or the picture gone to with the
    // keyboard, is being decoded (a reduced stand-in may be on show).
    bool isLoading() const { return m_loading; }
    // True while SavePicture writes the file (the window refuses to close).
    bool isSaving() const { return m_saving; }
    // The picture at actual size with the toolbars, or a useful empty view.
    QSize sizeHint() const override;
    // Keeps the picture as the next undo snapshot.
    void PushUndoSnapshot();
    int SnapshotIndex() const;
    int SnapshotTotal() const;
    QString SnapshotName(int n) const;
    QString SnapshotFolder() const;
    // Waits until every snapshot taken so far is on disk.
    void FlushSnapshots();

    // The picture with every layer drawn in, as it would be saved.
    QImage MergedPicture();
    // Replaces the picture by an edited one: marks the window modified and
    // keeps an undo snapshot.
    void ApplyEdit(const QImage &edited);

    // Writes the picture, every layer drawn in, to path in the save format
    // at `format` (SaveFormats.h); the picture is Modified no more once it is
    // written. The error text, empty when the file is written.
    QString SavePicture(const QString &path, int format);
    // Set by encrypting the picture, cleared by decrypting it or by another
    // picture being shown.
    bool Scrambled = false;
    // Before a save in the format at `format`: a scrambled picture saved in
    // a format that does not keep every colour can never be decrypted, so
    // the user is asked first. False when the save is to be given up.
    bool ConfirmSaveFormat(int format);

    // Called by the main window each time this window becomes the active one.
    void Activated();

    // "height x width" and "%d Bytes" for the main window's status panels.
    QString SizeText() const;
    QString BytesText() const;

    QAction *command(const char *name) const;

    // The picture files of a folder, in the order the folder list shows them
    // (names without regard to case): the files the catalogue calls pictures.
    static QStringList FolderPictures(const QString &folder);
    // Going through the folder of the picture shown, in this window: the next
    // and previous picture (wrapping at the ends), the first and the last.
    // A file that cannot be read is skipped and named in StatusNote. A
    // modified picture is asked about as on closing first; the window stays
    // on it when the answer was to save and the save did not happen.
    void ShowNextPicture();
    void ShowPreviousPicture();
    void ShowFirstPicture();
    void ShowLastPicture();
    // Said about the last keyboard move (files skipped), empty otherwise;
    // the main window shows it in the status bar.
    QString StatusNote;
    // The view alone on the whole screen, and back.
    void ToggleFullScreen();
    bool isFullScreenView() const { return m_fullScreen; }
    // Whether the folder neighbours of the picture shown are decoded in the
    // background while it is looked at (on by default), and whether the one
    // at path is decoded and waiting.
    void setDecodeAhead(bool on);
    bool isDecodedAhead(const QString &path) const;

    // Commands (menu entries and buttons reach them through their actions).
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void UndoImageEdit1Click();
    void RedoImageEdit1Click();
    void CropImage1Click();
    void SelectAreaRectangle1Click();
    void SelectCircularArea1Click();
    void SelectRoundedRectangleArea1Click();
    void SelectFreeHandArea1Click();
    void CancelSelectedArea1Click();
    void EditBtn1Click();
    void Normal1Click();
    void ZoomImage1Click();
    void FitImagetoWindow1Click();
    void MagnifyingGlass1Click();
    void Pan1Click();
    void ToolbarVisible1Click();
    void FlipImage1Click();
    void ReverseImage1Click();
    void CountNumberofUniqueColors1Click();
    void ResizeImage1Click();
    void EncryptPictureorImage1Click();
    void DeEncryptPictureorImage1Click();
    void ClearSelection();
    void CancelArea();
    // Colour and effect commands with a dialog (TMDIChild1Effects.cpp).
    void Contrast1Click();
    void Hue1Click();
    void Saturation1Click();
    void IntensityDetect1Click();
    void StretchIntensity1Click();
    void GammaCorrect1Click();
    void Rotate1Click();
    void RoundImage1Click();
    void Median1Click();
    void Sharpen1Click();
    void RemoveNoise1Click();
    void AdjustTint1Click();
    void MotionBlur1Click();
    void Reflection1Click();
    void Colorize1Click();
    void UnsharpMask1Click();
    void CastColor1Click();
    void WhiteBalance1Click();
    void Lens1Click();
    void Wave1Click();
    void Resolution1Click();
    void ImageEffects1Click();
    void AddSoftShadow1Click();
    void AddInnerShadow1Click();
    void SetShadowColor1Click();
    // Waits until the working copy handed to the last dialog is on disk.
    void FlushWorkingCopy();

    // --- drawing on the picture (TMDIChild1Draw.cpp) --------------------------
    enum class DrawTool
    {
        Ellipse,
        Line,
        Rectangle,
        Point,
        Eraser,
        Brush,
        Text
    };
    bool DrawEnabled = false;
    DrawTool DrawKind = DrawTool::Line;
    QString DrawTarget = QStringLiteral("Object"); // "Object", "Text" or "Shape"
    lumora::imaging::drawing::BrushShape BrushShape = lumora::imaging::drawing::BrushShape::Circle;
    QColor PenColor = Qt::black;
    QColor FillColor = QColor(255, 255, 0);
    QColor BrushColor = QColor(255, 0, 0);
    QColor EraserColor = QColor(128, 128, 128);
    int PenWidth = 1;
    int BrushSize = 10;
    bool AutoFill = false;
    bool FloodFillMode = false;
    int TextAngle = 0;
    bool DrawToggleBusy = false;
    // The brush's own small picture, painted onto the picture along a stroke.
    QImage BrushLayer;

    void EnableDraw1Click();
    void DisableDraw1Click();
    void SetObjecttoPoint1Click();
    void SetObjecttoLine1Click();
    void SetObjecttoEllipse1Click();
    void SetObjecttoRectangle1Click();
    void SetCirclePaintBrush1Click();
    void SetRectanglarPaintBrush1Click();
    void SetSprayPaintBrush1Click();
    void SetEraser1Click();
    void SetEraserColor1Click();
    void SetObjecttoDrawPenColor1Click();
    void SetObjecttoDrawPenThickness1Click();
    void SetObjecttoDrawBrushSize1Click();
    void SetPaintBrushColor1Click();
    void SetClosedObjectFillColor1Click();
    void FillClosedObjects1Click();
    void AutoFillCirclesandRectangles2Click();
    void AddTexttoPicture1Click();
    void TAddShape1Click();
    void MergePhotos1Click();
    void MorphImages1Click();
    // The brush layer for BrushShape and BrushSize, painted only while
    // drawing is on.
    void PrepareBrushLayer();
    // Ends a stroke: layers merged, an undo snapshot, the window modified.
    void DrawFinish(QPointF at);
    // Places the text of the text dialog with its top-left at `at`.
    void PlaceText(QPoint at);

signals:
    // The picture is loaded: the main window reopens it at the next start.
    void pictureLoaded(const QString &path);
    // The window's picture is to be saved now (the question on closing).
    void saveRequested();
    // The main window's thumbnail command.
    void thumbnailsRequested();
    // The window went from the picture at `from` to the one at `to`.
    void pictureReplaced(const QString &from, const QString &to);
    void statusNoteChanged(const QString &note);
    // The tips window in a mode of TipsMode, and the about box.
    void tipsRequested(int mode);
    void aboutRequested();

protected:
    void showEvent(QShowEvent *) override;
    void closeEvent(QCloseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCommands();
    void bindCommands();
    void bindStandardKeys();
    // Colour adjustments and filters: on the selected area while selecting.
    void bindAdjustments();
    void applyAdjustment(const char *operation, const lumora::imaging::OperationParams &params);
    void FillAreawithSelectedColor1Click();
    void bindEffects();
    bool selectionActive() const;
    // The picture a dialog works on: the selected area, or the whole picture.
    QImage workingPicture();
    // Writes picture to file on a worker, so the dialog opens at once.
    void writeWorkingCopy(const QImage &picture, const QString &file);
    // The prompt in mode (PromptMode), then its operation on OK.
    void PromptForValue(const char *mode);
    // Sets PreviewMode and writes the working copy for an effect dialog;
    // the picture to hand it.
    QImage openEffect(const char *mode);
    void effectCommand(const char *mode);
    void threeSliderCommand(const char *mode);
    void colourCommand(const char *mode);
    void lensCommand(const char *mode);
    void previewsCommand(const QStringList &pages);
    void InitColors();
    // Shows the "Error! " box (unless text is null) and closes the window,
    // once the event loop is back.
    void failAndClose(const QString &text);
    // Fetches a picture shown from the internet; the window closes on failure.
    void download(const QUrl &url);
    void InitVariables();
    // Runs decode on the picture-loading pool and hands its result to done
    // on the UI thread, unless the window is gone by then.
    void loadInBackground(std::function<lumora::codecs::DecodeResult()> decode,
                          std::function<void(const lumora::codecs::DecodeResult &)> done);
    void showLoadingLabel(const QString &text);
    // Shows a decoded picture as the window's file; the error text when
    // there is none.
    QString takePicture(const QString &path, const lumora::codecs::DecodeResult &result,
                        const QImage &prescaled = QImage(), bool fitFrame = true);
    // Sizes the window's frame to the picture, within the main window.
    void fitFrameToPicture();
    void startSelecting(SelectTool kind, const char *entry);
    void onMousePressed(QPointF at, Qt::MouseButton button);
    void onMouseMoved(QPointF at);
    void onMouseReleased(QPointF at, Qt::MouseButton button);
    void onDoubleClicked();
    void showPicture(const QImage &picture);
    void centreLabel(int lift);
    QImage selectedArea() const;
    // The picture with `pasted` stretched into the selected area.
    QImage pastedIntoSelection(const QImage &pasted);
    // Asks for the password and applies the table's "encrypt" or "decrypt".
    void scramblePicture(const char *operation);

    void bindDrawing();
    // Switches drawing on or off with the buttons and entries showing it.
    void showDrawState(bool on);
    void chooseTool(DrawTool kind, const char *entry, const char *button);
    void chooseBrush(lumora::imaging::drawing::BrushShape shape, const char *entry, const char *button);
    // A colour dialog starting at `colour`; true (and colour changed) on OK.
    bool pickColour(QColor &colour);
    bool drawPress(QPoint at, Qt::MouseButton button);
    bool drawMove(QPoint at);
    // The picture in place for a stroke, in a format painted on directly.
    void editPicture(const std::function<QRegion(QImage &)> &edit);
    // The picture as it was when the button went down: the rubber band
    // puts it back under the figure before drawing the next one.
    QImage m_strokeStart;
    QPoint m_strokeLast;
    bool m_stroking = false;
    std::mt19937 m_spray{std::random_device{}()};

    PictureSource m_source;
    // What the file read held besides its pixels, written again on saving;
    // none for a picture made in the program.
    lumora::codecs::PictureMetadata m_metadata;
    // Until the picture fetched from the internet is on the screen.
    bool m_fromInternet = false;
    std::unique_ptr<TSnapshotStore> m_snapshots;
    QPointer<TCopyImg1> m_copyWindow;
    // The decoded picture with its copy scaled to the size it is shown at
    // (made on the worker, so showing a large picture fitted costs nothing).
    struct Decoded
    {
        lumora::codecs::DecodeResult result;
        QImage prescaled;
        bool preview = false; // a reduced decode standing in, the picture itself to follow
    };
    // Decodes `path` on the picture-loading pool; the stand-in of a JPEG
    // first when the view fits the picture. Results of a load overtaken by a
    // newer one are dropped.
    void startLoad(const QString &path, int step);
    void onFullDecoded(quint64 generation, const QString &path, int step, const Decoded &decoded);
    // previewBox: also a reduced decode covering it, delivered first.
    QFuture<Decoded> decodeForView(const QString &path, int priority, QSize previewBox) const;
    // Leaving the picture shown for another of its folder: step +1/-1, or
    // `first` to start at an end.
    void goTo(int step, bool fromEnd);
    bool mayLeavePicture();
    void tryNextCandidate();
    // Ends the keyboard move: the picture it started from is on show again.
    void cancelMove();
    void decodeNeighboursAhead();
    bool handleViewKey(QKeyEvent *e);
    void leaveFullScreen();
    // Waits for the picture itself while only its stand-in is on show.
    void waitForFullPicture();

    quint64 m_generation = 0;
    // The keyboard move in progress: where it began, its direction, the
    // files of the folder and the candidate being read.
    struct Move
    {
        QString from;
        QImage fromPicture;
        int step = 1;
        QStringList files;
        int index = -1;
        int tried = 0;
        QStringList skipped;
    };
    std::optional<Move> m_move;
    bool m_decodeAhead = true;
    QHash<QString, QFuture<Decoded>> m_ahead;
    // The top-level window the view moves into on the whole screen; made
    // on first use and kept, hidden, for the window's life.
    QWidget *m_fullScreenHost = nullptr;
    bool m_fullScreen = false;
    double m_zoomBeforeFullScreen = 100; // given back when the full screen is left
    bool m_shown = false;
    bool m_closing = false;
    bool m_loading = false;
    bool m_saving = false;
    QFuture<void> m_workingCopy;
};
