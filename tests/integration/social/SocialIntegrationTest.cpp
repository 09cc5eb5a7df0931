// The demo role in the village; each panel is asked for by a word typed in the chat, which the test server answers
// (data/scenarios/social.scn): the bag opened by the server, a notice over the typing, the loudspeaker sending by its
// button and by Enter, the chat fading in under the mouse and frozen hidden, a masked number answered without a trace,
// the friend chooser listing the online friends and sending once for two clicks, and the team's loot answered with
// Escape closing the next panel after. Pictures of each are saved in <build>/bin/screenshots.
//
// What the pictures show (looked at when this test was written):
// - social_bag.png: the bag at the right edge with the potions, the mana, the helmet, the five loudspeakers (a gold
//   swirl), the two friend flowers (a pink star) and the wings; "24 / 30" under the grid.
// - social_notice.png: "The caravan has reached the east gate." centred across the top; the chat edit box holds
//   "halfway", typed on both sides of the notice; social_notice_gone.png: the band is the village again.
// - social_loudspeaker.png: the loudspeaker window in the middle with its horn picture, the typed line and the send
//   button; the lines sent show in the chat as loudspeaker lines.
// - social_chat_open.png / social_chat_frozen.png: the chat box under the mouse, with its backdrop and then frozen
//   without it; the lists keep their own dark background, so the difference is small (the gaps and the filter row).
// - social_input.png: the input dialog with "Your PIN, please." and the answer masked as stars.
// - social_chooser.png: the chooser window; Lia's friend request (sent by friends.scn at the first friend sync)
//   stands over its rows, the row was chosen before it came.
// - social_loot.png: the roll window (the wings, take and leave, the empty time bar) at 312, 442 and the assignment
//   window (the helmet, Demo listed; Rowan was out of the area) at 147, 278; social_loot_nine.png: eight
//   assignment windows in four columns of two.
#include "../Picture.h"
#include "../VillageRoad.h"

#include <Ogre.h>
#include <gtest/gtest.h>

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <X11/keysym.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

using integration::WaitFor;

// Pixel offsets from the middle of the 1024 x 768 window.
struct Spot {
    int dx, dy;
};
constexpr Spot kGame{88, -184};
constexpr Spot kChatBackdrop{-312, 156};
constexpr Spot kChatHide{-115, 331};
constexpr Spot kLoudspeakerSend{127, -6};
constexpr Spot kLoudspeakerEdit{-13, -6};
constexpr Spot kLoudspeakerClose{148, -47};
constexpr Spot kInputText{0, 16};
constexpr Spot kInputOk{-65, 49};
constexpr Spot kChooserFirstRow{-161, -84};
constexpr Spot kChooserOk{-65, 118};
constexpr Spot kRollTake{-27, 77};
constexpr Spot kRollLeave{-27, 95};
constexpr Spot kFriendRequestCancel{75, 68};
constexpr Spot kAssignFirstRow{-328, -57};

