/*
 * Keeps the player's quests in groups by map region and fills their texts from the game databases.
 * Server messages enter through the On... handlers, which change the book and then refresh the
 * variables, the log and the brief panel. Type 1 quests of a collapsed group live in a separate
 * list, so lookups, counts and removals have to cover both places. Each group's first entry is a
 * header with task id 0. The catalogue build also loads the map links by which QuestInfo chooses
 * its group.
 */
#include "quests/QuestBook.h"

#include "quests/QuestBrief.h"
#include "quests/QuestLog.h"
#include "quests/QuestServices.h"
#include "quests/QuestText.h"
#include "quests/Quset.h"
#include "shell/GameControl.h"
#include "world/ObjectManager.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "core/Utility.h"
#include "ui/CeguiLayer.h"
#include "ui/RichTextItem.h"
#include "world/BaseObject.h"

#include <algorithm>
#include <cstring>
#include <sstream>

QuestServices gQuestServices;

namespace {

const CEGUI::String kWhite = "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF";

// One handle for the whole program, shared by the map links and the region names.
CDcDatabase& MapDb() {
    static CDcDatabase database;
    return database;
}

bool OpenMapDb() {
    return OpenGameDb(MapDb(), "Map.dc");
}

// A prepared single-id query of Object.dc; false when the database is closed or the statement fails.
bool QueryTask(const char* sql, int32_t id, CDcStatement& statement) {
    CDcDatabase& database = Quset::ObjectDb();
    return database.IsOpen() && database.Prepare(sql, statement) && statement.BindInt(1, id);
}

// A NULL column leaves the field as it was.
void ReadTextInto(CDcStatement& statement, CEGUI::String& field) {
    bool isNull = false;
    const std::string text = statement.GetText(isNull);
    if (!isNull) field = ui::Utf8String(text.c_str());
}

// ReadTexts and ReadTitle read the columns in the order of these two queries, so each pair must
// change together.
const char kTextsSql[] = "select Describe,Short_Describe, Degree, Quest, Award, Answers from [Task] where ID = ?1";
const char kTitleSql[] = "select Title, Type from [Task] where ID = ?1";

// A filled Describe serves as the sign that the texts are loaded, so a quest whose Describe is
// empty is queried again each time. A missing row still returns true; false means task id 0 or a
// failed bind. The statement belongs to the caller, which lets a whole list share one prepared
// query.
bool ReadTexts(CDcStatement& statement, QuestInfo& quest) {
    if (!quest.Describe.empty()) return true;
    if (quest.nTaskId == 0 || !statement.BindInt(1, quest.nTaskId)) return false;
    if (!statement.Step()) return true;
    ReadTextInto(statement, quest.Describe);
    ReadTextInto(statement, quest.Short_Describe);
    quest.Degree = statement.GetInt();
    ReadTextInto(statement, quest.Quest);
    ReadTextInto(statement, quest.Award);
    ReadTextInto(statement, quest.Answers);
    return true;
}

// Title is the loaded mark here. Type is set only together with it, so a record without a row
// keeps its default type.
void ReadTitle(CDcStatement& statement, QuestInfo& quest) {
    if (!quest.Title.empty() || !statement.BindInt(1, quest.nTaskId) || !statement.Step()) return;
    bool isNull = false;
    const std::string title = statement.GetText(isNull);
    if (!isNull) quest.Title += ui::Utf8String(title.c_str());
    quest.Type = statement.GetInt();
}

// Every held record of the id across the groups (collapsed ones included), in book order.
template <typename Visit> void ForEachHeld(int32_t id, Visit visit) {
    // The visitor returns false to end the walk. It must not add or erase records, since that
    // would invalidate the iterators in use here.
    for (auto& [groupId, group] : Quset::QuestBook())
        for (QuestInfo& quest : group.quests)
            if (quest.nTaskId == id && !visit(quest)) return;
    for (QuestInfo& quest : Quset::CollapsedQuests())
        if (quest.nTaskId == id && !visit(quest)) return;
}

} // namespace

