#pragma once
// The slide-show editor: the show's pictures and audio files in a tree
// under the headings "Pictures" and "Audio", gathered from the main
// window's file list (one at a time, all, by drag and drop, or every file
// selected while the automatic mode is on); its effect, pace, frame and
// colours; a preview to try the transition on; saving, opening and running
// .Sls files, and exporting the show as a video. At most one exists.

#include "SlideShowFile.h"
#include "core/FileCatalog.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <memory>

class QButtonGroup;
class QComboBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class SlideCanvas;
class ShowColorBox;
class TFolderList;

class TMDIChild4 : public QWidget
{
    Q_OBJECT
public:
    // fileList: the main window's file list the show is gathered from.
    explicit TMDIChild4(TFolderList *fileList, QWidget *parent = nullptr);
    ~TMDIChild4() override;

    // The automatic-add operation: a picture goes under "Pictures", a
    // multimedia file under "Audio", anything else is ignored.
    void AddSlideShowFile(const QString &path);
    // Opens a show file into the editor (the open command after its dialog).
    bool OpenShow(const QString &path);
    // Saves the show under `path` (the save command after its dialog).
    bool WriteShowTo(const QString &path);
    // The save command: the save dialog, then WriteShowTo.
    void WriteSlideShow();
    // The first tree position (from 1) whose label is `text` in any letter
    // case, or -1.
    int FindSSNodeIndex(const QString &text) const;
    // Loads a picture into the preview as the test picture.
    bool OpenImage1(const QString &path);

    // The show as the editor holds it.
    lumora::slideshow::SlideShow currentShow() const;
    const lumora::slideshow::ShowSettings &settings() const { return m_settings; }
    QString testPicture() const { return m_testPicture; }

    // Controls.
    QPushButton *SlideNewBtn, *SlideOpenBtn, *SlideAutoBtn, *SSAddFileBtn, *SSAddAllBtn, *SSDelFileBtn,
        *SSDelAllBtn, *SSUpBtn, *SSDownBtn, *SlideVwOpenBtn, *SlideViewBtn, *SlideSaveBtn, *SlideRunBtn,
        *SlideHelpBtn, *SlideExportBtn;
    QComboBox *CMBSSTIME, *CMBTRTIME;
    QGroupBox *RDEFFECT, *RDWINDOW;
    QButtonGroup *EffectButtons, *WindowButtons;
    QListWidget *ListBox1;
    QScrollBar *SSFrameScroll, *SSWinScroll;
    ShowColorBox *SSText0, *SSText1, *SSText3, *SSText4;
    QCheckBox *CHKOMIT, *CHKSIZE;
    SlideCanvas *Image1;
    QTreeWidget *TreeView1;
    QLabel *Label3;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectControls();
    void showSettings();
    void clearShow();
    QTreeWidgetItem *picturesHeading() const;
    QTreeWidgetItem *audioHeading() const;
    QTreeWidgetItem *selectedFile() const;
    QTreeWidgetItem *nodeAt(int position) const;
    void moveSelected(int step);
    void SlideAutoBtnClick();
    // The bulb and the file list's selection follow SlideShowAutoAdd.
    void showAutoMode();
    void SSAddFileBtnClick();
    void SSAddAllBtnClick();
    void addDropped();
    void SlideOpenBtnClick();
    void SlideVwOpenBtnClick();
    void SlideViewBtnClick();
    void SlideRunBtnClick();
    void SlideExportBtnClick();
    void previewFrame();

    TFileCatalog m_catalog;
    QPointer<TFolderList> m_fileList;
    lumora::slideshow::ShowSettings m_settings;
    QString m_testPicture;

    // The transition tried on the preview, timed by the clock.
    QTimer *m_previewTimer = nullptr;
    QElapsedTimer m_previewClock;
    qint64 m_previewMs = 0;
    int m_previewType = 1;
    QImage m_previewFrom, m_previewTo;

    std::shared_ptr<std::atomic<bool>> m_exportCancel;
};
