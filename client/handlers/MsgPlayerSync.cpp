/*
 * Turns the server's reports about players into changes of the controller's records and the
 * scene's objects, and also handles a scene change, item time limits, the robot panel's messages
 * and the look-at windows. A newly announced player is stored as a record first and then queued in
 * gPlayerLoadQueue, whose callback looks that record up again by id once the object is built.
 * Leaving the area hides the object and keeps its record, while leaving the scene takes both away,
 * so whether a record is found decides if a later announcement updates or builds. Messages of the
 * two lists must stay paired, since mode 2 handlers look only into the sync list.
 */
#include "handlers/MsgPlayerSync.h"

#include "gameui/Squad.h"
#include "handlers/PayloadCheck.h"
#include "gameui/ServerTip.h"
#include "core/Arith.h"
#include "core/DebugLog.h"
#include "net/NetLog.h"
#include "core/GameDefs.h"
#include "core/ReportedStep.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "gameui/UINoticeBoard.h"
#include "items/Item.h"
#include "items/ItemInfo.h"
#include "items/ItemSlotManager.h"
#include "net/NetMgr.h"
#include "panels/UIBag.h"
#include "panels/UIPlayerTimer.h"
#include "panels/UIRobot.h"
#include "panels/UIViewPet.h"
#include "panels/UIViewPlayer.h"
#include "panels/UIWar.h"
#include "shell/GameControl.h"
#include "ui/OgreCegui.h"
#include "ui/UIConstants.h"
#include "world/EquipLoader.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/PlayerLoader.h"
#include "world/SceneControl.h"

#include "platform/win32/Windows.h"

#include <OgreLogManager.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

