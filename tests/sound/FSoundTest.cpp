// The sound output layer on OpenAL Soft's null device, and without any device.
#include "SoundFiles.h"

#include "platform/fsound/FSound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace sound_test;
namespace fsound = platform::fsound;

// Plays short generated WAV files through the FSOUND calls and checks the results through return
// values and the state queries of the layer beneath. Output and device are chosen first, then the
// layer is initialised, and only then are files opened and played on numbered channels. The layer
// is global, so every test closes it at the end, which also frees the streams and samples a test
// left open. Waits use real time, with bounds far longer than the sounds.
class FSoundTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        UseNullOutput();
        s_tone = WriteWav("tone.wav", 0.5);
        s_stereo = WriteWav("stereo.wav", 0.25, 44100, 2);
        s_blip = WriteWav("blip.wav", 0.05);
        // Named like a sound but holding plain text, so opening it has to fail on the content and
        // not on a missing file.
        s_text = WriteText("notes.wav", "not a sound at all");
    }
    void SetUp() override {
        // Undoes the device name and output that the test without a device leaves behind. This has
        // to come before the init, because set-up is refused afterwards.
        fsound::SetDeviceName("");
        FSOUND_SetOutput(FSOUND_OUTPUT_DSOUND);
    }
    // Runs even when a failed ASSERT ends a test early; a layer left open would make the next
    // Start return false.
    void TearDown() override { FSOUND_Close(); }

    // 32 channels, so the valid numbers are 0 to 31.
    static bool Start() { return FSOUND_Init(44100, 32, 0); }

    // Polls as the client's frame loop would, for at most the bound; whether the channel stopped.
    static bool EndsWithin(int channel, std::chrono::milliseconds bound) {
        const auto until = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < until) {
            FSOUND_Update();
            if (!FSOUND_IsPlaying(channel)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    static inline std::string s_tone, s_stereo, s_blip, s_text;
};

TEST_F(FSoundTest, InitOpensTheNullDeviceOnceAndCloseAllowsAnother) {
    ASSERT_TRUE(FSOUND_SetHWND(nullptr));
    ASSERT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_DSOUND));
    ASSERT_TRUE(FSOUND_SetDriver(0));
    ASSERT_TRUE(FSOUND_SetMixer(0));
    ASSERT_TRUE(Start());
    EXPECT_TRUE(fsound::HasDevice()) << fsound::LastError();
    EXPECT_FALSE(Start()) << "a second init without a close";
    EXPECT_FALSE(FSOUND_SetOutput(FSOUND_OUTPUT_DSOUND)) << "set-up after init";
    FSOUND_Close();
    EXPECT_FALSE(fsound::HasDevice());
    // A refused init must leave the layer closed, or the Start after it would fail as a second
    // init.
    EXPECT_FALSE(FSOUND_Init(44100, 0, 0)) << "no channels";
    EXPECT_TRUE(Start());
}

TEST_F(FSoundTest, StreamPlaysStopsAndCloses) {
    ASSERT_TRUE(Start());
    for (const std::string& file : {s_tone, s_stereo}) {
        FSOUND_STREAM* stream = FSOUND_Stream_Open(file.c_str(), 0, 0, 0);
        ASSERT_NE(stream, nullptr) << file << ": " << fsound::LastError();
        EXPECT_EQ(FSOUND_Stream_GetLengthMs(stream), file == s_tone ? 500 : 250);
        EXPECT_TRUE(FSOUND_Stream_SetMode(stream, FSOUND_NORMAL | FSOUND_LOOP_NORMAL));
        // -1 repeats without end, so the stream cannot finish by itself while the checks below
        // run.
        EXPECT_TRUE(FSOUND_Stream_SetLoopCount(stream, -1));
        // A free channel is searched from 0. The second file gets 0 again because the first was
        // stopped and closed.
        EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
        EXPECT_TRUE(FSOUND_IsPlaying(0));
        EXPECT_FALSE(FSOUND_IsPlaying(1));

        EXPECT_TRUE(FSOUND_SetVolume(0, 128));
        fsound::ChannelState state;
        ASSERT_TRUE(fsound::GetChannelState(0, state));
        // Read back from the channel, so the volume is known to have been stored and not just
        // accepted.
        EXPECT_EQ(state.volume, 128);

        EXPECT_TRUE(FSOUND_Stream_Stop(stream));
        EXPECT_FALSE(FSOUND_IsPlaying(0));
        EXPECT_TRUE(FSOUND_Stream_Close(stream));
        EXPECT_FALSE(FSOUND_Stream_Close(stream)) << "closed twice";
        EXPECT_EQ(fsound::OpenStreamCount(), 0);
    }
}

