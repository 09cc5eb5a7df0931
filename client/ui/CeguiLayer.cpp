/*
 * Lets interface code use full window names, older property and event names and named imagesets on
 * top of CEGUI 0.8, translating them on their way to the library. Window lookups are answered from
 * two maps that CEGUI's create, destroy and rename events keep current, so LoadLayout installs the
 * registry before it loads anything. Imagesets live in one map by name, and an image belongs to a
 * set through its "set/image" name. List hooks turn a list's mouse events into calls on the item
 * under the mouse. All this state is static and has no locks, so calls belong on the thread that
 * runs CEGUI.
 */
#include "ui/CeguiLayer.h"

#include "core/TextConv.h"

#include <CEGUI/BasicImage.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/GlobalEventSet.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/MouseCursor.h>
#include <CEGUI/Renderer.h>
#include <CEGUI/System.h>
#include <CEGUI/Texture.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/widgets/Listbox.h>
#include <CEGUI/widgets/MultiColumnList.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ui {

CEGUI::String Utf8String(const char* text) {
    return text ? CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(text)) : CEGUI::String();
}

// Each character is built in a small buffer and copied only when it fits together with the
// terminator, so the output never ends in half a character. A null output or zero capacity gives
// false with nothing written; otherwise the result is terminated, also when it is cut short.
bool EncodeUtf8(const CEGUI::String& text, char* out, size_t capacity) {
    if (!out || capacity == 0) return false;
    size_t n = 0;
    bool whole = true;
    for (size_t i = 0; i < text.length(); ++i) {
        const uint32_t c = text[i];
        char bytes[4];
        size_t count;
        if (c < 0x80) {
            bytes[0] = char(c);
            count = 1;
        } else if (c < 0x800) {
            bytes[0] = char(0xC0 | (c >> 6));
            bytes[1] = char(0x80 | (c & 0x3F));
            count = 2;
        } else if (c < 0x10000) {
            // U+4E2D takes this branch: 0xE0 | 4 gives E4, 0x80 | 0x38 gives B8 and 0x80 | 0x2D
            // gives AD, so the bytes are E4 B8 AD.
            bytes[0] = char(0xE0 | (c >> 12));
            bytes[1] = char(0x80 | ((c >> 6) & 0x3F));
            bytes[2] = char(0x80 | (c & 0x3F));
            count = 3;
        } else {
            bytes[0] = char(0xF0 | (c >> 18));
            bytes[1] = char(0x80 | ((c >> 12) & 0x3F));
            bytes[2] = char(0x80 | ((c >> 6) & 0x3F));
            bytes[3] = char(0x80 | (c & 0x3F));
            count = 4;
        }
        // The >= keeps a byte for the terminator. With a capacity of 4 and two characters of 2
        // bytes, the first passes (0 + 2 < 4), the second stops the loop (2 + 2 >= 4), and the
        // output is one character and its terminator.
        if (n + count >= capacity) {
            whole = false;
            break;
        }
        std::memcpy(out + n, bytes, count);
        n += count;
    }
    out[n] = 0;
    return whole;
}

CEGUI::String CodePageString(const char* text) {
    if (!text) return CEGUI::String();
    return Utf8String(CodePageToUtf8(text, -1, nullptr));
}

std::string ToCodePage(const CEGUI::String& text) {
    const char* converted = Utf8ToCodePage(text.c_str(), -1, nullptr);
    // A null from the converter becomes an empty string, since a std::string must not be built
    // from a null pointer.
    return converted ? converted : "";
}

