// The fixed records that variable-length server payloads decode into (PacketReader.h). Offsets are fixed: the
// handlers and the controller read these records by field.
#pragma once

#include <cstddef>
#include <cstdint>

// --- Fight result (message 0x220002) ---
constexpr int kMaxFightTargets = 20;
// Limit per target, not per fight result; an eleventh effect on one target makes ReadFightResult
// refuse the payload.
constexpr int kMaxFightEffects = 10;

// Takes 5 bytes on the wire, where the type is a single signed byte, and 8 here, so it is read
// field by field and not as a block.
struct FightTargetEffect {
    int32_t nType = 0;
    int32_t nValue = 0;
};

struct FightTargetInfo {
    int32_t nKind = 0;
    int32_t nId = 0;
    int32_t nResult = 0; // 1 miss, 2 critical, other values a normal hit
    // Only the first nRecNum entries of stRec are filled; the others stay zero.
    int32_t nRecNum = 0;
    FightTargetEffect stRec[kMaxFightEffects];
};

struct FightResultInfo {
    int32_t nAttackerKind = 0; // 1 a player, 3 a monster
    int32_t nAttackerId = 0;
    int32_t nAction = 0; // 1: a skill was used
    int32_t nSkillId = 0;
    // Number of filled entries in stTargets, from 0 to kMaxFightTargets after decoding.
    int32_t nAttectNum = 0;
    int32_t nAttackerHpChange = 0;
    FightTargetInfo stTargets[kMaxFightTargets];
};

// --- Own combat record (message 0x220101) ---
constexpr int kMaxFightBuffs = 20;
constexpr int kMaxUnitSkills = 60;
constexpr int kMaxUnitSkills2 = 20;
constexpr int kMaxUnitLastList = 100;

// Copied from the payload unchanged. Its size is the wire size, so another member would misalign
// every later read.
struct FightBuffBytes {
    uint8_t bytes[16] = {};
};

struct FightUnitData {
    int32_t nMaxHp = 0;
    int32_t nMaxMp = 0;
    int32_t nHp = 0;
    int32_t nMp = 0;
    int32_t nLevel = 0;
    int32_t nPhyle = 0;
    int32_t nExtra = 0;
    // Last before the list, as on the wire, and bounded by kMaxFightBuffs before the buffs are
    // copied.
    int32_t nBuffNum = 0;
    FightBuffBytes stBuffs[kMaxFightBuffs];
};

// Copied as one 56-byte block, so the order of these 14 integers is the wire order; inserting or
// moving one changes the meaning of those after it.
struct FightAttributes {
    int32_t StrVal = 0, IntVal = 0, DexVal = 0, ConVal = 0, MenVal = 0, CriVal = 0, DogVal = 0, AccVal = 0;
    int32_t PhyAttackVal = 0, MagAttackVal = 0, PhyDefVal = 0, MagDefVal = 0, MaxHpVal = 0, MaxMpVal = 0;
};

// 24 bytes, copied straight from the payload. The 60 records start at offset 440, so nSkill2Num
// falls at 440 + 1440 = 1880.
struct UnitSkillRecord {
    int32_t nSkillId = 0;
    int32_t nValues[5] = {};
};

struct UnitSkill2Record {
    int32_t nBaseId = 0;
    int32_t nValue = 0;
};

struct UnitLastRecord {
    uint8_t bytes[16] = {};
};

// Each list keeps its full capacity here, while the wire carries only the counted entries. The
// offsets of later fields therefore don't depend on how many entries came.
struct PlayerFightUnitData {
    FightUnitData stUnit;
    FightAttributes stAttri;
    int32_t nFreePoint = 0;
    int32_t nExtra2 = 0;
    int32_t nExp = 0;
    int32_t nNextLevelExp = 0;
    int32_t nNoMove = 0;
    int32_t nNoSkill = 0;
    int32_t nMoveSpeed = 0;
    int32_t nSkillNum = 0;
    UnitSkillRecord stSkills[kMaxUnitSkills];
    int32_t nSkill2Num = 0;
    UnitSkill2Record stSkills2[kMaxUnitSkills2];
    int32_t nLastNum = 0;
    UnitLastRecord stLast[kMaxUnitLastList];
};

