#include "shell/GameControl.h"

#include "engine/EngineInterface.h"
#include "core/TextConv.h"
#include "engine/sound/SoundManager.h"
#include "gameui/FriendList.h"
#include "gameui/GameUIWnd.h"
#include "gameui/LoginScreens.h"
#include "gameui/MapMarkers.h"
#include "gameui/TradeMoney.h"
#include "gameui/chatwindow/ChatWindow.h"
#include "handlers/MsgFight.h"
#include "handlers/MsgPet.h"
#include "handlers/MsgUnion.h"
#include "panels/UIUnion.h"
#include "handlers/MsgRoutes.h"
#include "items/CoolDown.h"
#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "net/NetMgr.h"
#include "items/ItemSlotManager.h"
#include "world/HeadWindows.h"
#include "world/LoadingScreen.h"
#include "panels/RobotAI.h"
#include "panels/UIExitGame.h"
#include "panels/UIFriendChatManager.h"
#include "panels/UIRobot.h"
#include "panels/UIWeb.h"
#include "panels/WebPopup.h"
#include "platform/mfc/Dialog.h"
#include "core/BugReport.h"
#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "shell/GameControlServices.h"
#include "shell/GameFrame.h"
#include "core/ReportedStep.h"
#include "core/Settings.h"
#include "core/UserFolder.h"
#include "shell/KeyMap.h"
#include "shell/ServerOpenWindow.h"
#include "net/DispatchTargets.h"
#include "shell/SystemMenu.h"
#include "shell/TickHost.h"
#include "core/Utility.h"
#include "shell/WorkerThread.h"
#include "shell/states/GameStates.h"
#include "ui/CeguiLayer.h"
#include <CEGUI/Window.h>
#include "ui/CeguiSetup.h"
#include "ui/OgreCegui.h"
#include "ui/UIModule.h"
#include "ui/UIServices.h"
#include "world/EquipLoader.h"
#include "world/FightEffectData.h"
#include "world/MonsterLoader.h"
#include "world/MapItem.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "net/DispatchTargets.h"
#include "world/SceneControl.h"
#include "world/LoadingScreen.h"

#include "platform/files/FileApi.h"
#include "platform/files/FileResolver.h"
#include "platform/winsock/WinSock.h"

#include <CEGUI/System.h>
#include <OGRE/OgreConfigFile.h>
#include <OGRE/OgreException.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreStringConverter.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

CGameControl* pGameCtrl = nullptr;

namespace {

// The lost-connection watch; lives for the whole process.
struct DisconnectWatch {
    bool boxShown = false;
    DWORD lostSince = 0;
};
DisconnectWatch gDisconnect;

// The client version the server checks at every connection: "0.1.8.9" packed as inet_addr packs an address.
constexpr const char* kClientVersion = "0.1.8.9";
constexpr DWORD kLostConnectionGraceMs = 3000;
constexpr int kWorkerJoinTimeoutMs = 2000;
// The style of the game window out of full screen.
constexpr DWORD kWindowedStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

using ButtonCallback = void (*)(int button);

// The common dialog with only an OK button, modal. Without the interface (its set-up failed, or a run without a
// window) and in a non-interactive run a message box stands in; the latter logs and answers OK at once.
void ShowOkDialog(HWND owner, const std::string& text, const std::string& title, ::DialogCallback dialogCallback,
                  ButtonCallback boxCallback) {
    if (gpGUI && !platform::win32::NonInteractive()) {
        gpGUI->ShowCommonDialog(ui::Utf8String(text.c_str()), ui::Utf8String(title.c_str()), dialogCallback, false,
                                true, nullptr, false);
        return;
    }
    // The box takes game code-page text, as every A function does.
    std::string boxText = Utf8ToCodePage(text.c_str(), -1, nullptr);
    std::string boxTitle = Utf8ToCodePage(title.c_str(), -1, nullptr);
    int answer = MessageBoxA(owner, boxText.c_str(), boxTitle.c_str(), MB_OK);
    if (boxCallback) boxCallback(answer == IDOK ? 0 : 1);
}

void OnDisconnectBoxButton(int button) {
    if (pGameCtrl)
        pGameCtrl->OnDisconnectBox(button);
    else
        SH_ASSERT(pGameCtrl);
}

void OnDisconnectDialog(int32_t result, CEGUI::Window*, void*) {
    OnDisconnectBoxButton(result);
}

// The failure dialog has only OK, and every way of closing it quits.
void OnConnectFailButton(int) {
    OnQuitGameButton();
}

void OnConnectFailDialog(int32_t, CEGUI::Window*, void*) {
    OnQuitGameButton();
}

// A crash is mailed only from a running game: in the world, connected and not quitting.
bool CrashReportMayMail() {
    if (!pGameCtrl || pGameCtrl->IsQuitRequested() || !pGameCtrl->IsInWorld()) return false;
    return !pNet || pNet->IsConnected();
}

std::string CrashReportWindowTitle() {
    char title[256] = {};
    if (pGameCtrl && pGameCtrl->GetWindow()) GetWindowTextA(pGameCtrl->GetWindow(), title, 256);
    return title;
}

} // namespace

