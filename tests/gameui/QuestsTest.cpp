// The quests over the sample Object.dc and the game interface: the book filled by the login list and changed by the
// server's quest messages, the quest texts' markup turned into rows, the item records of quest messages, the quest
// log's lists, the tracking panel, and the NPC dialog with its hot keys, choices and closing.
#include "GameUiFixture.h"

#include "tests/handlers/PayloadBuilder.h"

#include "gameui/UINoticeBoard.h"
#include "core/GameDefs.h"
#include "items/Item.h"
#include "items/ItemInfo.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "quests/MsgQuest.h"
#include "quests/QuestBook.h"
#include "quests/QuestBrief.h"
#include "quests/QuestLog.h"
#include "quests/QuestText.h"
#include "quests/Quset.h"
#include "panels/UIBag.h"
#include "panels/UIStorage.h"
#include "shell/GameControlServices.h"
#include "shell/KeyMap.h"
#include "ui/ConfigItem.h"

#include <CEGUI/CEGUI.h>

#include <cstring>
#include <stdexcept>

namespace {

using namespace gameuitest;
using handlertest::Payload;

// One 32-byte login record.
Payload& Record(Payload& p, int32_t id, uint8_t flag, std::initializer_list<int32_t> values = {}) {
    // The fields come to 4 + 1 + 3 = 8 bytes, which leaves 24 bytes for six 32-bit values. At most
    // six values may be passed, because the padding below is computed as 6 - n and must not go
    // negative.
    p.I32(id).U8(flag).Zeros(3);
    int n = 0;
    for (int32_t v : values) {
        p.I32(v);
        ++n;
    }
    // Values left out are sent as zero, so the record keeps its 32 bytes: two values are followed
    // by 16 zero bytes, no values by 24. A shorter record would shift the ones behind it.
    return p.Zeros(size_t(6 - n) * 4);
}

// Lists the ids of the quests standing in the book's groups. Group headers are entries with id 0
// and are left out, and so are quests moved aside by a collapsed group. The ids come group by
// group, not in the order of the login list, so a caller comparing whole lists has to sort them or
// have just one group.
std::vector<int32_t> BookIds() {
    std::vector<int32_t> ids;
    for (const auto& [group, entry] : Quset::QuestBook())
        for (const QuestInfo& quest : entry.quests)
            if (quest.nTaskId) ids.push_back(quest.nTaskId);
    return ids;
}

// Reads a list box back as UTF-8 text, one string per row. A rich text row gives its source text,
// so picture codes and key labels can be compared; other rows give their plain text. A window that
// is not a list box gives no rows, which the row comparisons then report.
std::vector<std::string> Rows(const char* listName) {
    std::vector<std::string> rows;
    auto* list = dynamic_cast<CEGUI::Listbox*>(Win(listName));
    for (size_t i = 0; list && i < list->getItemCount(); ++i) {
        auto* item = dynamic_cast<CEGUIListboxRichTextItem*>(list->getListboxItemFromIndex(i));
        rows.push_back(item ? Utf8(item->GetRichText()) : Utf8(list->getListboxItemFromIndex(i)->getText()));
    }
    return rows;
}

// The book, the quest variables, the tracking panel and the sent frames are shared by the tests,
// so the fixture empties them before each one. Tests then speak to the game as the server does,
// through Dispatch, and read the outcome from the book, the windows or client.sent.
class Quests : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        InitIdRanges(); // as the controller's start makes them
        InstallQuestServices();
        // A failed assertion here ends SetUp, and googletest then skips the test body but still
        // runs TearDown. The catalogue built next reads the quest rows, so the database has to be
        // open first.
        ASSERT_TRUE(Quset::OpenObjectDb());
        Quset::RebuildQuestCatalogueForTest();
        Quset::ClearQuestBook();
        QuestText::ClearQuestVars();
        UIQuestBrief::Clear();
        // Cleared last, so that a test counting sent frames does not count those of the
        // preparation.
        client.sent.clear();
    }
    // Closes the quest windows while the interface still exists, then lets the base fixture take
    // it down. The pointer is tested because TearDown also runs when SetUp failed part way.
    void TearDown() override {
        if (gpGameUIWnd) {
            gpGameUIWnd->CloseNpcTalk(0);
            gpGameUIWnd->ToggleQuestLog(1);
        }
        gUIQuestBrief.Hide();
        Quset::ClearQuestBook();
        GameUiTest::TearDown();
    }
    // Hands a message to the network layer as if it had arrived. The parameter travels apart from
    // the payload and carries the record count in the list messages, so a test can announce more
    // records than the payload holds.
    void Dispatch(uint32_t id, int32_t param, const Payload& payload = Payload()) {
        net.DispatchMsg(id, param, payload.Data(), payload.Length());
    }
    // Sends a login list of incomplete quests whose values are zero. The list replaces the book,
    // so a second call in a test starts over instead of adding to the first.
    void Login(std::initializer_list<int32_t> ids) {
        Payload p;
        for (int32_t id : ids)
            Record(p, id, 0);
        Dispatch(0x100017, int32_t(ids.size()), p);
    }
};

// ---- The book