TEST_F(FSoundTest, StreamsEndAfterTheirRepeatsAndLoopForEver) {
    ASSERT_TRUE(Start());
    FSOUND_STREAM* once = FSOUND_Stream_Open(s_blip.c_str(), 0, 0, 0);
    FSOUND_STREAM* forever = FSOUND_Stream_Open(s_blip.c_str(), 0, 0, 0);
    ASSERT_TRUE(once && forever);
    FSOUND_Stream_SetMode(once, FSOUND_NORMAL | FSOUND_LOOP_NORMAL);
    // The count is the number of repeats after the first pass: 1 means two passes, 2 x 50 ms = 100
    // ms.
    FSOUND_Stream_SetLoopCount(once, 1);
    FSOUND_Stream_SetMode(forever, FSOUND_NORMAL | FSOUND_LOOP_NORMAL);
    FSOUND_Stream_SetLoopCount(forever, -1);
    // A channel given by number is used as it is, even though lower ones are free.
    ASSERT_EQ(FSOUND_Stream_Play(4, once), 4);
    ASSERT_EQ(FSOUND_Stream_Play(5, forever), 5);
    EXPECT_TRUE(EndsWithin(4, std::chrono::seconds(5))) << "two passes of 50 ms";
    EXPECT_TRUE(FSOUND_IsPlaying(5)) << "a stream that loops for ever";
    // Played again, a stream starts from the beginning.
    EXPECT_EQ(FSOUND_Stream_Play(4, once), 4);
    EXPECT_TRUE(FSOUND_IsPlaying(4));
}

// At 96 kHz the first buffers hold about a third of a second: the rest of the second must come from refills.
TEST_F(FSoundTest, LongStreamsAreRefilledWhilePlaying) {
    ASSERT_TRUE(Start());
    const std::string longer = WriteWav("long.wav", 1.0, 96000);
    // 10 / 22050 s is ten frames at 22050 Hz, far less than one buffer, so the loop has to wrap
    // many times to fill it.
    const std::string tiny = WriteWav("tiny.wav", 10.0 / 22050);
    FSOUND_STREAM* stream = FSOUND_Stream_Open(longer.c_str(), 0, 0, 0);
    FSOUND_STREAM* loop = FSOUND_Stream_Open(tiny.c_str(), 0, 0, 0);
    ASSERT_TRUE(stream && loop);
    // No loop count is set here: the loop mode alone has to keep the stream going.
    FSOUND_Stream_SetMode(loop, FSOUND_NORMAL | FSOUND_LOOP_NORMAL);
    ASSERT_EQ(FSOUND_Stream_Play(0, stream), 0);
    ASSERT_EQ(FSOUND_Stream_Play(1, loop), 1);
    // Longer than the first buffers last and without a call to FSOUND_Update, so the refills must
    // not depend on the client's polling.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_TRUE(FSOUND_IsPlaying(0));
    EXPECT_TRUE(FSOUND_IsPlaying(1)) << "a ten-frame loop";
    EXPECT_TRUE(EndsWithin(0, std::chrono::seconds(5)));
}

