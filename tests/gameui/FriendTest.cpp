// Friends and slavery as the server's messages and the player's clicks drive them: the friend list kept by the
// controller, the five lists of the friend window with their colours, tabs and menus, the request dialog, the add,
// delete and blacklist actions, and the slavery records, communion texts, questions and nickname dialog.
#include "GameUiFixture.h"

#include "gameui/FriendList.h"
#include "gameui/MapMarkers.h"
#include "gameui/SlaveryPanel.h"
#include "gameui/UINoticeBoard.h"
#include "panels/UIQueryChat.h"
#include "ui/UIModule.h"

#include <CEGUI/widgets/MultiColumnList.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace gameuitest;

// Id of the local player. SetUp adds a role with it at index 0, so a friend record whose master is
// kMe counts as a slave of the player.
constexpr int32_t kMe = 1001;

// Short form of a friend record for the tests. They fill it by position, as in {14, "Slave", 0,
// false, 0, 1, kMe, "Pet"}, so a new field belongs at the end, with a default, or the existing
// cases shift.
struct Friend {
    int32_t id;
    const char* name;
    uint8_t type = FRIEND_NORMAL;
    bool online = true;
    int32_t map = 0;
    int32_t line = 1;
    int32_t master = 0;
    const char* nickname = "";
};

// Turns the short form into the record the server sends. Level 12, job 1 and price 300 are the
// same for each record, and the row checks compare with these numbers.
FriendRecord Record(const Friend& f) {
    FriendRecord record;
    record.nId = f.id;
    record.byFriendType = f.type;
    const std::string name = CodePage(f.name);
    // Bounded by the field, and without the terminating zero: the name ends properly only where
    // the rest of the field is already zero.
    std::memcpy(record.szName, name.data(), std::min(name.size(), sizeof record.szName));
    record.cLevel = 12;
    record.cJob = 1;
    record.nPrice = 300;
    record.byOnline = f.online ? 1 : 0;
    record.nMapIndex = f.map;
    record.nLine = f.line;
    record.nMasterId = f.master;
    const std::string nickname = CodePage(f.nickname);
    std::memcpy(record.szNickname, nickname.data(), std::min(nickname.size(), sizeof record.szNickname));
    return record;
}

