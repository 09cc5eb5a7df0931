// The robot panel and its state machine over a real scene and a clock the test moves: the settings file per server
// and character and what a file may hold, the start and stop the server grants, the threshold rules, the timed
// actions and their stamps, and the stop request while the death dialog is up.
#include "../gameui/SceneUiFixture.h"
#include "TestClock.h"

#include "items/Item.h"
#include "items/ItemExchange.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "panels/RobotAI.h"
#include "panels/UIExitGame.h"
#include "panels/UIRobot.h"
#include "shell/GameControlServices.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

using namespace gameuitest;

// Drives the robot over a real scene with a clock the tests set by hand. FileBytes forges settings
// files for the reader, while the fixture gives each test its own data folder, fresh settings and
// a living player. Start and stop go through server messages; gRobotAI.CheckThresholds then
// compares health and stamps with the settings and queues actions in the controller, whose queue
// length the tests count. The stamps tie the steps together: a timed action is marked when queued,
// and a skill gets its real time when ExecCallBackFun reports its run. Panel, AI and controller
// are shared, so leftovers have to be cleared between tests.
std::string FileBytes(const char* version, const RobotSettings& settings, size_t length) {
    // The version sits in a zero-filled field of fixed size, so it is terminated as long as the
    // text is shorter than the field.
    std::string bytes(UIRobot::kVersionSize, '\0');
    std::memcpy(bytes.data(), version, std::strlen(version));
    bytes.append(reinterpret_cast<const char*>(&settings), sizeof settings);
    // Cuts as well as extends: a small length drops the end of the settings block, a large one
    // adds 0x7f bytes behind it.
    bytes.resize(length, '\x7f');
    return bytes;
}

class Robot : public SceneUiTest {
protected:
    void SetUp() override {
        SceneUiTest::SetUp();
        // The base fixture may skip the test, and then nothing below has a scene to work on;
        // TearDown makes the same check.
        if (IsSkipped()) return;
        // A writable array, because mkdtemp puts the folder's final name into it.
        char pattern[] = "/tmp/robot_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // Set before a settings path is asked for, so that the files land in the folder TearDown
        // deletes.
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        SetTickHost(&clock);
        CreateWorldServices(); // as the controller's start makes them
        player = dynamic_cast<CPlayer*>(me.get());
        ASSERT_NE(player, nullptr);
        control.SetServer(0x0100007f, 10002);
        control.SetInWorld(true);
        // The panel outlives a test: a running state, filled boxes or settings from the previous
        // one would otherwise carry over.
        gUIRobot.Stop();
        gUIRobot.Reset();
        gUIRobot.Settings() = RobotSettings{};
        me->SetMaxHP(100);
        me->SetHP(100);
    }
    void TearDown() override {
        if (IsSkipped()) return SceneUiTest::TearDown();
        gUIRobot.Stop();
        gUIRobot.Hide();
        gUIDie.Hide();
        control.ClearExecSkills();
        ItemManager::Clear();
        ItemSlotManager::ClearPlayerContainers();
        // The clock is a member of the fixture, so the tick source must let go of it before the
        // fixture is destroyed.
        SetTickHost(nullptr);
        unsetenv("XDG_DATA_HOME");
        std::error_code error;
        // With the error code overload a failed removal does not throw out of the teardown.
        std::filesystem::remove_all(folder, error);
        SceneUiTest::TearDown();
    }
    // A skill (or with a potion id, an item) in action slot n.
    static void PutSkill(int32_t n, int32_t skillId = 10352) {
        // Container 31 holds the action slots, counted from 1, while the settings count from 0:
        // slot 2 is later read back as actionIds[1].
        ItemManager::AddItem(new ItemSkill({skillId, 0.0f, 0.0, 1, 0}, false), ItemIconStyle(), {31, n});
    }
    // The name must belong to a toggle button, since the cast's result is used unchecked.
    static void Check(const char* name, bool on) { dynamic_cast<CEGUI::ToggleButton*>(Win(name))->setSelected(on); }
    static void Type(const char* name, const char* text) { Win(name)->setText(text); }

