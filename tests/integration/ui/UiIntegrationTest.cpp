// The interface inside a real client window under the X server of DISPLAY: CEGUI draws the root sheet and the common
// dialog over the Ogre frame, window messages posted to the window reach it through the window procedure, and a click
// on OK answers the dialog with 0. The screenshot "ui_dialog.png" is left in the working folder for a look.
#include "engine/EngineInterface.h"
#include "ui/AtlasFont.h"
#include "ui/CeguiSetup.h"
#include "ui/OgreCegui.h"
#include "ui/UIModule.h"

#include "platform/win32/Windows.h"

#include "../TestWindow.h"
#include "../WindowInput.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using integration::ClickOn;
using integration::PumpAndRender;

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (gpGUI && gpGUI->HandleWindowMessage(window, message, wParam, lParam)) return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeWindow(int width, int height) {
    return integration::MakeTestWindow("UiTestWindow", Procedure, width, height);
}

// The colour of one pixel of the render window's last frame.
Ogre::ColourValue PixelAt(Ogre::RenderWindow* target, unsigned x, unsigned y) {
    const Ogre::PixelFormat format = Ogre::PF_BYTE_RGBA;
    std::vector<unsigned char> data(target->getWidth() * target->getHeight() * 4);
    Ogre::PixelBox box(target->getWidth(), target->getHeight(), 1, format, data.data());
    target->copyContentsToMemory(box, box);
    return box.getColourAt(x, y, 0);
}

// How many pixels of the area are near white: the interface's text over the dark frames.
int CountLightPixels(Ogre::RenderWindow* target, const CEGUI::Rectf& area) {
    std::vector<unsigned char> data(target->getWidth() * target->getHeight() * 4);
    Ogre::PixelBox box(target->getWidth(), target->getHeight(), 1, Ogre::PF_BYTE_RGBA, data.data());
    target->copyContentsToMemory(box, box);
    int light = 0;
    for (unsigned y = unsigned(std::max(0.0f, area.top())); y < std::min(float(box.getHeight()), area.bottom()); ++y)
        for (unsigned x = unsigned(std::max(0.0f, area.left())); x < std::min(float(box.getWidth()), area.right());
             ++x) {
            const Ogre::ColourValue c = box.getColourAt(x, y, 0);
            if (c.r > 0.75f && c.g > 0.75f && c.b > 0.75f) ++light;
        }
    return light;
}

int gAnswers = 0;
int gResult = -1;
CEGUI::String gTyped;
void OnAnswer(int32_t result, CEGUI::Window* dialog, void*) {
    ++gAnswers;
    gResult = result;
    if (CEGUI::Window* edit = gpGUI->GetWindow(dialog->getName() + "/edt")) gTyped = edit->getText();
}

