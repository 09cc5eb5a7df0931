/*
 * Applies the server's combat and character messages to world objects, the player's stored values
 * and the windows showing them. Handlers check the payload, find their objects through pObjectMgr
 * and skip those the client does not have. A fight result is decoded whole, then applied target by
 * target and record by record through OnHpChange and its siblings; the attacker's skill starts
 * last. Own values live in pGameCtrl's fight unit data and are written before the windows are
 * refreshed. Level and experience messages work together through s_nLevelThreshold.
 */
#include "handlers/MsgFight.h"

#include "handlers/MsgPet.h"
#include "gameui/Squad.h"
#include "handlers/PayloadCheck.h"
#include "gameui/ServerTip.h"
#include "gameui/Adventure.h"
#include "gameui/BuffChanges.h"
#include "gameui/CharacterWnd.h"
#include "gameui/GameUIWnd.h"
#include "gameui/MainUI.h"
#include "gameui/ShortcutBar.h"
#include "gameui/SystemChat.h"
#include "gameui/UINoticeBoard.h"
#include "panels/UICollection.h"
#include "items/UIEquipFenJie.h"
#include "panels/UILevelTip.h"
#include "panels/UIPet2.h"
#include "panels/UIRepute.h"
#include "panels/UIRobot.h"
#include "panels/UISkill.h"
#include "shell/GameControl.h"
#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemInfo.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "items/UIEquipGF.h"
#include "items/UIEquipMake.h"
#include "world/BaseObject.h"
#include "world/BuffEffect.h"
#include "world/FightEffectData.h"
#include "world/MonsterLoader.h"
#include "world/Npc.h"
#include "world/ObjectManager.h"
#include "world/Pet.h"
#include "world/Player.h"
#include "world/SceneControl.h"
#include "ui/CeguiLayer.h"
#include "ui/UIModule.h"
#include "net/NetLog.h"
#include "net/NetMgr.h"
#include "net/PacketReader.h"
#include "core/Arith.h"
#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "core/ReportedStep.h"
#include "core/Utility.h"

#include <CEGUI/Window.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr const char* kSource = ".\\src_main\\MsgFight";
// The local lock of the own skill request, released by the server's start or refusal of it.
constexpr uint32_t kSkillRequestLock = 0x1001;
constexpr const char* kWhite = "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF";
// The skill the "keep the dying target while casting" rule does not apply to.
constexpr int32_t kTargetlessSkill = 79999;
// The fight attribute record: 132 bytes, the two extra values at 124 and 128.
constexpr int32_t kFightAttriSize = 132;

template <class Body> void Guarded(int line, Body&& body) {
    RunReportedStep(kSource, line, body);
}

// The record count of a message whose payload is count records of size bytes; -1 (with the drop warning) when the
// count and the length disagree.
int32_t RecordCount(const char* handler, uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen,
                    int32_t size) {
    // The match is exact and computed in 64 bits: 3 records of 12 bytes need a length of 36, no
    // more and no less. After it passes, callers index the records without further bounds checks.
    // A count of 0 with length 0 is valid even with a null payload.
    if (dwParam < 0 || ulLen < 0 || (dwParam > 0 && !pchData) || int64_t(dwParam) * size != ulLen) {
        WarnPayloadDropped(handler, msgId, ulLen, "the count does not match the length");
        return -1;
    }
    return dwParam;
}

std::shared_ptr<CBaseObject> Me() {
    return pObjectMgr ? pObjectMgr->GetMe() : nullptr;
}

// The returned pointer holds no reference to the player, so use it within the message being
// handled and do not store it. It is null when there is no local player or the object is not a
// CPlayer.
CPlayer* MePlayer() {
    return dynamic_cast<CPlayer*>(Me().get());
}

bool IsMe(const CBaseObject* object) {
    std::shared_ptr<CBaseObject> me = Me();
    return object && me && me.get() == object;
}

// Kind 1 finds a player and kind 3 a monster. These numbers differ from those of GetKind(), which
// is tested against 2 for a CNpc further down. The optional weak reference is for calls such as
// RemoveFightTarget that take one; it is not written when there is no object manager.
std::shared_ptr<CBaseObject> FindByRef(int32_t kind, int32_t id, std::weak_ptr<CBaseObject>* weak = nullptr) {
    if (!pObjectMgr) return nullptr;
    const ObjectRef ref{kind, id};
    std::weak_ptr<CBaseObject> found;
    pObjectMgr->GetObjectByID(&ref, found);
    if (weak) *weak = found;
    return found.lock();
}

std::shared_ptr<CNpc> FindMonster(int32_t id) {
    if (!pObjectMgr) return nullptr;
    char key[32];
    std::weak_ptr<CBaseObject> out;
    pObjectMgr->GetObject(CObjectManager::MakeEnemyKey(id, key), out);
    // An object under that key which is not a CNpc gives null, the same as a missing one, so
    // callers test only once.
    return std::dynamic_pointer_cast<CNpc>(out.lock());
}

std::shared_ptr<CPlayer> FindPlayer(int32_t id) {
    if (!pObjectMgr) return nullptr;
    char key[32];
    std::weak_ptr<CBaseObject> out;
    pObjectMgr->GetObject(CObjectManager::MakeRoleKey(id, key), out);
    return std::dynamic_pointer_cast<CPlayer>(out.lock());
}

// The local player's live follow pet.
std::shared_ptr<CBaseObject> MyFollowPet() {
    CPlayer* me = MePlayer();
    return me ? me->GetFollowPetRef().lock() : nullptr;
}

PlayerFightUnitData* FightUnit() {
    return pGameCtrl ? pGameCtrl->m_pFightUnitData : nullptr;
}

void SetColour(HpPopupArgs& args, float r, float g, float b) {
    args.r = r;
    args.g = g;
    args.b = b;
    args.a = 1.0f;
}

void SetGreen(HpPopupArgs& args) {
    SetColour(args, 0.0f, 1.0f, 0.0f);
}

// The damage colour of the attacker's current fight effect, else red.
void SetDamageColour(HpPopupArgs& args, CBaseObject* attacker, bool fromEffect) {
    const FightEffectRecord* effect = attacker && fromEffect ? attacker->GetFightEffect() : nullptr;
    if (effect) {
        args.r = effect->damageNumColour.r;
        args.g = effect->damageNumColour.g;
        args.b = effect->damageNumColour.b;
        args.a = effect->damageNumColour.a;
    } else {
        SetColour(args, 1.0f, 0.0f, 0.0f);
    }
}

std::string TableText(int32_t id, int& type, int& flags) {
    std::string row;
    // An id without a table row is shown as its number, so 3000317 would read "3000317" in the
    // chat instead of leaving an empty line.
    if (!CUtility::LookupText(id, type, flags, row)) row = std::to_string(id);
    return row;
}

// A text of the table, formatted and added to the chat with the table's own flags and chat type.
void ChatText(int32_t id, std::initializer_list<TextArg> args) {
    int type = CHAT_SYSTEM, flags = CHAT_SHOW_INFO;
    AddChatMessage(FormatText(TableText(id, type, flags), args), flags, type);
}