CGameControl::CGameControl() {
    pGameCtrl = this;
    BugReportHost host;
    host.MayMail = &CrashReportMayMail;
    host.WindowTitle = &CrashReportWindowTitle;
    SetBugReportHost(host);
    InstallMsgRoutes();
    gDispatchTargets.OnServerOpenWindow = OnServerOpenWindow;
    // The members start at their declared values; the cursor hider starts from where the cursor is.
    GetCursorPos(&m_Cursor.last);
    LoadCursors();
    ui::GetServices().setItemCursor = [](bool holdingItem) {
        if (pGameCtrl) pGameCtrl->SetCursor(holdingItem ? CURSOR_ICON_ATTACHED : CURSOR_NORMAL);
    };
    ui::GetServices().gameTime = [] { return GetGameTime(); };
    ui::GetServices().getGameWindowSize = [](int& width, int& height) {
        RECT client{};
        if (!pGameCtrl || !pGameCtrl->GetWindow() || !GetClientRect(pGameCtrl->GetWindow(), &client)) return false;
        width = client.right - client.left;
        height = client.bottom - client.top;
        return width > 0 && height > 0;
    };
}

CGameControl::~CGameControl() {
    StopWorkerThread(kWorkerJoinTimeoutMs);
    if (pGameCtrl == this) pGameCtrl = nullptr;
}

CGameControl* CGameControl::GetInstancePtr() {
    return pGameCtrl;
}

bool CGameControl::Init() {
    bool antialiasing = Ogre::StringConverter::parseBool(ReadSetting("Antialiasing"), false);
    // The dispatcher asks the window mode when the scene is entered (the side chat follows it).
    gDispatchTargets.IsFullScreen = [] { return pGameCtrl && pGameCtrl->IsFullScreen(); };
    // A window the engine cannot render into shows nothing, but the client still runs and connects.
    SDK::IEngineInterface* engine = SDK::IEngineInterface::GetInstance();
    engine->Init(m_hWnd, antialiasing);

    if (!pObjectMgr) new CObjectManager();
    if (!pUtl) new CUtility();
    if (!pSceneCtrl) new CSceneControl();
    if (SDK::ISceneManager* scene = SDK::ISceneManager::GetInstance())
        scene->SetLoadListener(&SceneLoadListener::Instance());
    CreateWorldServices();

    InitIdRanges();

    engine->SetFrameCallbacks([](float seconds) { return GameFrameUpdate(seconds); }, nullptr);

    StartWorkerThread();

    if (pUtl) {
        // A missing table leaves its lookups empty; the client still starts.
        pUtl->LoadDataTables();
        pUtl->LoadSceneTables();
        LoadTextConstants();
    }

    // Without a sound device the output plays silently; the client starts either way.
    SDK::ISoundManager::GetInstance()->Init(m_hWnd);
    // Button sounds of the interface play on channel 1, once.
    ui::GetServices().playSound = [](const char* path) { SDK::ISoundManager::GetInstance()->PlayStream(path, 0, 1); };

    if (pSceneCtrl) pSceneCtrl->CreateCamera();

    try {
        // The interface draws into the engine's render window; without one there is no interface.
        Ogre::RenderWindow* window = engine->GetRenderWindow();
        if (!CEGUI::System::getSingletonPtr() && window) ui::BootstrapOgreGui(*window);
        if (CEGUI::System::getSingletonPtr()) SetupGUI();
    }
    CATCH_REPORT()

    try {
        if (!gpGameUIWnd) new CGameUIWnd();
        if (gpGUI) InitGameUI();
    }
    CATCH_REPORT()

    // The receive lines of the dispatcher are written while this log exists.
    if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr()) logs->createLog("net.log", false, true, false);
    KeyMapLoad();
    return true;
}

