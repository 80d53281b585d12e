#pragma once
// Moving, renaming and trashing single files, and naming a new folder. A move
// never replaces a file unless told to, and never loses the file it moves:
// within one file system it is a rename; across file systems the file is
// copied beside the target under a temporary name, its size checked, flushed
// to the disk and renamed into place, and only then is the source removed
// (as mv does). A move that fails on the way leaves the source as it was and
// no partial target behind.
//
// Everything here is reentrant and may be called from any thread.

#include <QString>

namespace FileMoves {

enum class MoveStatus
{
    Moved,
    TargetExists, // nothing done: the target is there and was not to be replaced
    Failed        // nothing done, or the source kept beside a complete copy; see error
};

struct MoveResult
{
    MoveStatus status = MoveStatus::Failed;
    QString error; // why, for a failure
    bool ok() const { return status == MoveStatus::Moved; }
};

MoveResult moveFile(const QString &source, const QString &target, bool replace = false);

// Moves path (a file or a folder) to the desktop's trash (the freedesktop
// trash of the user, or of the drive it lies on). False, with the reason,
// when no trash takes it; the file is then where it was.
bool moveToTrash(const QString &path, QString *error = nullptr);

// "New Folder", or "New Folder (2)", "(3)" ... the first name not taken in parent.
QString newFolderName(const QString &parent);

} // namespace FileMoves
