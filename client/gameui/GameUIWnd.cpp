#include "gameui/GameUIWnd.h"

#include "gameui/AutoLogin.h"

CGameUIWnd* gpGameUIWnd = nullptr;

CGameUIWnd::CGameUIWnd() {
    gpGameUIWnd = this;
}

CGameUIWnd::~CGameUIWnd() {
    if (gpGameUIWnd == this) gpGameUIWnd = nullptr;
}

void CGameUIWnd::UpdateFrame(float rawSeconds) {
    RunAutoLogin(rawSeconds);
}
