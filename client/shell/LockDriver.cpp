/*
 * Plays a fixed script of clicks through the settings window and the item lock panel, and leaves
 * log lines and screenshots to judge the result by. It runs only when its setting is present, and
 * that setting's value is the lock password to type. RunLockDriver is called with the elapsed
 * seconds and passes control to Step, where a false result means the same step is tried again,
 * which is how the script waits for windows and server answers. Step 17 and the check on the login
 * screen are handled in RunLockDriver itself, because they depend on the durability figure and on
 * having left the world. All progress is kept in one static LockDriver, so it survives the return
 * to login.
 */
#include "shell/LockDriver.h"

#include "shell/AutoLogin.h"
#include "shell/DriverSteps.h"
#include "gameui/GameUIWnd.h"
#include "panels/SoftKeyboard.h"
#include "panels/UIBag.h"
#include "panels/UIConfig.h"
#include "panels/UIEndure.h"
#include "panels/UILock.h"
#include "panels/UIQueryChat.h"

#include "core/DebugLog.h"
#include "platform/dbghelp/DbgHelp.h"
#include "shell/GameControl.h"
#include "ui/ConfigItem.h"
#include "ui/OgreCegui.h"

#include <CEGUI/CEGUI.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr float kStepSeconds = 1.0f;
constexpr float kKeySeconds = 0.4f;

// typed is both the count of characters entered and the index of the next one. figureShown holds
// the last visibility logged, and paused tells which half of a two-part step comes next.
struct LockDriver : DriverSteps {
    std::string password;
    bool figureShown = false;
    bool loginChecked = false;
    size_t typed = 0;
    bool paused = false;
};

// A step in two halves with a step's pause between: true on the first call (the first half runs), false on the
// second.
bool Pause(LockDriver& d) {
    // The flag is back to false after the second half, so the next step that uses Pause starts
    // with its first half again. A step must therefore always run both halves.
    d.paused = !d.paused;
    if (d.paused) d.waited = 0.0f;
    return d.paused;
}

// Reads the value not yet applied, so the log can show whether a change was kept or dropped. An
// unknown key gives an empty text.
std::string Pending(const char* key) {
    for (ConfigItem* item : ConfigItem::Registry())
        if (item->GetKey() == key) return item->GetPending();
    return "";
}

void ClickTab(size_t index) {
    const auto& tabs = gUIConfig.GetTabs();
    // An index past the last tab clicks nothing, but the log line is still written.
    if (index < tabs.size() && tabs[index].button) DriverClickWindow(tabs[index].button->getName().c_str());
    std::string pages;
    // One digit for each page: 010 means that only page 1 is on show, so a click that left two
    // pages open can be seen in the log.
    for (int page = 0; page < 3; ++page)
        pages += DriverShown(("CFG/Tab" + std::to_string(page)).c_str()) ? '1' : '0';
    DebugPrint("autologin: lock settings tab %d of %d, pages %s\n", int(index), int(tabs.size()), pages.c_str());
}

// Character k - 1 stands for checkbox k, so 101000 means that boxes 1 and 3 are ticked. A box that
// is not found or is no toggle button counts as 0.
std::string Ticked() {
    std::string ticked;
    for (int k = 1; k <= 6; ++k) {
        auto* box = dynamic_cast<CEGUI::ToggleButton*>(
            ui::FindWindow(("LOCK/Panle/SZBH/Checkbox/" + std::to_string(k)).c_str()));
        ticked += box && box->isSelected() ? '1' : '0';
    }
    return ticked;
}

// The next character of the password typed by clicking the key that shows it, with Shift first where the keys show
// the other case; false once all are typed. One key a step: two clicks at once would make a double click.
bool TypeNextKey(LockDriver& d) {
    if (d.typed >= d.password.size()) return false;
    const char c = d.password[d.typed];
    const char* keys = gSoftKeyboard.GetKeys();
    // The search covers exactly kKeyCount bytes, so the key table needs no terminator. The offset
    // found is also the number in the key's window name: offset 12 is SK/12.
    const void* at = std::memchr(keys, c, SoftKeyboard::kKeyCount);
    if (!at) {
        DriverClickWindow("SK/Shift");
        // typed is not advanced here, so the next call looks for the same character among the
        // changed keys.
        return true;
    }
    DriverClickWindow(("SK/" + std::to_string(static_cast<const char*>(at) - keys)).c_str());
    ++d.typed;
    DebugPrint("autologin: lock key %d, typed %d\n", int(d.typed), int(gSoftKeyboard.GetTypedLength()));
    return true;
}

