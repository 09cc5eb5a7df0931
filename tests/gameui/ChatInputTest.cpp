// Typing chat as the player does: lines submitted from "CHT/EDT" go out on their channel with the own name, prefixes
// and commands pick channels, "/m" asks for a name, the history recalls, the clipboard copies and pastes, item links
// replace their names, linked items fetch their data; and the markup the side window and the lists are given.
#include "GameUiFixture.h"

#include "gameui/ChatMarkup.h"
#include "items/ItemInfo.h"
#include "gameui/SystemChat.h"
#include "gameui/chatwindow/ChatWindow.h"
#include "panels/UIUnion.h"

#include "platform/text/Iconv.h"
#include "platform/win32/Windows.h"

#include <CEGUI/CEGUI.h>

namespace {

using namespace gameuitest;

// Drives the chat input through its own handlers and checks both ends: what reaches client.sent as
// a network message, and what the lists, the input box and its stored channel show afterwards.
// Server answers are fed in with net.DispatchMsg, so a request and its reply run within one test.
// Channel, whisper target, link map, history and guild id are shared state that outlives a test;
// SetUp resets the first three, while the tests deal with the others themselves. The markup tests
// at the end need no interface, since they only compare a string before and after conversion.
class ChatInput : public GameUiTest {
protected:
    // The role gets its name in the game's code page, and index 0 makes it the player's own, whose
    // name is expected in front of sent lines. The history is not cleared here, so a test must
    // compare with an earlier size or fill it completely.
    void SetUp() override {
        GameUiTest::SetUp();
        AddRole(1001, CodePage("我").c_str());
        control.m_nRoleIndex = 0;
        SelectChatChannel(CHAT_LOCAL);
        gWhisperTargetId = 0;
        ClearTransferChatMap();
        Edit()->setText("");
    }
    static CEGUI::Editbox* Edit() { return dynamic_cast<CEGUI::Editbox*>(Win("CHT/EDT")); }
    // Types the text into the input and presses Enter there.
    bool Type(const char* utf8) {
        // The text replaces whatever the input held. The handler is called directly with code 13,
        // the carriage return, so no keyboard focus is needed; sysKeys stays 0 because the same
        // handler treats characters with Control as clipboard commands.
        Edit()->setText(ui::Utf8String(utf8));
        CEGUI::KeyEventArgs key(Edit());
        key.codepoint = 13;
        key.sysKeys = 0;
        return OnChatEditCharacter(key);
    }
    // Cursor keys carry a scan code and no character, so they go to the key-down handler instead
    // of the one Type uses.
    void Key(CEGUI::Key::Scan scan) {
        CEGUI::KeyEventArgs key(Edit());
        key.scancode = scan;
        OnChatEditKeyDown(key);
    }
    static std::string InputText() { return Utf8(Edit()->getText()); }
    // The channel number itself is stored in the user data pointer. It must be cast back as a
    // number and never dereferenced.
    static uint32_t InputChannel() { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Edit()->getUserData())); }
    // New lines are appended, so the last index is the newest one. An empty list gives an empty
    // string; the cast relies on the entries of this list being rich text items.
    static std::string LastInfo() {
        auto* list = dynamic_cast<CEGUI::Listbox*>(Win("CHT/INFO"));
        const size_t count = list->getItemCount();
        return count ? Utf8(static_cast<CEGUIListboxRichTextItem*>(list->getListboxItemFromIndex(count - 1))
                                ->GetRichText())
                     : std::string();
    }
    // The chat text of the last send, back in UTF-8.
    std::string LastSentText() const {
        // With nothing sent the result is empty, so a comparison fails instead of reading from an
        // empty vector. The payload is cut at its first zero before conversion, as the terminator
        // is sent along with the text.
        if (client.sent.empty()) return "";
        const std::string& payload = client.sent.back().payload;
        return platform::text::GbkToUtf8(payload.substr(0, payload.find('\0')));
    }
    static std::string Text(int id) { return GetErrorTextUtf8(id); }
    // One chat line holding the equipment link, with the mouse resting on it; the link's element, or null.
    static const RTElement* HoverLink(const char* line) {
        auto* list = dynamic_cast<CEGUI::Listbox*>(Win("CHT/LIST"));
        list->resetList();
        AppendChatListLine("CHT/LIST", line, CEGUI::ColourRect(CEGUI::Colour(0xFFFFFFFF)));
        auto* item = static_cast<CEGUIListboxRichTextItem*>(list->getListboxItemFromIndex(0));
        if (item->Elements().Size() < 1 || item->Elements()[0].kind != RT_EQUIPMENT || !item->Elements()[0].equip)
            return nullptr;
        CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
        list->show();
        const CEGUI::Rectf area = list->getUnclippedInnerRect().get();
        // The context's mouse position and the point given to OnHover must agree; both lie 4 right
        // and 6 below the inner corner, on the first line.
        context.injectMousePosition(area.left() + 4, area.top() + 6);
        item->OnHover(true, CEGUI::Vector2f(area.left() + 4, area.top() + 6));
        return &item->Elements()[0];
    }
};