TEST_F(Quests, LoginListsFileTheirValidRecordsWithTheirCounts) {
    struct Case {
        const char* what;
        std::vector<int32_t> ids;
        std::vector<int32_t> filed;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"an invalid id is skipped, the later ones filed", {14001, 7001, 14002, 14003}, {14001, 14002, 14003}},
        // Seven variables: the six values stand and the list goes on.
        {"a seven-variable quest keeps six values", {14001, 14005, 14002}, {14001, 14005, 14002}},
    };
    // The cases run on one book without clearing it in between. Each comparison therefore also
    // shows that a login list drops what the list before it filed.
    for (const Case& c : cases) {
        Payload p;
        // The first value is 2 and the other five are 1, so a count read from the wrong position
        // shows. 14002 alone carries flag 1, which the completion check after the loop relies on.
        for (int32_t id : c.ids)
            Record(p, id, id == 14002 ? 1 : 0, {2, 1, 1, 1, 1, 1});
        Dispatch(0x100017, int32_t(c.ids.size()), p);
        std::vector<int32_t> filed = BookIds();
        std::sort(filed.begin(), filed.end());
        std::vector<int32_t> expected = c.filed;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(filed, expected) << c.what;
    }
    // From here the checks read the state left by the last case, whose book holds 14001, 14005 and
    // 14002.
    EXPECT_TRUE(Quset::GetQuestComplete(14002)) << "flag 1 is complete";
    ASSERT_NE(QuestText::FindQuestVar(14005, 2, 2003), nullptr);
    EXPECT_EQ(QuestText::FindQuestVar(14005, 2, 2003)->nCount, 1);
    EXPECT_EQ(QuestText::FindQuestVar(14005, 2, 1001)->nCount, 0) << "the seventh has no value";
    EXPECT_EQ(QuestText::FindQuestVar(14002, 2, 2602)->nCount, 2);
    // A count beyond the payload reads what is there.
    Payload two;
    // The inner call writes 14001 and returns the same payload for 14003, giving 64 bytes. The
    // message announces five records, but reading ends after these two.
    Record(Record(two, 14001, 0), 14003, 0);
    Dispatch(0x100017, 5, two);
    EXPECT_EQ(BookIds().size(), 2u);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

// A quest's group is the region of the map its giver stands on, and group 0 takes the quests for
// which no region is found. Of the four filed here, 14008 goes to group 0 and the other three to
// group 1, behind that group's header.
TEST_F(Quests, GroupsComeFromTheGiversMapAndItsRegion) {
    Login({14001, 14002, 14008, 14004});
    const auto& book = Quset::QuestBook();
    ASSERT_EQ(book.count(1), 1u);
    const QuestGroup& village = book.at(1);
    ASSERT_GE(village.quests.size(), 3u);
    EXPECT_EQ(village.quests[0].nTaskId, 0) << "the header first";
    EXPECT_EQ(Utf8(village.quests[0].Title), "青石原");
    // Filing three quests into one group must leave a single header, since the header is made with
    // the group and not with each quest.
    EXPECT_EQ(
        std::count_if(village.quests.begin(), village.quests.end(), [](const QuestInfo& q) { return q.nTaskId == 0; }),
        1);
    ASSERT_EQ(book.count(0), 1u) << "14008 has no Npc_Task row";
    EXPECT_EQ(book.at(0).quests.back().nTaskId, 14008);
    // A giver whose map has no MapLink row files under no region either.
    const int32_t region = Quset::MapLinkTable()[101];
    Quset::MapLinkTable().erase(101);
    EXPECT_EQ(QuestInfo(14001).nGroupId, 0);
    Quset::MapLinkTable()[101] = region;
    EXPECT_EQ(QuestInfo(14001).nGroupId, 1);
    // The count covers quests in both groups but no headers: 14001, 14002, 14004 and 14008 make 4.
    EXPECT_EQ(Quset::CountQuests(), 4);
    EXPECT_EQ(Quset::GetQuestType(4242), 1) << "no row";
    EXPECT_EQ(Utf8(FindQuest(14001)->Title), "灰狼之患");
}

// The hand-in message marks a quest as finished only for ids above 14000 and up to 16048, a span
// of 2048 ids. The four cases stand on both sides of each bound: 14000 and 16049 are refused,
// 14001 and 16048 are kept.
TEST_F(Quests, FinishedBitsStopAt16048) {
    struct Case {
        int32_t id;
        bool finished;
    };
    for (const Case c : {Case{16048, true}, Case{16049, false}, Case{14000, false}, Case{14001, true}}) {
        Dispatch(0x150001, 0, Payload().I32(c.id));
        EXPECT_EQ(IsQuestFinished(c.id), c.finished) << c.id;
    }
}

TEST_F(Quests, HandInAbandonAndCompletionChangeTheBook) {
    Login({14001, 14002});
    // Filed twice (the server accepted it again): abandoning removes both; handing in only the first.
    AddQuest(14003, 0, 1);
    // Adding a quest does not look for an earlier record of it. With the two from the login, the
    // two of 14003 and the second 14002, the book holds five.
    AddQuest(14003, 0, 1);
    AddQuest(14002, 0, 0);
    EXPECT_EQ(Quset::CountQuests(), 5);
    // The count goes from 5 to 3 when both records of 14003 leave, and to 2 when one of the two
    // 14002 records is handed in. The messages for 14001 that follow do not alter the count:
    // 0x15000c sets its completion and 0x150010 takes it back.
    Dispatch(0x15000d, 0, Payload().I32(14003));
    EXPECT_FALSE(Quset::IsQuestInBook(14003));
    Dispatch(0x150001, 0, Payload().I32(14002));
    EXPECT_TRUE(Quset::IsQuestInBook(14002)) << "the second record stays";
    Dispatch(0x15000c, 0, Payload().I32(14001));
    EXPECT_TRUE(Quset::GetQuestComplete(14001));
    Dispatch(0x150010, 0, Payload().I32(14001));
    EXPECT_FALSE(Quset::GetQuestComplete(14001));
    EXPECT_EQ(Quset::CountQuests(), 2);
}

