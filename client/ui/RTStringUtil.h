// The interface's text markup: coloured runs, links to players, NPCs, scenes, items and equipment, pictures,
// emoticons, item icons and text slots, parsed into elements that the rich-text list item lays out and draws.
#pragma once

#include "core/Hook.h"

#include <CEGUI/String.h>
#include <CEGUI/Vector.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace CEGUI {
class Image;
class Window;
} // namespace CEGUI
class CEGUIListboxRichTextItem;

// Element kinds.
enum : int32_t {
    RT_TEXT = 0,
    RT_PLAYER = 1,
    RT_NPC = 2,
    RT_SCENE = 3,
    RT_PICTURE = 4,
    RT_EMOTICON = 5,
    RT_ITEM_ICON = 6,
    RT_ITEM_NAME = 7,
    RT_EQUIPMENT = 8,
    RT_ITEM_PICTURE = 9,
    RT_TEXT_SLOT = 10,
    RT_INVALID = 11,
};

// An equipment link: the markup's numbers (second, first, third, fourth; -1 when not given), room for the item's
// instance data (filled by the chat code that owns the link) and the request state (0 not asked, 1 asked, 2 arrived).
struct RTEquipRecord {
    int32_t numbers[4] = {-1, -1, -1, -1};
    uint8_t instance[104] = {};
    int32_t state = 0;

    int32_t ItemId() const { return numbers[1]; }
    int32_t Quality() const { return numbers[3]; }
};
static_assert(sizeof(RTEquipRecord) == 124);

struct RTSlotRecord {
    uint8_t key = 0;
    CEGUI::String text;
};

struct RTElement {
    int32_t kind = RT_INVALID;
    const CEGUI::Image* image = nullptr;
    CEGUI::String text;
    // Kind 0: colour 0xFFRRGGBB or 0 (the default colour); kinds 1, 2, 3, 6, 7, 9: the id.
    uint32_t value = 0;
    // The picture file of kind 4 (its imageset is unloaded by that name).
    CEGUI::String file;
    std::unique_ptr<RTEquipRecord> equip;
    std::unique_ptr<RTSlotRecord> slot;
};

// What the markup needs from the item, chat and map code above the interface framework. Their owners fill these in
// at start-up; an empty entry makes the lookup fail, and the markup then stays plain text.
struct RichTextServices {
    // The item's name (item.dc).
    Hook<bool(int32_t itemId, CEGUI::String& out)> itemName{"RichTextServices.itemName"};
    // The item's icon image (one reference more on its imageset), or null; given back through releaseItemIcon.
    Hook<const CEGUI::Image*(int32_t itemId)> acquireItemIcon{"RichTextServices.acquireItemIcon"};
    Hook<void(const CEGUI::Image* image)> releaseItemIcon{"RichTextServices.releaseItemIcon"};
    // The tooltip description of a plain item, and of an item with instance data (an equipment link's reply).
    Hook<bool(int32_t itemId, CEGUI::String& out)> itemDescription{"RichTextServices.itemDescription"};
    Hook<bool(const RTEquipRecord& record, CEGUI::String& out)> equipDescription{"RichTextServices.equipDescription"};
    // The name of a map by its index (BigMap of Map.dc).
    Hook<bool(int32_t mapIndex, CEGUI::String& out)> mapName{"RichTextServices.mapName"};
    // Asks the server for the data of an item shown by another player; true when the request went out.
    Hook<bool(int32_t first, int32_t second, int32_t third)> requestItemShowOther{
        "RichTextServices.requestItemShowOther"};
    // The chat list's actions on player links.
    Hook<void(int32_t playerId, const CEGUI::String& name)> setWhisperTarget{"RichTextServices.setWhisperTarget"};
    Hook<void(int32_t playerId)> setPopupTarget{"RichTextServices.setPopupTarget"};
    Hook<void()> initChatPopMenu{"RichTextServices.initChatPopMenu"};
    Hook<void()> hideChatPopMenu{"RichTextServices.hideChatPopMenu"};
    Hook<void(int32_t x, int32_t y)> showFriendPopup{"RichTextServices.showFriendPopup"};
    // The NPC object of the scene by its id; false when it is not in the scene.
    Hook<bool(int32_t npcId, CEGUI::String& name, int32_t& x, int32_t& y)> npcGridPosition{
        "RichTextServices.npcGridPosition"};
};
RichTextServices& GetRichTextServices();

class RTStringUtil {
public:
    RTStringUtil() = default;
    RTStringUtil(const RTStringUtil&) = delete;
    RTStringUtil& operator=(const RTStringUtil&) = delete;
    ~RTStringUtil() { Clear(); }

    // Appends the elements of a UTF-8 text of that many bytes (never read further; -1: up to the terminating zero).
    void Parse(const char* text, int32_t length, CEGUIListboxRichTextItem* item);
    void Clear();
    void ToMarkup(CEGUI::String& out) const;
    void SetLinkText(uint8_t key, const CEGUI::String& text);
    // Runs of the text between "#E" markers, as (offset, length); consecutive markers give empty runs.
    static void SplitLines(const char* text, std::vector<std::pair<int32_t, int32_t>>& out);

    // Elements keep their addresses while the list grows (the hovered one is kept by pointer).
    const std::vector<std::unique_ptr<RTElement>>& Elements() const { return m_elements; }
    size_t Size() const { return m_elements.size(); }
    const RTElement& operator[](size_t index) const { return *m_elements[index]; }
    RTElement& operator[](size_t index) { return *m_elements[index]; }
    CEGUIListboxRichTextItem* Item() const { return m_pItem; }

private:
    RTElement& Add(int32_t kind);
    void FlushRun(const char* start, const char* end);

    std::vector<std::unique_ptr<RTElement>> m_elements;
    CEGUIListboxRichTextItem* m_pItem = nullptr;
};

// Index of the first occurrence of the pattern in the text, or -1; a length of -1 means up to the terminating zero.
int32_t FindSubstring(const char* text, int32_t textLength, const char* pattern, int32_t patternLength);

// The emoticon picture "<number>.tga" through the image animator (animated for the item), or null when there is none.
const CEGUI::Image* AcquireEmoticonImage(const CEGUI::String& name, CEGUIListboxRichTextItem* item);
void ReleaseEmoticonImage(const CEGUI::Image* image);
