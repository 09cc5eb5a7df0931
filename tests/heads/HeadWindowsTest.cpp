// The windows over scene objects: name tags that follow and leave the screen, damage numbers ("M", "-15", the ring
// of five, the sideways drift, the pop and the rise), chat bubbles that fade after ten seconds, the selection marker
// and the target bars.
#include "HeadsFixture.h"

#include "ui/RichTextItem.h"

#include <cstring>
#include <vector>

using headstest::HeadsTest;

namespace {

// Reads the number back as the images of the popup's children, in child order. Hidden children are
// skipped, so a glyph window that is present but not shown does not count as part of the number.
std::vector<std::string> ShownGlyphImages(CEGUI::Window* popup) {
    std::vector<std::string> images;
    for (size_t i = 0; i < popup->getChildCount(); ++i) {
        CEGUI::Window* glyph = popup->getChildAtIdx(i);
        if (glyph->isVisible()) images.push_back(glyph->getProperty("Image").c_str());
    }
    return images;
}

// Milliseconds handed out as the time. It lives at namespace scope because the clock lambda
// captures nothing, and the fixture's TearDown puts the real clock back.
uint32_t gFakeNow = 0;

// Stands in for a scene object that needs no entity or object manager, so a test can end its life
// simply by leaving a block.
struct PlainObject : CBaseObject {
    using CBaseObject::CBaseObject;
    void Update(float) override {}
};

} // namespace

TEST(HeadWindowNames, CarryTheWholeAddress) {
    // Both addresses end in the same 32 bits, 12345678, and differ only above them. Neither points
    // at an object, so they serve purely as material for names.
    const void* low = reinterpret_cast<const void*>(uintptr_t(0x12345678));
    const void* high = reinterpret_cast<const void*>(uintptr_t(0x7f0012345678ull));
    EXPECT_EQ(MakeHeadWindowName('N', 'W', high, 3), "N7f0012345678W3");
    EXPECT_EQ(MakeHeadWindowName('H', 'L', high, 4), "H7f0012345678L4");
    // "%08x" of these two gives the same text: the whole address keeps their windows apart.
    EXPECT_NE(MakeHeadWindowName('N', 'W', low, 1), MakeHeadWindowName('N', 'W', high, 1));
    EXPECT_NE(MakePopupWindowName("blood_wnd", low, 0), MakePopupWindowName("blood_wnd", high, 0));
    // Popup names pad the address to sixteen digits, while the head window names above print it
    // without leading zeros.
    EXPECT_EQ(MakePopupWindowName("blood_wnd", high, 2), "blood_wnd_00007f0012345678_2");
}