// One step; true when it is done and the next may follow.
bool Step(LockDriver& d) {
    // Fetched again on each call, since a reset frees the character record. RunLockDriver has
    // checked that both pointers are set.
    int32_t* lock = pGameCtrl->m_stMyCharInfo->nLockFlags;
    switch (d.step) {
    case 0:
        // The loading screen gone and the server's settings (with the tabs) arrived.
        if (DriverShown("ScrMask") || gUIConfig.GetTabs().empty()) return false;
        DebugPrint("autologin: lock state %d %d %d, settings tabs %d\n", int(lock[0]), int(lock[1]), int(lock[2]),
                   int(gUIConfig.GetTabs().size()));
        gpGameUIWnd->ToggleSystemMenu(false);
        DriverClickWindow("BTN/SYSTEM/XX");
        ClickTab(0);
        d.AskShot("settings_tab0.png");
        return true;
    case 1:
        ClickTab(1);
        d.AskShot("settings_tab1.png");
        return true;
    case 2:
        ClickTab(2);
        d.AskShot("settings_tab2.png");
        return true;
    case 3:
        ClickTab(1);
        DriverClickWindow("CFG/SE/AB");
        // Nothing here sends Escape: the log line asks for it, and step 4 waits until the question
        // CFG/NS is on the screen.
        DebugPrint("autologin: lock settings SoundEffect %s, press Escape\n", Pending("SoundEffect").c_str());
        return true;
    case 4:
        if (!DriverShown("CFG/NS")) return false;
        // The screenshot and the click on OK are a pause apart, so that the question is still open
        // when the picture is taken.
        if (Pause(d)) {
            d.AskShot("settings_question.png");
            return false;
        }
        DriverClickWindow("CFG/NS/OK");
        DebugPrint("autologin: lock settings discarded, SoundEffect %s, panel %s\n", Pending("SoundEffect").c_str(),
                   gUIConfig.IsVisible() ? "open" : "closed");
        return true;
    case 5:
        gpGameUIWnd->ToggleSystemMenu(false);
        DriverClickWindow("BTN/SYSTEM/XX");
        ClickTab(1);
        // The same change as in step 3, this time confirmed with OK, so the two log lines show a
        // discarded and a saved value side by side.
        DriverClickWindow("CFG/SE/AB");
        DriverClickWindow("CFG/BTN/OK");
        DebugPrint("autologin: lock settings saved, SoundEffect %s\n", Pending("SoundEffect").c_str());
        return true;
    case 6:
        // The bag is opened only when it is not shown yet; its lock button then brings up the lock
        // panel.
        if (!DriverShown("BaG/WND")) DriverClickWindow("BTN/SYS/BG");
        DriverClickWindow("BaG/LOCK");
        DebugPrint("autologin: lock panel %s, set %d unlock %d, boxes %s\n", gUILock.IsVisible() ? "open" : "closed",
                   int(DriverShown("LOCK/Btn/SZMM")), int(DriverShown("LOCK/Btn/LSJS")), Ticked().c_str());
        d.AskShot("lock_overview.png");
        return true;
    case 7:
        DriverClickWindow("LOCK/Btn/SZBH");
        DebugPrint("autologin: lock protection page %d, tip %s\n", int(DriverShown("LOCK/Panle/SZBH")),
                   DriverLastTip().c_str());
        return true;
    case 8: {
        // The first half opens the unlock page for its picture; the second clicks the password box
        // and logs where the keyboard stands.
        if (Pause(d)) {
            DriverClickWindow("LOCK/Btn/LSJS");
            d.AskShot("lock_unlock.png");
            return false;
        }
        DriverClickWindow("LOCK/Panle/LSJS/Password1");
        const CEGUI::UVector2 at = gSoftKeyboard.GetRoot()->getPosition();
        DebugPrint("autologin: lock keyboard %s at %.2f%+.0f %.2f%+.0f keys %.*s\n",
                   gSoftKeyboard.IsVisible() ? "shown" : "hidden", double(at.d_x.d_scale), double(at.d_x.d_offset),
                   double(at.d_y.d_scale), double(at.d_y.d_offset), int(SoftKeyboard::kKeyCount),
                   gSoftKeyboard.GetKeys());
        d.AskShot("lock_keyboard.png");
        return true;
    }
    case 9: {
        if (TypeNextKey(d)) {
            // Starts the wait at 0.6 s of the 1 s step, so the next key follows after 0.4 s.
            d.waited = kStepSeconds - kKeySeconds;
            return false;
        }
        const CEGUI::String& typed = ui::FindWindow("LOCK/Panle/LSJS/Password1")->getText();
        // Only lengths and a yes or no for the match go into the log, not the password. The length
        // is compared first, because std::equal reads as many characters from the box as the
        // password has.
        DebugPrint("autologin: lock typed %d, box holds %d, masked %s, matches %d\n",
                   int(gSoftKeyboard.GetTypedLength()), int(typed.length()),
                   ui::FindWindow("LOCK/Panle/LSJS/Password1")->getProperty("MaskText").c_str(),
                   int(typed.length() == d.password.length() &&
                       std::equal(d.password.begin(), d.password.end(), typed.begin(), [](char a, CEGUI::utf32 b) {
                           // Going through unsigned char keeps a byte of 128 or more from being
                           // sign-extended into a different code point.
                           return CEGUI::utf32(static_cast<unsigned char>(a)) == b;
                       })));
        d.AskShot("lock_typed.png");
        return true;
    }
    case 10:
        DriverClickWindow("LOCK/Panle/LSJS/OKBtn");
        DebugPrint("autologin: lock unlock asked, box holds %d\n",
                   int(ui::FindWindow("LOCK/Panle/LSJS/Password1")->getText().length()));
        return true;
    case 11:
        // Waits for the answer to the unlock request: the flag is read from the character record
        // and not set here.
        if (lock[1] != 2) return false;
        DebugPrint("autologin: lock unlocked, tip %s\n", DriverLastTip().c_str());
        return true;
    case 12:
        // Protections 1 and 3 only: the login's protection 2 is taken off.
        DriverClickWindow("LOCK/Btn/SZBH");
        // A click flips the box, so box 2, character 1 of the text, is clicked only while it is
        // ticked.
        if (Ticked()[1] == '1') DriverClickWindow("LOCK/Panle/SZBH/Checkbox/2");
        DriverClickWindow("LOCK/Panle/SZBH/Checkbox/1");
        DriverClickWindow("LOCK/Panle/SZBH/Checkbox/3");
        d.AskShot("lock_protect.png");
        DriverClickWindow("LOCK/Panle/SZBH/OKBtn");
        return true;
    case 13:
        // 5 is 1 + 4, the bits of boxes 1 and 3, so the script goes on only once the new
        // protections show in the character record.
        if (lock[2] != 5) return false;
        DebugPrint("autologin: lock protections %d, tip %s\n", int(lock[2]), DriverLastTip().c_str());
        DriverClickWindow("LOCK/Btn/XGMM");
        d.AskShot("lock_change.png");
        return true;
    case 14:
        // This page and the next are only opened for their pictures; nothing is confirmed on them.
        DriverClickWindow("LOCK/Btn/QXMM");
        d.AskShot("lock_cancel.png");
        return true;
    case 15:
        DriverClickWindow("LOCK/Btn/SZMM");
        d.AskShot("lock_set.png");
        return true;
    case 16:
        DriverClickWindow("LOCK/Btn/FH");
        DebugPrint("autologin: lock overview again, boxes %s\n", Ticked().c_str());
        gUILock.Hide();
        gUIBag.Hide();
        DebugPrint("autologin: lock done\n");
        return true;
    default:
        return false;
    }
}

