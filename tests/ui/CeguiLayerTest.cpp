/*
 * Checks the helpers that the ui layer adds on top of CEGUI: finding windows by name, loading
 * layouts, translating older property names and image texts, subscribing to events, mouse hooks of
 * list items, the cursor window and text conversion. The window tests build real windows under the
 * shared root, act on them through the layer or through CEGUI, and read the outcome back. They can
 * leave windows behind, because the fixture's TearDown destroys what was added to the root.
 * Conversions that need no window are checked as plain tables or single calls.
 */
#include "GuiTest.h"

#include "ui/CeguiLayer.h"

#include <CEGUI/CEGUI.h>

using namespace uitest;

namespace {

class CeguiLayerTest : public GuiTest {};

TEST_F(CeguiLayerTest, RegistryFollowsCreateRenameAndDestroy) {
    CEGUI::Window* login = MakeWindow("DefaultWindow", "EDT/Login/DL/ZH");
    EXPECT_EQ(ui::FindWindow("EDT/Login/DL/ZH"), login);
    EXPECT_TRUE(ui::IsWindowPresent("EDT/Login/DL/ZH"));
    // Names are global: a child is found by its own full name, not by its path below the parent.
    CEGUI::Window* child = MakeWindow("DefaultWindow", "EDT/Login/DL/ZH/Icon", login);
    EXPECT_EQ(ui::FindWindow("EDT/Login/DL/ZH/Icon"), child);

    // The registry must drop the old name as well as learn the new one. The rename comes before
    // the parent is destroyed, so the last check also shows that the new name is removed with the
    // child.
    child->setName("Renamed/Icon");
    EXPECT_EQ(ui::FindWindow("EDT/Login/DL/ZH/Icon"), nullptr);
    EXPECT_EQ(ui::FindWindow("Renamed/Icon"), child);

    CEGUI::WindowManager::getSingleton().destroyWindow(login);
    EXPECT_FALSE(ui::IsWindowPresent("EDT/Login/DL/ZH"));
    EXPECT_FALSE(ui::IsWindowPresent("Renamed/Icon")) << "children go with their parent";
}

TEST_F(CeguiLayerTest, RegistrySurvivesClearedEvents) {
    CEGUI::Window* window = MakeWindow("DefaultWindow", "TXT/Cleared");
    // This drops the subscriptions on the window. A registry that learned of renames through one
    // of them would miss the rename that follows.
    window->removeAllEvents();
    window->setName("TXT/Cleared2");
    EXPECT_EQ(ui::FindWindow("TXT/Cleared2"), window);
}

TEST_F(CeguiLayerTest, LayoutPrefixGivesEachCopyItsOwnNames) {
    // The prefix takes the place of the layout's root name, so both copies can exist at once:
    // their QD children become DLG/Test0/QD and DLG/Test1/QD, and no Dialog/QD is left. Adding the
    // copies to the root also lets TearDown find and destroy them.
    CEGUI::Window* first = ui::LoadLayout("Dialog.layout", "DLG/Test0");
    CEGUI::Window* second = ui::LoadLayout("Dialog.layout", "DLG/Test1");
    Root()->addChild(first);
    Root()->addChild(second);
    EXPECT_EQ(ui::FindWindow("DLG/Test0"), first);
    EXPECT_EQ(ui::FindWindow("DLG/Test1"), second);
    ASSERT_NE(ui::FindWindow("DLG/Test0/QD"), nullptr);
    EXPECT_EQ(ui::FindWindow("DLG/Test0/QD")->getParent(), first);
    EXPECT_EQ(ui::FindWindow("DLG/Test1/QD")->getParent(), second);
    EXPECT_FALSE(ui::IsWindowPresent("Dialog/QD"));
}

TEST_F(CeguiLayerTest, ImageTexts) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Both parts must be there and the set must have a name; otherwise the text comes back as it
    // was. Spaces around the parts are dropped, and dots within the names are kept, as in
    // icon.png.FI/1.3.
    const Case cases[] = {
        {"set:MainUI2 image:Slot", "MainUI2/Slot"},
        {"set:icon.png.FI image:1.3", "icon.png.FI/1.3"},
        {"  set:GameUI2   image:InputBack ", "GameUI2/InputBack"},
        {"MainUI2/Slot", "MainUI2/Slot"},
        {"set:MainUI2", "set:MainUI2"},
        {"set: image:Slot", "set: image:Slot"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::TranslateImageText(c.text), CEGUI::String(c.expected)) << c.text;
}

TEST_F(CeguiLayerTest, OlderPropertyNamesAndImageValues) {
    EXPECT_EQ(ui::MapPropertyName("UnifiedAreaRect"), CEGUI::String("Area"));
    EXPECT_EQ(ui::MapPropertyName("UnifiedPosition"), CEGUI::String("Position"));
    EXPECT_EQ(ui::MapPropertyName("Text"), CEGUI::String("Text"));

    CEGUI::Window* image = MakeWindow("GameUI2/StaticImage", "PIC/Mapped");
    // The four values are left, top, right and bottom, so the size is 50 - 10 = 40 by 60 - 20 =
    // 40.
    ui::SetProperty(image, "UnifiedAreaRect", "{{0,10},{0,20},{0,50},{0,60}}");
    EXPECT_EQ(image->getPosition(), CEGUI::UVector2(CEGUI::UDim(0, 10), CEGUI::UDim(0, 20)));
    EXPECT_EQ(image->getSize(), CEGUI::USize(CEGUI::UDim(0, 40), CEGUI::UDim(0, 40)));
    // Sets x alone; y must still be the 20 from the area above.
    ui::SetProperty(image, "UnifiedXPosition", "{0.5,-4}");
    EXPECT_EQ(image->getXPosition(), CEGUI::UDim(0.5f, -4));
    EXPECT_EQ(ui::GetProperty(image, "UnifiedYPosition"), CEGUI::String("{0,20}"));

    ui::SetProperty(image, "Image", "set:MainUI2 image:SlotFrame");
    EXPECT_EQ(image->getProperty("Image"), CEGUI::String("MainUI2/SlotFrame"));

    // Text formats by their older names; the interface would take an unknown one for left or top.
    CEGUI::Window* text = MakeWindow("GameUI2/StaticText", "TXT/Mapped");
    // The first three values are older names and come back as the current ones; RightAligned is
    // the same in both and must pass unchanged.
    const struct {
        const char* property;
        const char* value;
        const char* current;
    } formats[] = {{"HorzFormatting", "HorzCentred", "CentreAligned"},
                   {"VertFormatting", "VertCentred", "CentreAligned"},
                   {"HorzFormatting", "WordWrapCentred", "WordWrapCentreAligned"},
                   {"HorzFormatting", "RightAligned", "RightAligned"}};
    for (const auto& f : formats) {
        ui::SetProperty(text, f.property, f.value);
        EXPECT_EQ(text->getProperty(f.property), CEGUI::String(f.current)) << f.value;
    }
}

TEST_F(CeguiLayerTest, FirstSubscriberWins) {
    CEGUI::Window* button = MakeWindow("GameUI2/Button", "BAR/First");
    int first = 0, second = 0;
    EXPECT_FALSE(ui::HasEventSubscriber(button, CEGUI::Window::EventMouseClick));
    EXPECT_TRUE(
        ui::SubscribeEventIfAbsent(button, CEGUI::Window::EventMouseClick,
                                   CEGUI::Event::Subscriber([&](const CEGUI::EventArgs&) { return ++first, true; })));
    // Refused, so this handler must stay uncalled. Both handlers count through a comma expression
    // that then returns true, which marks the event as handled.
    EXPECT_FALSE(
        ui::SubscribeEventIfAbsent(button, CEGUI::Window::EventMouseClick,
                                   CEGUI::Event::Subscriber([&](const CEGUI::EventArgs&) { return ++second, true; })));
    EXPECT_FALSE(ui::SubscribeEventIfAbsent(nullptr, CEGUI::Window::EventMouseClick,
                                            CEGUI::Event::Subscriber([&](const CEGUI::EventArgs&) { return true; })));
    FireEvent(button, CEGUI::Window::EventMouseClick, CEGUI::Window::EventNamespace);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);

