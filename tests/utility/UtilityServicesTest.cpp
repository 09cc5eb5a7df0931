// The adapter address, the hotkey slots, the weapon data from Fight.dc and IconItem.dc, and the built sample tables.
#include "engine/Entity.h"
#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "shell/SystemMenu.h"
#include "ui/Tooltips.h"
#include "core/Utility.h"
#include "world/FightEffectData.h"

#include "platform/netif/NetIf.h"
#include "platform/text/Iconv.h"

#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <unistd.h>

using platform::netif::Adapter;

namespace {

TEST(AdapterAddress, FirstRealAdapterPackedLittleEndian) {
    // The first byte goes into the lowest eight bits, so 1 to 6 read backwards in the number.
    // Bytes past the eighth are left out: the 9 in the next check does not appear.
    EXPECT_EQ(platform::netif::PackAddress({1, 2, 3, 4, 5, 6}), 0x0000060504030201ull);
    EXPECT_EQ(platform::netif::PackAddress({1, 2, 3, 4, 5, 6, 7, 8, 9}), 0x0807060504030201ull);
    EXPECT_EQ(platform::netif::PackAddress({}), 0u);

    const Adapter loopback{"lo", true, {0, 0, 0, 0, 0, 0}};
    const Adapter tunnel{"tun0", false, {}};
    const Adapter eth0{"eth0", false, {0x02, 0x42, 0xac, 0x11, 0x00, 0x02}};
    const Adapter eth1{"eth1", false, {0x02, 0x42, 0xac, 0x11, 0x00, 0x03}};
    // The loopback is passed over, and so is the tunnel, which has no hardware address. The answer
    // is eth0, whose bytes 02 42 ac 11 00 02 pack to 0x020011ac4202.
    EXPECT_EQ(platform::netif::FirstAdapterAddress({loopback, tunnel, eth0, eth1}), 0x0000020011ac4202ull);
    EXPECT_EQ(platform::netif::FirstAdapterAddress({loopback, tunnel}), 0u);
    EXPECT_EQ(platform::netif::FirstAdapterAddress({}), 0u);
    // Many adapters: still the first.
    std::vector<Adapter> many(200, eth1);
    many.insert(many.begin(), eth0);
    EXPECT_EQ(platform::netif::FirstAdapterAddress(many), 0x0000020011ac4202ull);

    // This machine: whatever it has, the utility gives the layer's answer.
    EXPECT_EQ(CUtility::GetMacAddress(), platform::netif::FirstAdapterAddress(platform::netif::ListAdapters()));
}

TEST(Hotkeys, ShortcutSlotOnTheBarPage) {
    struct Case {
        int slot, page, index;
    };
    // Slots 1 to 16 move on by 8 for each page after the first: slot 3 on page 2 is 3 + 8 = 11,
    // and slot 16 gives 24. Slots 17 and 19 keep their number on either page.
    const Case cases[] = {{3, 2, 11}, {19, 2, 19}, {19, 1, 19}, {1, 1, 1}, {8, 2, 16}, {16, 2, 24}, {17, 2, 17}};
    for (const Case& c : cases)
        EXPECT_EQ(HotkeySlotIndex(c.slot, c.page), c.index) << c.slot << " page " << c.page;
    // Outside the world nothing is used.
    EXPECT_FALSE(UseShortcutByHotkey(3));
}

TEST(Hotkeys, AddressConversion) {
    // The first part of the address lands in the lowest byte: 127 is 0x7F and the final 1 is the
    // top byte. Text that is no address, and null, both give 0xFFFFFFFF.
    EXPECT_EQ(CUtility::ConvertAddress("127.0.0.1"), 0x0100007Fu);
    EXPECT_EQ(CUtility::ConvertAddress("not an address"), 0xFFFFFFFFu);
    EXPECT_EQ(CUtility::ConvertAddress(nullptr), 0xFFFFFFFFu);
}

// A database file of its own for each test, opened in the holder under test.
class WeaponData : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run side by side off each other's file; a
        // leftover with the same name is removed first.
        m_path = "/tmp/weapon-" + std::to_string(::getpid()) + ".dc";
        std::remove(m_path.c_str());
        pErrorReporter->ResetForTest();
    }
    void TearDown() override {
        // Both holders are shared by the whole process, so they are closed here before the file
        // goes, and the next test starts with nothing open.
        CFightEffectData::Database().Close();
        IconItemDb().Close();
        std::remove(m_path.c_str());
        pErrorReporter->ResetForTest();
    }
    // Writes the file through plain sqlite3 and closes it again, so that the holder under test
    // opens a finished database.
    void Make(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    std::string m_path;
};

