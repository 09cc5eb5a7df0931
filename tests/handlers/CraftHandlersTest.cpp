// The crafting replies as the server sends them: an item's new instance record, the enhancement announcement, the
// recipe panel's records, and a make reply that moves the making batch on whatever its result.
#include "../gameui/GameUiFixture.h"

#include "handlers/MsgRecipe.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"
#include "items/UIEquipMake.h"
#include "panels/UIForge.h"

#include <CEGUI/widgets/Listbox.h>

#include <cstring>
#include <string>

namespace {

using namespace gameuitest;

// Feeds raw message bytes to net.DispatchMsg and reads the outcome back from live state: the item
// in a trade slot, the last line of the chat list, the life skill panel's stored record and the
// remaining make count. Payloads are built as zero-filled strings with fields written at fixed
// byte offsets, and a length that is off is tried beside the right one to show that it changes
// nothing. What a test puts into the shared item and slot managers is taken out again in TearDown.
class CraftHandlers : public GameUiTest {
protected:
    // Items, slots and the window go first and the base fixture last, because destroyWindow still
    // needs the running window manager.
    void TearDown() override {
        ItemManager::Clear();
        gItemSlotManager.ClearKind(FST_TRADE_OWN);
        if (m_pMade) CEGUI::WindowManager::getSingleton().destroyWindow(m_pMade);
        GameUiTest::TearDown();
    }
    // Set only when the test had to create the slot's window itself; null means the window was
    // already there and TearDown must not destroy it.
    CEGUI::Window* m_pMade = nullptr;
    static size_t ChatLines() {
        auto* list = dynamic_cast<CEGUI::Listbox*>(Win("CHT/LIST"));
        return list ? list->getItemCount() : 0;
    }
    static std::string LastChatLine() {
        auto* list = dynamic_cast<CEGUI::Listbox*>(Win("CHT/LIST"));
        if (!list || list->getItemCount() == 0) return "";
        return Utf8(list->getListboxItemFromIndex(list->getItemCount() - 1)->getText());
    }
};

TEST_F(CraftHandlers, ItemUpdateGivesTheItemAtTheSlotItsNewRecordAndDropsShortPayloads) {
    // An own trade slot holds an item, as the trade window registers it; the server names its global slot number.
    CEGUI::Window* window = Win("SLT/JoY/L002");
    if (!window) {
        m_pMade = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "SLT/JoY/L002");
        gpGUI->GetRootWindow()->addChild(m_pMade);
        window = m_pMade;
    }
    if (!gItemSlotManager.GetSlot(FST_TRADE_OWN, 2))
        gItemSlotManager.RegisterSlot(gItemSlotManager.CreateSlot(FST_TRADE_OWN, 2, window));
    // The zeroed block starts var.state at 0, the value the short payload must leave in place.
    ItemBlock block{};
    block.itemId = 1001;
    block.count = 1;
    ItemIconStyle style;
    ASSERT_NE(ItemManager::CreateWeaponVarItem(block, style, ItemSlotPos{FST_TRADE_OWN, 2}), nullptr);
    auto* item = dynamic_cast<ItemWeaponVar*>(gItemSlotManager.GetItem(FST_TRADE_OWN, 2));
    ASSERT_NE(item, nullptr);
    const int32_t slotNumber = ContainerSlotId(FST_TRADE_OWN, 2);
    // Of the 112 bytes the test fills two fields: the slot number at offset 4 and the state word
    // at offset 8.
    std::string payload(112, '\0');
    std::memcpy(&payload[4], &slotNumber, 4);
    payload[8] = 0x0C; // the state word: enhancement level 6
    net.DispatchMsg(0x140016, 0, payload.substr(0, 111).data(), 111);
    EXPECT_EQ(item->GetBlock().var.state, 0u) << "111 bytes are dropped";
    net.DispatchMsg(0x140016, 0, payload.data(), int32_t(payload.size()));
    EXPECT_EQ(item->GetBlock().var.state, 0x0Cu);
    // No item at the slot: logged, nothing else.
    const int32_t empty = slotNumber + 1;
    std::memcpy(&payload[4], &empty, 4);
    net.DispatchMsg(0x140016, 0, payload.data(), int32_t(payload.size()));
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(CraftHandlers, EnhancementAnnouncementNeedsExactlyItsRecord) {
    // 17 bytes of zero-padded name, then the level at 17 and the flag at 21: 17 + 4 + 4 = 25.
    std::string record(25, '\0');
    const std::string name = CodePage("阿岩");
    std::memcpy(&record[0], name.data(), name.size());
    const int32_t level = 7, bright = 1;
    std::memcpy(&record[17], &level, 4);
    std::memcpy(&record[21], &bright, 4);
    for (int32_t length : {24, 26}) {
        std::string cut = record;
        // Resizing keeps the buffer as long as the length passed, so the 26-byte case reads no
        // byte past its end.
        cut.resize(size_t(length), '\0');
        const size_t lines = ChatLines();
        net.DispatchMsg(0x14002f, 0, cut.data(), length);
        EXPECT_EQ(ChatLines(), lines) << length;
    }
    net.DispatchMsg(0x14002f, 0, record.data(), 25);
    EXPECT_NE(LastChatLine().find("阿岩 的装备强化到了 +7"), std::string::npos) << LastChatLine();
    // Only the flag changes, so the different wording of the second line comes from it alone.
    std::memset(&record[21], 0, 4);
    net.DispatchMsg(0x14002f, 0, record.data(), 25);
    EXPECT_NE(LastChatLine().find("阿岩 将装备强化到了 +7"), std::string::npos) << LastChatLine();
}

TEST_F(CraftHandlers, LifeSkillRecordsReachTheLifeSkillPanel) {
    // Life skill 2 at level 4 with recipe 1 learned.
    std::string record(80, '\0');
    record[0] = 2;
    record[4] = 4;
    record[16] = 1;
    // This points at the panel's own entry, so the later expectations see each message's effect
    // without another lookup.
    LifeSkillRecord* stored = UIForge::FindSkill(2);
    ASSERT_NE(stored, nullptr);
    *stored = LifeSkillRecord{};
    stored->id = 2;
    net.DispatchMsg(0x180001, 0, record.data(), 79);
    EXPECT_EQ(stored->level, 0) << "a short record is dropped";
    net.DispatchMsg(0x180004, 0, record.data(), 80);
    EXPECT_EQ(stored->level, 4);
    record[0] = char(0x85);
    // Level 9 differs from the stored 4, so a record wrongly taken would show.
    record[4] = 9;
    net.DispatchMsg(0x180005, 0, record.data(), 80);
    EXPECT_EQ(stored->level, 4) << "a first byte of 0x80 or above is a result, not a record";
    const char zero = 0, id = 2;
    net.DispatchMsg(0x180002, 0, &zero, 1);
    EXPECT_EQ(stored->level, 4);
    net.DispatchMsg(0x180002, 0, &id, 1);
    EXPECT_EQ(stored->level, 0) << "the skill is forgotten";
    EXPECT_TRUE(stored->HasRecipe(1)) << "its recipes stay known";
    EXPECT_EQ(MsgRecipe::SendRecipe180003(0), 0);
    MsgRecipe::SendRecipe180005(42);
    ASSERT_EQ(CountSent(0x180005), 1u);
    EXPECT_EQ(client.sent.back().param, 42);
}

TEST_F(CraftHandlers, AFailedMakeReplyStillCountsThePiece) {
    // Starting at 3 keeps the batch unfinished through both replies: result 5 leaves 2, result 0
    // leaves 1.
    gUIEquipMake.SetMakeCount(3);
    net.DispatchMsg(0x14001a, 5, nullptr, 0);
    EXPECT_EQ(gUIEquipMake.GetMakeCount(), 2);
    net.DispatchMsg(0x14001a, 0, nullptr, 0);
    EXPECT_EQ(gUIEquipMake.GetMakeCount(), 1);
}

} // namespace