    // Clearing a window's events makes room for a new first subscriber.
    button->removeAllEvents();
    EXPECT_TRUE(
        ui::SubscribeEventIfAbsent(button, CEGUI::Window::EventMouseClick,
                                   CEGUI::Event::Subscriber([&](const CEGUI::EventArgs&) { return ++second, true; })));
    FireEvent(button, CEGUI::Window::EventMouseClick, CEGUI::Window::EventNamespace);
    EXPECT_EQ(second, 1);
}

// Overrides the left hook without a position and the right hook with one. A left count therefore
// shows that the default of the positioned hook passes the press on to the plain one.
class CountingItem : public ui::HookedListItem {
public:
    using HookedListItem::HookedListItem;
    void OnMouseMove(const CEGUI::Vector2f&) override { ++moves; }
    void OnLeftButtonDown() override { ++lefts; }
    void OnRightButtonDown(const CEGUI::Vector2f& position) override {
        ++rights;
        last = position;
    }
    int moves = 0, lefts = 0, rights = 0;
    CEGUI::Vector2f last;
};

TEST_F(CeguiLayerTest, ListItemMouseHooks) {
    auto* list = static_cast<CEGUI::Listbox*>(MakeWindow("GameUI2/Listbox", "LST/Hooks"));
    // The fixed pixel size leaves free space below the single row for the miss at the end. The
    // list sits at 0,0, which lets points of its render area serve as mouse positions.
    list->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, 300), CEGUI::UDim(0, 200)));
    auto* item = new CountingItem("first row");
    list->addItem(item);
    ui::InstallListItemHooks(list);

    auto& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    const CEGUI::Rectf area = list->getListRenderArea();
    const float x = area.left() + 10, y = area.top() + 4;
    context.injectMousePosition(x, y);
    context.injectMouseButtonDown(CEGUI::LeftButton);
    context.injectMouseButtonUp(CEGUI::LeftButton);
    context.injectMouseButtonDown(CEGUI::RightButton);
    context.injectMouseButtonUp(CEGUI::RightButton);
    EXPECT_GE(item->moves, 1);
    EXPECT_EQ(item->lefts, 1) << "the position-less hook is the default of the positioned one";
    EXPECT_EQ(item->rights, 1);
    EXPECT_FLOAT_EQ(item->last.d_x, x);

    // Below the last row nothing is hit.
    context.injectMousePosition(x, area.bottom() - 2);
    context.injectMouseButtonDown(CEGUI::LeftButton);
    context.injectMouseButtonUp(CEGUI::LeftButton);
    EXPECT_EQ(item->lefts, 1);
}

