/*
 * Reads NPC talk and gossip from the object database, builds the quest view of the dialogs and
 * ties its rows to the keys F1 to F12. The database has to be opened first; until then the queries
 * here just return false. Rows take their keys in the order they are built, so the slots are reset
 * before a view is filled. A key press then selects its row in "QUEST/LIST" and passes control to
 * the NPC dialog through gQuestServices.
 */
#include "quests/Quset.h"

#include "quests/QuestServices.h"
#include "quests/QuestText.h"
#include "shell/GameControl.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/Utility.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/RichTextItem.h"
#include "world/Npc.h"
#include "world/SceneControl.h"

#include <CEGUI/widgets/Listbox.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Slot i belongs to key F(i+1). The row pointers are not owned and may outlive their rows, so
// OnAnswerHotKey looks them up in the list before use.
Quset::AnswerHotKey gHotKeys[12];
// The index handed out last; -1 when none has been.
int32_t gHotKeyCounter = -1;

} // namespace

namespace Quset {

void OnNpcQuestState(int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pchData || !pSceneCtrl) return;
    // The count sent is capped by the whole 8-byte pairs present: 5 announced with 20 bytes gives
    // 2.
    const int32_t count = std::min<int64_t>(dwParam, ulLen / 8);
    for (int32_t i = 0; i < count; ++i) {
        int32_t pair[2];
        // Copied out because the packet data need not be aligned for int32_t.
        std::memcpy(pair, pchData + i * 8, sizeof pair);
        if (pair[0] == 0) continue;
        // An id that is not in the scene, or is no NPC, fails the cast and is passed over.
        if (auto* npc = dynamic_cast<CNpc*>(pSceneCtrl->FindSceneObject(pair[0]))) npc->SetTask(pair[1]);
    }
}

CDcDatabase& ObjectDb() {
    static CDcDatabase database;
    return database;
}

// Tries the plain name first and the media folder second. A database already open is left alone,
// so repeated calls do no harm.
bool OpenObjectDb() {
    CDcDatabase& database = ObjectDb();
    if (!database.IsOpen() && !database.Open("Object.dc", DC_OPEN_READONLY, false))
        database.Open("./media/Object.dc", DC_OPEN_READONLY, true);
    return database.IsOpen();
}

// Also empties the slots of F10 to F12, so those have to be bound after the reset.
void ResetAnswerHotKeys() {
    for (AnswerHotKey& key : gHotKeys)
        key = AnswerHotKey();
    gHotKeyCounter = -1;
}

// The first call after a reset fills slot 0 and returns "(F1)". Only the first nine calls store
// their row, since the last three slots belong to the Bind functions; from the thirteenth call on
// the label is empty.
CEGUI::String TakeAnswerHotKey(CEGUI::ListboxItem* row, bool fire) {
    const int32_t i = gHotKeyCounter + 1;
    gHotKeyCounter = i;
    if (i < 0 || i >= 12) return CEGUI::String();
    if (i < 9) gHotKeys[i] = {row, fire};
    return "(F" + CEGUI::PropertyHelper<int32_t>::toString(i + 1) + ")";
}

// This and the next two functions set a fixed slot and leave the counter alone, so they do not
// shift the labels of the answer rows.
void BindF10Row(CEGUI::ListboxItem* row, bool fire) {
    gHotKeys[9] = {row, fire};
}

void BindF11Row(CEGUI::ListboxItem* row, bool fire) {
    gHotKeys[10] = {row, fire};
}

void BindF12Row(CEGUI::ListboxItem* row, bool fire) {
    gHotKeys[11] = {row, fire};
}

// An index out of range gives a shared empty key. Otherwise the reference is to the live slot and
// changes with the next reset or binding.
const AnswerHotKey& GetAnswerHotKey(int32_t index) {
    static const AnswerHotKey none;
    return index >= 0 && index < 12 ? gHotKeys[index] : none;
}

bool OnAnswerHotKey(uint32_t virtualKey) {
    // 112 to 123 are the Windows virtual-key codes of F1 to F12.
    if (virtualKey < 112 || virtualKey > 123) return false;
    // A copy, because the reset below clears the slot. After one press with a bound row all keys
    // are dead until a view binds them again, even if the row is no longer in the list.
    const AnswerHotKey key = gHotKeys[virtualKey - 112];
    if (!key.row) return false;
    ResetAnswerHotKeys();
    auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("QUEST/LIST"));
    if (!list || !list->isListboxItemInList(key.row)) return false;
    list->clearAllSelections();
    list->setItemSelectState(key.row, true);
    // Quest rows from FillAnswerOptions fire the list selection; answer rows from
    // BuildQuestDescription go through the OK button.
    if (key.bFire)
        gQuestServices.npcListSelection();
    else
        gQuestServices.confirmNpcOption();
    return true;
}

