// Other players as the server describes them: their records applied to the player object, and the replay of their
// queued moves, one record per frame.
#include "world/Player.h"

#include "world/ObjectManager.h"
#include "world/SceneControl.h"

#include "shell/GameControl.h"

#include "core/DebugLog.h"
#include "core/ReportedStep.h"
#include "core/TextConv.h"

#include "world/HeadWindows.h"

#include <CEGUI/ImageManager.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <cstring>

namespace {

constexpr const char* kSource = ".\\src_main\\PlayerNet";

// Callers pass their own __LINE__, so a step is reported under the place where it is written, not
// under this helper. The bodies capture by reference, and variables passed from one step to a
// later one are given a value before the first step.
template <class Body> void Step(int line, Body&& body) {
    RunReportedStep(kSource, line, body);
}

// Offsets of the player record (and of the sync record of scene mode 2, which shares them up to its end).
constexpr size_t kMaxHpOffset = 152, kMaxMpOffset = 156, kHpOffset = 160, kMpOffset = 164;
// SetPhyle gets the int at 172; the byte at 144 goes only into the log line of UpdateInfo.
constexpr size_t kPhyleOffset = 172, kLoggedPhyleOffset = 144, kLevelOffset = 21;
// A buff entry is 16 bytes, so even twenty of them would end at 184 + 20 * 16 = 504, before the
// pet count at 512.
constexpr size_t kBuffCountOffset = 180, kBuffOffset = 184;
constexpr size_t kPetCountOffset = 512, kPetIdOffset = 528;
constexpr size_t kGridXOffset = 516, kGridYOffset = 518, kDirectionOffset = 520, kStateOffset = 524;
// The mount id is the field read from a different place in each record kind: UpdateInfo passes
// 552, UpdateFromNetInfo 560.
constexpr size_t kMountOffset = 552, kSyncMountOffset = 560;
constexpr size_t kNameOffset = 4, kNameLength = 17;
constexpr size_t kGuildOffset = 568, kGuildLength = 51;
constexpr size_t kPkTitleOffset = 640;
constexpr int32_t kMaxRecordBuffs = 20;
constexpr int32_t kStateChangeMsg = 0x120004;

PlayerRecordView View(const sql_load_char_list_t* record) {
    return PlayerRecordView(record, sizeof(sql_load_char_list_t));
}

// Steps 1 and 3 shared by both record kinds: the values, and the turn of the record's direction byte.
void ApplyValues(CPlayer& player, const PlayerRecordView& view, bool withLevel) {
    // The maxima go in first, so the new limit is already in place when SetHP and SetMP run.
    player.SetMaxHP(view.Int(kMaxHpOffset));
    player.SetMaxMP(view.Int(kMaxMpOffset));
    player.SetHP(view.Int(kHpOffset));
    player.SetMP(view.Int(kMpOffset));
    player.SetPhyle(view.Int(kPhyleOffset));
    if (withLevel) player.SetLevel(view.Get<uint8_t>(kLevelOffset));
}

// Only 5, 6 and 7 turn the player; other values leave the facing as it is. The raw byte is
// returned because the caller queues it with the move record.
int8_t TurnToRecord(CPlayer& player, const PlayerRecordView& view) {
    const int8_t direction = view.Get<int8_t>(kDirectionOffset);
    if (direction == 5) player.FaceLeft(45.0f);
    if (direction == 6) player.FaceRight(45.0f);
    if (direction == 7) player.FaceLeft(180.0f);
    return direction;
}

CEGUI::String Utf8Text(const std::string& gbk) {
    const char* utf8 = CodePageToUtf8(gbk.c_str(), int(gbk.size()), nullptr);
    return CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(utf8 ? utf8 : ""));
}

} // namespace