void WatchFigure(LockDriver& d) {
    const bool shown = gUIEndure.IsVisible();
    // Logs changes only. A figure that is hidden from the start writes nothing, as figureShown
    // begins as false.
    if (shown == d.figureShown) return;
    d.figureShown = shown;
    std::string cells;
    for (const auto& [column, row] : gUIEndure.GetCells())
        cells += " " + std::to_string(column) + "," + std::to_string(row);
    DebugPrint("autologin: lock durability figure %s, cells%s\n", shown ? "shown" : "hidden", cells.c_str());
}

} // namespace

void RunLockDriver(float seconds) {
    static LockDriver d;
    if (!d.checked &&
        d.Start([](const char* variable) { return DriverSetting(variable) != nullptr; }, "SUNHOLLOW_AUTOLOGIN_LOCK")) {
        d.password = DriverSetting("SUNHOLLOW_AUTOLOGIN_LOCK");
        // Takes the address and length of the string's own buffer, so it must come after the
        // assignment.
        platform::dbghelp::MarkSecret(d.password.data(), d.password.size());
    }
    if (!d.enabled || !pGameCtrl) return;
    // Tested before the in-world check below, which would return first on the login screen.
    // loginChecked limits it to one log line.
    if (CGameControl::GetGameState() == GameStateId::Login && d.step > 17 && !d.loginChecked) {
        d.loginChecked = true;
        DebugPrint("autologin: lock login screen, question %s\n", DriverShown("CFG/NS") ? "shown" : "none");
        return;
    }
    if (!pGameCtrl->IsInWorld() || !pGameCtrl->m_stMyCharInfo || d.step > 17) return;
    // Runs on each call in the world up to step 17, ahead of the step, so figureShown is current
    // when step 17 reads it.
    WatchFigure(d);
    if (d.step == 17) {
        d.waited += seconds;
        if (d.waited < kStepSeconds) return;
        // After the figure has been shown and hidden again: a change pending, then back to the login screen.
        static bool seen = false;
        // Remembers that the figure was on show during this step, after its first second. The
        // script goes on when it is hidden again; a figure shown and hidden earlier does not
        // count.
        seen = seen || d.figureShown;
        if (!seen || d.figureShown) return;
        gpGameUIWnd->ToggleSystemMenu(false);
        DriverClickWindow("BTN/SYSTEM/XX");
        DriverClickWindow("CFG/SE/AB");
        DebugPrint("autologin: lock returning to login, SoundEffect %s\n", Pending("SoundEffect").c_str());
        // Step 18 ends the work in the world and makes the login-screen check above possible, so
        // it is set before the return begins.
        d.step = 18;
        CGameControl::ReturnToLogin();
        return;
    }
    d.Run(seconds, kStepSeconds, [] { return Step(d); });
}