namespace {

// Two maps over the same windows: byName answers lookups, and byWindow holds the name each window
// was last filed under, which is what finds the old entry once the window has taken a new name.
// Names need not be unique, so byWindow can hold more entries than byName.
struct RegistryState {
    std::map<CEGUI::String, CEGUI::Window*> byName;
    std::map<const CEGUI::Window*, CEGUI::String> byWindow;
    CEGUI::Event::Connection created;
    CEGUI::Event::Connection destroyed;
    CEGUI::Event::Connection renamed;
    bool installed = false;
    // A process that ends with the interface still up (tests) destroys this before the windows that outlive it
    // (the slot manager's grid windows): their destruction must no longer reach these maps.
    ~RegistryState() {
        if (!installed) return;
        for (CEGUI::Event::Connection* connection : {&created, &destroyed, &renamed})
            if (connection->isValid()) (*connection)->disconnect();
    }
};

RegistryState& Registry() {
    // Never destroyed: globals that own windows (the item slots) destroy them at exit, after a static of this file
    // would be gone, and every destruction reaches Forget.
    static RegistryState& state = *new RegistryState;
    return state;
}

// Works from the name filed in byWindow, not from the window's current name, and uses the pointer
// only as a key. A window that is not filed is ignored.
void Forget(const CEGUI::Window* window) {
    auto& reg = Registry();
    auto it = reg.byWindow.find(window);
    if (it == reg.byWindow.end()) return;
    auto named = reg.byName.find(it->second);
    // Another window may have taken the name since; its entry must stay.
    if (named != reg.byName.end() && named->second == window) reg.byName.erase(named);
    reg.byWindow.erase(it);
}

// Files the window under its current name after taking out its former entry. When two windows
// share a name, the last one filed answers to it.
void Remember(CEGUI::Window* window) {
    Forget(window);
    auto& reg = Registry();
    reg.byName[window->getName()] = window;
    reg.byWindow[window] = window->getName();
}

bool OnWindowCreated(const CEGUI::EventArgs& args) {
    Remember(static_cast<const CEGUI::WindowEventArgs&>(args).window);
    return false;
}

bool OnWindowDestroyed(const CEGUI::EventArgs& args) {
    Forget(static_cast<const CEGUI::WindowEventArgs&>(args).window);
    return false;
}

// Renames arrive through the global event set, so that a panel clearing its window's events does not blind us.
bool OnNameChanged(const CEGUI::EventArgs& args) {
    auto* element = static_cast<const CEGUI::NamedElementEventArgs&>(args).element;
    // The event speaks of a named element, which need not be a window, so the cast can give null.
    // Null and windows that are not filed are ignored.
    auto* window = dynamic_cast<CEGUI::Window*>(element);
    auto& reg = Registry();
    auto known = window ? reg.byWindow.find(window) : reg.byWindow.end();
    if (known == reg.byWindow.end()) return false;
    // A copy, because Remember erases the entry that known points to.
    const CEGUI::String previous = known->second;
    Remember(window);
    // A copy is made under its template's name and then renamed: the template keeps answering to its name.
    if (!reg.byName.count(previous))
        for (const auto& [other, name] : reg.byWindow)
            if (name == previous) {
                // Any remaining holder of the name will do: the map is ordered by address, so the
                // first match is not necessarily the oldest window.
                reg.byName[previous] = const_cast<CEGUI::Window*>(other);
                break;
            }
    return false;
}

} // namespace

// Without a window manager nothing happens and installed stays false, so a later call tries again.
void WindowRegistry::Install() {
    auto& reg = Registry();
    if (reg.installed || !CEGUI::WindowManager::getSingletonPtr()) return;
    auto& wm = CEGUI::WindowManager::getSingleton();
    reg.created =
        wm.subscribeEvent(CEGUI::WindowManager::EventWindowCreated, CEGUI::Event::Subscriber(&OnWindowCreated));
    reg.destroyed =
        wm.subscribeEvent(CEGUI::WindowManager::EventWindowDestroyed, CEGUI::Event::Subscriber(&OnWindowDestroyed));
    reg.renamed = CEGUI::GlobalEventSet::getSingleton().subscribeEvent(CEGUI::NamedElement::EventNamespace + "/" +
                                                                           CEGUI::NamedElement::EventNameChanged,
                                                                       CEGUI::Event::Subscriber(&OnNameChanged));
    // Windows made before the subscriptions were never reported to the handlers, so they are filed
    // by hand. Those the manager does not count as alive are skipped.
    for (auto it = wm.getIterator(); !it.isAtEnd(); ++it) {
        CEGUI::Window* window = it.getCurrentValue();
        if (!wm.isAlive(window)) continue;
        Remember(window);
    }
    reg.installed = true;
}

