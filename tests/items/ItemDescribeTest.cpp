// Item tooltips over the sample item.dc and text table: property lines by the shown-types list, the description's
// line ends, whole tooltips of the sample sword in the bag, worn and in a shop, requirements in red, lifetimes,
// durability and the pet tooltip.
#include "ItemFixture.h"

#include "items/ItemDescribe.h"

#include "core/DcDatabase.h"
#include "core/Utility.h"
#include "ui/OgreCegui.h"
#include "shell/GameControlServices.h"
#include "shell/LocalCharData.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace itemtest {
namespace {

std::string Utf8(const CEGUI::String& text) {
    return text.c_str();
}

// The names of properties, careers and pet kinds come from the enumeration texts and the pet table the client loads
// at start.
void LoadTables() {
    LoadEnumTexts();
    static CUtility* utility = nullptr;
    if (!utility) {
        CUtility::SetTableFolder(SH_MEDIA_ROOT);
        utility = new CUtility();
        utility->LoadPets();
        CUtility::SetTableFolder(nullptr);
    }
}

TEST(ItemDescribeLines, PropertyLinesByTypeAndValue) {
    LoadTables();
    struct Case {
        int32_t type;
        int32_t value;
        const char* line;
    };
    const Case cases[] = {
        {38, 1234, "|c00ff00+12.34% 最小攻击|#E"},
        {39, 5, "|c00ff00+0.05% 最大攻击|#E"},
        {16, 7, "|c00ff00+7% 攻击速度|#E"},
        {1, 15, "|c00ff00+15 力量|#E"},
        {100, 3, "|c00ff00+3 耐久度|#E"},
        {30, 50, ""}, // a type ItemDescript does not list never shows
        {120, 9, ""}, // neither does a listed name of an unlisted type
        {2, 0, ""},   // nor a value of 0
        {2, -4, ""},  // or below
        {500, 9, ""}, // a type without a name
    };
    for (const Case& c : cases) {
        std::string stream;
        AppendPropertyLine("|c00ff00", c.type, c.value, stream);
        EXPECT_EQ(stream, c.line) << c.type << " " << c.value;
    }
    // A pair with a zero on either side is left out before the list is asked.
    const int32_t types[20] = {1, 0, 3, 2};
    const int32_t values[20] = {4, 9, 0, 6};
    std::string stream;
    AppendPropertyLines("|c00ff00", types, values, stream);
    EXPECT_EQ(stream, "|c00ff00+4 力量|#E|c00ff00+6 敏捷|#E");
}

TEST(ItemDescribeLines, DataWithoutTheShownTypesTableShowsNoPropertyLine) {
    LoadTables();
    pErrorReporter->ResetForTest();
    ASSERT_TRUE(OpenItemDb());
    ResetShownEffectTypes();
    ASSERT_TRUE(ItemDb().Execute("alter table ItemDescript rename to ItemDescriptAway")) << ItemDb().ErrorMessage();
    std::string stream;
    AppendPropertyLine("|c00ff00", 1, 15, stream);
    EXPECT_EQ(stream, "");
    EXPECT_FALSE(pErrorReporter->IsFatal()) << "the data's gap is logged, not fatal";
    ASSERT_TRUE(ItemDb().Execute("alter table ItemDescriptAway rename to ItemDescript"));
    ResetShownEffectTypes();
    AppendPropertyLine("|c00ff00", 1, 15, stream);
    EXPECT_EQ(stream, "|c00ff00+15 力量|#E");
}

TEST(ItemDescribeLines, ValueTextsOfPropertyTypes) {
    const std::pair<int, const char*> cases[] = {{16, "5%"}, {105, "5%"}, {106, "5%"}, {110, "5%"}, {130, ""},
                                                 {133, ""},  {212, ""},   {213, ""},   {7, "5"},    {134, "5"}};
    for (const auto& [type, text] : cases)
        EXPECT_EQ(FormatPropertyValue(type, 5), text) << type;
    // Each call gives its own text: two values in one line stay apart.
    EXPECT_EQ(FormatPropertyValue(16, 1) + FormatPropertyValue(7, 2), "1%2");
}

TEST(ItemDescribeLines, DescriptionLineEndsKeepTheColour) {
    const std::pair<const char*, const char*> cases[] = {
        {"word#Eother", "word|#E|c00ccffother"},
        // The line end with a colour of its own is looked for first: the plain one before it stays.
        {"a#Eb#E|cff0000c", "a#Eb|#E|cff0000c"},
        {"#E|c00ff00x#E", "|#E|c00ff00x|#E|c00ccff"},
        {"a#Eb#Ec", "a|#E|c00ccffb|#E|c00ccffc"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& [text, rewritten] : cases)
        EXPECT_EQ(RewriteDescriptionLines(text), rewritten) << text;
}

TEST(ItemDescribeLines, PetClassTexts) {
    struct Case {
        int32_t baseId;
        int8_t byte54;
        int text;
    };
    const Case cases[] = {{301, 0, 3000553},   {28050, 1, 3000552}, {28050, 0, 3000607},
                          {28250, 0, 3000554}, {28850, 0, 3000560}, {28950, 0, 3000552}};
    for (const Case& c : cases) {
        PetRecord record{};
        record.baseId = c.baseId;
        reinterpret_cast<int8_t*>(&record)[54] = c.byte54;
        EXPECT_EQ(Utf8(GetPetClassText(record)), Utf8(GetErrorText(c.text))) << c.baseId;
    }
}

// The sword's instance in the slots where the tooltips show it, seen by a local player of a level.
class ItemDescribing : public ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        LoadTables();
        if (!EnterWithLocalPlayer()) GTEST_SKIP() << "no display for the local player's entity";
        me = dynamic_cast<CPlayer*>(m_objects->GetMe().get());
        ASSERT_NE(me, nullptr);
        me->SetLevel(25);
        auto* role = new RoleRecord();
        role->nJob = 1;
        m_control->m_vecRoles.push_back(role);
        gItemSlotManager.RegisterAllSlots();
        gItemSlotManager.SetContainerCapacities(20, 0, 0);
    }
    void TearDown() override {
        if (shopSlot) shopSlot->ClearIcon();
        shopSlot.reset();
        ItemDb().Close();
        ResetShownEffectTypes();
        ItemTest::TearDown();
    }
    Item* Place(uint16_t id, int32_t kind, int32_t index, const ItemVariable& var, uint8_t count = 1) {
        ItemBlock block = Block(id, count);
        block.var = var;
        ItemIconStyle plain;
        ItemIconBase* icon = ItemManager::CreateWeaponVarItem(block, plain, ItemSlotPos{kind, index});
        return icon ? icon->GetItem() : nullptr;
    }
    std::string Describe(Item* item, ItemSlot* under) {
        CEGUI::String text;
        item->GetDescription(text, under);
        return Utf8(text);
    }

