// The NPC dialog "QUEST/DLG" and the NPC function window "DEL/WND": the NPC's greeting, quests by state and service
// rows, a quest's view with its accept and hand-in buttons, chatter pages, an item's quest offer, the hot keys.
#include "gameui/GameUIWnd.h"

#include "gameui/MainUI.h"
#include "gameui/NpcShop.h"
#include "panels/UIBag.h"
#include "panels/UIStorage.h"
#include "panels/UIUnion.h"
#include "quests/MsgQuest.h"
#include "quests/QuestLog.h"
#include "quests/QuestText.h"
#include "quests/Quset.h"
#include "shell/GameControl.h"
#include "world/ObjectManager.h"

#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "ui/OgreCegui.h"
#include "ui/RichTextItem.h"
#include "ui/UIModule.h"
#include "world/Player.h"
#include "world/SceneControl.h"

#include <CEGUI/CEGUI.h>

#include <cmath>

namespace {

constexpr int32_t kDialogType = 4;
constexpr int32_t kFunctionWindowType = 22;
// Each list goes to RegisterWindow at set-up and to HideConflicting when its window opens, so
// InitNpcDialogWindows has to run before an opening.
std::vector<int32_t> gDialogExclusions;
std::vector<int32_t> gFunctionExclusions;

CEGUI::Listbox* TalkList() {
    return dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("QUEST/LIST"));
}

// Windows carry a number in their user data pointer: "QUEST/DLG" the NPC's id or, in item mode,
// the item's; "QUEST/OK" the quest's; "DEL/WND" the shop's or the NPC's. 0 stands for no number
// and also for a missing window.
int32_t UserInt(const CEGUI::Window* window) {
    return window ? int32_t(reinterpret_cast<intptr_t>(window->getUserData())) : 0;
}

void SetUserInt(CEGUI::Window* window, int32_t value) {
    if (window) window->setUserData(reinterpret_cast<void*>(intptr_t(value)));
}

// The callback handed to the window registries. It gets no NPC, so it passes 0, which closes
// whatever talk is on.
void CloseTalk() {
    if (gpGameUIWnd) gpGameUIWnd->CloseNpcTalk(0);
}

bool OnCloseOrCancel(const CEGUI::EventArgs&) {
    if (gpGameUIWnd) {
        // OnNpcOptionChosen reads this flag to tell whether the dialog's number is an item or an
        // NPC, so leaving by a button drops it.
        gpGameUIWnd->m_bItemMode = false;
        gpGameUIWnd->CloseNpcTalk(0);
    }
    return true;
}

bool OnOkClicked(const CEGUI::EventArgs& args) {
    return gpGameUIWnd && gpGameUIWnd->OnNpcOptionChosen(static_cast<const CEGUI::WindowEventArgs&>(args).window);
}

bool OnListSelection(const CEGUI::EventArgs&) {
    return gpGameUIWnd && gpGameUIWnd->OnNpcListSelection();
}

bool OnRepairAll(const CEGUI::EventArgs&) {
    if (pNet) pNet->SendMsg(0x140031, 0, nullptr, 0);
    return true;
}

bool OnRepairSingle(const CEGUI::EventArgs&) {
    if (pGameCtrl) pGameCtrl->SetStickToMouse(true);
    return true;
}

// ShowNpcFunctionWindow repeats this at each opening, so it goes through the if-absent call; plain
// subscriptions would pile up and run the handler several times per click.
void Subscribe(const char* name, const CEGUI::String& event, bool (*handler)(const CEGUI::EventArgs&)) {
    if (CEGUI::Window* window = ui::FindWindow(name))
        ui::SubscribeEventIfAbsent(window, event, CEGUI::Event::Subscriber(handler));
}

void ShowBox(int32_t textId) {
    if (gpGUI)
        gpGUI->ShowCommonDialog(GetErrorText(textId), GetErrorText(3000002), nullptr, false, true, nullptr, false);
}

} // namespace