void WindowRegistry::Uninstall() {
    auto& reg = Registry();
    if (!reg.installed) return;
    reg.created->disconnect();
    reg.destroyed->disconnect();
    reg.renamed->disconnect();
    reg.byName.clear();
    reg.byWindow.clear();
    // With the flag cleared, a later Install subscribes afresh and takes in the windows of that
    // moment.
    reg.installed = false;
}

bool WindowRegistry::IsInstalled() {
    return Registry().installed;
}

// Installs on first use, so the first lookup also takes in the existing windows. With no window
// manager to install on, an empty registry simply answers null.
CEGUI::Window* WindowRegistry::Find(const CEGUI::String& name) {
    Install();
    auto& reg = Registry();
    auto it = reg.byName.find(name);
    return it == reg.byName.end() ? nullptr : it->second;
}

// Does not install, unlike Find. The pointer serves only as a key and is not read, so a window
// already destroyed can be asked about; a new window at the same address would answer true.
bool WindowRegistry::Contains(const CEGUI::Window* window) {
    auto& reg = Registry();
    return reg.installed && reg.byWindow.count(window) != 0;
}

// Counts distinct names, so windows that share a name count once.
size_t WindowRegistry::Count() {
    return Registry().byName.size();
}

CEGUI::Window* FindWindow(const CEGUI::String& name) {
    return WindowRegistry::Find(name);
}

bool IsWindowPresent(const CEGUI::String& name) {
    return WindowRegistry::Find(name) != nullptr;
}

namespace {

// Renames the window first, then its children. With root "Shop" and prefix "Shop2", "Shop/List"
// becomes "Shop2/List" and "Ok" becomes "Shop2Ok". Only the leading characters are compared, so
// "ShopTitle" becomes "Shop2Title". The registry learns the new names through OnNameChanged.
void RenameTree(CEGUI::Window* window, const CEGUI::String& rootName, const CEGUI::String& prefix) {
    const CEGUI::String& name = window->getName();
    if (name.compare(0, rootName.length(), rootName) == 0)
        window->setName(prefix + name.substr(rootName.length()));
    else
        window->setName(prefix + name);
    for (size_t i = 0; i < window->getChildCount(); ++i) {
        CEGUI::Window* child = window->getChildAtIdx(i);
        // Auto windows (a frame's title bar) keep their names: the widget finds them by those.
        if (!child->isAutoWindow()) RenameTree(child, rootName, prefix);
    }
}

} // namespace

CEGUI::Window* LoadLayout(const CEGUI::String& file, const CEGUI::String& prefix) {
    WindowRegistry::Install();
    CEGUI::Window* root = CEGUI::WindowManager::getSingleton().loadLayoutFromFile(file);
    if (root && !prefix.empty()) {
        // A copy, because getName returns a reference: the first rename changes the root's own
        // name while its children must still be compared with the old one.
        const CEGUI::String rootName = root->getName();
        RenameTree(root, rootName, prefix);
    }
    return root;
}

// In "set:X image:Y" the image tag is found at 6; the set is the 2 characters from 4, "X ",
// trimmed to "X", and the image is the rest from 12, "Y". Leading spaces are allowed. Text that
// lacks a tag, or has a blank name after one, comes back untouched, so ordinary captions can pass
// through.
CEGUI::String TranslateImageText(const CEGUI::String& text) {
    static const CEGUI::String setTag = "set:";
    static const CEGUI::String imageTag = "image:";
    size_t start = text.find_first_not_of(" ");
    if (start == CEGUI::String::npos || text.compare(start, setTag.length(), setTag) != 0) return text;
    size_t imagePos = text.find(imageTag, start + setTag.length());
    if (imagePos == CEGUI::String::npos) return text;
    CEGUI::String set = text.substr(start + setTag.length(), imagePos - start - setTag.length());
    CEGUI::String image = text.substr(imagePos + imageTag.length());
    auto trim = [](CEGUI::String& s) {
        size_t first = s.find_first_not_of(" ");
        if (first == CEGUI::String::npos) {
            s.clear();
            return;
        }
        size_t last = s.find_last_not_of(" ");
        s = s.substr(first, last - first + 1);
    };
    trim(set);
    trim(image);
    if (set.empty() || image.empty()) return text;
    return set + "/" + image;
}

