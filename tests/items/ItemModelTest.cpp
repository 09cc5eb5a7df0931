// The item model over the sample item.dc and IconItem.dc: records by column position, the property lists, the named
// readers, part codes, file names, server instances with their cooldown groups, skills and the class counters.
#include "ItemFixture.h"

#include "items/CoolDown.h"
#include "panels/ItemMarket.h"
#include "shell/SystemMenu.h"

#include "ui/Tooltips.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"

#include "platform/text/Iconv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace itemtest {
namespace {

// Checks the item model largely apart from slots and windows, from the table rows up: records,
// readers by id, picture and mesh names, then server items, skills, pets and mounts. The record
// tests change the open database and count on the readers noticing. Names come out of the tables
// in GBK and pass through this helper before they are compared with UTF-8 literals. Missing rows
// are tested as well as present ones, since the readers answer them with fixed defaults. The class
// counters are shared state, so tests compare them with a value taken beforehand.
std::string Utf8(const std::string& gbk) {
    return platform::text::GbkToUtf8(gbk);
}

// The in-memory copy of item.dc takes rows the sample does not have; closing it drops them again.
class ItemRecords : public ItemTest {
protected:
    void TearDown() override {
        ItemDb().Close();
        ItemTest::TearDown();
    }
    // Clones the row of item 1001 under a new id with two other property lists; the rest of the
    // record stays the sword's. The insert names no target columns, so the selected ones must
    // stand in the table's own order. ids and values are pasted between quotes and must not
    // contain one. A failed ASSERT leaves just this helper, and the calling test goes on.
    static void AddRow(int id, const char* ids, const char* values) {
        ASSERT_TRUE(OpenItemDb());
        const std::string sql =
            "insert into item select " + std::to_string(id) +
            ", [分类], [种族], [模型], [部位], [中文名称], [描述], [卖出系数], [买进价格], [物品类型], "
            "[标志], [重量], [可丢弃], [可出售], [叠加数量], [可修理], [可存仓], [禁止玩家间交易], "
            "[可邮寄], [可摆摊], [可拆分], [可镶嵌], [耐久], '" +
            ids + "', '" + values +
            "', [use], [冷却组], [冷却时间], [使用次数], [需要等级], [武器技能], Quality, [类别], "
            "[附加说明], [加成1], [加成2], [可强化], [性别], [职业], [限时], [时限] from item "
            "where ID = 1001";
        ASSERT_TRUE(ItemDb().Execute(sql.c_str())) << ItemDb().ErrorMessage();
    }
};

TEST_F(ItemRecords, ColumnsByPosition) {
    // ReadItemInfo hands out a record that the caller must delete, hence the unique_ptr; the
    // pointers from FindItemInfo further down are not freed by the tests.
    std::unique_ptr<ItemInfo> sword(ReadItemInfo(1001));
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->id, 1001);
    EXPECT_EQ(sword->phyle, 1);
    EXPECT_EQ(sword->part, 8);
    EXPECT_EQ(Utf8(sword->name), "青铜剑");
    EXPECT_FLOAT_EQ(sword->sellFactor, 0.2f);
    EXPECT_EQ(sword->price, 120);
    EXPECT_EQ(sword->itemType, 1);
    EXPECT_EQ(sword->flags, 1);
    EXPECT_EQ(sword->stackSize, 1);
    EXPECT_EQ(sword->maxDurability, 100);
    // Ids and values lie in two arrays where the same index belongs together. The sword has two
    // properties, so its third id is 0.
    EXPECT_EQ(sword->propIds[0], 1);
    EXPECT_EQ(sword->propValues[1], 3);
    EXPECT_EQ(sword->propIds[2], 0);
    EXPECT_EQ(sword->weaponSkill, 10100);
    EXPECT_EQ(sword->quality, 2);
    EXPECT_EQ(sword->nameColour, "|c40ff40");
    EXPECT_EQ(sword->careers, "1,2");

    std::unique_ptr<ItemInfo> potion(ReadItemInfo(2001));
    ASSERT_NE(potion, nullptr);
    EXPECT_EQ(potion->stackSize, 20);
    EXPECT_EQ(potion->usable, 1);
    EXPECT_EQ(potion->cooldownGroup, 1);
    EXPECT_EQ(potion->cooldownTime, 10);
    EXPECT_FLOAT_EQ(potion->bonus1, -1.0f);

