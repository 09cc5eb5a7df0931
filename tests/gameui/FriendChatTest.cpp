// The private chat windows as the client builds them and the chat feeds them: the twenty clones, the per-friend
// history, binding and freeing, the blink, the own echo, sending by button and Enter, opening from the friend list.
#include "GameUiFixture.h"

#include "gameui/SystemChat.h"
#include "panels/UIFriendChat.h"
#include "panels/UIFriendChatManager.h"
#include "shell/KeyMap.h"
#include "ui/UIModule.h"

#include <CEGUI/widgets/Listbox.h>
#include <CEGUI/widgets/MultiColumnList.h>
#include <CEGUI/widgets/Titlebar.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace gameuitest;

// Sends friend-channel messages through the network dispatcher and checks what the chat manager
// stores and what its windows show. A message is filed in the history of its speaker and shown in
// the window bound to that friend, taking a free window when none is bound yet. The player's own
// echo carries only the player's id, so it is filed under gFriendChatPartnerId instead. Windows,
// histories and the partner id are global, so the fixture resets them before a test and hides the
// windows and clears the histories again afterwards. Hiding a window frees it for another friend
// but keeps the history, from which a later binding fills it again.
constexpr int32_t kMe = 1001;

class FriendChat : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        AddRole(kMe, "Me");
        // Points at the role just added, which makes kMe the local player and lets its messages
        // count as the own echo.
        control.m_nRoleIndex = 0;
        AddFriend(11, "Ann");
        // The square brackets would be read as markup by CEGUI's text parsing; the tests expect
        // them unchanged in the title.
        AddFriend(12, "Bo[b]");
        AddFriend(13, "Cy");
        gUIFriendChatManager.HideAll();
        gUIFriendChatManager.ClearHistory();
        gFriendChatPartnerId = 0;
        // Drops the frames sent so far, so that a test counts only its own.
        client.sent.clear();
    }
    void TearDown() override {
        gUIFriendChatManager.HideAll();
        gUIFriendChatManager.ClearHistory();
        control.m_vecFriends.clear();
        GameUiTest::TearDown();
    }
    void AddFriend(int32_t id, const char* name) {
        FriendRecord record;
        record.nId = id;
        record.byFriendType = 1;
        const std::string gbk = CodePage(name);
        // Copies at most one byte less than the field holds, so a long name is cut and the last
        // byte is left for the terminator.
        std::memcpy(record.szName, gbk.data(), std::min(gbk.size(), sizeof record.szName - 1));
        record.byOnline = 1;
        control.m_vecFriends.push_back(record);
    }
    // A friend-channel line as the server sends it: the speaker, then "name:text" in GBK.
    void Say(int32_t speaker, const std::string& name, const std::string& text) {
        // The first four bytes take the speaker's id in the machine's byte order. For 11, "Ann"
        // and "hello" the payload is 4 + 9 + 1 = 14 bytes, the last one the terminating zero.
        std::string payload(4, '\0');
        std::memcpy(payload.data(), &speaker, 4);
        payload += CodePage((name + ":" + text).c_str());
        payload += '\0';
        net.DispatchMsg(0x270000, 128, payload.data(), int32_t(payload.size()));
    }
    // Returns the text of the window's lines from oldest to newest, or nothing when the content
    // child is no list box. The cast is unchecked, so the list may hold only rich text items.
    static std::vector<std::string> Lines(UIFriendChat* window) {
        std::vector<std::string> lines;
        auto* list = dynamic_cast<CEGUI::Listbox*>(window->ChildById(UIFriendChat::kContent));
        for (size_t i = 0; list && i < list->getItemCount(); ++i)
            lines.push_back(
                Utf8(static_cast<CEGUIListboxRichTextItem*>(list->getListboxItemFromIndex(i))->GetRichText()));
        return lines;
    }
    // Gives the top left colour of the newest line as ARGB, or 0 for an empty or absent list.
    static uint32_t LastColour(UIFriendChat* window) {
        auto* list = dynamic_cast<CEGUI::Listbox*>(window->ChildById(UIFriendChat::kContent));
        const size_t count = list ? list->getItemCount() : 0;
        if (!count) return 0;
        return static_cast<CEGUI::ListboxTextItem*>(list->getListboxItemFromIndex(count - 1))
            ->getTextColours()
            .d_top_left.getARGB();
    }
    static std::string TitleColour(UIFriendChat* window) {
        return Utf8(window->ChildById(UIFriendChat::kName)->getProperty("TextColours"));
    }
    static CEGUI::FrameWindow* Frame(UIFriendChat* window) {
        return static_cast<CEGUI::FrameWindow*>(window->GetRoot());
    }
    static void DoubleClickTitle(UIFriendChat* window) {
        CEGUI::Titlebar* title = Frame(window)->getTitlebar();
        CEGUI::MouseEventArgs args(title);
        args.button = CEGUI::LeftButton;
        // Firing the event runs its subscribers but not the title bar's own mouse handling, which
        // is why the frame is rolled by hand afterwards. The panel's handler therefore still sees
        // the frame as it was before the click.
        title->fireEvent(CEGUI::Window::EventMouseDoubleClick, args, CEGUI::Window::EventNamespace);
        // The title bar's own double click rolls the frame.
        Frame(window)->toggleRollup();
    }
    // Searches from the newest frame back, so later sends hide earlier ones of the same id; -1
    // means that none was sent.
    int32_t LastSentParam(uint32_t id) const {
        for (auto it = client.sent.rbegin(); it != client.sent.rend(); ++it)
            if (it->id == id) return it->param;
        return -1;
    }
};

