#pragma once
// The folder file list of the "Find and Open" page: the folders and files of
// one folder, filtered by a wildcard list matched without regard to case.

#include <QListView>

class QFileSystemModel;

class TFolderList : public QListView
{
    Q_OBJECT
public:
    explicit TFolderList(QWidget *parent = nullptr);

    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);

    // The wildcard list in force ("*.JPG;*.JPE"), as given.
    QString wildcards() const { return m_wildcards; }
    // masks: the list split into single masks; empty shows every file.
    void setWildcards(const QString &wildcards, const QStringList &masks);

    QFileSystemModel *fileModel() const { return m_model; }

signals:
    void folderChanged(const QString &folder);

private:
    QFileSystemModel *m_model;
    QString m_folder;
    QString m_wildcards;
};
