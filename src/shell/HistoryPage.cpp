/*
 * Shows a two-level history tree, date nodes with file entries below them, and moves it to and
 * from a file as a flat list of lines. The text of an item is the only place its path is kept:
 * HistoryEntryPath takes it out of the label for the icon and for openRequested. TodayNode is a
 * position at the root, set by AddTodayNode and used by AddEntry to choose the parent; Clear
 * resets it.
 */
#include "HistoryPage.h"

#include "core/FileCatalog.h"
#include "core/HistoryFile.h"
#include "ui/KindIcons.h"
#include "ui/MessageBoxes.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Date nodes are marked, so an entry left at the root (a file without a date
// line before it) is still told apart from a date.
constexpr int IsDateRole = Qt::UserRole + 1;

bool isDateNode(const QTreeWidgetItem *item)
{
    return item->data(0, IsDateRole).toBool();
}

} // namespace

THistoryPage::THistoryPage(QTreeWidget *tree, QLabel *label, QPushButton *del, QPushButton *clear,
                           TFileCatalog &catalog, QObject *parent)
    : QObject(parent), m_tree(tree), m_label(label), m_catalog(catalog)
{
    del->setEnabled(true);
    clear->setEnabled(true);
    connect(del, &QPushButton::clicked, this, &THistoryPage::HistDelBtnClick);
    connect(clear, &QPushButton::clicked, this, &THistoryPage::HistClrBtnClick);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (item && !isDateNode(item)) {
            m_label->setVisible(true);
            m_label->setText(item->text(0));
        }
    });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item && !isDateNode(item))
            emit openRequested(HistoryEntryPath(item->text(0)));
    });
}

QString THistoryPage::TodayLabel()
{
    return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
}

// A path without an extension gets image 0. Otherwise the answer is read from the catalog's flags
// right after ClassifyExtension, before another user of the shared catalog classifies something
// else.
int THistoryPage::imageFor(const QString &path) const
{
    const QString ext = TFileCatalog::UpperExtension(path);
    if (ext.trimmed().isEmpty())
        return 0;
    m_catalog.ClassifyExtension(ext);
    return historyImageFor(m_catalog.IsPicture, m_catalog.IsMedia, m_catalog.IsText, m_catalog.IsDatabase);
}

// Appends to the tree without clearing it, so a second load adds to what is there. If reading
// fails, the tree stays untouched.
bool THistoryPage::LoadHistory(const QString &path)
{
    QList<THistoryLine> lines;
    if (!ReadHistoryFile(path, lines))
        return false;
    m_tree->setUpdatesEnabled(false);
    QTreeWidgetItem *date = nullptr;
    for (const THistoryLine &l : lines) {
        if (l.isDate) {
            date = new QTreeWidgetItem(m_tree, {l.label});
            date->setIcon(0, kindIcon(8));
            date->setData(0, IsDateRole, true);
            continue;
        }
        // An entry before any date line stays at the root.
        auto *entry = date ? new QTreeWidgetItem(date, {l.label}) : new QTreeWidgetItem(m_tree, {l.label});
        entry->setIcon(0, kindIcon(imageFor(HistoryEntryPath(l.label))));
    }
    m_tree->setUpdatesEnabled(true);
    return true;
}

// Parentage is carried by line order alone: a date with two entries becomes three lines, date
// first, and LoadHistory hangs the two under it again.
bool THistoryPage::SaveHistory(const QString &path) const
{
    QList<THistoryLine> lines;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *top = m_tree->topLevelItem(i);
        lines.append({isDateNode(top), top->text(0)});
        for (int c = 0; c < top->childCount(); ++c)
            lines.append({false, top->child(c)->text(0)});
    }
    return WriteHistoryFile(path, lines);
}

// The label follows the current locale, so a date saved in another date format is not found and a
// new node is added. A new node goes last: with three roots present its position is 3.
void THistoryPage::AddTodayNode()
{
    const QString today = TodayLabel();
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        if (m_tree->topLevelItem(i)->text(0).toUpper() == today.toUpper()) {
            TodayNode = i;
            return;
        }
    }
    auto *node = new QTreeWidgetItem(m_tree, {today});
    node->setIcon(0, kindIcon(8));
    node->setData(0, IsDateRole, true);
    TodayNode = m_tree->topLevelItemCount() - 1;
}

void THistoryPage::AddEntry(const QString &path, int image)
{
    // Covers both the -1 left by Clear and a position past the end.
    if (TodayNode < 0 || TodayNode >= m_tree->topLevelItemCount())
        AddTodayNode();
    QTreeWidgetItem *today = m_tree->topLevelItem(TodayNode);
    auto *entry =
        new QTreeWidgetItem(today, {path + QStringLiteral(" - ") +
                                    QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)});
    entry->setIcon(0, kindIcon(image));
}

// Two dates with three entries and one entry give 2 + 3 + 1 = 6.
int THistoryPage::NodeCount() const
{
    int n = m_tree->topLevelItemCount();
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        n += m_tree->topLevelItem(i)->childCount();
    return n;
}

void THistoryPage::Clear()
{
    m_tree->clear();
    TodayNode = -1;
}

void THistoryPage::HistDelBtnClick()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item || isDateNode(item))
        return; // date nodes stay
    // The destructor of a QTreeWidgetItem takes the item out of its tree, so no separate removal
    // is needed.
    delete item;
}

void THistoryPage::HistClrBtnClick()
{
    if (Msg::askYesNo(m_tree->window(), QStringLiteral("Do You want Clear All History ?")))
        Clear();
}
