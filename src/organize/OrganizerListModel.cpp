/*
 * Serves two parallel lists, paths and icon numbers, where one row number indexes both. append()
 * and clear() change them together inside the model's begin and end calls, which keeps attached
 * views in step.
 */
#include "OrganizerListModel.h"

#include "OrganizerPass.h"

OrganizerListModel::OrganizerListModel(TFileCatalog &catalog, QObject *parent)
    : QAbstractListModel(parent), m_catalog(catalog)
{
}

int OrganizerListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_paths.size());
}

QVariant OrganizerListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_paths.size())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_paths.at(index.row());
    if (role == Qt::DecorationRole) {
        const int i = m_icons[static_cast<size_t>(index.row())];
        // Icon 0 means none; the upper bound keeps the number inside m_iconCache.
        if (i <= 0 || i >= 10 || !m_iconProvider)
            return QVariant();
        if (m_iconCache[i].isNull())
            m_iconCache[i] = m_iconProvider(i);
        return m_iconCache[i];
    }
    return QVariant();
}

void OrganizerListModel::append(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    const int first = static_cast<int>(m_paths.size());
    // The last row is inclusive: two paths added to three rows announce rows 3 to 4.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(paths.size()) - 1);
    m_paths += paths;
    // Classified once on arrival, so data() needs no catalog lookup while painting.
    for (const QString &p : paths)
        m_icons.push_back(static_cast<unsigned char>(OrganizerIcon(m_catalog, p)));
    endInsertRows();
}

void OrganizerListModel::clear()
{
    beginResetModel();
    m_paths.clear();
    m_icons.clear();
    endResetModel();
}