// --- Item lists (messages 0x140004, 0x230118, 0x140204) ---
constexpr int kItemVariableSize = 104;
constexpr int kMaxBagItems = 100;
constexpr int kMaxEquipItems = 20;
constexpr int kMaxTradeItems = 10;
constexpr int kMaxStorageItems = 100;
constexpr int kMaxUnionItems = 300;
constexpr int kMaxShopPets = 5;
constexpr int kMaxShopItems = 12;
constexpr int kShopPetRecordSize = 340;

// 112 bytes here, against 5 or 109 on the wire, so lists of entries are decoded one at a time.
struct ItemEntry {
    int32_t nSlot = 0;
    uint32_t dwCode = 0; // bits 0-7 has-variable flag, 8-15 the item's byte value, 16-31 the item id; 0 empty
    uint8_t byItemVariable[kItemVariableSize] = {};

    // Example for the three accessors: code 0x12340501 has a variable part, byte value 5 and item
    // id 0x1234, or 4660.
    bool HasVariable() const { return (dwCode & 0xff) != 0; }
    uint32_t ByteValue() const { return (dwCode >> 8) & 0xff; }
    uint32_t ItemId() const { return dwCode >> 16; }
};

// Six integers fill the first 24 bytes, then the arrays follow at full capacity: equip starts at
// 24 + 100 * 112 = 11224. Raising one limit moves every array after it.
struct RoleItemInfo {
    int32_t bagCapacity = 0;
    int32_t bagNum = 0;
    int32_t equipNum = 0;
    int32_t tradeNum = 0;
    int32_t storageCapacity = 0;
    int32_t storageNum = 0;
    ItemEntry bag[kMaxBagItems];
    ItemEntry equip[kMaxEquipItems];
    ItemEntry trade[kMaxTradeItems];
    ItemEntry storage[kMaxStorageItems];
};

struct UnionItemList {
    int32_t nNum = 0;
    ItemEntry items[kMaxUnionItems];
};

struct ShopPetBytes {
    uint8_t bytes[kShopPetRecordSize] = {};
};

// Prices run parallel to their lists: nPetPrices[i] belongs to pets[i] and nItemPrices[i] to
// items[i], whatever slot the item names.
struct PersonalShopInfo {
    int32_t nPetNum = 0;
    ShopPetBytes pets[kMaxShopPets];
    int32_t nPetPrices[kMaxShopPets] = {};
    int32_t nItemNum = 0;
    ItemEntry items[kMaxShopItems];
    int32_t nItemPrices[kMaxShopItems] = {};
};

// These stop the build when a changed limit, field or padding moves something that is read by
// offset.
static_assert(sizeof(FightTargetInfo) == 96);
static_assert(sizeof(FightResultInfo) == 1944);
static_assert(sizeof(FightUnitData) == 352);
static_assert(offsetof(PlayerFightUnitData, stAttri) == 352);
static_assert(offsetof(PlayerFightUnitData, nFreePoint) == 408);
static_assert(offsetof(PlayerFightUnitData, nExp) == 416);
static_assert(offsetof(PlayerFightUnitData, nNextLevelExp) == 420);
static_assert(offsetof(PlayerFightUnitData, nNoMove) == 424);
static_assert(offsetof(PlayerFightUnitData, nMoveSpeed) == 432);
static_assert(offsetof(PlayerFightUnitData, nSkillNum) == 436);
static_assert(offsetof(PlayerFightUnitData, nSkill2Num) == 1880);
static_assert(offsetof(PlayerFightUnitData, nLastNum) == 2044);
static_assert(sizeof(PlayerFightUnitData) == 3648);
static_assert(sizeof(ItemEntry) == 112);
static_assert(offsetof(RoleItemInfo, bag) == 24);
static_assert(offsetof(RoleItemInfo, equip) == 11224);
static_assert(offsetof(RoleItemInfo, trade) == 13464);
static_assert(offsetof(RoleItemInfo, storage) == 14584);
static_assert(sizeof(RoleItemInfo) == 25784);
static_assert(sizeof(UnionItemList) == 33604);
static_assert(offsetof(PersonalShopInfo, nPetPrices) == 1704);
static_assert(offsetof(PersonalShopInfo, nItemNum) == 1724);
static_assert(offsetof(PersonalShopInfo, items) == 1728);
static_assert(offsetof(PersonalShopInfo, nItemPrices) == 3072);
static_assert(sizeof(PersonalShopInfo) == 3120);
