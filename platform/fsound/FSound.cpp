/*
 * Plays sound files on numbered channels through OpenAL, or keeps time for them silently when
 * there is no device. All state sits in one State object behind one mutex; the public calls take
 * it, while the helpers expect it to be held. Samples are decoded whole at loading, whereas
 * streams are decoded piece by piece into a small ring of buffers that a background thread keeps
 * filled. A play call picks a channel, releases what it held, attaches the sound and then starts
 * it. Handles are looked up in the sets of open streams and samples before they are dereferenced.
 */
#include "platform/fsound/FSound.h"

#include "platform/files/FileResolver.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStreamBuffers = 4;
constexpr sf_count_t kStreamBufferFrames = 8192; // about 0.19 s at 44.1 kHz: four of them ride out a slow frame
// Far shorter than one buffer's playing time at 44.1 kHz (40 ms against about 186 ms), so several
// passes fall within each buffer and a late one does not empty the queue.
constexpr auto kRefillInterval = std::chrono::milliseconds(40);

} // namespace

struct FSOUND_STREAM {
    SNDFILE* file = nullptr;
    SF_INFO info{};
    unsigned mode = 0;
    // Repeats after the first pass, negative for endless. This is the setting; loopsLeft is the
    // countdown that each play copies from it.
    int loopCount = -1;
    int loopsLeft = 0;
    bool ended = false; // the decoder has handed out its last frame
    ALuint buffers[kStreamBuffers] = {};
    bool haveBuffers = false;
    // Index of the channel playing this stream, or -1. It mirrors Channel::stream, and
    // ReleaseChannel clears both sides together.
    int channel = -1;

    double Seconds() const { return info.samplerate > 0 ? double(info.frames) / info.samplerate : 0.0; }
};

struct FSOUND_SAMPLE {
    ALuint buffer = 0;
    unsigned mode = 0;
    // Distances for 3D playing. They are handed to the source when a play starts, so a change does
    // not reach a sound already running.
    float minimum = 1.0f;
    float maximum = 1000000000.0f;
    double seconds = 0.0;
};

namespace {

struct Channel {
    // 0 when playing silently. The helpers test it to choose between asking OpenAL and using the
    // clock below.
    ALuint source = 0;
    FSOUND_STREAM* stream = nullptr;
    FSOUND_SAMPLE* sample = nullptr;
    bool active = false;
    int volume = 255;
    bool paused = false;
    float position[3] = {0, 0, 0};
    // The silent output's clock: time played before the last resume, and how long the sound lasts (< 0: for ever).
    double playedBefore = 0.0;
    Clock::time_point resumedAt{};
    double duration = 0.0;
};

struct State {
    // Guards everything here, including the OpenAL calls made on the channels, because the refill
    // thread works on the same sources as the callers.
    std::recursive_mutex mutex;
    bool initialised = false;
    int output = FSOUND_OUTPUT_DSOUND;
    std::string deviceName;
    std::string lastError;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<Channel> channels;
    // These sets own the open handles: Close frees whatever is still in them, and a handle missing
    // from its set is refused.
    std::set<FSOUND_STREAM*> streams;
    std::set<FSOUND_SAMPLE*> samples;
    float listener[3] = {0, 0, 0};

    std::thread refiller;
    // The _any variant is needed because a plain condition_variable cannot wait on a recursive
    // mutex.
    std::condition_variable_any wake;
    bool stopRefiller = false;

