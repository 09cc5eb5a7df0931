// The sound calls the client's sound manager makes (numbered channels, music streams, looping 3D samples, one
// listener), over OpenAL Soft and libsndfile. Without a sound device everything still works and plays silently: the
// channels keep their state and their clock, so that callers see the same results.
#pragma once

#include <string>

struct FSOUND_STREAM; // a decoded-while-playing file
struct FSOUND_SAMPLE; // a file decoded whole into memory
struct FSOUND_DSPUNIT;

// Channel argument: the lowest channel that is not playing.
inline constexpr int FSOUND_FREE = -1;

// Output types (FSOUND_SetOutput): no sound at all, or the system's default device (every other value).
inline constexpr int FSOUND_OUTPUT_NOSOUND = 0;
inline constexpr int FSOUND_OUTPUT_DSOUND = 2;

// Mode bits of streams and samples; only the loop and 3D bits change how a sound plays.
inline constexpr unsigned FSOUND_LOOP_OFF = 0x0001;
inline constexpr unsigned FSOUND_LOOP_NORMAL = 0x0002;
inline constexpr unsigned FSOUND_16BITS = 0x0010;
inline constexpr unsigned FSOUND_MONO = 0x0020;
inline constexpr unsigned FSOUND_SIGNED = 0x0100;
inline constexpr unsigned FSOUND_HW3D = 0x1000;
inline constexpr unsigned FSOUND_NORMAL = FSOUND_16BITS | FSOUND_SIGNED | FSOUND_MONO;

// Set-up: only before FSOUND_Init (false afterwards). The window and the mixer are accepted and not used.
bool FSOUND_SetHWND(void* window);
bool FSOUND_SetOutput(int output);
bool FSOUND_SetDriver(int driver);
bool FSOUND_SetMixer(int mixer);
// Opens the device and makes maxChannels channels. True also when no device opens (silent output); false only when
// already initialised or for a channel count outside 1..256.
bool FSOUND_Init(int mixRate, int maxChannels, unsigned flags);
// Stops everything, frees every stream and sample still open and closes the device.
void FSOUND_Close();
// Refills the music streams (a background thread does it too) and ends finished channels.
void FSOUND_Update();

// Streams: open fails (null) for a file that is missing or not a sound. Loop count after FSOUND_LOOP_NORMAL: the
// number of repeats after the first pass (0 plays once), negative for ever (the default).
FSOUND_STREAM* FSOUND_Stream_Open(const char* name, unsigned mode, int offset, int length);
bool FSOUND_Stream_SetMode(FSOUND_STREAM* stream, unsigned mode);
bool FSOUND_Stream_SetLoopCount(FSOUND_STREAM* stream, int count);
// Plays from the start on the channel (FSOUND_FREE: the lowest free one), ending what played there; the channel,
// or -1 when there is none.
int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream);
bool FSOUND_Stream_Stop(FSOUND_STREAM* stream);
bool FSOUND_Stream_Close(FSOUND_STREAM* stream);
int FSOUND_Stream_GetLengthMs(FSOUND_STREAM* stream);

// Samples: index must be FSOUND_FREE. With FSOUND_HW3D the sound is mixed down to one channel, so that it has a place.
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name, unsigned mode, int offset, int length);
// Changes only the loop bits.
bool FSOUND_Sample_SetMode(FSOUND_SAMPLE* sample, unsigned mode);
// Heard fully within the minimum, fading linearly to silence at the maximum.
bool FSOUND_Sample_SetMinMaxDistance(FSOUND_SAMPLE* sample, float minimum, float maximum);
// Ends every channel that plays the sample, then frees it.
void FSOUND_Sample_Free(FSOUND_SAMPLE* sample);
// The channel it plays on, or -1. The DSP unit is not supported and must be null.
int FSOUND_PlaySoundEx(int channel, FSOUND_SAMPLE* sample, FSOUND_DSPUNIT* dsp, signed char paused);

// Channels 0 .. maxChannels-1. A paused channel counts as playing.
bool FSOUND_StopSound(int channel);
bool FSOUND_SetPaused(int channel, signed char paused);
bool FSOUND_SetVolume(int channel, int volume); // 0..255
bool FSOUND_IsPlaying(int channel);
// Positions in the same left-handed world units as the listener; velocity may be null.
bool FSOUND_3D_SetAttributes(int channel, const float* position, const float* velocity);
void FSOUND_3D_Listener_SetAttributes(const float* position, const float* velocity, float forwardX, float forwardY,
                                      float forwardZ, float upX, float upY, float upZ);

namespace platform::fsound {

// Device to open instead of the default one (empty: the default); takes effect at the next FSOUND_Init.
void SetDeviceName(const std::string& name);
// True between FSOUND_Init and FSOUND_Close when a device really plays.
bool HasDevice();
// Why the last FSOUND_Init found no device, or the last open or load failed; empty when nothing failed.
std::string LastError();

// What a channel holds, for checks: its volume, paused flag and 3D position (left-handed); false outside the range.
struct ChannelState {
    int volume = 255;
    bool paused = false;
    float position[3] = {0, 0, 0};
};
bool GetChannelState(int channel, ChannelState& state);
// Streams and samples open now (FSOUND_Close frees them all).
int OpenStreamCount();
int OpenSampleCount();
// The listener as last set (left-handed).
void GetListenerPosition(float position[3]);

} // namespace platform::fsound