void CGameControl::InitOrFail() {
    Init();
    SetSideChatMode(false);
    if (pSceneCtrl) pSceneCtrl->LoadSelectScene(1);
    // Only now, with every service up, may the worker connect.
    SetTask(TASK_CONNECT);
    if (m_pWorker) m_pWorker->Wake();
}

void CGameControl::Reset() {
    m_bInWorld = false;
    ClearQueuedModelLoads();
    gSelIndicator.Reset(false);
    if (pObjectMgr) pObjectMgr->RemoveAllObject();
    if (gpGUI) UIModuleManager::Reset();
    // The own account, character, lines, roles, player records and server settings.
    ResetLocalCharData();
    ClearSceneSounds();
    m_bEntryAwaitsFightRecord = false;
    ResetFriendData();
    ReleaseSquadMarkers();
    MsgPet::ResetForLogin();
    gUIUnion.OnReset();
    MsgUnion::ResetForLogin();
    MsgFight::ResetLevelThreshold();
    ItemManager::Clear();
    ItemSlotManager::ClearPlayerContainers();
    ClearAllMapItem();
    gUIFriendChatManager.ClearHistory();
    gUIFriendChatManager.HideAll();
}

void CGameControl::ReturnToLogin(bool reloadNetwork) {
    if (!pSceneCtrl) return;
    using Clock = std::chrono::steady_clock;
    const auto milliseconds = [](Clock::duration d) {
        return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    };
    // The loading screen stands over the way back from the first moment and its bar moves a step with each part.
    // The parts take milliseconds, a frame of the screen (the window and the interface drawn again) more than that
    // on a slow GL: the bar is drawn again only once a part kept it on the screen a while.
    constexpr auto kRedrawGap = std::chrono::milliseconds(150);
    const Clock::time_point start = Clock::now();
    REPORTED_STEP(pSceneCtrl->BeginLoading(pSceneCtrl->GetMapIndex()));
    LoadingScreen::SetTotal(5.0f);
    Clock::time_point last = Clock::now(), drawn = last;
    int frames = 1;
    std::string times = " screen " + milliseconds(last - start) + " ms";
    const auto done = [&](const char* step) {
        const Clock::time_point now = Clock::now();
        times += std::string(" ") + step + " " + milliseconds(now - last) + " ms";
        LoadingScreen::Advance(1.0f);
        if (now - drawn >= kRedrawGap) {
            LoadingScreen::Redraw();
            drawn = Clock::now();
            ++frames;
        }
        last = Clock::now();
    };
    REPORTED_STEP(CloseAllGameUI());
    done("interface");
    REPORTED_STEP(pSceneCtrl->ChangeScene());
    done("scene");
    REPORTED_STEP(pSceneCtrl->LoadSelectScene(1));
    done("selection scene");
    REPORTED_STEP(ConnectServer(reloadNetwork));
    done("connection");
    REPORTED_STEP(Reset());
    done("reset");
    DebugPrint("return to login:%s; %s ms in all, %d frames\n", times.c_str(),
               milliseconds(Clock::now() - start).c_str(), frames);
}

