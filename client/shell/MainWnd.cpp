/*
 * Starts the client, creates its one main window and turns that window's messages into game
 * actions. AppInit prepares the window's names and size, creates it, hangs the game control and
 * the network on it and then stays in the state machine's main loop. From there MainWndProc takes
 * over: it offers input to the GUI first, and mouse input reaches the 3D scene when the cursor is
 * over the GUI root. Scene clicks and hovering go through a pick by screen fraction, while right
 * drags and the wheel move the camera in one of two ways, depending on the camera mode. The window
 * handle, its size, the hovered object and the right button flag are globals shared by these
 * steps.
 */
#include "shell/MainWnd.h"

#include "engine/EngineInterface.h"
#include "engine/Camera.h"
#include "engine/CollisionManager.h"
#include "engine/Entity.h"
#include "engine/SceneManager.h"
#include "net/NetMgr.h"
#include "panels/UIExitGame.h"
#include "core/DebugLog.h"
#include "shell/GameControl.h"
#include "shell/KeyMap.h"
#include "core/Settings.h"
#include "gameui/GameUIWnd.h"
#include "gameui/chatwindow/ChatWindow.h"
#include "shell/SystemMenu.h"
#include "shell/states/GameStateMachine.h"
#include "ui/OgreCegui.h"
#include "world/BaseObject.h"
#include "world/ObjectManager.h"
#include "world/SceneControl.h"

#include "platform/fsound/FSound.h"
#include "platform/gdi/Gdi.h"
#include "platform/tier/Tier.h"
#include "platform/win32/DisplayLoss.h"
#include "platform/win32/SessionEnd.h"

#include "platform/opcode/Opcode.h"

#include <OgreCamera.h>
#include <OgreRay.h>

#include <algorithm>
#include <cstdlib>
#include <list>
#include <sstream>

HINSTANCE g_hInstance = nullptr;
HWND g_hMainWnd = nullptr;
char g_szWindowTitle[100] = {};
char g_szWindowClass[100] = {};
// Holds the client size until CreateMainWindow replaces it with the outer size, frame and title
// bar included; the height follows the same rule.
int g_nWindowWidth = 1024;
int g_nWindowHeight = 768;
// Null means there is nothing to paint: the image did not load, or PaintBackground has already
// released it.
HBITMAP g_hBackgroundBitmap = nullptr;
// Weak, so that hovering does not keep an object alive after the world drops it; lock it before
// each use.
std::weak_ptr<CBaseObject> gHoverObject;
// Set by a right press that passed the world and GUI tests, cleared on release. A press that began
// on a panel therefore does not start an orbit.
unsigned char gRightButtonDown = 0;

namespace {
// AdjustWindowRect and CreateWindowExA must get the same style, or the client area will not have
// the requested size. There is no sizing border, so the user cannot drag the edges.
constexpr DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// False while there is no GUI, which makes the mouse handlers ignore the scene.
bool OverScene() {
    return gpGUI && gpGUI->IsMouseOverRoot();
}
bool OrbitCamera() {
    return pSceneCtrl && pSceneCtrl->GetCameraMode() == 2;
}
} // namespace

// With sizeParameter 800 and "1280 x 720" the result is 1280 by 720. With "1280x720" the word read
// swallows "x720", the second number fails and the result is 1280 by 600. An empty setting leaves
// the size chosen by the parameter.
void ApplySizeRules(int sizeParameter, const std::string& resolution, int& width, int& height) {
    if (sizeParameter == 1024) {
        width = 1024;
        height = 768;
    } else if (sizeParameter == 800) {
        width = 800;
        height = 600;
    }
    std::istringstream stream(resolution);
    int number = 0;
    std::string skipped;
    if (!(stream >> number)) return;
    width = number;
    if (!(stream >> skipped)) return;
    if (!(stream >> number)) return;
    height = number;
}

void RegisterMainWindowClass(HINSTANCE instance) {
    WNDCLASSEXA windowClass;
    windowClass.cbSize = 48;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(107));
    windowClass.hIconSm = LoadIconA(instance, MAKEINTRESOURCEA(108));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    windowClass.lpszMenuName = MAKEINTRESOURCEA(109);
    windowClass.lpszClassName = g_szWindowClass;
    RegisterClassExA(&windowClass);
}

