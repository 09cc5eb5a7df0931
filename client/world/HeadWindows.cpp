/*
 * Drives the interface windows that follow a scene object on the screen: name tag, damage numbers,
 * chat bubbles and selection marker. Project turns world points into screen fractions, which
 * become the scale part of a window position, while pixel offsets centre or stack the window. The
 * methods that show something fill the slots in m_HeadWindows, and the update methods then move,
 * fade and retire those windows over the elapsed time. Name tags borrow a window from a pool and
 * must give it back; the others are found or created by name.
 */
#include "world/HeadWindows.h"

#include "world/BaseObject.h"
#include "world/ObjectManager.h"
#include "world/SceneControl.h"

#include "engine/Camera.h"
#include "engine/Entity.h"
#include "engine/SceneManager.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/RichTextItem.h"
#include "ui/UIConstants.h"
#include "ui/WidgetFactory.h"
#include "core/DebugLog.h"

#include "platform/win32/Windows.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>

// Milliseconds from GetTickCount, which wraps after about 49.7 days, so ticks have to be compared
// by unsigned subtraction. As a pointer it can be set to another clock.
uint32_t (*gHeadWindowClock)() = [] { return uint32_t(GetTickCount()); };
HeadWindowServices gHeadWindowServices;
EffectHandle gSelIndicator("Sel/Indicator");