void CGameControl::Shutdown() {
    try {
        // The worker is joined (with a bound), so no thread outlives the shutdown.
        StopWorkerThread(kWorkerJoinTimeoutMs);
        gWebPopup.Close();
        Reset();
        if (gpGUI) gpGUI->ClearInputState();
        if (SDK::ISoundManager::Exists()) SDK::ISoundManager::GetInstance()->Shutdown();
        if (SDK::IEngineInterface::Exists()) SDK::IEngineInterface::Destroy();
        delete pObjectMgr;
        delete pUtl;
        GetControlNet().Destroy();
        gEnumTextCache.clear();
    } catch (...) {
        // The process ends right after; a failing clean-up must not keep it from exiting.
        DebugPrint2("shutdown: an exception was swallowed\n");
    }
}

void CGameControl::Tick() {
    if (!SDK::IEngineInterface::GetInstance() || !pGameCtrl || !m_bRunning || m_bSceneChanging) return;
    ApplyTaskResults();
    DoPendingAction();
    CheckDisconnect();
    // The popup browser is GTK's (it starts GTK when it first opens): the client runs no GTK loop of its own, so
    // what is pending is run here.
    platform::mfc::PumpEvents(0);
    GetTickHost().RenderOneFrame();
    TakePendingScreenshot();
    if (ChatWindow* chat = GetChatWindow()) chat->Paint();
}

