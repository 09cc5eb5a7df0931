/*
 * Implements the item tree: the icon links and counts that all items share, the kinds backed by an
 * item.dc record, and the skills, pets and mounts built on server records. An item lists its icons
 * by plain pointer, and gItemIconFactory releases them. The destructors leave the icons alone, so
 * Release is the step that takes them down, along with whatever else the class holds. Skills, pets
 * and mounts also keep shared counters, where m_bReleased stops a destructor that follows Release
 * from counting down twice. Skill texts and values come from the Skill table, under a key the
 * local player supplies.
 */
#include "items/Item.h"

#include "items/CoolDown.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"

#include "world/ObjectManager.h"
#include "world/Player.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/Tooltips.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/GameDefs.h"

#include <algorithm>

namespace {

// Read when a server item is constructed from its block; items that already exist do not follow a
// new list.
std::vector<CooldownEntry> gFightCooldowns;

// The id is widened before the offset is added, so the sum cannot overflow 32 bits. Id 123 gives
// 10000123 in class 0, 30000123 in class 5 or 6, and 123 in other classes. The flag has no effect
// here.
int64_t DefaultSkillKey(int32_t skillId, bool) {
    switch (ClassifySkillId(skillId)) {
    case 0:
        return int64_t(skillId) + 10000000;
    case 5:
    case 6:
        return int64_t(skillId) + 30000000;
    default:
        return skillId;
    }
}

std::string Decimal(int64_t value) {
    return std::to_string(value);
}

} // namespace

ItemCounters& GetItemCounters() {
    static ItemCounters counters;
    return counters;
}

int32_t SkillCounterClass(int32_t skillId) {
    const int32_t skillClass = ClassifySkillId(skillId);
    // Keeps the result a valid index into the five counters, for negative classes as well as for 5
    // and 6.
    return skillClass >= 0 && skillClass <= 4 ? skillClass : 0;
}

// Gives -1 while no counted skill of that class exists.
int32_t SkillClassLastIndex(int32_t windowId) {
    return GetItemCounters().skillClass[SkillCounterClass(windowId)] - 1;
}

namespace {
// Null without an object manager, without a player, or when the object is not a CPlayer. The
// pointer carries no ownership; the callers here use it at once and do not store it.
CPlayer* LocalPlayer() {
    return dynamic_cast<CPlayer*>(pObjectMgr ? pObjectMgr->GetMe().get() : nullptr);
}
} // namespace

bool StartSkillAttack(int32_t skillId) {
    CPlayer* me = LocalPlayer();
    return me && me->AutoAttack(skillId);
}

int64_t GetLocalSkillKey(int32_t skillId, bool allowMount) {
    CPlayer* me = LocalPlayer();
    return me ? me->GetSkillKey(skillId, allowMount) : DefaultSkillKey(skillId, allowMount);
}

void SetFightRecordCooldowns(const std::vector<CooldownEntry>& entries) {
    gFightCooldowns = entries;
}

void GetSkillName(int64_t key, int32_t level, CEGUI::String& out) {
    if (!OpenIconItemDb()) return;
    CDcStatement statement;
    if (!IconItemDb().Prepare("select Name from Skill where Id = ?1 and Lvl = ?2", statement)) return;
    statement.BindInt64(1, key);
    statement.BindInt(2, level);
    if (statement.Step()) out = ui::CodePageString(statement.GetText().c_str());
}

// ---- Item

Item::~Item() = default;

// Duplicates are not checked: an icon added twice is listed twice, and RemoveIcon takes out one
// entry per call.
void Item::AddIcon(ItemIconBase* icon) {
    Icons.push_back(icon);
}

ItemIconBase* Item::GetIcon(int32_t n) const {
    return n >= 0 && n < static_cast<int32_t>(Icons.size()) ? Icons[n] : nullptr;
}

