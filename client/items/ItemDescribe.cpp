/*
 * Builds the rich text of item and pet tooltips. The GetDescription overrides at the end route
 * weapons to ItemDescribe, with or without an instance record, and pets to DescribePet. Both
 * collect UTF-8 markup in one std::string, in the order it appears on screen, and convert it to
 * the caller's CEGUI string as their last step. Item properties and addons pass through
 * AppendPropertyLine, which drops types missing from a list kept in gShownTypes and read from the
 * item database on demand. Pet values are read from the raw pet record by byte offset.
 */
#include "items/ItemDescribe.h"

#include "items/ItemIcon.h"
#include "items/ItemSlotManager.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "core/Utility.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "world/ObjectManager.h"
#include "world/Pet.h"
#include "world/Player.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

// Markup pieces of the tooltip text.
constexpr const char* kDescColour = "|c00ccff";
// A colour opens with "|c" and six hex digits and stays on until a lone "|" closes it.
constexpr const char* kHeaderColour = "|cffff00";
constexpr const char* kPropColour = "|c00ff00";
constexpr const char* kRed = "|cff0000";
constexpr const char* kEndColour = "|";
// RewriteDescriptionLines replaces exactly two characters for this mark, so its length must not
// change without that code.
constexpr const char* kLineEnd = "#E";
constexpr const char* kEndColourLine = "|#E";
constexpr const char* kGap = " ";
constexpr const char* kFont = "FONT:hei9|";
constexpr const char* kItemPicture = "#ITMpic";
constexpr const char* kPicture = "#PIC";
// Compared with the category after its conversion to UTF-8, so these bytes must be UTF-8 as well.
constexpr const char* kPetSkillBook = "【宠物技能书】";

// An empty list doubles as "not read yet", so there is no separate loaded flag.
std::vector<int32_t> gShownTypes;
ItemDescribeServices gServices;

std::string Text(int id) {
    return GetErrorTextUtf8(id);
}

// A text of the game code page as UTF-8.
std::string FromCodePage(const std::string& text) {
    return std::string(ui::CodePageString(text.c_str()).c_str());
}

// Null before the object manager exists, and also when the object it returns is not a CPlayer.
std::shared_ptr<CPlayer> LocalPlayer() {
    if (!pObjectMgr) return nullptr;
    return std::dynamic_pointer_cast<CPlayer>(pObjectMgr->GetMe());
}

// The pet list's entry of the called-out pet, while the local player has a pet out.
const PetRecord* CalledPetRecord() {
    // A pet counts as called out when the player's follow reference is still alive and the shown
    // pet id is not zero. The pet slots are then searched for the record with that instance id.
    // The result is not owned by the caller, and the callers here read it at once without keeping
    // it.
    std::shared_ptr<CPlayer> me = LocalPlayer();
    if (!me || me->GetFollowPetRef().expired() || gShownPetId == 0) return nullptr;
    for (int32_t i = 0; i < ItemSlotManager::KindSize(FST_PET); ++i) {
        Item* item = gItemSlotManager.GetItem(FST_PET, i);
        if (item && item->GetType() == ITEM_PET) {
            const PetRecord& record = static_cast<ItemPet*>(item)->GetRecord();
            if (record.instanceId == gShownPetId) return &record;
        }
    }
    return nullptr;
}

// The offset is in bytes from the start of the record. Copying the bytes avoids alignment and
// aliasing trouble with fields at odd places. Nothing checks the range, so offset plus the size of
// T must stay inside the record.
template <class T> T RecordValue(const PetRecord& record, size_t offset) {
    T value{};
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&record) + offset, sizeof value);
    return value;
}

// The kind of slot the item's own first icon sits in, or -1 without an icon or slot. This can
// differ from the slot that is handed to ItemDescribe.
int32_t SlotKindOfFirstIcon(Item* item) {
    ItemIconBase* icon = item->GetIcon(0);
    ItemSlot* slot = icon ? icon->GetSlot() : nullptr;
    return slot ? slot->GetKindField() : -1;
}

// Stream output drops trailing zeros, so 1.5 gives "1.5", where std::to_string would give
// "1.500000".
std::string Real(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

} // namespace