namespace {

constexpr const char* kSource = ".\\src_main\\BaseObject";
constexpr const char* kDigitSet = "BLOODNUMBER";
constexpr float kPopupRaise = 1.2f;

uint32_t MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return uint32_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

bool InterfaceUp() {
    return CEGUI::WindowManager::getSingletonPtr() != nullptr && GetRootWindow() != nullptr;
}

// The object's body position raised by `raise`, projected through "main_camera" to screen fractions; (0, 0) without
// a body, a scene manager or the camera.
void Project(const CBaseObject& object, float raise, float& sx, float& sy) {
    sx = sy = 0.0f;
    SDK::IEntity* entity = object.GetEntity();
    SceneManager* scene = SceneManager::GetInstancePtr();
    SDK::ICamera* camera = pSceneCtrl ? pSceneCtrl->GetCamera() : nullptr;
    if (!entity || !scene || !camera) return;
    float x, y, z;
    entity->GetPosition(x, y, z);
    scene->WorldToScreen(x, y + raise, z, camera, sx, sy);
}

// A nullptr for a character without an image lets the callers leave that glyph out. The isDefined
// test comes first because ImageManager::get throws on an unknown name.
const CEGUI::Image* DigitImage(char character) {
    auto& images = CEGUI::ImageManager::getSingleton();
    const CEGUI::String name = CEGUI::String(kDigitSet) + "/" + CEGUI::String(1, CEGUI::utf32(character));
    return images.isDefined(name) ? &images.get(name) : nullptr;
}

CEGUI::String ColourText(const HpPopupArgs& args) {
    // Clamps and rounds to 0..255, so 0.5 becomes 128. An opaque colour with red 1, green 0.5 and
    // blue 0 packs to FFFF8000, which is used for all four corners.
    auto channel = [](float value) { return uint32_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const uint32_t argb = channel(args.a) << 24 | channel(args.r) << 16 | channel(args.g) << 8 | channel(args.b);
    char text[64];
    snprintf(text, sizeof text, "tl:%X tr:%X bl:%X br:%X", argb, argb, argb, argb);
    return text;
}

CEGUI::Window* GetOrCreatePlainImage(const std::string& name, CEGUI::Window* parent) {
    // Checked before the call that may create the window, so the properties are set once, at
    // creation.
    const bool existed = ui::FindWindow(name) != nullptr;
    CEGUI::Window* window = GetOrCreateChildWindow(name, parent, ui::kTypeStaticImage);
    if (window && !existed) {
        ui::SetProperty(window, "FrameEnabled", "False");
        ui::SetProperty(window, "BackgroundEnabled", "False");
        window->setMousePassThroughEnabled(true);
    }
    return window;
}

// A glyph child of a popup, sized to its image at x pixels.
float PlaceGlyph(CEGUI::Window* glyph, char character, const CEGUI::Image& image, const CEGUI::String& colours,
                 float x) {
    const CEGUI::Sizef size = image.getRenderedSize();
    char text[32];
    snprintf(text, sizeof text, "set:%s image:%c", kDigitSet, character);
    ui::SetProperty(glyph, "Image", text);
    glyph->setPosition(CEGUI::UVector2(CEGUI::UDim(0, x), CEGUI::UDim(0, 0)));
    glyph->setSize(CEGUI::USize(CEGUI::UDim(0, size.d_width), CEGUI::UDim(0, size.d_height)));
    ui::SetProperty(glyph, "ClippedByParent", "False");
    ui::SetProperty(glyph, "ImageColours", colours);
    return size.d_width;
}

// The scale part of the position stays, and an offset of minus half the size keeps the window
// centred on its projected point while it grows or shrinks: 60 by 20 pixels give offsets of -30
// and -10.
void SetPixelSizeCentred(CEGUI::Window* window, float width, float height) {
    window->setSize(CEGUI::USize(CEGUI::UDim(0, width), CEGUI::UDim(0, height)));
    CEGUI::UVector2 position = window->getPosition();
    position.d_x.d_offset = -width / 2;
    position.d_y.d_offset = -height / 2;
    window->setPosition(position);
}

bool IsMyAttackTarget(const CBaseObject* object) {
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    return me && me->GetAttackObject().lock().get() == object;
}

// The bubble's one line of chat: the rich-text item over the list, numbered by the name-tag counter.
class ChatBubbleItem : public CEGUIListboxRichTextItem {
public:
    ChatBubbleItem(const CEGUI::String& text, CEGUI::uint id) : CEGUIListboxRichTextItem(text, id) {}
    // A bubble is read, not clicked.
    void OnHover(bool, const CEGUI::Vector2f&) override {}
    void OnClick() override {}
};

} // namespace

void ProjectHeadPoint(const CBaseObject& object, float raise, float& sx, float& sy) {
    Project(object, raise, sx, sy);
}

// Joins the type letter, the object's address in hex, the part letter and the counter: 'N', 'W'
// and 7 for an object at 0x1a2b give N1a2bW7. The address keeps living objects apart, the counter
// the windows of one object.
std::string MakeHeadWindowName(char letter, char kind, const void* object, uint32_t counter) {
    char name[64];
    snprintf(name, sizeof name, "%c%" PRIxPTR "%c%u", letter, uintptr_t(object), kind, counter);
    return std::string(name).substr(0, 31);
}

// The slot is part of the name, so an object comes back to the same few windows: slot 3 of an
// object at 0x1a2b gives blood_wnd_0000000000001a2b_3.
std::string MakePopupWindowName(const char* prefix, const void* object, int32_t slot) {
    char name[64];
    snprintf(name, sizeof name, "%s_%016" PRIxPTR "_%d", prefix, uintptr_t(object), int(slot));
    return name;
}

uint32_t& NameTagCounter() {
    static uint32_t counter = 0;
    return counter;
}

// ---- name tag

void CBaseObject::BuildHeadWindow(HeadWindowRequest& request, const CEGUI::String& colours, bool bubble) {
    // The results are cleared first, so a caller can tell a failed build by a null frame or pooled
    // record.
    request.list = nullptr;
    request.frame = nullptr;
    request.pooled = nullptr;
    request.resultWidth = 0.0f;
    if (!InterfaceUp() || !request.text) return;
    const std::string frameName = MakeHeadWindowName(request.type, 'W', this, request.counter);
    const std::string listName = MakeHeadWindowName(request.type, 'L', this, request.counter);

    if (!bubble) {
        auto phase = std::chrono::steady_clock::now();
        UIWnd_t* record = GetWndPool().GetWndFromPool(0);
        if (!record) return;
        CEGUI::Window* window = record->window;
        if (CEGUI::Window* layer = GetSceneLayer(); layer && window->getParent() != layer) layer->addChild(window);
        DebugPrint("-----use time iss %d\n", MillisecondsSince(phase));
        phase = std::chrono::steady_clock::now();
        const CEGUI::Font* font = window->getFont();
        // Measured on the raw text, as the escaping added below does not show on the screen.
        const float textWidth = font ? font->getTextExtent(*request.text, 1.0f) : 0.0f;
        const float fontHeight = font ? font->getLineSpacing(1.0f) : 0.0f;
        DebugPrint("-----use time iss %d\n", MillisecondsSince(phase));
        phase = std::chrono::steady_clock::now();
        ui::SetProperty(window, "AlwaysOnTop", "False");
        ui::SetProperty(window, "FrameEnabled", "False");
        ui::SetProperty(window, "BackgroundEnabled", "False");
        // Names are the players' own: the interface's markup in them is shown, never obeyed.
        window->setText(ui::EscapeMarkup(*request.text));
        if (!colours.empty()) ui::SetProperty(window, "TextColours", colours);
        ui::SetProperty(window, "HorzFormatting", "HorzCentred");
        window->setMousePassThroughEnabled(true);
        window->setSize(CEGUI::USize(CEGUI::UDim(0, textWidth + 13), CEGUI::UDim(0, fontHeight + 2)));
        window->setAlpha(0.8f);
        window->show();
        DebugPrint("-----use time iss %d\n", MillisecondsSince(phase));
        request.resultWidth = textWidth;
        request.pooled = record;
        request.frame = window;
        return;
    }

    CEGUI::Window* frame = GetOrCreateChildWindow(frameName, GetSceneLayer(), "GameUI2/PopMenuFrame");
    if (!frame) return;
    ui::SetProperty(frame, "AlwaysOnTop", "False");
    frame->setMousePassThroughEnabled(true);
    auto* list = dynamic_cast<CEGUI::Listbox*>(GetOrCreateChildWindow(listName, frame, "GameUI2/ListboxEmpty"));
    if (!list) return;
    list->setMousePassThroughEnabled(true);
    list->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 1), CEGUI::UDim(0, -2)));
    list->setSize(CEGUI::USize(CEGUI::UDim(1, 20), CEGUI::UDim(1, 30)));
    list->setID(0);
    // The frame and list are found again by name when a bubble slot is used a second time, so the
    // earlier line has to go before the new one is added.
    list->resetList();
    // The requested width, 250 for a bubble, holds while the item is added and measured; after
    // that the frame takes its size from the item. An item of 100 by 12 pixels ends in a frame of
    // 110 by 27, the minimum height.
    frame->setWidth(CEGUI::UDim(0, request.width));
    auto* item = new ChatBubbleItem(*request.text, NameTagCounter());
    list->addItem(item);
    const CEGUI::Sizef size = item->getPixelSize();
    const float height = std::max(27.0f, size.d_height + 10);
    request.resultWidth = size.d_width + 10;
    frame->setSize(CEGUI::USize(CEGUI::UDim(0, request.resultWidth), CEGUI::UDim(0, height)));
    frame->setAlpha(0.8f);
    request.list = list;
    request.frame = frame;
}

