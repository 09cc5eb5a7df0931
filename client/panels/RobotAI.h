// The robot's state machine: while the robot runs it seeks the nearest enemy and fights it, keeps HP, MP and AP up
// with the action slots, fires the timed actions, walks to each kill for the loot and logs off when told.
#pragma once

#include <cstdint>

class RobotAI {
public:
    enum State : int32_t {
        kWaiting = 0,
        kSeek = 1,
        kFight = 2,
        kWalkToKill = 4,
        kPickUp1 = 5,
        kPickUp2,
        kPickUp3,
        kPickUp4
    };
    // The stop request goes again only after this lock ends (or the server's answer stops the robot).
    static constexpr uint32_t kStopRequestLockSeconds = 3;

    void Update();
    void Wait(uint32_t delay, int32_t next);
    bool WaitDone();
    void CheckThresholds();
    // Runs the action of slot n (1 to 9): a skill is queued with the controller, an item used; 0 for an empty slot.
    int32_t ExecAction(int32_t n);
    void OnExecSkillsCleared();
    void RememberTargetPos();
    bool RobotIsArrive();

    int32_t GetState() const { return m_nState; }
    void SetState(int32_t state) { m_nState = state; }
    int32_t GetNextState() const { return m_nNextState; }

private:
    void RequestStop();

    int32_t m_nState = kWaiting;
    uint32_t m_nWaitStart = 0;
    uint32_t m_nWaitDelay = 0;
    int32_t m_nNextState = 0;
};

extern RobotAI gRobotAI;

// The controller's callback when a queued robot skill ran: stamps of the timed actions 7 to 9 count from there.
void ExecCallBackFun(int n);
