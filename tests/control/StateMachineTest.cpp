// The game-state machine's transitions and what the states do on entry.
#include "ControlFixture.h"

#include "panels/UIExitGame.h"

namespace {

// Writes its transitions to a log shared with other states, which makes the order between two
// states visible and not just the calls on each one. The log is held by reference and must outlive
// the state.
class RecordingState : public GameState {
public:
    // The name is kept as a pointer, not copied; the test passes string literals.
    RecordingState(const char* name, std::vector<std::string>& log) : m_name(name), m_log(log) {}
    void Enter() override { m_log.push_back(std::string(m_name) + " Enter"); }
    void Leave() override { m_log.push_back(std::string(m_name) + " Leave"); }
    const char* Name() const override { return m_name; }

private:
    const char* m_name;
    std::vector<std::string>& m_log;
};

} // namespace

TEST(GameStateMachine, ChangeLeavesTheOldStateThenEntersTheNew) {
    std::vector<std::string> log;
    RecordingState a("a", log), b("b", log);
    GameStateMachine machine;

    // There is no state to leave yet, so this adds just "a Enter".
    machine.ChangeState(&a);
    machine.ChangeState(&b);
    machine.ChangeState(&b);      // re-entering runs Leave and Enter again
    machine.ChangeState(nullptr); // only leaves; b stays current
    EXPECT_TRUE(machine.IsCurrentState(&b));
    // b is still current after the null change, so it is left a second time without having been
    // entered again. That is the second of the two adjacent "b Leave" entries expected below.
    machine.ChangeState(&a);

    const std::vector<std::string> expected = {"a Enter", "a Leave", "b Enter", "b Leave",
                                               "b Enter", "b Leave", "b Leave", "a Enter"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(machine.IsCurrentState(&a));
    EXPECT_FALSE(machine.IsCurrentState(&b));
}

TEST(GameStateMachine, NullFirstChangeDoesNothing) {
    GameStateMachine machine;
    // With no current state there is nothing to leave, and null does not become a state to enter.
    machine.ChangeState(nullptr);
    EXPECT_EQ(machine.CurrentState(), nullptr);
}

// The two arrays run in parallel: entry i of one belongs to entry i of the other, so a new state
// has to be added at the same position in both and the loop bound raised.
TEST(GameStateMachine, NineStatesWithTheirNames) {
    const GameState* states[] = {&gStateEntry,      &gStateLogin,      &gStateSlectWorld,
                                 &gStateSlectRole,  &gStateCreateRole, &gStateExitScene,
                                 &gStateEnterScene, &gStateReLogin,    &gStateReLoginFromSel};
    const char* names[] = {"gStateEntry",      "gStateLogin",      "gStateSlectWorld",
                           "gStateSlectRole",  "gStateCreateRole", "gStateExitScene",
                           "gStateEnterScene", "gStateReLogin",    "gStateReLoginFromSel"};
    for (int i = 0; i < 9; ++i)
        EXPECT_STREQ(states[i]->Name(), names[i]);
}

// The states are changed directly and no tick runs, so the finish is still pending when it is
// checked. Entering the scene posts the action; carrying it out is left to DoPendingAction.
TEST_F(ControlTest, SceneChangePassesExitThenEnterAndHandsTheFinishToTheNextTick) {
    GameStateMachine& machine = GameStateMachine::Instance();
    machine.ChangeState(&gStateExitScene);
    machine.ChangeState(&gStateEnterScene);
    EXPECT_TRUE(machine.IsCurrentState(&gStateEnterScene));
    EXPECT_EQ(control->GetPendingAction(), PENDING_FINISH_SCENE_ENTER);
    // The entry waits for the fight record: the first entry's key help check is kept until a player stands there.
    EXPECT_TRUE(gStateEnterScene.m_bFirstEnter);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(ControlTest, ReLoginAsksTheServerStartsTheExitCountAndRearmsTheFirstEntry) {
    // Both values are set to the opposite of what the state should leave behind, so the checks
    // below can't pass on leftovers.
    gStateEnterScene.m_bFirstEnter = false;
    gUIExitGame.SetMode(UIExitGame::MODE_NONE);
    GameStateMachine::Instance().ChangeState(&gStateReLogin);
    // Stops the test here if nothing was sent, since back() on an empty vector is undefined.
    ASSERT_FALSE(net.sent.empty());
    EXPECT_EQ(net.sent.back().id, 0x11000Fu);
    EXPECT_EQ(gUIExitGame.GetMode(), UIExitGame::MODE_LOGIN);
    EXPECT_TRUE(gStateEnterScene.m_bFirstEnter);
}

TEST_F(ControlTest, BackFromRoleSelectionReturnsToLoginWithoutReloading) {
    control->SetServer(0x0100007f, 10002);
    // Entering the state connects at once, without waiting for a tick. The list has no Release or
    // Init, which is how a return without reloading shows.
    GameStateMachine::Instance().ChangeState(&gStateReLoginFromSel);
    EXPECT_EQ(net.Calls(), std::vector<std::string>{"Connect"});
    EXPECT_FALSE(control->IsLeaving()) << "a successful connection ends the leaving";
}