size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Social : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
        root = std::make_unique<Ogre::Root>(
            "", "", (std::filesystem::temp_directory_path() / "social_integration_ogre.log").string());
        root->loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(road.Enter(SH_SOCIAL_SCENARIO, "social"));
        ASSERT_TRUE(WaitFor(*road.client, "ReadRoleItemInfoFromBuffer use time", 30)) << road.client->Log();
        ASSERT_TRUE(keys.FocusClientWindow(road.client->pid));
        // The team (team.scn) and the friends (friends.scn) arrive a few seconds after the entry.
        ASSERT_TRUE(WaitFor(*road.client, "< RECV: Msg: 0x00240001", 15)) << road.client->Log();
    }
    // A word in the chat: Enter opens the input, the word, Enter sends it.
    void Say(const char* word) {
        Mark();
        OpenChat();
        keys.Type(word);
        keys.Press(XK_Return);
    }
    void SayWords(const char* first, const char* second) {
        Mark();
        OpenChat();
        keys.Type(first);
        keys.Press(XK_space);
        keys.Type(second);
        keys.Press(XK_Return);
    }
    // Enter gives the chat input the keyboard; the first key after it waits for the focus.
    void OpenChat() {
        keys.Press(XK_Return);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::string Shot(const char* name) {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        const std::string file = (folder / name).string();
        EXPECT_TRUE(keys.Capture(file)) << name;
        return file;
    }
    // What the log held before the next action: Seen looks only past it (other scenarios send some of the same
    // messages, and earlier answers stay in the log).
    void Mark() { m_mark = Log().size(); }
    // Waits until the log holds the line n times past the mark.
    bool Seen(const std::string& what, size_t n = 1, int seconds = 10) {
        for (int i = 0; i < seconds * 50; ++i) {
            const std::string log = Log();
            if (Count(log.substr(std::min(m_mark, log.size())), what) >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // A message from the server by id (eight hex digits) and, when given, its parameter.
    static std::string Recv(const char* id, const char* param = nullptr) {
        return std::string("< RECV: Msg: 0x") + id + (param ? std::string(", Param: ") + param + " time" : "");
    }
    std::string Log() const { return road.client->Log(); }
    void Click(Spot spot) {
        Mark();
        keys.Click(spot.dx, spot.dy);
    }
    void Move(Spot spot) { keys.Move(spot.dx, spot.dy); }

    std::unique_ptr<Ogre::Root> root;
    const std::filesystem::path folder = std::filesystem::path(SH_BIN_DIR) / "screenshots";
    integration::VillageRoad road;
    integration::Keyboard keys;
    size_t m_mark = 0;
};

TEST_F(Social, TheServersPanelsAndQuestionsAnsweredInTheVillage) {
    // The village's own roll offer (mapitems.scn) takes the first roll window: left, it frees it.
    ASSERT_TRUE(Seen(Recv("0002001e"), 1, 15)) << Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Click(kRollLeave);
    ASSERT_TRUE(Seen(Recv("00150016", "11"))) << Log();
    const std::string plain = Shot("social_before.png");

    // The bag by the server's panel 6, with the loudspeakers and flowers of the new item list.
    Say("bag");
    ASSERT_TRUE(Seen("FST_BAG:Num: 6 / 30")) << Log();
    const std::string bag = Shot("social_bag.png");
    EXPECT_EQ(Log().find("is not built yet"), std::string::npos) << Log();
    EXPECT_GT(integration::ChangedShare(integration::LoadPicture(plain), integration::LoadPicture(bag), 0.78f, 0.25f,
                                        0.97f, 0.75f),
              0.5);
    keys.Press(XK_Escape);

    // A notice while the player types: the typing goes on into the same line.
    OpenChat();
    keys.Type("half");
    Mark();
    ASSERT_EQ(::kill(road.server->pid, SIGUSR1), 0);
    ASSERT_TRUE(Seen(Recv("00010007"), 1)) << Log();
    keys.Type("way");
    const std::string notice = Shot("social_notice.png");
    std::this_thread::sleep_for(std::chrono::milliseconds(5200));
    const std::string gone = Shot("social_notice_gone.png");
    const Ogre::Image before = integration::LoadPicture(plain);
    const double shown = integration::ChangedShare(before, integration::LoadPicture(notice), 0.3f, 0.07f, 0.7f, 0.13f);
    EXPECT_GT(shown, 0.02);
    // Leaves and sparks pass through the band too: the notice's own share is gone.
    EXPECT_LT(integration::ChangedShare(before, integration::LoadPicture(gone), 0.3f, 0.07f, 0.7f, 0.13f), shown / 2);
    Mark();
    keys.Press(XK_Return);
    EXPECT_TRUE(Seen(Recv("00150016", "77"))) << "the whole line arrived: " << Log();

    // The loudspeaker: one line by its button, one by Enter, both paid with the loudspeakers' slot 33.
    Say("shout");
    ASSERT_TRUE(Seen(Recv("00150012"))) << Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    keys.Type("selling");
    Shot("social_loudspeaker.png");
    Click(kLoudspeakerSend);
    ASSERT_TRUE(Seen("> SEND: Msg: 0x140033, Param:33")) << Log();
    Click(kLoudspeakerEdit);
    keys.Type("buying");
    keys.Press(XK_Return);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(Count(Log(), "> SEND: Msg: 0x140033, Param:33"), 2u) << Log();
    // The window is modal: Escape does not reach it, its close button does.
    Click(kLoudspeakerClose);

    // The chat's backdrop fades in under the mouse; frozen by the hide button, it stays away under the mouse.
    Move(kGame);
    Move(kChatBackdrop);
    const std::string open = Shot("social_chat_open.png");
    Click(kChatHide);
    Move(kGame);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    Move(kChatBackdrop);
    const std::string frozen = Shot("social_chat_frozen.png");
    // The lists keep their own background: the backdrop shows around and between them.
    EXPECT_GT(integration::ChangedShare(integration::LoadPicture(open), integration::LoadPicture(frozen), 0.01f, 0.6f,
                                        0.39f, 0.96f),
              0.01);
    Click(kChatHide);
    Move(kGame);

    // A masked number: answered, then neither the log nor the box keeps it (asked again, OK sends an empty box).
    SayWords("ask", "pin");
    ASSERT_TRUE(Seen(Recv("00150013", "4"))) << Log();
    Click(kInputText);
    keys.Type("246813579");
    Shot("social_input.png");
    Click(kInputOk);
    ASSERT_TRUE(Seen(Recv("00150016", "2"))) << Log();
    EXPECT_EQ(Count(Log(), Recv("00150016", "3")), 0u);
    SayWords("ask", "pin");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    Click(kInputOk);
    EXPECT_TRUE(Seen(Recv("00150016", "3"))) << "the box was empty: " << Log();
    const std::regex secret("(^|[^0-9])246813579([^0-9]|$)");
    EXPECT_FALSE(std::regex_search(Log(), secret)) << "the terminal's log";
    EXPECT_FALSE(std::regex_search(ReadFile(std::filesystem::path(SH_BIN_DIR) / "korv_dbg.txt"), secret))
        << "the debug log on disk";

    // The chooser: Rowan and Mira; two clicks on OK send one request with the flowers' slot.
    Say("choose");
    ASSERT_TRUE(Seen("> SEND: Msg: 0x24001B")) << Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Click(kChooserFirstRow);
    Shot("social_chooser.png");
    Click(kChooserOk);
    Click(kChooserOk);
    ASSERT_TRUE(Seen(Recv("00140034"))) << Log();
    EXPECT_EQ(Count(Log(), "> SEND: Msg: 0x140034, Param:34"), 1u) << Log();
    EXPECT_TRUE(Seen(Recv("00150016", "5001"))) << "Rowan was chosen: " << Log();
    keys.Press(XK_Escape);
    // The friend window's first sync brings Lia's friend request (friends.scn), a modal question: declined.
    EXPECT_TRUE(WaitFor(*road.client, "< RECV: Msg: 0x0024000d", 5)) << Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Click(kFriendRequestCancel);

    // The loot: the roll for all three shows, the one for the others does not; the roll is taken, Demo is given the
    // helmet; each window goes, and Escape then closes the bag opened after them.
    Say("loot");
    ASSERT_TRUE(Seen(Recv("0002001d"))) << Log();
    const std::string loot = Shot("social_loot.png");
    Click(kRollTake);
    EXPECT_TRUE(Seen(Recv("00150016", "10"))) << Log();
    Click(kAssignFirstRow);
    EXPECT_TRUE(Seen(Recv("00150016", "1001"))) << Log();
    const std::string answered = Shot("social_loot_answered.png");
    // The window covers the whole region; the village behind it moves a little between the pictures (the other
    // players walk, the chat box fills).
    EXPECT_LT(integration::ChangedShare(before, integration::LoadPicture(answered), 0.15f, 0.37f, 0.29f, 0.52f), 0.35)
        << "the assignment window is gone";
    EXPECT_EQ(Count(Log(), "> SEND: Msg: 0x2001E"), 2u)
        << "the village's roll left and this one taken, none for the roll that was not shown";
    keys.Press(XK_i);
    const std::string reopened = Shot("social_bag_again.png");
    keys.Press(XK_Escape);
    const std::string closed = Shot("social_bag_closed.png");
    EXPECT_GT(integration::ChangedShare(before, integration::LoadPicture(reopened), 0.78f, 0.25f, 0.97f, 0.75f), 0.5);
    EXPECT_LT(integration::ChangedShare(before, integration::LoadPicture(closed), 0.78f, 0.25f, 0.97f, 0.75f), 0.2)
        << "Escape closed the bag";

    // Nine assignments at once: eight windows.
    SayWords("loot", "nine");
    ASSERT_TRUE(Seen(Recv("0002001d"), 9)) << Log();
    Shot("social_loot_nine.png");
    EXPECT_EQ(Log().find("[message box]"), std::string::npos) << Log();
}

} // namespace
