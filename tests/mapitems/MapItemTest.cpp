// Items on the map: labels from the pool, expiry and the reserved time on the game clock, the pick-up key and its
// lock, flights to the picker or its pet, and the pet's automatic pick-up.
#include "MapItemFixture.h"

#include "ui/CeguiLayer.h"
#include "world/SceneServices.h"

#include <CEGUI/CEGUI.h>

namespace {

using mapitemtest::MapItemTest;

MapItemEntry Entry(int32_t index, int32_t x, int32_t y, uint8_t state = MAPITEM_FREE, int32_t dropTime = -1,
                   uint8_t dim = 0, int32_t itemId = 1001) {
    MapItemEntry entry;
    entry.nIndex = index;
    entry.nItemId = itemId;
    entry.byState = state;
    entry.byDim = dim;
    entry.nDropTime = dropTime;
    entry.nX = x;
    entry.nY = y;
    return entry;
}

CEGUI::Window* Label(int32_t index) {
    const MapItemEntry* entry = gMapItemManager.Find(index);
    return entry && entry->pLabel ? entry->pLabel->window : nullptr;
}

TEST_F(MapItemTest, AnIndexAddedTwiceKeepsOneEntryAndOneLabel) {
    const int32_t inUse = GetWndPool().CountInUse(1);
    gMapItemManager.AddItem(Entry(7, 40, 20));
    gMapItemManager.AddItem(Entry(7, 44, 20, MAPITEM_FREE, -1, 0, 1002));
    EXPECT_EQ(gMapItemManager.GetCount(), 1u);
    EXPECT_EQ(GetWndPool().CountInUse(1), inUse + 1);
    EXPECT_EQ(gMapItemManager.Find(7)->nX, 40) << "the first one stays";
    ASSERT_NE(Label(7), nullptr);
    EXPECT_EQ(Label(7)->getProperty("Image"), "S1_8_1.dds.FI/0.0") << "the item's icon";

    gMapItemManager.AddItem(Entry(8, 41, 20, MAPITEM_FREE, -1, 0, 999999));
    EXPECT_EQ(ui::GetProperty(Label(8), "Image"), "WH/Huang?") << "an unknown item shows the question mark";

    gMapItemManager.RemoveItem(7);
    gMapItemManager.RemoveItem(8);
    EXPECT_EQ(gMapItemManager.GetCount(), 0u);
    EXPECT_EQ(GetWndPool().CountInUse(1), inUse) << "the labels are back in the pool";
}

TEST_F(MapItemTest, AFullLabelPoolDropsTheItemWithoutAReport) {
    std::vector<UIWnd_t*> taken;
    while (GetWndPool().HasFreeWnd(1))
        taken.push_back(GetWndPool().GetWndFromPool(1));
    gMapItemManager.AddItem(Entry(9, 40, 20));
    EXPECT_EQ(gMapItemManager.GetCount(), 0u);
    EXPECT_FALSE(pErrorReporter->IsShowing());
    for (UIWnd_t* record : taken)
        GetWndPool().PutBackWndToPool(record);
}

TEST_F(MapItemTest, ExpiryAndTheReservedTimeFollowTheGameClock) {
    const int32_t t = Now();
    // Reserved for someone else and shown dim; one that never expires; one without the dim flag.
    gMapItemManager.AddItem(Entry(1, 40, 20, MAPITEM_RESERVED, t, 1));
    gMapItemManager.AddItem(Entry(2, 41, 20, MAPITEM_RESERVED, -1, 1));
    gMapItemManager.AddItem(Entry(3, 42, 20, MAPITEM_RESERVED, t, 0));
    gMapItemManager.Update();
    EXPECT_FLOAT_EQ(Label(1)->getAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(Label(3)->getAlpha(), 1.0f);
    EXPECT_TRUE(Label(1)->isVisible());
    EXPECT_EQ(Label(1)->getPixelSize().d_width, 32.0f) << "placed as an icon";

    SetClock(float(t) + 29.5f);
    gMapItemManager.Update();
    EXPECT_EQ(gMapItemManager.Find(1)->byState, MAPITEM_RESERVED) << "29 s: still reserved";
    SetClock(float(t) + 30.5f);
    gMapItemManager.Update();
    EXPECT_EQ(gMapItemManager.Find(1)->byState, MAPITEM_FREE) << "30 s: free to pick";
    EXPECT_EQ(gMapItemManager.Find(3)->byState, MAPITEM_RESERVED) << "only the dim ones free themselves";
    gMapItemManager.Update();
    EXPECT_FLOAT_EQ(Label(1)->getAlpha(), 1.0f);

    SetClock(float(t) + 59.5f);
    gMapItemManager.Update();
    EXPECT_EQ(gMapItemManager.GetCount(), 3u) << "59 s: still there";
    SetClock(float(t) + 60.5f);
    gMapItemManager.Update();
    EXPECT_EQ(gMapItemManager.GetCount(), 2u) << "one expiry per frame";
    gMapItemManager.Update();
    EXPECT_EQ(gMapItemManager.GetCount(), 1u);
    ASSERT_NE(gMapItemManager.Find(2), nullptr) << "time -1 never expires";
}

TEST_F(MapItemTest, ThePickKeyAsksOnceForTheFirstFreeItemInReach) {
    // Arrival order: out of reach, reserved, free within reach, a nearer free one.
    gMapItemManager.AddItem(Entry(1, 45, 20));
    gMapItemManager.AddItem(Entry(2, 40, 20, MAPITEM_RESERVED));
    gMapItemManager.AddItem(Entry(3, 41, 21));
    gMapItemManager.AddItem(Entry(4, 40, 20));
    gMapItemManager.PickNearest();
    gMapItemManager.PickNearest();
    ASSERT_EQ(CountSent(0x20006), 1u) << "locked after the first";
    EXPECT_EQ(client.sent.back().param, 3) << "the first in arrival order, not the nearest";
    EXPECT_TRUE(client.sent.back().payload.empty());
    EXPECT_TRUE(net.IsMsgLocked(0x20006));

    // The server's answer releases the lock: the next press asks again.
    Dispatch(0x2000a, 1, Ints({3, 1}));
    EXPECT_FALSE(net.IsMsgLocked(0x20006));
    gMapItemManager.PickNearest();
    EXPECT_EQ(CountSent(0x20006), 2u);
    EXPECT_EQ(client.sent.back().param, 4) << "the one flying to the player is no longer free";
}

TEST_F(MapItemTest, APickedItemFliesToThePickerAndIsGoneOnArrival) {
    std::shared_ptr<CBaseObject> other = AddObject("role.2", 5);
    other->SetID(2);
    PutAtCell(other, 60, 20);
    gMapItemManager.AddItem(Entry(5, 50, 20));
    gMapItemManager.PickItem(5, 2, false);
    EXPECT_EQ(gMapItemManager.Find(5)->byState, MAPITEM_FLY_PLAYER);
    EXPECT_EQ(Label(5)->getUserString("pickroldid"), "2");

    float lastX = -1;
    int frames = 0;
    while (gMapItemManager.Find(5) && frames < 1000) {
        gMapItemManager.Update();
        if (const MapItemEntry* entry = gMapItemManager.Find(5)) {
            EXPECT_GE(entry->nX, 50);
            lastX = float(entry->nX);
        }
        ++frames;
    }
    EXPECT_EQ(gMapItemManager.Find(5), nullptr) << "arrived";
    EXPECT_GT(frames, 10) << "it flew for a while";
    EXPECT_GE(lastX, 58.0f) << "towards +x, to the picker";
}

TEST_F(MapItemTest, FlightsWithoutAWayEndAtOnce) {
    // The picker has left the scene: the item is gone at the next update.
    gMapItemManager.AddItem(Entry(6, 50, 20));
    gMapItemManager.PickItem(6, 77, false);
    gMapItemManager.Update();
    EXPECT_EQ(gMapItemManager.Find(6), nullptr);

    // The picker walks to stand straight above the flight's start: no arc to fly, the flight ends.
    gMapItemManager.AddItem(Entry(6, 50, 20));
    gMapItemManager.PickItem(6, 1, false);
    gMapItemManager.Update();
    ASSERT_NE(gMapItemManager.Find(6), nullptr);
    float sx, sy;
    control.GridToWorld(50, 20, sx, sy);
    me->SetPosition(sx, sy, 0);
    gMapItemManager.Update();
    EXPECT_EQ(gMapItemManager.Find(6), nullptr);

    // A flight from cell (0, 0) carries its start like any other.
    gMapItemManager.AddItem(Entry(6, 0, 0));
    gMapItemManager.PickItem(6, 1, false);
    gMapItemManager.Update();
    EXPECT_NE(gMapItemManager.Find(6), nullptr);
    EXPECT_FALSE(pErrorReporter->IsShowing());
}

TEST_F(MapItemTest, APetPickFliesToThePetOrElseToItsOwner) {
    std::shared_ptr<CBaseObject> pet = AddObject("pet.-1", 6);
    PutAtCell(pet, 30, 20);
    gMapItemManager.AddItem(Entry(5, 36, 20));
    gMapItemManager.PickItem(5, 1, true);
    EXPECT_EQ(gMapItemManager.Find(5)->byState, MAPITEM_FLY_PET);
    gMapItemManager.Update();
    EXPECT_LT(gMapItemManager.Find(5)->nX, 36) << "towards the pet at -x, not the owner at +x";
    objects.ReleaseObject(pet);
    gMapItemManager.Update();
    gMapItemManager.Update();
    EXPECT_GE(gMapItemManager.Find(5)->nX, 35) << "without its pet it goes to the owner";
}

TEST_F(MapItemTest, ThePetsAutomaticPickUp) {
    static bool switchOn = true;
    static int16_t petValue = 5;
    MapItemServices& services = GetMapItemServices();
    services.summonedPetId = [] { return 301; };
    services.petRecordValue70 = [](int32_t id, int16_t& value) {
        value = petValue;
        return id == 301;
    };
    services.petAutoPickSwitch = [] { return switchOn; };
    services.clearPetAutoPickSwitch = [] { switchOn = false; };
    static int32_t mode = 0;
    services.petModeNumber = [] { return mode; };

    // In the follow mode (0) the pet looks for nothing.
    gMapItemManager.AddItem(Entry(1, 120, 20));
    gMapItemManager.Update();
    EXPECT_TRUE(Tips().empty());
    EXPECT_TRUE(switchOn);
    // A full bag (no free bag slot): the tip and the switch goes off.
    mode = 1;
    gMapItemManager.Update();
    EXPECT_EQ(Tips(), std::vector<int32_t>{3000594});
    EXPECT_FALSE(switchOn);
    EXPECT_EQ(CountSent(0x20017), 0u);

    // With a free bag slot the pet asks for the free items within 85 cells, once per lock; not for a reserved one.
    gItemSlotManager.SetBagCapacity(5);
    switchOn = true;
    Tips().clear();
    gMapItemManager.AddItem(Entry(2, 126, 20));
    gMapItemManager.AddItem(Entry(3, 41, 20, MAPITEM_RESERVED));
    gMapItemManager.Update();
    gMapItemManager.Update();
    ASSERT_EQ(CountSent(0x20017), 1u);
    EXPECT_EQ(client.sent.back().param, 1) << "item 2 lies 86 cells away";
    // The pet's pick answer releases its lock, not the player's.
    net.LockMsg(0x20006, 3, 1);
    Dispatch(0x2000c, 1, Ints({1, 1}));
    EXPECT_FALSE(net.IsMsgLocked(0x20017));
    EXPECT_TRUE(net.IsMsgLocked(0x20006));

    // A pet whose value at byte 70 is 1 or below stops: tip 3000611.
    petValue = 1;
    gMapItemManager.Update();
    EXPECT_EQ(Tips(), std::vector<int32_t>{3000611});
    EXPECT_FALSE(switchOn);
}

TEST_F(MapItemTest, TheSceneChangeClearsEveryItem) {
    const int32_t inUse = GetWndPool().CountInUse(1);
    for (int32_t i = 0; i < 3; ++i)
        gMapItemManager.AddItem(Entry(i, 40 + i, 20));
    ASSERT_NE(gSceneServices.ClearAllMapItem, nullptr) << "installed at start";
    gSceneServices.ClearAllMapItem();
    EXPECT_EQ(gMapItemManager.GetCount(), 0u);
    EXPECT_EQ(GetWndPool().CountInUse(1), inUse);
}

} // namespace
