#pragma once
// A small folder tree made of real files in a temporary folder, described by
// a list of relative paths ("dir/" for a folder). Names are bytes, so a test
// can create names that are not valid UTF-8.

#include <QTemporaryDir>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

class FixtureTree
{
public:
    bool isValid() const { return m_dir.isValid(); }
    std::string root() const { return m_dir.path().toStdString(); }
    std::string abs(const std::string &rel) const { return root() + '/' + rel; }

    // Each file holds its own relative path, so a test can tell it opened
    // the right one.
    bool make(const std::vector<std::string> &entries) const
    {
        for (const std::string &rel : entries) {
            if (!makeParents(rel))
                return false;
            if (rel.back() == '/') {
                if (::mkdir(abs(rel).c_str(), 0755) != 0 && errno != EEXIST)
                    return false;
                continue;
            }
            const int fd = ::open(abs(rel).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0)
                return false;
            const bool ok = ::write(fd, rel.data(), rel.size()) == ssize_t(rel.size());
            ::close(fd);
            if (!ok)
                return false;
        }
        return true;
    }

    bool link(const std::string &target, const std::string &rel) const
    {
        return makeParents(rel) && ::symlink(target.c_str(), abs(rel).c_str()) == 0;
    }

    // Lets another user walk the tree (QTemporaryDir makes it 0700).
    bool openToAll() const { return ::chmod(root().c_str(), 0755) == 0; }

private:
    bool makeParents(const std::string &rel) const
    {
        for (std::size_t slash = rel.find('/'); slash != std::string::npos && slash + 1 < rel.size();
             slash = rel.find('/', slash + 1)) {
            if (::mkdir(abs(rel.substr(0, slash)).c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
        return true;
    }

    QTemporaryDir m_dir;
};

// The tree most walker tests share. Walk order (files first, then folders,
// names without regard to case) is the order of the list of all files below.
inline const std::vector<std::string> kBaseTree = {
    "zeta.jpeg",
    "a.JPG",
    "b.txt",
    "empty/",
    "Holiday/x.jpg",
    "Holiday/sub/deep.JPEG",
    "music/song.mp3",
    "music/README",
    "music/Report.DOC",
    "photos/cover.png",
    "photos/été.jpg",
    "photos/holiday-1.png",
    "photos/2021/notes.txt",
    "photos/2020/img2.Jpg",
    "photos/2020/img1.jpg",
};

inline const std::vector<std::string> kAllFilesInWalkOrder = {
    "a.JPG",
    "b.txt",
    "zeta.jpeg",
    "Holiday/x.jpg",
    "Holiday/sub/deep.JPEG",
    "music/README",
    "music/Report.DOC",
    "music/song.mp3",
    "photos/cover.png",
    "photos/holiday-1.png",
    "photos/été.jpg",
    "photos/2020/img1.jpg",
    "photos/2020/img2.Jpg",
    "photos/2021/notes.txt",
};

inline const std::vector<std::string> kJpegInWalkOrder = {
    "a.JPG",
    "zeta.jpeg",
    "Holiday/x.jpg",
    "Holiday/sub/deep.JPEG",
    "photos/été.jpg",
    "photos/2020/img1.jpg",
    "photos/2020/img2.Jpg",
};
