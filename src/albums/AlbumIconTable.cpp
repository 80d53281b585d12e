/*
 * Maps each icon path to a slot holding the image number from its first load; slots fill upward
 * from 1 and are freed only all together by clear().
 */
#include "AlbumIconTable.h"

#include <QFileInfo>
#include <QPixmap>

void TAlbumIconTable::clear()
{
    m_paths.fill(QString());
    m_images.fill(-1);
    m_next = 1;
}

int TAlbumIconTable::ChkDupIcon(const QString &path) const
{
    for (int slot = 1; slot < m_next; ++slot)
        if (!m_paths[slot].trimmed().isEmpty() && m_paths[slot] == path)
            return slot;
    return -1;
}

int TAlbumIconTable::SetOrganizerIcon(const QString &path)
{
    if (const int slot = ChkDupIcon(path); slot > 0)
        return m_images[slot];
    if (m_next > Slots)
        return -1;
    // The slot is taken before the file is checked, so a non-blank path that fails keeps -1 and is
    // not tried again until clear().
    const int slot = m_next++;
    m_paths[slot] = path;
    m_images[slot] = -1;
    const QString ext = QFileInfo(path).suffix().toUpper();
    if (ext != QLatin1String("BMP") && ext != QLatin1String("ICO"))
        return -1;
    const QIcon icon(path);
    // QIcon is lazy: only a picture that really loads counts.
    if (icon.availableSizes().isEmpty() && QPixmap(path).isNull())
        return -1;
    m_images[slot] = m_append(icon);
    return m_images[slot];
}
