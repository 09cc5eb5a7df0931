// The adventure notes over the interface and a real scene: the category tree of the sample Adventnote.dc, the notes
// and titles of a category, wearing and taking off a title, and the titles over the players' heads from the server's
// messages.
#include "SceneUiFixture.h"

#include "gameui/Adventure.h"
#include "panels/UIQueryChat.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <typeinfo>

namespace {

using namespace gameuitest;

// Drives the global adventure panel through list selections, button clicks and dispatched
// messages, then checks the list rows, the frames sent and the title over a player. Login plays
// the first half of a login, the record and then the list of owned ids, and the later answers are
// dispatched by each test itself. Because the panel outlives a test, SetUp resets it and TearDown
// resets it again, hides it and closes its open types. Rows are addressed by index, so a test has
// to know which types are open at that moment.
class Adventure : public SceneUiTest {
protected:
    void SetUp() override {
        SceneUiTest::SetUp();
        // A skip inside the base SetUp returns only from the base, so this function has to leave
        // by itself before it uses the scene.
        if (IsSkipped()) return;
        player = dynamic_cast<CPlayer*>(me.get());
        ASSERT_NE(player, nullptr);
        // Login writes the worn title and the show flag into this record, so it has to exist
        // before any test calls it.
        control.m_stMyCharInfo = new MyCharInfo();
        gUIAdvent.OnReset();
        gUIAdvent.m_nShowTitle = 1;
        // The tests count sent frames from zero, so whatever the set-up sent is dropped.
        client.sent.clear();
    }
    void TearDown() override {
        gUIAdvent.OnReset();
        gUIAdvent.Hide();
        // The loop runs over a copy, so toggling a type cannot disturb the iteration. Only open
        // types are toggled, as a toggle would open a closed one.
        for (const auto& type : std::vector<UIAdvent::Type>(gUIAdvent.Types()))
            if (type.expanded) gUIAdvent.ToggleType(type.id);
        SceneUiTest::TearDown();
    }
    static CEGUI::Listbox* List(const char* name) { return static_cast<CEGUI::Listbox*>(Win(name)); }
    static std::vector<std::string> Rows(const char* name) {
        std::vector<std::string> rows;
        CEGUI::Listbox* list = List(name);
        for (size_t i = 0; i < list->getItemCount(); ++i) {
            CEGUI::ListboxItem* item = list->getListboxItemFromIndex(i);
            // A rich-text row gives its line with the picture and colour codes still in it, which
            // the title test compares; other rows have only their plain text.
            auto* rich = dynamic_cast<CEGUIListboxRichTextItem*>(item);
            rows.push_back(Utf8(rich ? rich->GetRichText() : item->getText()));
        }
        return rows;
    }
    void Select(const char* name, size_t index) {
        CEGUI::Listbox* list = List(name);
        // A list reports a selection change only when an item's state really changes. Clearing
        // first lets a row that is already selected count as chosen again.
        list->clearAllSelections();
        list->setItemSelectState(index, true);
    }
    // The initial list the server sends at login, after the character record.
    void Login(std::initializer_list<int32_t> notes, int32_t worn, uint8_t show) {
        control.m_stMyCharInfo->nAdventValue = worn;
        control.m_stMyCharInfo->byAdventFlag = show;
        std::vector<int32_t> ids(notes);
        // The message carries nothing but the ids, four bytes each, so the length is 8 for two
        // titles and 0 for an empty list.
        net.DispatchMsg(0x100018, 0, reinterpret_cast<const char*>(ids.data()), int32_t(ids.size() * 4));
    }

