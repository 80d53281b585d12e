#include "FolderList.h"

#include <QDir>
#include <QFileSystemModel>

TFolderList::TFolderList(QWidget *parent) : QListView(parent), m_model(new QFileSystemModel(this))
{
    setObjectName(QStringLiteral("PTxShList1"));
    // Folders are always listed; the masks apply to files only.
    m_model->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    m_model->setNameFilterDisables(false);
    m_model->setReadOnly(true);
    setModel(m_model);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
}

void TFolderList::setFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    if (clean == m_folder)
        return;
    m_folder = clean;
    setRootIndex(m_model->setRootPath(clean));
    emit folderChanged(clean);
}

void TFolderList::setWildcards(const QString &wildcards, const QStringList &masks)
{
    m_wildcards = wildcards;
    // QFileSystemModel compares name filters without regard to case.
    m_model->setNameFilters(masks);
}