void CBaseObject::ResetNameTag(const CEGUI::String& text, const CEGUI::String& colours, bool aboveBody) {
    m_strNameTag = text;
    m_strNameTagColours = colours;
    m_bNameTagAboveBody = aboveBody;
    // A tag built again (a new name colour or title) gives its old window back first, or the pool runs dry.
    RemoveHeadWindow();
    HeadWindowRequest request;
    request.type = 'N';
    request.counter = NameTagCounter();
    request.width = 800;
    request.text = &m_strNameTag;
    BuildHeadWindow(request, colours, false);
    m_fHeadWindowWidth = request.resultWidth;
    // Null when the interface is down or the pool gave no window; UpdateHeadWindow then does
    // nothing.
    m_HeadWindows.headWindow = request.pooled;
    ++NameTagCounter();
    m_bHeadWindowHidden = false;
}

void CBaseObject::UpdateHeadWindow() {
    UIWnd_t* record = m_HeadWindows.headWindow;
    if (!record || m_bHeadWindowHidden || !record->window) return;
    CEGUI::Window* window = record->window;
    float sx = 0, sy = 0;
    Project(*this, m_bNameTagAboveBody ? GetHeight() : 0.0f, sx, sy);
    if (sx < 0 || sx > 1 || sy < 0 || sy > 1) {
        window->hide();
        return;
    }
    if (!window->isVisible()) window->show();
    const CEGUI::UDim x(sx, -m_fHeadWindowWidth / 2);
    CEGUI::UDim y(sy, -window->getPixelSize().d_height);
    // With a tag 20 pixels high, the offset goes from -20, which rests the tag on the head point,
    // to 15, which puts it below the object's position.
    if (!m_bNameTagAboveBody) y.d_offset += 35;
    // Written only on a change, so a tag that has not moved on the screen causes no window update.
    if (window->getXPosition() != x) window->setXPosition(x);
    if (window->getYPosition() != y) window->setYPosition(y);
}