TEST_F(FriendChat, TwentyClonesEachWithOneTitleBarAndTheFourChildren) {
    const auto& windows = gUIFriendChatManager.Windows();
    ASSERT_EQ(windows.size(), 20u);
    EXPECT_EQ(Win("friendchat"), nullptr) << "the template is gone";
    for (size_t i = 0; i < windows.size(); ++i) {
        UIFriendChat* window = windows[i];
        ASSERT_NE(window->GetRoot(), nullptr) << i;
        EXPECT_EQ(Utf8(window->GetName()), "friendchat" + std::to_string(i));
        // The link from the CEGUI window back to the object that owns it.
        EXPECT_EQ(window->GetRoot()->getUserData(), window);
        EXPECT_TRUE(window->GetRoot()->isAlwaysOnTop());
        size_t titleBars = 0;
        // Adds 1 for a direct child that is a title bar and 0 for any other.
        for (size_t c = 0; c < window->GetRoot()->getChildCount(); ++c)
            titleBars += dynamic_cast<CEGUI::Titlebar*>(window->GetRoot()->getChildAtIdx(c)) != nullptr;
        EXPECT_EQ(titleBars, 1u) << i;
        CEGUI::Titlebar* title = Frame(window)->getTitlebar();
        EXPECT_EQ(Utf8(title->getFont()->getName()), "hei9");
        EXPECT_TRUE(ui::HasEventSubscriber(title, CEGUI::Window::EventMouseDoubleClick));
        // Ordered by child id, with the window's number added to the name: child 1 of window 7 is
        // "friendchat/input7".
        const char* names[] = {"friendchat/content", "friendchat/input", "friendchat/submitBtn", "friendchat/name"};
        for (uint32_t id = 0; id < 4; ++id) {
            ASSERT_NE(window->ChildById(id), nullptr) << i << " " << id;
            EXPECT_EQ(Utf8(window->ChildById(id)->getName()), names[id] + std::to_string(i));
        }
        // The user data holds a plain number here, not a pointer. It equals the parameter with
        // which Say dispatches a friend's line.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(window->ChildById(UIFriendChat::kInput)->getUserData()), 128u);
        EXPECT_FALSE(window->IsVisible());
    }
}

TEST_F(FriendChat, HistoryKeepsTheLastTwentyOfEachFriend) {
    // Past twenty messages the oldest ones go: with 25 stored, the first one kept is 25 - 20 + 1 =
    // 6.
    const struct {
        int count;
        size_t kept;
        int first;
    } cases[] = {{1, 1, 1}, {20, 20, 1}, {21, 20, 2}, {25, 20, 6}};
    for (const auto& c : cases) {
        gUIFriendChatManager.ClearHistory();
        for (int i = 1; i <= c.count; ++i)
            gUIFriendChatManager.StoreHistory(11, "Ann", "m" + std::to_string(i));
        const auto* history = gUIFriendChatManager.History(11);
        ASSERT_NE(history, nullptr);
        EXPECT_EQ(history->size(), c.kept) << c.count;
        EXPECT_EQ(Utf8(history->front().text), "m" + std::to_string(c.first)) << c.count;
        EXPECT_EQ(Utf8(history->back().text), "m" + std::to_string(c.count)) << c.count;
        // A friend without any stored message has no history at all, so callers get null and not
        // an empty list.
        EXPECT_EQ(gUIFriendChatManager.History(12), nullptr) << "another friend's history is apart";
    }
}

