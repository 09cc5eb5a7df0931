// The item tests' interface in a real client window: the engine over a test window, CEGUI over its renderer with the
// game's interface files and the item test layout (a bag grid, the shortcut row, the fixed slot windows).
#pragma once

#include "engine/EngineInterface.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "net/NetMgr.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "ui/CeguiSetup.h"
#include "ui/OgreCegui.h"
#include "ui/UIModule.h"
#include "ui/WidgetFactory.h"

#include "platform/winsock/WinSock.h"

#include "ChildProcess.h"
#include "TestWindow.h"
#include "WindowInput.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace integration {

inline LRESULT ItemWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (gpGUI && gpGUI->HandleWindowMessage(window, message, wParam, lParam)) return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

// The window (null when it could not be made or the engine or the interface did not start) with its render target.
// The item test layout's stand-in slot windows take the panels' slot names: a test of the panels loads none (null).
inline HWND OpenItemWindow(const char* className, Ogre::RenderWindow*& target,
                           const char* testLayout = "ItemTest.layout") {
    target = nullptr;
    HWND window = MakeTestWindow(className, ItemWindowProcedure, 1024, 768);
    SDK::IEngineInterface* engine = SDK::IEngineInterface::GetInstance();
    if (!window || !engine->Init(window, false) || !(target = engine->GetRenderWindow())) return nullptr;
    Ogre::Camera* camera = engine->GetSceneManager()->createCamera(std::string(className) + "_camera");
    engine->GetSceneManager()->getRootSceneNode()->createChildSceneNode()->attachObject(camera);
    if (target->getNumViewports() == 0) target->addViewport(camera);
    target->getViewport(0)->setBackgroundColour(Ogre::ColourValue(0.12f, 0.2f, 0.3f));
    if (!ui::BootstrapOgreGui(*target) || !SetupGUI()) return nullptr;
    if (testLayout) {
        CEGUI::Window* layout = ui::LoadLayout(testLayout);
        if (!layout) return nullptr;
        gpGUI->GetRootWindow()->addChild(layout);
    }
    GetWndPool();
    return window;
}

// An in-process client against the test server: the test window with the engine and the interface, the controller
// in the world and the network connected. What the test made is cleared when it goes, also after a failed step.
struct ItemRoad {
    std::unique_ptr<ChildProcess> server;
    HWND window = nullptr;
    Ogre::RenderWindow* target = nullptr;
    std::unique_ptr<CGameControl> control;
    NetMgr net;

    testing::AssertionResult Open(const char* className, std::vector<std::string> serverArgs,
                                  const char* testLayout = "ItemTest.layout") {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        const int port = StartTestServer(server, std::move(serverArgs));
        if (port == 0) return testing::AssertionFailure() << "no test server";
        window = OpenItemWindow(className, target, testLayout);
        if (!window) return testing::AssertionFailure() << "no window, engine or interface";
        control = std::make_unique<CGameControl>();
        control->SetInWorld(true);
        if (net.Init() != 0 ||
            net.Connect(net.AddressFromText("127.0.0.1"), port, platform::winsock::InetAddr("0.1.8.9")) != 0)
            return testing::AssertionFailure() << "not connected to the test server";
        return testing::AssertionSuccess();
    }
    ~ItemRoad() {
        net.Release();
        ItemManager::Clear();
        ItemSlotManager::ClearPlayerContainers();
        SDK::IEngineInterface::Destroy();
        if (window) DestroyWindow(window);
    }
};

// Polls the network and draws a frame every 10 ms until done answers true; false when the connection is lost or the
// tries run out.
template <typename Done> inline bool PollNetUntil(NetMgr& net, Done done, int tries) {
    for (int i = 0; i < tries; ++i) {
        if (net.Poll() == -1) return false;
        PumpAndRender(1);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A user folder of the test's own as XDG_DATA_HOME (the user copies and the settings files go there), emptied and
// unset when the test ends.
struct TestUserFolder {
    std::filesystem::path path;
    explicit TestUserFolder(const std::string& prefix)
        : path(std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
    ~TestUserFolder() {
        unsetenv("XDG_DATA_HOME");
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

// The frames of an in-process panel test: the network read, every module's update and a drawn frame; waits on a
// condition; screenshots into <bin>/screenshots.
struct PanelFrames {
    NetMgr& net;
    std::filesystem::path shots;
    PanelFrames(NetMgr& network, const char* binDir)
        : net(network), shots(std::filesystem::path(binDir) / "screenshots") {
        std::filesystem::create_directories(shots);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            net.Poll();
            UIModuleManager::Update(0.02f);
            PumpAndRender(1);
        }
    }
    template <typename Done> bool Until(Done done, int tries = 400) {
        return PollNetUntil(
            net,
            [&] {
                UIModuleManager::Update(0.02f);
                return done();
            },
            tries);
    }
    void Shot(const char* name) {
        Frames(3);
        const std::filesystem::path file = shots / name;
        std::filesystem::remove(file);
        SDK::IEngineInterface::GetInstance()->SaveScreenshot(file.c_str());
        EXPECT_TRUE(std::filesystem::exists(file)) << name;
    }
};

// A bag item made as the role's item list makes it, at an enhancement level (bits 2..7 of its state word).
inline ItemIconBase* PutInBag(uint16_t id, uint8_t count, int32_t index, int32_t level = 0) {
    ItemBlock block{};
    block.itemId = id;
    block.count = count;
    block.var.state = uint32_t(level) << 2;
    return ItemManager::CreateWeaponVarItem(block, ItemIconStyle(), ItemSlotPos{FST_BAG, index});
}

// Press on the icon, carry it past the drag threshold and let it go over the target window.
inline void DragIconTo(HWND window, ItemIconBase* icon, CEGUI::Window* target) {
    DragTo(window, icon->GetWindow(), target);
}

} // namespace integration
