/*
 * Plays the character automatically through a state machine that Update steps: seek picks a
 * target, fight lasts until the target expires, then the robot walks to the remembered position,
 * makes four pick-ups if looting is on, and seeks again. Pauses go through Wait, which parks the
 * machine in kWaiting until WaitDone moves it on. While fighting, CheckThresholds fires the action
 * slots. The stamps it reads live in the robot settings and are also written by the skill
 * callback.
 */
#include "panels/RobotAI.h"

#include "core/DebugLog.h"
#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemSlotManager.h"
#include "net/NetMgr.h"
#include "panels/PanelServices.h"
#include "panels/UIExitGame.h"
#include "panels/UIRobot.h"
#include "shell/GameControl.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include <memory>

RobotAI gRobotAI;

namespace {

std::shared_ptr<CPlayer> Me() {
    return pObjectMgr ? std::dynamic_pointer_cast<CPlayer>(pObjectMgr->GetMe()) : nullptr;
}

// value / maximum; a maximum of 0 or less gives no ratio (its rules never fire).
bool Ratio(int32_t value, int32_t maximum, float& ratio) {
    if (maximum <= 0) return false;
    ratio = float(value) / float(maximum);
    return true;
}

} // namespace

void ExecCallBackFun(int n) {
    // Action 7 restarts stamps[1] and action 9 stamps[3]; stamps[0] belongs to action 6, which
    // CheckThresholds stamps itself.
    if (n >= 7 && n <= 9) gUIRobot.Settings().stamps[n - 6] = CGameControl::TickNow();
    DebugPrint("-----------ExecCallBackFun %d\n", n);
}

void RobotAI::RequestStop() {
    // One request, then again only after the lock (the server's answer stops the robot and unlocks it).
    if (!pNet || pNet->IsMsgLocked(UIRobot::kStopMsg)) return;
    pNet->SendMsg(UIRobot::kStopMsg, 0, nullptr, 0);
    pNet->LockMsg(UIRobot::kStopMsg, kStopRequestLockSeconds, 1);
}

void RobotAI::Update() {
    // Leaving stops the robot here at once, while relogin, scene exit and the death window ask the
    // server to stop it.
    if (pGameCtrl && pGameCtrl->IsLeaving()) gUIRobot.Stop();
    if (CGameControl::IsGameState(GameStateId::ReLogin) || CGameControl::IsGameState(GameStateId::ExitScene))
        RequestStop();
    std::shared_ptr<CPlayer> me = Me();
    if (gUIDie.IsVisible()) {
        if (me) me->StopMove(me->GetObjectType(), true);
        RequestStop();
    }
    if (!me) return;
    RobotSettings& settings = gUIRobot.Settings();
    const uint32_t now = CGameControl::TickNow();
    // A zero stamp has not been started: counting from now keeps the timed actions from firing on
    // the first update.
    for (uint32_t& stamp : settings.stamps)
        if (stamp == 0) stamp = now;
    switch (m_nState) {
    case kWaiting:
        WaitDone();
        break;
    case kSeek:
        if (me->SelectNearestTarget()) m_nState = kFight;
        break;
    case kFight:
        // The target is held weakly, so expired means there is no object to fight any more. A zero
        // vector means no position was remembered, and the robot then seeks again without walking.
        if (me->GetAttackObject().expired()) {
            if (gUIRobot.m_lastDeadedEnemyPos != Ogre::Vector3::ZERO)
                Wait(300, kWalkToKill);
            else
                Wait(10, kSeek);
            break;
        }
        CheckThresholds();
        if (me->GetAttackState() == 5) gPanelServices.RobotWeaponSkill();
        // Stored on each fighting update, because the position can no longer be read once the
        // target has expired.
        RememberTargetPos();
        break;
    case kWalkToKill:
        // With looting off, RobotIsArrive stops the player and returns true, so the state goes
        // straight on to kSeek.
        if (RobotIsArrive()) m_nState = gUIRobot.Check(kChkLoot) ? kPickUp1 : kSeek;
        break;
    case kPickUp1:
    case kPickUp2:
    case kPickUp3:
    case kPickUp4:
        gPanelServices.RobotPickUp();
        // The pick-up states are numbered 5 to 8 without gaps, so adding 1 gives the next one;
        // after 8 comes kSeek.
        Wait(100, m_nState == kPickUp4 ? kSeek : m_nState + 1);
        break;
    default:
        break;
    }
}

void RobotAI::Wait(uint32_t delay, int32_t next) {
    m_nWaitStart = CGameControl::TickNow();
    m_nWaitDelay = delay;
    m_nNextState = next;
    m_nState = kWaiting;
}

bool RobotAI::WaitDone() {
    const uint32_t now = CGameControl::TickNow();
    // Unsigned subtraction survives a wrap of the tick counter: start 0xFFFFFFF0 and now 0x10 give
    // 32.
    if (now - m_nWaitStart < m_nWaitDelay) return false;
    m_nState = m_nNextState;
    m_nWaitStart = now;
    return true;
}