// Pieces are separated by '#' and hold three numbers separated by ':', the variable's id, its type
// and the amount needed. Empty pieces, as from a leading or doubled '#', are passed over. A piece
// without three numbers, such as "3005:2", is dropped and the others stay.
TEST_F(Quests, KillVariablesSplitIntoPieces) {
    struct Case {
        const char* text;
        std::vector<std::array<int32_t, 3>> vars; // var id, type, need
    };
    const Case cases[] = {
        {"12001:1:10#3005:2:5", {{12001, 1, 10}, {3005, 2, 5}}},
        {"#12001:1:10##", {{12001, 1, 10}}},
        {"12001:1:10#bad#3005:2", {{12001, 1, 10}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // Emptying the variables first makes the size below count this case's pieces alone. The
        // size is asserted, not just expected, because the loop indexes both lists with it.
        QuestText::ClearQuestVars();
        Quset::SplitKillVar(c.text, 14001);
        const auto& vars = QuestText::QuestVars();
        ASSERT_EQ(vars.size(), c.vars.size()) << c.text;
        for (size_t i = 0; i < vars.size(); ++i) {
            EXPECT_EQ(vars[i].nVarId, c.vars[i][0]) << c.text;
            EXPECT_EQ(vars[i].nVarType, c.vars[i][1]) << c.text;
            EXPECT_EQ(vars[i].nNeed, c.vars[i][2]) << c.text;
            EXPECT_EQ(vars[i].nCount, 0);
        }
    }
    EXPECT_FALSE(pErrorReporter->IsFatal()) << "a bad piece is logged, not fatal";
}

TEST_F(Quests, CollapsedQuestsStayInTheBookAndLeaveWithIt) {
    Login({14001, 14002, 14003});
    QuestGroup& village = Quset::GetGroup(1);
    // Collapsing moves the group's quests into a separate list and leaves the header. Lookups,
    // counts and removals have to cover that list as well, which is why 14002 is still found and
    // the count is still 3.
    Quset::CollapseGroup(village);
    ASSERT_EQ(village.quests.size(), 1u) << "only the header";
    EXPECT_TRUE(Quset::IsQuestInBook(14002));
    EXPECT_EQ(Quset::CountQuests(), 3);
    // The group is still collapsed, so 14009 is filed directly behind the header. Expanding then
    // appends the three set aside in their old order.
    AddQuest(14009, 0, 0);
    Quset::ExpandGroup(village);
    std::vector<int32_t> order;
    for (const QuestInfo& q : village.quests)
        order.push_back(q.nTaskId);
    EXPECT_EQ(order, (std::vector<int32_t>{0, 14009, 14001, 14002, 14003})) << "filed meanwhile comes first";
    // Handed in while collapsed, it does not come back; a new role's login starts with an empty book.
    Quset::CollapseGroup(village);
    Dispatch(0x150001, 0, Payload().I32(14002));
    EXPECT_FALSE(Quset::IsQuestInBook(14002));
    // The login has to empty the collapsed list too; otherwise 14001, 14003 and 14009 would return
    // when the group is next expanded.
    Login({14050});
    EXPECT_TRUE(Quset::CollapsedQuests().empty());
    EXPECT_EQ(BookIds(), (std::vector<int32_t>{14050}));
}

// The catalogue mixes entries that point to a quest row with entries whose pRow is null, so a row
// is tested before it is used. Neighbours may share a level; the order only must not fall.
TEST_F(Quests, CatalogueHoldsQuestIdsSortedByLevel) {
    const auto& catalogue = Quset::QuestCatalogue();
    ASSERT_FALSE(catalogue.empty());
    for (size_t i = 1; i < catalogue.size(); ++i)
        EXPECT_LE(catalogue[i - 1].nLevel, catalogue[i].nLevel);
    int rows = 0;
    for (const QuestCatalogueEntry& entry : catalogue)
        if (entry.pRow) {
            ++rows;
            EXPECT_GT(entry.pRow->getID(), 14000u);
        }
    EXPECT_GE(rows, 21);
    // A build before the controller fills the id ranges takes the same quests: the positions bound themselves.
    const size_t built = catalogue.size();
    gIdRangeTable.clear();
    Quset::RebuildQuestCatalogueForTest();
    InitIdRanges();
    EXPECT_EQ(catalogue.size(), built);
    for (const QuestCatalogueEntry& entry : catalogue) {
        if (!entry.pRow) continue;
        EXPECT_GT(entry.pRow->getID(), 14000u) << "the type-1 rows 1001 and 1002 stay out";
    }
    // An item that starts a quest gives that quest's id; one that starts none gives 0.
    EXPECT_EQ(Quset::GetItemQuest(2601), 14004);
    EXPECT_EQ(Quset::GetItemQuest(2001), 0);
}

// ---- Texts

TEST_F(Quests, VariablesExpandBeforeTheMarker) {
    QuestText::ClearQuestVars();
    QuestText::AddQuestVar({14001, 1, 5002, 3, 3});
    // The last two numbers differ here, 5 and 4, and the second case prints 4. That shows which of
    // the two a placeholder stands for; the first variable, with 3 and 3, could not tell them
    // apart.
    QuestText::AddQuestVar({14001, 2, 2602, 5, 4});
    struct Case {
        const char* text;
        const char* expanded;
    };
    const Case cases[] = {
        {"kill %1 wolves#VAR and more", "kill  3 wolves"},
        {"%1 and %2 of %3#VAR", " 3 and  4 of %3"},
        {"%0 and %x and %1#VAR", "%0 and %x and  3"},
        {"no marker %1", "no marker %1"},
    };
    for (const Case& c : cases) {
        // The text starts as "<" to show that the expansion appends to it. Placeholders count from
        // 1 and print at least two characters wide, hence " 3". One without a variable, such as %0
        // or %3, stays as written. What follows the marker is dropped, and a text without the
        // marker is copied unchanged.
        CEGUI::String out = "<";
        QuestText::ExpandVarText(14001, c.text, out);
        EXPECT_EQ(Utf8(out), std::string("<") + c.expanded) << c.text;
    }
    const char* text = "#TIM30.5rest";
    // The call reads the number behind #TIM and moves the caller's pointer past it, from
    // "#TIM30.5rest" to "rest". Without the prefix it returns 0 and the pointer stays where it
    // was.
    EXPECT_DOUBLE_EQ(Quset::SkipTimePrefix(text), 30.5);
    EXPECT_STREQ(text, "rest");
    const char* plain = "rest";
    EXPECT_EQ(Quset::SkipTimePrefix(plain), 0.0);
    EXPECT_STREQ(plain, "rest");
}

TEST_F(Quests, AnswerLinesBecomeAnswerRows) {
    // #E starts a new row, and the first character of a line says when it is an answer. A line
    // with '@' can be chosen while the quest is incomplete, the lines after '$' once it is
    // complete. In the other state the same text appears as a plain row without a key. Whether
    // 14003 is complete thus decides the outcome for one and the same text.
    auto* list = dynamic_cast<CEGUI::Listbox*>(Win("QUEST/LIST"));
    ASSERT_NE(list, nullptr);
    struct Case {
        bool complete;
        const char* text;
        std::vector<std::string> rows;
        std::vector<intptr_t> answers; // user data of the answer rows, 0 for others
    };
    const Case cases[] = {
        {false, "Which?#E@#one#E@#two", {"Which?", "(F1)#one", "(F2)#two"}, {0, 1, 2}},
        {true, "Which?#E@#one#E@#two", {"Which?", "#one", "#two"}, {0, 0, 0}},
        {false, "@x#E$y#E$#z", {"x", "$y", "#z"}, {0, 0, 0}},
        {true, "q#E$#a#Eplain", {"q", "(F1)#a", "(F2)plain"}, {0, 1, 1}},
        {false, "q#E@#ANS1 yes", {"q", "(F1) yes"}, {0, 1}},
    };
    for (const Case& c : cases) {
        // The quest is filed anew because its completion changes from case to case. The list and
        // the hot keys are reset as well, so that rows start at index 0 and labels at F1.
        Quset::ClearQuestBook();
        AddQuest(14003, c.complete, 0);
        list->resetList();
        Quset::ResetAnswerHotKeys();
        QuestTextRows rows{c.text, list, false, false, 1, 14003};
        Quset::BuildQuestDescription(rows);
        ASSERT_EQ(Rows("QUEST/LIST"), c.rows) << c.text;
        for (size_t i = 0; i < c.answers.size(); ++i) {
            CEGUI::ListboxItem* row = list->getListboxItemFromIndex(i);
            // The user data is the answer's number as sent to the server. For '@' lines it counts
            // up, 1 then 2, and #ANS1 names 1 explicitly, while both '$' rows of a complete quest
            // carry 1.
            EXPECT_EQ(reinterpret_cast<intptr_t>(row->getUserData()), c.answers[i]) << c.text << " row " << i;
            // Answer rows get their index plus 10 as id, other rows the plain index. With "Which?"
            // in row 0, the first answer has id 11 and the second 12.
            EXPECT_EQ(row->getID(), c.answers[i] ? i + 10 : i) << c.text;
        }
    }
    list->resetList();
    EXPECT_EQ(Quset::AddListText(list, ""), nullptr) << "an empty heading is not added";
    // The returned 1 is the number of rows, which confirms that the empty heading before it added
    // none. The spacer itself is row 0.
    EXPECT_EQ(Quset::AddEmptyListRow(list), 1u);
    EXPECT_EQ(list->getListboxItemFromIndex(0)->getPixelSize(), CEGUI::Sizef(1, 8));
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

// ---- Messages

TEST_F(Quests, ItemGainedRecordsAreOneHundredTwelveOrEightBytes) {
    // A bag of six empty slots, no equipment, trade goods or storage.
    Dispatch(0x140004, 0, Payload().I32(6).I32(0).I32(0).I32(0).I32(0).I32(0));
    // Packs a record's first word: the item id in the upper 16 bits, the count in the next 8 and
    // the flag in the lowest 8. The flag decides the record's length. With 1 a block of 104 bytes
    // follows the two words, 4 + 4 + 104 = 112; with 0 the record ends after 8.
    auto word = [](int32_t id, int32_t n, int32_t flag) { return int32_t(uint32_t(id) << 16 | n << 8 | flag); };
    Payload p;
    p.I32(word(2602, 3, 1)).I32(30).Zeros(104); // a new stack with its block
    p.I32(word(2602, 2, 0)).I32(30);            // grows it
    p.I32(word(500, 1, 0)).I32(31);             // an invalid item: skipped, counted
    p.I32(word(2001, 1, 0)).I32(400);           // no such slot number: skipped
    p.I32(word(2001, 4, 0)).I32(32);            // a new stack from the base data
    Dispatch(0x140005, 5, p);
    ASSERT_NE(gItemSlotManager.GetItem(FST_BAG, 0), nullptr);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_BAG, 0)->GetCount(), 5);
    // Bag slots are numbered from 30 in these messages, so 31 is index 1 and 32 is index 2. Index
    // 1 is empty because its record named an invalid item. Index 2 is filled because skipping
    // still moved on by that record's length.
    EXPECT_EQ(gItemSlotManager.GetItem(FST_BAG, 1), nullptr);
    ASSERT_NE(gItemSlotManager.GetItem(FST_BAG, 2), nullptr);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_BAG, 2)->GetId(), 2001);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_BAG, 2)->GetCount(), 4);
    // Lost: an empty slot changes nothing and the next record is read 5 bytes later.
    Payload lost;
    // Each record is a 4-byte slot number and a 1-byte amount to take away. Slot 33 is empty, slot
    // 30 falls from 5 to 3, and slot 32 loses its 4 and is destroyed.
    lost.I32(33).I8(1).I32(30).I8(2).I32(32).I8(4);
    Dispatch(0x140007, 3, lost);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_BAG, 0)->GetCount(), 3);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_BAG, 2), nullptr) << "a count of 0 destroys it";
    // A count beyond the payload stops at it.
    Dispatch(0x140007, 9, Payload().I32(30).I8(1));
    EXPECT_EQ(gItemSlotManager.GetItem(FST_BAG, 0)->GetCount(), 2);
    EXPECT_FALSE(pErrorReporter->IsFatal());
    // The items left in the bag are destroyed one by one before the containers are cleared, so
    // that none outlives its slot.
    for (int i = 0; i < 6; ++i)
        if (::Item* item = gItemSlotManager.GetItem(FST_BAG, i)) ItemManager::DestroyItem(item);
    ItemSlotManager::ClearPlayerContainers();
}

