#include "panels/UIChatFade.h"

#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"

#include <CEGUI/CEGUI.h>

namespace {

const char* const kHide = "CHT/HIDE";
const char* const kContainer = "CHT/LIST/CONTAINER";

void SetHideImages(const char* normal, const char* pushed) {
    CEGUI::Window* button = ui::FindWindow(kHide);
    if (!button) return;
    ui::SetProperty(button, "NormalImage", normal);
    ui::SetProperty(button, "HoverImage", normal);
    ui::SetProperty(button, "PushedImage", pushed);
}

// A frozen chat is disabled with everything under it; the button that thaws it goes to the sheet, at the same place
// beside the chat's corner, so that it can still be clicked.
void LiftHideButton(CEGUI::Window* chat) {
    CEGUI::Window* button = ui::FindWindow(kHide);
    CEGUI::Window* sheet = GetRootWindow();
    if (!button || !sheet || button->getParent() != chat) return;
    const CEGUI::UVector2 offset = button->getPosition();
    chat->removeChild(button);
    sheet->addChild(button);
    button->setPosition(chat->getPosition() + offset);
    button->setAlwaysOnTop(true);
}

} // namespace

UIChatFade::UIChatFade() : UIFadeModule("CHT/") {
    // The chat belongs to the main interface: closing every panel leaves it.
    m_bCloseAll = false;
    m_bEscClose = false;
}

bool UIChatFade::OnCreate() {
    LiftHideButton(m_pRoot);
    if (CEGUI::Window* button = ui::FindWindow(kHide))
        ui::SubscribeEventIfAbsent(
            button, CEGUI::PushButton::EventClicked,
            CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnHideClicked(); }));
    // A subscriber owns its slot: each subscription gets its own.
    auto enters = [this] {
        return CEGUI::Event::Subscriber(&UIFadeModule::OnRootMouseEnters, static_cast<UIFadeModule*>(this));
    };
    ui::SubscribeEventIfAbsent(m_pRoot, CEGUI::Window::EventMouseMove, enters());
    SubscribeRootMouseEnters(
        CEGUI::Event::Subscriber(&UIFadeModule::OnRootMouseLeaves, static_cast<UIFadeModule*>(this)));
    // The root lets the mouse through to the game: the lists' backdrop takes it.
    if (CEGUI::Window* container = ui::FindWindow(kContainer))
        ui::SubscribeEventIfAbsent(container, CEGUI::Window::EventMouseMove, enters());
    // The two lists cover most of the backdrop and keep their own mouse-move handlers: entering them counts.
    for (const char* list : {"CHT/INFO", "CHT/LIST"})
        if (CEGUI::Window* window = ui::FindWindow(list))
            ui::SubscribeEventIfAbsent(window, CEGUI::Window::EventMouseEntersArea, enters());
    Unfreeze();
    m_pRoot->setMouseAutoRepeatEnabled(true);
    if (auto* info = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("CHT/INFO"))) {
        info->setShowHorzScrollbar(false);
        info->setMouseAutoRepeatEnabled(true);
    }
    return true;
}

void UIChatFade::Update(float elapsed) {
    UIFadeModule::Update(elapsed);
    if (!m_pRoot) return;
    if (CEGUI::Window* container = ui::FindWindow(kContainer)) container->setAlpha(m_pRoot->getAlpha());
    // The lifted button is shown with the chat.
    if (CEGUI::Window* button = ui::FindWindow(kHide); button && button->isVisible() != m_pRoot->isVisible())
        button->setVisible(m_pRoot->isVisible());
}

void UIChatFade::Freeze() {
    UIFadeModule::Freeze();
    SetHideImages("set: GameUI2 image:ScrollUpPushed", "set: GameUI2 image:ScrollUpNormal");
}

void UIChatFade::Unfreeze() {
    UIFadeModule::Unfreeze();
    SetHideImages("set: GameUI2 image:ScrollDownNormal", "set: GameUI2 image:ScrollDownPushed");
}

bool UIChatFade::OnHideClicked() {
    if (GetFadeMode() == 1)
        Unfreeze();
    else
        Freeze();
    return true;
}