TEST_F(HeadsTest, NameTagFollowsItsObjectAndLeavesTheScreenWithIt) {
    std::shared_ptr<CBaseObject> npc = Add("npc.1", 4);
    ASSERT_TRUE(npc);
    // The pool outlives a single test, so its use is compared with this starting count and not
    // with a fixed number.
    const int32_t before = PoolInUse();
    npc->ResetNameTag("Ann[colour='FFFF0000']", "tl:FF00FF00 tr:FF00FF00 bl:FF00FF00 br:FF00FF00", true);
    ASSERT_NE(npc->GetHeadWindows().headWindow, nullptr);
    EXPECT_EQ(PoolInUse(), before + 1);
    CEGUI::Window* tag = npc->GetHeadWindows().headWindow->window;
    EXPECT_EQ(tag->getText(), "Ann\\[colour='FFFF0000']") << "the interface's markup in a name is shown, not obeyed";
    EXPECT_GT(npc->GetHeadWindowWidth(), 0.0f);
    // The window is 13 pixels wider than the width the object reports, yet centring further down
    // uses half of the reported width alone.
    EXPECT_FLOAT_EQ(tag->getWidth().d_offset, npc->GetHeadWindowWidth() + 13);

    npc->UpdateHeadWindow();
    EXPECT_TRUE(tag->isVisible());
    // The scale part carries the projected point and the pixel offset shifts the tag left by half
    // its text. Camera and object both stand at x = 0, hence the middle, 0.5.
    EXPECT_NEAR(tag->getXPosition().d_scale, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(tag->getXPosition().d_offset, -npc->GetHeadWindowWidth() / 2);
    EXPECT_LT(tag->getYPosition().d_scale, 0.5f) << "above the head, over the screen's middle";

    // Far to the side of a camera 12 units away. The update hides the tag and keeps the window, so
    // the same pointer can be checked again after the return.
    npc->GetEntity()->SetPosition(1000, 0, 0);
    npc->UpdateHeadWindow();
    EXPECT_FALSE(tag->isVisible());
    npc->GetEntity()->SetPosition(0, 0, 0);
    npc->UpdateHeadWindow();
    EXPECT_TRUE(tag->isVisible());

    // A new name colour takes no second window from the pool.
    npc->ResetNameTag("Ann", "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF", true);
    EXPECT_EQ(PoolInUse(), before + 1);
    npc->SetHeadWindowVisible(false);
    // The count shows that one window is held, not that it is still the first one, so it is read
    // from the object again instead of through tag.
    EXPECT_FALSE(npc->GetHeadWindows().headWindow->window->isVisible());
    npc->RemoveHeadWindow();
    EXPECT_EQ(PoolInUse(), before);
    EXPECT_TRUE(npc->IsHeadWindowHidden());
}

TEST_F(HeadsTest, DamageNumbersShowTheirGlyphs) {
    std::shared_ptr<CBaseObject> monster = Add("ene.1", 2);
    struct Case {
        int32_t value;
        bool experience;
        std::vector<std::string> images;
    };
    const Case cases[] = {
        {0, false, {"BLOODNUMBER/M"}},
        {-15, false, {"BLOODNUMBER/-", "BLOODNUMBER/1", "BLOODNUMBER/5"}},
        {307, false, {"BLOODNUMBER/3", "BLOODNUMBER/0", "BLOODNUMBER/7"}},
        {42, true, {"BLOODNUMBER/E", "BLOODNUMBER/4", "BLOODNUMBER/2"}},
    };
    for (const Case& c : cases) {
        HpPopupArgs args;
        args.value = c.value;
        args.r = 1.0f, args.g = 0.2f, args.b = 0.2f;
        monster->SetHpArgs(&args);
        monster->NewHPPopup(monster->GetHpArgs(), c.experience);
        // -1 is what remains once the value is taken; other negative values, such as the -15
        // above, are shown as numbers.
        EXPECT_EQ(monster->GetHpArgs()->value, -1) << "the popup took the pending value";
        // nextPopup has already moved past the slot just filled. It wraps at the start of the next
        // popup, not at the end of this one, so after the fifth it reads 5 and the subtraction
        // still gives a valid index.
        const int32_t slot = monster->GetHeadWindows().nextPopup - 1;
        CEGUI::Window* popup = monster->GetHeadWindows().popups[slot].window;
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(ShownGlyphImages(popup), c.images) << c.value;
        // Each colour part is scaled to a byte: 1.0 gives FF and 0.2 gives 51, which is 33 in hex.
        // The leading FF is full alpha.
        EXPECT_EQ(popup->getChildAtIdx(0)->getProperty("ImageColours"),
                  "tl:FFFF3333 tr:FFFF3333 bl:FFFF3333 br:FFFF3333");
        EXPECT_GT(popup->getWidth().d_offset, 0.0f);
    }
    // Nothing pending: no popup.
    HpPopupArgs none;
    const int32_t next = monster->GetHeadWindows().nextPopup;
    monster->NewHPPopup(&none, false);
    EXPECT_EQ(monster->GetHeadWindows().nextPopup, next);
}

TEST_F(HeadsTest, SixPopupsRingThroughFiveSlotsAndTheOlderDriftsApart) {
    std::shared_ptr<CBaseObject> monster = Add("ene.2", 2);
    std::vector<CEGUI::Window*> windows;
    std::vector<bool> sides;
    for (int i = 0; i < 6; ++i) {
        HpPopupArgs args;
        // No update runs between the popups, so each new one appears while the one before it is
        // still at its starting height.
        args.value = 10 + i;
        monster->NewHPPopup(&args, false);
        const int32_t slot = monster->GetHeadWindows().nextPopup - 1;
        EXPECT_EQ(slot, i % 5) << i;
        windows.push_back(monster->GetHeadWindows().popups[slot].window);
        sides.push_back(monster->GetHeadWindows().popups[slot].side);
        // The first popup has no predecessor, and the sixth is back in slot 0, where slot - 1
        // would index before the array.
        if (i > 0 && i < 5) {
            EXPECT_TRUE(monster->GetHeadWindows().popups[slot - 1].overlap) << "a newer one at the same height";
            EXPECT_NE(sides[size_t(i)], sides[size_t(i - 1)]) << "consecutive popups drift opposite ways";
        }
    }
    EXPECT_EQ(windows[5], windows[0]) << "the sixth reuses the first slot's window";
    // The second popup had set this flag on slot 0; reusing the slot must clear it, or the new
    // number would start out as an overlapped one.
    EXPECT_FALSE(monster->GetHeadWindows().popups[0].overlap);
}

TEST_F(HeadsTest, APopupPopsRisesFadesAndEnds) {
    // The local player has to exist for popups to move, as the last part of this test shows.
    std::shared_ptr<CBaseObject> me = Add("role.1", 5, -3, true);
    std::shared_ptr<CBaseObject> monster = Add("ene.3", 2);
    ASSERT_TRUE(objects.GetMe());
    HpPopupArgs args;
    args.value = 88;
    args.emphasised = true;
    monster->NewHPPopup(&args, false);
    // A reference, so the loop below sees the slot change with each update.
    const HpPopupSlot& slot = monster->GetHeadWindows().popups[0];
    const float fullWidth = slot.fullSize.d_x.d_offset;
    EXPECT_NEAR(slot.window->getWidth().d_offset, fullWidth / 20, 0.01f) << "a critical hit starts small";
    const float startY = slot.startY.d_scale;
    float largest = 0;
    std::vector<int32_t> states;
    // 200 frames of 0.025 s make the five seconds; the bound also stops the loop if the popup
    // never ends.
    for (int frame = 0; frame < 200 && slot.active; ++frame) {
        monster->UpdateHPPopups(0.025f);
        largest = std::max(largest, slot.window->getWidth().d_offset);
        // Records a phase only when it changes, so the expected 1, 2, 3 means each was entered
        // once, in order, and that ending the popup leaves the last phase in place.
        if (states.empty() || states.back() != slot.growth) states.push_back(slot.growth);
        if (slot.growth == 3) EXPECT_FLOAT_EQ(slot.window->getWidth().d_offset, fullWidth);
    }
    EXPECT_EQ(states, (std::vector<int32_t>{1, 2, 3}));
    // The width goes from a twentieth of full size up to double, then settles at full size in
    // phase 3.
    EXPECT_NEAR(largest, 2 * fullWidth, 0.01f);
    EXPECT_FALSE(slot.active) << "it ends within five seconds";
    EXPECT_FALSE(slot.window->isVisible());
    // Vertical scale grows downwards, so rising makes the value smaller.
    EXPECT_GE(startY - slot.window->getYPosition().d_scale, 0.2f) << "it rose a fifth of the screen";

    // Without a local player nothing moves.
    HpPopupArgs again;
    again.value = 5;
    // Made while the local player still exists, so that just the update runs without him. It lands
    // in slot 1, because the ring moves on even though slot 0 has ended.
    monster->NewHPPopup(&again, false);
    objects.ReleaseObject(me);
    const CEGUI::UDim y = monster->GetHeadWindows().popups[1].window->getYPosition();
    monster->UpdateHPPopups(0.5f);
    EXPECT_EQ(monster->GetHeadWindows().popups[1].window->getYPosition(), y);
}

TEST_F(HeadsTest, AChatBubbleLastsTenSecondsThenFadesAndGoes) {
    gFakeNow = 50000;
    gHeadWindowClock = [] { return gFakeNow; };
    std::shared_ptr<CBaseObject> player = Add("role.7", 5);
    player->ShowChatBubble("hello there [colour='FFFF0000']");
    const ChatBubbleSlot& slot = player->GetHeadWindows().bubbles[0];
    ASSERT_NE(slot.window, nullptr);
    CEGUI::Window* frame = slot.window;
    EXPECT_TRUE(frame->isVisible());
    EXPECT_GE(frame->getHeight().d_offset, 27.0f);
    auto* list = dynamic_cast<CEGUI::Listbox*>(frame->getChildAtIdx(frame->getChildCount() - 1));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 1u);
    EXPECT_EQ(list->getListboxItemFromIndex(0)->getText(), "hello there \\[colour='FFFF0000']");
    EXPECT_FLOAT_EQ(frame->getAlpha(), 0.8f);

    // Exactly 10000 ms is still inside the limit; the 2 ms added next go past it. The clock
    // decides when fading starts, while its speed comes from the time passed to the update.
    gFakeNow += 10000;
    player->UpdateChatBubbles(0.25f);
    EXPECT_FLOAT_EQ(frame->getAlpha(), 0.8f) << "still within its ten seconds";
    gFakeNow += 2;
    player->UpdateChatBubbles(0.25f);
    // Alpha drops by one per second: 0.8 - 0.25 = 0.55. The three further updates lead through
    // 0.30 and 0.05 to below zero, where the bubble is destroyed.
    EXPECT_NEAR(frame->getAlpha(), 0.55f, 1e-4);
    for (int i = 0; i < 3; ++i)
        player->UpdateChatBubbles(0.25f);
    EXPECT_EQ(player->GetHeadWindows().bubbles[0].window, nullptr) << "faded out and destroyed";
    // The pointer is stale by now and may be given to this check but not dereferenced.
    EXPECT_FALSE(IsWindowAlive(frame));

    // Five bubbles fill the ring; the sixth takes the first slot's names again.
    for (int i = 0; i < 5; ++i)
        player->ShowChatBubble("line");
    // The faded bubble had used slot 0, so these five take 1, 2, 3, 4 and then 0 again, leaving 1
    // as the next.
    EXPECT_EQ(player->GetHeadWindows().nextBubble, 1);
    EXPECT_EQ(std::string(player->GetHeadWindows().bubbles[0].window->getName().c_str()),
              MakeHeadWindowName('H', 'W', player.get(), 0));
    player->SetVisible(false);
    // Each of the five slots holds a window at this point, so none needs a null check.
    for (const ChatBubbleSlot& bubble : player->GetHeadWindows().bubbles)
        EXPECT_FALSE(bubble.window->isVisible());
}

