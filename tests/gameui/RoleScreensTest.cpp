// The line, role-select and role-create screens: line texts and the entered line, slot order and looks, the delete
// dialog, the pickers per sex, the name's cut and banned names, and the create request's record.
#include "GameUiFixture.h"

#include "core/DcDatabase.h"
#include "gameui/LoginScreens.h"
#include "gameui/MainUI.h"
#include "gameui/UINoticeBoard.h"
#include "handlers/MsgLogin.h"
#include "items/ItemInfo.h"

#include <filesystem>
#include <unistd.h>

namespace {

using namespace gameuitest;

using RoleScreens = GameUiTest;

// Builds the body of a role list by joining the raw records, so the struct's layout is the
// message's layout. The copy stops one byte before the end of the name field. The level is the id
// cut to one byte, which is enough for the small ids used here.
std::string RoleList(std::initializer_list<std::pair<int32_t, const char*>> roles) {
    std::string payload;
    for (const auto& [id, name] : roles) {
        RoleRecord role;
        role.nId = id;
        std::strncpy(role.szName, name, sizeof role.szName - 1);
        role.byLevel = uint8_t(id);
        role.nMapIndex = 101;
        payload.append(reinterpret_cast<const char*>(&role), sizeof role);
    }
    return payload;
}

TEST_F(RoleScreens, LinesShowTheirStateAndTheChosenOneIsEntered) {
    std::string lines;
    // The three lines carry the states 0, 1 and 2 and the ids 10, 11 and 12. The status text
    // expected for a state is 3003203 minus that state, so the texts run backwards.
    for (int i = 0; i < 3; ++i) {
        LineRecord line;
        line.nId = 10 + i;
        line.cState = int8_t(i);
        std::snprintf(line.szName, sizeof line.szName, "Line %d", i + 1);
        lines.append(reinterpret_cast<const char*>(&line), sizeof line);
    }
    net.DispatchMsg(0x110002, 3, lines.data(), int32_t(lines.size()));
    ASSERT_TRUE(GameStateMachine::Instance().IsCurrentState(&gStateSlectWorld));
    auto* list = dynamic_cast<CEGUI::Listbox*>(Win("ST/ZXXZ/XZK"));
    ASSERT_EQ(list->getItemCount(), 3u);
    const int states[] = {3003203, 3003202, 3003201};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Utf8(static_cast<CEGUIListboxRichTextItem*>(list->getListboxItemFromIndex(i))->GetRichText()),
                  "Line " + std::to_string(i + 1) + " " + GetErrorTextUtf8(3003200) + " " +
                      GetErrorTextUtf8(states[i]));
    // Set to 3 beforehand, so that the 1 read after entering can only come from the reset.
    SetPKModeButtons(3);
    list->clearAllSelections();
    list->setItemSelectState(size_t(1), true);
    Click("ST/JRYX");
    ASSERT_EQ(CountSent(0x110003), 1u);
    // The request carries the line's id, 11 for the second row, while the controller remembers the
    // row's index, 1.
    EXPECT_EQ(client.sent.back().param, 11);
    EXPECT_EQ(control.m_nLineIndex, 1);
    EXPECT_EQ(GetPKModeButtons(), 1) << "entering a line resets the PK mode";
    list->clearAllSelections();
    Click("ST/JRYX");
    EXPECT_EQ(CountSent(0x110003), 1u) << "nothing is sent without a chosen line";
    GameStateMachine::Instance().ChangeState(nullptr);
}

