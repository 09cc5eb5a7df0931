// The server's 340-byte pet record built field by field, for the pet handlers' and the pet panel's tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pettest {

// Turns a Pet with usable defaults into the raw bytes of a record: a zeroed buffer is filled at
// fixed offsets, so a test changes the fields it needs and the gaps stay zero.
struct Skill {
    int32_t id = 0;
    int8_t level = 1;
};

struct Pet {
    int32_t id = 5001;
    int32_t kind = 301;
    const char* name = "Fox";
    int32_t nextExp = 100, exp = 10, hp = 80, maxHp = 120;
    int16_t mood = 90;
    uint16_t growth = 10;
    Skill skills[4] = {};
    // Strength, intelligence, dexterity, constitution, spirit.
    int32_t attributes[5] = {};
    int32_t aptitudes[5] = {};
    int16_t freePoints = 0;
    int32_t growthValue = 0;
};

// The size written follows from T, so the field's declared type sets its width in the record;
// offset plus that size must stay inside the buffer.
template <typename T> inline void Put(std::vector<char>& bytes, size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// The server's 340-byte pet record.
inline std::vector<char> PetBytes(const Pet& pet) {
    std::vector<char> bytes(340, 0);
    Put(bytes, 0, pet.id);
    Put(bytes, 4, pet.kind);
    // A longer name is cut at 18 bytes, ending at offset 29, so the zero at 30 still terminates
    // it.
    std::memcpy(bytes.data() + 12, pet.name, std::min<size_t>(std::strlen(pet.name), 18));
    Put(bytes, 40, pet.nextExp);
    Put(bytes, 44, pet.exp);
    Put(bytes, 62, pet.growth);
    Put(bytes, 66, pet.mood);
    Put(bytes, 80, pet.hp);
    for (int i = 0; i < 4; ++i) {
        // Skills lie 20 bytes apart: ids at 112, 132, 152 and 172.
        Put(bytes, 112 + 20 * i, pet.skills[i].id);
        Put(bytes, 116 + 20 * i, pet.skills[i].level);
    }
    Put(bytes, 244, pet.maxHp);
    Put(bytes, 108, pet.freePoints);
    for (int i = 0; i < 5; ++i) {
        Put(bytes, 84 + 4 * i, pet.aptitudes[i]);
        Put(bytes, 212 + 4 * i, pet.attributes[i]);
    }
    Put(bytes, 104, pet.growthValue);
    return bytes;
}

} // namespace pettest
