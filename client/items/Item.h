// The item classes: one tree with a common virtual interface for equipment and consumables of item.dc, server item
// instances, skills and pet skills on shortcut bars, pets, mounts and item-mall offers.
#pragma once

#include "items/ItemInfo.h"

#include "core/GameDefs.h"

#include <CEGUI/String.h>

#include <cstdint>
#include <string>
#include <vector>

class ItemIconBase;
class ItemSlot;
class SkillCoolDown;

// A slot position {container kind 0..38, index}.
using ItemSlotPos = SlotPos;

// Item kinds (GetType).
enum ItemKind : int32_t {
    ITEM_WEAPON = 1,
    ITEM_MARKET = 3,
    ITEM_WEAPON_VAR = 4,
    ITEM_SKILL = 6,
    ITEM_PET_SKILL = 7,
    ITEM_PET = 9,
    ITEM_MOUNT = 10,
};

class Item {
public:
    Item() = default;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    virtual int32_t GetType() const { return ITEM_WEAPON; }
    virtual int32_t GetId() const = 0;
    virtual void GetDescription(CEGUI::String& out, ItemSlot* slot) {}
    virtual Item* Clone() const { return nullptr; }
    virtual void GetName(CEGUI::String& out) { out.clear(); }
    virtual int32_t GetLevel() { return 0; }
    virtual bool CanUse() { return false; }
    virtual bool CanTradeWithPlayer() { return false; }
    virtual bool CanBeEquiped() { return false; }
    virtual int32_t GetMaxStack() { return 1; }
    virtual int32_t GetPrice() { return 0; }
    virtual void AddIcon(ItemIconBase* icon);
    virtual int32_t GetIconCount() const { return static_cast<int32_t>(Icons.size()); }
    virtual ItemIconBase* GetIcon(int32_t n) const;
    virtual void RemoveIcon(ItemIconBase* icon);
    virtual void DestroyIcon(ItemIconBase* icon);
    virtual void DestroyAllIcons();
    virtual bool IsAvailable() { return true; }
    virtual int32_t GetStackLimit() { return 1; }
    virtual int32_t GetCount() { return 1; }
    virtual void SetIconsEnabled(bool enabled);
    virtual const ItemSlotPos* GetPosInBag();
    virtual bool Use(ItemIconBase* icon) { return false; }
    virtual SkillCoolDown* GetCooldown() { return nullptr; }
    virtual void GetItemImageFileName(std::string& out) {}
    virtual void Release();
    virtual void RefreshIcons(bool force);
    virtual void StoreCount(int32_t n) {}
    virtual ~Item();
    // The operations of the item.dc kinds; the base answers as an item without a record.
    virtual int32_t GetEquipPos() { return 20; }
    virtual ItemInfo* GetItemInfo() { return nullptr; }
    virtual ItemVariable* GetAddonProperty() { return nullptr; }
    virtual void SetItemVariable(const ItemVariable& var) {}
    virtual bool HasAddon(int32_t id) { return false; }
    virtual int32_t GetAddonValue(int32_t id) { return 0; }

    // A new count: 0 destroys the item through the item manager (the caller must not touch it then) and gives 0.
    int32_t SetCount(int32_t n);
    bool HasProperty(int32_t id);
    int32_t GetPropertyValue(int32_t id);
    // The CEGUI image property of the item's picture ("<file>.FI/0.0").
    void GetImageProperty(CEGUI::String& out);
    std::string GetImageFileName() {
        std::string file;
        GetItemImageFileName(file);
        return file;
    }
    const std::vector<ItemIconBase*>& GetIcons() const { return Icons; }

protected:
    std::vector<ItemIconBase*> Icons;
    int32_t id = 0;

private:
    ItemSlotPos m_posInBag;
};

