/*
 * Lays out what was found about one file, once, in the constructor; the properties passed in are
 * not kept. Caption and value labels are made for all rows with the values hidden, then a switch
 * on the kind of file reveals those that apply. For a picture of other than one bit per pixel, the
 * colour count comes later from a worker thread, and its result replaces a placeholder through
 * m_colours.
 */
#include "TProperties1.h"

#include "ui/HelpRequests.h"
#include "ui/PushButton.h"
#include "ui/SchemeStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The index is the grid row, and the constructor fills rows by number, so a caption that moves
// needs its showValue() call moved as well.
constexpr const char *kCaptions[9] = {
    "Number of Bits per Bitmap:",
    "Color Count:",
    "Image Orientation:",
    "Image Height:",
    "Image Width:",
    "Minimum Image Bitmap Size:",
    "Image Design Information:",
    "Image X Resolution (DPI):",
    "Image Y Resolution (DPI):",
};
constexpr int kColourRow = 1;
// Holds the bitmap size for a picture and the size on disk for a document or other file.
constexpr int kSizeRow = 5;

} // namespace

TProperties1::TProperties1(const FileProperties &p, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TProperties1"));
    setWindowTitle(QStringLiteral("File Properties"));
    setModal(true);

    Label19 = new QLabel(p.path, this);
    Label19->setObjectName(QStringLiteral("Label19"));
    Label19->setWordWrap(true);
    Label19->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *grid = new QGridLayout;
    for (int row = 0; row < 9; ++row) {
        Captions[size_t(row)] = new QLabel(QString::fromLatin1(kCaptions[row]), this);
        // Names run on from the captions to the values: row 0 is Label1 and Label10, row 8 is
        // Label9 and Label18.
        Captions[size_t(row)]->setObjectName(QStringLiteral("Label%1").arg(row + 1));
        Values[size_t(row)] = new QLabel(this);
        Values[size_t(row)]->setObjectName(QStringLiteral("Label%1").arg(row + 10));
        Values[size_t(row)]->hide();
        grid->addWidget(Captions[size_t(row)], row, 0);
        grid->addWidget(Values[size_t(row)], row, 1);
    }
    const char *photoNames[3] = {"LabelTaken", "LabelCamera", "LabelExposure"};
    for (int i = 0; i < 3; ++i) {
        PhotoLines[size_t(i)] = new QLabel(this);
        PhotoLines[size_t(i)]->setObjectName(QString::fromLatin1(photoNames[i]));
        PhotoLines[size_t(i)]->hide();
    }

    OKBtn1 = pushButton(this, "OKBtn1", "OK", "Close File Properties Window");
    OKBtn1->setDefault(true);
    CancelBtn = pushButton(this, "CancelBtn", "Cancel", "Close File Properties Window");
    HelpBtn = pushButton(this, "HelpBtn", "Help", "Help with File Properties");
    connect(OKBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { requestHelp(QStringLiteral("File Properties.htm")); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {OKBtn1, CancelBtn, HelpBtn})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label19);
    layout->addLayout(grid);
    for (QLabel *line : PhotoLines)
        layout->addWidget(line);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(420);

    const auto number = [](qint64 v) { return QString::number(v).left(11); };
    switch (p.kind) {
    case FileProperties::Kind::NoExtension:
        // Nothing is filled in: the captions stand alone under the path.
        break;
    case FileProperties::Kind::Document:
        Captions[kSizeRow]->setText(QStringLiteral("File Disk Size:"));
        [[fallthrough]];
    case FileProperties::Kind::Other:
        // A negative size leaves the row without a value; zero is shown.
        if (p.diskSize >= 0)
            showValue(kSizeRow, number(p.diskSize));
        break;
    case FileProperties::Kind::Picture:
        // A picture with an error ends here, so no value row is filled and no count is started.
        if (!p.error.isEmpty()) {
            // Said where the values would be, rather than leaving them blank.
            PhotoLines[0]->setText(QStringLiteral("This picture could not be read: ") + p.error);
            PhotoLines[0]->setWordWrap(true);
            PhotoLines[0]->show();
            break;
        }
        showValue(0, number(p.bitsPerPixel));
        showValue(2, number(p.orientation));
        showValue(3, number(p.size.height()));
        showValue(4, number(p.size.width()));
        showValue(kSizeRow, number(p.bitmapBytes));
        showValue(6, number(p.pages));
        showValue(7, number(p.dpiX));
        showValue(8, number(p.dpiY));
        // One bit per pixel allows two colours, so no count is needed.
        if (p.bitsPerPixel == 1) {
            showValue(kColourRow, QStringLiteral("2"));
        } else {
            showValue(kColourRow, QStringLiteral("counting..."));
            // Connected before setFuture(), or a count that ends quickly could finish unheard. The
            // slot runs in the dialog's thread, so it may touch the labels.
            connect(&m_colours, &QFutureWatcher<qint64>::finished, this, [this, number] {
                const qint64 count = m_colours.result();
                showValue(kColourRow, count < 0 ? QStringLiteral("unknown") : number(count));
            });
            // run() copies the path, so the worker does not depend on p. Destroying the dialog
            // does not stop the count; its result then reaches no one, as the watcher goes with
            // the dialog.
            m_colours.setFuture(QtConcurrent::run(countPictureColours, p.path));
        }
        const std::pair<const char *, QString> photo[3] = {
            {"Date Taken: ", p.photo.taken}, {"Camera: ", p.photo.camera}, {"Exposure: ", p.photo.exposure}};
        for (int i = 0; i < 3; ++i) {
            // An empty field leaves its line hidden, and a hidden line takes no room in the
            // layout: with only a camera known, just the second line shows.
            if (photo[i].second.isEmpty())
                continue;
            PhotoLines[size_t(i)]->setText(QString::fromLatin1(photo[i].first) + photo[i].second);
            PhotoLines[size_t(i)]->show();
        }
        break;
    }
}

void TProperties1::showValue(int row, const QString &text)
{
    Values[size_t(row)]->setText(text);
    Values[size_t(row)]->show();
}

void TProperties1::showEvent(QShowEvent *event)
{
    applyScheme(this, {SchemeRow::Dialog, SchemeRow::Button, SchemeRow::HotKey});
    QDialog::showEvent(event);
}
