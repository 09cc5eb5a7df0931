#include "handlers/MsgEquipJG.h"

#include "handlers/PayloadCheck.h"
#include "handlers/ServerTip.h"

#include "gameui/SystemChat.h"
#include "gameui/UINoticeBoard.h"
#include "items/ItemSlotManager.h"
#include "items/UIEquipHC.h"
#include "items/UIEquipMake.h"

#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "core/TextConv.h"
#include "core/Utility.h"

#include "ui/CeguiLayer.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kWhite = "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF";
constexpr int32_t kItemUpdateSize = 112;
constexpr int32_t kNameLength = 17;
constexpr int32_t kStrengthOkSize = kNameLength + 4 + 4;
constexpr int32_t kBlendEffectSize = 12;

// The value range of a combining result's property: two hundredths of a percent for 38 and 39.
std::string BlendRangeText(int32_t property, int32_t low, int32_t high) {
    auto value = [property](int32_t v) {
        if (property != 38 && property != 39) return FormatPropertyValue(property, v);
        char text[32];
        std::snprintf(text, sizeof text, "%.2f%%", v * 0.01);
        return std::string(text);
    };
    return value(low) + "~" + value(high);
}

} // namespace

namespace MsgEquipJG {

bool OnItemAddStiletto(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam == 0) {
        DebugPrint2("EquipStilettoSuccess!!\n");
        gUINoticeBoard.ShowNotice("EquipStilettoSuccess!!", kWhite);
    }
    return true;
}

// The enhancement panel re-reads its target when it is there; until then the update of the item says it all.
bool OnItemAddStrengthen(uint32_t, int32_t, const char*, int32_t) {
    return true;
}

bool OnItemAddBeset(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam == 0) {
        DebugPrint2(":EquipBesetSuccess!!\n");
        gUINoticeBoard.ShowNotice("EquipBesetSuccess!!", kWhite);
    }
    return true;
}

bool OnItemMakeEquip(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam == 0) ShowServerTip(3001020, nullptr, 0);
    // A failed piece ends it as well: the batch goes on or stops there.
    gUIEquipMake.OnMakeResult();
    return true;
}

bool OnItemMakeEquipLevelUp(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam == 0) ShowServerTip(3001022, nullptr, 0);
    return true;
}

bool OnItemMakeEquipFine(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam == 0) ShowServerTip(3001020, nullptr, 0);
    return true;
}

bool OnItemBlend(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam == 0) ShowServerTip(3001020, nullptr, 0);
    gUIEquipHC.OnShow();
    return true;
}
bool OnItemRelove(uint32_t, int32_t, const char*, int32_t) {
    return true;
}

bool OnItemStrengthOk(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!CheckPayloadLength("MsgEquipJG::OnItemStrengthOk", msgId, pchData, ulLen, kStrengthOkSize)) return true;
    const std::string name(pchData, strnlen(pchData, kNameLength));
    const int32_t shown = PayloadInt(pchData + kNameLength);
    const int32_t textId = PayloadInt(pchData + kNameLength + 4) != 0 ? 3001027 : 3001026;
    int type = 1, pos = 1;
    std::string format;
    CUtility::LookupText(textId, type, pos, format);
    int produced = 0;
    const char* utf8 = CodePageToUtf8(name.c_str(), int(name.size()) + 1, &produced);
    std::string text = FormatText(format, {utf8 ? utf8 : "", shown});
    if (text.size() > 511) {
        // At most 511 bytes, cut before a character that would not fit whole.
        size_t end = 511;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        text.resize(end);
    }
    AddChatMessage(text, pos, type);
    return true;
}

bool OnItemBlendMoney(uint32_t, int32_t dwParam, const char*, int32_t) {
    gUIEquipHC.ShowFee(dwParam);
    return true;
}

bool OnItemBlendEffect(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!CheckPayloadMinimum("MsgEquipJG::OnItemBlendEffect", msgId, pchData, ulLen, kBlendEffectSize)) return true;
    const int32_t property = PayloadInt(pchData);
    const std::string name = std::string("+ ") + GetItemPropText(property);
    const std::string range = BlendRangeText(property, PayloadInt(pchData + 4), PayloadInt(pchData + 8));
    gUIEquipHC.ShowProps(ui::Utf8String(name.c_str()), ui::Utf8String(range.c_str()));
    return true;
}

void OnItemUpdate(const char* pchData, int32_t ulLen) {
    if (!CheckPayloadMinimum("MsgEquipJG::OnItemUpdate", 0x140016, pchData, ulLen, kItemUpdateSize)) return;
    const int32_t slotNumber = PayloadInt(pchData + 4);
    DebugPrint2("*********************EquipJiaGongReturn slot is %d\n", slotNumber);
    const SlotPos pos = SlotNumberToPos(slotNumber);
    Item* item = gItemSlotManager.GetItem(pos);
    if (!item) {
        DebugPrint2("There is no Item like this!! (pItem, slot %d)\n", slotNumber);
        return;
    }
    ItemVariable var;
    std::memcpy(&var, pchData + 8, sizeof var);
    item->SetItemVariable(var);
}

void OnRecipeMakeEquipLevelUp(int32_t, const char*) {}

} // namespace MsgEquipJG