TEST_F(FriendChat, AFriendsMessageOpensARolledUpBlinkingWindowThatADoubleClickOpens) {
    Say(11, "Ann", "hello");
    UIFriendChat* window = gUIFriendChatManager.FindBound(11);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(Frame(window)->isRolledup());
    EXPECT_FLOAT_EQ(window->GetRoot()->getWidth().d_offset, 150.0f);
    EXPECT_EQ(Utf8(window->ChildById(UIFriendChat::kName)->getText()), "Ann");
    ASSERT_EQ(Lines(window).size(), 1u) << "the message is shown once, from the history";
    EXPECT_NE(Lines(window)[0].find("hello"), std::string::npos);
    EXPECT_EQ(LastColour(window), UIFriendChatManager::kOtherColour);

    // Blink timing: a change only after more than 250 ms, the two colours in turn.
    const uint32_t start = window->m_dwLastBlinkTick;
    // The stored tick moves only when the colour changes. After the change at 251, 400 is just 149
    // ms later and does nothing, while 502 and 753 each come 251 ms after the change before them.
    const struct {
        uint32_t after;
        const char* colour;
    } steps[] = {{250, UIFriendChat::kSteadyColour},
                 {251, UIFriendChat::kBlinkColour},
                 {400, UIFriendChat::kBlinkColour},
                 {502, UIFriendChat::kSteadyColour},
                 {753, UIFriendChat::kBlinkColour}};
    for (const auto& s : steps) {
        window->Blink(start + s.after);
        EXPECT_EQ(TitleColour(window), s.colour) << s.after;
    }
    // Across the tick count's wrap the difference stays small.
    window->m_dwLastBlinkTick = 0xFFFFFFA0u;
    window->Blink(0x20u);
    EXPECT_EQ(TitleColour(window), UIFriendChat::kBlinkColour) << "128 ms across the wrap: no change";
    // The call above changed nothing and left the stored tick alone, so the unsigned difference is
    // 0x100 - 0xFFFFFFA0 = 0x160, or 352 ms, and the colour turns.
    window->Blink(0x100u);
    EXPECT_EQ(TitleColour(window), UIFriendChat::kSteadyColour);

    // Opening the window by its title also marks it as read and widens it from 150 to 353.
    DoubleClickTitle(window);
    EXPECT_FALSE(window->m_bUnread);
    EXPECT_TRUE(window->m_bExpanded);
    EXPECT_FALSE(Frame(window)->isRolledup());
    EXPECT_FLOAT_EQ(window->GetRoot()->getWidth().d_offset, 353.0f);
    window->Blink(start + 5000);
    EXPECT_EQ(TitleColour(window), UIFriendChat::kSteadyColour) << "a read window does not blink";

    // A second message adds one line and marks the window unread; an expanded window still never blinks.
    Say(11, "Ann", "again");
    EXPECT_EQ(Lines(window).size(), 2u);
    EXPECT_TRUE(window->m_bUnread);
    // The ticks lie 300 ms apart, enough for a change at each call, so only the expanded state can
    // be holding the colour steady.
    for (uint32_t t : {6000u, 6300u, 6600u}) {
        window->Blink(start + t);
        EXPECT_EQ(TitleColour(window), UIFriendChat::kSteadyColour) << t;
    }
    // Rolled up again by a double click, the unread window blinks.
    DoubleClickTitle(window);
    EXPECT_FALSE(window->m_bExpanded);
    // Set by hand, so that the check does not depend on what the double click does to the flag.
    window->m_bUnread = true;
    // Gives the next call a known distance of 300 ms, just over the limit.
    window->m_dwLastBlinkTick = start;
    window->Blink(start + 300);
    EXPECT_EQ(TitleColour(window), UIFriendChat::kBlinkColour);
}

