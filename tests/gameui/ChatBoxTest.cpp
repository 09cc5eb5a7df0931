// The chat box as the dispatcher feeds it: channels with their prefixes, colours and side-window kinds, the filter,
// the list cap, the display flags of AddChatMessage, and received text that is short, unsplit or carries markup.
#include "GameUiFixture.h"

#include "shell/GameControlServices.h"

#include "gameui/SystemChat.h"
#include "gameui/UINoticeBoard.h"
#include "gameui/chatwindow/ChatWindow.h"
#include "panels/UIQueryChat.h"
#include "items/ItemInfo.h"

#include "platform/text/Iconv.h"

namespace {

using namespace gameuitest;

// Sends chat and notice messages through the dispatcher, or calls the chat functions directly, and
// checks where each text arrives: the two list boxes, the side window, the lines kept per channel
// and the notice board. Chat builds the payload of a received line, and Last and LastText look at
// the newest row only, so a check has to follow its message before another line comes in. Expected
// prefixes are looked up by text id, not written out. The filter, the whisper target and the lists
// are shared state, so tests compare counts from before and after, or reset the list first.
class ChatBox : public GameUiTest {
protected:
    // The result is used without a check by the helpers below, so the name must be that of a list
    // box.
    static CEGUI::Listbox* List(const char* name) { return dynamic_cast<CEGUI::Listbox*>(Win(name)); }
    static size_t Count(const char* name) { return List(name)->getItemCount(); }
    // Returns null for an empty list. The cast is unchecked and relies on the chat lists holding
    // rich-text rows only.
    static const CEGUIListboxRichTextItem* Last(const char* name) {
        CEGUI::Listbox* list = List(name);
        const size_t count = list->getItemCount();
        return count ? static_cast<const CEGUIListboxRichTextItem*>(list->getListboxItemFromIndex(count - 1)) : nullptr;
    }
    static std::string LastText(const char* name) {
        const CEGUIListboxRichTextItem* item = Last(name);
        // An empty list gives an empty string, so a comparison fails with a message instead of
        // reading through null.
        return item ? Utf8(item->GetRichText()) : std::string();
    }
    // 0x270000 as the server sends it: the speaker's id, then the GBK text and its zero.
    void Chat(int32_t param, int32_t speaker, const char* utf8Text, bool terminated = true) {
        std::string payload(4, '\0');
        std::memcpy(payload.data(), &speaker, 4);
        payload += CodePage(utf8Text);
        // The size passed on counts the zero when there is one: "Ann:hi" makes 4 + 6 + 1 = 11
        // bytes. Without it only the length tells where the text ends.
        if (terminated) payload += '\0';
        net.DispatchMsg(0x270000, param, payload.data(), int32_t(payload.size()));
    }
    static std::string Text(int id) { return GetErrorTextUtf8(id); }
};

TEST_F(ChatBox, EachChannelHasItsPrefixColourAndSideKind) {
    // The low 16 bits of the param are the channel and the high 16 bits a number shown after the
    // prefix: (5 << 16) | 2 is channel 2 with a 5 in brackets. The side window numbers its kinds
    // separately, so channel 16 is kind 1 there.
    const struct {
        int32_t param;
        std::string prefix;
        uint32_t colour;
        int32_t sideKind;
    } cases[] = {
        {1, Text(3000101), 0xFFFFFFFF, 0},
        {16, Text(3000103), 0xFF00DEFF, 1},
        {8, Text(3000104), 0xFF37FA3E, 3},
        {256, Text(3000119), 0xFFFFEA00, 10},
        {(5 << 16) | 2, Text(3000106) + "[5" + Text(3000828) + "]", 0xFFFFF7C9, 5},
    };
    for (const auto& c : cases) {
        // The name ends at the first colon only; the second one belongs to the text, which stays
        // "hello: there".
        Chat(c.param, 7, "Ann:hello: there");
        EXPECT_EQ(LastText("CHT/LIST"), c.prefix + "[Ann]: hello: there") << c.param;
        EXPECT_EQ(Last("CHT/LIST")->getTextColours().d_top_left.getARGB(), c.colour) << c.param;
        const ChatWindow::Line& side = GetChatWindow()->Newest();
        EXPECT_EQ(side.kind, c.sideKind) << c.param;
        EXPECT_STREQ(side.name, "Ann");
        EXPECT_STREQ(side.text, "hello: there");
        // Lines are kept under the channel alone, so the number in the high half is masked off.
        // The kept copy also carries the speaker's code, #PLR7, which the text of the list row
        // does not have.
        EXPECT_EQ(Utf8(gUIQueryChat.Lines(c.param & 0xFFFF).back()), c.prefix + "#PLR7[Ann]: hello: there");
    }
    // The loudspeaker is also called out on the notice board.
    Chat(256, 7, "Ann:sale");
    // The board shows the name and the text without the channel prefix.
    EXPECT_EQ(Utf8(gUINoticeBoard.LastNotice()), "[Ann]: sale");
    // The speaker's name element is the line's click target.
    EXPECT_EQ(static_cast<const ChatListItem*>(Last("CHT/LIST"))->PlayerId(), 7);
}

TEST_F(ChatBox, WhispersNameThePartner) {
    // Role 1001 at index 0 becomes the local player, so a whisper from speaker 1001 counts as sent
    // and one from speaker 9 as received.
    AddRole(1001, "Me");
    control.m_nRoleIndex = 0;
    Chat(4, 9, "Bob:psst");
    // A received whisper uses text 3000113 with the speaker's name; a sent one uses 3000112 with
    // the target's. The brackets come with the name that is filled in.
    EXPECT_EQ(LastText("CHT/LIST"), Text(3000105) + FormatText(Text(3000113), {"[Bob]"}) + ": psst");
    // From the local player to the target picked before: the target's name, also in the side window.
    SetWhisperTarget(77, "Cid");
    // The payload names only the speaker, so the partner's name has to come from the whisper
    // target set just before.
    Chat(4, 1001, "Me:hi");
    EXPECT_EQ(LastText("CHT/LIST"), Text(3000105) + FormatText(Text(3000112), {"[Cid]"}) + ": hi");
    EXPECT_STREQ(GetChatWindow()->Newest().name, "Cid");
    EXPECT_EQ(GetChatWindow()->Newest().kind, 2);
}

TEST_F(ChatBox, TheFilterKeepsLinesOutOfTheListOnly) {
    // 0x13F is the channel bits 1, 2, 4, 8, 16 and 32 together with 256.
    EXPECT_EQ(gChatFilter, 0x13Fu) << "set up by the chat box";
    auto* team = dynamic_cast<CEGUI::ToggleButton*>(Win("CHT/DW"));
    team->setSelected(false);
    const size_t listed = Count("CHT/LIST"), kept = gUIQueryChat.Lines(16).size(),
                 side = size_t(GetChatWindow()->LineCount());
    Chat(16, 7, "Ann:team only");
    EXPECT_EQ(Count("CHT/LIST"), listed);
    // A filtered line is still recorded: the kept lines and the side window each grow by one while
    // the list does not.
    EXPECT_EQ(gUIQueryChat.Lines(16).size(), kept + 1);
    EXPECT_EQ(size_t(GetChatWindow()->LineCount()), side + 1);
    // Private and system lines stay whatever is cleared.
    for (const char* box : {"CHT/DQ", "CHT/SJ", "CHT/GH"})
        dynamic_cast<CEGUI::ToggleButton*>(Win(box))->setSelected(false);
    // The four boxes together clear 1, 2, 8 and 16, which is 0x1B, and 0x3F without 0x1B leaves
    // 0x24, the bits 4 and 32. The mask keeps bit 256 out of this comparison.
    EXPECT_EQ(gChatFilter & 0x3Fu, 0x24u);
    Chat(4, 9, "Bob:still here");
    EXPECT_EQ(Count("CHT/LIST"), listed + 1);
    for (const char* box : {"CHT/DW", "CHT/DQ", "CHT/SJ", "CHT/GH"})
        dynamic_cast<CEGUI::ToggleButton*>(Win(box))->setSelected(true);
    // Ticking the boxes again brings back each bit, and the shared filter is left as it was found.
    EXPECT_EQ(gChatFilter, 0x13Fu);
}

TEST_F(ChatBox, ListsKeepFiftyOneLinesAndAScrolledUpListStays) {
    CEGUI::Listbox* list = List("CHT/INFO");
    // Emptied first, so that the row count and the number of the oldest line below can be exact.
    list->resetList();
    for (int i = 0; i < 60; ++i)
        AppendChatListLine("CHT/INFO", ("line " + std::to_string(i)).c_str(), CEGUI::ColourRect());
    ASSERT_EQ(list->getItemCount(), 51u);
    EXPECT_EQ(Utf8(static_cast<CEGUIListboxRichTextItem*>(list->getListboxItemFromIndex(0))->GetRichText()), "line 9");
    CEGUI::Scrollbar* bar = list->getVertScrollbar();
    // The furthest scroll position is the document size less one page; at that value the last line
    // is in view.
    EXPECT_FLOAT_EQ(bar->getScrollPosition(), bar->getDocumentSize() - bar->getPageSize()) << "follows the bottom";
    ASSERT_GT(bar->getDocumentSize(), bar->getPageSize()) << "the list must overflow for the next check";
    bar->setScrollPosition(0);
    // The list is already full, so this append also drops the oldest row, and even then the
    // position must not move.
    AppendChatListLine("CHT/INFO", "one more", CEGUI::ColourRect());
    EXPECT_FLOAT_EQ(bar->getScrollPosition(), 0.0f) << "a list scrolled up stays where it is";
}

TEST_F(ChatBox, DisplayFlagsAndTypesDecideWhereATextGoes) {
    const size_t info = Count("CHT/INFO"), list = Count("CHT/LIST"), notices = size_t(gUINoticeBoard.ShownCount());
    AddChatMessage("debug text", 2, 64);
    // Flags 3 do not include the notice flag 4, and type 1 is not put into the lists by this
    // function.
    AddChatMessage("no channel", 3, 1);
    EXPECT_EQ(Count("CHT/LIST"), list) << "debug lines need the hidden debug box; other types need the notice flag";
    EXPECT_EQ(Count("CHT/INFO"), info);
    // The same type 1 with the notice flag now reaches the board, but still neither list.
    AddChatMessage("notice", 4, 1);
    EXPECT_EQ(Utf8(gUINoticeBoard.LastNotice()), "notice");
    EXPECT_EQ(Count("CHT/LIST"), list);
    // Type 32 is the system type: with the same flags 3 that left type 1 nowhere, it goes to both
    // lists and to the side window.
    AddChatMessage("system", 3, 32);
    EXPECT_EQ(LastText("CHT/INFO"), Text(3000102) + "system");
    EXPECT_EQ(LastText("CHT/LIST"), Text(3000102) + "system");
    EXPECT_EQ(Last("CHT/INFO")->getTextColours().d_top_left.getARGB(), 0xFFFF9018u);
    EXPECT_EQ(GetChatWindow()->Newest().kind, 6);
    // Of the four calls only the one with flag 4 added a notice.
    EXPECT_EQ(size_t(gUINoticeBoard.ShownCount()), notices + 1);
}

TEST_F(ChatBox, ReceivedTextIsReadWithinItsPayloadAndShownAsItStands) {
    const size_t list = Count("CHT/LIST");
    // Two bytes cannot hold the four-byte speaker id, so nothing may be read or shown.
    net.DispatchMsg(0x270000, 1, "\x07\x00", 2);
    EXPECT_EQ(Count("CHT/LIST"), list) << "shorter than the speaker's id";
    Chat(1, 7, "no colon here", false);
    // Without a colon there is no name to split off, so no brackets appear and the whole text
    // follows the prefix.
    EXPECT_EQ(LastText("CHT/LIST"), Text(3000101) + "no colon here") << "unsplit and unterminated, shown as it is";
    // The interface library's own markup typed by a player is escaped; item and colour codes lose their meaning.
    Chat(1, 7, "Ann:[colour='FFFF0000']red |cFF0000 #ITM21000");
    const CEGUIListboxRichTextItem* item = Last("CHT/LIST");
    // The game's own codes are broken by changing letters: the bar of "|c" becomes an l and "#ITM"
    // becomes "#itm". The square brackets stay as typed in this text and are escaped only in the
    // text given to the interface library, checked next.
    EXPECT_EQ(Utf8(item->GetRichText()), Text(3000101) + "[Ann]: [colour='FFFF0000']red lcFF0000 #itm21000");
    EXPECT_EQ(item->getText(), ui::EscapeMarkup(item->GetRichText()));
    // The library's parser reads the escaped text back as the very characters the player typed.
    CEGUI::BasicRenderedStringParser parser;
    struct Runs : CEGUI::RenderedString {
        CEGUI::String Text() const {
            CEGUI::String text;
            // Joins the text pieces in order; components of another kind add nothing.
            for (const CEGUI::RenderedStringComponent* component : d_components)
                if (auto* run = dynamic_cast<const CEGUI::RenderedStringTextComponent*>(component))
                    text += run->getText();
            return text;
        }
    };
    const CEGUI::RenderedString rendered = parser.parse(item->getText(), nullptr, nullptr);
    EXPECT_EQ(static_cast<const Runs&>(rendered).Text(), item->GetRichText());
    // A system line goes to the system list only.
    Chat(32, 0, "maintenance soon");
    EXPECT_EQ(LastText("CHT/INFO"), Text(3000102) + "maintenance soon");
}

TEST_F(ChatBox, SystemNoticesAndTeamItemNotices) {
    const std::string notice = CodePage("今晚维护");
    // The notice is sent without a closing zero, so the reader has to go by the length.
    net.DispatchMsg(0x10007, 0, notice.data(), int32_t(notice.size()));
    EXPECT_EQ(Utf8(gUINoticeBoard.LastNotice()), "今晚维护");
    EXPECT_EQ(LastText("CHT/INFO"), Text(3000102) + "今晚维护");
    // The record has the name at the front, padded with zeros, and the item id in the four bytes
    // from offset 24, which makes 28 bytes.
    char record[28] = {};
    std::memcpy(record, "Ann", 3);
    const int32_t item = 21003;
    std::memcpy(record + 24, &item, 4);
    const size_t listed = Count("CHT/LIST");
    // Twenty bytes end before the item id starts.
    net.DispatchMsg(0x200013, 0, record, 20);
    EXPECT_EQ(Count("CHT/LIST"), listed) << "a short record is dropped";
    net.DispatchMsg(0x200013, 0, record, 28);
    EXPECT_EQ(LastText("CHT/LIST"),
              Text(3000103) + FormatText(Text(3000715), {"Ann"}) + platform::text::GbkToUtf8(GetItemNameById(21003)));
    // Were the name empty, the comparison above would hold without any item name in the line.
    EXPECT_FALSE(GetItemNameById(21003).empty()) << "the item's name, from the catalogue";
}

TEST_F(ChatBox, ChannelButtonsAndTheWhisperTarget) {
    Click("CHT/4");
    // The chosen channel is stored as a plain number in the user data of the edit box, not as a
    // pointer to anything: 2 after this button.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(Win("CHT/EDT")->getUserData()), 2u);
    // The send button takes over the caption of the chosen channel's button.
    EXPECT_EQ(Win("CHT/SEND")->getText(), Win("CHT/4")->getText());
    SetWhisperTarget(42, "Dee");
    int32_t id = 0;
    CEGUI::String name;
    GetWhisperTarget(id, name);
    EXPECT_EQ(id, 42);
    EXPECT_EQ(Utf8(name), "Dee");
    EXPECT_EQ(reinterpret_cast<uintptr_t>(Win("CHT/EDT")->getUserData()), 4u) << "the private channel is chosen";
    // Befriending oneself from the name menu tells so and still asks.
    AddRole(1001, "Me");
    control.m_nRoleIndex = 0;
    // The menu acts on this id, so it is set before the menu opens. It is the local player's own
    // id, which brings up the tip.
    SetPopupTargetId(1001);
    InitChatPopMenu();
    EXPECT_TRUE(Win("Chat/PopMenu")->isVisible());
    Click("Chat/menu0");
    EXPECT_EQ(Utf8(gUINoticeBoard.LastNotice()), Text(3000829));
    // The tip does not stop the request: it goes out once, with the player's own id as its param.
    ASSERT_EQ(CountSent(0x24000d), 1u);
    EXPECT_EQ(client.sent.back().param, 1001);
    EXPECT_FALSE(Win("Chat/PopMenu")->isVisible());
}

TEST_F(ChatBox, ClickingASpeakersNameWhispersOrOpensTheMenu) {
    // The clicks below are real mouse input found by position, so the chat list has to be on the
    // screen.
    gpGameUIWnd->ShowMainHud();
    // With the list emptied, the new line is the top row, where the mouse is about to point.
    List("CHT/LIST")->resetList();
    Chat(1, 31, "Eve:over here");
    auto& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    // The list's render area is given within the list window.
    const CEGUI::Rectf area = List("CHT/LIST")->getListRenderArea();
    const CEGUI::Rectf outer = List("CHT/LIST")->getUnclippedOuterRect().get();
    // The two rectangles are added because the mouse position is given in screen coordinates. The
    // point is 10 to the right and 4 below the corner of the render area, inside the first row.
    context.injectMousePosition(outer.left() + area.left() + 10, outer.top() + area.top() + 4);
    context.injectMouseButtonDown(CEGUI::LeftButton);
    context.injectMouseButtonUp(CEGUI::LeftButton);
    EXPECT_EQ(gWhisperTargetId, 31);
    EXPECT_EQ(Utf8(Win("CHT/0")->getText()), "Eve");
    // The mouse has not moved, so the same name is hit; the right button sets the id for the menu,
    // which is kept apart from the whisper target.
    context.injectMouseButtonDown(CEGUI::RightButton);
    context.injectMouseButtonUp(CEGUI::RightButton);
    EXPECT_EQ(GetPopupTargetId(), 31);
    EXPECT_TRUE(Win("Chat/PopMenu")->isVisible());
    // The menu and the main interface are closed so that the next test does not start with them
    // open.
    HideChatPopMenu();
    CloseAllGameUI();
}

TEST_F(ChatBox, ASixHundredCharacterLineShowsWhole) {
    std::string message;
    for (int i = 0; i < 600; ++i)
        message += "话";
    // In the code page each of these characters takes two bytes, so the payload is 4 + 4 + 1200 +
    // 1 = 1209 bytes, and none of the steps up to the list may cut it.
    Chat(1, 7, ("Ann:" + message).c_str());
    EXPECT_EQ(LastText("CHT/LIST"), Text(3000101) + "[Ann]: " + message);
}

TEST_F(ChatBox, AClickOnAnItemLinkInASpeakersLineIsOnlyTheLinks) {
    CreateWorldServices(); // the item names the links show, as the controller's start installs them
    gpGameUIWnd->ShowMainHud();
    List("CHT/LIST")->resetList();
    // An earlier click may have left a target behind; from 0, any change made by the click below
    // is visible.
    gWhisperTargetId = 0;
    Chat(1, 31, "Eve:look #ITMstr1001");
    ASSERT_EQ(List("CHT/LIST")->getItemCount(), 1u);
    auto* line = dynamic_cast<ChatListItem*>(List("CHT/LIST")->getListboxItemFromIndex(0));
    ASSERT_NE(line, nullptr);
    const CEGUI::Rectf area = List("CHT/LIST")->getListRenderArea();
    const CEGUI::Rectf outer = List("CHT/LIST")->getUnclippedOuterRect().get();
    // Stays at -1 when no link is found, which the check after the loop turns into a failure
    // before any click.
    float linkX = -1;
    // Tries a point every 2 pixels along the first row and stops at the first one on the link, so
    // the width of the prefix and the name need not be known.
    for (float x = 0; x < area.getWidth() && linkX < 0; x += 2) {
        // ElementAt takes positions within the list window, so the outer rectangle is left out
        // here and added only for the mouse position below. It may return null where no element
        // lies.
        const RTElement* element = line->ElementAt(CEGUI::Vector2f(area.left() + x, area.top() + 4));
        if (element && element->kind == RT_ITEM_NAME) linkX = x;
    }
    ASSERT_GE(linkX, 0) << "the line shows the item's name as a link";
    auto& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    context.injectMousePosition(outer.left() + area.left() + linkX, outer.top() + area.top() + 4);
    context.injectMouseButtonDown(CEGUI::LeftButton);
    context.injectMouseButtonUp(CEGUI::LeftButton);
    // The left click must leave the target at the 0 set above.
    EXPECT_EQ(gWhisperTargetId, 0) << "the speaker does not become the whisper target";
    context.injectMouseButtonDown(CEGUI::RightButton);
    context.injectMouseButtonUp(CEGUI::RightButton);
    EXPECT_FALSE(Win("Chat/PopMenu")->isVisible()) << "nor opens his menu";
    CloseAllGameUI();
}

} // namespace
