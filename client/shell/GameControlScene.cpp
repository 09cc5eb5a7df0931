// The controller's scene exit, scene entry, the end of the entry a second later, and the role screens.
#include "shell/GameControl.h"

#include "shell/TickHost.h"
#include "shell/states/GameStates.h"

#include "gameui/Adventure.h"
#include "gameui/BuffIconStrip.h"
#include "gameui/EventArea.h"
#include "gameui/GameUIWnd.h"
#include "gameui/LoginScreens.h"
#include "gameui/MainUI.h"
#include "gameui/NpcShop.h"
#include "handlers/MsgPet.h"
#include "handlers/MsgSquad.h"
#include "panels/UIPet2.h"
#include "panels/UIPlayerTimer.h"
#include "panels/UIUnion.h"
#include "items/Item.h"
#include "world/BaseObject.h"
#include "world/LoadingScreen.h"
#include "world/Pet.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/SceneControl.h"
#include "world/Treasure.h"

#include "engine/EngineInterface.h"
#include "engine/Entity.h"
#include "engine/SceneManager.h"
#include "net/NetMgr.h"
#include "ui/OgreCegui.h"
#include "core/DebugLog.h"
#include "core/ReportedStep.h"
#include "core/TextConv.h"
#include "core/Utility.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include <algorithm>
#include <cstring>

namespace {

const char* const kSource = ".\\src_main\\GameControl";
DWORD s_dwSceneEnterStart = 0;

// An entry step that fails is reported (fatal, as every report) and the entry goes on with the next step.
#define ENTRY_STEP(...) REPORTED_STEP(__VA_ARGS__)

bool Assert(bool condition, const char* text, int line) {
    if (!condition) pErrorReporter->ReportAssert(text, kSource, line, true);
    return condition;
}

} // namespace

void CGameControl::GameTask() {
    DebugPrint2("GameTask: TASK_EXITSCENE_ONLINE \n");
    m_bSceneChanging = true;
    DebugPrint2("GameTask: TASK_EXITSCENE_ONLINE ClearScene start \n");
    if (pSceneCtrl && pObjectMgr) ENTRY_STEP(pSceneCtrl->ChangeScene());
    DebugPrint2("GameTask: TASK_EXITSCENE_ONLINE ClearScene End\n");
    if (pSceneCtrl) ENTRY_STEP(pSceneCtrl->BeginLoading(pSceneCtrl->GetMapIndex()));
}