void CBaseObject::SetHeadWindowVisible(bool visible) {
    UIWnd_t* record = m_HeadWindows.headWindow;
    if (!record) return;
    // UpdateHeadWindow shows a tag again once it is back on the screen, so it has to skip one
    // hidden on purpose; this flag tells it.
    m_bHeadWindowHidden = !visible;
    if (record->window) record->window->setVisible(visible);
}

void CBaseObject::RemoveHeadWindow() {
    if (!m_HeadWindows.headWindow) return;
    if (gpWndPool) gpWndPool->PutBackWndToPool(m_HeadWindows.headWindow);
    m_bHeadWindowHidden = true;
    // Cleared even when the pool is gone, so the record is neither updated nor given back a second
    // time.
    m_HeadWindows.headWindow = nullptr;
}

// ---- damage numbers

void CBaseObject::SetHpArgs(const HpPopupArgs* args) {
    if (args && m_pHpArges) *m_pHpArges = *args;
}

// A value of -1 means nothing to show, and it is written back at the end so that one set of
// arguments makes one popup. The slots form a ring, so a popup that is still rising is taken over
// when its turn comes round again.
void CBaseObject::NewHPPopup(HpPopupArgs* args, bool experience) {
    if (!args || args->value == -1 || !InterfaceUp()) return;
    const auto start = std::chrono::steady_clock::now();
    int32_t index = m_HeadWindows.nextPopup;
    // Taken before the wrap: when index equals kHpPopupSlots, the popup before slot 0 is the one
    // in the last slot. An index of 0 gives -1, which the range test further down rejects.
    const int32_t previous = index - 1;
    if (index >= kHpPopupSlots) index = 0;
    DebugPrint("this %d, last %d ,curr %d\n", int(m_nID), int(previous), int(index));
    HpPopupSlot& slot = m_HeadWindows.popups[index];
    const std::string name = MakePopupWindowName("blood_wnd", this, index);
    CEGUI::Window* popup = GetOrCreatePlainImage(name, GetSceneLayer());
    if (!popup) return;
    // A reused popup may hold more glyphs than the new number needs: after 1234, the number 56
    // would still show the third and fourth digit.
    for (size_t i = 0; i < popup->getChildCount(); ++i)
        popup->getChildAtIdx(i)->hide();

    char text[16];
    snprintf(text, sizeof text, "%d", int(args->value));
    if (args->value == 0) snprintf(text, sizeof text, "M");
    const CEGUI::String colours = ColourText(*args);
    float x = 0, height = 0;
    std::vector<CEGUI::Window*> glyphs;
    if (experience) {
        try {
            if (const CEGUI::Image* image = DigitImage('E')) {
                CEGUI::Window* glyph = GetOrCreatePlainImage(MakePopupWindowName("exp", this, index), popup);
                x = PlaceGlyph(glyph, 'E', *image, colours, 0);
                height = image->getRenderedSize().d_height;
                glyphs.push_back(glyph);
            }
        } catch (const CEGUI::Exception&) {
            // The digits are still drawn without the mark.
            DebugPrint("Except function : %s, %d\n", kSource, __LINE__);
        }
    }
    for (int i = 0; text[i]; ++i) {
        const CEGUI::Image* image = DigitImage(text[i]);
        if (!image) continue;
        CEGUI::Window* glyph = GetOrCreatePlainImage(name + "/" + std::to_string(i), popup);
        // Before the sum x is this glyph's left edge, after the loop it is the width of the whole
        // popup.
        x += PlaceGlyph(glyph, text[i], *image, colours, x);
        height = std::max(height, image->getRenderedSize().d_height);
        glyphs.push_back(glyph);
    }
    popup->setSize(CEGUI::USize(CEGUI::UDim(0, x), CEGUI::UDim(0, height)));
    ui::SetProperty(popup, "ClippedByParent", "False");
    slot.fullSize = CEGUI::UVector2(CEGUI::UDim(0, x), CEGUI::UDim(0, height));
    // The glyphs keep their share of the popup, so they grow and shrink with it.
    for (CEGUI::Window* glyph : glyphs) {
        const float left = glyph->getXPosition().d_offset;
        const float width = glyph->getWidth().d_offset;
        const float glyphHeight = glyph->getHeight().d_offset;
        // Three glyphs 20 wide in a popup of 60 get the positions 0, 1/3 and 2/3 and a width of
        // 1/3. The tests keep images of zero size from causing a division by zero.
        glyph->setPosition(CEGUI::UVector2(CEGUI::UDim(x > 0 ? left / x : 0, 0), CEGUI::UDim(0, 0)));
        glyph->setSize(
            CEGUI::USize(CEGUI::UDim(x > 0 ? width / x : 0, 0), CEGUI::UDim(height > 0 ? glyphHeight / height : 0, 0)));
        glyph->show();
    }

    float sx = 0, sy = 0;
    Project(*this, kPopupRaise, sx, sy);
    popup->setPosition(CEGUI::UVector2(CEGUI::UDim(sx, -x / 2), CEGUI::UDim(sy, -height / 2)));
    if (previous >= 0 && previous < kHpPopupSlots) {
        HpPopupSlot& before = m_HeadWindows.popups[previous];
        // The previous popup gives way, not the new one. It is marked when it is still within 0.05
        // of the screen height from where the new one starts, and UpdateHPPopups then moves it
        // aside.
        if (before.window && std::fabs(before.window->getYPosition().d_scale - sy) <= 0.05f) before.overlap = true;
    }
    slot.window = popup;
    slot.value = args->value;
    slot.active = true;
    slot.overlap = false;
    slot.startX = popup->getXPosition();
    slot.startY = popup->getYPosition();
    popup->setAlpha(1.0f);
    popup->show();
    slot.emphasised = args->emphasised;
    // Alternates, so that popups following each other drift to opposite sides when they have to
    // give way.
    m_HeadWindows.side = !m_HeadWindows.side;
    slot.side = m_HeadWindows.side;
    slot.growth = 0;
    // An emphasised number waits at a twentieth of its size until the first update sets it to 1.8
    // times. This changes offsets only, so the scales saved in startX and startY still hold.
    if (slot.emphasised) SetPixelSizeCentred(popup, x / 20, height / 20);
    m_HeadWindows.nextPopup = index + 1;
    args->value = -1;
    if (const uint32_t spent = MillisecondsSince(start)) DebugPrint("NewHPPopup use time %d\n", int(spent));
}

