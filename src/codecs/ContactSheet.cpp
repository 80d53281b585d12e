/*
 * Draws a list of pictures as one white sheet of captioned thumbnails. The order of work matters:
 * everything is decoded first, failures are dropped, and only then is the sheet sized from the
 * surviving count and painted. The column count comes from the layout alone, so it can be asked
 * for without decoding anything.
 */
#include "ContactSheet.h"

#include "Thumbnailer.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QThreadPool>

namespace lumora::codecs {

int contactSheetColumns(const ContactSheetLayout &layout)
{
    // n columns need n widths but only n - 1 gaps, so one gap is added before dividing. The
    // default layout gives 1240 - 96 + 16 = 1160, and 1160 / 196 = 5 columns.
    const int room = layout.pageWidth - 2 * layout.margin + layout.gap;
    return std::max(1, room / (layout.thumbnail.width() + layout.gap));
}

QImage makeContactSheet(const QStringList &files, const ContactSheetLayout &layout)
{
    QThreadPool pool;
    pool.setMaxThreadCount(QThread::idealThreadCount());
    ThumbnailRequest request;
    request.box = layout.thumbnail;
    QList<Thumbnail> thumbs = makeThumbnails(files, request, &pool).results();
    // Rows, width and positions below all follow the shortened list, so a failed file leaves no
    // hole in the grid.
    thumbs.removeIf([](const Thumbnail &t) { return !t.ok(); });
    if (thumbs.isEmpty())
        return {};

    QFont font;
    font.setPixelSize(layout.captionPixels);
    const QFontMetrics metrics(font);
    const int columns = contactSheetColumns(layout);
    const int rows = int((thumbs.size() + columns - 1) / columns);
    const QSize cell(layout.thumbnail.width(), layout.thumbnail.height() + metrics.height() + 4);
    // Narrow sheets for a few pictures; never wider than the page.
    const int used = std::min<int>(columns, int(thumbs.size()));
    // With five default columns, two pictures give 1240 * 2 / 5 = 496, more than the 472 they
    // need; one gives 248 and is raised to 276.
    const int width = std::max(layout.pageWidth * used / columns,
                               2 * layout.margin + used * cell.width() + (used - 1) * layout.gap);
    const int height = 2 * layout.margin + rows * cell.height() + (rows - 1) * layout.gap;

    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.setFont(font);
    p.setPen(Qt::black);
    const int left = (width - (used * cell.width() + (used - 1) * layout.gap)) / 2;
    for (int i = 0; i < thumbs.size(); ++i) {
        const QPoint at(left + (i % columns) * (cell.width() + layout.gap),
                        layout.margin + (i / columns) * (cell.height() + layout.gap));
        const QImage &t = thumbs[i].image;
        // Centred in its box, the box's bottom edge under every picture alike.
        p.drawImage(at + QPoint((cell.width() - t.width()) / 2, layout.thumbnail.height() - t.height()), t);
        const QString name =
            metrics.elidedText(QFileInfo(thumbs[i].path).fileName(), Qt::ElideMiddle, cell.width());
        p.drawText(QRect(at.x(), at.y() + layout.thumbnail.height() + 4, cell.width(), metrics.height()),
                   Qt::AlignHCenter | Qt::AlignTop, name);
    }
    return sheet;
}

} // namespace lumora::codecs
