// The client's sound manager over the null output: channel rules of the streams, volumes, and the 3D scene sounds
// that play only within their range.
#include "SoundFiles.h"

#include "engine/sound/SoundManager.h"
#include "core/DebugLog.h"

#include "platform/fsound/FSound.h"

#include <Ogre.h>
#include <gtest/gtest.h>

namespace {

using namespace sound_test;
namespace fsound = platform::fsound;

// The wave files and the Ogre root are made once and shared, while every test gets its own Init
// and Shutdown. A test may therefore count on free channels and no open stream or sample at its
// start.
class SoundManagerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        UseNullOutput();
        s_tone = WriteWav("song.wav", 0.5);
        s_other = WriteWav("other.wav", 0.25);
        WriteWav("fire.wav", 0.2);
        // Scene sounds are found by bare name in the resources, as in the client.
        s_logs = new Ogre::LogManager();
        s_logs->createLog((Folder() / "ogre.log").string(), true, false, false);
        // The log manager must exist before the root, because Ogre's root makes one of its own
        // when it finds none.
        s_root = new Ogre::Root("", "", "");
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(Folder().string(), "FileSystem", "General");
    }
    static void TearDownTestSuite() {
        // Reverse order of creation: the root still writes to the log while it shuts down.
        delete s_root;
        delete s_logs;
        s_root = nullptr;
        s_logs = nullptr;
    }
    void SetUp() override {
        pErrorReporter->ResetForTest();
        ASSERT_TRUE(Sound()->Init(Window()));
    }
    void TearDown() override {
        Sound()->Shutdown();
        SDK::ISoundManager::Destroy();
        pErrorReporter->ResetForTest();
    }

    static SDK::ISoundManager* Sound() { return SDK::ISoundManager::GetInstance(); }
    // The output ignores the window; any non-null handle stands for the client's.
    static HWND Window() {
        static char window;
        return reinterpret_cast<HWND>(&window);
    }
    // False also when the channel's state cannot be read, so a false result alone does not show
    // that something plays; the scene test pairs it with IsPlaying.
    static bool Paused(int channel) {
        fsound::ChannelState state;
        return fsound::GetChannelState(channel, state) && state.paused;
    }

    static inline std::string s_tone, s_other;
    static inline Ogre::LogManager* s_logs = nullptr;
    static inline Ogre::Root* s_root = nullptr;
};

TEST_F(SoundManagerTest, InitNeedsAWindow) {
    // SetUp has already initialised the manager, so it is shut down first and the null window
    // meets a fresh Init. The fatal mark outlasts the throw until TearDown resets it.
    Sound()->Shutdown();
    EXPECT_THROW(Sound()->Init(nullptr), FatalReport);
    EXPECT_TRUE(pErrorReporter->IsFatal());
}

TEST_F(SoundManagerTest, PlayStreamResults) {
    struct Case {
        const char* what;
        bool missing;
        int channel;
        int expected;
    };
    // The rows run in order on one manager. The first four are refused and must take no channel,
    // which is why the fifth still gets 0. The last two succeed, hence two open streams below.
    const Case cases[] = {
        {"a file that does not open", true, -1, -2},    {"a channel above 31", false, 40, -3},
        {"a channel below -1", false, -5, -3},          {"channel 32", false, 32, -3},
        {"any free channel: the lowest", false, -1, 0}, {"a chosen channel", false, 31, 31},
    };
    const std::string missing = (Folder() / "nothing.wav").string();
    for (const Case& c : cases) {
        EXPECT_EQ(Sound()->PlayStream(c.missing ? missing.c_str() : s_tone.c_str(), -1, c.channel), c.expected)
            << c.what;
    }
    EXPECT_EQ(fsound::OpenStreamCount(), 2) << "refused streams are closed again";
    EXPECT_EQ(Sound()->GetChannelCount(), 32);
}

TEST_F(SoundManagerTest, AllChannelsPlayingLeavesNoneAndLeaksNoStream) {
    // Channels fill from the lowest up, so the loop index is also the expected result. The next
    // request gets -4 and must leave the count at 32. Stopping 9 makes the only gap, so the
    // request after it has to land there.
    for (int channel = 0; channel < 32; ++channel)
        ASSERT_EQ(Sound()->PlayStream(s_tone.c_str(), -1, -1), channel);
    EXPECT_EQ(Sound()->PlayStream(s_tone.c_str(), -1, -1), -4);
    EXPECT_EQ(fsound::OpenStreamCount(), 32);
    EXPECT_TRUE(Sound()->Stop(9));
    EXPECT_EQ(Sound()->PlayStream(s_other.c_str(), -1, -1), 9);
}

TEST_F(SoundManagerTest, BusyChannelStopsWhatPlayedThere) {
    ASSERT_EQ(Sound()->PlayStream(s_tone.c_str(), -1, 2), 2);
    ASSERT_EQ(Sound()->PlayStream(s_other.c_str(), -1, 2), 2);
    EXPECT_EQ(fsound::OpenStreamCount(), 1) << "the first stream is closed";
    EXPECT_TRUE(Sound()->IsPlaying(2));
    // 0.25 s at 22050 Hz is cut to 5512 frames, or 249.98 ms, so 250 is a rounded value. The
    // replaced tone would give 500.
    EXPECT_EQ(Sound()->GetLength(2), 250);
    EXPECT_TRUE(Sound()->IsSameSound(s_other.c_str(), -1, 2));
    EXPECT_FALSE(Sound()->IsSameSound(s_tone.c_str(), -1, 2));
    EXPECT_FALSE(Sound()->IsSameSound(s_other.c_str(), 0, 2)) << "only the value -1 matches";
    EXPECT_FALSE(Sound()->IsSameSound(s_other.c_str(), -1, 40));
}

