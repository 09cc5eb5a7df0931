/*
 * Answers the server's replies to equipment work by showing a tip, notice or chat line and
 * bringing the panel concerned up to date. In most replies dwParam is a result code with 0 for
 * success, but the blending fee arrives in dwParam itself. Replies that carry data have their
 * length checked before a field is read. New item data comes separately through OnItemUpdate,
 * which writes it into the item at the given slot, so panels read the item rather than the reply.
 */
#include "handlers/MsgEquipJG.h"

#include "handlers/PayloadCheck.h"
#include "gameui/ServerTip.h"

#include "gameui/SystemChat.h"
#include "gameui/UINoticeBoard.h"
#include "items/ItemIcon.h"
#include "items/ItemSlotManager.h"
#include "items/UICraftPanel.h"
#include "items/UIEquipFenJie.h"
#include "items/UIEquipHC.h"
#include "items/UIEquipMake.h"
#include "items/UIEquipQH.h"
#include "items/Workshop.h"

#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "core/TextConv.h"
#include "core/Utility.h"

#include "ui/CeguiLayer.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/Window.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

constexpr const char* kWhite = "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF";
constexpr int32_t kItemUpdateSize = 112;
constexpr int32_t kNameLength = 17;
// 17 name bytes and two ints, 25 bytes in all. The ints begin at offsets 17 and 21, which are not
// aligned, so they are read through PayloadInt.
constexpr int32_t kStrengthOkSize = kNameLength + 4 + 4;
constexpr int32_t kProfessionRecordSize = 12;

// One step of a reply run on its own: a failing panel operation is logged and the next step still runs.
template <typename Step> void Guarded(int line, Step&& step) {
    try {
        step();
    } catch (const CEGUI::Exception& e) {
        DebugPrint("Except function : %s, %d (%s)\n", __FILE__, line, e.getMessage().c_str());
    } catch (const std::exception& e) {
        DebugPrint("Except function : %s, %d (%s)\n", __FILE__, line, e.what());
    }
}

constexpr int32_t kBlendEffectSize = 12;

// The value range of a combining result's property: 38 and 39 come in hundredths of a percent.
std::string BlendRangeText(int32_t property, int32_t low, int32_t high) {
    // For property 38 or 39 a value of 1250 reads "12.50%", so the range 50 to 1250 becomes
    // "0.50%~12.50%". Other properties use the common formatter.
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

// The enhancement reply: the panel's target has its new record by now (the item update comes first).
bool OnItemAddStrengthen(uint32_t, int32_t, const char*, int32_t) {
    gUIEquipQH.ReadTargetEnhanceLevel();
    gUIEquipQH.Refresh();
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
    // The panel is set up again after a failed blend as well; only the tip depends on the result.
    gUIEquipHC.OnShow();
    return true;
}
bool OnItemRelove(uint32_t, int32_t dwParam, const char*, int32_t) {
    // On failure the slot is emptied and the panel set up afresh, and no further piece is started
    // from here.
    if (dwParam != 0) {
        ShowServerTip(3002001, nullptr, 0);
        gUIEquipFenJie.ClearEquipSlot();
        gUIEquipFenJie.OnShow();
        return false;
    }
    ShowServerTip(3002000, nullptr, 0);
    // The order carries a batch on: the finished piece is counted off, the target is refreshed,
    // then the next piece is started. A hidden panel skips all three, so closing it ends the batch
    // here. Each step has its own guard, so a window error in one does not keep the next from
    // running.
    if (gUIEquipFenJie.IsVisible()) {
        Guarded(__LINE__, [] { gUIEquipFenJie.DecreaseCount(); });
        Guarded(__LINE__, [] { gUIEquipFenJie.RefreshTarget(); });
        Guarded(__LINE__, [] { gUIEquipFenJie.DismantleNext(); });
    }
    Guarded(__LINE__, [] { gUIEquipFenJie.RefreshTexts(); });
    return true;
}

bool OnItemStrengthOk(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!CheckPayloadLength("MsgEquipJG::OnItemStrengthOk", msgId, pchData, ulLen, kStrengthOkSize)) return true;
    // A name that fills all 17 bytes has no terminator, so the search for one is bounded by the
    // field.
    const std::string name(pchData, strnlen(pchData, kNameLength));
    const int32_t shown = PayloadInt(pchData + kNameLength);
    const int32_t textId = PayloadInt(pchData + kNameLength + 4) != 0 ? 3001027 : 3001026;
    int type = 1, pos = 1;
    std::string format;
    CUtility::LookupText(textId, type, pos, format);
    int produced = 0;
    // The length includes the terminator, which c_str() supplies, so the converted text is
    // terminated too.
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
    // The record is three ints: the property, then the low and the high end of its range.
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
    // The copy starts at offset 8, so the 112-byte minimum covers an ItemVariable of up to 104
    // bytes. If that struct grows beyond this, kItemUpdateSize has to grow with it.
    std::memcpy(&var, pchData + 8, sizeof var);
    item->SetItemVariable(var);
}

void OnRecipeMakeEquipLevelUp(int32_t ulLen, const char* pchData) {
    UICraftPanel* panel = SkillPanelAt(0);
    if (!panel) return;
    // The record is cleared first: a list without the panel's craft type leaves the player without the profession.
    panel->GetProfession().type = 0;
    const int32_t craftType = panel->GetCraftType();
    // Only whole 12-byte records count: 30 bytes give 2. An empty or null payload gives 0 and
    // leaves the panel's type at 0.
    const int32_t count = pchData && ulLen > 0 ? ulLen / kProfessionRecordSize : 0;
    for (int32_t i = 0; i < count; ++i) {
        const char* record = pchData + i * kProfessionRecordSize;
        // The first record of the panel's craft type wins, and the loop ends there.
        if (PayloadInt(record) != craftType) continue;
        const int32_t values[3] = {PayloadInt(record), PayloadInt(record + 4), PayloadInt(record + 8)};
        panel->SetProfession(values);
        break;
    }
}

void PlaceJiaGongIcon(Item* item) {
    if (!item) return;
    const std::vector<ItemIconBase*>& icons = item->GetIcons();
    DebugPrint2("item's icon num is %d\n", int(icons.size()));
    if (icons.empty()) {
        DebugPrint("warning: nIconNum: the item has no icon to seat\n");
        return;
    }
    for (ItemIconBase* icon : icons) {
        CEGUI::Window* window = icon ? icon->GetWindow() : nullptr;
        if (!window) continue;
        const CEGUI::UVector2 position = window->getPosition();
        const int x = int(position.d_x.d_offset);
        const int y = int(position.d_y.d_offset);
        // An icon stays where it is when its y offset is 0 or equals x, as at (5,0) or (7,7). One
        // at (0,7) or (3,7) goes back to the corner. Offsets are cut to whole pixels first, so 0.6
        // counts as 0.
        if (y == 0 || y == x) continue;
        DebugPrint2("error dragContainer pos error : %d,%d", x, y);
        window->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0)));
    }
}

} // namespace MsgEquipJG