void NoticeText(int32_t id, std::initializer_list<TextArg> args) {
    int type = 0, flags = 0;
    gUINoticeBoard.ShowNotice(ui::Utf8String(FormatText(TableText(id, type, flags), args).c_str()), kWhite);
}

// The character window's edited attribute copy, its point texts and its stat texts.
void RefreshAttributeWindows() {
    // The edit copy is loaded before the point texts are shown, so they show the new values. The
    // steps are reported separately, each under its own line.
    Guarded(__LINE__, [] { LoadAttributePointsForEdit(); });
    Guarded(__LINE__, [] { ShowAttributePointTexts(); });
    Guarded(__LINE__, [] {
        if (gpGameUIWnd) gpGameUIWnd->RefreshCharacterStats(0);
    });
}

void RefreshCharacterStats() {
    if (gpGameUIWnd) gpGameUIWnd->RefreshCharacterStats(0);
}

// Hides the death dialog's module when one is registered and shown.
void HideDeathDialog() {
    for (UIModule* module : UIModuleManager::Modules())
        if (module && module->GetName() == "DLG/DIE/BK" && module->IsVisible()) module->Hide();
}

// The making panel's five values in the order the server sends them.
void MakeSkillValues(int32_t out[UIEquipMake::kSkillValues]) {
    const MakeSkillInfo& info = gUIEquipMake.GetMakeSkillInfo();
    // The positions matter to OnPlayerPropertyChange, which replaces one value by its index: 1 is
    // the experience and 2 the making level.
    const int32_t values[UIEquipMake::kSkillValues] = {info.makeType, info.skillExp, info.makeLevel, info.carried,
                                                       info.gatherLevel};
    std::memcpy(out, values, sizeof values);
}

void SetWindowText(const char* name, int32_t value) {
    if (CEGUI::Window* window = ui::FindWindow(name)) window->setText(std::to_string(value));
}

// The values of a 0x120015 payload: how many int32 its type reads.
int32_t PropertyValueCount(int32_t type) {
    // Four times this number is the least payload length OnPlayerPropertyChange accepts. A type
    // that starts using the second value must be listed with 2 here, otherwise it reads 0.
    // Unlisted types need one int, even those the handler then ignores.
    switch (type) {
    case 6:
    case 8:
    case 19:
    case 20:
        return 2;
    case 9:
        return UIEquipMake::kSkillValues;
    case 13:
    case 14:
    case 15:
        return 0;
    default:
        return 1;
    }
}

// One effect record of a fight result on its target.
void ApplyEffectRecord(const FightResultInfo& info, const FightTargetInfo& entry, const FightTargetEffect& record,
                       const std::shared_ptr<CBaseObject>& attacker, const std::weak_ptr<CBaseObject>& attackerRef,
                       const std::shared_ptr<CBaseObject>& target, const std::weak_ptr<CBaseObject>& targetRef,
                       HpPopupArgs& popup) {
    const bool meAttacks = attacker && IsMe(attacker.get());
    const bool itemUse = meAttacks && info.nAction == 2;
    const bool buffApplies = entry.nKind >= 1 && entry.nKind <= 3;
    // A buff record packs two numbers: 0x00030064 has 3 in the upper half and 100 in the lower.
    // The shift is done unsigned so that a set top bit does not fill the key with ones.
    const int32_t key = int32_t(uint32_t(record.nValue) >> 16);
    const bool startsCooldown =
        record.nType == 1 || record.nType == 2 || (record.nType == 3 && key != 0 && buffApplies);
    // For action 2 the nSkillId field carries the id of the used item. Only the local player's own
    // use starts a cooldown, and a buff record counts only if the buff can be applied to this
    // target.
    if (itemUse && startsCooldown) MsgFight::StartUsedItemCooldown(info.nSkillId);
    switch (record.nType) {
    case 1:
        MsgFight::OnHpChange(target.get(), attacker.get(), &popup, record.nValue, info.nAction, info.nSkillId);
        break;
    case 2:
        MsgFight::AddMpClamped(target.get(), record.nValue);
        break;
    case 3:
        if (key != 0 && buffApplies) MsgFight::OnBuffAdd(target.get(), record.nValue & 0xFFFF, key, 0);
        break;
    case 4:
        if (record.nValue > 0 && buffApplies) MsgFight::OnBuffLose(target.get(), record.nValue);
        break;
    case 5:
    case 7:
        // The value is the skill id times 100 plus the level: 1203 teaches skill 12 at level 3.
        // Levels therefore stay below 100.
        if (itemUse) MsgFight::ApplyLearnedSkill(record.nValue / 100, record.nValue % 100);
        break;
    case 9: {
        std::shared_ptr<CBaseObject> liveAttacker = attackerRef.lock();
        std::shared_ptr<CBaseObject> liveTarget = targetRef.lock();
        if (!liveTarget || (attacker && !liveAttacker)) break;
        // Counted are records without an attacker, those of the local player, and those of an
        // attacker of kind 5 found at squad index 0 to 3. Other attackers' records leave the
        // monster's fight count unchanged.
        const bool counted = !liveAttacker || IsMe(liveAttacker.get()) ||
                             (liveAttacker->GetKind() == 5 && MsgSquad::FindMemberIndex(liveAttacker->GetID()) >= 0 &&
                              MsgSquad::FindMemberIndex(liveAttacker->GetID()) <= 3);
        if (!counted || liveTarget->GetKind() != 2) break;
        if (auto* monster = dynamic_cast<CNpc*>(liveTarget.get()))
            monster->AddFightCount(FightCountInfo{attackerRef, 2, record.nValue});
        break;
    }
    default:
        break;
    }
}

} // namespace