TEST_F(FSoundTest, MissingOrBrokenFilesFailCleanly) {
    ASSERT_TRUE(Start());
    const std::string missing = (Folder() / "missing.wav").string();
    // Three ways to fail: no file, a file that is no sound, and an empty name. The null name is
    // tried separately below, as a std::string cannot hold it.
    for (const std::string& file : {missing, s_text, std::string()}) {
        EXPECT_EQ(FSOUND_Stream_Open(file.c_str(), 0, 0, 0), nullptr) << file;
        EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, file.c_str(), FSOUND_HW3D, 0, 0), nullptr) << file;
        EXPECT_FALSE(fsound::LastError().empty()) << file;
    }
    EXPECT_EQ(FSOUND_Stream_Open(nullptr, 0, 0, 0), nullptr);
    // A failed open must not leave a half-made stream or sample in the counts.
    EXPECT_EQ(fsound::OpenStreamCount(), 0);
    EXPECT_EQ(fsound::OpenSampleCount(), 0);
    // Calls on what failed to open do nothing.
    EXPECT_EQ(FSOUND_Stream_Play(0, nullptr), -1);
    EXPECT_EQ(FSOUND_PlaySoundEx(0, nullptr, nullptr, false), -1);
    EXPECT_EQ(FSOUND_Stream_GetLengthMs(nullptr), 0);
}

TEST_F(FSoundTest, Looping3DSampleHasAPlaceAndPauses) {
    ASSERT_TRUE(Start());
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, s_stereo.c_str(), FSOUND_HW3D, 0, 0);
    ASSERT_NE(sample, nullptr) << fsound::LastError();
    EXPECT_TRUE(FSOUND_Sample_SetMinMaxDistance(sample, 0.0f, 40.0f));
    // A minimum above the maximum is refused.
    EXPECT_FALSE(FSOUND_Sample_SetMinMaxDistance(sample, 10.0f, 5.0f));
    EXPECT_TRUE(FSOUND_Sample_SetMode(sample, FSOUND_LOOP_NORMAL));

    // Started paused, so that the place can be set before anything is heard.
    const int channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, true);
    ASSERT_EQ(channel, 0);
    EXPECT_TRUE(FSOUND_IsPlaying(channel)) << "a paused channel counts as playing";
    const float place[3] = {1.0f, 2.0f, 3.0f};
    // The null pointer is the velocity; only the place is given.
    EXPECT_TRUE(FSOUND_3D_SetAttributes(channel, place, nullptr));
    fsound::ChannelState state;
    ASSERT_TRUE(fsound::GetChannelState(channel, state));
    EXPECT_TRUE(state.paused);
    EXPECT_FLOAT_EQ(state.position[2], 3.0f);

    EXPECT_TRUE(FSOUND_SetPaused(channel, false));
    ASSERT_TRUE(fsound::GetChannelState(channel, state));
    EXPECT_FALSE(state.paused);
    // The sample is four times shorter than this wait: it loops.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(FSOUND_IsPlaying(channel));

    const float listener[3] = {-5.0f, 0.0f, 7.0f};
    // After the place and a null velocity come the forward direction (0, 0, 1) and the up
    // direction (0, 1, 0).
    FSOUND_3D_Listener_SetAttributes(listener, nullptr, 0, 0, 1, 0, 1, 0);
    float got[3];
    fsound::GetListenerPosition(got);
    EXPECT_FLOAT_EQ(got[0], -5.0f);
    EXPECT_FLOAT_EQ(got[2], 7.0f);

    // Frees the sample while its channel still plays. The channel must stop with it, since it
    // would otherwise go on reading sound data that is gone.
    FSOUND_Sample_Free(sample);
    EXPECT_FALSE(FSOUND_IsPlaying(channel)) << "freeing a sample ends its channels";
    EXPECT_FALSE(FSOUND_SetPaused(channel, false)) << "nothing left to resume";
    EXPECT_EQ(fsound::OpenSampleCount(), 0);
}

TEST_F(FSoundTest, ChannelsOutsideTheRangeAreRefused) {
    ASSERT_TRUE(Start());
    const float place[3] = {0, 0, 0};
    fsound::ChannelState state;
    // 32 is the first number past the end and -1 the first below the start; the other two lie
    // further out.
    for (int channel : {-1, -2, 32, 1000}) {
        EXPECT_FALSE(FSOUND_IsPlaying(channel)) << channel;
        EXPECT_FALSE(FSOUND_SetVolume(channel, 10)) << channel;
        EXPECT_FALSE(FSOUND_SetPaused(channel, true)) << channel;
        EXPECT_FALSE(FSOUND_StopSound(channel)) << channel;
        EXPECT_FALSE(FSOUND_3D_SetAttributes(channel, place, nullptr)) << channel;
        EXPECT_FALSE(fsound::GetChannelState(channel, state)) << channel;
    }
    FSOUND_STREAM* stream = FSOUND_Stream_Open(s_tone.c_str(), 0, 0, 0);
    EXPECT_EQ(FSOUND_Stream_Play(32, stream), -1);
    // The refused number 32 must not have been cut down to the last channel.
    EXPECT_FALSE(FSOUND_IsPlaying(31));
}

