// A forward-only, bounds-checked cursor over one received payload, and the decoders of the fixed records.
// A read that would pass the end of the payload sets the error flag and every later read does nothing; the decoders
// then answer -1, as they do for a count above its list's capacity.
#pragma once

#include "net/Records.h"

#include <cstdint>

class PacketReader {
public:
    PacketReader(const char* data, int32_t length, int32_t error = 0);

    int32_t ReadI8();
    int32_t ReadU8();
    int32_t ReadI32();
    float ReadF32();
    // Copies count bytes into destination; destination keeps its value when the read fails.
    void ReadBytes(void* destination, int32_t count);
    void Skip(int32_t count);

    int32_t Consumed() const { return static_cast<int32_t>(m_pCursor - m_pStart); }
    int32_t Remaining() const { return m_pCursor ? m_nLength - Consumed() : 0; }
    bool HasError() const { return m_nError != 0; }
    void SetError() { m_nError = 1; }

private:
    bool Take(void* destination, int32_t count);

    const char* m_pStart;
    const char* m_pCursor;
    int32_t m_nLength;
    int32_t m_nError;
};

// Each zero-fills its record first and returns the payload bytes consumed, or -1 for a count beyond the record's
// capacity (checked before anything is read into that list) and for a payload that ends before the record does.
int32_t ReadFightResult(PacketReader& reader, FightResultInfo& info);
int32_t ReadFightUnit(PacketReader& reader, FightUnitData& unit);
int32_t ReadFightUnitData(PacketReader& reader, PlayerFightUnitData& data);
int32_t ReadRoleItemInfo(PacketReader& reader, RoleItemInfo& info);
int32_t ReadUnionItemList(PacketReader& reader, UnionItemList& list);
int32_t ReadPersonalShopInfo(PacketReader& reader, PersonalShopInfo& info);