    std::unique_ptr<ItemInfo> wings(ReadItemInfo(2101));
    ASSERT_NE(wings, nullptr);
    EXPECT_EQ(wings->timeLimited, 1);
    EXPECT_EQ(wings->lifetime, 604800);
    EXPECT_EQ(wings->noPlayerTrade, 1);
    std::unique_ptr<ItemInfo> book(ReadItemInfo(2201));
    EXPECT_EQ(Utf8(book->category), "【宠物技能书】");
}

TEST_F(ItemRecords, PropertyListsOfAnyLength) {
    // 21 pairs for a record with room for 20: index 19 holds id 20 with value 120.
    AddRow(9101, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21",
           "101,102,103,104,105,106,107,108,109,110,111,112,113,114,115,116,117,118,119,120,121");
    // Three ids against two values: 7 goes with 70 and 8 with 80, while 9 has no partner and later
    // reads as -1.
    AddRow(9102, "7,8,9", "70,80");
    std::unique_ptr<ItemInfo> many(ReadItemInfo(9101));
    ASSERT_NE(many, nullptr);
    EXPECT_EQ(many->propIds[19], 20);
    EXPECT_EQ(many->propValues[19], 120) << "the 21st pair is dropped";
    // Unequal lists are logged and keep the pairs both have: no fatal report, a usable record.
    pErrorReporter->ResetForTest();
    std::unique_ptr<ItemInfo> unequal(ReadItemInfo(9102));
    ASSERT_NE(unequal, nullptr);
    // This says something because the reporter was reset just before the read; a report left by an
    // earlier test would show here too.
    EXPECT_FALSE(pErrorReporter->IsShowing());
    EXPECT_EQ(unequal->propIds[1], 8);
    EXPECT_EQ(unequal->propValues[1], 80);
    EXPECT_EQ(unequal->propIds[2], 0);
    ItemWeapon item(9102);
    EXPECT_TRUE(item.HasProperty(8));
    EXPECT_EQ(item.GetPropertyValue(8), 80);
    EXPECT_EQ(item.GetPropertyValue(9), -1);
}

// An answer read once, even that an id has no row, must not outlive a change made through ItemDb.
// The test asks by id again after each change and keeps no pointer from FindItemInfo across one.
TEST_F(ItemRecords, ARecordReadBeforeAChangeOfTheTableIsReadAgain) {
    // Missing, then added: the id read as absent is found once its row exists.
    EXPECT_EQ(FindItemInfo(9103), nullptr);
    AddRow(9103, "1", "10");
    ASSERT_NE(FindItemInfo(9103), nullptr);
    EXPECT_EQ(FindItemInfo(9103)->propValues[0], 10);
    // Changes the row in place: the direct read and the lookup must both give 7 instead of the 1
    // copied from the sword.
    ASSERT_TRUE(ItemDb().Execute("update item set [叠加数量] = 7 where ID = 9103"));
    std::unique_ptr<ItemInfo> changed(ReadItemInfo(9103));
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->stackSize, 7);
    EXPECT_EQ(FindItemInfo(9103)->stackSize, 7);
}

TEST_F(ItemRecords, AnIdWithoutARowAnswersTheBaseValues) {
    ItemWeapon missing(9999);
    CEGUI::String name = "x";
    missing.GetName(name);
    EXPECT_TRUE(name.empty());
    // 20 stands for no equipment slot; 0 could not, as it is a real slot, the one of item 1102.
    EXPECT_EQ(missing.GetEquipPos(), 20);
    EXPECT_EQ(missing.GetMaxStack(), 0);
    // The maximum from the record is 0 without a row, but the limit does not go below 1 here.
    EXPECT_EQ(missing.GetStackLimit(), 1);
    EXPECT_FALSE(missing.CanBeEquiped());
    EXPECT_EQ(missing.GetItemInfo(), nullptr);
    EXPECT_FALSE(missing.HasProperty(1)) << "logged, not fatal";
    EXPECT_EQ(missing.GetPropertyValue(1), -1);
    // The record is asked for again: a row that appears later is found.
    AddRow(9999, "1", "1");
    EXPECT_NE(missing.GetItemInfo(), nullptr);
    // The new row copies the sword's part 8, which maps to slot 6.
    EXPECT_EQ(missing.GetEquipPos(), 6);
}

