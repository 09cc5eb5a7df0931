// The key map as the window procedure and the key-configuration window drive it: stored rows, icons dropped on
// slots, the rules that take keys first (dead player, Escape, edit boxes) and the robot's stop.
#include "InterfaceFixture.h"

#include "core/DcDatabase.h"
#include "core/UserFolder.h"
#include "panels/UIConfig.h"
#include "panels/UIRobot.h"
#include "ui/UIServices.h"
#include "items/ItemUse.h"
#include "shell/GameControlServices.h"
#include "shell/KeyMap.h"
#include "gameui/ShortcutBar.h"
#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "world/ObjectManager.h"

#include <CEGUI/widgets/DragContainer.h>

#include <utility>
#include <vector>

namespace {

// The local player as the key map sees it, recording what the keys ask of it.
class RecordingPlayer : public KeyMapPlayer {
public:
    bool Exists() override { return true; }
    bool IsDead() override { return dead; }
    bool GetCanMoveFlag() override { return true; }
    bool HasLiveTarget() override { return target; }
    // Clearing the flag makes HasLiveTarget answer false from then on, so a following Escape goes
    // on to its next step.
    void ClearTarget() override { target = false; }
    // Calls are kept as text in the order they arrive, so one comparison checks what was asked,
    // how often and in which order.
    void MoveByKey(int32_t direction) override { calls.push_back("move " + std::to_string(direction)); }
    void StopMove(int32_t direction, bool) override { calls.push_back("stop " + std::to_string(direction)); }
    void StartJump() override { calls.push_back("jump"); }

    int32_t GetAttackState() override { return attackState; }

    bool dead = false;
    bool target = false;
    // Cases leave this at 5 unless they need a player in the middle of an attack, for which the
    // value is 2.
    int32_t attackState = 5;
    std::vector<std::string> calls;
};

using Rows = std::vector<std::pair<int, int>>;

class KeyMap : public InterfaceFixture {
protected:
    static void SetUpTestSuite() {
        InterfaceFixture::SetUpTestSuite();
        CreateInterface();
    }
    void SetUp() override {
        InterfaceFixture::SetUp();
        // The table is emptied before the load. With no rows the load leaves every action on its
        // default key, so keys moved by an earlier case in the same process do not linger.
        StoreRows({});
        KeyMapLoad();
    }
    void TearDown() override {
        // The player is a local of the test body and is already destroyed when this runs, so the
        // key map must drop its pointer before anything else can call through it.
        SetKeyMapPlayer(nullptr);
        pGameCtrl->SetInWorld(false);
        gUIRobot.Stop();
        InterfaceFixture::TearDown();
    }

