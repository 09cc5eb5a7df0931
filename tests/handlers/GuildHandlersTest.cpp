// The guild replies as the dispatcher delivers them, over the interface and a real scene: base data with its members,
// members coming, going and changing, the invitation and the name dialogs, parameters, limits and storage records,
// and guild names over the players' heads. Payloads that do not add up are dropped.
#include "../gameui/SceneUiFixture.h"

#include "engine/Entity.h"
#include "engine/Mesh.h"
#include "handlers/MsgUnion.h"
#include "items/ItemSlotManager.h"
#include "panels/UIQueryChat.h"
#include "panels/UIUnion.h"
#include "world/Player.h"

#include <OgreEntity.h>
#include <OgreMesh.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace gameuitest;

// Drives the guild replies through net.DispatchMsg with hand-built payloads and checks what they
// leave in gUIUnion, the chat lines, the dialogs, the name over the player's head and the scene.
// The panels and slot tables are globals that outlive a test, so the fixture resets the guild
// state in TearDown. Payloads are the raw bytes of the record structs, which ties the size checks
// to UnionBaseInfo and UnionMemberInfo. Tests about listed members send base data first, because a
// change to a member needs that member in the list. MsgUnion is called directly where the
// handler's return value matters.
constexpr uint32_t kBaseData = 0x230006;

// Office 30 and location 101 are the starting values later checks compare against, so changing
// them here changes what those checks prove. strncpy zero-fills the rest of the name field.
UnionMemberInfo Member(int32_t id, const char* name, uint8_t online = 1) {
    UnionMemberInfo member;
    std::strncpy(member.szName, name, sizeof member.szName);
    member.nId = id;
    member.nOffice = 30;
    member.nLocation = 101;
    member.byOnline = online;
    return member;
}

// The length is explicit, so zero bytes inside a record survive; building the string from a plain
// char pointer would stop at the first one.
std::string Bytes(const void* data, size_t size) {
    return std::string(static_cast<const char*>(data), size);
}

class GuildHandlers : public SceneUiTest {
protected:
    void SetUp() override {
        SceneUiTest::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be tested here before
        // the scene and the player are used.
        if (IsSkipped()) return;
        // Role 1 at index 0 is the local player, which is why member id 1 in the tests below means
        // "me".
        AddRole(1, "Me");
        control.m_nRoleIndex = 0;
        player = dynamic_cast<CPlayer*>(me.get());
        ASSERT_NE(player, nullptr);
        // Anything sent during the setup is dropped, so CountSent and sent.back() see only the
        // test's own messages.
        client.sent.clear();
    }
    void TearDown() override {
        // As the return to the login screen does: the guild and its storage slots go.
        gUIUnion.OnReset();
        MsgUnion::ResetForLogin();
        ItemSlotManager::ClearPlayerContainers();
        SceneUiTest::TearDown();
    }
    // An empty string goes out as a null pointer with size 0, which is how the tests express a
    // message without a payload.
    void Send(uint32_t id, int32_t param, const std::string& payload) {
        net.DispatchMsg(id, param, payload.empty() ? nullptr : payload.data(), int32_t(payload.size()));
    }
    // Lays out one base record followed by the member records. The cut takes bytes off the end:
    // with members it shortens the last one, without members the base record itself.
    void BaseData(int32_t guildId, const char* name, int32_t leader, const std::vector<UnionMemberInfo>& members,
                  size_t cut = 0) {
        UnionBaseInfo base;
        base.nId = guildId;
        std::strncpy(base.szName, name, sizeof base.szName);
        base.nLeaderId = leader;
        std::string payload = Bytes(&base, sizeof base);
        for (const UnionMemberInfo& member : members)
            payload += Bytes(&member, sizeof member);
        payload.resize(payload.size() - cut);
        Send(kBaseData, 0, payload);
    }
    // Tests compare this count before and after a message, so older lines do not matter.
    // LastGuildLine calls back() and therefore needs at least one guild line to exist.
    static size_t GuildLines() { return gUIQueryChat.Lines(8).size(); }
    // The guild channel's lines carry its prefix.
    static std::string LastGuildLine() { return Utf8(gUIQueryChat.Lines(8).back()); }

    // Borrowed from me, which keeps ownership; it is set in SetUp and must not be deleted here.
    CPlayer* player = nullptr;
};

