// The dungeon's damage meter "FightInfo": for the monster the local player fights, each team member's share of the
// damage it has taken, as four named bars. The dungeon result module shows and hides it with the dungeon timer.
#pragma once

#include "ui/UIModule.h"

class CBaseObject;

class UIFightInfo : public UIModule {
public:
    UIFightInfo() : UIModule("FightInfo") {}

    bool OnCreate() override;
    void OnHide() override { ClearBars(); }
    void OnShow() override;
    bool UsesWindowStack() override { return false; }

    static void ClearBars();
    // A damage entry of the monster was added or changed: the bars follow while a team runs a dungeon on it.
    static void SetText(CBaseObject* monster);
};

extern UIFightInfo gUIFightInfo;