// The halves are cut towards zero and negatives become 0: on a screen 1080 high, an outer height
// of 797 gives (1080 - 797) * 0.5 = 141.5, so y is 141, while an outer height of 1100 gives -10
// and so 0.
POINT MainWindowPlace(int outerWidth, int outerHeight) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int side =
        screenWidth >= ChatWindow::kSmallScreen ? ChatWindow::kClientWidth + 2 * GetSystemMetrics(SM_CXFIXEDFRAME) : 0;
    POINT place;
    place.x = std::max(0, static_cast<int>((screenWidth - outerWidth - side) * 0.5));
    place.y = std::max(0, static_cast<int>((screenHeight - outerHeight) * 0.5));
    return place;
}

// Expects the window class to be registered and the size globals to hold the client size. A second
// call would add the frame to the size again.
bool CreateMainWindow(HINSTANCE instance, int showCommand) {
    g_hInstance = instance;
    // Loaded before the window exists because the erase message paints from it. A failed load
    // leaves null, and PaintBackground then does nothing.
    g_hBackgroundBitmap =
        static_cast<HBITMAP>(LoadImageA(instance, "./bkimage.data", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    RECT rect{0, 0, g_nWindowWidth, g_nWindowHeight};
    AdjustWindowRect(&rect, kWindowStyle, FALSE);
    // From here on the globals mean the outer size, which is what the placing below and the side
    // chat window's height in AppInit are given.
    g_nWindowWidth = rect.right - rect.left;
    g_nWindowHeight = rect.bottom - rect.top;
    g_hMainWnd = CreateWindowExA(0, g_szWindowClass, g_szWindowTitle, kWindowStyle, 0, 0, g_nWindowWidth,
                                 g_nWindowHeight, nullptr, nullptr, instance, nullptr);
    if (!g_hMainWnd) return false;
    const POINT place = MainWindowPlace(g_nWindowWidth, g_nWindowHeight);
    MoveWindow(g_hMainWnd, place.x, place.y, g_nWindowWidth, g_nWindowHeight, TRUE);
    ShowWindow(g_hMainWnd, showCommand);
    UpdateWindow(g_hMainWnd);
    return true;
}

namespace {
// The X server is gone: the debug log keeps the reason; the window layer then ends the process at once.
void LogDisplayLoss() {
    DebugPrint("the connection to the X server is lost: the client ends\n");
}
} // namespace

// The order matters: the class name must be loaded before the class is registered, the command
// line parsed before its parameters are read, and the size settled before the window is created.
// It returns 0 both on failure and after a normal run, so the result does not tell them apart.
int AppInit(HINSTANCE instance, int showCommand) {
    platform::win32::SetDisplayLostHandler(LogDisplayLoss);
    SDK::IEngineInterface::GetInstance();
    LoadStringA(instance, 103, g_szWindowTitle, 100);
    LoadStringA(instance, 109, g_szWindowClass, 100);
    RegisterMainWindowClass(instance);
    CommandLine()->CreateCmdLine(GetCommandLineA());
    int startScene = CommandLine()->ParmValue("-scene", 101);
    int size = CommandLine()->ParmValue("-size", 1024);
    ApplySizeRules(size, ReadSetting("Resolution"), g_nWindowWidth, g_nWindowHeight);
    if (!CreateMainWindow(instance, showCommand)) return 0;

    CGameControl* control = new CGameControl();
    if (!control) return 0;
    control->SetWindow(g_hMainWnd);
    control->SetImeOpen(false);
    control->CreateSideChatWindow(g_nWindowHeight);

    NetMgr* net = new NetMgr();
    if (net) {
        if (net->Init() != 0) pErrorReporter->ReportAssert("ir == S_OK", __FILE__, 527, true);
        const char* address = CommandLine()->ParmValue("-ip", "");
        int port = CommandLine()->ParmValue("-port", 10002);
        uint32_t numeric = net->AddressFromText(address);
        // The start scene and the server are handed over before the first state is entered below.
        control->SetStartScene(startScene);
        control->SetServer(numeric, port);
    }
    GameStateMachine::Instance().ChangeState(&gStateEntry);
    GameStateMachine::Instance().RunMainLoop();
    return 0;
}

void ExitAfterFatalReport() {
    // The worker ends after the task it runs (bounded: a thread that does not end dies with the process).
    constexpr int kWorkerJoinMs = 2000;
    // A fatal report may come before the game control exists, hence the test.
    if (pGameCtrl) pGameCtrl->StopWorkerThread(kWorkerJoinMs);
    FSOUND_Close();
    LeaveAfterFatalReport(kFatalExitStatus);
}

namespace {
// Stops the running flag before shutting the control down, then ends the process with exit, which
// still runs static destructors, unlike ExitAfterFatalReport. Since it does not return, its
// callers need no code after it.
[[noreturn]] void CloseInOrder() {
    if (pGameCtrl) {
        pGameCtrl->SetRunning(false);
        pGameCtrl->Shutdown();
    }
    PostQuitMessage(0);
    exit(0);
}
} // namespace

// Messages pass a row of gates before the switch: the end of the session, an error report, a scene
// switch, then the GUI. While a report or a scene switch is active, the default procedure gets the
// message and neither the GUI nor the game sees it. Keep new handlers below these gates unless
// they must work in those states.
LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The end of the session comes before every other state: a report on screen or a scene switch under way must not
    // keep the program alive. The world hears the leave, then the close takes the window's road.
    if (message == WM_CLOSE && wParam == platform::win32::kCloseEndsSession) {
        DebugPrint2("the session ends: leaving the world and closing\n");
        LeaveAtSessionEnd();
        CloseInOrder();
    }
    if (pErrorReporter->IsShowing() || pErrorReporter->IsFatal())
        return DefWindowProcA(window, message, wParam, lParam);
    if (pSceneCtrl && pSceneCtrl->IsSceneSwitching()) return DefWindowProcA(window, message, wParam, lParam);
    // The GUI sees the message before the game does, and its answer is not used here; the mouse
    // cases decide through OverScene whether the scene may react as well.
    if (pGameCtrl && gpGUI) gpGUI->HandleWindowMessage(window, message, wParam, lParam);

    switch (message) {
    case WM_CREATE:
    case WM_SETFOCUS:
        return 0;
    case WM_DESTROY:
        // Needs no break, because the call does not return.
        CloseInOrder();
    case WM_SIZE: {
        int width = LOWORD(static_cast<uintptr_t>(lParam)), height = HIWORD(static_cast<uintptr_t>(lParam));
        // Minimising reports a size of 0 by 0, which must not reach the camera. The scene control
        // is also still null for the sizes sent while the window is being created.
        if (width && height && pSceneCtrl) pSceneCtrl->ResizeCamera(width, height);
        return 0;
    }
    case WM_KILLFOCUS:
        // Without the focus the window no longer receives the key releases, so the walk is stopped
        // here.
        if (pObjectMgr) pObjectMgr->StopLocalPlayerWalk();
        return 0;
    case WM_CLOSE:
        // With the exit panel already open a close request ends the program; in the world without
        // it, LeaveGame takes over; in any other state the program ends at once. Sending
        // WM_DESTROY runs that case directly, without DestroyWindow.
        if (gUIExitGame.IsVisible())
            SendMessageA(window, WM_DESTROY, 0, 0);
        else if (GameStateMachine::Instance().CurrentState() == &gStateEnterScene)
            LeaveGame();
        else
            SendMessageA(window, WM_DESTROY, 0, 0);
        return 0;
    case WM_ERASEBKGND:
        PaintBackground(window);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The second argument is 0 for a press and 1 for a release. Returning 0 for the SYS
        // variants keeps the default handling of Alt combinations, such as closing by Alt+F4, from
        // running.
        KeyMapDispatch(static_cast<unsigned>(wParam), 0);
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        KeyMapDispatch(static_cast<unsigned>(wParam), 1);
        return 0;
    case WM_IME_ENDCOMPOSITION:
        return 0;
    case WM_SYSCOMMAND:
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_MOUSEMOVE: {
        int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        if (!OverScene()) {
            if (pGameCtrl) pGameCtrl->SetCursor(0);
            return 0;
        }
        if (gRightButtonDown && OrbitCamera()) {
            CameraOrbitByMouse(x, y);
            // Puts the cursor back where the drag began, so the next move is again measured from
            // that point and the drag cannot run out of screen. The move this may cause has a
            // difference of 0 and turns nothing.
            if (pGameCtrl) SetCursorPos(pGameCtrl->SavedCursorPos().x, pGameCtrl->SavedCursorPos().y);
            return 0;
        }
        // An exception from picking is reported here instead of leaving the window procedure.
        try {
            HoverPickAtCursor(window, static_cast<float>(x), static_cast<float>(y));
        } catch (...) {
            char buffer[255] = {};
            std::snprintf(buffer, sizeof buffer, "Except function : %s, %d\n", __FILE__, 904);
            DebugPrint("%s", buffer);
            pErrorReporter->ReportAssert(buffer, "", 0, true);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        if (!pGameCtrl || !pGameCtrl->IsInWorld() || !OverScene()) return 0;
        int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        bool right = message == WM_RBUTTONDOWN;
        if (pGameCtrl->IsStickToMouse()) pGameCtrl->SetStickToMouse(false);
        if (!pObjectMgr || !pObjectMgr->GetMe()) return 0;
        if (right) gRightButtonDown = 1;
        // Picks and selects in one go; the branches below add what depends on the button and the
        // camera mode.
        void* entity = PickObjectAtCursor(window, static_cast<float>(x), static_cast<float>(y), message);
        // In orbit mode a left click that hits no entity sends the player to the ground point. If
        // no ground is found, the target stays as it was.
        if (!entity && OrbitCamera() && !right) {
            float point[3];
            if (PickGroundAtCursor(x, y, point) && pObjectMgr) pObjectMgr->SetLocalPlayerTarget(point);
            return 0;
        }
        if (right && OrbitCamera()) {
            pGameCtrl->HideCursorForOrbit(true);
            // Screen coordinates, stored as the anchor that CameraOrbitByMouse measures from and
            // WM_MOUSEMOVE returns the cursor to.
            GetCursorPos(&pGameCtrl->SavedCursorPos());
            return 0;
        }
        if (right && entity && pSceneCtrl) {
            pSceneCtrl->SelectObject(WM_RBUTTONDOWN, entity, x, y);
            return 0;
        }
        if (right && !entity && pSceneCtrl) pSceneCtrl->ClearSelectedTarget();
        return 0;
    }
    case WM_LBUTTONUP:
        return 0;
    case WM_RBUTTONUP:
        gRightButtonDown = 0;
        if (OrbitCamera() && pGameCtrl) pGameCtrl->HideCursorForOrbit(false);
        return 0;
    case WM_MOUSEWHEEL:
        if (OverScene()) {
            // Both zooms use just the sign, so a message with 240 moves the camera no further than
            // one with 120.
            short delta = GET_WHEEL_DELTA_WPARAM(wParam);
            if (OrbitCamera())
                CameraZoomAroundPlayer(delta);
            else
                CameraZoomStep(delta);
        }
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Draws the start image stretched over the client area until the game control exists. The first
// erase after that frees the bitmap, and later ones return at once.
void PaintBackground(HWND window) {
    if (!g_hBackgroundBitmap) return;
    if (pGameCtrl) {
        // From now on the engine draws the window.
        DeleteObject(g_hBackgroundBitmap);
        g_hBackgroundBitmap = nullptr;
        return;
    }
    RECT client;
    GetClientRect(window, &client);
    BITMAP info;
    GetObjectA(g_hBackgroundBitmap, sizeof info, &info);
    HDC windowDc = GetDC(window);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    HGDIOBJ old = SelectObject(memoryDc, g_hBackgroundBitmap);
    int oldMode = SetStretchBltMode(windowDc, COLORONCOLOR);
    StretchBlt(windowDc, 0, 0, client.right, client.bottom, memoryDc, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    SetStretchBltMode(windowDc, oldMode);
    // The old bitmap goes back in before the DC is deleted, so that the image is no longer
    // selected anywhere and can be deleted later.
    SelectObject(memoryDc, old);
    DeleteDC(memoryDc);
    ReleaseDC(window, windowDc);
}

namespace {

// The cursor position as fractions of the client area.
bool ScreenFractions(HWND window, float x, float y, float& fx, float& fy) {
    // In a client area of 1024 by 768 the point (256, 576) gives 0.25 and 0.75. If the client area
    // is empty or cannot be read, the global window size stands in; a zero there makes the call
    // fail, which avoids a division by zero.
    RECT client{};
    if (!window || !GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) {
        if (!g_nWindowWidth || !g_nWindowHeight) return false;
        client.right = g_nWindowWidth;
        client.bottom = g_nWindowHeight;
    }
    fx = x / float(client.right);
    fy = y / float(client.bottom);
    return true;
}

// Null stands both for no hit and for a scene, camera or size that is not ready, so callers need a
// single test.
SDK::IEntity* EntityUnderCursor(HWND window, float x, float y) {
    SDK::ISceneManager* scene = SDK::ISceneManager::GetInstance();
    float fx = 0, fy = 0;
    if (!scene || !pSceneCtrl || !pSceneCtrl->GetCamera() || !ScreenFractions(window, x, y, fx, fy)) return nullptr;
    return scene->PickEntity(pSceneCtrl->GetCamera(), fx, fy, 7);
}

std::shared_ptr<CBaseObject> Me() {
    return pObjectMgr ? pObjectMgr->GetMe() : nullptr;
}

// The orbit camera's offset from the player, kept by the scene control.
void StoreCameraOffset(const Ogre::Vector3& camera, CBaseObject& me) {
    // Uses pSceneCtrl untested: callers must have obtained their camera from it first. A player
    // without an entity leaves the old offset in place.
    if (SDK::IEntity* body = me.GetEntity()) pSceneCtrl->m_vCamOffset = camera - body->GetPositionVector();
}

Ogre::Vector3 CameraPosition(SDK::ICamera* camera) {
    float x = 0, y = 0, z = 0;
    camera->GetPosition(x, y, z);
    return {x, y, z};
}

} // namespace

// A visible hit is selected. Otherwise a right press clears the target and other messages close
// the popup menus. An invisible entity takes that second path but is still returned, so a non-null
// result does not prove that something was selected here.
void* PickObjectAtCursor(HWND window, float x, float y, UINT message) {
    SDK::IEntity* entity = EntityUnderCursor(window, x, y);
    if (entity && entity->IsVisible()) {
        DebugPrint2("%s\n", entity->GetName().c_str());
        if (pSceneCtrl) pSceneCtrl->SelectObject(message, entity, int(x), int(y));
        return entity;
    }
    if (message == WM_RBUTTONDOWN) {
        if (pSceneCtrl) pSceneCtrl->ClearSelectedTarget();
    } else {
        HideAllPopupMenus();
    }
    return entity;
}

void HoverPickAtCursor(HWND window, float x, float y) {
    if (!pGameCtrl || !pGameCtrl->IsInWorld()) return;
    SDK::IEntity* entity = EntityUnderCursor(window, x, y);
    if (!entity) {
        SetHoverObject(nullptr);
        pGameCtrl->SetCursor(0);
        return;
    }
    entity->SetAmbient(Ogre::ColourValue(0.5f, 0.5f, 0.5f, 1.0f));
    std::weak_ptr<CBaseObject> object;
    if (pObjectMgr) pObjectMgr->GetObjectByEntity(entity, object);
    if (!object.expired()) {
        // Must come before gHoverObject changes, because it restores the colour of the object
        // still stored there.
        SetHoverObject(entity);
        gHoverObject = object;
    }
    // An entity without a game object arrives here as an empty pointer and gets cursor 0.
    SetCursorForObject(object);
}

// Restores the colour of the previously hovered object unless it is the entity passed in, so an
// object that stays under the cursor keeps its highlight. Null restores it in any case. It does
// not store the new object; HoverPickAtCursor does.
void SetHoverObject(void* entity) {
    std::shared_ptr<CBaseObject> hovered = gHoverObject.lock();
    if (hovered && hovered->GetEntity() && hovered->GetEntity() != entity) hovered->GetEntity()->ApplyColour();
}

// An expired object gives cursor 0, while a kind not listed leaves the cursor as it was last set.
void SetCursorForObject(const std::weak_ptr<CBaseObject>& object) {
    if (!pGameCtrl) return;
    std::shared_ptr<CBaseObject> locked = object.lock();
    if (!locked) return pGameCtrl->SetCursor(0);
    switch (locked->GetKind()) {
    case 2:
        pGameCtrl->SetCursor(4);
        break;
    case 3:
        pGameCtrl->SetCursor(3);
        break;
    case 5:
        pGameCtrl->SetCursor(5);
        break;
    default:
        break;
    }
}

// Tries collision shapes first, so that a surface of class 4 wins over the terrain beneath it, and
// asks the terrain when no such hit is found. Use the point just when the result is true.
bool PickGroundAtCursor(int x, int y, float out[3]) {
    out[0] = out[1] = out[2] = 0.0f;
    SDK::ICamera* camera = pSceneCtrl ? pSceneCtrl->GetCamera() : nullptr;
    float fx = 0, fy = 0;
    if (!camera || !camera->GetOgreCamera() || !ScreenFractions(g_hMainWnd, float(x), float(y), fx, fy)) return false;
    const Ogre::Ray ray = camera->GetOgreCamera()->getCameraToViewportRay(fx, fy);
    if (SDK::ICollisionManager* collision = SDK::ICollisionManager::GetInstance()) {
        std::list<SDK::CollisionPair> hits;
        const Ogre::Vector3 origin = ray.getOrigin(), direction = ray.getDirection();
        collision->RayCheckAll(origin.x, origin.y, origin.z, 100.0f, direction.x, direction.y, direction.z, hits,
                               "default");
        for (const SDK::CollisionPair& hit : hits) {
            // Hits of other classes are passed over, and the first match in list order is taken
            // without comparing distances.
            if (SDK::CollisionClassOf(hit) != 4) continue;
            out[0] = hit.contact.x;
            out[1] = hit.contact.y;
            out[2] = hit.contact.z;
            return true;
        }
    }
    SDK::ISceneManager* scene = SDK::ISceneManager::GetInstance();
    return scene && scene->PickTerrain(camera, fx, fy, out[0], out[1], out[2]);
}

void CameraOrbitByMouse(int x, int y) {
    std::shared_ptr<CBaseObject> me = Me();
    SDK::ICamera* camera = pSceneCtrl ? pSceneCtrl->GetCamera() : nullptr;
    if (!me || !camera || !pGameCtrl) return;
    // The anchor is kept in screen coordinates and x and y are client ones, so it is converted on
    // a copy before the subtraction.
    POINT anchor = pGameCtrl->SavedCursorPos();
    ScreenToClient(g_hMainWnd, &anchor);
    const int dx = x - anchor.x, dy = y - anchor.y;
    const Ogre::Vector3 target = me->GetPositionVector();
    const float d = (target - CameraPosition(camera)).length();
    // Moving in by the distance d, turning there and moving back out by d swings the camera round
    // the player instead of turning it on the spot. Both moves need the same d, or the distance
    // would drift with each drag.
    camera->TranslateNode(0, 0, -d, true);
    const float dt = pGameCtrl->GetSmoothedFrameTime();
    // One axis per move: the larger difference wins and a tie goes to the pitch. With dx 10, dy 4
    // and a frame time of 0.02 the yaw is -10 * 0.02 * 5 = -1.
    if (std::abs(dx) > std::abs(dy))
        camera->Yaw(-float(dx) * dt * 5.0f);
    else
        camera->Pitch(-float(dy) * dt * 5.0f);
    camera->TranslateNode(0, 0, d, true);
    StoreCameraOffset(CameraPosition(camera), *me);
    // Aims 1 above the player's position after the turn; this changes the direction and not the
    // stored offset.
    camera->LookAt(target.x, target.y + 1.0f, target.z);
}

// A step is 10 times the frame time, 0.2 at 0.02 seconds. The limits 6 and 30 are tested before
// the step, so the last one may pass them slightly: from 6.1 the camera can reach about 5.9, and
// then further steps inward are refused.
void CameraZoomAroundPlayer(short delta) {
    std::shared_ptr<CBaseObject> me = Me();
    SDK::ICamera* camera = pSceneCtrl ? pSceneCtrl->GetCamera() : nullptr;
    if (!me || !camera || !pGameCtrl) return;
    const float d = (CameraPosition(camera) - me->GetPositionVector()).length();
    const float dt = pGameCtrl->GetSmoothedFrameTime();
    if (delta > 0 && d > 6.0f) camera->TranslateNode(0, 0, -10.0f * dt, true);
    if (delta < 0 && d < 30.0f) camera->TranslateNode(0, 0, 10.0f * dt, true);
    StoreCameraOffset(CameraPosition(camera), *me);
}

void CameraZoomStep(short delta) {
    // The side view's zoom is the camera distance that the follow keeps, within the map's limits.
    if (!pSceneCtrl || !(pSceneCtrl->m_fCamDistance > 0.0f)) return;
    float cameraNear = 0, cameraFar = 0, cameraDefault = 0;
    if (!CSceneControl::LoadBigMapCamera(pSceneCtrl->GetMapIndex(), cameraNear, cameraFar, cameraDefault)) return;
    float& distance = pSceneCtrl->m_fCamDistance;
    // Brings a distance from outside the map's limits back in before stepping; std::clamp needs
    // near to be no greater than far.
    distance = std::clamp(distance, cameraNear, cameraFar);
    // Steps of 0.25 stop exactly at a limit: with far at 10, a distance of 9.9 goes to 10 and not
    // to 10.15. A delta of 0 counts as outward.
    if (delta > 0 && distance > cameraNear)
        distance = std::max(cameraNear, distance - 0.25f);
    else if (delta <= 0 && distance < cameraFar)
        distance = std::min(cameraFar, distance + 0.25f);
}
