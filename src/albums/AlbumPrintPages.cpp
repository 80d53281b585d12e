#include "AlbumPrintPages.h"

#include "codecs/CodecRegistry.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QFuture>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <deque>

namespace albumprint {

namespace {

constexpr double BodyTop = 1.25;
constexpr double LineStep = 0.3;
constexpr double CategoryRuleStep = 0.15;
constexpr double TextColumn = 3.3;
constexpr double PieceStep = 0.17;  // one 10-point line
constexpr double PictureStep = 3.3; // three pictures to a page
// Pictures decoded ahead of the one being painted: the decodes run on the
// other cores while the device takes the previous picture.
constexpr int DecodeAhead = 4;

QString dashes(qsizetype count)
{
    return QString(count, QLatin1Char('-'));
}

// The painter on one device with the page arithmetic in inches.
class Pages
{
public:
    Pages(QPagedPaintDevice &device, QPainter &painter, const Job &job)
        : m_device(device), m_painter(painter), m_job(job), m_dpiX(device.logicalDpiX()),
          m_dpiY(device.logicalDpiY())
    {
    }

    int px(double inches) const { return int(std::lround(inches * m_dpiX)); }
    int py(double inches) const { return int(std::lround(inches * m_dpiY)); }

    void font(double points)
    {
        QFont f;
        f.setPointSizeF(points);
        m_painter.setFont(f);
    }
    // Text whose top is at (x, y).
    void text(double x, double y, const QString &s)
    {
        m_painter.drawText(QPointF(x * m_dpiX, y * m_dpiY + m_painter.fontMetrics().ascent()), s);
    }

