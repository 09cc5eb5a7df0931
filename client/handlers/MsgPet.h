// Pets and mounts (families 0x16, 0x17 and the login pet lists).
#pragma once

#include <cstdint>

namespace MsgPet {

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
void OnPetMountAdd(int32_t param, const char* pchData);

} // namespace MsgPet
