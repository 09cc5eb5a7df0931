// The squad as the server's messages build it, through the dispatcher: invitations and their answers, joins, lists,
// leaves and kicks, the member frames and the leader's menu, member sync and the pick mode.
#include "GameUiFixture.h"

#include "gameui/BuffIconStrip.h"
#include "gameui/MainUI.h"
#include "gameui/TeamFrames.h"
#include "handlers/MsgSquad.h"
#include "gameui/GameUIWnd.h"
#include "shell/SystemMenu.h"

#include <cstring>
#include <vector>

namespace {

using namespace gameuitest;

class Team : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        AddRole(1001, "Me");
        control.m_nRoleIndex = 0;
        MsgSquad::InitSquadUI();
        client.sent.clear();
    }
    void TearDown() override {
        MsgSquad::RefreshSquadUI();
        MsgSquad::RefreshMemberFrames();
        HideAllPopupMenus();
        GameUiTest::TearDown();
    }
    static SquadMemberInfo Member(int32_t id, const char* name, int32_t hp = 50, int32_t maxHp = 100) {
        SquadMemberInfo member;
        std::strncpy(member.szName, name, sizeof member.szName - 1);
        member.bySex = 1;
        member.nId = id;
        member.stGamer = {id, maxHp, 40, hp, 20, 12, 1, 0};
        member.stPos.nId = id;
        member.stPos.nMapIndex = 101;
        return member;
    }
    void Join(const SquadMemberInfo& member) {
        net.DispatchMsg(0x20000d, 5, reinterpret_cast<const char*>(&member), int32_t(sizeof member));
    }
    void List(int32_t leader, std::initializer_list<SquadMemberInfo> members, int16_t sub = 0, int16_t mode = 0,
              uint32_t id = 0x20000c) {
        std::string payload(16, '\0');
        const int32_t values[3] = {9, int32_t(members.size()), leader};
        std::memcpy(payload.data(), values, 12);
        std::memcpy(payload.data() + 12, &sub, 2);
        std::memcpy(payload.data() + 14, &mode, 2);
        for (const SquadMemberInfo& m : members)
            payload.append(reinterpret_cast<const char*>(&m), sizeof m);
        net.DispatchMsg(id, 0, payload.data(), int32_t(payload.size()));
    }
    static std::string Text(const char* name) { return Utf8(Win(name)->getText()); }
};

TEST_F(Team, AnInvitationIsAskedOnceAndAnsweredWithOneByte) {
    const size_t dialogs = gpGUI->GetDialogs().size();
    net.DispatchMsg(0x200001, 77, "Bob", 3);
    net.DispatchMsg(0x200001, 77, "Bob", 3);
    ASSERT_EQ(gpGUI->GetDialogs().size(), dialogs + 1) << "the second invitation of the same player is ignored";
    gpGUI->OnDialogButton(gpGUI->GetDialogs().back(), "D");
    ASSERT_EQ(CountSent(0x200002), 1u);
    EXPECT_EQ(client.sent.back().param, 77);
    EXPECT_EQ(client.sent.back().payload, std::string(1, '\1'));
    // The pending inviter is cleared: the same player may invite again, and a refusal sends 0.
    net.DispatchMsg(0x200001, 77, "Bob", 3);
    gpGUI->OnDialogButton(gpGUI->GetDialogs().back(), "X");
    EXPECT_EQ(client.sent.back().payload, std::string(1, '\0'));
}

// Leaving the world forgets the questions asked before: answering them afterwards sends nothing.
TEST_F(Team, QuestionsAskedBeforeLeavingTheWorldAreNotAnswered) {
    net.DispatchMsg(0x200001, 77, "Bob", 3);
    std::string request(25, '\0');
    const int32_t listed[2] = {50, 0};
    std::memcpy(request.data(), listed, sizeof listed);
    std::memcpy(request.data() + 8, "Neu", 3);
    net.DispatchMsg(0x24000d, 50, request.data(), int32_t(request.size()));
    CloseAllGameUI();
    // The first was closed with the world (as "closed"); the one still listed is answered now.
    const std::vector<CEGUI::Window*> left(gpGUI->GetDialogs().begin(), gpGUI->GetDialogs().end());
    ASSERT_FALSE(left.empty());
    for (CEGUI::Window* dialog : left)
        gpGUI->OnDialogButton(dialog, "D");
    EXPECT_EQ(CountSent(0x200002), 0u);
    EXPECT_EQ(CountSent(0x24000e), 0u);
    // Asked again after coming back, they are answered as before.
    net.DispatchMsg(0x200001, 77, "Bob", 3);
    gpGUI->OnDialogButton(gpGUI->GetDialogs().back(), "D");
    EXPECT_EQ(CountSent(0x200002), 1u);
}

