// The fixture of the move and mouse tests: the item test interface with every slot registered, a full bag and a
// storage, the routes, a scripted network client that records what is sent, and the item move services emptied.
#pragma once

#include "ItemFixture.h"

#include "handlers/MsgRoutes.h"
#include "items/ItemExchange.h"
#include "items/ItemMoveServices.h"
#include "net/NetMgr.h"
#include "ui/OgreCegui.h"

#include "../net/NetTestSupport.h"

#include <CEGUI/CEGUI.h>

#include <cstring>
#include <string>

namespace itemtest {

// The int32 at a payload offset (0 past its end).
inline int32_t PayloadInt32(const std::string& payload, size_t at = 0) {
    int32_t value = 0;
    if (payload.size() >= at + 4) std::memcpy(&value, payload.data() + at, 4);
    return value;
}

class ItemMoveTest : public ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        gItemSlotManager.RegisterAllSlots();
        gItemSlotManager.SetContainerCapacities(101, 0, 20);
        InstallMsgRoutes();
        net.SetClientForTest(&client, true);
        // Configuration messages go out through the network client too.
        SetClientConfigSender(nullptr);
        pErrorReporter->ResetForTest();
        gItemMoveServices = ItemMoveServices();
        ItemExchange::OnMoveAnswered();
    }
    void TearDown() override {
        if (gpGUI) gpGUI->CloseDialogs(false);
        gItemMoveServices = ItemMoveServices();
        net.SetClientForTest(nullptr, false);
        ItemTest::TearDown();
    }
    static ItemSlot* Slot(int32_t kind, int32_t index) { return gItemSlotManager.GetSlot(kind, index); }
    static CEGUI::Window* DialogShown() {
        for (CEGUI::Window* dialog : gpGUI->GetDialogs())
            if (dialog->isVisible()) return dialog;
        return nullptr;
    }

    NetMgr net;
    FakeNetClient client;
};

} // namespace itemtest