ItemDescribeServices& GetItemDescribeServices() {
    return gServices;
}

void ResetShownEffectTypes() {
    gShownTypes.clear();
}

bool IsShownEffectType(int32_t type) {
    if (gShownTypes.empty() && OpenItemDb()) {
        CDcStatement statement;
        // Data without the table shows no property lines; the tooltip still shows the rest.
        if (ItemDb().Prepare("select allow_show_effect_type from ItemDescript", statement)) {
            while (statement.Step())
                gShownTypes.push_back(statement.GetInt());
        } else {
            DebugPrint("warning: no table ItemDescript (bVal): property lines are not shown\n");
        }
    }
    return std::find(gShownTypes.begin(), gShownTypes.end(), type) != gShownTypes.end();
}

void AppendPropertyLine(const char* colour, int32_t type, int32_t value, std::string& stream) {
    if (!IsShownEffectType(type)) return;
    const std::string name = GetItemPropText(type);
    // Negative values get past AppendPropertyLines, which skips zeros, and are dropped here.
    if (name.empty() || value <= 0) return;
    std::string valueText;
    // Type 16 holds whole percent, while 38 and 39 hold hundredths of a percent: 250 becomes
    // "+2.50%". Other types leave the format to FormatPropertyValue.
    if (type == 16) {
        valueText = std::to_string(value) + "%";
    } else if (type == 38 || type == 39) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.2f%%", value * 0.01);
        valueText = buffer;
    } else {
        valueText = FormatPropertyValue(type, value);
    }
    stream += colour;
    stream += "+" + valueText + kGap + name + kEndColourLine;
}

void AppendPropertyLines(const char* colour, const int32_t types[20], const int32_t values[20], std::string& stream) {
    for (int i = 0; i < 20; ++i)
        if (types[i] != 0 && values[i] != 0) AppendPropertyLine(colour, types[i], values[i], stream);
}

std::string RewriteDescriptionLines(const std::string& text) {
    // The next line end with a colour of its own is looked for first at every step, so a plain line end before it
    // stays as it is: the description texts are written for that rule.
    std::string result = text;
    size_t pos = 0;
    for (;;) {
        const size_t coloured = result.find("#E|c", pos);
        if (coloured != std::string::npos) {
            result.replace(coloured, 2, kEndColourLine);
            // Steps past the inserted "|#E" to the colour that follows. The new text contains
            // "#E|c" again, so searching from the old place would match it forever. With
            // "a#E|cff0000b" the match is at 1, the text becomes "a|#E|cff0000b" and the search
            // goes on from 4.
            pos = coloured + 3;
            continue;
        }
        // Reached once no line end with its own colour is left after pos. "a#Eb" then becomes
        // "a|#E|c00ccffb".
        const size_t plain = result.find(kLineEnd, pos);
        if (plain == std::string::npos) break;
        const std::string with = std::string(kEndColourLine) + kDescColour;
        result.replace(plain, 2, with);
        // The inserted text itself holds "#E|c", so the search must resume after the whole of it.
        pos = plain + with.size();
    }
    return result;
}

// False without a called-out pet, which makes the level line of a pet skill book red.
bool IsCalledPetLevelAtLeast(int32_t level) {
    const PetRecord* record = CalledPetRecord();
    return record && RecordValue<int8_t>(*record, 64) >= level;
}

// Looks for the text of the pet's kind anywhere inside the given name; without a called-out pet
// nothing matches.
bool CalledPetKindMatches(const std::string& name) {
    const PetRecord* record = CalledPetRecord();
    return record && name.find(GetEnumText205(RecordValue<int8_t>(*record, 56))) != std::string::npos;
}

// Classes 1 to 8 map to the text ids 3000553 to 3000560, so class 3 gives 3000555. For class 0 the
// byte at offset 54 decides between two texts, and any other class falls back to 3000552.
CEGUI::String GetPetClassText(const PetRecord& record) {
    const int32_t itemClass = GetItemClass28000(record.baseId);
    if (itemClass == 0) return GetErrorText(RecordValue<int8_t>(record, 54) != 0 ? 3000552 : 3000607);
    if (itemClass >= 1 && itemClass <= 8) return GetErrorText(3000552 + itemClass);
    return GetErrorText(3000552);
}