// Other players as the server reports them: the two record lists of the controller (the player list, and the
// sync-player list of scene mode 2) and the objects made from them; their moves queue on the objects, which replay
// them one per frame. Counts come from the parameter and are checked against the payload before anything is read.
namespace MsgPlayerSync {

namespace {

constexpr const char* kSource = ".\\src_main\\MsgPlayerSync";
constexpr int32_t kPlayerRecordSize = 656;
constexpr int32_t kSyncRecordSize = 584;
constexpr int32_t kMoveRecordSize = 16;
constexpr int32_t kOneMoveRecordSize = 12;
constexpr int32_t kSpeedRecordSize = 16;
constexpr int32_t kMostMovesPerMessage = 40;
constexpr int32_t kPlaceLocalPlayer = 209;
constexpr float kSpeedScale = 0.011764705882352941f; // speed / 85 units per second
// Sync records use 1/20 instead: a speed of 170 becomes 8.5 here, where kSpeedScale makes it 2.0.
constexpr float kMode2SpeedScale = 0.05f;

// Callers pass their own __LINE__, so a reported step carries the place it was called from and not
// this helper's.
template <class Body> void Guarded(int line, Body&& body) {
    RunReportedStep(kSource, line, body);
}

// A log line whose format is UTF-8 text: formatted, then written in the game's code page like the others.
__attribute__((format(printf, 1, 2))) void LogUtf8(const char* format, ...) {
    // Longer text is cut at 1023 bytes; vsnprintf still writes the closing zero, so the line can
    // be printed as it is.
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    DebugPrintUtf8(line);
}

// Copies instead of casting the pointer, because a field may lie at an offset that its type's
// alignment does not allow. Nothing is checked here: the caller must know that offset + sizeof(T)
// lies inside the buffer.
template <class T> T Read(const char* data, size_t offset) {
    T value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

// The parameter's count of fixed-size records, when they all lie inside the payload; -1 (and a warning) otherwise.
int32_t CheckedCount(const char* handler, uint32_t msgId, int32_t count, const char* pchData, int32_t ulLen,
                     int32_t recordSize) {
    // Zero is accepted before the pointer is looked at, so an empty message may come without a
    // payload; the callers' loops then do not run.
    if (count == 0) return 0;
    // The product is formed in 64 bits, since a large count times the record size would overflow
    // 32. Three player records need 3 * 656 = 1968 bytes: 1967 are dropped, while bytes beyond the
    // last record are tolerated.
    if (count < 0 || !pchData || ulLen < 0 || int64_t(count) * recordSize > ulLen) {
        WarnPayloadDropped(handler, msgId, ulLen, "fewer records than the count");
        return -1;
    }
    return count;
}

// Must come first in a handler that uses the helpers below, which dereference pObjectMgr without a
// test of their own. Passing false waives only the network manager.
bool HaveGlobals(bool needNet = true) {
    if (needNet && !pNet) return false;
    return pGameCtrl && pSceneCtrl && pObjectMgr;
}

// The result starts out empty and holds no ownership, so callers lock it and test for null before
// use.
std::weak_ptr<CBaseObject> FindPlayerObject(int32_t id) {
    char key[32];
    CObjectManager::MakeRoleKey(id, key);
    std::weak_ptr<CBaseObject> found;
    pObjectMgr->GetObject(key, found);
    return found;
}

// Null both when there is no local player yet and when the object is not a CPlayer, so each caller
// tests it.
std::shared_ptr<CPlayer> Me() {
    return std::dynamic_pointer_cast<CPlayer>(pObjectMgr->GetMe());
}

// A player record's text field, bounded by the field whether or not it holds its zero, in UTF-8.
CEGUI::String RecordText(const sql_load_char_list_t& record, size_t offset, size_t length) {
    // The text is cut to its field before the conversion, which is given the length explicitly. A
    // conversion that yields null becomes an empty string.
    const std::string text = PlayerRecordView(&record, sizeof record).Text(offset, length);
    const char* utf8 = CodePageToUtf8(text.c_str(), int(text.size()), nullptr);
    return CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(utf8 ? utf8 : ""));
}

// Needed before an object is hidden: a hidden object stays alive, so the weak target pointer would
// not expire by itself and the local player would keep aiming at it.
void ClearAttackTargetIf(const std::shared_ptr<CBaseObject>& object) {
    std::shared_ptr<CPlayer> me = Me();
    if (me && me->GetAttackObject().lock() == object) me->SetAttackObject(std::weak_ptr<CBaseObject>());
}

// The flag bits are prohibitions and therefore inverted: flags 0 allows both, 1 bars moving, 2
// bars skills, 3 bars both. A dead byte sets state 16, but a zero one leaves the state alone, so
// this call does not revive anyone.
void ApplyMoveState(CBaseObject& object, float speed, uint8_t flags, uint8_t dead) {
    object.SetMoveSpeed(speed);
    object.SetMoveFlag((flags & 1) == 0);
    object.SetUseSkillFlag((flags & 2) == 0);
    if (dead != 0)
        if (auto* player = dynamic_cast<CPlayer*>(&object)) player->SetState(16);
}

// The player record's fields read here.
constexpr size_t kDeadOffset = 521, kSpeedOffset = 564, kFlagsOffset = 566, kStallNameOffset = 585;
// The stall name covers bytes 585 to 618, 34 in all; the end offset 619 is exclusive.
constexpr size_t kStallNameLength = 619 - 585, kInTeamOffset = 644, kTeamMarkOffset = 648;
// The sync record's.
constexpr size_t kLookOffset = 24, kLookLength = 135 - 24 + 1, kSyncSpeedOffset = 572, kSyncFlagsOffset = 574;

// Shared by the update path of NewPlayerAddScene and by the load callback, so a player looks the
// same whether the object existed or was just built. It expects the 656-byte layout; the sync
// layout keeps speed and flags elsewhere.
void AfterPlayerEnters(const sql_load_char_list_t& record, const std::shared_ptr<CBaseObject>& object) {
    const char* raw = reinterpret_cast<const char*>(&record);
    pObjectMgr->ShowObject(object);
    ApplyMoveState(*object, Read<int16_t>(raw, kSpeedOffset) * kSpeedScale, Read<uint8_t>(raw, kFlagsOffset),
                   Read<uint8_t>(raw, kDeadOffset));
    // An object of another class is shown and gets its move state, but has none of the signs and
    // icons that follow.
    auto* player = dynamic_cast<CPlayer*>(object.get());
    if (!player) return;
    // Bit 2 (value 4) of the same flags byte announces a stall. When it is clear nothing is done
    // here, so a sign already shown is not taken down by this step.
    if (Read<uint8_t>(raw, kFlagsOffset) & 4)
        player->SetStallSignShown(true, RecordText(record, kStallNameOffset, kStallNameLength));
    if (gUIWar.IsActive()) gUIWar.MarkWarPlayer(record.nId);
    // On maps of type 1 whoever enters becomes a fight target of the local player; ExitScene
    // removes the entry again.
    if (pUtl && pUtl->IsCurrentMapType(1))
        if (std::shared_ptr<CPlayer> me = Me()) me->AddFightTarget(object);
    player->UpdateTeamIcon(Read<int32_t>(raw, kInTeamOffset) != 0, Read<int32_t>(raw, kTeamMarkOffset));
}

} // namespace

// Each record takes one of four ways: unknown ids are stored and queued for building, known ones
// still waiting for their build get the newer record, known ones with an object are updated in
// place, and known ones with neither are skipped.
bool NewPlayerAddScene(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!HaveGlobals()) return false;
    const int32_t count =
        CheckedCount("MsgPlayerSync::NewPlayerAddScene", msgId, dwParam, pchData, ulLen, kPlayerRecordSize);
    if (count < 0) return false;
    // Only logged: unlike QueueMoves, the count is not cut to 40, because a dropped announcement
    // would leave a player without a record.
    if (count > kMostMovesPerMessage)
        DebugPrint2("NewPlayerAddScene: more than %d players in one message, curr num is %d\n", kMostMovesPerMessage,
                    int(count));
    for (int32_t i = 0; i < count; ++i) {
        sql_load_char_list_t record;
        std::memcpy(&record, pchData + size_t(i) * kPlayerRecordSize, kPlayerRecordSize);
        std::weak_ptr<CBaseObject> out;
        // With false the record stays in the controller's list and the pointer is only borrowed;
        // ExitScene passes true to take it out.
        if (sql_load_char_list_t* stored = pGameCtrl->FindPlayerInfo(record.nId, false)) {
            out = FindPlayerObject(record.nId);
            std::shared_ptr<CBaseObject> object = out.lock();
            if (!object && gPlayerLoadQueue.IsPending(record.nId)) {
                // Announced again before its turn: it is built from this record, and shown.
                std::memcpy(stored, &record, sizeof record);
                // RemoveFromArea may have marked the waiting build as left. Without clearing that
                // mark, the callback would hide the player who has just come back.
                gPlayerLoadQueue.SetLeftArea(record.nId, false);
                continue;
            }
            if (!object) continue; // released meanwhile: its record waits for the server's leave
            // The stored record is overwritten first because UpdateInfo is given that record and
            // not the local copy.
            std::memcpy(stored, &record, sizeof record);
            Guarded(__LINE__, [&] {
                if (auto* player = dynamic_cast<CPlayer*>(object.get())) player->UpdateInfo(stored);
            });
        } else {
            LogUtf8("有新玩家加入这个场景,他的ID是:%d\n", int(record.nId));
            // The controller holds the record from now on; the model is built over the next frames, from the record
            // it then holds.
            pGameCtrl->StorePlayerInfo(new sql_load_char_list_t(record));
            // The callback runs frames later, when this loop's record is gone, so it captures the
            // id by value.
            const int32_t id = record.nId;
            gPlayerLoadQueue.Push(id, [id](const std::shared_ptr<CBaseObject>& object, bool leftArea) {
                // The player left while the model was being built: the object is kept for a
                // return, but hidden and moved to x = 10000, the same treatment RemoveFromArea
                // gives a finished one.
                if (leftArea) {
                    pObjectMgr->HideObject(object);
                    object->SetPosition(10000, 0, 0);
                    return;
                }
                // Looked up again because the record may have been overwritten by a newer
                // announcement, or taken out by ExitScene. In the latter case nothing is shown.
                if (const sql_load_char_list_t* latest = pGameCtrl->FindPlayerInfo(id, false))
                    AfterPlayerEnters(*latest, object);
            });
            continue;
        }
        // Only the update path arrives here. The lock taken above ended with its block, so the
        // object is locked and tested once more before it is shown.
        std::shared_ptr<CBaseObject> object = out.lock();
        if (!object) {
            DebugPrint2("NewPlayerAddScene: player %d has no object (pObject)\n", int(record.nId));
            continue;
        }
        AfterPlayerEnters(record, object);
    }
    return true;
}

