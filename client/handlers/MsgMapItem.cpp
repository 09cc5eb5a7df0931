// The fight family's map drops: drops added, picked by a player or a pet, and removed, into the map item manager.
#include "handlers/MsgFight.h"

#include "handlers/PayloadCheck.h"
#include "world/BaseObject.h"
#include "world/MapItem.h"
#include "world/ObjectManager.h"

#include "core/DebugLog.h"
#include "core/ReportedStep.h"
#include "net/NetMgr.h"

#include <algorithm>
#include <cstring>

namespace {

// 36 bytes per drop on the map.
#pragma pack(push, 1)
struct MapDropRecord {
    int32_t nIndex;
    int32_t nItemId;
    int32_t nOwnerId;
    int32_t nDropTime;
    uint16_t wX;
    uint16_t wY;
    int32_t nTeamOwners[3];
    int8_t chClass;
    int8_t chTeamOwnerCount;
    uint8_t reserved[2];
};
#pragma pack(pop)
// Records are copied straight out of the payload, so the packed size must match it: 16 bytes of
// ids and time, 4 of position, 12 of team owners and 4 of class, count and filler.
static_assert(sizeof(MapDropRecord) == 36);

// The drop's index is at byte 0 and the picker's id at byte 4.
constexpr int32_t kPickRecordSize = 8;

// Gives 0 when there is no local player, which IsMine takes as nobody.
int32_t MyId() {
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    return me ? me->GetID() : 0;
}

bool IsMine(const MapDropRecord& record, int32_t me) {
    // Without this test a record whose owner is 0 would count as ours while no local player
    // exists.
    if (!me) return false;
    if (record.nOwnerId == me) return true;
    // The record holds three further owners, whatever count it claims.
    const int32_t count = std::clamp<int32_t>(record.chTeamOwnerCount, 0, 3);
    return std::find(record.nTeamOwners, record.nTeamOwners + count, me) != record.nTeamOwners + count;
}

} // namespace

namespace MsgFight {

bool OnMapItemAdd(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!CheckPayloadMinimum("MsgFight::OnMapItemAdd", msgId, pchData, ulLen, 0)) return false;
    const int32_t me = MyId();
    // A trailing part of a record is not read.
    for (int32_t offset = 0; offset + int32_t(sizeof(MapDropRecord)) <= ulLen; offset += sizeof(MapDropRecord)) {
        MapDropRecord record;
        std::memcpy(&record, pchData + offset, sizeof record);
        MapItemEntry entry;
        entry.nIndex = record.nIndex;
        entry.nItemId = record.nItemId;
        entry.byState = IsMine(record, me) ? MAPITEM_FREE : MAPITEM_RESERVED;
        // A class below 5 or a drop time of -1 sets the flag; class 5 with a time of 300 leaves it
        // 0.
        entry.byDim = (record.chClass < 5 || record.nDropTime == -1) ? 1 : 0;
        entry.nDropTime = record.nDropTime;
        entry.nX = record.wX;
        entry.nY = record.wY;
        DebugPrint("map item id:%d, idx:%d x:%d, y:%d,duration time:%d\n", int(record.nItemId), int(record.nIndex),
                   int(record.wX), int(record.wY), int(record.nDropTime));
        gMapItemManager.AddItem(entry);
    }
    return true;
}

bool OnMapItemPairs(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    // Message 0x2000c carries picks made by pets; any other id arriving here counts as picks by
    // players.
    const bool byPet = msgId == 0x2000c;
    // The product is taken in 64 bits: 536870912 records of 8 bytes would wrap to 0 in 32 bits and
    // pass the test.
    if (dwParam < 0 || (dwParam > 0 && !pchData) || int64_t(dwParam) * kPickRecordSize > ulLen) {
        WarnPayloadDropped("MsgFight::OnMapItemPairs", msgId, ulLen, "shorter than its pick records");
        return false;
    }
    const int32_t me = MyId();
    for (int32_t i = 0; i < dwParam; ++i) {
        const int32_t index = PayloadInt(pchData + i * kPickRecordSize);
        const int32_t picker = PayloadInt(pchData + i * kPickRecordSize + 4);
        // A negative index is passed over whole, so it lifts no lock either.
        if (index < 0) continue;
        REPORTED_STEP(gMapItemManager.PickItem(index, picker, byPet));
        // Our own pick releases the matching request lock, 0x20017 for the pet and 0x20006 for the
        // player; another player's pick leaves it alone.
        if (picker == me && pNet) pNet->UnlockMsg(byPet ? 0x20017 : 0x20006);
    }
    return true;
}

bool OnMapItemRemoveList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    // The division drops a remainder, so 10 bytes with a count of 2 are accepted and two ids are
    // read. A null payload is refused even for a count of 0.
    if (!pchData || ulLen / int32_t(sizeof(int32_t)) != dwParam) {
        WarnPayloadDropped("MsgFight::OnMapItemRemoveList", msgId, ulLen, "ulLen/sizeof(int) == nNum");
        return false;
    }
    for (int32_t i = 0; i < dwParam; ++i)
        gMapItemManager.RemoveItem(PayloadInt(pchData + i * sizeof(int32_t)));
    return true;
}

} // namespace MsgFight