// The slot's growth drives the pop: 0 sets the starting size, 1 grows, 2 shrinks and 3 leaves the
// size alone. Rising and fading do not wait for it but run from the first update on.
void CBaseObject::UpdateHPPopups(float dt) {
    if (!pObjectMgr || !pObjectMgr->GetMe()) return;
    for (HpPopupSlot& slot : m_HeadWindows.popups) {
        CEGUI::Window* window = slot.window;
        if (!window) continue;
        if (!slot.active) {
            window->hide();
            continue;
        }
        // Pop: from 1.8 times the full size up to twice it, then back down to it.
        const float fullWidth = slot.fullSize.d_x.d_offset, fullHeight = slot.fullSize.d_y.d_offset;
        float width = window->getWidth().d_offset, height = window->getHeight().d_offset;
        switch (slot.growth) {
        case 0:
            SetPixelSizeCentred(window, fullWidth * 1.8f, fullHeight * 1.8f);
            // Growth moves on to 1 in this same step, so the panel and the camera shake come once
            // per popup.
            if (slot.emphasised && IsMyAttackTarget(this)) {
                gHeadWindowServices.showCriticalHitPanel();
                Camera::Shake(2, 0.5f, 0.5f, 50.0f);
            }
            slot.growth = 1;
            break;
        case 1:
            if (width >= fullWidth * 2) {
                SetPixelSizeCentred(window, fullWidth * 2, fullHeight * 2);
                slot.growth = 2;
                break;
            }
            // A popup 100 wide goes from 180 to 200 at 500 per unit of dt, so growing takes 0.04.
            width += 5 * fullWidth * dt;
            height += 5 * fullHeight * dt;
            if (width >= fullWidth * 2 || height >= fullHeight * 2) {
                width = fullWidth * 2;
                height = fullHeight * 2;
                slot.growth = 2;
            }
            SetPixelSizeCentred(window, width, height);
            break;
        case 2:
            if (width > fullWidth) {
                // The factor is 1 / 0.07, so the way back from twice the size takes 0.07 of dt.
                width -= fullWidth * dt * 14.285714f;
                height -= fullHeight * dt * 14.285714f;
            }
            // A long step overshoots: with a full width of 100 and a dt of 0.2, 200 drops to about
            // -86. Setting the exact full size here keeps such a value from reaching the window.
            if (width <= fullWidth) {
                width = fullWidth;
                height = fullHeight;
                slot.growth = 3;
            }
            SetPixelSizeCentred(window, width, height);
            break;
        default:
            break;
        }

        // Rise: it fades once it has risen 0.05 of the screen and ends at 0.2.
        CEGUI::UDim y = window->getYPosition();
        const float risen = slot.startY.d_scale - y.d_scale;
        if (risen >= 0.05f) {
            const float alpha = window->getAlpha() - dt;
            if (alpha <= 0) {
                window->setAlpha(0);
                window->hide();
                continue;
            }
            window->setAlpha(alpha);
        }
        if (risen >= 0.2f) {
            window->setAlpha(1.0f);
            slot.active = false;
            window->hide();
            continue;
        }
        // The speed is half of 0.2 plus the part already risen, so the popup accelerates from 0.1
        // to 0.2 screen heights per unit of dt. Without overlap the whole way takes about 1.4.
        float rise = dt * (slot.startY.d_scale + 0.2f - y.d_scale) * 0.5f;
        CEGUI::UDim x = window->getXPosition();
        // An overlapped popup drifts sideways and rises at double speed until it is more than 0.05
        // of the screen width from its start; then it goes on straight up at the normal speed.
        if (slot.overlap && std::fabs(x.d_scale - slot.startX.d_scale) <= 0.05f) {
            x.d_scale += slot.side ? -0.5f * dt : 0.5f * dt;
            window->setXPosition(x);
            rise *= 2;
        }
        // y was read after the resize above, so writing it back keeps the new centred pixel
        // offset.
        y.d_scale -= rise;
        window->setYPosition(y);
        window->show();
    }
}