namespace MsgFight {

// ---- Monsters

bool OnMonsterActionChange(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    const int32_t count = RecordCount("MsgFight::OnMonsterActionChange", msgId, dwParam, pchData, ulLen,
                                      int32_t(sizeof(monster_action_change)));
    if (count < 0) {
        NetLogOncePerId(msgId, "sizeof(monster_action_change) * (int)dwParam == ulLen\n");
        NetLogOncePerId(msgId, "发过来的数据有误。。");
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        monster_action_change record;
        std::memcpy(&record, pchData + i * sizeof record, sizeof record);
        std::shared_ptr<CNpc> monster = FindMonster(record.nId);
        if (!monster) continue;
        // A monster already at 0 HP must not be set walking again by a movement record that
        // arrives after its death.
        if (monster->GetHP() <= 0) {
            DebugPrint2("注意这里:血量为0的怪还在移动.idx:%d, dir:%d\n", int(record.nId), int(record.nDirection));
            continue;
        }
        // If the path is not accepted, the record's speed and flags are left out as well, so the
        // monster keeps its earlier ones.
        if (!monster->SetPathTarget(&record)) continue;
        // The speed is sent in units of 1/85: a value of 170 gives 2.0. OnMonsterAdd uses the same
        // scale.
        monster->SetMoveSpeed(float(record.nSpeed) / 85.0f);
        // The flag bits forbid, so they are inverted: bit 0 stops movement and bit 1 stops skills.
        // With flags 3 the monster can do neither, with 0 both.
        monster->SetMoveFlag((record.nFlags & 1) == 0);
        monster->SetUseSkillFlag((record.nFlags & 2) == 0);
    }
    return true;
}

bool OnMonsterDead(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    std::shared_ptr<CBaseObject> me = Me();
    if (!me) return false;
    // Each record is the monster id and 8 bytes the client does not read.
    const int32_t count = RecordCount("MsgFight::OnMonsterDead", msgId, dwParam, pchData, ulLen, 12);
    if (count < 0) return false;
    auto* player = dynamic_cast<CPlayer*>(me.get());
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = PayloadInt(pchData + i * 12);
        std::weak_ptr<CBaseObject> found;
        std::shared_ptr<CBaseObject> monster = FindByRef(3, id, &found);
        if (monster) {
            // Whether this monster is the current target is settled first, because
            // RemoveFightTarget below may change the answer.
            const bool target = me->GetAttackObject().lock() == monster;
            // The buffs' effects again; the target strip shows the dead monster's icons no more.
            Guarded(__LINE__, [&] { RefreshBuffIcons(monster.get()); });
            if (target) gBuffStripServices.resetTargetStrip();
            monster->SetHP(0);
            const CBaseObject::SkillShow* casting = me->GetSkillShow();
            // While the player is in state 11 with a skill shown, the dead target stays on the
            // fight target list so that the strike under way can finish on it. Otherwise it is
            // removed at once. The HP is 0 in both cases.
            if (target && player && player->GetState() == 11 && casting && casting->nSkillId != kTargetlessSkill) {
                DebugPrint2("是我的目标,且我正在施法..那么打完再清除目标\n");
            } else if (player) {
                player->RemoveFightTarget(found);
            }
        }
        DebugPrint2("ID:%d, FightMonsterDead, 这只怪物死了\n", int(id));
    }
    return true;
}

bool OnFightTip(uint32_t, int32_t, const char* pchData, int32_t ulLen) {
    if (!pchData || ulLen < 4) return true;
    const int32_t code = PayloadInt(pchData);
    // Codes 1..5 are the texts 1000501..1000505.
    if (code >= 1 && code <= 5) ShowServerTip(1000501 + code - 1, nullptr, 0);
    return true;
}

bool OnMonsterAdd(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    // A count of 0 is accepted before the length is looked at, so here an empty message counts as
    // success whatever its payload.
    if (dwParam == 0) return true;
    const int32_t count =
        RecordCount("MsgFight::OnMonsterAdd", msgId, dwParam, pchData, ulLen, int32_t(sizeof(monster_basedata)));
    if (count < 0) return false;
    DebugPrint2("MonsterEnterArea total num:%d\n", int(count));
    for (int32_t i = 0; i < count; ++i) {
        monster_basedata record;
        std::memcpy(&record, pchData + i * sizeof record, sizeof record);
        // A bad record is dropped on its own and the rest of the list is still handled, whereas a
        // wrong total length rejects the whole message.
        if (record.CurHp <= 0 || record.MaxHp <= 0) {
            WarnPayloadDropped("MsgFight::OnMonsterAdd", msgId, ulLen, "a monster without HP");
            continue;
        }
        if (!IsGridValue(record.fColumn) || !IsGridValue(record.fRow) || !IsGridValue(record.fLeft) ||
            !IsGridValue(record.fRight)) {
            WarnPayloadDropped("MsgFight::OnMonsterAdd", msgId, ulLen, "a grid value is not a cell");
            continue;
        }
        // OnMonsterRemove only hides a monster, so one that comes back is usually still known. It
        // is shown and updated in place, because loading it again would create a second object for
        // the same id.
        if (std::shared_ptr<CNpc> monster = FindMonster(record.nId)) {
            pObjectMgr->ShowObject(monster);
            monster->UpdateEnemyInfo(&record);
            monster->SetMoveSpeed(float(record.nSpeed) / 85.0f);
            monster->SetMoveFlag((record.nFlags & 1) == 0);
            monster->SetUseSkillFlag((record.nFlags & 2) == 0);
            continue;
        }
        // An unknown monster has no object to set speed and flags on yet, so the whole record goes
        // to a load job instead.
        DebugPrint2("********** 创建LOADER开始加载 %d ***************\n", int(record.nId));
        MonsterLoadJob* job = MonsterLoader::Push();
        job->SetBaseData(&record);
        job->Reset();
    }
    DebugPrint2("MonsterEnterArea over\n");
    return true;
}

bool OnMonsterRemove(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    std::shared_ptr<CBaseObject> me = Me();
    if (!me) return false;
    if (!pchData) return true;
    const int32_t count = RecordCount("MsgFight::OnMonsterRemove", msgId, dwParam, pchData, ulLen, 4);
    if (count < 0) return false;
    DebugPrint2("MonsterLeaveArea total num:%d\n", int(count));
    auto* player = dynamic_cast<CPlayer*>(me.get());
    for (int32_t i = 0; i < count; ++i) {
        std::weak_ptr<CBaseObject> found;
        std::shared_ptr<CBaseObject> monster = FindByRef(3, PayloadInt(pchData + i * 4), &found);
        if (!monster) continue;
        // The effects are stopped before the monster is hidden, since the object lives on and
        // would otherwise keep them.
        monster->StopSkillEffects(true, false);
        // Hidden, not released: it shows again when it re-enters.
        pObjectMgr->HideObject(found);
        // A hidden monster cannot stay the attack object; a different target is left alone. The
        // fight target list is cleaned separately in the next step.
        if (me->GetAttackObject().lock() == monster) me->SetAttackObject(std::weak_ptr<CBaseObject>());
        if (player) player->RemoveFightTarget(found);
    }
    DebugPrint2("MonsterLeaveArea op over\n");
    return true;
}

bool OnObjectValuePairs(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    const int32_t count = RecordCount("MsgFight::OnObjectValuePairs", msgId, dwParam, pchData, ulLen, 8);
    if (count < 0) {
        NetLogOncePerId(msgId, "ulLen == sizeof(int) * 2 * nNum\n");
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
        if (std::shared_ptr<CNpc> monster = FindMonster(PayloadInt(pchData + i * 8)))
            monster->SetMaxHP(PayloadInt(pchData + i * 8 + 4));
    return true;
}

bool OnMonsterFightStateChange(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pchData || ulLen < 4) return true;
    // In this message dwParam is the monster's id and not a record count, and the state is the
    // payload's first int.
    std::shared_ptr<CBaseObject> monster = FindByRef(3, dwParam);
    if (!monster || !IsObjectValid(monster.get())) return true;
    const bool fighting = PayloadInt(pchData) != 0;
    monster->SetFighting(fighting);
    DebugPrint2(fighting ? "monster id:%d enter fight\n" : "monster id:%d left fight\n", int(dwParam));
    return true;
}

