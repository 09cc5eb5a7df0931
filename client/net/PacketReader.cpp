/*
 * Decodes variable-length payloads into fixed records through one cursor that moves only forward.
 * Each read goes through Take, which checks the bounds and keeps an error flag that is not
 * cleared, so the decoders can read field after field without testing each result. They check
 * every list count before filling that list and let Finish turn the flag into -1 at the end. The
 * order of the reads is the wire format: swapping two of them shifts everything that follows.
 */
#include "net/PacketReader.h"

#include <cstring>
#include <new>

// A negative length, or any length with null data, becomes 0, so Remaining never starts out
// negative. A caller can pass a non-zero error to start with all reads disabled.
PacketReader::PacketReader(const char* data, int32_t length, int32_t error)
    : m_pStart(data), m_pCursor(data), m_nLength(data && length > 0 ? length : 0), m_nError(error) {}

// The cursor moves only when the whole count fits: with 3 bytes left, a 4-byte read consumes
// nothing and sets the flag. Reading exactly the remaining bytes is allowed.
bool PacketReader::Take(void* destination, int32_t count) {
    if (m_nError || !m_pCursor) return false;
    if (count < 0 || count > Remaining()) {
        m_nError = 1;
        return false;
    }
    // A null destination makes this a skip: nothing is copied but the cursor still advances.
    if (destination && count) std::memcpy(destination, m_pCursor, static_cast<size_t>(count));
    m_pCursor += count;
    return true;
}

// The signed temporary extends the sign, so byte 0xFF gives -1 here and 255 from ReadU8. A failed
// read gives 0.
int32_t PacketReader::ReadI8() {
    int8_t v = 0;
    Take(&v, 1);
    return v;
}

int32_t PacketReader::ReadU8() {
    uint8_t v = 0;
    Take(&v, 1);
    return v;
}

