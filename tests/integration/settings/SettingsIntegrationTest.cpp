// A player's road through the two panels, in the client's window under the X server of DISPLAY: Escape opens the
// system menu, its buttons open the key configuration and the settings; the Q action is dragged onto the key Z and
// the music raised one step with the mouse, as the window procedure delivers the messages. Both panels are left as
// pictures ("screenshots/settings_keyboard.png", "screenshots/settings_panel.png"), then the program main starts on
// the same user folder and reads both back.
#include "core/Settings.h"
#include "gameui/GameUIWnd.h"
#include "handlers/MsgLogin.h"
#include "engine/EngineInterface.h"
#include "panels/UIConfig.h"
#include "shell/ConfigItems.h"
#include "shell/GameControl.h"
#include "shell/KeyMap.h"
#include "shell/MainWnd.h"
#include "shell/SystemMenu.h"
#include "ui/CeguiSetup.h"
#include "ui/OgreCegui.h"

#include "platform/win32/Windows.h"

#include "../ChildProcess.h"
#include "../TestWindow.h"
#include "../WindowInput.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Ogre/Renderer.h>
#include <CEGUI/RendererModules/Ogre/Texture.h>
#include <Ogre.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using integration::PumpAndRender;

namespace {

CEGUI::Vector2f CentreOf(CEGUI::Window* window) {
    const CEGUI::Rectf area = window->getUnclippedOuterRect().get();
    return {area.left() + area.getWidth() / 2, area.top() + area.getHeight() / 2};
}

LPARAM At(const CEGUI::Vector2f& point) {
    return MAKELPARAM(static_cast<int>(point.d_x), static_cast<int>(point.d_y));
}

void ClickOn(HWND window, const char* name) {
    CEGUI::Window* target = ui::FindWindow(name);
    ASSERT_NE(target, nullptr) << name;
    integration::ClickOn(window, target);
}

// Pressed, moved in steps past the drag threshold, released over the target.
void DragOnto(HWND window, CEGUI::Window* item, CEGUI::Window* target) {
    const CEGUI::Vector2f from = CentreOf(item), to = CentreOf(target);
    PostMessageA(window, WM_MOUSEMOVE, 0, At(from));
    PumpAndRender(1);
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, At(from));
    PumpAndRender(1);
    for (int step = 1; step <= 10; ++step) {
        const CEGUI::Vector2f point = from + (to - from) * (step / 10.0f);
        PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, At(point));
        PumpAndRender(1);
    }
    PostMessageA(window, WM_LBUTTONUP, 0, At(to));
    PumpAndRender(2);
}

void PressKey(HWND window, WPARAM key) {
    PostMessageA(window, WM_KEYDOWN, key, 1);
    PostMessageA(window, WM_KEYUP, key, 1);
    PumpAndRender(2);
}

bool Visible(const char* name) {
    CEGUI::Window* window = ui::FindWindow(name);
    return window && window->isVisible();
}

// A pixel of an interface texture as the engine holds it.
Ogre::ColourValue TexturePixel(const char* texture, unsigned x, unsigned y) {
    auto& renderer = static_cast<CEGUI::OgreRenderer&>(*CEGUI::System::getSingleton().getRenderer());
    Ogre::TexturePtr ogre = static_cast<CEGUI::OgreTexture&>(renderer.getTexture(texture)).getOgreTexture();
    std::vector<unsigned char> data(ogre->getWidth() * ogre->getHeight() * 4);
    Ogre::PixelBox box(ogre->getWidth(), ogre->getHeight(), 1, Ogre::PF_BYTE_RGBA, data.data());
    ogre->getBuffer()->blitToMemory(box);
    return box.getColourAt(x, y, 0);
}

