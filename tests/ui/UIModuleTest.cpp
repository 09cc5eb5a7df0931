/*
 * Drives UIModule, UIModuleManager and WndMutexRegistry over CEGUI windows and checks visibility,
 * the window stack, Escape, close-all, button sounds and conflicting panels. A test makes a window
 * with Panel and a TestModule of the same name; Create then ties the two together, so the window
 * has to exist by that call. TestModule counts the hooks it receives, which lets a test tell a
 * real show or hide from a call that changed nothing. The stack, the services and the mutex
 * database are shared by the whole process, so the fixtures put services and database back after
 * each test.
 */
#include "GuiTest.h"

#include "ui/UIServices.h"

#include <CEGUI/CEGUI.h>

#include <sqlite3.h>

using namespace uitest;

namespace {

// Records each hook call instead of acting on it, and lets a test choose the answers the base
// class asks for: whether it may show, and whether it belongs on the stack.
class TestModule : public UIModule {
public:
    explicit TestModule(const char* name, bool stacked = true) : UIModule(name), m_bStacked(stacked) {}
    // Counts the call and still returns true through the comma operator, so Create succeeds
    // whenever the root window is found.
    bool OnCreate() override { return ++creates, true; }
    void OnReset() override { ++resets; }
    void OnHide() override { ++hides; }
    void OnShow() override { ++shows; }
    bool CanShow() override { return canShow; }
    // Sums instead of storing, so a second Update in the same frame would show up as 0.5 where
    // 0.25 is expected.
    void Update(float elapsed) override { updated += elapsed; }
    bool UsesWindowStack() override { return m_bStacked; }
    void SetEscapeClosable(bool closable) { m_bEscClose = closable; }
    void SetCloseAll(bool closable) { m_bCloseAll = closable; }