namespace {

// The sync record's move state: its speed, flags and death.
void ApplySyncMoveState(CBaseObject& object, const char* raw) {
    // The death byte sits at 521 in both layouts, while speed and flags have offsets of their own
    // (572 and 574) and speed its own scale.
    ApplyMoveState(object, Read<int16_t>(raw, kSyncSpeedOffset) * kMode2SpeedScale,
                   Read<uint8_t>(raw, kSyncFlagsOffset), Read<uint8_t>(raw, kDeadOffset));
}

// The model of a player the controller now holds a sync record for, built over the next frames; shown with the
// record it then holds.
void QueueSyncBuild(int32_t id) {
    gPlayerLoadQueue.Push(
        id,
        [id](const std::shared_ptr<CBaseObject>& object, bool leftArea) {
            // The sync list only hides the object and leaves its position, matching RemoveFromArea
            // in mode 2.
            if (leftArea) {
                pObjectMgr->HideObject(object);
                return;
            }
            const sql_load_char_list_t* latest = pGameCtrl->FindSyncPlayerInfo(id, false);
            // The player may have left the scene before the build was finished; without a record
            // the object is not shown.
            if (!latest) return;
            pObjectMgr->ShowObject(object);
            ApplySyncMoveState(*object, reinterpret_cast<const char*>(latest));
        },
        true);
}

} // namespace

// Works like NewPlayerAddScene but on the sync list and with shorter records, and it rebuilds the
// object when the look has changed instead of updating it.
bool NewPlayerAddSceneMode2(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!HaveGlobals()) return false;
    const int32_t count =
        CheckedCount("MsgPlayerSync::NewPlayerAddSceneMode2", msgId, dwParam, pchData, ulLen, kSyncRecordSize);
    if (count < 0) return false;
    for (int32_t i = 0; i < count; ++i) {
        const char* raw = pchData + size_t(i) * kSyncRecordSize;
        auto record = std::make_unique<sql_load_char_list_t>();
        // Only the first 584 bytes come from the message; the rest of the record keeps what its
        // construction gave it, so code reading sync records must stay below that offset.
        std::memcpy(static_cast<void*>(record.get()), raw, kSyncRecordSize);
        // Copied out now, because release() below empties the pointer while the id is still needed
        // for the log and the queue.
        const int32_t id = record->nId;
        sql_load_char_list_t* stored = pGameCtrl->FindSyncPlayerInfo(id, false);
        if (!stored) {
            pGameCtrl->StoreSyncPlayerInfo(record.release());
            LogUtf8("有新玩家加入这个场景,他的ID是:%d\n", int(id));
            QueueSyncBuild(id);
            continue;
        }
        std::shared_ptr<CBaseObject> object = FindPlayerObject(id).lock();
        // With a waiting build the newer record is enough; with neither object nor build the
        // announcement is skipped and the stored record stays unchanged.
        if (!object) {
            if (gPlayerLoadQueue.IsPending(id)) {
                // Announced again before its turn: it is built from this record, and shown.
                std::memcpy(static_cast<void*>(stored), record.get(), kSyncRecordSize);
                gPlayerLoadQueue.SetLeftArea(id, false);
            }
            continue;
        }
        // Bytes 24 to 135 (112 of them) decide about a rebuild. A different byte 100 builds the
        // model anew, whereas a different speed at 572 only updates the existing object.
        const bool sameLook =
            std::memcmp(reinterpret_cast<const uint8_t*>(stored) + kLookOffset,
                        reinterpret_cast<const uint8_t*>(record.get()) + kLookOffset, kLookLength) == 0;
        if (!sameLook) {
            // A new look: the model is built again from the new record.
            pObjectMgr->ReleaseObject(object);
            // The id is already listed at this point, so stored is not used again after the
            // controller receives the new record.
            pGameCtrl->StoreSyncPlayerInfo(record.release());
            QueueSyncBuild(id);
            continue;
        }
        // Same look: the stored record is refreshed in place and its address stays valid for
        // UpdateFromNetInfo.
        std::memcpy(static_cast<void*>(stored), record.get(), kSyncRecordSize);
        Guarded(__LINE__, [&] {
            if (auto* player = dynamic_cast<CPlayer*>(object.get())) player->UpdateFromNetInfo(stored);
        });
        pObjectMgr->ShowObject(object);
        ApplySyncMoveState(*object, raw);
    }
    return true;
}