TEST_F(Team, JoinsFillFramesAndAFullTeamAsksForTheList) {
    EXPECT_EQ(MsgSquad::FindMemberIndex(1001), -1) << "alone, the local player is in no team";
    Join(Member(11, "Ann", 25, 100));
    EXPECT_TRUE(MsgSquad::IsMeHeader()) << "a join without a leader makes the local player lead";
    EXPECT_EQ(MsgSquad::FindMemberIndex(11), 1);
    EXPECT_EQ(MsgSquad::FindMemberIndex(1001), 0);
    EXPECT_EQ(MsgSquad::FindMemberIndex(0), -1);
    EXPECT_TRUE(Win("ICON1")->isVisible());
    EXPECT_EQ(Text("ICON1/NAME"), "Ann");
    EXPECT_EQ(Text("ICON1/HPVAL"), "25/100");
    EXPECT_EQ(Text("ICON1/Level"), "12");
    EXPECT_TRUE(Win("ICON/DZ")->isVisible()) << "the leader's mark on the own frame";
    Join(Member(12, "Cid"));
    Join(Member(13, "Dee"));
    EXPECT_EQ(MsgSquad::GetMemberCount(), 4);
    EXPECT_EQ(CountSent(0x200011), 0u);
    Join(Member(14, "Eve"));
    EXPECT_EQ(CountSent(0x200011), 1u) << "no free slot: the full list is asked for";
    EXPECT_EQ(MsgSquad::FindMemberIndex(14), -1);

    // Member sync shows values, for members only.
    SquadGamerInfo sync[2] = {{12, 80, 40, 79, 10, 13, 1, 0}, {99, 1, 1, 1, 1, 1, 1, 0}};
    net.DispatchMsg(0x20000a, 2, reinterpret_cast<const char*>(sync), int32_t(sizeof sync));
    EXPECT_EQ(Text("ICON2/HPVAL"), "79/80");
    // A count beyond the payload is dropped.
    net.DispatchMsg(0x20000a, 3, reinterpret_cast<const char*>(sync), int32_t(sizeof sync));

    // A member leaves: the slots close up and his chat line is written.
    net.DispatchMsg(0x200003, 11, nullptr, 0);
    EXPECT_EQ(MsgSquad::FindMemberIndex(12), 1);
    EXPECT_EQ(MsgSquad::FindMemberIndex(13), 2);
    EXPECT_FALSE(Win("ICON3")->isVisible());
    // A kick of the local player: its tip, then the whole squad is cleared.
    net.DispatchMsg(0x200004, 1001, nullptr, 0);
    EXPECT_EQ(MsgSquad::GetMemberCount(), 1);
    EXPECT_FALSE(Win("ICON1")->isVisible());
}

TEST_F(Team, FramesFollowTheirMembersBuffsAndKeepAHeadTheMediaLack) {
    SquadMemberInfo ann = Member(11, "Ann");
    ann.stGamer.nHead = 2;
    Join(ann);
    EXPECT_EQ(gTeamBuffIconStrip1.GetShownObject().nId, 11) << "the frame's strip shows the member";
    const CEGUI::String shown = Win("ICON1/HEAD")->getProperty("Image");
    EXPECT_NE(Utf8(shown).find("M2.dds"), std::string::npos) << "[" << Utf8(shown) << "]";
    // A full list again, with a head number the media have no picture for.
    ann.stGamer.nHead = 77;
    List(1001, {ann}, 0, 0, 0x200011);
    EXPECT_EQ(Win("ICON1/HEAD")->getProperty("Image"), shown);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(Team, AListStoresOthersAndMovesTheLeaderFirst) {
    List(12, {Member(1001, "Me"), Member(11, "Ann"), Member(12, "Cid")}, 3, 2);
    EXPECT_EQ(MsgSquad::GetMemberCount(), 3) << "the local player is not stored";
    EXPECT_EQ(MsgSquad::GetMemberId(1), 12) << "the leader takes slot 1";
    EXPECT_EQ(MsgSquad::GetMemberId(2), 11);
    EXPECT_TRUE(Win("ICON1/DZ")->isVisible());
    EXPECT_FALSE(MsgSquad::IsMeHeader());
    // A list of more than four is ignored but for its leader.
    List(11, {Member(1, "a"), Member(2, "b"), Member(3, "c"), Member(4, "d"), Member(5, "e")});
    EXPECT_TRUE(MsgSquad::IsHeader(11));
    EXPECT_EQ(MsgSquad::GetMemberCount(), 3);
    // A list shorter than its count is dropped.
    std::string cut(16 + 20, '\0');
    const int32_t two = 2;
    std::memcpy(cut.data() + 4, &two, 4);
    net.DispatchMsg(0x20000c, 0, cut.data(), int32_t(cut.size()));
    EXPECT_EQ(MsgSquad::GetMemberCount(), 3);
}

TEST_F(Team, PickModesAndTheLeadersMenu) {
    Join(Member(11, "Ann"));
    net.DispatchMsg(0x20000f, 3 * 65536 + 2, nullptr, 0);
    EXPECT_TRUE(Win("DZ/FPSZ/Btn3")->isDisabled()) << "sub-choice 3 of mode 2";
    EXPECT_FALSE(Win("DZ/FPSZ/Btn2")->isDisabled());
    net.DispatchMsg(0x20000f, 1, nullptr, 0);
    EXPECT_TRUE(Win("DZ/SQSZ/Btn1")->isDisabled());
    EXPECT_TRUE(Win("DZ/FPSZ/Btn3")->isDisabled()) << "mode 1 keeps the sub-choice";

    // The leader's member menu: "DZ/SQSZ" is disabled even when the items are enabled.
    OpenMemberPopup(1, CEGUI::Vector2f(100, 100));
    EXPECT_TRUE(Win("DZ/POPUP")->isVisible());
    EXPECT_TRUE(Win("DZ/SQSZ")->isDisabled());
    int32_t id = 0;
    CEGUI::String name;
    GetPopupTargetAndName(id, name);
    EXPECT_EQ(id, 11);
    EXPECT_EQ(Utf8(name), "Ann");
    Click("DZ/TCDY");
    ASSERT_EQ(CountSent(0x200004), 1u);
    EXPECT_EQ(client.sent.back().param, 11);
    EXPECT_FALSE(Win("DZ/POPUP")->isVisible());

    Click("DZ/SQSZ/Btn4");
    EXPECT_TRUE(Win("DZ/SQSZ/Menu1")->isVisible());
    Click("DZ/FPSZ/Btn4");
    EXPECT_EQ(client.sent.back().id, 0x20000fu);
    EXPECT_EQ(client.sent.back().param, 4 * 65536 + 2);
    SetPopupTarget(0, "");
}

} // namespace
