// Rich text inside a real client window under the X server of DISPLAY. A list shows marked-up lines (coloured runs,
// NPC, scene, item-name and equipment links, an item icon, a picture and an emoticon) that wrap at its width; the
// mouse over an item link near the screen's right edge shows its description in the tooltip window, left of the
// mouse; the mouse over a system-menu button shows the button's help text from TxtWndInfo.dc. The item lookups are a
// small catalogue of the test's, installed the way the item code installs its own. Screenshots
// "richtext_list.png", "richtext_item_tooltip.png" and "richtext_help.png" stay in the working folder.
#include "engine/EngineInterface.h"
#include "ui/CeguiSetup.h"
#include "ui/ImageAnimator.h"
#include "ui/OgreCegui.h"
#include "ui/RichTextItem.h"
#include "ui/Tooltips.h"
#include "ui/TxtWndInfo.h"
#include "ui/UIModule.h"
#include "ui/UIServices.h"

#include "core/DcDatabase.h"
#include "core/GameDefs.h"
#include "core/Utility.h"

#include "platform/win32/Windows.h"

#include "../TestWindow.h"
#include "../WindowInput.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using integration::PumpAndRender;

CEGUI::String U(const char* text) {
    return CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(text));
}

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (gpGUI && gpGUI->HandleWindowMessage(window, message, wParam, lParam)) return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

// Stand-ins for the item catalogue: two items with names and an icon.
bool ItemName(int32_t id, CEGUI::String& out) {
    if (id == 21000)
        out = U("青锋剑");
    else if (id == 21001)
        out = U("回春药");
    else
        return false;
    return true;
}

const CEGUI::Image* ItemIcon(int32_t id) {
    if (id != 21001) return nullptr;
    ui::Imageset* set = gpGUI->LoadImageset("2.dds", 1, 1);
    return set ? set->getImage(ui::GridCellName(0, 0)) : nullptr;
}

bool ItemDescription(int32_t id, CEGUI::String& out) {
    CEGUI::String name;
    if (!ItemName(id, name)) return false;
    out = name + U("#E|c00FF00恢复生命 200 点|#E售价 12 银");
    return true;
}

void MoveMouse(HWND window, const CEGUI::Vector2f& point) {
    PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(int(point.d_x), int(point.d_y)));
    PumpAndRender(2);
}