// Only adds buffs. A caller that refreshes an existing player must take the old ones off first, as
// both update methods do.
void CPlayer::LoadPlayerBuffInfo(const sql_load_char_list_t* record) {
    if (!record) return;
    const PlayerRecordView view = View(record);
    const int32_t count = view.Int(kBuffCountOffset);
    // The server sends fewer than 20: a count of 20 or more (or below 0) is no list of its, and adds none.
    if (count < 0 || count >= kMaxRecordBuffs) {
        DebugPrint2("LoadPlayerBuffInfo: buff count %d of player %d is outside the record\n", int(count), int(m_nID));
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        Step(__LINE__, [&] {
            auto* buff = new BuffRecord();
            // Entry i starts at 184 + 16 * i, so the third one (i = 2) covers bytes 216 to 231.
            // The copy belongs to the player once PutOnBuff returns true; otherwise it is freed
            // here.
            std::memcpy(buff, reinterpret_cast<const uint8_t*>(record) + kBuffOffset + 16 * size_t(i), 16);
            if (!PutOnBuff(buff)) delete buff;
        });
    }
}

// Brings an existing player up to date from a full record, one reported step per part. The
// position and direction found by the early steps are reused when the move is queued.
void CPlayer::UpdateInfo(const sql_load_char_list_t* record) {
    if (!record) return;
    const PlayerRecordView view = View(record);
    float x = 0, y = 0;
    int8_t direction = 0;
    Step(__LINE__, [&] { ApplyValues(*this, view, true); });
    Step(__LINE__, [&] {
        if (pSceneCtrl)
            pSceneCtrl->GridToWorld(view.Get<uint16_t>(kGridXOffset), view.Get<uint16_t>(kGridYOffset), x, y);
        SetPosition(x, y, 0);
    });
    Step(__LINE__, [&] { direction = TurnToRecord(*this, view); });
    Step(__LINE__, [&] {
        DebugPrint2("UpdateInfo:a player enter my area.his direct is :%d\n", int(direction));
        // The queued move carries the same position that was just set, so the replay agrees with
        // where the record puts the player.
        PushMoveRecord({x, y, 0, direction, view.Int(kStateOffset), 0});
    });
    Step(__LINE__, [&] {
        // The old buffs and the transformed flag are cleared before loading: buffs missing from
        // the record disappear, and whatever the loading sets is not wiped afterwards.
        TakeOffAllBuffs();
        m_bTransformed = false;
        LoadPlayerBuffInfo(record);
    });
    Step(__LINE__, [&] {
        // An empty guild name still goes through SetPartWindow, which takes the previous guild
        // window away and shows none.
        const std::string guild = view.Text(kGuildOffset, kGuildLength);
        // The head window puts the guild name in its angle brackets.
        SetPartWindow(guild.empty() ? CEGUI::String() : Utf8Text(guild), 2, true);
        ReSetNameWithPkTitle(view.Int(kPkTitleOffset));
    });
    Step(__LINE__, [&] { ApplyPetAndMount(view, kMountOffset); });
    Step(__LINE__, [&] {
        DebugPrint2("Player id :%d, %s, phyle: %d update net info \n", int(record->nId),
                    view.Text(kNameOffset, kNameLength).c_str(), int(view.Get<uint8_t>(kLoggedPhyleOffset)));
    });
    Step(__LINE__, [&] { SetVisible(false); });
}

// The counterpart of UpdateInfo for the sync record: it leaves level, guild name and title alone
// and reads the mount from its own offset.
void CPlayer::UpdateFromNetInfo(const sql_load_char_list_t* record) {
    if (!record) return;
    const PlayerRecordView view = View(record);
    float x = 0, y = 0, z = 0;
    int8_t direction = 0;
    Step(__LINE__, [&] { ApplyValues(*this, view, false); });
    Step(__LINE__, [&] {
        // Scene mode 2 walks the ground plane: the cell is in twentieths of a unit, as the scene loader places it.
        const uint16_t column = view.Get<uint16_t>(kGridXOffset), row = view.Get<uint16_t>(kGridYOffset);
        if (pSceneCtrl && pSceneCtrl->GetSceneMode() == 2) {
            // Column 300 gives x = 15.0. The row becomes depth (z), and the height can be asked
            // for only once x and z are known.
            x = column * 0.05f;
            z = row * 0.05f;
            y = pSceneCtrl->GetGroundHeight(x, z);
        } else if (pSceneCtrl) {
            // In the other scene modes the grid maps to x and y, and z stays 0.
            pSceneCtrl->GridToWorld(column, row, x, y);
        }
        SetPosition(x, y, z);
    });
    Step(__LINE__, [&] { direction = TurnToRecord(*this, view); });
    Step(__LINE__, [&] { PushMoveRecord({x, y, z, direction, view.Int(kStateOffset), 0}); });
    Step(__LINE__, [&] {
        TakeOffAllBuffs();
        m_bTransformed = false;
        LoadPlayerBuffInfo(record);
    });
    Step(__LINE__, [&] { ApplyPetAndMount(view, kSyncMountOffset); });
    Step(__LINE__, [&] {
        DebugPrint2("Player id :%d, %s update net info \n", int(record->nId),
                    view.Text(kNameOffset, kNameLength).c_str());
    });
    Step(__LINE__, [&] { SetVisible(false); });
}

