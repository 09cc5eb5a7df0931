/*
 * Runs the item lock window as a set of pages of which one is visible, driven by three integers in
 * the character record: password state, lock state and protection bits. Button clicks read these
 * fields to choose a page and its text, and the OK buttons send requests to the server. The fields
 * are written by the static reply handlers, not by the clicks, so the panel follows what the
 * server answered. Typed passwords pass through buffers marked as secret, which are wiped on page
 * changes, on hiding and after an unlock request.
 */
#include "panels/UILock.h"

#include "panels/AdventnoteDb.h"
#include "panels/PanelServices.h"
#include "panels/SoftKeyboard.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "net/DispatchTargets.h"
#include "net/NetMgr.h"
#include "platform/dbghelp/DbgHelp.h"
#include "shell/GameControl.h"
#include "ui/OgreCegui.h"

#include <CEGUI/CEGUI.h>

#include <cstring>

UILock gUILock;

namespace {

// These two are values of the record's fields[0], the password state; kLocked and kUnlocked are
// values of fields[1], the lock state. The numbers overlap, so the index decides which pair
// applies.
constexpr int32_t kPasswordSet = 1;
constexpr int32_t kNoPassword = 2;
constexpr int32_t kLocked = 1;
constexpr int32_t kUnlocked = 2;

constexpr const char* kPasswordBox = "LOCK/Panle/LSJS/Password1";
// ShowPage hides every entry but the chosen one, so a new page must be listed here or it stays
// visible under the others.
constexpr const char* kPages[] = {"LOCK/Panle/Normal", "LOCK/Panle/SZMM", "LOCK/Panle/LSJS",
                                  "LOCK/Panle/SZBH",   "LOCK/Panle/XGMM", "LOCK/Panle/QXMM"};
constexpr const char* kButtons[] = {"LOCK/Btn/SZMM", "LOCK/Btn/LSJS", "LOCK/Btn/SZBH",
                                    "LOCK/Btn/XGMM", "LOCK/Btn/QXMM", "LOCK/Btn/FH"};

// Selects the test that OnPageClicked makes on the lock fields; its result decides which second
// text part ShowLockText appends.
enum class Condition { HasPassword, NotLocked, Always };

// A page button: its page, whether it needs a set and unlocked password, its lock text, the buttons it enables.
struct PageButton {
    const char* button;
    const char* page;
    bool guarded;
    int32_t textKey;
    Condition condition;
    const char* textWindow;
    // Unused places are null and skipped. The guarded pages do not list "LOCK/Btn/FH", so that
    // button keeps its state there; ShowOverview enables it.
    const char* enables[5];
};

const PageButton kPageButtons[] = {
    {"LOCK/Btn/SZMM",
     "LOCK/Panle/SZMM",
     false,
     2,
     Condition::HasPassword,
     "LOCK/Panle/SZMM/TEXT",
     {"LOCK/Btn/LSJS", "LOCK/Btn/SZBH", "LOCK/Btn/XGMM", "LOCK/Btn/QXMM", "LOCK/Btn/FH"}},
    {"LOCK/Btn/LSJS",
     "LOCK/Panle/LSJS",
     false,
     3,
     Condition::NotLocked,
     "LOCK/Panle/LSJS/TEXT",
     {"LOCK/Btn/SZMM", "LOCK/Btn/SZBH", "LOCK/Btn/XGMM", "LOCK/Btn/QXMM", "LOCK/Btn/FH"}},
    {"LOCK/Btn/SZBH",
     "LOCK/Panle/SZBH",
     true,
     4,
     Condition::Always,
     "LOCK/Panle/SZBH/TEXT",
     {"LOCK/Btn/SZMM", "LOCK/Btn/LSJS", "LOCK/Btn/XGMM", "LOCK/Btn/QXMM", nullptr}},
    {"LOCK/Btn/XGMM",
     "LOCK/Panle/XGMM",
     true,
     5,
     Condition::Always,
     "LOCK/Panle/XGMM/TEXT",
     {"LOCK/Btn/SZMM", "LOCK/Btn/LSJS", "LOCK/Btn/SZBH", "LOCK/Btn/QXMM", nullptr}},
    {"LOCK/Btn/QXMM",
     "LOCK/Panle/QXMM",
     true,
     6,
     Condition::Always,
     "LOCK/Panle/QXMM",
     {"LOCK/Btn/SZMM", "LOCK/Btn/LSJS", "LOCK/Btn/SZBH", "LOCK/Btn/XGMM", nullptr}},
};

// The lock fields of the character record (password state, lock state, protection flags); null before the
// record has come with the login data.
int32_t* LockFields() {
    // The pointer leads into the record itself, so what a reply writes through it is what
    // ShowOverview and OnPageClicked read next.
    return pGameCtrl && pGameCtrl->m_stMyCharInfo ? pGameCtrl->m_stMyCharInfo->nLockFlags : nullptr;
}

// Boxes are numbered from 1, and box k stands for bit k - 1 of the protection flags. Null when the
// window is missing or no toggle button.
CEGUI::ToggleButton* ProtectionBox(int32_t k) {
    return dynamic_cast<CEGUI::ToggleButton*>(
        ui::FindWindow("LOCK/Panle/SZBH/Checkbox/" + CEGUI::PropertyHelper<int>::toString(k)));
}

void SetEnabled(const char* name, bool enabled) {
    if (CEGUI::Window* window = ui::FindWindow(name)) window->setEnabled(enabled);
}

void SetShown(const char* name, bool shown) {
    if (CEGUI::Window* window = ui::FindWindow(name)) window->setVisible(shown);
}

// A reply's body on the character record's lock fields. The replies run outside the dispatcher's guard: nothing
// leaves here by an exception, and a reply before the record changes nothing.
template <class Body> void Reply(uint32_t msgId, const Body& body) noexcept {
    try {
        int32_t* fields = LockFields();
        if (!fields) {
            DebugPrint("warning: item lock reply 0x%X before the character record; dropped\n", msgId);
            return;
        }
        body(fields);
    } catch (...) {
        DebugPrint("warning: item lock reply 0x%X failed\n", msgId);
    }
}

void Request(uint32_t msgId, int32_t param, const void* data, int32_t length) {
    // Without a connection, or while the same message is still locked, the request is dropped
    // without a word to the caller.
    if (!pNet || pNet->IsMsgLocked(msgId)) return;
    pNet->SendMsg(msgId, param, data, length);
    // Locked after sending, so a repeated click on OK sends nothing while the lock holds.
    pNet->LockMsg(msgId, 3, 1);
}

} // namespace

