#pragma once
// The file properties dialog: what FileProperties found about one file, nine
// values for a picture (its colour count counted on a worker, so a large
// photo opens the dialog at once) and the size for any other file, plus a
// photo's date, camera and exposure when its EXIF block tells them.
#include "FileProperties.h"

#include <QDialog>
#include <QFutureWatcher>
#include <array>

class QLabel;
class QPushButton;

class TProperties1 : public QDialog
{
    Q_OBJECT
public:
    TProperties1(const FileProperties &properties, QWidget *parent = nullptr);

    QLabel *Label19 = nullptr;
    std::array<QLabel *, 9> Captions{};   // Label1..Label9
    std::array<QLabel *, 9> Values{};     // Label10..Label18
    std::array<QLabel *, 3> PhotoLines{}; // taken, camera, exposure: caption and value in one
    QPushButton *OKBtn1 = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showValue(int row, const QString &text);

    QFutureWatcher<qint64> m_colours;
};