void ItemDescribe(Item* item, CEGUI::String& out, ItemSlot* slot, const ItemVariable* var) {
    std::shared_ptr<CPlayer> me = LocalPlayer();
    ItemInfo* info = item ? item->GetItemInfo() : nullptr;
    if (!me || !info) return;
    std::string s;
    const int32_t iconKind = SlotKindOfFirstIcon(item);

    if (iconKind == FST_EQUIP) s += kDescColour + Text(3000314) + kEndColour + kLineEnd;
    s += kFont;
    s += kItemPicture + std::to_string(item->GetId()) + kGap;

    const std::string name = FromCodePage(info->name);
    const bool petBook = FromCodePage(info->category) == kPetSkillBook;
    // A pet skill book whose name does not contain the called-out pet's kind is shown in red, also
    // when no pet is out. Other names take the colour stored in the record.
    const std::string nameColour = petBook && !CalledPetKindMatches(name) ? kRed : info->nameColour;
    s += nameColour + name + kEndColourLine;

    const bool bound = var && var->IsBound();
    // Flag 2 wins over the instance's state. Flag 1 gives its own text for an unbound instance,
    // and no line at all when there is no instance record.
    if (info->flags & 2)
        s += Text(3000301) + kLineEnd;
    else if ((info->flags & 1) && var && !bound)
        s += Text(3000304) + kLineEnd;
    else if (bound)
        s += Text(3000301) + kLineEnd;

    if (info->requiredLevel > 0) {
        // A pet skill book is measured against the called-out pet's level, other items against the
        // player's.
        const bool red = petBook ? !IsCalledPetLevelAtLeast(info->requiredLevel) : me->GetLevel() < info->requiredLevel;
        if (red) s += kRed;
        s += Text(3000313) + std::to_string(info->requiredLevel) + (red ? kEndColourLine : kLineEnd);
    }

    // The career line is left out for items whose required level is below 10, even if the record
    // lists careers.
    if (!info->careers.empty() && info->requiredLevel > 9) {
        const RoleRecord* role = pGameCtrl ? pGameCtrl->GetSelectedRole() : nullptr;
        // Without a selected role the career is -1, which a list of ordinary job numbers does not
        // contain, so the line turns red.
        const int32_t career = role ? role->nJob : -1;
        std::vector<int32_t> careers;
        std::istringstream list(info->careers);
        for (std::string number; std::getline(list, number, ',');)
            careers.push_back(std::atoi(number.c_str()));
        const bool found = std::find(careers.begin(), careers.end(), career) != careers.end();
        if (!found) s += kRed;
        s += Text(3000805) + kGap;
        for (int32_t job : careers)
            s += std::string(GetJobName(job)) + kGap;
        s += found ? kLineEnd : kEndColourLine;
    }

    // An unbound item with flag 1 shows no remaining time. Otherwise the seconds left are split
    // into days, hours, minutes and seconds: 93784 gives 1, 2, 3 and 4.
    if (info->timeLimited && var && (bound || !(info->flags & 1)) && pGameCtrl) {
        const int32_t remaining = var->startTime + info->lifetime - pGameCtrl->GetServerTime();
        if (remaining != 0) {
            s += FormatText(Text(3000336),
                            {remaining / 86400, remaining % 86400 / 3600, remaining % 3600 / 60, remaining % 60});
            s += kLineEnd;
        }
    }

    // "NULL" stands for no text in the item records' text columns.
    if (!info->extraText.empty() && info->extraText != "NULL") s += FromCodePage(info->extraText) + kGap;
    // The extra text before this ends in a gap and no line end, so the category continues on the
    // same line.
    if (!info->category.empty() && info->category != "NULL") s += FromCodePage(info->category) + kLineEnd;
    if (info->enhanceable) s += Text(3000306) + kLineEnd;
    if (info->stackSize > 1) s += Text(3000305) + std::to_string(info->stackSize) + kLineEnd;
    // In both bonus fields -1 means no value; 0 is a real value and is shown.
    if (info->bonus1 != -1.0f) s += Text(3000302) + Real(info->bonus1) + kLineEnd;
    if (info->bonus2 != -1.0f) s += Text(3000303) + Real(info->bonus2) + kLineEnd;

    AppendPropertyLines(kPropColour, info->propIds, info->propValues, s);

    if (var) {
        // The addons are not shown in index order: 15 to 19 come first, then the enhance level,
        // then 0 and 1, then 2 under a heading of its own. Entries 3 to 14 are not shown.
        for (int i = 15; i < 20; ++i)
            AppendPropertyLine(kPropColour, var->addonIds[i], var->addonValues[i], s);
        if (var->EnhanceLevel() > 0)
            s += kHeaderColour + Text(3001012) + std::to_string(var->EnhanceLevel()) + Text(3000008) + kEndColourLine;
        AppendPropertyLine(kPropColour, var->addonIds[0], var->addonValues[0], s);
        AppendPropertyLine(kPropColour, var->addonIds[1], var->addonValues[1], s);
        if (var->addonIds[2] != 0) {
            s += kHeaderColour + Text(3001030) + kEndColourLine;
            AppendPropertyLine(kPropColour, var->addonIds[2], var->addonValues[2], s);
        }
        // A maximum of -1 means no durability line. Equippable items show a percentage cut to a
        // whole number, so 45 of 60 gives 75% and 1 of 3 gives 33%; other items show the raw
        // curWear.
        if (info->maxDurability != -1) {
            if (item->CanBeEquiped()) {
                // A record without durability (0) shows 0 %, not a division by zero.
                const int32_t percent =
                    info->maxDurability == 0
                        ? 0
                        : static_cast<int32_t>(static_cast<double>(var->curWear) / info->maxDurability * 100.0);
                s += Text(3000307) + std::to_string(percent) + "%" + kLineEnd;
            } else {
                s += Text(3000345) + std::to_string(var->curWear) + kLineEnd;
            }
        }
    }

    // The colour opened here is the one RewriteDescriptionLines closes and reopens at line ends,
    // so the two must stay together.
    if (!info->description.empty() && info->description != "NULL")
        s += kDescColour + RewriteDescriptionLines(FromCodePage(info->description)) + kEndColourLine;

    // Shop goods show the full price, other places the price times the sell factor with the
    // fraction cut off. A price of 100 at 0.25 shows 25, while 3 at 0.25 comes to 0 and gets no
    // line.
    if (info->price > 0 && iconKind != 23) {
        const int32_t shown =
            iconKind == FST_SHOP_GOODS ? info->price : static_cast<int32_t>(info->price * info->sellFactor);
        if (shown != 0) s += Text(3000310) + std::to_string(shown) + kLineEnd;
    }

    // This hint depends on the slot passed in by the caller, not on the slot of the item's first
    // icon used above.
    const int32_t underKind = slot ? slot->GetKindField() : -1;
    if ((underKind == FST_BAG || underKind == FST_NONE) && info->stackSize > 1 && item->GetCount() > 1)
        s += kRed + Text(3000308) + kEndColourLine;

    // The cast selects the constructor that decodes UTF-8; the plain char one would take every
    // byte as a character of its own.
    out = CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(s.c_str()));
}

