/*
 * Checks the client's store of character data: who owns a record after it is handed over, how
 * quest flags are packed, and how stored values reach the panels. Five tests work on a local
 * CLocalCharData directly. The last goes through the MsgLogin handlers, which fill a CGameControl
 * and refuse bodies whose length does not fit.
 */
#include "tests/net/NetTestSupport.h"

#include "handlers/MsgLogin.h"
#include "net/DispatchTargets.h"
#include "shell/GameControl.h"
#include "shell/LocalCharData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

namespace {

// Heap-allocated because a store may keep or free the pointer; mark tells two records with the
// same id apart.
sql_load_char_list_t* MakePlayer(int id, uint8_t mark) {
    auto* p = new sql_load_char_list_t();
    p->nId = id;
    p->byData[0] = mark;
    return p;
}

TEST(LocalCharData, StorePlayerInfoKeepsTheFirstRecordAndCopiesTheSecond) {
    CLocalCharData data;
    sql_load_char_list_t* first = MakePlayer(5, 1);
    sql_load_char_list_t* second = MakePlayer(5, 2);
    data.StorePlayerInfo(first);
    // The id is already present, so the contents are copied into the first record, whose address
    // stays valid; second is not adopted.
    data.StorePlayerInfo(second);
    EXPECT_EQ(data.FindPlayerInfo(5, false), first);
    EXPECT_EQ(first->byData[0], 2);
    delete second; // the caller keeps its own

    // Passing true also removes the record from the store and hands ownership to the caller.
    sql_load_char_list_t* taken = data.FindPlayerInfo(5, true);
    EXPECT_EQ(taken, first);
    EXPECT_EQ(data.FindPlayerInfo(5, false), nullptr);
    data.ClearPlayerInfos(); // no longer owns it
    delete taken;
}

TEST(LocalCharData, SecondSyncStoreOfAnIdFreesTheFirst) {
    // Run under AddressSanitizer's leak check, a kept first record would show.
    CLocalCharData data;
    data.StoreSyncPlayerInfo(MakePlayer(9, 1));
    sql_load_char_list_t* second = MakePlayer(9, 2);
    data.StoreSyncPlayerInfo(second);
    data.StoreSyncPlayerInfo(second); // the same record again is not freed
    EXPECT_EQ(data.FindSyncPlayerInfo(9, false), second);
    EXPECT_EQ(data.m_mapSyncPlayerInfo.size(), 1u);
    data.StoreSyncPlayerInfo(nullptr);
}

TEST(LocalCharData, FinishedQuestBits) {
    CLocalCharData data;
    struct Case {
        int quest;
        int word;
        int bit;
    };
    // The bit index is quest - 14001, split into 32-bit words: 16048 gives 2047, which is word 63,
    // bit 31.
    const Case cases[] = {{14001, 0, 0}, {14033, 1, 0}, {16048, 63, 31}};
    for (const Case& c : cases) {
        std::memset(data.m_byBaseExtra, 0, sizeof(data.m_byBaseExtra));
        data.SetQuestFinished(c.quest, true);
        uint32_t word;
        // The flags start at byte 80; comparing the whole word also shows that no other bit in it
        // was set.
        std::memcpy(&word, data.m_byBaseExtra + 80 + c.word * 4, 4);
        EXPECT_EQ(word, 1u << c.bit) << c.quest;
        EXPECT_TRUE(data.IsQuestFinished(c.quest));
        EXPECT_FALSE(data.IsQuestFinished(c.quest + 1));
    }
    // Index 2048 lies past the last flag, so the answer is false.
    EXPECT_FALSE(data.IsQuestFinished(16049));
}

TEST(LocalCharData, FriendsAndServerTime) {
    CLocalCharData data;
    FriendRecord a, b, c;
    a.nId = 1;
    b.nId = 2;
    c.nId = 3;
    data.m_vecFriends = {a, b, c};
    FriendRecord* found = nullptr;
    data.GetFriendInfo(4, &found);
    EXPECT_EQ(found, nullptr);
    data.GetFriendInfo(2, &found);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->nId, 2);
    data.RemoveFriendInfo(2);
    ASSERT_EQ(data.m_vecFriends.size(), 2u);
    EXPECT_EQ(data.m_vecFriends[1].nId, 3);

    data.m_nServerTimeDiff = -100;
    // The clock is read twice, and a second may tick over in between.
    EXPECT_NEAR(data.GetServerTime(), static_cast<int32_t>(std::time(nullptr)) - 100, 1);
}

int g_mailPoints = -1;
int g_offline = 0;

TEST(LocalCharData, ApplyMyValuesFeedsThePanels) {
    CLocalCharData data;
    gDispatchTargets.SetMailPointNum = [](int32_t points) { g_mailPoints = points; };
    gDispatchTargets.SetOfflineTime = [](int32_t seconds) { g_offline = seconds; };
    data.m_nArrMyValues[4] = 12;
    data.m_nArrMyValues[8] = 500;
    data.m_nArrMyValues[9] = 300;
    data.m_nArrMyValues[10] = 100;
    data.m_nArrMyValues[2] = static_cast<int32_t>(std::time(nullptr)) - 10; // expired: no timed state (no player)
    data.ApplyMyValues();
    EXPECT_EQ(g_mailPoints, 12);
    // 200 is none of the stored values, so the target receives a computed result, not a raw slot.
    EXPECT_EQ(g_offline, 200);
    // The targets are global; resetting them keeps these lambdas out of later tests.
    gDispatchTargets = DispatchTargets();
}

TEST(LocalCharData, OwnRecordHandlersCheckTheirLengths) {
    CGameControl control;
    NetLogCapture log;
    std::vector<char> params(800);
    int32_t seven = 7;
    std::memcpy(params.data() + 4 * 3, &seven, 4);
    EXPECT_TRUE(MsgLogin::OnInitParam(0x100019, 0, params.data(), 800));
    EXPECT_EQ(control.m_nArrMyValues[3], 7);
    EXPECT_FALSE(MsgLogin::OnInitParam(0x100019, 0, params.data(), 799));
    EXPECT_EQ(log.Count("WARNING: MsgLogin::OnInitParam dropped message 0x100019 (799 bytes)"), 1);

    std::vector<char> roles(2 * sizeof(RoleRecord));
    int32_t ids[] = {20, 10};
    std::memcpy(roles.data(), &ids[0], 4);
    std::memcpy(roles.data() + sizeof(RoleRecord), &ids[1], 4);
    EXPECT_TRUE(MsgLogin::OnRoleList(0x110004, 2, roles.data(), static_cast<int32_t>(roles.size())));
    // The ids went in as 20, 10 and come out with 10 first, so arrival order is not kept.
    ASSERT_EQ(control.m_vecRoles.size(), 2u);
    EXPECT_EQ(control.m_vecRoles[0]->nId, 10);
    // Three records are announced but the bytes hold two; the refusal leaves the earlier list in
    // place.
    EXPECT_FALSE(MsgLogin::OnRoleList(0x110004, 3, roles.data(), static_cast<int32_t>(roles.size())));
    EXPECT_EQ(control.m_vecRoles.size(), 2u);

    // The buffer holds just 800 bytes, so the length has to be refused before the body is read
    // that far.
    EXPECT_FALSE(MsgLogin::OnPlayerFightUnitData(0x220101, 0, params.data(), 3649));
    EXPECT_FALSE(MsgLogin::OnPlayerFightUnitData(0x220101, 0, params.data(), 100));
}

} // namespace
