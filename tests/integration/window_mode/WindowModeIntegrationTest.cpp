// The window modes as a player meets them, in the client's window on a screen of the test's own (1280 x 1024):
// the settings switch to full screen (the window covers the screen at (0, 0), as xwininfo reports it, and the
// rendered frame fills it) and back (the captioned size, centred); Print Screen writes a JPEG into the test's user
// folder and nothing into the installation; the cursor over a monster takes its type and hides after 3 s at rest;
// the marquee scrolls the current activity; the test server's request opens the system menu; an emoticon steps
// through its frames; the alpha-hit button takes the mouse only on its opaque pixels. Pictures are left in
// "screenshots/window_mode_*.png".
#include "tests/integration/net/TestServerProcess.h"

#include "engine/EngineInterface.h"
#include "engine/SceneManager.h"
#include "gameui/GameUIWnd.h"
#include "net/NetMgr.h"
#include "panels/UIConfig.h"
#include "shell/GameControl.h"
#include "shell/KeyMap.h"
#include "shell/MainWnd.h"
#include "gameui/Marquee.h"
#include "shell/ServerOpenWindow.h"
#include "shell/SystemMenu.h"
#include "world/SceneControl.h"
#include "ui/AlphaHitWindow.h"
#include "ui/CEGUIOgreLogger.h"
#include "ui/CeguiSetup.h"
#include "ui/ImageAnimator.h"
#include "ui/OgreCegui.h"
#include "ui/WidgetFactory.h"

#include "platform/winsock/WinSock.h"
#include "platform/win32/Windows.h"

#include "../WindowInput.h"
#include "../updater_ui/UpdaterScreen.h"

#include <CEGUI/CEGUI.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <Ogre.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using integration::PumpAndRender;

namespace {

struct Geometry {
    int x = -1, y = -1, width = 0, height = 0;
};

// What the X server says of a window.
Geometry XWinInfo(unsigned long id) {
    Geometry g;
    const std::string command = "xwininfo -id " + std::to_string(id) + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return g;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
        std::sscanf(line, " Absolute upper-left X: %d", &g.x);
        std::sscanf(line, " Absolute upper-left Y: %d", &g.y);
        std::sscanf(line, " Width: %d", &g.width);
        std::sscanf(line, " Height: %d", &g.height);
    }
    pclose(pipe);
    return g;
}

