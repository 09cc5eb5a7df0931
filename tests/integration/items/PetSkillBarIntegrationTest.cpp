// A pet skill dragged with the mouse onto the pet skill bar in a real client window against the test server: the
// bar takes it only for the pet that is called out and shown in the pet panel, the request names the skill and the
// bar position, and the server's answer sets the skill into that pet's record.
#include "../ItemWindow.h"

#include "gameui/PetHeadFrame.h"
#include "handlers/MsgPet.h"
#include "handlers/MsgRoutes.h"
#include "items/Item.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "net/NetMgr.h"
#include "panels/UIPet2.h"
#include "shell/GameControlServices.h"
#include "ui/CeguiLayer.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kSkillSet = 0x160062;
constexpr int32_t kSkill = 72001;

PetRecord MakePet(int32_t id, int32_t kind) {
    PetRecord record{};
    record.instanceId = id;
    record.baseId = kind;
    return record;
}

// A stand-in window of the item test sheet shown at a place of the test window.
CEGUI::Window* ShowAt(const char* name, float x, float y) {
    CEGUI::Window* window = ui::FindWindow(name);
    if (!window) return nullptr;
    ui::FindWindow("ItemTest")->addChild(window);
    window->setPosition(CEGUI::UVector2(CEGUI::UDim(0, x), CEGUI::UDim(0, y)));
    window->show();
    return window;
}

TEST(PetSkillBarIntegration, TheBarTakesASkillOnlyForTheCalledOutShownPet) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (DISPLAY is not set)";
    integration::ItemRoad road;
    ASSERT_TRUE(road.Open("PetSkillBarTestWindow", {"--no-default", "--scenario", SH_PETS_SCENARIO}));
    HWND window = road.window;
    NetMgr& net = road.net;
    // The pet list's row template, which the pet panel's rows are copied from.
    ui::FindWindow("ItemTest/Hidden")
        ->addChild(CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "Pet/Pet1Panel"));
    CEGUI::Window* skills = ShowAt("PETLIST/Skill", 40, 300);
    CEGUI::Window* bar = ShowAt("PSk/BAR4", 400, 300);
    ASSERT_TRUE(skills && bar);

    InstallMsgRoutes();
    InstallItemMoveServices();
    auto pollUntil = [&](auto done) { return integration::PollNetUntil(net, done, 300); };

    gItemSlotManager.RegisterAllSlots();
    ASSERT_NE(ItemManager::CreatePetItem(MakePet(5001, 301), ItemIconStyle(), {FST_PET, 0}, true), nullptr);
    ASSERT_NE(ItemManager::CreatePetItem(MakePet(5002, 302), ItemIconStyle(), {FST_PET, 1}, true), nullptr);
    PetSkillRecord skill{};
    skill.skillId = kSkill;
    ItemIconStyle draggable;
    draggable.draggable = true;
    ItemIconBase* icon = ItemManager::CreatePetSkillItem(skill, draggable, {FST_PET_SKILL, 0});
    ASSERT_NE(icon, nullptr);
    integration::PumpAndRender(3);
    auto barSkill = [] {
        Item* item = gItemSlotManager.GetItem(FST_PET_SKILL_BAR, 4);
        return item ? item->GetId() : 0;
    };
    auto setSkill = [](int32_t petId) {
        return petrecord::Get<int32_t>(UIPet2::FindPetById(petId)->GetRecord(), petrecord::kSetSkills);
    };

    // Fox 5001 is called out; the panel shows the other pet: the bar refuses, nothing is asked.
    ASSERT_TRUE(MsgPet::SendPetShow(5001));
    ASSERT_TRUE(pollUntil([] { return GetItemCounters().calledPetId == 5001; }));
    UIPet2::SelectRow(2);
    integration::DragIconTo(window, icon, bar);
    EXPECT_FALSE(net.IsMsgLocked(kSkillSet));
    EXPECT_EQ(barSkill(), 0);

    // The panel shows the called-out fox: the bar shows the skill at once and asks for position 0 (pane 4).
    UIPet2::SelectRow(1);
    integration::DragIconTo(window, icon, bar);
    EXPECT_EQ(barSkill(), kSkill) << "shown at once";
    EXPECT_TRUE(net.IsMsgLocked(kSkillSet));
    EXPECT_EQ(UIPet2::s_nSkillSetBody[0], kSkill);
    EXPECT_EQ(UIPet2::s_nSkillSetBody[1], 0);
    // The server's answer repeats the body: the fox's record has the skill at position 0, the other pet has not.
    ASSERT_TRUE(pollUntil([&] { return !net.IsMsgLocked(kSkillSet); }));
    EXPECT_EQ(setSkill(5001), kSkill);
    EXPECT_EQ(setSkill(5002), 0);

    // Taken back, no pet is out: the bar refuses again.
    ASSERT_TRUE(MsgPet::SendPetTakeBack());
    ASSERT_TRUE(pollUntil([] { return GetItemCounters().calledPetId == 0; }));
    gItemSlotManager.GetSlot(FST_PET_SKILL_BAR, 4)->ClearIcon();
    integration::DragIconTo(window, icon, bar);
    EXPECT_FALSE(net.IsMsgLocked(kSkillSet));
    EXPECT_EQ(barSkill(), 0);
}

} // namespace