    CPlayer* player = nullptr;
};

TEST_F(Adventure, TypesOpenAndCloseTheirSubTypesAndHeadersLeaveTheNotes) {
    gUIAdvent.Show();
    EXPECT_EQ(Rows("Adventure/TypeList"), (std::vector<std::string>{"+ 称号", "+ 冒险", "+ 传闻"}));
    gUIAdvent.ChooseCategory(21);
    const std::vector<std::string> notes = Rows("Adventure/TitleList");
    // With an empty list the later comparison would hold even if a header click had wiped the
    // notes.
    ASSERT_FALSE(notes.empty());

    Select("Adventure/TypeList", 0);
    EXPECT_EQ(Rows("Adventure/TypeList"),
              (std::vector<std::string>{"- 称号", "江湖称号", "节日称号", "+ 冒险", "+ 传闻"}));
    // A sub-type's row carries the sub-type's own id. With the first type open, row 0 is its
    // header and rows 1 and 2 are its sub-types.
    EXPECT_EQ(int32_t(List("Adventure/TypeList")->getListboxItemFromIndex(2)->getID()), 12);
    EXPECT_EQ(Rows("Adventure/TitleList"), notes) << "a header never changes the notes";
    // A type without sub-types opens to its header alone.
    Select("Adventure/TypeList", 4);
    // Row 4 was the third header: the open first type takes rows 0 to 2 and the second header row
    // 3.
    EXPECT_EQ(Rows("Adventure/TypeList").back(), "- 传闻");
    // Closing gives the sub-types back to the end of the pool.
    Select("Adventure/TypeList", 0);
    // Each type keeps its own open state: the third stays open while the first closes.
    EXPECT_EQ(Rows("Adventure/TypeList"), (std::vector<std::string>{"+ 称号", "+ 冒险", "- 传闻"}));
    EXPECT_EQ(gUIAdvent.Pool().back().name, CEGUI::String(reinterpret_cast<const CEGUI::utf8*>("节日称号")));
}

TEST_F(Adventure, NotesSplitTheirDescriptionsAtTheLineMarker) {
    gUIAdvent.FillTitleList(21);
    // 7101 has two markers (three lines), 7102 none (one line).
    EXPECT_EQ(Rows("Adventure/TitleList"),
              (std::vector<std::string>{"村长的嘱托", "村长让你去看看铁匠。", "铁匠说他缺一把锤子。", "你找到了锤子。",
                                        "仓库的钥匙", "仓库管理员丢了钥匙。"}));
    // A note takes one title row and one row per line, here 1 + 3 and 1 + 1, and its id sits on
    // the title row.
    EXPECT_EQ(int32_t(List("Adventure/TitleList")->getListboxItemFromIndex(0)->getID()), 7101);
    EXPECT_FALSE(Win("Adventure/TitleBtn")->isVisible());
}

TEST_F(Adventure, TitleRowsShowWhatIsEarnedAndWornAndOnlyEarnedOnesAreWorn) {
    Login({7001, 7002}, 7001, 1);
    gUIAdvent.OpenTitles();
    EXPECT_TRUE(Win("Adventure/TitleBtn")->isVisible());
    CEGUI::Listbox* list = List("Adventure/TitleList");
    // Title number i is therefore at row 2 * i, with its description right below it.
    ASSERT_EQ(list->getItemCount(), 6u) << "three titles, each with its description";
    struct Case {
        size_t row;
        const std::type_info& kind;
        int32_t id;
        const char* text;
    };
    // The class of a row tells the state of its title: one class for the worn title, one for an
    // earned title and one for an unearned title, whose id is 0. Picture and colour separate only
    // earned from unearned.
    const Case cases[] = {{0, typeid(Hei9ListItem), 7001, "#PIC9998|c098487初出茅庐|"},
                          {2, typeid(AdventListItem), 7002, "#PIC9998|c098487除狼勇士|"},
                          {4, typeid(PopupWizardItem), 0, "#PIC9997|c595959铁匠之友|"},
                          {5, typeid(CEGUIListboxRichTextItem), 0, "帮铁匠送过十次货。"}};
    for (const Case& c : cases) {
        CEGUI::ListboxItem* item = list->getListboxItemFromIndex(c.row);
        // typeid on the dereferenced item compares the exact class, where a dynamic_cast would
        // also accept a derived one.
        EXPECT_EQ(typeid(*item), c.kind) << c.row;
        EXPECT_EQ(int32_t(item->getID()), c.id) << c.row;
        EXPECT_EQ(Rows("Adventure/TitleList")[c.row], c.text) << c.row;
    }
    EXPECT_EQ(static_cast<CEGUIListboxRichTextItem*>(list->getListboxItemFromIndex(0))->GetFont()->getName(), "hei9");

    // Worn already: the tip, nothing sent.
    const size_t tips = gUIQueryChat.Lines(32).size();
    // Row 2 is 7002, earned but not the title being worn. That 7001 is still on is enough to
    // refuse it; it has to be taken off first.
    Select("Adventure/TitleList", 2);
    EXPECT_FALSE(gUIAdvent.WearSelectedTitle());
    EXPECT_EQ(gUIQueryChat.Lines(32).size(), tips + 1);
    EXPECT_EQ(CountSent(MSG_C_D_ADVENT_TITLE), 0u);

    // Taken off, then another worn once the server answers each.
    Click("Adventure/UnloadBtn");
    ASSERT_EQ(CountSent(MSG_C_D_ADVENT_TITLE), 1u);
    // Taking off uses the same message as wearing, with 0 in place of the title id.
    EXPECT_EQ(client.sent.back().param, 0);
    // The answer has no payload, so the panel must take the title from its own last request: 0
    // here, 7002 further down.
    net.DispatchMsg(0x190003, 0, nullptr, 0);
    EXPECT_EQ(gUIAdvent.m_nCurrentTitle, 0);
    EXPECT_FALSE(player->IsPartWindowVisible(0) && !player->GetPartWindowText(0).empty());
    Select("Adventure/TitleList", 4);
    // The call returns true although it sends nothing, so the count stays at the one frame from
    // taking off.
    EXPECT_TRUE(gUIAdvent.WearSelectedTitle());
    EXPECT_EQ(CountSent(MSG_C_D_ADVENT_TITLE), 1u) << "an unearned title has id 0: nothing is asked";
    Select("Adventure/TitleList", 2);
    Click("Adventure/TitleBtn");
    ASSERT_EQ(CountSent(MSG_C_D_ADVENT_TITLE), 2u);
    EXPECT_EQ(client.sent.back().param, 7002);
    net.DispatchMsg(0x190003, 0, nullptr, 0);
    EXPECT_EQ(gUIAdvent.m_nCurrentTitle, 7002);
    EXPECT_EQ(Utf8(player->GetPartWindowText(0)), "除狼勇士");
    ASSERT_NE(Win("ReW/Titletxt"), nullptr);
    EXPECT_EQ(Utf8(Win("ReW/Titletxt")->getText()), "除狼勇士") << "the character window's title line";
    // The item is fetched afresh from the list, because the pointers taken before the answer
    // belong to the earlier rows.
    EXPECT_EQ(typeid(*list->getListboxItemFromIndex(2)), typeid(Hei9ListItem)) << "the list is drawn again";
    CEGUI::String text;
    gUIAdvent.GetMyAdventTitle(text);
    EXPECT_EQ(Utf8(text), "除狼勇士");
}

TEST_F(Adventure, HeadTitlesFollowTheShowFlagAndTheServer) {
    Login({7002}, 7002, 1);
    net.DispatchMsg(0x190002, 0, nullptr, 0);
    EXPECT_EQ(Utf8(player->GetPartWindowText(0)), "除狼勇士");
    ASSERT_NE(Win("ReW/Titletxt"), nullptr);
    EXPECT_EQ(Utf8(Win("ReW/Titletxt")->getText()), "除狼勇士") << "the character window's title line";
    // With show title 0 the title goes, though one is worn; the hide box is ticked.
    Login({}, 7002, 0);
    net.DispatchMsg(0x190002, 0, nullptr, 0);
    EXPECT_FALSE(player->IsPartWindowVisible(0));
    // The one owned title is still 7002 from the first login; the empty second list did not clear
    // it.
    EXPECT_EQ(gUIAdvent.Owned().size(), 1u) << "the second list appends";

    std::weak_ptr<CBaseObject> out;
    objects->AddObject("role.7", scene->CreateEntity("role.7"), true, 5, out, false);
    auto other = std::dynamic_pointer_cast<CPlayer>(out.lock());
    ASSERT_TRUE(other);
    // Message 0x190004 names its player by this id in its param.
    other->SetID(7);
    struct Case {
        int32_t serId, show;
        const char* shown;
    };
    // The order matters, as each case starts from what the one before left: show 0 must remove a
    // title that is up, and so must id 0 with show 1. The last case leaves the title hidden for
    // the checks after the loop.
    const Case cases[] = {{7004, 1, "灯会游人"}, {7004, 0, ""}, {7001, 1, "初出茅庐"}, {0, 1, ""}};
    for (const Case& c : cases) {
        const int32_t payload[2] = {c.serId, c.show};
        net.DispatchMsg(0x190004, 7, reinterpret_cast<const char*>(payload), 8);
        if (*c.shown)
            EXPECT_EQ(Utf8(other->GetPartWindowText(0)), c.shown) << c.serId << "/" << c.show;
        else
            EXPECT_FALSE(other->IsPartWindowVisible(0)) << c.serId << "/" << c.show;
    }
    // A player who is not in the scene, and a short payload, change nothing.
    const int32_t payload[2] = {7001, 1};
    net.DispatchMsg(0x190004, 8, reinterpret_cast<const char*>(payload), 8);
    // Four bytes hold the title id but not the show flag.
    net.DispatchMsg(0x190004, 7, reinterpret_cast<const char*>(payload), 4);
    EXPECT_FALSE(other->IsPartWindowVisible(0));
}

} // namespace