    // The header of every page; returns the body's top.
    double header(bool sheet, const QString &title)
    {
        if (m_page > 1)
            m_device.newPage();
        const double left = sheet ? 0.2 : 0.3;
        const QLocale locale;
        font(8);
        text(left, 0.2, QStringLiteral("Date:"));
        text(0.9, 0.2, locale.toString(m_job.printed.date(), QLocale::ShortFormat));
        text(left, 0.3, QStringLiteral("Time:"));
        text(0.9, 0.3, locale.toString(m_job.printed.time(), QLocale::LongFormat));
        text(7.0, 0.2, QStringLiteral("Page No.:"));
        text(7.8, 0.2, QString::number(m_page));
        ++m_page;
        font(15);
        const double titleWidth = m_painter.fontMetrics().horizontalAdvance(title) / m_dpiX;
        text((PageWidth - titleWidth) / 2, 0.6, title);
        if (sheet) {
            font(8);
            text(0.25, 0.9, dashes(182));
        } else {
            font(10);
            text(0.4, 1.1, QStringLiteral("Photo Album / Play List"));
            text(2.8, 1.1, QStringLiteral("Description"));
            text(5.3, 1.1, QStringLiteral("File or Icon Path"));
            text(0.4, 1.25, dashes(154));
        }
        font(10);
        return BodyTop;
    }

private:
    QPagedPaintDevice &m_device;
    QPainter &m_painter;
    const Job &m_job;
    double m_dpiX, m_dpiY;
    int m_page = 1;
};

bool paintReport(Pages &pages, const Job &job, const std::atomic<bool> &stop, const Progress &progress)
{
    const QString title = QStringLiteral("Organizer Photo Albums and Media Play Lists");
    double y = pages.header(false, title);
    int done = 0;
    // One line of the body: a new page first when it would start too low.
    const auto line = [&](double left, const QString &name) {
        if (y > PageBreak)
            y = pages.header(false, title);
        y += LineStep;
        pages.text(left, y, name);
    };
    for (size_t c = 0; c < AlbumCategories.size(); ++c) {
        const QString category = QString::fromLatin1(AlbumCategories[c].text);
        line(0.5, category);
        y += CategoryRuleStep;
        pages.text(0.5, y, dashes(category.size() + (c == 0 ? 6 : 5)));
        for (const TAlbumList &list : job.store.lists) {
            if (albumCategoryOfKind(list.rec.Kind) != int(c))
                continue;
            const auto record = [&](double left, const TORRec &rec) {
                line(left, rec.Name);
                pages.text(2.8, y, rec.Description);
                pages.text(5.3, y, rec.Path);
                if (progress)
                    progress(++done);
            };
            record(0.7, list.rec);
            for (const TORRec &entry : list.entries) {
                if (stop)
                    return false;
                record(1.0, entry);
            }
        }
    }
    return true;
}

// A picture decoded no larger than needed and scaled to its place on the page.
QImage printedPicture(const QString &path, QSize box)
{
    if (!QFileInfo(path).isFile())
        return {};
    lumora::codecs::DecodeRequest request;
    // The box is square: a picture whose width covers the box's width
    // covers its fitted size either way (a landscape one is as wide as the
    // box, an upright one narrower), and a landscape photo can then come
    // from a decode a quarter as large as one that covered both sides.
    request.minimumSize = QSize(box.width(), 1);
    request.readMetadata = false;
    lumora::codecs::DecodeResult result = lumora::codecs::decodeFile(path, request);
    if (!result.ok())
        return {};
    return result.image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

bool paintSheet(Pages &pages, QPainter &painter, const Job &job, const std::atomic<bool> &stop,
                const Progress &progress)
{
    const QString title = QStringLiteral("Pictures in Photo Album - ") + job.album;
    const int found = job.store.find(0, job.album);
    const QList<TORRec> entries = found < 0 ? QList<TORRec>() : job.store.lists.at(found).entries;
    const QSize box(pages.px(PictureBox), pages.py(PictureBox));

    QThreadPool decoders;
    std::deque<QFuture<QImage>> ahead;
    qsizetype next = 0;
    const auto fill = [&] {
        while (next < entries.size() && ahead.size() < size_t(DecodeAhead)) {
            const QString path = entries.at(next++).Path;
            ahead.push_back(QtConcurrent::run(&decoders, printedPicture, path, box));
        }
    };
    const auto finish = [&](bool result) {
        for (QFuture<QImage> &f : ahead)
            f.waitForFinished();
        return result;
    };

    double top = pages.header(true, title);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        fill();
        if (stop)
            return finish(false);
        const TORRec &entry = entries.at(i);
        if (top > PageBreak)
            top = pages.header(true, title);
        const QImage picture = ahead.front().result();
        ahead.pop_front();
        if (picture.isNull())
            pages.text(0.3, top, QStringLiteral("Cannot Print Image - ") + entry.Path);
        else
            painter.drawImage(QPoint(pages.px(0.3), pages.py(top)), picture);
        pages.text(TextColumn, top, entry.Name);
        double y = top + 0.35;
        for (const QString &piece : cutDescription(entry.Description)) {
            pages.text(TextColumn, y, piece);
            y += PieceStep;
        }
        top += PictureStep;
        if (progress)
            progress(int(i + 1));
    }
    return finish(true);
}

} // namespace

QStringList cutDescription(const QString &description)
{
    if (description.size() <= PieceLength)
        return {description};
    QStringList pieces;
    qsizetype start = 0;
    qsizetype mark = PieceLength - 1; // the 40th character
    while (description.size() - start > PieceLength && mark < description.size()) {
        qsizetype end = mark + 21; // no blank: the piece takes 20 characters past the mark
        qsizetype next = end;
        for (qsizetype i = mark; i <= mark + 20 && i < description.size(); ++i) {
            if (description.at(i) == QLatin1Char(' ')) {
                end = i;
                next = i + 1; // the blank at the cut is not printed
                break;
            }
        }
        end = std::min(end, description.size());
        pieces << description.mid(start, end - start);
        start = std::min(next, description.size());
        mark += PieceLength;
    }
    if (start < description.size())
        pieces << description.mid(start);
    return pieces;
}

int stepCount(const Job &job)
{
    if (job.kind == Job::Kind::PictureSheet) {
        const int found = job.store.find(0, job.album);
        return found < 0 ? 0 : int(job.store.lists.at(found).entries.size());
    }
    return int(job.store.lists.size()) + job.store.entryCount();
}

bool paint(QPagedPaintDevice &device, const Job &job, const std::atomic<bool> &stop, const Progress &progress)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    Pages pages(device, painter, job);
    const bool whole = job.kind == Job::Kind::Report ? paintReport(pages, job, stop, progress)
                                                     : paintSheet(pages, painter, job, stop, progress);
    // What was painted stays in the job, which is closed and sent either way.
    painter.end();
    return whole;
}

} // namespace albumprint
