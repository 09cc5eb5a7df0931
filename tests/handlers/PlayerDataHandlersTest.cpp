// The own character's data as the server sends it after the scene entry: the attribute list's accepted lengths, the
// packed fight record and where its parts go, the base data's panels, the client switch of another player, the timer
// limit, the robot switches and the inspect records.
#include "../gameui/GameUiFixture.h"

#include "gameui/BuffIconStrip.h"
#include "handlers/MsgLogin.h"
#include "handlers/MsgPlayerSync.h"
#include "panels/UICollection.h"
#include "items/UIEquipMake.h"
#include "panels/UIForge.h"
#include "panels/UIPlayerTimer.h"
#include "panels/UIRobot.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "panels/UISkill.h"
#include "panels/UIViewPet.h"
#include "panels/UIViewPlayer.h"
#include "panels/UIWarStat.h"

#include <cstring>

namespace {

using namespace gameuitest;

// Feeds raw server messages to net.DispatchMsg and reads the result back from the controller, the
// buff strip and the panels. Payloads are laid out by hand, either through Payload and FightRecord
// or by writing at offsets into a zeroed string, so a wrong offset in a handler shows up as a
// wrong marker value. Several tests also send a rejected length or value and check that the
// earlier state stays. The panels and item stores are globals, which is why the teardown empties
// the item stores before the base fixture goes.
class PlayerDataHandlers : public GameUiTest {
protected:
    void TearDown() override {
        // The fight record's skills have items and skill-book slots: gone before the interface.
        ItemManager::Clear();
        ItemSlotManager::ClearPlayerContainers();
        GameUiTest::TearDown();
    }
};

// A little-endian payload built field by field.
struct Payload {
    // Holds raw bytes, zeros included, so its size has to travel with the pointer.
    std::string bytes;
    Payload& I32(int32_t v) {
        // Copies the host's own byte order, which is little-endian on the machines these tests
        // assume.
        bytes.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    Payload& Zeros(size_t n) {
        bytes.append(n, '\0');
        return *this;
    }
    const char* data() const { return bytes.data(); }
    int32_t size() const { return int32_t(bytes.size()); }
};

// A packed fight record: head, buffs {effect, id, float64 seconds}, attributes, the eight values, skills, the
// further entries and the cooldowns.
Payload FightRecord(int32_t level, int32_t buffs, int32_t skills, int32_t cooldowns) {
    // The size is 128 + 16 * buffs + 24 * skills + 16 * cooldowns: FightRecord(12, 20, 3, 2) gives
    // 128 + 320 + 72 + 32 = 552 bytes. The counts stand in front of their lists, so a count that
    // disagrees with its entries shifts what follows.
    Payload p;
    p.I32(500).I32(300).I32(450).I32(250).I32(level).I32(3).I32(0).I32(buffs);
    for (int32_t i = 0; i < buffs; ++i) {
        p.I32(7000 + i).I32(41000 + i);
        // The time differs per buff, so a test can tell the order: the twentieth has id 41019 and
        // 49 seconds.
        const double seconds = 30.0 + i;
        p.bytes.append(reinterpret_cast<const char*>(&seconds), 8);
    }
    // The attributes run from 10 to 23; the last one is what the test reads back as MaxMpVal.
    for (int32_t i = 0; i < 14; ++i)
        p.I32(10 + i);
    // The fourth value, 5000, comes back as the next level's experience, and the eighth is the
    // count of the skills that follow.
    p.I32(5).I32(0).I32(1234).I32(5000).I32(0).I32(0).I32(170).I32(skills);
    for (int32_t i = 0; i < skills; ++i)
        p.I32(10100 + i).Zeros(20);
    // A count of zero for the further entries, so the cooldown count comes directly after it.
    p.I32(0).I32(cooldowns);
    for (int32_t i = 0; i < cooldowns; ++i)
        p.I32(i + 1).Zeros(12);
    return p;
}

// The edges are 33 values of 4 bytes, 132 in total, plus up to three spare bytes; at 136 a further
// whole value would fit and the message is refused.
TEST_F(PlayerDataHandlers, AttributeListTakes132To135Bytes) {
    const struct {
        int32_t length;
        bool taken;
    } cases[] = {{131, false}, {132, true}, {133, true}, {135, true}, {136, false}};
    for (const auto& c : cases) {
        // Refilled with -1 in each round, so values from an accepted length cannot pass for the
        // result of the next one.
        control.m_vecAttriList.assign(kPlayerAttriCount, -1);
        std::string payload(size_t(c.length), '\0');
        // The second condition keeps the write inside the string: at length 131 the value with
        // index 32 would end at byte 132, so it is left out.
        for (int32_t i = 0; i < kPlayerAttriCount && 4 * i + 4 <= c.length; ++i) {
            const int32_t value = 100 + i;
            std::memcpy(&payload[size_t(4 * i)], &value, 4);
        }
        net.DispatchMsg(0x10001f, 0, payload.data(), c.length);
        EXPECT_EQ(control.m_vecAttriList[0], c.taken ? 100 : -1) << c.length;
        // The 132 here is the value 100 + 32 stored at index 32, not the length.
        EXPECT_EQ(control.m_vecAttriList[32], c.taken ? 132 : -1) << c.length;
    }
    EXPECT_FALSE(pErrorReporter->IsFatal()) << "a wrong length is the server's input: dropped, not fatal";
}

TEST_F(PlayerDataHandlers, FightRecordReachesTheControllerSkillsAndTheOwnBuffStrip) {
    const Payload record = FightRecord(12, 20, 3, 2);
    net.DispatchMsg(0x220101, 0, record.data(), record.size());
    EXPECT_EQ(control.m_pFightUnitData->stUnit.nLevel, 12);
    EXPECT_EQ(control.m_pFightUnitData->stAttri.MaxMpVal, 23);
    EXPECT_EQ(control.m_nNextLevelExp, 5000);
    for (int32_t id : {10100, 10101, 10102})
        EXPECT_NE(ItemManager::FindItem(id, ITEM_SKILL), nullptr) << "the learned skill " << id << " is an item";
    // An assertion that ends the test, because the next lines dereference record 19.
    ASSERT_EQ(gPlayerBuffIconStrip.GetBuffCount(), 20) << "a full buff list, in order";
    EXPECT_EQ(gPlayerBuffIconStrip.GetBuffRecord(19)->nBuffId, 41019);
    EXPECT_DOUBLE_EQ(gPlayerBuffIconStrip.GetBuffRecord(19)->dSecondsLeft, 49.0);

    // A record that does not decode to its length, and one of 3649 bytes, change nothing.
    Payload cut = FightRecord(30, 1, 0, 0);
    // Leaves 143 of the 144 bytes the counts call for; level 30 would show in the controller if
    // the record were taken in part.
    cut.bytes.pop_back();
    net.DispatchMsg(0x220101, 0, cut.data(), cut.size());
    // Had these zeros been applied, level and buff count would read 0 instead of 12 and 20.
    std::string longest(3649, '\0');
    net.DispatchMsg(0x220101, 0, longest.data(), int32_t(longest.size()));
    EXPECT_EQ(control.m_pFightUnitData->stUnit.nLevel, 12);
    EXPECT_EQ(gPlayerBuffIconStrip.GetBuffCount(), 20);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(PlayerDataHandlers, BaseDataFillsTheControllerAndItsPanels) {
    // The block as used here: four life skill entries of 80 bytes from 0, the extra bytes from
    // 480, the war record from 900 and five making levels from 936.
    std::string base(960, '\0');
    // Life skills 1 (level 2) and 5 (level 1), an empty place, and an id the data does not list.
    const int32_t skills[][2] = {{1, 2}, {0, 0}, {5, 1}, {77, 3}};
    // Copies id and level to the start of an entry; its other 72 bytes stay zero.
    for (int i = 0; i < 4; ++i)
        std::memcpy(&base[size_t(80 * i)], skills[i], 8);
    // Q and Z mark both ends of the extra bytes: offset 899 - 480 is index 419.
    base[480] = 'Q';
    base[899] = 'Z';
    base[900] = 7;
    // The fifth number, at offset 952, feeds two panels, so the 9 is expected in both.
    const int32_t making[] = {1, 2, 3, 4, 9};
    std::memcpy(&base[936], making, sizeof making);
    net.DispatchMsg(0x100012, 0, base.data(), int32_t(base.size()));
    EXPECT_EQ(control.m_byBaseExtra[0], 'Q');
    EXPECT_EQ(control.m_byBaseExtra[419], 'Z');
    ASSERT_NE(UIForge::FindSkill(1), nullptr);
    EXPECT_EQ(UIForge::FindSkill(1)->level, 2);
    EXPECT_EQ(UIForge::FindSkill(5)->level, 1);
    EXPECT_EQ(UIForge::FindSkill(77), nullptr) << "only the data's life skills are kept";
    EXPECT_EQ(gUIWarStat.GetRecord()[0], 7);
    EXPECT_EQ(gUIEquipMake.GetMakeSkillInfo().gatherLevel, 9);
    EXPECT_EQ(gUICollection.GetLevel(), 9);
    // Later base data replaces the stored records.
    base[4] = 3;
    net.DispatchMsg(0x100012, 0, base.data(), int32_t(base.size()));
    EXPECT_EQ(UIForge::FindSkill(1)->level, 3);
}

TEST_F(PlayerDataHandlers, ClientSwitchOneSetsThePlayersFashionByte) {
    AddRole(5, "Five");
    // Makes role 5 the own character, so a message for 5 concerns the player and one for 77
    // somebody else.
    control.m_nRoleIndex = 0;
    auto* other = new sql_load_char_list_t();
    other->nId = 77;
    control.StorePlayerInfo(other);
    // The same message number carries two things: with parameter 0 the 168-byte settings block,
    // with a player's id a 4-byte switch. The block goes first, as the last check reads its byte
    // 0.
    std::string settings(168, '\0');
    net.DispatchMsg(0x130008, 0, settings.data(), int32_t(settings.size()));
    // The two records are reached through different pointers, so the byte is read by its raw
    // offset.
    const auto byte132 = [](const void* record) { return static_cast<const uint8_t*>(record)[132]; };

    // The switch number sits in the top byte and its value in the low end: 0x02000001 is switch 2
    // set to 1.
    const uint32_t otherSwitch = 2u << 24 | 1;
    net.DispatchMsg(0x130008, 77, reinterpret_cast<const char*>(&otherSwitch), 4);
    EXPECT_EQ(byte132(other), 0) << "switch number 2 changes nothing";
    const uint32_t fashionOn = 1u << 24 | 1;
    net.DispatchMsg(0x130008, 77, reinterpret_cast<const char*>(&fashionOn), 4);
    EXPECT_EQ(byte132(other), 1);
    EXPECT_EQ(byte132(control.m_vecRoles[0]), 0) << "another player's switch";
    net.DispatchMsg(0x130008, 5, reinterpret_cast<const char*>(&fashionOn), 4);
    EXPECT_EQ(byte132(control.m_vecRoles[0]), 1);
    EXPECT_EQ(control.m_pServerSettings->byData[0], 1) << "the own switch is byte 0 of the settings block";
}

TEST_F(PlayerDataHandlers, TimerLimitRobotSwitchesAndInspectRecords) {
    const int32_t kind = 2;
    // The kind is in the payload and the end time in the parameter. The limit is the time left,
    // checked within 2 because the server time may move on between the two calls.
    net.DispatchMsg(0x12002a, control.GetServerTime() + 90, reinterpret_cast<const char*>(&kind), 4);
    EXPECT_EQ(gUIPlayerTimer.GetKind(), 2);
    EXPECT_NEAR(gUIPlayerTimer.GetLimit(), 90, 2);
    const int32_t unknownKind = 99;
    net.DispatchMsg(0x12002a, control.GetServerTime() + 10, reinterpret_cast<const char*>(&unknownKind), 4);
    EXPECT_EQ(gUIPlayerTimer.GetKind(), 2) << "a kind the panel does not know";

    // Parameter 1 refuses the start and 0 grants it.
    net.DispatchMsg(0x130009, 1, nullptr, 0);
    EXPECT_FALSE(gUIRobot.IsRunning());
    net.DispatchMsg(0x130009, 0, nullptr, 0);
    EXPECT_TRUE(gUIRobot.IsRunning());
    net.DispatchMsg(0x13000b, 0, nullptr, 0);
    EXPECT_FALSE(gUIRobot.IsRunning());

    std::string look(2476, 'L');
    // Clears the record's last byte, so that an L there can come from this test's message alone.
    gUIViewPlayer.GetRecord()[2475] = 0;
    net.DispatchMsg(0x310001, 0, look.data(), 2475);
    EXPECT_EQ(gUIViewPlayer.GetRecord()[2475], 0) << "a short record is dropped";
    net.DispatchMsg(0x310001, 0, look.data(), 2476);
    EXPECT_EQ(gUIViewPlayer.GetRecord()[2475], 'L');
    std::string pet(340, 'P');
    net.DispatchMsg(0x310002, 0, pet.data(), 339);
    EXPECT_NE(gUIViewPet.GetPetInfo()[339], 'P') << "a short record is dropped";
    net.DispatchMsg(0x310002, 0, pet.data(), 340);
    EXPECT_EQ(gUIViewPet.GetPetInfo()[339], 'P');
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

} // namespace
