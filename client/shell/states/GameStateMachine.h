// The game-state machine: one current state; a change leaves the old state and enters the new one.
#pragma once

class GameState {
public:
    virtual ~GameState() = default;
    virtual void Enter() {}
    // Never called by the machine.
    virtual bool Update() { return true; }
    virtual void Leave() {}
    virtual const char* Name() const = 0;
};

class GameStateMachine {
public:
    static GameStateMachine& Instance();

    // Leaves the current state (when there is one), then makes next current and enters it. A null next only leaves
    // the current state, which stays current; changing to the current state leaves and enters it again.
    // Main thread only: the machine and the states have no lock.
    void ChangeState(GameState* next);
    bool IsCurrentState(const GameState* state) const { return m_pCurrent == state; }
    GameState* CurrentState() const { return m_pCurrent; }
    // Counts the entries into a state, so that a state entered again (a scene switch) can be told from one kept.
    unsigned EnteredCount() const { return m_nEntered; }
    // Makes a state current without leaving the old one or entering it (the server's answer that the player stays in
    // the world after all).
    void SetCurrentState(GameState* state) { m_pCurrent = state; }

    // The main loop: one window message and one client tick per turn until the controller stops or a fatal report.
    void RunMainLoop();

    // Tests: forget the current state without leaving it.
    void ResetForTest() { m_pCurrent = nullptr; }

private:
    GameState* m_pCurrent = nullptr;
    unsigned m_nEntered = 0;
};

extern GameStateMachine gGameStateMachine;

// The nine state objects, for everyone who changes state.
#include "shell/states/GameStates.h"
