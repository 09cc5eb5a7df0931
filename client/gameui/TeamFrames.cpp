/*
 * Fills the team member frames and turns clicks on them into a selection in the scene or a member
 * menu. FillTeamMemberFrame takes a whole record and passes its values to UpdateSquadMemberFrame
 * and its picture to SetSquadMemberHead. A click handler knows just its frame number and asks
 * MsgSquad for the member's id and name at that moment. Both ways to a menu end in
 * ShowTeamMemberPopup, which picks the menu by leadership and stores the player as popup target.
 * Windows fetched through FramePart must exist, or it throws; those fetched through Optional are
 * skipped when missing.
 */
#include "gameui/TeamFrames.h"

#include "gameui/BuffIconStrip.h"
#include "gameui/GameUIWnd.h"
#include "gameui/MainUI.h"
#include "gameui/Squad.h"

#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "ui/OgreCegui.h"
#include "ui/WidgetFactory.h"
#include "world/BaseObject.h"
#include "world/ObjectManager.h"
#include "world/SceneControl.h"

#include <CEGUI/CEGUI.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The windows of frame n; a missing one is the interface's null-object error, which the squad's guards report.
CEGUI::Window* FramePart(int32_t frame, const char* part, const char* missing) {
    CEGUI::Window* window = nullptr;
    // Frame 2 with part "/NAME" looks up "ICON2/NAME", and an empty part gives the frame's root
    // window. A number outside 1 to 4 leaves the pointer null and throws like a missing window.
    if (frame >= 1 && frame <= 4) window = ui::FindWindow("ICON" + std::to_string(frame) + part);
    if (!window) CEGUI_THROW(CEGUI::NullObjectException(missing));
    return window;
}

// Has no range check and does not throw, so callers must cope with a null result.
CEGUI::Window* Optional(int32_t frame, const char* part) {
    return ui::FindWindow("ICON" + std::to_string(frame) + part);
}

// The event arguments carry no frame number, so each frame gets its own instantiation with the
// number fixed at compile time.
template <int32_t Frame> bool OnFrameClicked(const CEGUI::EventArgs& args) {
    if (gpGameUIWnd) gpGameUIWnd->m_bDeselectArmed = 0;
    // The cast relies on this handler being bound to mouse button events, as InitTeamFrames does.
    const auto& mouse = static_cast<const CEGUI::MouseEventArgs&>(args);
    if (mouse.button == CEGUI::RightButton) {
        OpenMemberPopup(Frame, mouse.position);
        return true;
    }
    if (mouse.button != CEGUI::LeftButton) return true;
    HideAllPopupMenus();
    // An id of 0 means the frame has no member to select; the popups are closed by then all the
    // same.
    const int32_t id = MsgSquad::GetMemberId(Frame);
    if (id == 0 || !pObjectMgr || !pSceneCtrl || !pObjectMgr->GetMe()) return true;
    const ObjectRef ref{1, id};
    std::weak_ptr<CBaseObject> found;
    pObjectMgr->GetObjectByID(&ref, found);
    // The weak pointer is empty when no object was found for the id; the click then selects
    // nothing.
    if (auto member = found.lock(); member && member->GetEntity())
        pSceneCtrl->SelectObject(514, member->GetEntity(), 0, 0);
    return true;
}

void Show(const char* name, bool visible) {
    if (CEGUI::Window* window = ui::FindWindow(name)) window->setVisible(visible);
}

void Enable(const char* name, bool enabled) {
    if (CEGUI::Window* window = ui::FindWindow(name)) window->setEnabled(enabled);
}

// Found through the interface's resource provider, in the engine's group or among the imagesets' pictures.
bool PictureExists(const std::string& file) {
    if (ui::ImagesetManager::Get(file + ".FI")) return true;
    CEGUI::ResourceProvider* provider = CEGUI::System::getSingleton().getResourceProvider();
    if (!provider) return false;
    for (const CEGUI::String& group :
         {CEGUI::String("General"), CEGUI::ImageManager::getImagesetDefaultResourceGroup()}) {
        // The provider throws when a group lacks the file, so the try sits inside the loop and the
        // next group still gets its turn.
        try {
            CEGUI::RawDataContainer data;
            provider->loadRawDataContainer(file, data, group);
            // A file without content counts as missing. The data is released before the result is
            // used, so both outcomes free it.
            const bool found = data.getSize() > 0;
            provider->unloadRawDataContainer(data);
            if (found) return true;
        } catch (const CEGUI::Exception&) {
            // Not in this group.
        }
    }
    return false;
}

// Reports a missing window but still returns null, so the caller has to check.
CEGUI::Window* RequiredMenuItem(const char* name) {
    CEGUI::Window* window = ui::FindWindow(name);
    if (!window) pErrorReporter->ReportAssert("pWin", __FILE__, __LINE__, true);
    return window;
}

} // namespace

void InitTeamFrames() {
    SubscribeMouseButtonUp("ICON1", CEGUI::Event::Subscriber(&OnFrameClicked<1>));
    SubscribeMouseButtonUp("ICON2", CEGUI::Event::Subscriber(&OnFrameClicked<2>));
    SubscribeMouseButtonUp("ICON3", CEGUI::Event::Subscriber(&OnFrameClicked<3>));
}