// Unlinks without releasing; an icon that is not listed is ignored.
void Item::RemoveIcon(ItemIconBase* icon) {
    auto it = std::find(Icons.begin(), Icons.end(), icon);
    if (it != Icons.end()) Icons.erase(it);
}

void Item::DestroyIcon(ItemIconBase* icon) {
    if (!icon) return;
    // Unlinked first, so the list never holds a pointer to an icon already given back.
    RemoveIcon(icon);
    gItemIconFactory.Release(icon);
}

void Item::DestroyAllIcons() {
    // A copy: releasing a group icon unlinks it from this item as it goes.
    const std::vector<ItemIconBase*> icons = Icons;
    for (ItemIconBase* icon : icons) {
        // An earlier turn of the loop may have unlinked this icon, and the copied pointer may then
        // be stale, so the live list is asked before the icon is touched.
        if (std::find(Icons.begin(), Icons.end(), icon) == Icons.end()) continue;
        // A group that stands for other stacks too (the shortcut of a potion kept in two bag slots) keeps showing
        // them: only this item leaves it.
        auto* group = icon->GetKind() == ICON_GROUP && GetType() == ITEM_WEAPON_VAR ? dynamic_cast<ItemGroupIcon*>(icon)
                                                                                    : nullptr;
        if (group && group->GetItems().size() > 1) group->RemoveItem(this);
        // Leaving a group can already have unlinked it from this item. With a potion in two
        // stacks, the group goes on with the other one: once unlinked and still in a slot, it
        // meets neither branch and stays. An icon still listed is destroyed outright.
        if (std::find(Icons.begin(), Icons.end(), icon) != Icons.end()) {
            DestroyIcon(icon);
        } else if (group && !group->GetSlot()) {
            // The remaining stacks count nothing (all in storage): the group left its slot while refreshing, and goes
            // as RefreshIcons lets such an icon go.
            gItemIconFactory.Release(group);
        }
    }
    if (!Icons.empty()) pErrorReporter->ReportAssert("Icons.size() == 0", __FILE__, __LINE__, true);
}

void Item::SetIconsEnabled(bool enabled) {
    for (ItemIconBase* icon : Icons)
        if (icon->GetKind() == ICON_PLAIN) icon->SetEnabled(enabled);
}

// Takes the first icon whose slot is of kind FST_BAG or FST_NONE. The result points into this
// item: the next successful call overwrites it, and it dies with the item. Null means no icon sits
// in such a slot.
const ItemSlotPos* Item::GetPosInBag() {
    for (ItemIconBase* icon : Icons) {
        ItemSlot* slot = icon->GetSlot();
        if (slot && (slot->GetKindField() == FST_BAG || slot->GetKindField() == FST_NONE)) {
            m_posInBag = slot->GetPos();
            return &m_posInBag;
        }
    }
    return nullptr;
}

void Item::Release() {
    DestroyAllIcons();
}

void Item::RefreshIcons(bool force) {
    // A copy, because DestroyIcon edits the list during the loop.
    const std::vector<ItemIconBase*> icons = Icons;
    for (ItemIconBase* icon : icons) {
        icon->Refresh(force);
        // An icon that has no slot after its refresh is dropped; framed icons may live without
        // one.
        if (!icon->GetSlot() && icon->GetKind() != ICON_FRAMED) DestroyIcon(icon);
    }
}

// For a server item of count 5, SetCount(5) does nothing, SetCount(3) stores 3 and refreshes the
// icons, and SetCount(0) destroys the item. ItemWeaponVar keeps the count in one byte, so its
// range is 0 to 255. Kinds that do not override StoreCount go on reporting their old count.
int32_t Item::SetCount(int32_t n) {
    if (n == GetCount()) return n;
    StoreCount(n);
    if (n == 0) {
        ItemManager::DestroyItem(this);
        return 0;
    }
    RefreshIcons(true);
    return n;
}