    // A process that ends without FSOUND_Close: the refill thread is stopped before the mutex it waits on goes.
    ~State() {
        {
            std::lock_guard lock(mutex);
            stopRefiller = true;
        }
        wake.notify_all();
        if (refiller.joinable()) refiller.join();
    }
};

State& S() {
    static State state;
    return state;
}

bool Audible() {
    return S().context != nullptr;
}

// Null before Init, after Close and for an index out of range. An idle channel is still returned,
// so callers that need a running sound must check for that themselves.
Channel* ChannelAt(int channel) {
    State& s = S();
    if (!s.initialised || channel < 0 || channel >= static_cast<int>(s.channels.size())) return nullptr;
    return &s.channels[static_cast<size_t>(channel)];
}

// Frames decoded as 16-bit, as mono or stereo (more channels, or any when mono is asked for, are mixed down).
std::vector<short> ReadFrames(SNDFILE* file, int channels, sf_count_t frames, bool mono, sf_count_t& read) {
    // Samples are interleaved, so a frame takes one short per channel and the sizes are multiplied
    // by the channel count.
    std::vector<short> raw(static_cast<size_t>(frames * channels));
    read = sf_readf_short(file, raw.data(), frames);
    if (read <= 0) {
        read = 0;
        return {};
    }
    raw.resize(static_cast<size_t>(read * channels));
    if (channels == 1 || (channels == 2 && !mono)) return raw;
    std::vector<short> mixed(static_cast<size_t>(read));
    for (sf_count_t frame = 0; frame < read; ++frame) {
        // The sum is an int because it can pass the range of a short: 30000 and 20000 add up to
        // 50000, and the average 25000 fits again.
        int sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += raw[static_cast<size_t>(frame * channels + c)];
        mixed[static_cast<size_t>(frame)] = static_cast<short>(sum / channels);
    }
    return mixed;
}

// Must follow the same rule as ReadFrames: only two channels without a mono request stay stereo. A
// mismatch would make OpenAL read the data with the wrong frame size.
ALenum FormatFor(int channels, bool mono) {
    return (channels == 2 && !mono) ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// One buffer of the stream, wrapping to the start while repeats are left; false when nothing was left to decode.
bool FillBuffer(FSOUND_STREAM* stream, ALuint buffer) {
    if (stream->ended) return false;
    const int channels = stream->info.channels;
    const bool mono = channels > 2;
    std::vector<short> data;
    sf_count_t wanted = kStreamBufferFrames;
    bool afterSeek = false;
    // A buffer can span the end of the file. With 10000 frames and one repeat, the first buffer
    // takes 8192, the second takes the last 1808 plus 6384 from the start, and the third takes the
    // remaining 3616 and sets ended.
    while (wanted > 0) {
        sf_count_t read = 0;
        std::vector<short> part = ReadFrames(stream->file, channels, wanted, mono, read);
        data.insert(data.end(), part.begin(), part.end());
        wanted -= read;
        if (wanted == 0) break;
        // End of the file: go round again while repeats are left; nothing read right after a rewind means the file
        // has no frames, and looping it would never end.
        if (stream->loopsLeft == 0 || (afterSeek && read == 0) || stream->info.frames == 0) {
            stream->ended = true;
            break;
        }
        // A negative count is left alone, which is what makes it endless.
        if (stream->loopsLeft > 0) --stream->loopsLeft;
        sf_seek(stream->file, 0, SEEK_SET);
        afterSeek = true;
    }
    // Reached when the previous buffer ended exactly on the last frame: the end is noticed only
    // now, with nothing left to hand over.
    if (data.empty()) return false;
    alBufferData(buffer, FormatFor(channels, mono), data.data(), static_cast<ALsizei>(data.size() * sizeof(short)),
                 stream->info.samplerate);
    return alGetError() == AL_NO_ERROR;
}

void RefillStream(Channel& channel) {
    FSOUND_STREAM* stream = channel.stream;
    ALint processed = 0;
    alGetSourcei(channel.source, AL_BUFFERS_PROCESSED, &processed);
    // Each played buffer is taken off the queue, refilled and put back at its end. Once the stream
    // has ended, buffers are no longer put back, so the queue drains and the source stops by
    // itself.
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(channel.source, 1, &buffer);
        if (FillBuffer(stream, buffer)) alSourceQueueBuffers(channel.source, 1, &buffer);
    }
    ALint state = 0, queued = 0;
    alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
    alGetSourcei(channel.source, AL_BUFFERS_QUEUED, &queued);
    // A source that ran dry before the refill stops; start it again when there is more.
    if (state == AL_STOPPED && queued > 0 && !channel.paused && !stream->ended) alSourcePlay(channel.source);
}

// Time spent paused is not counted: 3 s of playing, a pause of 10 s and 2 s more give 3 + 2 = 5 s.
double ElapsedSilent(const Channel& channel) {
    double elapsed = channel.playedBefore;
    if (!channel.paused) elapsed += std::chrono::duration<double>(Clock::now() - channel.resumedAt).count();
    return elapsed;
}

// Stops the sound and leaves the channel idle, but keeps its source for the next one. Calling it
// on an idle channel does no harm.
void ReleaseChannel(Channel& channel) {
    if (channel.source) {
        alSourceStop(channel.source);
        // Detaches the sample's buffer or the whole stream queue. OpenAL allows this only on a
        // source that is not playing or paused, and it refuses to delete a buffer that is still
        // attached.
        alSourcei(channel.source, AL_BUFFER, 0);
    }
    if (channel.stream) channel.stream->channel = -1;
    channel.stream = nullptr;
    channel.sample = nullptr;
    channel.active = false;
    channel.paused = false;
}

// Whether what the channel holds has run out; ends the channel when it has.
bool Finished(Channel& channel) {
    if (!channel.active) return true;
    bool finished = false;
    if (channel.source) {
        ALint state = 0;
        alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
        if (channel.stream) {
            // The state is read again after the refill, since the refill may have restarted a
            // source that had run dry. A stream is over only when its decoder is done and the
            // queued sound has been played too.
            RefillStream(channel);
            alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
            finished = channel.stream->ended && state == AL_STOPPED;
        } else {
            // A reused source can still be in AL_STOPPED from its previous sound. Without the
            // paused test, a sample started paused would be taken as finished before it was ever
            // heard.
            finished = !channel.paused && state == AL_STOPPED;
        }
    } else {
        finished = channel.duration >= 0 && ElapsedSilent(channel) >= channel.duration;
    }
    if (finished) ReleaseChannel(channel);
    return finished;
}

// For FSOUND_FREE, takes the first channel that is idle or has just run out, and gives -1 when all
// are busy. A numbered channel is returned even while it plays; the caller then cuts that sound
// off.
int PickChannel(int channel) {
    State& s = S();
    if (channel == FSOUND_FREE) {
        for (size_t i = 0; i < s.channels.size(); ++i)
            if (Finished(s.channels[i])) return static_cast<int>(i);
        return -1;
    }
    return ChannelAt(channel) ? channel : -1;
}

// Call it last, after the sound is attached to the channel, because the source may start at once.
// Volume goes back to full here, so a volume set before the play is lost.
void StartChannel(Channel& channel, bool paused, double duration) {
    channel.active = true;
    channel.paused = paused;
    channel.volume = 255;
    channel.playedBefore = 0.0;
    channel.resumedAt = Clock::now();
    channel.duration = duration;
    if (channel.source) {
        alSourcef(channel.source, AL_GAIN, 1.0f);
        if (!paused) alSourcePlay(channel.source);
    }
}

// Places the source at the listener with no fall-off by distance. Sources are reused, so this also
// clears what an earlier 3D sample left behind.
void SetFlat(ALuint source) {
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
}

void RefillLoop() {
    State& s = S();
    std::unique_lock lock(s.mutex);
    while (!s.stopRefiller) {
        for (Channel& channel : s.channels)
            if (channel.active && channel.stream && channel.source) RefillStream(channel);
        // Waiting gives the mutex up, which lets the public calls in between passes. The predicate
        // catches a stop request made while the thread was busy refilling.
        s.wake.wait_for(lock, kRefillInterval, [&] { return s.stopRefiller; });
    }
}

// The context must be released and destroyed before its device can be closed. Clearing the pointer
// also turns Audible false.
void CloseDevice() {
    State& s = S();
    if (s.context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(s.context);
        s.context = nullptr;
    }
    if (s.device) {
        alcCloseDevice(s.device);
        s.device = nullptr;
    }
}

// Expects the stream to be off its channel already. Its buffers can be deleted only while the
// context exists, so this has to run before CloseDevice.
void FreeStream(FSOUND_STREAM* stream) {
    if (stream->haveBuffers && Audible()) alDeleteBuffers(kStreamBuffers, stream->buffers);
    if (stream->file) sf_close(stream->file);
    delete stream;
}

void FreeSample(FSOUND_SAMPLE* sample) {
    if (sample->buffer && Audible()) alDeleteBuffers(1, &sample->buffer);
    delete sample;
}

SNDFILE* OpenSoundFile(const char* name, SF_INFO& info) {
    State& s = S();
    if (!name || !*name) {
        s.lastError = "no file name";
        return nullptr;
    }
    const std::string path = platform::files::Resolve(name);
    // libsndfile wants the structure cleared before it opens an ordinary file for reading, and
    // fills it in from the file's header.
    info = SF_INFO{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        // With no handle to ask, sf_strerror(nullptr) gives the reason for the open that just
        // failed.
        s.lastError = path + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels < 1 || info.samplerate < 1) {
        sf_close(file);
        s.lastError = path + ": no sound in the file";
        return nullptr;
    }
    return file;
}

} // namespace

