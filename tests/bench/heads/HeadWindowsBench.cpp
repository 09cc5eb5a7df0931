// One frame of the windows over a crowded view: 200 objects in the camera's view, each with its name tag placed, a
// damage number popping and rising (a new one as soon as the last ends) and its bubble step, plus the selection
// marker over one of them. The time is the CPU of these window updates alone, per frame.
#include "OgreTestRoot.h"
#include "tests/NullInterface.h"

#include "world/BaseObject.h"
#include "world/HeadWindows.h"
#include "world/ObjectManager.h"
#include "world/SceneControl.h"

#include "shell/GameControl.h"

#include "engine/Camera.h"
#include "engine/SceneManager.h"
#include "ui/WidgetFactory.h"

#include <Ogre.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

constexpr int kObjects = 200;

struct Crowd {
    Crowd() {
        if (chdir(SH_RUNTIME_DIR) != 0) return;
        if (!testing_ogre::StartOgre(1024, 768) || !BootNullInterface(SH_MEDIA_ROOT)) return;
        GetWndPool();
        ogre = testing_ogre::g_root->createSceneManager();
        scene = new SceneManager(ogre, testing_ogre::g_window);
        Ogre::ManualObject manual("bench_body/build");
        manual.begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
        const float c[] = {-0.2f, 0, 0.2f, 0, 0.2f, 1.6f, -0.2f, 0, 0.2f, 1.6f, -0.2f, 1.6f};
        for (int i = 0; i < 12; i += 2) {
            manual.position(c[i], c[i + 1], 0);
            manual.normal(0, 0, 1);
        }
        manual.end();
        manual.convertToMesh("bench_body.mesh");
        control.CreateCamera();
        control.GetCamera()->SetPosition(0, 4, 30);
        // Twenty columns, ten rows, all within the view.
        for (int i = 0; i < kObjects; ++i) {
            char key[32];
            // The first is the local player, the others NPCs.
            snprintf(key, sizeof key, i == 0 ? "role.%d" : "npc.%d", 1000 + i);
            SDK::IEntity* entity = scene->CreateEntity(key);
            entity->SetPart(0, "bench_body.mesh", true, false);
            entity->SetPosition(float(i % 20) * 1.5f - 14.25f, float(i / 20) * 0.8f, 0);
            std::weak_ptr<CBaseObject> out;
            objects.AddObject(key, entity, true, i == 0 ? 5 : 4, out, i == 0);
            std::shared_ptr<CBaseObject> object = out.lock();
            object->ResetNameTag("Villager " + CEGUI::PropertyHelper<int>::toString(i),
                                 "tl:FFFFF600 tr:FFFFF600 bl:FFFFF600 br:FFFFF600", true);
            crowd.push_back(object);
        }
        gSelIndicator.Attach(crowd[100], "set:MainUI2 image:Select");
        ready = objects.GetMe() != nullptr;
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
    Ogre::SceneManager* ogre = nullptr;
    SceneManager* scene = nullptr;
    CGameControl game;
    CObjectManager objects;
    CSceneControl control;
    std::vector<std::shared_ptr<CBaseObject>> crowd;
};

Crowd& TheCrowd() {
    static Crowd crowd;
    return crowd;
}

void BM_HeadWindowFrame200(benchmark::State& state) {
    Crowd& crowd = TheCrowd();
    if (!crowd.ready) {
        state.SkipWithError("no GL window or interface files");
        return;
    }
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
