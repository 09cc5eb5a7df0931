// The item tests' interface: the null-renderer GUI with the item test layout loaded once, the sample databases, a
// client in the world with a local player, and the configuration messages it would send.
#pragma once

#include "GuiTest.h"

#include "core/DebugLog.h"

#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemMouse.h"
#include "items/ItemSlotManager.h"

#include "shell/GameControl.h"
#include "world/BaseObject.h"
#include "world/ObjectManager.h"

#include <memory>
#include <vector>

namespace itemtest {

struct SentConfig {
    uint32_t id;
    int32_t param;
    std::vector<uint8_t> payload;
};
std::vector<SentConfig>& Sent();

// The scene entry makes the local player known to the object manager; until the world objects do it themselves,
// this one stands in for that step.
class TestObjectManager : public CObjectManager {
public:
    void EnterWithLocalPlayer() {
        m_me = std::make_shared<CBaseObject>();
        m_pMe = m_me;
    }
    void Leave() {
        m_me.reset();
        m_pMe.reset();
    }

private:
    std::shared_ptr<CBaseObject> m_me;
};

class ItemTest : public uitest::GuiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A server item of that id and count.
    static ItemBlock Block(uint16_t id, uint8_t count);
    // The item and icon in a slot, through the manager as the handlers do.
    static ItemIconBase* Put(uint16_t id, uint8_t count, int32_t kind, int32_t index, bool group = false);
    static CEGUI::String ImageOf(CEGUI::Window* window);

    CGameControl* m_control = nullptr;
    TestObjectManager* m_objects = nullptr;
};

} // namespace itemtest
