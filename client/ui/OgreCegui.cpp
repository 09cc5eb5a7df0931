#include "ui/OgreCegui.h"

COgreCegui* gpGUI = nullptr;

COgreCegui::COgreCegui() { gpGUI = this; }

COgreCegui::~COgreCegui() {
    if (gpGUI == this) gpGUI = nullptr;
}

void COgreCegui::HandleWindowMessage(HWND, UINT, WPARAM, LPARAM) {}