    // Replaces the whole table with pairs of default key and configured key: {81, 90} puts the
    // action of Q on Z. The key map itself does not change until KeyMapLoad reads the rows.
    static void StoreRows(const Rows& rows) {
        CDcDatabase database;
        ASSERT_TRUE(OpenSettingsDatabase(database, DC_OPEN_READWRITE));
        ASSERT_TRUE(database.Execute("delete from KeyBoard"));
        for (const auto& row : rows)
            ASSERT_TRUE(database.Execute(
                ("insert into KeyBoard values(" + std::to_string(row.first) + ", " + std::to_string(row.second) + ")")
                    .c_str()));
    }
    static Rows StoredRows() {
        CDcDatabase database;
        EXPECT_TRUE(OpenSettingsDatabase(database, DC_OPEN_READONLY));
        CDcStatement rows;
        // Sorting by default key makes the result comparable with a fixed list, whatever order the
        // rows were written in.
        EXPECT_TRUE(database.Prepare("select DefaultKey, ConfigKey from KeyBoard order by DefaultKey", rows));
        Rows stored;
        while (rows.Step()) {
            // Each GetInt reads the next column, so the first value goes into a local. Two calls
            // among the arguments of one function could run in either order and swap the pair.
            const int logical = rows.GetInt();
            stored.emplace_back(logical, rows.GetInt());
        }
        return stored;
    }
    // An icon dropped on a window, as CEGUI reports the end of a drag.
    static void Drop(const char* icon, const char* slot) {
        CEGUI::Window* target = Window(slot);
        CEGUI::DragDropEventArgs args(target);
        args.dragDropItem = dynamic_cast<CEGUI::DragContainer*>(Window(icon));
        target->fireEvent(CEGUI::Window::EventDragDropItemDropped, args, CEGUI::Window::EventNamespace);
    }
    // An icon is a child of the slot it lies on, so the parent's name tells which key the action
    // has in the window.
    static std::string ParentOf(const char* icon) {
        CEGUI::Window* window = Window(icon);
        return window && window->getParent() ? window->getParent()->getName().c_str() : "";
    }
    // Closing the frame is the step that writes the key map to the database; drops alone change
    // only the map in memory.
    static void CloseFrame() {
        CEGUI::Window* frame = Window("KBD/Frame");
        CEGUI::WindowEventArgs args(frame);
        frame->fireEvent(CEGUI::FrameWindow::EventCloseClicked, args, CEGUI::FrameWindow::EventNamespace);
    }
    // The second argument is 0 when the key goes down and 1 when it comes up. Both are sent, so
    // that no key is left held for the next step.
    static void Press(unsigned key) {
        KeyMapDispatch(key, 0);
        KeyMapDispatch(key, 1);
    }
    static bool MenuVisible() { return Window("SYSTEM/TOP")->isVisible(); }
};

TEST_F(KeyMap, ShortcutSlotsOfTheDefaultKeys) {
    // Slots count from 1, and 0 means that the key has no slot. A gives -1, which callers must not
    // take for a slot either. 300 lies outside the key table and is answered with 0, not read past
    // the end.
    const std::pair<unsigned, int32_t> cases[] = {{'Q', 1},  {'W', 2}, {'E', 3}, {'R', 4},      {'S', 5},
                                                  {'D', 6},  {'F', 7}, {'G', 8}, {'1', 17},     {'8', 24},
                                                  {'A', -1}, {'Z', 0}, {'9', 0}, {VK_SPACE, 0}, {300, 0}};
    for (const auto& [key, slot] : cases)
        EXPECT_EQ(KeyToShortcutSlot(key), slot) << key;
    // KeyMapLogicalKey turns a physical key into the default key of the action now on it. A key
    // without an action gives 0.
    EXPECT_EQ(KeyMapLogicalKey(VK_ESCAPE), VK_ESCAPE);
    EXPECT_EQ(KeyMapLogicalKey('Z'), 0);
}

TEST_F(KeyMap, QMovedToZHoldsAfterARestart) {
    ASSERT_TRUE(gpGameUIWnd->ToggleSystemMenu(false));
    Click("BTN/SYSTEM/KJJ");
    EXPECT_FALSE(MenuVisible());
    EXPECT_TRUE(Window("KBD/Frame")->isVisible());
    EXPECT_EQ(ParentOf("KCK/81"), "KBD/81");

    // Icons are named after an action's default key and slots after a physical key, both as key
    // codes: this moves the action of Q (81) to Z (90).
    Drop("KCK/81", "KBD/90");
    EXPECT_EQ(ParentOf("KCK/81"), "KBD/90");
    EXPECT_EQ(KeyToShortcutSlot('Z'), 1);
    // A move takes the action away from the old key; otherwise Q and Z would both trigger slot 1.
    EXPECT_EQ(KeyToShortcutSlot('Q'), 0);
    CloseFrame();
    EXPECT_FALSE(Window("KBD/Frame")->isVisible());
    // Only the action that left its default key gets a row.
    EXPECT_EQ(StoredRows(), (Rows{{81, 90}}));

    // The next start: the defaults, then the row.
    KeyMapReset();
    // The reset puts back the defaults in memory and leaves the stored row alone, which is what
    // lets the load that follows bring the move back.
    EXPECT_EQ(KeyToShortcutSlot('Q'), 1);
    KeyMapLoad();
    EXPECT_EQ(KeyToShortcutSlot('Z'), 1);
    EXPECT_EQ(KeyToShortcutSlot('Q'), 0);
    EXPECT_EQ(ParentOf("KCK/81"), "KBD/90");

    // Restoring the defaults takes effect at once and is stored when the frame closes.
    Click("KBD/DEF");
    EXPECT_EQ(KeyToShortcutSlot('Q'), 1);
    EXPECT_EQ(ParentOf("KCK/81"), "KBD/81");
    CloseFrame();
    // An action back on its default key must lose its row, or the next start would move it again.
    EXPECT_EQ(StoredRows(), Rows{});
}

TEST_F(KeyMap, ShortcutLabelsNameTheKeysOfTheKeyMap) {
    auto label = [](int slot) {
        return std::string(Window(("TBAR/SLOTS/K" + std::to_string(slot)).c_str())->getText().c_str());
    };
    // Labels count from 0 while shortcut slots count from 1, so label 0 belongs to slot 1, the key
    // Q.
    const char* const defaults[17] = {"Q", "W", "E", "R", "S", "D", "F", "G", "1",
                                      "2", "3", "4", "5", "6", "7", "8", "X"};
    for (int slot = 0; slot < 17; ++slot)
        EXPECT_EQ(label(slot), defaults[slot]) << slot;
    ASSERT_TRUE(gpGameUIWnd->ToggleSystemMenu(false));
    Click("BTN/SYSTEM/KJJ");
    Drop("KCK/81", "KBD/90");
    // The label follows the drop at once, before the frame is closed. Its neighbour is checked to
    // show that only the moved action is relabelled.
    EXPECT_EQ(label(0), "Z");
    EXPECT_EQ(label(1), "W");
    Click("KBD/DEF");
    EXPECT_EQ(label(0), "Q");
    CloseFrame();
}

TEST_F(KeyMap, SpareSlotLeavesAnActionWithoutAKey) {
    const std::string spare = ParentOf("KCK/87");
    ASSERT_EQ(spare, "KBD/87");
    // An occupied slot takes no second icon, so two actions can trade keys only if one of them
    // waits on a spare slot. There it has no key, which is stored as 0.
    Drop("KCK/87", "KBD/0/1");
    EXPECT_EQ(ParentOf("KCK/87"), "KBD/0/1");
    EXPECT_EQ(KeyMapLogicalKey('W'), 0);
    CloseFrame();
    EXPECT_EQ(StoredRows(), (Rows{{87, 0}}));
    KeyMapLoad();
    EXPECT_EQ(KeyMapLogicalKey('W'), 0);
    // Key W giving 0 is not enough, since the action could have ended up on another key. The loop
    // goes through the codes 1 to 254 to rule that out.
    for (unsigned key = 1; key < 255; ++key)
        EXPECT_NE(KeyMapLogicalKey(key), 'W') << key;
    EXPECT_EQ(ParentOf("KCK/87"), "KBD/0/1");

    // Q onto the free W, then W's action back onto Q's old key: two rows, and a restart lays both out.
    Drop("KCK/81", "KBD/87");
    Drop("KCK/87", "KBD/81");
    CloseFrame();
    EXPECT_EQ(StoredRows(), (Rows{{81, 87}, {87, 81}}));
    KeyMapLoad();
    // The row {81, 87} reads in reverse here: pressing W now gives the action of Q, and the other
    // row does the same for Q.
    EXPECT_EQ(KeyMapLogicalKey('W'), 'Q');
    EXPECT_EQ(KeyMapLogicalKey('Q'), 'W');
    EXPECT_EQ(ParentOf("KCK/81"), "KBD/87");
    EXPECT_EQ(ParentOf("KCK/87"), "KBD/81");
}

TEST_F(KeyMap, RefusedDrops) {
    Drop("KCK/81", "KBD/87");
    EXPECT_EQ(ParentOf("KCK/81"), "KBD/81") << "the slot holds an icon already";
    EXPECT_EQ(KeyToShortcutSlot('Q'), 1);
    EXPECT_EQ(KeyToShortcutSlot('W'), 2);
    // Stored rows that name keys outside the table are skipped.
    StoreRows({{300, 90}, {-1, 90}, {81, 400}});
    KeyMapLoad();
    EXPECT_EQ(KeyMapLogicalKey('Z'), 0);
    EXPECT_EQ(KeyMapLogicalKey('Q'), 0) << "the row of Q with a key outside the table leaves Q without a key";
    // Searching backwards from position 0 finds the text only at the very start, so this tests for
    // a prefix. Any spare slot will do for the icon.
    EXPECT_EQ(ParentOf("KCK/81").rfind("KBD/0/", 0), 0u) << ParentOf("KCK/81");
}

TEST_F(KeyMap, NoKeyWorksForADeadPlayer) {
    RecordingPlayer player;
    SetKeyMapPlayer(&player);
    pGameCtrl->SetInWorld(true);
    player.dead = true;
    Press(VK_ESCAPE);
    KeyMapDispatch(VK_LEFT, 0);
    EXPECT_FALSE(MenuVisible());
    EXPECT_TRUE(player.calls.empty());
    // The arrow pressed during death was never released. The next press still has to move the
    // player, so the ignored press must leave nothing behind.
    player.dead = false;
    KeyMapDispatch(VK_LEFT, 0);
    KeyMapDispatch(VK_LEFT, 1);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"move 3", "stop 3"}));
    Press(VK_ESCAPE);
    EXPECT_TRUE(MenuVisible());
}