TEST_F(WeaponData, PhyleBindingNeedsARow) {
    Make("create table phyleweaponbind (phyle, right_bind, left_bind); insert into phyleweaponbind values (1, 3, 4);");
    CUtility utility;
    int right = -1, left = -1;
    utility.GetPhyleWeaponBind(1, right, left); // Fight.dc not open yet: nothing
    EXPECT_EQ(right, -1);
    ASSERT_TRUE(CFightEffectData::Database().Open(m_path.c_str(), DC_OPEN_READONLY, true));
    utility.GetPhyleWeaponBind(1, right, left);
    EXPECT_EQ(right, 3);
    EXPECT_EQ(left, 4);
    // Clears the 3 and 4 just read, so that values left from race 1 cannot pass for an answer
    // about race 2.
    right = left = -1;
    utility.GetPhyleWeaponBind(2, right, left); // a race the data lacks (server records carry it): unbound
    EXPECT_EQ(right, -1);
    EXPECT_EQ(left, -1);
}

TEST_F(WeaponData, DataWithoutTheBindTableKeepsTheBinds) {
    Make("create table other (a);");
    ASSERT_TRUE(CFightEffectData::Database().Open(m_path.c_str(), DC_OPEN_READONLY, true));
    CUtility utility;
    // Values other than -1, so that binds left alone can be told from binds reset to unbound.
    int right = 7, left = 8;
    utility.GetPhyleWeaponBind(1, right, left);
    EXPECT_EQ(right, 7);
    EXPECT_EQ(left, 8);
    // A missing table is tolerated: the call changes nothing and raises no fatal report.
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(WeaponData, WeaponSkillCooldown) {
    Make("create table weaponskill (skill_id, cd); insert into weaponskill values (10300, 5.5);");
    ASSERT_TRUE(IconItemDb().Open(m_path.c_str(), DC_OPEN_READONLY, true));
    float cooldown = 0.0f;
    ASSERT_TRUE(GetWeaponSkillCooldown(10300, cooldown));
    EXPECT_FLOAT_EQ(cooldown, 5.5f);
    // 10400 has no row, so the lookup returns false and the item is null.
    EXPECT_FALSE(GetWeaponSkillCooldown(10400, cooldown));
    EXPECT_EQ(GetWeaponSkillItem(10400), nullptr);
}

// An entity that records where it was asked to hang a weapon.
class RecordingEntity : public Entity {
public:
    using Entity::Entity;
    void AttachPartToBone(int index, const char* bone, SDK::IEntity* other, float rx, float, float, float ox, float,
                          float) override {
        // Joins the index, bone, weapon name, first angle and first offset into one string, so a
        // single comparison covers the whole call. The two floats are cut to whole numbers, and
        // the remaining ones are not recorded.
        m_attached = std::to_string(index) + ":" + bone + ":" + other->GetName() + ":" + std::to_string(int(rx)) + ":" +
                     std::to_string(int(ox));
    }
    std::string m_attached;
};

TEST_F(WeaponData, WeaponOnTheCharacterNodeOrOnABone) {
    // Bind type 1 has the bone name '0', which stands for the character's own node; type 2 names a
    // real bone, with an angle of 90 and an offset of 7 along x.
    Make(R"(create table weaponbindparam (bind_type, bone_name, x, y, z, x_off, y_off, z_off);
            insert into weaponbindparam values (1, '0', 0, 0, 0, 0, 0, 0);
            insert into weaponbindparam values (2, 'Bip01 R Hand', 90, 0, 0, 7, 0, 0);)");
    ASSERT_TRUE(CFightEffectData::Database().Open(m_path.c_str(), DC_OPEN_READONLY, true));
    // Ogre allows one Root per process. One is made here only if none exists, and otherwise the
    // pointer stays null, so the delete at the end removes just a Root this test made.
    Ogre::Root* root = Ogre::Root::getSingletonPtr() ? nullptr : new Ogre::Root("", "", "");
    Ogre::SceneManager* scene = Ogre::Root::getSingleton().createSceneManager();
    {
        // The entities live in an inner block, so they are gone before their scene manager is
        // destroyed.
        RecordingEntity character("role.1", scene);
        RecordingEntity weapon("weapon.1", scene);
        CUtility utility;

        utility.BindWeapon(&character, 1, nullptr); // no weapon: nothing
        // Hidden first, so that being visible afterwards can only come from BindWeapon.
        weapon.SetVisible(false);
        utility.BindWeapon(&character, 1, &weapon);
        EXPECT_EQ(weapon.GetSceneNode()->getParent(), character.GetSceneNode());
        EXPECT_TRUE(weapon.IsVisible());

        // Already under the character: unchanged (not even made visible again).
        weapon.SetVisible(false);
        utility.BindWeaponToBone(&character, 1, &weapon);
        EXPECT_EQ(weapon.GetSceneNode()->getParent(), character.GetSceneNode());
        EXPECT_FALSE(weapon.IsVisible());

        utility.BindWeaponToBone(&character, 2, &weapon);
        // Part index 0, the bone, the weapon's name, then 90 from the x column and 7 from x_off.
        EXPECT_EQ(character.m_attached, "0:Bip01 R Hand:weapon.1:90:7");
        // Emptied so that the next check cannot be met or missed because of this call's record.
        character.m_attached.clear();
        utility.BindWeaponToBone(&character, 3, &weapon); // no row: nothing
        EXPECT_TRUE(character.m_attached.empty());
    }
    Ogre::Root::getSingleton().destroySceneManager(scene);
    delete root;
}

// The built sample data (the tests' working folder is the build's bin).
TEST(SampleTables, LoadAtStartWithoutAReport) {
    // The reporter, the table folder and the map types outlast a test, so they are reset around
    // this one and no state passes in or out.
    pErrorReporter->ResetForTest();
    CUtility::SetTableFolder(nullptr);
    CUtility utility;
    ASSERT_TRUE(utility.LoadDataTables());
    ASSERT_TRUE(utility.LoadSceneTables());
    EXPECT_FALSE(pErrorReporter->IsShowing());

    EnemyInfo* enemy = nullptr;
    EXPECT_TRUE(utility.FindEnemy(5001, enemy));
    EXPECT_TRUE(utility.HasPet(301));
    ASSERT_NE(utility.FindPetMountBySecondId(60001), nullptr);
    // 60001 is the mount's second id; the record found through it carries 401 as its own id.
    EXPECT_EQ(utility.FindPetMountBySecondId(60001)->nId, 401);
    EXPECT_TRUE(CUtility::IsMapOfType(101, 1));
    // The source text is UTF-8 while the word check works on GBK, so the phrase is converted
    // first.
    EXPECT_TRUE(utility.ContainsBannedWord(platform::text::Utf8ToGbk("别用外挂")));
    EXPECT_GE(utility.GetSmilies().size(), 4u);

    MapLinkInfo link;
    ASSERT_TRUE(utility.GetMapLink(101, link));
    EXPECT_EQ(link.szScene, "town101");
    NpcInfoRow npc;
    ASSERT_TRUE(utility.GetNpcInfo(46001, npc));
    std::vector<int32_t> ids;
    utility.GetSceneNpcIds(101, ids);
    EXPECT_EQ(ids.size(), 4u); // the elder, the smith, the storage keeper and the stone guardian
    utility.LoadMonsterParams(10);
    EXPECT_NE(utility.m_nKacc, 0);

    float cooldown = 0.0f;
    // Closed beforehand, so a successful lookup shows that GetWeaponSkillCooldown opens the
    // database by itself when needed. The close after it drops what that call opened.
    IconItemDb().Close();
    EXPECT_TRUE(GetWeaponSkillCooldown(10300, cooldown));
    IconItemDb().Close();
    CUtility::SetTableFolder(nullptr);
    gMapTypes.clear();
}

} // namespace
