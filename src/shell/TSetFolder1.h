#pragma once
// The quick folder list dialog: the user builds a rotation of folders, each
// with its own filter; OK writes FldrList.Ini and replaces the main window's
// list (ListBox2).

#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;
class QTreeView;
class QFileSystemModel;
class TFileCatalog;
class TFolderList;

class TSetFolder1 : public QDialog
{
    Q_OBJECT
public:
    TSetFolder1(const TFileCatalog &catalog, QWidget *parent = nullptr);

    // Filled from the main window before showing: its filter box entries and
    // selection, its quick list and its file list's wildcard list.
    void prepare(const QStringList &kindCaptions, int filterIndex, const QStringList &quickList,
                 const QString &wildcards);
    // Writes the list to FldrList.Ini; the caller then takes entries().
    bool SaveFolderList();
    QStringList entries() const;

    QTreeView *PTxShTree1 = nullptr;
    TFolderList *PTxShList1 = nullptr;
    QComboBox *CMBFILTER = nullptr;
    QListWidget *ListBox1 = nullptr;

signals:
    void folderListSaved(const QStringList &entries);

protected:
    void showEvent(QShowEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SSAddFileBtnClick();
    void move(int delta);
    QString entryFor(const QString &folder) const;

    const TFileCatalog &m_catalog;
    QFileSystemModel *m_treeModel;
    QString m_focusMode = QStringLiteral("tree");
};