void CGameControl::DoPendingAction() {
    int32_t action = m_nPendingAction;
    // Cleared before the action runs, so that an action that fails is not retried every tick and one that asks for
    // a new action keeps it.
    switch (action) {
    case PENDING_SEND_TRADE_MONEY:
        m_nPendingAction = PENDING_NONE;
        SendTradeMoney();
        break;
    case PENDING_LEAVE_TO_LOGIN:
        m_nPendingAction = PENDING_NONE;
        gUIExitGame.LeaveWorld(false);
        break;
    case PENDING_LEAVE_AFTER_LOST_CONNECTION:
        m_nPendingAction = PENDING_NONE;
        gUIExitGame.LeaveWorld(true);
        break;
    case PENDING_FINISH_SCENE_ENTER:
        // Stays until the scene entry has done its work and clears it.
        try {
            FinishSceneEnter();
        }
        CATCH_REPORT()
        break;
    case PENDING_CLOSE_WINDOW:
        m_nPendingAction = PENDING_NONE;
        SendMessageA(m_hWnd, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

void CGameControl::CheckDisconnect() {
    ControlNet& net = GetControlNet();
    if (gDisconnect.boxShown || !net.Exists() || IsLeaving()) return;
    // The network manager is not thread-safe: no poll while the worker connects.
    if (IsConnecting()) return;
    if (net.Poll() != -1) return;

    TickHost& host = GetTickHost();
    DWORD now = host.Now();
    DebugPrint2("The ExitGameTime is %d\n", static_cast<int>(now - gnLastReturnToLoginTick));
    if (gDisconnect.lostSince == 0) gDisconnect.lostSince = now;
    if (now - gDisconnect.lostSince > kLostConnectionGraceMs) {
        gUIWeb.Hide();
        // Set before the dialog shows: its OK may run at once.
        gDisconnect.boxShown = true;
        gDisconnect.lostSince = 0;
        ShowOkDialog(m_hWnd, gTextConnectionLost.c_str(), GetErrorTextUtf8(3000001), OnDisconnectDialog,
                     OnDisconnectBoxButton);
    }
}

void CGameControl::OnDisconnectBox(int button) {
    SH_ASSERT(GetControlNet().Exists());
    SH_ASSERT(pGameCtrl);
    if (button != 0) return;
    m_nPendingAction = PENDING_LEAVE_AFTER_LOST_CONNECTION;
    gDisconnect.boxShown = false;
}

bool CGameControl::ConnectServer(bool reloadNetwork) {
    ControlNet& net = GetControlNet();
    if (net.Exists() && net.HasClient()) {
        DebugPrint2("pNet address is %p\n", static_cast<void*>(&net));
        uint32_t version = platform::winsock::InetAddr(kClientVersion);
        uint32_t address = m_nServerIp;
        DebugPrint2("IP is %d\n", static_cast<int>(address));
        // The library gives INADDR_NONE for a text it cannot read (an empty "-ip" too): no address, as 0 is.
        if (address != 0 && address != 0xffffffffu) {
            if (reloadNetwork) {
                net.Release();
                int result = net.Init();
                if (result != S_OK) pErrorReporter->ReportAssert("ir == S_OK", __FILE__, __LINE__, true);
            }
            int failed = 1;
            try {
                failed = net.Connect(address, m_nServerPort, version);
            } catch (...) {
                // Counts as failed; the caller shows the failure.
                DebugPrint2("Except function : %s, %d\n", __FILE__, __LINE__);
                failed = 1;
            }
            if (failed != 1) {
                // The library's answer for the address is asked once per connection; its text is not used.
                net.QueryAddressText(address);
                m_bLeaving.store(false);
                DebugPrint2("ErrorCode != S_FALSE \n");
                return true;
            }
        }
    }
    DebugPrint2("ErrorCode == S_FALSE \n");
    return false;
}

void CGameControl::FinishTask(int32_t task) {
    int32_t expected = task;
    m_nTask.compare_exchange_strong(expected, TASK_NONE);
}

void CGameControl::RequestOpenLink(const std::string& link) {
    {
        std::lock_guard<std::mutex> guard(m_openFileLock);
        m_strOpenFile = link;
    }
    SetTask(TASK_OPEN_LINK);
    if (m_pWorker) m_pWorker->Wake();
}

std::string CGameControl::GetOpenFile() const {
    std::lock_guard<std::mutex> guard(m_openFileLock);
    return m_strOpenFile;
}

void CGameControl::PostConnectResult(bool connected) {
    m_nConnectResult.store(connected ? 1 : 2);
}

void CGameControl::ApplyTaskResults() {
    switch (m_nConnectResult.exchange(0)) {
    case 1:
        GameStateMachine::Instance().ChangeState(&gStateLogin);
        break;
    case 2:
        ShowOkDialog(m_hWnd, gTextConnectFailed.c_str(), "Fail", OnConnectFailDialog, OnConnectFailButton);
        break;
    default:
        break;
    }
}

void CGameControl::StartWorkerThread() {
    if (m_pWorker) return;
    m_bQuit.store(false);
    m_pWorker = new WorkerThread(this);
}

bool CGameControl::StopWorkerThread(int timeoutMs) {
    m_bQuit.store(true);
    if (!m_pWorker) return true;
    bool joined = m_pWorker->Join(timeoutMs);
    if (!joined) DebugPrint2("worker thread did not end within %d ms\n", timeoutMs);
    delete m_pWorker;
    m_pWorker = nullptr;
    return joined;
}

bool CGameControl::IsWorkerRunning() const {
    return m_pWorker && m_pWorker->IsRunning();
}

void CGameControl::SetImeOpen(bool open) {
    const bool ime = ImmIsIME(GetKeyboardLayout(0)) != FALSE;
    if (ime != open) ImmSimulateHotKey(m_hWnd, IME_CHOTKEY_IME_NONIME_TOGGLE);
}

std::string ScreenshotFileName(const std::string& folder, long long time, const std::string& taken) {
    char name[255];
    std::snprintf(name, sizeof name, "%s/%lld.jpg", folder.c_str(), time);
    for (int n = 1; (PathFileExistsA(name) || taken == name) && n < 1000; ++n)
        std::snprintf(name, sizeof name, "%s/%lld_%d.jpg", folder.c_str(), time, n);
    return name;
}

void CGameControl::SaveScreenshot() {
    // Screenshots are the player's: "screenshot" in the user folder, never the installation.
    const std::string user = UserDataFolder();
    if (user.empty()) {
        DebugPrint2("screenshot: no user folder\n");
        return;
    }
    const std::string folder = user + "/screenshot";
    if (!PathFileExistsA(folder.c_str())) CreateDirectoryA(folder.c_str(), nullptr);
    const std::string name = ScreenshotFileName(folder, static_cast<long long>(std::time(nullptr)), m_strPendingShot);

    if (!m_bFullScreen && m_hWnd) {
        RECT client{};
        GetClientRect(m_hWnd, &client);
        RECT outer = client;
        AdjustWindowRect(&outer, static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE)), FALSE);
        const int outerWidth = outer.right - outer.left, outerHeight = outer.bottom - outer.top;
        POINT origin{0, 0};
        ClientToScreen(m_hWnd, &origin);
        const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
        if (origin.x < 0 || origin.x + outerWidth > screenWidth || origin.y < 0 ||
            origin.y + outerHeight > screenHeight) {
            const int x = static_cast<int>((screenWidth - outerWidth) * 0.5);
            const int y = static_cast<int>((screenHeight - outerHeight) * 0.5);
            MoveWindow(m_hWnd, x, y, outerWidth, outerHeight, TRUE);
            SetSideChatMode(false);
            UpdateWindow(m_hWnd);
        }
    }
    // The next tick draws the window as it stands now and takes the shot.
    m_strPendingShot = name;
}

void CGameControl::TakePendingScreenshot() {
    if (m_strPendingShot.empty()) return;
    const std::string name = std::move(m_strPendingShot);
    m_strPendingShot.clear();
    // The format follows the extension (JPEG through FreeImage). A key press must not end the game: a shot the
    // engine cannot write is lost, and the game goes on.
    try {
        if (SDK::IEngineInterface::Exists()) SDK::IEngineInterface::GetInstance()->SaveScreenshot(name.c_str());
        DebugPrint2("screenshot %s\n", name.c_str());
    } catch (const Ogre::Exception& e) {
        DebugPrint("screenshot %s: %s\n", name.c_str(), e.getDescription().c_str());
    }
    if (m_bSideChat) SetSideChatMode(true);
}

void CGameControl::SetFullScreen(bool full, int width, int height) {
    if (full == m_bFullScreen) return;
    m_bFullScreen = full;
    if (!m_hWnd || width <= 0 || height <= 0) return;
    if (full) {
        SetSideChatMode(false);
        SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, 0);
        SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(WS_POPUP));
        UpdateWindow(m_hWnd);
        ShowWindow(m_hWnd, SW_SHOW);
        return;
    }
    RECT outer{0, 0, width, height};
    AdjustWindowRect(&outer, kWindowedStyle, FALSE);
    const int outerWidth = outer.right - outer.left, outerHeight = outer.bottom - outer.top;
    // The side chat window follows the client height once it is drawn beside the game window.
    if (ChatWindow* chat = GetChatWindow()) chat->ResizeToHeight(height);
    SetSideChatMode(true);
    DebugPrint2("还原回窗口模式: window_width is %d, window_height : %d \n", outerWidth, outerHeight);
    SetWindowRgn(m_hWnd, nullptr, TRUE);
    SetWindowPos(m_hWnd, nullptr, 0, 0, outerWidth, outerHeight, SWP_FRAMECHANGED);
    SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(kWindowedStyle));
    UpdateWindow(m_hWnd);
    ShowWindow(m_hWnd, SW_SHOW);
}