void InitNpcDialogWindows() {
    if (CEGUI::Window* dialog = ui::FindWindow("QUEST/DLG")) {
        // Registered with CloseTalk and not with a mere hide, so that closing through the registry
        // also sends the close message and releases the goods.
        WndMutexRegistry::RegisterWindow(dialog, kDialogType, &CloseTalk, gDialogExclusions);
        dialog->hide();
        ui::SubscribeEventIfAbsent(dialog, CEGUI::FrameWindow::EventCloseClicked,
                                   CEGUI::Event::Subscriber(&OnCloseOrCancel));
    }
    Subscribe("QUEST/CANCEL", CEGUI::PushButton::EventClicked, &OnCloseOrCancel);
    Subscribe("QUEST/OK", CEGUI::PushButton::EventClicked, &OnOkClicked);
    Subscribe("QUEST/LIST", CEGUI::Listbox::EventSelectionChanged, &OnListSelection);
    if (CEGUI::Window* shop = ui::FindWindow("DEL/WND")) {
        ui::SubscribeEventIfAbsent(shop, CEGUI::FrameWindow::EventCloseClicked,
                                   CEGUI::Event::Subscriber(&OnCloseOrCancel));
        WndMutexRegistry::RegisterWindow(shop, kFunctionWindowType, &CloseTalk, gFunctionExclusions);
        shop->hide();
    }
}

bool CGameUIWnd::IsNpcDialogOpen() const {
    CEGUI::Window* dialog = ui::FindWindow("QUEST/DLG");
    return dialog && dialog->isVisible();
}

bool CGameUIWnd::OpenNpcTalk(int32_t npcId, const std::vector<int32_t>& ids) {
    CEGUI::Window* dialog = ui::FindWindow("QUEST/DLG");
    if (!dialog || dialog->isVisible()) return false;
    // With npcId 0 the talk of the NPC whose id is still in the dialog opens again.
    // HideNpcQuestDialog keeps that id, CloseNpcTalk zeroes it.
    if (npcId != 0) SetUserInt(dialog, npcId);
    const int32_t npc = UserInt(dialog);
    if (npc == 0) return false;
    // Talk first, services second: FillNpcTalkList empties the list, so the other order would lose
    // the service rows.
    if (!FillNpcTalkList(npc, ids) || !FillNpcFunctionList(npc, dialog)) return false;
    ResetQuestButtons();
    if (CEGUI::Listbox* list = TalkList()) FitScrollbarPageSize(list->getVertScrollbar());
    dialog->activate();
    dialog->show();
    UIModuleManager::RemoveWindow(dialog);
    UIModuleManager::PushWindow(dialog, &CloseTalk);
    WndMutexRegistry::HideConflicting(gDialogExclusions);
    DebugPrint2("npc talk %d opened with %d rows\n", int(npc), TalkList() ? int(TalkList()->getItemCount()) : 0);
    return true;
}

bool CGameUIWnd::FillNpcTalkList(int32_t npcId, const std::vector<int32_t>& ids) {
    CEGUI::Listbox* list = TalkList();
    if (!list) return false;
    list->resetList();
    Quset::ResetAnswerHotKeys();
    NpcTalk& talk = Quset::CurrentNpcTalk();
    // The NPC's id reaches GetNpcTalk only in this field, so it is set before the call.
    talk.nNpcId = npcId;
    Quset::GetNpcTalk(talk, ids);
    if (!talk.Talk.empty()) {
        QuestTextRows rows{talk.Talk, list, false, false, 1, 0};
        Quset::BuildQuestDescription(rows);
    }
    // Still a success: an NPC without quests may have service rows, which OpenNpcTalk adds next.
    if (talk.quests.empty()) return true;
    Quset::GetQuestTitleType(talk.quests);
    Quset::LoadAllQuestTexts(talk.quests);
    std::vector<QuestInfo> other, available, inProgress, complete;
    for (const QuestInfo& quest : talk.quests) {
        if (quest.Type < 1 || quest.Type > 3) {
            other.push_back(quest);
            continue;
        }
        bool held = false;
        // The call also sets held. A quest not held is available whatever done says; a held one is
        // complete or in progress. So type 2, held and not done, goes to inProgress, while type 4
        // went to other without being asked.
        const bool done = Quset::GetQuestComplete(quest.nTaskId, &held);
        (held ? (done ? complete : inProgress) : available).push_back(quest);
    }
    Quset::FillAnswerOptions(list, GetErrorText(3000412), other, "");
    Quset::FillAnswerOptions(list, GetErrorText(3000405), available, "#PIC9998");
    Quset::FillAnswerOptions(list, GetErrorText(3000406), inProgress, "#PIC9998");
    Quset::FillAnswerOptions(list, GetErrorText(3000407), complete, "#PIC9997");
    return true;
}

