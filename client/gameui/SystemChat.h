// The chat box: the chat list "CHT/LIST", the system list "CHT/INFO", the input line, the channel buttons and
// filter, the emoticon picker, the emote words and the right-click menu on player names. Every text that tells the
// player something in the chat passes through AddChatMessage; received chat messages through OnChatMessage.
#pragma once

#include "ui/RichTextItem.h"

#include <CEGUI/ColourRect.h>
#include <CEGUI/String.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Channel bits: the dwParam of chat messages, the user data of the channel buttons and filter boxes.
enum ChatChannel : uint32_t {
    CHAT_LOCAL = 1,
    CHAT_WORLD = 2,
    CHAT_PRIVATE = 4,
    CHAT_GUILD = 8,
    CHAT_TEAM = 16,
    CHAT_SYSTEM = 32,
    CHAT_DEBUG = 64,
    CHAT_FRIEND = 128,
    CHAT_LOUDSPEAKER = 256,
    CHAT_HINT = 512,
};

// Display flags of AddChatMessage.
enum ChatDisplay : int {
    CHAT_SHOW_INFO = 1,   // the system list "CHT/INFO"
    CHAT_SHOW_LIST = 2,   // the chat list "CHT/LIST"
    CHAT_SHOW_NOTICE = 4, // the notice board
};

// Channel bits shown in "CHT/LIST" for received messages; 0x13F once the chat box is built.
extern uint32_t gChatFilter;
extern int32_t gWhisperTargetId;
extern int32_t gPopupTargetId;
// True while the chat input has the focus: the key map leaves the game's keys alone.
extern bool gChatEditActive;

// One line of a chat list: the line's text in one colour, always drawn at full opacity. A click on a player element
// makes that player the whisper target, a right click opens the chat menu on him; elsewhere both hide the menu.
class ChatListItem : public CEGUIListboxRichTextItem {
public:
    ChatListItem(const CEGUI::String& text, CEGUI::uint id);
    void OnClick() override;
    void OnRightClick() override;
    virtual float ExtraValue() const { return -2.0f; }

    // The player element of the line ("#PLR" + id + "[" + name + "]"), if any.
    int32_t PlayerId() const { return m_nPlayerId; }
    const CEGUI::String& PlayerName() const { return m_strPlayerName; }

private:
    int32_t m_nPlayerId = 0;
    CEGUI::String m_strPlayerName;
};

// The central call that tells the player something: text is UTF-8, flags ChatDisplay bits, type a channel bit.
void AddChatMessage(const std::string& text, int flags, int type);
// Appends one line to a chat list window; a list holds at most 51 lines, and a list the player scrolled up stays put.
void AppendChatListLine(const CEGUI::String& listName, const CEGUI::String& text, const CEGUI::ColourRect& colour);
// A system notice in the game code page, read within length bytes: into "CHT/INFO" and the system history.
void AddSystemInfoText(const char* text, int32_t length);
// 0x270000: parameter = channel (low 16 bits; the world channel's number in the high 16), the speaker, and the GBK
// text "name:message" read within length bytes.
void OnChatMessage(int32_t param, int32_t speakerId, const char* text, int32_t length);
// 0x200013: a team member's item notice {24-byte GBK name, int32 item id}, read within length bytes.
void OnSquadTextNotice(const char* data, int32_t length);
// The first Smilies row whose word occurs in the text, or -1.
int FindChatEmote(const std::string& text);
// Makes the speaker act out the first emote word of the text (only a visible, standing, unmounted player).
void PlayChatEmote(int32_t speakerId, const std::string& text);

void SetWhisperTarget(int32_t id, const CEGUI::String& name);
void GetWhisperTarget(int32_t& id, CEGUI::String& name);
void SetChatChannelEnabled(uint32_t channel, bool enabled);
// Presses the channel's button as if clicked.
void SelectChatChannel(uint32_t channel);
void SetPopupTargetId(int32_t id);
int32_t GetPopupTargetId();
void InitChatPopMenu();
void HideChatPopMenu();
void ActivateChatEdit();
void DeactivateChatEdit();
CEGUI::Window* GetQueryChatListWindow();
bool StringsDiffer(const CEGUI::String& a, const CEGUI::String& b);

// Builds the chat box once (called by InitMainUI) and sets the chat entries of the dispatcher.
void InitChat();

// ---- Typing and sending

// How many more times sending private text without a target shows its hint.
extern int8_t gNoTargetHintsLeft;
extern int32_t gChatHistoryCursor;

// One input line kept for recall: its channel and its text as typed (without a channel prefix, unmasked).
struct ChatHistoryEntry {
    int32_t channel = 0;
    CEGUI::String text;
};
constexpr size_t kChatHistorySize = 20;
const std::vector<ChatHistoryEntry>& GetChatHistory();
void AddChatHistory(int32_t channel, const CEGUI::String& text);
// An input line holds fewer characters than this.
constexpr size_t kChatEditLimit = 160;

// Submits the text of "CHT/EDT" when it is not empty (Enter).
void SubmitChatEdit();
// Submits a text as if typed into "CHT/EDT" (the emote words).
void SubmitTextThroughChatEdit(const CEGUI::String& text);
// True when the text was a command: "/m name" asks the server for that player's id, "/d", "/t", "/g" and "/w" (or
// their text-table aliases) as the whole line pick the channel.
bool ExecuteChatCommand(const CEGUI::String& text);
// Sends a UTF-8 chat text on a channel (registered item names replaced by their links); false when refused.
bool SendChatText(uint32_t channel, const std::string& text);
// Replaces the selection, or inserts at the caret, unless the line would reach 160 characters.
void InsertTextAtEditSelection(CEGUI::Window* edit, const CEGUI::String& text);
// The clipboard of an edit box: copy or cut the selection (the whole text without one), paste at the caret.
void CopyEditSelectionToClipboard(CEGUI::Window* edit, bool cut);
void PasteClipboardIntoEdit(CEGUI::Window* edit);
// Character and key-down handlers of "CHT/EDT": Ctrl+C/X/V, Enter, and the history on the cursor keys.
bool OnChatEditCharacter(const CEGUI::EventArgs& args);
bool OnChatEditKeyDown(const CEGUI::EventArgs& args);

// Item links: the visible name (typed or inserted) goes out as its link text. The first registration of a name
// stands; every send attempt and every scene change empty the map.
void RegisterChatLink(const CEGUI::String& name, const std::string& link);
void ClearTransferChatMap();
const std::map<std::string, std::string>& GetTransferChatMap();

// Asks the server for an item another player linked (0x140021, locked for 3 seconds); true when sent.
bool RequestItemShowOther(int32_t ownerId, int32_t itemId, int32_t slotId);
// 0x140021: the linked item's data for the hovered link.
bool ShowItemInfoInChat(uint32_t msgId, int32_t param, const char* data, int32_t length);
// 0x120019: the id of the player "/m" asked for (0 when unknown).
bool OnSyncNameToId(uint32_t msgId, int32_t param, const char* data, int32_t length);
