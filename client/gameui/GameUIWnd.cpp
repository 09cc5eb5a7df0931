#include "gameui/GameUIWnd.h"

CGameUIWnd* gpGameUIWnd = nullptr;

CGameUIWnd::CGameUIWnd() {
    gpGameUIWnd = this;
}

CGameUIWnd::~CGameUIWnd() {
    if (gpGameUIWnd == this) gpGameUIWnd = nullptr;
}

void CGameUIWnd::UpdateFrame(float) {}
