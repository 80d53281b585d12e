#pragma once
// The "History" page: every file opened, grouped under the date it was
// opened, kept across runs in History.Ini.

#include <QObject>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFileCatalog;

class THistoryPage : public QObject
{
    Q_OBJECT
public:
    THistoryPage(QTreeWidget *tree, QLabel *label, QPushButton *del, QPushButton *clear,
                 TFileCatalog &catalog, QObject *parent = nullptr);

    bool LoadHistory(const QString &path);
    bool SaveHistory(const QString &path) const;
    // Makes sure a node for today's date exists; TodayNode is its position.
    void AddTodayNode();
    // Adds "path - date time" under today's node with the image of its kind.
    void AddEntry(const QString &path, int image);
    // Date nodes and entries together.
    int NodeCount() const;
    void Clear();

    int TodayNode = -1;

    static QString TodayLabel();

signals:
    // A double-clicked entry names this file.
    void openRequested(const QString &path);

private:
    void HistDelBtnClick();
    void HistClrBtnClick();
    int imageFor(const QString &path) const;

    QTreeWidget *m_tree;
    QLabel *m_label;
    TFileCatalog &m_catalog;
};