// The rows run in order and each starts on the channel the previous one left. A bare command such
// as "/t" switches the channel and sends nothing, whereas a prefix with a colon picks it for that
// line only: "/w:w:x" goes out with param 2 while the input stays on team. Only the first prefix
// is removed, leaving "w:x", and "/t hello" without a colon is plain text for the current channel.
TEST_F(ChatInput, PrefixesAliasesAndCommandsPickTheChannel) {
    // Guild lines are refused without a guild, so the "/g:" row needs some id other than 0.
    gUIUnion.SetUnionId(3);
    const struct {
        const char* typed;
        uint32_t msgId; // 0: nothing sent
        int32_t param;
        const char* sent; // after "0000我: "
        uint32_t channelAfter;
    } cases[] = {
        {"hello", 0x270000, 1, "hello", CHAT_LOCAL},
        {"/t", 0, 0, "", CHAT_TEAM},
        {"/t hello", 0x270000, 16, "/t hello", CHAT_TEAM},
        {"/w:w:x", 0x270000, 2, "w:x", CHAT_TEAM},
        {"/g:  guild words\t", 0x270000, 8, "guild words", CHAT_TEAM},
        {"/d", 0, 0, "", CHAT_LOCAL},
        {"/世界", 0, 0, "", CHAT_WORLD},
        {"/队伍:队伍里", 0x270000, 16, "队伍里", CHAT_WORLD},
        {"/w", 0, 0, "", CHAT_WORLD},
        {"  ", 0, 0, "", CHAT_WORLD},
    };
    for (const auto& c : cases) {
        // Emptied for each row, so that a size of 1 means this row sent exactly one message.
        client.sent.clear();
        Type(c.typed);
        if (c.msgId) {
            ASSERT_EQ(client.sent.size(), 1u) << c.typed;
            EXPECT_EQ(client.sent.back().id, c.msgId) << c.typed;
            EXPECT_EQ(client.sent.back().param, c.param) << c.typed;
            EXPECT_EQ(LastSentText(), std::string("0000我: ") + c.sent) << c.typed;
            EXPECT_EQ(client.sent.back().payload.back(), '\0') << "sent with its zero";
            EXPECT_EQ(InputText(), "") << c.typed;
        } else {
            EXPECT_TRUE(client.sent.empty()) << c.typed;
        }
        EXPECT_EQ(InputChannel(), c.channelAfter) << c.typed;
    }
    // The guild id is global; the refusal tests rely on it being 0 again.
    gUIUnion.SetUnionId(0);
}

TEST_F(ChatInput, RefusedChannelsKeepTheTextAndPrivateWithoutTargetHintsThrice) {
    const size_t history = GetChatHistory().size();
    Type("/g:no guild yet");
    EXPECT_TRUE(client.sent.empty());
    // The info line is two texts joined, a common lead followed by the reason for the refusal.
    EXPECT_EQ(LastInfo(), Text(3000102) + Text(3000931));
    EXPECT_EQ(InputText(), "/g:no guild yet") << "a refused line stays in the input";
    EXPECT_EQ(GetChatHistory().size(), history);

    // The counter is global and an earlier test may have used it up, so it is set to the full
    // three.
    gNoTargetHintsLeft = 3;
    SelectChatChannel(CHAT_PRIVATE);
    auto* list = dynamic_cast<CEGUI::Listbox*>(Win("CHT/LIST"));
    const size_t lines = list->getItemCount();
    for (int i = 0; i < 4; ++i)
        Type("anyone?");
    EXPECT_TRUE(client.sent.empty());
    // The list is expected to stop at 51 lines. With 50 lines already there, three hints would
    // make 53, but 51 is the count to find.
    EXPECT_EQ(list->getItemCount(), std::min<size_t>(lines + 3, 51)) << "three hints, then silence";
    EXPECT_EQ(InputText(), "") << "private text without a target is cleared all the same";
    // Unlike a refused guild line, a private line without a target does enter the history.
    EXPECT_EQ(Utf8(GetChatHistory().back().text), "anyone?");

    SetWhisperTarget(77, "Cid");
    Type("psst");
    // Now the line goes out under the private message id, and param carries the target's id
    // instead of a channel number.
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent.back().id, 0x270001u);
    EXPECT_EQ(client.sent.back().param, 77);
}