void Frames(int count) {
    for (int i = 0; i < count; ++i) {
        PumpAndRender(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void ClickOn(HWND window, const char* name) {
    CEGUI::Window* target = ui::FindWindow(name);
    ASSERT_NE(target, nullptr) << name;
    integration::ClickOn(window, target);
}

// The settings panel's full-screen box, ticked or not, then OK: as a player changes it.
void ChooseFullScreen(HWND window, bool full) {
    // Escape opens the system menu in the world: the player stands in it.
    struct InTheWorld : KeyMapPlayer {
        bool Exists() override { return true; }
        bool IsDead() override { return false; }
    } player;
    const bool wasInWorld = pGameCtrl->IsInWorld();
    pGameCtrl->SetInWorld(true);
    SetKeyMapPlayer(&player);
    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageA(window, WM_KEYUP, VK_ESCAPE, 1);
    Frames(2);
    SetKeyMapPlayer(nullptr);
    pGameCtrl->SetInWorld(wasInWorld);
    ClickOn(window, "BTN/SYSTEM/XX");
    ASSERT_TRUE(gUIConfig.IsVisible());
    auto* box = static_cast<CEGUI::ToggleButton*>(ui::FindWindow("CFG/CHKBOX/FULLSCREEN"));
    ASSERT_NE(box, nullptr);
    box->setSelected(full);
    EXPECT_EQ(box->isSelected(), full);
    ClickOn(window, "CFG/BTN/OK");
    Frames(10);
}

// The colour on the screen at a point of a window, as 0xRRGGBB.
unsigned long ScreenPixel(unsigned long window, int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return ~0ul;
    XSync(display, False);
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xffffff : ~0ul;
    if (image) XDestroyImage(image);
    XCloseDisplay(display);
    return pixel;
}

bool IsJpeg(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 3> magic{};
    in.read(reinterpret_cast<char*>(magic.data()), 3);
    return in && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF;
}

std::vector<fs::path> Jpegs(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".jpg") files.push_back(entry.path());
    return files;
}

// An emoticon in a list, as the rich text draws one: the item renders the animated image.
class EmoticonItem : public CEGUI::ListboxTextItem {
public:
    explicit EmoticonItem(const CEGUI::String& text) : CEGUI::ListboxTextItem(text) {}
    void SetImage(CEGUI::Image* image) { m_pImage = image; }
    CEGUI::Sizef getPixelSize() const override { return CEGUI::Sizef(96, 48); }
    void draw(CEGUI::GeometryBuffer& buffer, const CEGUI::Rectf& area, float, const CEGUI::Rectf* clip) const override {
        if (m_pImage)
            m_pImage->render(buffer, CEGUI::Rectf(area.d_min, CEGUI::Sizef(48, 48)), clip,
                             CEGUI::ColourRect(CEGUI::Colour(1, 1, 1, 1)));
    }

private:
    CEGUI::Image* m_pImage = nullptr;
};

// Lines of the engine's log.
struct LogCatcher : Ogre::LogListener {
    std::vector<std::string> lines;
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&, bool&) override {
        lines.push_back(message);
    }
    bool Holds(const std::string& text) const {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

class WindowModeIntegration : public updateruitest::PrivateScreenTest {};

TEST_F(WindowModeIntegration, FullScreenScreenshotCursorMarqueePanelsAndEmoticons) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    const fs::path bin = SH_BIN_DIR;
    const fs::path userData = bin / ("window_mode_" + std::to_string(::getpid()));
    fs::remove_all(userData);
    setenv("XDG_DATA_HOME", userData.c_str(), 1);
    const fs::path shots = bin / "screenshots";
    fs::create_directories(shots);
    const size_t installJpegs = Jpegs(bin).size() + Jpegs(bin / "screenshot").size();

    // The window as the application start makes it: 1024 x 768 client, captioned, centred.
    HINSTANCE instance = GetModuleHandleA(nullptr);
    LoadStringA(instance, 103, g_szWindowTitle, 100);
    LoadStringA(instance, 109, g_szWindowClass, 100);
    RegisterMainWindowClass(instance);
    g_nWindowWidth = 1024;
    g_nWindowHeight = 768;
    ASSERT_TRUE(CreateMainWindow(instance, SW_SHOW));
    HWND window = g_hMainWnd;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_EQ(screenWidth, 1280);
    ASSERT_EQ(screenHeight, 1024);

    SDK::IEngineInterface* engine = SDK::IEngineInterface::GetInstance();
    ASSERT_TRUE(engine->Init(window, false));
    Ogre::RenderWindow* target = engine->GetRenderWindow();
    // The scene control's camera follows the window's size, as in the client.
    SDK::ISceneManager::GetInstance();
    new CSceneControl();
    pSceneCtrl->CreateCamera();
    for (unsigned short i = 0; i < target->getNumViewports(); ++i)
        target->getViewport(i)->setBackgroundColour(Ogre::ColourValue(0.15f, 0.35f, 0.55f));
    LogCatcher log;
    Ogre::LogManager::getSingleton().getDefaultLog()->addListener(&log);
    ASSERT_TRUE(ui::BootstrapOgreGui(*target));
    ASSERT_TRUE(SetupGUI());
    auto* control = new CGameControl();
    control->SetWindow(window);
    new CGameUIWnd();
    ASSERT_EQ(gpWndPool, nullptr);
    InitGameUI();
    ASSERT_NE(gpWndPool, nullptr) << "the window pool is made at start, not on first use";
    // Held from the start: the time texts under the icons of the two buff strips that show times, and the texts of
    // the slots the interface's slot registration makes (the 20 pet skill slots, the equipment, trade and stall
    // slots).
    EXPECT_EQ(gpWndPool->CountInUse(0), 74);
    KeyMapLoad();
    Frames(3);

    // The interface logs into the engine's log, by its level.
    auto* logger = dynamic_cast<CEGUIOgreLogger*>(CEGUI::Logger::getSingletonPtr());
    ASSERT_NE(logger, nullptr);
    EXPECT_TRUE(log.Holds("(GUI::Std) \tCEGUIOgreLogger singleton created.") ||
                logger->getLoggingLevel() <= CEGUI::Warnings);
    logger->setLoggingLevel(CEGUI::Errors);
    logger->logEvent("window mode warning", CEGUI::Warnings);
    logger->logEvent("window mode error", CEGUI::Errors);
    EXPECT_FALSE(log.Holds("window mode warning"));
    EXPECT_TRUE(log.Holds("(GUI::Error)\twindow mode error"));

    const unsigned long native = platform::win32::NativeWindowHandle(window);
    ASSERT_NE(native, 0u);
    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageA(window, WM_KEYUP, VK_ESCAPE, 1);
    Frames(3);
    engine->SaveScreenshot((shots / "window_mode_start.png").c_str());
    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageA(window, WM_KEYUP, VK_ESCAPE, 1);
    Frames(2);

    // Full screen through the settings.
    ChooseFullScreen(window, true);
    EXPECT_TRUE(control->IsFullScreen());
    Geometry full;
    for (int i = 0; i < 50; ++i) {
        full = XWinInfo(native);
        if (full.width == screenWidth && full.x == 0) break;
        Frames(2);
    }
    EXPECT_EQ(full.x, 0);
    EXPECT_EQ(full.y, 0);
    EXPECT_EQ(full.width, screenWidth);
    EXPECT_EQ(full.height, screenHeight);
    Frames(5);
    EXPECT_EQ(engine->GetWidth(), static_cast<unsigned>(screenWidth)) << "the render window follows";
    EXPECT_EQ(engine->GetHeight(), static_cast<unsigned>(screenHeight));

    EXPECT_EQ(ScreenPixel(native, screenWidth - 4, screenHeight - 4), 0x26598cu) << "the scene fills the screen";
    engine->SaveScreenshot((shots / "window_mode_fullscreen.png").c_str());

    // Print Screen: the shot waits for the next tick, then lands in the user folder as a JPEG of the whole screen.
    PostMessageA(window, WM_KEYDOWN, VK_SNAPSHOT, 1);
    PostMessageA(window, WM_KEYUP, VK_SNAPSHOT, 1);
    Frames(1);
    ASSERT_FALSE(control->GetPendingScreenshot().empty());
    control->Tick();
    const fs::path userShots = userData / "sunhollow" / "screenshot";
    std::vector<fs::path> taken = Jpegs(userShots);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_TRUE(IsJpeg(taken[0])) << taken[0];
    Ogre::Image picture;
    picture.load(Ogre::DataStreamPtr(new Ogre::FileStreamDataStream(new std::ifstream(taken[0], std::ios::binary))),
                 "jpg");
    EXPECT_EQ(picture.getWidth(), static_cast<uint32_t>(screenWidth));
    EXPECT_EQ(picture.getHeight(), static_cast<uint32_t>(screenHeight));
    // The far corner shows the scene's clear colour: the frame fills the screen.
    ASSERT_EQ(picture.getWidth(), static_cast<uint32_t>(screenWidth));
    const Ogre::ColourValue corner = picture.getColourAt(screenWidth - 4, screenHeight - 4, 0);
    EXPECT_NEAR(corner.b, 0.55f, 0.08f);
    EXPECT_NEAR(corner.r, 0.15f, 0.08f);
    // A second shot in the same second keeps the first.
    PostMessageA(window, WM_KEYUP, VK_SNAPSHOT, 1);
    Frames(1);
    control->Tick();
    EXPECT_GE(Jpegs(userShots).size(), 2u);
    EXPECT_EQ(Jpegs(bin).size() + Jpegs(bin / "screenshot").size(), installJpegs) << "nothing in the installation";
    fs::copy_file(taken[0], shots / "window_mode_fullscreen.jpg", fs::copy_options::overwrite_existing);

    // Back to the window: the captioned size, centred.
    ChooseFullScreen(window, false);
    EXPECT_FALSE(control->IsFullScreen());
    Geometry windowed;
    for (int i = 0; i < 50; ++i) {
        windowed = XWinInfo(native);
        if (windowed.width == 1024 && windowed.x > 0) break;
        Frames(2);
    }
    RECT outer{0, 0, 1024, 768};
    AdjustWindowRect(&outer, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, FALSE);
    const int outerWidth = outer.right - outer.left, outerHeight = outer.bottom - outer.top;
    EXPECT_EQ(windowed.width, 1024);
    EXPECT_EQ(windowed.height, 768);
    // Back in its place: centred with the side chat window that stands right of it, both on the screen.
    const POINT place = MainWindowPlace(outerWidth, outerHeight);
    EXPECT_EQ(windowed.x, place.x - outer.left);
    EXPECT_EQ(windowed.y, (screenHeight - outerHeight) / 2 - outer.top);
    const int sideOuter = screenWidth - (place.x + outerWidth) - place.x;
    EXPECT_GE(sideOuter, 220) << "room for the side window's 220 px on the right";
    EXPECT_LE(sideOuter, 240);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), static_cast<LONG>(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
    Frames(5);
    engine->SaveScreenshot((shots / "window_mode_windowed.png").c_str());

    // Over a monster the cursor takes type 4; at rest it hides after 3 s and shows again when the mouse moves.
    control->SetCursor(CursorTypeForObjectKind(2));
    EXPECT_EQ(control->GetCursorType(), CURSOR_MONSTER);
    EXPECT_NE(platform::win32::CurrentCursor(), nullptr);
    EXPECT_EQ(platform::win32::CursorFrameCount(platform::win32::CurrentCursor()), 4u);
    SetCursorPos(400, 400);
    Frames(2);
    control->UpdateCursorHiding(0.0f);
    control->SetCursor(CURSOR_NORMAL);
    control->SetCursor(CURSOR_MONSTER);
    auto last = std::chrono::steady_clock::now();
    const auto start = last;
    float rested = 0.0f;
    while (control->IsCursorVisible() && rested < 5.0f) {
        Frames(1);
        const auto now = std::chrono::steady_clock::now();
        control->UpdateCursorHiding(std::chrono::duration<float>(now - last).count());
        last = now;
        rested = std::chrono::duration<float>(now - start).count();
    }
    EXPECT_FALSE(control->IsCursorVisible());
    EXPECT_GE(rested, 2.9f);
    EXPECT_LT(rested, 4.0f);
    EXPECT_LT(platform::win32::CursorShowCount(), 0);
    SetCursorPos(420, 410);
    Frames(2);
    control->UpdateCursorHiding(0.02f);
    EXPECT_TRUE(control->IsCursorVisible());

    // The marquee with today's activities of the sample data, two pictures a second apart.
    control->SetInWorld(true);
    gMarquee.LoadActivityTips();
    ASSERT_GE(gMarquee.Count(), 1u);
    CEGUI::Window* text = ui::FindWindow("Marquee/Txt");
    ASSERT_NE(text, nullptr);
    for (int i = 0; i < 60; ++i) { // into view
        gMarquee.Update(0.5f);
        if (text->getXPosition().d_offset < ui::FindWindow("Marquee")->getPixelSize().d_width * 0.6f) break;
    }
    Frames(2);
    engine->SaveScreenshot((shots / "window_mode_marquee_1.png").c_str());
    const float x1 = text->getXPosition().d_offset;
    last = std::chrono::steady_clock::now();
    const auto marqueeStart = last;
    while (std::chrono::steady_clock::now() - marqueeStart < std::chrono::seconds(1)) {
        Frames(1);
        const auto now = std::chrono::steady_clock::now();
        gMarquee.Update(std::chrono::duration<float>(now - last).count());
        last = now;
    }
    Frames(1);
    engine->SaveScreenshot((shots / "window_mode_marquee_2.png").c_str());
    const float x2 = text->getXPosition().d_offset;
    EXPECT_NEAR(x1 - x2, 40.0f, 6.0f) << "40 pixels a second";
    EXPECT_TRUE(ui::FindWindow("Marquee")->isVisible());

    // An emoticon of four frames in a list, and a still one.
    AnimatorImageManager& animator = GetAnimatorImageManager();
    EXPECT_EQ(animator.SetAnimationImage("no_such_face", nullptr, -1, -1), nullptr);
    auto* list = static_cast<CEGUI::Listbox*>(
        CEGUI::WindowManager::getSingleton().createWindow("GameUI2/Listbox", "WindowModeEmoticons"));
    list->setArea(CEGUI::URect(CEGUI::UDim(0, 40), CEGUI::UDim(0, 80), CEGUI::UDim(0, 200), CEGUI::UDim(0, 160)));
    gpGUI->GetRootWindow()->addChild(list);
    auto* item = new EmoticonItem("face01");
    CEGUI::Image* face = animator.SetAnimationImage("face01", item, -1, -1);
    ASSERT_NE(face, nullptr);
    item->SetImage(face);
    list->addItem(item);
    auto* animated = dynamic_cast<AnimatedImage*>(face);
    ASSERT_NE(animated, nullptr);
    EXPECT_EQ(animated->Columns(), 4);
    EXPECT_EQ(animator.FrameCount("face03"), 1) << "no count in smilies.cfg: one frame";
    std::vector<int> frames;
    for (int shot = 0; shot < 2; ++shot) {
        Frames(1);
        engine->SaveScreenshot((shots / ("window_mode_emoticon_" + std::to_string(shot + 1) + ".png")).c_str());
        frames.push_back(animated->Column());
        for (int i = 0; i < 3; ++i) {
            UIModuleManager::Update(0.1f); // the interface's frame step advances the animators first
            Frames(1);
        }
    }
    EXPECT_NE(frames[0], frames[1]) << "the emoticon showed one frame";

    // The alpha-hit button: its diamond takes the mouse, its transparent corners do not.
    CEGUI::Window* sample = ui::FindWindow("AlphaHitSample");
    auto* region = dynamic_cast<AlphaHitWindow*>(ui::FindWindow("AlphaHitSample/Region"));
    ASSERT_NE(sample, nullptr);
    ASSERT_NE(region, nullptr);
    ASSERT_TRUE(region->LoadHitImage("AlphaHit.tga"));
    sample->setVisible(true);
    Frames(2);
    const CEGUI::Rectf area = region->getUnclippedOuterRect().get();
    const CEGUI::Vector2f centre(area.left() + 64, area.top() + 64), cornerPoint(area.left() + 3, area.top() + 3);
    EXPECT_TRUE(region->isHit(centre));
    EXPECT_FALSE(region->isHit(cornerPoint));
    EXPECT_FALSE(region->isHit(CEGUI::Vector2f(area.left() + 200, area.top() + 64)));
    EXPECT_NE(gpGUI->GetRootWindow()->getTargetChildAtPosition(cornerPoint), region);
    EXPECT_EQ(gpGUI->GetRootWindow()->getTargetChildAtPosition(centre), region);
    engine->SaveScreenshot((shots / "window_mode_emoticon_alphahit.png").c_str());
    sample->setVisible(false);

    // The test server opens the system menu by its number.
    TestServerProcess server;
    ASSERT_TRUE(server.Start({}));
    auto* net = new NetMgr();
    ASSERT_EQ(net->Init(), 0);
    ASSERT_EQ(net->Connect(net->AddressFromText("127.0.0.1"), server.Port(), platform::winsock::InetAddr("0.1.8.9")),
              0);
    CEGUI::Window* menu = ui::FindWindow("SYSTEM/TOP");
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->isVisible());
    net->SendMsg(0x7f0012, 9, nullptr, 0);
    for (int i = 0; i < 300 && !menu->isVisible(); ++i) {
        net->Poll();
        Frames(1);
    }
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(LastServerPanelRequest().number, 9);
    // Centred in the window again: the interface took the window's size back.
    const CEGUI::Rectf menuArea = menu->getUnclippedOuterRect().get();
    EXPECT_NEAR(menuArea.left() + menuArea.getWidth() / 2, 512, 2);
    EXPECT_NEAR(menuArea.top() + menuArea.getHeight() / 2, 384, 2);
    Frames(3);
    // And draws it at its size: the menu's far corner is on the screen where the layout puts it, not the scene.
    EXPECT_NE(ScreenPixel(native, static_cast<int>(menuArea.right()) - 12, static_cast<int>(menuArea.bottom()) - 12),
              0x26598cu)
        << "the interface is drawn scaled towards the top left";
    engine->SaveScreenshot((shots / "window_mode_system_menu.png").c_str());
    net->Release();
    delete net;
    server.Kill();

    Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(&log);
    control->SetInWorld(false);
    SDK::IEngineInterface::Destroy();
    delete pSceneCtrl;
    delete gpGameUIWnd;
    delete control;
    fs::remove_all(userData);
}

} // namespace
