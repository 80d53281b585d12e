#pragma once
// The "Previews" dialog of the Resolution and Image Effects commands: a
// list of pages, each a few sliders driving one operation of the imaging
// table with a live preview. OK leaves the chosen page and its values; the
// window applies operation() to the picture at full size.

#include "AdjustDialog.h"

class QListWidget;

class TPreviews1 : public AdjustDialog
{
    Q_OBJECT
public:
    // The pages of the two commands.
    static const QStringList &resolutionPages();
    static const QStringList &effectPages();

    TPreviews1(const QImage &working, const QStringList &pages, QWidget *parent = nullptr);

    // What the page shown applies with its sliders' values to the working
    // picture at full size; background fills what a rotation uncovers, and
    // keepSize keeps a turned selection its size.
    std::optional<TableOperation> operation(const QColor &background, bool keepSize) const;

    QListWidget *PageList = nullptr;
    QSlider *TrackBar[5] = {};
    QLabel *TrackLabel[5] = {};

public slots:
    void accept() override;

private:
    void showPage(int row);
    void sliderChange();
    std::optional<TableOperation> operationAt(QSize size, double scale, const QColor &background,
                                              bool keepSize) const;
    QSize m_fullSize;
};