NpcTalk& CurrentNpcTalk() {
    static NpcTalk talk;
    return talk;
}

// The caller sets nNpcId beforehand. The quests get only their ids here, even when the query
// fails; an NPC without a row leaves Talk empty and still gives true.
bool GetNpcTalk(NpcTalk& talk, const std::vector<int32_t>& ids) {
    talk.Talk.clear();
    talk.quests.clear();
    for (int32_t id : ids) {
        QuestInfo quest;
        quest.nTaskId = id;
        talk.quests.push_back(quest);
    }
    CDcStatement statement;
    if (!ObjectDb().IsOpen() || !ObjectDb().Prepare("select Talk from [Npc_Describe] where NPC_ID = ?1", statement) ||
        !statement.BindInt(1, talk.nNpcId))
        return false;
    if (statement.Step()) {
        bool isNull = false;
        const std::string text = statement.GetText(isNull);
        if (!isNull) talk.Talk = ui::Utf8String(text.c_str());
    }
    return true;
}

bool GetGossipCount(int32_t npcId) {
    CDcStatement statement;
    if (!ObjectDb().IsOpen() || !ObjectDb().Prepare("select count(0) from [NPC_Gossip] where NPC_ID = ?1", statement) ||
        !statement.BindInt(1, npcId) || !statement.Step())
        return false;
    return statement.GetInt() != 0;
}

// Gives the lowest gossip ID as the first page. An ID of 0 counts as no gossip, as 0 in the Next
// column marks the end.
bool GetGossipIds(int32_t npcId, int32_t& page) {
    page = -1;
    CDcStatement statement;
    if (!ObjectDb().IsOpen() ||
        !ObjectDb().Prepare("select ID  from NPC_Gossip where NPC_ID = ?1 order by id", statement) ||
        !statement.BindInt(1, npcId) || !statement.Step())
        return false;
    const int32_t first = statement.GetInt();
    if (first == 0) return false;
    page = first;
    return true;
}

// The page is both input and output: reading page 4 with Next 7 leaves 7, and with Next 0 leaves
// -1, the end. On failure page and text stay as they were.
bool GetGossipPage(int32_t npcId, int32_t& page, CEGUI::String& text) {
    CDcStatement statement;
    if (!ObjectDb().IsOpen() ||
        !ObjectDb().Prepare("select Text, Next  from NPC_Gossip where NPC_ID = ?1 and ID = ?2", statement) ||
        !statement.BindInt(1, npcId) || !statement.BindInt(2, page) || !statement.Step())
        return false;
    bool isNull = false;
    const std::string body = statement.GetText(isNull);
    text = isNull ? CEGUI::String() : ui::Utf8String(body.c_str());
    const int32_t next = statement.GetInt();
    page = next == 0 ? -1 : next;
    return true;
}

bool HasStorageOption(int32_t npcId) {
    NpcInfoRow row;
    if (!pUtl || !pUtl->GetNpcInfo(npcId, row)) {
        DebugPrint("warning: NPC %d has no npc row: no storage\n", int(npcId));
        return false;
    }
    return row.bFlag2;
}

// The guild is tested first, so a player without one costs no NPC lookup.
bool HasGuildStorageOption(int32_t npcId) {
    if (gQuestServices.guildId() == 0) return false;
    NpcInfoRow row;
    if (!pUtl || !pUtl->GetNpcInfo(npcId, row)) {
        DebugPrint("warning: NPC %d has no npc row: no guild storage\n", int(npcId));
        return false;
    }
    return row.bFlag3;
}

// Without quests not even the heading is added. Each option carries its task id as user data for
// the selection to read.
void FillAnswerOptions(CEGUI::Listbox* list, const CEGUI::String& heading, const std::vector<QuestInfo>& quests,
                       const CEGUI::String& prefix) {
    if (!list || quests.empty()) return;
    AddEmptyListRow(list);
    auto* head = new PopupWizardItem("", CEGUI::uint(list->getItemCount()));
    head->SetRichText(heading);
    head->setDisabled(true);
    list->addItem(head);
    for (const QuestInfo& quest : quests) {
        auto* row = new IdListItem("", CEGUI::uint(list->getItemCount()), true);
        row->setUserData(reinterpret_cast<void*>(intptr_t(quest.nTaskId)));
        row->SetRichText(prefix + quest.Title + " " + TakeAnswerHotKey(row, true));
        list->addItem(row);
    }
}