// A payload is kept only when it is a base record plus whole member records. With two members and
// a cut of 1 the first member is complete, yet the whole message is dropped and nothing is listed.
TEST_F(GuildHandlers, BaseDataSizesDecideWhatIsKept) {
    struct Case {
        size_t members;
        size_t cut;
        bool kept;
        size_t listed;
    };
    const Case cases[] = {{0, 0, true, 0}, {2, 0, true, 2}, {0, 1, false, 0}, {2, 1, false, 0}};
    for (const Case& c : cases) {
        // Without the reset a dropped message would still show guild 5 from the case before and
        // the expected 0 would fail.
        gUIUnion.OnReset();
        std::vector<UnionMemberInfo> members;
        for (size_t i = 0; i < c.members; ++i)
            members.push_back(Member(int32_t(10 + i), "Ann"));
        BaseData(5, "Oak", 99, members, c.cut);
        EXPECT_EQ(gUIUnion.GetBaseData().nId, c.kept ? 5 : 0) << c.members << " members, " << c.cut << " cut";
        EXPECT_EQ(gUIUnion.Members().size(), c.listed) << c.members << " members, " << c.cut << " cut";
        EXPECT_EQ(gUIUnion.GetUnionId(), c.kept ? 5 : 0) << "guild chat opens with the guild";
    }
    // A second base data message appends its members again.
    BaseData(5, "Oak", 99, {Member(10, "Ann")});
    BaseData(5, "Oak", 99, {Member(10, "Ann")});
    // The last case left the list empty, so the two messages give 0 + 1 + 1 = 2: id 10 is listed
    // twice, and duplicates are not merged.
    EXPECT_EQ(gUIUnion.Members().size(), 2u);
}

TEST_F(GuildHandlers, TheFullNameFieldGoesOverTheHeadAndTheLeaderHoldsOfficeZero) {
    // 17 bytes without a terminator: the name is read within its field.
    BaseData(5, "ABCDEFGHIJKLMNOPQ", 1, {Member(1, "Me"), Member(2, "Ann")});
    // Part window 2 carries the guild name. Its stored text is the bare name, while the CEGUI
    // window below shows the same name with brackets added.
    EXPECT_EQ(Utf8(player->GetPartWindowText(2)), "ABCDEFGHIJKLMNOPQ");
    ASSERT_NE(player->GetPartWindowHandle(2), nullptr);
    EXPECT_EQ(Utf8(player->GetPartWindowHandle(2)->getText()), "<ABCDEFGHIJKLMNOPQ>") << "drawn in its brackets";
    // Both members were sent with office 30; the one whose id equals the leader id 1 is changed to
    // 0 and the other keeps what was sent.
    EXPECT_EQ(gUIUnion.GetMember(1)->nOffice, 0) << "the local player leads";
    EXPECT_EQ(gUIUnion.GetMember(2)->nOffice, 30);
    // Disbanding takes the name off again.
    Send(0x230019, 0, "");
    EXPECT_FALSE(player->IsPartWindowVisible(2));
    EXPECT_EQ(player->GetPartWindowHandle(2), nullptr) << "its window is gone";
    EXPECT_EQ(gUIUnion.GetUnionId(), 0);
}

TEST_F(GuildHandlers, MembersComeGoAndChangeOnlyWhenListed) {
    // Ann starts online and Bo offline, so the online message for 11 and the offline message for
    // 10 each cause a visible change.
    BaseData(5, "Oak", 99, {Member(10, "Ann"), Member(11, "Bo", 0)});
    Send(0x23003a, 11, "");
    EXPECT_EQ(gUIUnion.GetMember(11)->byOnline, 1);
    EXPECT_EQ(LastGuildLine(), std::string("[公会]") + "Bo上线了。");
    Send(0x23003b, 10, "");
    EXPECT_EQ(gUIUnion.GetMember(10)->byOnline, 0);
    EXPECT_EQ(gUIUnion.GetMember(10)->nLocation, 0) << "offline clears the location";
    // Ids that are not members change nothing and write no line.
    const size_t before = GuildLines();
    Send(0x23003a, 77, "");
    Send(0x23003b, 77, "");
    EXPECT_EQ(GuildLines(), before);
    EXPECT_EQ(gUIUnion.Members().size(), 2u);

    const int32_t offer = 250;
    // For changes to a single member the id travels in the param and the new value in the payload.
    Send(0x230107, 10, Bytes(&offer, 4));
    EXPECT_EQ(gUIUnion.GetMember(10)->nOffer, 250);
    // Five bytes: a 4-byte code, then one value byte. Code 4 with the value 9 ends in byValue17.
    std::string update(5, '\0');
    const int32_t code = 4;
    std::memcpy(update.data(), &code, 4);
    update[4] = 9;
    Send(0x23003d, 11, update);
    EXPECT_EQ(gUIUnion.GetMember(11)->byValue17, 9);
    const int32_t office = 1;
    Send(0x230020, 11, Bytes(&office, 4));
    EXPECT_EQ(gUIUnion.GetMember(11)->nOffice, 1);
    // Pairs of member id and location: 10 moves to 102, while 77 is not a member and its pair is
    // passed over without harming the first.
    const int32_t pairs[4] = {10, 102, 77, 103};
    Send(0x23010d, 0, Bytes(pairs, sizeof pairs));
    EXPECT_EQ(gUIUnion.GetMember(10)->nLocation, 102);
    // 12 bytes are one and a half pairs.
    Send(0x23010d, 0, Bytes(pairs, 12));
    EXPECT_EQ(gUIUnion.GetMember(10)->nLocation, 102) << "half a pair is dropped";

    const UnionMemberInfo joined = Member(12, "Cid");
    Send(0x230011, 0, Bytes(&joined, sizeof joined));
    EXPECT_EQ(LastGuildLine(), std::string("[公会]") + "Cid加入了公会。");
    Send(0x230011, 0, Bytes(&joined, sizeof joined - 1));
    // Ann, Bo and the one complete record of Cid make 3.
    EXPECT_EQ(gUIUnion.Members().size(), 3u) << "a short member record is dropped";
    Send(0x230010, 12, "");
    // The message carries only id 12, so the name for this line has to be taken from the member
    // record before it is removed.
    EXPECT_EQ(LastGuildLine(), std::string("[公会]") + "Cid离开了公会。");
    EXPECT_EQ(gUIUnion.GetMember(12), nullptr);
}

