/*
 * Shows the head picture of a called-out pet and runs its small menu. The frame window's user data
 * records which pet kind's imageset is in use: RefreshPetFrame writes it after ResetPetFrame has
 * released the previous one. A click on the menu item goes through OnPetMenuTakeBack to
 * MsgPet::SendPetTakeBack, which sends the request and then locks its message id.
 */
#include "gameui/PetHeadFrame.h"

#include "gameui/GameUIWnd.h"
#include "net/NetMgr.h"

#include "core/DebugLog.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "world/Pet.h"

#include <CEGUI/CEGUI.h>

#include <string>

namespace {

// The frame keeps the pet kind whose head imageset it loaded in its user data as a plain number, never a pointer.
int32_t LoadedKind(CEGUI::Window* frame) {
    return int32_t(reinterpret_cast<intptr_t>(frame->getUserData()));
}

CEGUI::String HeadFile(int32_t kind) {
    return CEGUI::String(std::to_string(kind) + ".dds");
}

CEGUI::Window* FindPopup() {
    CEGUI::Window* popup = ui::FindWindow("Pet/POPUP");
    if (!popup && pErrorReporter) pErrorReporter->ReportAssert("pWin", __FILE__, __LINE__, false);
    return popup;
}

} // namespace

void CGameUIWnd::RefreshPetFrame(int32_t kind) {
    // The old imageset must go first: the user data holds one kind, and overwriting it would lose
    // the name to unload.
    ResetPetFrame();
    CEGUI::Window* frame = ui::FindWindow("PETICON");
    if (!frame) return;
    frame->setVisible(true);
    if (!gpGUI || kind == 0) return;
    CEGUI::String image;
    // When loading fails, the image stays empty and the head is blanked below.
    if (gpGUI->LoadImageset(HeadFile(kind), 1, 1)) gpGUI->MakeImageString(image, HeadFile(kind), 0, 0);
    frame->setUserData(reinterpret_cast<void*>(intptr_t(kind)));
    if (CEGUI::Window* head = ui::FindWindow("PETICON/HEAD")) head->setProperty("Image", image);
}

void CGameUIWnd::ResetPetFrame() {
    CEGUI::Window* frame = ui::FindWindow("PETICON");
    if (!frame) return;
    if (const int32_t kind = LoadedKind(frame); kind != 0) {
        if (gpGUI) gpGUI->UnloadImageset(HeadFile(kind));
        frame->setUserData(nullptr);
        if (CEGUI::Window* head = ui::FindWindow("PETICON/HEAD")) head->setProperty("Image", "");
    }
    frame->setVisible(false);
}

void CGameUIWnd::ShowPetPopup(const CEGUI::Vector2f& position) {
    // Cleared before the checks, so it takes effect even when the menu is already open.
    m_bDeselectArmed = 0;
    CEGUI::Window* popup = FindPopup();
    // An open menu keeps its place; the position counts only when it opens.
    if (!popup || popup->isVisible()) return;
    popup->activate();
    popup->setAlwaysOnTop(true);
    popup->setPosition(CEGUI::UVector2(CEGUI::UDim(0, position.d_x), CEGUI::UDim(0, position.d_y)));
    popup->setVisible(true);
    SubscribeButtonClicked(ui::FindWindow("Pet/menu0"), CEGUI::Event::Subscriber(&OnPetMenuTakeBack));
}

void CGameUIWnd::HidePetPopup() {
    if (CEGUI::Window* popup = FindPopup()) popup->setVisible(false);
}

bool OnPetMenuTakeBack(const CEGUI::EventArgs&) {
    if (gShownPetId != 0) MsgPet::SendPetTakeBack();
    return true;
}

bool MsgPet::SendPetTakeBack() {
    constexpr uint32_t kTakeBackRequest = 0x160006;
    if (!pNet || pNet->IsMsgLocked(kTakeBackRequest)) return false;
    pNet->SendMsg(kTakeBackRequest, 0, nullptr, 0);
    // Clicks made while this lock holds end at the test above without sending.
    pNet->LockMsg(kTakeBackRequest, 3, 1);
    return true;
}
