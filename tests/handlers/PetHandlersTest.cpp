// The pet and mount replies as the dispatcher delivers them, over the interface and a real scene: the lists become
// items, a pet is called out (object, head frame) and taken back, its record changes with the server's values and
// skills, other players' pets come and go; payloads that do not add up are dropped.
#include "../gameui/SceneUiFixture.h"
#include "PetRecordBuilder.h"

#include "gameui/GameUIWnd.h"
#include "gameui/PetHeadFrame.h"
#include "gameui/UINoticeBoard.h"
#include "handlers/MsgPet.h"
#include "panels/UIPet2.h"
#include "shell/GameControlServices.h"

#include "core/Utility.h"
#include "items/Item.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "core/DcDatabase.h"
#include "world/FightEffectData.h"
#include "world/Pet.h"
#include "world/Player.h"

#include "ui/WidgetFactory.h"

#include <cstring>
#include <vector>

namespace {

using namespace gameuitest;
using namespace pettest;

// Puts records end to end in the order given, with nothing between them, as the list messages
// carry them.
std::vector<char> Join(const std::vector<std::vector<char>>& parts) {
    std::vector<char> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The values keep the machine's byte order, which matches the messages on a little-endian one. The
// empty case is skipped because an empty vector may give a null pointer, which memcpy must not get
// even for zero bytes.
std::vector<char> Ints(const std::vector<int32_t>& values) {
    std::vector<char> bytes(values.size() * 4);
    if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// The message has a fixed size of four 20-byte records, 80 bytes, with the id at 0 and the level
// at 4 of each; the third skill is written at 40 and 44. Records not given stay zero. More than
// four skills would fall outside the buffer.
std::vector<char> SkillList(const std::vector<Skill>& skills) {
    std::vector<char> bytes(80, 0);
    for (size_t i = 0; i < skills.size(); ++i) {
        Put(bytes, 20 * i, skills[i].id);
        Put(bytes, 20 * i + 4, skills[i].level);
    }
    return bytes;
}

// Reads a value straight from the pet's stored record. Offsets count from the fifth byte, so
// offset 62 reads byte 66. T must have the exact width of the field; the copy through memcpy
// avoids an unaligned read.
template <typename T> T Field(const ItemPet* pet, size_t offset) {
    T value{};
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&pet->GetRecord()) + 4 + offset, sizeof value);
    return value;
}

// Replies go through the real dispatcher into a live scene, and the tests then look at the items,
// slots, windows and scene objects that result. Items, the shown pet and the experience threshold
// are global, so TearDown has to put them back for the next test.
class PetHandlers : public SceneUiTest {
protected:
    void SetUp() override {
        SceneUiTest::SetUp();
        // A skip in the base class returns only from the base SetUp, so it has to be asked for
        // here before the scene is used.
        if (IsSkipped()) return;
        CreateWorldServices();
        ASSERT_TRUE(pUtl->LoadPets());
        ASSERT_TRUE(pUtl->LoadPetMounts());
        // A plain pointer into the object that me owns; it holds only as long as me does.
        player = dynamic_cast<CPlayer*>(me.get());
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override {
        // Parameter 0 takes back whichever pet is out. It goes first, while the pet's item and the
        // scene still exist. After a skipped SetUp no pet is shown and nothing is dispatched.
        if (gShownPetId != 0) Send(0x160006, 0, {});
        ItemManager::Clear();
        MsgPet::ResetForLogin();
        // A static that would otherwise carry one test's experience into the next.
        UIPet2::s_nExpThreshold = 0;
        SceneUiTest::TearDown();
    }
    // An empty payload arrives as a null pointer with length 0, the form the handlers get for
    // messages that are only a parameter.
    void Send(uint32_t id, int32_t param, const std::vector<char>& payload) {
        net.DispatchMsg(id, param, payload.empty() ? nullptr : payload.data(), int32_t(payload.size()));
    }
    // The parameter is the number of records, so the count and the length agree here; tests of a
    // wrong count call Send themselves. The default id is the list of carried pets.
    void List(const std::vector<Pet>& pets, uint32_t id = 0x100014) {
        std::vector<std::vector<char>> parts;
        for (const Pet& pet : pets)
            parts.push_back(PetBytes(pet));
        Send(id, int32_t(pets.size()), Join(parts));
    }
    // Container 10 holds the skills of the carried pets, four slots for each: the first pet starts
    // at 0, the second at 4. An empty slot gives 0.
    int32_t SkillAt(int32_t index) const {
        Item* item = gItemSlotManager.GetItem(10, index);
        return item ? item->GetId() : 0;
    }
    // The player holds the pet only weakly. The pointer returned keeps the pet alive as long as
    // the caller holds it, and is null when no pet follows.
    std::shared_ptr<CPet> FollowPet() const {
        return std::dynamic_pointer_cast<CPet>(player->GetFollowPetRef().lock());
    }
    CPlayer* player = nullptr;
};

} // namespace

// The name belongs to the frame around the slot, so it has to follow the icon both ways: cleared
// when the icon is detached, written again when the same icon returns.
TEST_F(PetHandlers, APetRowsFrameNamesItsPetUntilTheRowEmpties) {
    List({Pet{}});
    ItemSlot* slot = gItemSlotManager.GetSlot(FST_PET, 0);
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->GetItem(), nullptr);
    CEGUI::Window* frame = slot->GetWindow()->getParent();
    ASSERT_NE(frame, nullptr);
    CEGUI::Window* upper = FindChildById(frame, ui::kIdFrameUpper);
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(Utf8(upper->getText()), "Fox");
    // Detaching hands the icon over without destroying it, so the same one can be put back below.
    ItemIconBase* icon = slot->DetachIcon();
    EXPECT_TRUE(upper->getText().empty()) << "an empty row names nothing";
    slot->SetIcon(icon);
    EXPECT_EQ(Utf8(upper->getText()), "Fox");
}

