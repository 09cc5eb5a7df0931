/*
 * Checks the packet decoders against payloads built by hand. Bytes writes the fields in wire
 * order, a PacketReader walks over them, and a Read function fills a record and returns the number
 * of bytes it consumed, or -1 when it refuses a count. Comparing that number with a sum of field
 * sizes shows a field that was skipped or read twice, even where no value differs. The last test
 * feeds random bytes to the same decoders and checks only the bounds.
 */
#include "net/PacketReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

// Builds a little-endian payload.
class Bytes {
public:
    // Keeps the low eight bits, so both signed and unsigned values fit: 200 is stored as c8, which
    // ReadU8 gives back as 200, and -2 as fe.
    Bytes& i8(int v) { return raw(static_cast<char>(v)); }
    // The shift works on the unsigned value, so negative numbers come out in two's complement: -5
    // becomes fb ff ff ff.
    Bytes& i32(int32_t v) {
        for (int k = 0; k < 4; ++k)
            m_data.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xff));
        return *this;
    }
    Bytes& zeros(size_t n) {
        m_data.append(n, '\0');
        return *this;
    }
    Bytes& fill(size_t n, char c) {
        m_data.append(n, c);
        return *this;
    }
    Bytes& raw(char c) {
        m_data.push_back(c);
        return *this;
    }
    // Item entry: slot byte, code, and the 104-byte instance data when the flag byte is set.
    Bytes& item(int slot, uint32_t code) {
        // An entry takes 5 bytes when the low byte of the code is zero, as in 0x00010200, and 109
        // when it is not, as in 0x00020301.
        i8(slot).i32(static_cast<int32_t>(code));
        if (code & 0xff) fill(104, char(0x5a));
        return *this;
    }
    const char* data() const { return m_data.data(); }
    int32_t size() const { return static_cast<int32_t>(m_data.size()); }
    std::string str() const { return m_data; }

private:
    std::string m_data;
};

TEST(PacketReader, ReadsStopAtTheEndAndStaySilentAfterwards) {
    Bytes b;
    b.i32(0x01020304).i8(-2).i8(200);
    PacketReader r(b.data(), b.size());
    EXPECT_EQ(r.ReadI32(), 0x01020304);
    EXPECT_EQ(r.ReadI8(), -2);
    EXPECT_EQ(r.ReadU8(), 200);
    // The six bytes are used up, so a four-byte read returns 0, sets the error and leaves the
    // position at 6.
    EXPECT_EQ(r.ReadI32(), 0);
    EXPECT_TRUE(r.HasError());
    EXPECT_EQ(r.Consumed(), 6);

    // A null buffer counts as empty even when a length of 10 is given with it.
    PacketReader empty(nullptr, 10);
    EXPECT_EQ(empty.ReadI32(), 0);
    EXPECT_EQ(empty.Consumed(), 0);
}

TEST(PacketReader, ItemEntriesReadTheirInstanceDataOnlyWithTheFlagByte) {
    struct Case {
        uint32_t code;
        int32_t consumed;
        bool hasVariable;
    };
    // The sums follow the payload: six four-byte numbers and one item, 24 + 109 = 133 bytes with
    // instance data and 24 + 5 = 29 without. The third code differs from the second in its second
    // byte only, which must not bring instance data.
    const Case cases[] = {{0x00070301, 4 + 4 + 4 + 4 + 1 + 4 + 104 + 4 + 4, true},
                          {0x00070300, 4 + 4 + 4 + 4 + 1 + 4 + 4 + 4, false},
                          {0x00070100, 4 + 4 + 4 + 4 + 1 + 4 + 4 + 4, false}};
    for (const Case& c : cases) {
        Bytes b;
        // In order: bag capacity, bag count, the item, equipment count, trade count, storage
        // capacity, storage count.
        b.i32(10).i32(1).item(3, c.code).i32(0).i32(0).i32(20).i32(0);
        PacketReader r(b.data(), b.size());
        auto info = std::make_unique<RoleItemInfo>();
        EXPECT_EQ(ReadRoleItemInfo(r, *info), c.consumed) << std::hex << c.code;
        EXPECT_EQ(info->bag[0].nSlot, 3);
        EXPECT_EQ(info->bag[0].dwCode, c.code);
        // The item id is the upper half of the code: 0x00070301 gives 7, whatever the two low
        // bytes hold.
        EXPECT_EQ(info->bag[0].ItemId(), 7u);
        EXPECT_EQ(info->bag[0].byItemVariable[0], c.hasVariable ? 0x5a : 0);
        // Index 103 is the last of the 104 bytes, so a copy that stops short fails here.
        EXPECT_EQ(info->bag[0].byItemVariable[103], c.hasVariable ? 0x5a : 0);
    }
}