bool OnMyFightStateChange(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pchData || ulLen < 4) return true;
    // The player is the one named by dwParam; nothing here compares it with the local player,
    // whatever the log text says.
    std::shared_ptr<CBaseObject> player = FindByRef(1, dwParam);
    if (!player) return true;
    const bool fighting = PayloadInt(pchData) != 0;
    player->SetFighting(fighting);
    DebugPrint2(fighting ? "Enter fight,myself\n" : "left fight,myself\n");
    return true;
}

// ---- Skills

bool OnFightSkillUseRequest(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pchData) return false;
    if (dwParam == 0) return true;
    // Each record is the skill id and the object that begins it.
    if (dwParam < 0 || int64_t(dwParam) * 12 > ulLen) {
        WarnPayloadDropped("MsgFight::OnFightSkillUseRequest", msgId, ulLen, "shorter than its skill records");
        return false;
    }
    for (int32_t i = 0; i < dwParam; ++i) {
        const char* record = pchData + i * 12;
        const int32_t skillId = PayloadInt(record);
        const int32_t kind = PayloadInt(record + 4), id = PayloadInt(record + 8);
        DebugPrint2("!!request skill %d,type%d,id%d \n", int(skillId), int(kind), int(id));
        std::shared_ptr<CBaseObject> object = FindByRef(kind, id);
        if (!object) continue;
        if (IsMe(object.get())) {
            // The server has accepted the local player's request, so the lock is released to let
            // the next one out, and the skill leaves the list of those waiting to run. Other
            // objects only prepare the skill, with 0 as the second argument to mark that it is not
            // the player's own.
            if (pNet) pNet->UnlockMsg(kSkillRequestLock);
            object->PreReadSkill(skillId, 1);
            if (pGameCtrl) pGameCtrl->RemoveExecSkill(skillId);
        } else {
            object->PreReadSkill(skillId, 0);
        }
    }
    return true;
}

bool OnFightSkillUseCancel(uint32_t, int32_t, const char* pchData, int32_t ulLen) {
    if (!pchData || ulLen < 12) return true;
    // The int at offset 4 is the object kind and the one at 8 its id. Only players can have a cast
    // cancelled here; other kinds are taken without effect.
    if (PayloadInt(pchData + 4) != 1) return true;
    if (std::shared_ptr<CPlayer> player = FindPlayer(PayloadInt(pchData + 8))) player->CancelCast();
    return true;
}

bool OnFightSkillUseError(uint32_t, int32_t, const char*, int32_t) {
    // A refusal ends the waiting skills and releases the request lock even when there is no local
    // player. Without the release the lock would keep holding back further skill requests.
    if (pGameCtrl) pGameCtrl->ClearExecSkills();
    if (pNet) pNet->UnlockMsg(kSkillRequestLock);
    CPlayer* me = MePlayer();
    if (!me) return true;
    // In a fight the refused skill is replaced by another press of the weapon skill key, after the
    // attack state has been set to over.
    if (me->IsFighting()) {
        me->SetAttackState(CPlayer::AttackOver);
        CGameControl::PressWeaponSkillKey();
        return true;
    }
    std::shared_ptr<CBaseObject> target = me->GetAttackObject().lock();
    // Outside a fight, a target other than the player itself makes the player move towards it;
    // with no target, or itself as target, the attack is over.
    me->SetAttackState(!target || target.get() == me ? CPlayer::AttackOver : CPlayer::AutoMoving);
    return true;
}

bool OnSelectTargetReturn(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam == 0) {
        DebugPrint2("选择目标成功!\n");
        return true;
    }
    DebugPrint2("服务器返回,选择目标NO成功!\n");
    // The server refused the target, so the local choice is taken back.
    if (std::shared_ptr<CBaseObject> me = Me()) me->SetAttackObject(std::weak_ptr<CBaseObject>());
    return true;
}

// ---- The fight result

bool OnFightResult(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pchData) return true;
    PacketReader reader(pchData, ulLen, 0);
    FightResultInfo info;
    // The stream carries no length of its own: one that ends inside a record, or counts beyond the record's room,
    // is dropped whole.
    if (ReadFightResult(reader, info) < 0 || reader.HasError()) {
        WarnPayloadDropped("MsgFight::OnFightResult", msgId, ulLen, "does not decode");
        return false;
    }
    std::shared_ptr<CBaseObject> me = Me();
    if (!me) return true;
    std::weak_ptr<CBaseObject> attackerRef;
    std::shared_ptr<CBaseObject> attacker = FindByRef(info.nAttackerKind, info.nAttackerId, &attackerRef);
    bool startSkill = info.nAction == 1;
    if (info.nAttackerKind == 1 && attacker) {
        // The local player's current motion and cast are stopped before the result is applied, so
        // the skill started at the end does not overlap the earlier one.
        if (info.nAction == 1 && IsObjectValid(attacker.get()) && attacker == me) {
            attacker->ResetMotion();
            if (auto* player = dynamic_cast<CPlayer*>(attacker.get())) player->StopSkillCast();
        }
    }
    // The null test on attacker has to come before the calls that use it. An attacker that is
    // gone, invalid or at 0 HP starts no skill, yet its effects on the targets are still applied.
    startSkill = startSkill && info.nSkillId > 0 && attacker && IsObjectValid(attacker.get()) && attacker->GetHP() > 0;
    if (startSkill) {
        DebugPrint2("%d use skill, skill ID is %d\n", int(attacker->GetID()), int(info.nSkillId));
        // The list is emptied here and filled again in the target loop, so the skill's strike
        // finds only the objects hit by this result.
        attacker->ClearInjuredObjectList();
        // Clearing another attacker's old target lets the loop below give it the first object
        // injured by this result. The local player's chosen target is not replaced.
        if (attacker != me) attacker->SetAttackObject(std::weak_ptr<CBaseObject>());
        // Despite its name, the field nAttackerHpChange is added to the attacker's MP.
        AddMpClamped(attacker.get(), info.nAttackerHpChange);
    }
    DebugPrint2("-----------nAttectNum is %d\n", int(info.nAttectNum));
    for (int32_t t = 0; t < info.nAttectNum; ++t) {
        const FightTargetInfo& entry = info.stTargets[t];
        std::weak_ptr<CBaseObject> targetRef;
        std::shared_ptr<CBaseObject> target = FindByRef(entry.nKind, entry.nId, &targetRef);
        // A target the client does not know is skipped with all its records, and the remaining
        // targets are still handled.
        if (!target || !IsObjectValid(target.get())) continue;
        // One popup record serves all effect records of this target, so the critical mark set
        // below holds for each of them. The next target starts with a fresh one.
        HpPopupArgs popup;
        popup.value = 0;
        if (entry.nResult == 1) {
            DebugPrint2("FIGHT_RESUTL_MISS\n");
            // For a change of 0 on something the local player or pet attacks, OnHpChange leaves
            // the colour alone, so the green has to be set beforehand.
            SetGreen(popup);
            Guarded(__LINE__,
                    [&] { OnHpChange(target.get(), attacker.get(), &popup, 0, info.nAction, info.nSkillId); });
        } else if (entry.nResult == 2) {
            DebugPrint2("------FIGHT_RESULT_CRITICAL\n");
            popup.emphasised = true;
        }
        if (attacker && IsObjectValid(attacker.get())) {
            attacker->AddToInjuredObjectList(targetRef);
            // Only an attacker other than the local player, and without a target, is given one:
            // the first object on its injured list. AddToInjuredObjectList must run before this,
            // or the list could still be empty.
            if (attacker->GetAttackObject().expired() && attacker != me && !attacker->GetInjuredObjects().empty())
                attacker->SetAttackObject(attacker->GetInjuredObjects().front());
        }
        DebugPrint2("-----------nRecNum is %d\n", int(entry.nRecNum));
        for (int32_t r = 0; r < entry.nRecNum; ++r)
            Guarded(__LINE__, [&] {
                ApplyEffectRecord(info, entry, entry.stRec[r], attacker, attackerRef, target, targetRef, popup);
            });
    }
    // The skill starts once its targets and their numbers are known: a skill of one step strikes at once, and its
    // strike shows the numbers of the injured objects it finds.
    if (startSkill && attackerRef.lock()) attacker->UseSkill(info.nSkillId, 1);
    return true;
}

