// The end of a scene entry: the pending action waits a full second of ticks before the loading screen goes, the
// switch flag clears and the world starts.
#include "ControlFixture.h"

#include "world/SceneControl.h"

TEST_F(ControlTest, FinishSceneEnterWaitsASecondThenClearsTheSwitch) {
    scene->SetSceneSwitching(true);
    control->SetPendingAction(PENDING_FINISH_SCENE_ENTER);
    struct Step {
        DWORD advance;
        bool done;
    };
    // The first tick only notes the time; 999 ms later it still waits; at 1000 ms it finishes.
    const Step steps[] = {{0, false}, {500, false}, {499, false}, {1, true}};
    for (const Step& step : steps) {
        host.now += step.advance;
        control->DoPendingAction();
        EXPECT_EQ(control->GetPendingAction() == PENDING_NONE, step.done) << host.now;
        EXPECT_EQ(scene->IsSceneSwitching(), !step.done) << host.now;
    }
    // A second entry waits its own second.
    control->SetPendingAction(PENDING_FINISH_SCENE_ENTER);
    control->DoPendingAction();
    EXPECT_EQ(control->GetPendingAction(), PENDING_FINISH_SCENE_ENTER);
}