// Waits for each text in the program's log.
bool LogHolds(const integration::ChildProcess& program, const std::vector<std::string>& texts, int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        const std::string log = program.Log();
        bool all = true;
        for (const std::string& text : texts)
            all = all && log.find(text) != std::string::npos;
        if (all) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(SettingsIntegration, AMovedKeyAndARaisedVolumeHoldAfterARestart) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    const fs::path userData = fs::path(SH_BIN_DIR) / ("settings_integration_" + std::to_string(::getpid()));
    fs::remove_all(userData);
    setenv("XDG_DATA_HOME", userData.c_str(), 1);
    const fs::path shots = fs::path(SH_BIN_DIR) / "screenshots";
    fs::create_directories(shots);

    HWND window = integration::MakeTestWindow("SettingsTestWindow", MainWndProc, 1024, 768);
    ASSERT_NE(window, nullptr);
    SDK::IEngineInterface* engine = SDK::IEngineInterface::GetInstance();
    ASSERT_TRUE(engine->Init(window, false));
    Ogre::RenderWindow* target = engine->GetRenderWindow();
    ASSERT_NE(target, nullptr);
    Ogre::Camera* camera = engine->GetSceneManager()->createCamera("settings_test_camera");
    engine->GetSceneManager()->getRootSceneNode()->createChildSceneNode()->attachObject(camera);
    if (target->getNumViewports() == 0) target->addViewport(camera);
    target->getViewport(0)->setBackgroundColour(Ogre::ColourValue(0.2f, 0.3f, 0.4f));
    ASSERT_TRUE(ui::BootstrapOgreGui(*target));
    ASSERT_TRUE(SetupGUI());
    auto* control = new CGameControl();
    control->SetWindow(window);
    new CGameUIWnd();
    // The controller's start-up order: the interface and its modules (some have no windows yet), then the key map.
    InitGameUI();
    ASSERT_NE(gUIConfig.GetRoot(), nullptr);
    // The server's settings block of the login adds the panel's tabs.
    ServerSettings block;
    ASSERT_TRUE(MsgLogin::OnInitSettings(0x130008, 0, reinterpret_cast<const char*>(&block), sizeof block));
    ASSERT_EQ(gUIConfig.GetTabs().size(), 3u);
    KeyMapLoad();
    PumpAndRender(3);

    // The key configuration, from the system menu: Escape opens it in the world.
    struct InTheWorld : KeyMapPlayer {
        bool Exists() override { return true; }
        bool IsDead() override { return false; }
    } player;
    struct Restore {
        ~Restore() { SetKeyMapPlayer(nullptr); }
    } restore;
    control->SetInWorld(true);
    SetKeyMapPlayer(&player);
    PressKey(window, VK_ESCAPE);
    ASSERT_TRUE(Visible("SYSTEM/TOP"));
    ClickOn(window, "BTN/SYSTEM/KJJ");
    ASSERT_TRUE(Visible("KBD/Frame"));
    EXPECT_FALSE(Visible("SYSTEM/TOP"));
    CEGUI::Window* icon = ui::FindWindow("KCK/81");
    ASSERT_NE(icon, nullptr);
    DragOnto(window, icon, ui::FindWindow("KBD/90"));
    ASSERT_NE(icon->getParent(), nullptr);
    EXPECT_EQ(icon->getParent()->getName(), "KBD/90");
    EXPECT_EQ(KeyToShortcutSlot('Z'), 1);
    EXPECT_EQ(KeyToShortcutSlot('Q'), 0);
    PumpAndRender(3);
    const fs::path keyboardShot = shots / "settings_keyboard.png";
    fs::remove(keyboardShot);
    engine->SaveScreenshot(keyboardShot.c_str());
    EXPECT_TRUE(fs::exists(keyboardShot));
    integration::ClickOn(window, ui::FindWindow("KBD/Frame")->getChild("__auto_closebutton__"));
    EXPECT_FALSE(Visible("KBD/Frame"));

    // The settings, from the system menu: the music one step up, then OK.
    PressKey(window, VK_ESCAPE);
    ASSERT_TRUE(Visible("SYSTEM/TOP"));
    ClickOn(window, "BTN/SYSTEM/XX");
    ASSERT_TRUE(gUIConfig.IsVisible());
    integration::ClickOn(window, gUIConfig.GetTabs()[1].button);
    ASSERT_TRUE(Visible("CFG/Tab1"));
    EXPECT_FALSE(Visible("CFG/Tab0"));
    ClickOn(window, "CFG/BGM/AB");
    EXPECT_EQ(ui::GetProperty(ui::FindWindow("CFG/Image/Bgm"), "Image"), "MainUI3/Volume4");
    PumpAndRender(3);
    const fs::path panelShot = shots / "settings_panel.png";
    fs::remove(panelShot);
    engine->SaveScreenshot(panelShot.c_str());
    EXPECT_TRUE(fs::exists(panelShot));
    // Escape with a change asks first, modally: only Print Screen passes the question, and saves a picture into the
    // user folder.
    PressKey(window, VK_ESCAPE);
    ASSERT_TRUE(Visible("CFG/NS"));
    EXPECT_TRUE(gUIConfig.IsVisible());
    PressKey(window, VK_SNAPSHOT);
    // The shot is taken by the next client tick.
    control->Tick();
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(userData / "sunhollow" / "screenshot"))
        pictures += entry.path().extension() == ".jpg" && fs::file_size(entry.path()) > 0;
    EXPECT_EQ(pictures, 1);
    ClickOn(window, "CFG/NS/NO");
    EXPECT_FALSE(Visible("CFG/NS"));
    ClickOn(window, "CFG/BTN/OK");
    EXPECT_FALSE(gUIConfig.IsVisible());
    EXPECT_EQ(ReadSetting("BGM"), "4");

    // Another theme, confirmed: the interface texture is drawn anew at once (the start's theme is only recorded).
    const Ogre::ColourValue before = TexturePixel("GameUI2", 40, 16);
    PressKey(window, VK_ESCAPE);
    ClickOn(window, "BTN/SYSTEM/XX");
    integration::ClickOn(window, gUIConfig.GetTabs()[0].button);
    ClickOn(window, "CFG/Theme2");
    ClickOn(window, "CFG/BTN/OK");
    EXPECT_EQ(GetUITheme(), 2);
    EXPECT_EQ(ReadSetting("theme2"), "true");
    EXPECT_EQ(ReadSetting("theme1"), "false");
    const Ogre::ColourValue after = TexturePixel("GameUI2", 40, 16);
    EXPECT_GT(after.g - before.g, 0.02f) << "theme 2 is the green one";
    EXPECT_LT(after.r - before.r, 0.0f);

    SDK::IEngineInterface::Destroy();
    delete gpGameUIWnd;
    delete control;

    // A new start of the client on the same user folder reads both back while it starts up; no server is needed.
    const std::string log = std::string(SH_BIN_DIR) + "/settings_integration_" + std::to_string(::getpid()) + ".log";
    integration::ChildProcess program("main", {"-ip", "127.0.0.1", "-port", "1"}, log);
    EXPECT_TRUE(LogHolds(program, {"BGM = 4", "KeyBoard: 81 on key 90"}, 90)) << program.Log();
    EXPECT_EQ(program.Log().find("BGM = 3"), std::string::npos);
    fs::remove(log);
    fs::remove_all(userData);
}

} // namespace
