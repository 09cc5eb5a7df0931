// The static item record of item.dc, the per-instance record the server sends, and the readers of item.dc.
#pragma once

#include <cstdint>
#include <string>

class CDcDatabase;

// 104 bytes per item instance, as sent by the server.
struct ItemVariable {
    uint32_t state;        // bit 1 bound; bits 2..7 enhancement level
    int32_t curWear;       // durability or remaining uses
    int32_t value8;        // not interpreted here
    int32_t startTime;     // start of a time-limited item, server seconds
    uint8_t reserved16[8]; // not interpreted here
    int16_t addonIds[20];
    int16_t addonValues[20];

    int32_t EnhanceLevel() const { return static_cast<int32_t>((state >> 2) & 63); }
    bool IsBound() const { return (state & 2) != 0; }
};
static_assert(sizeof(ItemVariable) == 104);

// The server's item block: id, stack count, a reserved byte and the instance record.
struct ItemBlock {
    uint16_t itemId;
    uint8_t count;
    uint8_t reserved;
    ItemVariable var;
};
static_assert(sizeof(ItemBlock) == 108);

// One row of "select item.*, NameColor.String ...": the 41 columns of table item by position, then the name colour.
struct ItemInfo {
    int32_t id = 0;
    int32_t col1 = 0;
    int32_t phyle = 0;
    int32_t meshId = 0;
    int32_t part = 0;
    std::string name;        // GBK
    std::string description; // GBK; "NULL" means none
    int32_t price = 0;
    float sellFactor = 0.0f;
    int32_t itemType = 0; // 1 equipment
    int32_t flags = 0;    // bit 1 always bound, bit 0 bound when equipped
    float col11 = 0.0f;
    uint8_t col12 = 0;
    uint8_t col13 = 0;
    int32_t stackSize = 0;
    int32_t maxDurability = 0; // -1 none
    int32_t cooldownGroup = 0;
    int32_t cooldownTime = 0;  // seconds
    uint8_t noPlayerTrade = 0; // col 17
    uint8_t col19 = 0;
    uint8_t col15 = 0;
    uint8_t col20 = 0;
    uint8_t col18 = 0;
    uint8_t col21 = 0;
    uint8_t col16 = 0;
    uint8_t usable = 0;
    int32_t col28 = 0;
    int32_t requiredLevel = 0;
    int32_t weaponSkill = 0; // col 30
    int32_t quality = 0;
    std::string nameColour;
    std::string category;  // GBK
    std::string extraText; // GBK
    float bonus1 = -1.0f;
    float bonus2 = -1.0f;
    uint8_t enhanceable = 0;
    int32_t propIds[20] = {};
    int32_t propValues[20] = {};
    int32_t sex = 0;
    std::string careers;
    uint8_t timeLimited = 0;
    int32_t lifetime = 0;
};

// The item.dc holder (an in-memory copy, opened read-only on first use). Tests open another file through it.
CDcDatabase& ItemDb();
bool OpenItemDb();

// A new record of the id (the caller owns it), or null without a database or a row.
ItemInfo* ReadItemInfo(int32_t id);
// The record of the id as read once, or null; valid until the next read (a change to the table drops it).
const ItemInfo* FindItemInfo(int32_t id);
// The equipment slot (kind 1 index) of a part code; 20 for a code that is no equipment part.
int32_t EquipPartToSlot(int32_t part);

// Named readers of one column of the id's row, each with its default when the database or the row is missing.
std::string GetItemNameById(int32_t id); // GBK
bool IsUsableById(int32_t id);
bool IsEquipmentById(int32_t id);
bool CanTradeById(int32_t id);
int32_t GetPriceById(int32_t id);
int32_t GetStackSizeById(int32_t id);
int32_t GetEquipSlotById(int32_t id);