// Finds the group by way of the giver: the quest's NPC gives a scene, and the map link table gives
// that scene's group. A giver in scene 5 with a link from 5 to 2 yields group 2. If the NPC or the
// link is unknown, the quest goes to group 0, which is also the result while the link table is
// still empty.
QuestInfo::QuestInfo(int32_t id) : nTaskId(id) {
    if (id <= 0) return;
    int32_t mapIndex = -1;
    const int32_t giver = Quset::GetQuestNpcs(id).first;
    NpcInfoRow row;
    if (IsValidId(3, giver) && pUtl && pUtl->GetNpcInfo(giver, row)) mapIndex = row.nSceneId;
    const auto& links = Quset::MapLinkTable();
    const auto found = links.find(mapIndex);
    nGroupId = found == links.end() ? 0 : found->second;
}

// The pointer leads into a vector of the book: use it before anything is added, erased, collapsed
// or expanded. When an id is held twice, the first in book order wins.
QuestInfo* FindQuest(int32_t id) {
    // Headers carry task id 0; no quest has it.
    if (id <= 0) return nullptr;
    QuestInfo* first = nullptr;
    ForEachHeld(id, [&](QuestInfo& quest) {
        first = &quest;
        return false;
    });
    return first;
}

bool IsQuestFinished(int32_t id) {
    return pGameCtrl && pGameCtrl->IsQuestFinished(id);
}

// Files a new record under its region and updates the log and the brief panel. Nothing happens for
// an invalid id or without the quest dialog. An id already in the book is not looked for, so a
// second call files a second record. OnInitTaskList passes loadVariables as 0, having loaded the
// variables and set their values itself.
void AddQuest(int32_t id, int32_t complete, int32_t loadVariables) {
    if (!IsValidId(1, id) || !ui::FindWindow("QUEST/DLG")) return;
    QuestInfo quest(id);
    QuestGroup& group = Quset::GetGroup(quest.nGroupId);
    // GetGroup creates a group on first use; an empty one with id 0 is taken as new and gets its
    // id and its header before the first quest.
    if (group.nGroupId == 0 && group.quests.empty()) {
        group.nGroupId = quest.nGroupId;
        group.quests.push_back(Quset::GroupHeader(quest.nGroupId));
    }
    quest.bComplete = complete != 0;
    group.quests.push_back(quest);
    // The title must be loaded into the stored copy, not the local one. It comes before the sound,
    // which stays silent without a title, and before the refresh, which needs Type.
    QuestInfo& filed = group.quests.back();
    Quset::LoadQuestTitle(filed);
    Quset::PlayQuestSound(filed);
    const int32_t type = filed.Type;
    if (loadVariables) Quset::LoadQuestVars(id);
    Quset::RefreshQuestLog(type);
    UIQuestBrief::AddQuest(id, true);
}