UILock::UILock() : UIModule("UI/LOCK") {
    // The marked size takes in the terminator, 33 bytes for each buffer, the same range that is
    // wiped later.
    for (char* buffer : m_szPassword)
        platform::dbghelp::MarkSecret(buffer, kPasswordSize + 1);
}

UILock::~UILock() {
    for (char* buffer : m_szPassword) {
        // Wiped first and unmarked second, so a buffer loses its mark only when it no longer holds
        // a password.
        platform::dbghelp::WipeSecret(buffer, kPasswordSize + 1);
        platform::dbghelp::UnmarkSecret(buffer);
    }
}

bool UILock::OnCreate() {
    if (!OpenAdventnoteDb()) return false;
    CDcStatement rows;
    // The columns are read in table order, the key first and then three texts, so the table's
    // column order is part of the contract.
    if (!AdventnoteDb().Prepare("SELECT * FROM SecurityLockText", rows)) return false;
    // Emptied so that a second creation does not double the rows, and only once the query has been
    // prepared.
    m_vecLockTexts.clear();
    while (rows.Step()) {
        LockText row;
        row.key = rows.GetInt();
        for (std::string& text : row.text) {
            const std::string stored = rows.GetText();
            const char* converted = CodePageToUtf8(stored.c_str(), -1, nullptr);
            text = converted ? converted : "";
        }
        m_vecLockTexts.push_back(std::move(row));
    }
    m_pRoot->setAlwaysOnTop(true);
    // The exclusion list handed over here is the one OnShow passes to HideConflicting.
    WndMutexRegistry::RegisterModule(this, kWindowType, m_vecExclusions);
    auto subscribe = [this](const char* name, bool (UILock::*handler)(const CEGUI::EventArgs&)) {
        if (CEGUI::Window* window = ui::FindWindow(name))
            SubscribeEventIfAbsent(window, CEGUI::PushButton::EventClicked, CEGUI::Event::Subscriber(handler, this));
    };
    // All page buttons share one handler, which tells them apart by window name.
    for (const PageButton& page : kPageButtons)
        subscribe(page.button, &UILock::OnPageClicked);
    subscribe("LOCK/Btn/FH", &UILock::OnBackClicked);
    subscribe("LOCK/Panle/LSJS/OKBtn", &UILock::OnUnlockOkClicked);
    subscribe("LOCK/Panle/SZBH/OKBtn", &UILock::OnProtectOkClicked);
    if (CEGUI::Window* box = ui::FindWindow(kPasswordBox))
        SubscribeEventIfAbsent(box, CEGUI::Window::EventMouseClick,
                               CEGUI::Event::Subscriber(&UILock::OnPasswordBoxClicked, this));
    // The reply handlers are static and need no object; they reach the panel through gUILock. They
    // are installed last, so a creation that failed above installs none.
    gDispatchTargets.OnItemSecuritySetPw = &UILock::OnItemSecuritySetPw;
    gDispatchTargets.OnItemSecurityUnlockTemporarily = &UILock::OnItemSecurityUnlockTemporarily;
    gDispatchTargets.OnItemSecurityResetPw = &UILock::OnItemSecurityResetPw;
    gDispatchTargets.OnItemSecurityAuthority = &UILock::OnItemSecurityAuthority;
    return true;
}

