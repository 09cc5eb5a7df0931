// Pets and mounts (families 0x16, 0x17 and the login pet lists).
#pragma once

#include <cstddef>
#include <cstdint>

class CBaseObject;
struct PetRecord;
namespace CEGUI {
class String;
}

namespace MsgPet {

// Call out a pet: false while the last request waits for its answer (3 s at most). The take-back request is the pet
// head frame's (gameui/PetHeadFrame.h).
bool SendPetShow(int32_t petId);
// The shown pet's HP and maximum from its record, clamped, and its head frame filled.
void SyncMyPetHp(const PetRecord& record);
// A pet object's name tag in yellow (and the head frame when it is the local player's follow pet); the code-page
// form reads the name within its field.
void SetPetName(CBaseObject* pet, const CEGUI::String& name);
void SetPetNameUtf8(CBaseObject* pet, const char* codePage, size_t field);
// The shortcut bar's pet, mount, skill and item entries from the server's layout, once the mounts are known.
void RebuildShortcuts();
// The return to the login screen: the shown pet and the ridden mount belonged to the old role.
void ResetForLogin();
// The fight's changes of the shown pet's record: its HP (the object and the head frame follow) and its dead flag,
// which showing a pet clears. False when the shown pet has no record.
bool SetShownPetHp(int32_t hp);
bool MarkShownPetDead();
bool IsShownPetDead();

bool OnInitPetList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnInitPetMountList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnItemPetEgg2Pet(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnItemFoster(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetRemovePet(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetShow(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetTakeBack(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetChangeName(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetUsePoints(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPlayerGetNewPet(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetBagSlotNum(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnOtherPetTakeOn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnOtherPetTakeBack(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnOtherPetInfoList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetLevelUp(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetExpUp(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetAttriChange(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetOtherLevelUp(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetOtherParamList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetForgetSkill(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetSkillList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetOpenForget(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetSkillSet(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetHecheng(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetXingGeChange(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetGetThreeBianyi(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetMountRemove(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetMountMount(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetMountDismount(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetMountOtherMount(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnPetMountOtherDismount(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);

void OnPetCapture(int32_t param);
void OnPetLifeChange(int32_t param);
void OnPetMountBiansheng(int32_t param);
void OnPetMountAdd(int32_t param, const char* pchData, int32_t ulLen);

} // namespace MsgPet
