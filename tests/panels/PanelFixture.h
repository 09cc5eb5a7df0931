// The panel tests' client: the null-renderer interface with the game's layouts, the bag and storage modules bound to
// their windows, the character window set up, a controller with the role's records and a scripted network client
// whose sent frames the tests read. Items reach the containers as the role item list puts them there.
#pragma once

#include "GuiTest.h"

#include "../net/NetTestSupport.h"

#include "net/NetMgr.h"

#include <cstdint>
#include <string>
#include <vector>

class CGameControl;
class CObjectManager;
class CUtility;

namespace paneltest {

// The role item list of 0x140004: capacities, counts and records {u8 slot, u32 id << 16 | count << 8 | flag}.
struct ItemList {
    std::string bytes;
    ItemList& I32(int32_t v) {
        bytes.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    ItemList& Item(uint8_t slot, uint32_t id, uint32_t count) {
        bytes.push_back(char(slot));
        return I32(int32_t(id << 16 | count << 8));
    }
};

class PanelTest : public uitest::GuiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void Receive(uint32_t id, int32_t param, const std::string& payload = "") {
        net.DispatchMsg(id, param, payload.data(), int32_t(payload.size()));
    }
    // A bag of that capacity holding item ids by index (0 for an empty slot), through the role item list.
    void FillBag(const std::vector<uint32_t>& ids, int32_t storageCapacity = 0,
                 const std::vector<uint32_t>& storage = {});
    // The item ids of the bag by index (0 for an empty slot).
    static std::vector<uint32_t> BagIds(int32_t kind = 2);
    std::vector<SentFrame> SentOf(uint32_t id) const;

    NetMgr net;
    FakeNetClient client;
    CGameControl* m_control = nullptr;
    CObjectManager* m_objects = nullptr;
};

} // namespace paneltest
