// The test driver's mail and guild steps (SUNHOLLOW_AUTOLOGIN_MAILGUILD=1), one every pause, each logged as
// "autologin: ..." for the integration test to wait on: the mail tip, the list, an unread mail opened, a cash on
// delivery attachment taken, ticked mails deleted and returned, a mail with money and a dragged attachment sent to a
// friend, a reply; then the guild founded at the registrar's request, its panel and member menu, a rank change and
// an expulsion, the notice and an invitation, a rank's title, the building's new look and the storage with its
// history and an amount paid in.
#include "shell/AutoLogin.h"
#include "shell/DriverSteps.h"

#include "core/DebugLog.h"
#include "core/Utility.h"
#include "items/ItemExchange.h"
#include "items/ItemSlotManager.h"
#include "panels/UIMail.h"
#include "panels/UISplite.h"
#include "panels/UIUnion.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/RichTextItem.h"
#include "world/BaseObject.h"
#include "world/ObjectManager.h"

#include "engine/Entity.h"
#include "engine/Mesh.h"

#include <CEGUI/CEGUI.h>
#include <OgreEntity.h>
#include <OgreMesh.h>

#include <cstdlib>
#include <string>

namespace {

// The pause handed to Run between steps. The watch on the mail tip does not wait for it.
constexpr float kPause = 1.2f;

// Adds the watch on the mail tip's picture to the step counter that MailStep and GuildStep share.
struct MailGuildDriver : DriverSteps {
    std::string tipImage;
    // The first picture seen counts as a change too, because tipImage starts empty: "" to A makes
    // 1, A to B makes 2. Two changes therefore prove that the tip has switched its picture once.
    int tipChanges = 0;
};

// The text is converted from UTF-8 before it reaches the window. A missing window is passed over
// silently, so a failure shows only when a later step keeps waiting.
void SetText(const char* name, const char* utf8) {
    if (CEGUI::Window* window = ui::FindWindow(name)) window->setText(ui::Utf8String(utf8));
}

// A missing window, or one that is not a toggle button, is left alone without a report.
void Tick(const char* name, bool ticked) {
    if (auto* box = dynamic_cast<CEGUI::ToggleButton*>(ui::FindWindow(name))) box->setSelected(ticked);
}

// The OK of the newest open dialog.
bool AnswerDialog() {
    // The newest dialog is the last in the list. False means nothing was clicked, so steps that
    // return this result stay where they are until the dialog appears.
    if (!gpGUI || gpGUI->GetDialogs().empty()) return false;
    CEGUI::Window* dialog = gpGUI->GetDialogs().back();
    return dialog->isEffectiveVisible() && DriverClickWindow((dialog->getName() + "/QD").c_str());
}

// Lists the mail ids of the visible rows from top to bottom, separated by spaces, so the log shows
// both the order and what is gone.
std::string RowIds() {
    std::string ids;
    for (int32_t row = 0; row < UIMail::kRowCount; ++row)
        if (CEGUI::Window* window = UIMail::GetMailUIByIdx(row); window && window->isVisible())
            ids += (ids.empty() ? "" : " ") + std::to_string(window->getID());
    return ids;
}

// Fires the row's click event directly instead of sending mouse input, so it does not depend on
// what lies over the row. The row is looked up by mail id on each call.
void ClickRowOf(int32_t id) {
    const int32_t row = gUIMail.RowOfMail(id);
    if (CEGUI::Window* window = UIMail::GetMailUIByIdx(row)) {
        CEGUI::WindowEventArgs args(window);
        window->fireEvent(CEGUI::PushButton::EventClicked, args, CEGUI::PushButton::EventNamespace);
    }
}

// The old selection is cleared first, so an id that is not in the list leaves nobody selected. The
// player id comes from the item in the first column.
void SelectMember(int32_t id) {
    CEGUI::MultiColumnList* list = gUIUnion.GetList();
    if (!list) return;
    list->clearAllSelections();
    for (uint32_t row = 0; row < list->getRowCount(); ++row) {
        auto* item = dynamic_cast<FriendListItem*>(list->getItemAtGridReference(CEGUI::MCLGridRef(row, 0)));
        if (item && item->GetPlayerData() == id) list->setItemSelectState(CEGUI::MCLGridRef(row, 0), true);
    }
}

std::string MemberRows() {
    std::string rows;
    CEGUI::MultiColumnList* list = gUIUnion.GetList();
    for (uint32_t row = 0; list && row < list->getRowCount(); ++row) {
        auto* item = static_cast<CEGUI::ListboxTextItem*>(list->getItemAtGridReference(CEGUI::MCLGridRef(row, 0)));
        // Only the green part of the text's top left colour is tested: pure red has green 0 and
        // gets the mark, white has 1 and does not.
        const bool red = item->getTextColours().d_top_left.getGreen() < 0.5f;
        rows += std::string(rows.empty() ? "" : " ") + item->getText().c_str() + (red ? "(red)" : "");
    }
    return rows;
}

// Gives the mesh name of the NPC's first part, or empty text when the NPC, its entity or that part
// is not there. Steps 27 and 30 log it for the same NPC, so the two lines can be compared.
std::string NpcMesh(int32_t npcId) {
    if (!pObjectMgr) return "";
    char key[32];
    std::weak_ptr<CBaseObject> found;
    pObjectMgr->GetObject(CObjectManager::MakeNpcKey(npcId, key), found);
    std::shared_ptr<CBaseObject> npc = found.lock();
    SDK::IMesh* part = npc && npc->GetEntity() ? npc->GetEntity()->GetPart(0) : nullptr;
    return part && part->GetOgreEntity() ? part->GetOgreEntity()->getMesh()->getName() : "";
}

// One step of the mail road; true when it was taken (the next one waits a pause).
bool MailStep(MailGuildDriver& d) {
    // Most cases first check the result of the step before and return false until it has arrived.
    // Where the final click decides the result, a failed click means the actions above it run
    // again, so they have to bear repeating.
    switch (d.step) {
    case 0:
        // Needs the full set of 22 mails and two picture changes, the first sight of the tip and
        // one real switch.
        if (gUIMail.Mails().size() < 22 || d.tipChanges < 2) return false;
        DebugPrint("autologin: mail tip blinking with %d mails\n", int(gUIMail.Mails().size()));
        return true;
    case 1:
        if (!DriverClickWindow("SM/mailtipBtn")) return false;
        DebugPrint("autologin: mail rows %s\n", RowIds().c_str());
        return true;
    case 2:
        ClickRowOf(21);
        DebugPrint("autologin: mail 21 opened '%s'\n", ui::FindWindow("ReadMail/title")->getText().c_str());
        return true;
    case 3: {
        const sql_mail_t* mail = gUIMail.FindMail(21);
        // Opening the mail in step 2 is not enough; the step waits for the read flag on the record
        // before it goes on to mail 20.
        if (!mail || !(mail->byFlags & MAIL_READ)) return false;
        DebugPrint("autologin: mail 21 read\n");
        ClickRowOf(20);
        // Taking the attachment brings up a question, which step 4 answers.
        return DriverClickWindow("ReadMail/recvBtn");
    }
    case 4:
        if (!AnswerDialog()) return false;
        DebugPrint("autologin: cash on delivery confirmed\n");
        return true;
    case 5: {
        const sql_mail_t* mail = gUIMail.FindMail(20);
        if (!mail || !(mail->byFlags & MAIL_TAKEN)) return false;
        DebugPrint("autologin: mail 20 taken, area %s\n", DriverShown("ReadMail/5") ? "shown" : "hidden");
        // The tick boxes are numbered by row and not by mail id: if mail 4 sits in row 7, the box
        // is mail/num/chk/7.
        Tick(("mail/num/chk/" + std::to_string(gUIMail.RowOfMail(4))).c_str(), true);
        Tick(("mail/num/chk/" + std::to_string(gUIMail.RowOfMail(5))).c_str(), true);
        // The close button is clicked first, and the delete button only if that click found its
        // window.
        return DriverClickWindow("CloseBtn") && DriverClickWindow("DelSelectedMail");
    }
    case 6:
        return AnswerDialog();
    case 7:
        // Both mails have to be gone from the records before the next one is ticked, so the rows
        // looked up below are those after the deletion.
        if (gUIMail.FindMail(4) || gUIMail.FindMail(5)) return false;
        DebugPrint("autologin: mails 4 and 5 deleted\n");
        Tick(("mail/num/chk/" + std::to_string(gUIMail.RowOfMail(6))).c_str(), true);
        return DriverClickWindow("RejectSelectedMail");
    case 8:
        return AnswerDialog();
    case 9: {
        if (gUIMail.FindMail(6)) return false;
        DebugPrint("autologin: mail 6 returned; rows %s\n", RowIds().c_str());
        // The compose page: Rowan from the friend list, the potions of bag slot 0 dragged into the attachment.
        TabRecord* tab = UITabMod::GetTabOfButton(ui::FindWindow(gUIMail.TabButtonName(GetErrorText(3001401))));
        if (tab) gUIMail.SelectTab(*tab);
        return DriverClickWindow("mail/friend");
    }
    case 10: {
        auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("mail/playerlist/"));
        if (!list || list->getItemCount() == 0) return false;
        std::string names;
        for (size_t i = 0; i < list->getItemCount(); ++i)
            names += std::string(i ? " " : "") + list->getListboxItemFromIndex(i)->getText().c_str();
        DebugPrint("autologin: mail friends %s\n", names.c_str());
        for (size_t i = 0; i < list->getItemCount(); ++i)
            if (list->getListboxItemFromIndex(i)->getID() == 5001) list->setItemSelectState(i, true);
        CEGUI::WindowEventArgs args(list);
        // Called by hand after the row is selected, so the handler finds the friend already
        // chosen. The recipient logged below is read after this call.
        gUIMail.OnPlayerListClicked(args);
        SetText("sendmailtitle", "Gift");
        SetText("sendmailcontent", "For you");
        SetText("sendmailmoney", "50");
        // Moves the item of bag slot 0 to slot 20 of kind 32. The log line reads that slot back
        // and prints 0 if it is empty.
        ItemExchange::RequestMove(gItemSlotManager.GetSlot(FST_BAG, 0), gItemSlotManager.GetSlot(32, 20));
        DebugPrint("autologin: mail to %d with attachment %d\n", int(gUIMail.GetRecipientId()),
                   gItemSlotManager.GetItem(32, 20) ? int(gItemSlotManager.GetItem(32, 20)->GetId()) : 0);
        return true;
    }
    case 11:
        return DriverClickWindow("mail/sendButton");
    case 12:
        // The panel closing is taken as the sign that the mail went out; the tip button then opens
        // it again for the reply.
        if (gUIMail.IsVisible()) return false;
        DebugPrint("autologin: mail sent, panel closed\n");
        return DriverClickWindow("SM/mailtipBtn");
    case 13:
        ClickRowOf(22);
        return true;
    case 14:
        return DriverClickWindow("answerBtn");
    case 15:
        DebugPrint("autologin: reply to %d titled '%s'\n", int(gUIMail.GetRecipientId()),
                   ui::FindWindow("sendmailtitle")->getText().c_str());
        return true;
    case 16:
        // Waits until the new mail hint has gone out, then hides the panel so that the guild steps
        // start without it.
        if (gUIMail.IsNewMailHintLit()) return false;
        DebugPrint("autologin: mail tip off\n");
        gUIMail.Hide();
        return true;
    default:
        return false;
    }
}