// These readers take an id and need no item object. A missing row gives the cautious answer: not
// usable, not tradable, price 0.
TEST(ItemReaders, NamedReadersAndTheirDefaults) {
    EXPECT_EQ(Utf8(GetItemNameById(2003)), "回城符");
    EXPECT_TRUE(IsUsableById(2001));
    EXPECT_FALSE(IsUsableById(1001));
    EXPECT_TRUE(IsEquipmentById(1102));
    EXPECT_TRUE(CanTradeById(1001));
    EXPECT_FALSE(CanTradeById(1102));
    EXPECT_EQ(GetPriceById(1103), 800);
    EXPECT_EQ(GetStackSizeById(2002), 20);
    EXPECT_EQ(GetEquipSlotById(1102), 0);
    // Missing rows: the defaults.
    EXPECT_EQ(GetItemNameById(9999), "");
    EXPECT_FALSE(IsUsableById(9999));
    EXPECT_FALSE(CanTradeById(9999));
    EXPECT_EQ(GetPriceById(9999), 0);
    EXPECT_EQ(GetEquipSlotById(9999), 20);
}

TEST(ItemReaders, EquipmentSlotOfEveryPartCode) {
    // Each pair is a part code and the slot it must give. Codes 2 to 13 and 101 to 109 are mapped,
    // with 8 and 10 sharing slot 6; 0, 1, 14 and -1 lie outside and fall to 20.
    const int32_t table[][2] = {{2, 0},    {3, 1},    {4, 4},    {5, 2},    {6, 5},    {7, 3},    {8, 6},
                                {10, 6},   {9, 7},    {11, 17},  {12, 18},  {13, 19},  {101, 9},  {102, 8},
                                {103, 10}, {104, 13}, {105, 11}, {106, 14}, {107, 12}, {108, 15}, {109, 16},
                                {1, 20},   {0, 20},   {14, 20},  {-1, 20}};
    for (const auto& row : table)
        EXPECT_EQ(EquipPartToSlot(row[0]), row[1]) << "part " << row[0];
}

TEST(ItemModel, PictureAndMeshNames) {
    ItemWeapon sword(1001);
    std::string text;
    sword.GetItemImageFileName(text);
    EXPECT_EQ(text, "S1_8_1.dds");
    // The second argument is the sex: 1 gives the letter W, 0 gives M. The form without sex is the
    // same name less the letter.
    sword.GetMeshName(text, 1);
    EXPECT_EQ(text, "W1_8_1.mesh");
    sword.GetMeshName(text, 0);
    EXPECT_EQ(text, "M1_8_1.mesh");
    sword.GetMeshNameNoSex(text);
    EXPECT_EQ(text, "1_8_1.mesh");
    ItemWeapon missing(9999);
    // text still holds the sword's mesh name, so the empty result shows that the call clears it
    // when there is no record.
    missing.GetMeshName(text, 1);
    EXPECT_EQ(text, "");

    SkillRecord skill{10300, 0.0f, 0.0, 1, 0};
    ItemSkill fire(skill, false);
    EXPECT_EQ(fire.GetImageFileName(), "10300.dds");
    PetRecord pet{};
    pet.baseId = 301;
    ItemPet fox(pet, false);
    EXPECT_EQ(fox.GetImageFileName(), "301.dds");
    EXPECT_EQ(fox.GetId(), 301);
}

// The sample catalogue is whole: every item has its picture, and every piece of equipment its meshes (weapons one
// without a sex letter, the others one per sex).
TEST(ItemModel, EveryCatalogueItemHasItsPictureAndMeshes) {
    ASSERT_TRUE(OpenItemDb());
    CDcStatement ids;
    ASSERT_TRUE(ItemDb().Prepare("select ID from item", ids));
    int checked = 0;
    while (ids.Step()) {
        ItemWeapon item(ids.GetInt());
        EXPECT_TRUE(std::filesystem::exists(uitest::MediaRoot() + "/gui/imagesets/" + item.GetImageFileName()))
            << item.GetImageFileName();
        // The picture is asked of every row; from here on come the pieces of equipment alone, and
        // checked counts just those.
        if (!item.CanBeEquiped()) continue;
        std::string mesh;
        const int32_t pos = item.GetEquipPos();
        // Slots 6, 15 and 16 use one mesh for both sexes; by the part table these are parts 8 and
        // 10, 108 and 109.
        if (pos == 6 || pos == 15 || pos == 16) {
            item.GetMeshNameNoSex(mesh);
            EXPECT_TRUE(std::filesystem::exists(uitest::MediaRoot() + "/models/" + mesh)) << mesh;
        } else {
            for (int sex : {0, 1}) {
                item.GetMeshName(mesh, sex);
                EXPECT_TRUE(std::filesystem::exists(uitest::MediaRoot() + "/models/" + mesh)) << mesh;
            }
        }
        ++checked;
    }
    // 10 + 22 + 12 = 44. The fixed number also fails the test when the loop sees no rows; a new
    // piece of equipment in the sample has to raise it.
    EXPECT_EQ(checked, 44)
        << "ten pieces of equipment, the role creation's 22 hairs and garments and the mall's twelve garments";
}

