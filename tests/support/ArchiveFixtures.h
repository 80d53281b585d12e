#pragma once
// Archives made by the tests themselves with libzip (so they can hold what
// our writer never would: names leading out of the folder, control
// characters, damaged bytes), and the file tree an extraction leaves.
// Tests that include this link libzip.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>
#include <zip.h>

struct ArchiveEntry
{
    QByteArray name; // ending in "/": a folder entry
    QByteArray data;
    bool stored = false; // no compression, so the test can find and edit the bytes
};

inline void writeArchive(const QString &archive, const std::vector<ArchiveEntry> &entries)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr) << error;
    for (const ArchiveEntry &e : entries) {
        zip_source_t *src = zip_source_buffer(zip, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const zip_int64_t i = e.name.endsWith('/')
                                  ? zip_dir_add(zip, e.name.constData(), ZIP_FL_ENC_RAW)
                                  : zip_file_add(zip, e.name.constData(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(i, 0) << zip_strerror(zip);
        if (e.name.endsWith('/'))
            zip_source_free(src);
        if (e.stored)
            zip_set_file_compression(zip, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

// Every file, folder and link below a folder, relative to it, sorted.
inline QStringList folderTree(const QString &folder)
{
    QStringList all;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all << QDir(folder).relativeFilePath(it.next());
    all.sort();
    return all;
}