// Shows title, description or finished text, goal, award and answers, leaving out empty sections.
// It does not reset the hot keys; the caller does that before.
bool ShowQuestView(CEGUI::Listbox* list, QuestInfo& q, bool& hasAnswers) {
    hasAnswers = false;
    if (!list) return false;
    list->resetList();
    QuestTextRows r{"", list, false, false, 1, q.nTaskId};
    auto add = [&](const CEGUI::String& text, bool expand) {
        r.text = text;
        r.bExpandVars = expand;
        BuildQuestDescription(r);
    };
    if (!q.Title.empty()) add(q.Title, false);
    bool held = false;
    const bool complete = GetQuestComplete(q.nTaskId, &held);
    // For a held and complete quest the finished text replaces the description; if that text is
    // empty, neither is shown.
    if (held && complete) {
        const CEGUI::String finished = GetQuestFinishedText(q.nTaskId);
        if (!finished.empty()) {
            AddEmptyListRow(list);
            add(finished, false);
        }
    } else if (!q.Describe.empty()) {
        AddEmptyListRow(list);
        add(q.Describe, false);
    }
    if (!q.Quest.empty()) {
        // Has to live as long as rest, which points into it. A text of only "#TIM60" leaves
        // nothing behind the prefix, and the section is dropped.
        const std::string bytes = q.Quest.c_str();
        const char* rest = bytes.c_str();
        SkipTimePrefix(rest);
        if (*rest) {
            AddEmptyListRow(list);
            AddListText(list, GetErrorText(3000409));
            add(ui::Utf8String(rest), true);
        }
    }
    if (!q.Award.empty()) {
        // An earlier section may have begun answers; without clearing the flag the award lines
        // would become answer rows.
        r.bAnswersStarted = false;
        CEGUI::String award = q.Award;
        if (award[0] == '@') {
            award.erase(0, 1);
            if (award.find("@#") != CEGUI::String::npos) hasAnswers = true;
        } else if (complete && award.find("@#") != CEGUI::String::npos) {
            hasAnswers = true;
        }
        AddEmptyListRow(list);
        AddListText(list, GetErrorText(3000408));
        add(award, false);
    }
    if (!q.Answers.empty()) {
        r.bAnswersStarted = false;
        if (q.Answers[0] == '@') {
            hasAnswers = true;
            // Set beforehand because "@#" does not begin an answer once the quest is complete;
            // this way the lines become answer rows in either state.
            r.bAnswersStarted = true;
        }
        AddEmptyListRow(list);
        AddListText(list, GetErrorText(3000411));
        add(q.Answers, false);
    }
    FitScrollbarPageSize(list->getVertScrollbar());
    return true;
}

bool ShowItemQuest(const char* listName, int32_t itemId, int32_t taskId, bool& hasAnswers) {
    // Comes before any row is built, so the answers of this view start at F1.
    ResetAnswerHotKeys();
    auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow(listName));
    if (!list) return false;
    QuestInfo quest;
    quest.nTaskId = taskId;
    LoadQuestTitle(quest);
    GetQuestTexts(quest);
    DebugPrint2("item %d offers quest %d\n", int(itemId), int(taskId));
    return ShowQuestView(list, quest, hasAnswers);
}

} // namespace Quset

CEGUI::String ReplaceMeMarker(const CEGUI::String& text) {
    CEGUI::String name;
    // The name field may fill its array without a terminator, hence the bounded length. Without a
    // selected role the name is empty and the markers just vanish.
    if (const RoleRecord* role = pGameCtrl ? pGameCtrl->GetSelectedRole() : nullptr)
        name = ui::CodePageString(std::string(role->szName, strnlen(role->szName, sizeof role->szName)).c_str());
    CEGUI::String out = text;
    // The search goes on behind the inserted name, so a name that itself contains "#ME" cannot
    // loop forever.
    for (size_t at = out.find("#ME"); at != CEGUI::String::npos; at = out.find("#ME", at + name.length()))
        out.replace(at, 3, name);
    return out;
}