// Two paths behind one message: another member's expulsion writes a guild line and removes that
// member, the local player's clears the whole guild and writes a system line instead.
TEST_F(GuildHandlers, AnExpelOfTheLocalPlayerShowsOnlyItsTip) {
    BaseData(5, "Oak", 99, {Member(1, "Me"), Member(10, "Ann")});
    Send(0x230015, 10, "");
    EXPECT_EQ(LastGuildLine(), std::string("[公会]") + "Ann被逐出了公会。");
    EXPECT_EQ(gUIUnion.GetMember(10), nullptr);
    const size_t lines = GuildLines();
    // 32 selects the system lines, 8 the guild lines. Both counts are taken after Ann's expulsion
    // so that her line is not part of the difference.
    const size_t system = gUIQueryChat.Lines(32).size();
    Send(0x230015, 1, "");
    EXPECT_EQ(GuildLines(), lines) << "no guild line for the local player";
    EXPECT_EQ(gUIQueryChat.Lines(32).size(), system + 1) << "tip 3000912";
    EXPECT_TRUE(gUIUnion.Members().empty());
    EXPECT_EQ(gUIUnion.GetBaseData().nId, 0);
}

TEST_F(GuildHandlers, CreateResultsTellTheirTipAndOnlySuccessOpensTheGuild) {
    struct Case {
        int32_t result;
        const char* tip; // the system line, or null for none
    };
    // Success has to stay last: it sets a guild id that nothing in the loop clears, and each
    // failing case expects the id to be 0.
    const Case cases[] = {{-2, "这个公会名字已经有人用了。"},
                          {-3, "你已经在一个公会里了。"},
                          {-4, "你的金钱不够，不能创建公会。"},
                          {-5, "公会名字不能使用。"},
                          {-6, "你的等级不够，不能创建公会。"},
                          {int32_t(0x80004005), nullptr},
                          {7, nullptr},
                          {0, "公会创建成功！"}};
    for (const Case& c : cases) {
        const size_t lines = gUIQueryChat.Lines(32).size();
        Send(0x230037, c.result, "");
        EXPECT_EQ(gUIQueryChat.Lines(32).size(), lines + (c.tip ? 1 : 0)) << c.result;
        // The tip is searched for within the line, not compared with it, so a channel prefix does
        // not matter.
        if (c.tip) EXPECT_NE(Utf8(gUIQueryChat.Lines(32).back()).find(c.tip), std::string::npos) << c.result;
        EXPECT_EQ(gUIUnion.GetUnionId() != 0, c.result == 0) << "guild chat opens only for a created guild";
    }
}