bool FSOUND_SetHWND(void*) {
    return !S().initialised;
}

bool FSOUND_SetOutput(int output) {
    std::lock_guard lock(S().mutex);
    if (S().initialised) return false;
    S().output = output;
    return true;
}

bool FSOUND_SetDriver(int) {
    return !S().initialised;
}

bool FSOUND_SetMixer(int) {
    return !S().initialised;
}

// A device that is missing or cannot be set up does not count as failure: the result is still
// true, LastError tells why, and playing goes on silently. False means only that it is initialised
// already or that maxChannels is outside 1 to 256.
bool FSOUND_Init(int mixRate, int maxChannels, unsigned) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.initialised || maxChannels < 1 || maxChannels > 256) return false;
    s.lastError.clear();
    s.channels.assign(static_cast<size_t>(maxChannels), Channel{});
    s.initialised = true;
    // Nothing is opened in this mode, so the context stays null, the sources stay 0 and no refill
    // thread is needed.
    if (s.output == FSOUND_OUTPUT_NOSOUND) return true;

    s.device = alcOpenDevice(s.deviceName.empty() ? nullptr : s.deviceName.c_str());
    if (!s.device) {
        s.lastError = "no sound device could be opened; playing silently";
        return true;
    }
    // Pairs of name and value ended by a 0; a mix rate of 0 or less asks for 44100.
    const ALCint attributes[] = {ALC_FREQUENCY, mixRate > 0 ? mixRate : 44100, 0};
    s.context = alcCreateContext(s.device, attributes);
    if (!s.context || !alcMakeContextCurrent(s.context)) {
        s.lastError = "the sound device gave no context; playing silently";
        CloseDevice();
        return true;
    }
    // Reading the error clears it, so the checks in the loop see only what alGenSources reports.
    alGetError();
    for (Channel& channel : s.channels) {
        alGenSources(1, &channel.source);
        if (alGetError() != AL_NO_ERROR) {
            s.lastError = "the sound device has too few voices; playing silently";
            for (Channel& made : s.channels)
                if (made.source) alDeleteSources(1, &made.source), made.source = 0;
            CloseDevice();
            return true;
        }
        SetFlat(channel.source);
    }
    // Under this model gain falls in a straight line between the two distances. With a minimum of
    // 10 and a maximum of 110, a sound 60 away plays at 1 - 50 / 100 = 0.5.
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    // An earlier Close leaves the flag set, and a new thread would then end at once.
    s.stopRefiller = false;
    s.refiller = std::thread(RefillLoop);
    return true;
}

