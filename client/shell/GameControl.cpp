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
#include "handlers/MsgRoutes.h"
#include "items/ItemManager.h"
#include "net/NetMgr.h"
#include "items/ItemSlotManager.h"
#include "panels/UIExitGame.h"
#include "panels/UIFriendChatManager.h"
#include "panels/UIWeb.h"
#include "core/BugReport.h"
#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "shell/GameControlServices.h"
#include "shell/GameFrame.h"
#include "core/ReportedStep.h"
#include "core/Settings.h"
#include "core/UserFolder.h"
#include "shell/KeyMap.h"
#include "shell/SystemMenu.h"
#include "shell/TickHost.h"
#include "core/Utility.h"
#include "shell/WorkerThread.h"
#include "shell/states/GameStates.h"
#include "ui/CeguiLayer.h"
#include "ui/CeguiSetup.h"
#include "ui/OgreCegui.h"
#include "ui/UIModule.h"
#include "ui/UIServices.h"
#include "world/ObjectManager.h"
#include "net/DispatchTargets.h"
#include "world/SceneControl.h"
#include "world/LoadingScreen.h"

#include "platform/winsock/WinSock.h"

#include <CEGUI/System.h>
#include <OGRE/OgreException.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreStringConverter.h>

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
    SetBugReportHost({CrashReportMayMail, CrashReportWindowTitle});
    InstallMsgRoutes();
    // The members start at their declared values; the cursor hider starts from where the cursor is.
    GetCursorPos(&m_Cursor.last);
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
    if (SDK::ISceneManager* scene = SDK::ISceneManager::GetInstance()) scene->SetLoadListener(&SceneLoadListener::Instance());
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
    if (pObjectMgr) pObjectMgr->RemoveAllObject();
    if (gpGUI) UIModuleManager::Reset();
    // The own account, character, lines, roles, player records and server settings.
    ResetLocalCharData();
    ResetFriendData();
    ReleaseSquadMapMarkers();
    ItemManager::Clear();
    ItemSlotManager::ClearPlayerContainers();
    gUIFriendChatManager.ClearHistory();
    gUIFriendChatManager.HideAll();
}

void CGameControl::ReturnToLogin(bool reloadNetwork) {
    if (!pSceneCtrl) return;
    REPORTED_STEP(CloseAllGameUI());
    REPORTED_STEP(pSceneCtrl->ChangeScene());
    REPORTED_STEP(pSceneCtrl->LoadSelectScene(1));
    REPORTED_STEP(ConnectServer(reloadNetwork));
    REPORTED_STEP(Reset());
}

void CGameControl::Shutdown() {
    try {
        // The worker is joined (with a bound), so no thread outlives the shutdown.
        StopWorkerThread(kWorkerJoinTimeoutMs);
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
    GetTickHost().RenderOneFrame();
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

void CGameControl::SetImeOpen(bool) {}

void CGameControl::SaveScreenshot() {
    // Screenshots are the player's: they go to the user folder, named by the time. PNG, the one picture format the
    // engine's codecs can write.
    const std::string folder = UserDataFolder();
    if (folder.empty() || !SDK::IEngineInterface::Exists()) return;
    std::error_code error;
    std::filesystem::create_directories(folder + "/screenshot", error);
    char name[255];
    std::snprintf(name, sizeof name, "%s/screenshot/%d.png", folder.c_str(), static_cast<int>(std::time(nullptr)));
    try {
        SDK::IEngineInterface::GetInstance()->SaveScreenshot(name);
    } catch (const Ogre::Exception& e) {
        // A key press must not end the game: the picture is lost, the game goes on.
        DebugPrint("screenshot %s: %s\n", name, e.getDescription().c_str());
    }
}

void CGameControl::SetFullScreen(bool full, int width, int height) {
    if (full == m_bFullScreen) return;
    m_bFullScreen = full;
    // The window's size follows; its style switch and the side chat window come with the window modes.
    if (m_hWnd && width > 0 && height > 0) MoveWindow(m_hWnd, 0, 0, width, height, TRUE);
}

void CGameControl::CreateSideChatWindow(int height) {
    if (ChatWindow* chat = GetChatWindow()) chat->Create(nullptr, m_hWnd, false, 0, height);
}

void CGameControl::SetSideChatMode(bool on) {
    if (ChatWindow* chat = GetChatWindow()) chat->Show(on);
}

void CGameControl::SetCursor(int type) {
    m_nCursorType = type;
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