// Parameter 0 gives form 0 when its value is not zero, parameter 5 gives form 1 even for 0 or a
// negative value, and the other indexes tried here apply no look.
TEST_F(GuildHandlers, ParametersStoreAndApplyTheNpcLook) {
    struct Case {
        int32_t index;
        int32_t value;
        int32_t form;     // the look applied (-1 none)
        int32_t npcIndex; // the management panel's NPC index after the message
    };
    // The building's NPC stands in the scene: without it a look changes nothing.
    std::weak_ptr<CBaseObject> npc;
    // The object's name has to match the look's npcId, 46003, for the mesh change to find it.
    objects->AddObject("npc.46003", scene->CreateEntity("npc.46003"), true, 2, npc, false);
    ASSERT_TRUE(npc.lock());
    // Parameter 1 = building 1, level 2 (npc.dc's union_npc_level_up rows).
    const Case cases[] = {{1, 65536 + 2, -1, 1}, {0, 3, 0, 1},   {0, 0, -1, 1},  {5, 0, 1, 1},
                          {5, -4, 1, 1},         {32, 7, -1, 1}, {33, 7, -1, 1}, {-1, 7, -1, 1}};
    for (const Case& c : cases) {
        // Set back to -1 each time, so a case that applies no look cannot pass or fail on the form
        // left by the one before.
        gUIUnionMan.m_nAppliedForm = -1;
        const int32_t payload[2] = {c.index, c.value};
        Send(0x230104, 0, Bytes(payload, sizeof payload));
        EXPECT_EQ(gUIUnionMan.m_nAppliedForm, c.form) << c.index << " = " << c.value;
        EXPECT_EQ(gUIUnionMan.m_nNpcIndex, c.npcIndex) << c.index << " = " << c.value;
        // The indexes 33 and -1 are there to be refused, so nParams is read only when the index
        // lies inside the array.
        if (c.index >= 0 && c.index < kUnionParamCount)
            EXPECT_EQ(gUIUnion.GetBaseData().nParams[c.index], c.value) << c.index;
    }
    EXPECT_EQ(gUIUnionMan.m_stAppliedLook.npcId, 46003);
    EXPECT_EQ(gUIUnionMan.m_stAppliedLook.transformMesh, "smith.mesh");
    // The last look (parameter 5: finished) wears the level's mesh, with its particle at the NPC.
    SDK::IMesh* part = npc.lock()->GetEntity()->GetPart(0);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetOgreEntity()->getMesh()->getName(), "keeper.mesh");
    EXPECT_TRUE(scene->HasParticle("buildingParticleName"));
    // Parameter 0 with value 1 selects form 0 again, which swaps keeper.mesh for the transformed
    // mesh.
    const int32_t upgrade[2] = {0, 1};
    Send(0x230104, 0, Bytes(upgrade, sizeof upgrade));
    EXPECT_EQ(npc.lock()->GetEntity()->GetPart(0)->GetOgreEntity()->getMesh()->getName(), "smith.mesh")
        << "an upgrade shows the transformed mesh";
    // Cleared first, because the oversized message below carries the value 1 for parameter 0 and
    // would show if it were stored.
    gUIUnion.GetBaseData().nParams[0] = 0;
    // The value after the last entry stays the building value.
    EXPECT_EQ(gUIUnion.GetBaseData().nBuild, 0);
    const int32_t wrong[3] = {0, 1, 2};
    Send(0x230104, 0, Bytes(wrong, sizeof wrong));
    EXPECT_EQ(gUIUnion.GetBaseData().nParams[0], 0) << "a payload of other than two ints is dropped";
}

TEST_F(GuildHandlers, AnInvitationIsAskedOnceAndAnsweredByTheDialog) {
    const size_t dialogs = gpGUI->GetDialogs().size();
    // Names travel in the client's code page, not in UTF-8.
    const std::string name = CodePage("小明");
    Send(0x230038, 42, name);
    Send(0x230038, 42, name);
    ASSERT_EQ(gpGUI->GetDialogs().size(), dialogs + 1) << "the inviter whose dialog is open is ignored";
    EXPECT_EQ(MsgUnion::GetPendingInviter(), 42);
    // "D" is the accepting button and "X" the refusing one. Accepting answers with an int of 0,
    // refusing with -1, and the inviter's id goes back as the param.
    gpGUI->OnDialogButton(gpGUI->GetDialogs().back(), "D");
    ASSERT_EQ(CountSent(0x230012), 1u);
    EXPECT_EQ(client.sent.back().param, 42);
    EXPECT_EQ(client.sent.back().payload, std::string(4, '\0'));
    // Back to 0 once answered; this is what lets the same inviter 42 ask again below.
    EXPECT_EQ(MsgUnion::GetPendingInviter(), 0);
    // Asked again, refused: -1.
    Send(0x230038, 42, name);
    gpGUI->OnDialogButton(gpGUI->GetDialogs().back(), "X");
    const int32_t refused = -1;
    EXPECT_EQ(client.sent.back().payload, Bytes(&refused, 4));
    // Without a name nothing opens.
    const size_t open = gpGUI->GetDialogs().size();
    Send(0x230038, 43, "");
    EXPECT_EQ(gpGUI->GetDialogs().size(), open);
}

