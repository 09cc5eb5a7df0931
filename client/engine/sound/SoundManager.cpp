/*
 * Plays sound over one FSOUND output in two separate ways. Streams go through PlayStream, which
 * puts them on a numbered channel and keeps what it opened in that channel's record, so that Stop
 * can close it later. Scene sounds are loaded and started paused by Add3DSound, and UpdateListener
 * then resumes or pauses them by distance. Init has to come first, since it makes the records that
 * the stream calls look up.
 */
#include "engine/sound/SoundManager.h"

#include "engine/ResourceManager.h"
#include "core/DebugLog.h"

#include "platform/fsound/FSound.h"

#include <string>
#include <vector>

namespace SDK {
namespace {

constexpr int kChannelCount = 32;
constexpr unsigned kStreamMode = 306; // normal 16-bit signed mono format, normal looping

enum ChannelKind { KIND_NONE = 0, KIND_STREAM = 1, KIND_SAMPLE = 2 };

// The record holds the stream until Stop closes it. A stream that ends by itself is not closed by
// that; the next Stop or PlayStream on the channel does it.
struct ChannelRecord {
    FSOUND_STREAM* stream = nullptr; // what the channel plays, by its kind
    FSOUND_SAMPLE* sample = nullptr;
    std::string file;
    int volume = 255;
    int kind = KIND_NONE;
};

// Add3DSound makes no ChannelRecord for a source, so Stop does not free its sample; Clear3DSounds
// does.
struct Source3D {
    int channel = -1;
    FSOUND_SAMPLE* sample = nullptr;
    Ogre::Vector3 position;
    float distance = 0.0f;
};

class SoundManager final : public ISoundManager {
public:
    ~SoundManager() override;

    bool Init(HWND window) override;
    void Shutdown() override;
    void PlayMusic(const char* file) override { PlayStream(file, 0, -1); }
    int PlayStream(const char* file, int loopCount, int channel) override;
    void SetVolume(int channel, int volume) override;
    bool Stop(int channel) override;
    bool IsPlaying(int channel) override { return channel != -1 && FSOUND_IsPlaying(channel); }
    int GetLength(int channel) override;
    bool IsSameSound(const char* file, int value, int channel) override;
    int GetChannelCount() override { return kChannelCount; }
    void Add3DSound(const char* file, const Ogre::Vector3& position, float distance) override;
    void UpdateListener(const Ogre::Vector3& position) override;
    void Clear3DSounds() override;

    static SoundManager* s_pInstance;

private:
    // Null for a number outside the records, which covers every number before Init and after
    // Shutdown, when the vector is empty.
    ChannelRecord* Record(int channel) {
        if (channel < 0 || channel >= static_cast<int>(m_channels.size())) return nullptr;
        return &m_channels[static_cast<size_t>(channel)];
    }