void CBaseObject::DestroyHPPopupWindows() {
    for (HpPopupSlot& slot : m_HeadWindows.popups) {
        DestroyGuiWindow(slot.window);
        slot = HpPopupSlot();
    }
}

// ---- chat bubbles

void CBaseObject::ShowChatBubble(const char* text) {
    if (!text) return;
    if (m_HeadWindows.nextBubble >= kChatBubbleSlots) m_HeadWindows.nextBubble = 0;
    const int32_t index = m_HeadWindows.nextBubble;
    const CEGUI::String content = ui::Utf8String(text);
    HeadWindowRequest request;
    request.type = 'H';
    // The slot index serves as the counter, so an object has at most kChatBubbleSlots bubble
    // windows, and a bubble in a used slot rewrites the window still there.
    request.counter = uint32_t(index);
    request.width = 250;
    request.text = &content;
    BuildHeadWindow(request, "", true);
    if (!request.frame) return;
    ChatBubbleSlot& slot = m_HeadWindows.bubbles[index];
    slot.window = request.frame;
    // Without a body there is no point to place the bubble at. nextBubble has not moved on yet, so
    // the next text uses this slot again.
    if (!m_pEntity) return;
    float sx = 0, sy = 0;
    Project(*this, GetHeight(), sx, sy);
    request.frame->setPosition(CEGUI::UVector2(CEGUI::UDim(sx, -request.resultWidth / 2),
                                               CEGUI::UDim(sy, -request.frame->getHeight().d_offset)));
    ++m_HeadWindows.nextBubble;
    slot.yScale = request.frame->getYPosition().d_scale;
    slot.yOffset = request.frame->getYPosition().d_offset;
    slot.tick = gHeadWindowClock();
    request.frame->show();
}