namespace {

// The server names other players here; the local player leaves the world only with the scene.
bool IsLocalPlayer(const char* handler, const std::shared_ptr<CBaseObject>& object) {
    // Callers test the object for null first, since a null one would compare equal to a missing
    // local player.
    if (object != pObjectMgr->GetMe()) return false;
    NetLogDropWarning("WARNING: %s: the local player's id is not another player's, ignored\n", handler);
    return true;
}

// Serves both lists. The payload is a plain array of int32 ids, so three players need 12 bytes; an
// id missing from the chosen list is logged and the rest are still handled.
bool RemoveFromArea(const char* handler, bool mode2, uint32_t msgId, int32_t dwParam, const char* pchData,
                    int32_t ulLen) {
    if (!HaveGlobals()) return false;
    const int32_t count = CheckedCount(handler, msgId, dwParam, pchData, ulLen, 4);
    if (count < 0) return false;
    if (!mode2 && count > kMostMovesPerMessage)
        DebugPrint2("RemovePlayerFromArea: more than %d players in one message, curr num is %d\n", kMostMovesPerMessage,
                    int(count));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = Read<int32_t>(pchData, size_t(i) * 4);
        const bool known = mode2 ? pGameCtrl->FindSyncPlayerInfo(id, false) : pGameCtrl->FindPlayerInfo(id, false);
        if (!known) {
            LogUtf8("离开区域的处理..在列表中没有找这个要退出的玩家..请查看LOG中的信息, 这个人的ID是%d", int(id));
            continue;
        }
        // A player whose model is still being built has no object to hide yet, so the departure is
        // noted in the queue and carried out by the callback.
        if (gPlayerLoadQueue.IsPending(id)) gPlayerLoadQueue.SetLeftArea(id, true);
        std::shared_ptr<CBaseObject> object = FindPlayerObject(id).lock();
        if (!object || !Me() || IsLocalPlayer(handler, object)) continue;
        // The target is cleared while the object is still shown and placed as before; from here on
        // it must not be attacked.
        ClearAttackTargetIf(object);
        pObjectMgr->HideObject(object);
        // The record stays: a player coming back into the area is shown again without being built again.
        if (!mode2) object->SetPosition(10000, 0, 0);
        LogUtf8("玩家:%d, 离开我的区域\n", int(id));
    }
    return true;
}

// The final counterpart of RemoveFromArea: the record is taken out of its list and the object is
// released, so the next announcement of this id builds the player from nothing.
bool ExitScene(const char* handler, bool mode2, uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!HaveGlobals()) return false;
    const int32_t count = CheckedCount(handler, msgId, dwParam, pchData, ulLen, 4);
    if (count < 0) return false;
    if (!mode2 && count > kMostMovesPerMessage)
        DebugPrint2("PlayerExitScene: more than %d players in one message, curr num is %d\n", kMostMovesPerMessage,
                    int(count));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = Read<int32_t>(pchData, size_t(i) * 4);
        if (!mode2) LogUtf8("删除玩家:他的ID是%d\n", int(id));
        // Passing true hands the record over, and the unique_ptr deletes it at the end of this
        // pass, whether or not an object is found. A build still waiting will then find no record
        // and show nothing.
        std::unique_ptr<sql_load_char_list_t> record(mode2 ? pGameCtrl->FindSyncPlayerInfo(id, true)
                                                           : pGameCtrl->FindPlayerInfo(id, true));
        // A missing record does not end the pass: an object under that id is still released.
        if (!record)
            LogUtf8("退出场景或游戏的处理..在列表中没有找这个要退出的玩家..请查看LOG中的信息, 这个人的ID是%d", int(id));
        std::shared_ptr<CBaseObject> object = FindPlayerObject(id).lock();
        if (!object || IsLocalPlayer(handler, object)) continue;
        ClearAttackTargetIf(object);
        // War side and fight targets are kept up for the player list only, just as
        // AfterPlayerEnters fills them only there.
        if (!mode2) {
            Guarded(__LINE__, [&] {
                if (gUIWar.IsActive()) gUIWar.UpdateWarPlayerSide(id);
            });
            Guarded(__LINE__, [&] {
                if (pUtl && pUtl->IsCurrentMapType(1))
                    if (std::shared_ptr<CPlayer> me = Me()) me->RemoveFightTarget(object);
            });
        }
        // Comes last, after the local player's references to the object have been dropped.
        pObjectMgr->ReleaseObject(object);
    }
    return true;
}

