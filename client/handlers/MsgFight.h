// Fight, monsters, map items, the own values and buffs (families 0x02, 0x19, 0x22 and others).
#pragma once

#include "gameui/BuffChanges.h"

#include <cstdint>

// Declares the client's handlers for fight, monster, map item and own-value messages. Apart from
// OnMainUINotify, the handlers take one message each in the same form: its id, a number sent
// beside the payload, and the payload bytes with their length. The functions below them work on
// objects, skills and items instead of raw payloads. The level threshold is state kept between
// messages: the experience message sets it, and other code reads or clears it through the two
// functions at the end.
class CBaseObject;
// Declared only by name because a pointer is enough here; code that fills or reads such a record
// has to include its full definition.
struct HpPopupArgs;

namespace MsgFight {

// The length is signed in spite of its prefix. Compare it with a size that has been cast to
// int32_t: against a plain sizeof, a length of -1 would turn into a huge unsigned number and pass
// a minimum check.
bool OnMonsterActionChange(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnMonsterDead(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnMapItemAdd(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnMapItemPairs(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnFightTip(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnMonsterAdd(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnMonsterRemove(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnObjectValuePairs(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnMonsterFightStateChange(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnMapItemRemoveList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnInitAdventList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPlayerFreePoint(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPlayerFloatValue(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPlayerPropertyChange(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnMyFightStateChange(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPlayerParamChange(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnAdventListRefresh(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnAdventListReset(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnAdventNoteSet(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnObjectValueSet(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnFightSkillUseRequest(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnFightSkillUseCancel(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnFightResult(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnSelectTargetReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnObjectDeath(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnFightSkillUseError(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnFightPlayerRelive(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnObjectRecordList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPlayerExpChange(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnAttriPointButtons(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPlayerLevelUp(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPlayerAttriValues(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPlayerFightAttri(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);

// Takes a single number and returns nothing, so unlike the handlers above it cannot stand in a
// table of message handlers.
void OnMainUINotify(int32_t param);

// The fight result's helpers. The HP change clamps to 0..maximum and shows the number where the local player sees
// it; use kind 1 keeps the number for the strike of the attack's motion.
void OnHpChange(CBaseObject* target, CBaseObject* attacker, HpPopupArgs* record, int32_t change, int32_t useKind,
                int32_t skillId);
void AddMpClamped(CBaseObject* object, int32_t change);
void ApplyLearnedSkill(int32_t skillId, int32_t level);
void StartUsedItemCooldown(int32_t itemId);

// The experience needed for the next level as the experience message last saw it (0 at start and after a reset).
int32_t GetLevelThreshold();
// After this call GetLevelThreshold answers 0 until the next experience message. Code that divides
// by the threshold, for a progress bar for example, has to test for 0 first.
void ResetLevelThreshold();

} // namespace MsgFight