void CGameControl::EnterScene() {
    ENTRY_STEP(SceneLoadListener::Instance().ResetCounts());
    ENTRY_STEP(ResetNpcShopGoods());
    ENTRY_STEP(ClearInteractiveNpcList());
    if (!pSceneCtrl) return;
    const int32_t map = pSceneCtrl->GetMapIndex();
    // The record is always allocated; until the server's arrives it is all zero and would make a player with HP 0
    // and speed 0. The server's message order is not ours to end the client over: the entry waits for the record.
    if (!m_pFightUnitData || !m_bFightRecordArrived) {
        DebugPrint("warning: EnterScene: the initial HP data has not arrived; map %d waits for it\n", int(map));
        m_bEntryAwaitsFightRecord = true;
        // The frames go on behind the loading screen: they read the network, which brings the record.
        m_bSceneChanging = false;
        return;
    }
    m_bEntryAwaitsFightRecord = false;
    m_bInWorld = true;
    // A client whose window the engine could not render into still runs; it has no scene to enter.
    if (!SDK::IEngineInterface::Exists() || !SceneManager::GetInstancePtr()) {
        DebugPrint("EnterScene: no engine, map %d is not entered\n", int(map));
        m_bSceneChanging = false;
        return;
    }
    if (!Assert(pNet, "pNet", __LINE__) || !Assert(pUtl, "pUtl", __LINE__)) return;

    SceneLoadListener::Instance().CountLoadSteps();
    bool loaded = false;
    ENTRY_STEP(loaded = pSceneCtrl->LoadScene(map));
    if (!loaded) {
        // A map that does not load keeps the client where it is; the player sees the report in the log.
        DebugPrint("EnterScene: map %d did not load\n", int(map));
    }
    ENTRY_STEP(pSceneCtrl->UpdateLoadPercent());

    if (m_nRoleIndex < 0 || size_t(m_nRoleIndex) >= m_vecRoles.size() || !m_vecRoles[size_t(m_nRoleIndex)]) {
        pErrorReporter->ReportAssert("pSt", kSource, __LINE__, true);
        return;
    }
    const RoleRecord* role = m_vecRoles[size_t(m_nRoleIndex)];
    if (!Assert(m_stMyCharInfo != nullptr, "this->m_stMyCharInfo", __LINE__)) return;

    std::weak_ptr<CBaseObject> created;
    ENTRY_STEP(pSceneCtrl->CreateObject(role->nId, role->bySex != 0, created, true));
    std::shared_ptr<CBaseObject> object = created.lock();
    auto* me = dynamic_cast<CPlayer*>(object.get());
    if (me && pObjectMgr) {
        pObjectMgr->ShowObject(created);
        ENTRY_STEP({
            const uint16_t gx = m_stMyCharInfo->wGridX, gy = m_stMyCharInfo->wGridY;
            float x = 0, y = 0, z = 0;
            if (pSceneCtrl->GetCameraMode() == 2) {
                x = gx * 0.05f;
                z = gy * 0.05f;
                y = pSceneCtrl->GetGroundHeight(x, z);
            } else {
                pSceneCtrl->GridToWorld(gx, gy, x, y);
                // The body stands on the ground of its cell, not at the cell's top.
                y = pSceneCtrl->GetGroundBelow(x, y, z, 2.0f / pSceneCtrl->m_fGridScale);
            }
            me->SetPosition(x, y, z);
            DebugPrint2("EnterScene: map %d, cell (%u, %u) at (%.2f, %.2f, %.2f)\n", int(map), unsigned(gx),
                        unsigned(gy), double(x), double(y), double(z));
            me->SetFighting(false);
            me->UpdateInScene(m_fRawFrameTime);
        });
        ENTRY_STEP(ApplyEntryFacing(*me, m_stMyCharInfo->cFaceState));
        ENTRY_STEP({
            const std::string name(role->szName, strnlen(role->szName, sizeof role->szName));
            const CEGUI::String text(reinterpret_cast<const CEGUI::utf8*>(CodePageToUtf8(name.c_str(), -1, nullptr)));
            me->ResetNameTag(text, "tl:FFFFF600 tr:FFFFF600 bl:FFFFF600 br:FFFFF600", false);
            CGameUIWnd::SetSelectedObjectName(text);
        });
        const FightUnitData& unit = m_pFightUnitData->stUnit;
        ENTRY_STEP(me->SetPhyle(unit.nPhyle));
        ENTRY_STEP(me->SetAllParts(role));
        ENTRY_STEP({
            me->SetMaxHP(unit.nMaxHp);
            me->SetMaxMP(unit.nMaxMp);
            me->SetHP(unit.nHp);
            me->SetMP(unit.nMp);
            me->SetLevel(unit.nLevel);
            me->SetMoveFlag(m_pFightUnitData->nNoMove == 0);
            me->SetUseSkillFlag(m_pFightUnitData->nNoSkill == 0);
            const float speed = float(m_pFightUnitData->nMoveSpeed);
            me->SetMoveSpeed(pSceneCtrl->GetCameraMode() == 2 ? speed * 0.05f : speed / 85.0f);
        });
        DebugPrint2("*********LoadMeBuff Start\n");
        ENTRY_STEP(LoadMeBuff());
        DebugPrint2("*********LoadMeBuff End\n");
        ENTRY_STEP(gUIAdvent.RefreshMyAdventTitle());
        ENTRY_STEP(ShowOwnPartWindows(*me));
        ENTRY_STEP(me->ReSetNameWithPkTitle(m_stMyCharInfo->nTitle));
        ENTRY_STEP(pSceneCtrl->ResetCamera());
        ENTRY_STEP(RebuildPetAndMount(created));
        DebugPrint2("*********LoadNpc Start\n");
        ENTRY_STEP(pSceneCtrl->PutNPCOnMap());
        ENTRY_STEP(pSceneCtrl->LoadSceneNpcList());
        DebugPrint2("*********LoadNpc End\n");
        ENTRY_STEP(UpdateMyLevelText());
        DebugPrint2("*********LoadEventByMapID Start\n");
        ENTRY_STEP(gEventAreaManager.LoadEventByMapID(pSceneCtrl->GetMapIndex()));
        DebugPrint2("*********LoadEventByMapID End\n");
    }
    m_bSceneChanging = false;
    if (Ogre::Root* root = Ogre::Root::getSingletonPtr()) root->clearEventTimes();
    ENTRY_STEP(if (pUtl && pUtl->IsCurrentMapType(1)) gUIPlayerTimer.Show(); else gUIPlayerTimer.Hide());
}

