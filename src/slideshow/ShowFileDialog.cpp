#include "ShowFileDialog.h"

#include "core/Globals.h"

#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>

namespace {

// Icons by name only: telling a file's type by reading it can block for ever
// on special files (a device or /proc entry the dialog comes across).
class NameOnlyIcons : public QFileIconProvider
{
public:
    QString type(const QFileInfo &) const override { return {}; }
};

QString askShowFile(QWidget *parent, bool save)
{
    QFileDialog dialog(
        parent, save ? QStringLiteral("Save Current Slide Show") : QStringLiteral("Open Current Slide Show"),
        QDir(Globals().AppFolder).filePath(QStringLiteral("SlideShow")),
        QStringLiteral("Slide Show File (*.Sls *.sls *.SLS)"));
    dialog.setObjectName(save ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    static NameOnlyIcons icons;
    dialog.setIconProvider(&icons);
    dialog.setDefaultSuffix(QStringLiteral("Sls"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString askOpenShowFile(QWidget *parent)
{
    return askShowFile(parent, false);
}

QString askSaveShowFile(QWidget *parent)
{
    return askShowFile(parent, true);
}