    std::vector<ChannelRecord> m_channels;
    std::vector<Source3D> m_sources;
};

SoundManager* SoundManager::s_pInstance = nullptr;

SoundManager::~SoundManager() {
    Clear3DSounds();
    m_channels.clear();
    if (s_pInstance == this) s_pInstance = nullptr;
}

bool SoundManager::Init(HWND window) {
    if (!window) pErrorReporter->ReportAssert("hWnd", __FILE__, __LINE__, true);
    m_channels.assign(kChannelCount, ChannelRecord{});
    // Window, output, driver and mixer are chosen before FSOUND_Init, which opens the output with
    // them.
    FSOUND_SetHWND(window);
    FSOUND_SetOutput(FSOUND_OUTPUT_DSOUND);
    FSOUND_SetDriver(0);
    FSOUND_SetMixer(0);
    const bool started = FSOUND_Init(44100, kChannelCount, 0);
    if (!platform::fsound::LastError().empty()) DebugPrint2("sound: %s\n", platform::fsound::LastError().c_str());
    return started;
}

void SoundManager::Shutdown() {
    m_channels.clear();
    // Closing the output frees the 3D samples too; forget them so that nothing frees them twice.
    m_sources.clear();
    FSOUND_Close();
}

int SoundManager::PlayStream(const char* file, int loopCount, int channel) {
    FSOUND_STREAM* stream = FSOUND_Stream_Open(file, 0, 0, 0);
    if (!stream) return -2;
    // -1 takes the lowest channel that is not playing: with 0 and 1 busy, 2 is used. If all 32 are
    // busy, channel is still -1 after the loop, and the stream opened above has to be closed
    // before leaving.
    if (channel == -1) {
        for (int candidate = 0; candidate < kChannelCount; ++candidate) {
            if (!FSOUND_IsPlaying(candidate)) {
                channel = candidate;
                break;
            }
        }
        if (channel == -1) {
            FSOUND_Stream_Stop(stream);
            FSOUND_Stream_Close(stream);
            return -4;
        }
    }
    // Below -1 is as invalid as above 31: both would index past the records.
    ChannelRecord* record = Record(channel);
    if (!record) {
        DebugPrintUtf8(("指定的声道不合法," + std::to_string(channel) + "\n").c_str());
        FSOUND_Stream_Stop(stream);
        FSOUND_Stream_Close(stream);
        return -3;
    }
    // Frees the channel's former stream, and must run before the record takes the new one, which
    // Stop would otherwise close.
    Stop(channel);
    record->stream = stream;
    record->file = file;
    record->kind = KIND_STREAM;
    FSOUND_Stream_SetMode(stream, kStreamMode);
    FSOUND_Stream_SetLoopCount(stream, loopCount);
    FSOUND_Stream_Play(channel, stream);
    // Set at each start so that a volume given earlier, even while the channel was silent, holds
    // for this stream; it is 255 if none was given since Init.
    FSOUND_SetVolume(channel, record->volume);
    return channel;
}

void SoundManager::SetVolume(int channel, int volume) {
    if (channel == -1) return;
    FSOUND_SetVolume(channel, volume);
    if (ChannelRecord* record = Record(channel)) record->volume = volume;
}

bool SoundManager::Stop(int channel) {
    ChannelRecord* record = Record(channel);
    if (!record) return false;
    if (record->kind == KIND_SAMPLE) {
        FSOUND_StopSound(channel);
        FSOUND_Sample_Free(record->sample);
    } else if (record->kind == KIND_STREAM) {
        FSOUND_Stream_Stop(record->stream);
        FSOUND_Stream_Close(record->stream);
    }
    // Only the playback fields are reset. The file name and volume stay, for IsSameSound and the
    // next PlayStream.
    record->stream = nullptr;
    record->sample = nullptr;
    record->kind = KIND_NONE;
    return true;
}

int SoundManager::GetLength(int channel) {
    ChannelRecord* record = Record(channel);
    if (!record || record->kind != KIND_STREAM) return 0;
    return FSOUND_Stream_GetLengthMs(record->stream);
}

bool SoundManager::IsSameSound(const char* file, int value, int channel) {
    ChannelRecord* record = Record(channel);
    // The name is compared as it was passed to PlayStream, and it outlasts Stop, so true does not
    // mean that the file is still playing.
    return record && file && record->file == file && value == -1;
}

void SoundManager::Add3DSound(const char* file, const Ogre::Vector3& position, float distance) {
    std::string path;
    IResourceManager::GetInstance()->GetFullPath(file, path);
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), FSOUND_HW3D, 0, 0);
    if (!sample) return;
    FSOUND_Sample_SetMinMaxDistance(sample, 0.0f, distance);
    FSOUND_Sample_SetMode(sample, FSOUND_LOOP_NORMAL);
    // Started paused, so that it stays silent until UpdateListener finds the player in range.
    const int channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, true);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    FSOUND_3D_SetAttributes(channel, origin, nullptr);
    // The channel was started paused already; the call is made for its result, which tells whether
    // there is a channel at all.
    if (!FSOUND_SetPaused(channel, true)) {
        // No channel took it: nothing else would ever free the sample.
        FSOUND_Sample_Free(sample);
        return;
    }
    m_sources.push_back(Source3D{channel, sample, position, distance});
}

void SoundManager::UpdateListener(const Ogre::Vector3& position) {
    for (const Source3D& source : m_sources) {
        // The edge of the range counts as inside. A source at (100, 0, 0) with distance 50 and a
        // player at (130, 0, 0) gives 30, so it plays, with the listener put at (30, 0, 0).
        if (position.distance(source.position) <= source.distance) {
            FSOUND_SetPaused(source.channel, false);
            // Every 3D channel sits at the origin: the listener is placed relative to the source.
            const Ogre::Vector3 relative = position - source.position;
            const float listener[3] = {relative.x, relative.y, relative.z};
            FSOUND_3D_Listener_SetAttributes(listener, nullptr, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
        } else {
            FSOUND_SetPaused(source.channel, true);
        }
    }
    FSOUND_Update();
}

void SoundManager::Clear3DSounds() {
    for (const Source3D& source : m_sources)
        FSOUND_Sample_Free(source.sample);
    m_sources.clear();
}

} // namespace

ISoundManager* ISoundManager::GetInstance() {
    if (!SoundManager::s_pInstance) SoundManager::s_pInstance = new SoundManager();
    return SoundManager::s_pInstance;
}

bool ISoundManager::Exists() {
    return SoundManager::s_pInstance != nullptr;
}

void ISoundManager::Destroy() {
    // The destructor resets s_pInstance, so a second call deletes null, which does nothing, and
    // GetInstance makes a new object.
    delete SoundManager::s_pInstance;
}

} // namespace SDK
