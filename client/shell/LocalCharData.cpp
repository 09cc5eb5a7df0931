/*
 * Keeps the local player's data and the clock values derived from the server's time messages.
 * Message data comes in through the Store and Set methods, which settle who owns each record.
 * ApplyMyValues then passes the numeric values on to the buffs and panels. SetServerClock stores
 * two offsets, one against the wall clock and one against the engine timer, and GetServerTime and
 * GetGameTime add them back on each call. ResetLocalCharData empties the account data before
 * another login and also serves the destructor.
 */
#include "shell/LocalCharData.h"

#include "handlers/MsgFight.h"
#include "net/DispatchTargets.h"
#include "net/NetLog.h"
#include "shell/GameControl.h"
#include "world/ObjectManager.h"

#include <OgreRoot.h>
#include <OgreTimer.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>
#include <ctime>

namespace {

constexpr int kFirstQuest = 14001;
constexpr int kLastQuest = 16048;
// The 2048 quest bits take 256 bytes, so they fill bytes 80 to 335 of the 420 in m_byBaseExtra.
constexpr int kQuestBitsOffset = 80;

// Looks up with find, not operator[], so an unknown id adds no null entry. With erase the record
// itself is not freed: the caller must delete it.
template <class Map> sql_load_char_list_t* FindIn(Map& map, int id, bool erase) {
    auto it = map.find(id);
    if (it == map.end()) return nullptr;
    sql_load_char_list_t* record = it->second;
    if (erase) map.erase(it);
    return record;
}

} // namespace

uint32_t EngineTimerMilliseconds() {
    if (Ogre::Root* root = Ogre::Root::getSingletonPtr())
        if (Ogre::Timer* timer = root->getTimer()) return static_cast<uint32_t>(timer->getMilliseconds());
    // Set on the first call that finds no engine timer, so this clock starts near 0 and not at the
    // engine timer's zero.
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// The fight record is allocated once and freed only in the destructor; a reset leaves it in place,
// so the pointer stays valid across logins.
CLocalCharData::CLocalCharData() : m_pFightUnitData(new PlayerFightUnitData()) {}

CLocalCharData::~CLocalCharData() {
    ResetLocalCharData();
    delete m_pFightUnitData;
}

int32_t CLocalCharData::GetServerTime() const {
    // The sum is made in unsigned arithmetic because signed overflow would be undefined.
    return static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr)) + static_cast<uint32_t>(m_nServerTimeDiff));
}

sql_load_char_list_t* CLocalCharData::FindPlayerInfo(int id, bool erase) {
    return FindIn(m_mapPlayerInfo, id, erase);
}

sql_load_char_list_t* CLocalCharData::FindSyncPlayerInfo(int id, bool erase) {
    return FindIn(m_mapSyncPlayerInfo, id, erase);
}

void CLocalCharData::StorePlayerInfo(sql_load_char_list_t* record) {
    if (!record) return;
    auto it = m_mapPlayerInfo.find(record->nId);
    if (it == m_mapPlayerInfo.end()) {
        // From here on the map frees the record, so the caller must not.
        m_mapPlayerInfo[record->nId] = record;
    } else if (it->second != record) {
        // The stored record keeps its address, so pointers to it stay valid while its contents
        // change. The test above skips a record passed in again, since memcpy must not copy onto
        // itself.
        std::memcpy(it->second, record, sizeof(sql_load_char_list_t));
    }
}

void CLocalCharData::StoreSyncPlayerInfo(sql_load_char_list_t* record) {
    if (!record) return;
    sql_load_char_list_t*& slot = m_mapSyncPlayerInfo[record->nId];
    // The map owns its records: replacing one frees the earlier (the design only dropped it from the map).
    if (slot && slot != record) delete slot;
    slot = record;
}

// Both maps delete what they hold, so a record may be in only one of them at a time.
void CLocalCharData::ClearPlayerInfos() {
    for (auto& entry : m_mapPlayerInfo)
        delete entry.second;
    for (auto& entry : m_mapSyncPlayerInfo)
        delete entry.second;
    m_mapPlayerInfo.clear();
    m_mapSyncPlayerInfo.clear();
}

void CLocalCharData::GetFriendInfo(int id, FriendRecord** out) {
    NetLogLine("GetFriendInfo id is:%d", id);
    if (!out) return;
    for (FriendRecord& record : m_vecFriends)
        if (record.nId == id) {
            *out = &record;
            return;
        }
}

void CLocalCharData::RemoveFriendInfo(int id) {
    auto it =
        std::find_if(m_vecFriends.begin(), m_vecFriends.end(), [&](const FriendRecord& r) { return r.nId == id; });
    // Later friends move down one place, so pointers obtained from GetFriendInfo must not be used
    // after this.
    if (it != m_vecFriends.end()) m_vecFriends.erase(it);
}

void CLocalCharData::SetFriendSelfInfo(const sql_friend_self_t* self) {
    if (self) std::memcpy(&m_stFriendSelf, self, sizeof(m_stFriendSelf));
}

void CLocalCharData::RefreshValuePanel() {
    for (int i = 110; i <= 118; ++i)
        gDispatchTargets.SetRepute(i, m_nArrMyValues[i]);
}

