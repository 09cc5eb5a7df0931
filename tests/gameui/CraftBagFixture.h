// The crafting dialogs' tests: the game interface of GameUiFixture.h with a bag of 25 slots, the player's money and
// vitality, items put into the bag as the role's item list puts them, and the texts the dialogs and tips show.
#pragma once

#include "GameUiFixture.h"

#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"

#include <CEGUI/widgets/Listbox.h>

#include <string>

namespace gameuitest {

class CraftBagTest : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        if (!Win("BaG/Pane0")) {
            m_pPane = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "BaG/Pane0");
            gpGUI->GetRootWindow()->addChild(m_pPane);
        }
        gItemSlotManager.SetBagCapacity(25);
        control.m_stMyCharInfo = new MyCharInfo();
    }
    void TearDown() override {
        ItemManager::Clear();
        ItemSlotManager::ClearPlayerContainers();
        if (m_pPane) CEGUI::WindowManager::getSingleton().destroyWindow(m_pPane);
        GameUiTest::TearDown();
    }
    void SetMoneyAndVitality(int64_t money, int32_t vitality, int32_t limit) {
        control.m_stMyCharInfo->llMoney = money;
        control.m_nVitality = vitality;
        control.m_nVitalityLimit = limit;
    }
    static void PutInBag(uint16_t id, uint8_t count, int32_t index) {
        ItemBlock block{};
        block.itemId = id;
        block.count = count;
        ASSERT_NE(ItemManager::CreateWeaponVarItem(block, ItemIconStyle(), ItemSlotPos{FST_BAG, index}), nullptr);
    }
    static std::string Text(const char* name) { return Utf8(Win(name)->getText()); }
    static bool Enabled(const char* name) { return !Win(name)->isDisabled(); }
    // True when the newest chat line holds the text of that id (the tips land there).
    static bool LastChatLineIs(int32_t textId) {
        auto* list = dynamic_cast<CEGUI::Listbox*>(Win("CHT/LIST"));
        if (!list || list->getItemCount() == 0) return false;
        const std::string line = Utf8(list->getListboxItemFromIndex(list->getItemCount() - 1)->getText());
        return line.find(GetErrorTextUtf8(textId)) != std::string::npos;
    }

private:
    CEGUI::Window* m_pPane = nullptr;
};

} // namespace gameuitest