void FSOUND_Close() {
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        if (!s.initialised) return;
        s.stopRefiller = true;
    }
    s.wake.notify_all();
    // The join is made without the mutex, since the refill thread must take it back before it can
    // leave its wait; holding it here would block both for good.
    if (s.refiller.joinable()) s.refiller.join();

    std::lock_guard lock(s.mutex);
    // Channels go first so that no source holds a buffer, then the streams and samples with their
    // buffers, and the device last, because those deletions need the context.
    for (Channel& channel : s.channels) {
        ReleaseChannel(channel);
        if (channel.source) alDeleteSources(1, &channel.source);
    }
    for (FSOUND_STREAM* stream : s.streams)
        FreeStream(stream);
    for (FSOUND_SAMPLE* sample : s.samples)
        FreeSample(sample);
    s.streams.clear();
    s.samples.clear();
    s.channels.clear();
    CloseDevice();
    s.initialised = false;
}

// Releases every channel whose sound has run out and tops up the streams on the way, as Finished
// does both.
void FSOUND_Update() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    for (Channel& channel : s.channels)
        Finished(channel);
}

FSOUND_STREAM* FSOUND_Stream_Open(const char* name, unsigned mode, int, int) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.initialised) return nullptr;
    auto stream = new FSOUND_STREAM;
    stream->file = OpenSoundFile(name, stream->info);
    if (!stream->file) {
        delete stream;
        return nullptr;
    }
    stream->mode = mode;
    // When playing silently the stream gets no buffers; the file stays open and its length alone
    // decides when it ends.
    if (Audible()) {
        alGetError();
        alGenBuffers(kStreamBuffers, stream->buffers);
        stream->haveBuffers = alGetError() == AL_NO_ERROR;
        if (!stream->haveBuffers) {
            s.lastError = "no buffers for a stream";
            FreeStream(stream);
            return nullptr;
        }
    }
    s.streams.insert(stream);
    return stream;
}