TEST_F(Quests, RequestsCarryTheirLengths) {
    struct Case {
        MsgQuest::QuestChoice choice;
        uint32_t id;
        std::vector<int32_t> body;
    };
    const Case cases[] = {
        {{14001, 46001, 0, 0}, 0x150003, {46001, 14001}},
        {{14001, 46001, 0, 2}, 0x150003, {46001, 14001, 2}},
        {{14004, 0, 2601, 0}, 0x14000c, {2601, 14004}},
    };
    // A choice holds the quest, the NPC, the item and the answer. With an NPC the body is the NPC
    // and the quest, and an answer other than 0 adds a third word, so 8 bytes become 12. With an
    // item another message is sent, with the item in front of the quest.
    for (const Case& c : cases) {
        client.sent.clear();
        MsgQuest::SendMacroSelect(c.choice);
        ASSERT_EQ(client.sent.size(), 1u);
        EXPECT_EQ(client.sent[0].id, c.id);
        ASSERT_EQ(client.sent[0].payload.size(), c.body.size() * 4);
        EXPECT_EQ(std::memcmp(client.sent[0].payload.data(), c.body.data(), c.body.size() * 4), 0);
    }
    const struct {
        int32_t giver;
        size_t length;
    } deletes[] = {{46001, 8}, {0, 4}};
    // The giver goes first when there is one, giving 8 bytes. Giver 0 is left out and the quest id
    // travels alone in 4.
    for (const auto& d : deletes) {
        client.sent.clear();
        MsgQuest::SendTaskDelete(d.giver, 14001);
        ASSERT_EQ(client.sent.size(), 1u);
        EXPECT_EQ(client.sent[0].payload.size(), d.length);
    }
    // A variable update of 15 bytes is dropped; of 16 applied.
    Login({14001});
    // Three words and three bytes make 15, one byte short of the fourth word that holds the count.
    // The variable must keep its 0, not take a partly read number.
    Dispatch(0x150022, 0, Payload().I32(14001).I32(1).I32(5002).Zeros(3));
    EXPECT_EQ(QuestText::FindQuestVar(14001, 1, 5002)->nCount, 0);
    Dispatch(0x150022, 0, Payload().I32(14001).I32(1).I32(5002).I32(2));
    EXPECT_EQ(QuestText::FindQuestVar(14001, 1, 5002)->nCount, 2);
    Login({14002});
    Dispatch(0x150022, 0, Payload().I32(14002).I32(2).I32(2602).I32(4));
    // The update supplies the 4; the 5 is the amount needed, which comes from the quest's own
    // data.
    EXPECT_EQ(Utf8(QuestProgressLine(*QuestText::FindQuestVar(14002, 2, 2602))), "山猪獠牙:山猪獠牙(4/5)");
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

// ---- The quest log

TEST_F(Quests, QuestLogListsHeldQuestsByRegionAndCounts21) {
    // Seven ids and the fourteen from 14010 to 14023 make 21, one more than the 20 shown as the
    // limit. The label must give the true number and not cut it to 20.
    std::vector<int32_t> ids = {14001, 14002, 14003, 14004, 14005, 14006, 14008};
    for (int32_t id = 14010; id <= 14023; ++id)
        ids.push_back(id);
    Payload p;
    for (int32_t id : ids)
        Record(p, id, 0);
    // The log is opened before the login list arrives, so the rows and the number below show that
    // the message refreshes an open log.
    ASSERT_TRUE(gpGameUIWnd->ToggleQuestLog(0));
    Dispatch(0x100017, int32_t(ids.size()), p);
    EXPECT_EQ(Utf8(Win("RWXX/NUM")->getText()), "21/20");
    const std::vector<std::string> rows = Rows("RWXX/LIST");
    ASSERT_FALSE(rows.empty());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "- 青石原"), rows.end());
    // Selecting a quest shows its text; collapsing its group keeps the heading only.
    auto* list = dynamic_cast<CEGUI::Listbox*>(Win("RWXX/LIST"));
    // Rows carry their quest's id, so the row is found by id and not by position, which depends on
    // headings and order. Changing the selection is what makes the log show the quest.
    for (size_t i = 0; i < list->getItemCount(); ++i)
        if (list->getListboxItemFromIndex(i)->getID() == 14001u) list->setItemSelectState(i, true);
    EXPECT_EQ(gpGameUIWnd->GetShownQuest(), 14001);
    EXPECT_TRUE(Win("RWXX/DEL")->isEffectiveDisabled() == false);
    gpGameUIWnd->ToggleQuestLog(0);
    EXPECT_FALSE(Win("RWXX/DLG")->isVisible());
    // Abandoning sends the giver; the reply removes it and leaves the view empty.
    gpGameUIWnd->ToggleQuestLog(0);
    EXPECT_TRUE(Quset::ShowQuestDescription(14001));
    client.sent.clear();
    QuestLog::OnDeleteQuestClicked();
    ASSERT_EQ(CountSent(0x15000d), 1u);
    // Request and reply share the number 0x15000d. The quest leaves the book with the reply, and
    // the refresh after it then finds nothing to show and disables the button.
    Dispatch(0x15000d, 0, Payload().I32(14001));
    Quset::RefreshQuestLog(1);
    EXPECT_EQ(gpGameUIWnd->GetShownQuest(), 0);
    EXPECT_TRUE(Win("RWXX/DEL")->isDisabled());
    // Not held: nothing is sent.
    client.sent.clear();
    QuestLog::OnDeleteQuestClicked();
    EXPECT_EQ(CountSent(0x15000d), 0u);
}

