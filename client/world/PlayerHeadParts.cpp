// The texts over a player's head above his name tag: part 0 the worn title, 1 the stall name, 2 the guild name (shown
// in angle brackets), 3 the slave nickname. Each is a plain text window in the scene layer, moved with the tag.
#include "world/HeadWindows.h"
#include "world/Player.h"

#include "ui/OgreCegui.h"
#include "ui/RichTextItem.h"
#include "ui/WidgetFactory.h"

#include <CEGUI/CEGUI.h>

namespace {

constexpr float kPartPadding = 8.0f;
// Title gold, stall white, guild green, nickname pink.
const char* const kPartColours[4] = {"FFF0C040", "FFFFFFFF", "FF60E060", "FFFF90C0"};

bool InterfaceUp() {
    return CEGUI::WindowManager::getSingletonPtr() != nullptr && GetRootWindow() != nullptr;
}

} // namespace

void CPlayer::BuildPartWindow(int32_t part) {
    PartWindow& entry = m_vecPartWindow[size_t(part)];
    if (!entry.present) {
        DestroyPartWindow(part);
        return;
    }
    if (!InterfaceUp()) return;
    if (!entry.window) {
        const std::string name = MakeHeadWindowName('P', char('0' + part), this, 0);
        entry.window = CEGUI::WindowManager::getSingleton().createWindow("GameUI2/StaticText", name);
        entry.window->setProperty("FrameEnabled", "False");
        entry.window->setProperty("BackgroundEnabled", "False");
        entry.window->setProperty("HorzFormatting", "CentreAligned");
        entry.window->setMousePassThroughEnabled(true);
        entry.window->setFont("GameFont");
        GetSceneLayer()->addChild(entry.window);
    }
    const CEGUI::String shown = part == 2 ? CEGUI::String("<") + entry.text + ">" : entry.text;
    const CEGUI::String colour = kPartColours[part];
    entry.window->setProperty("TextColours", "tl:" + colour + " tr:" + colour + " bl:" + colour + " br:" + colour);
    entry.window->setText(ui::EscapeMarkup(shown));
    const CEGUI::Font* font = entry.window->getFont();
    entry.width = (font ? font->getTextExtent(shown) : 100.0f) + kPartPadding;
    entry.height = (font ? font->getLineSpacing() : 16.0f) + 2.0f;
    entry.window->setSize(CEGUI::USize(CEGUI::UDim(0, entry.width), CEGUI::UDim(0, entry.height)));
    ShowPartWindow(part);
}

void CPlayer::DestroyPartWindow(int32_t part) {
    PartWindow& entry = m_vecPartWindow[size_t(part)];
    if (!entry.window) return;
    if (IsWindowAlive(entry.window)) CEGUI::WindowManager::getSingleton().destroyWindow(entry.window);
    entry.window = nullptr;
}

void CPlayer::ShowPartWindow(int32_t part) {
    PartWindow& entry = m_vecPartWindow[size_t(part)];
    if (entry.window && IsWindowAlive(entry.window)) entry.window->setVisible(entry.visible);
}

void CPlayer::UpdateHeadWindow() {
    CBaseObject::UpdateHeadWindow();
    const UIWnd_t* tag = GetHeadWindows().headWindow;
    const bool tagShown = tag && tag->window && tag->window->isVisible() && !IsHeadWindowHidden();
    float top = 0.0f;
    CEGUI::UDim x(0, 0), y(0, 0);
    if (tagShown) {
        x = tag->window->getXPosition();
        y = tag->window->getYPosition();
        x.d_offset += GetHeadWindowWidth() / 2;
    }
    // Stacked upwards from the name tag: the guild name nearest, then the stall name, the nickname and the title.
    for (int32_t part : {2, 1, 3, 0}) {
        PartWindow& entry = m_vecPartWindow[size_t(part)];
        if (!entry.window || !IsWindowAlive(entry.window)) continue;
        const bool shown = tagShown && entry.visible;
        if (entry.window->isVisible() != shown) entry.window->setVisible(shown);
        if (!shown) continue;
        top += entry.height;
        const CEGUI::UVector2 place(CEGUI::UDim(x.d_scale, x.d_offset - entry.width / 2),
                                    CEGUI::UDim(y.d_scale, y.d_offset - top));
        if (entry.window->getPosition() != place) entry.window->setPosition(place);
    }
}