    int creates = 0, resets = 0, hides = 0, shows = 0;
    float updated = 0;
    bool canShow = true;

private:
    bool m_bStacked;
};

class UIModuleTest : public GuiTest {
protected:
    void TearDown() override {
        // Assigning a fresh Services drops the lambdas a test installed; otherwise the next test
        // would still call into this one's static variables.
        ui::GetServices() = ui::Services{};
        WndMutexRegistry::SetDatabase(nullptr);
        GuiTest::TearDown();
    }
    // A frame window under the root, visible as a layout would leave it.
    CEGUI::Window* Panel(const char* name) {
        CEGUI::Window* window = MakeWindow("GameUI2/FrameWindow", name);
        // Pure pixel offsets: the panel covers 100 to 300 on both axes. The mouse test relies on
        // this, with (200, 200) inside and (900, 700) outside.
        window->setArea(
            CEGUI::URect(CEGUI::UDim(0, 100), CEGUI::UDim(0, 100), CEGUI::UDim(0, 300), CEGUI::UDim(0, 300)));
        return window;
    }
    static bool Stacked(UIModule* module) {
        // Answers only whether there is an entry, not how many; a test that looks for duplicates
        // has to count the entries itself.
        for (const auto& entry : UIModuleManager::Stack())
            if (entry.module == module) return true;
        return false;
    }
};

TEST_F(UIModuleTest, CreateBindsHidesAndReportsMissingRoots) {
    Panel("PFS/Bound");
    TestModule bound("PFS/Bound"), missing("PFS/NotInLayouts");
    // The handle resolves before Create, so it is the constructor that makes a module known.
    EXPECT_EQ(UIModule::FromHandle(bound.GetHandle()), &bound);
    EXPECT_TRUE(bound.Create());
    EXPECT_EQ(bound.creates, 1);
    EXPECT_FALSE(bound.IsVisible()) << "created hidden";
    // Create hides a window that is still visible through the normal path, so OnHide runs once.
    // Later hide counts start from 1, not 0.
    EXPECT_EQ(bound.hides, 1) << "the layout left it visible";

    EXPECT_FALSE(missing.Create());
    EXPECT_EQ(missing.creates, 0);
    // Without a root the three calls do nothing yet return true, so a missing layout does not look
    // like a refusal to the caller.
    EXPECT_TRUE(missing.Show());
    EXPECT_TRUE(missing.Hide());
    EXPECT_TRUE(missing.Toggle());
    EXPECT_TRUE(UIModuleManager::Stack().empty());
}

TEST_F(UIModuleTest, ShowHideToggleAndTheStack) {
    Panel("PFS/Stacked");
    TestModule module("PFS/Stacked");
    module.Create();
    EXPECT_TRUE(module.Show());
    // A repeated Show succeeds without running OnShow again or adding a second stack entry.
    EXPECT_TRUE(module.Show()) << "already visible";
    EXPECT_EQ(UIModuleManager::Stack().size(), 1u) << "stacked once";
    EXPECT_EQ(module.shows, 1);
    EXPECT_TRUE(module.Hide());
    // Hide is not symmetrical to Show: on a module already in the wanted state Show returns true,
    // Hide returns false.
    EXPECT_FALSE(module.Hide()) << "already hidden";
    EXPECT_TRUE(UIModuleManager::Stack().empty());
    EXPECT_TRUE(module.Toggle());
    EXPECT_TRUE(module.IsVisible());
    EXPECT_TRUE(module.Toggle());
    EXPECT_FALSE(module.IsVisible());

    module.canShow = false;
    // CanShow is a veto: Show returns false and leaves neither a visible window nor a stack entry
    // behind.
    EXPECT_FALSE(module.Show());
    EXPECT_FALSE(module.IsVisible());
    EXPECT_TRUE(UIModuleManager::Stack().empty());

    // The frame's close button hides the module like Hide.
    module.canShow = true;
    module.Show();
    FireEvent(module.GetRoot(), CEGUI::FrameWindow::EventCloseClicked, CEGUI::FrameWindow::EventNamespace);
    EXPECT_FALSE(module.IsVisible());
    EXPECT_FALSE(Stacked(&module));
}

TEST_F(UIModuleTest, PopupsStayOffTheStack) {
    Panel("PFS/Popup");
    TestModule popup("PFS/Popup", false);
    popup.Create();
    // False here does not mean hidden. A vetoed Show and an unstacked one both return false, so
    // visibility has to be read from IsVisible.
    EXPECT_FALSE(popup.Show()) << "shown, but not stacked";
    EXPECT_TRUE(popup.IsVisible());
    // With no stack entry Escape is not consumed, and the popup has to be closed by other means.
    EXPECT_FALSE(UIModuleManager::OnEscape());
    EXPECT_TRUE(popup.IsVisible());
}

TEST_F(UIModuleTest, EscapeClosesTheActiveOrElseTheNewest) {
    // CEGUI counts a window as active only while its parent is active too, so the root must be
    // activated before the panels.
    Root()->activate();
    Panel("PFS/Older");
    Panel("PFS/Newer");
    TestModule older("PFS/Older"), newer("PFS/Newer");
    older.Create();
    newer.Create();
    older.Show();
    newer.Show();
    // The stack is now older, newer. Making the lower entry active shows that activity wins over
    // stack position.
    older.GetRoot()->activate();
    ASSERT_TRUE(older.GetRoot()->isActive());
    EXPECT_TRUE(UIModuleManager::OnEscape());
    EXPECT_FALSE(older.IsVisible());
    EXPECT_TRUE(newer.IsVisible());

    // Showing it again puts it on top, so the order becomes newer, older. With both deactivated,
    // Escape falls back to the top entry.
    older.Show();
    older.GetRoot()->deactivate();
    newer.GetRoot()->deactivate();
    EXPECT_TRUE(UIModuleManager::OnEscape());
    EXPECT_FALSE(older.IsVisible()) << "shown last, so the newest";
    EXPECT_TRUE(newer.IsVisible());

    // A module that refuses Escape keeps its window and its entry, yet OnEscape returns true, so
    // the key goes no further.
    newer.SetEscapeClosable(false);
    EXPECT_TRUE(UIModuleManager::OnEscape()) << "Escape is used up";
    EXPECT_TRUE(newer.IsVisible());
    EXPECT_TRUE(Stacked(&newer));
}

TEST_F(UIModuleTest, EveryWayOfHidingLeavesTheStack) {
    Root()->activate();
    CEGUI::Window* holder = Panel("PFS/Holder");
    Panel("PFS/Lower");
    TestModule lower("PFS/Lower"), byHide("PFS/ByHide"), inHolder("PFS/Holder/Inner");
    // Made after its module was constructed but before Create, which is enough because the root is
    // bound in Create.
    CEGUI::Window* own = Panel("PFS/ByHide");
    MakeWindow("GameUI2/FrameWindow", "PFS/Holder/Inner", holder);
    for (TestModule* module : {&lower, &byHide, &inHolder})
        ASSERT_TRUE(module->Create());
    lower.Show();
    byHide.Show();
    inHolder.Show();
    // Hidden by its own window, without the module's Hide: off the stack at once, shown again it stands once.
    own->hide();
    EXPECT_FALSE(Stacked(&byHide));
    byHide.Show();
    byHide.Show();
    // Counted by hand because Stacked would also be true for a duplicate. The window hid itself,
    // then two Shows followed: one entry is expected.
    size_t count = 0;
    for (const auto& entry : UIModuleManager::Stack())
        count += entry.module == &byHide;
    EXPECT_EQ(count, 1u);
    own->hide();
    // Out of sight with its parent: the first Escape passes it by and closes the module still on screen.
    holder->hide();
    EXPECT_TRUE(UIModuleManager::OnEscape());
    EXPECT_FALSE(lower.IsVisible());
    // One Escape cleared two entries: that of inHolder, which was out of sight, and that of lower,
    // which it closed.
    EXPECT_TRUE(UIModuleManager::Stack().empty());
    EXPECT_FALSE(UIModuleManager::OnEscape());
}

TEST_F(UIModuleTest, EscapeOnPlainWindows) {
    // Static so that the lambda needs no capture, and set to 0 again below because a static
    // outlives one run of the test.
    static int closed = 0;
    closed = 0;
    CEGUI::Window* withCallback = Panel("TXT/WithCallback");
    CEGUI::Window* plain = Panel("TXT/Plain");
    UIModuleManager::PushWindow(withCallback, [] { ++closed; });
    UIModuleManager::PushWindow(plain);
    // The plain window is on top and has no callback, so OnEscape hides it itself.
    EXPECT_TRUE(UIModuleManager::OnEscape());
    EXPECT_FALSE(plain->isVisible());
    // With a callback only the callback runs. The entry is removed all the same, as the next
    // OnEscape finds nothing.
    EXPECT_TRUE(UIModuleManager::OnEscape());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(withCallback->isVisible()) << "its owner closes it";
    EXPECT_FALSE(UIModuleManager::OnEscape());

    // Unlike modules, plain windows are not checked for duplicates: two pushes give two entries,
    // and one RemoveWindow leaves one.
    UIModuleManager::PushWindow(plain);
    UIModuleManager::PushWindow(plain);
    UIModuleManager::RemoveWindow(plain);
    EXPECT_EQ(UIModuleManager::Stack().size(), 1u) << "duplicates go one at a time";
}

TEST_F(UIModuleTest, WindowThatLeftTheScreenComesBack) {
    Panel("PFS/Dragged");
    TestModule module("PFS/Dragged");
    module.Create();
    // Taken right after Create, before anything moves the window; this is the position Show is
    // expected to bring back.
    const CEGUI::UVector2 home = module.GetRoot()->getPosition();
    struct Case {
        CEGUI::UVector2 position;
        bool restored;
    };
    // Scale and pixel offset count together: half the screen minus 500 pixels is expected to be
    // off it, while half plus 100 stays where it was put.
    const Case cases[] = {
        {{CEGUI::UDim(1.2f, 0), CEGUI::UDim(0, 10)}, true},     {{CEGUI::UDim(0, 10), CEGUI::UDim(-0.1f, 0)}, true},
        {{CEGUI::UDim(0, 2000), CEGUI::UDim(0, 10)}, true},     {{CEGUI::UDim(0.5f, 0), CEGUI::UDim(0.5f, -500)}, true},
        {{CEGUI::UDim(0.5f, 100), CEGUI::UDim(0, 300)}, false},
    };
    for (const auto& c : cases) {
        module.GetRoot()->setPosition(c.position);
        module.Show();
        EXPECT_EQ(module.GetRoot()->getPosition(), c.restored ? home : c.position);
        // The next pass needs a real Show, since one on a visible module does not go through the
        // show steps again.
        module.Hide();
    }
}

TEST_F(UIModuleTest, CloseAllHonoursTheFlagAndEmptiesTheStack) {
    Panel("PFS/Closable");
    Panel("PFS/Kept");
    TestModule closable("PFS/Closable"), kept("PFS/Kept");
    closable.Create();
    kept.Create();
    kept.SetCloseAll(false);
    closable.Show();
    kept.Show();
    UIModuleManager::PushWindow(Panel("TXT/Loose"));
    UIModuleManager::CloseAll();
    EXPECT_FALSE(closable.IsVisible());
    // One hide comes from Create, the other from CloseAll.
    EXPECT_EQ(closable.hides, 2);
    EXPECT_TRUE(kept.IsVisible());
    // The kept module loses its entry although it stays visible, so a later Escape no longer finds
    // it on the stack.
    EXPECT_TRUE(UIModuleManager::Stack().empty());
    EXPECT_TRUE(ui::FindWindow("TXT/Loose")->isVisible()) << "plain windows are only dropped from the stack";
}

TEST_F(UIModuleTest, ManagerDrivesEveryModule) {
    Panel("PFS/Driven");
    TestModule driven("PFS/Driven"), rootless("PFS/Rootless");
    static float animated = -1;
    animated = -1;
    ui::GetServices().updateAnimators = [](float elapsed) { animated = elapsed; };
    // The manager was never handed these modules; it knows them from their construction. One
    // missing root makes the result false, but driven is still created.
    EXPECT_FALSE(UIModuleManager::Create()) << "one module lacks its root";
    EXPECT_EQ(driven.creates, 1);
    UIModuleManager::Update(0.25f);
    EXPECT_FLOAT_EQ(animated, 0.25f);
    EXPECT_FLOAT_EQ(driven.updated, 0.25f);
    EXPECT_FLOAT_EQ(rootless.updated, 0.25f) << "updated whether visible or not";
    UIModuleManager::Reset();
    EXPECT_EQ(driven.resets, 1);
    EXPECT_EQ(rootless.resets, 1);

    // The global hooks: mouse over the bare game view, and the cursor window.
    CEGUI::Window* cursor = ui::FindWindow("CursorWin");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->getSize(), CEGUI::USize(CEGUI::UDim(0, 36), CEGUI::UDim(0, 36)));
    EXPECT_EQ(ui::CursorWindow::Get(), cursor);
    // CEGUI's hit test skips a pass-through window, so the cursor window cannot count as the
    // window under the mouse in the checks below.
    EXPECT_TRUE(cursor->isMousePassThroughEnabled());
    driven.Show();
    gpGUI->HandleWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(900, 700));
    gpGUI->HandleWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(200, 200));
    EXPECT_FALSE(UIModuleManager::IsMouseOverRoot()) << "over the panel";
    gpGUI->HandleWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(900, 700));
    EXPECT_TRUE(UIModuleManager::IsMouseOverRoot());
    EXPECT_TRUE(gpGUI->IsMouseOverRoot());
}