// A move as sent: the position is still a grid cell and needs GridToWorld before it can be queued.
struct MoveRecordView {
    int32_t id;
    uint16_t gridX, gridY;
    int32_t code;
    int8_t type;
};

// Layout of the 16 bytes: id at 0, cell x at 4, cell y at 6, code at 8, type at 13. Bytes 12, 14
// and 15 are not read. The caller must have checked that a whole record is there.
MoveRecordView ReadMove(const char* data) {
    return {Read<int32_t>(data, 0), Read<uint16_t>(data, 4), Read<uint16_t>(data, 6), Read<int32_t>(data, 8),
            Read<int8_t>(data, 13)};
}

// Moves of 0x120001..0x120004: at most 40 records of a message are taken; each queues on its player (not the local
// one). The local player's own records are taken only by onLocal.
template <class OnLocal>
bool QueueMoves(const char* handler, uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen,
                bool checkType, OnLocal&& onLocal) {
    if (!HaveGlobals()) return false;
    int32_t count = CheckedCount(handler, msgId, dwParam, pchData, ulLen, kMoveRecordSize);
    if (count < 0) return false;
    if (count > kMostMovesPerMessage) {
        DebugPrint2("%s msg more than 40 in one frame,curr num is %d \n", handler, int(count));
        // The excess is dropped, not postponed: of 55 records the first 40 are queued and the last
        // 15 are lost.
        count = kMostMovesPerMessage;
    }
    std::shared_ptr<CBaseObject> me = pObjectMgr->GetMe();
    for (int32_t i = 0; i < count; ++i) {
        const MoveRecordView move = ReadMove(pchData + size_t(i) * kMoveRecordSize);
        float x = 0, y = 0;
        pSceneCtrl->GridToWorld(move.gridX, move.gridY, x, y);
        // Only handlers that need a type reject 0; the others pass it on as it is. One bad record
        // is skipped without giving up the rest of the message.
        if (checkType && move.type == 0) {
            LogUtf8("ERROR : 移动类型为0\n");
            WarnPayloadDropped(handler, msgId, ulLen, "a move of type 0");
            continue;
        }
        std::shared_ptr<CBaseObject> object = FindPlayerObject(move.id).lock();
        // Casting a null object gives null too, so this one test covers an unknown id as well as
        // an object that is no player.
        auto* player = dynamic_cast<CPlayer*>(object.get());
        if (!player) continue;
        // The local player is not replayed from the server's queue, which would compete with the
        // moves made here; the handler decides what such a record does.
        if (object == me) {
            onLocal(*player, move, x, y);
            continue;
        }
        if (checkType)
            LogUtf8("角色ID:%d 正在移动 x:%f y:%f (%d, %d) 方向%d:\n", int(move.id), double(x), double(y),
                    int(move.gridX), int(move.gridY), int(move.type));
        // The third coordinate is 0 for grid moves. The message id travels with the record, so
        // moves of different messages can share one queue.
        player->PushMoveRecord({x, y, 0, move.type, move.code, int32_t(msgId)});
    }
    return true;
}

} // namespace

bool RemovePlayerFromArea(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    return RemoveFromArea("MsgPlayerSync::RemovePlayerFromArea", false, msgId, dwParam, pchData, ulLen);
}
bool RemovePlayerFromAreaMode2(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    return RemoveFromArea("MsgPlayerSync::RemovePlayerFromAreaMode2", true, msgId, dwParam, pchData, ulLen);
}
bool PlayerExitScene(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    return ExitScene("MsgPlayerSync::PlayerExitScene", false, msgId, dwParam, pchData, ulLen);
}
bool PlayerExitSceneMode2(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    return ExitScene("MsgPlayerSync::PlayerExitSceneMode2", true, msgId, dwParam, pchData, ulLen);
}

// Requires a move type, and ignores the local player's own records through the empty callback.
bool PlayerMoveSync(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    return QueueMoves("PlayerMoveSync", msgId, dwParam, pchData, ulLen, true,
                      [](CPlayer&, const MoveRecordView&, float, float) {});
}

// Type 0 is allowed here. The local player is placed at once, without the queue, and only when the
// code is 209; any other code leaves him where he stands.
bool PlayerMoveTypeChange(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    return QueueMoves("PlayerMoveTypeChange", msgId, dwParam, pchData, ulLen, false,
                      [](CPlayer& me, const MoveRecordView& move, float x, float y) {
                          if (move.code == kPlaceLocalPlayer) me.SetPosition(x, y, 0);
                      });
}