TEST_F(KeyMap, AHeldArrowKeepsTheMountRequestBack) {
    // The movementKeyDown callback is connected by this call, so it has to come before the
    // callback is used.
    InstallItemServices();
    ASSERT_NE(GetItemUseServices().movementKeyDown, nullptr) << "the item services' set-up connects the key map";
    RecordingPlayer player;
    SetKeyMapPlayer(&player);
    pGameCtrl->SetInWorld(true);
    KeyMapDispatch(VK_RIGHT, 0);
    // The answer stays true from the press to the release, not just while the press is being
    // handled.
    EXPECT_TRUE(GetItemUseServices().movementKeyDown());
    KeyMapDispatch(VK_RIGHT, 1);
    EXPECT_FALSE(GetItemUseServices().movementKeyDown());
}

TEST_F(KeyMap, EscapeClosesAWindowThenLetsTheTargetGoThenOpensTheMenu) {
    RecordingPlayer player;
    SetKeyMapPlayer(&player);
    pGameCtrl->SetInWorld(true);
    player.target = true;
    Press(VK_ESCAPE);
    // Each press does one thing: it lets the target go and stops there, leaving the menu for the
    // next press.
    EXPECT_FALSE(player.target);
    EXPECT_FALSE(MenuVisible());
    Press(VK_ESCAPE);
    ASSERT_TRUE(MenuVisible());

    // The settings panel opened from the system menu takes the menu's place; Escape closes it first.
    player.target = true;
    Click("BTN/SYSTEM/XX");
    ASSERT_TRUE(gUIConfig.IsVisible());
    ASSERT_FALSE(MenuVisible());
    Press(VK_ESCAPE);
    EXPECT_FALSE(gUIConfig.IsVisible());
    EXPECT_FALSE(MenuVisible());
    // Closing the panel used up the press, so the target must still be there. Three presses are
    // needed in all: panel, target, menu.
    EXPECT_TRUE(player.target);
    Press(VK_ESCAPE);
    EXPECT_FALSE(player.target);
    EXPECT_FALSE(MenuVisible());
    Press(VK_ESCAPE);
    EXPECT_TRUE(MenuVisible());
}