bool Item::HasProperty(int32_t propertyId) {
    ItemInfo* record = GetItemInfo();
    if (!record) {
        // Server ids the item table lacks stay in the role's item list; they have no properties.
        DebugPrint("warning: item %d has no item.dc record (GetItemInfo()); property %d is absent\n", int(GetId()),
                   int(propertyId));
        return false;
    }
    return std::find(std::begin(record->propIds), std::end(record->propIds), propertyId) != std::end(record->propIds);
}

// The first matching entry wins. An absent property and a stored -1 look alike, so use HasProperty
// where the difference matters.
int32_t Item::GetPropertyValue(int32_t propertyId) {
    ItemInfo* record = GetItemInfo();
    if (!record) {
        DebugPrint("warning: item %d has no item.dc record (GetItemInfo()); property %d reads -1\n", int(GetId()),
                   int(propertyId));
        return -1;
    }
    // The two arrays run in parallel: the value belongs to the id at the same index.
    for (int i = 0; i < 20; ++i)
        if (record->propIds[i] == propertyId) return record->propValues[i];
    return -1;
}

void Item::GetImageProperty(CEGUI::String& out) {
    // Cleared first, so an item without a picture, or a client without the GUI, gives an empty
    // text.
    out.clear();
    const std::string file = GetImageFileName();
    if (file.empty() || !gpGUI) return;
    gpGUI->MakeImageString(out, file, 0, 0);
}

// ---- ItemWeapon

ItemWeapon::ItemWeapon(int32_t itemId) {
    // Nothing is read here. The record waits for the first GetItemInfo, so lists such as the
    // recipe cache can build many items without loading their records.
    id = itemId;
}

ItemWeapon::~ItemWeapon() {
    FreeInfo();
}

// Clearing the pointer lets the destructor run this again after Release, and lets GetItemInfo read
// the record anew.
void ItemWeapon::FreeInfo() {
    delete info;
    info = nullptr;
}

// The pointer stays valid until Release or destruction. When no record is found nothing is
// remembered, and the next call looks again.
ItemInfo* ItemWeapon::GetItemInfo() {
    if (!info) info = ReadItemInfo(GetId());
    return info;
}

void ItemWeapon::GetName(CEGUI::String& out) {
    // Uses the record if one is loaded, otherwise looks up the name alone. GetMaxStack and
    // GetPrice do the same, while GetStackLimit loads the record and falls back to 1.
    if (info)
        out = ui::CodePageString(info->name.c_str());
    else
        out = ui::CodePageString(GetItemNameById(GetId()).c_str());
}

bool ItemWeapon::CanUse() {
    ItemInfo* record = GetItemInfo();
    return record && record->usable;
}

bool ItemWeapon::CanTradeWithPlayer() {
    ItemInfo* record = GetItemInfo();
    return record && !record->noPlayerTrade;
}

bool ItemWeapon::CanBeEquiped() {
    ItemInfo* record = GetItemInfo();
    return record && record->itemType == 1;
}

int32_t ItemWeapon::GetMaxStack() {
    return info ? info->stackSize : GetStackSizeById(GetId());
}

int32_t ItemWeapon::GetPrice() {
    return info ? info->price : GetPriceById(GetId());
}

int32_t ItemWeapon::GetStackLimit() {
    ItemInfo* record = GetItemInfo();
    return record ? record->stackSize : 1;
}

// Phyle 3, part 2 and mesh 15 give "S3_2_15.dds". Without a record the text is left as it was,
// while the mesh names below are cleared.
void ItemWeapon::GetItemImageFileName(std::string& out) {
    ItemInfo* record = GetItemInfo();
    if (!record) return;
    out = "S" + Decimal(record->phyle) + "_" + Decimal(record->part) + "_" + Decimal(record->meshId) + ".dds";
}

void ItemWeapon::GetMeshName(std::string& out, int32_t sex) {
    out.clear();
    ItemInfo* record = GetItemInfo();
    if (!record) return;
    out = (sex == 1 ? "W" : "M") + Decimal(record->phyle) + "_" + Decimal(record->part) + "_" +
          Decimal(record->meshId) + ".mesh";
}