TEST_F(GuildHandlers, TheNameMessageRenamesOrAsksForAName) {
    BaseData(5, "Oak", 99, {});
    Send(0x23010e, 0, "Elm");
    EXPECT_STREQ(gUIUnion.GetBaseData().szName, "Elm");
    EXPECT_EQ(Utf8(player->GetPartWindowText(2)), "Elm");
    // Without a payload the server asks for a name; the typed one is sent with its terminator.
    const size_t dialogs = gpGUI->GetDialogs().size();
    Send(0x23010e, 0, "");
    ASSERT_EQ(gpGUI->GetDialogs().size(), dialogs + 1);
    CEGUI::Window* dialog = gpGUI->GetDialogs().back();
    CEGUI::Window* edit = COgreCegui::FindDialogEdit(dialog);
    ASSERT_NE(edit, nullptr);
    edit->setText("Ash");
    gpGUI->OnDialogButton(dialog, "D");
    ASSERT_EQ(CountSent(0x23010e), 1u);
    // The length 4 takes in the literal's terminator: three letters and a zero byte.
    EXPECT_EQ(client.sent.back().payload, std::string("Ash", 4));
}

TEST_F(GuildHandlers, OtherPlayersGetTheirGuildNameOnlyInTheScene) {
    std::weak_ptr<CBaseObject> out;
    objects->AddObject("role.7", scene->CreateEntity("role.7"), true, 5, out, false);
    auto other = std::dynamic_pointer_cast<CPlayer>(out.lock());
    ASSERT_TRUE(other);
    other->SetID(7);
    // Called directly because the result tells whether the player was found: true for 7, which
    // stands in the scene, false for 8. A null name of length 0 is valid and takes the name off.
    EXPECT_TRUE(MsgUnion::OnSyncUnionName(0x120028, 7, "Pine", 4));
    EXPECT_EQ(Utf8(other->GetPartWindowText(2)), "Pine");
    EXPECT_TRUE(MsgUnion::OnSyncUnionName(0x120028, 7, nullptr, 0));
    EXPECT_FALSE(other->IsPartWindowVisible(2));
    EXPECT_FALSE(MsgUnion::OnSyncUnionName(0x120028, 8, "Pine", 4)) << "not in the scene";
}

TEST_F(GuildHandlers, NoticeLimitsStorageRecordsAndMovesStayWithinTheirRecords) {
    std::string notice(200, 'n');
    Send(0x230102, 0, notice);
    // Read with an explicit length of 160, so the check does not rely on a terminator; the other
    // 40 of the 200 bytes must not matter.
    EXPECT_EQ(std::string(gUIUnion.GetBaseData().szNotice, 160), std::string(160, 'n'));

    // The order is money, storage slots, members. The slots are capped by the size of the guild
    // storage, hence the min below.
    const int32_t limits[3] = {5000, 60, 40};
    Send(0x23019, 0, Bytes(limits, sizeof limits));
    EXPECT_EQ(gUIUnion.GetMaxMoney(), 5000);
    EXPECT_EQ(gUIUnion.GetMaxMember(), 40);
    EXPECT_EQ(gItemSlotManager.GetGuildCapacity(), std::min(60, ItemSlotManager::KindSize(FST_UNI_STOR)));
    const int32_t zero[3] = {5000, 0, 40};
    Send(0x23019, 0, Bytes(zero, sizeof zero));
    EXPECT_EQ(gUIUnion.GetMaxMember(), 40) << "a limit of 0 is dropped";

    // Records are 40 bytes each, so 80 bytes make two. The single record that follows goes in
    // front of them, giving three.
    std::string records(80, 'r');
    Send(0x23011a, 0, records);
    EXPECT_EQ(gUIGHStorHis.Records().size(), 2u);
    Send(0x23011b, 0, std::string(40, 'a'));
    EXPECT_EQ(gUIGHStorHis.Records().size(), 3u);
    EXPECT_EQ(gUIGHStorHis.Records().front().bytes[0], 'a') << "the newest on top";
    Send(0x23011b, 0, std::string(39, 'b'));
    // 41 bytes hold one whole record and a spare byte, yet none of it is taken: the size must be
    // an exact multiple.
    Send(0x23011a, 0, std::string(41, 'b'));
    EXPECT_EQ(gUIGHStorHis.Records().size(), 3u) << "partial records are dropped";

    EXPECT_FALSE(MsgUnion::OnUnionChangeItem(0x23011c, 1)) << "a non-zero step does nothing";
    EXPECT_TRUE(MsgUnion::OnUnionChangeItem(0x23011c, 0));
}

} // namespace
