// 1,000 chat lines in a burst through the dispatcher (0x270000), over the game interface as the client builds it
// (CEGUI's null renderer): with the history panel open on their channel and three private windows bound (the lines
// on the friend channel, from the three friends in turn), against the same burst with the panel hidden and no window
// bound. The figure printed is "chatburst ours/baseline = R".
#include "tests/NullInterface.h"
#include "tests/bench/BenchRatio.h"
#include "tests/net/NetTestSupport.h"

#include "core/TextConv.h"
#include "core/Utility.h"
#include "gameui/GameUIWnd.h"
#include "handlers/MsgRoutes.h"
#include "net/NetMgr.h"
#include "panels/UIFriendChat.h"
#include "panels/UIFriendChatManager.h"
#include "panels/UIQueryChat.h"
#include "shell/GameControl.h"
#include "shell/SystemMenu.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kBurst = 1000;
constexpr int32_t kFriends[3] = {5001, 5002, 5003};

struct ChatWorld {
    ChatWorld() {
        ready = BootNullInterface(SH_MEDIA_ROOT);
        if (!ready) return;
        new CUtility();
        new CGameUIWnd();
        InitGameUI();
        InstallMsgRoutes();
        net.SetClientForTest(&client, true);
        for (int i = 0; i < kBurst; ++i) {
            const int32_t speaker = kFriends[i % 3];
            std::string payload(4, '\0');
            std::memcpy(payload.data(), &speaker, 4);
            payload += "Friend" + std::to_string(speaker) + ":line " + std::to_string(i) + " of the burst";
            payload += '\0';
            lines.push_back(payload);
        }
    }

    void Burst() {
        for (const std::string& payload : lines)
            net.DispatchMsg(0x270000, 128, payload.data(), int32_t(payload.size()));
    }

    bool ready = false;
    CGameControl control;
    NetMgr net;
    FakeNetClient client;
    std::vector<std::string> lines;
};

ChatWorld& TheWorld() {
    static ChatWorld world;
    return world;
}

void Free() {
    gUIFriendChatManager.HideAll();
    gUIFriendChatManager.ClearHistory();
    gUIQueryChat.Hide();
    gUIQueryChat.Reset();
}

// Busy: the panel open on the friend channel and a window bound to each speaker. Quiet: the panel hidden and every
// window taken by others, so that no speaker gets one and the lines reach the histories only.
void Prepare(bool busy) {
    Free();
    if (!busy) {
        for (int32_t id = 9000; id < 9000 + int32_t(UIFriendChatManager::kWindows); ++id)
            gUIFriendChatManager.OpenChat(id);
        return;
    }
    gUIQueryChat.Show();
    gUIQueryChat.SelectChannel(128);
    for (int32_t id : kFriends)
        gUIFriendChatManager.Bind(id, gUIFriendChatManager.OpenChat(id));
}

void RunBurst(benchmark::State& state, bool busy) {
    ChatWorld& world = TheWorld();
    if (!world.ready) return state.SkipWithError("the interface files did not load");
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(busy);
        state.ResumeTiming();
        world.Burst();
    }
    const size_t kept = gUIQueryChat.Lines(128).size();
    Free();
    if (kept != UIQueryChat::kMaxLines) state.SkipWithError("the history did not fill");
}

void BM_ChatBurst(benchmark::State& state) {
    RunBurst(state, true);
}
BENCHMARK(BM_ChatBurst)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_ChatBurstQuiet(benchmark::State& state) {
    RunBurst(state, false);
}
BENCHMARK(BM_ChatBurstQuiet)->Unit(benchmark::kMillisecond)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, {{"chatburst", "BM_ChatBurst", "BM_ChatBurstQuiet"}});
}