TEST_F(UIModuleTest, EditBoxFocusFlag) {
    CEGUI::Window* panel = Panel("PFS/Edits");
    CEGUI::Window* first = MakeWindow("GameUI2/Editbox", "PFS/Edits/A", panel);
    CEGUI::Window* second = MakeWindow("GameUI2/MultiLineEditbox", "PFS/Edits/B", panel);
    CEGUI::Window* button = MakeWindow("GameUI2/Button", "PFS/Edits/C", panel);
    TestModule module("PFS/Edits");
    module.Create();
    module.Show();
    Root()->activate();
    first->activate();
    EXPECT_TRUE(gbEditBoxFocused);
    second->activate();
    // One box loses focus as the other gains it, and the flag must end up true after both events.
    EXPECT_TRUE(gbEditBoxFocused) << "from one edit box to another";
    button->activate();
    EXPECT_FALSE(gbEditBoxFocused);
    EXPECT_TRUE(ui::HasEventSubscriber(first, CEGUI::Window::EventActivated));
    // The button has no handler for its own activation, so the flag was not cleared from there.
    EXPECT_FALSE(ui::HasEventSubscriber(button, CEGUI::Window::EventActivated));
}

TEST_F(UIModuleTest, StickToMouseSwitchesTheCursor) {
    // Starts at -1 to keep "never called" apart from a call with false, which stores 0.
    static int holding = -1;
    ui::GetServices().setItemCursor = [](bool item) { holding = item; };
    EXPECT_EQ(UIModuleManager::GetStuckIconIndex(), -1);
    StickToMouse(12);
    EXPECT_EQ(UIModuleManager::GetStuckIconIndex(), 12);
    EXPECT_EQ(holding, 1);
    StickToMouse(0);
    EXPECT_EQ(holding, 0);
}

