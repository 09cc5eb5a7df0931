#include "panels/UIInputWnd.h"

#include "core/TextConv.h"
#include "net/DispatchTargets.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"
#include "ui/RegexValidator.h"

#include <CEGUI/CEGUI.h>

#include <cstring>
#include <limits>
#include <string>

namespace {

const char* const kEdit = "INPUT/Text";

// The kind of the last question; a question of an unknown kind keeps the box as the last one set it.
int32_t sKind = 0;

bool IsMasked(int32_t kind) {
    return kind == 3 || kind == 4;
}

bool IsNumber(int32_t kind) {
    return kind == 2 || kind == 4;
}

} // namespace

bool UIInputWnd::OnCreate() {
    auto subscribe = [](const char* name, CEGUI::Event::Subscriber subscriber) {
        if (CEGUI::Window* window = ui::FindWindow(name))
            ui::SubscribeEventIfAbsent(window, CEGUI::PushButton::EventClicked, subscriber);
    };
    subscribe("INPUT/QX", CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return Hide(); }));
    subscribe("INPUT/QD", CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnOkClicked(); }));
    gDispatchTargets.OpenInputWnd = &UIInputWnd::Open;
    return true;
}

void UIInputWnd::OnHide() {
    // A masked answer leaves nothing in the box, whether it was sent or cancelled.
    if (!IsMasked(sKind)) return;
    CEGUI::Window* edit = ui::FindWindow(kEdit);
    if (!edit) return;
    // Written over first, its encoded copy included, so the freed text does not keep the answer.
    const size_t length = edit->getText().length();
    if (length > 0) {
        edit->setText(CEGUI::String(length, '0'));
        (void)edit->getText().c_str();
    }
    edit->setText("");
}

void UIInputWnd::Open(int32_t kind, const char* text, int32_t length) {
    std::string question;
    if (text && length > 0) question.assign(text, strnlen(text, size_t(length)));
    if (CEGUI::Window* note = ui::FindWindow("INPUT/Note")) {
        const CEGUI::String shown = ui::CodePageString(question.c_str());
        if (note->getText() != shown) note->setText(shown);
    }
    sKind = kind;
    ApplyKind();
    gUIInputWnd.Show();
}

void UIInputWnd::ApplyKind() {
    if (sKind < 1 || sKind > 4) return;
    CEGUI::Window* edit = ui::FindWindow(kEdit);
    if (!edit) return;
    ui::SetValidationString(edit, IsNumber(sKind) ? "[0-9]*" : ".*");
    ui::SetProperty(edit, "MaskText", IsMasked(sKind) ? "True" : "False");
}

int32_t UIInputWnd::GetKind() {
    return sKind;
}

int32_t UIInputWnd::ParseNumber(const char* text) {
    if (!text) return 0;
    int64_t value = 0;
    for (const char* c = text; *c >= '0' && *c <= '9'; ++c) {
        value = value * 10 + (*c - '0');
        if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    }
    return int32_t(value);
}

bool UIInputWnd::OnOkClicked() {
    const int32_t kind = sKind;
    CEGUI::Window* edit = ui::FindWindow(kEdit);
    // Converted before the hide, which empties the box of a masked kind.
    int length = 0;
    const char* gbk = Utf8ToCodePage(edit ? edit->getText().c_str() : "", -1, &length);
    Hide();
    if (IsNumber(kind)) {
        const int32_t number = ParseNumber(gbk);
        if (pNet) {
            if (IsMasked(kind))
                pNet->SendMaskedMsg(kAnswerNumber, number, nullptr, 0);
            else
                pNet->SendMsg(kAnswerNumber, number, nullptr, 0);
        }
    } else if (kind == 1 || kind == 3) {
        // An empty answer still carries its terminating NUL.
        if (length < 1) length = 1;
        if (pNet) pNet->SendMsg(kAnswerText, 0, length > 1 ? gbk : "", length);
    }
    if (IsMasked(kind)) WipeCodePageBuffers();
    return true;
}
