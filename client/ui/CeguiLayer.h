// The services the interface code was designed against, provided once over CEGUI 0.8: windows found by their full
// global name, "set:X image:Y" image texts, imagesets by name (also grid imagesets cut from a picture), the older
// property names, subscription only when absent, list items with mouse hooks and a window used as mouse cursor.
#pragma once

#include <CEGUI/Event.h>
#include <CEGUI/Rect.h>
#include <CEGUI/String.h>
#include <CEGUI/SubscriberSlot.h>
#include <CEGUI/Vector.h>
#include <CEGUI/widgets/ListboxTextItem.h>

#include <cstdint>
#include <map>
#include <string>

namespace CEGUI {
class Window;
class Image;
class Texture;
class EventArgs;
} // namespace CEGUI

namespace ui {

// Interface text from UTF-8 bytes (a plain char* constructor would read them as Latin-1) and from the game's code
// page (GBK), converted on the way.
CEGUI::String Utf8String(const char* text);
// UTF-8 of a text into a fixed buffer, whole characters only, always terminated; read code point by code point, never
// through the text's own encoding cache, which would keep a copy of a password. False when not all of it fit.
bool EncodeUtf8(const CEGUI::String& text, char* out, size_t capacity);
CEGUI::String CodePageString(const char* text);
// Interface text back to the game's code page.
std::string ToCodePage(const CEGUI::String& text);

// Window lookup by full name. Names are global as the layouts give them ("EDT/Login/DL/ZH"); the registry is fed by
// the window manager's create and destroy events and by every rename, so a lookup never walks the tree.
class WindowRegistry {
public:
    // Subscribes to the window manager and takes in the windows that exist already. Idempotent.
    static void Install();
    // Drops the subscriptions and every entry (before the CEGUI system goes away).
    static void Uninstall();
    static bool IsInstalled();