void CGameControl::CreateSideChatWindow(int height) {
    // The side window's height follows the game window's client area.
    RECT client{};
    if (m_hWnd && GetClientRect(m_hWnd, &client) && client.bottom > 0) height = client.bottom;
    if (ChatWindow* chat = GetChatWindow()) chat->Create(nullptr, m_hWnd, false, 0, height);
}

void CGameControl::SetSideChatMode(bool on) {
    if (ChatWindow* chat = GetChatWindow()) chat->Show(on);
    RefreshInGameChat();
}

void CGameControl::RefreshInGameChat() {
    // The in-game chat shows in the world, beside the side window too: its edit box under "CHT/" is where every
    // line is typed, and its list keeps the links the mouse asks about. The screens before the world have no chat
    // box: over them it would take their clicks.
    const bool inGame = m_bInWorld;
    for (const char* name : {"CHT/LIST/CONTAINER", "CHT/"})
        if (CEGUI::Window* window = ui::FindWindow(name)) window->setVisible(inGame);
}

int32_t CursorTypeForObjectKind(int32_t kind) {
    switch (kind) {
    case 2:
        return CURSOR_MONSTER;
    case 3:
        return CURSOR_NPC_QUEST;
    case 5:
        return CURSOR_PLAYER;
    default:
        return CURSOR_NORMAL;
    }
}

