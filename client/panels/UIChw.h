// The friend chooser "CHW": the online friends the player may use a friend item on; the choice goes to the server
// with the item's slot.
#pragma once

#include "panels/ItemSlotPanel.h"

#include <cstdint>

class UIChw : public UIItemSlotPanel {
public:
    static constexpr uint32_t kFriendSync = 0x24001b;
    static constexpr uint32_t kUseOnFriend = 0x140034;

    UIChw() : UIItemSlotPanel("CHW") {}

    bool OnCreate() override;
    void OnShow() override;
    void OnBeforeShow() override { FillList(); }

    // One row per online friend whose record has flag bit 0, in the order of the friend list.
    void FillList();
    // The friend item to use: the remembered slot while it holds a usable friend item, else the bag's first; -1
    // without one.
    int32_t CheckFriendItem() const;
    // Sends the selected friend with the item (one request while the last is unanswered, at most 3 s); false without
    // a selected row or a friend item.
    bool OnOkClicked();
};

extern UIChw gUIChw;
