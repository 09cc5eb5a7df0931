// One frame of the windows over a crowded view: 200 objects in the camera's view, each with its name tag placed, a
// damage number popping and rising (a new one as soon as the last ends) and its bubble step, plus the selection
// marker over one of them. The time is the CPU of these window updates alone, per frame.
#include "tests/bench/SceneBench.h"

#include "ui/WidgetFactory.h"
#include "world/HeadWindows.h"

namespace {

constexpr int kObjects = 200;

struct Crowd {
    Crowd() {
        if (!base.Start()) return;
        GetWndPool();
        // Twenty columns, ten rows, all within the view.
        for (int i = 0; i < kObjects; ++i) {
            char key[32];
            // The first is the local player, the others NPCs.
            snprintf(key, sizeof key, i == 0 ? "role.%d" : "npc.%d", 1000 + i);
            std::shared_ptr<CBaseObject> object =
                base.AddBody(key, float(i % 20) * 1.5f - 14.25f, float(i / 20) * 0.8f, i == 0 ? 5 : 4, i == 0);
            object->ResetNameTag("Villager " + CEGUI::PropertyHelper<int>::toString(i),
                                 "tl:FFFFF600 tr:FFFFF600 bl:FFFFF600 br:FFFFF600", true);
            crowd.push_back(object);
        }
        gSelIndicator.Attach(crowd[100], "set:MainUI2 image:Select");
        ready = base.objects.GetMe() != nullptr;
    }

    void Frame(float dt) {
        for (const std::shared_ptr<CBaseObject>& object : crowd) {
            const HpPopupSlot& last = object->GetHeadWindows().popups[(object->GetHeadWindows().nextPopup + 4) % 5];
            if (!last.active) {
                HpPopupArgs args;
                args.value = -(object->GetID() % 500) - 15;
                object->NewHPPopup(&args, false);
            }
            object->UpdateHPPopups(dt);
            object->UpdateChatBubbles(dt);
            object->UpdateHeadWindow();
        }
        gSelIndicator.Update();
    }

    bool ready = false;
    bench::BenchScene base;
    std::vector<std::shared_ptr<CBaseObject>> crowd;
};

Crowd& TheCrowd() {
    static Crowd crowd;
    return crowd;
}

void BM_HeadWindowFrame200(benchmark::State& state) {
    Crowd& crowd = TheCrowd();
    if (!bench::SceneReady(state, crowd.ready)) return;
    for (auto _ : state)
        crowd.Frame(0.025f);
    // What the last frame showed: every object's tag in view, and its damage number.
    int tags = 0, popups = 0;
    for (const std::shared_ptr<CBaseObject>& object : crowd.crowd) {
        const UIWnd_t* tag = object->GetHeadWindows().headWindow;
        tags += tag && tag->window->isVisible() ? 1 : 0;
        for (const HpPopupSlot& slot : object->GetHeadWindows().popups)
            popups += slot.active ? 1 : 0;
    }
    state.counters["tags_shown"] = tags;
    state.counters["popups_running"] = popups;
}
BENCHMARK(BM_HeadWindowFrame200)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