void CBaseObject::UpdateChatBubbles(float dt) {
    const uint32_t now = gHeadWindowClock();
    for (int i = 0; i < kChatBubbleSlots; ++i) {
        ChatBubbleSlot& slot = m_HeadWindows.bubbles[i];
        CEGUI::Window* window = slot.window;
        if (!window) continue;
        // The window may have been destroyed elsewhere, so the stored pointer is tested before use
        // and the slot is emptied when it is stale.
        if (!IsWindowAlive(window)) {
            slot = ChatBubbleSlot();
            continue;
        }
        // The unsigned difference stays right across the wrap of the clock: a tick of 0xFFFFFF00
        // and a now of 0x100 give 512 ms. Past its life a bubble fades from the alpha of 0.8 it
        // was built with.
        if (now - slot.tick > kChatBubbleLifeMs) {
            const float alpha = window->getAlpha() - dt;
            if (alpha <= 0) {
                window->hide();
                DestroyGuiWindow(window);
                slot = ChatBubbleSlot();
                continue;
            }
            window->setAlpha(alpha);
        } else {
            // A newer bubble pushes the one before it up until they no longer overlap.
            ChatBubbleSlot& before = m_HeadWindows.bubbles[(i + kChatBubbleSlots - 1) % kChatBubbleSlots];
            if (before.window && before.window != window && IsWindowAlive(before.window)) {
                CEGUI::UDim beforeY = before.window->getYPosition();
                const float beforeHeight = before.window->getPixelSize().d_height;
                // The offsets are negative, so a larger absolute value lies higher. With this
                // bubble at -30 and the one before it 27 high at -40, 57 is more than 40, and the
                // older one climbs 20 pixels per unit of dt until it reaches -57.
                if (std::fabs(window->getYPosition().d_offset) + beforeHeight > std::fabs(beforeY.d_offset)) {
                    beforeY.d_offset -= 20 * dt;
                    before.window->setYPosition(beforeY);
                }
            }
        }
        float sx = 0, sy = 0;
        Project(*this, kPopupRaise, sx, sy);
        // Only x follows the object; y keeps the screen height at which the bubble was shown,
        // apart from the push above.
        window->setXPosition(CEGUI::UDim(sx, -window->getPixelSize().d_width / 2));
    }
}