TEST_F(KeyMap, EscapeOutsideTheWorldLeavesTheMenuShut) {
    RecordingPlayer player;
    SetKeyMapPlayer(&player);
    pGameCtrl->SetInWorld(false);
    Press(VK_ESCAPE);
    // The player has no target and no window is open, so being outside the world is what keeps the
    // menu shut here.
    EXPECT_FALSE(MenuVisible());
}

TEST_F(KeyMap, WhileAttackingASkillKeyQueuesTheSkillOfTheBarPageShown) {
    RecordingPlayer player;
    player.attackState = 2;
    SetKeyMapPlayer(&player);
    pGameCtrl->SetInWorld(true);
    // The queue belongs to the game control and outlives a case, so it is emptied to make the
    // count of 1 below meaningful.
    pGameCtrl->ClearExecSkills();
    // Q is slot 1: index 1 on page 1, index 9 on page 2.
    ItemIconStyle plain;
    // The potion lies under Q on page 1 and the skill under Q on page 2. If the page were ignored,
    // Q would find the potion and no skill would be queued.
    ItemBlock potion{};
    potion.itemId = 2001;
    potion.count = 3;
    ASSERT_NE(ItemManager::CreateWeaponVarItem(potion, plain, ItemSlotPos{FST_SHORTCUT, 1}), nullptr);
    ASSERT_NE(ItemManager::AddItem(new ItemSkill(SkillRecord{10300, 0.0f, 0.0, 1, 0}, false), plain,
                                   ItemSlotPos{FST_SHORTCUT, 9}),
              nullptr);
    SetShortcutBarPage(2);
    KeyMapDispatch('Q', 0);
    EXPECT_EQ(pGameCtrl->ExecSkillCount(), 1u) << "the page-2 skill waits for the running one";
    // Page, queue and items are shared by the whole process, so all three are put back for the
    // cases that follow.
    SetShortcutBarPage(1);
    pGameCtrl->ClearExecSkills();
    ItemManager::Clear();
}

