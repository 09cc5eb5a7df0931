// The side chat window and the in-game chat take turns: the chat panel's button switches between them, and a
// screenshot, which hides the side window for the shot, brings back only what the player chose.
#include "GameUiFixture.h"

#include "gameui/chatwindow/ChatWindow.h"
#include "tests/chatwindow/TestGameWindow.h"

#include <cstdlib>
#include <filesystem>

namespace {

using namespace gameuitest;

using chattest::GameWindow;

class SideChatMode : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
        folder = std::filesystem::temp_directory_path() / ("side_chat_" + std::to_string(::getpid()));
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        chat = GetChatWindow();
        if (!chat->IsCreated()) ASSERT_EQ(chat->Create(nullptr, GameWindow(), false, 0, 600), S_OK);
        control.SetWindow(GameWindow());
    }
    void TearDown() override {
        // The in-game chat shows again for the tests after this one.
        if (chat) control.SetSideChatMode(false);
        control.SetWindow(nullptr);
        std::filesystem::remove_all(folder);
        GameUiTest::TearDown();
    }
    // Which chat the player sees: the side window, the in-game one, or both.
    void ExpectChats(bool side, const char* when) {
        EXPECT_EQ(chat->IsShown(), side) << when;
        EXPECT_EQ(IsWindowVisible(chat->Handle()) != 0, side) << when;
        for (const char* name : {"CHT/", "CHT/LIST/CONTAINER"})
            EXPECT_EQ(Win(name)->isVisible(), !side) << name << " " << when;
    }

    ChatWindow* chat = nullptr;
    std::filesystem::path folder;
};

TEST_F(SideChatMode, TheButtonSwitchesChatsAndAScreenshotKeepsThePlayersChoice) {
    control.SetSideChatMode(true);
    ExpectChats(true, "beside the game");
    Click("CHT/ChatBoxOutSide");
    EXPECT_FALSE(control.m_bSideChat);
    ExpectChats(false, "closed by the player");

    control.SaveScreenshot();
    ASSERT_FALSE(control.GetPendingScreenshot().empty());
    control.TakePendingScreenshot();
    ExpectChats(false, "after a screenshot");

    Click("CHT/ChatBoxOutSide");
    EXPECT_TRUE(control.m_bSideChat);
    ExpectChats(true, "opened again");
    control.SaveScreenshot();
    control.TakePendingScreenshot();
    ExpectChats(true, "after the second screenshot");
}

} // namespace
