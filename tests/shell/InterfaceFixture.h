// The game's interface as the client builds it, over CEGUI's null renderer: the interface files, the game interface
// object, every module created. Each test process has a user folder of its own, so that what one case stores no
// other case reads.
#pragma once

#include "core/DebugLog.h"
#include "gameui/GameUIWnd.h"
#include "net/NetMgr.h"
#include "shell/GameControl.h"
#include "shell/SystemMenu.h"
#include "ui/OgreCegui.h"
#include "ui/UIModule.h"

#include "../NullInterface.h"
#include "../net/NetTestSupport.h"

#include <CEGUI/CEGUI.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class InterfaceFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_userData = std::filesystem::temp_directory_path() / ("shell_test_" + std::to_string(::getpid()));
        std::filesystem::remove_all(s_userData);
        setenv("XDG_DATA_HOME", s_userData.c_str(), 1);
        ASSERT_TRUE(BootNullInterface(SH_MEDIA_ROOT));
        new CGameUIWnd();
        new CGameControl();
        new NetMgr();
        pNet->SetClientForTest(&s_client, true);
    }
    static void TearDownTestSuite() {
        pNet->SetClientForTest(nullptr, false);
        delete pNet;
        delete pGameCtrl;
        delete gpGameUIWnd;
        ShutNullInterface();
        std::filesystem::remove_all(s_userData);
    }
    void SetUp() override {
        pErrorReporter->ResetForTest();
        s_client.sent.clear();
    }
    void TearDown() override {
        CloseAllGameUI();
        EXPECT_FALSE(pErrorReporter->IsShowing());
    }

    // The game interface and every module, as the controller's start-up builds them.
    static void CreateInterface() { InitGameUI(); }

    static CEGUI::Window* Window(const char* name) {
        CEGUI::Window* window = ui::FindWindow(name);
        EXPECT_NE(window, nullptr) << name;
        return window;
    }
    static void Click(const char* name) {
        CEGUI::Window* button = Window(name);
        if (!button) return;
        CEGUI::WindowEventArgs args(button);
        button->fireEvent(CEGUI::PushButton::EventClicked, args, CEGUI::PushButton::EventNamespace);
    }
    static std::vector<SentFrame> SentWithId(uint32_t id) {
        std::vector<SentFrame> frames;
        for (const SentFrame& frame : s_client.sent)
            if (frame.id == id) frames.push_back(frame);
        return frames;
    }

    static inline std::filesystem::path s_userData;
    static inline FakeNetClient s_client;
};
