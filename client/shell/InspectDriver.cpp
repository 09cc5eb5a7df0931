/*
 * Walks the running client through a fixed script of level-up tip, repute, player view, pet view
 * and search list panels, logging what they show and asking for screenshots. RunInspectDriver is
 * called with the frame time and hands it to the inherited Run together with Step, which holds the
 * script as a switch over d.step. A step that returns false is tried again, which is how the
 * script waits for replies and panels; one that returns true lets the next follow. The helpers
 * above Step either act on the interface or turn a panel's contents into short text for the log.
 * Steps build on what earlier ones left open or selected, so their order matters.
 */
#include "shell/InspectDriver.h"

#include "shell/AutoLogin.h"
#include "shell/DriverSteps.h"
#include "gameui/GameUIWnd.h"
#include "gameui/SystemChat.h"
#include "panels/UILevelTip.h"
#include "panels/UIQueryChat.h"
#include "panels/UIRepute.h"
#include "panels/UISearchList.h"
#include "panels/UIViewPet.h"
#include "panels/UIViewPlayer.h"

#include "core/DebugLog.h"
#include "engine/Entity.h"
#include "engine/SceneSnapshot.h"
#include "items/ItemSlotManager.h"
#include "net/NetMgr.h"
#include "shell/GameControl.h"
#include "ui/ConfigItem.h"
#include "ui/OgreCegui.h"
#include "ui/Tooltips.h"

#include <CEGUI/CEGUI.h>

#include <cstdlib>
#include <string>

namespace {

constexpr float kStepSeconds = 1.0f;

struct InspectDriver : DriverSteps {
    // Used twice: step 1 counts its ten samples here, and step 8 stores 100 as the mark that its
    // buttons are already pressed. Step 1 leaves 10 behind, so the mark cannot be set by accident.
    int frames = 0;
    // How many of the sampled frames showed the button with its lit image.
    int lit = 0;
};

// A missing window and one that is not a list box both count as 0 lines, so 0 in the log does not
// prove an empty list.
size_t PaneLines() {
    auto* pane = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("LevelTip/DesPane"));
    return pane ? pane->getItemCount() : 0;
}

// The value is first set as pending and then applied. The loop does not stop at a match, and an
// unknown key changes nothing without a report.
void SetLevelUpTipSetting(const char* value) {
    for (ConfigItem* item : ConfigItem::Registry())
        if (item->GetKey() == "LevelUpTip") {
            item->SetPending(value);
            item->Apply(true);
        }
}

// What a word brings about is not relied on at return: the step after each call polls for its
// effect before going on.
void Say(const char* word) {
    SubmitTextThroughChatEdit(word);
}

// The target menu on a player, as a right click on him opens it.
void OpenTargetMenu(int32_t id, const char* name) {
    // The selection is written directly, with no hit test in the scene, so it works wherever the
    // player stands. Nothing here checks that id and name belong together; the caller must pass a
    // matching pair.
    gpGameUIWnd->m_nSelectedId = id;
    gpGameUIWnd->m_strSelectedName = name;
    gpGameUIWnd->ShowTargetPopupMenu(CEGUI::Vector2f(700, 250));
}

// Gives the text of part 105, a space, then the image name of part 102. A missing part leaves its
// half empty, so a row without both is a single space.
std::string ReputeRow(int32_t type) {
    CEGUI::Window* row = gUIRepute.Row(type);
    CEGUI::Window* star = UIRepute::Part(row, 102);
    return std::string(UIRepute::Part(row, 105) ? UIRepute::Part(row, 105)->getText().c_str() : "") + " " +
           (star ? ui::GetProperty(star, "Image").c_str() : "");
}

// Counts filled slots by adding each comparison as 0 or 1. Step 7 logs it with the panel open and
// step 10 after hiding it, to show whether the icons went with the panel.
int EquipIcons() {
    int count = 0;
    for (int32_t i = 0; i < UIViewPlayer::kEquipCount; ++i)
        count += gItemSlotManager.GetItem({UIViewPlayer::kEquipKind, i}) != nullptr;
    return count;
}

// Five comma-separated entries, with a dash for a star that is hidden or missing. Three visible
// stars 20 pixels wide give "20,20,20,-,-". Just the pixel offset of the width is read, cut to a
// whole number; a relative part would not show.
std::string Stars() {
    std::string widths;
    for (int n = 1; n <= 5; ++n) {
        CEGUI::Window* star = ui::FindWindow(("ViewPet/PZSX" + std::to_string(n)).c_str());
        widths += star && star->isVisible() ? std::to_string(int(star->getWidth().d_offset)) : "-";
        if (n < 5) widths += ",";
    }
    return widths;
}