    std::string folder;
    TestClock clock;
    CPlayer* player = nullptr;
};

// The name is the server address as a signed decimal with the character id directly behind it.
// 0x0100007f is 16777343, so player 1 gives 167773431; 0xC0A80001 has its top bit set and reads as
// -1062731775.
TEST_F(Robot, TheSettingsFileIsPerServerAndCharacter) {
    const struct {
        uint32_t server;
        int32_t player;
        const char* name;
    } cases[] = {
        {0x0100007f, 1, "167773431.cfg"}, {0x0100007f, 2, "167773432.cfg"}, {0xC0A80001, 1, "-10627317751.cfg"}};
    for (const auto& c : cases) {
        control.SetServer(c.server, 10002);
        me->SetID(c.player);
        EXPECT_EQ(std::filesystem::path(UIRobot::SettingsFilePath()).filename().string(), c.name);
    }
    EXPECT_EQ(std::filesystem::path(UIRobot::SettingsFilePath()).parent_path().filename().string(), "userdata");
}

TEST_F(Robot, SettingsSurviveAStartAndAReturnToLogin) {
    ASSERT_TRUE(gUIRobot.Show());
    EXPECT_EQ(Utf8(Win("robot/edt1")->getText()), "") << "no file yet";
    Check("robot/chk1", true);
    Check("robot/chk10", true);
    Type("robot/edt1", "29");
    Type("robot/edt6", "12");
    PutSkill(2);
    // Emptied here, so that the count below covers just what the start click and its dialog send.
    client.sent.clear();
    Click("robot/start");
    // The start button opens a dialog first; the request goes out after its button D.
    gpGUI->OnDialogButton(gpGUI->GetDialogs().back(), "D");
    ASSERT_EQ(CountSent(0x130009), 1u);
    EXPECT_EQ(client.sent.back().param, 0) << "no start parameter without chk7";
    net.DispatchMsg(0x130009, 1, nullptr, 0);
    EXPECT_FALSE(gUIRobot.IsRunning()) << "refused";
    net.DispatchMsg(0x130009, 0, nullptr, 0);
    EXPECT_TRUE(gUIRobot.IsRunning());
    EXPECT_TRUE(Win("robot/ReadOnly")->isVisible());
    // The cover lies over every setting, so the mouse reaches none of them while the robot runs; the end button
    // stays outside it.
    CEGUI::Window* cover = Win("robot/ReadOnly");
    const CEGUI::Rectf covered = cover->getUnclippedOuterRect().get();
    std::vector<std::string> settings = {"robot/skildelay1", "robot/skildelay2", "robot/skildelay3"};
    for (int i = 1; i <= 12; ++i)
        settings.push_back("robot/chk" + std::to_string(i));
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8})
        settings.push_back("robot/edt" + std::to_string(i));
    for (int i = 1; i <= 9; ++i)
        settings.push_back("robot/itm" + std::to_string(i));
    for (const std::string& name : settings) {
        // Unclipped rectangles compare the laid-out positions, whatever a parent window cuts off.
        const CEGUI::Rectf area = Win(name.c_str())->getUnclippedOuterRect().get();
        EXPECT_TRUE(area.left() >= covered.left() && area.right() <= covered.right() && area.top() >= covered.top() &&
                    area.bottom() <= covered.bottom())
            << name;
        // Asks the window tree which window a click would hit, 2 pixels inside the setting's top
        // left corner; lying under the cover's rectangle would not prove that the cover is in
        // front.
        EXPECT_EQ(gUIRobot.GetRoot()->getTargetChildAtPosition(area.getPosition() + CEGUI::Vector2f(2, 2)), cover)
            << name;
    }
    const CEGUI::Rectf end = Win("robot/end")->getUnclippedOuterRect().get();
    // Screen y grows downward, so a top at or past the cover's bottom means the button lies below
    // it.
    EXPECT_GE(end.top(), covered.bottom()) << "the end button is not covered";
    // The panel has not been hidden yet, so the file was already written on the way to the running
    // state.
    EXPECT_EQ(std::filesystem::file_size(UIRobot::SettingsFilePath()), UIRobot::kFileSize);
    // The skill placed in slot 2, stored at index 1 with kind 1.
    EXPECT_EQ(gUIRobot.Settings().actionIds[1], 10352);
    EXPECT_EQ(gUIRobot.Settings().actionKinds[1], 1);
    net.DispatchMsg(0x13000b, 0, nullptr, 0);
    EXPECT_FALSE(gUIRobot.IsRunning());
    EXPECT_FALSE(Win("Fighting")->isVisible());

    // Back at the login screen the boxes empty; the next show reads the file again.
    gUIRobot.Hide();
    gUIRobot.Reset();
    EXPECT_EQ(Utf8(Win("robot/edt1")->getText()), "");
    ASSERT_TRUE(gUIRobot.Show());
    EXPECT_EQ(Utf8(Win("robot/edt1")->getText()), "29");
    EXPECT_EQ(Utf8(Win("robot/edt6")->getText()), "12");
    EXPECT_TRUE(dynamic_cast<CEGUI::ToggleButton*>(Win("robot/chk10"))->isSelected());
    EXPECT_FALSE(dynamic_cast<CEGUI::ToggleButton*>(Win("robot/chk2"))->isSelected());
}

