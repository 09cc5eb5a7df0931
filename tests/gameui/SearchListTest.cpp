// The player search list over the game interface as the client builds it: rows from the controller's player records
// at each opening, the name within its field, the state texts, the row menu's requests and whisper, and the list's
// selection as the fallback target of the trade, invitation and whisper buttons.
#include "GameUiFixture.h"

#include "gameui/FriendList.h"
#include "gameui/SystemChat.h"
#include "panels/UISearchList.h"

#include <CEGUI/CEGUI.h>

#include <cstring>

namespace {

using namespace gameuitest;

class SearchList : public GameUiTest {
protected:
    // The panel's toggle, which "SM/SS" (subscribed with a scene's maps; the integration test clicks it) and
    // "JU/SXWJ" call.
    static void Toggle() { gUISearchList.Toggle(); }
    void TearDown() override {
        gUISearchList.Hide();
        if (gpGameUIWnd) gpGameUIWnd->m_nSelectedId = 0;
        GameUiTest::TearDown();
    }
    // A player in view: name bytes as given (GBK, up to the record's field and beyond), level, state, job.
    void AddPlayer(int32_t id, const std::string& name, uint8_t level, int8_t state, uint8_t job = 1) {
        auto* record = new sql_load_char_list_t();
        record->nId = id;
        std::memcpy(record->byData, name.data(), std::min(name.size(), sizeof record->byData));
        record->byData[17] = level;
        record->byData[18] = uint8_t(state);
        record->byData[140] = job;
        control.StorePlayerInfo(record);
    }
    static CEGUI::MultiColumnList* List() { return dynamic_cast<CEGUI::MultiColumnList*>(Win("SearchList/List")); }
    static std::string Cell(uint32_t row, uint32_t column) {
        return Utf8(List()->getItemAtGridReference(CEGUI::MCLGridRef(row, column))->getText());
    }
    static void SelectRow(uint32_t row) {
        List()->clearAllSelections();
        List()->setItemSelectState(CEGUI::MCLGridRef(row, 0), true);
    }
    // The mouse over the list (its selection counts as a fallback target only then), or off it.
    static void MouseInList(bool inside) {
        CEGUI::WindowEventArgs args(List());
        List()->fireEvent(inside ? CEGUI::Window::EventMouseEntersSurface : CEGUI::Window::EventMouseLeavesSurface,
                          args, CEGUI::Window::EventNamespace);
    }
    std::vector<int32_t> ParamsOf(uint32_t id) const {
        std::vector<int32_t> params;
        for (const SentFrame& frame : client.sent)
            if (frame.id == id) params.push_back(frame.param);
        return params;
    }
};

TEST_F(SearchList, EveryOpeningListsThePlayersInViewInIdOrder) {
    Toggle();
    ASSERT_TRUE(gUISearchList.IsVisible());
    EXPECT_EQ(List()->getRowCount(), 0u);
    ASSERT_EQ(List()->getColumnCount(), 4u);
    EXPECT_EQ(Utf8(List()->getHeaderSegmentForColumn(3).getText()), Utf8(GetErrorText(3000807)));
    Toggle();

    const std::string full17 = CodePage("一二三四五六七八") + "x"; // 17 bytes, no terminator in the field
    AddPlayer(30, CodePage("小红"), 12, 1);
    AddPlayer(7, full17 + CodePage("尾巴"), 40, 0, 2);
    AddPlayer(12, CodePage("阿明"), 3, -1);
    Toggle();
    ASSERT_EQ(List()->getRowCount(), 3u);
    struct Case {
        uint32_t row;
        const char* name;
        const char* level;
        int32_t state;
    };
    const Case cases[] = {
        {0, "一二三四五六七八x", "40", 3000809}, {1, "阿明", "3", 3000808}, {2, "小红", "12", 3000808}};
    for (const Case& c : cases) {
        EXPECT_EQ(Cell(c.row, 0), c.name) << c.row;
        EXPECT_EQ(Cell(c.row, 1), c.level) << c.row;
        EXPECT_EQ(Cell(c.row, 3), Utf8(GetErrorText(c.state))) << c.row;
    }
    EXPECT_EQ(Cell(0, 2), GetJobName(2));
    EXPECT_EQ(UISearchList::FindPlayerName(7), full17);
    EXPECT_EQ(UISearchList::FindPlayerName(8), "");

    // A player who left is gone at the next opening.
    delete control.FindPlayerInfo(30, true);
    Toggle();
    Toggle();
    EXPECT_EQ(List()->getRowCount(), 2u);
    control.ClearPlayerInfos();
}

TEST_F(SearchList, TheRowMenuRequestsForTheSelectedPlayerAndSetsTheWhisperTarget) {
    AddPlayer(0, CodePage("无名"), 1, 0);
    AddPlayer(21, CodePage("小红"), 12, 0);
    Toggle();
    struct Case {
        const char* button;
        uint32_t request;
    };
    const Case cases[] = {{"Search/JYi", 0x210001}, {"Search/JWHY", 0x24000d}, {"Search/ZD", 0x200001}};
    for (const Case& c : cases) {
        SelectRow(1);
        Win("Search/POPUP")->show();
        Click(c.button);
        EXPECT_EQ(ParamsOf(c.request), std::vector<int32_t>{21}) << c.button;
        EXPECT_FALSE(Win("Search/POPUP")->isVisible()) << c.button;
        SelectRow(0); // id 0: nothing goes out
        Click(c.button);
        EXPECT_EQ(ParamsOf(c.request).size(), 1u) << c.button;
    }
    SelectRow(1);
    Click("Search/MY");
    EXPECT_EQ(gWhisperTargetId, 21);
    EXPECT_EQ(Utf8(Win("CHT/0")->getText()), "小红");
    control.ClearPlayerInfos();
}

TEST_F(SearchList, TheSelectionIsTheFallbackTargetOfTradeInviteAndWhisperInTheirOrder) {
    AddPlayer(21, CodePage("小红"), 12, 0);
    Toggle();
    SelectRow(0);
    gpGameUIWnd->m_nSelectedId = 5;
    gpGameUIWnd->m_strSelectedName = "Kept";

    // Mouse off the list: the selection does not count; trade and invite take the kept target.
    MouseInList(false);
    Click("MaI/JYi");
    Click("MaI/ZD");
    EXPECT_EQ(ParamsOf(0x210001), std::vector<int32_t>{5});
    EXPECT_EQ(ParamsOf(0x200001), std::vector<int32_t>{5});

    // Over the list: the search list comes before the kept target for trade and invite.
    MouseInList(true);
    Click("MaI/JYi");
    Click("MaI/ZD");
    EXPECT_EQ(ParamsOf(0x210001), (std::vector<int32_t>{5, 21}));
    EXPECT_EQ(ParamsOf(0x200001), (std::vector<int32_t>{5, 21}));

    // The whisper takes the kept target first, the search list last.
    Click("MaI/MY");
    EXPECT_EQ(gWhisperTargetId, 5);
    gpGameUIWnd->m_nSelectedId = 0;
    Click("MaI/MY");
    EXPECT_EQ(gWhisperTargetId, 21);
    EXPECT_EQ(Utf8(Win("CHT/0")->getText()), "小红");
    MouseInList(false);
    control.ClearPlayerInfos();
}

} // namespace