TEST_F(ItemTest, ServerInstancesAndTheirCooldownGroup) {
    // The low 16 bits are the id and the bits above them the count: 0x00030000 is 3 shifted left
    // by 16.
    ItemWeaponVar byId(0x00030000 | 2001);
    EXPECT_EQ(byId.GetId(), 2001);
    EXPECT_EQ(byId.GetCount(), 3);
    EXPECT_EQ(byId.GetCooldown(), nullptr) << "built from an id: no cooldown";

    // A fight record that still counts down group 1 for 4 seconds: a new potion starts there.
    SetFightRecordCooldowns({{2, 20.0}, {1, 4.0}});
    // Item 2002 is in group 1, so it takes that entry's 4.0 although it stands second: the pairs
    // are searched by group, not by position.
    ItemWeaponVar potion(Block(2002, 5));
    ASSERT_NE(potion.GetCooldown(), nullptr);
    EXPECT_FLOAT_EQ(potion.GetCooldown()->GetDuration(), 10.0f);
    EXPECT_FLOAT_EQ(potion.GetCooldown()->GetRemaining(), 4.0f);
    EXPECT_EQ(ItemWeaponVar(Block(1001, 1)).GetCooldown(), nullptr) << "no cooldown group";

    ItemBlock block = Block(1001, 1);
    // The level sits above the two lowest bits and the value 2 means bound: 7 << 2 is 28, the
    // state is 30, and 30 >> 2 gives 7 back.
    block.var.state = 7 << 2 | 2;
    // Addons are found by id, wherever they stand: index 3 answers for 42. An absent id gives 0,
    // where GetPropertyValue gives -1.
    block.var.addonIds[3] = 42;
    block.var.addonValues[3] = 9;
    ItemWeaponVar sword(block);
    EXPECT_EQ(sword.GetAddonProperty()->EnhanceLevel(), 7);
    EXPECT_TRUE(sword.GetAddonProperty()->IsBound());
    EXPECT_TRUE(sword.HasAddon(42));
    EXPECT_EQ(sword.GetAddonValue(42), 9);
    EXPECT_EQ(sword.GetAddonValue(43), 0);
    // The caller owns the clone, which keeps the kind and the addons of the sword.
    std::unique_ptr<Item> copy(sword.Clone());
    EXPECT_EQ(copy->GetType(), ITEM_WEAPON_VAR);
    EXPECT_EQ(copy->GetAddonValue(42), 9);
    ItemWeapon plain(1001);
    EXPECT_FALSE(plain.HasAddon(42));
}

TEST_F(ItemTest, SkillsReadTheirKeysRows) {
    const int32_t before = GetItemCounters().skillClass[0];
    // The record brings a cooldown of 99 s with 2.0 s remaining. The skill's row overrides the
    // duration but not the remaining time, so it reads 2 of 5 s.
    auto* fire = static_cast<ItemSkill*>(ItemManager::CreateSkillItem({10300, 99.0f, 2.0, 1, 0}));
    EXPECT_EQ(fire->GetSkillKey(), 10010300);
    ASSERT_NE(fire->GetCooldown(), nullptr);
    EXPECT_FLOAT_EQ(fire->GetCooldown()->GetDuration(), 5.0f) << "the CD column replaces the record's";
    EXPECT_FLOAT_EQ(fire->GetCooldown()->GetRemaining(), 2.0f);
    EXPECT_FLOAT_EQ(fire->GetCooldown()->GetPublic(), 1.5f);
    EXPECT_EQ(fire->GetCost(), 12);
    EXPECT_EQ(fire->GetMaxLevel(), 1) << "a normal skill";
    EXPECT_TRUE(fire->GetIconDragEnable());
    CEGUI::String name;
    fire->GetName(name);
    EXPECT_EQ(name, CEGUI::String(reinterpret_cast<const CEGUI::utf8*>("火球术")));
    EXPECT_EQ(GetItemCounters().skillClass[0], before) << "the weapon skill items are not counted";

    // The second argument decides whether the skill is counted. Release takes a counted one off
    // again, before the object itself goes out of scope.
    ItemSkill whirl({10350, 0.0f, 0.0, 2, 0}, true);
    EXPECT_EQ(GetItemCounters().skillClass[0], before + 1) << "class 6 counts as class 0";
    EXPECT_EQ(whirl.GetSkillKey(), 30010350);
    EXPECT_EQ(whirl.GetMaxLevel(), 5);
    EXPECT_EQ(whirl.GetCost(), 10);
    EXPECT_TRUE(whirl.GetIconDragEnable());
    whirl.Release();
    EXPECT_EQ(GetItemCounters().skillClass[0], before);
    EXPECT_FALSE(ItemSkill({10351, 0.0f, 0.0, 1, 0}, false).GetIconDragEnable()) << "a passive skill";
    // Without a row the highest level is 0, so code that uses it as a divisor or a bound must
    // expect that.
    ItemSkill unknown({10352, 3.0f, 0.0, 1, 0}, false);
    EXPECT_FLOAT_EQ(unknown.GetCooldown()->GetDuration(), 3.0f) << "no row: the record's cooldown stays";
    EXPECT_EQ(unknown.GetMaxLevel(), 0) << "no row: logged, not fatal";
}