TEST_F(Robot, AFileIsReadFieldByFieldAndCheckedBeforeUse) {
    RobotSettings good;
    good.checks[kChkHp1] = 1;
    good.hp1 = 0.4f;
    good.interval6 = 6.0f;
    good.actionIds[8] = 2001;
    // Starts from the good settings, so hp1 and the last id must still be read although fields
    // between them are refused.
    RobotSettings bad = good;
    bad.checks[kChkMp1] = 2;
    bad.mp1 = std::numeric_limits<float>::quiet_NaN();
    bad.mp2 = std::numeric_limits<float>::infinity();
    bad.ap = -0.5f;
    bad.actionKinds[3] = 7;
    std::string garbage = FileBytes("1.0", good, UIRobot::kFileSize);
    // The version takes bytes 0 to 2 and its terminator byte 3; what follows inside the version
    // field must not affect the comparison.
    std::memset(&garbage[4], 'x', 20); // after the terminator
    const struct {
        std::string bytes;
        bool read;
        float hp1, mp1;
        int32_t lastId;
        const char* what;
    } cases[] = {
        {FileBytes("1.0", good, UIRobot::kFileSize), true, 0.4f, 0.0f, 2001, "the whole file"},
        {garbage, true, 0.4f, 0.0f, 2001, "bytes after the version's end"},
        {FileBytes("1.1", good, UIRobot::kFileSize), false, 0.9f, 0.9f, 5, "another version"},
        {FileBytes("1.0", good, 32 + 16), true, 0.4f, 0.9f, 5, "a short file keeps the rest"},
        {FileBytes("1.0", good, 300), true, 0.4f, 0.0f, 2001, "a long file is read up to the block's end"},
        {FileBytes("1.0", bad, UIRobot::kFileSize), true, 0.4f, 0.0f, 2001, "NaN reads as off"},
    };
    for (const auto& c : cases) {
        RobotSettings settings;
        // Values that neither file holds: 0.9 and 5 afterwards mean the field was left alone,
        // while 0 means it was read and refused. The 48-byte file reaches hp1 but not mp1, so mp1
        // keeps 0.9.
        settings.hp1 = settings.mp1 = 0.9f;
        settings.actionIds[8] = 5;
        EXPECT_EQ(ReadRobotSettings(c.bytes, settings), c.read) << c.what;
        EXPECT_FLOAT_EQ(settings.hp1, c.hp1) << c.what;
        EXPECT_FLOAT_EQ(settings.mp1, c.mp1) << c.what;
        EXPECT_EQ(settings.actionIds[8], c.lastId) << c.what;
    }
    RobotSettings settings;
    ASSERT_TRUE(ReadRobotSettings(FileBytes("1.0", bad, UIRobot::kFileSize), settings));
    EXPECT_EQ(settings.checks[kChkMp1], 0) << "a check byte of 2 is off";
    EXPECT_EQ(settings.mp2, 0.0f) << "infinite";
    EXPECT_EQ(settings.ap, 0.0f) << "negative";
    EXPECT_EQ(settings.actionKinds[3], 0);
}