void CGameControl::ResumeEntryAfterFightRecord() {
    if (!m_bEntryAwaitsFightRecord) return;
    DebugPrint2("EnterScene: the fight record has come, the entry goes on\n");
    EnterScene();
    // The state's own check ran before the player existed.
    gStateEnterScene.ShowKeyHelpOnFirstEntry();
}

void CGameControl::ShowOwnPartWindows(CPlayer& me) {
    // Part 2 the own guild's name, part 3 the nickname the own master gave.
    gUIUnion.ShowNameOverMe();
    const sql_friend_self_t& self = m_stFriendSelf;
    const std::string nickname(self.szNickname, strnlen(self.szNickname, sizeof self.szNickname));
    if (nickname.empty()) return;
    const char* utf8 = CodePageToUtf8(nickname.c_str(), -1, nullptr);
    me.SetPartWindow(CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(utf8 ? utf8 : "")), 3, true);
}

void CGameControl::RebuildPetAndMount(const std::weak_ptr<CBaseObject>& owner) {
    std::shared_ptr<CBaseObject> object = owner.lock();
    auto* me = dynamic_cast<CPlayer*>(object.get());
    if (!me || !pSceneCtrl) return;
    if (gShownPetId != 0) {
        ItemPet* pet = UIPet2::FindPetById(gShownPetId);
        if (!pet || MsgPet::IsShownPetDead()) {
            // A dead pet (or one the pet list no longer holds) is not called out again.
            DebugPrint2("EnterScene: pet %d is not called out again\n", int(gShownPetId));
            gShownPetId = 0;
            UIPet2::RefreshPetPanels(pet, 0);
        } else {
            std::weak_ptr<CBaseObject> made;
            pSceneCtrl->LoadPet(-me->GetID(), pet->GetRecord().baseId, owner, made);
            if (!made.expired()) {
                if (gpGameUIWnd) gpGameUIWnd->RefreshPetFrame(pet->GetRecord().baseId);
                DebugPrint2("EnterScene: pet %d beside the player\n", int(gShownPetId));
            }
        }
    }
    if (gRiddenMountId != 0) {
        me->RideMount(gRiddenMountId, false);
        me->m_nPendingMountId = me->m_nMountId = gRiddenMountId;
        DebugPrint2("EnterScene: the player rides mount %d: %s\n", int(gRiddenMountId),
                    me->IsRiding() ? "on" : "no mount made");
    }
}

void ApplyEntryFacing(CPlayer& player, int8_t& facing) {
    switch (facing) {
    case 3:
    case 5:
        facing = 5;
        player.FaceLeft(45.0f);
        break;
    case 4:
    case 6:
        facing = 6;
        player.FaceRight(45.0f);
        break;
    case 1:
    case 2:
    case 7:
        if (player.GetIsAtLadder()) {
            player.FaceLeft(180.0f);
        } else {
            facing = 6;
            player.FaceRight(45.0f);
            player.StopMove(4);
        }
        break;
    default:
        break;
    }
    player.SetType(facing);
}

void CGameControl::FinishSceneEnter() {
    // The loading screen stays until the entry has been made.
    if (m_bEntryAwaitsFightRecord) return;
    const DWORD now = GetTickHost().Now();
    if (s_dwSceneEnterStart == 0) s_dwSceneEnterStart = now ? now : 1;
    if (now - s_dwSceneEnterStart < 1000) return;
    s_dwSceneEnterStart = 0;
    if (pSceneCtrl) pSceneCtrl->SetSceneSwitching(false);
    if (pSceneCtrl) ENTRY_STEP(pSceneCtrl->EndLoading());
    ENTRY_STEP(if (gpGameUIWnd) gpGameUIWnd->ShowMainHud());
    // The main display brings the in-game chat back; the side window, when it stands beside, keeps it hidden.
    ENTRY_STEP(RefreshInGameChat());
    if (pNet) pNet->SendMsg(0x10001, 0, nullptr, 0);
    m_nPendingAction = PENDING_NONE;
}