namespace {

struct PropertyName {
    const char* older;
    const char* current;
};
// MapPropertyName compares the left-hand names exactly, upper and lower case included, and takes
// the first match.
const PropertyName kPropertyNames[] = {
    {"UnifiedAreaRect", "Area"},
    {"UnifiedPosition", "Position"},
    {"UnifiedSize", "Size"},
    {"UnifiedMinSize", "MinSize"},
    {"UnifiedMaxSize", "MaxSize"},
    {"Tooltip", "TooltipText"},
    {"CustomTooltipType", "TooltipType"},
    {"ZOrderChangeEnabled", "ZOrderingEnabled"},
    {"RiseOnClick", "RiseOnClickEnabled"},
    {"MouseButtonDownAutoRepeat", "MouseAutoRepeatEnabled"},
    {"VerticalAlignment", "VerticalAlignment"},
};

} // namespace

CEGUI::String MapPropertyName(const CEGUI::String& name) {
    for (const auto& entry : kPropertyNames)
        if (name == entry.older) return entry.current;
    return name;
}

CEGUI::String MapFormattingValue(const CEGUI::String& value) {
    // The older names of the text formats; the unknown ones would silently fall back to left and top.
    static const std::map<CEGUI::String, CEGUI::String> older = {{"HorzCentred", "CentreAligned"},
                                                                 {"VertCentred", "CentreAligned"},
                                                                 {"HorzLeft", "LeftAligned"},
                                                                 {"HorzRight", "RightAligned"},
                                                                 {"WordWrapCentred", "WordWrapCentreAligned"},
                                                                 {"WordWrapLeft", "WordWrapLeftAligned"},
                                                                 {"WordWrapRight", "WordWrapRightAligned"}};
    const auto found = older.find(value);
    return found == older.end() ? value : found->second;
}

// Three routes: a single-axis name sets one coordinate through the window's own methods, a format
// name has its value translated, and everything else has its name mapped and its value checked for
// an image text. A null window is ignored.
void SetProperty(CEGUI::Window* window, const CEGUI::String& name, const CEGUI::String& value) {
    if (!window) return;
    // The single-axis forms have no property of their own any more.
    if (name == "UnifiedXPosition") {
        // The value is a UDim in CEGUI's text form: "{0.5,10}" means half the parent's width plus
        // 10 pixels.
        window->setXPosition(CEGUI::PropertyHelper<CEGUI::UDim>::fromString(value));
    } else if (name == "UnifiedYPosition") {
        window->setYPosition(CEGUI::PropertyHelper<CEGUI::UDim>::fromString(value));
    } else if (name == "UnifiedWidth") {
        window->setWidth(CEGUI::PropertyHelper<CEGUI::UDim>::fromString(value));
    } else if (name == "UnifiedHeight") {
        window->setHeight(CEGUI::PropertyHelper<CEGUI::UDim>::fromString(value));
    } else if (name == "HorzFormatting" || name == "VertFormatting") {
        window->setProperty(name, MapFormattingValue(value));
    } else {
        window->setProperty(MapPropertyName(name), TranslateImageText(value));
    }
}

// Only the name is mapped here; a value is not translated back into its older form. A null window
// gives an empty string.
CEGUI::String GetProperty(const CEGUI::Window* window, const CEGUI::String& name) {
    if (!window) return "";
    if (name == "UnifiedXPosition") return CEGUI::PropertyHelper<CEGUI::UDim>::toString(window->getXPosition());
    if (name == "UnifiedYPosition") return CEGUI::PropertyHelper<CEGUI::UDim>::toString(window->getYPosition());
    if (name == "UnifiedWidth") return CEGUI::PropertyHelper<CEGUI::UDim>::toString(window->getWidth());
    if (name == "UnifiedHeight") return CEGUI::PropertyHelper<CEGUI::UDim>::toString(window->getHeight());
    return window->getProperty(MapPropertyName(name));
}

