// The web panel: link buttons that open a page in the game's browser window or outside the game.
#pragma once

#include <string>

class UIWeb {
public:
    void Hide() { m_bVisible = false; }
    bool IsVisible() const { return m_bVisible; }
    // A link that opens outside the game: handed to the controller's worker thread (task 3).
    void OpenOutside(const std::string& link);

private:
    bool m_bVisible = false;
};

extern UIWeb gUIWeb;
