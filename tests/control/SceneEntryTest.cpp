// The end of a scene entry: the pending action waits a full second of ticks before the loading screen goes, the
// switch flag clears and the world starts.
#include "ControlFixture.h"

#include "handlers/MsgLogin.h"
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

TEST_F(ControlTest, AnEntryBeforeTheFightRecordWaitsForItBehindTheLoadingScreen) {
    scene->SetSceneSwitching(true);
    control->SetSceneChanging(true);
    control->EnterScene();
    EXPECT_TRUE(control->IsEntryAwaitingFightRecord());
    EXPECT_FALSE(control->IsSceneChanging()) << "the frames, which read the network, go on";
    EXPECT_FALSE(pErrorReporter->IsFatal()) << "the server's order ends nothing";
    control->SetPendingAction(PENDING_FINISH_SCENE_ENTER);
    for (int tick = 0; tick < 3; ++tick) {
        host.now += 2000;
        control->DoPendingAction();
        EXPECT_EQ(control->GetPendingAction(), PENDING_FINISH_SCENE_ENTER) << tick;
        EXPECT_TRUE(scene->IsSceneSwitching()) << tick;
    }

    // The record as the server sends it: HP, MP, level and phyle, no buffs, experience, speed, no skills.
    std::vector<int32_t> words = {120, 80, 120, 80, 1, 1, 0, 0};
    words.resize(words.size() + 14, 0);
    for (int32_t value : {0, 0, 0, 100, 0, 0, 170, 0, 0, 0})
        words.push_back(value);
    ASSERT_TRUE(MsgLogin::OnPlayerFightUnitData(0x220101, 0, reinterpret_cast<const char*>(words.data()),
                                                int32_t(words.size() * 4)));
    EXPECT_FALSE(control->IsEntryAwaitingFightRecord()) << "the record resumed the entry";
    control->DoPendingAction();
    host.now += 1000;
    control->DoPendingAction();
    EXPECT_EQ(control->GetPendingAction(), PENDING_NONE);
    EXPECT_FALSE(scene->IsSceneSwitching());
}