TEST_F(ChatInput, NameQueryMakesTheWhisperTargetOrTips) {
    Type("/m Bob");
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent.back().id, 0x120019u);
    EXPECT_EQ(client.sent.back().param, 0);
    // The length 4 takes in the terminating zero, which belongs to the request.
    EXPECT_EQ(client.sent.back().payload, std::string("Bob", 4));
    // Typing the query has already been handled, so the text is put back without Enter; only then
    // can the last check show that the reply clears the input.
    Edit()->setText("/m Bob");
    net.DispatchMsg(0x120019, 55, "Bob", 4);
    int32_t id = 0;
    CEGUI::String name;
    GetWhisperTarget(id, name);
    EXPECT_EQ(id, 55);
    EXPECT_EQ(Utf8(name), "Bob");
    EXPECT_EQ(InputChannel(), uint32_t(CHAT_PRIVATE));
    EXPECT_EQ(InputText(), "");

    Type("/私聊 无名");
    EXPECT_EQ(platform::text::GbkToUtf8(client.sent.back().payload.c_str()), "无名") << "the alias asks too";
    // The reply repeats the requested name in its sent bytes, and the 0 in place of an id means
    // that nobody was found.
    net.DispatchMsg(0x120019, 0, client.sent.back().payload.data(), int32_t(client.sent.back().payload.size()));
    EXPECT_EQ(LastInfo(), Text(3000102) + Text(3000816));
    GetWhisperTarget(id, name);
    EXPECT_EQ(id, 55) << "an unknown name keeps the target";
}

TEST_F(ChatInput, HistoryKeepsTwentyAndRecallsWithTheCursorKeys) {
    // The 21 lines, numbered 0 to 20, overfill a history of twenty. That also pushes out
    // everything earlier tests left, which makes the exact size and order predictable.
    for (int i = 0; i < 21; ++i)
        Type(("line " + std::to_string(i)).c_str());
    ASSERT_EQ(GetChatHistory().size(), kChatHistorySize);
    EXPECT_EQ(Utf8(GetChatHistory().front().text), "line 1") << "the 21st entry drops the first";
    Key(CEGUI::Key::ArrowUp);
    EXPECT_EQ(InputText(), "line 20");
    for (int i = 0; i < 19; ++i)
        Key(CEGUI::Key::ArrowUp);
    EXPECT_EQ(InputText(), "line 1");
    Key(CEGUI::Key::ArrowUp);
    EXPECT_EQ(InputText(), "line 1") << "up from the first keeps the text";
    Key(CEGUI::Key::ArrowDown);
    EXPECT_EQ(InputText(), "line 2");
    for (int i = 0; i < 30; ++i)
        Key(CEGUI::Key::ArrowDown);
    EXPECT_EQ(InputText(), "line 20") << "down past the end stays at the newest";
}

// The length after the insertion has to stay below 160, with the selected part deducted first. So
// 156 + 3 = 159 is accepted and 157 + 3 = 160 refused, while 158 - 5 + 3 = 156 passes and 160 - 2
// + 3 = 161 does not.
TEST_F(ChatInput, InsertingStopsShortOfOneHundredSixtyCharacters) {
    CEGUI::Editbox* edit = Edit();
    const struct {
        size_t existing;
        size_t selectionStart, selectionLength;
        const char* inserted;
        bool changes;
    } cases[] = {
        {10, 10, 0, "#05", true},   {157, 157, 0, "#05", false}, // would reach 160
        {156, 156, 0, "#05", true},                              // 159
        {158, 10, 5, "#05", true},                               // the selection goes first: 156
        {160, 10, 2, "#05", false},                              // 161
    };
    for (const auto& c : cases) {
        const CEGUI::String before(c.existing, 'a');
        edit->setText(before);
        edit->setCaretIndex(c.selectionStart);
        edit->setSelection(c.selectionStart, c.selectionStart + c.selectionLength);
        InsertTextAtEditSelection(edit, c.inserted);
        if (c.changes) {
            // The expected text is built separately by erasing the selection and inserting at its
            // start. The caret then belongs behind the three new characters, at the start plus 3.
            CEGUI::String expected = before;
            expected.erase(c.selectionStart, c.selectionLength);
            expected.insert(c.selectionStart, c.inserted);
            EXPECT_EQ(edit->getText(), expected) << c.existing;
            EXPECT_EQ(edit->getCaretIndex(), c.selectionStart + 3) << c.existing;
        } else {
            // A refusal must leave the selected characters in place too, so the check for room
            // comes before the erasing.
            EXPECT_EQ(edit->getText(), before) << c.existing;
        }
    }
    // The emoticon picker inserts its code at the caret.
    edit->setText("hi ");
    edit->setCaretIndex(3);
    Click("CHT/07SSB");
    EXPECT_EQ(InputText(), "hi #07");
}