// The roles arrive as 7, 5 and are shown as 5, 7. The index kept by the controller refers to this
// sorted order and not to the order of the message.
TEST_F(RoleScreens, SlotsInIdOrderAndTheNewestChosenAfterCreating) {
    const std::string two = RoleList({{7, "Seven"}, {5, "Five"}});
    net.DispatchMsg(0x110004, 2, two.data(), int32_t(two.size()));
    ASSERT_TRUE(GameStateMachine::Instance().IsCurrentState(&gStateSlectRole));
    EXPECT_EQ(Utf8(Win("SR/JS1/TX1")->getText()), "Five");
    EXPECT_EQ(Utf8(Win("SR/JS2/TX1")->getText()), "Seven");
    EXPECT_EQ(Utf8(Win("SR/JS1/TX4")->getText()), "青石村") << "the map's name";
    // The transparency tells the slots apart: 1.0 for the chosen one, 0.5 for another role and 0.2
    // for an empty slot. An empty slot offers creation in place of choosing, and the chosen slot's
    // own button is disabled.
    EXPECT_FLOAT_EQ(Win("SR/JS1")->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(Win("SR/JS2")->getAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(Win("SR/JS3")->getAlpha(), 0.2f);
    EXPECT_TRUE(Win("SR/JS3/CJJS")->isVisible());
    EXPECT_FALSE(Win("SR/JS3/BUT")->isVisible());
    EXPECT_TRUE(Win("SR/JS1/BUT")->isDisabled());
    Click("SR/JS2/BUT");
    EXPECT_EQ(control.m_nRoleIndex, 1);
    EXPECT_FLOAT_EQ(Win("SR/JS2")->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(Win("SR/JS1")->getAlpha(), 0.5f);

    control.m_nRoleIndex = -1; // as after a create request
    const std::string three = RoleList({{7, "Seven"}, {9, "Nine"}, {5, "Five"}});
    net.DispatchMsg(0x110004, 3, three.data(), int32_t(three.size()));
    // An index of -1 on arrival means that a role was just created, and the list then selects the
    // highest id. In the order 5, 7, 9 that is index 2. Entering sends the role's id, 9, and not
    // its index.
    EXPECT_EQ(control.m_nRoleIndex, 2);
    EXPECT_EQ(Utf8(Win("SR/JS3/TX1")->getText()), "Nine");
    Click("SR/XYB");
    ASSERT_EQ(CountSent(0x110005), 1u);
    EXPECT_EQ(client.sent.back().param, 9);
    GameStateMachine::Instance().ChangeState(nullptr);
}

TEST_F(RoleScreens, DeleteAsksAndActsOnlyOnASelectedRole) {
    const size_t dialogs = gpGUI->GetDialogs().size();
    Click("SR/SCJS");
    ShowRoleSlots();
    Click("SR/SCJS");
    EXPECT_GT(gpGUI->GetDialogs().size(), dialogs) << "a dialog asks first";
    // The dialog's answer is called directly, with 0 for yes and 1 for no. A yes still has to pass
    // the check of the index, because the list may be empty or the index may lie outside it, as 4
    // does with two roles.
    OnDeleteRoleAnswer(0, nullptr, nullptr);
    EXPECT_EQ(CountSent(0x110007), 0u) << "no roles";
    AddRole(5, "Five");
    AddRole(7, "Seven");
    control.m_nRoleIndex = 4;
    OnDeleteRoleAnswer(0, nullptr, nullptr);
    EXPECT_EQ(CountSent(0x110007), 0u) << "the selection lies outside the list";
    control.m_nRoleIndex = 1;
    OnDeleteRoleAnswer(1, nullptr, nullptr);
    EXPECT_EQ(CountSent(0x110007), 0u) << "cancelled";
    OnDeleteRoleAnswer(0, nullptr, nullptr);
    ASSERT_EQ(CountSent(0x110007), 1u);
    EXPECT_EQ(client.sent.back().param, 7);
    // After the request the selection returns to the first slot, so it does not stay on the role
    // being deleted.
    EXPECT_EQ(control.m_nRoleIndex, 0);
}

TEST_F(RoleScreens, PickersWrapAndKeepEachSexsChoice) {
    ShowCreateRoleScreen();
    EXPECT_FALSE(IsCreateRoleMale()) << "female first";
    EXPECT_TRUE(Win("CR/NV")->isDisabled());
    // The starting face is read and not assumed. Stepping back face - 1 times reaches 1 from
    // wherever it began; from 1 the loop does not run.
    const int face = CreateRoleChoice(kFacePicker);
    for (int i = 1; i < face; ++i)
        Click("CR/XZ/BQ");
    ASSERT_EQ(CreateRoleChoice(kFacePicker), 1);
    Click("CR/XZ/BQ");
    EXPECT_EQ(CreateRoleChoice(kFacePicker), 10) << "previous from the first face";
    EXPECT_EQ(CreateRoleValue(kFacePicker), 10);
    while (CreateRoleChoice(kUpperPicker) != 3)
        Click("CR/XY/SZ");
    Click("CR/XY/SZ");
    EXPECT_EQ(CreateRoleChoice(kUpperPicker), 1) << "next from the last garment";
    // For a face the value is the choice itself, but for a garment it is an item id, so choice 1
    // gives 24006.
    EXPECT_EQ(CreateRoleValue(kUpperPicker), 24006);

    Click("CR/NAN");
    EXPECT_TRUE(IsCreateRoleMale());
    EXPECT_TRUE(Win("CR/NAN")->isDisabled());
    EXPECT_FALSE(Win("CR/NV")->isDisabled());
    const int maleFace = CreateRoleChoice(kFacePicker);
    Click("CR/XY/BQ");
    // The next of ten faces with wrapping: 3 gives 4, and 10 gives 10 % 10 + 1 = 1.
    EXPECT_EQ(CreateRoleChoice(kFacePicker), maleFace % 10 + 1);
    Click("CR/NV");
    EXPECT_EQ(CreateRoleChoice(kFacePicker), 10) << "the female choice was kept";
    EXPECT_EQ(Utf8(Win(kFacePicker)->getProperty("Image")), "SW1001_10_1.dds.FI/0.0") << "the face's picture";
    // The garment pickers show their item's picture and remember its mesh for the current sex.
    while (CreateRoleChoice(kHairPicker) != 1)
        Click("CR/XY/FX");
    EXPECT_EQ(Win(kHairPicker)->getUserString("mesh_filename"), "W1_2_10.mesh");
    EXPECT_EQ(Utf8(Win(kHairPicker)->getProperty("Image")), "S1_2_10.dds.FI/0.0");
    EXPECT_EQ(Utf8(Win(kUpperPicker)->getProperty("Image")), "S1_4_16.dds.FI/0.0");
    // The picker is the same window for both sexes, so switching to the male must replace the
    // remembered mesh with one of his.
    Click("CR/NAN");
    while (CreateRoleChoice(kLowerPicker) != 2)
        Click("CR/XY/XZ");
    EXPECT_EQ(Win(kLowerPicker)->getUserString("mesh_filename"), "M1_5_12.mesh") << "the male's own mesh";
    Click("CR/NV");

    // A hair the item catalogue lacks is logged; its picker keeps the picture and mesh it has.
    ASSERT_TRUE(OpenItemDb() && ItemDb().Execute("delete from item where ID = 21001"));
    Click("CR/XY/FX");
    // The choice moves on to 21001 even though its item is gone. Picture and mesh are replaced
    // only when the item is found, so both still show the hair before it.
    EXPECT_EQ(CreateRoleValue(kHairPicker), 21001);
    EXPECT_EQ(Win(kHairPicker)->getUserString("mesh_filename"), "W1_2_10.mesh");
    EXPECT_EQ(Utf8(Win(kHairPicker)->getProperty("Image")), "S1_2_10.dds.FI/0.0");
    EXPECT_FALSE(pErrorReporter->IsShowing()) << "no report";
    ItemDb().Close(); // the next read loads the whole catalogue again
    HideRoleCreateScreen();
}

TEST_F(RoleScreens, ASecondEntryKeepsThePickerListsAndStartsTheChoicesAgain) {
    GameStateMachine::Instance().ChangeState(&gStateCreateRole);
    const void* faces = Win(kFacePicker)->getUserData();
    // Without this, two null pointers would pass the later comparison as the same list.
    ASSERT_NE(faces, nullptr);
    Click("CR/XZ/BQ");
    Click("CR/XY/SZ");
    Click("CR/NAN");
    Click("CR/XY/XZ");
    // Shows that the clicks did move a choice, so that the 1 expected after entering again means a
    // reset.
    EXPECT_EQ(CreateRoleChoice(kLowerPicker), 2);
    GameStateMachine::Instance().ChangeState(&gStateSlectRole);
    GameStateMachine::Instance().ChangeState(&gStateCreateRole);
    EXPECT_EQ(Win(kFacePicker)->getUserData(), faces) << "the lists stay";
    // Both sexes are visited, since each keeps its own choices and a reset of the current one
    // alone would leave the other's behind.
    for (const bool male : {false, true}) {
        Click(male ? "CR/NAN" : "CR/NV");
        for (const char* picker : {kFacePicker, kHairPicker, kUpperPicker, kLowerPicker})
            EXPECT_EQ(CreateRoleChoice(picker), 1) << picker << (male ? " male" : " female");
    }
    GameStateMachine::Instance().ChangeState(&gStateSlectRole);
}

TEST(CreateRoleName, CutWithinSixteenBytesOnACharacterBoundary) {
    // The expected result is given as a number of bytes, because the limit counts bytes of the
    // code page and not characters. Fourteen letters and a two-byte character fill 16 exactly;
    // fifteen and the same character would need 17, so the whole character goes and 15 remain.
    const struct {
        std::string name;
        size_t bytes;
    } cases[] = {
        {"abcdefghijklmnopqrst", 16},
        {std::string(16, 'x'), 16},
        {std::string(15, 'x') + "\xD6\xD0", 15}, // the double-byte character would reach byte 17
        {std::string(14, 'x') + "\xD6\xD0", 16},
        {"\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0", 16},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutCodePageName(c.name, 16), c.name.substr(0, c.bytes)) << c.name;
}

TEST_F(RoleScreens, CreateSendsTheRecordAndRefusesBannedNames) {
    ShowCreateRoleScreen();
    CEGUI::Window* name = Win("EDT/CR/JSNC");
    // An empty name is refused like a banned one. "theGMcat" has the banned part in the middle, so
    // the name is searched and not compared as a whole.
    for (const char* banned : {"", "theGMcat", "外挂王"}) {
        name->setText(ui::Utf8String(banned));
        Click("CR/WCCJ");
        EXPECT_EQ(CountSent(0x110006), 0u) << banned;
        EXPECT_EQ(Utf8(gUINoticeBoard.LastNotice()), GetErrorTextUtf8(3000348)) << banned;
    }
    Click("CR/NAN");
    Click("CR/XY/FX");
    while (CreateRoleChoice(kLowerPicker) != 2)
        Click("CR/XY/XZ");
    // Thirteen Chinese characters take 26 bytes in the code page. The cut at 16 bytes leaves the
    // first eight.
    name->setText(ui::Utf8String("长长的名字也只能有八个汉字"));
    // Set to a valid index, so that the -1 checked at the end must come from sending the request.
    control.m_nRoleIndex = 0;
    Click("CR/WCCJ");
    ASSERT_EQ(CountSent(0x110006), 1u);
    const SentFrame& sent = client.sent.back();
    ASSERT_EQ(sent.payload.size(), 52u);
    CreateRoleRecord record;
    std::memcpy(&record, sent.payload.data(), sizeof record);
    // The cut name fills its 16 bytes and has no room for a closing zero, so the length is given
    // explicitly.
    EXPECT_EQ(std::string(record.szName, 16), CodePage("长长的名字也只能"));
    EXPECT_EQ(record.nSex, 1);
    EXPECT_EQ(record.nModel, 1001);
    EXPECT_EQ(record.nFace, CreateRoleValue(kFacePicker));
    EXPECT_EQ(record.nHair, CreateRoleValue(kHairPicker));
    EXPECT_GE(record.nHair, 21000);
    EXPECT_EQ(record.nLower, 27002);
    EXPECT_EQ(record.nLowerMatch, 33002);
    const int32_t upperMatches[] = {32006, 32002, 32003};
    // Each garment has a matching item. The upper matches do not follow the order of the choices,
    // so the expected one is looked up by choice minus 1.
    EXPECT_EQ(record.nUpperMatch, upperMatches[CreateRoleChoice(kUpperPicker) - 1]);
    EXPECT_EQ(control.m_nRoleIndex, -1) << "the new role is chosen when the list comes back";
    HideRoleCreateScreen();
}

TEST_F(RoleScreens, TurnButtonsTurnUntilThePointerLeaves) {
    ShowRoleSlots();
    CEGUI::Window* left = Win("SR/LEFT");
    // The events are fired straight at the button, which keeps the test free of pointer positions.
    // Pressing starts the turn, and the turn ends when the pointer leaves the button.
    CEGUI::MouseEventArgs args(left);
    left->fireEvent(CEGUI::Window::EventMouseButtonDown, args, CEGUI::Window::EventNamespace);
    EXPECT_EQ(gRolePreviewTurn, kTurnLeft);
    left->fireEvent(CEGUI::Window::EventMouseButtonUp, args, CEGUI::Window::EventNamespace);
    EXPECT_EQ(gRolePreviewTurn, kTurnLeft) << "releasing the button does not stop it";
    left->fireEvent(CEGUI::Window::EventMouseLeavesSurface, args, CEGUI::Window::EventNamespace);
    EXPECT_EQ(gRolePreviewTurn, 0);
}

} // namespace

namespace {

using namespace gameuitest;

// The login screen with a settings database of its own in a fresh user folder.
class LoginScreen : public GameUiTest {
protected:
    void SetUp() override {
        // The process id in the name keeps test runs at the same time from sharing a folder. A
        // folder left behind under the same name is removed first, so that no account is
        // remembered at the start.
        m_folder = std::filesystem::temp_directory_path() / ("gameui_user_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        // Set before the base fixture starts, so that settings opened from then on go to this
        // folder and not to the user's own.
        setenv("XDG_DATA_HOME", m_folder.c_str(), 1);
        GameUiTest::SetUp();
    }
    void TearDown() override {
        // The interface goes first, so the folder is not removed under settings still in use.
        GameUiTest::TearDown();
        std::filesystem::remove_all(m_folder);
    }
    std::filesystem::path m_folder;
};

TEST_F(LoginScreen, TheRememberedAccountIsFilledInAndThePasswordBoxActive) {
    ASSERT_TRUE(ShowLoginScreen());
    auto* remember = dynamic_cast<CEGUI::ToggleButton*>(Win("Login/DL/JZ"));
    EXPECT_FALSE(remember->isSelected()) << "nothing remembered in a new user folder";
    Win("EDT/Login/DL/ZH")->setText("abc");
    Win("EDT/Login/DL/MM")->setText("pw");
    remember->setSelected(true);
    Click("JRYX");
    EXPECT_EQ(CountSent(0x40001), 1u);
    HideLoginScreen();
    // The box keeps its text while the screen is hidden. Emptied here, it can show "abc" again
    // only if the account was read back from the settings.
    Win("EDT/Login/DL/ZH")->setText("");

    ASSERT_TRUE(ShowLoginScreen());
    EXPECT_EQ(Utf8(Win("EDT/Login/DL/ZH")->getText()), "abc");
    EXPECT_TRUE(remember->isSelected());
    // With the account filled in, the password is what is left to type, so its box takes the
    // input.
    EXPECT_TRUE(Win("EDT/Login/DL/MM")->isActive());
    // Unticked, the account is no longer filled in, though the store keeps it.
    remember->setSelected(false);
    Click("JRYX");
    HideLoginScreen();
    // Emptied for the same reason as before: text left in the box would look like a remembered
    // account.
    Win("EDT/Login/DL/ZH")->setText("");
    ASSERT_TRUE(ShowLoginScreen());
    EXPECT_EQ(Utf8(Win("EDT/Login/DL/ZH")->getText()), "");
    EXPECT_FALSE(remember->isSelected());
    HideLoginScreen();
}

} // namespace
