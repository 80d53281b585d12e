/*
 * Works out the data folder from the environment and the location of the executable, and looks up
 * shipped files below a list of root folders. findShipped walks the roots from shippedRoots in
 * order and lets findCaseInsensitive resolve the path under each, so the first root with a match
 * wins. The paths depend on applicationDirPath, so a QCoreApplication must exist first. Nothing
 * here creates a folder.
 */
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppPaths {

namespace {

// For an executable in /usr/bin this gives /usr/share/lumora.
QString installedShareDir()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    return QDir::cleanPath(exeDir + QStringLiteral("/../share/lumora"));
}

// Both signs are needed: a build folder that happens to be called "bin" does not count without the
// share folder beside it.
bool isInstalledCopy()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    return QFileInfo(exeDir).fileName() == QLatin1String("bin") && QFileInfo(installedShareDir()).isDir();
}

} // namespace

QString resolveAppFolder()
{
    const QString home = qEnvironmentVariable("LUMORA_HOME");
    // A relative value is resolved against the current directory, so the result no longer depends
    // on later directory changes.
    if (!home.isEmpty())
        return QDir::cleanPath(QFileInfo(home).absoluteFilePath());
    if (isInstalledCopy()) {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        return QDir::cleanPath(data + QStringLiteral("/lumora"));
    }
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
}

// The application folder comes first, so a file placed there takes precedence over the shipped one
// of the same name.
QStringList shippedRoots(const QString &appFolder)
{
    QStringList roots{appFolder};
    // An installed copy keeps them in ../share/lumora; the build tree beside
    // the executable in share/lumora.
    const QString exeDir = QCoreApplication::applicationDirPath();
    for (const QString &share :
         {installedShareDir(), QDir::cleanPath(exeDir + QStringLiteral("/share/lumora"))})
        if (!roots.contains(share))
            roots << share;
    return roots;
}

// Resolves one path part at a time, so "help/welcome.htm" can find "Help/Welcome.htm". An exact
// match is preferred and saves listing the folder. The walk never goes back: once a folder is
// chosen, a sibling differing only in case is not tried. An empty `relative` returns root itself.
QString findCaseInsensitive(const QString &root, const QString &relative)
{
    QString current = root;
    const QStringList parts =
        QDir::fromNativeSeparators(relative).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString exact = current + QLatin1Char('/') + part;
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        const QStringList entries =
            QDir(current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QString found;
        for (const QString &e : entries) {
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        }
        if (found.isEmpty())
            return QString();
        current += QLatin1Char('/') + found;
    }
    return current;
}

QString findShipped(const QString &appFolder, const QString &relative)
{
    for (const QString &root : shippedRoots(appFolder)) {
        const QString hit = findCaseInsensitive(root, relative);
        if (!hit.isEmpty())
            return hit;
    }
    return QString();
}

const QStringList &subFolders()
{
    static const QStringList folders{
        QStringLiteral("BackUpOrganizer"),  QStringLiteral("SlideShow"),  QStringLiteral("Temp"),
        QStringLiteral("Pictures"),         QStringLiteral("PrintFiles"), QStringLiteral("HTMLPages"),
        QStringLiteral("EMailAttachments"), QStringLiteral("Help"),
    };
    return folders;
}

} // namespace AppPaths