// One digit per slot in slot order, so icons in the first and third slots start the text with
// "101".
std::string SkillIcons() {
    std::string icons;
    for (int32_t i = 0; i < UIViewPet::kSkillCount; ++i)
        icons += gItemSlotManager.GetItem({UIViewPet::kSkillKind, i}) ? '1' : '0';
    return icons;
}

// Fires the event at the button itself instead of moving the mouse, which lets two buttons be held
// at once. A press lasts until the matching call with down false.
void PressTurn(const char* name, bool down) {
    CEGUI::Window* button = ui::FindWindow(name);
    if (!button) return;
    CEGUI::MouseEventArgs args(button);
    args.button = CEGUI::LeftButton;
    button->fireEvent(down ? CEGUI::Window::EventMouseButtonDown : CEGUI::Window::EventMouseButtonUp, args,
                      CEGUI::Window::EventNamespace);
}

// Goes through the real mouse input, so CEGUI finds the window under the point itself; another
// window covering the centre would get the hover instead.
void HoverWindow(const char* name) {
    CEGUI::Window* window = ui::FindWindow(name);
    if (!window) return;
    const CEGUI::Vector2f at = DriverCentreOf(window);
    CEGUI::System::getSingleton().getDefaultGUIContext().injectMousePosition(at.d_x, at.d_y);
}

// Each row starts with a bar and has four cells parted by spaces, as in "|a b c d|e f g h". An
// empty cell keeps its space, so columns can still be counted. No list gives an empty text.
std::string SearchRows() {
    auto* list = gUISearchList.GetList();
    std::string rows;
    for (uint32_t r = 0; list && r < list->getRowCount(); ++r) {
        rows += "|";
        for (uint32_t c = 0; c < 4; ++c) {
            const CEGUI::ListboxItem* item = list->getItemAtGridReference(CEGUI::MCLGridRef(r, c));
            rows += std::string(item ? item->getText().c_str() : "") + (c < 3 ? " " : "");
        }
    }
    return rows;
}

// The id is kept as the user data pointer of the first column's item, hence the cast back through
// intptr_t. The old selection is cleared only once a match is found; an unknown id returns false
// and leaves it as it was.
bool SelectSearchRow(int32_t id) {
    auto* list = gUISearchList.GetList();
    for (uint32_t r = 0; list && r < list->getRowCount(); ++r) {
        CEGUI::ListboxItem* item = list->getItemAtGridReference(CEGUI::MCLGridRef(r, 0));
        if (item && int32_t(reinterpret_cast<intptr_t>(item->getUserData())) == id) {
            list->clearAllSelections();
            list->setItemSelectState(item, true);
            return true;
        }
    }
    return false;
}

// A model picture as the player sees it: drawn (some of its pixels covered) and whole (its border left clear).
std::string Picture(const std::string& texture) {
    // Coverage is measured against a fully transparent background. More than 200 drawn pixels
    // count as drawn, so exactly 200 gives "drawn 0"; a single covered border pixel gives "whole
    // 0".
    const SceneSnapshot::Coverage coverage = SceneSnapshot::DrawnPixels(texture, Ogre::ColourValue(0, 0, 0, 0));
    return "drawn " + std::to_string(int(coverage.drawn > 200)) + " whole " + std::to_string(int(coverage.edge == 0));
}