// ---- imagesets

namespace {

// Owns the Imageset objects. Freeing one leaves its CEGUI images and texture in place, as only
// ImagesetManager::Destroy removes those, so DestroyAll belongs before the CEGUI system goes away.
std::map<CEGUI::String, std::unique_ptr<Imageset>>& Imagesets() {
    static std::map<CEGUI::String, std::unique_ptr<Imageset>> sets;
    return sets;
}

CEGUI::String ImageName(const CEGUI::String& set, const CEGUI::String& image) {
    return set + "/" + image;
}

} // namespace

bool Imageset::isImageDefined(const CEGUI::String& image) const {
    return CEGUI::ImageManager::getSingleton().isDefined(ImageName(m_name, image));
}

CEGUI::Image* Imageset::getImage(const CEGUI::String& image) const {
    auto& im = CEGUI::ImageManager::getSingleton();
    const CEGUI::String full = ImageName(m_name, image);
    return im.isDefined(full) ? &im.get(full) : nullptr;
}

void Imageset::defineImage(const CEGUI::String& image, const CEGUI::Vector2f& position, const CEGUI::Sizef& size,
                           const CEGUI::Vector2f& offset) {
    auto& im = CEGUI::ImageManager::getSingleton();
    const CEGUI::String full = ImageName(m_name, image);
    // The image manager refuses to create a name already in use, so an image defined again is
    // destroyed first. Pointers to the old image end with it.
    if (im.isDefined(full)) im.destroy(full);
    auto& basic = static_cast<CEGUI::BasicImage&>(im.create("BasicImage", full));
    basic.setTexture(m_pTexture);
    basic.setArea(CEGUI::Rectf(position, size));
    basic.setOffset(offset);
    // Without auto-scaling the image keeps its pixel size whatever the display size.
    basic.setAutoScaled(CEGUI::ASM_Disabled);
    // Recorded for getImageArea, and so that Destroy knows which images to remove.
    m_images[image] = CEGUI::Rectf(position, size);
}

size_t Imageset::getImageCount() const {
    return m_images.size();
}

CEGUI::Rectf Imageset::getImageArea(const CEGUI::String& image) const {
    auto it = m_images.find(image);
    return it == m_images.end() ? CEGUI::Rectf() : it->second;
}

// Asks through Get, so the question itself may wrap and store a file-defined set.
bool ImagesetManager::IsDefined(const CEGUI::String& name) {
    return Get(name) != nullptr;
}

// A stored set is returned at once. Otherwise the defined images are scanned, and a set is made as
// soon as one carries the prefix. A miss is not stored, so the next call scans again and can find
// a set whose file was loaded meanwhile. The stored list of names is not refreshed by later calls.
Imageset* ImagesetManager::Get(const CEGUI::String& name) {
    auto& sets = Imagesets();
    auto it = sets.find(name);
    if (it != sets.end()) return it->second.get();
    // A set defined by an imageset file: its images carry the set's name and a "/".
    const CEGUI::String prefix = name + "/";
    std::unique_ptr<Imageset> set;
    for (auto img = CEGUI::ImageManager::getSingleton().getIterator(); !img.isAtEnd(); ++img) {
        const CEGUI::String& key = img.getCurrentKey();
        // A further "/" means that the image belongs to a longer set name: "A/B/c" is left out of
        // "A" and counted in "A/B", the same split that OfImage makes at the last slash.
        if (key.compare(0, prefix.length(), prefix) != 0 || key.find('/', prefix.length()) != CEGUI::String::npos)
            continue;
        if (!set) {
            set = std::make_unique<Imageset>();
            set->m_name = name;
            // Imageset files name their texture after the set.
            auto* renderer = CEGUI::System::getSingleton().getRenderer();
            if (renderer->isTextureDefined(name)) set->m_pTexture = &renderer->getTexture(name);
        }
        // The empty area records just that the name exists; it still counts in getImageCount.
        set->m_images[key.substr(prefix.length())] = CEGUI::Rectf();
    }
    if (!set) return nullptr;
    Imageset* result = set.get();
    sets[name] = std::move(set);
    return result;
}