// The payload is the memory image of the record, so the tests follow the struct's layout and size
// by themselves when it changes.
std::string Bytes(const FriendRecord& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// Packs integers as four bytes each in host order. The string serves as a byte buffer, so zeros
// inside it count: Ints({0}) is four zero bytes, not an empty payload.
std::string Ints(std::initializer_list<int32_t> values) {
    std::string bytes;
    for (int32_t v : values)
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    return bytes;
}

// Builds the player's own slavery record: who owns him, his price, the owner's name and the
// nickname he was given. Both names go through the client's code page and are cut to their fields.
sql_friend_self_t Self(int32_t master, int32_t price, const char* masterName, const char* nickname) {
    sql_friend_self_t self;
    self.nMasterId = master;
    self.nPrice = price;
    const std::string m = CodePage(masterName), n = CodePage(nickname);
    std::memcpy(self.szMasterName, m.data(), std::min(m.size(), sizeof self.szMasterName));
    std::memcpy(self.szNickname, n.data(), std::min(n.size(), sizeof self.szNickname));
    return self;
}

// Fixture for both directions of traffic. Send feeds a server message through the dispatcher,
// while clicks and dialog answers make the client send frames that end up in client.sent. The
// friend vector, window, notice board and dialogs are globals that outlive a single test, which is
// why SetUp and TearDown both reset them.
class FriendTest : public GameUiTest {
protected:
    // The base fixture comes first because the role, the window and the lists need it. The window
    // starts closed on the friends tab with empty lists, so a test that needs it visible calls
    // Open.
    void SetUp() override {
        GameUiTest::SetUp();
        AddRole(kMe, "Me");
        control.m_nRoleIndex = 0;
        if (gpGameUIWnd) gpGameUIWnd->ToggleFriendWindow(1);
        SelectFriendTab(kTabFriends);
        ResetFriendData();
        // Last on purpose: a frame sent while the window was being reset would otherwise be
        // counted by the test.
        client.sent.clear();
    }
    // Friends, window, menus and the nickname dialog are put back while the GUI still exists; the
    // base fixture's TearDown has to stay last.
    void TearDown() override {
        control.m_vecFriends.clear();
        if (gpGameUIWnd) gpGameUIWnd->ToggleFriendWindow(1);
        ResetFriendData();
        HideAllPopupMenus();
        if (CEGUI::Window* dialog = Win("DLG/InputSlaveryName")) dialog->hide();
        GameUiTest::TearDown();
    }

    // Hands a message to the dispatcher as if it had arrived from the server. An empty payload
    // goes in as a null pointer with size 0, so handlers are also tried without any data to read.
    void Send(uint32_t id, int32_t param, const std::string& payload) {
        net.DispatchMsg(id, param, payload.empty() ? nullptr : payload.data(), int32_t(payload.size()));
    }
    // Sends a friend list with a count that matches its records. Tests for a wrong count call Send
    // directly.
    void List(std::initializer_list<Friend> friends) {
        std::string payload;
        for (const Friend& f : friends)
            payload += Bytes(Record(f));
        Send(0x240001, int32_t(friends.size()), payload);
    }
    // Opens the window only if it is hidden, since the same call on a visible window could toggle
    // it shut. Opening also rebuilds the lists, so a test may fill m_vecFriends directly and then
    // call this.
    void Open() {
        if (!Win("DLG/JU")->isVisible()) gpGameUIWnd->ToggleFriendWindow(0);
    }
    // Makes the tab current before selecting, because GetSelectedFriendId reads the list of the
    // current tab. Old selections are cleared so that exactly the given row counts; the row must
    // exist.
    void Select(int32_t tab, uint32_t row) {
        SelectFriendTab(tab);
        auto* list = MultiList(tab);
        list->clearAllSelections();
        list->setItemSelectState(CEGUI::MCLGridRef(row, 0), true);
    }
    // Finds the list widget of a tab. The array is indexed by the kTab constants, so its order
    // must follow theirs, and tab must lie between 0 and 4.
    static CEGUI::MultiColumnList* MultiList(int32_t tab) {
        static const char* const names[5] = {"JU/Panel/leftBK", "JU/Panel/RightBK", "DLG/SlaveryScrollPane",
                                             "DLG/SlaveryOwner", "JU/Panel/Ememy"};
        return dynamic_cast<CEGUI::MultiColumnList*>(Win(names[tab]));
    }
    static std::string CellText(int32_t tab, uint32_t row, uint32_t column) {
        CEGUI::ListboxItem* item = MultiList(tab)->getItemAtGridReference(CEGUI::MCLGridRef(row, column));
        return item ? Utf8(item->getText()) : std::string("<none>");
    }
    // Reads column 0 from top to bottom, so comparing the result checks the sort order as well as
    // the members.
    static std::vector<std::string> Names(int32_t tab) {
        std::vector<std::string> names;
        for (uint32_t row = 0; row < MultiList(tab)->getRowCount(); ++row)
            names.push_back(CellText(tab, row, 0));
        return names;
    }
    // Tests compare this count before and after a message, which shows whether a line was added
    // whatever the chat already held.
    static size_t SystemLines() { return gUIQueryChat.Lines(32).size(); }
    static std::string LastSystemLine() {
        const auto& lines = gUIQueryChat.Lines(32);
        return lines.empty() ? std::string() : Utf8(lines.back());
    }
    // Builds the expected text from the client's own text table, so a reworded entry does not
    // break the tests. They search for it inside the chat line, which may hold more around it.
    static std::string Formatted(int id, std::initializer_list<TextArg> args) {
        return FormatText(GetErrorTextUtf8(id), args);
    }
    // Searches from the newest frame back and returns null if none has the id. The pointer refers
    // into client.sent, so use it before the list is cleared or grows.
    const SentFrame* LastSent(uint32_t id) const {
        for (auto it = client.sent.rbegin(); it != client.sent.rend(); ++it)
            if (it->id == id) return &*it;
        return nullptr;
    }
    // Presses a button of the newest dialog; at least one must be open. In these tests "D" accepts
    // and "X" declines.
    static void Answer(const char* code) { gpGUI->OnDialogButton(gpGUI->GetDialogs().back(), code); }
};

// A right click on a row that is not selected selects it and opens the menu about it, as the mouse gives it.
TEST_F(FriendTest, ARightClickSelectsTheRowUnderThePointer) {
    Open();
    List({{11, "Ann"}, {12, "Bo"}});
    SelectFriendTab(kTabFriends);
    auto* list = MultiList(kTabFriends);
    // With nothing selected beforehand, only the click itself can produce the selection checked at
    // the end.
    list->clearAllSelections();
    ASSERT_EQ(CellText(kTabFriends, 1, 0), "Bo");
    // The render area is measured from the list's own corner and the mouse position from the
    // screen's, so the two are added. One and a half row heights below the top is the middle of
    // the second row, Bo.
    const CEGUI::Rectf area = list->getListRenderArea();
    const CEGUI::Vector2f corner = list->getUnclippedOuterRect().get().getPosition();
    const CEGUI::Vector2f point(corner.d_x + area.left() + 10,
                                corner.d_y + area.top() + list->getHighestRowItemHeight(0) * 1.5f);
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    context.injectMousePosition(point.d_x, point.d_y);
    ASSERT_EQ(context.getWindowContainingMouse(), list) << "the list row is under the pointer";
    context.injectMouseButtonDown(CEGUI::RightButton);
    context.injectMouseButtonUp(CEGUI::RightButton);
    EXPECT_EQ(GetSelectedFriendId(), 12);
    EXPECT_TRUE(Win("Fri/POPUP")->isVisible());
}

// ---- Handlers

TEST_F(FriendTest, ListReturnsAppendInOrderWithoutMerging) {
    // Opened before the messages arrive, so the rows checked below come from the refresh each list
    // message causes and not from opening the window.
    Open();
    List({{11, "Ann"}, {12, "Bo", FRIEND_NORMAL, false}});
    List({{11, "Ann"}});
    EXPECT_EQ(control.m_vecFriends.size(), 3u) << "records are not merged by id";
    // The vector holds Ann, Bo, Ann in order of arrival; only the window moves the offline Bo
    // below both Anns.
    EXPECT_EQ((Names(kTabFriends)), (std::vector<std::string>{"Ann", "Ann", "Bo"})) << "online first";
    // A count of 0 appends nothing but still rebuilds the lists.
    Send(0x240001, 0, Bytes(Record({13, "Cid"})));
    EXPECT_EQ(control.m_vecFriends.size(), 3u);
    // A count beyond the payload takes the whole records only.
    Send(0x240001, 4, Bytes(Record({14, "Dee"})) + std::string(50, '\0'));
    // The message claims four records but holds one and 50 spare bytes, too few for another. Only
    // Dee is added: three records become four.
    ASSERT_EQ(control.m_vecFriends.size(), 4u);
    EXPECT_EQ(control.m_vecFriends.back().nId, 14);
    EXPECT_EQ(MultiList(kTabFriends)->getRowCount(), 4u);
}

// The message parameter is the result of an add. Zero brings a whole record to store; the negative
// codes bring only a name, which is told in the chat or not at all.
TEST_F(FriendTest, AddResults) {
    struct Case {
        int32_t result;
        // For a failed add only the name is sent. The id then serves just to check that no such
        // friend was stored.
        Friend added;
        bool listed;
        int chatText;
    };
    const Case cases[] = {
        {0, {21, "Eve"}, true, 3000811},          {0, {22, "Foe", FRIEND_ENEMY}, true, 0},
        {0, {kMe, "Me", FRIEND_ENEMY}, false, 0}, // the server naming the local player as his own enemy
        {-2, {23, "Gus"}, false, 3000815},        {-4, {24, "Hal"}, false, 3000813},
        {-5, {25, "Ida"}, false, 3000812},        {-7, {26, "Jon"}, false, 0},
    };
    for (const Case& c : cases) {
        const size_t before = SystemLines();
        const size_t listed = control.m_vecFriends.size();
        const std::string payload =
            c.result == 0 ? Bytes(Record(c.added)) : CodePage(c.added.name) + std::string(1, '\0');
        Send(0x240002, c.result, payload);
        // Starts as null so that a lookup that finds nothing leaves it null, which is how an
        // unlisted friend is recognised.
        FriendRecord* found = nullptr;
        control.GetFriendInfo(c.added.id, &found);
        EXPECT_EQ(found != nullptr, c.listed) << c.result << " " << c.added.name;
        EXPECT_EQ(control.m_vecFriends.size(), listed + (c.listed ? 1 : 0));
        if (c.chatText) {
            ASSERT_EQ(SystemLines(), before + 1) << c.added.name;
            EXPECT_NE(LastSystemLine().find(Formatted(c.chatText, {c.added.name})), std::string::npos)
                << LastSystemLine();
        } else {
            EXPECT_EQ(SystemLines(), before) << c.added.name;
        }
    }
    EXPECT_FALSE(pErrorReporter->IsFatal());
    // A success record shorter than a whole record is ignored; a full list is a tip.
    Send(0x240002, 0, Bytes(Record({27, "Kai"})).substr(0, 60));
    // Eve and Foe are the two successful adds of the table; the cut record for Kai must not become
    // a third.
    EXPECT_EQ(control.m_vecFriends.size(), 2u);
    // This result carries no name and goes to the notice board, while the other reported failures
    // go to the chat.
    Send(0x240002, -3, "");
    EXPECT_EQ(Utf8(gUINoticeBoard.LastNotice()), GetErrorTextUtf8(3000814));
}

// Runs the messages that alter a stored friend one after another on the same two records, Ann at
// index 0 and Foe at index 1. Later checks build on earlier changes, so the order of the blocks
// matters.
TEST_F(FriendTest, ChangesOfListedAndUnlistedFriends) {
    List({{11, "Ann", FRIEND_NORMAL, false}, {12, "Foe", FRIEND_ENEMY}});
    Open();
    FriendRecord changed = Record({11, "Ann", FRIEND_NORMAL, false, 101, 2});
    changed.cLevel = 40;
    // The update copies without a refresh: the row shows the old level until the next one.
    Send(0x240004, 11, Bytes(changed));
    EXPECT_EQ(control.m_vecFriends[0].cLevel, 40);
    EXPECT_EQ(CellText(kTabFriends, 0, 1), "12");
    // A record that is too short. Nothing is checked right here; the check for a fatal error at
    // the end covers it, as it does the half pair sent to 0x240007 below.
    Send(0x240004, 11, Bytes(changed).substr(0, 99));

    // Online and offline lines, the enemy's texts by his stored type.
    changed.byOnline = 1;
    // This message copies the record and refreshes too, so the level 40 stored earlier reaches the
    // row only now.
    Send(0x240005, 11, Bytes(changed));
    EXPECT_EQ(CellText(kTabFriends, 0, 1), "40");
    EXPECT_NE(LastSystemLine().find(Formatted(3000819, {"Ann"})), std::string::npos);
    // Going offline brings no record. Name and type come from the stored friend, and Foe being an
    // enemy selects text 3000827.
    Send(0x240006, 12, "");
    EXPECT_EQ(control.m_vecFriends[1].byOnline, 0);
    EXPECT_NE(LastSystemLine().find(Formatted(3000827, {"Foe"})), std::string::npos);

    // The type message: only with dwParam 0.
    Send(0x240007, 5, Ints({11, FRIEND_BLACKLIST}));
    EXPECT_EQ(control.m_vecFriends[0].byFriendType, FRIEND_NORMAL);
    // The type arrives as a full integer but is stored in a byte: 0x104 keeps 0x04, the blacklist
    // type, and drops the rest.
    Send(0x240007, 0, Ints({11, 0x104}));
    EXPECT_EQ(control.m_vecFriends[0].byFriendType, FRIEND_BLACKLIST) << "the low byte";
    EXPECT_EQ(Names(kTabBlacklist), std::vector<std::string>{"Ann"});
    Send(0x240007, 0, Ints({11}));

    // Single values: code 3 job, code 4 level, code 5 nothing but a refresh.
    Send(0x240010, 11, Ints({3, 0x205}));
    Send(0x240010, 11, Ints({4, 41}));
    Send(0x240010, 11, Ints({5, 99}));
    // The job is cut to a byte as well, so 0x205 becomes 5. The 99 sent with code 5 shows up in
    // neither job nor level.
    EXPECT_EQ(control.m_vecFriends[0].cJob, 5);
    EXPECT_EQ(control.m_vecFriends[0].cLevel, 41);

    // Map sync: unlisted ids skipped, the rest applied; a trailing half pair ignored.
    Send(0x24001b, 0, Ints({99, 7, 12, 101, 11}));
    // The five integers read as the pair 99 and 7, which is skipped, the pair 12 and 101, which
    // moves Foe to map 101, and a lone 11 without a map. An unlisted id must not stop the pairs
    // after it.
    EXPECT_EQ(control.m_vecFriends[1].nMapIndex, 101);

    // Unlisted ids change nothing.
    const size_t lines = SystemLines();
    // The record is complete and valid, yet an online message must not add a friend; only the list
    // and add messages do.
    Send(0x240005, 77, Bytes(Record({77, "Zed"})));
    Send(0x240006, 77, "");
    Send(0x240010, 77, Ints({4, 1}));
    Send(0x240009, 77, "");
    EXPECT_EQ(SystemLines(), lines);
    EXPECT_EQ(control.m_vecFriends.size(), 2u);

    // Delete needs a positive id.
    Send(0x240009, 0, "");
    Send(0x240009, 11, "");
    // Id 0 removed nothing and id 11 removed Ann, so Foe moves up to index 0.
    ASSERT_EQ(control.m_vecFriends.size(), 1u);
    EXPECT_EQ(control.m_vecFriends[0].nId, 12);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(FriendTest, RequestsAreAskedOnceAndAnswered) {
    List({{11, "Ann"}});
    // Builds a request of 25 bytes: two integers, then the name in a zero-padded field of 17. The
    // requester travels as the message parameter, and the id in the payload is passed separately.
    auto request = [&](int32_t requester, int32_t listedId, const char* name) {
        std::string payload = Ints({listedId, 0}) + CodePage(name);
        payload.resize(25, '\0');
        Send(0x24000d, requester, payload);
    };
    // This counter grows with each dialog opened and does not fall when one is answered, so the
    // checks below add up from this start value.
    const int32_t dialogs = gpGUI->GetDialogCounter();
    request(50, 50, "Neu");
    request(50, 50, "Neu");
    ASSERT_EQ(gpGUI->GetDialogCounter(), dialogs + 1) << "the same requester again is ignored while asked";
    EXPECT_NE(Utf8(gpGUI->GetDialogs().back()->getChild(0)->getText()).size(), 0u);
    Answer("D");
    ASSERT_NE(LastSent(0x24000e), nullptr);
    EXPECT_EQ(LastSent(0x24000e)->param, 50);
    // Accepting answers 0 and declining answers -1; the frame's parameter names the requester.
    EXPECT_EQ(LastSent(0x24000e)->payload, Ints({0}));

    // A listed friend asking again gets no dialog, and stays the pending requester.
    request(11, 11, "Ann");
    EXPECT_EQ(gpGUI->GetDialogCounter(), dialogs + 1);
    request(11, 11, "Ann");
    request(60, 60, "Ott");
    // Neither of Ann's two requests moved the counter; only Ott's did, from one to two.
    EXPECT_EQ(gpGUI->GetDialogCounter(), dialogs + 2);
    Answer("X");
    EXPECT_EQ(LastSent(0x24000e)->param, 60);
    EXPECT_EQ(LastSent(0x24000e)->payload, Ints({-1}));
    // Answered: the same player may ask again.
    request(60, 60, "Ott");
    EXPECT_EQ(gpGUI->GetDialogCounter(), dialogs + 3);
    Answer("X");
    // One answer to player 50 and two to player 60. Ann's requests were never asked, so they sent
    // none.
    EXPECT_EQ(CountSent(0x24000e), 3u);
}

// A hint holds a kind and a value, and the friend's id is the message parameter. Kind 2 names a
// job; an unknown kind, an id not in the data or a missing value shows nothing.
TEST_F(FriendTest, HintsShowOnTheNoticeBoardOnlyForKnownThings) {
    List({{11, "Ann"}});
    Send(0x240011, 11, Ints({2, 1}));
    EXPECT_EQ(Utf8(gUINoticeBoard.LastNotice()), Formatted(3000822, {"Ann", GetJobName(1)}));
    EXPECT_EQ(Utf8(gUINoticeBoard.LastColour()), "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF");
    // Taken after the one valid hint, so the four bad ones below must leave it unchanged.
    const int shown = gUINoticeBoard.ShownCount();
    Send(0x240011, 11, Ints({1, 999999})); // no such item
    Send(0x240011, 11, Ints({3, 999999})); // no such quest
    Send(0x240011, 11, Ints({9, 1}));
    Send(0x240011, 11, Ints({2}));
    EXPECT_EQ(gUINoticeBoard.ShownCount(), shown);
    Send(0x240011, 77, Ints({2, 2}));
    // An unlisted friend does not suppress the hint; his name is filled in as empty.
    EXPECT_EQ(Utf8(gUINoticeBoard.LastNotice()), Formatted(3000822, {"", GetJobName(2)})) << "unlisted: no name";
}

// ---- Window

TEST_F(FriendTest, ListsRowsAndColours) {
    // The vector is set directly, without messages, and Open builds the rows from it. Later lines
    // use index 3 for Slave and index 4 for Boss.
    control.m_vecFriends = {
        Record({11, "Off", FRIEND_NORMAL, false}), Record({12, "Both", FRIEND_NORMAL | FRIEND_ENEMY, true, 101, 2}),
        Record({13, "Black", FRIEND_BLACKLIST, true}), Record({14, "Slave", 0, false, 0, 1, kMe, "Pet"}),
        Record({15, "Boss", FRIEND_NORMAL, true})};
    control.m_vecFriends[3].nSlaveCommunion = 3;
    Open();
    // Both and Boss are online and keep their order in the vector; Off is offline and goes last.
    // Slave has type 0, so he is in none of the lists chosen by type, only in the slave list
    // through his master.
    EXPECT_EQ((Names(kTabFriends)), (std::vector<std::string>{"Both", "Boss", "Off"}));
    EXPECT_EQ(Names(kTabEnemies), std::vector<std::string>{"Both"}) << "bits 1 and 8: in both lists";
    EXPECT_EQ(Names(kTabBlacklist), std::vector<std::string>{"Black"});
    EXPECT_EQ(Names(kTabSlaves), std::vector<std::string>{"Slave"});
    EXPECT_TRUE(Names(kTabMaster).empty()) << "no master";

    std::string village;
    GetMapNameByIndex(101, village);
    EXPECT_EQ(CellText(kTabFriends, 0, 4), village + "(2" + GetErrorTextUtf8(3000828) + ")");
    EXPECT_EQ(CellText(kTabFriends, 1, 4), "") << "no map";
    EXPECT_EQ(CellText(kTabFriends, 0, 1), "12");
    EXPECT_EQ(CellText(kTabFriends, 0, 2), GetJobName(1));
    EXPECT_EQ(CellText(kTabFriends, 0, 3), "300");

    // Reads the colour of the name cell. The cast is unchecked and relies on the rows being made
    // of text items.
    auto colour = [](int32_t tab, uint32_t row) {
        auto* item =
            static_cast<CEGUI::ListboxTextItem*>(MultiList(tab)->getItemAtGridReference(CEGUI::MCLGridRef(row, 0)));
        return item->getTextColours().d_top_left;
    };
    const CEGUI::Colour white(1, 1, 1, 0.8f), red(1, 70 / 255.0f, 70 / 255.0f, 0.8f);
    EXPECT_EQ(colour(kTabFriends, 0), white);
    // Row 2 is Off, the offline friend. Black is online and still red, so on the blacklist the
    // colour does not depend on being online.
    EXPECT_EQ(colour(kTabFriends, 2), red);
    EXPECT_EQ(colour(kTabBlacklist, 0), red) << "the blacklist is always light red";

    std::string title, content;
    ASSERT_TRUE(ReadCommunionText(3, title, content));
    EXPECT_EQ(CellText(kTabSlaves, 0, 1), "Pet");
    EXPECT_EQ(CellText(kTabSlaves, 0, 3), title);

    // The master row: the own record names a listed player.
    control.m_stFriendSelf = Self(15, 900, "Boss", "Kid");
    control.m_vecFriends[4].nPrice = 450;
    std::memcpy(control.m_vecFriends[4].szNickname, "Kid", 4);
    // Direct changes to the vector or to the own record reach the rows only through a refresh.
    RefreshFriendWindow();
    ASSERT_EQ(Names(kTabMaster), std::vector<std::string>{"Boss"});
    EXPECT_EQ(CellText(kTabMaster, 0, 1), "Kid");
    // The price comes from Boss's friend record, 450, and not from the own record, which says 900.
    EXPECT_EQ(CellText(kTabMaster, 0, 2), "450");

    // Selection follows the current tab.
    Select(kTabEnemies, 0);
    // Row 0 of the enemies is Both, id 12. After the switch to the friends tab with its selection
    // cleared, the id is 0, so the enemy selection no longer counts.
    EXPECT_EQ(GetSelectedFriendId(), 12);
    SelectFriendTab(kTabFriends);
    MultiList(kTabFriends)->clearAllSelections();
    EXPECT_EQ(GetSelectedFriendId(), 0);
    // The button of the current tab is disabled, which marks it as the active one; those of other
    // tabs stay clickable.
    EXPECT_TRUE(Win("JU/HY")->isDisabled());
    EXPECT_FALSE(Win("JU/Enemy")->isDisabled());
}

TEST_F(FriendTest, OpeningAsksForMapsEachTimeClosingSendsNothing) {
    Click("BTN/SYS/JY");
    EXPECT_TRUE(Win("DLG/JU")->isVisible());
    Click("BTN/SYS/JY");
    EXPECT_FALSE(Win("DLG/JU")->isVisible());
    Click("BTN/SYS/JY");
    // Three clicks open, close and open again, so two requests for the maps go out.
    EXPECT_EQ(CountSent(0x24001b), 2u);
    EXPECT_TRUE(UIModuleManager::OnEscape()) << "stacked: Escape closes it";
    EXPECT_FALSE(Win("DLG/JU")->isVisible());
    EXPECT_EQ(CountSent(0x24001b), 2u);
}

// Checks both context menus for each tab without a friend selected. Visibility and the disabled
// state are listed apart, since an entry can be hidden and disabled at once, as Fri/HMD is on the
// enemies tab.
TEST_F(FriendTest, PopupStatesPerTab) {
    struct Case {
        int32_t tab;
        const char* menu;
        std::vector<const char*> shown, hidden, enabled, disabled;
    };
    const Case cases[] = {
        {kTabFriends,
         "Fri/POPUP",
         {"Fri/CK", "Fri/CKPET", "Fri/HMD", "Fri/BUY"},
         {"Fri/JWHY"},
         {"Fri/HMD"},
         {"Fri/YQRH"}},
        {kTabBlacklist,
         "Fri/POPUP",
         {"Fri/CK", "Fri/CKPET", "Fri/JWHY", "Fri/BUY"},
         {"Fri/HMD"},
         {"Fri/HMD", "Fri/JWHY"},
         {}},
        {kTabEnemies, "Fri/POPUP", {"Fri/CK", "Fri/CKPET", "Fri/JWHY"}, {"Fri/HMD", "Fri/BUY"}, {}, {"Fri/HMD"}},
        {kTabSlaves, "Sla/POPUP", {"Sla/xgnc", "Sla/sf"}, {"Sla/ss"}, {}, {}},
        {kTabMaster, "Sla/POPUP", {"Sla/ss"}, {"Sla/xgnc", "Sla/sf"}, {}, {}},
    };
    for (const Case& c : cases) {
        // Three tabs share the friend menu, so it is closed first; otherwise a menu left over from
        // the previous case could satisfy the check.
        HideFriendPopups();
        SelectFriendTab(c.tab);
        ShowFriendPopup(CEGUI::Vector2f(120, 90));
        EXPECT_TRUE(Win(c.menu)->isVisible()) << c.tab;
        EXPECT_FLOAT_EQ(Win(c.menu)->getXPosition().d_offset, 120.0f);
        for (const char* name : c.shown)
            EXPECT_TRUE(Win(name)->isVisible()) << c.tab << " " << name;
        for (const char* name : c.hidden)
            EXPECT_FALSE(Win(name)->isVisible()) << c.tab << " " << name;
        for (const char* name : c.enabled)
            EXPECT_FALSE(Win(name)->isDisabled()) << c.tab << " " << name;
        for (const char* name : c.disabled)
            EXPECT_TRUE(Win(name)->isDisabled()) << c.tab << " " << name;
        // The shown entries follow one another from the top without a blank row; the menu ends below the last.
        float bottom = 0;
        for (size_t i = 0; i < Win(c.menu)->getChildCount(); ++i) {
            CEGUI::Window* entry = Win(c.menu)->getChildAtIdx(i);
            // Auto windows are parts CEGUI makes for the menu itself, not entries, and hidden
            // entries must not take up room.
            if (entry->isAutoWindow() || !entry->isVisible()) continue;
            const float top = entry->getYPosition().d_offset;
            // The first visible entry has none above it to compare with. After that, an entry
            // ending at 22, for example, must be followed by one starting at 24.
            if (bottom > 0) {
                EXPECT_FLOAT_EQ(top, bottom + 2) << c.tab << " " << entry->getName();
            }
            bottom = top + entry->getPixelSize().d_height;
        }
        EXPECT_FLOAT_EQ(Win(c.menu)->getPixelSize().d_height, bottom + 2) << c.tab;
    }
    HideFriendPopups();
    EXPECT_FALSE(Win("Fri/POPUP")->isVisible());
    EXPECT_FALSE(Win("Sla/POPUP")->isVisible());
}

TEST_F(FriendTest, AddSources) {
    // The name box: GBK, cut at a character boundary within 16 bytes, in a zeroed 17-byte field.
    Win("EDT/CZK")->setText(ui::Utf8String("一二三四五六七八九"));
    Click("JU/JHY/JY");
    ASSERT_EQ(CountSent(0x24000d), 1u);
    // Nine characters take 18 bytes in the code page. The cut at 16 leaves eight whole characters,
    // and the 17th byte of the field stays zero.
    std::string field = CodePage("一二三四五六七八");
    field.resize(17, '\0');
    EXPECT_EQ(LastSent(0x24000d)->payload, field);
    // A request by name has parameter 0; a request by id carries the id there instead.
    EXPECT_EQ(LastSent(0x24000d)->param, 0);
    EXPECT_TRUE(Win("EDT/CZK")->getText().empty());
    Click("JU/JHY/JY");
    EXPECT_EQ(CountSent(0x24000d), 1u) << "an empty box sends nothing";

    struct IdCase {
        const char* text;
        int32_t sent;
    };
    // The whole text must be a positive number that fits 32 bits: "12x" is not read as 12, and the
    // eleven digits are refused, not wrapped.
    const IdCase ids[] = {{"0", 0}, {"-3", 0}, {"abc", 0}, {"12x", 0}, {"99999999999", 0}, {"42", 42}};
    for (const IdCase& c : ids) {
        client.sent.clear();
        Win("EDT/CZK1")->setText(c.text);
        Click("JU/JHY/JY1");
        EXPECT_EQ(CountSent(0x24000d), c.sent ? 1u : 0u) << c.text;
        if (c.sent) EXPECT_EQ(LastSent(0x24000d)->param, c.sent);
        // The box is emptied after refused input too, not only after a request went out.
        EXPECT_TRUE(Win("EDT/CZK1")->getText().empty()) << c.text;
    }

    // The friend menu's add: a new request on the friends tab, a type change on the blacklist.
    control.m_vecFriends = {Record({11, "Ann"}), Record({13, "Black", FRIEND_BLACKLIST})};
    Open();
    client.sent.clear();
    Select(kTabFriends, 0);
    // The click goes straight to the entry without opening the menu, so it works although this
    // entry is hidden on the friends tab.
    Click("Fri/JWHY");
    ASSERT_EQ(CountSent(0x24000d), 1u);
    EXPECT_EQ(LastSent(0x24000d)->param, 11);
    Select(kTabBlacklist, 0);
    Click("Fri/JWHY");
    ASSERT_EQ(CountSent(0x240007), 1u);
    EXPECT_EQ(LastSent(0x240007)->param, 13);
    EXPECT_EQ(LastSent(0x240007)->payload, Ints({FRIEND_NORMAL}));
}

// Both actions affect another player, so each asks in a dialog first and sends its frame only once
// that is accepted.
TEST_F(FriendTest, DeleteAndBlacklistAskFirst) {
    control.m_vecFriends = {Record({11, "Ann"})};
    Open();
    const int32_t dialogs = gpGUI->GetDialogCounter();
    Click("JU/SCHY");
    EXPECT_EQ(gpGUI->GetDialogCounter(), dialogs) << "nothing selected";
    Select(kTabFriends, 0);
    Click("JU/SCHY");
    Answer("X");
    EXPECT_EQ(CountSent(0x240009), 0u);
    Click("JU/SCHY");
    Answer("D");
    ASSERT_EQ(CountSent(0x240009), 1u);
    EXPECT_EQ(LastSent(0x240009)->param, 11);
    // Ann is still selected here: an accepted delete only sends the request, and the friend stays
    // listed until the server's own delete message arrives.
    Click("Fri/HMD");
    Answer("D");
    ASSERT_EQ(CountSent(0x240007), 1u);
    EXPECT_EQ(LastSent(0x240007)->payload, Ints({FRIEND_BLACKLIST}));
}

// Two separate resets: ResetFriendData empties the lists of the window, ResetLocalCharData the
// controller's friend vector.
TEST_F(FriendTest, ResetEmptiesTheListsAndTheControllerTheFriends) {
    List({{11, "Ann"}});
    Open();
    EXPECT_EQ(MultiList(kTabFriends)->getRowCount(), 1u);
    EXPECT_TRUE(ResetFriendData());
    EXPECT_EQ(MultiList(kTabFriends)->getRowCount(), 0u);
    control.ResetLocalCharData();
    EXPECT_TRUE(control.m_vecFriends.empty());
}

// ---- Slavery

TEST_F(FriendTest, SlaveryRecordsAndWhatIsTold) {
    // Ann starts without a master, so the first case is a real change of owner. The cases run in
    // order, and each depends on the master left by the one before.
    control.m_vecFriends = {Record({11, "Ann"})};
    auto apply = [&](uint32_t id, int32_t target, const sql_friend_self_t& self) {
        Send(id, target, std::string(reinterpret_cast<const char*>(&self), sizeof self));
    };
    struct Case {
        uint32_t id;
        int32_t target;
        int32_t master;
        int chatText; // 0: no line
    };
    const Case cases[] = {
        {0x240015, 11, kMe, 3001501}, // bought: the master changes
        {0x240015, 11, kMe, 0},       // the same master again: nothing told
        {0x240015, 11, 0, 3001506},   // freed
        {0x240015, 11, 0, 3001506},   // and told each time
        {0x24001a, 0, 11, 0},         // the own record never tells
        {0x240015, 77, kMe, 0},       // not listed: ignored
    };
    for (const Case& c : cases) {
        const size_t lines = SystemLines();
        // The price follows from the master, so the final checks can tell which record was kept:
        // 500 for no master, 511 for master 11 and 1501 for the player.
        apply(c.id, c.target, Self(c.master, 500 + c.master, c.master == kMe ? "Me" : "Ann", "Pup"));
        EXPECT_EQ(SystemLines(), lines + (c.chatText ? 1 : 0)) << c.id << " " << c.master;
        if (c.chatText == 3001501)
            EXPECT_NE(LastSystemLine().find(Formatted(3001501, {"Ann", "Me"})), std::string::npos) << LastSystemLine();
        if (c.chatText == 3001506)
            EXPECT_NE(LastSystemLine().find(Formatted(3001506, {"Ann"})), std::string::npos) << LastSystemLine();
    }
    EXPECT_EQ(control.m_vecFriends[0].nMasterId, 0);
    // From the last record that applied to Ann, where the master was 0. The later one for player
    // 77 would have brought 1501.
    EXPECT_EQ(control.m_vecFriends[0].nPrice, 500);
    EXPECT_STREQ(control.m_vecFriends[0].szNickname, "Pup");
    EXPECT_EQ(control.m_stFriendSelf.nMasterId, 11);
    EXPECT_EQ(control.m_stFriendSelf.nPrice, 511);
    // A record of another size is dropped.
    Send(0x24001a, 0, std::string(60, '\1'));
    EXPECT_EQ(control.m_stFriendSelf.nMasterId, 11);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(FriendTest, CommunionTextsFillTheirNames) {
    // Sets up both sides of slavery: Ann belongs to the player, and the player belongs to Boss.
    control.m_vecFriends = {Record({11, "Ann", FRIEND_NORMAL, true, 0, 1, kMe}), Record({15, "Boss"})};
    std::memcpy(control.m_vecFriends[0].szMasterName, "Me", 3);
    control.m_stFriendSelf = Self(15, 0, "Boss", "");
    struct Case {
        uint32_t id;
        int32_t player;
        int32_t communion;
        const char* expected;
    };
    const Case cases[] = {
        {0x240016, 11, 3, "Me 赏了 Ann 一碗热汤。"},     // to his slave
        {0x240017, 11, 1, "Ann 向主人 Me 恭敬地请安。"}, // from his slave
        {0x240017, kMe, 2, "Me 为主人 Boss 捶了捶背。"}, // the local player as the slave
        {0x240016, 11, 5, "主人向你问好。"},             // no names in it: unchanged
        {0x240016, 77, 4, " 把  叫到跟前训了几句。"},    // not listed: told with empty names
    };
    for (const Case& c : cases) {
        Send(c.id, c.player, Ints({c.communion}));
        // The names replace placeholders in the text, so both the wording and the order of master
        // and slave are checked.
        EXPECT_NE(LastSystemLine().find(c.expected), std::string::npos) << LastSystemLine();
    }
    // Ann was sent communion 3 and then 5, and the later one stays. What she sent to her master is
    // kept in a field of its own.
    EXPECT_EQ(control.m_vecFriends[0].nSlaveCommunion, 5);
    EXPECT_EQ(control.m_vecFriends[0].nMasterCommunion, 1);
    const size_t lines = SystemLines();
    Send(0x240016, 11, Ints({999})); // not in the data
    Send(0x240016, 11, "");          // too short
    EXPECT_EQ(SystemLines(), lines);

    // The name notices: the friend's name for %1, the payload's for %2; only for listed friends, only 21 bytes.
    std::string payload = Ints({3}) + CodePage("Kid");
    // Four bytes of text id and a name field of 17 make the 21 bytes these two notices require.
    payload.resize(21, '\0');
    Send(0x24001d, 11, payload);
    EXPECT_NE(LastSystemLine().find("Ann 赏了 Kid 一碗热汤。"), std::string::npos) << LastSystemLine();
    Send(0x24001e, 77, payload);
    Send(0x24001e, 11, payload.substr(0, 20));
    // Only the first notice added a line: the second was for an unlisted friend, and the third was
    // one byte short.
    EXPECT_EQ(SystemLines(), lines + 1);

    // The release notice: its text by flag.
    Send(0x24001c, 1, Ints({11}));
    EXPECT_NE(LastSystemLine().find(Formatted(3001509, {"Ann"})), std::string::npos);
    Send(0x24001c, 0, Ints({11}));
    EXPECT_NE(LastSystemLine().find(Formatted(3001508, {"Ann"})), std::string::npos);
}

TEST_F(FriendTest, QuestionsAndMenuRequests) {
    control.m_vecFriends = {Record({11, "Ann"}), Record({14, "Slave", 0, true, 0, 1, kMe})};
    control.m_vecFriends[0].nPrice = 320;
    const int32_t dialogs = gpGUI->GetDialogCounter();
    Send(0x240018, 77, Ints({100}));
    EXPECT_EQ(gpGUI->GetDialogCounter(), dialogs) << "not listed: no question";
    Send(0x240018, 11, Ints({100}));
    Answer("D");
    ASSERT_NE(LastSent(0x240019), nullptr);
    // Accepting the question about Ann sends 0x240019 with her id and no payload, the same message
    // that releasing a slave sends at the end of this test.
    EXPECT_EQ(LastSent(0x240019)->param, 11);
    EXPECT_TRUE(LastSent(0x240019)->payload.empty());

    Open();
    // Buying a friend sends his price; a friend gone before the answer is not bought.
    Select(kTabFriends, 0);
    Click("Fri/BUY");
    Answer("D");
    ASSERT_EQ(CountSent(0x240012), 1u);
    // The price sent is the one in the friend's record, 320, so the server is told which price the
    // player accepted.
    EXPECT_EQ(LastSent(0x240012)->payload, Ints({320}));
    Click("Fri/BUY");
    // Removes Ann while the dialog is open. The answer has to look her up again by id, so
    // accepting must send nothing.
    control.m_vecFriends.erase(control.m_vecFriends.begin());
    Answer("D");
    EXPECT_EQ(CountSent(0x240012), 1u);

    // Buying oneself free needs no selection and sends dwParam 0.
    RefreshFriendWindow();
    SelectFriendTab(kTabMaster);
    Click("Sla/ss");
    Answer("D");
    ASSERT_EQ(CountSent(0x240014), 1u);
    EXPECT_EQ(LastSent(0x240014)->param, 0);

    // Communion: to the master only the text id goes out; to a slave his id and the text id.
    control.m_stFriendSelf = Self(14, 0, "Slave", "");
    RefreshFriendWindow();
    Select(kTabMaster, 0);
    Click("Sla/hd");
    ASSERT_EQ(CountSent(0x240017), 1u);
    const int32_t toMaster = LastSent(0x240017)->param;
    // The client picks one of several texts, so the test accepts the whole range: 1 or 2 towards
    // the master, 3 to 5 towards a slave.
    EXPECT_TRUE(toMaster == 1 || toMaster == 2) << toMaster;
    EXPECT_TRUE(LastSent(0x240017)->payload.empty());
    Select(kTabSlaves, 0);
    Click("Sla/hd");
    ASSERT_EQ(CountSent(0x240016), 1u);
    EXPECT_EQ(LastSent(0x240016)->param, 14);
    int32_t toSlave = 0;
    // The payload is a byte string, so the id is copied out and not read through a cast pointer,
    // which would depend on alignment.
    std::memcpy(&toSlave, LastSent(0x240016)->payload.data(), 4);
    EXPECT_TRUE(toSlave >= 3 && toSlave <= 5) << toSlave;
    // A data file without the communion table: nothing is sent and the client goes on.
    UseSlaveryFileForTest("./media/EquipMakeInfo.dc");
    Click("Sla/hd");
    UseSlaveryFileForTest("");
    EXPECT_EQ(CountSent(0x240016), 1u);
    EXPECT_FALSE(pErrorReporter->IsFatal());

    // Releasing the selected slave.
    Click("Sla/sf");
    Answer("D");
    // The slave selected for the communion above is still selected, so the release goes to 14.
    EXPECT_EQ(LastSent(0x240019)->param, 14);
}

TEST_F(FriendTest, NicknameDialog) {
    control.m_vecFriends = {Record({14, "Slave", 0, true, 0, 1, kMe})};
    Open();
    Select(kTabSlaves, 0);
    Click("Sla/xgnc");
    ASSERT_TRUE(Win("DLG/InputSlaveryName")->isVisible());
    struct Case {
        const char* text;
        const char* sent; // null: refused with tip 3000348
    };
    const Case cases[] = {
        {"", nullptr},
        {"小狗", "小狗"},
        {"一二三四五六七八九", "一二三四五六七八"}, // cut at a character boundary within 16 bytes
    };
    for (const Case& c : cases) {
        client.sent.clear();
        // A successful entry hides the dialog, so it is shown again for each case.
        Win("DLG/InputSlaveryName")->show();
        Win("DLG/Input/edt")->setText(ui::Utf8String(c.text));
        Click("DLG/Input/OK");
        if (!c.sent) {
            EXPECT_EQ(CountSent(0x240013), 0u) << c.text;
            EXPECT_EQ(Utf8(gUINoticeBoard.LastNotice()), GetErrorTextUtf8(3000348));
            EXPECT_TRUE(Win("DLG/InputSlaveryName")->isVisible());
            continue;
        }
        ASSERT_EQ(CountSent(0x240013), 1u) << c.text;
        EXPECT_EQ(LastSent(0x240013)->param, 14);
        // The length follows the name: two characters give 4 bytes and a zero, the longest name 16
        // and a zero. This differs from the padded name field of a friend request.
        EXPECT_EQ(LastSent(0x240013)->payload, CodePage(c.sent) + std::string(1, '\0')) << "with its zero";
        EXPECT_FALSE(Win("DLG/InputSlaveryName")->isVisible());
    }
    // Without a selection nothing goes out and the dialog stays.
    MultiList(kTabSlaves)->clearAllSelections();
    Win("DLG/InputSlaveryName")->show();
    client.sent.clear();
    Click("DLG/Input/OK");
    // The nickname goes to the slave selected in the list when OK is pressed, so without a
    // selection there is nobody to send it to.
    EXPECT_EQ(CountSent(0x240013), 0u);
    EXPECT_TRUE(Win("DLG/InputSlaveryName")->isVisible());
    Click("DLG/Input/Cancel");
    EXPECT_FALSE(Win("DLG/InputSlaveryName")->isVisible());
}

} // namespace
namespace {

// The friend window is on top too: the menu opened over it takes the click on its entry.
TEST_F(FriendTest, TheMenuTakesClicksOverTheWindow) {
    // Unlike the tests that click an entry by name, this one sends real mouse messages, so the GUI
    // must itself find the topmost window under the pointer.
    control.m_vecFriends = {Record({11, "Ann"})};
    Open();
    Select(kTabFriends, 0);
    ShowFriendPopup(CEGUI::Vector2f(600, 300));
    const CEGUI::Rectf area = Win("Fri/HMD")->getUnclippedOuterRect().get();
    // Takes the middle of the entry and packs it as Windows does, x in the low word and y in the
    // high word.
    const LPARAM where = MAKELPARAM(int(area.left() + area.getWidth() / 2), int(area.top() + area.getHeight() / 2));
    const int32_t dialogs = gpGUI->GetDialogCounter();
    // The move comes first so that the pointer is already over the entry when the button goes
    // down.
    gpGUI->HandleWindowMessage(WM_MOUSEMOVE, 0, where);
    gpGUI->HandleWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, where);
    gpGUI->HandleWindowMessage(WM_LBUTTONUP, 0, where);
    EXPECT_EQ(gpGUI->GetDialogCounter(), dialogs + 1) << "the blacklist question";
    // The click that chose the entry must also close the menu.
    EXPECT_FALSE(Win("Fri/POPUP")->isVisible());
}

} // namespace