TEST_F(HeadsTest, SelectionMarkerFollowsItsTarget) {
    std::weak_ptr<CBaseObject> expired;
    {
        std::shared_ptr<CBaseObject> gone = std::make_shared<PlainObject>("gone");
        // The block's end destroys the object and leaves the weak pointer expired.
        expired = gone;
    }
    gSelIndicator.Attach(expired, "set:MainUI2 image:Select");
    EXPECT_EQ(gSelIndicator.GetWindow(), nullptr) << "an expired owner attaches nothing";

    std::shared_ptr<CBaseObject> monster = Add("ene.4", 2);
    gSelIndicator.Attach(monster, "set:MainUI2 image:Select");
    CEGUI::Window* marker = gSelIndicator.GetWindow();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getName(), "Sel/Indicator");
    EXPECT_EQ(marker->getProperty("Image"), "MainUI2/Select");
    EXPECT_FLOAT_EQ(marker->getWidth().d_offset, 55);
    // The marker is moved by the object manager's update; the test never moves it directly.
    objects.Update(0.025f, 0.025f);
    EXPECT_TRUE(marker->isVisible());
    // Half of the 55 pixel width to the left, which centres the marker on the target.
    EXPECT_FLOAT_EQ(marker->getXPosition().d_offset, -27.5f);
    EXPECT_NEAR(marker->getXPosition().d_scale, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(marker->getYPosition().d_offset, -75.0f);
    const float atOrigin = marker->getXPosition().d_scale;
    monster->GetEntity()->SetPosition(2, 0, 0);
    objects.Update(0.025f, 0.025f);
    EXPECT_GT(marker->getXPosition().d_scale, atOrigin) << "it moved with the target";
    monster->GetEntity()->SetPosition(1000, 0, 0);
    objects.Update(0.025f, 0.025f);
    EXPECT_FALSE(marker->isVisible()) << "out of the camera's view";

    // False drops the window and the owner but leaves the window alive; true, used at the end,
    // destroys it as well.
    gSelIndicator.Reset(false);
    EXPECT_EQ(gSelIndicator.GetWindow(), nullptr);
    EXPECT_FALSE(gSelIndicator.GetOwner());
    EXPECT_TRUE(IsWindowAlive(marker)) << "kept, only forgotten";
    gSelIndicator.Attach(monster, "set:MainUI2 image:Select");
    EXPECT_EQ(gSelIndicator.GetWindow(), marker) << "found again by its name";
    gSelIndicator.Reset(true);
    EXPECT_FALSE(IsWindowAlive(marker));
}

TEST_F(HeadsTest, TargetBarsShowTheObjectsValues) {
    std::shared_ptr<CBaseObject> monster = Add("ene.5", 2);
    monster->SetMaxHP(120);
    monster->SetHP(30);
    monster->SetMaxMP(50);
    monster->SetMP(50);
    monster->UpdateHPMPBars();
    // The bar's width is the share of the maximum: 30 / 120 = 0.25, and 50 / 50 fills the second
    // bar.
    EXPECT_FLOAT_EQ(ui::FindWindow("ICONS/BAR1")->getWidth().d_scale, 0.25f);
    EXPECT_EQ(ui::FindWindow("ICONS/BAR1/HPVAL")->getText(), "30/120");
    EXPECT_FLOAT_EQ(ui::FindWindow("ICONS/BAR2")->getWidth().d_scale, 1.0f);
    EXPECT_EQ(ui::FindWindow("ICONS/BAR2/MPVAL")->getText(), "50/50");
}
