#include "handlers/MsgEquipJG.h"

// The handlers are filled in by the issue of their feature; until then a message is taken and ignored.
namespace MsgEquipJG {

bool OnItemAddStiletto(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnItemAddStrengthen(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnItemAddBeset(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnItemMakeEquip(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnItemMakeEquipLevelUp(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnItemMakeEquipFine(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnItemBlend(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnItemRelove(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnItemStrengthOk(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnItemBlendMoney(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnItemBlendEffect(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
void OnItemUpdate(const char*) {}
void OnRecipeMakeEquipLevelUp(int32_t, const char*) {}

} // namespace MsgEquipJG