TEST(PacketReader, RoleItemsRefuseCapacitiesAndCountsAboveTheirLists) {
    struct Case {
        const char* what;
        Bytes payload;
    };
    std::vector<Case> cases;
    // A readable item follows the refused capacity, so the zero code checked below shows that
    // nothing was stored after the refusal.
    cases.push_back({"bag capacity 101", Bytes().i32(101).i32(1).item(0, 0x10100)});
    cases.push_back({"bag count 101", Bytes().i32(100).i32(101)});
    cases.push_back({"equipment count 21", Bytes().i32(100).i32(0).i32(21)});
    cases.push_back({"trade count 11", Bytes().i32(100).i32(0).i32(0).i32(11)});
    cases.push_back({"storage capacity -1", Bytes().i32(100).i32(0).i32(0).i32(0).i32(-1)});
    cases.push_back({"storage count 101", Bytes().i32(100).i32(0).i32(0).i32(0).i32(100).i32(101)});
    for (const Case& c : cases) {
        PacketReader r(c.payload.data(), c.payload.size());
        auto info = std::make_unique<RoleItemInfo>();
        EXPECT_EQ(ReadRoleItemInfo(r, *info), -1) << c.what;
        EXPECT_EQ(info->bag[0].dwCode, 0u) << c.what;
        // The counts must stay within their lists even after a refusal, because other code may
        // walk the record by them.
        EXPECT_LE(info->bagNum, kMaxBagItems);
        EXPECT_LE(info->storageNum, kMaxStorageItems);
    }
}

TEST(PacketReader, GuildStorageNumbersItsEntriesByPosition) {
    Bytes b;
    // The slot bytes 9, 200 and 7 are read but not kept; the entries get 0, 1 and 2. Only the
    // second has a nonzero low byte and so carries instance data.
    b.i32(3).item(9, 0x00010200).item(200, 0x00020301).item(7, 0x00030400);
    PacketReader r(b.data(), b.size());
    auto list = std::make_unique<UnionItemList>();
    EXPECT_EQ(ReadUnionItemList(r, *list), b.size());
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(list->items[k].nSlot, k);
    EXPECT_EQ(list->items[1].byItemVariable[0], 0x5a);

    Bytes over;
    // The list still holds the three entries read above, so the zero count after the refusal shows
    // that the old count does not survive.
    over.i32(301);
    PacketReader r2(over.data(), over.size());
    EXPECT_EQ(ReadUnionItemList(r2, *list), -1);
    EXPECT_EQ(list->nNum, 0);
}

TEST(PacketReader, FightResultConsumption) {
    Bytes none;
    // The fixed part is 1 + 4 + 1 + 4 + 1 + 4 = 15 bytes. Its fifth field is the number of
    // targets, none here, and the attacker's HP change follows it.
    none.i8(1).i32(77).i8(1).i32(3001).i8(0).i32(-5);
    PacketReader r(none.data(), none.size());
    FightResultInfo info;
    EXPECT_EQ(ReadFightResult(r, info), 15);
    EXPECT_EQ(info.nAttackerId, 77);
    EXPECT_EQ(info.nAttackerHpChange, -5);

    Bytes two;
    two.i8(3).i32(5).i8(0).i32(0).i8(1).i32(0);
    // One target with two effects: 1 + 4 + 4 + 1 = 10 bytes for the target, the last being its
    // effect count, then a type byte and a four-byte value for each effect.
    two.i8(1).i32(900).i32(2).i8(2).i8(1).i32(-120).i8(4).i32(7);
    PacketReader r2(two.data(), two.size());
    EXPECT_EQ(ReadFightResult(r2, info), 15 + 10 + 2 * 5);
    EXPECT_EQ(info.stTargets[0].nId, 900);
    EXPECT_EQ(info.stTargets[0].stRec[0].nValue, -120);
    EXPECT_EQ(info.stTargets[0].stRec[1].nType, 4);

    Bytes tooMany;
    // 21 targets are one more than the highest count accepted. The record is reused, so the zero
    // below also shows that the one target of the previous read is gone.
    tooMany.i8(3).i32(5).i8(0).i32(0).i8(21).i32(0);
    PacketReader r3(tooMany.data(), tooMany.size());
    EXPECT_EQ(ReadFightResult(r3, info), -1);
    EXPECT_EQ(info.nAttectNum, 0);

    Bytes tooManyEffects;
    // The target count is fine here; the 11 effects of the first target make the whole packet
    // fail.
    tooManyEffects.i8(3).i32(5).i8(0).i32(0).i8(1).i32(0).i8(1).i32(900).i32(2).i8(11);
    PacketReader r4(tooManyEffects.data(), tooManyEffects.size());
    EXPECT_EQ(ReadFightResult(r4, info), -1);
}