TEST_F(PetHandlers, ListsMakeCarriedPetsTheirSkillsAndMounts) {
    Pet second;
    // Only records 1 and 3 carry a skill, which leaves gaps at 0 and 2 that the slots must not
    // copy.
    second.id = 5002;
    second.skills[1] = {70001, 1};
    second.skills[3] = {72001, 2};
    List({Pet{}, second});
    ASSERT_NE(UIPet2::FindPetById(5001), nullptr);
    EXPECT_EQ(UIPet2::GetPetIndexById(5002), 1);
    // Skills of records 1 and 3 fill the pet's first two skill slots.
    EXPECT_EQ(SkillAt(4), 70001);
    EXPECT_EQ(SkillAt(5), 72001);
    // The third slot stays empty: two skills fill two slots, wherever they stood in the record.
    EXPECT_EQ(SkillAt(6), 0);

    // Staying pets and a staying new pet make no items.
    const size_t items = ItemManager::Items().size();
    // Neither message may add an item, so the total is compared with the one taken just before.
    List({Pet{9001}}, 0x10001d);
    Send(0x160013, 0, PetBytes(Pet{9002}));
    EXPECT_EQ(ItemManager::Items().size(), items);
    // A carried new pet takes the next slot.
    Send(0x160014, 0, PetBytes(Pet{5003}));
    // Index 2 follows 5001 and 5002; the staying pets sent in between took no place.
    EXPECT_EQ(UIPet2::GetPetIndexById(5003), 2);

    // Mounts: one per slot, beyond the five slots dropped.
    std::vector<char> mounts(64 * 6, 0);
    // Each mount record is 64 bytes with its id at 4, so the ids run from 401 to 406 and the last
    // one is the sixth.
    for (int i = 0; i < 6; ++i)
        Put(mounts, 64 * i + 4, 401 + i);
    Send(0x10001e, 6, mounts);
    EXPECT_NE(UIPet2::FindMountById(405), nullptr);
    EXPECT_EQ(UIPet2::FindMountById(406), nullptr);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(PetHandlers, PayloadsThatDoNotAddUpAreDropped) {
    struct Case {
        const char* what;
        uint32_t id;
        int32_t count;
        std::vector<char> payload;
    };
    // The count is checked against the length as well as the length alone: two other pets need 2 *
    // 48 = 96 bytes and get 48, three take-backs need 12 and get 4. A negative count is refused
    // even though a whole record follows it.
    const Case cases[] = {
        {"a pet list one record short", 0x100014, 2, PetBytes(Pet{})},
        {"a pet list without payload", 0x100014, 1, {}},
        {"a new pet cut short", 0x160014, 0, std::vector<char>(339, 0)},
        {"a mount list with a negative count", 0x10001e, -1, std::vector<char>(64, 0)},
        {"a mount list of 63 bytes", 0x10001e, 1, std::vector<char>(63, 0)},
        {"a new mount cut short", 0x170011, 1, std::vector<char>(20, 0)},
        {"other pets short of the count", 0x160025, 2, std::vector<char>(48, 0)},
        {"other take-backs short of the count", 0x160026, 3, Ints({1})},
        {"other mounts short of the count", 0x170022, 2, std::vector<char>(64, 0)},
    };
    for (const Case& c : cases) {
        // The cases share one scene, so an item let in by one of them would also fail those after
        // it.
        Send(c.id, c.count, c.payload);
        EXPECT_TRUE(ItemManager::Items().empty()) << c.what;
    }
    // Six carried pets: the sixth lies beyond the container and is dropped.
    std::vector<Pet> six(6);
    for (int i = 0; i < 6; ++i)
        six[i].id = 5001 + i;
    List(six);
    // Pet 5005 is the fifth, at index 4, the last place; a list that is too long still delivers
    // the pets that fit.
    EXPECT_EQ(UIPet2::GetPetIndexById(5005), 4);
    EXPECT_EQ(UIPet2::FindPetById(5006), nullptr);
    // The pet bag size is logged, not fatal.
    Send(0x160015, 8, {});
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

// Both pets would use the scene key "pet.-1". The one already there wins, and dropping the
// newcomer must not take away the entity that the first pet still uses.
TEST_F(PetHandlers, ASecondShowReplyKeepsTheShownPetAndItsBody) {
    List({Pet{}});
    Send(0x160005, 5001, {});
    // Held for the whole test, so the first pet cannot be freed and its address reused by the
    // second, which would make the comparison meaningless.
    std::shared_ptr<CPet> first = FollowPet();
    ASSERT_TRUE(first);
    SDK::IEntity* body = first->GetEntity();
    ASSERT_NE(body, nullptr);
    Send(0x160005, 5001, {});
    EXPECT_EQ(FollowPet(), first) << "the key is taken: the new pet is dropped";
    EXPECT_EQ(scene->GetEntity("pet.-1"), body) << "the first pet keeps its entity";
    EXPECT_EQ(first->GetEntity(), body);
    // One frame is run so that a leftover of the dropped pet would be touched while the test still
    // watches.
    objects->Update(0.02f, 0.02f);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

// Follows one pet from the list to its take-back. Refusals and unknown ids come first, while
// nothing is shown, so that any effect of theirs would be seen.
TEST_F(PetHandlers, AShownPetFollowsFillsTheFrameAndGoesBack) {
    Pet pet;
    pet.hp = 500; // above its maximum: clamped
    List({pet});
    Send(0x160005, -3, {});
    EXPECT_EQ(gShownPetId, 0) << "a refusal";
    Send(0x160005, 7777, {});
    EXPECT_EQ(gShownPetId, 0) << "an unknown pet";

    Send(0x160005, 5001, {});
    EXPECT_EQ(gShownPetId, 5001);
    std::shared_ptr<CPet> follow = FollowPet();
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->GetMaxHP(), 120);
    // 500 was sent, but the maximum of 120 is the most the pet can show.
    EXPECT_EQ(follow->GetHP(), 120);
    EXPECT_TRUE(Win("PETICON")->isVisible());
    EXPECT_EQ(Utf8(Win("PETICON/NAME")->getText()), "Fox");
    EXPECT_EQ(Utf8(Win("PETICON/BAR2/MPVAL")->getText()), "90/150");
    EXPECT_EQ(UIPet2::s_nExpThreshold, 100);
    EXPECT_FALSE(Win("PETICON/HEAD")->getProperty("Image").empty());

    // A take-back of another pet is refused; 0 takes back the shown one.
    Send(0x160006, 5002, {});
    EXPECT_EQ(gShownPetId, 5001);
    Send(0x160006, 0, {});
    EXPECT_EQ(gShownPetId, 0);
    EXPECT_TRUE(player->GetFollowPetRef().expired());
    EXPECT_FALSE(Win("PETICON")->isVisible());
    // The player's reference and the scene's object table are separate; this looks the pet up by
    // its key to see that it left the scene too.
    std::weak_ptr<CBaseObject> gone;
    objects->GetObject("pet.-1", gone);
    EXPECT_TRUE(gone.expired());
}

// Each change must reach the stored record, and for the hit points the pet in the scene as well.
// The three skills are there for the character change at the end.
TEST_F(PetHandlers, TheShownPetsValuesChange) {
    Pet pet;
    pet.skills[0] = {70001, 1};
    pet.skills[1] = {70002, 1};
    pet.skills[2] = {70003, 1};
    List({pet});
    Send(0x160005, 5001, {});
    ItemPet* item = UIPet2::FindPetById(5001);
    ASSERT_NE(item, nullptr);

    struct Attri {
        int32_t type, value;
        bool notice;
        const char* text;
    };
    // Type 2 falls from 10 to 8 without a notice, then rises to 11 and tells the gain, 11 - 8 = 3.
    // The maximum (type 0) goes to 200 before the current hit points (type 1) go to 150, which
    // lies above the old maximum of 120.
    const Attri changes[] = {
        {2, 8, false, ""}, {2, 11, true, "3"}, {3, 20, false, ""}, {0, 200, false, ""}, {1, 150, false, ""}};
    int32_t growth = 10;
    for (const Attri& change : changes) {
        // The board's counter is not reset between cases, so only the difference counts.
        const int shown = gUINoticeBoard.ShownCount();
        Send(0x160033, 0, Ints({5001, change.type, change.value}));
        EXPECT_EQ(gUINoticeBoard.ShownCount() - shown, change.notice ? 1 : 0) << change.type << " " << change.value;
        if (change.notice)
            EXPECT_NE(Utf8(gUINoticeBoard.LastNotice()).find(change.text), std::string::npos)
                << Utf8(gUINoticeBoard.LastNotice());
        // Remembers the last type 2 value, 11, for the check of the record after the loop.
        if (change.type == 2) growth = change.value;
    }
    EXPECT_EQ(Field<uint16_t>(item, 62), growth);
    EXPECT_EQ(Field<int16_t>(item, 66), 20);
    EXPECT_EQ(FollowPet()->GetMaxHP(), 200);
    EXPECT_EQ(FollowPet()->GetHP(), 150);

    // Experience: the first gain counts from the remembered threshold once it is below the next level.
    UIPet2::s_nExpThreshold = 50;
    Send(0x160032, 5001, Ints({30}));
    EXPECT_EQ(Field<int32_t>(item, 44), 30);
    // The gain moves the threshold from the 50 set above back to the 100 that showing this pet
    // gives.
    EXPECT_EQ(UIPet2::s_nExpThreshold, 100);

    // A character change keeps the first skill only.
    Send(0x1600a6, 4, {});
    EXPECT_EQ(Field<int32_t>(item, 52), 4);
    EXPECT_EQ(item->GetRecord().skills[0].skillId, 70001);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(item->GetRecord().skills[i].skillId, 0) << i;
    EXPECT_EQ(SkillAt(0), 70001);
    EXPECT_EQ(SkillAt(1), 0);
    EXPECT_EQ(SkillAt(2), 0);
}

// The cases build on one another: each list is compared with what the one before left in the
// record. The record takes every skill of the list, while the slots and the notice follow one
// change for each message.
TEST_F(PetHandlers, ASkillListTellsItsFirstChangeAndKeepsAllRecords) {
    Pet pet;
    pet.skills[0] = {70001, 1};
    List({pet});
    Send(0x160005, 5001, {});
    ItemPet* item = UIPet2::FindPetById(5001);
    ASSERT_NE(item, nullptr);
    struct Case {
        const char* what;
        std::vector<Skill> list;
        int32_t slot1, slot2;
        int notices;
    };
    // In the second list 70002 gets an item and a notice, while 70003 enters the record only. In
    // the third the notice is for 70001 going from level 1 to 2, and 70003 still has no item.
    const Case cases[] = {
        {"the same list tells nothing", {{70001, 1}}, 0, 0, 0},
        {"two new skills: only the first is made", {{70001, 1}, {70002, 1}, {70003, 1}}, 70002, 0, 1},
        {"a level up of a known skill", {{70001, 2}, {70002, 1}, {70003, 1}}, 70002, 0, 1},
    };
    for (const Case& c : cases) {
        const int shown = gUINoticeBoard.ShownCount();
        Send(0x160045, 0, SkillList(c.list));
        EXPECT_EQ(SkillAt(1), c.slot1) << c.what;
        EXPECT_EQ(SkillAt(2), c.slot2) << c.what;
        EXPECT_EQ(gUINoticeBoard.ShownCount() - shown, c.notices) << c.what;
        for (size_t i = 0; i < c.list.size(); ++i)
            EXPECT_EQ(item->GetRecord().skills[i].skillId, c.list[i].id) << c.what;
    }
    EXPECT_EQ(gItemSlotManager.GetItem(10, 0)->GetLevel(), 2);
    // One byte short of the 80. Had the zeros been taken, skill 70002 would be gone from the
    // record.
    Send(0x160045, 0, std::vector<char>(79, 0));
    EXPECT_EQ(item->GetRecord().skills[1].skillId, 70002) << "a short list is dropped";
}

// Mount ids lie at 4 of each 64-byte record, here at 4 and 68. The steps depend on each other:
// mount 401 must be ridden when it is removed, and the gap it leaves decides where 403 goes.
TEST_F(PetHandlers, MountsRideTransformAndGo) {
    std::vector<char> mounts(128, 0);
    Put(mounts, 4, 401);
    Put(mounts, 68, 402);
    Send(0x10001e, 2, mounts);
    Send(0x170002, 401, {});
    EXPECT_TRUE(player->IsRiding());
    EXPECT_EQ(UIPet2::s_byMountFlag, 1);

    // The reply's countdown is the length the request took from the selected mount.
    gUIPet2.m_nTransformLength = -1;
    gUIPet2.m_nTransformSeconds = 30;
    Send(0x170006, -9, {});
    EXPECT_EQ(gUIPet2.m_nTransformLength, -1) << "an unlisted refusal";
    Send(0x170006, 0, {});
    // The request's 30 seconds, kept in milliseconds. The reply itself carries no length.
    EXPECT_EQ(gUIPet2.m_nTransformLength, 30000);

    // The ridden mount removed: the player dismounts and the later mount moves up.
    Send(0x170001, 401, {});
    EXPECT_FALSE(player->IsRiding());
    EXPECT_EQ(gRiddenMountId, 0);
    EXPECT_EQ(UIPet2::FindMountById(401), nullptr);
    // Container 9 holds the mounts without gaps: 402 moves from slot 1 to 0, so the new mount 403
    // lands in slot 1.
    EXPECT_EQ(gItemSlotManager.GetItem(9, 0), UIPet2::FindMountById(402));

    std::vector<char> added(64, 0);
    Put(added, 4, 403);
    Send(0x170011, 1, added);
    EXPECT_EQ(gItemSlotManager.GetItem(9, 1), UIPet2::FindMountById(403));
}

// Other players are found by id, so the test gives one the id 7. Their pets stand in the scene
// under the negated owner id, "pet.-7".
TEST_F(PetHandlers, OtherPlayersPetsAndMounts) {
    std::weak_ptr<CBaseObject> other;
    objects->AddObject("role.7", scene->CreateEntity("role.7"), true, 5, other, false);
    ASSERT_TRUE(other.lock());
    other.lock()->SetID(7);
    // A 48-byte record with the pet's kind at 8, the owner at 12 and the name from 16; the zeros
    // after "Pup" end the name.
    std::vector<char> visible(48, 0);
    Put(visible, 8, 301);
    Put(visible, 12, 7);
    std::memcpy(visible.data() + 16, "Pup", 3);
    // An owner that is not in the scene is skipped.
    std::vector<char> absent = visible;
    Put(absent, 12, 8);
    // The absent owner comes second and the list still counts as whole; pet 7 must appear and
    // "pet.-8" must not.
    Send(0x160025, 2, Join({visible, absent}));
    std::weak_ptr<CBaseObject> pet, none;
    objects->GetObject("pet.-7", pet);
    objects->GetObject("pet.-8", none);
    ASSERT_TRUE(pet.lock());
    EXPECT_TRUE(none.expired());
    EXPECT_EQ(Utf8(pet.lock()->GetNameTagText()), "Pup");
    // Owner 0 has no pet here, and meeting it first must not stop the take-back for 7.
    Send(0x160026, 2, Ints({0, 7}));
    // Emptied before the lookup, so that the check speaks of what is found now and not of the
    // pointer taken earlier.
    pet.reset();
    objects->GetObject("pet.-7", pet);
    EXPECT_TRUE(pet.expired());

    std::vector<char> ride(64, 0);
    // The rider's id stands at 0 and the mount's at 4. Dismounting needs the rider's id alone.
    Put(ride, 0, 7);
    Put(ride, 4, 401);
    Send(0x170022, 1, ride);
    auto* rider = dynamic_cast<CPlayer*>(other.lock().get());
    ASSERT_NE(rider, nullptr);
    EXPECT_TRUE(rider->IsRiding());
    Send(0x170023, 1, Ints({7}));
    EXPECT_FALSE(rider->IsRiding());
}

TEST_F(PetHandlers, ALevelUpPlaysItsEffectOnTheFollowingPet) {
    // The database is shared by the class, so it is closed and opened on the media folder's file
    // before the effect data is made.
    CFightEffectData::Database().Close();
    ASSERT_TRUE(CFightEffectData::Database().Open(SH_MEDIA_ROOT "/Fight.dc", DC_OPEN_READONLY, true));
    auto fightData = std::make_unique<CFightEffectData>();
    // The particle's name begins with the pet's address in decimal, which ties the effect to that
    // one object; the pet must stay alive while it is looked up.
    auto effectOn = [&](CBaseObject* pet) {
        // Row 1 of NormalEffect on the pet's body.
        return scene->HasParticle(std::to_string(reinterpret_cast<uintptr_t>(pet)) + "Effect/Sparkle0");
    };
    Pet own;
    List({own});
    Send(0x160005, 5001, {});
    std::shared_ptr<CPet> follow = FollowPet();
    ASSERT_TRUE(follow);
    // Checked before the reply too, so that the effect seen afterwards can only come from it.
    EXPECT_FALSE(effectOn(follow.get()));
    Send(0x160031, 0, PetBytes(own));
    EXPECT_TRUE(effectOn(follow.get())) << "the own pet";

    // Another player's pet, for a player the controller keeps a record of.
    std::weak_ptr<CBaseObject> other;
    objects->AddObject("role.7", scene->CreateEntity("role.7"), true, 5, other, false);
    other.lock()->SetID(7);
    // The level-up of another player's pet needs this record; player 8 in the same message has
    // none and is passed over.
    auto* record = new sql_load_char_list_t();
    record->nId = 7;
    control.StorePlayerInfo(record);
    std::vector<char> visible(48, 0);
    Put(visible, 8, 301);
    Put(visible, 12, 7);
    Send(0x160025, 1, visible);
    std::weak_ptr<CBaseObject> pet;
    objects->GetObject("pet.-7", pet);
    ASSERT_TRUE(pet.lock());
    // Two entries of three values, each beginning with the player's id.
    Send(0x160041, 2, Ints({7, 0, 0, 8, 0, 0}));
    EXPECT_TRUE(effectOn(pet.lock().get())) << "the pet of player 7; player 8 has no record";
    // The effect data goes before the database it was made over is closed.
    fightData.reset();
    CFightEffectData::Database().Close();
}

TEST_F(PetHandlers, TheHeadFrameAndItsMenu) {
    // A second pet's frame lets go of the first head picture.
    gpGameUIWnd->RefreshPetFrame(301);
    gpGameUIWnd->RefreshPetFrame(302);
    // The frame keeps the shown pet's number in the window's user data, as an integer in the
    // pointer; null means that no pet is shown.
    EXPECT_EQ(intptr_t(Win("PETICON")->getUserData()), 302);
    gpGameUIWnd->ResetPetFrame();
    EXPECT_FALSE(Win("PETICON")->isVisible());
    EXPECT_EQ(Win("PETICON")->getUserData(), nullptr);
    gpGameUIWnd->ResetPetFrame(); // nothing shown: only hidden
    EXPECT_FALSE(Win("PETICON")->isVisible());

    // The menu stays where it opened; its item without a shown pet sends nothing.
    gpGameUIWnd->ShowPetPopup(CEGUI::Vector2f(100, 120));
    gpGameUIWnd->ShowPetPopup(CEGUI::Vector2f(300, 320));
    EXPECT_FLOAT_EQ(Win("Pet/POPUP")->getXPosition().d_offset, 100.0f);
    Click("Pet/menu0");
    EXPECT_EQ(CountSent(0x160006), 0u);
    // An open menu keeps its place, so it is hidden before the second half opens it afresh.
    gpGameUIWnd->HidePetPopup();
    EXPECT_FALSE(Win("Pet/POPUP")->isVisible());

    List({Pet{}});
    Send(0x160005, 5001, {});
    gpGameUIWnd->ShowPetPopup(CEGUI::Vector2f(100, 120));
    Click("Pet/menu0");
    Click("Pet/menu0");
    // No reply is dispatched between the clicks, so the first request is still waiting when the
    // second click comes.
    EXPECT_EQ(CountSent(0x160006), 1u) << "the second click waits for the answer";
}