// Only reports the blocked cell in the log: no object is moved and no record is queued.
bool OnPlayerMoveBlocked(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!HaveGlobals()) return false;
    if (!CheckPayloadMinimum("MsgPlayerSync::OnPlayerMoveBlocked", msgId, pchData, ulLen, kMoveRecordSize))
        return false;
    const MoveRecordView move = ReadMove(pchData);
    float x = 0, y = 0;
    pSceneCtrl->GridToWorld(move.gridX, move.gridY, x, y);
    LogUtf8("角色ID:%d 进入阻挡 x:%f y:%f (%d, %d) 方向%d:\n", int(move.id), double(x), double(y), int(move.gridX),
            int(move.gridY), int(move.code));
    return true;
}

// Sets speed, permissions and place of one player, the local one included. The payload must be
// exactly 16 bytes, so a longer one is refused as well.
bool UnderControlStateChanged(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!HaveGlobals(false)) return false;
    if (!pchData) return false;
    if (ulLen != kSpeedRecordSize) {
        DebugPrint2("UnderControlStateChanged ulLen != sizeof(int) * 4 \n");
        WarnPayloadDropped("MsgPlayerSync::UnderControlStateChanged", msgId, ulLen, "ulLen == sizeof(int) * 4 fails");
        return false;
    }
    const int32_t id = Read<int32_t>(pchData, 0);
    const uint32_t packed = Read<uint32_t>(pchData, 4);
    const int32_t gridX = Read<int32_t>(pchData, 8), gridY = Read<int32_t>(pchData, 12);
    // The low half is a signed speed, bit 16 bars moving and bit 17 bars skills. For example
    // 0x00010055 gives speed 85, no moving, skills allowed; 85 * kSpeedScale is then 1.0 unit per
    // second.
    const int16_t speed = int16_t(packed & 0xffff);
    const bool noMove = (packed >> 16) & 1, noSkill = (packed >> 17) & 1;
    DebugPrint2("NET_MSG_PLAYER_MOVE_SPEED_OR_LIMIT player is %d\n", int(id));
    ObjectRef ref{1, id};
    std::weak_ptr<CBaseObject> found;
    pObjectMgr->GetObjectByID(&ref, found);
    std::shared_ptr<CBaseObject> object = found.lock();
    // An object not in the scene counts as handled, since there is nothing to change.
    if (!object) return true;
    // The local player's fight data keeps the speed as sent, without the scale, unlike the object
    // below.
    if (object == pObjectMgr->GetMe() && pGameCtrl->m_pFightUnitData) {
        pGameCtrl->m_pFightUnitData->nMoveSpeed = speed;
        pGameCtrl->m_pFightUnitData->nNoMove = noMove;
        pGameCtrl->m_pFightUnitData->nNoSkill = noSkill;
    }
    object->SetMoveSpeed(speed * kSpeedScale);
    object->SetMoveFlag(!noMove);
    object->SetUseSkillFlag(!noSkill);
    float x = 0, y = 0;
    pSceneCtrl->GridToWorld(uint16_t(gridX), uint16_t(gridY), x, y);
    object->SetPosition(x, y, 0);
    DebugPrint2("nx :%d, ny:%d, x:%f, y:%f\n", int(gridX), int(gridY), double(x), double(y));
    auto* player = dynamic_cast<CPlayer*>(object.get());
    // The flag was set just above, so it reflects this message. A barred player is halted at the
    // new position, and a running translation is ended; one with a stall sign is left alone even
    // though moving is barred.
    if (object->GetMoveFlag() || (player && player->IsStallSignShown())) {
        DebugPrint2("GetCanMoveFlag is true\n");
    } else {
        DebugPrint2("GetCanMoveFlag is false\n");
        if (player) player->StopMove(player->GetType(), true);
        object->TranslationOver(true);
    }
    return true;
}

// Records have 12 bytes: the id, then three uint16 coordinates in steps of 0.05, so 200 means
// 10.0. Bytes 10 and 11 are not read, and no grid conversion takes place.
bool OnPlayerMoveOne(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!HaveGlobals(false)) return false;
    const int32_t count =
        CheckedCount("MsgPlayerSync::OnPlayerMoveOne", msgId, dwParam, pchData, ulLen, kOneMoveRecordSize);
    if (count < 0) return false;
    std::shared_ptr<CBaseObject> me = pObjectMgr->GetMe();
    for (int32_t i = 0; i < count; ++i) {
        const char* raw = pchData + size_t(i) * kOneMoveRecordSize;
        const int32_t id = Read<int32_t>(raw, 0);
        const float a = Read<uint16_t>(raw, 4) * 0.05f, b = Read<uint16_t>(raw, 6) * 0.05f;
        const float c = Read<uint16_t>(raw, 8) * 0.05f;
        ObjectRef ref{1, id};
        std::weak_ptr<CBaseObject> found;
        pObjectMgr->GetObjectByID(&ref, found);
        std::shared_ptr<CBaseObject> object = found.lock();
        auto* player = dynamic_cast<CPlayer*>(object.get());
        // Skips unknown ids and the local player, whose position is not taken from this message.
        if (!player || object == me) continue;
        LogUtf8("角色ID:%d 正在移动 x:%f z:%f", int(id), double(a), double(b));
        // A one-step move names no direction and no code: the grid replay walks the player to it.
        player->PushMoveRecord({a, c, b, 0, 0, int32_t(msgId)});
    }
    return true;
}