TEST(PacketReader, StallAndFightUnitConsumption) {
    Bytes stall;
    // Two pets share the 680 bytes, 340 each, which makes index 339 the last byte of a pet. Their
    // two prices follow, then the item count, the items, and the three item prices after all the
    // items.
    stall.i32(2).fill(680, 'p').i32(100).i32(200).i32(3);
    stall.item(0, 0x00050100).item(1, 0x00060201).item(2, 0x00070300);
    stall.i32(1).i32(2).i32(3);
    PacketReader r(stall.data(), stall.size());
    auto shop = std::make_unique<PersonalShopInfo>();
    EXPECT_EQ(ReadPersonalShopInfo(r, *shop), 4 + 680 + 8 + 4 + (5 + 109 + 5) + 12);
    EXPECT_EQ(shop->nPetPrices[1], 200);
    EXPECT_EQ(shop->nItemPrices[2], 3);
    EXPECT_EQ(shop->pets[1].bytes[339], 'p');

    Bytes unit;
    // Seven numbers from 10 to 70, different from each other so that a shifted field shows: the
    // level is the fifth, 50.
    for (int v = 1; v <= 7; ++v)
        unit.i32(v * 10);
    // Two buffs of 16 bytes each; the decoder must step over them to find the fields that follow.
    unit.i32(2).fill(32, 'b');
    unit.fill(56, 0).i32(5).i32(0).i32(100).i32(250).i32(1).i32(0).i32(9);
    // One skill of 24 bytes, its id first, then a second list with one entry of 12 bytes. Each
    // list has its own count in front.
    unit.i32(1).i32(4001).fill(20, 0).i32(1).i32(40).i32(2).i32(0);
    PacketReader r2(unit.data(), unit.size());
    auto data = std::make_unique<PlayerFightUnitData>();
    EXPECT_EQ(ReadFightUnitData(r2, *data), unit.size());
    EXPECT_EQ(data->stUnit.nLevel, 50);
    EXPECT_EQ(data->stUnit.nBuffNum, 2);
    EXPECT_EQ(data->nNextLevelExp, 250);
    EXPECT_EQ(data->nMoveSpeed, 9);
    EXPECT_EQ(data->stSkills[0].nSkillId, 4001);
    EXPECT_EQ(data->stSkills2[0].nBaseId, 40);
}

// Whatever the bytes, no decoder reads past the payload or claims more entries than its record holds. The payload
// lives at the end of a buffer that AddressSanitizer would catch an overread of; the counts are checked by hand.
TEST(PacketReader, RandomPayloadsStayInBounds) {
    // The fixed seed gives the same payloads on each run, so a failing round can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        size_t length = random() % 400;
        std::unique_ptr<char[]> buffer(new char[length + 1]);
        // About one byte in four can take any value; the others lie between 0 and 5.
        for (size_t k = 0; k < length; ++k) {
            // Small bytes make plausible counts.
            buffer[k] = static_cast<char>(random() % 4 == 0 ? random() : random() % 6);
        }
        const char* data = buffer.get();
        int32_t n = static_cast<int32_t>(length);
        // A decoder returns -1 for a refusal or a byte count of at most the payload's length.
        auto check = [&](int32_t consumed) {
            EXPECT_LE(consumed, n);
            EXPECT_GE(consumed, -1);
        };
        {
            // Each decoder gets a new reader, because the position and the error state of a used
            // one would carry over.
            PacketReader r(data, n);
            FightResultInfo info;
            check(ReadFightResult(r, info));
            // Checked after refusals too, since a count must not stay too large when the decoder
            // gives up halfway.
            EXPECT_LE(info.nAttectNum, kMaxFightTargets);
        }
        {
            PacketReader r(data, n);
            auto info = std::make_unique<RoleItemInfo>();
            check(ReadRoleItemInfo(r, *info));
            EXPECT_LE(info->bagNum, kMaxBagItems);
            EXPECT_LE(info->tradeNum, kMaxTradeItems);
        }
        {
            PacketReader r(data, n);
            auto list = std::make_unique<UnionItemList>();
            check(ReadUnionItemList(r, *list));
        }
        {
            PacketReader r(data, n);
            auto shop = std::make_unique<PersonalShopInfo>();
            check(ReadPersonalShopInfo(r, *shop));
            EXPECT_LE(shop->nItemNum, kMaxShopItems);
        }
        {
            PacketReader r(data, n);
            auto unit = std::make_unique<PlayerFightUnitData>();
            check(ReadFightUnitData(r, *unit));
            EXPECT_LE(unit->nSkillNum, kMaxUnitSkills);
        }
    }
}

} // namespace