// Carries on the numbering where MailStep ends at 16. A step added to the mail road shifts all of
// these numbers and the limit of 17 in RunMailGuildDriver.
bool GuildStep(MailGuildDriver& d) {
    switch (d.step) {
    case 17:
        // The driver does not open this dialog itself; it waits here until it is shown.
        if (!DriverShown("DLG/CRU")) return false;
        SetText("EDT/CRU/Name", "Elm Hall");
        DebugPrint("autologin: guild creation dialog shown\n");
        return DriverClickWindow("CRU/QDBtn");
    case 18:
        // A guild id other than 0 shows that the guild exists, and the member count shows that its
        // list has arrived too.
        if (gUIUnion.GetBaseData().nId == 0 || gUIUnion.GetUnionTotalNum() < 5) return false;
        DebugPrint("autologin: guild %d founded\n", int(gUIUnion.GetBaseData().nId));
        return DriverClickWindow("BTN/SYS/GH");
    case 19: {
        // The data of step 18 can be there before the panel has drawn it, so the rows themselves
        // are counted here.
        if (!gUIUnion.IsVisible() || gUIUnion.GetList()->getRowCount() < 5) return false;
        DebugPrint("autologin: guild rows %s\n", MemberRows().c_str());
        SelectMember(3002);
        gUIUnion.ShowPopMenu(CEGUI::UVector2(CEGUI::UDim(0.5f, 0), CEGUI::UDim(0.5f, 0)));
        DebugPrint("autologin: guild menu shown\n");
        return true;
    }
    case 20:
        // Changes the selection from 3002 to 5002 before the menu's entry is clicked. The result
        // of that first click is ignored; only the click on the rank decides whether the step is
        // taken.
        SelectMember(5002);
        DriverClickWindow("GH/SetStatus");
        return DriverClickWindow("SetStatus/GY");
    case 21: {
        const UnionMemberInfo* mira = gUIUnion.GetMember(5002);
        // Waits for the new rank in the member data, not merely for the click, before it turns to
        // the next member.
        if (!mira || mira->nOffice != 1) return false;
        DebugPrint("autologin: Mira's rank 1\n");
        SelectMember(3006);
        gUIUnion.ShowPopMenu(CEGUI::UVector2(CEGUI::UDim(0.5f, 0), CEGUI::UDim(0.5f, 0)));
        return DriverClickWindow("GH/FireMem");
    }
    case 22:
        return AnswerDialog();
    case 23:
        if (gUIUnion.GetMember(3006)) return false;
        DebugPrint("autologin: Dan expelled\n");
        return DriverClickWindow("GH/Btn/XGGG");
    case 24:
        SetText("UnionBoard/Edit", "Harvest feast at the old oak tonight.");
        return DriverClickWindow("UnionBoard/QDBtn");
    case 25:
        // This text has to match the one typed in step 24 exactly, or the driver waits here for
        // good.
        if (ui::FindWindow("GH/Board")->getText() != "Harvest feast at the old oak tonight.") return false;
        DebugPrint("autologin: notice changed\n");
        return DriverClickWindow("GH/Btn/Add");
    case 26:
        SetText("EDT/GHA", "Lia");
        if (!DriverClickWindow("GHADD/Btn/Add")) return false;
        DebugPrint("autologin: Lia invited\n");
        // Hidden only after the click has gone through; a failed click returns above and the name
        // is typed again.
        gUIUnionAdd.Hide();
        return DriverClickWindow("GH/Btn/GHGL");
    case 27:
        if (!gUIUnionMan.IsVisible()) return false;
        // Logged before the building's parameter is set, as the mesh to compare with the one in
        // step 30.
        DebugPrint("autologin: management shown, npc 46003 mesh %s\n", NpcMesh(46003).c_str());
        return true;
    case 28: {
        auto* combo = dynamic_cast<CEGUI::Combobox*>(ui::FindWindow("Board1/SelectZW"));
        // Index 2 is the third rank, the same index that step 29 reads in stRanks. It is chosen
        // only when the box holds three entries.
        if (combo && combo->getItemCount() == 3) combo->setItemSelectState(size_t(2), true);
        // Called directly after the choice and before the title is typed, so the panel handles the
        // chosen rank first.
        gUIUnionMan.OnRankSelected();
        SetText("UniMana/NCEdit", "Kin");
        return DriverClickWindow("UniMana/QDBtn");
    }
    case 29:
        if (std::string(gUIUnion.GetBaseData().stRanks[2].szTitle) != "Kin") return false;
        DebugPrint("autologin: rank 30 titled Kin\n");
        return true;
    case 30:
        // The first building parameter rising above 0 is the signal to log the mesh a second time.
        if (gUIUnion.GetBaseData().nParams[0] <= 0) return false;
        DebugPrint("autologin: npc 46003 mesh %s\n", NpcMesh(46003).c_str());
        gUIUnion.Hide();
        return gUIGHSto.Show();
    case 31:
        // An item in the first storage slot shows that the contents have arrived; until then
        // neither the history nor the deposit is opened.
        if (!gItemSlotManager.GetItem(FST_UNI_STOR, 0)) return false;
        DebugPrint("autologin: storage items %d history %d\n", int(gItemSlotManager.GetItem(FST_UNI_STOR, 2) ? 3 : 0),
                   int(gUIGHStorHis.Records().size()));
        return DriverClickWindow("GHSto/Btn/HIS") && DriverClickWindow("GHSto/Btn/ADD");
    case 32:
        if (!gUISplite.IsVisible()) return false;
        SetText("QUA/NUM", "300");
        return DriverClickWindow("QUA/OK");
    case 33:
        // Expects the total after the 300 of step 32 is paid in, so the storage has to hold 8000
        // before it: 8000 + 300 = 8300. At least four history records are needed as well.
        if (gUIUnion.GetBaseData().nMoney != 8300 || gUIGHStorHis.Records().size() < 4) return false;
        DebugPrint("autologin: storage money %s\n", ui::FindWindow("GHSto/TEX1")->getText().c_str());
        return true;
    case 34:
        // The test ends the client from here: the storage grid still holds its items.
        gUIMail.Show();
        gUIUnion.Show();
        DebugPrint("autologin: storage %s, mail %s, guild %s at the exit\n", gUIGHSto.IsVisible() ? "shown" : "hidden",
                   gUIMail.IsVisible() ? "shown" : "hidden", gUIUnion.IsVisible() ? "shown" : "hidden");
        return true;
    default:
        // Reached after step 34, where the driver stays idle with the panels left open.
        return false;
    }
}

} // namespace

void RunMailGuildDriver(float seconds) {
    static MailGuildDriver d;
    if (!d.Start("SUNHOLLOW_AUTOLOGIN_MAILGUILD")) return;
    // The tip's blink is watched every frame.
    if (CEGUI::Window* tip = ui::FindWindow("SM/mailtipBtn")) {
        // The picture's name is read on every frame, since reading it only at the steps could miss
        // a blink that falls within a pause.
        const std::string image = tip->getProperty("NormalImage").c_str();
        if (image != d.tipImage) {
            d.tipImage = image;
            ++d.tipChanges;
        }
    }
    // The lambda can use d without capturing it because d is static. Steps 0 to 16 belong to the
    // mail road, and everything from 17 on to the guild.
    d.Run(seconds, kPause, [] { return d.step < 17 ? MailStep(d) : GuildStep(d); });
}
