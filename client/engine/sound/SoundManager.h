// The client's sound: music and effects as streams on 32 numbered channels, and scene sounds as looping 3D samples
// that play only while the listener is within their range.
#pragma once

#include "platform/win32/Windows.h"

#include <OGRE/OgreVector3.h>

namespace SDK {

class ISoundManager {
public:
    // Makes the channel records and opens the sound output; whether the output started. A null window is a fatal
    // report. Without a sound device the output still starts and plays silently.
    virtual bool Init(HWND window) = 0;
    // Drops the channel records and the 3D sources and closes the output.
    virtual void Shutdown() = 0;
    // Plays the file once on the lowest free channel.
    virtual void PlayMusic(const char* file) = 0;
    // Plays the file as a stream (loop count: repeats after the first pass, -1 for ever) on the channel, or on the
    // lowest free one for -1. The channel, or -2 when the file does not open, -3 for a channel outside -1..31, -4
    // when all channels play.
    virtual int PlayStream(const char* file, int loopCount, int channel) = 0;
    // Volume 0..255, kept for the channel's later streams; -1 is ignored.
    virtual void SetVolume(int channel, int volume) = 0;
    // Ends and frees what the channel plays; false for a channel outside the records.
    virtual bool Stop(int channel) = 0;
    virtual bool IsPlaying(int channel) = 0;
    // Length in milliseconds of the stream the channel plays; 0 otherwise.
    virtual int GetLength(int channel) = 0;
    // Whether the channel's last file is this one (the value must be -1).
    virtual bool IsSameSound(const char* file, int value, int channel) = 0;
    virtual int GetChannelCount() = 0;
    // A looping sound at the position, heard within the distance; the file is found by bare name in the resources.
    virtual void Add3DSound(const char* file, const Ogre::Vector3& position, float distance) = 0;
    // Every frame with the local player's position: sources in range play, the others pause.
    virtual void UpdateListener(const Ogre::Vector3& position) = 0;
    // At each scene change: frees every 3D source.
    virtual void Clear3DSounds() = 0;
    virtual ~ISoundManager() = default;

    // Created on first use.
    static ISoundManager* GetInstance();
    static bool Exists();
    // Deletes the instance (tests, and the end of the run after Shutdown).
    static void Destroy();
};

} // namespace SDK