    // A goods slot of the NPC shop, which keeps its goods' slots itself.
    ItemSlot* ShopSlot() {
        CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow");
        gpGUI->GetRootWindow()->addChild(window);
        shopSlot.reset(gItemSlotManager.CreateSlot(FST_SHOP_GOODS, 0, window));
        return shopSlot.get();
    }

    CPlayer* me = nullptr;
    std::unique_ptr<ItemSlot> shopSlot;
};

TEST_F(ItemDescribing, TheSwordInTheBagWornAndInAShop) {
    ItemVariable var{};
    var.curWear = 50;
    Item* sword = Place(1001, FST_BAG, 3, var);
    ASSERT_NE(sword, nullptr);
    const std::string body = "FONT:hei9|#ITMpic1001 |c40ff40青铜剑|#E"
                             "装备后绑定#E"
                             "需要等级：1#E"
                             "【单手剑】#E"
                             "可强化#E"
                             "|c00ff00+15 力量|#E|c00ff00+3 敏捷|#E"
                             "耐久度：50%#E"
                             "|c00ccff村里铁匠打的剑。|#E";
    EXPECT_EQ(Describe(sword, gItemSlotManager.GetSlot(FST_BAG, 3)), body + "价格：24#E") << "price x sell factor";

    // Worn: the header line, and bound now.
    var.state = 2;
    Item* worn = Place(1001, FST_EQUIP, 6, var);
    ASSERT_NE(worn, nullptr);
    std::string bound = body;
    bound.replace(bound.find("装备后绑定"), std::strlen("装备后绑定"), "已绑定");
    EXPECT_EQ(Describe(worn, gItemSlotManager.GetSlot(FST_EQUIP, 6)), "|c00ccff当前装备|#E" + bound + "价格：24#E");

    // In an NPC shop the full price; in another player's stall no price at all.
    var.state = 0;
    Item* goods = Place(1001, FST_SHOP_GOODS, 0, var);
    ASSERT_NE(goods, nullptr);
    ShopSlot()->SetIcon(goods->GetIcon(0));
    EXPECT_EQ(Describe(goods, nullptr), body + "价格：120#E");
    if (gItemSlotManager.GetSlot(23, 0)) {
        Item* stalled = Place(1001, 23, 0, var);
        EXPECT_EQ(Describe(stalled, nullptr), body);
    }
}

