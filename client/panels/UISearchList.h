// The player search list "DLG/SearchList". Its panel comes with the social panels; until then the toggle shows or
// hides the window when the interface has one.
#pragma once

#include "ui/CeguiLayer.h"

#include <CEGUI/Window.h>

class UISearchList {
public:
    void Toggle() {
        if (CEGUI::Window* window = ui::FindWindow("DLG/SearchList")) window->setVisible(!window->isVisible());
    }
};

inline UISearchList gUISearchList;