TEST_F(SoundManagerTest, StopAndTheQueriesOfChannelsOutsideTheRecords) {
    ASSERT_EQ(Sound()->PlayStream(s_tone.c_str(), -1, 0), 0);
    struct Case {
        int channel;
        bool stops;
    };
    // Stop answers whether the number lies in 0 to 31, not whether anything played: 31 gives true
    // though it is idle.
    const Case cases[] = {{-1, false}, {32, false}, {40, false}, {0, true}, {31, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(Sound()->Stop(c.channel), c.stops) << c.channel;
        EXPECT_FALSE(Sound()->IsPlaying(c.channel)) << c.channel;
        EXPECT_EQ(Sound()->GetLength(c.channel), 0) << c.channel;
    }
    EXPECT_EQ(fsound::OpenStreamCount(), 0);
    // A stopped channel keeps its file name.
    EXPECT_TRUE(Sound()->IsSameSound(s_tone.c_str(), -1, 0));
}

TEST_F(SoundManagerTest, ChannelVolumeOutlivesItsStreams) {
    Sound()->SetVolume(5, 102); // the effect level 2 of the settings
    Sound()->SetVolume(-1, 0);  // ignored
    Sound()->SetVolume(40, 0);  // nothing to keep it in
    ASSERT_EQ(Sound()->PlayStream(s_tone.c_str(), 0, 5), 5);
    fsound::ChannelState state;
    ASSERT_TRUE(fsound::GetChannelState(5, state));
    EXPECT_EQ(state.volume, 102);
    ASSERT_EQ(Sound()->PlayStream(s_tone.c_str(), 0, 6), 6);
    ASSERT_TRUE(fsound::GetChannelState(6, state));
    EXPECT_EQ(state.volume, 255);
}

TEST_F(SoundManagerTest, SceneSoundsPlayOnlyWithinTheirDistance) {
    Sound()->Add3DSound("fire.wav", Ogre::Vector3(50, 0, 0), 40.0f);
    Sound()->Add3DSound("no-such-sound.wav", Ogre::Vector3(0, 0, 0), 40.0f);
    ASSERT_EQ(fsound::OpenSampleCount(), 1) << "a sound that cannot load adds nothing";
    // A scene sound takes its channel at once but starts paused, and IsPlaying counts a paused
    // channel as playing.
    ASSERT_TRUE(Sound()->IsPlaying(0));
    EXPECT_TRUE(Paused(0));
    EXPECT_FALSE(Sound()->IsPlaying(1));

    struct Case {
        Ogre::Vector3 listener;
        bool paused;
    };
    // The source is at x 50 with range 40. From x 0 the distance is 50, so it pauses; from 20 it
    // is 30 and plays; from 10 it is exactly 40 and still plays, as the limit is inclusive; from
    // 90.5 it is 40.5 and pauses. The last row is 40 away along z alone.
    const Case cases[] = {
        {{0, 0, 0}, true}, {{20, 0, 0}, false}, {{10, 0, 0}, false}, {{90.5f, 0, 0}, true}, {{50, 0, 40}, false}};
    for (const Case& c : cases) {
        Sound()->UpdateListener(c.listener);
        EXPECT_EQ(Paused(0), c.paused) << c.listener;
        EXPECT_TRUE(Sound()->IsPlaying(0)) << "a scene sound loops";
    }
    // The channel sits at the origin: the listener is placed relative to the source.
    Sound()->UpdateListener(Ogre::Vector3(20, 3, 0));
    float listener[3];
    fsound::GetListenerPosition(listener);
    EXPECT_FLOAT_EQ(listener[0], -30.0f);
    EXPECT_FLOAT_EQ(listener[1], 3.0f);

    // Streams take the lowest channel the scene sound leaves free.
    EXPECT_EQ(Sound()->PlayStream(s_tone.c_str(), 0, -1), 1);

    Sound()->Clear3DSounds();
    EXPECT_EQ(fsound::OpenSampleCount(), 0);
    EXPECT_FALSE(Sound()->IsPlaying(0));
    Sound()->Clear3DSounds();
}

TEST_F(SoundManagerTest, ShutdownClosesEverything) {
    Sound()->PlayMusic(s_tone.c_str());
    EXPECT_TRUE(Sound()->IsPlaying(0));
    Sound()->Add3DSound("fire.wav", Ogre::Vector3(0, 0, 0), 10.0f);
    Sound()->Shutdown();
    EXPECT_EQ(fsound::OpenStreamCount(), 0);
    EXPECT_EQ(fsound::OpenSampleCount(), 0);
    // Channel 0 is in range, yet Stop fails now that the manager is down. PlayStream gives -2, the
    // same result as for a file that does not open.
    EXPECT_FALSE(Sound()->Stop(0));
    EXPECT_EQ(Sound()->PlayStream(s_tone.c_str(), 0, -1), -2);
    Sound()->Clear3DSounds();
    // Init after a shutdown starts afresh.
    EXPECT_TRUE(Sound()->Init(Window()));
    EXPECT_EQ(Sound()->PlayStream(s_tone.c_str(), 0, -1), 0);
}

} // namespace
