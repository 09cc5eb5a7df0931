// The guild panels over the game's interface: the member list (online first, offline in red), the rank names and
// rights, the member menu's rank and expel, leaving, the leader fix-up; the creation, invitation and notice
// dialogs; guild management's rank page; the storage's amounts, its history and its icons.
#include "GameUiFixture.h"

#include "gameui/GameUIWnd.h"
#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "panels/UIPet2.h"
#include "panels/UISplite.h"
#include "panels/UIUnion.h"
#include "ui/RichTextItem.h"
#include "world/SceneServices.h"

#include <cstring>

namespace {

using namespace gameuitest;

// The local player's id. SetUp gives it to the role record and Join to one of the members, so the
// panels can tell which list entry is the player himself.
constexpr int32_t kMe = 1;

// Builds one list entry. The default rank 30 is the plain member's; in these tests 0 is the
// leader's rank and 1 the officer's.
UnionMemberInfo Member(int32_t id, const char* name, uint8_t online, int32_t rank = 30) {
    UnionMemberInfo member;
    std::strncpy(member.szName, name, sizeof member.szName);
    member.nId = id;
    member.nOffice = rank;
    member.byOnline = online;
    member.byValue17 = 10;
    return member;
}

// A missing window yields "<missing>" instead of a crash, so a wrong name shows up as a readable
// mismatch.
std::string Text(const char* name) {
    CEGUI::Window* window = Win(name);
    return window ? Utf8(window->getText()) : "<missing>";
}

// The window must exist, as the result of Win is used unchecked. The bytes are taken as UTF-8, so
// Chinese names can be typed into the edit fields as they stand in this source.
void SetText(const char* name, const std::string& utf8) {
    Win(name)->setText(ui::Utf8String(utf8.c_str()));
}

// The panels are global objects that outlive a test, while the controller, the network manager and
// the recording client are new for each one. SetUp and TearDown therefore have to bring the panels
// back to a known state themselves.
class GuildPanel : public GameUiTest {
protected:
    // The base SetUp comes first, since it builds the interface and installs the recording client.
    // Index 0 then picks the role just added, and clearing the sent frames last keeps anything the
    // reset may send out of the counts.
    void SetUp() override {
        GameUiTest::SetUp();
        AddRole(kMe, "Me");
        control.m_nRoleIndex = 0;
        gUIUnion.OnReset();
        client.sent.clear();
    }
    // Panels close and the guild resets while the client is still attached; the base TearDown
    // detaches it last. Items are cleared before the containers that hold them.
    void TearDown() override {
        for (UIModule* module : std::initializer_list<UIModule*>{&gUIUnionMan, &gUIUnionCreate, &gUIUnionAdd,
                                                                 &gUIUnionBoard, &gUIGHSto, &gUIGHStorHis})
            module->Hide();
        gUIUnion.OnReset();
        ItemManager::Clear();
        ItemSlotManager::ClearPlayerContainers();
        GameUiTest::TearDown();
    }
    // A guild of five: two online, the local player its leader unless another leads.
    void Join(int32_t leader = kMe, int32_t myRank = 30) {
        // Online and offline members are mixed so that sorting has something to do. Ranks 0 and 1
        // use records 0 and 1 of the base data, and rank 30 uses record 2.
        for (const UnionMemberInfo& member : {Member(2, "Ann", 0), Member(kMe, "Me", 1, myRank), Member(3, "Bo", 0, 1),
                                              Member(4, "Cy", 1), Member(5, "Di", 0)})
            gUIUnion.AddMember(member);
        UnionBaseInfo base;
        base.nId = 7;
        std::strcpy(base.szName, "Oak");
        base.nLeaderId = leader;
        base.byLevel = 3;
        base.nMoney = 900;
        base.stRanks[0].byRights = 0x1F;
        base.stRanks[1].byRights = UNION_RIGHT_INVITE | UNION_RIGHT_EXPEL;
        std::strcpy(base.stRanks[2].szTitle, "Fellow");
        // The base data goes in after the members, because the leader fix-up needs the local
        // player's entry to be there: with the default arguments his rank turns from 30 to 0 here.
        gUIUnion.SetBaseData(false, &base);
    }
    // Reads the drawn cells of one column from top to bottom. A list that does not exist gives an
    // empty result, the same as a list without rows.
    std::vector<std::string> Column(uint32_t column) const {
        std::vector<std::string> cells;
        CEGUI::MultiColumnList* list = gUIUnion.GetList();
        for (uint32_t row = 0; list && row < list->getRowCount(); ++row)
            cells.push_back(Utf8(list->getItemAtGridReference(CEGUI::MCLGridRef(row, column))->getText()));
        return cells;
    }
    // Selects the member's row as the right click does.
    void Select(int32_t id) {
        CEGUI::MultiColumnList* list = gUIUnion.GetList();
        // Old selections go first so that only one member is selected. Only drawn rows can be
        // found, so the panel has to be shown before; an id without a row leaves nothing selected.
        list->clearAllSelections();
        for (uint32_t row = 0; row < list->getRowCount(); ++row) {
            auto* item = dynamic_cast<FriendListItem*>(list->getItemAtGridReference(CEGUI::MCLGridRef(row, 0)));
            if (item && item->GetPlayerData() == id) list->setItemSelectState(CEGUI::MCLGridRef(row, 0), true);
        }
    }
    // Collects the parameters of the frames with this id in sending order, so one comparison
    // checks the number of sends as well as their values.
    std::vector<int32_t> SentParams(uint32_t id) const {
        std::vector<int32_t> params;
        for (const SentFrame& frame : client.sent)
            if (frame.id == id) params.push_back(frame.param);
        return params;
    }
    std::string LastPayload(uint32_t id) const {
        for (auto it = client.sent.rbegin(); it != client.sent.rend(); ++it)
            if (it->id == id) return std::string(it->payload.begin(), it->payload.end());
        return "<none>";
    }
    // Presses a button of the dialog opened last: "D" confirms, and "X" declines as the expel test
    // uses it. A failed assertion leaves only this helper, so the calling test still runs on.
    static void Answer(const char* code = "D") {
        ASSERT_FALSE(gpGUI->GetDialogs().empty());
        gpGUI->OnDialogButton(gpGUI->GetDialogs().back(), code);
    }
};

// Join adds Ann, Me, Bo, Cy, Di with Me and Cy online. The list shows Me, Cy, Ann, Bo, Di, so the
// order of adding is kept within each of the two groups.
TEST_F(GuildPanel, OnlineMembersComeFirstAndOfflineOnesInRed) {
    Join();
    EXPECT_TRUE(Column(0).empty()) << "a refresh while hidden draws nothing";
    ASSERT_TRUE(gUIUnion.Show());
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Me", "Cy", "Ann", "Bo", "Di"}));
    CEGUI::MultiColumnList* list = gUIUnion.GetList();
    auto colour = [list](uint32_t row) {
        return static_cast<CEGUI::ListboxTextItem*>(list->getItemAtGridReference(CEGUI::MCLGridRef(row, 0)))
            ->getTextColours()
            .d_top_left;
    };
    // Row 1 is Cy, the last one online, and row 2 is Ann, the first one offline, so the two checks
    // sit on either side of the border.
    EXPECT_EQ(colour(1), CEGUI::Colour(1, 1, 1, 0.8f));
    EXPECT_EQ(colour(2), CEGUI::Colour(1, 70 / 255.0f, 70 / 255.0f, 0.8f)) << "offline in red";
    // Ranks: the leader's default name, the officer's, and the member's title from record 2.
    EXPECT_EQ(Column(4),
              (std::vector<std::string>{GetEnumText209(0), "Fellow", "Fellow", GetEnumText209(1), "Fellow"}));
    EXPECT_EQ(Text("GH/TEX1"), "Oak");
    EXPECT_EQ(Text("GH/TEX3"), "3/10");
    EXPECT_EQ(Text("GH/CYNum"), "5/0");
    EXPECT_EQ(gUIGHSto.GetMoney(), 900);
    EXPECT_EQ(CountSent(0x23010d), 1u) << "opening asks for the members' places";

    // Rank 5 takes record 2 too; with an empty title its default name is empty.
    gUIUnion.GetMember(4)->nOffice = 5;
    gUIUnion.GetBaseData().stRanks[2].szTitle[0] = '\0';
    // Both edits above go straight into the data, so the rows have to be drawn again. Row 1 is Cy,
    // whose id is 4.
    gUIUnion.Refresh();
    EXPECT_EQ(Column(4)[1], "");
    EXPECT_EQ(Column(4)[0], GetEnumText209(0));
}

TEST_F(GuildPanel, TheLeaderFixUpAndTheRoleRecord) {
    struct Case {
        int32_t leader;
        int32_t rank;
        int32_t byte140;
    };
    // With the player as leader his rank 30 becomes 0 and his role record takes the leader's id 1.
    // With member 3 as leader he keeps 30 and the record stays 0.
    for (const Case& c : {Case{kMe, 0, kMe}, Case{3, 30, 0}}) {
        // Each case starts from an empty guild and a zeroed role field, so a value left by the
        // first case cannot pass for the result of the second.
        gUIUnion.OnReset();
        control.m_vecRoles[0]->nUnionLeaderId = 0;
        Join(c.leader);
        EXPECT_EQ(gUIUnion.GetMember(kMe)->nOffice, c.rank) << c.leader;
        EXPECT_EQ(control.m_vecRoles[0]->nUnionLeaderId, c.byte140) << c.leader;
        EXPECT_EQ(gUIUnion.IsLeader(kMe), c.rank == 0) << c.leader;
    }
    // The world's players ask their guild rank: leader and officer may invite, members may not.
    for (auto [id, expected] : {std::pair{3, 1}, {kMe, 30}, {4, 30}, {99, -1}})
        EXPECT_EQ(gSceneServices.GuildRankOf(id), expected) << id;
}

TEST_F(GuildPanel, TheNoticeIsReadWithinItsField) {
    // The guild here is still the one led by member 3, yet his rank reads 1 in the test before
    // this one only because Join gave it; the notice test starts again from the default leader.
    Join();
    gUIUnion.Show();
    // 160 characters are shown in full although no terminator fits among them, so the length
    // passed along bounds the text.
    const std::string full(160, 'n');
    gUIUnion.SetNotice(full.c_str(), full.size());
    EXPECT_EQ(Text("GH/Board"), full);
    // The ten bytes are "Short", a zero and "rest". Index 6 would hold 'r' if the tail were
    // copied, or 'n' if the earlier long notice were left in the field.
    gUIUnion.SetNotice("Short\0rest", 10);
    EXPECT_EQ(Text("GH/Board"), "Short");
    EXPECT_EQ(gUIUnion.GetBaseData().szNotice[6], '\0') << "bytes past the terminator are not copied";
}

TEST_F(GuildPanel, RankAndExpelFromTheMenu) {
    Join();
    gUIUnion.Show();
    // Opening the panel sends a request of its own, which would spoil the check for an empty list
    // of sent frames below.
    client.sent.clear();
    // On oneself: the rank sends nothing, the expel ends in a tip after the question.
    Select(kMe);
    ASSERT_EQ(gUIUnion.GetSelectedMemberId(), kMe);
    EXPECT_FALSE(gUIUnion.OnSetStatus(1));
    // The question is asked even for oneself; the refusal comes only after the answer, and no
    // pending expel may remain.
    ASSERT_TRUE(gUIUnion.OnExpelClicked());
    Answer();
    EXPECT_TRUE(client.sent.empty());
    EXPECT_EQ(gUIUnion.GetPendingExpel(), 0);
    // On another: the rank as a 4-byte value; the expel only after OK.
    Select(4);
    Click("SetStatus/GY");
    EXPECT_EQ(SentParams(0x230020), (std::vector<int32_t>{4}));
    // The frame's parameter names the member, and the payload carries the new rank, 1, as the four
    // bytes of an int32_t in memory order.
    const int32_t one = 1;
    EXPECT_EQ(LastPayload(0x230020), std::string(reinterpret_cast<const char*>(&one), 4));
    Select(4);
    gUIUnion.OnExpelClicked();
    Answer("X");
    EXPECT_TRUE(SentParams(0x230015).empty());
    Select(4);
    Click("GH/FireMem");
    Answer();
    EXPECT_EQ(SentParams(0x230015), (std::vector<int32_t>{4}));
    // The leader's menu offers expel and ranks; an officer's only what his rank allows.
    gUIUnion.ShowPopMenu(CEGUI::UVector2(CEGUI::UDim(0, 10), CEGUI::UDim(0, 10)));
    EXPECT_TRUE(Win("GH/FireMem")->isVisible());
    EXPECT_TRUE(Win("GH/SetStatus")->isVisible());
    // The base data still names the player as leader, but the menu goes by the rank in his member
    // entry. As officer he depends on record 1, which loses the expel right that Join gave it, and
    // the menu works the entries out anew each time it opens.
    gUIUnion.GetMember(kMe)->nOffice = 1;
    gUIUnion.GetBaseData().stRanks[1].byRights = UNION_RIGHT_INVITE;
    gUIUnion.ShowPopMenu(CEGUI::UVector2(CEGUI::UDim(0, 10), CEGUI::UDim(0, 10)));
    EXPECT_FALSE(Win("GH/FireMem")->isVisible());
    EXPECT_FALSE(Win("GH/SetStatus")->isVisible());
}

TEST_F(GuildPanel, TheViewEntriesInspectAMemberOrOpenOnesOwnWindows) {
    Join();
    gUIUnion.Show();
    // The character entry toggles its window, so the window must be closed beforehand or the click
    // on oneself would close it instead of opening it.
    gUIPet2.Hide();
    if (gpGameUIWnd->IsCharacterWindowVisible()) gpGameUIWnd->ToggleCharacterWindow(true);
    client.sent.clear();
    // Another member: his record and his pet's are asked for.
    for (uint32_t request : {0x310001u, 0x310002u})
        pNet->UnlockMsg(request);
    Select(4);
    Click("GH/CK");
    Select(4);
    Click("GH/CKPET");
    EXPECT_EQ(SentParams(0x310001), (std::vector<int32_t>{4}));
    EXPECT_EQ(SentParams(0x310002), (std::vector<int32_t>{4}));
    EXPECT_FALSE(Win("GH/PopMenu")->isVisible());
    // Oneself: nothing goes out; the character window toggles (the pet panel opens once a pet list gave it tabs).
    for (uint32_t request : {0x310001u, 0x310002u})
        pNet->UnlockMsg(request);
    // The requests are unlocked before this part too; otherwise a lock left by the first clicks
    // could be the reason that nothing is sent, and the check below would prove little.
    client.sent.clear();
    Select(kMe);
    Click("GH/CK");
    EXPECT_TRUE(gpGameUIWnd->IsCharacterWindowVisible());
    Select(kMe);
    Click("GH/CKPET");
    EXPECT_TRUE(client.sent.empty());
    // Both windows are shared by the tests of this program, so they are closed again here.
    gUIPet2.Hide();
    gpGameUIWnd->ToggleCharacterWindow(true);
}

TEST_F(GuildPanel, LeavingAndTheButtons) {
    Join();
    gUIUnion.Show();
    EXPECT_TRUE(Win("GH/Btn/Ext")->isDisabled()) << "the leader disbands instead";
    EXPECT_FALSE(Win("GH/Btn/JS")->isDisabled());
    EXPECT_FALSE(Win("GH/Btn/XGGG")->isDisabled());
    // The leader may not leave.
    gUIUnion.OnLeaveClicked();
    Answer();
    EXPECT_TRUE(SentParams(0x230010).empty());
    // The guild id from Join is still in place, so the refused leave has not touched the local
    // data either.
    EXPECT_EQ(gUIUnion.GetUnionId(), 7);
    // A member with no notice right leaves at once, without waiting for the server.
    gUIUnion.OnReset();
    // Now member 3 leads and the player keeps rank 30, whose record 2 was given a title but no
    // rights by Join.
    Join(3);
    gUIUnion.Show();
    EXPECT_TRUE(Win("GH/Btn/XGGG")->isDisabled());
    EXPECT_TRUE(Win("GH/Btn/JS")->isDisabled());
    gUIUnion.OnLeaveClicked();
    Answer();
    EXPECT_EQ(SentParams(0x230010), (std::vector<int32_t>{0}));
    // No answer has been dispatched at this point, so the id, the members, the panel and its title
    // are cleared by the confirmed request itself.
    EXPECT_EQ(gUIUnion.GetUnionId(), 0);
    EXPECT_TRUE(gUIUnion.Members().empty());
    EXPECT_FALSE(gUIUnion.IsVisible());
    EXPECT_EQ(Text("GH/TEX1"), "");
    EXPECT_FALSE(gUIUnion.OnDisbandClicked()) << "nothing to disband outside a guild";
}

// ---- The dialogs

TEST_F(GuildPanel, CreationChecksTheName) {
    struct Case {
        const char* what;
        std::string name;
        bool sent;
    };
    // The limit counts bytes in the game's code page, not characters: eight Chinese characters
    // take 8 x 2 = 16 bytes and pass, and one more letter makes 17 and fails.
    const Case cases[] = {
        {"16 GBK bytes", "一二三四五六七八", true},
        {"17 GBK bytes", "一二三四五六七八x", false},
        {"empty", "", false},
        {"a banned word typed in UTF-8", "好骗子会", false},
        {"plain", "Oak", true},
    };
    for (const Case& c : cases) {
        client.sent.clear();
        ASSERT_TRUE(gUIUnionCreate.Show()) << c.what;
        SetText("EDT/CRU/Name", c.name);
        EXPECT_EQ(gUIUnionCreate.OnOkClicked(), c.sent) << c.what;
        // A refused name leaves the dialog open so that it can be corrected; an accepted one
        // closes it. Hide then empties the field in both cases.
        EXPECT_EQ(gUIUnionCreate.IsVisible(), !c.sent) << c.what;
        // The payload is the converted name with its terminating zero, so "Oak" goes out as four
        // bytes.
        if (c.sent) EXPECT_EQ(LastPayload(0x230037), CodePage(c.name.c_str()) + '\0') << c.what;
        if (!c.sent) EXPECT_EQ(CountSent(0x230037), 0u) << c.what;
        gUIUnionCreate.Hide();
        EXPECT_EQ(Text("EDT/CRU/Name"), "") << c.what;
    }
    // The OK button runs the same check.
    client.sent.clear();
    ASSERT_TRUE(gUIUnionCreate.Show());
    SetText("EDT/CRU/Name", "Elm Hall");
    Click("CRU/QDBtn");
    EXPECT_EQ(LastPayload(0x230037), std::string("Elm Hall") + '\0');
    // Inside a guild the dialog stays closed.
    Join();
    // Show reports the refusal through its result, so a caller can tell that no dialog came up.
    EXPECT_FALSE(gUIUnionCreate.Show());
    EXPECT_FALSE(gUIUnionCreate.IsVisible());
}

TEST_F(GuildPanel, InvitationsAndNotices) {
    struct Invite {
        std::string name;
        size_t bytes;
    };
    // Nine double-byte characters keep eight; one byte before them keeps seven, no half character.
    for (const Invite& c : {Invite{"Ann", 3}, Invite{"一二三四五六七八九", 16}, Invite{"a一二三四五六七八", 15}}) {
        SetText("EDT/GHA", c.name);
        gUIUnionAdd.OnAddClicked();
        const std::string sent = LastPayload(0x230038);
        // The payload has a fixed size: up to 16 name bytes and at least one zero. For "a" with
        // eight Chinese characters the name takes 1 + 16 = 17 bytes; cutting at 16 would split the
        // last character, so 1 + 7 x 2 = 15 remain.
        ASSERT_EQ(sent.size(), 17u) << c.name;
        EXPECT_EQ(strnlen(sent.data(), 17), c.bytes) << c.name;
        EXPECT_EQ(sent.substr(0, c.bytes), CodePage(c.name.c_str()).substr(0, c.bytes)) << c.name;
        EXPECT_EQ(Text("EDT/GHA"), "");
    }
    struct Notice {
        size_t length;
        bool sent;
    };
    Join();
    gUIUnion.Show();
    gUIUnion.SetNotice("Old", 3);
    // With its terminator a notice of 159 bytes makes 160, the longest that is sent; 160 bytes
    // without it are refused, and so is an empty text.
    for (const Notice& c : {Notice{159, true}, Notice{160, false}, Notice{0, false}}) {
        client.sent.clear();
        gUIUnionBoard.Show();
        // CEGUI's multi-line edit box ends its text with a line feed, which does not reach the
        // payload checked below. "Old" is still there after the first round has sent its text, so
        // sending alone does not change the shown notice.
        EXPECT_EQ(Text("UnionBoard/Edit"), "Old\n") << "the editor starts from the shown notice";
        SetText("UnionBoard/Edit", std::string(c.length, 'z'));
        EXPECT_EQ(gUIUnionBoard.OnOkClicked(), c.sent) << c.length;
        // Unlike the creation dialog, this one closes even when the text is refused.
        EXPECT_FALSE(gUIUnionBoard.IsVisible()) << c.length;
        EXPECT_EQ(CountSent(0x230102), c.sent ? 1u : 0u) << c.length;
        if (c.sent) EXPECT_EQ(LastPayload(0x230102), std::string(c.length, 'z') + '\0');
    }
}

// ---- Management

TEST_F(GuildPanel, ManagementSendsOnlyAChangedRank) {
    Join();
    gUIUnionMan.Show();
    EXPECT_FALSE(Win("UniMana/NCEdit")->isDisabled());
    EXPECT_TRUE(UIUnionMan::IsChecked("Board2/StatusUp")) << "the leader's page";
    EXPECT_TRUE(Win("Board2/StatusUp")->isDisabled());
    // OK without a change closes the page and sends nothing.
    gUIUnionMan.OnOkClicked();
    EXPECT_FALSE(gUIUnionMan.IsVisible());
    EXPECT_EQ(CountSent(0x23010c), 0u);

    struct Case {
        std::string title;
        size_t bytes;
    };
    // Rank 30 edits record 2: a 17-byte title fills the field, a longer one is cut to it.
    auto* combo = dynamic_cast<CEGUI::Combobox*>(Win("Board1/SelectZW"));
    ASSERT_NE(combo, nullptr);
    // The three entries are leader, officer and member in the order of the rank records, so index
    // 2 below selects rank 30.
    ASSERT_EQ(combo->getItemCount(), 3u);
    for (const Case& c : {Case{std::string(17, 't'), 17}, Case{std::string(20, 'u'), 17}}) {
        client.sent.clear();
        gUIUnionMan.Show();
        combo->setItemSelectState(size_t(2), true);
        // The handler is called directly after the selection is set; it loads the title and rights
        // of the chosen rank into the controls.
        gUIUnionMan.OnRankSelected();
        EXPECT_EQ(gUIUnionMan.GetSelectedRank(), 30);
        // This also holds in the second round, after a new title was sent in the first, because
        // the record has not changed yet.
        EXPECT_EQ(Text("UniMana/NCEdit"), "Fellow");
        EXPECT_FALSE(UIUnionMan::IsChecked("Board2/StatusUp"));
        SetText("UniMana/NCEdit", c.title);
        UIUnionMan::SetChecked("Board3/Store", true);
        EXPECT_TRUE(gUIUnionMan.OnOkClicked());
        ASSERT_EQ(SentParams(0x23010c), (std::vector<int32_t>{30})) << c.title;
        const std::string sent = LastPayload(0x23010c);
        // Seventeen title bytes and one byte of rights at index 17. A full title has no terminator
        // in between.
        ASSERT_EQ(sent.size(), 18u);
        EXPECT_EQ(sent.substr(0, 17), c.title.substr(0, 17));
        EXPECT_EQ(uint8_t(sent[17]), UNION_RIGHT_STORE);
        // The record changes only with the server's answer, which the guild panel reads.
        EXPECT_STREQ(gUIUnion.GetBaseData().stRanks[2].szTitle, "Fellow");
    }
    // Plays the server's answer by sending the last payload back, with the rank as parameter. That
    // is the second case's, hence the title of 'u' characters.
    net.DispatchMsg(0x23010c, 30, LastPayload(0x23010c).data(), 18);
    EXPECT_EQ(gUIUnion.GetBaseData().stRanks[2].byRights, UNION_RIGHT_STORE);
    // The title fills its field, so it is read with a fixed length of 17 and not up to a zero.
    EXPECT_EQ(std::string(gUIUnion.GetBaseData().stRanks[2].szTitle, 17), std::string(17, 'u'));

    // A member sees every control disabled.
    gUIUnion.OnReset();
    Join(3);
    gUIUnionMan.Show();
    for (const char* name : {"UniMana/NCEdit", "UniMana/QDBtn", "Board2/AddMem", "Board2/FireMem", "Board2/XGYY",
                             "Board3/Store", "Board3/Takeback", "Board2/StatusUp"})
        EXPECT_TRUE(Win(name)->isDisabled()) << name;
}

TEST_F(GuildPanel, ABuildingLevelWithoutALookKeepsTheOldOne) {
    // A known starting value, so that any write by the failing call at the end would show.
    gUIUnionMan.m_nAppliedForm = -1;
    UnionNpcLook look;
    EXPECT_TRUE(gUIUnionMan.QueryUnionNpcLook(2, 2, look));
    EXPECT_EQ(look.npcId, 46002);
    EXPECT_EQ(look.transformMesh, "keeper.mesh");
    EXPECT_FALSE(gUIUnionMan.QueryUnionNpcLook(1, 9, look));
    EXPECT_FALSE(gSceneServices.ApplyGuildBuildingLook(1, 9, true));
    EXPECT_EQ(gUIUnionMan.m_nAppliedForm, -1);
}

// ---- Storage and history

std::string Record(int32_t id, const char* name, int32_t kind, int32_t item, int32_t count) {
    // Bytes 0 to 3 hold the id, 4 to 23 the name, 24 to 27 the kind, 28 to 31 the item and 32 to
    // 35 the count; the last four stay zero. A name of 20 bytes or more is cut and runs straight
    // into the kind.
    std::string bytes(40, '\0');
    std::memcpy(&bytes[0], &id, 4);
    std::memcpy(&bytes[4], name, std::min<size_t>(std::strlen(name), 20));
    std::memcpy(&bytes[24], &kind, 4);
    std::memcpy(&bytes[28], &item, 4);
    std::memcpy(&bytes[32], &count, 4);
    return bytes;
}

TEST_F(GuildPanel, HistoryLines) {
    UIGHStorHis::Record record;
    const std::string one = Record(1, "A", 1, 2001, 5);
    std::memcpy(record.bytes, one.data(), 40);
    // The kind decides the form of the line: kind 1 gives a text, the item's name and "x" with the
    // count, kind 3 a text and the bare count, and kind 7 the count alone.
    EXPECT_EQ(UIGHStorHis::MakeLine(record), "【A】: " + GetErrorTextUtf8(3000933) + " 小还丹 x5");
    const std::string seven = Record(2, "B", 7, 0, 30);
    std::memcpy(record.bytes, seven.data(), 40);
    EXPECT_EQ(UIGHStorHis::MakeLine(record), "【B】: 30");
    // A name filling its 20 bytes ends there.
    const std::string full = Record(3, "NNNNNNNNNNNNNNNNNNNNNN", 3, 0, 7);
    std::memcpy(record.bytes, full.data(), 40);
    EXPECT_EQ(UIGHStorHis::MakeLine(record), "【" + std::string(20, 'N') + "】: " + GetErrorTextUtf8(3000935) + " 7");

    auto* list = dynamic_cast<CEGUI::Listbox*>(Win("GHStorHis/LIST"));
    ASSERT_NE(list, nullptr);
    // Empties the list, which may still hold records from before, so that the counts below start
    // at zero.
    gUIGHStorHis.SetRecords(nullptr, 0);
    gUIGHStorHis.AddRecord(seven.data());
    ASSERT_EQ(list->getItemCount(), 1u);
    gUIGHStorHis.AddRecord(one.data());
    ASSERT_EQ(list->getItemCount(), 2u);
    EXPECT_EQ(list->getListboxItemFromIndex(0)->getID(), 1u) << "the newest on top";
    // Two records of 40 bytes make an 80-byte message. The count stays at 2 and does not rise to
    // 4, so a message replaces the list, whereas AddRecord extends it.
    const std::string both = one + seven;
    net.DispatchMsg(0x23011a, 0, both.data(), int32_t(both.size()));
    ASSERT_EQ(list->getItemCount(), 2u);
    EXPECT_EQ(list->getListboxItemFromIndex(1)->getID(), 2u) << "the list keeps the server's order";
}

TEST_F(GuildPanel, StorageAmountsAndIcons) {
    Join(3);
    // The length is given explicitly because the bytes contain zeros, at the first of which a
    // plain conversion to std::string would stop. The message has to come before the items, as it
    // builds the slots they go into.
    net.DispatchMsg(0x23019, 0, std::string("\x10\x27\0\0\x0a\0\0\0\x14\0\0\0", 12).data(), 12);
    ASSERT_NE(gItemSlotManager.GetSlot(FST_UNI_STOR, 0), nullptr);
    ASSERT_TRUE(gUIGHSto.Show());
    // The whole list of sent ids is compared, so opening the storage sends these two requests in
    // this order and nothing else.
    EXPECT_EQ(SentIds(), (std::vector<uint32_t>{0x230118, 0x23011a}));
    EXPECT_TRUE(Win("GHSto/Btn/GET")->isDisabled()) << "only the leader takes out";
    EXPECT_FALSE(Win("GHSto/Btn/ADD")->isDisabled());
    // An amount through the quantity dialog: seven digits, sent as the parameter.
    Click("GHSto/Btn/ADD");
    EXPECT_TRUE(gUISplite.IsVisible());
    EXPECT_EQ(Utf8(Win("QUA/NUM")->getProperty("ValidationString")), "[0-9]{0,7}");
    Win("QUA/NUM")->setText("2500");
    gUISplite.OnOkClicked();
    EXPECT_EQ(SentParams(0x230114), (std::vector<int32_t>{2500}));
    // The quantity dialog is shared, so the storage's callback is taken out before anything else
    // can use it.
    gUISplite.SetCountCallback(nullptr, 0);

    // The items the server lists show while the panel is open and go when it closes.
    ItemBlock block{};
    block.itemId = 2001;
    block.count = 2;
    ItemManager::CreateWeaponVarItem(block, ItemIconStyle(), {FST_UNI_STOR, 0});
    ASSERT_NE(gItemSlotManager.GetItem(FST_UNI_STOR, 0), nullptr);
    // Closing frees the items but keeps the slots: slot 1 can be filled right afterwards without a
    // new capacity message. Reset, further down, removes both.
    gUIGHSto.Hide();
    EXPECT_EQ(gItemSlotManager.GetItem(FST_UNI_STOR, 0), nullptr);
    // A reset with a filled storage frees the items before the slots.
    ItemManager::CreateWeaponVarItem(block, ItemIconStyle(), {FST_UNI_STOR, 1});
    gUIGHSto.Reset();
    EXPECT_EQ(gItemSlotManager.GetSlot(FST_UNI_STOR, 1), nullptr) << "the slots go with the items";
    EXPECT_EQ(gItemSlotManager.GetGuildCapacity(), 0);
    // A capacity again builds the slots anew; the process then ends with them in place.
    net.DispatchMsg(0x23019, 0, std::string("\x10\x27\0\0\x0a\0\0\0\x14\0\0\0", 12).data(), 12);
    EXPECT_NE(gItemSlotManager.GetSlot(FST_UNI_STOR, 9), nullptr);
}

} // namespace