TEST(UiIntegration, DialogOverTheFrameAnsweredByAClick) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (DISPLAY is not set)";
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);

    HWND window = MakeWindow(1024, 768);
    ASSERT_NE(window, nullptr);
    SDK::IEngineInterface* engine = SDK::IEngineInterface::GetInstance();
    ASSERT_TRUE(engine->Init(window, false));
    // A frame of the engine's own under the interface: its viewport colour shows around the dialog.
    Ogre::RenderWindow* target = engine->GetRenderWindow();
    ASSERT_NE(target, nullptr);
    Ogre::Camera* camera = engine->GetSceneManager()->createCamera("ui_test_camera");
    Ogre::SceneNode* cameraNode = engine->GetSceneManager()->getRootSceneNode()->createChildSceneNode();
    cameraNode->attachObject(camera);
    if (target->getNumViewports() == 0) target->addViewport(camera);
    target->getViewport(0)->setBackgroundColour(Ogre::ColourValue(0.15f, 0.35f, 0.25f));

    ASSERT_TRUE(ui::BootstrapOgreGui(*target));
    ASSERT_TRUE(SetupGUI());
    ASSERT_NE(gpGUI, nullptr);
    CEGUI::Window* root = gpGUI->GetRootWindow();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), CEGUI::String(G_Root));
    EXPECT_EQ(CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow(), root);
    UIModuleManager::Create();

    const int32_t number = gpGUI->GetDialogCounter();
    const char* text = "连接服务器失败，请稍后再试。\nConnection failed, please try again.";
    CEGUI::Window* dialog =
        gpGUI->ShowCommonDialog(reinterpret_cast<const CEGUI::utf8*>(text),
                                reinterpret_cast<const CEGUI::utf8*>("提示"), &OnAnswer, true, true, nullptr, false);
    ASSERT_NE(dialog, nullptr);
    PumpAndRender(5);
    std::filesystem::remove("ui_dialog.png");
    engine->SaveScreenshot("ui_dialog.png");
    EXPECT_TRUE(std::filesystem::exists("ui_dialog.png"));
    const Ogre::ColourValue background = PixelAt(target, 40, 40);
    EXPECT_NEAR(background.g, 0.35f, 0.02f) << "the engine's frame";
    const CEGUI::Rectf frame = dialog->getUnclippedOuterRect().get();
    const Ogre::ColourValue inside = PixelAt(target, static_cast<unsigned>(frame.left() + 20),
                                             static_cast<unsigned>(frame.top() + frame.getHeight() * 0.75f));
    EXPECT_GT(std::abs(inside.g - background.g) + std::abs(inside.b - background.b), 0.1f) << "the dialog over it";

    const CEGUI::String prefix = "DLG/Dlg" + CEGUI::PropertyHelper<int>::toString(number);
    // The message in the interface's font, whose glyphs are drawn as a text first needs them: its letters show.
    CEGUI::Window* message = gpGUI->GetWindow(prefix + "/Text");
    ASSERT_NE(message, nullptr);
    const auto* font = dynamic_cast<const ui::AtlasFont*>(message->getFont());
    ASSERT_NE(font, nullptr) << "the set-up made the interface's fonts";
    EXPECT_GT(font->GlyphsDrawn(), 0u);
    EXPECT_GT(CountLightPixels(target, message->getUnclippedOuterRect().get()), 50) << "the message's letters";

    // The OK button's centre, in client coordinates: CEGUI's display is the window's client area.
    CEGUI::Window* ok = gpGUI->GetWindow(prefix + "/QD");
    ASSERT_NE(ok, nullptr);
    ClickOn(window, ok);
    EXPECT_EQ(gAnswers, 1);
    EXPECT_EQ(gResult, 0);
    EXPECT_TRUE(gpGUI->GetDialogs().empty());
    engine->SaveScreenshot("ui_after_click.png");

    // An input dialog: a click into its edit box, a double-byte character as two WM_CHAR bytes and a letter.
    const CEGUI::String inputPrefix = "DLG/Dlg" + CEGUI::PropertyHelper<int>::toString(gpGUI->GetDialogCounter());
    gpGUI->ShowCommonDialog(reinterpret_cast<const CEGUI::utf8*>("请输入名字"), "", &OnAnswer, true, true, nullptr,
                            true);
    PumpAndRender(2);
    ClickOn(window, gpGUI->GetWindow(inputPrefix + "/edt"));
    EXPECT_TRUE(gbEditBoxFocused);
    for (WPARAM byte : {WPARAM(0xC4), WPARAM(0xE3), WPARAM('A')})
        PostMessageA(window, WM_CHAR, byte, 1);
    PumpAndRender(2);
    engine->SaveScreenshot("ui_input_dialog.png");
    CEGUI::Window* edit = gpGUI->GetWindow(inputPrefix + "/edt");
    EXPECT_EQ(edit->getText(), CEGUI::String(reinterpret_cast<const CEGUI::utf8*>("你A")));
    // Control with A selects it all, and the next letter replaces it.
    SDL_SetModState(KMOD_LCTRL);
    PostMessageA(window, WM_KEYDOWN, 'A', 1);
    PumpAndRender(1);
    SDL_SetModState(KMOD_NONE);
    PostMessageA(window, WM_KEYUP, 'A', 1);
    PostMessageA(window, WM_CHAR, 'B', 1);
    PumpAndRender(2);
    ClickOn(window, gpGUI->GetWindow(inputPrefix + "/QD"));
    EXPECT_EQ(gAnswers, 2);
    EXPECT_EQ(gResult, 0);
    EXPECT_EQ(gTyped, CEGUI::String("B"));

    // Return answers the dialog in front with its default button.
    gpGUI->ShowCommonDialog(reinterpret_cast<const CEGUI::utf8*>("确定离开吗？"), "", &OnAnswer, true, true, nullptr,
                            false);
    PumpAndRender(2);
    PostMessageA(window, WM_KEYDOWN, VK_RETURN, 1);
    PumpAndRender(2);
    EXPECT_EQ(gAnswers, 3);
    EXPECT_EQ(gResult, 0);
    EXPECT_TRUE(gpGUI->GetDialogs().empty());

    // The interface goes with the engine's shutdown.
    SDK::IEngineInterface::Destroy();
    EXPECT_EQ(gpGUI, nullptr);
    EXPECT_EQ(CEGUI::System::getSingletonPtr(), nullptr);
    DestroyWindow(window);
}

} // namespace