void DescribePet(const PetRecord& record, CEGUI::String& out) {
    // std::to_string widens the signed byte to int, so it prints as a number and not as a
    // character.
    auto i8 = [&](size_t offset) { return std::to_string(RecordValue<int8_t>(record, offset)); };
    auto i16 = [&](size_t offset) { return std::to_string(RecordValue<int16_t>(record, offset)); };
    auto i32 = [&](size_t offset) { return std::to_string(RecordValue<int32_t>(record, offset)); };
    auto u32 = [&](size_t offset) { return std::to_string(RecordValue<uint32_t>(record, offset)); };
    const int32_t level = RecordValue<int8_t>(record, 64);

    // The name field holds 18 bytes, not always ended by a zero.
    char name[19] = {};
    // The nineteenth byte stays zero and ends the text even when all 18 bytes are in use.
    std::memcpy(name, record.name, 18);

    std::string s;
    s += kFont + Text(3000804) + ":" + FromCodePage(name) + kGap;
    s += Text(3000806) + ":" + i8(64) + kGap;
    s += Text(3000565) + i32(84) + "/" + i32(248) + kLineEnd;
    s += Text(3000567) + u32(48) + "/" + u32(44) + kGap;
    s += Text(3000569) + i8(68) + kGap;
    s += Text(3000608) + i32(108) + kLineEnd;
    s += Text(3000570) + GetEnumText205(RecordValue<int8_t>(record, 56)) + kGap;
    s += Text(3000571) + GetEnumText206(RecordValue<int16_t>(record, 80)) + kGap;
    s += Text(3000566) + i16(70) + kGap;
    std::string kind;
    if (pUtl && pUtl->HasPet(record.baseId)) kind = FromCodePage(pUtl->GetPet(record.baseId).szText[0]);
    s += Text(3000572) + kind + kLineEnd;
    s += Text(3000573) + u32(40) + kGap;
    s += Text(3000575) + i8(57) + kGap;
    s += Text(3000609) + gServices.petCarryLevel(record.baseId) + kLineEnd;
    s += Text(3000610) + std::string(GetPetClassText(record).c_str()) + kLineEnd;

    struct Row {
        int text;
        size_t offset;
    };
    // Pairs of text id and byte offset in display order. The line breaks below go by index, so
    // adding or moving a row means adjusting them too.
    const Row rows[] = {{3000576, 228}, {3000577, 216}, {3000578, 220}, {3000579, 232}, {3000580, 224},
                        {3000581, 100}, {3000582, 88},  {3000583, 92},  {3000584, 104}, {3000585, 96},
                        {3000586, 264}, {3000587, 256}, {3000588, 268}, {3000589, 260}};
    // Lines of five, five and four values.
    for (size_t i = 0; i < std::size(rows); ++i) {
        const bool last = i == 4 || i == 9 || i == 13;
        s += Text(rows[i].text) + i32(rows[i].offset) + (last ? kLineEnd : kGap);
    }

    float hitRate = 0.0f, critRate = 0.0f, dodgeRate = 0.0f;
    // The raw values go in as hit, critical and dodge, from offsets 244, 236 and 240. The rates
    // start at zero, so they show 0 if the hook leaves them alone.
    gServices.statRates(level, RecordValue<int32_t>(record, 244), RecordValue<int32_t>(record, 236),
                        RecordValue<int32_t>(record, 240), hitRate, critRate, dodgeRate);
    s += Text(3000590) + Real(hitRate) + "%" + kGap;
    // Dodge is printed before critical, unlike the order of the call above.
    s += Text(3000592) + Real(dodgeRate) + "%" + kGap;
    s += Text(3000591) + Real(critRate) + "%" + kLineEnd;

    for (int k = 0; k < 4; ++k) {
        const int32_t skillId = record.skills[k].skillId;
        // An empty skill place is skipped without ending the loop, since later places may still be
        // filled.
        if (skillId <= 0) continue;
        // The level byte sits 20 bytes further for each skill, so the third one (k = 2) is read at
        // offset 160.
        const int32_t skillLevel = RecordValue<int8_t>(record, 120 + 20 * k);
        CEGUI::String skillName;
        GetSkillName(GetLocalSkillKey(skillId), skillLevel, skillName);
        s += kPicture + std::to_string(skillId) + std::string(skillName.c_str()) + kGap + Text(3000806) + ":" +
             std::to_string(skillLevel) + kLineEnd;
    }
    s += kRed + Text(3000309) + kEndColourLine;
    out = CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(s.c_str()));
}

void ItemWeapon::GetDescription(CEGUI::String& out, ItemSlot* slot) {
    // With no instance record, the addon, enhance, durability and remaining time lines are left
    // out.
    ItemDescribe(this, out, slot, nullptr);
}

void ItemWeaponVar::GetDescription(CEGUI::String& out, ItemSlot* slot) {
    ItemDescribe(this, out, slot, GetAddonProperty());
}

// The slot is ignored, because a pet's text depends on its record alone and not on where it is
// shown.
void ItemPet::GetDescription(CEGUI::String& out, ItemSlot*) {
    DescribePet(m_record, out);
}
