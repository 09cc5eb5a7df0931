#include "gameui/GameUIWnd.h"

#include "gameui/AutoLogin.h"
#include "gameui/UINoticeBoard.h"
#include "ui/OgreCegui.h"

#include <CEGUI/Window.h>

CGameUIWnd* gpGameUIWnd = nullptr;

CGameUIWnd::CGameUIWnd() {
    gpGameUIWnd = this;
}

CGameUIWnd::~CGameUIWnd() {
    if (gpGameUIWnd == this) gpGameUIWnd = nullptr;
}

void CGameUIWnd::UpdateFrame(float rawSeconds) {
    gUINoticeBoard.Update(rawSeconds);
    RunAutoLogin(rawSeconds);
}

bool CGameUIWnd::ShowRolePreviewModel(const RoleRecord&, int32_t) {
    // The two preview players of the selection scene come with the player model; until then there is nothing to
    // dress and the screens show the role's texts only.
    return false;
}

void CGameUIWnd::SubscribeButtonClicked(CEGUI::Window* window, const CEGUI::Event::Subscriber& subscriber) {
    ::SubscribeButtonClicked(window, subscriber);
}

void CGameUIWnd::SubscribeMouseButtonDown(const CEGUI::String& name, const CEGUI::Event::Subscriber& subscriber) {
    SubscribeWindowEvent(name, CEGUI::Window::EventMouseButtonDown, subscriber);
}

void SubscribeMouseButtonUp(const CEGUI::String& name, const CEGUI::Event::Subscriber& subscriber) {
    SubscribeWindowEvent(name, CEGUI::Window::EventMouseButtonUp, subscriber);
}

void SubscribeCharacterKey(const CEGUI::String& name, const CEGUI::Event::Subscriber& subscriber) {
    SubscribeWindowEvent(name, CEGUI::Window::EventCharacterKey, subscriber);
}

void ChatSubscribeClicked(const CEGUI::String& name, bool (*handler)(const CEGUI::EventArgs&)) {
    SubscribeWindowClicked(name, CEGUI::Event::Subscriber(handler));
}
