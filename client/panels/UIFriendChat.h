// One private chat window: a frame cloned from "UIFriendChat.layout", bound to one friend while in use. It opens
// rolled up and blinks its title while a message is unread.
#pragma once

#include "ui/UIModule.h"

#include <CEGUI/String.h>

#include <cstdint>

namespace CEGUI {
class EventArgs;
class Window;
} // namespace CEGUI

class UIFriendChat : public UIModule {
public:
    // Child window IDs, set on the template before cloning.
    enum Child : uint32_t { kContent = 0, kInput = 1, kSubmit = 2, kName = 3 };
    static constexpr float kExpandedWidth = 353.0f;
    static constexpr float kRolledWidth = 150.0f;
    static constexpr uint32_t kBlinkMs = 250;
    static constexpr uint32_t kChannel = 128;
    static const char* const kSteadyColour;
    static const char* const kBlinkColour;

    explicit UIFriendChat(const CEGUI::String& rootName);

    bool OnCreate() override { return true; }
    // Frees the window: nothing bound, rolled up at 150 px, title, lines and input emptied, back at (200, 100).
    void OnReset() override;
    void OnHide() override { OnReset(); }
    void Update(float elapsed) override;
    // The title's blink at that tick: only while visible, rolled up and unread; otherwise the steady colour.
    void Blink(uint32_t now);

    void SetTitle(const CEGUI::String& name);
    // Stores the flag; with apply, 1 unrolls at 353 px and 0 rolls up at 150 px.
    void SetRollup(bool expanded, bool apply);
    // Sends the input's line to the bound friend through the chat's submit (which empties the input).
    bool SendInput();
    // The title bar's double click: read before the frame toggles its roll-up itself.
    bool OnTitleDoubleClick(const CEGUI::EventArgs& args);

    CEGUI::Window* ChildById(uint32_t id) const;
    // A child of a private window's frame by its ID, the frame's own components left out.
    static CEGUI::Window* ChildOf(CEGUI::Window* frame, uint32_t id);

    bool m_bUnread = false;
    bool m_bExpanded = false;
    bool m_bInUse = false;
    int32_t m_nFriendId = 0;
    uint32_t m_dwLastBlinkTick = 0;
    bool m_bBlinkPhase = false;

private:
    void SetWidth(float width);
    void SetTitleColour(const char* colour);
};