TEST_F(ItemDescribing, RequirementsTheLocalPlayerMissesAreRed) {
    CopyItemRow(1001, 9001,
                "[需要等级] = 30, [职业] = '3,4', [耐久] = 0, [属性] = '38,30', [属性值] = '1234,5', [叠加数量] = 5, "
                "[描述] = 'a#Eb#E|cff0000c', [加成1] = 0.5");
    ItemVariable var{};
    var.curWear = 7;
    var.state = 2 | (3 << 2);
    var.addonIds[0] = 1;
    var.addonValues[0] = 6;
    var.addonIds[2] = 2;
    var.addonValues[2] = 4;
    var.addonIds[5] = 3; // pairs 3..14 never show
    var.addonValues[5] = 9;
    var.addonIds[16] = 4;
    var.addonValues[16] = 2;
    Item* item = Place(9001, FST_BAG, 0, var, 3);
    ASSERT_NE(item, nullptr);
    const std::string text = Describe(item, gItemSlotManager.GetSlot(FST_BAG, 0));
    EXPECT_NE(text.find("|cff0000需要等级：30|#E"), std::string::npos) << text;
    EXPECT_NE(text.find("|cff0000职业： 术士 牧师 |#E"), std::string::npos) << "not the local career 1: " << text;
    EXPECT_NE(text.find("叠加上限：5#E"), std::string::npos);
    EXPECT_NE(text.find("附加一：0.5#E"), std::string::npos);
    EXPECT_EQ(text.find("附加二"), std::string::npos) << "bonus 2 is -1";
    EXPECT_NE(text.find("|c00ff00+12.34% 最小攻击|#E"), std::string::npos);
    EXPECT_EQ(text.find("经验加成"), std::string::npos) << "type 30 is not listed";
    // Addons 15..19 first, then the enhancement, addons 0 and 1, the special header with addon 2.
    EXPECT_NE(text.find("|c00ff00+2 体质|#E|cffff00强化 +3级|#E|c00ff00+6 力量|#E|cffff00特殊属性|#E"
                        "|c00ff00+4 敏捷|#E"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("+9 智力"), std::string::npos) << "addon pair 5 is never shown";
    EXPECT_NE(text.find("耐久度：0%#E"), std::string::npos) << "no durability: 0 %, not a division by zero";
    EXPECT_NE(text.find("|c00ccffa#Eb|#E|cff0000c|#E"), std::string::npos) << text;
    EXPECT_NE(text.find("|cff0000按住Shift点击可拆分|#E"), std::string::npos) << "a stack of 3 in the bag";

    // The same requirements met: the lines in their own colours.
    me->SetLevel(30);
    const_cast<RoleRecord*>(m_control->GetSelectedRole())->nJob = 4;
    const std::string met = Describe(item, nullptr);
    EXPECT_NE(met.find("需要等级：30#E"), std::string::npos);
    EXPECT_EQ(met.find("|cff0000需要等级"), std::string::npos);
    EXPECT_NE(met.find("职业： 术士 牧师 #E"), std::string::npos);
    EXPECT_EQ(met.find("拆分"), std::string::npos) << "not over a bag slot";
}

TEST_F(ItemDescribing, LifetimeOfATimeLimitedItem) {
    ItemVariable var{};
    Item* wings = Place(2101, FST_BAG, 1, var);
    ASSERT_NE(wings, nullptr);
    struct Case {
        int32_t age;
        const char* shown[2]; // the clock may tick once between the two reads
    };
    const Case cases[] = {
        {3600, {"剩余时间：6天23时0分0秒#E", "剩余时间：6天22时59分59秒#E"}},
        {604800 + 90061, {"剩余时间：-1天-1时-1分-1秒#E", "剩余时间：-1天-1时-1分-2秒#E"}},
    };
    for (const Case& c : cases) {
        var.startTime = m_control->GetServerTime() - c.age;
        static_cast<ItemWeaponVar*>(wings)->SetItemVariable(var);
        const std::string text = Describe(wings, nullptr);
        EXPECT_TRUE(text.find(c.shown[0]) != std::string::npos || text.find(c.shown[1]) != std::string::npos) << text;
    }
    // Without an instance record there is no start time to count from.
    ItemWeapon plain(2101);
    CEGUI::String text;
    plain.GetDescription(text, nullptr);
    EXPECT_EQ(Utf8(text).find("剩余时间"), std::string::npos);
}

TEST_F(ItemDescribing, NothingWithoutTheLocalPlayerOrARecord) {
    ItemWeapon missing(9999);
    CEGUI::String text = "kept";
    missing.GetDescription(text, nullptr);
    EXPECT_EQ(Utf8(text), "kept");
    m_objects->ReleaseObjectByKey("role.1");
    ItemWeapon sword(1001);
    sword.GetDescription(text, nullptr);
    EXPECT_EQ(Utf8(text), "kept");
}

TEST_F(ItemDescribing, ThePetTooltip) {
    PetRecord record{};
    record.baseId = 301;
    record.instanceId = 77;
    std::memcpy(record.name, "Fox", 3);
    auto put = [&](size_t offset, auto value) {
        std::memcpy(reinterpret_cast<uint8_t*>(&record) + offset, &value, sizeof value);
    };
    put(64, int8_t(12));
    put(84, int32_t(80));
    put(248, int32_t(120));
    put(48, uint32_t(30));
    put(44, uint32_t(100));
    put(56, int8_t(2));
    put(228, int32_t(11));
    put(224, int32_t(15));
    record.skills[1].skillId = 70001;
    put(120 + 20, int8_t(3));
    ItemPet pet(record, false);
    CEGUI::String text;
    pet.GetDescription(text, nullptr);
    const std::string shown = Utf8(text);
    EXPECT_EQ(shown.rfind("FONT:hei9|名字:Fox 等级:12 生命：80/120#E经验：30/100 ", 0), 0u) << shown;
    EXPECT_NE(shown.find("品质：优秀 "), std::string::npos);
    EXPECT_NE(shown.find("种类：小火狐#E"), std::string::npos);
    EXPECT_NE(shown.find("类别：一阶宠物#E"), std::string::npos);
    EXPECT_NE(shown.find("力量：11 "), std::string::npos);
    EXPECT_NE(shown.find("精神：15#E"), std::string::npos);
    EXPECT_NE(shown.find("#PIC70001"), std::string::npos);
    EXPECT_NE(shown.find(" 等级:3#E"), std::string::npos);
    EXPECT_EQ(shown.find("#PIC0"), std::string::npos) << "skills of id 0 are left out";
    const std::string tail = "|cff0000右键点击召唤或收回|#E";
    EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);

    // With the services the client installs: the carry level from the pet table and the rates of the level's rule
    // (level 12: dodge 17, kcri 148, kacc 160, kdod 148).
    InstallItemDescribeServices();
    CUtility::SetTableFolder(SH_MEDIA_ROOT);
    pUtl->LoadMonsterParams(12);
    CUtility::SetTableFolder(nullptr);
    put(244, int32_t(160));
    put(236, int32_t(74));
    put(240, int32_t(37));
    ItemPet rated(record, false);
    text.clear();
    rated.GetDescription(text, nullptr);
    const std::string full = Utf8(text);
    EXPECT_NE(full.find("携带等级：5#E"), std::string::npos) << full;
    EXPECT_NE(full.find("命中：100%"), std::string::npos) << full;
    EXPECT_NE(full.find("闪避：0.25%"), std::string::npos) << full;
    EXPECT_NE(full.find("暴击：0.5%"), std::string::npos) << full;
    GetItemDescribeServices() = ItemDescribeServices();
}

} // namespace
} // namespace itemtest