// Pets and mounts keep their table id in the owner id (see LoadPet and LoadRide), so comparing
// GetOwnerID with the record tells whether the same pet or mount is still out.
void CPlayer::ApplyPetAndMount(const PlayerRecordView& view, size_t mountOffset) {
    const int32_t petCount = view.Int(kPetCountOffset), petId = view.Int(kPetIdOffset);
    Step(__LINE__, [&] {
        std::shared_ptr<CBaseObject> pet = m_wpFollowPet.lock();
        if (pet && pet->GetOwnerID() != petId && pObjectMgr) {
            // A different pet is released and both handles are emptied, so that the load below
            // sees no pet and can create the new one.
            pObjectMgr->ReleaseObject(pet);
            pet.reset();
            m_wpFollowPet.reset();
        }
        if (petCount > 0 && petId > 0 && !pet && pSceneCtrl) {
            std::weak_ptr<CBaseObject> created;
            // The negated player id is the pet's id, which gives one pet per player. The handle
            // stays expired when LoadPet creates nothing, and the link is then not overwritten.
            pSceneCtrl->LoadPet(-m_nID, petId, weak_from_this(), created);
            if (!created.expired()) SetFollowPet(created);
        }
        if (petCount == 0) m_wpFollowPet.reset();
    });
    Step(__LINE__, [&] {
        const int32_t mountId = view.Int(mountOffset);
        std::shared_ptr<CBaseObject> mount = m_wpPetRide.lock();
        // A mount id of 0 also differs from the current one, so a record without a mount makes the
        // player dismount.
        if (mount && mount->GetOwnerID() != mountId) {
            Dismount(false);
            m_nPendingMountId = 0;
            m_nMountId = 0;
        }
        // A player already on the right mount is still riding here and is not mounted a second
        // time.
        if (mountId > 0 && !IsRiding()) RideMount(mountId, false);
    });
}

// Takes the oldest queued move and makes its position the walking target; direction and state are
// not used in this mode. False means the queue was empty.
bool CPlayer::ReplayGridMove() {
    if (m_dqMoveRecord.empty()) return false;
    const MoveRecord record = m_dqMoveRecord.front();
    m_dqMoveRecord.pop_front();
    SetTargetPosition(Ogre::Vector3(record.x, record.y, record.z));
    return true;
}

