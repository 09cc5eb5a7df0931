// The fight result stream as the server writes it (message 0x220002): the header, then targets with their records.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

// Builds the payload in call order: the constructor writes a 15-byte header with a target count of
// zero, and each Target call appends one target and raises that count, so the bytes match the
// count after every call.
class FightStream {
public:
    FightStream(int8_t attackerKind, int32_t attackerId, int8_t action, int32_t skill, int32_t mpChange = 0) {
        I8(attackerKind);
        I32(attackerId);
        I8(action);
        I32(skill);
        m_countAt = m_bytes.size();
        I8(0);
        I32(mpChange);
    }
    FightStream& Target(int8_t kind, int32_t id, int32_t result, std::vector<std::pair<int8_t, int32_t>> records) {
        // The count lies at offset 10 (1 + 4 + 1 + 4), ahead of the targets, so it is raised in
        // place.
        ++m_bytes[m_countAt];
        I8(kind);
        I32(id);
        I32(result);
        // One signed byte: more than 127 records do not fit.
        I8(int8_t(records.size()));
        for (const auto& [type, value] : records) {
            I8(type);
            I32(value);
        }
        return *this;
    }
    const std::vector<char>& Bytes() const { return m_bytes; }

private:
    void I8(int8_t v) { m_bytes.push_back(char(v)); }
    void I32(int32_t v) {
        const size_t at = m_bytes.size();
        m_bytes.resize(at + 4);
        // Fields are packed, so the offset may be unaligned (the attacker id starts at byte 1);
        // memcpy allows that and keeps the host's byte order.
        std::memcpy(m_bytes.data() + at, &v, 4);
    }
    std::vector<char> m_bytes;
    size_t m_countAt = 0;
};