// Sets the target's new HP, then decides by who was hit and who hit whether a number is shown. The
// HP is set before the early return, so it is right even when nothing is displayed. The record is
// filled in place and belongs to the caller.
void OnHpChange(CBaseObject* target, CBaseObject* attacker, HpPopupArgs* record, int32_t change, int32_t useKind,
                int32_t skillId) {
    if (!target || !record) return;
    DebugPrint2("============%d HP Change %d\n", int(target->GetID()), int(change));
    int32_t hp = target->GetHP() + change;
    // The result is kept between 0 and the maximum: 30 HP with a change of -50 gives 0, and 90 of
    // 100 HP with +20 gives 100.
    if (hp < 1) {
        DebugPrint2("old HP:%d, server hp:%d", int(target->GetHP()), int(change));
        hp = 0;
    }
    if (hp >= target->GetMaxHP()) hp = target->GetMaxHP();
    target->SetHP(hp);

    std::shared_ptr<CBaseObject> me = Me();
    const bool meHit = me && me.get() == target;
    if (meHit) {
        // A change of kind 0 on the local player is applied silently, without chat line or number,
        // unless it comes from skill 9.
        if (useKind == 0 && skillId != 9) return;
        DebugPrint2("Me HP change\n");
        // This concerns a loss caused by an attacker of kind 5 other than the player itself. The
        // chat line is left out on maps of type 1, but the automatic logoff is checked on those
        // maps too.
        if (attacker && attacker->GetKind() == 5 && attacker != me.get() && change < 0) {
            if (!(pUtl && pUtl->IsCurrentMapType(1)))
                ChatText(3000317, {std::string(attacker->GetNameTagText().c_str())});
            gUIRobot.CheckAutoLogoff();
        }
        if (change >= 0)
            SetGreen(*record);
        else
            SetDamageColour(*record, attacker, useKind == 1);
        record->value = std::abs(change);
        // With kind 1, a skill, the number is handed to the target and waits for the strike to
        // show it. With other kinds it pops up at once.
        if (useKind == 1)
            target->SetHpArgs(record);
        else
            target->NewHPPopup(record, false);
    }

    std::shared_ptr<CBaseObject> pet = MyFollowPet();
    if (pet && pet.get() == target) {
        DebugPrint2("My pet HP change\n");
        if (useKind != 0) {
            if (change >= 1)
                SetGreen(*record);
            else
                SetDamageColour(*record, attacker, true);
            record->value = std::abs(change);
            target->NewHPPopup(record, false);
        }
        // The shown pet's record takes the HP; a pet whose record is gone keeps only its object's value.
        Guarded(__LINE__, [&] {
            if (!MsgPet::SetShownPetHp(hp))
                DebugPrint2("WARNING: no record of the shown pet %d (pItem)\n", int(gShownPetId));
        });
        Guarded(__LINE__, [&] {
            const int32_t maximum = target->GetMaxHP();
            // The slider position is a fraction of the maximum: at 0.5 and 200 HP, an item is used
            // once the pet drops below 100. This runs after the HP is set, so it sees the new
            // value.
            if (pGameCtrl && pGameCtrl->GetPetOption(1) && float(hp) < GetPetHpSliderPos() * float(maximum))
                UIPet2::AutoUseBagItemForPet();
        });
    }

    // Testing attacker for null first also keeps a missing pet, whose pointer is null, from
    // matching. Hits by the player on itself are excluded because the block for the local player
    // has dealt with them.
    const bool fromMine = attacker && attacker != target && ((me && attacker == me.get()) || attacker == pet.get());
    if (fromMine && !meHit) {
        DebugPrint2("My attack target HP change\n");
        if (change >= 1)
            SetGreen(*record);
        else if (change < 0)
            SetDamageColour(*record, attacker, true);
        record->value = std::abs(change);
        // Only the player's own skill holds the number back for its strike. The pet's hits show
        // theirs at once, even when they are skills.
        if (useKind == 1 && me && attacker == me.get())
            target->SetHpArgs(record);
        else
            target->NewHPPopup(record, false);
    }
}

void AddMpClamped(CBaseObject* object, int32_t change) {
    if (!object) return;
    // The sum is made in 64 bits so a large change cannot overflow: 80 of 100 MP with +50 gives
    // 100, with -90 gives 0. A negative maximum counts as 0, since std::clamp needs its lower
    // bound not to exceed the upper.
    const int64_t mp = int64_t(object->GetMP()) + change;
    object->SetMP(int32_t(std::clamp<int64_t>(mp, 0, std::max(object->GetMaxMP(), 0))));
}

void ApplyLearnedSkill(int32_t id, int32_t level) {
    // Ids 800 to 900 are stored under an item id a hundred times larger: skill 805 is found as
    // item 80500. Other ids are used unchanged.
    const bool weaponFamily = id >= 800 && id <= 900;
    const int32_t itemId = weaponFamily ? id * 100 : id;
    if (auto* skill = dynamic_cast<ItemSkill*>(ItemManager::FindItem(itemId, ITEM_SKILL))) {
        SkillRecord record{};
        record.skillId = itemId;
        record.level = level;
        // The old level has to be read before the new record replaces it, because the icons light
        // up only on the step from unlearned to learned.
        const int32_t before = skill->GetLevel();
        skill->SetSkillRecord(record);
        // A greyed skill of the skill book lights up once it is learned.
        if (before <= 0 && level >= 1)
            for (ItemIconBase* icon : skill->GetIcons())
                UISkill::SetIconState(icon, true);
        // Icons of this id range are displayed but cannot be dragged.
        if (weaponFamily)
            for (ItemIconBase* icon : skill->GetIcons())
                if (auto* shown = dynamic_cast<ItemIcon*>(icon)) shown->EnableDrag(false);
    }
    gUISkill.Redraw();
}

