// The nine game states. Each Enter and Leave only shows or hides its screens and calls the controller; the message
// handlers and the login screens decide when the state changes.
#pragma once

#include "shell/states/GameStateMachine.h"

// Writes "<name> Enter\n" or "<name> Leave\n" to the debugger output.
void LogStateStep(const GameState& state, bool enter);

class StateEntry : public GameState {
public:
    void Enter() override;
    void Leave() override;
    const char* Name() const override { return "gStateEntry"; }
};

class StateLogin : public GameState {
public:
    void Enter() override;
    void Leave() override;
    const char* Name() const override { return "gStateLogin"; }
};

class StateSelectWorld : public GameState {
public:
    void Enter() override;
    void Leave() override;
    const char* Name() const override { return "gStateSlectWorld"; }
};

class StateSelectRole : public GameState {
public:
    void Enter() override;
    void Leave() override;
    const char* Name() const override { return "gStateSlectRole"; }
};

class StateCreateRole : public GameState {
public:
    void Enter() override;
    void Leave() override;
    const char* Name() const override { return "gStateCreateRole"; }
};

class StateExitScene : public GameState {
public:
    void Enter() override;
    void Leave() override;
    const char* Name() const override { return "gStateExitScene"; }
};

class StateEnterScene : public GameState {
public:
    void Enter() override;
    void Leave() override;
    const char* Name() const override { return "gStateEnterScene"; }
    // The key help of a new character, once per first entry, as soon as the local player exists.
    void ShowKeyHelpOnFirstEntry();

    // True until the first scene entry after start-up or after a return to the login screen through the exit panel.
    bool m_bFirstEnter = true;
    // How often the key configuration help was shown (tests).
    int m_nKeyHelpShown = 0;
};

class StateReLogin : public GameState {
public:
    void Enter() override;
    void Leave() override;
    const char* Name() const override { return "gStateReLogin"; }
};

class StateReLoginFromSel : public GameState {
public:
    void Enter() override;
    void Leave() override;
    const char* Name() const override { return "gStateReLoginFromSel"; }
};

extern StateEntry gStateEntry;
extern StateLogin gStateLogin;
extern StateSelectWorld gStateSlectWorld;
extern StateSelectRole gStateSlectRole;
extern StateCreateRole gStateCreateRole;
extern StateExitScene gStateExitScene;
extern StateEnterScene gStateEnterScene;
extern StateReLogin gStateReLogin;
extern StateReLoginFromSel gStateReLoginFromSel;

// What the states ask of the interface and the world; kept here so each state reads as designed.
namespace state_services {
// The local player's level and experience, for the key help of a new character; false without a local player.
bool GetMyLevelAndExp(int& level, long long& exp);
void ShowKeyConfigHelp();
// Re-applies the interface theme chosen in the settings.
void ApplyInterfaceTheme();
// Gives the local player an empty attack target.
void ClearMyAttackTarget();
} // namespace state_services