TEST_F(FSoundTest, AllChannelsBusyLeavesNoFreeChannel) {
    ASSERT_TRUE(Start());
    for (int channel = 0; channel < 32; ++channel) {
        FSOUND_STREAM* stream = FSOUND_Stream_Open(s_tone.c_str(), 0, 0, 0);
        // Looping keeps every channel busy until the end of the test; a stream of half a second
        // could otherwise end and free its channel.
        FSOUND_Stream_SetMode(stream, FSOUND_NORMAL | FSOUND_LOOP_NORMAL);
        // Free channels are handed out in rising order, so the loop counter is also the expected
        // channel.
        ASSERT_EQ(FSOUND_Stream_Play(FSOUND_FREE, stream), channel);
    }
    FSOUND_STREAM* extra = FSOUND_Stream_Open(s_tone.c_str(), 0, 0, 0);
    EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, extra), -1);
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, s_tone.c_str(), 0, 0, 0);
    // Samples and streams share the same 32 channels, so the streams leave none for the sample
    // either.
    EXPECT_EQ(FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, false), -1);
    // A stopped channel is free again.
    EXPECT_TRUE(FSOUND_StopSound(7));
    // Channel 7 is the only free one, so the search has to find it in the middle of the range.
    EXPECT_EQ(FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, false), 7);
    // Close frees every stream and sample still open.
    FSOUND_Close();
    EXPECT_EQ(fsound::OpenStreamCount(), 0);
    EXPECT_EQ(fsound::OpenSampleCount(), 0);
}

// No device, or no sound asked for: everything still answers, silently, on the channels' own clock.
TEST_F(FSoundTest, WithoutADevicePlaysSilently) {
    struct Case {
        const char* what;
        const char* device;
        int output;
    };
    const Case cases[] = {{"a device that cannot open", "no such sound device", FSOUND_OUTPUT_DSOUND},
                          {"no sound output", "", FSOUND_OUTPUT_NOSOUND}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fsound::SetDeviceName(c.device);
        ASSERT_TRUE(FSOUND_SetOutput(c.output));
        ASSERT_TRUE(Start());
        EXPECT_FALSE(fsound::HasDevice());

        FSOUND_STREAM* blip = FSOUND_Stream_Open(s_blip.c_str(), 0, 0, 0);
        ASSERT_NE(blip, nullptr);
        EXPECT_EQ(FSOUND_Stream_GetLengthMs(blip), 50);
        ASSERT_EQ(FSOUND_Stream_Play(FSOUND_FREE, blip), 0);
        EXPECT_TRUE(FSOUND_IsPlaying(0));
        EXPECT_TRUE(FSOUND_SetVolume(0, 51));
        // With nothing playing the sound, the end can come only from the time that passes on the
        // channel.
        EXPECT_TRUE(EndsWithin(0, std::chrono::seconds(5)));

        FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, s_blip.c_str(), FSOUND_HW3D, 0, 0);
        ASSERT_NE(sample, nullptr);
        FSOUND_Sample_SetMode(sample, FSOUND_LOOP_NORMAL);
        const int channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, true);
        // Channel 0 again, because the blip that held it has ended.
        ASSERT_EQ(channel, 0);
        EXPECT_TRUE(FSOUND_SetPaused(channel, false));
        // Twice the 50 ms of the sample, so without the loop it would have ended by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(FSOUND_IsPlaying(channel)) << "a looping sample does not end";
        // Needed in each round: the next row's output can be set only while the layer is closed.
        FSOUND_Close();
    }
}

} // namespace