TEST_F(FriendChat, AWindowClosedAndOpenedAgainShowsTheLastTwenty) {
    for (int i = 1; i <= 21; ++i)
        Say(12, "Bo[b]", "n" + std::to_string(i));
    UIFriendChat* window = gUIFriendChatManager.FindBound(12);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Utf8(window->ChildById(UIFriendChat::kName)->getText()), "Bo[b]") << "no markup in a title";
    // Frees the window and empties its list, while the twenty stored messages n2 to n21 stay with
    // the manager.
    window->Hide();
    EXPECT_FALSE(window->m_bInUse) << "hiding frees the window";
    EXPECT_EQ(window->m_nFriendId, 0);
    EXPECT_TRUE(Lines(window).empty());
    EXPECT_EQ(gUIFriendChatManager.FindBound(12), nullptr);

    // A new message rebinds a free window and refills it from the history.
    Say(12, "Bo[b]", "n22");
    // Looked up by friend again, since the new message may bind any free window.
    UIFriendChat* again = gUIFriendChatManager.FindBound(12);
    ASSERT_NE(again, nullptr);
    const std::vector<std::string> lines = Lines(again);
    ASSERT_EQ(lines.size(), 20u);
    // With n22 stored, n2 has dropped out as well, which leaves n3 to n22.
    EXPECT_NE(lines.front().find("n3"), std::string::npos) << lines.front();
    EXPECT_NE(lines.back().find("n22"), std::string::npos) << lines.back();
}

TEST_F(FriendChat, SendingByButtonAndByEnterGoesToTheWindowsFriend) {
    Say(13, "Cy", "hi");
    UIFriendChat* window = gUIFriendChatManager.FindBound(13);
    ASSERT_NE(window, nullptr);
    CEGUI::Window* input = window->ChildById(UIFriendChat::kInput);
    input->setText("by button");
    Click(Utf8(window->ChildById(UIFriendChat::kSubmit)->getName()).c_str());
    EXPECT_EQ(CountSent(0x270002), 1u);
    EXPECT_EQ(LastSentParam(0x270002), 13);
    // Sending records the friend as the partner, and that is where the server's echo of the line
    // will be filed.
    EXPECT_EQ(gFriendChatPartnerId, 13);
    EXPECT_TRUE(input->getText().empty());

    // Enter while the window's input has the focus sends its line too.
    gFriendChatPartnerId = 0;
    // OnKeyEnter is called directly, so the state around a real key press is prepared by hand: the
    // window pushed as a module, its input active and the focus flag set.
    UIModuleManager::PushModule(window);
    input->activate();
    gbEditBoxFocused = true;
    input->setText("by enter");
    OnKeyEnter();
    // The flag is global and would otherwise still report a focused edit box to later tests.
    gbEditBoxFocused = false;
    EXPECT_EQ(CountSent(0x270002), 2u);
    EXPECT_EQ(LastSentParam(0x270002), 13);
    EXPECT_FALSE(input->isActive());
}

TEST_F(FriendChat, TheOwnEchoLandsInThePartnersWindowInTheOwnColour) {
    // The echo has to reach the partner's window both when one is already bound and when it must
    // be bound first.
    const struct { bool partnerWindowOpen; } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        gUIFriendChatManager.HideAll();
        gUIFriendChatManager.ClearHistory();
        if (c.partnerWindowOpen) Say(11, "Ann", "first");
        // Set after the friend's message and before the echo, because the echo itself does not say
        // whom the player wrote to.
        gFriendChatPartnerId = 11;
        Say(kMe, "Me", "my answer");
        ASSERT_NE(gUIFriendChatManager.History(11), nullptr) << c.partnerWindowOpen;
        // The stored name is the speaker's, though the history belongs to the partner and the
        // window is titled with the partner's name.
        EXPECT_EQ(Utf8(gUIFriendChatManager.History(11)->back().name), "Me");
        EXPECT_EQ(gUIFriendChatManager.History(kMe), nullptr) << "the echo is kept under the partner";
        UIFriendChat* window = gUIFriendChatManager.FindBound(11);
        ASSERT_NE(window, nullptr) << c.partnerWindowOpen;
        EXPECT_EQ(gUIFriendChatManager.FindBound(kMe), nullptr);
        EXPECT_EQ(LastColour(window), UIFriendChatManager::kOwnColour);
        EXPECT_EQ(Utf8(window->ChildById(UIFriendChat::kName)->getText()), "Ann") << "titled from the friend record";
    }
}