// Assembles the value from its lowest byte up, whatever the host's byte order: 01 02 00 00 gives
// 0x0201, or 513.
int32_t PacketReader::ReadI32() {
    unsigned char b[4] = {};
    if (!Take(b, 4)) return 0;
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

// Reinterprets the 32 bits without converting the number: 0x3F800000 becomes 1.0. The copy avoids
// reading an integer through a float pointer.
float PacketReader::ReadF32() {
    int32_t bits = ReadI32();
    float v;
    std::memcpy(&v, &bits, sizeof(v));
    return v;
}

void PacketReader::ReadBytes(void* destination, int32_t count) {
    Take(destination, count);
}

void PacketReader::Skip(int32_t count) {
    Take(nullptr, count);
}

namespace {

// A decoder whose reads ran past the payload has not read its record: a truncated payload never passes for a whole
// one, even when it ends exactly where a read began.
int32_t Finish(const PacketReader& reader) {
    // Consumed counts from the start of the payload, so bytes read before this record are
    // included.
    return reader.HasError() ? -1 : reader.Consumed();
}

// A count from the wire: -1 (refuse the payload) above the capacity, 0 entries for a negative count.
bool CheckCount(int32_t& count, int32_t capacity) {
    if (count > capacity) {
        count = 0; // the record never claims more entries than it holds
        return false;
    }
    if (count < 0) count = 0;
    return true;
}

// An entry takes 5 bytes on the wire (slot byte and code), or 109 when the low byte of the code is
// non-zero. Without slotFromWire the slot byte is still passed over and the caller sets nSlot.
void ReadItemEntry(PacketReader& reader, ItemEntry& entry, bool slotFromWire) {
    if (slotFromWire)
        entry.nSlot = reader.ReadU8();
    else
        reader.Skip(1);
    reader.ReadBytes(&entry.dwCode, 4); // little-endian on the wire and in memory
    if (entry.dwCode & 0xff) reader.ReadBytes(entry.byItemVariable, kItemVariableSize);
}

// Entries are packed in arrival order, so an index into the list is not a slot; nSlot holds that.
// If the payload ends early, the remaining rounds read nothing and the loop stays bounded by the
// capacity.
bool ReadItemList(PacketReader& reader, ItemEntry* entries, int32_t& count, int32_t capacity) {
    count = reader.ReadI32();
    if (!CheckCount(count, capacity)) return false;
    for (int32_t i = 0; i < count; ++i)
        ReadItemEntry(reader, entries[i], true);
    return true;
}

} // namespace

int32_t ReadFightResult(PacketReader& reader, FightResultInfo& info) {
    // Built in place, which also clears what an earlier decode left in the same memory.
    new (&info) FightResultInfo();
    info.nAttackerKind = reader.ReadI8();
    info.nAttackerId = reader.ReadI32();
    info.nAction = reader.ReadI8();
    info.nSkillId = reader.ReadI32();
    info.nAttectNum = reader.ReadI8();
    info.nAttackerHpChange = reader.ReadI32();
    // Checked only here because nAttackerHpChange lies between the count and the list on the wire.
    // The fixed part is 15 bytes, a target 10 and an effect 5, so one target with two effects
    // takes 35.
    if (!CheckCount(info.nAttectNum, kMaxFightTargets)) return -1;
    for (int32_t t = 0; t < info.nAttectNum; ++t) {
        FightTargetInfo& target = info.stTargets[t];
        target.nKind = reader.ReadI8();
        target.nId = reader.ReadI32();
        target.nResult = reader.ReadI32();
        target.nRecNum = reader.ReadI8();
        if (!CheckCount(target.nRecNum, kMaxFightEffects)) return -1;
        for (int32_t r = 0; r < target.nRecNum; ++r) {
            target.stRec[r].nType = reader.ReadI8();
            target.stRec[r].nValue = reader.ReadI32();
        }
    }
    return Finish(reader);
}

namespace {

// Does not clear the record, so ReadFightUnitData can use it on the unit inside a record it has
// already cleared.
int32_t ReadFightUnitInto(PacketReader& reader, FightUnitData& unit) {
    // The table lists the fields in wire order; nBuffNum must stay last because the buffs follow
    // it directly.
    int32_t* fields[] = {&unit.nMaxHp, &unit.nMaxMp, &unit.nHp,    &unit.nMp,
                         &unit.nLevel, &unit.nPhyle, &unit.nExtra, &unit.nBuffNum};
    for (int32_t* field : fields)
        *field = reader.ReadI32();
    if (!CheckCount(unit.nBuffNum, kMaxFightBuffs)) return -1;
    // One block copy, which works because the buffs are 16 bytes each on the wire and in memory.
    // Three buffs make the unit 32 + 48 = 80 bytes.
    reader.ReadBytes(unit.stBuffs, unit.nBuffNum * int32_t(sizeof(FightBuffBytes)));
    return Finish(reader);
}

} // namespace

int32_t ReadFightUnit(PacketReader& reader, FightUnitData& unit) {
    new (&unit) FightUnitData();
    return ReadFightUnitInto(reader, unit);
}

// With all four lists empty this record takes 128 bytes: 32 for the unit, 56 for the attributes,
// 28 for the seven fields and 12 for the three counts.
int32_t ReadFightUnitData(PacketReader& reader, PlayerFightUnitData& data) {
    new (&data) PlayerFightUnitData();
    if (ReadFightUnitInto(reader, data.stUnit) < 0) return -1;
    reader.ReadBytes(&data.stAttri, int32_t(sizeof(FightAttributes)));
    int32_t* fields[] = {&data.nFreePoint, &data.nExtra2,  &data.nExp,      &data.nNextLevelExp,
                         &data.nNoMove,    &data.nNoSkill, &data.nMoveSpeed};
    for (int32_t* field : fields)
        *field = reader.ReadI32();
    data.nSkillNum = reader.ReadI32();
    if (!CheckCount(data.nSkillNum, kMaxUnitSkills)) return -1;
    reader.ReadBytes(data.stSkills, data.nSkillNum * int32_t(sizeof(UnitSkillRecord)));
    data.nSkill2Num = reader.ReadI32();
    if (!CheckCount(data.nSkill2Num, kMaxUnitSkills2)) return -1;
    reader.ReadBytes(data.stSkills2, data.nSkill2Num * int32_t(sizeof(UnitSkill2Record)));
    data.nLastNum = reader.ReadI32();
    if (!CheckCount(data.nLastNum, kMaxUnitLastList)) return -1;
    reader.ReadBytes(data.stLast, data.nLastNum * int32_t(sizeof(UnitLastRecord)));
    return Finish(reader);
}

int32_t ReadRoleItemInfo(PacketReader& reader, RoleItemInfo& info) {
    new (&info) RoleItemInfo();
    info.bagCapacity = reader.ReadI32();
    // The unsigned comparison also refuses a negative capacity: -1 becomes 4294967295. CheckCount,
    // in contrast, turns a negative count into 0.
    if (static_cast<uint32_t>(info.bagCapacity) > kMaxBagItems) return -1;
    if (!ReadItemList(reader, info.bag, info.bagNum, kMaxBagItems)) return -1;
    if (!ReadItemList(reader, info.equip, info.equipNum, kMaxEquipItems)) return -1;
    if (!ReadItemList(reader, info.trade, info.tradeNum, kMaxTradeItems)) return -1;
    info.storageCapacity = reader.ReadI32();
    if (static_cast<uint32_t>(info.storageCapacity) > kMaxStorageItems) return -1;
    if (!ReadItemList(reader, info.storage, info.storageNum, kMaxStorageItems)) return -1;
    return Finish(reader);
}

int32_t ReadUnionItemList(PacketReader& reader, UnionItemList& list) {
    new (&list) UnionItemList();
    list.nNum = reader.ReadI32();
    // A negative count is refused here rather than read as an empty list.
    if (static_cast<uint32_t>(list.nNum) > kMaxUnionItems) {
        list.nNum = 0;
        return -1;
    }
    for (int32_t i = 0; i < list.nNum; ++i) {
        ReadItemEntry(reader, list.items[i], false);
        // The position in the list serves as the slot, replacing the byte that was skipped.
        list.items[i].nSlot = i;
    }
    return Finish(reader);
}

int32_t ReadPersonalShopInfo(PacketReader& reader, PersonalShopInfo& info) {
    new (&info) PersonalShopInfo();
    info.nPetNum = reader.ReadI32();
    if (!CheckCount(info.nPetNum, kMaxShopPets)) return -1;
    reader.ReadBytes(info.pets, info.nPetNum * kShopPetRecordSize);
    // Prices come as a separate run after all the pets, so pet i and price i belong together. Two
    // pets take 4 + 680 + 8 = 692 bytes before nItemNum.
    for (int32_t i = 0; i < info.nPetNum; ++i)
        info.nPetPrices[i] = reader.ReadI32();
    info.nItemNum = reader.ReadI32();
    if (!CheckCount(info.nItemNum, kMaxShopItems)) return -1;
    for (int32_t i = 0; i < info.nItemNum; ++i)
        ReadItemEntry(reader, info.items[i], true);
    for (int32_t i = 0; i < info.nItemNum; ++i)
        info.nItemPrices[i] = reader.ReadI32();
    return Finish(reader);
}
