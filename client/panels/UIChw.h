// The friend chooser: a list of the friends to pick one from (for a private chat or a gift). Its panel comes with the
// social panels; until then it is never shown.
#pragma once

class UIChw {
public:
    bool IsVisible() const { return false; }
    // Refills the chooser's list from the friend list.
    void OnBeforeShow() {}
};

inline UIChw gUIChw;