void StartUsedItemCooldown(int32_t itemId) {
    // A temporary item built from the low 16 bits serves only to look up the cooldown group; the
    // cooldown itself starts under the full id. Without item data the group is 0.
    ItemWeapon item(itemId & 0xFFFF);
    const ItemInfo* info = item.GetItemInfo();
    ItemManager::StartItemCooldown(itemId, info ? info->cooldownGroup : 0);
}

// ---- Buffs

// ---- Attributes, death and revival

bool OnPlayerAttriValues(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    PlayerFightUnitData* unit = FightUnit();
    if (!unit || !pchData || ulLen < 8) return true;
    // Bytes after the last whole pair are ignored, so a length of 20 gives 2 pairs.
    const int32_t pairs = ulLen / 8;
    if (dwParam == 0) {
        FightAttributes& a = unit->stAttri;
        // The unused entry at 0 lets a code index the table directly, so code 3 changes DexVal.
        // The range test on the code keeps the null entry from being used.
        int32_t* fields[] = {nullptr,     &a.StrVal,       &a.IntVal,       &a.DexVal,    &a.ConVal,
                             &a.MenVal,   &a.CriVal,       &a.DogVal,       &a.AccVal,    &a.MaxHpVal,
                             &a.MaxMpVal, &a.PhyAttackVal, &a.MagAttackVal, &a.PhyDefVal, &a.MagDefVal};
        // Codes 20 to 23, 31 and 32 go into this list at the index of the code, so it has to hold
        // at least 33 elements.
        std::vector<int32_t>& list = pGameCtrl->m_vecAttriList;
        for (int32_t i = 0; i < pairs; ++i) {
            const int32_t code = PayloadInt(pchData + i * 8), value = PayloadInt(pchData + i * 8 + 4);
            // The server's changes add up: a sum beyond the int range stays at its bound.
            if (code >= 1 && code <= 14)
                *fields[code] = SaturatingAdd(*fields[code], value);
            else if ((code >= 20 && code <= 23) || code == 31 || code == 32)
                list[size_t(code)] = SaturatingAdd(list[size_t(code)], value);
        }
        RefreshAttributeWindows();
        return true;
    }
    std::shared_ptr<CPlayer> player = FindPlayer(dwParam);
    if (!player) return false;
    // Another player's values change only its object. For the local player they are also copied
    // into the stored unit data, from which OnFightPlayerRelive takes the maximums again.
    const bool mine = IsMe(player.get());
    for (int32_t i = 0; i < pairs; ++i) {
        const int32_t code = PayloadInt(pchData + i * 8), value = PayloadInt(pchData + i * 8 + 4);
        switch (code) {
        case 1:
            player->SetMaxHP(value);
            if (mine) unit->stUnit.nMaxHp = value;
            break;
        case 2:
            player->SetMaxMP(value);
            if (mine) unit->stUnit.nMaxMp = value;
            break;
        case 3:
            player->SetJob(value);
            player->SetClassValue(value);
            // Each player gets the new job, but the notice and the added job skills are for the
            // local player only.
            if (mine) {
                NoticeText(3000320, {GetJobName(value)});
                gUISkill.AddJobSkills(value);
            }
            break;
        case 4:
            if (mine && pUtl) pUtl->LoadMonsterParams(value);
            break;
        case 5:
            if (mine) unit->stUnit.nExtra = value;
            break;
        default:
            break;
        }
    }
    RefreshCharacterStats();
    return true;
}

bool OnPlayerFightAttri(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    PlayerFightUnitData* unit = FightUnit();
    if (!pchData || !unit) return true;
    if (!CheckPayloadMinimum("MsgFight::OnPlayerFightAttri", msgId, pchData, ulLen, kFightAttriSize)) return false;
    FightAttributes& a = unit->stAttri;
    // This table starts at 0, one lower than the codes of OnPlayerAttriValues, because the fields
    // simply follow each other in the payload. Their order must match the record.
    int32_t* fields[] = {&a.StrVal,       &a.IntVal,       &a.DexVal,    &a.ConVal,   &a.MenVal,
                         &a.CriVal,       &a.DogVal,       &a.AccVal,    &a.MaxHpVal, &a.MaxMpVal,
                         &a.PhyAttackVal, &a.MagAttackVal, &a.PhyDefVal, &a.MagDefVal};
    // The 14 fields lie at offsets 4 to 56; the first int is not read. The values replace the old
    // ones, where OnPlayerAttriValues with dwParam 0 adds to them.
    for (size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = PayloadInt(pchData + 4 + 4 * int32_t(i));
    pGameCtrl->m_vecAttriList[31] = PayloadInt(pchData + 124);
    pGameCtrl->m_vecAttriList[32] = PayloadInt(pchData + 128);
    RefreshAttributeWindows();
    return true;
}

bool OnObjectDeath(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    const int32_t count = RecordCount("MsgFight::OnObjectDeath", msgId, dwParam, pchData, ulLen, 8);
    if (count < 0) return false;
    CPlayer* me = MePlayer();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t kind = PayloadInt(pchData + i * 8), id = PayloadInt(pchData + i * 8 + 4);
        if (kind == 1) {
            std::shared_ptr<CPlayer> player = FindPlayer(id);
            if (!player) continue;
            ProbeObject(player.get(), __LINE__);
            // The object is put into its dead state before movement is stopped. After that the
            // links are cut both ways: the local player drops it as a fight target, and it drops
            // its own target and injured list.
            player->SetHP(0);
            player->SetState(16);
            player->StopMove(player->GetType(), true);
            std::weak_ptr<CBaseObject> weak = player;
            if (me) me->RemoveFightTarget(weak);
            player->SetAttackObject(std::weak_ptr<CBaseObject>());
            DebugPrint2("ClearInjuredObjectList\n");
            player->ClearInjuredObjectList();
            if (player.get() == me && gpGameUIWnd) gpGameUIWnd->ToggleCharacterWindow(1);
            DebugPrint2("ID:%d, 角色死了\n", int(id));
        } else if (kind == 2) {
            // For kind 2 the id is the owner's, and the pet is reached through the owner's follow
            // pet. An owner without one is skipped.
            std::shared_ptr<CPlayer> owner = FindPlayer(id);
            if (!owner) continue;
            auto pet = std::dynamic_pointer_cast<CPet>(owner->GetFollowPetRef().lock());
            if (!pet) continue;
            pet->SetHP(0);
            pet->SetPetState(CPet::PET_DEAD);
            pet->PlayMotion(1016, 1, false, 1);
            // The pet panel's record of the shown pet, only when it is found.
            if (owner.get() == me) MsgPet::MarkShownPetDead();
        }
    }
    return true;
}