TEST_F(Quests, FilterBoxesActAsAPair) {
    gpGameUIWnd->ToggleQuestLog(0);
    auto* taken = dynamic_cast<CEGUI::ToggleButton*>(Win("RWXX/TakedTask"));
    auto* available = dynamic_cast<CEGUI::ToggleButton*>(Win("RWXX/CanBeTask"));
    ASSERT_TRUE(taken && available);
    EXPECT_TRUE(taken->isSelected());
    // Unticking the ticked box is undone, since one of the two filters must stay active. The
    // choice is changed by ticking the other box, which unticks this one.
    taken->setSelected(false);
    EXPECT_TRUE(taken->isSelected()) << "the ticked box stays ticked";
    available->setSelected(true);
    EXPECT_FALSE(taken->isSelected());
    EXPECT_EQ(Quset::QuestLogMode(), 3);
    // The first call closes the log and the second opens it again.
    gpGameUIWnd->ToggleQuestLog(0);
    gpGameUIWnd->ToggleQuestLog(0);
    EXPECT_EQ(Quset::QuestLogMode(), 1) << "opening shows the held quests again";
    EXPECT_TRUE(taken->isSelected());
}

// ---- The tracking panel

// A new resolution or window mode shows the panel again when its box is ticked, and leaves it hidden when not.
TEST_F(Quests, WindowSizeChangesShowTheTrackingPanelWhenTicked) {
    auto* box = dynamic_cast<CEGUI::ToggleButton*>(Win("RWXX/RWListBtn"));
    ASSERT_NE(box, nullptr);
    // Finds a setting by its key and throws when there is none, so a missing setting fails the
    // test with its name.
    auto item = [](const std::string& key) -> ConfigItem& {
        for (ConfigItem* it : ConfigItem::Registry())
            if (it->GetKey() == key) return *it;
        throw std::runtime_error("no item " + key);
    };
    int change = 0;
    for (const bool ticked : {true, false})
        for (const char* key : {"Resolution", "Fullscreen"}) {
            box->setSelected(ticked);
            // Hidden by hand first, so a panel visible afterwards can only have been shown by
            // applying the setting. Each setting is put back at the end of its round, so the next
            // starts from the same values.
            gUIQuestBrief.Hide();
            ConfigItem& setting = item(key);
            const std::string before = setting.GetValue();
            setting.SetPending(std::string(key) == "Resolution" ? (change++ % 2 ? "1024 * 768" : "1280 * 960")
                                                                : (IsTrueValue(before) ? "false" : "true"));
            setting.Apply(true);
            EXPECT_EQ(gUIQuestBrief.IsVisible(), ticked) << key;
            setting.SetPending(before);
            setting.Apply(true);
        }
    box->setSelected(true);
}

