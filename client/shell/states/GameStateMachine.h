// The game-state machine: one current state; a change leaves the old state and enters the new one.
#pragma once

class GameState {
public:
    virtual ~GameState() = default;
    virtual void Enter() {}
    virtual void Leave() {}
    virtual const char* Name() const = 0;
};

class GameStateMachine {
public:
    static GameStateMachine& Instance();

    void ChangeState(GameState* state);
    GameState* CurrentState() const { return m_pCurrent; }

    // The main loop: one window message and one client tick per turn until the controller stops or a fatal report.
    void RunMainLoop();

private:
    GameState* m_pCurrent = nullptr;
};

class GameStateEntry : public GameState {
public:
    void Enter() override;
    const char* Name() const override { return "gStateEntry"; }
};

class GameStateEnterScene : public GameState {
public:
    const char* Name() const override { return "gStateEnterScene"; }
};

extern GameStateEntry gStateEntry;
extern GameStateEnterScene gStateEnterScene;