// An item of item.dc by its id; its record is read on first use and owned.
class ItemWeapon : public Item {
public:
    explicit ItemWeapon(int32_t itemId);
    ~ItemWeapon() override;
    int32_t GetId() const override { return id; }
    void GetDescription(CEGUI::String& out, ItemSlot* slot) override;
    Item* Clone() const override { return new ItemWeapon(id); }
    void GetName(CEGUI::String& out) override;
    bool CanUse() override;
    bool CanTradeWithPlayer() override;
    bool CanBeEquiped() override;
    int32_t GetMaxStack() override;
    int32_t GetPrice() override;
    int32_t GetStackLimit() override;
    void GetItemImageFileName(std::string& out) override;
    void Release() override;
    bool Use(ItemIconBase* icon) override;
    int32_t GetEquipPos() override;
    ItemInfo* GetItemInfo() override;
    ItemVariable* GetAddonProperty() override { return nullptr; }
    bool HasAddon(int32_t addon) override;
    int32_t GetAddonValue(int32_t addon) override;

    // "W" (sex 1) or "M" + phyle_part_mesh + ".mesh"; empty without a record.
    void GetMeshName(std::string& out, int32_t sex);
    void GetMeshNameNoSex(std::string& out);

protected:
    void FreeInfo();
    ItemInfo* info = nullptr;
};

// A server instance: the 108-byte block, and the cooldown of its cooldown group.
class ItemWeaponVar : public ItemWeapon {
public:
    explicit ItemWeaponVar(const ItemBlock& block);
    // A zeroed block whose first word is the id: the low 16 bits the item id, bits 16..23 the count.
    explicit ItemWeaponVar(int32_t itemId);
    ~ItemWeaponVar() override;
    int32_t GetType() const override { return ITEM_WEAPON_VAR; }
    Item* Clone() const override { return new ItemWeaponVar(m_block); }
    void GetDescription(CEGUI::String& out, ItemSlot* slot) override;
    int32_t GetCount() override { return m_block.count; }
    SkillCoolDown* GetCooldown() override { return m_pCooldown; }
    void Release() override;
    void StoreCount(int32_t n) override { m_block.count = static_cast<uint8_t>(n); }
    ItemVariable* GetAddonProperty() override { return &m_block.var; }
    void SetItemVariable(const ItemVariable& var) override { m_block.var = var; }
    bool HasAddon(int32_t addon) override;
    int32_t GetAddonValue(int32_t addon) override;
    const ItemBlock& GetBlock() const { return m_block; }

private:
    ItemBlock m_block{};
    SkillCoolDown* m_pCooldown = nullptr;
};

// The six-word skill record of a shortcut skill.
struct SkillRecord {
    int32_t skillId;
    float cooldown;
    double remaining;
    int32_t level;
    int32_t extra;
};
static_assert(sizeof(SkillRecord) == 24);

class ItemSkill : public Item {
public:
    ItemSkill(const SkillRecord& record, bool counted);
    ~ItemSkill() override;
    int32_t GetType() const override { return ITEM_SKILL; }
    int32_t GetId() const override { return mInfo.skillId; }
    void GetDescription(CEGUI::String& out, ItemSlot* slot) override;
    Item* Clone() const override { return new ItemSkill(mInfo, true); }
    void GetName(CEGUI::String& out) override;
    int32_t GetLevel() override { return mInfo.level; }
    SkillCoolDown* GetCooldown() override { return m_pCooldown; }
    void GetItemImageFileName(std::string& out) override;
    void Release() override;
    // A ready skill starts the automatic attack with it.
    bool Use(ItemIconBase* icon) override;

    int64_t GetSkillKey() const;
    int32_t GetCost();
    bool GetIconDragEnable();
    int32_t GetMaxLevel();
    void LoadCooldownTime();
    void SetSkillRecord(const SkillRecord& record);
    const SkillRecord& GetRecord() const { return mInfo; }
    bool IsCounted() const { return counted; }

private:
    SkillRecord mInfo{};
    int32_t m_nCost = -1;
    bool counted = false;
    bool m_bReleased = false;
    SkillCoolDown* m_pCooldown = nullptr;
};

// The five-word pet-skill record.
struct PetSkillRecord {
    int32_t skillId;
    int8_t level;
    uint8_t pad[3];
    int32_t value8;
    float cooldown;
    int32_t value16;
};
static_assert(sizeof(PetSkillRecord) == 20);