// The record holds the player id at 4, a type at 8 and the cell's column and row at 12 and 16,
// hence the 20-byte minimum.
bool OnFightPlayerRelive(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pchData) return true;
    if (!CheckPayloadMinimum("MsgFight::OnFightPlayerRelive", msgId, pchData, ulLen, 20)) return false;
    std::shared_ptr<CPlayer> player = FindPlayer(PayloadInt(pchData + 4));
    if (!player) return false;
    const bool mine = IsMe(player.get());
    // Only type 0 moves the player and changes its state. With another type, a message for the
    // local player just closes menus and clears the target, and one for another player does
    // nothing.
    if (PayloadInt(pchData + 8) == 0) {
        float x = 0, y = 0;
        if (pSceneCtrl)
            pSceneCtrl->GridToWorld(uint16_t(PayloadInt(pchData + 12) & 0xFFFF),
                                    uint16_t(PayloadInt(pchData + 16) & 0xFFFF), x, y);
        player->SetPosition(x, y, 0.0f);
        // The dead state lets only its waiting state follow: a revival before the next frame passes through it.
        if (player->GetState() == 16) player->SetState(17);
        player->SetState(1);
        player->SetHP(0);
        if (mine) {
            if (PlayerFightUnitData* unit = FightUnit()) {
                // The maximums are taken again from the stored unit data, which the attribute
                // messages keep current for the local player.
                player->SetMaxHP(unit->stUnit.nMaxHp);
                player->SetMaxMP(unit->stUnit.nMaxMp);
            }
            HideDeathDialog();
            if (pGameCtrl) pGameCtrl->LoadMeBuff();
        }
    }
    if (mine) {
        HideAllPopupMenus();
        player->SetAttackObject(std::weak_ptr<CBaseObject>());
        DebugPrint2("myself reborn\n");
    }
    return true;
}

// ---- Character progress

bool OnPlayerFreePoint(uint32_t, int32_t, const char* pchData, int32_t ulLen) {
    PlayerFightUnitData* unit = FightUnit();
    if (!unit || !pchData || ulLen < 4) return true;
    // The message carries the total, which replaces the count; OnPlayerLevelUp adds to it instead.
    unit->nFreePoint = PayloadInt(pchData);
    SetFreeAttributePointsText(unit->nFreePoint);
    return true;
}

bool OnPlayerFloatValue(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (!pGameCtrl || !pGameCtrl->m_stMyCharInfo) return true;
    pGameCtrl->m_stMyCharInfo->fValue64 = float(dwParam);
    RefreshCharacterStats();
    return true;
}

bool OnPlayerPropertyChange(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pGameCtrl) return true;
    // The type in dwParam decides how much payload is required. Types that read no value pass this
    // test even with a null payload.
    const int32_t needed = PropertyValueCount(dwParam) * 4;
    if (needed > 0 && !CheckPayloadMinimum("MsgFight::OnPlayerPropertyChange", msgId, pchData, ulLen, needed))
        return false;
    // A value the type does not carry reads as 0, so the cases below need no length test of their
    // own.
    const int32_t first = needed >= 4 ? PayloadInt(pchData) : 0;
    const int32_t second = needed >= 8 ? PayloadInt(pchData + 4) : 0;
    switch (dwParam) {
    case 1:
        pGameCtrl->m_nVitality = first;
        SetWindowText("EquipGF/myAPVal", first);
        SetWindowText("EquipFJ/myAPVal", first);
        break;
    case 2:
        pGameCtrl->m_nVitalityLimit = first;
        break;
    case 4:
        gUICollection.SetExp(first);
        gUICollection.RefreshTexts();
        break;
    case 5:
        ShowServerTip(3001023, nullptr, 0);
        gUICollection.SetLevel(first);
        gUICollection.RefreshTexts();
        break;
    case 6: {
        int32_t values[UIEquipMake::kSkillValues];
        // The panel takes its five values only together, so the current ones are fetched, one is
        // replaced and all are set again. This type uses the second int of the payload; the first
        // is not read.
        MakeSkillValues(values);
        values[1] = second;
        gUIEquipMake.SetMakeSkillInfo(values);
        gUIEquipMake.Refresh();
        break;
    }
    case 7: {
        int32_t values[UIEquipMake::kSkillValues];
        MakeSkillValues(values);
        // Here only the making level changes, and it comes from the first int.
        values[2] = first;
        gUIEquipMake.SetMakeSkillInfo(values);
        break;
    }
    case 8:
        gUIEquipGF.SetExp(first);
        gUIEquipGF.SetLevel(second);
        // The costs are loaded after the level is set, since they belong to that level.
        gUIEquipGF.LoadLevelCosts();
        break;
    case 9: {
        if (first != 0)
            ChatText(3001021, {GetEnumText208(first)});
        else
            ShowServerTip(2080013, nullptr, 0);
        int32_t values[UIEquipMake::kSkillValues];
        // All five values come from the payload, whose length PropertyValueCount has already
        // required to be enough. The first also picks the text shown above, with 0 for a different
        // tip.
        std::memcpy(values, pchData, sizeof values);
        gUIEquipMake.SetMakeSkillInfo(values);
        break;
    }
    case 11:
        gItemSlotManager.SetBagCapacity(first);
        break;
    case 12:
        gItemSlotManager.SetStorageCapacity(first);
        break;
    case 13:
    case 14:
    case 15:
        ShowResultTypeText(dwParam);
        break;
    case 16: {
        CEGUI::String title;
        gUIAdvent.GetAdventTitle(first, title);
        NoticeText(3000422, {std::string(title.c_str())});
        gUIAdvent.QueueAdventNote(first);
        break;
    }
    case 19:
        // The first int selects the craft and the second is its value; only craft 5 concerns the
        // dismantling panel, here and in the next case.
        if (first == 5) {
            gUIEquipFenJie.SetLevel(second);
            gUIEquipFenJie.ReloadAndRefresh();
        }
        break;
    case 20:
        if (first == 5) gUIEquipFenJie.SetExp(second);
        break;
    default:
        break;
    }
    return true;
}

bool OnPlayerParamChange(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pchData) return true;
    if (!pGameCtrl || !CheckPayloadMinimum("MsgFight::OnPlayerParamChange", msgId, pchData, ulLen, 4)) return false;
    // dwParam indexes m_nArrMyValues directly below, so the bounds test has to come first.
    if (dwParam < 0 || dwParam >= MAX_PLAYER_PARAM_NUM) {
        DebugPrint("nType < MAX_PLAYER_PARAM_NUM\n");
        WarnPayloadDropped("MsgFight::OnPlayerParamChange", msgId, ulLen, "parameter index out of range");
        return false;
    }
    const int32_t value = PayloadInt(pchData);
    // The panel is told before the array is written, so during this call m_nArrMyValues still
    // holds the old value.
    Guarded(__LINE__, [&] { gUIRepute.OnReputeChange(dwParam, value); });
    pGameCtrl->m_nArrMyValues[dwParam] = value;
    Guarded(__LINE__, [] { pGameCtrl->ApplyMyValues(); });
    return true;
}

bool OnObjectValueSet(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (dwParam == 0) return true;
    std::shared_ptr<CPlayer> player = FindPlayer(dwParam);
    if (!player) return false;
    if (!pchData || ulLen < 4) return true;
    const int32_t kind = PayloadInt(pchData);
    player->SetNamePrefix(kind);
    // The local player's title is also kept in the character info, so both places have to change
    // together.
    if (IsMe(player.get()) && pGameCtrl && pGameCtrl->m_stMyCharInfo) pGameCtrl->m_stMyCharInfo->nTitle = kind;
    return true;
}