TEST_F(Quests, TrackingPanelKeepsTenInOrderAndFitsUpTo300) {
    ASSERT_TRUE(UIQuestBrief::ShowIfEnabled());
    // Filing a quest also tracks it while there is room. Eleven are added, 14010 to 14020, and the
    // last finds the ten places taken though it still enters the book.
    for (int32_t id = 14010; id <= 14020; ++id)
        AddQuest(id, 0, 0);
    EXPECT_EQ(gUIQuestBrief.Tracked().size(), 10u);
    EXPECT_FALSE(UIQuestBrief::IsTracked(14020)) << "the eleventh is not tracked";
    UIQuestBrief::RemoveQuest(14011);
    // Removing 14011 frees a place and 14020 takes it at the end. The others close up and keep
    // their order.
    UIQuestBrief::AddQuest(14020, true);
    std::vector<int32_t> order;
    for (const TrackedQuest& t : gUIQuestBrief.Tracked())
        order.push_back(t.nTaskId);
    EXPECT_EQ(order, (std::vector<int32_t>{14010, 14012, 14013, 14014, 14015, 14016, 14017, 14018, 14019, 14020}));
    EXPECT_LE(gUIQuestBrief.GetRoot()->getPixelSize().d_height, 300.0f);
    // Completion turns the band green at the next refresh.
    Dispatch(0x15000c, 0, Payload().I32(14012));
    // 14012 is looked for in the first two places, so the checks hold whether or not completion
    // moves it in front of 14010.
    const TrackedQuest& done =
        gUIQuestBrief.Tracked()[0].nTaskId == 14012 ? gUIQuestBrief.Tracked()[0] : gUIQuestBrief.Tracked()[1];
    EXPECT_NE(dynamic_cast<QuestBriefDoneTitleItem*>(done.pTitle), nullptr);
    EXPECT_NE(Utf8(done.pTitle->getText()).find("（完成）"), std::string::npos);
    // Three objective lines, one row each.
    UIQuestBrief::Clear();
    AddQuest(14002, 0, 1);
    ASSERT_EQ(gUIQuestBrief.Tracked().size(), 1u);
    EXPECT_EQ(gUIQuestBrief.Tracked()[0].lines.size(), 2u);
    const float height = gUIQuestBrief.GetRoot()->getPixelSize().d_height;
    auto* list = dynamic_cast<CEGUI::Listbox*>(Win("QBF/List"));
    // The panel is as high as its list's content plus 80, up to 300: content of 100 gives 180,
    // content of 250 gives 300 and has to be scrolled.
    EXPECT_FLOAT_EQ(height, std::min(list->getVertScrollbar()->getDocumentSize() + 80.0f, 300.0f));
}

