// The floor of the client's start: the engine and the interface started as the client starts them (the same window,
// render window, resource groups and scheme), showing only the root sheet and the login layout. Prints "login layout
// shown" when it shows, then draws a frame every 25 ms until it is killed.
#include "engine/EngineInterface.h"
#include "ui/AlphaHitWindow.h"
#include "ui/CeguiLayer.h"
#include "ui/CeguiSetup.h"
#include "ui/ImageAnimator.h"

#include "platform/win32/Windows.h"

#include <CEGUI/CEGUI.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

LRESULT BaselineWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv) {
    platform::win32::SetProcessArguments(argc, argv);
    WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = BaselineWindowProc;
    windowClass.lpszClassName = "StartupBaseline";
    RegisterClassExA(&windowClass);
    RECT rect{0, 0, 1024, 768};
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    AdjustWindowRect(&rect, style, FALSE);
    HWND window = CreateWindowExA(0, "StartupBaseline", "baseline", style, 0, 0, rect.right - rect.left,
                                  rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
    if (!window) return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);

    SDK::IEngineInterface* engine = SDK::IEngineInterface::GetInstance();
    if (!engine->Init(window, false) || !engine->GetRenderWindow()) return 2;
    if (!ui::BootstrapOgreGui(*engine->GetRenderWindow())) return 3;
    AlphaHitWindowFactory::Register();
    GetAnimatorImageManager();
    CEGUI::SchemeManager::getSingleton().createFromFile("GameUI2.scheme");
    CEGUI::Window* sheet = ui::LoadLayout("Root.layout");
    if (!sheet) return 4;
    CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(sheet);
    if (CEGUI::Window* login = ui::LoadLayout("Login.layout")) {
        sheet->addChild(login);
        login->show();
    }
    std::printf("login layout shown\n");
    std::fflush(stdout);
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        engine->RenderOneFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}
