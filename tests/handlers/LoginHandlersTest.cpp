// The login road's answers as the dispatcher delivers them: renaming with and without a name, the leave answers, the
// create answers and the system notice.
#include "../gameui/GameUiFixture.h"

#include "gameui/UINoticeBoard.h"
#include "handlers/MsgLogin.h"
#include "shell/GameFrame.h"
#include "ui/UIConstants.h"

namespace {

using namespace gameuitest;

using LoginHandlers = GameUiTest;

// Sends the login answers to the dispatcher and checks the role list, dialogs, notices, game state
// and replies they lead to. The state machine, the notice board and the dialogs are shared, so the
// tests set the state they need, or compare counts taken before and after. A rename message works
// two ways: with a name it is written to the selected role without a reply, without one it opens a
// dialog whose confirmation sends the name and then enters the world.
TEST_F(LoginHandlers, ARenameWithANameWritesOnlyTheSelectedRole) {
    AddRole(5, "Five");
    const std::string longName(30, 'N');
    // There is one role, so index 3 points past the list and the message must write nothing.
    control.m_nRoleIndex = 3;
    net.DispatchMsg(0x110014, 0, longName.data(), int32_t(longName.size()));
    EXPECT_STREQ(control.m_vecRoles[0]->szName, "Five") << "no role is selected";
    control.m_nRoleIndex = 0;
    net.DispatchMsg(0x110014, 0, longName.data(), int32_t(longName.size()));
    // Of the 30 letters 16 are kept, followed by the terminator.
    EXPECT_EQ(std::string(control.m_vecRoles[0]->szName), std::string(16, 'N')) << "cut and terminated";
    // Length 3 leaves out the literal's terminator, so the handler has to end the name itself;
    // otherwise the N's of the longer name would show after "Ann".
    net.DispatchMsg(0x110014, 0, "Ann", 3);
    EXPECT_STREQ(control.m_vecRoles[0]->szName, "Ann") << "only the payload's bytes";
    EXPECT_TRUE(client.sent.empty()) << "a given name is taken silently";
}

TEST_F(LoginHandlers, ARenameWithoutANameAsksAndOkSendsItThenEntersAgain) {
    AddRole(5, "Five");
    control.m_nRoleIndex = 0;
    const size_t dialogs = gpGUI->GetDialogs().size();
    net.DispatchMsg(0x110014, 0, nullptr, 0);
    ASSERT_EQ(gpGUI->GetDialogs().size(), dialogs + 1);
    CEGUI::Window* dialog = gpGUI->GetDialogs().back();
    // The edit box is found by its window id, 10.
    CEGUI::Window* edit = dialog->getChildRecursive(10);
    ASSERT_NE(edit, nullptr);
    edit->setText(ui::Utf8String("新名"));
    // The first argument is the button, 1 for cancel and 0 for OK; the message id is passed
    // through the user data pointer.
    MsgLogin::OnRenameConfirm(1, dialog, reinterpret_cast<void*>(uintptr_t(0x110014)));
    EXPECT_TRUE(client.sent.empty()) << "cancel sends nothing";
    MsgLogin::OnRenameConfirm(0, dialog, reinterpret_cast<void*>(uintptr_t(0x110014)));
    // The order counts: the new name goes first, then the request to enter, which carries the
    // role's id 5 as its param.
    ASSERT_EQ(SentIds(), (std::vector<uint32_t>{0x110014, 0x110005}));
    // The typed text is turned from UTF-8 into the code page and sent with its terminator.
    EXPECT_EQ(client.sent[0].payload, CodePage("新名") + '\0');
    EXPECT_EQ(client.sent[0].param, 0);
    EXPECT_EQ(client.sent[1].param, 5);
}

TEST_F(LoginHandlers, LeaveAnswers) {
    // Called off while returning to the login screen: back in the world's state, no state left or entered.
    GameStateMachine::Instance().SetCurrentState(&gStateReLogin);
    net.DispatchMsg(0x11000f, 0, nullptr, 0);
    EXPECT_TRUE(GameStateMachine::Instance().IsCurrentState(&gStateEnterScene));
    EXPECT_FALSE(control.IsInWorld()) << "the scene is not entered again";
    // Without a leave on its way the answer changes nothing.
    GameStateMachine::Instance().SetCurrentState(&gStateSlectRole);
    net.DispatchMsg(0x11000f, 0, nullptr, 0);
    EXPECT_TRUE(GameStateMachine::Instance().IsCurrentState(&gStateSlectRole));
    // Leaves no current state, which the last check of this test relies on.
    GameStateMachine::Instance().ResetForTest();
    for (int code : {3, 4, 5}) {
        net.DispatchMsg(0x11000f, code, nullptr, 0);
        // The codes map onto consecutive texts: 3 gives 3000323, 4 gives 3000324 and 5 gives
        // 3000325.
        EXPECT_EQ(Utf8(gUINoticeBoard.LastNotice()), GetErrorTextUtf8(3000323 + code - 3)) << code;
        EXPECT_EQ(Utf8(gUINoticeBoard.LastColour()), ui::kColourRed);
    }
    // Taken after the three notices, so the codes 2 and 9 must add none.
    const int shown = gUINoticeBoard.ShownCount();
    net.DispatchMsg(0x11000f, 2, nullptr, 0);
    net.DispatchMsg(0x11000f, 9, nullptr, 0);
    EXPECT_EQ(gUINoticeBoard.ShownCount(), shown);
    EXPECT_EQ(GameStateMachine::Instance().CurrentState(), nullptr);
}

TEST_F(LoginHandlers, CreateAnswersShowTheirDialog) {
    // A text of 0 stands for "no dialog". The codes -4, -3 and -1 share one text, while -5 and -2
    // have their own.
    const struct {
        int32_t code;
        int text;
    } cases[] = {{-5, 3000205}, {-2, 3000204}, {-4, 3000206}, {-3, 3000206}, {-1, 3000206}, {0, 0}, {-6, 0}};
    for (const auto& c : cases) {
        // Closes the dialog of the case before, so the count and back() below belong to this one.
        gpGUI->CloseDialogs(false);
        const size_t dialogs = gpGUI->GetDialogs().size();
        net.DispatchMsg(0x110006, c.code, nullptr, 0);
        if (!c.text) {
            EXPECT_EQ(gpGUI->GetDialogs().size(), dialogs) << c.code;
            continue;
        }
        ASSERT_EQ(gpGUI->GetDialogs().size(), dialogs + 1) << c.code;
        bool found = false;
        const CEGUI::String text = GetErrorText(c.text);
        // The text sits in one of the dialog's direct children; all are compared, so the test does
        // not depend on their order.
        for (size_t i = 0; i < gpGUI->GetDialogs().back()->getChildCount(); ++i)
            found |= gpGUI->GetDialogs().back()->getChildAtIdx(i)->getText() == text;
        EXPECT_TRUE(found) << c.code;
    }
}

TEST_F(LoginHandlers, SystemNoticesAndTheServerValue) {
    const std::string text = CodePage("欢迎");
    net.DispatchMsg(0x10011, 0, text.data(), int32_t(text.size()));
    EXPECT_EQ(Utf8(gUINoticeBoard.LastNotice()), "欢迎");
    EXPECT_EQ(Utf8(gUINoticeBoard.LastColour()), ui::kColourWhite);
    // The value arrives in the param and is kept for GetServerValue; there is no payload.
    net.DispatchMsg(0x100021, 77, nullptr, 0);
    EXPECT_EQ(MsgLogin::GetServerValue(), 77);
}

TEST_F(LoginHandlers, TheKeepAliveGoesOnOnTheScreenAServerListLeadsTo) {
    // A line list (then a role list) received in the world: the client stands on the line screen (then the role
    // screen), still connected, and its frames keep the server's keep-alive going.
    control.SetInWorld(true);
    GameStateMachine::Instance().SetCurrentState(&gStateEnterScene);
    LineRecord line;
    line.nId = 1;
    std::strcpy(line.szName, "One");
    // The order matters: the line list arrives in the world, the role list on the line screen. A
    // role list with a count of 0 leads to the screen for creating a role.
    const struct {
        uint32_t id;
        int32_t count;
        const void* record;
        int32_t size;
        GameState* screen;
    } lists[] = {{0x110002, 1, &line, int32_t(sizeof line), &gStateSlectWorld},
                 {0x110004, 0, nullptr, 0, &gStateCreateRole}};
    for (const auto& list : lists) {
        net.DispatchMsg(list.id, list.count, static_cast<const char*>(list.record), list.size);
        ASSERT_TRUE(GameStateMachine::Instance().IsCurrentState(list.screen)) << std::hex << list.id;
        client.sent.clear();
        // Clears the timing left by earlier frames, so the single 0.3 second frame below is
        // measured from the start and sends exactly one keep-alive.
        ResetFrameStateForTest();
        GameFrameUpdate(0.3f);
        EXPECT_EQ(CountSent(kKeepAliveMsg), 1u) << std::hex << list.id;
    }
    // The same client, now marked as not connected; the screen stays as it was, so only the
    // connection can stop the message.
    net.SetClientForTest(&client, false);
    client.sent.clear();
    ResetFrameStateForTest();
    GameFrameUpdate(0.3f);
    EXPECT_EQ(CountSent(kKeepAliveMsg), 0u) << "no connection, no keep-alive";
}

} // namespace