bool CGameUIWnd::OnNpcListSelection() {
    CEGUI::Listbox* list = TalkList();
    CEGUI::ListboxItem* row = list ? list->getFirstSelectedItem() : nullptr;
    if (!row || !row->getUserData()) return true;
    CEGUI::Window* dialog = ui::FindWindow("QUEST/DLG");
    if (!dialog || !dialog->isVisible()) return false;
    const int32_t d = UserInt(dialog);
    // The row's number selects the action: -1 to -5 are services, and other values are a quest's
    // id or, if the row's own id is -2, a chatter page.
    const int32_t u = int32_t(reinterpret_cast<intptr_t>(row->getUserData()));
    switch (u) {
    case -5:
        // The lock keeps repeated clicks from sending the message again. Unlike the storage and
        // shop rows, this one leaves the dialog open.
        if (pNet && !pNet->IsMsgLocked(0x140302)) {
            pNet->SendMsg(0x140302, d, nullptr, 0);
            pNet->LockMsg(0x140302, 3, 1);
        }
        return true;
    case -4:
        HideNpcQuestDialog();
        gUIGHSto.Show();
        return true;
    case -3:
        HideNpcQuestDialog();
        gUIStorage.Show();
        return true;
    case -2:
        ShowNpcGossip(d, -1);
        return true;
    case -1:
        HideNpcQuestDialog();
        OpenNpcShopFromTalk(d);
        return true;
    default:
        break;
    }
    const auto* idRow = dynamic_cast<const IdListItem*>(row);
    // The row leading to the next chatter page has the id -2 and the page as its number. The NPC's
    // own chatter row has -2 for both, so the switch has already taken it.
    if (idRow && idRow->GetId() == -2)
        ShowNpcGossip(d, u);
    else
        ShowNpcQuest(u);
    return true;
}

void CGameUIWnd::ShowNpcGossip(int32_t npcId, int32_t page) {
    Quset::ResetAnswerHotKeys();
    if (page == -1 && !Quset::GetGossipIds(npcId, page)) return;
    CEGUI::String text;
    int32_t next = page;
    // next goes in as the page to show and comes back as the one after it, -1 at the end. The list
    // is emptied only once this has worked, so a failed page leaves the old rows in place.
    if (!Quset::GetGossipPage(npcId, next, text)) return;
    CEGUI::Listbox* list = TalkList();
    if (!list) return;
    list->resetList();
    QuestTextRows rows{text, list, false, false, 1, 0};
    if (!text.empty()) Quset::BuildQuestDescription(rows);
    if (next != -1) {
        auto* more = new IdListItem(GetErrorText(3000705), CEGUI::uint(list->getItemCount()), true);
        more->SetId(-2);
        more->setUserData(reinterpret_cast<void*>(intptr_t(next)));
        list->addItem(more);
        Quset::BindF11Row(more, true);
    }
}

void CGameUIWnd::ShowNpcQuest(int32_t taskId) {
    NpcTalk& talk = Quset::CurrentNpcTalk();
    QuestInfo* quest = nullptr;
    for (QuestInfo& candidate : talk.quests)
        if (candidate.nTaskId == taskId) {
            quest = &candidate;
            break;
        }
    // A number that is not one of this talk's quests changes nothing, not even the hot keys.
    // Selecting an answer row in a quest's view also leads here, and the view then stays up.
    if (!quest) return;
    Quset::ResetAnswerHotKeys();
    CEGUI::Listbox* list = TalkList();
    // The view reports through m_bDialogHasAnswers whether the player has to pick an answer, which
    // OnNpcOptionChosen checks before it sends anything.
    Quset::ShowQuestView(list, *quest, m_bDialogHasAnswers);
    SetQuestButtons(taskId);
    if (list && !list->isVisible()) list->show();
    DebugPrint2("npc talk shows quest %d\n", int(taskId));
}

void CGameUIWnd::ResetQuestButtons() {
    if (CEGUI::Window* ok = ui::FindWindow("QUEST/OK")) ok->hide();
    if (CEGUI::Window* cancel = ui::FindWindow("QUEST/CANCEL")) {
        cancel->setText(GetErrorText(3000413));
        cancel->show();
    }
}

void CGameUIWnd::SetQuestButtons(int32_t taskId) {
    CEGUI::Window* ok = ui::FindWindow("QUEST/OK");
    CEGUI::Window* cancel = ui::FindWindow("QUEST/CANCEL");
    SetUserInt(ok, taskId);
    bool held = false;
    const bool complete = Quset::GetQuestComplete(taskId, &held);
    // A quest in progress has nothing to confirm, so OK is hidden. A complete one gets the texts
    // 3000415 and 3000413, one not yet taken 3000414 and 3000416.
    if (held && !complete) {
        ResetQuestButtons();
        return;
    }
    if (ok) {
        ok->setText(GetErrorText(complete ? 3000415 : 3000414));
        ok->show();
    }
    if (cancel) {
        cancel->setText(GetErrorText(complete ? 3000413 : 3000416));
        cancel->show();
    }
}

