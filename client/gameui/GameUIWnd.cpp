#include "gameui/GameUIWnd.h"

#include "gameui/CharacterWnd.h"
#include "gameui/HeadWindowHook.h"
#include "gameui/UINoticeBoard.h"
#include "world/LoadingScreen.h"
#include "panels/UISearchList.h"
#include "ui/OgreCegui.h"
#include "shell/GameControl.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include "core/DebugLog.h"
#include "core/Utility.h"

#include <CEGUI/Window.h>
#include <OgreResourceGroupManager.h>

CGameUIWnd* gpGameUIWnd = nullptr;

CGameUIWnd::CGameUIWnd() {
    gpGameUIWnd = this;
}

CGameUIWnd::~CGameUIWnd() {
    if (gpGameUIWnd == this) gpGameUIWnd = nullptr;
}

void CGameUIWnd::UpdateFrame(float rawSeconds) {
    RunHeadWindowHook(rawSeconds);
    // The cast bar of a skill with a preparation time fills here, frame by frame.
    gLoadingBar.Step(rawSeconds);
    RepeatAttributePointButton(rawSeconds);
    RotateCharacterModel(rawSeconds);
}

CPlayer* CGameUIWnd::ShowPreviewPlayer(bool male) {
    if (!pObjectMgr) return nullptr;
    std::weak_ptr<CBaseObject> models[2];
    for (int key = 1; key <= 2; ++key) {
        char name[32];
        pObjectMgr->GetObject(CObjectManager::MakePreviewKey(key, name), models[key - 1]);
    }
    std::weak_ptr<CBaseObject>& shown = models[male ? 1 : 0];
    auto* player = dynamic_cast<CPlayer*>(shown.lock().get());
    if (!player) return nullptr;
    pObjectMgr->HideObject(models[male ? 0 : 1]);
    pObjectMgr->ShowObject(shown);
    // The player operations (parts, motion, turning) act on the local player: the model shown is it.
    pObjectMgr->SetMe(shown);
    return player;
}

bool CGameUIWnd::ShowRolePreviewModel(const RoleRecord& role, int32_t motion) {
    CPlayer* player = ShowPreviewPlayer(role.bySex != 0);
    if (!player) return false;
    // The record's head number comes from the server and names a mesh file; a mesh the media lack would end the
    // client in the engine's check, so such a role is shown in the default look.
    const int32_t head = PlayerRecordView(&role, sizeof role).Int(24);
    char mesh[128];
    if (head > 0 && !Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(
                        CUtility::FormatSexMeshName(mesh, player->GetSex(), head))) {
        DebugPrint("role %d: head mesh %s does not exist, shown in the default look\n", int(role.nId), mesh);
        player->SetDefaultParts(false);
        return true;
    }
    // The phyle before the parts: the model's type (and so its motion rows) follows it.
    player->SetPhyle(role.nJob);
    player->SetAllParts(&role);
    // Another role's motion may still be the current one: the new look starts its own.
    player->ResetMotion();
    player->PlayMotion(motion, 1, true, 0);
    player->SetEquipPartState(1, 0);
    return true;
}

void CGameUIWnd::SubscribeButtonClicked(CEGUI::Window* window, const CEGUI::Event::Subscriber& subscriber) {
    ::SubscribeButtonClicked(window, subscriber);
}

void CGameUIWnd::SubscribeMouseButtonDown(const CEGUI::String& name, const CEGUI::Event::Subscriber& subscriber) {
    SubscribeWindowEvent(name, CEGUI::Window::EventMouseButtonDown, subscriber);
}

void SubscribeMouseButtonUp(const CEGUI::String& name, const CEGUI::Event::Subscriber& subscriber) {
    SubscribeWindowEvent(name, CEGUI::Window::EventMouseButtonUp, subscriber);
}

void SubscribeCharacterKey(const CEGUI::String& name, const CEGUI::Event::Subscriber& subscriber) {
    SubscribeWindowEvent(name, CEGUI::Window::EventCharacterKey, subscriber);
}

void ChatSubscribeClicked(const CEGUI::String& name, bool (*handler)(const CEGUI::EventArgs&)) {
    SubscribeWindowClicked(name, CEGUI::Event::Subscriber(handler));
}

bool HideAllPopupMenus() {
    // The target, party, pet, chat, friend and guild member pop-ups, in that order, then the search list's.
    for (const char* name : {"MaI/POPUP", "DZ/POPUP", "Pet/POPUP", "Chat/PopMenu", "Fri/POPUP", "Sla/POPUP",
                             "GH/PopMenu", "GH/PopSetStatus"}) {
        if (CEGUI::Window* popup = ui::FindWindow(name)) popup->hide();
    }
    gUISearchList.HidePopup();
    if (gpGameUIWnd) gpGameUIWnd->m_bMenuOpen = false;
    return true;
}