Imageset* ImagesetManager::Create(const CEGUI::String& name, CEGUI::Texture& texture) {
    auto set = std::make_unique<Imageset>();
    set->m_name = name;
    set->m_pTexture = &texture;
    set->m_bOwnsTexture = true;
    Imageset* result = set.get();
    Imagesets()[name] = std::move(set);
    return result;
}

// Acts only when the map holds this very object under its name. The images go before the texture
// they draw from, and erasing the entry at the end frees the set itself, so the pointer must not
// be used afterwards.
void ImagesetManager::Destroy(Imageset* set) {
    if (!set) return;
    auto& sets = Imagesets();
    auto it = sets.find(set->m_name);
    if (it == sets.end() || it->second.get() != set) return;
    auto& im = CEGUI::ImageManager::getSingleton();
    for (const auto& [image, area] : set->m_images) {
        const CEGUI::String full = ImageName(set->m_name, image);
        if (im.isDefined(full)) im.destroy(full);
    }
    if (set->m_bOwnsTexture && set->m_pTexture && CEGUI::System::getSingletonPtr())
        CEGUI::System::getSingleton().getRenderer()->destroyTexture(*set->m_pTexture);
    sets.erase(it);
}

Imageset* ImagesetManager::OfImage(const CEGUI::Image* image) {
    if (!image) return nullptr;
    const CEGUI::String& name = image->getName();
    size_t slash = name.rfind('/');
    if (slash == CEGUI::String::npos) return nullptr;
    return Get(name.substr(0, slash));
}

// Destroy erases from the map, which would invalidate the iterator of a loop running over it, so
// the pointers are gathered first.
void ImagesetManager::DestroyAll() {
    std::vector<Imageset*> all;
    for (auto& [name, set] : Imagesets())
        all.push_back(set.get());
    for (Imageset* set : all)
        Destroy(set);
}

// Row 10, column 3 gives "a.3". Two 32-bit values take at most 8 digits each, so the longest name
// is 17 characters and fits the buffer with its terminator.
CEGUI::String GridCellName(uint32_t row, uint32_t column) {
    char text[32];
    snprintf(text, sizeof text, "%x.%x", row, column);
    return text;
}

void DefineGridCells(Imageset& set, uint32_t columns, uint32_t rows) {
    if (!set.getTexture() || columns == 0 || rows == 0) return;
    const CEGUI::Sizef& textureSize = set.getTexture()->getOriginalDataSize();
    // The division is in whole pixels: a picture 256 wide in 3 columns gives cells 85 wide at 0,
    // 85 and 170, and the last pixel column belongs to no cell.
    const float cellWidth = static_cast<float>(static_cast<uint32_t>(textureSize.d_width) / columns);
    const float cellHeight = static_cast<float>(static_cast<uint32_t>(textureSize.d_height) / rows);
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < columns; ++c) {
            const CEGUI::String cell = GridCellName(r, c);
            // A cell that exists keeps its area, even when a later call asks for a grid of another
            // size.
            if (set.isImageDefined(cell)) continue;
            set.defineImage(cell, CEGUI::Vector2f(c * cellWidth, r * cellHeight), CEGUI::Sizef(cellWidth, cellHeight),
                            CEGUI::Vector2f(0, 0));
        }
    }
}

// ---- events

CEGUI::String MapEventName(const CEGUI::String& name) {
    if (name == "MouseEnter") return CEGUI::Window::EventMouseEntersSurface;
    if (name == "MouseLeave") return CEGUI::Window::EventMouseLeavesSurface;
    return name;
}

bool HasEventSubscriber(const CEGUI::Window* window, const CEGUI::String& event) {
    return window && const_cast<CEGUI::Window*>(window)->isEventPresent(MapEventName(event));
}