bool FSOUND_Stream_SetMode(FSOUND_STREAM* stream, unsigned mode) {
    std::lock_guard lock(S().mutex);
    if (!S().streams.count(stream)) return false;
    stream->mode = mode;
    return true;
}

// Takes effect at the next play, since a running stream counts down its own copy. The count
// matters only when the mode has FSOUND_LOOP_NORMAL.
bool FSOUND_Stream_SetLoopCount(FSOUND_STREAM* stream, int count) {
    std::lock_guard lock(S().mutex);
    if (!S().streams.count(stream)) return false;
    stream->loopCount = count;
    return true;
}

int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.streams.count(stream)) return -1;
    // Frees the stream's buffers from the old source before they are queued again, and keeps a
    // stream on one channel at most. It happens before a channel is picked, so the stream is
    // stopped even if the result is -1.
    if (stream->channel >= 0) ReleaseChannel(s.channels[static_cast<size_t>(stream->channel)]);
    const int picked = PickChannel(channel);
    if (picked < 0) return -1;
    Channel& target = s.channels[static_cast<size_t>(picked)];
    ReleaseChannel(target);

    const bool loops = (stream->mode & FSOUND_LOOP_NORMAL) != 0;
    stream->loopsLeft = loops ? stream->loopCount : 0;
    stream->ended = false;
    sf_seek(stream->file, 0, SEEK_SET);
    stream->channel = picked;
    target.stream = stream;
    // A 10 s file with two repeats lasts 10 * 3 = 30 s; -1 stands for endless. Only the silent
    // clock uses this value.
    double duration = stream->loopsLeft < 0 ? -1.0 : stream->Seconds() * (stream->loopsLeft + 1);
    if (target.source) {
        SetFlat(target.source);
        // Repeats are made by the decoder. If a looping sample had left this flag on, the source
        // would cycle through its queue and its buffers would not be released for refilling.
        alSourcei(target.source, AL_LOOPING, AL_FALSE);
        // A short file may fill fewer than four buffers; the rest are simply not queued.
        for (ALuint buffer : stream->buffers)
            if (FillBuffer(stream, buffer)) alSourceQueueBuffers(target.source, 1, &buffer);
    }
    StartChannel(target, false, duration);
    return picked;
}

bool FSOUND_Stream_Stop(FSOUND_STREAM* stream) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.streams.count(stream)) return false;
    if (stream->channel >= 0) ReleaseChannel(s.channels[static_cast<size_t>(stream->channel)]);
    return true;
}

bool FSOUND_Stream_Close(FSOUND_STREAM* stream) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.streams.count(stream)) return false;
    // The channel must let go first: its source still holds the buffers that FreeStream deletes,
    // and its pointer would otherwise outlive the stream.
    if (stream->channel >= 0) ReleaseChannel(s.channels[static_cast<size_t>(stream->channel)]);
    s.streams.erase(stream);
    FreeStream(stream);
    return true;
}

// Length of one pass, without repeats: 66150 frames at 44100 Hz give 1500. An unknown handle gives
// 0.
int FSOUND_Stream_GetLengthMs(FSOUND_STREAM* stream) {
    std::lock_guard lock(S().mutex);
    if (!S().streams.count(stream)) return 0;
    return static_cast<int>(std::lround(stream->Seconds() * 1000.0));
}

FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name, unsigned mode, int, int) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.initialised || index != FSOUND_FREE) return nullptr;
    SF_INFO info{};
    SNDFILE* file = OpenSoundFile(name, info);
    if (!file) return nullptr;
    // OpenAL places only mono buffers in space, so a sample meant for 3D is mixed down while it is
    // read.
    const bool mono = (mode & FSOUND_HW3D) != 0 || info.channels > 2;
    std::vector<short> data;
    for (;;) {
        sf_count_t read = 0;
        std::vector<short> part = ReadFrames(file, info.channels, kStreamBufferFrames, mono, read);
        if (read == 0) break;
        data.insert(data.end(), part.begin(), part.end());
    }
    sf_close(file);
    if (data.empty()) {
        s.lastError = std::string(name) + ": no sound in the file";
        return nullptr;
    }
    auto sample = new FSOUND_SAMPLE;
    sample->mode = mode;
    const int outChannels = FormatFor(info.channels, mono) == AL_FORMAT_STEREO16 ? 2 : 1;
    // data counts shorts, not frames: 88200 shorts of stereo at 44100 Hz are 44100 frames, or 1 s.
    sample->seconds = double(data.size()) / outChannels / info.samplerate;
    if (Audible()) {
        alGetError();
        alGenBuffers(1, &sample->buffer);
        alBufferData(sample->buffer, FormatFor(info.channels, mono), data.data(),
                     static_cast<ALsizei>(data.size() * sizeof(short)), info.samplerate);
        if (alGetError() != AL_NO_ERROR) {
            s.lastError = std::string(name) + ": the device refused the sound";
            FreeSample(sample);
            return nullptr;
        }
    }
    s.samples.insert(sample);
    return sample;
}

bool FSOUND_Sample_SetMode(FSOUND_SAMPLE* sample, unsigned mode) {
    std::lock_guard lock(S().mutex);
    if (!S().samples.count(sample)) return false;
    // Only the loop bits change after loading: the sound's format and its 3D place are fixed then.
    constexpr unsigned loopBits = FSOUND_LOOP_OFF | FSOUND_LOOP_NORMAL;
    // The new loop setting is read when a play starts, so a sound already running keeps the old
    // one.
    sample->mode = (sample->mode & ~loopBits) | (mode & loopBits);
    return true;
}

bool FSOUND_Sample_SetMinMaxDistance(FSOUND_SAMPLE* sample, float minimum, float maximum) {
    std::lock_guard lock(S().mutex);
    if (!S().samples.count(sample) || minimum < 0 || maximum < minimum) return false;
    sample->minimum = minimum;
    sample->maximum = maximum;
    return true;
}

void FSOUND_Sample_Free(FSOUND_SAMPLE* sample) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.samples.count(sample)) return;
    // Several channels may play the same sample at once, and each must let go of the buffer before
    // it can be deleted.
    for (Channel& channel : s.channels)
        if (channel.sample == sample) ReleaseChannel(channel);
    s.samples.erase(sample);
    FreeSample(sample);
}

int FSOUND_PlaySoundEx(int channel, FSOUND_SAMPLE* sample, FSOUND_DSPUNIT* dsp, signed char paused) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Custom DSP units are not supported; a call that passes one is refused before any channel is
    // touched.
    if (!s.samples.count(sample) || dsp) return -1;
    const int picked = PickChannel(channel);
    if (picked < 0) return -1;
    Channel& target = s.channels[static_cast<size_t>(picked)];
    ReleaseChannel(target);
    target.sample = sample;
    // The position starts at the origin for each play, so FSOUND_3D_SetAttributes has to come
    // after this call.
    target.position[0] = target.position[1] = target.position[2] = 0.0f;
    const bool loops = (sample->mode & FSOUND_LOOP_NORMAL) != 0;
    if (target.source) {
        if (sample->mode & FSOUND_HW3D) {
            alSourcei(target.source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(target.source, AL_POSITION, 0, 0, 0);
            alSourcef(target.source, AL_ROLLOFF_FACTOR, 1.0f);
            alSourcef(target.source, AL_REFERENCE_DISTANCE, sample->minimum);
            // The linear model divides by the difference of the two distances, so an equal pair
            // such as 5 and 5 is passed on as 5 and 5.001.
            alSourcef(target.source, AL_MAX_DISTANCE, std::max(sample->maximum, sample->minimum + 0.001f));
        } else {
            SetFlat(target.source);
        }
        alSourcei(target.source, AL_LOOPING, loops ? AL_TRUE : AL_FALSE);
        alSourcei(target.source, AL_BUFFER, static_cast<ALint>(sample->buffer));
    }
    StartChannel(target, paused != 0, loops ? -1.0 : sample->seconds);
    return picked;
}

bool FSOUND_StopSound(int channel) {
    std::lock_guard lock(S().mutex);
    Channel* target = ChannelAt(channel);
    if (!target) return false;
    ReleaseChannel(*target);
    return true;
}