void CBaseObject::HideChatBubbles() {
    // UpdateChatBubbles does not show a bubble again, but a hidden one still ages there and is
    // destroyed at the end of its fade.
    for (ChatBubbleSlot& slot : m_HeadWindows.bubbles)
        if (IsWindowAlive(slot.window)) slot.window->hide();
}

void CBaseObject::DestroyChatBubbleWindows() {
    for (ChatBubbleSlot& slot : m_HeadWindows.bubbles) {
        DestroyGuiWindow(slot.window);
        slot = ChatBubbleSlot();
    }
}

// ---- target bars

void CBaseObject::UpdateHPMPBars() {
    // The bars are single windows with fixed names, so they show the values of the object that
    // called last. They are looked up at each call, and no pointer to them is kept.
    SetHeadBarWindows(ui::FindWindow("ICONS/BAR1"), ui::FindWindow("ICONS/BAR1/HPVAL"), m_nHP, m_nMaxHP);
    SetHeadBarWindows(ui::FindWindow("ICONS/BAR2"), ui::FindWindow("ICONS/BAR2/MPVAL"), m_nMP, m_nMaxMP);
}

// ---- selection marker

EffectHandle::EffectHandle(const char* windowName) : m_strName(windowName ? windowName : "") {}

EffectHandle::~EffectHandle() {
    // The interface may be gone before a global handle: its window is not touched here.
    m_wpOwner.reset();
}

// Prepares the marker only: Update shows the window and places it over the owner. The window is
// found by name, so moving the marker to another owner reuses it.
void EffectHandle::Attach(const std::weak_ptr<CBaseObject>& owner, const char* image) {
    if (owner.expired() || !InterfaceUp()) return;
    m_wpOwner = owner;
    m_pWindow = GetOrCreatePlainImage(m_strName, GetSceneLayer());
    if (!m_pWindow) return;
    m_pWindow->setSize(CEGUI::USize(CEGUI::UDim(0, 55), CEGUI::UDim(0, 55)));
    ui::SetProperty(m_pWindow, "Image", image ? image : "");
}

void EffectHandle::Update() {
    std::shared_ptr<CBaseObject> owner = m_wpOwner.lock();
    if (!owner || !m_pWindow) return;
    if (!IsWindowAlive(m_pWindow)) {
        m_pWindow = nullptr;
        return;
    }
    SDK::IEntity* entity = owner->GetEntity();
    SDK::ICamera* camera = pSceneCtrl ? pSceneCtrl->GetCamera() : nullptr;
    // The height brings the body's bounds up to date before the camera tests them.
    const float height = owner->GetHeight();
    if (!entity || !camera || !camera->IsEntityVisible(entity)) {
        m_pWindow->hide();
        return;
    }
    float sx = 0, sy = 0;
    Project(*owner, height, sx, sy);
    m_pWindow->show();
    // The marker is 55 pixels square, so -27.5 centres it and -75 leaves its lower edge 20 pixels
    // above the head point.
    m_pWindow->setPosition(CEGUI::UVector2(CEGUI::UDim(sx, -27.5f), CEGUI::UDim(sy, -75.0f)));
}

// With the owner dropped, Update does nothing until the next Attach. Without destroy the window
// stays hidden in the interface, where Attach finds it again by name.
void EffectHandle::Reset(bool destroy) {
    m_wpOwner.reset();
    if (m_pWindow && IsWindowAlive(m_pWindow)) {
        m_pWindow->hide();
        if (destroy) {
            m_pWindow->setProperty("Image", "");
            DestroyGuiWindow(m_pWindow);
        }
    }
    m_pWindow = nullptr;
}