TEST(ItemModel, ItemMallOffersBeforeTheCatalogueHasThem) {
    // An offer id is no item.dc id: without its catalogue row the offer has no name and no picture, even where
    // item.dc holds an item of the same number.
    ItemMarket offer(5001);
    EXPECT_EQ(offer.GetType(), ITEM_MARKET);
    CEGUI::String name;
    offer.GetName(name);
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(offer.GetImageFileName(), "");
    // An offer without its row still stacks to 5, where a plain item without a row has a maximum
    // of 0.
    EXPECT_EQ(offer.GetMaxStack(), 5);
    std::unique_ptr<Item> copy(offer.Clone());
    EXPECT_EQ(copy->GetType(), ITEM_MARKET);
    CEGUI::String text;
    offer.GetDescription(text, nullptr); // no network: nothing asked, nothing waits
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(ItemMarket::GetWaiting(), nullptr);
    // Once a text is stored, the same call answers from it.
    offer.SetDescription("x");
    offer.GetDescription(text, nullptr);
    EXPECT_EQ(text, "x");
}

TEST_F(ItemTest, WeaponSkillShortcutItemsComeFromTheManager) {
    // The item stays with the manager: FindItem returns the very same pointer, so the caller must
    // not delete it. An id it cannot serve, such as 10500, gives null.
    Item* item = GetWeaponSkillItem(10300);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetType(), ITEM_SKILL);
    EXPECT_EQ(ItemManager::FindItem(10300, ITEM_SKILL), item);
    EXPECT_EQ(GetWeaponSkillItem(10500), nullptr);
}

TEST_F(ItemTest, PetsAndMountsCountWhileTheyLive) {
    // The braces zero the whole record, so the bytes after the copied name are zeros and skill
    // place 1 stays empty.
    PetRecord record{};
    record.baseId = 301;
    record.skills[0].skillId = 70002;
    record.skills[2].skillId = 80001;
    const std::string gbk = platform::text::Utf8ToGbk("小火狐");
    std::copy(gbk.begin(), gbk.end(), record.name);
    const int32_t pets = GetItemCounters().pets;
    const int32_t mounts = GetItemCounters().mounts;
    {
        // Two pets are alive but the counter rises by one, because the second is made with false.
        ItemPet pet(record, true);
        ItemPet shown(record, false);
        ItemMount mount(MountRecord{0, 401, {}});
        EXPECT_EQ(GetItemCounters().pets, pets + 1);
        EXPECT_EQ(GetItemCounters().mounts, mounts + 1);
        CEGUI::String name;
        pet.GetName(name);
        EXPECT_EQ(name, CEGUI::String(reinterpret_cast<const CEGUI::utf8*>("小火狐")));
        // The index is the place in the record, gaps included: 80001 is the second skill but sits
        // at 2. A skill the pet lacks gives -1.
        EXPECT_EQ(pet.FindSkillIndex(80001), 2);
        EXPECT_EQ(pet.FindSkillIndex(5), -1);
        EXPECT_EQ(pet.CountClassSkills(), 1);
        // Released by hand, both leave the counters here; the end of the block then runs the
        // destructors, which must not subtract a second time.
        pet.Release();
        mount.Release();
        EXPECT_EQ(GetItemCounters().pets, pets);
    }
    EXPECT_EQ(GetItemCounters().pets, pets) << "a released pet is not counted twice";
    EXPECT_EQ(GetItemCounters().mounts, mounts);
}

} // namespace
} // namespace itemtest