namespace Quset {

QuestBookMap& QuestBook() {
    static QuestBookMap book;
    return book;
}

std::map<int32_t, QuestInfo>& QuestGroupHeaders() {
    static std::map<int32_t, QuestInfo> headers;
    return headers;
}

// An unknown region gets a nameless header with group id -1, which is stored so that later calls
// return the same one. AddQuest copies the header into the book, so replacing it here later does
// not rename groups already filed.
QuestInfo& GroupHeader(int32_t groupId) {
    auto found = QuestGroupHeaders().find(groupId);
    if (found != QuestGroupHeaders().end()) return found->second;
    QuestInfo header;
    header.nGroupId = -1;
    return QuestGroupHeaders().emplace(groupId, header).first->second;
}

std::map<int32_t, int32_t>& MapLinkTable() {
    static std::map<int32_t, int32_t> links;
    return links;
}

// One list for all groups; each record's nGroupId tells ExpandGroup where it belongs.
std::vector<QuestInfo>& CollapsedQuests() {
    static std::vector<QuestInfo> collapsed;
    return collapsed;
}

std::vector<QuestCatalogueEntry>& QuestCatalogue() {
    static std::vector<QuestCatalogueEntry> catalogue;
    return catalogue;
}

int32_t GetQuestLevel(int32_t id) {
    CDcStatement statement;
    if (!QueryTask("select nLevel from [Task] where ID = ?1", id, statement) || !statement.Step()) return 0;
    return statement.GetInt();
}

bool GetQuestTexts(QuestInfo& quest) {
    if (!quest.Describe.empty()) return true;
    CDcStatement statement;
    if (quest.nTaskId == 0 || !ObjectDb().IsOpen() || !ObjectDb().Prepare(kTextsSql, statement)) return false;
    return ReadTexts(statement, quest);
}

// False means an empty list or a query that could not be prepared. A single quest without texts
// does not change the result.
bool LoadAllQuestTexts(std::vector<QuestInfo>& quests) {
    CDcStatement statement;
    if (quests.empty() || !ObjectDb().IsOpen() || !ObjectDb().Prepare(kTextsSql, statement)) return false;
    for (QuestInfo& quest : quests)
        ReadTexts(statement, quest);
    return true;
}

void LoadQuestTitle(QuestInfo& quest) {
    CDcStatement statement;
    if (ObjectDb().IsOpen() && ObjectDb().Prepare(kTitleSql, statement)) ReadTitle(statement, quest);
}

void GetQuestTitleType(std::vector<QuestInfo>& quests) {
    CDcStatement statement;
    if (!ObjectDb().IsOpen() || !ObjectDb().Prepare(kTitleSql, statement)) return;
    for (QuestInfo& quest : quests)
        ReadTitle(statement, quest);
}

// The texts of all matching rows are joined without a separator; no row gives an empty string.
CEGUI::String GetQuestFinishedText(int32_t id) {
    CEGUI::String text;
    CDcStatement statement;
    if (!QueryTask("select Finished from [Task] where ID = ?1", id, statement)) return text;
    while (statement.Step()) {
        bool isNull = false;
        const std::string part = statement.GetText(isNull);
        if (!isNull) text += ui::Utf8String(part.c_str());
    }
    return text;
}

int32_t GetQuestType(int32_t id) {
    // A closed database gives 0, while a quest without a row gives 1, so callers can tell the two
    // apart.
    if (!ObjectDb().IsOpen()) return 0;
    CDcStatement statement;
    if (!QueryTask("select type from task where id=?1", id, statement) || !statement.Step()) return 1;
    return statement.GetInt();
}

void LoadQuestVars(int32_t id) {
    CDcStatement statement;
    if (!QueryTask("select Kill_VAR from Task where ID = ?1", id, statement) || !statement.Step()) return;
    bool isNull = false;
    const std::string text = statement.GetText(isNull);
    if (!isNull) SplitKillVar(text, id);
}

// Pieces are parted by "#" and hold varId:type:need. For quest 14010, "12:1:5#13:2:3" adds
// variable 12 of type 1 needing 5 and variable 13 of type 2 needing 3, both with a current count
// of 0. Empty fields are dropped before counting, so "12::1:5" still gives three.
void SplitKillVar(const std::string& text, int32_t id) {
    std::stringstream pieces(text);
    std::string piece;
    while (std::getline(pieces, piece, '#')) {
        if (piece.empty()) continue;
        std::vector<std::string> fields;
        std::stringstream parts(piece);
        std::string field;
        while (std::getline(parts, field, ':'))
            if (!field.empty()) fields.push_back(field);
        if (fields.size() != 3) {
            // A piece of the data that does not give three fields is skipped; the others still count.
            DebugPrint("warning: quest %d: Kill_VAR piece \"%s\" is not varId:type:need, skipped\n", int(id),
                       piece.c_str());
            continue;
        }
        QuestText::AddQuestVar(
            {id, std::atoi(fields[1].c_str()), std::atoi(fields[0].c_str()), std::atoi(fields[2].c_str()), 0});
    }
}

// Returns the giver first and the receiver second; {0, 0} stands for a missing row or a closed
// database.
std::pair<int32_t, int32_t> GetQuestNpcs(int32_t id) {
    static const char sql[] = "SELECT NPC_FROM_ID, NPC_TO_ID FROM Npc_Task Where TASK_ID = ?1";
    CDcStatement statement;
    if (ObjectDb().IsOpen() && ObjectDb().Prepare(sql, statement) && statement.BindInt64(1, id) && statement.Step()) {
        const int32_t from = statement.GetInt();
        return {from, statement.GetInt()};
    }
    DebugPrint("Error : %s taskid is: %d\n", sql, int(id));
    DebugPrint("doesnt found this task from npc_task.\n");
    return {0, 0};
}

int32_t GetItemQuest(int32_t itemId) {
    CDcStatement statement;
    if (!QueryTask("select TaskId from Item_Task where ItemId = ?1", itemId, statement) || !statement.Step()) return 0;
    return statement.GetInt();
}

void LoadMapLinks() {
    // Cleared before the database is tried, so a failure leaves no old links and new quests go to
    // group 0.
    MapLinkTable().clear();
    CDcStatement statement;
    if (!OpenMapDb() || !MapDb().Prepare("select MapIndex, CMapIdx from MapLink", statement)) return;
    while (statement.Step()) {
        // The key is read in a statement of its own. Within a single assignment the right side is
        // evaluated first since C++17, which would swap the two columns.
        const int32_t mapIndex = statement.GetInt();
        MapLinkTable()[mapIndex] = statement.GetInt();
    }
}

void LoadGroupNames() {
    LoadMapLinks();
    std::vector<int32_t> groups;
    for (const auto& [mapIndex, group] : MapLinkTable())
        groups.push_back(group);
    // Several maps can share a region; sorting first lets unique drop all the repeats, so each
    // name is queried once.
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    CDcStatement statement;
    if (!OpenMapDb() || !MapDb().Prepare("select Name from DistributeMap where ID = ?1 ", statement)) {
        // Without the region table the book files its quests under nameless headings.
        DebugPrint("warning: Map.dc has no DistributeMap: %s\n", MapDb().IsOpen() ? MapDb().ErrorMessage() : "closed");
        return;
    }
    for (int32_t group : groups) {
        QuestInfo header;
        header.nGroupId = group;
        if (statement.BindInt(1, group) && statement.Step()) ReadTextInto(statement, header.Title);
        // Emplace does not overwrite an existing key, so an old or nameless header has to be
        // erased first. A region without a name row still gets a header with an empty title.
        QuestGroupHeaders().erase(group);
        QuestGroupHeaders().emplace(group, header);
    }
}

bool GetQuestComplete(int32_t id, bool* found) {
    if (QuestInfo* quest = FindQuest(id)) {
        // Found is only ever set to true; the caller must start it at false to tell an absent
        // quest from an incomplete one.
        if (found) *found = true;
        return quest->bComplete;
    }
    return false;
}

bool IsQuestInBook(int32_t id) {
    return FindQuest(id) != nullptr;
}

int32_t CountQuests() {
    int32_t count = 0;
    for (const auto& [groupId, group] : QuestBook())
        for (const QuestInfo& quest : group.quests) {
            DebugPrint("distID %d , taskID %d, %s \n", int(groupId), int(quest.nTaskId), quest.Title.c_str());
            // Headers have task id 0 and are not counted; collapsed quests are added below.
            if (quest.nTaskId > 0) ++count;
        }
    for (const QuestInfo& quest : CollapsedQuests())
        if (quest.nTaskId > 0) ++count;
    return count;
}

// Creates the group when the id is new, so a mere lookup also adds an empty entry to the book.
QuestGroup& GetGroup(int32_t groupId) {
    return QuestBook()[groupId];
}

// Moves the group's type 1 quests out to the shared list. The header and quests of other types
// stay, so the group itself remains in the book.
void CollapseGroup(QuestGroup& group) {
    auto& quests = group.quests;
    for (auto it = quests.begin(); it != quests.end();) {
        if (it->nTaskId > 0 && it->Type == 1) {
            CollapsedQuests().push_back(*it);
            it = quests.erase(it);
        } else {
            ++it;
        }
    }
}

void ExpandGroup(QuestGroup& group) {
    auto& collapsed = CollapsedQuests();
    for (auto it = collapsed.begin(); it != collapsed.end();) {
        if (it->nGroupId == group.nGroupId && it->Type == 1) {
            // Returning quests are appended: a group of header, A (type 1) and B (type 2) reads
            // header, B, A after being collapsed and expanded.
            group.quests.push_back(*it);
            it = collapsed.erase(it);
        } else {
            ++it;
        }
    }
}

void ClearQuestBook() {
    QuestBook().clear();
    // Collapsed quests are part of the book: a new login list must not bring them back.
    CollapsedQuests().clear();
}

// Announces a quest as completed or received, depending on bComplete. Without a title or outside
// the world it does nothing, and without a player object the notice appears with no sound.
void PlayQuestSound(QuestInfo& quest) {
    if (quest.Title.empty() || !pGameCtrl || !pGameCtrl->IsInWorld()) return;
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    if (quest.bComplete) {
        gQuestServices.showNotice(quest.Title + " " + GetErrorText(3000415), kWhite);
        if (me) me->PlaySound("task_complete.wav");
        return;
    }
    // Fills Short_Describe in the caller's record, which the notice on the next line shows.
    GetQuestTexts(quest);
    gQuestServices.showNotice(quest.Short_Describe, kWhite);
    if (me) me->PlaySound("task_receive.wav");
}

// Replaces the whole book and its variables with the server's list; null data or a count of zero
// therefore leaves both empty. Each record is 32 bytes: the id at 0, the completion byte at 4 and
// six int32 values from 8.
void OnInitTaskList(int32_t count, const char* pchData, int32_t ulLen) {
    ClearQuestBook();
    QuestText::ClearQuestVars();
    if (!pchData || count <= 0) return;
    // Limits the loop to whole records present in the data: a count of 10 with 100 bytes gives 3.
    const int32_t records = std::min<int64_t>(count, std::max(ulLen, 0) / 32);
    if (records < count) DebugPrint("warning: login quest list of %d records carries %d\n", int(count), int(records));
    for (int32_t i = 0; i < records; ++i) {
        const char* record = pchData + i * 32;
        int32_t id = 0;
        int32_t values[6];
        std::memcpy(&id, record, 4);
        std::memcpy(values, record + 8, sizeof values);
        if (!IsValidId(1, id)) continue;
        // The variables must exist before the record's values can be set on them.
        LoadQuestVars(id);
        if (!QuestText::SetVarsFromTaskList(id, values, 6)) {
            // More variables than the record carries: the six values stand and the list goes on.
            DebugPrint("warning: quest %d has more than six variables\n", int(id));
        }
        AddQuest(id, record[4] == 1, 0);
    }
}

// Marks the quest finished even when the book does not hold it, then removes its first record from
// the groups or, failing that, from the collapsed list.
void OnMacroFulfillReturn(int32_t id) {
    if (!IsValidId(1, id)) return;
    if (pGameCtrl) pGameCtrl->SetQuestFinished(id, true);
    for (auto& [groupId, group] : QuestBook())
        for (auto it = group.quests.begin(); it != group.quests.end(); ++it) {
            if (it->nTaskId != id) continue;
            // The notice needs the record's title and the refresh needs its type, so both are
            // taken before the erase destroys it.
            PlayQuestSound(*it);
            const int32_t type = it->Type;
            group.quests.erase(it);
            QuestText::RemoveQuestVars(id);
            RefreshQuestLog(type);
            UIQuestBrief::RemoveQuest(id);
            // The erase invalidated the loop's iterator, so the walk has to end here.
            return;
        }
    auto& collapsed = CollapsedQuests();
    for (auto it = collapsed.begin(); it != collapsed.end(); ++it) {
        if (it->nTaskId != id) continue;
        PlayQuestSound(*it);
        const int32_t type = it->Type;
        collapsed.erase(it);
        QuestText::RemoveQuestVars(id);
        RefreshQuestLog(type);
        UIQuestBrief::RemoveQuest(id);
        return;
    }
}

// Changes the flag on the first held record and redraws, with no notice or sound. An id that is
// not in the book is ignored.
void OnMacroComplete(int32_t id, bool complete) {
    if (!IsValidId(1, id)) return;
    QuestInfo* quest = FindQuest(id);
    if (!quest) return;
    quest->bComplete = complete;
    RefreshQuestLog(quest->Type);
    UIQuestBrief::RefreshQuest();
}

// Unlike OnMacroFulfillReturn, removes each record of the id from all groups and the collapsed
// list, and does not mark the quest finished.
void OnTaskDelete(int32_t id) {
    if (!IsValidId(1, id)) return;
    // One type per removed record. The refreshes wait until the erasing is over, so they run on
    // the finished book; with nothing removed, nothing is refreshed.
    std::vector<int32_t> types;
    auto take = [&](std::vector<QuestInfo>& quests) {
        for (auto it = quests.begin(); it != quests.end();) {
            if (it->nTaskId == id) {
                types.push_back(it->Type);
                it = quests.erase(it);
            } else {
                ++it;
            }
        }
    };
    for (auto& [groupId, group] : QuestBook())
        take(group.quests);
    take(CollapsedQuests());
    for (int32_t type : types) {
        QuestText::RemoveQuestVars(id);
        RefreshQuestLog(type);
        UIQuestBrief::RemoveQuest(id);
    }
}

namespace {

bool gCatalogueBuilt = false;
// Position i of the catalogue is quest id 14000 + i; quest ids run 14001..99999.
constexpr int32_t kCatalogueBase = 14000;
constexpr int32_t kCatalogueEnd = 100000;

void BuildCatalogue() {
    FillType4TaskList(ObjectDb());
    // A row with an owner window is still in that window's list and is left alone; only loose rows
    // are deleted before the entries go.
    for (QuestCatalogueEntry& entry : QuestCatalogue())
        if (entry.pRow && !entry.pRow->getOwnerWindow()) delete entry.pRow;
    QuestCatalogue().clear();
    std::vector<CEGUI::String> titles;
    CDcStatement statement;
    if (ObjectDb().Prepare("select ID, Title from [Task] where Type <= 3", statement)) {
        while (statement.Step()) {
            const int32_t id = statement.GetInt();
            bool isNull = false;
            const std::string title = statement.GetText(isNull);
            if (id == 0) continue;
            // Only quest ids fall into the catalogue's positions; other ids of the table have none. The bounds are
            // the positions' own, not the id table the controller fills at its start: a build before that (or
            // without it) would otherwise leave every quest out.
            if (id <= kCatalogueBase || id >= kCatalogueEnd) {
                DebugPrint("warning: task %d outside the quest ids left out of the catalogue\n", int(id));
                continue;
            }
            // Quest 14025 takes position 25, and ids missing in between leave empty titles. The
            // bounds keep the vector to at most 86000 entries.
            const size_t at = size_t(id - kCatalogueBase);
            if (titles.size() <= at) titles.resize(at + 1);
            if (!isNull) titles[at] = ui::Utf8String(title.c_str());
        }
    }
    QuestCatalogue().reserve(titles.size());
    // One level query for the whole build: a statement prepared per id made a catalogue of ids up to 99,999 take
    // most of a second; the levels read are the same.
    CDcStatement level;
    const bool levels = ObjectDb().Prepare("select nLevel from [Task] where ID = ?1", level);
    for (size_t i = 0; i < titles.size(); ++i) {
        const int32_t id = int32_t(kCatalogueBase + i);
        // An id without a title keeps its entry but has a null row, so users of the catalogue must
        // test pRow.
        CEGUI::ListboxItem* row = nullptr;
        if (!titles[i].empty()) {
            row =
                new FlagListItem(titles[i], CEGUI::uint(id), true, reinterpret_cast<void*>(intptr_t(id)), false, false);
        }
        const int32_t questLevel = levels && level.BindInt(1, id) && level.Step() ? level.GetInt() : 0;
        QuestCatalogue().push_back({questLevel, row});
    }
    // Sorting by level ends the link between position and id; from here the id is found on the
    // row, as its item id. The stable sort keeps quests of equal level in id order.
    std::stable_sort(QuestCatalogue().begin(), QuestCatalogue().end(),
                     [](const QuestCatalogueEntry& a, const QuestCatalogueEntry& b) { return a.nLevel < b.nLevel; });
    LoadGroupNames();
}

} // namespace

void BuildQuestCatalogue() {
    // A database that does not open leaves the flag unset, so a later call tries again. Once it
    // has opened, the build runs a single time.
    if (gCatalogueBuilt || !OpenObjectDb()) return;
    gCatalogueBuilt = true;
    BuildCatalogue();
}

// Ignores the flag and builds again, replacing the entries and the region headers.
void RebuildQuestCatalogueForTest() {
    if (!OpenObjectDb()) return;
    gCatalogueBuilt = true;
    BuildCatalogue();
}

} // namespace Quset
