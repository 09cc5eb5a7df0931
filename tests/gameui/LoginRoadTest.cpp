// The login road without a window: the login payload and its secret password copy, the line texts, the auto-login
// setting, and the list handlers moving the game state.
#include "shell/AutoLogin.h"
#include "gameui/LoginScreens.h"
#include "handlers/MsgLogin.h"
#include "handlers/MsgPlayerSync.h"
#include "shell/GameControl.h"
#include "core/DebugLog.h"
#include "core/Utility.h"
#include "shell/states/GameStates.h"
#include "world/SceneControl.h"

#include "platform/dbghelp/DbgHelp.h"
#include "wirelink/INetClient.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Records what it was handed and whether the password buffer was hidden from the crash trace at that moment.
struct FakeBlockSource : LoginBlockSource {
    // Handed back by MakeLoginBlock. 0 stands for a block that was built; a test sets -1 to play a
    // library that refuses.
    int result = 0;
    int calls = 0;
    std::string account, password;
    // Kept as an address to ask about later. The buffer belongs to the caller of MakeLoginBlock,
    // so it must not be read through this pointer once the call has returned.
    const char* passwordBuffer = nullptr;
    bool passwordSecretDuringCall = false;
    int MakeLoginBlock(const char* a, const char* p, char* out, int size) override {
        ++calls;
        account = a;
        password = p;
        passwordBuffer = p;
        // The question has to be asked here, inside the call, because the mark is gone when
        // BuildLoginPayload returns. The extra byte covers the terminator.
        passwordSecretDuringCall = platform::dbghelp::IsSecret(reinterpret_cast<uintptr_t>(p), std::strlen(p) + 1);
        // A pattern that shows shifted bytes: it counts from 0x40 to 0x4F and starts again each 16
        // bytes, so byte 17 holds 0x41.
        for (int i = 0; i < size; ++i)
            out[i] = char(0x40 + i % 16);
        // The block is filled before a failing result is returned as well, so a caller can tell
        // the failure by the return value alone.
        return result;
    }
};

// The cast picks the CEGUI constructor that decodes UTF-8. Given plain char, CEGUI would take each
// byte as a character of its own, and the Chinese part of the password would be garbled.
CEGUI::String Utf8(const char* text) {
    return CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(text));
}

TEST(LoginPayload, BlockThenHardwareValueAndThePasswordCopyIsSecretOnlyDuringTheCall) {
    FakeBlockSource source;
    // Eight different bytes, so a swapped, lost or shifted byte in the tail of the payload changes
    // the value read back.
    const uint64_t hardware = 0x0807060504030201ull;
    const std::string payload = BuildLoginPayload(source, Utf8("demo"), Utf8("s3cret密码"), hardware);
    ASSERT_EQ(payload.size(), size_t(kLoginPayloadSize));
    EXPECT_EQ(source.account, "demo");
    EXPECT_EQ(source.password, "s3cret密码") << "handed over as UTF-8";
    EXPECT_TRUE(source.passwordSecretDuringCall);
    // Unmarked once the block is built (the scope that unmarks it wipes it first).
    EXPECT_FALSE(platform::dbghelp::IsSecret(reinterpret_cast<uintptr_t>(source.passwordBuffer), 1));
    // An assertion that ends the test at the first wrong byte, since a shifted block would
    // otherwise report nearly each position.
    for (int i = 0; i < kLoginBlockSize; ++i)
        ASSERT_EQ(payload[size_t(i)], char(0x40 + i % 16)) << i;
    uint64_t tail = 0;
    // Copied out because the value sits at an arbitrary position in a char buffer and may not be
    // aligned for a 64-bit read.
    std::memcpy(&tail, payload.data() + kLoginBlockSize, 8);
    EXPECT_EQ(tail, hardware);
}

// An empty payload is the sign that nothing may be sent. It comes back both when the library
// reports a failure and when either text is too long, and in the second case the call counter must
// still be 0.
TEST(LoginPayload, NothingToSendWhenTheBlockCannotBeBuilt) {
    FakeBlockSource refusing;
    refusing.result = -1;
    EXPECT_TRUE(BuildLoginPayload(refusing, Utf8("demo"), Utf8("demo"), 0).empty());

    FakeBlockSource source;
    const std::string longText(200, 'x');
    EXPECT_TRUE(BuildLoginPayload(source, Utf8("demo"), Utf8(longText.c_str()), 0).empty());
    EXPECT_TRUE(BuildLoginPayload(source, Utf8(longText.c_str()), Utf8("demo"), 0).empty());
    EXPECT_EQ(source.calls, 0) << "an overlong text is refused before the library sees it";
}