TEST_F(ChatInput, ClipboardCopiesCutsAndPastesTheSelection) {
    CEGUI::Editbox* edit = Edit();
    // Control with a letter arrives as a control character: 3 for C, 22 for V and 24 for X. The
    // lambda hides the fixture's member of the same name within this test.
    auto control = [&](CEGUI::String::value_type code) {
        CEGUI::KeyEventArgs key(edit);
        key.codepoint = code;
        key.sysKeys = CEGUI::Control;
        OnChatEditCharacter(key);
    };
    edit->setText(ui::Utf8String("copy 世界 this"));
    // Positions count characters, not bytes: "copy " fills 0 to 4, so 5 to 7 covers exactly the
    // two Chinese characters.
    edit->setSelection(5, 7);
    control(3);
    edit->setText("x");
    edit->setCaretIndex(1);
    // An empty selection at the caret makes the paste insert behind the "x" instead of replacing
    // it.
    edit->setSelection(1, 1);
    control(22);
    EXPECT_EQ(InputText(), "x世界");
    edit->setSelection(0, 0);
    control(24);
    EXPECT_EQ(InputText(), "") << "cut without a selection takes the whole text";
    // Pasting the text back proves that the cut stored it and did not merely clear the input.
    control(22);
    EXPECT_EQ(InputText(), "x世界");
}

TEST_F(ChatInput, RegisteredItemNamesGoOutAsTheirLinksOnce) {
    // The tab at the end is dropped on registration, otherwise the name would not match in the
    // typed line. The second link for the same name is ignored.
    RegisterChatLink("Sword\t", "#EQP1001.1001.7.2 ");
    RegisterChatLink("Sword", "#EQP9.9.9.9 ");
    Type("my Sword and Sword");
    // The two spaces are right: one ends the link, the other stood behind the name in the typed
    // text.
    EXPECT_EQ(LastSentText(), "0000我: my #EQP1001.1001.7.2  and Sword") << "the first registration, first place";
    EXPECT_TRUE(GetTransferChatMap().empty());
    Type("Sword again");
    EXPECT_EQ(LastSentText(), "0000我: Sword again");
    RegisterChatLink("Shield", "#EQP1002.1001.8.1 ");
    Type("/g:Shield");
    EXPECT_TRUE(GetTransferChatMap().empty()) << "a refused send empties the map too";
}

