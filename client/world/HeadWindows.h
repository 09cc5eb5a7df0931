// The screen-space windows that follow a scene object: its name tag, five floating damage numbers, five chat bubbles,
// and the one selection marker over the local player's target. Their state lives in CBaseObject; the code that
// builds and moves them is world/HeadWindows.cpp.
#pragma once

#include "core/Hook.h"

#include <CEGUI/String.h>
#include <CEGUI/UDim.h>
#include <CEGUI/Vector.h>

#include <cstdint>
#include <memory>
#include <string>

namespace CEGUI {
class Window;
}
struct UIWnd_t;
class CBaseObject;

// The object's body position raised by `raise`, projected through "main_camera" to screen fractions; (0, 0) without
// a body, a scene manager or the camera.
void ProjectHeadPoint(const CBaseObject& object, float raise, float& sx, float& sy);

// What the fight messages fill in for a damage number: the value (-1: none pending), its colour and a critical mark.
struct HpPopupArgs {
    int32_t value = -1;
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool emphasised = false;
};

// A name tag ('N') or chat bubble ('H') request, completed by CBaseObject::BuildHeadWindow.
struct HeadWindowRequest {
    char type = 'N';
    uint32_t counter = 0;
    float width = 0.0f;
    const CEGUI::String* text = nullptr;
    CEGUI::Window* list = nullptr;  // out: a bubble's list
    CEGUI::Window* frame = nullptr; // out: a bubble's frame, or the name tag's window
    UIWnd_t* pooled = nullptr;      // out: the name tag's pool record
    float resultWidth = 0.0f;       // out: a name tag's text width, a bubble's frame width
};

struct HpPopupSlot {
    CEGUI::Window* window = nullptr;
    int32_t value = 0;
    bool active = false;
    bool overlap = false;
    CEGUI::UDim startY{0, 0};
    CEGUI::UDim startX{0, 0};
    bool emphasised = false;
    CEGUI::UVector2 fullSize{CEGUI::UDim(0, 0), CEGUI::UDim(0, 0)};
    int32_t growth = 0; // 0 new, 1 growing, 2 shrinking, 3 settled
    bool side = false;  // drift: true left, false right
};

struct ChatBubbleSlot {
    CEGUI::Window* window = nullptr;
    float yScale = 0.0f;
    float yOffset = 0.0f;
    uint32_t tick = 0;
};

inline constexpr int kHpPopupSlots = 5;
inline constexpr int kChatBubbleSlots = 5;
// A bubble stays this long before it fades (one unit of alpha per second).
inline constexpr uint32_t kChatBubbleLifeMs = 10000;

struct HeadWindowState {
    UIWnd_t* headWindow = nullptr;
    HpPopupSlot popups[kHpPopupSlots];
    int32_t nextPopup = 0;
    bool side = false;
    ChatBubbleSlot bubbles[kChatBubbleSlots];
    int32_t nextBubble = 0;
};

// The window names of an object's head windows carry its whole address, so two objects never share a window.
std::string MakeHeadWindowName(char letter, char kind, const void* object, uint32_t counter);
std::string MakePopupWindowName(const char* prefix, const void* object, int32_t slot);

// The counter every name tag and bubble item takes its number from.
uint32_t& NameTagCounter();

// The millisecond clock the bubbles age by (the tick count; tests give their own).
extern uint32_t (*gHeadWindowClock)();

// What the head windows ask of the panels above the world.
struct HeadWindowServices {
    // A critical hit on the local player's target shows the critical-hit panel.
    Hook<void()> showCriticalHitPanel{"HeadWindowServices.showCriticalHitPanel"};
};
extern HeadWindowServices gHeadWindowServices;

// A marker image over an object, moved every frame while the object lives.
class EffectHandle {
public:
    explicit EffectHandle(const char* windowName);
    ~EffectHandle();
    EffectHandle(const EffectHandle&) = delete;
    EffectHandle& operator=(const EffectHandle&) = delete;

    // Nothing for an expired owner; otherwise a 55 x 55 image window of that name shows the image over it.
    void Attach(const std::weak_ptr<CBaseObject>& owner, const char* image);
    // Shown over the owner's head while its body is in the camera's view, else hidden.
    void Update();
    // Forgets the owner and the window (hidden; destroyed too when asked).
    void Reset(bool destroy);

    CEGUI::Window* GetWindow() const { return m_pWindow; }
    std::shared_ptr<CBaseObject> GetOwner() const { return m_wpOwner.lock(); }
    const std::string& GetWindowName() const { return m_strName; }

private:
    CEGUI::Window* m_pWindow = nullptr;
    std::weak_ptr<CBaseObject> m_wpOwner;
    std::string m_strName;
};

// The selection marker "Sel/Indicator" over the local player's target.
extern EffectHandle gSelIndicator;
