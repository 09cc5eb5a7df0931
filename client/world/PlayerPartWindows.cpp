// The texts over a player's head (0 the adventure title, 1 the stall sign, 2 the guild name, 3 the second title):
// each is a pooled window, placed every frame above the body, stacked in index order.
#include "world/Player.h"

#include "world/HeadWindows.h"

#include "ui/CeguiLayer.h"
#include "ui/WidgetFactory.h"

#include <CEGUI/CEGUI.h>

#include <cmath>

namespace {

const char* const kPartColour = "tl:FFFFF600 tr:FFFFF600 bl:FFFFF600 br:FFFFF600";

} // namespace

// The old window goes back to the pool first, so a slot holds at most one. Empty text ends here
// with no window; raised places the text at the body's height instead of at its feet point.
void CPlayer::SetPartWindow(const CEGUI::String& text, int32_t part, bool raised) {
    RemovePartWindow(part);
    // The mask keeps the index within the four slots: part 5 would land in slot 1.
    PartWindow& entry = m_vecPartWindow[size_t(part & 3)];
    entry.text = text;
    entry.raised = raised;
    entry.present = !text.empty();
    entry.visible = entry.present && IsEntityVisible();
    if (!entry.present) return;
    HeadWindowRequest request;
    request.width = 800;
    // The request points at the slot's own text, which outlives the request.
    request.text = &entry.text;
    BuildHeadWindow(request, kPartColour, false);
    entry.window = request.pooled;
    if (!request.frame) return;
    entry.width = request.frame->getPixelSize().d_width;
    entry.height = request.frame->getPixelSize().d_height;
    request.frame->setVisible(entry.visible);
}

// The pointer is cleared after the return, so a second call does not give the same window back
// twice.
void CPlayer::RemovePartWindow(int32_t part) {
    PartWindow& entry = m_vecPartWindow[size_t(part & 3)];
    entry.present = false;
    entry.visible = false;
    if (entry.window && gpWndPool) gpWndPool->PutBackWndToPool(entry.window);
    entry.window = nullptr;
}

void CPlayer::SetPartWindowVisible(int32_t part, bool visible) {
    PartWindow& entry = m_vecPartWindow[size_t(part & 3)];
    entry.visible = entry.present && visible;
    if (entry.window && entry.window->window) entry.window->window->setVisible(entry.visible);
}

void CPlayer::UpdateHeadWindow() {
    CBaseObject::UpdateHeadWindow();
    int placed = 0;
    for (PartWindow& entry : m_vecPartWindow) {
        if (!entry.window || !entry.window->window) continue;
        // Counted before the visibility test, so a hidden text keeps its place in the stack.
        ++placed;
        CEGUI::Window* window = entry.window->window;
        if (!entry.visible) continue;
        float sx = 0, sy = 0;
        ProjectHeadPoint(*this, entry.raised ? GetHeight() : 0.0f, sx, sy);
        // The projected point is in fractions of the screen, 0 to 1 on both axes.
        const bool onScreen = sx >= 0 && sx <= 1 && sy >= 0 && sy <= 1;
        if (window->isVisible() != onScreen) window->setVisible(onScreen);
        if (!onScreen) continue;
        // Centres the text: a window 120 pixels wide starts 60 pixels left of the point.
        const CEGUI::UDim x(sx, -entry.width / 2);
        float y = -window->getPixelSize().d_height;
        if (!entry.raised) y += 40;
        // The third window, 20 pixels high, is lifted by a further 40.
        if (placed >= 2) y -= std::fabs(entry.height) * float(placed - 1);
        if (window->getXPosition() != x) window->setXPosition(x);
        if (window->getYPosition() != CEGUI::UDim(sy, y)) window->setYPosition(CEGUI::UDim(sy, y));
    }
}
