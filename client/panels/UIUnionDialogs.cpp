// The guild panel's small dialogs: a new guild's name, an invitation by name and the notice editor.
#include "panels/UIUnion.h"

#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "items/SlotServices.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"

#include <CEGUI/CEGUI.h>

#include <cstring>

namespace {

constexpr uint32_t NET_MSG_PLAYER_UNION_CREATE_RETURN = 0x230037;
constexpr uint32_t NET_MSG_PLAYER_UNION_INVITE_RETURN = 0x230038;
constexpr uint32_t MSG_C_D_UNION_CONTENT = 0x230102;
constexpr size_t kNameField = 17;
constexpr size_t kNoticeField = 160;

void Send(uint32_t id, const void* data, size_t length) {
    if (pNet) pNet->SendMsg(id, 0, data, int32_t(length));
}

CEGUI::String TextOf(const char* name) {
    CEGUI::Window* window = ui::FindWindow(name);
    return window ? window->getText() : CEGUI::String();
}

void Empty(const char* name) {
    if (CEGUI::Window* window = ui::FindWindow(name); window && !window->getText().empty()) window->setText("");
}

void OnClick(const char* name, const CEGUI::Event::Subscriber& subscriber) {
    if (CEGUI::Window* window = ui::FindWindow(name))
        ui::SubscribeEventIfAbsent(window, CEGUI::PushButton::EventClicked, subscriber);
}

} // namespace

// ---- Creation

bool UIUnionCreate::OnCreate() {
    OnClick("CRU/QDBtn", CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnOkClicked(); }));
    OnClick("CRU/QXBtn", CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return Hide(); }));
    if (CEGUI::Window* invite = ui::FindWindow("DLG/GHADD")) invite->hide();
    return true;
}

bool UIUnionCreate::CanShow() {
    if (gUIUnion.GetUnionId() == 0) return true;
    slotservices::ShowTip(3000916);
    return false;
}

void UIUnionCreate::OnShow() {
    // The registrar's talk gives way to the name.
    if (CEGUI::Window* talk = ui::FindWindow("QUEST/DLG")) talk->hide();
}

void UIUnionCreate::OnHide() {
    Empty("EDT/CRU/Name");
}

bool UIUnionCreate::OnOkClicked() {
    const std::string name = ui::ToCodePage(TextOf("EDT/CRU/Name"));
    // The empty name first: the word filter reports a banned word in an empty text.
    if (name.empty() || name.size() + 1 > kNameField) {
        slotservices::ShowTip(3000924);
        return false;
    }
    // The filter walks GBK characters: it is given the name as it will be sent.
    if (CUtility* utility = CUtility::GetInstancePtr(); utility && utility->ContainsBannedWord(name)) {
        slotservices::ShowTip(3000348);
        return false;
    }
    Send(NET_MSG_PLAYER_UNION_CREATE_RETURN, name.c_str(), name.size() + 1);
    Hide();
    return true;
}

// ---- Invitation

bool UIUnionAdd::OnCreate() {
    OnClick("GHADD/Btn/Add", CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnAddClicked(); }));
    return true;
}

bool UIUnionAdd::OnAddClicked() {
    char buffer[kNameField] = {};
    // Cut at a character boundary, so that the 17th byte stays the terminator and no half character is sent.
    const std::string name = CutCodePageText(ui::ToCodePage(TextOf("EDT/GHA")), kNameField - 1);
    std::memcpy(buffer, name.data(), name.size());
    Send(NET_MSG_PLAYER_UNION_INVITE_RETURN, buffer, sizeof buffer);
    if (CEGUI::Window* edit = ui::FindWindow("EDT/GHA")) {
        edit->setText("");
        edit->deactivate();
    }
    return true;
}

// ---- The notice

bool UIUnionBoard::OnCreate() {
    OnClick("UnionBoard/QDBtn", CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnOkClicked(); }));
    return true;
}

void UIUnionBoard::OnShow() {
    CEGUI::Window* edit = ui::FindWindow("UnionBoard/Edit");
    const CEGUI::String notice = TextOf("GH/Board");
    if (edit && edit->getText() != notice) edit->setText(notice);
    if (m_pRoot) m_pRoot->moveToFront();
}

void UIUnionBoard::OnHide() {
    Empty("UnionBoard/Edit");
}

bool UIUnionBoard::OnOkClicked() {
    std::string notice = ui::ToCodePage(TextOf("UnionBoard/Edit"));
    // A multi-line box ends its text with a line break it adds itself.
    if (!notice.empty() && notice.back() == '\n') notice.pop_back();
    const bool fits = !notice.empty() && notice.size() + 1 <= kNoticeField;
    if (fits) Send(MSG_C_D_UNION_CONTENT, notice.c_str(), notice.size() + 1);
    Hide();
    return fits;
}
