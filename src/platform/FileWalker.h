#pragma once
// FileWalker: the resumable depth-first file finder behind the disk search,
// the whole-drive organizer list, the file-location report and the
// thumbnail folder scan.
//
// Walk order: a folder's files first, in name order (ASCII letters compared
// without regard to case, ties by bytes), then each of its sub-folders in the
// same order, each walked the same way. Sorting each folder's names makes the
// order the same on every run and every file system, which the saved
// organizer list and "Next" rely on.
//
// A step (next()) continues the walk to the next file whose full path matches
// one of the include masks without regard to case and returns true; the
// walker then keeps its place, so the following step goes on from there. When
// the walk comes to its end, next() returns false with wrapped() set and the
// following step starts again at the start folder. Setting the start folder
// restarts the walk.
//
// Masks: '*' matches any run of characters, separators included, '?' one
// character; nothing else is special. "*.*" matches every file (the old
// meaning, also for names without a dot). No masks at all also matches every
// file.
//
// Real disks: folders that cannot be opened (no permission, vanished, turned
// into something else) are passed over silently; symbolic links to folders
// are never followed, so link loops cannot trap the walk; a link to a file is
// found like the file and a dangling link is not; only regular files are
// matches; /proc, /sys, /dev, /run and every mount of a pseudo file system are
// never entered. Paths are kept as bytes, so names that are not valid UTF-8
// are found; currentPath() returns them in NativePath's lossless form, which
// NativePath::encode / NativePath::open turn back into the exact name.
//
// A folder whose path is longer than PATH_MAX is passed over too: nothing in
// the program could open its files by path.
//
// Memory: the stack of folders being walked, each holding the names of its
// own entries until it is done; nothing is kept of folders that are done.
// Each folder is read in one go with getdents64 in large batches and closed
// again, so no descriptors stay open between steps.
//
// Threads: a FileWalker is not synchronised. It is used by one thread at a
// time (a worker thread runs the steps; a walker that keeps its place for the
// whole run may be handed from one worker to the next, as long as the old one
// has returned from next()). Only setRecursive() and the stop flag may be
// touched from another thread while a step runs: recursion is a
// std::atomic<bool>, and the stop flag is a std::atomic<bool> owned by the
// caller and only read here. The progress callback runs on the walking thread,
// inside next(); it must not touch widgets (queue changes to the UI thread).

#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class FileWalker
{
public:
    // Called for every entry visited (files and folders), before it is
    // matched or entered; currentPath() is that entry. It may switch
    // recursion off, which stops the walk from descending any further; no
    // other call that changes the walker is allowed from inside it.
    using Progress = std::function<void(FileWalker &)>;

    FileWalker();
    ~FileWalker();
    FileWalker(const FileWalker &) = delete;
    FileWalker &operator=(const FileWalker &) = delete;

    void clearMasks();
    void addMask(const QString &mask);
    void setMasks(const QStringList &masks);
    QStringList masks() const;

    // Restarts the walk there. "/" walks the whole file system.
    void setStartFolder(const QString &folder);
    QString startFolder() const;

    // Continues the walk to the next match. False when the walk reached its
    // end (wrapped(); the next step starts again at the start folder) or the
    // stop flag was seen (stopped(); the next step goes on from here).
    bool next();
    bool wrapped() const { return m_wrapped; }
    bool stopped() const { return m_stopped; }

    // The file found, or the last entry visited; empty before the first step
    // after a restart. currentName() is the part after the last separator.
    QString currentPath() const;
    QString currentName() const;
    // The same as exact bytes; valid until the next call that walks.
    std::string_view currentPathBytes() const { return m_path; }
    // Whether the entry last visited is a folder (about to be entered), for
    // progress callbacks that count what the walk has passed.
    bool currentIsFolder() const { return m_atFolder; }

    // One whole pass, as the organizer list is built: calls onMatch with each
    // match's exact path bytes in walk order, from where the walk stands
    // until it comes back to the first match of the pass. Also ends when a
    // whole walk finds nothing, when the stop flag is seen, or at the end of
    // the walk when the first match has vanished meanwhile. Returns the
    // number of matches.
    long onePass(const std::function<void(std::string_view)> &onMatch);

    // Skips the files of the current folder that are not visited yet; its
    // sub-folders are still walked, so "find the next folder holding matches"
    // is next() followed by leaveFolder().
    void leaveFolder();

    void setRecursive(bool on) { m_recursive.store(on, std::memory_order_relaxed); }
    bool recursive() const { return m_recursive.load(std::memory_order_relaxed); }

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // Polled before every entry; while it is set next() returns at once,
    // keeping its place. The flag must outlive the walker's use of it.
    void setStopFlag(const std::atomic<bool> *flag) { m_stopFlag = flag; }

    // A folder read longer ago than this has each match checked again before
    // it is returned, so a file deleted while the walker waited between steps
    // is passed over. Within one quick run the check would only cost time.
    void setRecheckAfter(std::chrono::milliseconds age) { m_recheckAfter = age; }

    // Whether the walk never enters this folder (a pseudo file system).
    bool isExcludedFolder(std::string_view path) const;

private:
    struct Level;
    struct Mask;

    bool begin();
    bool enter(std::size_t prefixLen);
    void setEntry(std::size_t prefixLen, const char *name);
    bool matches(std::string_view path) const;
    bool stillThere(const Level &level) const;
    bool startIsExcluded() const;
    void loadPseudoMounts();

    std::string m_start; // no trailing separator; "" is the root
    std::string m_path;  // last entry visited; the start of it is every open level's folder
    std::vector<std::unique_ptr<Level>> m_levels; // kept allocated for reuse
    std::size_t m_depth = 0;
    bool m_active = false;
    bool m_wrapped = false;
    bool m_stopped = false;
    bool m_atFolder = false;
    std::vector<Mask> m_masks;
    bool m_matchAll = true;
    std::atomic<bool> m_recursive{true};
    Progress m_progress;
    const std::atomic<bool> *m_stopFlag = nullptr;
    std::chrono::milliseconds m_recheckAfter{1000};
    struct StringHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_set<std::string, StringHash, std::equal_to<>> m_pseudoMounts;
    std::vector<char> m_buffer;
};