void UILock::OnShow() {
    WndMutexRegistry::HideConflicting(m_vecExclusions);
    ShowOverview();
}

void UILock::OnHide() {
    ClearPasswordInput();
    // Without an active box SetFieldText returns at once, until a password box is clicked again.
    m_pActiveBox = nullptr;
}

void UILock::ShowOverview() {
    const int32_t* fields = LockFields();
    // A record that has not come yet is treated like a missing password. The SZMM and LSJS buttons
    // replace each other: only one of them is shown.
    if (fields && fields[0] == kPasswordSet) {
        SetShown("LOCK/Btn/SZMM", false);
        SetShown("LOCK/Btn/LSJS", true);
        // Every box from its bit: a box left ticked from before would be sent again with the next OK.
        for (int32_t k = 1; k <= kProtectionCount; ++k)
            if (CEGUI::ToggleButton* box = ProtectionBox(k)) box->setSelected((fields[2] >> (k - 1)) & 1);
        ShowLockText(7, true, "LOCK/Panle/Normal");
    } else {
        SetShown("LOCK/Btn/SZMM", true);
        SetShown("LOCK/Btn/LSJS", false);
        ShowLockText(1, false, "LOCK/Panle/Normal");
    }
    ShowPage("LOCK/Panle/Normal");
    // The page opened last had its own button disabled; here every button becomes clickable again.
    for (const char* button : kButtons)
        SetEnabled(button, true);
    ClearPasswordInput();
}

void UILock::ShowPage(const char* page) {
    // Compared by content, as equal names in different tables need not share an address.
    for (const char* other : kPages)
        SetShown(other, std::strcmp(other, page) == 0);
}

void UILock::ShowLockText(int32_t key, bool condition, const char* window) {
    CEGUI::Window* target = ui::FindWindow(window);
    if (!target) return;
    std::string text;
    for (const LockText& row : m_vecLockTexts) {
        // The first row with the key wins. Without such a row the text stays empty and the window
        // is blanked.
        if (row.key != key) continue;
        text = row.text[0];
        const std::string& added = row.text[condition ? 2 : 1];
        if (!added.empty()) text += added;
        break;
    }
    target->setText(ui::Utf8String(text.c_str()));
}