// True when a move was applied. False covers an empty queue, a state change waiting for the jump
// to end, and a dropped move.
bool CPlayer::ReplaySideMove() {
    if (m_dqMoveRecord.empty()) return false;
    const MoveRecord record = m_dqMoveRecord.front();
    const int32_t d = record.nDirection;
    if (record.nMsgId == kStateChangeMsg) {
        // The record stays at the front, so the moves behind it wait too and the order is kept.
        if (record.nState == 32 && m_bJumping) return false; // applied once the running jump has landed
        MoveByKey(d);
        if (d == 3 || d == 5) FaceLeft(45.0f);
        if (d == 4 || d == 6) FaceRight(45.0f);
        // Placed after the key move and the turn, so the record's position is the one that counts.
        PutAt(record.x, record.y, record.z);
        if (record.nState == 2) {
            m_bJumping = false;
            SetJumpKey();
            // Keeps only the key-released bit and adds JUMP_READY: a phase of 0x50 becomes 0x41,
            // and 0x10 becomes 0x1.
            m_nJumpPhase = (m_nJumpPhase & JUMP_KEY_RELEASED) + 1;
            StartJump();
        }
        m_dqMoveRecord.pop_front();
        return true;
    }
    m_dqMoveRecord.pop_front();
    if (d < 1 || d > 7) {
        // Not a direction: dropped, so that the moves after it still replay.
        DebugPrint2("ReplaySideMove: player %d move with direction %d dropped\n", int(m_nID), int(d));
        return false;
    }
    switch (d) {
    // Directions 1 to 4 do not take the record's position; 3 and 4 also turn the player before the
    // key move below.
    case 1:
    case 2:
        ResetAction();
        break;
    case 3:
        ResetAction();
        FaceLeft(45.0f);
        break;
    case 4:
        ResetAction();
        FaceRight(45.0f);
        break;
    case 5:
        FaceLeft(m_bFighting ? 90.0f : 45.0f);
        // During a jump the position is left alone, so that the jump's own path is not broken by a
        // snap to the record.
        if (!m_bJumping) PutAt(record.x, record.y, record.z);
        break;
    case 6:
        FaceRight(m_bFighting ? 90.0f : 45.0f);
        if (!m_bJumping) PutAt(record.x, record.y, record.z);
        break;
    // Only direction 7 gets here, since the range was checked above.
    default:
        if (!m_bJumping) PutAt(record.x, record.y, record.z);
        break;
    }
    MoveByKey(d);
    return true;
}

void CPlayer::SetStallSignShown(bool shown, const CEGUI::String& stallName) {
    // The name is stored before the sale state changes; hiding the sign leaves the old text in its
    // slot.
    if (shown) m_vecPartWindow[1].text = stallName;
    SetInSale(shown);
}

namespace {

// The team marks over the heads of team leaders, by player id; each follows its player every frame.
std::map<int32_t, std::unique_ptr<EffectHandle>>& TeamIcons() {
    static std::map<int32_t, std::unique_ptr<EffectHandle>> icons;
    return icons;
}

} // namespace

void CPlayer::UpdateTeamIcon(bool leadsTeam, int32_t teamSize) {
    // Team sizes 2..4 have their pictures (Team1..Team3).
    m_nTeamIconKind = leadsTeam && teamSize >= 2 && teamSize <= 4 ? teamSize : 0;
    auto& icons = TeamIcons();
    auto found = icons.find(m_nID);
    if (m_nTeamIconKind == 0) {
        if (found != icons.end()) {
            found->second->Reset(true);
            icons.erase(found);
        }
        return;
    }
    // A player keeps one handle, named by his id; a change of team size only attaches another
    // picture to it.
    if (found == icons.end())
        found =
            icons.emplace(m_nID, std::make_unique<EffectHandle>(("squadheader" + std::to_string(m_nID)).c_str())).first;
    // The picture number is one less than the team size: a team of 3 uses MainUI6/Team2.
    const std::string image = "MainUI6/Team" + std::to_string(m_nTeamIconKind - 1);
    const bool defined = CEGUI::ImageManager::getSingletonPtr() && CEGUI::ImageManager::getSingleton().isDefined(image);
    if (!defined)
        DebugPrint("warning: team mark picture %s is not in the interface; the mark is empty\n", image.c_str());
    found->second->Attach(weak_from_this(),
                          defined ? ("set:MainUI6 image:Team" + std::to_string(m_nTeamIconKind - 1)).c_str() : "");
}

void CPlayer::UpdateTeamIcons() {
    auto& icons = TeamIcons();
    for (auto it = icons.begin(); it != icons.end();) {
        if (!it->second->GetOwner()) {
            // The player is gone: so is his mark.
            it->second->Reset(true);
            // erase returns the next entry, so the iterator is advanced by hand only in the other
            // branch.
            it = icons.erase(it);
        } else {
            it->second->Update();
            ++it;
        }
    }
}

void CPlayer::UpdateTeamMark() {
    // The local player's team comes with the team service; until then no mark is shown.
    if (IsLocal()) UpdateTeamIcon(false, 0);
}