void CLocalCharData::ApplyMyValues() {
    int32_t now = static_cast<int32_t>(std::time(nullptr));
    struct TimedState {
        int index;
        int32_t state;
        int32_t key;
    };
    // Each row is the index in m_nArrMyValues that holds the expiry time, then the state and the
    // key handed to OnBuffAdd.
    static const TimedState states[] = {{2, 41901, 10000}, {5, 45901, 10001}, {6, 46101, 10002}, {7, 46001, 10003}};
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    for (const TimedState& s : states) {
        int32_t value = m_nArrMyValues[s.index];
        if (value <= 0) continue;
        // Server values: in 64 bits, so that no expiry time can overflow the difference.
        int64_t remaining = int64_t(value) - m_nServerTimeDiff - now;
        // The expiry is in server time, so the clock difference is taken off too: value 5000,
        // difference 100 and local time 4000 leave 900 seconds. Without a local player no state is
        // added, but the panels below are still filled.
        if (remaining > 0 && me) MsgFight::OnBuffAdd(me.get(), s.state, s.key, static_cast<double>(remaining));
    }
    RefreshValuePanel();
    gDispatchTargets.SetMailPointNum(m_nArrMyValues[4]);
    // The nearer of two limits, both measured from value 10: with 500, 300 and 100 in values 8, 9
    // and 10 the result is 200. The 64-bit difference is clamped before it is narrowed.
    const int64_t offline =
        std::min(int64_t(m_nArrMyValues[8]) - m_nArrMyValues[10], int64_t(m_nArrMyValues[9]) - m_nArrMyValues[10]);
    gDispatchTargets.SetOfflineTime(static_cast<int32_t>(std::clamp<int64_t>(offline, INT32_MIN, INT32_MAX)));
}

bool CLocalCharData::SetServerClock(int32_t serverTime, float runTime, bool onlyRaise) {
    int32_t now = static_cast<int32_t>(std::time(nullptr));
    uint32_t ms = EngineTimerMilliseconds();
    // The run time comes from the network: a value out of the int32 range (or not a number) is clamped, not cast.
    double runMs = std::isfinite(runTime) ? static_cast<double>(runTime) * 1000.0 : 0.0;
    m_nServerRunTime = static_cast<int32_t>(std::clamp(runMs, -2147483648.0, 2147483647.0));
    if (!std::isfinite(runTime)) runTime = 0.0f;
    m_nLastServerTime = serverTime;
    m_nServerTimeDiff = static_cast<int32_t>(static_cast<uint32_t>(serverTime) - static_cast<uint32_t>(now));
    float base = runTime - static_cast<float>(ms) * 0.001f;
    // The time difference and run time above are already updated when this returns false; only the
    // base is kept. An equal base also counts as unchanged.
    if (onlyRaise && !(base > m_fGameTimeBase)) return false;
    // With a run time of 500 s at engine time 20 s the base is 480, so GetGameTime gives 501 one
    // second later.
    m_fGameTimeBase = base;
    return true;
}

bool CLocalCharData::IsQuestFinished(int questId) const {
    if (questId < kFirstQuest || questId > kLastQuest) return false;
    int bit = questId - kFirstQuest;
    uint32_t word;
    // Quest 14034 is bit 33: word 1, at byte 84, bit 1. memcpy is used because the byte array need
    // not be aligned for a 32-bit read.
    std::memcpy(&word, m_byBaseExtra + kQuestBitsOffset + (bit / 32) * 4, 4);
    return (word >> (bit % 32)) & 1u;
}

void CLocalCharData::SetQuestFinished(int questId, bool finished) {
    if (questId < kFirstQuest || questId > kLastQuest) return;
    int bit = questId - kFirstQuest;
    uint8_t* at = m_byBaseExtra + kQuestBitsOffset + (bit / 32) * 4;
    uint32_t word;
    std::memcpy(&word, at, 4);
    // Only this quest's bit changes; the other 31 in the word are written back as they were read.
    if (finished)
        word |= 1u << (bit % 32);
    else
        word &= ~(1u << (bit % 32));
    std::memcpy(at, &word, 4);
}

void CLocalCharData::ResetLocalCharData() {
    delete m_stMyCharInfo;
    // Pointers are nulled and containers emptied after freeing, so a second reset, such as the
    // destructor's, finds nothing to delete twice.
    m_stMyCharInfo = nullptr;
    for (auto& entry : m_mapLines)
        delete entry.second;
    m_mapLines.clear();
    for (RoleRecord* role : m_vecRoles)
        delete role;
    m_vecRoles.clear();
    ClearPlayerInfos();
    delete m_pServerSettings;
    m_pServerSettings = nullptr;
    m_nRoleIndex = 0;
    m_vecFriends.clear();
    // The next login brings its own fight record.
    m_bFightRecordArrived = false;
}

const RoleRecord* CLocalCharData::GetSelectedRole() const {
    // The sign is tested before the cast, which would turn a negative index into a huge one. An
    // empty role list gives null even for index 0.
    if (m_nRoleIndex < 0 || static_cast<size_t>(m_nRoleIndex) >= m_vecRoles.size()) return nullptr;
    return m_vecRoles[m_nRoleIndex];
}

RoleRecord* CLocalCharData::GetSelectedRole() {
    // as_const selects the const overload; without it this method would call itself endlessly.
    return const_cast<RoleRecord*>(std::as_const(*this).GetSelectedRole());
}

float GetGameTime() {
    float base = pGameCtrl ? pGameCtrl->m_fGameTimeBase : 0.0f;
    return static_cast<float>(EngineTimerMilliseconds()) * 0.001f + base;
}