    static CEGUI::Window* Find(const CEGUI::String& name);
    // Whether the window is alive, by the registry's own table (the window manager's own test walks every window);
    // false while the registry is not installed.
    static bool Contains(const CEGUI::Window* window);
    static size_t Count();
};

// The window of that full name, or null (isWindowPresent/getWindow of the older interface).
CEGUI::Window* FindWindow(const CEGUI::String& name);
bool IsWindowPresent(const CEGUI::String& name);

// Loads a layout; with a prefix, the loaded root takes the prefix as its name and every window whose name begins with
// the root's name has that beginning replaced by the prefix (any other name gets the prefix in front), which gives
// each loaded copy its own global names. Null when the layout yields no window.
CEGUI::Window* LoadLayout(const CEGUI::String& file, const CEGUI::String& prefix = "");

// "set:X image:Y" gives "X/Y"; any other text is returned as it stands.
CEGUI::String TranslateImageText(const CEGUI::String& text);
// The current name of a property known by an older name ("UnifiedAreaRect" gives "Area"); others unchanged.
CEGUI::String MapPropertyName(const CEGUI::String& name);
// The current text format of an older one ("HorzCentred" gives "CentreAligned"); others unchanged.
CEGUI::String MapFormattingValue(const CEGUI::String& value);
// Sets a property by its older or current name; image texts and older text formats in the value are translated.
void SetProperty(CEGUI::Window* window, const CEGUI::String& name, const CEGUI::String& value);
CEGUI::String GetProperty(const CEGUI::Window* window, const CEGUI::String& name);

// A named set of images over one texture, as the older interface had them. Images are CEGUI images named
// "<set>/<image>". Sets defined by an imageset file (through a scheme) are wrapped on first lookup and own nothing.
class Imageset {
public:
    const CEGUI::String& getName() const { return m_name; }
    CEGUI::Texture* getTexture() const { return m_pTexture; }
    bool isImageDefined(const CEGUI::String& image) const;
    // The image, or null when it is not defined.
    CEGUI::Image* getImage(const CEGUI::String& image) const;
    void defineImage(const CEGUI::String& image, const CEGUI::Vector2f& position, const CEGUI::Sizef& size,
                     const CEGUI::Vector2f& offset);
    size_t getImageCount() const;
    // The pixel area of an image defined through this set (empty for images of imageset files).
    CEGUI::Rectf getImageArea(const CEGUI::String& image) const;

private:
    friend class ImagesetManager;
    CEGUI::String m_name;
    CEGUI::Texture* m_pTexture = nullptr;
    bool m_bOwnsTexture = false;
    std::map<CEGUI::String, CEGUI::Rectf> m_images;
};

class ImagesetManager {
public:
    static bool IsDefined(const CEGUI::String& name);
    // The set of that name, or null; file-defined sets are found by their images.
    static Imageset* Get(const CEGUI::String& name);
    // A new empty set over a texture it then owns (the texture is destroyed with the set).
    static Imageset* Create(const CEGUI::String& name, CEGUI::Texture& texture);
    // Destroys the set's images and, when it owns it, its texture.
    static void Destroy(Imageset* set);
    // The set an image belongs to (the part of its name before the last "/"), or null.
    static Imageset* OfImage(const CEGUI::Image* image);
    static void DestroyAll();
};

// The name of the grid cell in row r and column c: "%x.%x" (lower-case hexadecimal, no padding).
CEGUI::String GridCellName(uint32_t row, uint32_t column);
// Defines every missing cell of a rows x columns grid over the set's texture (integer cell sizes, zero offsets).
void DefineGridCells(Imageset& set, uint32_t columns, uint32_t rows);

// The current name of an event known by an older name ("MouseEnter" gives "MouseEntersSurface": the mouse is over
// the window itself, not over one of its children); others unchanged. The subscription helpers below apply it.
CEGUI::String MapEventName(const CEGUI::String& name);
// True when the window's event set holds an event of that name, i.e. somebody has subscribed to it.
bool HasEventSubscriber(const CEGUI::Window* window, const CEGUI::String& event);
void SubscribeEvent(CEGUI::Window* window, const CEGUI::String& event, const CEGUI::Event::Subscriber& subscriber);
// The first subscriber of an event wins: nothing when the window is null or already has the event. True when it
// subscribed.
bool SubscribeEventIfAbsent(CEGUI::Window* window, const CEGUI::String& event,
                            const CEGUI::Event::Subscriber& subscriber);

// A list row item with overridable mouse hooks, a data pointer and the last right-click position. The list calls the
// hooks once InstallListItemHooks has been run on it (Listbox or MultiColumnList).
class HookedListItem : public CEGUI::ListboxTextItem {
public:
    explicit HookedListItem(const CEGUI::String& text, CEGUI::uint id = 0, void* data = nullptr);

    virtual void OnMouseMove() {}
    virtual void OnMouseMove(const CEGUI::Vector2f& position) { OnMouseMove(); }
    virtual void OnLeftButtonDown() {}
    virtual void OnLeftButtonDown(const CEGUI::Vector2f& position) { OnLeftButtonDown(); }
    virtual void OnRightButtonDown() {}
    virtual void OnRightButtonDown(const CEGUI::Vector2f& position) { OnRightButtonDown(); }
    // The mouse left the item: onto another item of its list, or out of the list.
    virtual void OnMouseLeave() {}

    int32_t m_nClickX = 0;
    int32_t m_nClickY = 0;
};
// Once per list: a second call on the same list subscribes nothing more.
void InstallListItemHooks(CEGUI::Window* list);

// A window that follows the mouse cursor, drawn over everything (the cursor window of the older interface).
class CursorWindow {
public:
    // Null stops following. The window is made always on top and mouse pass-through.
    static void Set(CEGUI::Window* window);
    static CEGUI::Window* Get();
    // Moves the window to the cursor position; called after every injected mouse move.
    static void Follow();
};

} // namespace ui