void UILock::ShowTip(int32_t textId) {
    int type = 0, pos = 0;
    std::string text;
    CUtility::LookupText(textId, type, pos, text);
    gPanelServices.AddChatMessage(text, pos, type);
}

void UILock::SetFieldText(int32_t length, const char* characters) {
    if (!m_pActiveBox || !characters || length < 0 || length >= kPasswordSize) return;
    CEGUI::String text;
    // The cast keeps bytes above 127 positive: 0xE9 becomes character 233 and not a huge
    // sign-extended value.
    for (int32_t i = 0; i < length; ++i)
        text += CEGUI::utf32(static_cast<unsigned char>(characters[i]));
    if (m_pActiveBox->getText() != text) m_pActiveBox->setText(text);
}

void UILock::ClearPasswordInput() {
    for (char* buffer : m_szPassword)
        platform::dbghelp::WipeSecret(buffer, kPasswordSize + 1);
    if (CEGUI::Window* box = ui::FindWindow(kPasswordBox)) box->setText("");
    // Attached after the wipe, so the keyboard starts from an empty buffer.
    gSoftKeyboard.Attach(m_szPassword[0]);
    gSoftKeyboard.Hide();
}

// Maps a box to its buffer by the number in its name: "LOCK/Panle/LSJS/Password1" holds
// "Password1" and gives m_szPassword[0]. Null for other names.
char* UILock::BufferOfBox(const CEGUI::Window* box) {
    if (!box) return nullptr;
    const CEGUI::String& name = box->getName();
    for (int32_t i = 0; i < 3; ++i)
        if (name.find("Password" + CEGUI::PropertyHelper<int>::toString(i + 1)) != CEGUI::String::npos)
            return m_szPassword[i];
    return nullptr;
}

// The box's text as UTF-8, at most 32 bytes and never a character cut in two.
void UILock::CopyBoxText(CEGUI::Window* box, char* buffer) const {
    // Wiped even when a new text follows, since a shorter one would leave the tail of the old
    // password behind it. Without a box the buffer ends up empty.
    platform::dbghelp::WipeSecret(buffer, kPasswordSize + 1);
    if (box) ui::EncodeUtf8(box->getText(), buffer, kPasswordSize + 1);
}

bool UILock::OnPageClicked(const CEGUI::EventArgs& args) {
    const CEGUI::Window* clicked = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    const int32_t* fields = LockFields();
    if (!clicked || !fields) return true;
    for (const PageButton& page : kPageButtons) {
        if (clicked->getName() != page.button) continue;
        // The missing password is reported before the lock. Either case leaves the current page,
        // its text and the buttons untouched.
        if (page.guarded) {
            if (fields[0] == kNoPassword) {
                ShowTip(3001900);
                return true;
            }
            if (fields[1] == kLocked) {
                ShowTip(3001912);
                return true;
            }
        }
        // With a password set, fields[0] is 1, so the SZMM page gets true and shows the third text
        // of row 2. The LSJS page gets true unless fields[1] is 1.
        const bool condition = page.condition == Condition::HasPassword ? fields[0] != kNoPassword
                               : page.condition == Condition::NotLocked ? fields[1] != kLocked
                                                                        : true;
        ShowLockText(page.textKey, condition, page.textWindow);
        ShowPage(page.page);
        SetEnabled(page.button, false);
        for (const char* other : page.enables)
            if (other) SetEnabled(other, true);
        // What was typed on the page before must not carry over to the new one.
        ClearPasswordInput();
        return true;
    }
    return true;
}

bool UILock::OnBackClicked(const CEGUI::EventArgs&) {
    ShowOverview();
    return true;
}