// ---- The NPC dialog

TEST_F(Quests, NpcDialogListsQuestsByStateWithHotKeys) {
    AddQuest(14002, 0, 0);
    AddQuest(14003, 1, 0);
    Payload p;
    // The payload is the NPC, the number of quests and their ids. 14001 comes first here yet gets
    // F2 below, so the order of the rows is the dialog's own. 14002 is held, 14003 is held and
    // complete, and the other two are not held.
    p.I32(46001).I32(4).I32(14001).I32(14002).I32(14003).I32(14040);
    Dispatch(0x150002, 0, p);
    ASSERT_TRUE(gpGameUIWnd->IsNpcDialogOpen());
    const std::vector<std::string> rows = Rows("QUEST/LIST");
    auto has = [&](const std::string& text) {
        return std::any_of(rows.begin(), rows.end(),
                           [&](const std::string& r) { return r.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("村长的往事 (F1)")) << "the other quests first";
    EXPECT_TRUE(has("#PIC9998灰狼之患 (F2)"));
    EXPECT_TRUE(has("#PIC9998山猪獠牙 (F3)"));
    EXPECT_TRUE(has("#PIC9997村长的问题 (F4)"));
    EXPECT_TRUE(has("闲聊"));
    // F2 opens the second quest; a second F2 does nothing until the next view.
    EXPECT_TRUE(Quset::OnAnswerHotKey(0x71));
    // 0x71 is the virtual key of F2. Opening a quest replaces the list's rows and uses up the key,
    // so pressing it again returns false.
    EXPECT_EQ(Rows("QUEST/LIST").front(), "灰狼之患");
    EXPECT_TRUE(Win("QUEST/OK")->isVisible());
    EXPECT_FALSE(Quset::OnAnswerHotKey(0x71));
    // Enter accepts it.
    client.sent.clear();
    EXPECT_TRUE(gpGameUIWnd->ConfirmNpcOption());
    ASSERT_EQ(CountSent(0x150003), 1u);
    // Accepting closes the dialog without the separate close message 0x15000a.
    EXPECT_FALSE(gpGameUIWnd->IsNpcDialogOpen());
    EXPECT_EQ(CountSent(0x15000a), 0u) << "the close travels with the choice";
}

TEST_F(Quests, QuestViewsOfHeldQuestsAndAnswers) {
    AddQuest(14002, 0, 0);
    Payload p;
    p.I32(46001).I32(2).I32(14002).I32(14003);
    Dispatch(0x150002, 0, p);
    gpGameUIWnd->ShowNpcQuest(14002);
    EXPECT_FALSE(Win("QUEST/OK")->isVisible()) << "held and not complete";
    // 14003 is not held, so its view offers the button, but its text asks a question. Confirming
    // without an answer counts as handled and returns true, yet sends nothing and leaves the
    // dialog open.
    gpGameUIWnd->ShowNpcQuest(14003);
    EXPECT_TRUE(Win("QUEST/OK")->isVisible());
    client.sent.clear();
    EXPECT_TRUE(gpGameUIWnd->ConfirmNpcOption());
    EXPECT_EQ(CountSent(0x150003), 0u) << "an answer is required";
    EXPECT_TRUE(gpGameUIWnd->IsNpcDialogOpen());
    if (gpGUI) gpGUI->CloseDialogs(false);
    // Choosing the second answer by its key sends it.
    EXPECT_TRUE(Quset::OnAnswerHotKey(0x71));
    ASSERT_EQ(CountSent(0x150003), 1u);
    // Three words: the NPC, the quest and the answer, which is therefore read at offset 8.
    EXPECT_EQ(client.sent.back().payload.size(), 12u);
    int32_t answer = 0;
    std::memcpy(&answer, client.sent.back().payload.data() + 8, 4);
    EXPECT_EQ(answer, 2);
}

TEST_F(Quests, NpcListsAreBoundedAndClosingIsPerNpc) {
    Payload many;
    many.I32(46001).I32(25);
    // The ids repeat after fourteen, so the first twenty hold 14010 to 14015 twice. The list is
    // cut at twenty by position, and repeated ids are not merged.
    for (int i = 0; i < 25; ++i)
        many.I32(14010 + (i % 14));
    Dispatch(0x150002, 0, many);
    ASSERT_TRUE(gpGameUIWnd->IsNpcDialogOpen());
    EXPECT_EQ(Quset::CurrentNpcTalk().quests.size(), 20u);
    EXPECT_TRUE(gpGameUIWnd->CloseNpcTalk(46003));
    EXPECT_TRUE(gpGameUIWnd->IsNpcDialogOpen()) << "another NPC's id changes nothing";
    gpGameUIWnd->CloseNpcTalk(46001);
    EXPECT_FALSE(gpGameUIWnd->IsNpcDialogOpen());
    Dispatch(0x150002, 0, Payload().I32(46001).I32(-1));
    EXPECT_FALSE(gpGameUIWnd->IsNpcDialogOpen()) << "count -1";
    // The elder's chatter pages run with F11.
    Dispatch(0x150002, 0, Payload().I32(46001).I32(0));
    ASSERT_TRUE(gpGameUIWnd->IsNpcDialogOpen());
    gpGameUIWnd->ShowNpcGossip(46001, -1);
    EXPECT_EQ(Rows("QUEST/LIST").front(), "青石村建在山谷里，已经有三百年了。");
    EXPECT_TRUE(Quset::OnAnswerHotKey(0x7a));
    // 0x7a is F11, which turns to the next page while a row offers one. The last page has a single
    // row and no offer.
    EXPECT_EQ(Rows("QUEST/LIST").size(), 3u) << "two lines and the next row";
    EXPECT_TRUE(Quset::OnAnswerHotKey(0x7a));
    EXPECT_EQ(Rows("QUEST/LIST"), (std::vector<std::string>{"好了，不说了，去忙吧。"}));
}

TEST_F(Quests, TenQuestsBindNineKeysAndTheTenthOnlyShowsItsLabel) {
    Payload p;
    p.I32(46001).I32(10);
    for (int32_t id = 14010; id < 14020; ++id)
        p.I32(id);
    Dispatch(0x150002, 0, p);
    ASSERT_TRUE(gpGameUIWnd->IsNpcDialogOpen());
    const std::vector<std::string> rows = Rows("QUEST/LIST");
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                            [](const std::string& r) { return r.find("村里的杂事10 (F10)") != std::string::npos; }));
    // Key indexes count from 0, so 0 to 8 are F1 to F9. F10 and F11 belong to the dialog's own
    // rows, which is why the tenth quest shows a label but is not bound to its key.
    for (int key = 0; key < 9; ++key)
        EXPECT_NE(Quset::GetAnswerHotKey(key).row, nullptr) << "F" << key + 1;
    EXPECT_FALSE(Quset::OnAnswerHotKey(0x79)) << "the elder keeps no shop for F10";
    EXPECT_TRUE(Quset::OnAnswerHotKey(0x7a)) << "F11 is his chatter";
    EXPECT_EQ(Rows("QUEST/LIST").front(), "青石村建在山谷里，已经有三百年了。");
}

