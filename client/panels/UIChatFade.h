// The chat fade "CHT/": the chat's backdrop fades in while the mouse is over the chat and out when it goes to the
// game; "CHT/HIDE" freezes the chat faded out and disabled, and thaws it again.
#pragma once

#include "ui/ModuleBases.h"

class UIChatFade : public UIFadeModule {
public:
    UIChatFade();

    bool OnCreate() override;
    void Update(float elapsed) override;
    void Freeze() override;
    void Unfreeze() override;

    // Thaws a chat whose frozen fade-out has ended; any other time it freezes (a running frozen fade-out goes on).
    bool OnHideClicked();
};

extern UIChatFade gUIChatFade;
