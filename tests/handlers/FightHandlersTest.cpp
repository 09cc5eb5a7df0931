// The fight, buff, death and progress messages as the dispatcher delivers them, over the interface and a real scene:
// who sees which damage number in which colour, HP and MP clamps, item uses, skill starts, refusals and cancels
// under the skill lock, target replies and tips, buffs, attribute codes, deaths and revivals, experience across a
// level, level jumps, property changes and the character values; payloads that do not add up are dropped.
#include "../gameui/SceneUiFixture.h"
#include "FightStream.h"

#include "gameui/Adventure.h"
#include "gameui/BuffIconStrip.h"
#include "gameui/SystemChat.h"
#include "gameui/UINoticeBoard.h"
#include "handlers/MsgFight.h"
#include "panels/UICollection.h"
#include "items/UIEquipFenJie.h"
#include "panels/UIPet2.h"
#include "shell/GameControlServices.h"

#include "core/DcDatabase.h"
#include "core/Utility.h"
#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "items/UIEquipMake.h"
#include "items/CoolDown.h"
#include "net/NetMgr.h"
#include "world/FightEffectData.h"
#include "world/Npc.h"
#include "world/Pet.h"
#include "world/Player.h"
#include "world/SceneServices.h"

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

using namespace gameuitest;

std::vector<char> Ints(const std::vector<int32_t>& values) {
    std::vector<char> bytes(values.size() * 4);
    if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

constexpr int32_t kMe = 1, kOther = 2, kMonster = 7;

class FightHandlers : public SceneUiTest {
protected:
    void SetUp() override {
        SceneUiTest::SetUp();
        if (IsSkipped()) return;
        CreateWorldServices();
        CFightEffectData::Database().Close();
        const std::string fight = (std::filesystem::path(SH_RUNTIME_DIR) / "media" / "Fight.dc").string();
        ASSERT_TRUE(CFightEffectData::Database().Open(fight.c_str(), DC_OPEN_READONLY, true));
        player = dynamic_cast<CPlayer*>(me.get());
        ASSERT_NE(player, nullptr);
        *control.m_pFightUnitData = PlayerFightUnitData();
        control.m_stMyCharInfo = &charInfo;
        me->SetMaxHP(100);
        me->SetHP(80);
        other = Add("role.2", 5, kOther);
        monster = Add("ene.7", 2, kMonster);
        other->SetMaxHP(100);
        other->SetHP(100);
        monster->SetMaxHP(60);
        monster->SetHP(60);
        gPlayerBuffIconStrip.ClearBuffRecords();
        MsgFight::ResetLevelThreshold();
    }
    void TearDown() override {
        if (IsSkipped()) return SceneUiTest::TearDown();
        control.m_stMyCharInfo = nullptr;
        ItemManager::Clear();
        // The fight record's skills have slots in the skill book: gone before the interface.
        ItemSlotManager::ClearPlayerContainers();
        other.reset();
        monster.reset();
        pet.reset();
        CFightEffectData::Database().Close();
        SceneUiTest::TearDown();
    }
    std::shared_ptr<CBaseObject> Add(const char* key, int32_t kind, int32_t id) {
        std::weak_ptr<CBaseObject> out;
        objects->AddObject(key, scene->CreateEntity(key), true, kind, out, false);
        std::shared_ptr<CBaseObject> object = out.lock();
        if (object) object->SetID(id);
        return object;
    }
    // The local player's pet out beside it.
    void CallOutPet() {
        pet = Add("pet.-1", 6, 900);
        pet->SetMaxHP(50);
        pet->SetHP(50);
        player->SetFollowPet(pet);
    }
    void Send(uint32_t id, int32_t param, const std::vector<char>& payload) {
        net.DispatchMsg(id, param, payload.empty() ? nullptr : payload.data(), int32_t(payload.size()));
    }
    void Result(const FightStream& stream) { Send(0x220002, 0, stream.Bytes()); }
    // The shown damage numbers of an object: how many popped up since the test began.
    static int32_t Popups(const std::shared_ptr<CBaseObject>& object) { return object->GetHeadWindows().nextPopup; }
    static const HpPopupSlot& LastPopup(const std::shared_ptr<CBaseObject>& object) {
        const HeadWindowState& heads = object->GetHeadWindows();
        return heads.popups[(heads.nextPopup + kHpPopupSlots - 1) % kHpPopupSlots];
    }
    // The colour of a shown number's first glyph.
    static std::string PopupColour(const std::shared_ptr<CBaseObject>& object) {
        CEGUI::Window* window = LastPopup(object).window;
        if (!window || window->getChildCount() == 0) return "";
        return Utf8(window->getChildAtIdx(0)->getProperty("ImageColours"));
    }
    static std::string LastInfoLine() {
        auto* list = dynamic_cast<CEGUI::Listbox*>(Win("CHT/INFO"));
        const size_t count = list ? list->getItemCount() : 0;
        if (!count) return "";
        return Utf8(
            static_cast<const CEGUIListboxRichTextItem*>(list->getListboxItemFromIndex(count - 1))->GetRichText());
    }
    static size_t InfoLines() {
        auto* list = dynamic_cast<CEGUI::Listbox*>(Win("CHT/INFO"));
        return list ? list->getItemCount() : 0;
    }

    CPlayer* player = nullptr;
    MyCharInfo charInfo;
    std::shared_ptr<CBaseObject> other, monster, pet;
};

} // namespace