TEST_F(FriendChat, WithAllTwentyBoundANewPartnerKeepsOnlyHistory) {
    // The ids 100 to 119 take all twenty windows; none of them is in the friend list, so binding
    // does not need a friend record.
    for (int32_t id = 100; id < 120; ++id)
        ASSERT_NE(gUIFriendChatManager.OpenChat(id), nullptr) << id;
    EXPECT_EQ(gUIFriendChatManager.OpenChat(120), nullptr);
    // No window is free, so the message is only stored, ready for a later binding.
    Say(121, "Late", "anyone?");
    EXPECT_EQ(gUIFriendChatManager.FindBound(121), nullptr);
    ASSERT_NE(gUIFriendChatManager.History(121), nullptr);
    EXPECT_EQ(gUIFriendChatManager.History(121)->size(), 1u);
    // A bound friend's window is found again, marked unread.
    UIFriendChat* bound = gUIFriendChatManager.FindBound(105);
    // Cleared first, so that the mark found below can only come from OpenChat.
    bound->m_bUnread = false;
    EXPECT_EQ(gUIFriendChatManager.OpenChat(105), bound);
    EXPECT_TRUE(bound->m_bUnread);
    // Freeing one lets the history show.
    gUIFriendChatManager.FindBound(100)->Hide();
    UIFriendChat* freed = gUIFriendChatManager.OpenChat(121);
    ASSERT_NE(freed, nullptr);
    // OpenChat has already bound this window. Binding it once more must still show the one stored
    // line a single time, so filling has to replace the lines and not add to them.
    gUIFriendChatManager.Bind(121, freed);
    EXPECT_EQ(Lines(freed).size(), 1u);
}

TEST_F(FriendChat, TheFriendListOpensTheWindowBoundTitledAndOpen) {
    // Stored without a message, so no window is bound before the friend list opens one.
    gUIFriendChatManager.StoreHistory(12, "Bo[b]", "earlier");
    // The call toggles, so it is made only while the friend window is hidden; otherwise it would
    // close it.
    if (!Win("DLG/JU")->isVisible()) gpGameUIWnd->ToggleFriendWindow(0);
    std::string payload;
    // Sends the friend records back as raw bytes, one after another, in the form of the server's
    // list; the parameter of the message is their number. The payload is complete before the
    // dispatch, so the handler may refill m_vecFriends from it.
    for (const FriendRecord& record : std::vector<FriendRecord>(control.m_vecFriends))
        payload.append(reinterpret_cast<const char*>(&record), sizeof record);
    net.DispatchMsg(0x240001, int32_t(control.m_vecFriends.size()), payload.data(), int32_t(payload.size()));
    auto* list = dynamic_cast<CEGUI::MultiColumnList*>(Win("JU/Panel/leftBK"));
    ASSERT_NE(list, nullptr);
    // Looks for the row by name, so the test does not rely on the order of the list. -1 stands for
    // not found and stops the test before it is used as a row.
    int row = -1;
    for (uint32_t r = 0; r < list->getRowCount(); ++r)
        if (Utf8(list->getItemAtGridReference(CEGUI::MCLGridRef(r, 0))->getText()) == "Bo[b]") row = int(r);
    ASSERT_GE(row, 0);
    // The button acts on the selected row, so the selection has to come before the click.
    list->setItemSelectState(CEGUI::MCLGridRef(row, 0), true);
    Click("Fri/MY1");
    UIFriendChat* window = gUIFriendChatManager.FindBound(12);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Utf8(window->ChildById(UIFriendChat::kName)->getText()), "Bo[b]");
    // Unlike a window brought up by a message, one opened from the list starts unrolled and at
    // full width.
    EXPECT_FALSE(Frame(window)->isRolledup());
    EXPECT_TRUE(window->m_bExpanded);
    EXPECT_FLOAT_EQ(window->GetRoot()->getWidth().d_offset, 353.0f);
    ASSERT_EQ(Lines(window).size(), 1u);
    EXPECT_EQ(Lines(window)[0], "earlier");
    gpGameUIWnd->ToggleFriendWindow(1);
}

TEST_F(FriendChat, TheReturnToLoginLeavesNoWindowAndNoHistory) {
    Say(11, "Ann", "before");
    ASSERT_NE(gUIFriendChatManager.FindBound(11), nullptr);
    // The reset alone has to hide and free the windows and drop the histories; the test makes no
    // such call itself.
    control.Reset();
    EXPECT_FALSE(gUIFriendChatManager.HasHistory());
    for (UIFriendChat* window : gUIFriendChatManager.Windows())
        EXPECT_FALSE(window->IsVisible() || window->m_bInUse) << Utf8(window->GetName());
}

} // namespace