TEST(RichTextIntegration, ListLinesWrapTooltipsAndHelpTexts) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (DISPLAY is not set)";
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);

    HWND window = integration::MakeTestWindow("RichTextTestWindow", Procedure, 1024, 768);
    ASSERT_NE(window, nullptr);
    SDK::IEngineInterface* engine = SDK::IEngineInterface::GetInstance();
    ASSERT_TRUE(engine->Init(window, false));
    Ogre::RenderWindow* target = engine->GetRenderWindow();
    Ogre::Camera* camera = engine->GetSceneManager()->createCamera("richtext_camera");
    engine->GetSceneManager()->getRootSceneNode()->createChildSceneNode()->attachObject(camera);
    if (target->getNumViewports() == 0) target->addViewport(camera);
    target->getViewport(0)->setBackgroundColour(Ogre::ColourValue(0.12f, 0.2f, 0.3f));
    ASSERT_TRUE(ui::BootstrapOgreGui(*target));
    ASSERT_TRUE(SetupGUI());
    InitIdRanges();
    CUtility utility;

    RichTextServices& services = GetRichTextServices();
    services.itemName = &ItemName;
    services.acquireItemIcon = &ItemIcon;
    services.releaseItemIcon = [](const CEGUI::Image* image) { gpGUI->ReleaseImageOfImageset(image); };
    services.itemDescription = &ItemDescription;
    services.mapName = [](int32_t index, CEGUI::String& out) {
        if (index == 101) out = U("青石村");
        return index == 101;
    };

    // A chat-like list, 300 pixels wide, near the screen's right edge.
    CEGUI::Window* root = gpGUI->GetRootWindow();
    auto* frame = static_cast<CEGUI::FrameWindow*>(
        CEGUI::WindowManager::getSingleton().createWindow("GameUI2/FrameWindow", "RT/Frame"));
    root->addChild(frame);
    frame->setArea(CEGUI::URect(CEGUI::UDim(0, 700), CEGUI::UDim(0, 60), CEGUI::UDim(0, 1020), CEGUI::UDim(0, 560)));
    frame->setText(U("聊天"));
    auto* list =
        static_cast<CEGUI::Listbox*>(CEGUI::WindowManager::getSingleton().createWindow("GameUI2/Listbox", "RT/List"));
    frame->addChild(list);
    list->setArea(CEGUI::URect(CEGUI::UDim(0, 10), CEGUI::UDim(0, 30), CEGUI::UDim(1, -10), CEGUI::UDim(1, -10)));
    list->setFont("GameFont");
    ui::InstallListItemHooks(list);
    const char* lines[] = {
        "[世界] #PLR1042[青衣]: |cFF4040红色的字|和|c40FF40绿色的字|，还有普通的字。",
        "去找#NPC46001，他在#SCE101等你。",
        "出售#EQP21000.7.3.4 和 #ITMstr21001，价格好商量 #1",
        "看这张图 #PIC1 还有图标 #ITM21001 一起发出来",
        "一行很长很长的文字会在列表的宽度处折行，the long line wraps at the list's width and goes on below.",
        "两个表情#05#12连着，一个不存在的 #99",
    };
    std::vector<CEGUIListboxRichTextItem*> items;
    for (const char* line : lines) {
        items.push_back(new CEGUIListboxRichTextItem(U(line)));
        list->addItem(items.back());
    }
    PumpAndRender(4);

    // Every element made it, and the long lines wrap inside the list's width.
    const float available = list->getListRenderArea().getWidth();
    ASSERT_GT(available, 200.0f);
    auto kinds = [](const CEGUIListboxRichTextItem* item) {
        std::vector<int32_t> out;
        for (size_t i = 0; i < item->Elements().Size(); ++i)
            out.push_back(item->Elements()[i].kind);
        return out;
    };
    EXPECT_EQ(kinds(items[0]), (std::vector<int32_t>{RT_TEXT, RT_PLAYER, RT_TEXT, RT_TEXT, RT_TEXT, RT_TEXT, RT_TEXT}));
    EXPECT_EQ(kinds(items[1]), (std::vector<int32_t>{RT_TEXT, RT_NPC, RT_TEXT, RT_SCENE, RT_TEXT}));
    EXPECT_EQ(kinds(items[2]),
              (std::vector<int32_t>{RT_TEXT, RT_EQUIPMENT, RT_TEXT, RT_ITEM_NAME, RT_TEXT, RT_EMOTICON}));
    EXPECT_EQ(kinds(items[3]), (std::vector<int32_t>{RT_TEXT, RT_PICTURE, RT_TEXT, RT_ITEM_ICON, RT_TEXT}));
    EXPECT_GE(items[4]->Lines().size(), 2u);
    // The players' two-digit emoticons side by side; a number the sample has no picture for stays text.
    EXPECT_EQ(kinds(items[5]), (std::vector<int32_t>{RT_TEXT, RT_EMOTICON, RT_EMOTICON, RT_TEXT}));
    // The emoticon is the animator's, for this item.
    const auto* face = dynamic_cast<const AnimatedImage*>(items[2]->Elements()[5].image);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->Item(), items[2]);
    const size_t animated = GetAnimatorImageManager().Count();
    for (const CEGUIListboxRichTextItem* item : items) {
        EXPECT_LE(item->LayoutWidth(), available);
        for (const auto& line : item->Lines())
            EXPECT_LE(line.width, available);
    }
    std::filesystem::remove("richtext_list.png");
    engine->SaveScreenshot("richtext_list.png");
    EXPECT_TRUE(std::filesystem::exists("richtext_list.png"));

    // The mouse over the item-name link: its tooltip shows the item's description. The mouse entering the game view
    // has emptied the tooltip texts before, as it does in the client.
    HideTooltips();
    const CEGUIListboxRichTextItem* links = items[2];
    const CEGUI::Rectf linesArea = list->getUnclippedOuterRect().get();
    float x = 0;
    const auto& line = links->Lines()[0];
    // The drawn x of the item-name link's last character: the room of the elements before it on the first line and
    // of the link itself.
    const CEGUI::Font* font = links->GetFont();
    for (int32_t i = line.first; i <= 3; ++i)
        for (size_t c = 0; c < links->Elements()[i].text.length(); ++c)
            if (const CEGUI::FontGlyph* glyph = font->getGlyphData(links->Elements()[i].text[c]))
                x += glyph->getAdvance() + 1;
    const float itemTop = items[0]->getPixelSize().d_height + items[1]->getPixelSize().d_height;
    const CEGUI::Vector2f over(linesArea.left() + list->getListRenderArea().left() + x - 6,
                               linesArea.top() + list->getListRenderArea().top() + itemTop + line.height - 6);
    MoveMouse(window, over);
    ASSERT_NE(links->HoveredElement(), nullptr);
    EXPECT_EQ(links->HoveredElement()->kind, RT_ITEM_NAME);
    CEGUI::Window* tooltip = gpGUI->GetWindow("RTS/WND");
    EXPECT_TRUE(tooltip->isVisible());
    EXPECT_EQ(std::string(GetTooltipText().c_str()).find("回春药"), 0u);
    auto* rows = static_cast<CEGUI::Listbox*>(gpGUI->GetWindow("RTS/List"));
    EXPECT_EQ(rows->getItemCount(), 3u);
    EXPECT_FALSE(rows->getVertScrollbar()->isVisible()) << "the window is sized to its rows";
    // Near the right edge it stands left of the mouse.
    EXPECT_LE(tooltip->getUnclippedOuterRect().get().right(), over.d_x);
    engine->SaveScreenshot("richtext_item_tooltip.png");

    // A line that goes gives its emoticon back to the animator.
    list->removeItem(items[2]);
    EXPECT_EQ(GetAnimatorImageManager().Count(), animated - 1);

    // The system menu's settings button shows its help text from TxtWndInfo.dc.
    ASSERT_TRUE(InitTxtWndInfo());
    CEGUI::Window* menu = gpGUI->GetWindow("SYSTEM/TOP");
    ASSERT_NE(menu, nullptr);
    frame->hide();
    HideTooltips();
    menu->show();
    PumpAndRender(2);
    CEGUI::Window* button = gpGUI->GetWindow("BTN/SYSTEM/XX");
    const CEGUI::Rectf area = button->getUnclippedOuterRect().get();
    MoveMouse(window, CEGUI::Vector2f(area.left() + 20, area.top() + area.getHeight() / 2));
    MoveMouse(window, CEGUI::Vector2f(area.left() + 24, area.top() + area.getHeight() / 2));
    EXPECT_EQ(std::string(GetTooltipText().c_str()), "画面、声音与界面的设置");
    EXPECT_TRUE(gpGUI->GetWindow("RTS/WND")->isVisible());
    engine->SaveScreenshot("richtext_help.png");
    // Leaving the button hides it.
    MoveMouse(window, CEGUI::Vector2f(area.right() + 200, area.bottom() + 200));
    EXPECT_FALSE(gpGUI->GetWindow("RTS/WND")->isVisible());

    services = RichTextServices();
    TxtWndInfoDb().Close();
    WndMutexRegistry::SetDatabase(nullptr);
    SDK::IEngineInterface::Destroy();
    DestroyWindow(window);
}

} // namespace