// One step; true when it is done and the next may follow.
bool Step(InspectDriver& d) {
    switch (d.step) {
    case 0:
        // Both players must be known before the script starts, since later steps open their menus
        // by id.
        if (DriverShown("ScrMask") || !pGameCtrl->FindPlayerInfo(5001, false) ||
            !pGameCtrl->FindPlayerInfo(5002, false))
            return false;
        // Has to come before the chat word: with the setting off the tip stays pending behind the
        // button, which step 1 needs. Step 2 turns it on for the opposite case.
        SetLevelUpTipSetting("false");
        DebugPrint("autologin: inspect in world, tip at once %d\n", int(UILevelTip::byShowAtOnce));
        Say("levelup");
        return true;
    case 1:
        // The blinking over ten frames: the button lit on every fifth one.
        if (!gUILevelTip.IsTipPending()) return false;
        if (d.frames < 10) {
            // A button lit on every fifth frame gives 2 over the ten samples.
            d.lit += ui::GetProperty(ui::FindWindow("SM/LevelTip"), "NormalImage") == "MainUI13/LevelUpTip1";
            ++d.frames;
            // Marks the step's waiting time as already served, so the samples fall on successive
            // frames and not a second apart.
            d.waited = kStepSeconds;
            if (d.frames == 4) d.AskShot("leveltip_blink.png");
            return false;
        }
        DebugPrint("autologin: inspect tip pending, panel %d, lit %d of 10\n", int(gUILevelTip.IsVisible()), d.lit);
        DriverClickWindow("SM/LevelTip");
        DebugPrint("autologin: inspect tip shown %d, lines %d, pending %d\n", int(gUILevelTip.IsVisible()),
                   int(PaneLines()), int(gUILevelTip.IsTipPending()));
        d.AskShot("leveltip.png");
        return true;
    case 2:
        gUILevelTip.Hide();
        SetLevelUpTipSetting("true");
        Say("levelup 15");
        return true;
    case 3:
        if (!gUILevelTip.IsVisible()) return false;
        DebugPrint("autologin: inspect tip at once, lines %d, pending %d\n", int(PaneLines()),
                   int(gUILevelTip.IsTipPending()));
        d.AskShot("leveltip_atonce.png");
        return true;
    case 4:
        gUILevelTip.Hide();
        Say("repute");
        return true;
    case 5:
        // Waits until the new repute value has arrived; the log below would otherwise show the old
        // rows.
        if (pGameCtrl->m_nArrMyValues[118] != 7) return false;
        DebugPrint("autologin: inspect repute gain line %s\n", DriverLastTip().c_str());
        gpGameUIWnd->ToggleCharacterWindow(false);
        DriverClickWindow("ReW/Repute");
        DebugPrint("autologin: inspect repute shown %d, 111 %s, 112 %s, 114 %s, 118 %s, stars %s\n",
                   int(gUIRepute.IsVisible()), ReputeRow(111).c_str(), ReputeRow(112).c_str(), ReputeRow(114).c_str(),
                   ReputeRow(118).c_str(), DriverText("Repute/CurStarNum").c_str());
        d.AskShot("repute.png");
        return true;
    case 6:
        // Read a step after the window was opened, and before the toggle below changes it again.
        DebugPrint("autologin: inspect role picture %s\n", Picture("RenWuImg").c_str());
        gUIRepute.Hide();
        gpGameUIWnd->ToggleCharacterWindow(true);
        OpenTargetMenu(5001, "Rowan");
        DriverClickWindow("MaI/CK");
        return true;
    case 7: {
        if (!gUIViewPlayer.IsVisible()) return false;
        const SDK::SnapArgument& snap = gUIViewPlayer.GetSnapshot();
        // The picture and weapon flags test OutCE first, so a model not yet built logs 0.
        DebugPrint("autologin: inspect player %s, price %s, icons %d, picture %d, weapons %d %d\n",
                   DriverText("DLG/VP/nickname").c_str(), DriverText("DLG/VP/SlaveryPrice").c_str(), EquipIcons(),
                   int(snap.OutCE && snap.OutCE->Body), int(snap.OutCE && snap.OutCE->extra1),
                   int(snap.OutCE && snap.OutCE->extra2));
        d.AskShot("viewplayer.png");
        return true;
    }
    case 8:
        // Both turn buttons held: the left one wins.
        if (d.frames != 100) {
            DebugPrint("autologin: inspect player picture %s\n",
                       Picture(gUIViewPlayer.GetSnapshot().textureName).c_str());
            PressTurn("VP/Role/left", true);
            PressTurn("VP/Role/right", true);
            // Returning false keeps the step current, so the turning state is read on a later
            // pass, after the panel has had time to react to both presses.
            d.frames = 100;
            return false;
        }
        DebugPrint("autologin: inspect turning left %d right %d\n", int(gUIViewPlayer.IsTurningLeft()),
                   int(gUIViewPlayer.IsTurningRight()));
        PressTurn("VP/Role/left", false);
        PressTurn("VP/Role/right", false);
        // The hover is made here and the tooltip text read in step 9, which leaves time for it to
        // appear.
        HoverWindow("SLT/VP/6");
        d.AskShot("viewplayer_turned.png");
        return true;
    case 9:
        DebugPrint("autologin: inspect tooltip %d\n", int(!GetTooltipText().empty()));
        DriverClickWindow("VP/Repute");
        DebugPrint("autologin: inspect player repute %d, 111 %s, 113 %s, stars %s\n", int(gUIRepute.IsVisible()),
                   ReputeRow(111).c_str(), ReputeRow(113).c_str(), DriverText("Repute/CurStarNum").c_str());
        d.AskShot("viewplayer_repute.png");
        return true;
    case 10:
        gUIRepute.Hide();
        gUIViewPlayer.Hide();
        DebugPrint("autologin: inspect player hidden, icons %d\n", EquipIcons());
        OpenTargetMenu(5001, "Rowan");
        DriverClickWindow("MaI/CKPET");
        return true;
    case 11: {
        if (!gUIViewPet.IsVisible()) return false;
        const SDK::SnapArgument& snap = gUIViewPet.GetSnapshot();
        DebugPrint("autologin: inspect pet stars %s, exp %s, hl %s, skills %s, class %s, picture %d\n", Stars().c_str(),
                   DriverText("ViewPetEXP/EXPTEXT").c_str(), DriverText("ViewPetHL/HLTEXT").c_str(),
                   SkillIcons().c_str(), DriverText("ViewPet/Panel/Text").c_str(), int(snap.OutCE && snap.OutCE->Body));
        d.AskShot("viewpet.png");
        return true;
    }
    case 12:
        // The request of the same kind waits out its three seconds.
        if (pNet && pNet->IsMsgLocked(0x310002)) return false;
        DebugPrint("autologin: inspect pet picture %s\n", Picture(gUIViewPet.GetSnapshot().textureName).c_str());
        gUIViewPet.Hide();
        OpenTargetMenu(5002, "Mira");
        DriverClickWindow("MaI/CKPET");
        return true;
    case 13: {
        if (!gUIViewPet.IsVisible()) return false;
        DebugPrint("autologin: inspect second pet stars %s, exp %s, class %s\n", Stars().c_str(),
                   DriverText("ViewPetEXP/EXPTEXT").c_str(), DriverText("ViewPet/Panel/Text").c_str());
        d.AskShot("viewpet2.png");
        return true;
    }
    case 14:
        gUIViewPet.Hide();
        Say("crowd");
        return true;
    case 15:
        // Keeps waiting until all three players are known, so that the list opened below can
        // contain them.
        for (int32_t id : {5003, 5004, 5005})
            if (!pGameCtrl->FindPlayerInfo(id, false)) return false;
        DriverClickWindow("SM/SS");
        DebugPrint("autologin: inspect search list %d, rows %s\n", int(gUISearchList.IsVisible()),
                   SearchRows().c_str());
        d.AskShot("searchlist.png");
        return true;
    case 16:
        SelectSearchRow(5004);
        gUISearchList.ShowPopup(CEGUI::UVector2(CEGUI::UDim(0, 700), CEGUI::UDim(0, 300)));
        d.AskShot("searchlist_menu.png");
        return true;
    case 17:
        // Select, open the menu, click: the sequence is repeated for each entry because the menu
        // is opened without an id and relies on the selected row.
        SelectSearchRow(5004);
        gUISearchList.ShowPopup(CEGUI::UVector2(CEGUI::UDim(0, 700), CEGUI::UDim(0, 300)));
        DriverClickWindow("Search/JWHY");
        SelectSearchRow(5005);
        gUISearchList.ShowPopup(CEGUI::UVector2(CEGUI::UDim(0, 700), CEGUI::UDim(0, 300)));
        DriverClickWindow("Search/ZD");
        SelectSearchRow(5003);
        gUISearchList.ShowPopup(CEGUI::UVector2(CEGUI::UDim(0, 700), CEGUI::UDim(0, 300)));
        DriverClickWindow("Search/MY");
        DebugPrint("autologin: inspect whisper target %d %s, menu %d\n", int(gWhisperTargetId),
                   DriverText("CHT/0").c_str(), int(DriverShown("Search/POPUP")));
        return true;
    case 18:
        SelectSearchRow(5004);
        gUISearchList.ShowPopup(CEGUI::UVector2(CEGUI::UDim(0, 700), CEGUI::UDim(0, 300)));
        DriverClickWindow("Search/JYi");
        gUISearchList.Hide();
        DebugPrint("autologin: inspect done\n");
        return true;
    default:
        return false;
    }
}

} // namespace

// The driver is static, so its step survives leaving the world and the script goes on from there
// on return. The null checks here are what lets Step use pGameCtrl and gpGameUIWnd unchecked.
void RunInspectDriver(float seconds) {
    static InspectDriver d;
    if (!d.Start("SUNHOLLOW_AUTOLOGIN_INSPECT") || !pGameCtrl || !pGameCtrl->IsInWorld() ||
        !pGameCtrl->m_stMyCharInfo || !gpGameUIWnd)
        return;
    // 18 is the last case in Step; a new step at the end needs this limit raised, or it will not
    // run.
    if (d.step > 18) return;
    d.Run(seconds, kStepSeconds, [] { return Step(d); });
}
