#include "handlers/MsgUnion.h"

#include "handlers/PayloadCheck.h"
#include "net/PacketReader.h"

#include <memory>

// Handlers not yet filled in by the issue of their feature take a message and ignore it.
namespace MsgUnion {

bool OnSyncUnionName(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionBaseDataReturn(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionExitReturn(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionMemberDataReturn(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionExpelReturn(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionDisbandReturn(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionAppointOfficialReturn(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionCreateReturn(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionInviteReturn(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionOnliningReturn(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionOfflineReturn(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionInviteFailReturn(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionUpdataOneReturn(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionMoneyChange(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionContent(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionBuild(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionParam(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionMemberOffer(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionLevel(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionOfficer(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionSync(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionNameChange(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionAddDecItem(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnUnionItemList(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    PacketReader reader(pchData, ulLen, 0);
    auto list = std::make_unique<UnionItemList>();
    int32_t readLen = ReadUnionItemList(reader, *list);
    if (readLen != ulLen) {
        WarnPayloadDropped("MsgUnion::OnUnionItemList", msgId, ulLen, "does not decode to its length");
        return false;
    }
    return true;
}
bool OnUnionRecordLodList(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
void OnUnionMax(const char*, int32_t) {}
void OnUnionRecordLod(const char*) {}
void OnUnionChangeItem(uint32_t, int32_t) {}

} // namespace MsgUnion