class ItemPetSkill : public Item {
public:
    explicit ItemPetSkill(const PetSkillRecord& record);
    ~ItemPetSkill() override;
    int32_t GetType() const override { return ITEM_PET_SKILL; }
    int32_t GetId() const override { return m_record.skillId; }
    void GetDescription(CEGUI::String& out, ItemSlot* slot) override;
    void GetName(CEGUI::String& out) override;
    int32_t GetLevel() override { return m_record.level; }
    const PetSkillRecord& GetRecord() const { return m_record; }
    // A changed level and values of the same skill (the first five words of the record).
    void SetRecord(const PetSkillRecord& record) { m_record = record; }
    SkillCoolDown* GetCooldown() override { return m_pCooldown; }
    void GetItemImageFileName(std::string& out) override;
    void Release() override;
    bool Use(ItemIconBase* icon) override { return true; }

private:
    PetSkillRecord m_record{};
    SkillCoolDown* m_pCooldown = nullptr;
};

// The 348-byte pet record: instance id at 4, base id at 8, GBK name at 16, four 20-byte skills at 116.
struct PetRecord {
    int32_t first;
    int32_t instanceId;
    int32_t baseId;
    int32_t value12;
    char name[100];
    struct {
        int32_t skillId;
        uint8_t rest[16];
    } skills[4];
    uint8_t tail[152];
};
static_assert(sizeof(PetRecord) == 348);

class ItemPet : public Item {
public:
    ItemPet(const PetRecord& record, bool counted);
    ~ItemPet() override;
    int32_t GetType() const override { return ITEM_PET; }
    int32_t GetId() const override { return m_record.baseId; }
    void GetName(CEGUI::String& out) override;
    void GetDescription(CEGUI::String& out, ItemSlot* slot) override;
    void GetItemImageFileName(std::string& out) override;
    void Release() override;
    bool Use(ItemIconBase* icon) override;
    int32_t FindSkillIndex(int32_t skillId) const;
    int32_t CountClassSkills() const;
    const PetRecord& GetRecord() const { return m_record; }
    // The pet replies rewrite the record in place (experience, attributes, skills, a whole new record).
    PetRecord& GetRecord() { return m_record; }

private:
    PetRecord m_record{};
    bool counted = false;
    bool m_bReleased = false;
};

// The 64-byte mount record: mount id at 4.
struct MountRecord {
    int32_t first;
    int32_t mountId;
    uint8_t rest[56];
};
static_assert(sizeof(MountRecord) == 64);

class ItemMount : public Item {
public:
    explicit ItemMount(const MountRecord& record);
    ~ItemMount() override;
    int32_t GetType() const override { return ITEM_MOUNT; }
    int32_t GetId() const override { return m_record.mountId; }
    const MountRecord& GetRecord() const { return m_record; }
    void GetItemImageFileName(std::string& out) override;
    void Release() override;
    bool Use(ItemIconBase* icon) override;

private:
    MountRecord m_record{};
    int32_t m_nValue = 0;
    bool m_bReleased = false;
};

// Counters kept by the item classes.
struct ItemCounters {
    int32_t skillClass[5] = {};
    int32_t pets = 0;
    int32_t mounts = 0;
    int32_t calledPetId = 0;
    int32_t usedMountId = 0;
};
ItemCounters& GetItemCounters();
// The per-skill-class counter of the class of the window's numeric id, minus 1.
int32_t SkillClassLastIndex(int32_t windowId);
// The class 0..4 a skill id counts in (other classes count as 0).
int32_t SkillCounterClass(int32_t skillId);

// Using a skill item starts the local player's automatic attack with it (false without a local player).
bool StartSkillAttack(int32_t skillId);
// The local player's key of a skill (CPlayer::GetSkillKey); without a local player the rule of a player-less client
// (class 0 and classes 5, 6 by their offsets, the others by the bare id).
int64_t GetLocalSkillKey(int32_t skillId, bool allowMount = false);

// "select Name from Skill where Id = ?1 and Lvl = ?2"; the text stays as it is without a database or a row.
void GetSkillName(int64_t key, int32_t level, CEGUI::String& out);

// The cooldown entries of the local player's fight record {group, remaining} that new server items start from; the
// player data handlers set them.
struct CooldownEntry {
    int32_t group;
    double remaining;
};
void SetFightRecordCooldowns(const std::vector<CooldownEntry>& entries);
