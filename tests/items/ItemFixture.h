// The item tests' interface: the null-renderer GUI with the item test layout loaded once, the sample databases, a
// client in the world (with its local player when a test needs one), and the configuration messages it would send.
#pragma once

#include "GuiTest.h"

#include "core/DebugLog.h"

#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemMouse.h"
#include "items/ItemSlotManager.h"

#include "shell/GameControl.h"
#include "world/ObjectManager.h"

#include <memory>
#include <string>

namespace Ogre {
class SceneManager;
}
class SceneManager;
#include <vector>

namespace itemtest {

struct SentConfig {
    uint32_t id;
    int32_t param;
    std::vector<uint8_t> payload;
};
std::vector<SentConfig>& Sent();

class ItemTest : public uitest::GuiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A server item of that id and count.
    static ItemBlock Block(uint16_t id, uint8_t count);
    // The item and icon in a slot, through the manager as the handlers do.
    static ItemIconBase* Put(uint16_t id, uint8_t count, int32_t kind, int32_t index, bool group = false);
    static CEGUI::String ImageOf(CEGUI::Window* window);
    // A copy of a row of the in-memory item.dc under another id with some columns changed (SQL assignments); the
    // test closes the database again to drop it.
    static void CopyItemRow(int from, int id, const std::string& changes);
    // The local player enters the scene, as the scene entry registers it (its entity needs Ogre: false without a
    // display).
    bool EnterWithLocalPlayer();

    CGameControl* m_control = nullptr;
    CObjectManager* m_objects = nullptr;

private:
    Ogre::SceneManager* m_pOgreScene = nullptr;
    SceneManager* m_pScene = nullptr;
};

} // namespace itemtest
