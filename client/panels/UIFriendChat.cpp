/*
 * Runs one private chat window: its roll-up state, the blinking title and the sending of its input
 * line. UIFriendChatManager binds it to a friend by setting the in-use flag and the friend id, and
 * hiding it resets everything, which makes it free for another friend. Each frame Update passes
 * the tick to Blink, which reads the unread and expanded flags set by the manager and the title's
 * double click.
 */
#include "panels/UIFriendChat.h"

#include "core/DebugLog.h"
#include "panels/PanelServices.h"
#include "panels/UIFriendChatManager.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"

#include <CEGUI/CEGUI.h>

#include <cstdint>

const char* const UIFriendChat::kSteadyColour = "tl:FFFFF600 tr:FFFFF600 bl:FFFFF600 br:FFFFF600";
const char* const UIFriendChat::kBlinkColour = "tl:FFF10000 tr:FFF10000 bl:FFF10000 br:FFF10000";

UIFriendChat::UIFriendChat(const CEGUI::String& rootName) : UIModule(rootName.c_str()) {}

CEGUI::Window* UIFriendChat::ChildOf(CEGUI::Window* frame, uint32_t id) {
    // The frame's own title bar and close button carry ID 0 too: only the layout's children count.
    if (!frame) return nullptr;
    for (size_t i = 0; i < frame->getChildCount(); ++i) {
        CEGUI::Window* child = frame->getChildAtIdx(i);
        if (!child->isAutoWindow() && child->getID() == id) return child;
    }
    return nullptr;
}

CEGUI::Window* UIFriendChat::ChildById(uint32_t id) const {
    return ChildOf(m_pRoot, id);
}

void UIFriendChat::SetWidth(float width) {
    if (m_pRoot) m_pRoot->setWidth(CEGUI::UDim(0, width));
}

void UIFriendChat::SetTitleColour(const char* colour) {
    CEGUI::Window* name = ChildById(kName);
    // Blink comes here every frame, so the property is written only when the colour really
    // changes.
    if (name && name->getProperty("TextColours") != colour) name->setProperty("TextColours", colour);
}

void UIFriendChat::OnReset() {
    m_bUnread = m_bInUse = m_bExpanded = false;
    m_nFriendId = 0;
    SetRollup(false, true);
    SetTitle("");
    SetTitleColour(kSteadyColour);
    if (auto* content = dynamic_cast<CEGUI::Listbox*>(ChildById(kContent))) content->resetList();
    if (CEGUI::Window* input = ChildById(kInput)) input->setText("");
    if (m_pRoot) m_pRoot->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 200), CEGUI::UDim(0, 100)));
}

void UIFriendChat::Update(float) {
    Blink(CGameControl::TickNow());
}

void UIFriendChat::Blink(uint32_t now) {
    if (!IsVisible() || m_bExpanded || !m_bUnread) {
        SetTitleColour(kSteadyColour);
        return;
    }
    // Unsigned difference: the tick count may wrap.
    if (now - m_dwLastBlinkTick <= kBlinkMs) return;
    // At exactly 250 ms nothing changes yet; from 251 on the colour switches. The phase tells
    // which colour is showing, so each switch picks the other one.
    SetTitleColour(m_bBlinkPhase ? kSteadyColour : kBlinkColour);
    m_dwLastBlinkTick = now;
    m_bBlinkPhase = !m_bBlinkPhase;
}

void UIFriendChat::SetTitle(const CEGUI::String& name) {
    CEGUI::Window* title = ChildById(kName);
    // Player names are shown as typed: "[" is no markup here (parsing is off on this window).
    if (title && title->getText() != name) title->setText(name);
}

void UIFriendChat::SetRollup(bool expanded, bool apply) {
    m_bExpanded = expanded;
    if (!apply) return;
    auto* frame = dynamic_cast<CEGUI::FrameWindow*>(m_pRoot);
    SetWidth(expanded ? kExpandedWidth : kRolledWidth);
    if (!frame) return;
    // The frame can only toggle, so it is toggled just when its state is the opposite of the
    // wanted one; a second call with the same value changes nothing.
    if (expanded == frame->isRolledup()) frame->toggleRollup();
}

bool UIFriendChat::SendInput() {
    CEGUI::Window* input = ChildById(kInput);
    if (!input) {
        pErrorReporter->ReportAssert("pEdit", __FILE__, __LINE__, true);
        return false;
    }
    // Set before the text is submitted, because the player's own message comes back under his own
    // id and KeyOf files it under this partner.
    gFriendChatPartnerId = m_nFriendId;
    const CEGUI::String text = input->getText();
    if (text.empty()) return true;
    return gPanelServices.SubmitChatText(input, text);
}

bool UIFriendChat::OnTitleDoubleClick(const CEGUI::EventArgs&) {
    auto* frame = dynamic_cast<CEGUI::FrameWindow*>(m_pRoot);
    if (!frame) return false;
    m_bUnread = false;
    // The title bar toggles the roll-up after this handler: a rolled-up frame is about to open.
    const bool opening = frame->isRolledup();
    SetWidth(opening ? kExpandedWidth : kRolledWidth);
    // Only the flag is stored. SetRollup with apply would toggle the frame here and the title bar
    // would toggle it straight back.
    m_bExpanded = opening;
    return true;
}
