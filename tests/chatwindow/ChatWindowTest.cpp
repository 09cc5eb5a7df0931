// The side chat window beside a game window: the ring, the line texts, the panes with their labels and emoticons,
// scrolling, the lock, picking a speaker, the backgrounds and the placement at the screen's edges.
#include "gameui/chatwindow/ChatWindow.h"

#include "platform/text/Iconv.h"

#include "TestGameWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using chattest::GameWindow;

std::string Gbk(const char* utf8) {
    return platform::text::Utf8ToGbk(utf8);
}

class SideChat : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
        chat = GetChatWindow();
        if (!chat->IsCreated()) ASSERT_EQ(chat->Create(nullptr, GameWindow(), false, 0, 600), S_OK);
        chat->ResetLines();
        chat->SetOwnId(1001);
    }
    long Pixel(int x, int y) const { return platform::gdi::GetBitmapPixel(chat->PaintBitmap(), x, y); }
    ChatWindow* chat = nullptr;
};

TEST_F(SideChat, PaintsLabelsTextAndTheBar) {
    chat->AddLine(0, 7, "Ann", "hello #05 there", 0);
    chat->AddLine(6, 0, "", "system words", 0);
    chat->PaintNow();
    ASSERT_EQ(chat->ShownChatLines().size(), 1u);
    ASSERT_EQ(chat->ShownSystemLines().size(), 1u);
    const auto& line = chat->ShownChatLines()[0];
    EXPECT_EQ(line.bottom, 600 - ChatWindow::kBarHeight) << "the newest chat line sits on the bar";
    EXPECT_EQ(chat->ShownSystemLines()[0].bottom, ChatWindow::kSystemPaneHeight);
    // The label's white frame at x 0 beside the line, the separator at y 220, the bar at the bottom.
    const int labelTop = line.top + line.layout.FirstLineHeight() - 19;
    EXPECT_EQ(Pixel(0, labelTop), 0xFFFFFF);
    EXPECT_EQ(Pixel(100, ChatWindow::kSystemPaneHeight), 0xFFFFFF);
    EXPECT_NE(Pixel(5, 600 - 10), Pixel(150, 600 - 10)) << "the bar is drawn over the background";
    platform::gdi::SaveBitmapFile(chat->PaintBitmap(), "side_chat_paint.bmp");
}

TEST_F(SideChat, TheRingKeeps1023LinesAndCutsAtCharacterBoundaries) {
    for (int i = 0; i < 1024; ++i)
        chat->AddLine(0, 7, "Ann", ("line " + std::to_string(i)).c_str(), 0);
    EXPECT_EQ(chat->LineCount(), 1023);
    EXPECT_STREQ(chat->LineFromNewest(1022).text, "line 1") << "the 1024th line pushed out the first";
    EXPECT_STREQ(chat->Newest().text, "line 1023");
    // 21 bytes of name: ten double-byte characters and one more byte; a character is never split.
    const std::string name = Gbk("一二三四五六七八九十") + "x";
    chat->AddLine(0, 7, name.c_str(), "", 0);
    EXPECT_EQ(std::string(chat->Newest().name), Gbk("一二三四五六七八九十"));
    std::string text(161, 'a');
    text += Gbk("中");
    chat->AddLine(0, 7, "Ann", text.c_str(), 0);
    EXPECT_EQ(std::string(chat->Newest().text), std::string(161, 'a')) << "163 bytes: the last character goes whole";
    chat->AddLine(0, 1001, "Me", "own line", 0);
    EXPECT_EQ(chat->Newest().id, 0) << "the own id is stored as 0";
}

TEST_F(SideChat, LinesShowTheirKindsColourNameAndWhisperText) {
    const struct {
        int32_t kind;
        int32_t id;
        const char* name;
        const char* expected;
    } cases[] = {
        {0, 7, "Ann", "#Cffffff Ann: hi"},
        {1, 7, "Ann", "#Cdeff Ann: hi"},
        {2, 7, "Ann", "#Cff69ff #YAnn#N whisper to you: hi"},
        {2, 0, "Cid", "#Cff69ff You whisper to #YCid#N: hi"},
        {5, 7, "Ann", "#Cfff7c9 Ann: hi"},
        {6, 0, "", "#Cff9018 hi"},
        {10, 7, "Ann", "#Cffea00 Ann: hi"},
        {42, 7, "Ann", "#C0 hi"},
    };
    ASSERT_EQ(chat->Language(), 0) << "the tests run under the C locale";
    for (const auto& c : cases) {
        chat->AddLine(c.kind, c.id, c.name, "hi", 0);
        EXPECT_EQ(chat->FormatLine(chat->Newest()), c.expected) << c.kind;
    }
    EXPECT_STREQ(chat->LabelText(1), "Party");
}

