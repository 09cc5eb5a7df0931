/*
 * Shared setup and cleanup for the item tests, which run the item code against a real window
 * layout while configuration messages are captured. SetUp installs a recording sender, then builds
 * the game control and the object manager; a test fills slots with items and reads back what was
 * sent through Sent(). A local player needs a display and is added only on request. TearDown
 * releases it all, because the item manager and the slot manager outlast a single test.
 */
#include "ItemFixture.h"

#include "shell/GameControlServices.h"

#include "ui/CeguiLayer.h"
#include "ui/Tooltips.h"
#include "ui/WidgetFactory.h"

#include "core/DcDatabase.h"
#include "engine/Entity.h"
#include "engine/SceneManager.h"

#include "OgreTestRoot.h"

#include <CEGUI/CEGUI.h>

namespace itemtest {

std::vector<SentConfig>& Sent() {
    static std::vector<SentConfig> sent;
    return sent;
}

namespace {

void Record(uint32_t id, int32_t param, const void* payload, int32_t length) {
    const auto* bytes = static_cast<const uint8_t*>(payload);
    // The bytes are copied, so a test can compare them after the caller's buffer is gone. A null
    // payload is stored as empty whatever its length says.
    Sent().push_back({id, param, std::vector<uint8_t>(bytes, bytes + (payload ? length : 0))});
}

} // namespace

void ItemTest::SetUp() {
    // The pool and the layout live for the whole run, under the root sheet, before the fixture notes its children.
    GetWndPool();
    if (!ui::FindWindow("ItemTest")) gpGUI->GetRootWindow()->addChild(ui::LoadLayout("ItemTest.layout"));
    uitest::GuiTest::SetUp();
    Sent().clear();
    SetClientConfigSender(&Record);
    m_control = new CGameControl();
    m_control->SetInWorld(true);
    m_objects = new CObjectManager();
    InstallWorldItemServices(); // as the controller's start installs them
}

bool ItemTest::EnterWithLocalPlayer() {
    if (!testing_ogre::StartOgre()) return false;
    // Built on the first call within a test and reused by later ones; without a display it stays
    // null, which TearDown accepts.
    if (!m_pScene) {
        m_pOgreScene = testing_ogre::g_root->createSceneManager();
        m_pScene = new SceneManager(m_pOgreScene, testing_ogre::g_window);
    }
    SDK::IEntity* entity = m_pScene->CreateEntity("role.1");
    std::weak_ptr<CBaseObject> me;
    m_objects->AddObject("role.1", entity, true, 5, me, true);
    return m_objects->GetMe() != nullptr;
}

void ItemTest::TearDown() {
    ItemManager::Clear();
    ItemSlotManager::ClearPlayerContainers();
    for (int32_t kind = 0; kind < FST_KIND_COUNT; ++kind)
        gItemSlotManager.ClearKind(kind);
    SetFightRecordCooldowns({});
    UIModuleManager::SetStuckIconIndex(0);
    // The objects go before the scene that created their entities, and that scene before the Ogre
    // scene manager it was built on.
    delete m_objects;
    delete m_pScene;
    m_pScene = nullptr;
    if (m_pOgreScene) testing_ogre::g_root->destroySceneManager(m_pOgreScene);
    m_pOgreScene = nullptr;
    delete m_control;
    SetClientConfigSender(nullptr);
    uitest::GuiTest::TearDown();
}

ItemBlock ItemTest::Block(uint16_t id, uint8_t count) {
    ItemBlock block{};
    block.itemId = id;
    block.count = count;
    return block;
}

ItemIconBase* ItemTest::Put(uint16_t id, uint8_t count, int32_t kind, int32_t index, bool group) {
    ItemIconStyle plain;
    ItemGroupIconStyle grouped;
    return ItemManager::CreateWeaponVarItem(Block(id, count), group ? static_cast<ItemIconStyle&>(grouped) : plain,
                                            ItemSlotPos{kind, index});
}

void ItemTest::CopyItemRow(int from, int id, const std::string& changes) {
    ASSERT_TRUE(OpenItemDb());
    // A table of its own per copy: the prepared record query keeps the item table busy, so nothing is dropped.
    const std::string copy = "copy" + std::to_string(id);
    // Copying 1001 to 1005 builds table copy1005, changes its row there and inserts it back into
    // item. The changes must not be empty, since they follow a comma, and a repeated id fails
    // while its copy table still exists.
    const std::string sql =
        "create temporary table " + copy + " as select * from item where ID = " + std::to_string(from) + "; update " +
        copy + " set ID = " + std::to_string(id) + ", " + changes + "; insert into item select * from " + copy;
    ASSERT_TRUE(ItemDb().Execute(sql.c_str())) << ItemDb().ErrorMessage();
}

CEGUI::String ItemTest::ImageOf(CEGUI::Window* window) {
    return window ? window->getProperty("Image") : CEGUI::String("(none)");
}

} // namespace itemtest
