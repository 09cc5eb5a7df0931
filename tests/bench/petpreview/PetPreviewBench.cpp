// One drawn frame of the sample village (map 101) with the pet panel open on the fox and its live model preview,
// against the same frame with the panel closed: the engine, the interface with every layout and the scene as the
// client makes them, under software GL. Prints "pet_preview ours/baseline = R".
#include "BenchRatio.h"
#include "TestWindow.h"

#include "handlers/MsgPet.h"
#include "panels/UIPet2.h"

#include "core/Utility.h"
#include "engine/CollisionManager.h"
#include "engine/EngineInterface.h"
#include "engine/SceneManager.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "ui/CeguiSetup.h"
#include "ui/OgreCegui.h"
#include "ui/WidgetFactory.h"
#include "world/ObjectManager.h"
#include "world/SceneControl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// The fox of pets.scn as the server's 340-byte record.
std::vector<char> Fox() {
    std::vector<char> bytes(340, 0);
    auto put = [&](size_t offset, int32_t value) { std::memcpy(bytes.data() + offset, &value, 4); };
    put(0, 5001);
    put(4, 301);
    std::memcpy(bytes.data() + 12, "Fox", 3);
    put(80, 90);
    put(244, 120);
    return bytes;
}

struct Village {
    Village() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (chdir(SH_RUNTIME_DIR) != 0) {
            Fail("no runtime folder");
            return;
        }
        HWND window = integration::MakeTestWindow("PetPreviewBench", Procedure, 1024, 768);
        engine = SDK::IEngineInterface::GetInstance();
        if (!window || !engine->Init(window, false) || !engine->GetRenderWindow()) {
            Fail("no engine");
            return;
        }
        if (!ui::BootstrapOgreGui(*engine->GetRenderWindow()) || !SetupGUI()) {
            Fail("no interface");
            return;
        }
        GetWndPool();
        // The scene over the engine's scene manager, as the client's first scene makes it.
        if (!SceneManager::GetInstancePtr()) new SceneManager(engine->GetSceneManager(), engine->GetRenderWindow());
        CollisionManager::CreateWorld();
        control.CreateCamera();
        control.ChangeScene();
        if (!control.LoadScene(101)) {
            Fail("map 101 did not load");
            return;
        }
        control.SetGridSize(control.m_fMapWidth * 2 + 1, control.m_fMapHeight * 2 + 1);
        control.PutNPCOnMap();
        control.ResetCamera(control.m_fMapWidth / 2, 1, 0);
        if (!utility.LoadPets() || !gUIPet2.Create()) {
            Fail("no pets or no pet panel");
            return;
        }
        const std::vector<char> fox = Fox();
        MsgPet::OnInitPetList(0x100014, 1, fox.data(), int32_t(fox.size()));
        ready = gUIPet2.Show() && UIPet2::GetShownPetId() == 5001;
        if (!ready) Fail("the pet panel did not open on the fox");
        gUIPet2.Hide();
    }
    static void Fail(const char* why) { std::fprintf(stderr, "bench_pet_preview: %s\n", why); }
    void Frame() { engine->RenderOneFrame(); }

    bool ready = false;
    SDK::IEngineInterface* engine = nullptr;
    CGameControl game;
    CObjectManager objects;
    CUtility utility;
    CSceneControl control;
};

Village& Shared() {
    static Village village;
    return village;
}

void BM_FramePanelWithPreview(benchmark::State& state) {
    Village& village = Shared();
    if (!village.ready) {
        state.SkipWithError("no engine, interface or sample village");
        return;
    }
    gUIPet2.Show();
    // The preview is drawn again whenever the panel shows the pet's pages.
    UIPet2::ResetRows(false);
    UIPet2::SelectRow(1);
    village.Frame();
    for (auto _ : state)
        village.Frame();
    gUIPet2.Hide();
}

void BM_FramePanelClosedBaseline(benchmark::State& state) {
    Village& village = Shared();
    if (!village.ready) {
        state.SkipWithError("no engine, interface or sample village");
        return;
    }
    gUIPet2.Hide();
    village.Frame();
    for (auto _ : state)
        village.Frame();
}

BENCHMARK(BM_FramePanelWithPreview)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_FramePanelClosedBaseline)->Unit(benchmark::kMillisecond)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"pet_preview", "BM_FramePanelWithPreview", "BM_FramePanelClosedBaseline"}});
}