TEST(AutoLoginSetting, AccountAndPassword) {
    // The first colon separates the two parts and later ones belong to the password, so "test:a:b"
    // gives "test" and "a:b". An empty password is accepted, an empty account is not, and a null
    // setting counts as a missing one.
    const struct {
        const char* text;
        bool ok;
        const char* account;
        const char* password;
    } cases[] = {
        {"demo:demo", true, "demo", "demo"}, {"test:a:b", true, "test", "a:b"}, {"test:", true, "test", ""},
        {":secret", false, "", ""},          {"nocolon", false, "", ""},        {nullptr, false, "", ""},
    };
    for (const auto& c : cases) {
        std::string account, password;
        EXPECT_EQ(ParseAutoLogin(c.text, account, password), c.ok) << (c.text ? c.text : "null");
        // After a refusal the two output strings are left unchecked, so callers have to go by the
        // return value.
        if (c.ok) {
            EXPECT_EQ(account, c.account);
            EXPECT_EQ(password, c.password);
        }
    }
}

TEST(LineText, NameThenStateText) {
    // The state texts run backwards from 3003203 for states 0..2; state 3 has 3003204.
    const std::string between = " " + GetErrorTextUtf8(3003200) + " ";
    EXPECT_EQ(LineItemTextUtf8("Line 1", 0), "Line 1" + between + GetErrorTextUtf8(3003203));
    EXPECT_EQ(LineItemTextUtf8("Line 2", 1), "Line 2" + between + GetErrorTextUtf8(3003202));
    EXPECT_EQ(LineItemTextUtf8("Line 3", 2), "Line 3" + between + GetErrorTextUtf8(3003201));
    EXPECT_EQ(LineItemTextUtf8("Line 4", 3), "Line 4" + between + GetErrorTextUtf8(3003204));
    EXPECT_EQ(LineItemTextUtf8("Line 5", 9), "Line 5" + between) << "an unknown state has no text";
    // A name in the game's code page arrives as UTF-8.
    EXPECT_EQ(LineItemTextUtf8("\xD2\xBB\xCF\xDF", 0).rfind("一线", 0), 0u);
}

// The state machine is a single shared object, so it is reset before and after each test. The
// handlers are static and get no object passed, yet their results show up in control and scene, so
// both have to exist before a handler is called.
class LoginStates : public ::testing::Test {
protected:
    void SetUp() override { GameStateMachine::Instance().ResetForTest(); }
    void TearDown() override { GameStateMachine::Instance().ResetForTest(); }
    CGameControl control;
    CSceneControl scene;
};

TEST_F(LoginStates, ListsMoveTheStateOn) {
    // Two records of zero bytes: the handler has to count them as two lines although their
    // contents are equal.
    std::vector<char> lines(2 * sizeof(LineRecord));
    EXPECT_TRUE(MsgLogin::OnWorldList(0x110002, 2, lines.data(), int32_t(lines.size())));
    EXPECT_TRUE(GameStateMachine::Instance().IsCurrentState(&gStateSlectWorld));
    EXPECT_EQ(control.m_mapLines.size(), 2u);
    // An empty list still shows the line screen.
    GameStateMachine::Instance().ResetForTest();
    // Zero records with a null payload are a valid list. It replaces the two lines stored before
    // instead of leaving them in place.
    EXPECT_TRUE(MsgLogin::OnWorldList(0x110002, 0, nullptr, 0));
    EXPECT_TRUE(GameStateMachine::Instance().IsCurrentState(&gStateSlectWorld));
    EXPECT_TRUE(control.m_mapLines.empty());
    // A short list is dropped and the state stays.
    EXPECT_FALSE(MsgLogin::OnWorldList(0x110002, 3, lines.data(), int32_t(lines.size())));

    // The number of roles picks the next screen: one role leads to the selection, none straight to
    // the creation of a role.
    std::vector<char> roles(sizeof(RoleRecord));
    EXPECT_TRUE(MsgLogin::OnRoleList(0x110004, 1, roles.data(), int32_t(roles.size())));
    EXPECT_TRUE(GameStateMachine::Instance().IsCurrentState(&gStateSlectRole));
    EXPECT_TRUE(MsgLogin::OnRoleList(0x110004, 0, nullptr, 0));
    EXPECT_TRUE(GameStateMachine::Instance().IsCurrentState(&gStateCreateRole));
}