void ItemWeapon::GetMeshNameNoSex(std::string& out) {
    out.clear();
    ItemInfo* record = GetItemInfo();
    if (!record) return;
    out = Decimal(record->phyle) + "_" + Decimal(record->part) + "_" + Decimal(record->meshId) + ".mesh";
}

void ItemWeapon::Release() {
    // Should anything ask for the record while the icons go down, GetItemInfo reads it again and
    // the destructor frees that copy.
    FreeInfo();
    Item::Release();
}

int32_t ItemWeapon::GetEquipPos() {
    ItemInfo* record = GetItemInfo();
    return record ? EquipPartToSlot(record->part) : 20;
}

bool ItemWeapon::HasAddon(int32_t addon) {
    // A virtual call: a plain ItemWeapon has no addons and answers null, while ItemWeaponVar
    // supplies those of its block, so this search serves both classes.
    ItemVariable* var = GetAddonProperty();
    if (!var) return false;
    return std::find(std::begin(var->addonIds), std::end(var->addonIds), addon) != std::end(var->addonIds);
}

// An absent addon and a stored value of 0 both read 0.
int32_t ItemWeapon::GetAddonValue(int32_t addon) {
    ItemVariable* var = GetAddonProperty();
    if (!var) return 0;
    for (int i = 0; i < 20; ++i)
        if (var->addonIds[i] == addon) return var->addonValues[i];
    return 0;
}

// ---- ItemWeaponVar

ItemWeaponVar::ItemWeaponVar(const ItemBlock& block) : ItemWeapon(block.itemId), m_block(block) {
    // This record is consulted and not kept, so info stays null until it is asked for. Without a
    // positive group and time the item has no cooldown object, and GetCooldown gives null.
    const ItemInfo* record = FindItemInfo(GetId());
    if (!record || record->cooldownGroup <= 0 || record->cooldownTime <= 0) return;
    m_pCooldown = new ItemCoolDown(static_cast<float>(record->cooldownTime));
    // An item of group 4 with a time of 30 and an entry {4, 12.5} starts with 12.5 remaining. If
    // several entries name the group, the last one counts.
    for (const CooldownEntry& entry : gFightCooldowns) {
        if (entry.group == record->cooldownGroup && m_pCooldown->GetDuration() != 0.0f)
            m_pCooldown->SetRemaining(static_cast<float>(entry.remaining));
    }
}

ItemWeaponVar::ItemWeaponVar(int32_t itemId) : ItemWeapon(itemId & 0xFFFF) {
    // Unsigned, so the top byte shifts down without sign bits. The word 0x00051234 splits into
    // item id 0x1234, count 5 and reserved 0. Items made this way get no cooldown.
    const uint32_t word = static_cast<uint32_t>(itemId);
    m_block.itemId = static_cast<uint16_t>(word & 0xFFFF);
    m_block.count = static_cast<uint8_t>((word >> 16) & 0xFF);
    m_block.reserved = static_cast<uint8_t>(word >> 24);
}

ItemWeaponVar::~ItemWeaponVar() {
    delete m_pCooldown;
}

void ItemWeaponVar::Release() {
    delete m_pCooldown;
    // Cleared because the destructor deletes it again.
    m_pCooldown = nullptr;
    ItemWeapon::Release();
}

bool ItemWeaponVar::HasAddon(int32_t addon) {
    return ItemWeapon::HasAddon(addon);
}

int32_t ItemWeaponVar::GetAddonValue(int32_t addon) {
    return ItemWeapon::GetAddonValue(addon);
}

// ---- ItemSkill

ItemSkill::ItemSkill(const SkillRecord& record, bool isCounted) : counted(isCounted) {
    // Must come before the counting, which takes the class from the stored skill id.
    SetSkillRecord(record);
    m_nCost = -1;
    if (counted) ++GetItemCounters().skillClass[SkillCounterClass(mInfo.skillId)];
}