void SubscribeEvent(CEGUI::Window* window, const CEGUI::String& event, const CEGUI::Event::Subscriber& subscriber) {
    if (window) window->subscribeEvent(MapEventName(event), subscriber);
}

bool SubscribeEventIfAbsent(CEGUI::Window* window, const CEGUI::String& event,
                            const CEGUI::Event::Subscriber& subscriber) {
    if (!window || HasEventSubscriber(window, event)) {
        // A slot that no event takes over must free its functor itself (callers pass temporaries).
        const_cast<CEGUI::Event::Subscriber&>(subscriber).cleanup();
        return false;
    }
    window->subscribeEvent(MapEventName(event), subscriber);
    return true;
}

// ---- list items

HookedListItem::HookedListItem(const CEGUI::String& text, CEGUI::uint id, void* data)
    : CEGUI::ListboxTextItem(text, id, data) {}

namespace {

// The multi-column list keeps its hit test protected; a member pointer named through a derived class reaches it.
struct MultiColumnListAccess : CEGUI::MultiColumnList {
    static CEGUI::ListboxItem* ItemAtPoint(const CEGUI::MultiColumnList& list, const CEGUI::Vector2f& point) {
        // The pointer is named through the derived class, but its type is a member of
        // MultiColumnList, so it applies to any such list and no object of this struct is needed.
        auto hitTest = &MultiColumnListAccess::getItemAtPoint;
        return (list.*hitTest)(point);
    }
};

// Null when the point is over no item, when the item is not a HookedListItem, and when the window
// is neither kind of list.
HookedListItem* ItemAt(CEGUI::Window* list, const CEGUI::Vector2f& position) {
    CEGUI::ListboxItem* item = nullptr;
    if (auto* listbox = dynamic_cast<CEGUI::Listbox*>(list))
        item = listbox->getItemAtPoint(position);
    else if (auto* multi = dynamic_cast<CEGUI::MultiColumnList*>(list))
        item = MultiColumnListAccess::ItemAtPoint(*multi, position);
    return dynamic_cast<HookedListItem*>(item);
}

// The item each list last reported the mouse over: it hears when the mouse goes elsewhere.
std::map<const CEGUI::Window*, HookedListItem*>& HoveredItems() {
    // At most one item per list, held without ownership; OnListDestroyed drops the entry along
    // with its list.
    static std::map<const CEGUI::Window*, HookedListItem*> hovered;
    return hovered;
}

// Looks for the pointer among the list's items, so the item itself need not exist any more.
bool StillInList(CEGUI::Window* list, const HookedListItem* item) {
    if (auto* listbox = dynamic_cast<CEGUI::Listbox*>(list)) return listbox->isListboxItemInList(item);
    if (auto* multi = dynamic_cast<CEGUI::MultiColumnList*>(list)) return multi->isListboxItemInList(item);
    return false;
}

// Tells the list's previously hovered item that the mouse left it, unless it is still the one under the mouse.
void LeaveHovered(CEGUI::Window* list, const HookedListItem* now) {
    auto found = HoveredItems().find(list);
    if (found == HoveredItems().end() || found->second == now) return;
    HookedListItem* previous = found->second;
    // Erased before the hook runs, so that whatever OnMouseLeave sets off no longer meets the old
    // entry.
    HoveredItems().erase(found);
    // An item removed from its list meanwhile is gone: nothing to tell.
    if (StillInList(list, previous)) previous->OnMouseLeave();
}

bool OnListMouseMove(const CEGUI::EventArgs& args) {
    const auto& mouse = static_cast<const CEGUI::MouseEventArgs&>(args);
    HookedListItem* item = ItemAt(mouse.window, mouse.position);
    // The old item hears of the leave before the new one hears of the move. Moving about within
    // one item gives no leave, just further OnMouseMove calls.
    LeaveHovered(mouse.window, item);
    if (item) {
        HoveredItems()[mouse.window] = item;
        item->OnMouseMove(mouse.position);
    }
    // False leaves the event unhandled, so the hooks do not claim the mouse move for themselves.
    return false;
}

bool OnListMouseLeaves(const CEGUI::EventArgs& args) {
    LeaveHovered(static_cast<const CEGUI::WindowEventArgs&>(args).window, nullptr);
    return false;
}

bool OnListDestroyed(const CEGUI::EventArgs& args) {
    // Only the entry goes and no OnMouseLeave is sent. A stale entry would otherwise be taken for
    // that of a new list created at the same address.
    HoveredItems().erase(static_cast<const CEGUI::WindowEventArgs&>(args).window);
    return false;
}

bool OnListMouseDown(const CEGUI::EventArgs& args) {
    const auto& mouse = static_cast<const CEGUI::MouseEventArgs&>(args);
    HookedListItem* item = ItemAt(mouse.window, mouse.position);
    // Clicks on empty space or on plain list items end here; of the buttons, only left and right
    // have a hook.
    if (!item) return false;
    if (mouse.button == CEGUI::LeftButton)
        item->OnLeftButtonDown(mouse.position);
    else if (mouse.button == CEGUI::RightButton)
        item->OnRightButtonDown(mouse.position);
    return false;
}

} // namespace