TEST_F(LoginStates, SceneSwitchStoresTheMapAndTheCellAndEntersTheScene) {
    CUtility::SetTableFolder(nullptr); // the built sample data: Map.dc holds map 101
    CUtility utility;
    // Starts on map 102, so that a dropped switch, which leaves 102, can be told from an accepted
    // one, which stores 101.
    EXPECT_TRUE(MsgLogin::OnSceneParam(0x10001b, 102, nullptr, 0));
    EXPECT_EQ(scene.GetMapIndex(), 102);
    struct Switch {
        int32_t map;
        uint16_t x, y, width, height;
    };
    // The structure is sent as raw bytes, so it must have no padding: 4 for the map and 4 times 2
    // for the cell and the grid make 12.
    static_assert(sizeof(Switch) == 12);
    const Switch good = {101, 20, 15, 64, 16};
    // The same valid bytes announced one short of the full 12.
    EXPECT_FALSE(MsgPlayerSync::OnSceneSwitch(0x12000d, 0, reinterpret_cast<const char*>(&good), 11));
    EXPECT_EQ(GameStateMachine::Instance().CurrentState(), nullptr) << "a short payload changes nothing";
    // Dropped, the current scene kept: no role chosen yet; a map the data lacks, a cell outside the walk grid.
    EXPECT_FALSE(MsgPlayerSync::OnSceneSwitch(0x12000d, 0, reinterpret_cast<const char*>(&good), 12));
    EXPECT_EQ(GameStateMachine::Instance().CurrentState(), nullptr) << "no role list has come";
    std::vector<char> roles(sizeof(RoleRecord));
    ASSERT_TRUE(MsgLogin::OnRoleList(0x110004, 1, roles.data(), int32_t(roles.size())));
    // The role list has moved the game to the role selection. The reset brings the current state
    // back to null, so that null again means that a switch changed nothing, while the role itself
    // stays known to control.
    GameStateMachine::Instance().ResetForTest();
    // Cells count from 0, so a grid of 64 by 16 ends at column 63 and row 15: column 64 and row 16
    // are the first ones outside. A grid of 0 by 0 has no cell at all, not even 0,0, and 65535 is
    // the largest value the fields can hold.
    const Switch dropped[] = {{999, 20, 15, 64, 16}, {-1, 0, 0, 64, 16}, {101, 64, 15, 64, 16},
                              {101, 20, 16, 64, 16}, {101, 0, 0, 0, 0},  {101, 65535, 65535, 64, 16}};
    for (const Switch& s : dropped) {
        EXPECT_FALSE(MsgPlayerSync::OnSceneSwitch(0x12000d, 0, reinterpret_cast<const char*>(&s), 12)) << s.map;
        EXPECT_EQ(GameStateMachine::Instance().CurrentState(), nullptr) << s.map << " " << s.x << " " << s.y;
        EXPECT_EQ(scene.GetMapIndex(), 102);
    }
    // Dropping a switch is silent: none of the six may bring up the error report.
    EXPECT_FALSE(pErrorReporter->IsShowing());
    // Row 15 is the last one of the 16, so this also shows that the edge of the grid is still
    // accepted.
    EXPECT_TRUE(MsgPlayerSync::OnSceneSwitch(0x12000d, 0, reinterpret_cast<const char*>(&good), 12));
    EXPECT_EQ(scene.GetMapIndex(), 101);
    EXPECT_EQ(scene.m_fGridWidth, 64.0f);
    EXPECT_EQ(scene.m_fGridHeight, 16.0f);
    ASSERT_NE(control.m_stMyCharInfo, nullptr);
    EXPECT_EQ(control.m_stMyCharInfo->wGridX, 20);
    EXPECT_EQ(control.m_stMyCharInfo->wGridY, 15);
    EXPECT_TRUE(GameStateMachine::Instance().IsCurrentState(&gStateEnterScene));
}

TEST(SceneGrid, CellsAndWorldPointsConvertBothWays) {
    CSceneControl scene;
    // A map 40 units wide and 10 high announced with 80 x 20 cells: two cells per unit.
    scene.m_fOriginX = 5.0f;
    scene.m_fOriginY = 10.0f;
    scene.m_fMapWidth = 40.0f;
    scene.m_fMapHeight = 10.0f;
    scene.SetGridSize(80.0f, 20.0f);
    // Called after the map size and the grid size are set, because the scale is made from both: 80
    // / 40 = 2, and 20 / 10 gives the same for the height.
    scene.UpdateLoadPercent();
    EXPECT_FLOAT_EQ(scene.m_fGridScale, 2.0f);
    uint16_t column = 0, row = 0;
    // Columns grow with x from the origin, rows grow as y falls: (6 - 5) * 2 = 2 and (10 - 9) * 2
    // = 2.
    scene.WorldToGrid(6.0f, 9.0f, column, row);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 2);
    float x = 0, y = 0;
    // The way back gives the corner of the cell and not its centre: 5 + 2 / 2 = 6 and 10 - 2 / 2 =
    // 9.
    scene.GridToWorld(2, 2, x, y);
    EXPECT_FLOAT_EQ(x, 6.0f);
    EXPECT_FLOAT_EQ(y, 9.0f);
    // No announced grid: the scale stays usable.
    CSceneControl fresh;
    fresh.UpdateLoadPercent();
    // 1 and not 0, so converting between cells and world points with this scale never divides by
    // zero.
    EXPECT_FLOAT_EQ(fresh.m_fGridScale, 1.0f);
}

} // namespace
