// The engine inside a real client window under the X server of DISPLAY: Ogre renders a frame into the window, and a
// screenshot through the engine interface has the window's size and shows the start-up colour read from the pack.
#include "engine/EngineInterface.h"
#include "engine/ResourceManager.h"

#include "platform/win32/Windows.h"

#include "../TestWindow.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

POINT g_lastClick{-1, -1};

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) g_lastClick = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return DefWindowProcA(window, message, wParam, lParam);
}

// A real click (through the X server's test extension) at (x, y) of a window.
bool Click(unsigned long window, int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    int unused = 0;
    if (!XTestQueryExtension(display, &unused, &unused, &unused, &unused)) {
        XCloseDisplay(display);
        return false;
    }
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, 0);
    XTestFakeButtonEvent(display, 1, True, 0);
    XTestFakeButtonEvent(display, 1, False, 0);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

HWND MakeWindow(int width, int height) {
    return integration::MakeTestWindow("EngineTestWindow", Procedure, width, height);
}

// The pixel the X server shows at (x, y) of a window: what a person sees, not what GL thinks it drew.
bool ScreenPixel(unsigned long window, int x, int y, int& red, int& green, int& blue) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XSync(display, False);
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) {
        XCloseDisplay(display);
        return false;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    red = static_cast<int>((pixel >> 16) & 0xff);
    green = static_cast<int>((pixel >> 8) & 0xff);
    blue = static_cast<int>(pixel & 0xff);
    XDestroyImage(image);
    XCloseDisplay(display);
    return true;
}

void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

} // namespace

class EngineIntegration : public testing::TestWithParam<bool> {};

// Without and with anti-aliasing asked for: the window must open either way.
INSTANTIATE_TEST_SUITE_P(Antialiasing, EngineIntegration, testing::Values(false, true));

TEST_P(EngineIntegration, FrameInTheClientWindowAndScreenshot) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (DISPLAY is not set)";
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);

    HWND window = MakeWindow(640, 480);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(platform::win32::NativeWindowHandle(window), 0ul);
    RECT client;
    ASSERT_TRUE(GetClientRect(window, &client));
    const unsigned width = client.right - client.left;
    const unsigned height = client.bottom - client.top;

    SDK::IEngineInterface* engine = SDK::IEngineInterface::GetInstance();
    ASSERT_TRUE(engine->Init(window, GetParam()));
    ASSERT_NE(engine->GetRoot(), nullptr);
    ASSERT_NE(engine->GetRenderWindow(), nullptr);
    ASSERT_NE(engine->GetSceneManager(), nullptr);
    EXPECT_EQ(engine->GetRenderWindow()->getName(), SDK::kRenderWindowName);
    EXPECT_EQ(engine->GetSceneManager()->getName(), SDK::kPrimarySceneManagerName);
    EXPECT_EQ(engine->GetWidth(), width);
    EXPECT_EQ(engine->GetHeight(), height);
    // The start-up pack is a location of "General", so its files are found by bare name.
    EXPECT_TRUE(SDK::IResourceManager::GetInstance()->Exists("boot.cfg"));
    EXPECT_TRUE(std::filesystem::exists("korv_dbg.txt"));

    int started = 0;
    engine->SetFrameCallbacks([&](float) { return ++started > 0; }, nullptr);
    for (int i = 0; i < 5; ++i) {
        Pump();
        engine->RenderOneFrame();
    }
    EXPECT_EQ(started, 5);
    // Shadows need Ogre's own shadow programs among the resources; without them they stay off and frames still draw.
    engine->EnableShadows(true);
    const bool programs = bool(Ogre::GpuProgramManager::getSingleton().getByName("Ogre/ShadowBlendVP", Ogre::RGN_INTERNAL));
    EXPECT_EQ(engine->GetSceneManager()->getShadowTechnique(),
              programs ? Ogre::SHADOWTYPE_TEXTURE_MODULATIVE : Ogre::SHADOWTYPE_NONE);
    Pump();
    engine->RenderOneFrame();
    engine->EnableShadows(false);

    // One file per process: the two cases run side by side under ctest -j.
    const std::string shot = (std::filesystem::temp_directory_path() /
                              ("engine_integration_shot_" + std::to_string(::getpid()) + ".png"))
                                 .string();
    std::filesystem::remove(shot);
    engine->SaveScreenshot(shot.c_str());
    ASSERT_TRUE(std::filesystem::exists(shot));

    std::ifstream file(shot, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(bytes.data(), bytes.size(), false, true));
    Ogre::Image image;
    image.load(stream, "png");
    EXPECT_EQ(image.getWidth(), width);
    EXPECT_EQ(image.getHeight(), height);
    // Not blank: the cleared frame has the colour of boot.cfg (0.09 0.11 0.16), at the corners and the middle.
    for (auto [x, y] : {std::pair{0u, 0u}, {width / 2, height / 2}, {width - 1, height - 1}}) {
        const Ogre::ColourValue colour = image.getColourAt(x, y, 0);
        EXPECT_NEAR(colour.r, 0.09f, 0.02f) << x << "," << y;
        EXPECT_NEAR(colour.g, 0.11f, 0.02f) << x << "," << y;
        EXPECT_NEAR(colour.b, 0.16f, 0.02f) << x << "," << y;
    }

    // The frame is in the client window itself, as the X server shows it.
    int red = 0, green = 0, blue = 0;
    ASSERT_TRUE(ScreenPixel(platform::win32::NativeWindowHandle(window), width / 2, height / 2, red, green, blue));
    EXPECT_NEAR(red, 23, 5);
    EXPECT_NEAR(green, 28, 5);
    EXPECT_NEAR(blue, 41, 5);

    // The render window lies over the client window without taking its mouse input.
    g_lastClick = POINT{-1, -1};
    ASSERT_TRUE(Click(platform::win32::NativeWindowHandle(window), 100, 80));
    for (int i = 0; i < 20 && g_lastClick.x < 0; ++i) {
        Sleep(10);
        Pump();
    }
    EXPECT_EQ(g_lastClick.x, 100);
    EXPECT_EQ(g_lastClick.y, 80);

    // The render window follows the client window when it is resized.
    RECT larger{0, 0, 800, 600};
    AdjustWindowRect(&larger, WS_OVERLAPPEDWINDOW, FALSE);
    MoveWindow(window, 10, 10, larger.right - larger.left, larger.bottom - larger.top, TRUE);
    for (int i = 0; i < 5; ++i) {
        Pump();
        engine->RenderOneFrame();
    }
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(engine->GetWidth(), static_cast<unsigned>(client.right - client.left));
    EXPECT_EQ(engine->GetHeight(), static_cast<unsigned>(client.bottom - client.top));
    ASSERT_TRUE(ScreenPixel(platform::win32::NativeWindowHandle(window), client.right - 4, client.bottom - 4, red,
                            green, blue));
    EXPECT_NEAR(red, 23, 5);
    EXPECT_NEAR(blue, 41, 5);

    bool hookRan = false;
    engine->AddShutdownHook([&] { hookRan = true; });
    SDK::IEngineInterface::Destroy();
    EXPECT_TRUE(hookRan);
    EXPECT_FALSE(SDK::IEngineInterface::Exists());
    DestroyWindow(window);
}
