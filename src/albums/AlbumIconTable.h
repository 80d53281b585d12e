#pragma once
// The icons of albums and play lists: each icon file (.Bmp or .Ico) is
// loaded once per rebuild into the owner's image list, in slots 1 to 250,
// and a list naming a file already loaded reuses its image.

#include <QIcon>
#include <QString>
#include <array>
#include <functional>

class TAlbumIconTable
{
public:
    static constexpr int Slots = 250;
    // `append` adds an image to the owner's image list and returns its number.
    explicit TAlbumIconTable(std::function<int(const QIcon &)> append) : m_append(std::move(append)) {}

    // Forgets every icon; the next free slot is 1 again.
    void clear();
    // The slot holding `path`, or -1.
    int ChkDupIcon(const QString &path) const;
    // The image number of the icon file `path`: the one it was given before,
    // else the number it is appended at; -1 for a file that is no .Bmp or
    // .Ico, does not load, or finds no free slot.
    int SetOrganizerIcon(const QString &path);

private:
    std::function<int(const QIcon &)> m_append;
    std::array<QString, Slots + 1> m_paths; // slot 0 is never used
    std::array<int, Slots + 1> m_images{};
    int m_next = 1;
};
