#pragma once
// The organizer list as a flat model: one row per file, its full path and
// kind icon. Rows arrive in batches from the workers, so hundreds of
// thousands of paths load and scroll without one widget item per file.

#include <QAbstractListModel>
#include <QIcon>
#include <QStringList>
#include <functional>
#include <vector>

class TFileCatalog;

class OrganizerListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit OrganizerListModel(TFileCatalog &catalog, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void append(const QStringList &paths);
    void clear();
    QString pathAt(int row) const { return m_paths.at(row); }
    int iconAt(int row) const { return m_icons.at(static_cast<size_t>(row)); }
    // The pictures of the kind icons come from the window that shows the
    // list (they need the widget style); without them rows have none.
    void setIconProvider(std::function<QIcon(int)> provider) { m_iconProvider = std::move(provider); }

private:
    TFileCatalog &m_catalog;
    QStringList m_paths;
    std::vector<unsigned char> m_icons;
    std::function<QIcon(int)> m_iconProvider;
    mutable QIcon m_iconCache[10]; // one icon object per kind, shared by every row
};