void CGameControl::LoadCursors() {
    static const char* const files[] = {"./media/mouse/mou001.ani", "./media/mouse/mou004.ani",
                                        "./media/mouse/mou002.ani", "./media/mouse/mou005.ani",
                                        "./media/mouse/mou003.ani", "./media/mouse/mou006.ani"};
    for (int type = 0; type < 6; ++type)
        m_mapCursor[type] = LoadCursorFromFileA(files[type]);
}

int CGameControl::SetCursorType(int type) {
    HCURSOR cursor = m_mapCursor[type];
    if (!cursor) return 0;
    SetClassLongA(m_hWnd, GCL_HCURSOR, reinterpret_cast<uintptr_t>(cursor));
    // Moving the mouse a pixel makes the window system show the new cursor at once.
    POINT point;
    GetCursorPos(&point);
    SetCursorPos(point.x, point.y + 1);
    return 1;
}

namespace {
bool IconAttached() {
    return UIModuleManager::GetStuckIconIndex() != 0;
}
} // namespace

void CGameControl::SetCursor(int type) {
    if ((m_nCursorType == CURSOR_STICK_TO_MOUSE && m_bStickToMouse) ||
        (m_nCursorType == CURSOR_ICON_ATTACHED && IconAttached()))
        return;
    if (type == m_nCursorType) return;
    SetCursorType(type);
    m_nCursorType = type;
}

void CGameControl::SetStickToMouse(bool on) {
    if (on == m_bStickToMouse) return;
    m_bStickToMouse = on;
    const bool keep =
        on ? (m_nCursorType == CURSOR_STICK_TO_MOUSE || (m_nCursorType == CURSOR_ICON_ATTACHED && IconAttached()))
           : (m_nCursorType == CURSOR_NORMAL || (m_nCursorType == CURSOR_ICON_ATTACHED && IconAttached()));
    if (keep) return;
    const int type = on ? CURSOR_STICK_TO_MOUSE : CURSOR_NORMAL;
    SetCursorType(type);
    m_nCursorType = type;
}

void CursorHider::Show(bool on) {
    if (on == visible) return;
    visible = on;
    ShowCursor(on ? TRUE : FALSE);
}

void CursorHider::Update(float seconds) {
    POINT current;
    GetCursorPos(&current);
    const bool moved = current.x != last.x || current.y != last.y;
    if (moved && !visible) {
        GetCursorPos(&last);
        Show(true);
        idle = 0.0f;
        return;
    }
    if (!visible) return;
    idle += seconds;
    if (idle >= hideDelay) Show(false);
}

namespace {
// The tick of the last cast in robot mode; the items' clock, so that tests can set it.
uint32_t s_dwLastExecSkill = 0;
uint32_t ExecClock() {
    return SkillCoolDown::s_pfnClock ? SkillCoolDown::s_pfnClock() : GetTickCount();
}
} // namespace

void CGameControl::InsertExecSkill(ItemSlot* slot, void (*callback)(int slotId)) {
    if (!slot) return;
    if (!m_dqExecSkill.empty() && m_dqExecSkill.back().slot->GetIndex() == slot->GetIndex()) return;
    m_dqExecSkill.push_back({slot, callback, 0});
    DebugPrint2("insert into use slost idx is %d, front id %d\n", slot->GetIndex(),
                m_dqExecSkill.front().slot->GetIndex());
}