void FillTeamMemberFrame(int32_t frame, const SquadMemberInfo& member) {
    CEGUI::Window* root = FramePart(frame, "", "ICOn Window doesn't exist");
    if (member.nId == 0) {
        root->hide();
        return;
    }
    // The length is bounded by the field size because a name that fills the field has no
    // terminating zero.
    const std::string name(member.szName, strnlen(member.szName, sizeof member.szName));
    const char* converted = CodePageToUtf8(name.c_str(), -1, nullptr);
    FramePart(frame, "/NAME", "ICOn Name doesn't exist")->setText(ui::Utf8String(converted ? converted : ""));
    UpdateSquadMemberFrame(frame, member.stGamer);
    SetSquadMemberHead(frame, member);
    // Shown last, so a throw from a missing name or head window leaves a hidden frame hidden.
    root->show();
    static BuffIconStrip* const strips[] = {&gTeamBuffIconStrip1, &gTeamBuffIconStrip2, &gTeamBuffIconStrip3};
    // FramePart accepts frame 4, but there are three strips, so the index must be checked here.
    if (frame < 1 || frame > 3) return;
    try {
        strips[frame - 1]->SetBuffs(member.nId, 1);
    }
    CATCH_REPORT()
}

// HP, MP and level each have their own try block, so an exception from one is caught separately
// from the others.
void UpdateSquadMemberFrame(int32_t frame, const SquadGamerInfo& values) {
    try {
        CGameUIWnd::SetHeadBar(Optional(frame, "/BAR1"), Optional(frame, "/HPVAL"), values.nHp, values.nMaxHp);
    }
    CATCH_REPORT()
    try {
        CGameUIWnd::SetHeadBar(Optional(frame, "/BAR2"), Optional(frame, "/MPVAL"), values.nMp, values.nMaxMp);
    }
    CATCH_REPORT()
    try {
        if (frame >= 1 && frame <= 3)
            if (CEGUI::Window* level = Optional(frame, "/Level")) {
                level->setText(LevelText(values.nLevel));
            }
    }
    CATCH_REPORT()
}

void SetSquadMemberHead(int32_t frame, const SquadMemberInfo& member) {
    // Fetched outside the try block below, so a missing head window throws to the caller.
    CEGUI::Window* head = FramePart(frame, "/HEAD", "ICOn Pic doesn't exist");
    if (!gpGUI) return;
    // With head number 12, a nonzero bySex gives "M12.dds" and zero gives "W12.dds".
    const std::string file = (member.bySex ? "M" : "W") + std::to_string(member.stGamer.nHead) + ".dds";
    try {
        // The head number is the server's: a picture the media lack leaves the previous one (the imageset would
        // show the empty picture).
        if (!PictureExists(file)) {
            DebugPrint("team head %s is not in the media: the frame keeps its picture\n", file.c_str());
            return;
        }
        if (!gpGUI->LoadImageset(file, 1, 1)) return;
        CEGUI::String image;
        ui::SetProperty(head, "Image", gpGUI->MakeImageString(image, file, 0, 0));
    } catch (const CEGUI::Exception& e) {
        DebugPrint("team head %s: %s\n", file.c_str(), e.getMessage().c_str());
    } catch (const std::exception& e) {
        DebugPrint("team head %s: %s\n", file.c_str(), e.what());
    }
}

void HideSquadPopups() {
    for (const char* name : {"DZ/POPUP", "MaI/POPUP"})
        if (CEGUI::Window* menu = ui::FindWindow(name); menu && menu->isVisible()) menu->hide();
}

void OpenMemberPopup(int32_t frame, const CEGUI::Vector2f& position) {
    CEGUI::String name;
    MsgSquad::GetMemberName(frame, name);
    ShowTeamMemberPopup(MsgSquad::GetMemberId(frame), name, position, true);
}

void ShowTeamMemberPopup(int32_t playerId, const CEGUI::String& name, const CEGUI::Vector2f& position, bool enabled) {
    HideAllPopupMenus();
    const char* menuName = "MaI/POPUP";
    if (MsgSquad::IsMeHeader()) {
        for (const char* item : {"DZ/MY", "DZ/JYi", "DZ/JWHY", "DZ/WTDZ", "DZ/TCDY"})
            Enable(item, enabled);
        Show("DZ/JWHY", true);
        // Stays disabled whatever the caller passed as enabled.
        Enable("DZ/SQSZ", false);
        Show("DZ/SQSZ/Menu", false);
        menuName = "DZ/POPUP";
    } else {
        CEGUI::Window* leave = RequiredMenuItem("MaI/LKDW");
        CEGUI::Window* invite = RequiredMenuItem("MaI/ZD");
        // Leaves with no menu open, since the other popups were already hidden above.
        if (!leave || !invite) return;
        // A member count of 1 shows the invite item and hides leave and pick; a count of 3 does
        // the reverse, with pick shown but disabled.
        const bool alone = MsgSquad::GetMemberCount() == 1;
        leave->setVisible(!alone);
        invite->setVisible(alone);
        Show("MaI/PICK", !alone);
        if (!alone) Enable("MaI/PICK", false);
        for (const char* item : {"MaI/MY", "MaI/JYi", "MaI/JWHY", "MaI/ZD"})
            Enable(item, enabled);
        Show("MaI/JWHY", true);
        Show("MaI/HMD", false);
    }
    CEGUI::Window* menu = ui::FindWindow(menuName);
    if (!menu) {
        pErrorReporter->ReportAssert("pWin", __FILE__, __LINE__, true);
        return;
    }
    menu->activate();
    menu->setAlwaysOnTop(true);
    // The relative part is 0, so the position is in plain pixels and does not scale with the
    // parent.
    menu->setPosition(CEGUI::UVector2(CEGUI::UDim(0.0f, position.d_x), CEGUI::UDim(0.0f, position.d_y)));
    menu->show();
    if (gpGameUIWnd) gpGameUIWnd->m_bMenuOpen = true;
    // Set only once the menu is shown; the early returns above leave the former target in place.
    SetPopupTarget(playerId, name);
}
