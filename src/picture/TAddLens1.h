#pragma once
// The lens ("L") and wave ("W") dialog: five whole-number fields and a
// "Preview" button; OK leaves the fields in Globals().LensValues.

#include "AdjustDialog.h"

class QSpinBox;

class TAddLens1 : public AdjustDialog
{
    Q_OBJECT
public:
    explicit TAddLens1(const QImage &working, QWidget *parent = nullptr);

    // What a mode applies with the five values; `scale` turns picture
    // pixels into the pixels of the copy it is applied to.
    static std::optional<TableOperation> operationFor(const QString &mode, const std::array<int, 5> &values,
                                                      double scale = 1);

    QLabel *Label1 = nullptr;
    QSpinBox *SpinEdit[5] = {};
    QLabel *SpinLabel[5] = {};
    QPushButton *PreviewBtn = nullptr;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *) override;

private:
    void PreviewClick();
    std::array<int, 5> values() const;
    QString m_mode;
};
