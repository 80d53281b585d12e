/*
 * Takes an internet address from a field or a list and emits it for others to open, while the
 * dialog itself stays up. Every way of opening goes through openTyped(), which reads the field, so
 * a list pick is first copied there. A show by the program loads the list from disk and sets
 * GetURLOpen; done() writes the list back and clears the flag. What addAddress() adds in between
 * lasts only if the list is saved before the next show reloads it.
 */
#include "TGetURL1.h"

#include "core/Globals.h"
#include "core/TextLines.h"
#include "ui/HelpRequests.h"
#include "ui/PushButton.h"
#include "ui/SchemeStyle.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TGetURL1::TGetURL1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TGetURL1"));
    setWindowTitle(QStringLiteral("Get Pictures and Multimedia Files on the Internet"));
    setModal(false);

    auto *caption =
        new QLabel(QStringLiteral("File to Display on the Internet - Double Click on List to Select"), this);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(QStringLiteral("Enter the File URL to find on the Internet"));
    Text1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Text1, &QLineEdit::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(Text1);
        // Copy selects the field first, so it takes the whole address whatever part was marked.
        QAction *copy = menu.addAction(QStringLiteral("&Copy"), Text1, [this] {
            Text1->selectAll();
            Text1->copy();
        });
        copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
        QAction *paste = menu.addAction(QStringLiteral("&Paste"), Text1, &QLineEdit::paste);
        paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
        menu.exec(Text1->mapToGlobal(at));
    });
    connect(Text1, &QLineEdit::returnPressed, this, &TGetURL1::openTyped);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setToolTip(QStringLiteral("Successful URLs"));
    ListBox1->installEventFilter(this);
    connect(ListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { Text1->setText(item->text()); });
    // openTyped() reads the field, not the item, so the text must be set before the call.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        Text1->setText(item->text());
        openTyped();
    });

    OKBtn1 = pushButton(this, "OKBtn1", "OK",
                        "Display the Selected Picture or Play Multimedia Files on the Internet");
    CancelBtn = pushButton(this, "CancelBtn", "Cancel", "");
    HelpBtn = pushButton(this, "HelpBtn", "Help", "");
    // Enter in the address field opens it (once); no button takes Enter as
    // well, or Cancel, first in line, would close the dialog with it.
    for (QPushButton *b : {OKBtn1, CancelBtn, HelpBtn})
        b->setAutoDefault(false);
    connect(OKBtn1, &QPushButton::clicked, this, &TGetURL1::openTyped);
    connect(CancelBtn, &QPushButton::clicked, this, &TGetURL1::close);
    connect(HelpBtn, &QPushButton::clicked, this,
            [] { requestHelp(QStringLiteral("viewing pictures and multimedia on the internet.htm")); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {OKBtn1, CancelBtn, HelpBtn})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(Text1);
    layout->addWidget(ListBox1);
    layout->addLayout(buttons);
    resize(560, 360);
}

// A linear scan that upper-cases both sides, so Cat.JPG and cat.jpg count as the same entry.
// Spaces count, as neither side is trimmed.
bool TGetURL1::knowsAddress(const QString &address) const
{
    for (int i = 0; i < ListBox1->count(); ++i)
        if (ListBox1->item(i)->text().toUpper() == address.toUpper())
            return true;
    return false;
}

void TGetURL1::addAddress(const QString &address)
{
    if (!address.isEmpty() && !knowsAddress(address))
        ListBox1->addItem(address);
}

QString TGetURL1::typedAddress() const
{
    return Text1->text().trimmed();
}

void TGetURL1::openTyped()
{
    const QString address = typedAddress();
    if (address.isEmpty())
        return;
    // The dialog drops to y = 400 before the signal goes out; changeEvent() brings it back to y =
    // 150 when it is activated again.
    move(x(), 400);
    emit openAddress(address);
}

// Writes in list order. An emptied list writes nothing, so the file keeps its former lines and the
// next show brings them back.
void TGetURL1::saveList() const
{
    if (ListBox1->count() == 0 || m_listPath.isEmpty())
        return;
    QStringList lines;
    for (int i = 0; i < ListBox1->count(); ++i)
        lines << ListBox1->item(i)->text();
    writeTextLines(m_listPath, lines);
}

void TGetURL1::showEvent(QShowEvent *event)
{
    // Only a show by the program reloads; on a restore from minimized, reloading would drop the
    // addresses added since the last save.
    if (!event->spontaneous()) {
        m_listPath = Globals().AppFolder + QStringLiteral("/PictList.Ini");
        QStringList lines;
        ListBox1->clear();
        // The list was cleared before reading, so a failed read leaves it empty.
        if (readTextLines(m_listPath, lines))
            for (const QString &line : lines)
                if (!line.trimmed().isEmpty())
                    ListBox1->addItem(line);
        Globals().GetURLOpen = true;
        applyScheme(this, {SchemeRow::Dialog, SchemeRow::List, SchemeRow::Button, SchemeRow::HotKey});
        move(x(), 150);
    }
    QDialog::showEvent(event);
}

void TGetURL1::changeEvent(QEvent *event)
{
    // ActivationChange comes on losing activation too, hence the isActiveWindow() test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        move(x(), 150);
    QDialog::changeEvent(event);
}

void TGetURL1::done(int result)
{
    // Cancel, Escape and the close box all end here.
    saveList();
    // Cleared before QDialog::done() hides the dialog and emits its signals, so slots on those
    // already see it closed.
    Globals().GetURLOpen = false;
    QDialog::done(result);
}

bool TGetURL1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListBox1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        // Deleting an item takes it out of its list widget, and with no current item this deletes
        // null, which does nothing. Returning true keeps the key from the list itself.
        delete ListBox1->currentItem();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