TEST_F(ChatInput, AHoveredEquipmentLinkFetchesItsDataAndAWrongReplyIsDropped) {
    // The mouse rests on the link: its owner, item and slot are asked for, once while the answer is pending.
    const RTElement* hovered = HoverLink("#EQP1001.7.3.2 ");
    ASSERT_NE(hovered, nullptr);
    const RTElement& link = *hovered;
    ASSERT_EQ(CountSent(0x140021), 1u);
    EXPECT_EQ(client.sent.back().param, 7);
    int32_t asked[2] = {};
    std::memcpy(asked, client.sent.back().payload.data(), sizeof asked);
    EXPECT_EQ(asked[0], 3);
    EXPECT_EQ(asked[1], 1001);

    std::string reply(112, '\0');
    // The head repeats the slot, then packs the item id into the upper 16 bits with the flag in
    // bit 0, here 1001 * 65536 + 1 = 65601537. The flag announces that the item's values follow.
    const int32_t head[2] = {3, (1001 << 16) | 1};
    std::memcpy(reply.data(), head, sizeof head);
    reply[8] = 0x5A;
    // The same bytes are announced as 60 long instead of 112. The link must stay in state 1, still
    // waiting, so that the correct reply can fill it afterwards.
    net.DispatchMsg(0x140021, 0, reply.data(), 60);
    EXPECT_EQ(link.equip->state, 1) << "a reply of the wrong length is dropped";
    net.DispatchMsg(0x140021, 0, reply.data(), int32_t(reply.size()));
    EXPECT_EQ(link.equip->state, 2);
    // The item's values begin right behind the 8-byte head, so byte 8 of the reply becomes byte 0
    // of the instance.
    EXPECT_EQ(link.equip->instance[0], 0x5A);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(ChatInput, ALinkedItemWithoutItsOwnersValuesShowsItsBaseData) {
    const RTElement* link = HoverLink("#EQP1001.7.3.2 ");
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(CountSent(0x140021), 1u);
    // The flag clear: no values follow, the item's catalogue row gives its full durability (100 for item 1001).
    const int32_t head[2] = {3, 1001 << 16};
    // With the flag clear the head alone is a complete reply, so 8 bytes are accepted here
    // although the flagged form needs all 112.
    net.DispatchMsg(0x140021, 0, reinterpret_cast<const char*>(head), int32_t(sizeof head));
    ASSERT_EQ(link->equip->state, 2);
    ItemVariable shown{};
    std::memcpy(&shown, link->equip->instance, sizeof shown);
    EXPECT_EQ(shown.curWear, 100);
    EXPECT_FALSE(shown.IsBound());
}

TEST_F(ChatInput, AnEmptyOrShortItemReplyIsDroppedWithAWarningAndNoReport) {
    // The box counter runs on across tests, so only its difference counts.
    const int boxes = platform::win32::MessageBoxCount();
    // One byte less than the 8-byte head, the longest reply that still cannot be read.
    const char shortReply[7] = {};
    testing::internal::CaptureStderr();
    net.DispatchMsg(0x140021, 0, nullptr, 0);
    net.DispatchMsg(0x140021, 0, shortReply, int32_t(sizeof shortReply));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("WARNING: ShowItemInfoInChat: a reply of 0 bytes is dropped"), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING: ShowItemInfoInChat: a reply of 7 bytes is dropped"), std::string::npos) << log;
    EXPECT_EQ(platform::win32::MessageBoxCount(), boxes) << "no box from the server's data";
    EXPECT_FALSE(pErrorReporter->IsShowing());
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

// Tags are disarmed by changing letters, never the length: the bar before a "c" becomes "l", and
// "#ITM" and "#PLR" turn lower case. "#ITMstr" and "#EQP" pass unchanged, as does a bar on its
// own.
TEST(ChatMarkup, ReceivedTextLosesColoursItemsAndNameElements) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"|cFF0000red", "lcFF0000red"},
        {"#ITM1001 #ITMpic5 #ITMstr7 #EQP1.2.3.4", "#itm1001 #itmpic5 #ITMstr7 #EQP1.2.3.4"},
        {"#PLR99[Boss]: give", "#plr99[Boss]: give"},
        {"|", "|"},
        {"#ITM", "#itm"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        SanitizeReceivedChatText(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(ChatMarkup, TheSideWindowFormNamesItemsAndKeepsItsOwnTags) {
    // The name lookups are global functions, so a copy is kept and put back at the end. The loop
    // uses EXPECT, which does not leave the test, so the restoring line is reached even after a
    // mismatch.
    const ChatMarkupNames kept = GetChatMarkupNames();
    GetChatMarkupNames().itemName = [](int32_t id, std::string& out) {
        out = "item" + std::to_string(id);
        return true;
    };
    GetChatMarkupNames().npcName = [](int32_t id, std::string& out) {
        // Returning false stands for an unknown id, in which case the tag stays in the text as
        // typed, as "#NPC6" shows.
        if (id != 5) return false;
        out = "Smith";
        return true;
    };
    // Item tags become a name in brackets, and one without a number is looked up as -1. A percent
    // sign goes together with the character behind it, "#SCE12" vanishes, and "#PLR7" gives way to
    // the name only if that stands in brackets.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"words #ITM1001 and |c00ff00green", "words [item1001] and #c00ff00green"},
        {"%1 done %x", " done %x"},
        {"#PIC3#ITMstr4#ITMpic5", "[item3][item4][item5]"},
        {"see #SCE12 here", "see  here"},
        {"#NPC5 and #NPC6", "Smith and #NPC6"},
        {"#EQP1001.7.3.2 !", "[item1001] !"},
        {"#EQP", "[item-1]"},
        {"#PLR7[Ann]: hi", "Ann: hi"},
        {"#PLR7Ann", "#PLR7Ann"},
        {"#R red #05 ## #ITM", "#R red #05 ## #ITM"},
        {"|cxyz", "|cxyz"},
        {"#IT", "#IT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseChatMarkup(c.in), c.out) << c.in;
    GetChatMarkupNames() = kept;
}

} // namespace