// The share of health must be below the threshold: 50 of 100 equals 0.5 and does not fire, 49 of
// 100 does. At threshold 0 even 0 health is not below, and a maximum of 0 gives no share to
// compare.
TEST_F(Robot, ThresholdsFireStrictlyBelowAndNeverWithoutAMaximum) {
    PutSkill(1);
    RobotSettings& s = gUIRobot.Settings();
    s.checks[kChkHp1] = 1;
    const struct {
        int32_t hp, maximum;
        float threshold;
        bool fires;
    } cases[] = {{50, 100, 0.5f, false}, {49, 100, 0.5f, true}, {0, 100, 0.0f, false}, {0, 0, 0.5f, false}};
    for (const auto& c : cases) {
        // The queue keeps its entries between rounds, so each count has to start from empty.
        control.ClearExecSkills();
        me->SetMaxHP(c.maximum);
        me->SetHP(c.hp);
        s.hp1 = c.threshold;
        gRobotAI.CheckThresholds();
        EXPECT_EQ(control.ExecSkillCount(), c.fires ? 1u : 0u) << c.hp << "/" << c.maximum << " " << c.threshold;
    }
}

TEST_F(Robot, TimedActionsCountFromTheirLastRun) {
    for (int32_t n : {7, 8, 9})
        PutSkill(n, 10350 + n);
    RobotSettings& s = gUIRobot.Settings();
    s.checks[kChkTimed] = 1;
    // Delays are measured from the stamps, so all of them start at the present moment.
    for (uint32_t& stamp : s.stamps)
        stamp = clock.now;
    const DWORD start = clock.now;
    // Takes milliseconds since the start, not since the previous call, and returns what a single
    // check queued.
    auto fired = [&](DWORD at) {
        clock.now = start + at;
        control.ClearExecSkills();
        gRobotAI.CheckThresholds();
        return control.ExecSkillCount();
    };
    EXPECT_EQ(fired(4999), 0u);
    EXPECT_EQ(fired(5000), 1u) << "action 7 after 5 s";
    // A stamp of 1 marks an action that waits in the queue; it is not a time.
    EXPECT_EQ(s.stamps[1], 1u) << "queued";
    // Stands for the skill being carried out: the callback replaces the mark with the current
    // time, from which the next delay counts.
    ExecCallBackFun(7);
    EXPECT_EQ(s.stamps[1], start + 5000) << "counted from its run";
    EXPECT_EQ(fired(8000), 1u) << "action 8 after 8 s";
    ExecCallBackFun(8);
    // Action 7 ran at 5000 and is due again, action 9 reaches its 10 seconds, and action 8 ran at
    // 8000 and is not due before 16000.
    EXPECT_EQ(fired(10000), 2u) << "action 7 again and action 9";

    // Own delays with an empty second box: action 8 never fires.
    s.checks[kChkOwnDelays] = 1;
    // Delays in seconds: at 3000 ms actions 7 and 9 are due with 2 and 3, and a delay of 0
    // switches action 8 off.
    s.delay7 = 2;
    s.delay8 = 0;
    s.delay9 = 3;
    for (uint32_t& stamp : s.stamps)
        stamp = start;
    EXPECT_EQ(fired(3000), 2u);
    EXPECT_EQ(s.stamps[2], start) << "action 8 is off";
}

