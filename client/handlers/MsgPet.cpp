#include "handlers/MsgPet.h"

#include "world/ObjectManager.h"
#include "world/Pet.h"
#include "world/Player.h"

#include "core/DebugLog.h"

namespace {

CPlayer* LocalPlayer() {
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    return dynamic_cast<CPlayer*>(me.get());
}

} // namespace

// The handlers are filled in by the issue of their feature; until then a message is taken and ignored. Mounting and
// dismounting the local player work.
namespace MsgPet {

bool OnInitPetList(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnInitPetMountList(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnItemPetEgg2Pet(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnItemFoster(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPetRemovePet(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPetShow(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPetTakeBack(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPetChangeName(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPetUsePoints(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPlayerGetNewPet(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPetBagSlotNum(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnOtherPetTakeOn(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnOtherPetTakeBack(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnOtherPetInfoList(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPetLevelUp(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPetExpUp(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPetAttriChange(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPetOtherLevelUp(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPetOtherParamList(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPetForgetSkill(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPetSkillList(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPetOpenForget(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPetSkillSet(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPetHecheng(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPetXingGeChange(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPetGetThreeBianyi(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPetMountRemove(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPetMountMount(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam <= 0) {
        DebugPrint2("PlayerMountPet error %d\n", int(dwParam));
        return true;
    }
    gRiddenMountId = dwParam;
    if (CPlayer* me = LocalPlayer()) {
        me->RideMount(dwParam, false);
        me->m_nPendingMountId = me->m_nMountId = dwParam;
        DebugPrint2("the local player rides mount %d: %s\n", int(dwParam), me->IsRiding() ? "on" : "no mount made");
    }
    // The pet panel's mount flag joins with the panel.
    return true;
}
bool OnPetMountDismount(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam <= 0) {
        DebugPrintUtf8("下马失败");
        return true;
    }
    if (CPlayer* me = LocalPlayer()) {
        me->Dismount(false);
        me->m_nPendingMountId = me->m_nMountId = 0;
        DebugPrint2("the local player dismounts\n");
    }
    gRiddenMountId = 0;
    return true;
}
bool OnPetMountOtherMount(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPetMountOtherDismount(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
void OnPetCapture(int32_t) {}
void OnPetLifeChange(int32_t) {}
void OnPetMountBiansheng(int32_t) {}
void OnPetMountAdd(int32_t, const char*) {}

} // namespace MsgPet
