/*
 * Builds and takes down the client a panel test runs in, and turns lists of item ids into the role
 * item list message and back. SetUp makes the interface first, then the controller, object
 * manager, message routes and services, and the windows last. FillBag dispatches its message
 * through those routes like a server frame, and BagIds reads the outcome from the shared slot
 * manager. Panels and item managers are globals that outlive a test, so TearDown empties them
 * before deleting the controller.
 */
#include "PanelFixture.h"

#include "gameui/CharacterWnd.h"
#include "handlers/MsgRoutes.h"
#include "items/Item.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "panels/UIBag.h"
#include "panels/UIStorage.h"
#include "shell/GameControl.h"
#include "shell/GameControlServices.h"
#include "ui/WidgetFactory.h"
#include "world/ObjectManager.h"

namespace paneltest {

void PanelTest::SetUp() {
    GetWndPool();
    uitest::GuiTest::SetUp();
    m_control = new CGameControl();
    m_control->SetInWorld(true);
    m_objects = new CObjectManager();
    m_control->m_stMyCharInfo = new MyCharInfo();
    InstallMsgRoutes();
    InstallPanelServices(); // as the game interface's set-up installs them
    net.SetClientForTest(&client, true);
    ASSERT_TRUE(gUIBag.Create());
    ASSERT_TRUE(gUIStorage.Create());
    ASSERT_TRUE(InitCharacterUI());
}

void PanelTest::TearDown() {
    net.UnlockMsg(UIBag::kSortMsg);
    CloseCharacterWindow();
    gUIBag.Hide();
    gUIStorage.Hide();
    gUIBag.Reset();
    ItemManager::Clear();
    ItemSlotManager::ClearPlayerContainers();
    for (int32_t kind = 0; kind < FST_KIND_COUNT; ++kind)
        gItemSlotManager.ClearKind(kind);
    net.SetClientForTest(nullptr, false);
    delete m_objects;
    delete m_control;
    uitest::GuiTest::TearDown();
}

void PanelTest::FillBag(const std::vector<uint32_t>& ids, int32_t storageCapacity,
                        const std::vector<uint32_t>& storage) {
    // The count precedes the records, so the used slots are counted in a pass of their own. Ids
    // {2001, 0, 2002} give count 2 and records for slots 0 and 2; the slot is one byte, so indexes
    // must stay below 256.
    auto records = [](ItemList& list, const std::vector<uint32_t>& items) {
        int32_t count = 0;
        for (uint32_t id : items)
            count += id != 0;
        list.I32(count);
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] != 0) list.Item(uint8_t(i), items[i], 1);
    };
    ItemList list;
    list.I32(int32_t(ids.size()));
    records(list, ids);
    list.I32(0).I32(0).I32(storageCapacity);
    records(list, storage);
    Receive(0x140004, 0, list.bytes);
}

std::vector<uint32_t> PanelTest::BagIds(int32_t kind) {
    const int32_t capacity =
        kind == FST_BAG ? gItemSlotManager.GetBagCapacity() : gItemSlotManager.GetStorageCapacity();
    std::vector<uint32_t> ids;
    // Empty slots are pushed as 0 to keep each id at its slot's index.
    for (int32_t i = 0; i < capacity; ++i) {
        ::Item* item = gItemSlotManager.GetItem(kind, i);
        ids.push_back(item ? uint32_t(item->GetId()) : 0);
    }
    return ids;
}

std::vector<SentFrame> PanelTest::SentOf(uint32_t id) const {
    std::vector<SentFrame> frames;
    for (const SentFrame& frame : client.sent)
        if (frame.id == id) frames.push_back(frame);
    return frames;
}

} // namespace paneltest
