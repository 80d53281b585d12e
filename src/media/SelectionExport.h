#pragma once
// Writes a part of a video or sound file to a new file: the streams copied
// as they are when the target's container holds their codecs and the part
// starts on a key frame, else re-encoded as Motion JPEG and PCM in AVI. The
// FFmpeg libraries behind it sit in a module loaded on first use
// (lumora-media-export.so, found beside the codec modules), so the program
// does not pay for them until a selection is saved.
//
// Runs on the caller's thread (a worker): progress is called there with 0 to
// 100, and cancel is polled between packets. A failed or cancelled export
// leaves no file behind.
#include <QString>
#include <atomic>
#include <functional>

// Empty on success, else why it failed ("Cancelled." when cancelled).
// endMs <= startMs means to the end of the file.
QString exportSelection(const QString &source, const QString &target, qint64 startMs, qint64 endMs,
                        const std::function<void(int)> &progress, const std::atomic<bool> &cancel);
