#pragma once
// Audio CD tracks: what the player window does with a disc. The drive is
// opened once; the track to play is chosen by stepping from the first.
// DiscAudio (libcdio) is the one for real drives; tests hand the window a
// device of their own.
#include <QString>
#include <memory>

class CdAudio
{
public:
    virtual ~CdAudio() = default;
    // Empty when the disc is ready, else why not ("No CD drive was found.").
    virtual QString open() = 0;
    virtual void play() = 0;
    // Pauses, or resumes when paused.
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void next() = 0;
    // The previous track, or the start of the first.
    virtual void previous() = 0;
    virtual void close() = 0;
    // 1 for the first track of the disc.
    virtual int currentTrack() const = 0;
};

// The system's disc drive through libcdio.
std::unique_ptr<CdAudio> makeDiscAudio();
