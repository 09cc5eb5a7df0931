// The game interface as the client builds it, over CEGUI's null renderer: the game's interface files, the interface
// object and InitGameUI once per test program; per test a controller and a network manager whose client object
// records what is sent. The handlers' tests share it.
#pragma once

#include "tests/net/NetTestSupport.h"

#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "gameui/GameUIWnd.h"
#include "handlers/MsgRoutes.h"
#include "shell/GameControl.h"
#include "gameui/GameUIWnd.h"
#include "shell/SystemMenu.h"
#include "shell/states/GameStates.h"
#include "ui/CeguiSetup.h"
#include "ui/OgreCegui.h"
#include "ui/RichTextItem.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gameuitest {

inline void EnsureGui() {
    static bool built = false;
    if (built) return;
    built = true;
    CEGUI::System::setDefaultXMLParserName("TinyXMLParser");
    // The null renderer starts with an empty display: give it the game's window size, and the cursor room to move.
    CEGUI::NullRenderer::bootstrapSystem().setDisplaySize(CEGUI::Sizef(1024, 768));
    CEGUI::System::getSingleton().notifyDisplaySizeChanged(CEGUI::Sizef(1024, 768));
    CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().setConstraintArea(nullptr);
    auto* provider = static_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
    ui::ConfigureFileProvider(*provider, SH_MEDIA_ROOT);
    ui::SetDefaultResourceGroups();
    ASSERT_TRUE(SetupGUI());
    CUtility* utility = new CUtility();
    utility->LoadSmilies();
    utility->LoadStringFilter();
    new CGameUIWnd();
    InitGameUI();
    InstallMsgRoutes();
}

inline CEGUI::Window* Win(const char* name) {
    return ui::FindWindow(name);
}

// Text in the game's code page, as the server sends it.
inline std::string CodePage(const char* utf8) {
    int produced = 0;
    const char* converted = Utf8ToCodePage(utf8, -1, &produced);
    return converted ? std::string(converted) : std::string();
}

inline std::string Utf8(const CEGUI::String& text) {
    return text.c_str();
}

inline void Click(const char* name) {
    CEGUI::Window* window = ui::FindWindow(name);
    ASSERT_NE(window, nullptr) << name;
    CEGUI::WindowEventArgs args(window);
    window->fireEvent(CEGUI::PushButton::EventClicked, args, CEGUI::PushButton::EventNamespace);
}

class GameUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureGui();
        pErrorReporter->ResetForTest();
        GameStateMachine::Instance().ResetForTest();
        net.SetClientForTest(&client, true);
    }
    void TearDown() override {
        net.SetClientForTest(nullptr, false);
        if (gpGUI) gpGUI->CloseDialogs(false);
        GameStateMachine::Instance().ResetForTest();
    }

    // The ids sent, in order.
    std::vector<uint32_t> SentIds() const {
        std::vector<uint32_t> ids;
        for (const SentFrame& frame : client.sent)
            ids.push_back(frame.id);
        return ids;
    }
    size_t CountSent(uint32_t id) const {
        size_t count = 0;
        for (const SentFrame& frame : client.sent)
            count += frame.id == id;
        return count;
    }

    // A 148-byte role record with an id, a GBK name and a map.
    void AddRole(int32_t id, const char* name, int32_t map = 101) {
        auto* role = new RoleRecord();
        role->nId = id;
        std::strncpy(role->szName, name, sizeof role->szName - 1);
        role->byLevel = 3;
        role->nMapIndex = map;
        control.m_vecRoles.push_back(role);
    }

    CGameControl control;
    NetMgr net;
    FakeNetClient client;
};

} // namespace gameuitest