bool UILock::OnPasswordBoxClicked(const CEGUI::EventArgs& args) {
    const auto& mouse = static_cast<const CEGUI::MouseEventArgs&>(args);
    // The box being left is saved to its buffer before the active pointer moves on; afterwards its
    // text could no longer be matched to it here.
    if (char* buffer = BufferOfBox(m_pActiveBox)) CopyBoxText(m_pActiveBox, buffer);
    m_pActiveBox = mouse.window;
    if (const char* buffer = BufferOfBox(m_pActiveBox)) gSoftKeyboard.Attach(buffer);
    // Any mouse button makes the box active, but only the left one brings up the keyboard.
    if (mouse.button == CEGUI::LeftButton) {
        gSoftKeyboard.Hide();
        gSoftKeyboard.Show();
    }
    return true;
}

bool UILock::OnUnlockOkClicked(const CEGUI::EventArgs&) {
    const int32_t* fields = LockFields();
    if (!fields) return true;
    if (fields[1] == kUnlocked) {
        ShowTip(3001911);
        gSoftKeyboard.Hide();
        return true;
    }
    // The text is taken from the active box, whichever it is, into the first buffer. With no
    // active box the buffer is empty and the tip for an empty password follows.
    CopyBoxText(m_pActiveBox, m_szPassword[0]);
    // The length is bounded by 32, so a password that fills the buffer is counted in full without
    // its terminator.
    const int32_t length = int32_t(strnlen(m_szPassword[0], kPasswordSize));
    if (length == 0) {
        ShowTip(3001901);
        return true;
    }
    // Request makes the same test but returns nothing, and the clearing below would then erase a
    // password that was never sent. Leaving here keeps the typed text.
    if (pNet && pNet->IsMsgLocked(kUnlockMsg)) return true;
    Request(kUnlockMsg, 0, m_szPassword[0], length);
    // Only after Request, which reads the password from the buffer wiped here.
    ClearPasswordInput();
    return true;
}

bool UILock::OnProtectOkClicked(const CEGUI::EventArgs&) {
    if (!LockFields()) return true;
    int32_t flags = 0;
    // Ticked boxes 1, 3 and 6 give 1 + 4 + 32 = 37. The flags travel as the message parameter, and
    // the record keeps its old ones until the reply.
    for (int32_t k = 1; k <= kProtectionCount; ++k)
        if (CEGUI::ToggleButton* box = ProtectionBox(k); box && box->isSelected()) flags |= 1 << (k - 1);
    Request(kAuthorityMsg, flags, nullptr, 0);
    return true;
}

void UILock::OnItemSecuritySetPw(int32_t success) noexcept {
    Reply(0x140401, [&](int32_t* fields) {
        fields[0] = success ? kPasswordSet : kNoPassword;
        // A new password starts unlocked, so the guarded pages open without a separate unlock.
        if (success) fields[1] = kUnlocked;
        ShowTip(success ? 3001903 : 3001904);
        gUILock.ShowLockText(2, success != 0, "LOCK/Panle/SZMM/TEXT");
    });
}

void UILock::OnItemSecurityUnlockTemporarily(int32_t success) noexcept {
    Reply(0x140402, [&](int32_t* fields) {
        // A refused unlock also writes the state, so the record says locked whatever it held
        // before.
        fields[1] = success ? kUnlocked : kLocked;
        ShowTip(success ? 3001905 : 3001906);
        gUILock.ShowLockText(3, success != 0, "LOCK/Panle/LSJS/TEXT");
    });
}

void UILock::OnItemSecurityResetPw(int32_t success) noexcept {
    Reply(0x140403, [&](int32_t*) { ShowTip(success ? 3001907 : 3001908); });
}

void UILock::OnItemSecurityAuthority(int32_t success, const char* data, int32_t length) noexcept {
    Reply(0x140404, [&](int32_t* fields) {
        if (!success) {
            ShowTip(3001910);
            return;
        }
        // The server's flags are stored, not the ticks in the panel. The bytes are copied because
        // the body need not be aligned for an integer.
        if (data && length >= 4)
            std::memcpy(&fields[2], data, 4);
        else
            DebugPrint("warning: item lock reply 0x140404 of %d bytes carries no flags; the flags are kept\n", length);
        ShowTip(3001909);
    });
}