bool CGameUIWnd::OnNpcOptionChosen(CEGUI::Window* clicked) {
    // ConfirmNpcOption can arrive with a hidden OK button that still carries a quest's number, as
    // for a quest in progress; this turns it away.
    if (!clicked || !clicked->isVisible()) return false;
    const int32_t t = UserInt(clicked);
    CEGUI::Window* dialog = ui::FindWindow("QUEST/DLG");
    if (!dialog || !dialog->isVisible() || UserInt(dialog) == 0) return true;
    const int32_t d = UserInt(dialog);
    CEGUI::Listbox* list = TalkList();
    const CEGUI::ListboxItem* selected = list ? list->getFirstSelectedItem() : nullptr;
    const int32_t a = selected ? int32_t(reinterpret_cast<intptr_t>(selected->getUserData())) : 0;
    if (m_bDialogHasAnswers && a == 0) {
        ShowBox(3000012);
        return true;
    }
    // The limit holds only for new quests, so one already in the book can be handed in when the
    // book is full. With 20 quests a new one still passes; with 21 it is refused and the dialog
    // stays open.
    if (Quset::IsQuestInBook(t) || Quset::CountQuests() < 21) {
        MsgQuest::QuestChoice choice;
        choice.nTaskId = t;
        (m_bItemMode ? choice.nItemId : choice.nNpcId) = d;
        choice.nAnswer = a;
        // Sent before CloseNpcTalk, which sends the close message and clears the dialog's number.
        MsgQuest::SendMacroSelect(choice);
        CloseNpcTalk(0);
    } else {
        ShowBox(3000403);
    }
    m_bItemMode = false;
    return true;
}

bool CGameUIWnd::ConfirmNpcOption() {
    if (!IsNpcDialogOpen()) return false;
    CEGUI::Window* ok = ui::FindWindow("QUEST/OK");
    return ok && OnNpcOptionChosen(ok);
}

bool CGameUIWnd::CloseNpcTalk(int32_t npcId) {
    CEGUI::Window* dialog = ui::FindWindow("QUEST/DLG");
    // A nonzero id closes only the talk with that NPC and leaves another one alone; the result is
    // true either way.
    if (npcId != 0 && npcId != UserInt(dialog)) return true;
    HideSelectedObjectIcon();
    CloseNpcShop();
    HideNpcQuestDialog();
    MsgQuest::SendMacroClose();
    if (pObjectMgr)
        if (std::shared_ptr<CBaseObject> me = pObjectMgr->GetMe()) me->SetAttackObject({});
    SetUserInt(dialog, 0);
    return true;
}

// Takes the dialog off the screen without ending the talk. Its NPC id stays, so CloseNpcTalk can
// still match it while a shop opened from it is shown.
bool CGameUIWnd::HideNpcQuestDialog() {
    CEGUI::Window* dialog = ui::FindWindow("QUEST/DLG");
    if (!dialog || !dialog->isVisible()) return false;
    dialog->deactivate();
    dialog->hide();
    UIModuleManager::RemoveWindow(dialog);
    return true;
}

void CGameUIWnd::CloseNpcShop() {
    CEGUI::Window* window = ui::FindWindow("DEL/WND");
    // The number doubles as the mark of an open shop: callers store it before
    // ShowNpcFunctionWindow, and with 0 nothing is released here. It is cleared below, so a second
    // close returns at this check.
    if (!window || !window->isVisible() || UserInt(window) == 0) return;
    const int32_t shop = UserInt(window);
    window->setAlwaysOnTop(false);
    window->hide();
    SetUserInt(window, 0);
    ReleaseNpcShopGoods(shop);
    UIModuleManager::RemoveWindow(window);
}

