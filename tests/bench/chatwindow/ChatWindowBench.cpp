// The side chat window's repaint: a full ring (1023 lines, every third with emoticons, every seventh a system line)
// in a window of 600 client rows, painted with the lines' layouts cached and re-laid out as a resize makes it.
// Run from build/bin under an X server.
#include "gameui/chatwindow/ChatWindow.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

LRESULT GameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

ChatWindow* FilledWindow() {
    static ChatWindow* chat = [] {
        WNDCLASSEXA windowClass;
        windowClass.lpfnWndProc = &GameProc;
        windowClass.lpszClassName = "BenchGame";
        RegisterClassExA(&windowClass);
        HWND game = CreateWindowExA(0, "BenchGame", "game", WS_CAPTION, 0, 0, 806, 626, nullptr, nullptr, nullptr,
                                    nullptr);
        ShowWindow(game, SW_SHOW);
        ChatWindow* window = GetChatWindow();
        if (window->Create(nullptr, game, false, 0, 600) != S_OK) return static_cast<ChatWindow*>(nullptr);
        for (int i = 0; i < ChatWindow::kRingSize; ++i) {
            const std::string text = "line " + std::to_string(i) + (i % 3 ? " plain words of a chat line" :
                                                                        " #05 with #12 faces #33 in it");
            window->AddLine(i % 7 ? i % 6 : 6, 100 + i % 9, "Speaker", text.c_str(), 0);
        }
        window->Show(true);
        return window;
    }();
    return chat;
}

void BM_RepaintCached(benchmark::State& state) {
    ChatWindow* chat = FilledWindow();
    if (!chat) {
        state.SkipWithError("no side window (no X server or media)");
        return;
    }
    chat->PaintNow();
    for (auto _ : state)
        chat->PaintNow();
}
BENCHMARK(BM_RepaintCached)->Unit(benchmark::kMillisecond);

void BM_RepaintAfterResize(benchmark::State& state) {
    ChatWindow* chat = FilledWindow();
    if (!chat) {
        state.SkipWithError("no side window (no X server or media)");
        return;
    }
    for (auto _ : state) {
        chat->InvalidateLayouts();
        chat->PaintNow();
    }
}
BENCHMARK(BM_RepaintAfterResize)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