ItemSkill::~ItemSkill() {
    // The class is worked out again from the current id, so a counted skill has to stay in its
    // class for the counters to balance.
    if (!m_bReleased && counted) --GetItemCounters().skillClass[SkillCounterClass(mInfo.skillId)];
    delete m_pCooldown;
}

void ItemSkill::Release() {
    if (!m_bReleased && counted) --GetItemCounters().skillClass[SkillCounterClass(mInfo.skillId)];
    m_bReleased = true;
    delete m_pCooldown;
    m_pCooldown = nullptr;
    Item::Release();
}

int64_t ItemSkill::GetSkillKey() const {
    return GetLocalSkillKey(mInfo.skillId);
}

void ItemSkill::GetDescription(CEGUI::String& out, ItemSlot*) {
    GetSkillTooltipText(GetId(), GetSkillKey(), GetLevel(), out);
}

void ItemSkill::GetName(CEGUI::String& out) {
    GetSkillName(GetSkillKey(), mInfo.level, out);
}

void ItemSkill::GetItemImageFileName(std::string& out) {
    out = Decimal(GetId()) + ".dds";
}

int32_t ItemSkill::GetCost() {
    // -1 means not read yet. A cost that was found is kept and spares later queries; after a
    // failure the next call tries again.
    if (m_nCost != -1) return m_nCost;
    if (!OpenIconItemDb()) return -1;
    CDcStatement statement;
    if (!IconItemDb().Prepare("select [消耗] from Skill where ID = ?1 and Lvl = ?2", statement)) return -1;
    statement.BindInt64(1, GetSkillKey());
    statement.BindInt(2, mInfo.level);
    if (statement.Step()) m_nCost = statement.GetInt();
    return m_nCost;
}

bool ItemSkill::GetIconDragEnable() {
    // Normal skills are answered without the table; for the others the table's second column
    // decides.
    if (IsNormalSkillId(mInfo.skillId)) return true;
    if (!OpenIconItemDb()) return false;
    CDcStatement statement;
    IconItemDb().Prepare("select [Name],[技能类型] from Skill where ID = ?1", statement);
    statement.BindInt64(1, GetSkillKey());
    // A skill the server knows and the data does not is refused, not fatal.
    if (!statement.Step()) {
        DebugPrint("warning: skill %lld doesn't found from Table Skill (bVal)\n",
                   static_cast<long long>(GetSkillKey()));
        return false;
    }
    // Steps over the name, so that the next read gets the column that decides.
    statement.SkipColumn();
    return statement.GetInt() != 0;
}

int32_t ItemSkill::GetMaxLevel() {
    if (IsNormalSkillId(mInfo.skillId)) return 1;
    if (!OpenIconItemDb()) return 0;
    CDcStatement statement;
    IconItemDb().Prepare("select MaxLevel from Skill where ID = ?1", statement);
    statement.BindInt64(1, GetSkillKey());
    if (!statement.Step()) {
        DebugPrint("warning: skill %lld doesn't found from Table Skill (bVal)\n",
                   static_cast<long long>(GetSkillKey()));
        return 0;
    }
    return statement.GetInt();
}

void ItemSkill::LoadCooldownTime() {
    SH_ASSERT(mInfo.skillId);
    // Reset first, so a failed lookup leaves 0, which SetSkillRecord takes as having no value from
    // the table.
    mInfo.cooldown = 0.0f;
    if (!OpenIconItemDb()) return;
    CDcStatement statement;
    if (!IconItemDb().Prepare("select CD from Skill where ID = ?1", statement)) return;
    statement.BindInt64(1, GetSkillKey());
    if (statement.Step()) mInfo.cooldown = statement.GetFloat();
}