// The keeper's storage row answers F12 through the key map (a key without an action of its own): the storage opens
// with the bag beside it; hiding it ends the talk.
TEST_F(Quests, TheKeepersStorageRowOpensTheStorageAndItsHidingEndsTheTalk) {
    gUIBag.AddPane(FST_BAG); // the bag's page, as the role's capacity makes it
    Dispatch(0x150002, 0, Payload().I32(46003).I32(1).I32(14007));
    ASSERT_TRUE(gpGameUIWnd->IsNpcDialogOpen());
    KeyMapDispatch(VK_F12, 0); // pressed
    KeyMapDispatch(VK_F12, 1); // released: the dialog takes its keys here
    EXPECT_TRUE(gUIStorage.IsVisible());
    EXPECT_TRUE(gUIBag.IsVisible());
    EXPECT_FALSE(Win("QUEST/DLG")->isVisible());
    // The talk goes on while the storage is open, although the dialog's window is hidden. Clearing
    // the frames here ties the one close message to hiding the storage.
    client.sent.clear();
    gUIStorage.Hide();
    EXPECT_EQ(CountSent(0x15000a), 1u);
    EXPECT_FALSE(gpGameUIWnd->IsNpcDialogOpen());
    gUIBag.Hide();
}

TEST_F(Quests, ItemOfferOpensTheQuestView) {
    // The parameter is the item and the payload the quest it offers. No NPC is involved, so
    // confirming answers with 0x14000c and the item's id first.
    Dispatch(0x14000b, 2601, Payload().I32(14004));
    ASSERT_TRUE(gpGameUIWnd->IsNpcDialogOpen());
    EXPECT_TRUE(gpGameUIWnd->m_bItemMode);
    EXPECT_EQ(Rows("QUEST/LIST").front(), "旧地图");
    client.sent.clear();
    gpGameUIWnd->ConfirmNpcOption();
    ASSERT_EQ(CountSent(0x14000c), 1u);
    int32_t first = 0;
    std::memcpy(&first, client.sent.back().payload.data(), 4);
    EXPECT_EQ(first, 2601);
}

} // namespace