TEST_F(Robot, AnItemOnATimerFiresOnceUntilTheQueueIsCleared) {
    std::string bag;
    // Appends the raw bytes of a number; the single byte pushed between them leaves the later
    // numbers unaligned, as the message has no padding.
    auto i32 = [&bag](int32_t v) { bag.append(reinterpret_cast<const char*>(&v), 4); };
    i32(10);
    i32(1);
    bag.push_back(0);
    i32(int32_t(2001u << 16 | 5u << 8));
    i32(0);
    i32(0);
    i32(0);
    i32(0);
    net.DispatchMsg(0x140004, 0, bag.data(), int32_t(bag.size()));
    // Puts the item from the first bag place into action slot 7, whose stamp is index 1.
    ASSERT_TRUE(ChangeItemIcon({FST_BAG, 0}, {31, 7}, 1));
    RobotSettings& s = gUIRobot.Settings();
    s.checks[kChkTimed] = 1;
    s.stamps[1] = clock.now;
    clock.now += 5000;
    gRobotAI.CheckThresholds();
    EXPECT_EQ(s.stamps[1], 1u) << "used, and no callback for an item";
    // Four more delays pass, yet the mark of 1 keeps the action from firing.
    clock.now += 20000;
    gRobotAI.CheckThresholds();
    EXPECT_EQ(s.stamps[1], 1u) << "not again";
    // Clearing the queue turns the mark 1 into 2, which counts as a run long ago, so the next
    // check fires at once.
    control.ClearExecSkills();
    EXPECT_EQ(s.stamps[1], 2u);
    gRobotAI.CheckThresholds();
    EXPECT_EQ(s.stamps[1], 1u) << "fired again after the clearing";
}

TEST_F(Robot, ActionSixFiresOneIntervalAfterTheStart) {
    PutSkill(6);
    RobotSettings& s = gUIRobot.Settings();
    s.checks[kChkAction6] = 1;
    s.interval6 = 4;
    net.DispatchMsg(0x130009, 0, nullptr, 0);
    // Set again after the start, so that the values below hold whatever the start put into the
    // settings.
    s = RobotSettings{};
    s.checks[kChkAction6] = 1;
    s.interval6 = 4;
    gRobotAI.SetState(RobotAI::kFight);
    gRobotAI.Update(); // the first update stamps the start
    const DWORD start = clock.now;
    EXPECT_EQ(s.stamps[0], start);
    // Exactly 4000 ms is not enough: action 6 needs more than its interval, unlike actions 7 to 9,
    // which fire on reaching theirs.
    clock.now = start + 4000;
    gRobotAI.CheckThresholds();
    EXPECT_EQ(control.ExecSkillCount(), 0u) << "not before a whole interval";
    clock.now = start + 4001;
    gRobotAI.CheckThresholds();
    EXPECT_EQ(control.ExecSkillCount(), 1u);
    control.ClearExecSkills();
    // 8001 - 4001 is again exactly 4000, so nothing fires. No callback was needed: the firing
    // itself set the stamp.
    clock.now = start + 8001;
    gRobotAI.CheckThresholds();
    EXPECT_EQ(control.ExecSkillCount(), 0u) << "counted from its firing";
}

TEST_F(Robot, TheDeathDialogAsksTheStopAtMostOncePerLock) {
    net.DispatchMsg(0x130009, 0, nullptr, 0);
    ASSERT_TRUE(gUIRobot.IsRunning());
    // The dialog comes up through the player's own death check, which needs the health at 0 and
    // the state set first.
    me->SetHP(0);
    player->SetState(16);
    player->CheckDead();
    ASSERT_TRUE(gUIDie.IsVisible());
    client.sent.clear();
    // The dialog stays visible through all five updates, so a request per frame would be counted
    // as 5.
    for (int frame = 0; frame < 5; ++frame)
        gUIRobot.Update(0.02f);
    EXPECT_EQ(CountSent(0x13000a), 1u);
    // The server's answer carries the request's number and is what ends the run.
    net.DispatchMsg(0x13000a, 0, nullptr, 0);
    EXPECT_FALSE(gUIRobot.IsRunning());

    // The log-off on its way to the login screen does nothing more.
    CGameControl::SetGameState(GameStateId::ReLogin);
    client.sent.clear();
    gUIRobot.AutoLogoff();
    EXPECT_TRUE(client.sent.empty());
}

} // namespace