// {int32 map id, uint16 grid x, uint16 grid y, uint16 grid width, uint16 grid height}: the scene change runs at once.
// A map the data lacks, a cell outside the grid or a switch while no role of the role list is chosen is dropped with a
// warning; the client keeps its current scene.
bool OnSceneSwitch(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    // The object manager is not required here; it is tested further down, where only the team mark
    // needs it.
    if (!pGameCtrl || !pSceneCtrl) return false;
    if (!CheckPayloadMinimum("MsgPlayerSync::OnSceneSwitch", msgId, pchData, ulLen, 12)) return false;
    int32_t mapId;
    uint16_t grid[4];
    std::memcpy(&mapId, pchData, 4);
    std::memcpy(grid, pchData + 4, 8);
    MapLinkInfo link;
    if (!pUtl || !pUtl->GetMapLink(mapId, link)) {
        WarnPayloadDropped("MsgPlayerSync::OnSceneSwitch", msgId, ulLen, "a map that Map.dc does not hold");
        return false;
    }
    // Cells count from 0, so with a width of 100 cell 99 passes and 100 is dropped. A width or
    // height of 0 refuses every cell. All refusals come before the first change, which is why a
    // dropped message leaves the scene intact.
    if (grid[0] >= grid[2] || grid[1] >= grid[3]) {
        WarnPayloadDropped("MsgPlayerSync::OnSceneSwitch", msgId, ulLen, "a cell outside the walk grid");
        return false;
    }
    if (!pGameCtrl->GetSelectedRole()) {
        WarnPayloadDropped("MsgPlayerSync::OnSceneSwitch", msgId, ulLen, "no role of the role list is chosen");
        return false;
    }
    // Models still queued for the old scene are not loaded into the new one.
    ClearQueuedModelLoads();
    if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr()) {
        try {
            logs->getLog("net.log")->logMessage("*********************切换场景*************************\n");
        } catch (const Ogre::Exception&) {
            // No network log is open: nothing to write.
        }
    }
    // Grid, map and start cell are set before the state changes below, which run at once and must
    // find the new scene's values.
    pSceneCtrl->SetGridSize(float(grid[2]), float(grid[3]));
    pSceneCtrl->SetMapIndex(mapId);
    // The character info may not exist yet; it is created once and then reused by later switches.
    if (!pGameCtrl->m_stMyCharInfo) pGameCtrl->m_stMyCharInfo = new MyCharInfo();
    pGameCtrl->m_stMyCharInfo->wGridX = grid[0];
    pGameCtrl->m_stMyCharInfo->wGridY = grid[1];
    pSceneCtrl->SetSceneSwitching(false);
    // The order matters: the old scene is left before the new one is entered.
    CGameControl::ChangeGameState(GameStateId::ExitScene);
    CGameControl::ChangeGameState(GameStateId::EnterScene);
    MsgSquad::RefreshMemberPositions();
    // Fetched after the switch, because the local player's object may not be the same as before
    // it.
    if (pObjectMgr)
        if (std::shared_ptr<CPlayer> me = std::dynamic_pointer_cast<CPlayer>(pObjectMgr->GetMe())) me->UpdateTeamMark();
    return true;
}

// The parameter is an end time on the server's clock, not a duration. An unknown kind or an end
// time of 0 is accepted without starting anything.
bool OnSyncPlayerTimerLimit(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pGameCtrl || !CheckPayloadMinimum("MsgPlayerSync::OnSyncPlayerTimerLimit", msgId, pchData, ulLen, 4))
        return false;
    const int32_t kind = Read<int32_t>(pchData, 0);
    if (!UIPlayerTimer::IsValidKind(kind) || dwParam == 0) return true;
    // With an end time of 5000 and a server time of 4940 the timer runs for 60. The subtraction
    // saturates, so extreme values cannot wrap round to the other sign.
    const int32_t limit = SaturatingSub(dwParam, pGameCtrl->GetServerTime());
    DebugPrint2("Timer Limit is %d \n", int(limit));
    // The kind is set before the timer starts, so the timer starts under the right one.
    gUIPlayerTimer.SetKind(kind);
    gUIPlayerTimer.StartTimer(limit);
    return true;
}

// Any parameter other than 0 counts as handled but starts nothing.
bool OnSettingsMsg130009(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam == 0) gUIRobot.Start();
    return true;
}

// Stops the robot for each message routed here; only 0x13000b also tells the player with a tip.
bool OnSettingsMsg13000a(uint32_t msgId, int32_t, const char*, int32_t) {
    gUIRobot.Stop();
    if (msgId == 0x13000b) ShowServerTip(3001302, nullptr, 0);
    return true;
}