TEST_F(UIModuleTest, ButtonSoundsPlayFromTheirUserStrings) {
    static std::vector<std::string> played;
    played.clear();
    ui::GetServices().playSound = [](const char* path) { played.push_back(path); };
    CEGUI::Window* both = MakeWindow("GameUI2/Button", "BAR/Sound");
    CEGUI::Window* silent = MakeWindow("GameUI2/Button", "BAR/Silent");
    const std::string file = MakeTempFolder() + "/Event.dc";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "create table ButtonSound (BtnName text, Over text, Push text);"
                 "insert into ButtonSound values ('BAR/Sound', 'over.wav', 'push.wav'), ('BAR/Silent', NULL, NULL),"
                 " ('BAR/NotThere', 'x.wav', 'y.wav');",
                 nullptr, nullptr, nullptr);
    // LoadButtonSounds takes a path, so the test's own connection is closed before the file is
    // read.
    sqlite3_close(db);
    // Covers three kinds of row: both sounds set, both NULL, and a button name for which no window
    // exists, which must simply be passed over.
    UIModuleManager::LoadButtonSounds(file.c_str());
    EXPECT_EQ(both->getUserString("BOS"), CEGUI::String("over.wav"));
    FireEvent(both, CEGUI::Window::EventMouseEntersSurface, CEGUI::Window::EventNamespace);
    FireEvent(both, CEGUI::Window::EventMouseClick, CEGUI::Window::EventNamespace);
    FireEvent(silent, CEGUI::Window::EventMouseClick, CEGUI::Window::EventNamespace);
    // The stored names get the media folder put in front. The click on the silent button adds
    // nothing, so exactly two paths remain.
    EXPECT_EQ(played, (std::vector<std::string>{".\\media\\sound\\over.wav", ".\\media\\sound\\push.wav"}));
    EXPECT_FALSE(silent->isUserStringDefined("BPS"));
    // No database, no sounds, no failure.
    UIModuleManager::LoadButtonSounds("/nonexistent/Event.dc");
}

