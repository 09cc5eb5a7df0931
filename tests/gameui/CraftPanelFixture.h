// A crafting panel's test over a real scene: the bag's first pane with 25 slots, a player with money and vitality,
// and the player's containers emptied after each test.
#pragma once

#include "SceneUiFixture.h"

#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"

namespace gameuitest {

class CraftPanelTest : public SceneUiTest {
protected:
    void SetUp() override {
        SceneUiTest::SetUp();
        if (IsSkipped()) return;
        if (!Win("BaG/Pane0")) {
            m_pPane = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "BaG/Pane0");
            gpGUI->GetRootWindow()->addChild(m_pPane);
        }
        gItemSlotManager.SetBagCapacity(25);
        control.m_stMyCharInfo = new MyCharInfo();
        control.m_stMyCharInfo->llMoney = 10000;
        control.m_nVitality = 50;
    }
    void TearDown() override {
        ItemManager::Clear();
        ItemSlotManager::ClearPlayerContainers();
        if (m_pPane) CEGUI::WindowManager::getSingleton().destroyWindow(m_pPane);
        SceneUiTest::TearDown();
    }
    static std::string Text(const char* name) { return Utf8(Win(name)->getText()); }
    static bool Enabled(const char* name) { return !Win(name)->isDisabled(); }

    CEGUI::Window* m_pPane = nullptr;
};

} // namespace gameuitest