namespace {

// The renewal dialog's user data: the global slot number + 1 of the item to renew, 0 for the renewal of 0x140031
// (slot 0 is a slot like any other).
void* RenewalUserData(int32_t slot, bool forSlot) {
    // The slot is widened before 1 is added, so the largest slot number does not overflow. Slot 0
    // travels as 1 and slot 7 as 8.
    return reinterpret_cast<void*>(intptr_t(forSlot ? int64_t(slot) + 1 : 0));
}

// The user data comes back unchanged in OnItemTimeDialogAnswer, which is the only link between the
// question and the item. Without a GUI no question is asked, so nothing is sent.
void ShowRenewalDialog(int32_t dwParam, void* userData) {
    if (!gpGUI) return;
    const std::string text = FormatText(GetErrorTextUtf8(3000333), {dwParam});
    gpGUI->ShowCommonDialog(CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(text.c_str())), GetErrorText(3000002),
                            &OnItemTimeDialogAnswer, true, true, userData, false);
}

// The enhancement level (bits 2..7 of the first word) from which a renewal takes a bag item of property 315.
constexpr uint32_t kRenewalWithItemFrom = 7u << 2;
constexpr int32_t kRenewalItemProperty = 315;

} // namespace

// Answer 0 is the consent; any other answer sends nothing. User data 0 sends 0x140019 without a
// payload, anything else sends 0x140018 for one slot.
void OnItemTimeDialogAnswer(int32_t answer, CEGUI::Window*, void* userData) {
    if (answer != 0 || !pNet) return;
    const int64_t data = int64_t(reinterpret_cast<intptr_t>(userData));
    if (data == 0) {
        pNet->SendMsg(0x140019, 0, nullptr, 0);
        return;
    }
    const int32_t slot = int32_t(data - 1);
    const SlotPos pos = SlotNumberToPos(slot);
    // The item is looked up only now, since the slot may have been emptied while the dialog was
    // open.
    Item* item = gItemSlotManager.GetItem(pos.kind, pos.index);
    if (!item) return;
    const ItemVariable* variable = item->GetAddonProperty();
    // Stays -1 when the renewal needs no bag item; the server receives these four bytes either
    // way.
    int32_t bagSlot = -1;
    // The two low bits are masked off before comparing with 28: a state of 31 becomes 28 and takes
    // the item, while 27 becomes 24 and does not.
    if (variable && (variable->state & ~3u) >= kRenewalWithItemFrom)
        bagSlot = UIBag::FindSlotOfItemWithProperty(kRenewalItemProperty);
    pNet->SendMsg(0x140018, slot, &bagSlot, sizeof bagSlot);
}

// Handles the remaining time of an item (0x140017) and the two renewal questions; other ids are
// accepted without effect.
bool OnItemTimeMsg(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    switch (msgId) {
    case 0x140017: {
        if (!CheckPayloadMinimum("MsgPlayerSync::OnItemTimeUpdate", msgId, pchData, ulLen, 4)) return false;
        const int32_t left = Read<int32_t>(pchData, 0);
        const SlotPos pos = SlotNumberToPos(dwParam);
        Item* item = gItemSlotManager.GetItem(pos.kind, pos.index);
        // An empty slot, another item type or missing variable data is no error: there is simply
        // no time to store.
        if (!item || item->GetType() != ITEM_WEAPON_VAR) return true;
        ItemVariable* variable = item->GetAddonProperty();
        if (!variable) return true;
        // The notice appears only when the time reaches exactly 0, and only for equipment; other
        // items just store the value below.
        if (left == 0 && IsEquipmentById(item->GetId())) {
            const std::string name = GetItemNameById(item->GetId());
            const char* utf8 = CodePageToUtf8(name.c_str(), int(name.size()), nullptr);
            const CEGUI::String notice = "[" + CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(utf8 ? utf8 : "")) +
                                         "]," + GetErrorText(3000331);
            gUINoticeBoard.ShowNotice(notice, ui::kColourWhite);
        }
        variable->curWear = left;
        return true;
    }
    case 0x140030:
        if (!CheckPayloadMinimum("MsgPlayerSync::OnItemTimeMsg", msgId, pchData, ulLen, 4)) return false;
        // The payload names the slot, while the parameter only fills in the dialog's text.
        ShowRenewalDialog(dwParam, RenewalUserData(Read<int32_t>(pchData, 0), true));
        return true;
    case 0x140031:
        ShowRenewalDialog(dwParam, RenewalUserData(0, false));
        return true;
    default:
        return true;
    }
}

// The length must match exactly, because the whole record is copied into the panel's own buffer.
bool OnLookAtPlayer(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!CheckPayloadLength("MsgPlayerSync::OnLookAtPlayer", msgId, pchData, ulLen, UIViewPlayer::kRecordSize))
        return false;
    std::memcpy(gUIViewPlayer.GetRecord(), pchData, UIViewPlayer::kRecordSize);
    // The record is in place before Show. Hiding first makes a window that is already open go
    // through Show again with the new player.
    gUIViewPlayer.Hide();
    gUIViewPlayer.Show();
    return true;
}

// Same order as for a player: the data is set first, then the window is closed and opened again.
bool OnLookAtPet(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!CheckPayloadLength("MsgPlayerSync::OnLookAtPet", msgId, pchData, ulLen, UIViewPet::kRecordSize)) return false;
    gUIViewPet.SetPetInfo(pchData);
    gUIViewPet.Hide();
    gUIViewPet.Show();
    return true;
}

} // namespace MsgPlayerSync