TEST_F(SideChat, ScrollingLockingAndTheBarButtons) {
    for (int i = 0; i < 5; ++i)
        chat->AddLine(0, 7, "Ann", ("line " + std::to_string(i)).c_str(), 0);
    auto shownNewest = [&] {
        chat->PaintNow();
        return chat->ShownChatLines().empty() ? -1 : chat->ShownChatLines().front().index;
    };
    const int newest = shownNewest();
    chat->HandleMessage(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(shownNewest(), newest - 1);
    for (int i = 0; i < 10; ++i)
        chat->HandleMessage(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(shownNewest(), newest - 4) << "the oldest line stays visible";
    EXPECT_EQ(chat->ShownChatLines().size(), 1u);
    // The newer button (x 64 .. 87 in the bar) scrolls back one line.
    const LPARAM bar = MAKELPARAM(70, 600 - 10);
    chat->HandleMessage(WM_LBUTTONDOWN, 0, bar);
    chat->PaintNow(); // a click in the bar acts in the paint that follows it
    EXPECT_EQ(shownNewest(), newest - 3);
    // The lock (x 17 .. 39): new lines do not move the view and the newer button blinks.
    chat->HandleMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(20, 600 - 10));
    chat->PaintNow();
    EXPECT_TRUE(chat->IsViewLocked());
    chat->AddLine(0, 7, "Ann", "while locked", 0);
    EXPECT_EQ(shownNewest(), newest - 3);
    EXPECT_FALSE(chat->IsViewAtNewest());
    chat->HandleMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(20, 600 - 10));
    chat->PaintNow();
    EXPECT_FALSE(chat->IsViewLocked());
    EXPECT_TRUE(chat->IsViewAtNewest());
    // Clicks in the panes do nothing.
    chat->HandleMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(70, 300));
    chat->PaintNow();
    EXPECT_TRUE(chat->IsViewAtNewest());
}

TEST_F(SideChat, ARightClickPicksOnlyAnotherPlayersLine) {
    chat->AddLine(0, 7, "Ann", "from Ann", 0);
    chat->AddLine(0, 0, "Me", "from me", 0);
    chat->AddLine(9, 8, "GM", "from the GM", 0);
    chat->PaintNow();
    ASSERT_EQ(chat->ShownChatLines().size(), 3u);
    auto rightClick = [&](const ChatWindow::ShownLine& line) {
        chat->m_bTargetPicked = false;
        chat->HandleMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(60, (line.top + line.bottom) / 2));
        return chat->m_bTargetPicked;
    };
    EXPECT_FALSE(rightClick(chat->ShownChatLines()[0])) << "a GM line";
    EXPECT_FALSE(rightClick(chat->ShownChatLines()[1])) << "the own line";
    EXPECT_TRUE(rightClick(chat->ShownChatLines()[2]));
    int32_t id = 0;
    EXPECT_STREQ(chat->GetChatTarget(id), "Ann");
    EXPECT_EQ(id, 7);
    chat->m_bTargetPicked = false;
}

TEST_F(SideChat, ADoubleClickTakesTheNextBackground) {
    const int first = chat->BackgroundNumber();
    chat->PaintNow();
    const long before = Pixel(300, 100);
    chat->HandleMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(chat->BackgroundNumber(), (first + 1) % 5);
    chat->PaintNow();
    EXPECT_NE(Pixel(300, 100), before);
    chat->HandleMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(100, 600 - 5));
    EXPECT_EQ(chat->BackgroundNumber(), (first + 1) % 5) << "not in the bar";
}

TEST_F(SideChat, ItStandsBesideTheGameWindowAndFollowsIt) {
    chat->Show(true);
    RECT game, side;
    GetWindowRect(GameWindow(), &game);
    GetWindowRect(chat->Handle(), &side);
    EXPECT_EQ(side.left, game.right) << "right of a game window near the screen's left edge";
    EXPECT_EQ(side.top, game.top);
    EXPECT_NE(GetFocus(), chat->Handle());
    // Moved far right, with room on the left: the side window goes to the game window's left.
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    MoveWindow(GameWindow(), screen - (game.right - game.left) - 20, 30, game.right - game.left, game.bottom - game.top,
               FALSE);
    chat->PaintNow();
    GetWindowRect(GameWindow(), &game);
    GetWindowRect(chat->Handle(), &side);
    EXPECT_EQ(side.right, game.left);
    EXPECT_EQ(side.top, 30);
    // Back at the left edge: on the right again.
    MoveWindow(GameWindow(), 0, 50, game.right - game.left, game.bottom - game.top, FALSE);
    chat->PaintNow();
    GetWindowRect(GameWindow(), &game);
    GetWindowRect(chat->Handle(), &side);
    EXPECT_EQ(side.left, game.right);
    // A game window that leaves less than the side window's width on the right (a 1024 window on a screen under
    // 1247 px): the side window keeps its full width and stays on the screen, over the game window's edge.
    const int fullWidth = side.right - side.left;
    EXPECT_GE(fullWidth, ChatWindow::kClientWidth);
    MoveWindow(GameWindow(), 0, 50, screen - fullWidth / 2, game.bottom - game.top, FALSE);
    chat->PaintNow();
    GetWindowRect(chat->Handle(), &side);
    EXPECT_EQ(side.right - side.left, fullWidth);
    EXPECT_EQ(side.right, screen);
    RECT sideClient;
    GetClientRect(chat->Handle(), &sideClient);
    EXPECT_EQ(sideClient.right, ChatWindow::kClientWidth);
    MoveWindow(GameWindow(), 0, 50, game.right - game.left, game.bottom - game.top, FALSE);
    chat->PaintNow();
    // The game window's client height changes: the side window's follows, and its bar moves with it.
    chat->ResizeToHeight(500);
    RECT client;
    GetClientRect(chat->Handle(), &client);
    EXPECT_EQ(client.bottom, 500);
    chat->AddLine(0, 7, "Ann", "after the resize", 0);
    chat->PaintNow();
    ASSERT_FALSE(chat->ShownChatLines().empty());
    EXPECT_EQ(chat->ShownChatLines().front().bottom, 500 - ChatWindow::kBarHeight);
    chat->ResizeToHeight(600);
    // Closing it only switches it off.
    chat->HandleMessage(WM_CLOSE, 0, 0);
    EXPECT_FALSE(chat->IsShown());
    EXPECT_FALSE(IsWindowVisible(chat->Handle()));
    EXPECT_TRUE(IsWindow(chat->Handle()));
}

} // namespace
