// Other players as the player-sync messages bring them, through the dispatcher into real scene objects: entering
// (45 at once; 200 built over frames in their order, and those that leave before their turn), the move limits, the
// local player's own records, leaving the area and coming back without a rebuild, leaving the scene, speed and limits,
// the replay of queued moves one per frame with its mends, the record's buffs, and scene mode 2's sync records and
// one-step moves.
#include "../scene/SceneFixture.h"

#include "handlers/MsgRoutes.h"
#include "net/NetMgr.h"
#include "world/ObjectManager.h"
#include "core/DcDatabase.h"
#include "world/FightEffectData.h"
#include "world/Player.h"
#include "world/PlayerLoader.h"
#include "world/SceneControl.h"

#include "shell/GameControl.h"
#include "shell/GameFrame.h"

#include "core/Utility.h"

#include "../net/NetTestSupport.h"

#include "platform/win32/Windows.h"

#include <cstring>

namespace {

// Builds server messages as raw byte records, sends them through NetMgr's dispatcher and reads the
// outcome from the object manager, the player objects and the game's held records. An announcement
// only puts players in the global gPlayerLoadQueue; their objects appear once the "model loads"
// frame step has run, so Enter pumps frames until the queue is empty, while Announce leaves that
// to the test. Moves go through two stages as well: a dispatched move becomes a MoveRecord on its
// player, and ReplaySideMove or ReplayGridMove takes it from there. The announced players have ids
// from 100 up, so none collides with the local player's id, kMe.
constexpr int32_t kMe = 1;

// Fixed records written field by field.
template <size_t N> struct Record {
    uint8_t bytes[N] = {};
    // The width written is that of T, so callers name the type: a bare literal would be written as
    // a four-byte int over the neighbouring fields. Nothing checks the bounds; offset plus the
    // size of T must stay within N.
    template <class T> Record& Set(size_t offset, T value) {
        std::memcpy(bytes + offset, &value, sizeof value);
        return *this;
    }
    // Copies no terminator. A shorter text ends in the zeros the record starts with, but one that
    // fills the whole length runs straight into the next field.
    Record& Text(size_t offset, const char* text, size_t length) {
        std::memcpy(bytes + offset, text, std::min(std::strlen(text), length));
        return *this;
    }
};
using PlayerRecord = Record<656>;
using SyncRecord = Record<584>;

// A side-view player at level 9 with a maximum of 300 HP. Column and row are whole scene units
// here, so column 10 puts the player at x 10; the speed of 170 is divided by 85 and gives 2.0.
// Tests change single fields by chaining Set on the result.
PlayerRecord Player(int32_t id, uint16_t column, uint16_t row) {
    PlayerRecord r;
    r.Set<int32_t>(0, id).Text(4, "Walker", 17).Set<uint8_t>(21, 9).Set<int32_t>(152, 300).Set<int32_t>(160, 250);
    r.Set<uint16_t>(516, column).Set<uint16_t>(518, row).Set<int8_t>(520, 6).Set<int16_t>(564, 170);
    return r;
}

// The side-view move as it lies in the message: 4 + 2 + 2 + 4 + 1 + 1 + 2 = 16 bytes. Bytes copies
// it raw, so the order and width of the fields are the wire format, and the assertion below
// catches padding that would shift later records.
struct Move {
    int32_t id;
    uint16_t column, row;
    int32_t code;
    uint8_t unread = 0;
    int8_t type;
    uint8_t pad[2] = {};
};
static_assert(sizeof(Move) == 16);

template <class T> std::string Bytes(const std::vector<T>& records) {
    return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(T));
}

class PlayerSyncTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // A skip inside the base SetUp returns only from that function, so it has to be asked for
        // here before the scene is used. TearDown asks again for the same reason.
        if (IsSkipped()) return;
        InstallMsgRoutes();
        net.SetClientForTest(&client, true);
        game.SetInWorld(true);
        SDK::IEntity* entity = scene->CreateEntity("role.1");
        std::weak_ptr<CBaseObject> out;
        objects.AddObject("role.1", entity, true, 5, out, true);
        me = std::dynamic_pointer_cast<CPlayer>(out.lock());
        ASSERT_TRUE(me);
        me->SetID(kMe);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            // The fixture's own reference goes first, so that RemoveAllObject can release the
            // player while the scene still exists. The client is unhooked because it is declared
            // after net and therefore destroyed before it.
            me.reset();
            objects.RemoveAllObject();
            net.SetClientForTest(nullptr, false);
        }
        SceneFixture::TearDown();
    }

    // The announcement, then frames until every player it announced is built.
    template <size_t N> void Enter(const std::vector<Record<N>>& records) {
        Announce(records);
        // Ends only when the queue has drained, so each pass relies on Frame making progress. If
        // the step did nothing, this would loop forever.
        while (gPlayerLoadQueue.Size() > 0)
            Frame();
    }
    // N is the record size on the wire: both the 656-byte and the 584-byte records go out under
    // this one message id, with the record count passed beside the payload size.
    template <size_t N> void Announce(const std::vector<Record<N>>& records) {
        std::string payload;
        for (const Record<N>& r : records)
            payload.append(reinterpret_cast<const char*>(r.bytes), N);
        net.DispatchMsg(0x120009, int32_t(records.size()), payload.data(), int32_t(payload.size()));
    }
    // The client frame's model loads.
    void Frame() {
        static const std::vector<FrameStep> steps = DefaultFrameSteps();
        // The step is found by its name and no other step runs, which keeps the rest of the client
        // frame out of these tests. If the step were renamed, nothing would run here and Enter
        // would never return.
        for (const FrameStep& step : steps)
            if (std::string(step.name) == "model loads") step.run(0.025f, 0.025f);
    }
    void Ids(uint32_t msgId, std::vector<int32_t> ids) {
        const std::string payload = Bytes(ids);
        net.DispatchMsg(msgId, int32_t(ids.size()), payload.data(), int32_t(payload.size()));
    }
    void Moves(uint32_t msgId, const std::vector<Move>& moves) {
        const std::string payload = Bytes(moves);
        net.DispatchMsg(msgId, int32_t(moves.size()), payload.data(), int32_t(payload.size()));
    }
    // Gives null both when the manager has no object under the id's key and when the object there
    // is not a CPlayer, so tests use it to check for absence too.
    std::shared_ptr<CPlayer> Find(int32_t id) {
        char key[32];
        std::weak_ptr<CBaseObject> found;
        objects.GetObject(CObjectManager::MakeRoleKey(id, key), found);
        return std::dynamic_pointer_cast<CPlayer>(found.lock());
    }
    static float X(CBaseObject& object) {
        float x, y, z;
        object.GetPosition(&x, &y, &z);
        return x;
    }

    CUtility utility;
    CGameControl game;
    CObjectManager objects;
    CSceneControl control;
    NetMgr net;
    FakeNetClient client;
    std::shared_ptr<CPlayer> me;
};