bool OnObjectRecordList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pchData) {
        DebugPrint("pchData\n");
        return false;
    }
    const int32_t count = RecordCount("MsgFight::OnObjectRecordList", msgId, dwParam, pchData, ulLen, 12);
    if (count < 0) return false;
    for (int32_t i = 0; i < count; ++i) {
        std::shared_ptr<CPlayer> player = FindPlayer(PayloadInt(pchData + i * 12));
        if (!player) continue;
        // Records are 12 bytes: the player id, the level and an int that is not read. Players the
        // client does not have are skipped.
        player->SetLevel(PayloadInt(pchData + i * 12 + 4));
        Guarded(__LINE__, [&] { ShowBuffEffectDefault(player.get()); });
    }
    return true;
}

// The experience needed for the next level as the experience message last saw it.
int32_t s_nLevelThreshold = 0;

int32_t GetLevelThreshold() {
    return s_nLevelThreshold;
}

void ResetLevelThreshold() {
    s_nLevelThreshold = 0;
}

// dwParam is the new experience within the level, not the gain, so the gain has to be worked out
// from the stored old value.
bool OnPlayerExpChange(uint32_t, int32_t dwParam, const char*, int32_t) {
    PlayerFightUnitData* unit = FightUnit();
    if (!unit) return true;
    const int32_t old = CBaseObject::GetMyExp();
    const int32_t next = unit->nNextLevelExp;
    int64_t gain;
    // A raised nNextLevelExp means OnPlayerLevelUp came in between. With an old threshold of 1000,
    // 950 points before and 30 now, the gain is 1000 - 950 + 30 = 80. A threshold of 0 after a
    // reset makes the formula dwParam - old, so the first message comes out right too.
    if (s_nLevelThreshold < next) {
        // Across a level: what was left to the boundary, then the new level's experience.
        gain = int64_t(s_nLevelThreshold) - old + dwParam;
        s_nLevelThreshold = next;
    } else {
        gain = int64_t(dwParam) - old;
    }
    const int32_t shown = int32_t(std::clamp<int64_t>(gain, INT32_MIN, INT32_MAX));
    // A loss or a change of 0 gets only a chat line; a gain also floats above the player.
    if (shown <= 0) {
        ChatText(3000316, {shown});
    } else {
        ChatText(3000315, {shown});
        if (std::shared_ptr<CBaseObject> me = Me()) {
            HpPopupArgs popup;
            popup.value = shown;
            SetGreen(popup);
            me->NewHPPopup(&popup, true);
        }
    }
    // This comes last because the gain above is measured from the old value.
    CBaseObject::SetMyExp(dwParam);
    return true;
}

bool OnAttriPointButtons(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam == 0) ShowAttributeButtons();
    return true;
}

bool OnPlayerLevelUp(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    PlayerFightUnitData* unit = FightUnit();
    if (!unit || !CheckPayloadMinimum("MsgFight::OnPlayerLevelUp", msgId, pchData, ulLen, 8)) return false;
    const int32_t level = PayloadInt(pchData), next = PayloadInt(pchData + 4);
    // The old level must be read before it is overwritten, as the free points depend on the
    // difference.
    const int32_t old = unit->stUnit.nLevel;
    if (CPlayer* me = MePlayer()) me->SetLevel(level);
    // The new boundary is stored here, but s_nLevelThreshold is left behind on purpose of the next
    // experience message, which detects the level change by comparing the two.
    unit->nNextLevelExp = next;
    pGameCtrl->m_nNextLevelExp = next;
    unit->stUnit.nLevel = level;
    // Five points a level, computed wide: the server's levels may lie far apart.
    unit->nFreePoint = SaturateToInt32(int64_t(unit->nFreePoint) + 5 * (int64_t(level) - old));
    // Loading the edit copy comes after the points are stored and before the texts are shown, so
    // the windows show the new count.
    Guarded(__LINE__, [] { LoadAttributePointsForEdit(); });
    Guarded(__LINE__, [] { ShowAttributePointTexts(); });
    Guarded(__LINE__, [] { UpdateMyLevelText(); });
    Guarded(__LINE__, [] { RefreshCharacterStats(); });
    Guarded(__LINE__, [] { gUILevelTip.OnLevelUp(); });
    return true;
}

void OnMainUINotify(int32_t param) {
    SetPKModeButtons(param);
}

} // namespace MsgFight

// ---- Adventure notes: the earned notes at login, the worn title's replies and the titles of other players

#include "gameui/Adventure.h"
#include "gameui/BuffChanges.h"
#include "ui/CeguiLayer.h"

#include <CEGUI/widgets/ToggleButton.h>

namespace MsgFight {

bool OnInitAdventList(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    // The number of ids follows from the length alone. An empty list is valid even with a null
    // payload.
    if (ulLen < 0 || ulLen % 4 != 0 || (ulLen > 0 && !pchData)) {
        WarnPayloadDropped("MsgFight::OnInitAdventList", msgId, ulLen, "not whole note ids");
        return false;
    }
    for (int32_t at = 0; at < ulLen; at += 4)
        gUIAdvent.QueueAdventNote(PayloadInt(pchData + at));
    if (pGameCtrl && pGameCtrl->m_stMyCharInfo) {
        // Both fields must be set before the title is refreshed, and the tick box below reads
        // m_nShowTitle after this too.
        gUIAdvent.m_nCurrentTitle = pGameCtrl->m_stMyCharInfo->nAdventValue;
        gUIAdvent.m_nShowTitle = pGameCtrl->m_stMyCharInfo->byAdventFlag;
        RefreshCharacterTitle();
    }
    // The character window's hide-title box is ticked while titles are not shown.
    if (auto* box = dynamic_cast<CEGUI::ToggleButton*>(ui::FindWindow("Rew/YCCH")))
        box->setSelected(gUIAdvent.m_nShowTitle == 0);
    return true;
}
bool OnAdventListRefresh(uint32_t, int32_t dwParam, const char*, int32_t) {
    // A nonzero result is a refusal: false is returned and the shown title stays.
    if (dwParam != 0) return false;
    gUIAdvent.RefreshMyAdventTitle();
    return true;
}
bool OnAdventListReset(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam != 0) return false;
    // The requested title is applied only now that the server has agreed, and then the character's
    // title is redrawn.
    gUIAdvent.ApplyRequestedTitle();
    RefreshCharacterTitle();
    return true;
}
bool OnAdventNoteSet(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!CheckPayloadLength("MsgFight::OnAdventNoteSet", msgId, pchData, ulLen, 8)) return false;
    // dwParam names the player; the two ints are the title and whether it is shown.
    gUIAdvent.SetPlayerAdventTitle(dwParam, PayloadInt(pchData), PayloadInt(pchData + 4) != 0);
    return true;
}

} // namespace MsgFight