void InstallListItemHooks(CEGUI::Window* list) {
    // The mark sits on the list itself, so it ends with the list and needs no table of hooked
    // windows to keep current.
    if (!list || list->isUserStringDefined("ListItemHooks")) return;
    list->setUserString("ListItemHooks", "1");
    list->subscribeEvent(CEGUI::Window::EventMouseMove, CEGUI::Event::Subscriber(&OnListMouseMove));
    list->subscribeEvent(CEGUI::Window::EventMouseButtonDown, CEGUI::Event::Subscriber(&OnListMouseDown));
    list->subscribeEvent(CEGUI::Window::EventMouseLeavesArea, CEGUI::Event::Subscriber(&OnListMouseLeaves));
    list->subscribeEvent(CEGUI::Window::EventDestructionStarted, CEGUI::Event::Subscriber(&OnListDestroyed));
}

// ---- cursor window

namespace {
CEGUI::Window* gCursorWindow = nullptr;
// The window manager already subscribed to. It is compared by address, so a different manager gets
// a subscription of its own, while repeated calls to Set add none.
const CEGUI::WindowManager* gCursorWatch = nullptr;

// One lasting subscription: a connection must not be cut from inside the event that it is serving.
bool OnCursorWindowDestroyed(const CEGUI::EventArgs& args) {
    // When other code destroys the cursor window, the following ends here; otherwise Follow would
    // move a window that is gone.
    if (static_cast<const CEGUI::WindowEventArgs&>(args).window == gCursorWindow) gCursorWindow = nullptr;
    return false;
}
} // namespace

void CursorWindow::Set(CEGUI::Window* window) {
    gCursorWindow = window;
    if (!window) return;
    window->setAlwaysOnTop(true);
    // The window lies right under the cursor, so without pass-through it would take the clicks
    // meant for the windows below it.
    window->setMousePassThroughEnabled(true);
    auto* wm = CEGUI::WindowManager::getSingletonPtr();
    if (wm && wm != gCursorWatch) {
        wm->subscribeEvent(CEGUI::WindowManager::EventWindowDestroyed,
                           CEGUI::Event::Subscriber(&OnCursorWindowDestroyed));
        gCursorWatch = wm;
    }
    Follow();
}

CEGUI::Window* CursorWindow::Get() {
    return gCursorWindow;
}

// Does nothing while no window is set or no CEGUI system exists, so callers need not check before
// calling it on a mouse move.
void CursorWindow::Follow() {
    if (!gCursorWindow || !CEGUI::System::getSingletonPtr()) return;
    const CEGUI::Vector2f position =
        CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().getPosition();
    // A scale of 0 makes both offsets plain pixels, counted from the parent's area, so the window
    // meets the cursor when its parent starts at the top left corner of the screen.
    gCursorWindow->setPosition(CEGUI::UVector2(CEGUI::UDim(0, position.d_x), CEGUI::UDim(0, position.d_y)));
}

} // namespace ui