TEST_F(KeyMap, KeysTypedIntoAnEditBoxAreText) {
    RecordingPlayer player;
    SetKeyMapPlayer(&player);
    pGameCtrl->SetInWorld(true);
    CEGUI::Window* edit = CEGUI::WindowManager::getSingleton().createWindow("GameUI2/Editbox", "KeyMapTest/Edit");
    GetRootWindow()->addChild(edit);
    // The hook has to be in place before the box is activated, since it is what keeps
    // gbEditBoxFocused in step with the focus.
    HookEditBoxFocus(edit);
    edit->activate();
    ASSERT_TRUE(gbEditBoxFocused);
    for (unsigned key :
         {unsigned(VK_SPACE), unsigned(VK_LEFT), unsigned(VK_RIGHT), unsigned('Q'), unsigned('A'), unsigned(VK_ESCAPE)})
        Press(key);
    EXPECT_TRUE(player.calls.empty());
    EXPECT_FALSE(MenuVisible());
    // Other players are shown at first, so F11 having no effect while the box has the focus reads
    // as still true.
    CObjectManager objects;
    Press(VK_F11);
    EXPECT_TRUE(objects.IsShowingOthers());
    // The same keys are tried again without the focus. This shows that they were held back by the
    // edit box and not simply dead.
    edit->deactivate();
    ASSERT_FALSE(gbEditBoxFocused);
    Press(VK_SPACE);
    EXPECT_EQ(player.calls, std::vector<std::string>{"jump"});
    Press(VK_F11);
    EXPECT_FALSE(objects.IsShowingOthers()) << "the first press hides the other players";
    CEGUI::WindowManager::getSingleton().destroyWindow(edit);
}

TEST_F(KeyMap, AnArrowStopsTheRobotOncePerPress) {
    RecordingPlayer player;
    SetKeyMapPlayer(&player);
    pGameCtrl->SetInWorld(true);
    gUIRobot.Start();
    KeyMapDispatch(VK_LEFT, 0);
    KeyMapDispatch(VK_LEFT, 1);
    // One frame for the press and none for the release. The robot is stopped by then, so later
    // arrows have nothing to report.
    EXPECT_EQ(SentWithId(0x13000A).size(), 1u);
    // A modal window takes every key but Print Screen.
    CEGUI::Window* question = Window("CFG/NS");
    question->show();
    // The question is made modal by hand, without the settings panel. The arrow below reaches
    // neither the robot nor the player, so both records stay as they were.
    question->setModalState(true);
    KeyMapDispatch(VK_LEFT, 0);
    question->setModalState(false);
    question->hide();
    EXPECT_EQ(SentWithId(0x13000A).size(), 1u);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"move 3", "stop 3"}));
}

} // namespace

namespace {

// The counters are globals, so the callbacks that raise them need no captures.
int gChatActivations = 0;
int gChatDeactivations = 0;

TEST_F(KeyMap, EnterGivesTheChatInputTheKeyboardAndTakesItBack) {
    ui::Services& services = ui::GetServices();
    // The services are shared by the whole process, so a copy is kept and put back at the end;
    // otherwise later cases would go on calling these counters.
    const ui::Services kept = services;
    services.activateChatEdit = [] { ++gChatActivations; };
    services.deactivateChatEdit = [] { ++gChatDeactivations; };
    RecordingPlayer player;
    SetKeyMapPlayer(&player);

    Press(VK_RETURN);
    EXPECT_EQ(gChatActivations, 0) << "only in the world";
    pGameCtrl->SetInWorld(true);
    Press(VK_RETURN);
    EXPECT_EQ(gChatActivations, 1);
    EXPECT_EQ(gChatDeactivations, 0);

    CEGUI::Window* edit = CEGUI::WindowManager::getSingleton().createWindow("GameUI2/Editbox", "KeyMapTest/Chat");
    GetRootWindow()->addChild(edit);
    HookEditBoxFocus(edit);
    // From here an edit box has the focus, which turns the meaning of Enter round: it now releases
    // the chat input, and the activation count stays at 1.
    edit->activate();
    Press(VK_RETURN);
    EXPECT_EQ(gChatActivations, 1);
    EXPECT_EQ(gChatDeactivations, 1);
    edit->deactivate();
    CEGUI::WindowManager::getSingleton().destroyWindow(edit);
    services = kept;
}

} // namespace