class MutexTest : public UIModuleTest {
protected:
    void SetUp() override {
        UIModuleTest::SetUp();
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        sqlite3_exec(m_db,
                     "create table WndMutex (WndType integer, MutexList text);"
                     "insert into WndMutex values (1, '3,5, 7'), (2, NULL), (3, '1'), (4, 'x,12');",
                     nullptr, nullptr, nullptr);
        WndMutexRegistry::SetDatabase(m_db);
    }
    void TearDown() override {
        // The registry works on this same connection, so it has to let go before the connection is
        // closed.
        WndMutexRegistry::SetDatabase(nullptr);
        sqlite3_close(m_db);
        UIModuleTest::TearDown();
    }
    // Null until opened: googletest runs TearDown even after a failed assertion in SetUp, and
    // sqlite3_close accepts null.
    sqlite3* m_db = nullptr;
};

TEST_F(MutexTest, ListsParse) {
    struct Case {
        int type;
        std::vector<int32_t> expected;
    };
    // Type 1 shows that a space after a comma is harmless. In type 4 the "x" reads as 0 and keeps
    // its place, giving 0, 12. A NULL list and an unknown type both give an empty list.
    const Case cases[] = {{1, {3, 5, 7}}, {2, {}}, {4, {0, 12}}, {99, {}}};
    for (const auto& c : cases) {
        // The 42 shows that registering replaces what the list held rather than adding to it.
        std::vector<int32_t> list = {42};
        TestModule module("PFS/MutexParse");
        WndMutexRegistry::RegisterModule(&module, c.type, list);
        EXPECT_EQ(list, c.expected) << c.type;
    }
    WndMutexRegistry::SetDatabase(nullptr);
    std::vector<int32_t> list;
    WndMutexRegistry::LoadMutexList(1, list);
    EXPECT_TRUE(list.empty()) << "without the database nothing conflicts";
}

TEST_F(MutexTest, ConflictingPanelsClose) {
    static int windowClosed = 0;
    windowClosed = 0;
    Panel("PFS/Three");
    Panel("PFS/Other");
    CEGUI::Window* quest = Panel("TXT/Quest");
    TestModule three("PFS/Three"), other("PFS/Other");
    three.Create();
    other.Create();
    std::vector<int32_t> threeList, otherList, questList;
    // The types are 3, 8 and 5. The list of type 1 is 3, 5, 7, so it hits three and quest, misses
    // other, and names a 7 that nobody registered here.
    WndMutexRegistry::RegisterModule(&three, 3, threeList);
    WndMutexRegistry::RegisterModule(&other, 8, otherList);
    WndMutexRegistry::RegisterWindow(
        quest, 5, [] { ++windowClosed; }, questList);
    three.Show();
    other.Show();
    std::vector<int32_t> list;
    WndMutexRegistry::LoadMutexList(1, list);
    WndMutexRegistry::HideConflicting(list);
    EXPECT_FALSE(three.IsVisible());
    EXPECT_FALSE(Stacked(&three));
    EXPECT_TRUE(other.IsVisible());
    EXPECT_EQ(windowClosed, 1);
    // For a plain window HideConflicting only runs the callback. This one merely counts, so the
    // test has to hide the window itself.
    quest->hide();
    WndMutexRegistry::HideConflicting(list);
    EXPECT_EQ(windowClosed, 1) << "a hidden window is left alone";
}

} // namespace
