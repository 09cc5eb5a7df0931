/*
 * Lets the player pick an online friend and sends that choice with the slot of a friend item. The
 * list is filled from the friend records already held before the window shows, and OnShow then
 * asks the server for fresh states. A click on OK needs a selected row first and an item second;
 * the request then locks its message id against a repeat.
 */
#include "panels/UIChw.h"

#include "items/SlotServices.h"
#include "panels/PanelServices.h"
#include "panels/UIBag.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "ui/RichTextItem.h"

#include "core/DebugLog.h"
#include "core/Utility.h"
#include "net/NetMgr.h"

#include <CEGUI/CEGUI.h>

UIChw gUIChw;

namespace {

constexpr int32_t kWindowType = 31;
constexpr int32_t kNoFriendItemTip = 1000204;
const char* const kList = "CHW/list";

struct Column {
    int32_t textId;
    float width;
};
// Text id and width in pixels; the position in this table becomes the column id.
constexpr Column kColumns[] = {{3000804, 100}, {3000806, 50}, {3000805, 50}, {3000824, 100}, {3000825, 100}};

// The friend-list text colour the friend panels share.
const CEGUI::Colour kRowColour(1.0f, 1.0f, 1.0f, 0.8f);

CEGUI::MultiColumnList* List() {
    return dynamic_cast<CEGUI::MultiColumnList*>(ui::FindWindow(kList));
}

void Subscribe(const char* name, CEGUI::Event::Subscriber subscriber) {
    if (CEGUI::Window* window = ui::FindWindow(name))
        ui::SubscribeEventIfAbsent(window, CEGUI::PushButton::EventClicked, subscriber);
}

} // namespace

bool UIChw::OnCreate() {
    // -1 is no bag slot number, so CheckFriendItem falls back to searching the bag until a slot is
    // remembered.
    m_nItemSlot = -1;
    if (CEGUI::MultiColumnList* list = List()) {
        list->setUserSortControlEnabled(false);
        // Columns are added only to a list that has none, so a repeated creation does not double
        // them.
        if (list->getColumnCount() == 0) {
            CEGUI::uint id = 0;
            for (const Column& column : kColumns)
                list->addColumn(GetErrorText(column.textId), id++, CEGUI::UDim(0, column.width));
        }
        list->setUserColumnSizingEnabled(false);
        list->setUserColumnDraggingEnabled(false);
    }
    Subscribe("CHW/ok", CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnOkClicked(); }));
    Subscribe("CHW/cancel", CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return Hide(); }));
    WndMutexRegistry::RegisterModule(this, kWindowType, m_vecExclusions);
    return true;
}

void UIChw::OnShow() {
    // The friends' online states are asked for again; the reply refills the list.
    if (pNet) pNet->SendMsg(kFriendSync, 0, nullptr, 0);
    WndMutexRegistry::HideConflicting(m_vecExclusions);
}

void UIChw::FillList() {
    CEGUI::MultiColumnList* list = List();
    if (!list) return;
    // Clearing the rows also drops the selection, so after a refill the player has to choose
    // again.
    list->resetList();
    if (!pGameCtrl) return;
    int row = 0;
    const std::vector<FriendRecord>& friends = pGameCtrl->m_vecFriends;
    for (size_t i = 0; i < friends.size(); ++i) {
        const FriendRecord& record = friends[i];
        if (record.byOnline == 0 || (record.byFriendType & 1) == 0) continue;
        // The row number grows only for friends that pass the filter, so skipped records leave no
        // empty rows.
        gPanelServices.FillFriendRow(list, record, kRowColour, row++);
    }
}

int32_t UIChw::CheckFriendItem() const {
    // The remembered slot is tested again at each use, since its item may have been moved or used
    // up meanwhile.
    if (UIBag::UsableItemAtSlot(m_nItemSlot, 218, 318, 319)) return m_nItemSlot;
    return UIBag::FindFriendItemSlot();
}

bool UIChw::OnOkClicked() {
    CEGUI::MultiColumnList* list = List();
    auto* selected = list ? dynamic_cast<FriendListItem*>(list->getFirstSelectedItem()) : nullptr;
    if (!selected) return false;
    const int32_t slot = CheckFriendItem();
    if (slot == -1) {
        slotservices::ShowTip(kNoFriendItemTip);
        return false;
    }
    // While an earlier request is locked nothing is sent, yet the click still counts as handled.
    if (pNet && !pNet->IsMsgLocked(kUseOnFriend)) {
        const int32_t friendId = int32_t(selected->GetPlayerData());
        pNet->SendMsg(kUseOnFriend, slot, &friendId, sizeof friendId);
        pNet->LockMsg(kUseOnFriend, 3, 1);
    }
    return true;
}