bool CGameUIWnd::TalkToNearestNpc(CPlayer* player) {
    if (!player && pObjectMgr) player = dynamic_cast<CPlayer*>(pObjectMgr->GetMe().get());
    if (!player || !pSceneCtrl) return false;
    const Ogre::Vector3 at = player->GetPositionVector();
    float best = 5.0f;
    CBaseObject* nearest = nullptr;
    for (const std::weak_ptr<CBaseObject>& held : pSceneCtrl->GetSceneNpcs()) {
        std::shared_ptr<CBaseObject> npc = held.lock();
        if (!npc) continue;
        const Ogre::Vector3 there = npc->GetPositionVector();
        const float dx = std::fabs(there.x - at.x);
        // Nearest by x alone, within 2 in y; z plays no part. Of one NPC 3 away in x and level in
        // y, and another 1 away in x but 2.5 in y, the first is chosen. The starting best of 5 is
        // the reach, and of two equally near ones the earlier stays.
        if (dx < best && std::fabs(there.y - at.y) < 2.0f) {
            best = dx;
            nearest = npc.get();
        }
    }
    if (!nearest) {
        DebugPrint2("talk: no NPC near (%.1f, %.1f)\n", at.x, at.y);
        return false;
    }
    DebugPrint2("talk: NPC %d at %.1f\n", int(nearest->GetID()), best);
    return MsgQuest::RequestNpcMacro(nearest);
}

void CGameUIWnd::OnItemMacro(int32_t itemId, int32_t taskId) {
    CEGUI::Window* dialog = ui::FindWindow("QUEST/DLG");
    if (!IsValidId(0, itemId) || !IsValidId(1, taskId) || !dialog || dialog->isVisible()) return;
    if (!Quset::ShowItemQuest("QUEST/LIST", itemId, taskId, m_bDialogHasAnswers)) return;
    SetQuestButtons(taskId);
    // The dialog's number is now an item's id; m_bItemMode, set below, makes OnNpcOptionChosen
    // send it as nItemId.
    SetUserInt(dialog, itemId);
    dialog->show();
    dialog->moveToFront();
    m_bItemMode = true;
    UIModuleManager::RemoveWindow(dialog);
    UIModuleManager::PushWindow(dialog, &CloseTalk);
}

void CGameUIWnd::ShowNpcFunctionWindow() {
    gUIBag.Show();
    CEGUI::Window* window = ui::FindWindow("DEL/WND");
    if (!window) return;
    window->setAlwaysOnTop(true);
    window->show();
    window->activate();
    UIModuleManager::RemoveWindow(window);
    UIModuleManager::PushWindow(window, &CloseTalk);
    Subscribe("DEL/WND/repair_all", CEGUI::PushButton::EventClicked, &OnRepairAll);
    Subscribe("DEL/WND/repair_single", CEGUI::PushButton::EventClicked, &OnRepairSingle);
    WndMutexRegistry::HideConflicting(gFunctionExclusions);
}

// Only the shop's id comes in here, and the goods are read from the database. OpenNpcFunctionList
// serves the case where the goods themselves are passed in.
void CGameUIWnd::OnConvenientShopOpen(int32_t shopId) {
    SetUserInt(ui::FindWindow("DEL/WND"), shopId);
    OpenNpcShop(shopId);
    ShowNpcFunctionWindow();
}

// shopId becomes only the window's number; the goods are filed under kConvenientShopId whatever it
// is.
void CGameUIWnd::OpenNpcFunctionList(const char* entries, int32_t count, int32_t shopId) {
    SetUserInt(ui::FindWindow("DEL/WND"), shopId);
    ShowConvenientShopGoods(entries, count);
    ShowNpcFunctionWindow();
}

// The window holds the NPC's id here, not a shop's. That is enough, because CloseNpcShop needs
// only a number other than 0 and ReleaseNpcShopGoods ignores its value.
void CGameUIWnd::OpenNpcShopFromTalk(int32_t npcId) {
    SetUserInt(ui::FindWindow("DEL/WND"), npcId);
    OpenNpcShopForNpc(npcId);
    ShowNpcFunctionWindow();
}

// ---- The quest log's members, over the quest code's window functions

bool CGameUIWnd::ToggleQuestLog(int32_t forceHide) {
    // forceHide arrives as a number, and any value other than 0 counts as set.
    return QuestLog::ToggleQuestLog(forceHide != 0);
}

void CGameUIWnd::ShowTakenOrAvailable(int32_t k) {
    QuestLog::ShowTakenOrAvailable(k);
}

void CGameUIWnd::RefreshQuestViews() {
    QuestLog::RefreshQuestViews();
}

int32_t CGameUIWnd::GetShownQuest() const {
    return QuestLog::GetShownQuest();
}

void CGameUIWnd::EnableQuestButtons(bool disabled, int32_t taskId) {
    QuestLog::EnableQuestButtons(disabled, taskId);
}