bool CGameControl::ExecNextSkill(int* outSkillId) {
    if (m_dqExecSkill.empty()) return false;
    ExecSkill& entry = m_dqExecSkill.front();
    Item* item = entry.slot->GetItem();
    ItemIconBase* icon = entry.slot->GetIcon();
    SkillCoolDown* cooldown = item ? item->GetCooldown() : nullptr;
    if (!item || !icon || !cooldown || !icon->IsEnabled()) {
        m_dqExecSkill.pop_front();
        return false;
    }
    const int32_t skillId = item->GetId();
    const int32_t slotIndex = entry.slot->GetIndex();
    if (entry.pending) {
        // In robot mode a cast that got no answer leaves the queue after 3 s.
        if (ExecClock() - s_dwLastExecSkill > 3000) RemoveExecSkill(skillId);
        return true;
    }
    if (!cooldown->IsReady()) {
        switch (cooldown->GetState()) {
        case 1:
            RemoveExecSkill(skillId);
            return false;
        case 2:
            return true;
        default:
            return false;
        }
    }
    if (gUIRobot.IsRunning()) {
        entry.pending = 1;
        s_dwLastExecSkill = ExecClock();
    } else {
        ClearExecSkills();
    }
    DebugPrint2("exec skill slot id %d\n", slotIndex);
    if (outSkillId) *outSkillId = skillId;

    auto me = std::dynamic_pointer_cast<CPlayer>(pObjectMgr ? pObjectMgr->GetMe() : nullptr);
    const FightEffectRecord* effect =
        pFightEffectData ? pFightEffectData->GetFightEffect(me ? me->GetSkillKey(skillId, true) : skillId) : nullptr;
    if (!effect) {
        // Outside input (the skill tables): a skill without fight data is dropped, the game goes on.
        DebugPrint2("WARNING: exec skill %d has no fight effect (pStFightEffect); dropped\n", skillId);
        if (!m_dqExecSkill.empty() && m_dqExecSkill.front().slot->GetIndex() == slotIndex) m_dqExecSkill.pop_front();
        return false;
    }
    if (me) {
        me->SetAttackRange(effect->fDistance);
        me->BeginAttack(effect);
    }
    return true;
}

void CGameControl::RemoveExecSkill(int skillId) {
    if (m_dqExecSkill.empty()) return;
    const ExecSkill entry = m_dqExecSkill.front();
    DebugPrint2("RemoveExecSkill slot %d\n", entry.slot->GetIndex());
    Item* item = entry.slot->GetItem();
    if (!item || item->GetId() != skillId) return;
    m_dqExecSkill.pop_front();
    if (entry.callback) entry.callback(entry.slot->GetIndex());
}

bool CGameControl::IsInRoleSelection() const {
    return gGameStateMachine.IsCurrentState(&gStateSlectRole);
}

void CGameControl::ClearExecSkills() {
    m_dqExecSkill.clear();
    // A timed robot action queued and dropped here fires again at its next check.
    gRobotAI.OnExecSkillsCleared();
}

std::string ReadVersionFromIni(const std::string& path) {
    std::string version;
    try {
        Ogre::ConfigFile file;
        file.load(platform::files::Resolve(path), "\t:=", true);
        // The updater records the installed version here; its other sections hold addresses, which the rule below
        // would take for the version.
        version = file.getSetting("CurrentVersion", "FTPConfig");
        if (!version.empty()) return version;
        // Sections come in ascending names, the unnamed one first; settings by key.
        for (const auto& [section, settings] : file.getSettingsBySection())
            if (!settings.empty()) version = settings.begin()->second;
    } catch (const Ogre::Exception& error) {
        DebugPrint2("Update.ini: %s\n", error.getDescription().c_str());
        version.clear();
    }
    return version;
}

const std::string& CGameControl::ReadUpdateIni() {
    m_strVersion = ReadVersionFromIni("Update.ini");
    m_bVersionRead = true;
    return m_strVersion;
}

const std::string& CGameControl::GetVersion() const {
    // Read once: a missing file must not be looked for again at every frame's title.
    if (m_strVersion.empty() && !m_bVersionRead) const_cast<CGameControl*>(this)->ReadUpdateIni();
    return m_strVersion;
}

void CGameControl::HideCursorForOrbit(bool hide) {
    ShowCursor(hide ? FALSE : TRUE);
}

bool CGameControl::IsDisconnectBoxShown() {
    return gDisconnect.boxShown;
}

void CGameControl::ResetDisconnectWatchForTest() {
    gDisconnect = DisconnectWatch();
}