void RobotAI::CheckThresholds() {
    std::shared_ptr<CPlayer> me = Me();
    if (!me) return;
    RobotSettings& s = gUIRobot.Settings();
    const uint32_t now = CGameControl::TickNow();
    float hp = 0, mp = 0, ap = 0;
    const bool hasHp = Ratio(me->GetHP(), me->GetMaxHP(), hp), hasMp = Ratio(me->GetMP(), me->GetMaxMP(), mp),
               hasAp = pGameCtrl && Ratio(pGameCtrl->m_nVitality, pGameCtrl->m_nVitalityLimit, ap);
    // A threshold of 0 turns its rule off, and a ratio equal to the threshold does not fire.
    auto below = [](bool has, float ratio, float threshold) { return has && threshold > 0.0f && ratio < threshold; };

    if (gUIRobot.Check(kChkAction6) && s.interval6 > 0.0f && double(now - s.stamps[0]) > double(s.interval6) * 1000.0) {
        // Stamped before the action runs, so the interval restarts even when slot 6 is empty.
        s.stamps[0] = now;
        ExecAction(6);
    }
    if (gUIRobot.Check(kChkHp1) && below(hasHp, hp, s.hp1)) ExecAction(1);
    if (gUIRobot.Check(kChkHp2) && below(hasHp, hp, s.hp2)) ExecAction(2);
    if (gUIRobot.Check(kChkMp1) && below(hasMp, mp, s.mp1)) ExecAction(3);
    if (gUIRobot.Check(kChkMp2) && below(hasMp, mp, s.mp2)) ExecAction(4);
    if (gUIRobot.Check(kChkAp) && below(hasAp, ap, s.ap)) ExecAction(5);
    if (gUIRobot.Check(kChkApLogoff) && below(hasAp, ap, s.apLogoff)) gUIRobot.AutoLogoff();
    if (!gUIRobot.Check(kChkTimed)) return;
    const bool own = gUIRobot.Check(kChkOwnDelays);
    const uint32_t intervals[3] = {own ? uint32_t(s.delay7) : 5u, own ? uint32_t(s.delay8) : 8u,
                                   own ? uint32_t(s.delay9) : 10u};
    for (int32_t i = 0; i < 3; ++i) {
        uint32_t& stamp = s.stamps[i + 1];
        // A stamp of 1 marks an action that has fired, which is skipped until ExecCallBackFun or
        // OnExecSkillsCleared changes it. An interval of 5 is due once 5000 ticks have passed.
        if (intervals[i] == 0 || stamp <= 1 || now - stamp < intervals[i] * 1000u) continue;
        ExecAction(7 + i);
        stamp = 1;
    }
}

int32_t RobotAI::ExecAction(int32_t n) {
    ItemSlot* slot = gItemSlotManager.GetSlot(31, n);
    if (!slot) {
        DebugPrint("warning: robot action slot %d is missing (pSlot)\n", int(n));
        return 0;
    }
    Item* item = slot->GetItem();
    if (!item) return 0;
    if (item->GetType() == ITEM_SKILL) {
        // A skill is only queued here, so the 1 returned does not mean that it has run.
        if (pGameCtrl) pGameCtrl->InsertExecSkill(slot, &ExecCallBackFun);
        return 1;
    }
    ItemIconBase* icon = slot->GetIcon();
    return icon && icon->Use() ? 1 : 0;
}

void RobotAI::OnExecSkillsCleared() {
    // Actions waiting at 1 would stay skipped without their callback. The value 2 passes the stamp
    // <= 1 test and counts as a very old time: at tick 100000 with an interval of 5, 99998 >= 5000
    // makes the action due.
    for (int i = 1; i < 4; ++i)
        if (gUIRobot.Settings().stamps[i] == 1) gUIRobot.Settings().stamps[i] = 2;
}

void RobotAI::RememberTargetPos() {
    std::shared_ptr<CPlayer> me = Me();
    if (!me) return;
    if (std::shared_ptr<CBaseObject> target = me->GetAttackObject().lock())
        gUIRobot.m_lastDeadedEnemyPos = target->GetPositionVector();
}

bool RobotAI::RobotIsArrive() {
    std::shared_ptr<CPlayer> me = Me();
    if (!me) return true;
    if (gUIRobot.Check(kChkLoot) && gUIRobot.m_lastDeadedEnemyPos != Ogre::Vector3::ZERO)
        return me->UpdateAutoMove(gUIRobot.m_lastDeadedEnemyPos, 0.5f);
    DebugPrint(" RobotAI::RobotIsArrive() gUIRobot.m_lastDeadedEnemyPos is 0\n ");
    me->StopMove(me->GetObjectType(), true);
    return true;
}