bool FSOUND_SetPaused(int channel, signed char paused) {
    std::lock_guard lock(S().mutex);
    Channel* target = ChannelAt(channel);
    // A sound that has run out is released here and the call fails, so resuming cannot start it
    // over.
    if (!target || Finished(*target)) return false;
    const bool pause = paused != 0;
    if (pause == target->paused) return true;
    if (pause) {
        // Must be read before paused changes below, because ElapsedSilent stops adding the running
        // time once the flag is set.
        target->playedBefore = ElapsedSilent(*target);
        if (target->source) alSourcePause(target->source);
    } else {
        target->resumedAt = Clock::now();
        if (target->source) alSourcePlay(target->source);
    }
    target->paused = pause;
    return true;
}

bool FSOUND_SetVolume(int channel, int volume) {
    std::lock_guard lock(S().mutex);
    Channel* target = ChannelAt(channel);
    if (!target) return false;
    // Out-of-range values are clamped: 300 plays as 255, a gain of 1.0, while 128 gives about 0.5.
    target->volume = std::clamp(volume, 0, 255);
    if (target->source) alSourcef(target->source, AL_GAIN, target->volume / 255.0f);
    return true;
}

// A paused sound still counts as playing. Asking also releases a channel whose sound has just
// ended.
bool FSOUND_IsPlaying(int channel) {
    std::lock_guard lock(S().mutex);
    Channel* target = ChannelAt(channel);
    return target && !Finished(*target);
}

bool FSOUND_3D_SetAttributes(int channel, const float* position, const float*) {
    std::lock_guard lock(S().mutex);
    Channel* target = ChannelAt(channel);
    if (!target || !target->active) return false;
    if (position) {
        // Kept for flat and silent sounds as well, because GetChannelState reports it; only a 3D
        // sample passes it on to OpenAL.
        std::copy(position, position + 3, target->position);
        // Our world is left-handed (+z ahead); OpenAL's is right-handed.
        if (target->source && target->sample && (target->sample->mode & FSOUND_HW3D))
            alSource3f(target->source, AL_POSITION, position[0], position[1], -position[2]);
    }
    return true;
}

void FSOUND_3D_Listener_SetAttributes(const float* position, const float*, float forwardX, float forwardY,
                                      float forwardZ, float upX, float upY, float upZ) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Stored before the test for a device, so GetListenerPosition works when playing silently too.
    // A null position keeps the last one while the orientation is still updated.
    if (position) std::copy(position, position + 3, s.listener);
    if (!Audible()) return;
    alListener3f(AL_POSITION, s.listener[0], s.listener[1], -s.listener[2]);
    // Forward and up vectors in one array, as OpenAL expects, with z turned round as for
    // positions: forward (0, 0, 1) becomes (0, 0, -1).
    const ALfloat orientation[] = {forwardX, forwardY, -forwardZ, upX, upY, -upZ};
    alListenerfv(AL_ORIENTATION, orientation);
}

namespace platform::fsound {

// Read only when Init opens the device, so a change made later waits for the next Init. An empty
// name selects the default device.
void SetDeviceName(const std::string& name) {
    std::lock_guard lock(S().mutex);
    S().deviceName = name;
}

bool HasDevice() {
    std::lock_guard lock(S().mutex);
    return Audible();
}

std::string LastError() {
    std::lock_guard lock(S().mutex);
    return S().lastError;
}

// Reports the stored values without checking whether the sound has ended, so an idle channel still
// shows its last volume and position. When the result is false, state is left unchanged.
bool GetChannelState(int channel, ChannelState& state) {
    std::lock_guard lock(S().mutex);
    Channel* target = ChannelAt(channel);
    if (!target) return false;
    state.volume = target->volume;
    state.paused = target->paused;
    std::copy(target->position, target->position + 3, state.position);
    return true;
}

int OpenStreamCount() {
    std::lock_guard lock(S().mutex);
    return static_cast<int>(S().streams.size());
}

int OpenSampleCount() {
    std::lock_guard lock(S().mutex);
    return static_cast<int>(S().samples.size());
}

void GetListenerPosition(float position[3]) {
    std::lock_guard lock(S().mutex);
    std::copy(S().listener, S().listener + 3, position);
}

} // namespace platform::fsound