TEST_F(FightHandlers, WhoSeesWhichNumberInWhichColour) {
    CallOutPet();
    const std::string green = "tl:FF00FF00 tr:FF00FF00 bl:FF00FF00 br:FF00FF00";
    const std::string red = "tl:FFFF0000 tr:FFFF0000 bl:FFFF0000 br:FFFF0000";
    const std::string bite = "tl:FFFF4040 tr:FFFF4040 bl:FFFF4040 br:FFFF4040";
    enum Seen { NOTHING, SHOWN, PENDING };
    struct Case {
        const char* what;
        int8_t attackerKind;
        int32_t attackerId;
        int8_t action;
        int8_t targetKind;
        int32_t targetId;
        int32_t result;
        int32_t change;
        std::shared_ptr<CBaseObject> target;
        Seen seen;
        int32_t value;
        std::string colour; // of a shown number; a pending one is checked by its record
    };
    const Case cases[] = {
        {"my skill misses my target: kept for the strike", 1, kMe, 1, 3, kMonster, 1, 0, monster, PENDING, 0, green},
        {"my plain hit on my target", 1, kMe, 0, 3, kMonster, 0, -12, monster, SHOWN, 12, red},
        {"a monster's bite misses me: one step, its strike shows it", 3, kMonster, 1, 1, kMe, 1, 0, me, SHOWN, 0,
         green},
        {"a monster's plain miss on me", 3, kMonster, 2, 1, kMe, 1, 0, me, SHOWN, 0, green},
        {"a monster hits me without a skill: no number", 3, kMonster, 0, 1, kMe, 0, -5, me, NOTHING, 0, ""},
        {"a monster that bit misses my pet: in its bite's colour", 3, kMonster, 2, 2, kMe, 1, 0, pet, SHOWN, 0, bite},
        {"a monster misses another player", 3, kMonster, 1, 1, kOther, 1, 0, other, NOTHING, 0, ""},
        {"another player hits the monster", 1, kOther, 0, 3, kMonster, 0, -10, monster, NOTHING, 0, ""},
        {"a heal on me in green", 1, kOther, 2, 1, kMe, 0, 5, me, SHOWN, 5, green},
    };
    for (const Case& c : cases) {
        c.target->GetHpArgs()->value = -1;
        const int32_t before = Popups(c.target);
        std::vector<std::pair<int8_t, int32_t>> records;
        if (c.change != 0) records.push_back({1, c.change});
        Result(FightStream(c.attackerKind, c.attackerId, c.action, c.action == 1 ? 100 : 0)
                   .Target(c.targetKind, c.targetId, c.result, records));
        switch (c.seen) {
        case NOTHING:
            EXPECT_EQ(Popups(c.target), before) << c.what;
            EXPECT_EQ(c.target->GetHpArgs()->value, -1) << c.what;
            break;
        case SHOWN:
            ASSERT_EQ(Popups(c.target), before + 1) << c.what;
            EXPECT_EQ(LastPopup(c.target).value, c.value) << c.what;
            EXPECT_EQ(PopupColour(c.target), c.colour) << c.what;
            break;
        case PENDING:
            EXPECT_EQ(Popups(c.target), before) << c.what;
            EXPECT_EQ(c.target->GetHpArgs()->value, c.value) << c.what;
            EXPECT_EQ(c.target->GetHpArgs()->g, 1.0f) << c.what;
            EXPECT_EQ(c.target->GetHpArgs()->r, 0.0f) << c.what;
            break;
        }
    }
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(FightHandlers, HpAndMpStayWithinTheirLimitsAndOtherPlayersHitsAreTold) {
    struct Case {
        int32_t start, change, expected;
    };
    for (const Case& c : {Case{80, -500, 0}, Case{80, -79, 1}, Case{80, -80, 0}, Case{80, 500, 100}, Case{10, 5, 15}}) {
        monster->SetMaxHP(100);
        monster->SetHP(c.start);
        Result(FightStream(1, kOther, 0, 0).Target(3, kMonster, 0, {{1, c.change}}));
        EXPECT_EQ(monster->GetHP(), c.expected) << c.start << " " << c.change;
    }
    me->SetMaxMP(50);
    me->SetMP(20);
    Result(FightStream(3, kMonster, 0, 0).Target(1, kMe, 0, {{2, -30}}));
    EXPECT_EQ(me->GetMP(), 0);
    Result(FightStream(3, kMonster, 0, 0).Target(1, kMe, 0, {{2, 80}}));
    EXPECT_EQ(me->GetMP(), 50);
    // The attacker's own MP change goes with its skill.
    Result(FightStream(1, kMe, 1, 100, -15).Target(3, kMonster, 0, {}));
    EXPECT_EQ(me->GetMP(), 35);

    // Another player's skill hitting the local player is told in the chat with his name; a monster's is not.
    other->ResetNameTag("Rook", kNameYellow, true);
    Result(FightStream(1, kOther, 1, 100).Target(1, kMe, 0, {{1, -5}}));
    EXPECT_NE(LastInfoLine().find("Rook"), std::string::npos) << LastInfoLine();
    const size_t lines = InfoLines();
    Result(FightStream(3, kMonster, 1, 100).Target(1, kMe, 0, {{1, -5}}));
    Result(FightStream(1, kOther, 1, 100).Target(1, kMe, 0, {{1, 5}}));
    EXPECT_EQ(InfoLines(), lines);
}

TEST_F(FightHandlers, TheHeadFrameShowsLevelsFromOneAndHpWithinItsMaximum) {
    // A fight record of level -463 (head, no buffs, 14 attributes, 7 values, no skills, entries or cooldowns).
    std::vector<int32_t> record(32, 0);
    record[0] = record[2] = 100;
    record[4] = -463;
    Send(0x220101, 0, Ints(record));
    EXPECT_EQ(Utf8(Win("ICON/Level")->getText()), "1");
    // Healed to 300 of 400, then the maximum falls below the HP, then below zero.
    me->SetMaxHP(400);
    Result(FightStream(3, kMonster, 0, 0).Target(1, kMe, 0, {{1, 220}}));
    ASSERT_EQ(me->GetHP(), 300);
    const struct {
        int32_t maximum;
        const char* shown;
    } cases[] = {{100, "100/100"}, {-5, "0/0"}, {1669461254, "300/1669461254"}};
    for (const auto& c : cases) {
        Send(0x220301, kMe, Ints({1, c.maximum}));
        objects->Update(0.02f, 0.02f);
        EXPECT_EQ(Utf8(Win("ICON/BAR1/HPVAL")->getText()), c.shown) << c.maximum;
        EXPECT_GE(Win("ICON/BAR1")->getWidth().d_scale, 0.0f);
        EXPECT_LE(Win("ICON/BAR1")->getWidth().d_scale, 1.0f);
    }
    // The target frame shows another player's level from 1 too.
    Send(0x220102, 1, Ints({kOther, -7, 0}));
    player->SetAttackObject(other);
    gSceneServices.ShowSelectedObjectIcon(other.get());
    EXPECT_EQ(Utf8(Win("ICONS/Level")->getText()), "1");
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(FightHandlers, AnItemUsedByTheLocalPlayerCoolsDownAndTeachesItsSkill) {
    ItemIconStyle plain;
    ItemBlock potion{};
    potion.itemId = 2001;
    potion.count = 3;
    ItemIconBase* icon = ItemManager::CreateWeaponVarItem(potion, plain, ItemSlotPos{6, 1});
    ASSERT_NE(icon, nullptr);
    SkillCoolDown* cooldown = icon->GetItem()->GetCooldown();
    ASSERT_NE(cooldown, nullptr);
    SkillRecord record{};
    record.skillId = 10300;
    record.level = 1;
    auto* skill = dynamic_cast<ItemSkill*>(ItemManager::CreateSkillItem(record));
    ASSERT_NE(skill, nullptr);

    // Another attacker's item use changes nothing.
    Result(FightStream(1, kOther, 2, 2001).Target(1, kMe, 0, {{1, 10}, {5, 10300 * 100 + 4}}));
    EXPECT_EQ(cooldown->GetRemaining(), 0.0f);
    EXPECT_EQ(skill->GetLevel(), 1);
    // The local player's: the item cools down, the record teaches the skill's level.
    Result(FightStream(1, kMe, 2, 2001).Target(1, kMe, 0, {{1, 10}, {7, 10300 * 100 + 4}}));
    EXPECT_GT(cooldown->GetRemaining(), 0.0f);
    EXPECT_EQ(skill->GetLevel(), 4);
    EXPECT_EQ(me->GetHP(), 100) << "both heals apply";
}

TEST_F(FightHandlers, SkillsStartAreRefusedAndCancelledUnderTheSkillLock) {
    const auto lock = [&] { net.LockMsg(0x1001, 3, 1); };
    // The server starts the local player's skill: the lock goes, the cast begins.
    lock();
    Send(0x220000, 1, Ints({10300, 1, kMe}));
    EXPECT_FALSE(net.IsMsgLocked(0x1001));
    ASSERT_NE(me->GetSkillShow(), nullptr);
    EXPECT_EQ(me->GetSkillShow()->nSkillId, 10300);
    EXPECT_EQ(player->GetState(), 10);
    // Another object's start leaves the lock alone; a record count beyond the payload is dropped.
    lock();
    Send(0x220000, 1, Ints({100, 3, kMonster}));
    EXPECT_TRUE(net.IsMsgLocked(0x1001));
    Send(0x220000, 2, Ints({10300, 1, kMe}));
    EXPECT_TRUE(net.IsMsgLocked(0x1001));

    // A cancel: the cast ends, the player stands, the attack is over.
    player->SetAttackState(CPlayer::Attacking);
    Send(0x220001, 0, Ints({0, 1, kMe}));
    EXPECT_EQ(player->GetState(), 1);
    EXPECT_EQ(player->GetAttackState(), CPlayer::AttackOver);

    // Refusals: out of fight with a target the player walks to it again; without one the attack is over.
    std::weak_ptr<CBaseObject> target = monster;
    player->SetAttackObject(target);
    player->SetAttackState(CPlayer::Attacking);
    Send(0x220005, 0, {});
    EXPECT_FALSE(net.IsMsgLocked(0x1001));
    EXPECT_EQ(player->GetAttackState(), CPlayer::AutoMoving);
    player->SetAttackObject(std::weak_ptr<CBaseObject>());
    player->SetAttackState(CPlayer::Attacking);
    Send(0x220005, 0, {});
    EXPECT_EQ(player->GetAttackState(), CPlayer::AttackOver);
    // The own fight state comes and goes.
    Send(0x12001a, kMe, Ints({1}));
    EXPECT_TRUE(me->IsFighting());
    Send(0x12001a, kMe, Ints({0}));
    EXPECT_FALSE(me->IsFighting());
}

TEST_F(FightHandlers, TargetRepliesTipsAndFightStates) {
    std::weak_ptr<CBaseObject> target = monster;
    player->SetAttackObject(target);
    Send(0x220003, 0, {});
    EXPECT_EQ(me->GetAttackObject().lock(), monster) << "a success changes nothing";
    Send(0x220003, 1, {});
    EXPECT_TRUE(me->GetAttackObject().expired());

    struct Tip {
        int32_t code;
        bool shown;
    };
    for (const Tip& tip : {Tip{0, false}, Tip{1, true}, Tip{5, true}, Tip{6, false}, Tip{-1, false}}) {
        const size_t lines = InfoLines();
        Send(0x2000b, 0, Ints({tip.code}));
        EXPECT_EQ(InfoLines() > lines, tip.shown) << tip.code;
        if (tip.shown)
            EXPECT_EQ(LastInfoLine().find(GetErrorTextUtf8(1000501 + tip.code - 1)) != std::string::npos, true);
    }
    Send(0x2000d, 0, {});

    Send(0x2001a, kMonster, Ints({1}));
    EXPECT_TRUE(monster->IsFighting());
    Send(0x2001a, kMonster, Ints({0}));
    EXPECT_FALSE(monster->IsFighting());
    // Maximum HP pairs; a lying count is dropped.
    Send(0x20019, 1, Ints({kMonster, 90}));
    EXPECT_EQ(monster->GetMaxHP(), 90);
    Send(0x20019, 2, Ints({kMonster, 40}));
    EXPECT_EQ(monster->GetMaxHP(), 90);
}

TEST_F(FightHandlers, BuffKeysAndMountBuffs) {
    // A key the player does not hold still leaves its strip.
    gPlayerBuffIconStrip.SetBuffRecord(BuffRecord{102, 77, 5.0});
    EXPECT_FALSE(MsgFight::OnBuffLose(me.get(), 77));
    EXPECT_EQ(gPlayerBuffIconStrip.GetBuffCount(), 0);
    // The local player's transformation buff (ids 60001..65599) ends the panel's transformation and its countdown;
    // another buff does not, nor a transformation buff another unit loses.
    struct Case {
        int32_t buffId;
        bool mine;
        bool ends;
    };
    for (const Case& c : {Case{60001, true, true}, Case{65599, true, true}, Case{65600, true, false},
                          Case{102, true, false}, Case{60001, false, false}}) {
        CBaseObject* unit = c.mine ? static_cast<CBaseObject*>(me.get()) : monster.get();
        MsgFight::OnBuffAdd(unit, c.buffId, 60, 30);
        ASSERT_TRUE(unit->HasBuff(60)) << c.buffId;
        gUIPet2.m_nTransformMountId = 1234;
        gUIPet2.m_nTransformLength = 300000;
        EXPECT_EQ(MsgFight::OnBuffLose(unit, 60), c.buffId >= 60001 && c.buffId <= 65599) << c.buffId;
        EXPECT_EQ(gUIPet2.m_nTransformMountId == 0, c.ends) << c.buffId << " " << c.mine;
        EXPECT_EQ(gUIPet2.m_nTransformLength == 0, c.ends) << c.buffId << " " << c.mine;
    }
    // Time 0 takes the row's time; a buff without a row is not added.
    Result(FightStream(3, kMonster, 1, 100).Target(1, kMe, 0, {{3, 102 + 61 * 65536}, {3, 999 + 62 * 65536}}));
    ASSERT_TRUE(me->HasBuff(61));
    EXPECT_DOUBLE_EQ(me->GetBuffs().at(61)->dSecondsLeft, 20.0);
    EXPECT_FALSE(me->HasBuff(62));
    EXPECT_EQ(gPlayerBuffIconStrip.GetBuffCount(), 1);
    Result(FightStream(3, kMonster, 1, 100).Target(1, kMe, 0, {{4, 61}}));
    EXPECT_FALSE(me->HasBuff(61));
}

TEST_F(FightHandlers, AttributeCodesAddForTheOwnCharacterAndReplaceForAPlayer) {
    PlayerFightUnitData& unit = *control.m_pFightUnitData;
    unit.stUnit.nMaxHp = 100;
    unit.stAttri.MaxHpVal = 100;
    unit.stAttri.StrVal = 10;
    // dwParam 0 adds; code 9 is the attribute value only.
    Send(0x220301, 0, Ints({1, 3, 9, 50, 21, 4, 32, 7, 15, 99}));
    EXPECT_EQ(unit.stAttri.StrVal, 13);
    EXPECT_EQ(unit.stAttri.MaxHpVal, 150);
    EXPECT_EQ(unit.stUnit.nMaxHp, 100);
    EXPECT_EQ(me->GetMaxHP(), 100);
    EXPECT_EQ(control.m_vecAttriList[21], 4);
    EXPECT_EQ(control.m_vecAttriList[32], 7);
    // The local player's id replaces: code 1 sets the object's and the record's maximum, not the attribute.
    Send(0x220301, kMe, Ints({1, 140, 2, 70, 5, 9}));
    EXPECT_EQ(me->GetMaxHP(), 140);
    EXPECT_EQ(unit.stUnit.nMaxHp, 140);
    EXPECT_EQ(unit.stAttri.MaxHpVal, 150);
    EXPECT_EQ(unit.stUnit.nMaxMp, 70);
    EXPECT_EQ(unit.stUnit.nExtra, 9);
    // Another player: only its object.
    Send(0x220301, kOther, Ints({1, 300, 3, 2}));
    EXPECT_EQ(other->GetMaxHP(), 300);
    EXPECT_EQ(unit.stUnit.nMaxHp, 140);
    EXPECT_EQ(dynamic_cast<CPlayer*>(other.get())->GetPhyle(), 2);
    EXPECT_FALSE(MsgFight::OnPlayerAttriValues(0x220301, 99, Ints({1, 5}).data(), 8)) << "an absent player";

    // The full attributes replace; a record short of its 132 bytes is dropped.
    std::vector<int32_t> full(33, 0);
    for (int i = 1; i <= 14; ++i)
        full[size_t(i)] = i * 10;
    full[31] = 311;
    full[32] = 322;
    const std::vector<char> bytes = Ints(full);
    Send(0x220302, 0, std::vector<char>(bytes.begin(), bytes.begin() + 131));
    EXPECT_EQ(unit.stAttri.StrVal, 13);
    Send(0x220302, 0, bytes);
    EXPECT_EQ(unit.stAttri.StrVal, 10);
    EXPECT_EQ(unit.stAttri.MagDefVal, 140);
    EXPECT_EQ(control.m_vecAttriList[31], 311);
    EXPECT_EQ(control.m_vecAttriList[32], 322);
}

TEST_F(FightHandlers, DeathsAndRevivals) {
    // A pet death for a player without a pet changes nothing; the local player's pet dies without a record.
    Send(0x220004, 1, Ints({2, kOther}));
    CallOutPet();
    Send(0x220004, 1, Ints({2, kMe}));
    EXPECT_EQ(pet->GetHP(), 0);
    EXPECT_EQ(std::dynamic_pointer_cast<CPet>(pet)->GetPetState(), CPet::PET_DEAD);
    EXPECT_FALSE(pErrorReporter->IsFatal());

    // Players: dead, out of the fight targets, no target.
    std::weak_ptr<CBaseObject> otherRef = other;
    player->AddFightTarget(otherRef);
    Send(0x220004, 3, Ints({1, kOther, 1, kMe}));
    EXPECT_EQ(other->GetHP(), 100) << "a count beyond the records is dropped";
    Send(0x220004, 3, Ints({1, kOther, 1, kMe, 7, kMonster}));
    EXPECT_EQ(other->GetHP(), 0);
    EXPECT_EQ(dynamic_cast<CPlayer*>(other.get())->GetState(), 16);
    EXPECT_EQ(player->GetState(), 16);
    EXPECT_FALSE(player->IsFightTarget(otherRef));
    EXPECT_EQ(monster->GetHP(), 60) << "other kinds are skipped";

    // A revival elsewhere leaves place, state and HP.
    control.m_pFightUnitData->stUnit.nMaxHp = 150;
    float x0, y0, z0;
    me->GetPosition(&x0, &y0, &z0);
    Send(0x220100, 0, Ints({0, kMe, 1, 10, 30}));
    EXPECT_EQ(player->GetState(), 16);
    float x1, y1, z1;
    me->GetPosition(&x1, &y1, &z1);
    EXPECT_EQ(x1, x0);
    // At the given cell: standing (straight out of the dead state), HP 0 until healed, the record's maximum.
    Send(0x220100, 0, Ints({0, kMe, 0, 10, 30}));
    EXPECT_EQ(player->GetState(), 1);
    EXPECT_EQ(me->GetHP(), 0);
    EXPECT_EQ(me->GetMaxHP(), 150);
    float wx = 0, wy = 0;
    sceneControl->GridToWorld(10, 30, wx, wy);
    me->GetPosition(&x1, &y1, &z1);
    EXPECT_FLOAT_EQ(x1, wx);
    EXPECT_FALSE(MsgFight::OnFightPlayerRelive(0x220100, 0, Ints({0, 99, 0, 1, 1}).data(), 20));
    Send(0x220100, 0, Ints({0, kMe, 0}));
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(FightHandlers, ExperienceAcrossALevelAndLevelJumps) {
    PlayerFightUnitData& unit = *control.m_pFightUnitData;
    unit.stUnit.nLevel = 10;
    unit.nExp = 40;
    unit.nNextLevelExp = 100;
    unit.nFreePoint = 1;
    const int32_t popups = Popups(me);
    // 40 -> 90: a gain of 50 with its popup; the threshold becomes 100.
    Send(0x220103, 90, {});
    EXPECT_EQ(unit.nExp, 90);
    EXPECT_EQ(MsgFight::GetLevelThreshold(), 100);
    ASSERT_EQ(Popups(me), popups + 1);
    EXPECT_EQ(LastPopup(me).value, 50);
    EXPECT_NE(LastInfoLine().find("50"), std::string::npos) << LastInfoLine();
    // Two levels at once: ten free points more; 10 into the new level counts 10 to the boundary plus 10.
    Send(0x220106, 0, Ints({12, 300}));
    EXPECT_EQ(unit.stUnit.nLevel, 12);
    EXPECT_EQ(player->GetLevel(), 12);
    EXPECT_EQ(unit.nFreePoint, 11);
    Send(0x220103, 10, {});
    EXPECT_EQ(LastPopup(me).value, 20);
    EXPECT_EQ(MsgFight::GetLevelThreshold(), 300);
    // No gain: the text with 0 and no popup.
    const int32_t shown = Popups(me);
    Send(0x220103, 10, {});
    EXPECT_EQ(Popups(me), shown);
    EXPECT_NE(LastInfoLine().find("0"), std::string::npos) << LastInfoLine();
    // A level record cut short is dropped.
    Send(0x220106, 0, Ints({20}));
    EXPECT_EQ(unit.stUnit.nLevel, 12);

    Send(0x110011, 0, Ints({7}));
    EXPECT_EQ(unit.nFreePoint, 7);
    Send(0x110013, 42, {});
    EXPECT_FLOAT_EQ(charInfo.fValue64, 42.0f);
    Send(0x190005, kMe, Ints({3}));
    EXPECT_EQ(charInfo.nTitle, 3);
    // Another player's level, with its level-up effect.
    Send(0x220102, 1, Ints({kOther, 33, 0}));
    EXPECT_EQ(dynamic_cast<CPlayer*>(other.get())->GetLevel(), 33);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(FightHandlers, PropertyChangesAndCharacterValues) {
    // Type 9: the profession, or tip 2080013 for none; the making window takes the five values either way.
    Send(0x120015, 9, Ints({0, 2, 3, 4, 5}));
    EXPECT_EQ(gUIEquipMake.GetMakeSkillInfo().gatherLevel, 5);
    Send(0x120015, 9, Ints({2, 7, 7, 7}));
    EXPECT_EQ(gUIEquipMake.GetMakeSkillInfo().gatherLevel, 5) << "four values are one short: dropped";
    Send(0x120015, 6, Ints({0, 44}));
    EXPECT_EQ(gUIEquipMake.GetMakeSkillInfo().skillExp, 44);
    Send(0x120015, 7, Ints({55}));
    EXPECT_EQ(gUIEquipMake.GetMakeSkillInfo().makeLevel, 55);
    // Types 19 and 20 answer only for dialog kind 5.
    gUIEquipFenJie.SetLevel(1);
    gUIEquipFenJie.SetExp(1);
    Send(0x120015, 19, Ints({4, 9}));
    Send(0x120015, 20, Ints({4, 9}));
    EXPECT_EQ(gUIEquipFenJie.GetLevel(), 1);
    EXPECT_EQ(gUIEquipFenJie.GetExp(), 1);
    Send(0x120015, 19, Ints({5, 9}));
    Send(0x120015, 20, Ints({5, 8}));
    EXPECT_EQ(gUIEquipFenJie.GetLevel(), 9);
    EXPECT_EQ(gUIEquipFenJie.GetExp(), 8);
    Send(0x120015, 20, Ints({5}));
    EXPECT_EQ(gUIEquipFenJie.GetExp(), 8) << "one value where the type reads two";
    Send(0x120015, 4, Ints({321}));
    EXPECT_EQ(gUICollection.GetExp(), 321);
    Send(0x120015, 4, {});
    Send(0x120015, 13, {});
    // A new adventure title: its notice, and the note earned.
    Send(0x120015, 16, Ints({90017}));
    EXPECT_TRUE(gUIAdvent.IsOwned(90017));
    EXPECT_NE(Utf8(gUINoticeBoard.LastNotice()).find(GetErrorTextUtf8(3000422).substr(0, 9)), std::string::npos);

    // Character values: 199 is the last index; 200 is reported and not stored.
    Send(0x120025, 199, Ints({5}));
    EXPECT_EQ(control.m_nArrMyValues[199], 5);
    Send(0x120025, 200, Ints({6}));
    Send(0x120025, 0, {});
    EXPECT_EQ(control.m_nArrMyValues[0], 0);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(FightHandlers, TheLocalPlayersMpEnablesTheSkillBarSlotsItPaysFor) {
    // The fireball of level 1 costs 12 MP; slot 2 holds a potion, which MP never disables.
    ItemIconStyle plain;
    ItemIconBase* skill = ItemManager::AddItem(new ItemSkill(SkillRecord{10300, 0.0f, 0.0, 1, 0}, false), plain,
                                               ItemSlotPos{FST_SHORTCUT, 1});
    ItemBlock potion{};
    potion.itemId = 2001;
    potion.count = 1;
    ItemIconBase* drink = ItemManager::CreateWeaponVarItem(potion, plain, ItemSlotPos{FST_SHORTCUT, 2});
    ASSERT_NE(skill, nullptr);
    ASSERT_NE(drink, nullptr);
    me->SetMaxMP(100);
    me->SetMP(50);
    EXPECT_TRUE(skill->IsEnabled());
    const struct {
        int32_t change, mp;
        bool usable;
    } steps[] = {{-45, 5, false}, {6, 11, false}, {1, 12, true}, {30, 42, true}, {-42, 0, false}};
    for (const auto& step : steps) {
        Result(FightStream(3, kMonster, 0, 0).Target(1, kMe, 0, {{2, step.change}}));
        ASSERT_EQ(me->GetMP(), step.mp);
        EXPECT_EQ(skill->IsEnabled(), step.usable) << step.mp;
        EXPECT_TRUE(drink->IsEnabled()) << step.mp;
    }
}

TEST_F(FightHandlers, AClickOnAnObjectActsByItsKind) {
    CEGUI::Window* menu = Win("MaI/POPUP");
    ASSERT_NE(menu, nullptr);
    menu->hide();
    // A right click on another player: its menu at the cursor, and it becomes the target.
    sceneControl->SelectObject(WM_RBUTTONDOWN, other->GetEntity(), 120, 80);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FLOAT_EQ(menu->getXPosition().d_offset, 120.0f);
    EXPECT_EQ(player->GetAttackObject().lock(), other);
    menu->hide();
    // The same player keeping a stall: its goods are asked for instead (once while the request is locked).
    auto seller = std::dynamic_pointer_cast<CPlayer>(other);
    ASSERT_TRUE(seller);
    seller->SetInSale(true);
    sceneControl->SelectObject(WM_RBUTTONDOWN, other->GetEntity(), 120, 80);
    sceneControl->SelectObject(WM_RBUTTONDOWN, other->GetEntity(), 120, 80);
    ASSERT_EQ(CountSent(0x140204), 1u);
    EXPECT_EQ(client.sent.back().param, kOther);
    EXPECT_FALSE(menu->isVisible());
    seller->SetInSale(false);
    // A left click on a player only selects it.
    sceneControl->SelectObject(WM_LBUTTONUP, other->GetEntity(), 10, 10);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(pErrorReporter->IsFatal());
}