TEST_F(PlayerSyncTest, FortyFivePlayersEnterAndOnlyFortyMovesOfAMessageQueue) {
    std::vector<PlayerRecord> players;
    for (int32_t i = 0; i < 45; ++i)
        players.push_back(Player(100 + i, uint16_t(10 + i), 20));
    // The title is 40 characters long and starts at 585, so it runs past 619, where the second
    // title begins. The first title can hold only 619 - 585 = 34 characters, which is the text
    // expected below.
    players[3].Set<uint8_t>(566, 4 | 1).Text(585, "Herbs and more herbs for every traveller", 60);
    Enter(players);
    for (int32_t i = 0; i < 45; ++i)
        ASSERT_TRUE(Find(100 + i)) << "all 45 are made, " << 100 + i;
    std::shared_ptr<CPlayer> first = Find(100);
    EXPECT_EQ(first->GetLevel(), 9);
    EXPECT_EQ(first->GetMaxHP(), 300);
    EXPECT_NEAR(first->GetMoveSpeed(), 2.0f, 0.001f) << "speed 170 / 85";
    EXPECT_EQ(first->GetMoveRecords().size(), 1u) << "the entry's first move record";
    std::shared_ptr<CPlayer> stall = Find(103);
    EXPECT_TRUE(stall->IsStallSignShown());
    EXPECT_EQ(stall->GetPartWindowText(1), "Herbs and more herbs for every tra") << "cut at the second title (619)";
    EXPECT_FALSE(stall->GetMoveFlag());
    EXPECT_EQ(me->GetFightTargetCount(), 0u) << "the test scene is of no map type";

    std::vector<Move> moves;
    // Each player is sent one column further than it entered. The 40th record belongs to id 139
    // and the 41st to id 140, so those two ids show the cut: one has its entry record plus this
    // move, the other only its entry record.
    for (int32_t i = 0; i < 45; ++i)
        moves.push_back({100 + i, uint16_t(11 + i), 20, 0, 0, 4});
    Moves(0x120001, moves);
    EXPECT_EQ(Find(139)->GetMoveRecords().size(), 2u);
    EXPECT_EQ(Find(140)->GetMoveRecords().size(), 1u) << "records past the 40th are dropped";
    const MoveRecord& queued = Find(100)->GetMoveRecords().back();
    EXPECT_EQ(queued.nDirection, 4);
    EXPECT_EQ(queued.nMsgId, 0x120001);
    EXPECT_FLOAT_EQ(queued.x, 11.0f);
    // A move of type 0 is dropped with a warning, not a fatal report; the records after it still queue.
    Moves(0x120002, {{100, 12, 20, 0, 0, 0}, {101, 12, 20, 0, 0, 6}});
    EXPECT_EQ(Find(100)->GetMoveRecords().size(), 2u);
    // Three for id 101: the entry's record, the 0x120001 move and this one.
    EXPECT_EQ(Find(101)->GetMoveRecords().size(), 3u);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(PlayerSyncTest, TwoHundredEnteringAreBuiltOverFramesInOrderThenShownAndPicked) {
    constexpr int32_t kFirst = 1000, kCount = 200;
    // Five messages of 40 players each, all sent before any frame runs, so the queue has to keep
    // its order across messages. Columns repeat after 90 players: i = 95 stands at column 15, the
    // same as i = 5.
    for (int32_t first = 0; first < kCount; first += 40) {
        std::vector<PlayerRecord> players;
        for (int32_t i = first; i < first + 40; ++i)
            players.push_back(Player(kFirst + i, uint16_t(10 + i % 90), 20));
        Announce(players);
    }
    // Has to hold before the loop below, which gets the number built by subtracting the queue's
    // size from kCount in unsigned arithmetic.
    ASSERT_EQ(gPlayerLoadQueue.Size(), size_t(kCount));
    EXPECT_NE(game.FindPlayerInfo(kFirst + kCount - 1, false), nullptr) << "the records are held at once";
    EXPECT_FALSE(Find(kFirst)) << "no object before its frame: nothing to show, pick or target";
    size_t built = 0;
    while (gPlayerLoadQueue.Size() > 0) {
        Frame();
        const size_t now = size_t(kCount) - gPlayerLoadQueue.Size();
        // Also ends the test if a frame builds nothing, where the loop would otherwise spin
        // without end.
        ASSERT_GT(now, built) << "every frame builds at least one";
        // In the order of the announcement: the built ones are the first ones.
        for (size_t k = built; k < now; ++k)
            ASSERT_TRUE(Find(kFirst + int32_t(k))) << k;
        if (now < size_t(kCount)) ASSERT_FALSE(Find(kFirst + int32_t(now)));
        built = now;
    }
    for (int32_t i = 0; i < kCount; ++i) {
        std::shared_ptr<CPlayer> player = Find(kFirst + i);
        ASSERT_TRUE(player) << i;
        EXPECT_TRUE(player->GetShowFlag()) << i;
        EXPECT_FLOAT_EQ(X(*player), float(10 + i % 90)) << i;
        // The entity is passed in directly, so players sharing a column do not hide one another
        // from the pick.
        control.SelectObject(WM_LBUTTONDOWN, player->GetEntity(), 0, 0);
        EXPECT_EQ(me->GetAttackObject().lock(), player) << "picked and targeted: " << i;
    }
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(PlayerSyncTest, LeavingBeforeItsTurnAndComingBack) {
    Announce(std::vector<PlayerRecord>{Player(700, 5, 20), Player(701, 6, 20), Player(702, 7, 20)});
    // The three players take three ways out: 700 leaves the area and stays away, 701 leaves the
    // scene, and 702 leaves the area but is announced again before its turn.
    Ids(0x120012, {700, 702}); // out of the area before being built
    Ids(0x12000c, {701});      // out of the scene
    Announce(std::vector<PlayerRecord>{Player(702, 9, 20).Set<int32_t>(152, 450)}); // back, with a new record
    while (gPlayerLoadQueue.Size() > 0)
        Frame();
    std::shared_ptr<CPlayer> left = Find(700);
    ASSERT_TRUE(left) << "built from its record, which stays";
    EXPECT_FALSE(left->GetShowFlag());
    EXPECT_FLOAT_EQ(X(*left), 10000.0f);
    EXPECT_FALSE(Find(701)) << "its record went with it";
    EXPECT_EQ(game.FindPlayerInfo(701, false), nullptr);
    std::shared_ptr<CPlayer> back = Find(702);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->GetShowFlag());
    EXPECT_FLOAT_EQ(X(*back), 9.0f) << "built from the later record";
    EXPECT_EQ(back->GetMaxHP(), 450);
    // Coming back into the area later shows it without a rebuild.
    Enter(std::vector<PlayerRecord>{Player(700, 8, 20)});
    // The test still holds the old object, so its address cannot be reused and equal pointers
    // prove that nothing was rebuilt.
    EXPECT_EQ(Find(700), left);
    EXPECT_TRUE(left->GetShowFlag());
}

TEST_F(PlayerSyncTest, TheLocalPlayersOwnRecordsAndCode209) {
    me->SetPosition(3, 0, 0);
    // SetUp or SetPosition may already have left records, so the count is compared with this one
    // rather than with zero.
    const size_t own = me->GetMoveRecords().size();
    Moves(0x120001, {{kMe, 30, 2, 0, 0, 4}});
    Moves(0x120004, {{kMe, 30, 2, 2, 0, 4}});
    EXPECT_FLOAT_EQ(X(*me), 3.0f) << "the server's echo of the own moves is ignored";
    EXPECT_EQ(me->GetMoveRecords().size(), own);
    Moves(0x120004, {{kMe, 30, 2, 209, 0, 4}});
    EXPECT_FLOAT_EQ(X(*me), 30.0f) << "code 209 puts the local player there";
}

TEST_F(PlayerSyncTest, LeavingTheAreaAndComingBackKeepsTheObjectLeavingTheSceneReleasesIt) {
    Enter(std::vector<PlayerRecord>{Player(200, 5, 20)});
    std::shared_ptr<CPlayer> walker = Find(200);
    ASSERT_TRUE(walker);
    me->SetAttackObject(walker);
    // Id 999 was never announced: an unknown id in the list must be passed over without a fatal
    // report, which the last line checks.
    Ids(0x120012, {200, 999});
    // The test's own pointer keeps the walker alive, so an expired target means the reference was
    // cleared, not that the object died.
    EXPECT_TRUE(me->GetAttackObject().expired()) << "the target left the area";
    EXPECT_FALSE(walker->GetShowFlag());
    EXPECT_FLOAT_EQ(X(*walker), 10000.0f);
    ASSERT_NE(game.FindPlayerInfo(200, false), nullptr) << "the record stays";

    Enter(std::vector<PlayerRecord>{Player(200, 8, 20).Set<int32_t>(152, 400)});
    EXPECT_EQ(Find(200), walker) << "shown again, not rebuilt";
    EXPECT_TRUE(walker->GetShowFlag());
    EXPECT_FLOAT_EQ(X(*walker), 8.0f);
    EXPECT_EQ(walker->GetMaxHP(), 400);

    Ids(0x12000c, {200});
    EXPECT_FALSE(Find(200));
    EXPECT_EQ(game.FindPlayerInfo(200, false), nullptr);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(PlayerSyncTest, SpeedAndLimitsAndTheirSize) {
    Enter(std::vector<PlayerRecord>{Player(300, 5, 20)});
    // The second word packs the speed in its low 16 bits and the limits above them: bit 16 forbids
    // moving, bit 17 forbids skills. Here 255 / 85 gives speed 3.0 with moving barred and skills
    // still allowed; column 9 also moves the player to x 9.
    const int32_t other[] = {300, int32_t(1u << 16 | 255), 9, 20};
    net.DispatchMsg(0x120014, 1, reinterpret_cast<const char*>(other), 16);
    std::shared_ptr<CPlayer> walker = Find(300);
    EXPECT_NEAR(walker->GetMoveSpeed(), 3.0f, 0.001f);
    EXPECT_FALSE(walker->GetMoveFlag());
    EXPECT_TRUE(walker->GetUseSkillFlag());
    EXPECT_FLOAT_EQ(X(*walker), 9.0f);
    // For the local player the values are read back from the fight unit data, where the speed
    // stays undivided at 85.
    const int32_t own[] = {kMe, int32_t(1u << 17 | 85), 4, 20};
    net.DispatchMsg(0x120014, 1, reinterpret_cast<const char*>(own), 16);
    EXPECT_EQ(game.m_pFightUnitData->nMoveSpeed, 85);
    EXPECT_EQ(game.m_pFightUnitData->nNoSkill, 1);
    EXPECT_EQ(game.m_pFightUnitData->nNoMove, 0);
    net.DispatchMsg(0x120014, 1, reinterpret_cast<const char*>(other), 15);
    EXPECT_FALSE(pErrorReporter->IsFatal()) << "a wrong size is dropped";
}

TEST_F(PlayerSyncTest, SideReplayTakesOneRecordPerFrameAndDropsANonDirection) {
    Enter(std::vector<PlayerRecord>{Player(400, 5, 20)});
    std::shared_ptr<CPlayer> walker = Find(400);
    // Entering has already queued one record; it is taken first so that the counts below cover
    // only the records pushed here.
    ASSERT_TRUE(walker->ReplaySideMove()) << "the entry's record first";
    walker->PushMoveRecord({6, -20, 0, 4, 0, 0x120001});
    walker->PushMoveRecord({7, -20, 0, 9, 0, 0x120001});
    walker->PushMoveRecord({8, -20, 0, 6, 0, 0x120002});
    ASSERT_TRUE(walker->ReplaySideMove());
    EXPECT_EQ(walker->GetType(), 4) << "walking right";
    EXPECT_EQ(walker->GetMoveRecords().size(), 2u) << "one record per frame";
    // False does not mean an empty queue: this call consumes the bad record without replaying it.
    // The waiting jump end further down also gives false, but there the record stays queued.
    EXPECT_FALSE(walker->ReplaySideMove()) << "direction 9 is dropped";
    ASSERT_TRUE(walker->ReplaySideMove()) << "and the move after it still replays";
    EXPECT_EQ(walker->GetType(), 6);
    EXPECT_FLOAT_EQ(X(*walker), 8.0f);
    // A jump's end waits while the jump runs.
    walker->PushMoveRecord({8, -20, 0, 6, 2, 0x120004});
    walker->PushMoveRecord({8, -20, 0, 6, 32, 0x120004});
    ASSERT_TRUE(walker->ReplaySideMove());
    ASSERT_TRUE(walker->GetIsJump());
    EXPECT_FALSE(walker->ReplaySideMove());
    EXPECT_EQ(walker->GetMoveRecords().size(), 1u);
}

TEST_F(PlayerSyncTest, TheRecordsBuffsBelowTwentyAreApplied) {
    // A count of 20 or more applies no buffs at all instead of being cut to 19, and a negative
    // count does the same.
    const struct {
        int32_t count;
        size_t applied;
    } cases[] = {{3, 3}, {19, 19}, {20, 0}, {21, 0}, {-1, 0}};
    // Buffs read their effects from the shipped Fight.dc (effect 0 has no row: the buff shows nothing but is kept).
    CFightEffectData::Database().Close();
    ASSERT_TRUE(CFightEffectData::Database().Open("./media/Fight.dc", DC_OPEN_READONLY, true));
    for (const auto& c : cases) {
        PlayerRecord record = Player(500, 5, 20);
        record.Set<int32_t>(180, c.count);
        // All 20 slots are filled whatever the count, so only the count field decides the result.
        // Slots are 16 bytes apart from 184 on, with the buff's id four bytes in: slot 2 has its
        // id at 184 + 32 + 4 = 220.
        for (int32_t i = 0; i < 20; ++i)
            record.Set<int32_t>(184 + 16 * size_t(i) + 4, 41000 + i);
        // Clears the previous case's buffs, which would otherwise be counted again.
        me->TakeOffAllBuffs();
        me->LoadPlayerBuffInfo(reinterpret_cast<const sql_load_char_list_t*>(record.bytes));
        EXPECT_EQ(me->GetBuffs().size(), c.applied) << c.count;
    }
    me->TakeOffAllBuffs();
    CFightEffectData::Database().Close();
}

TEST_F(PlayerSyncTest, ModeTwoRebuildsOnANewLookAndWalksOneStepMovesOnTheGrid) {
    std::string sceneName;
    // The scene has to change before anything is announced, since the units differ: in mode 2 a
    // grid step is 0.05, so column 100 stands at x 5.0, where the side view would put it at 100.
    ASSERT_TRUE(control.ApplyMapLink(103, sceneName));
    ASSERT_EQ(control.GetCameraMode(), 2);
    SyncRecord sync;
    sync.Set<int32_t>(0, 600).Set<int32_t>(24, 1001).Set<uint16_t>(516, 100).Set<uint16_t>(518, 60);
    sync.Set<int16_t>(572, 40);
    Announce(std::vector<SyncRecord>{sync});
    EXPECT_FALSE(Find(600)) << "built on a frame, not in the handler";
    EXPECT_EQ(gPlayerLoadQueue.Size(), 1u);
    while (gPlayerLoadQueue.Size() > 0)
        Frame();
    std::shared_ptr<CPlayer> walker = Find(600);
    ASSERT_TRUE(walker);
    EXPECT_NEAR(walker->GetMoveSpeed(), 2.0f, 0.001f) << "speed 40 x 0.05";
    EXPECT_FLOAT_EQ(X(*walker), 5.0f);

    sync.Set<uint16_t>(516, 120);
    Enter(std::vector<SyncRecord>{sync});
    EXPECT_EQ(Find(600), walker) << "the same look only updates";
    EXPECT_FLOAT_EQ(X(*walker), 6.0f);
    // Only this field differs from the record before, so the rebuild is down to it alone.
    sync.Set<int32_t>(28, 3);
    Enter(std::vector<SyncRecord>{sync});
    ASSERT_TRUE(Find(600));
    // The old player is still held by the test, so the new one cannot have landed at the same
    // address.
    EXPECT_NE(Find(600), walker) << "a new look builds the player again";
    walker = Find(600);

    // Twelve bytes on the wire: a four-byte id and four two-byte fields. In steps of 0.05, a = 200
    // becomes x 10.0 and b = 80 becomes z 4.0.
    const struct {
        int32_t id;
        uint16_t a, b, c;
        uint16_t pad;
    } step{600, 200, 80, 0, 0};
    // Uses up the records left by the announcements, so that the one counted next is the step's
    // own.
    while (walker->ReplayGridMove()) {
    }
    net.DispatchMsg(0x400001, 1, reinterpret_cast<const char*>(&step), 12);
    ASSERT_EQ(walker->GetMoveRecords().size(), 1u);
    EXPECT_EQ(walker->GetMoveRecords().front().nDirection, 0);
    ASSERT_TRUE(walker->ReplayGridMove());
    EXPECT_FLOAT_EQ(walker->GetTargetPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(walker->GetTargetPosition().z, 4.0f);
    EXPECT_TRUE(client.sent.empty()) << "another player's target is not sent";
    Ids(0x12000c, {600});
    EXPECT_FALSE(Find(600));
    EXPECT_EQ(game.FindSyncPlayerInfo(600, false), nullptr);
}

} // namespace

namespace {

TEST_F(PlayerSyncTest, AStoppedPlayersTranslationEndsAndALaterFightRecordSetsTheOwnLevel) {
    Enter(std::vector<PlayerRecord>{Player(300, 5, 20)});
    std::shared_ptr<CPlayer> walker = Find(300);
    ASSERT_TRUE(walker);
    ASSERT_TRUE(walker->LoadTranslation("0,0:5,0:1:0", 6));
    walker->StartTranslation(6, nullptr);
    ASSERT_TRUE(walker->GetTranslation().active);
    // May move: the dash goes on; may not move: it ends where the server put him.
    const int32_t free[] = {300, 170, 5, 20};
    net.DispatchMsg(0x120014, 1, reinterpret_cast<const char*>(free), 16);
    EXPECT_TRUE(walker->GetTranslation().active);
    // The speed is the same as in the message before; only bit 16 is new, so that bit is what ends
    // the translation.
    const int32_t stopped[] = {300, int32_t(1u << 16 | 170), 5, 20};
    net.DispatchMsg(0x120014, 1, reinterpret_cast<const char*>(stopped), 16);
    EXPECT_FALSE(walker->GetTranslation().active);

    // A fight record after the scene entry: head, no buffs, 14 attributes, 8 values, no skills, entries or cooldowns.
    std::vector<int32_t> record(32, 0);
    record[0] = record[2] = 300;
    // The level has to reach two places, the stored fight data and the live player object, and
    // both are checked below.
    record[4] = 17;
    net.DispatchMsg(0x220101, 0, reinterpret_cast<const char*>(record.data()), int32_t(record.size() * 4));
    EXPECT_EQ(game.m_pFightUnitData->stUnit.nLevel, 17);
    EXPECT_EQ(me->GetLevel(), 17);
}

} // namespace