TEST_F(CeguiLayerTest, CursorWindowFollowsTheMouse) {
    CEGUI::Window* cursor = MakeWindow("DefaultWindow", "CursorTest");
    ui::CursorWindow::Set(cursor);
    EXPECT_TRUE(cursor->isAlwaysOnTop());
    // The window lies under the mouse all the time, so without pass-through it would take the
    // clicks meant for the windows below it.
    EXPECT_TRUE(cursor->isMousePassThroughEnabled());
    gpGUI->HandleWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(120, 45));
    EXPECT_EQ(cursor->getPosition(), CEGUI::UVector2(CEGUI::UDim(0, 120), CEGUI::UDim(0, 45)));
    // A destroyed cursor window is let go.
    CEGUI::WindowManager::getSingleton().destroyWindow(cursor);
    EXPECT_EQ(ui::CursorWindow::Get(), nullptr);
    // With no cursor window left, a mouse move must not touch the destroyed one.
    gpGUI->HandleWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
}

} // namespace

namespace {

// Six UTF-8 bytes and four code page bytes must give the same two characters, and ToCodePage must
// lead back to the four. A null pointer yields an empty string.
TEST(CeguiText, Utf8AndCodePageTexts) {
    const CEGUI::String hello = ui::Utf8String("\xE4\xBD\xA0\xE5\xA5\xBD"); // UTF-8 of the two characters below
    ASSERT_EQ(hello.length(), 2u);
    EXPECT_EQ(hello[0], 0x4F60u);
    EXPECT_EQ(ui::CodePageString("\xC4\xE3\xBA\xC3"), hello);
    EXPECT_EQ(ui::ToCodePage(hello), std::string("\xC4\xE3\xBA\xC3"));
    EXPECT_EQ(ui::Utf8String(nullptr), CEGUI::String());
    EXPECT_EQ(ui::CodePageString("plain"), CEGUI::String("plain"));
}

} // namespace
