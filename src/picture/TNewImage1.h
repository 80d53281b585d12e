#pragma once
// The new-image dialog: the user picks a name, a size, the margins to trim
// and how the background panel looks. The first OK checks the entries, keeps
// the size and margins (and records them in Globals(): NewImageHeight/Width,
// CaptureLeft/Top) and fills the screen with the panel; the second OK
// captures the screen, writes it to the chosen file and emits
// imageCreated(path, area). The main window opens that file in a picture
// window handed the area, which trims and scales the picture with
// resizemath::areaCapture (ResizeMath.h) as soon as it is read.
// Modeless; every show starts again at the first stage.

#include "ResizeMath.h"

#include <QColor>
#include <QDialog>
#include <QFrame>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSpinBox;

// A panel painted with a mirrored horizontal gradient (start, end, start)
// inside bevelled edges: an edge of the chosen kind, the outer bevel, a band
// of borderWidth in the button colour, the inner bevel.
class TBevelPanel : public QFrame
{
    Q_OBJECT
public:
    enum class Bevel
    {
        Lowered,
        None,
        Raised,
        Space,
    };
    enum class EdgeKind
    {
        Flat,
        None,
        Soft,
        Tile,
    };

    explicit TBevelPanel(QWidget *parent = nullptr);

    void setGradient(const QColor &start, const QColor &end);
    QColor gradientStart() const { return m_start; }
    QColor gradientEnd() const { return m_end; }
    void setEdgeKind(EdgeKind kind);
    EdgeKind edgeKind() const { return m_kind; }
    void setBevelInner(Bevel bevel);
    Bevel bevelInner() const { return m_inner; }
    void setBevelOuter(Bevel bevel);
    Bevel bevelOuter() const { return m_outer; }
    void setBevelWidth(int width);
    int bevelWidth() const { return m_bevelWidth; }
    void setBorderWidth(int width);
    int borderWidth() const { return m_borderWidth; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_start{0xc0, 0xc0, 0xc0}; // silver
    QColor m_end{0x80, 0x80, 0x80};   // grey
    EdgeKind m_kind = EdgeKind::Tile;
    Bevel m_inner = Bevel::Raised;
    Bevel m_outer = Bevel::Lowered;
    int m_bevelWidth = 1;
    int m_borderWidth = 2;
};

class TNewImage1 : public QDialog
{
    Q_OBJECT
public:
    explicit TNewImage1(QWidget *parent = nullptr);

signals:
    // The capture is written to `path`; `area` is how its window trims it.
    // The dialog has closed.
    void imageCreated(const QString &path, const resizemath::CaptureArea &area);

protected:
    void showEvent(QShowEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void firstStage();
    void OKBtn1Click();
    void OKBtn2Click();
    void captureTo(const QString &file);
    void StartBtnClick();
    void EndBtnClick();
    void CHKBORDERClick(bool omit);
    void Text3DblClick();
    void placeSecondOK();

    QWidget *m_controls = nullptr; // everything of the first stage
    QLineEdit *Text3 = nullptr;    // name
    QLineEdit *Text1 = nullptr;    // height
    QLineEdit *Text2 = nullptr;    // width
    QSpinBox *Text4 = nullptr;
    QSpinBox *Text5 = nullptr;
    QComboBox *CMBSTYLE = nullptr;
    QComboBox *CMBINNER = nullptr;
    QComboBox *CMBOUTER = nullptr;
    QCheckBox *CHKBORDER = nullptr;
    QScrollBar *HScrollbar1 = nullptr;
    QScrollBar *VScrollbar1 = nullptr;
    QLabel *Label8 = nullptr; // horizontal scroll position
    QLabel *Label7 = nullptr; // "Crop Size:", or the vertical scroll position
    TBevelPanel *Frame2 = nullptr;
    QPushButton *OKBtn2 = nullptr;
    // The gradient colours as last chosen; black until the user picks one.
    QColor m_startColor = Qt::black;
    QColor m_endColor = Qt::black;
    // The margins and size the first OK settled on.
    resizemath::CaptureArea m_area;
};
