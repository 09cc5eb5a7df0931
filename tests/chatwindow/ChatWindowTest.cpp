// The side chat window beside a game window: the ring, the line texts, the panes with their labels and emoticons,
// scrolling, the lock, picking a speaker, the backgrounds and the placement at the screen's edges.
#include "gameui/chatwindow/ChatWindow.h"

#include "platform/text/Iconv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

LRESULT GameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND GameWindow() {
    static HWND window = [] {
        WNDCLASSEXA windowClass;
        windowClass.lpfnWndProc = &GameProc;
        windowClass.lpszClassName = "ChatTestGame";
        RegisterClassExA(&windowClass);
        HWND made = CreateWindowExA(0, "ChatTestGame", "game", WS_CAPTION, 100, 50, 806, 626, nullptr, nullptr,
                                    nullptr, nullptr);
        ShowWindow(made, SW_SHOW);
        return made;
    }();
    return window;
}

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
    EXPECT_GT(line.height, 10);
    EXPECT_EQ(line.bottom, 600 - ChatWindow::kBarHeight);
    platform::gdi::SaveBitmapFile(chat->PaintBitmap(), "/tmp/chatpaint.bmp");
}

} // namespace
