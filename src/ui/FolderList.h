#pragma once
// The folder file list of the "Find and Open" page: the folders and files of
// one folder, filtered by a wildcard list matched without regard to case, in
// one of four view styles (large icons, small icons, list, details). The two
// views share one model and one selection.

#include <QWidget>

class QAbstractItemView;
class QFileSystemModel;
class QListView;
class QSortFilterProxyModel;
class QModelIndex;
class QStackedWidget;
class QTreeView;

class TFolderList : public QWidget
{
    Q_OBJECT
public:
    enum ViewStyle
    {
        LargeIcons,
        SmallIcons,
        List,
        Details
    };

    explicit TFolderList(QWidget *parent = nullptr, const QString &name = QStringLiteral("PTxShList1"));

    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);

    // The wildcard list in force ("*.JPG;*.JPE"), as given.
    QString wildcards() const { return m_wildcards; }
    // masks: the list split into single masks; empty shows every file.
    void setWildcards(const QString &wildcards, const QStringList &masks);

    void setViewStyle(ViewStyle style);
    ViewStyle viewStyle() const { return m_style; }
    void setGridLines(bool on);

    // The selected item: its full path, caption and row; empty / -1 when none.
    QString selectedPath() const;
    QString selectedName() const;
    int selectedIndex() const;
    // Selects the row with this caption (tests and keyboard navigation).
    bool selectName(const QString &name);

    QAbstractItemView *currentView() const;
    QFileSystemModel *fileModel() const { return m_model; }
    // What the views show: the file model with the wildcard list applied.
    QSortFilterProxyModel *shownModel() const { return m_shown; }

signals:
    void folderChanged(const QString &folder);
    // The focused or selected item changed.
    void itemSelected();
    // An item was double-clicked or activated (files only; folders are entered).
    void fileActivated(const QString &path);

private:
    void onActivated(const QModelIndex &index);

    QFileSystemModel *m_model;
    QSortFilterProxyModel *m_shown;
    QStackedWidget *m_stack;
    QListView *m_list;
    QTreeView *m_details;
    QString m_folder;
    QString m_wildcards;
    ViewStyle m_style = List;
};