int CGameControl::RequestSceneSwitch() {
    if (!pNet) {
        pErrorReporter->ReportAssert("pNet", kSource, __LINE__, true);
        return -1;
    }
    return pNet->SendMsg(0x12000D, 0, nullptr, 0);
}

void CGameControl::LoadMeBuff() {
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    if (!me) return;
    for (int32_t i = 0; i < gPlayerBuffIconStrip.GetBuffCount(); ++i) {
        const BuffRecord* stored = gPlayerBuffIconStrip.GetBuffRecord(i);
        if (!stored) continue;
        // The body owns the copy it takes; one it refuses (no effect row) stays ours to free.
        auto* record = new BuffRecord(*stored);
        bool taken = false;
        ENTRY_STEP(taken = me->PutOnBuff(record));
        if (!taken) delete record;
    }
}

void CGameControl::ClearBuffIcons() {
    for (BuffIconStrip* strip : {static_cast<BuffIconStrip*>(&gPlayerBuffIconStrip), &gTeamBuffIconStrip1,
                                 &gTeamBuffIconStrip2, &gTeamBuffIconStrip3, &gTargetBuffIconStrip})
        strip->OnReset();
}

void CGameControl::ClearSceneSounds() {
    m_vecSceneSounds.clear();
}

void CGameControl::ClearMapItemList() {
    for (item_caiji_client* record : m_vecMapItemList)
        delete record;
    m_vecMapItemList.clear();
}

void CGameControl::LoadRoleScene() {
    if (!pObjectMgr || !pSceneCtrl) return;
    pSceneCtrl->LoadSelectScene(2);
    for (int k = 1; k <= 2; ++k) {
        char key[32];
        CObjectManager::MakePreviewKey(k, key);
        std::weak_ptr<CBaseObject> found;
        pObjectMgr->GetObject(key, found);
        if (!found.expired()) {
            pObjectMgr->ShowObject(found);
            continue;
        }
        pSceneCtrl->CreatePreviewObject(k, k - 1 != 0, found, k == 1);
        std::shared_ptr<CBaseObject> object = found.lock();
        auto* player = dynamic_cast<CPlayer*>(object.get());
        if (!player) {
            pErrorReporter->ReportAssert("wp.lock().get()", kSource, __LINE__, true);
            continue;
        }
        player->SetPositionVector(pSceneCtrl->m_vSelectStandPos);
        player->SetPhyle(0);
        player->PlayMotion(1001, 1, true, 1);
        player->m_fIdleDelay = 3.0f;
        player->m_fIdleDelayMax = 6.0f;
        player->SetSex(k == 1 ? 1 : 0);
        if (player->GetEntity()) player->GetEntity()->SetVisible(false);
        pObjectMgr->ShowObject(found);
    }
}

void CGameControl::EnterRoleSelect() {
    m_bInWorld = false;
    // The team, its leader and its channel belong to the world left behind.
    ENTRY_STEP(MsgSquad::InitSquadUI());
    LoadRoleScene();
}

void CGameControl::EnterRoleCreate() {
    DebugPrintUtf8("没有角色可以选择,创建角色\n");
    HideRoleSelectScreen();
    LoadRoleScene();
    // The screen gives the pickers their lists on its first showing and refreshes their pictures.
    ShowCreateRoleScreen();
}

// Objects left of the player show the start of their animation, objects right of it the end.
void SyncAnimationsToPlayerX() {
    if (!pGameCtrl || pGameCtrl->m_vecAnimationFollowers.empty() || !pObjectMgr) return;
    std::shared_ptr<CBaseObject> me = pObjectMgr->GetMe();
    if (!me) return;
    float px, py, pz;
    me->GetPosition(&px, &py, &pz);
    for (const AnimationFollower& follower : pGameCtrl->m_vecAnimationFollowers) {
        std::shared_ptr<CBaseObject> object = follower.object.lock();
        if (!object || !object->GetEntity()) continue;
        float x, y, z;
        object->GetPosition(&x, &y, &z);
        const float dx = std::clamp(x - px, -kAnimationFollowHalfWidth, kAnimationFollowHalfWidth - 0.1f);
        object->GetEntity()->SetAnimationTime(follower.factor * (kAnimationFollowHalfWidth + dx) /
                                              (2 * kAnimationFollowHalfWidth));
    }
}