// The table's cooldown wins over the record's: with 8 in the record and 12 in the table the skill
// gets 12, and without a row, or with a 0 there, it gets 8. The skill id must not be 0, as
// LoadCooldownTime asserts.
void ItemSkill::SetSkillRecord(const SkillRecord& record) {
    // Saved now because LoadCooldownTime overwrites the field, also in the caller's record when
    // that is this item's own.
    const float given = record.cooldown;
    mInfo = record;
    LoadCooldownTime();
    // A skill without a row keeps the cooldown its record carries (the weapon skills' cooldowns have a table of
    // their own).
    if (mInfo.cooldown == 0.0f) mInfo.cooldown = given;
    // A cooldown pointer obtained earlier through GetCooldown is invalid from here on.
    delete m_pCooldown;
    m_pCooldown = new SkillCoolDown(mInfo.cooldown, GetSkillKey());
    if (m_pCooldown->GetDuration() != 0.0f) m_pCooldown->SetRemaining(static_cast<float>(record.remaining));
}

// ---- ItemPetSkill

ItemPetSkill::ItemPetSkill(const PetSkillRecord& record) : m_record(record) {
    m_pCooldown = new ItemCoolDown(record.cooldown, record.cooldown);
}

ItemPetSkill::~ItemPetSkill() {
    delete m_pCooldown;
}

void ItemPetSkill::Release() {
    delete m_pCooldown;
    m_pCooldown = nullptr;
    Item::Release();
}

void ItemPetSkill::GetDescription(CEGUI::String& out, ItemSlot*) {
    GetSkillTooltipText(GetId(), GetLocalSkillKey(GetId()), GetLevel(), out);
}

// Pet skills go through the same key rule and the same Skill table as the player's skills.
void ItemPetSkill::GetName(CEGUI::String& out) {
    GetSkillName(GetLocalSkillKey(GetId()), m_record.level, out);
}

void ItemPetSkill::GetItemImageFileName(std::string& out) {
    out = Decimal(GetId()) + ".dds";
}

// ---- ItemPet

ItemPet::ItemPet(const PetRecord& record, bool isCounted) : m_record(record), counted(isCounted) {
    // An uncounted pet leaves the counter alone here, in Release and in the destructor.
    if (counted) ++GetItemCounters().pets;
}

ItemPet::~ItemPet() {
    if (!m_bReleased && counted) --GetItemCounters().pets;
}

void ItemPet::Release() {
    if (!m_bReleased && counted) --GetItemCounters().pets;
    m_bReleased = true;
    Item::Release();
}

void ItemPet::GetName(CEGUI::String& out) {
    // The name field is 18 bytes; the server need not end it with a zero.
    constexpr size_t kNameField = 18;
    // One zeroed byte more than is copied: a name filling all 18 bytes still ends at index 18, and
    // a shorter one ends at its own zero.
    char name[kNameField + 1] = {};
    std::copy(m_record.name, m_record.name + kNameField, name);
    out = ui::CodePageString(name);
}

void ItemPet::GetItemImageFileName(std::string& out) {
    out = Decimal(GetId()) + ".dds";
}

// Gives the first match as an index from 0 to 3, ready for the record's skills array, or -1.
int32_t ItemPet::FindSkillIndex(int32_t skillId) const {
    for (int32_t i = 0; i < 4; ++i)
        if (m_record.skills[i].skillId == skillId) return i;
    return -1;
}

int32_t ItemPet::CountClassSkills() const {
    int32_t count = 0;
    for (const auto& skill : m_record.skills)
        count += IsId70001To74999(skill.skillId) ? 1 : 0;
    return count;
}

// ---- ItemMount

ItemMount::ItemMount(const MountRecord& record) : m_record(record) {
    // There is no counted flag as pets have, so every mount item adds to the total until it is
    // released or destroyed.
    ++GetItemCounters().mounts;
}

ItemMount::~ItemMount() {
    if (!m_bReleased) --GetItemCounters().mounts;
}

void ItemMount::Release() {
    if (!m_bReleased) --GetItemCounters().mounts;
    m_bReleased = true;
    Item::Release();
}

void ItemMount::GetItemImageFileName(std::string& out) {
    out = Decimal(GetId()) + ".dds";
}
