// The controller: owns the client's services, its pending action, its per-frame work and the worker thread's task.
#pragma once

#include "shell/LocalCharData.h"

#include "platform/win32/Windows.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>
#include <mutex>
#include <string>

class WorkerThread;
class CBaseObject;
struct item_caiji_client;

// An object whose animation follows the local player's walk across it (interactive NPCs).
struct AnimationFollower {
    std::weak_ptr<CBaseObject> object;
    float factor = 1.0f;
};
// The half width of the band over which a follower's animation runs.
constexpr float kAnimationFollowHalfWidth = 7.0f;

// Pending actions: work given from a window message or an interface callback to the next client tick.
enum PendingAction : int32_t {
    PENDING_NONE = 0,
    PENDING_SEND_TRADE_MONEY = 1,
    PENDING_LEAVE_TO_LOGIN = 2,
    PENDING_LEAVE_AFTER_LOST_CONNECTION = 3,
    PENDING_FINISH_SCENE_ENTER = 4,
    PENDING_CLOSE_WINDOW = 5,
};

// Task codes of the worker thread.
enum WorkerTask : int32_t { TASK_NONE = 0, TASK_CONNECT = 1, TASK_OPEN_LINK = 3 };

// Hides the cursor while the mouse stands still.
struct CursorHider {
    POINT last;
    bool visible = true;
    float idle = 0.0f;
    float hideDelay = 3.0f;

    void Show(bool on);
    // Every frame outside the orbit camera. A visible cursor hides hideDelay seconds after it was last shown again
    // (its idle time is not reset by moves while it is visible); a hidden one shows again on the next move.
    void Update(float seconds);
};

// Cursor types: the files of "./media/mouse" loaded at construction.
enum CursorType : int32_t {
    CURSOR_NORMAL = 0,
    CURSOR_ICON_ATTACHED = 1,
    CURSOR_STICK_TO_MOUSE = 2,
    CURSOR_NPC_QUEST = 3,
    CURSOR_MONSTER = 4,
    CURSOR_PLAYER = 5,
};
// The cursor over a scene object of a kind of CObjectManager::AddObject (2 monster, 3 NPC with quest marks, 5
// player); 0 for every other kind.
int32_t CursorTypeForObjectKind(int32_t kind);

// The screenshot name for a time: "<folder>/<time>.jpg", or "<time>_<n>.jpg" with the first n from 1 whose file
// does not exist yet and is not taken (a second shot in the same second must not overwrite the first).
std::string ScreenshotFileName(const std::string& folder, long long time, const std::string& taken);

// The version text of an "Update.ini" as the client reads it: the updater's "CurrentVersion" of [FTPConfig] when the
// file has one; otherwise the first setting (smallest key) of the last section (ascending names, the unnamed one
// first) that has settings. Empty when the file is missing or holds none.
std::string ReadVersionFromIni(const std::string& path);

class ItemSlot;

// The client's game states as the floors below the shell name them; the controller changes and reports them.
enum class GameStateId : int32_t {
    None = 0, // no state entered yet
    Entry,
    Login,
    SelectWorld,
    SelectRole,
    CreateRole,
    ExitScene,
    EnterScene,
    ReLogin,
    ReLoginFromSel,
};

class CGameControl : public CLocalCharData {
public:
    CGameControl();
    ~CGameControl() override;

    static CGameControl* GetInstancePtr();

    // The game-state machine, main thread only. ChangeGameState leaves the current state and enters the next one;
    // SetGameState makes a state current without leaving or entering (the server keeps the player in the world).
    static void ChangeGameState(GameStateId next);
    static void SetGameState(GameStateId state);
    static GameStateId GetGameState();
    static bool IsGameState(GameStateId state) { return GetGameState() == state; }
    // Counts the entries into states, so that a state entered again (a scene switch) can be told from one kept.
    static unsigned GameStateEntries();

    // The server's refusal settings (bytes 153 to 155 of the client configuration block the controller keeps) set
    // the trade, friend and team items without sending anything back.
    static void ApplyServerRefuseSettings();
    // The clock of the tick (GetTickCount milliseconds, wrapping), as the tick host gives it.
    static DWORD TickNow();
    // The system menu's leave operations: the exit panel in quit mode with the leave request to the server (false
    // without a network manager), and the return to the login screen.
    static bool RequestLeaveGame();
    static void ReturnToLogin();
    // The weapon-skill key's action, as if the key were pressed (a refused skill falls back to the weapon skill).
    static void PressWeaponSkillKey();

    // Start-up: builds every central object in its order; always true when it returns.
    bool Init();
    // The Enter work of the entry state: Init, the character-selection scene, then the first connection.
    void InitOrFail();
    // Clears what belongs to one login (before a return to the login screen and at shutdown).
    void Reset();
    // Leaves the world, reconnects and resets; each step reports its own failure and the others still run.
    void ReturnToLogin(bool reloadNetwork);
    // Run by WM_DESTROY: ends and joins the worker thread, resets, and frees the services; never throws.
    void Shutdown();

    // One client tick of the main loop.
    void Tick();
    void DoPendingAction();
    // The network poll and the lost-connection watch.
    void CheckDisconnect();
    // Callback of the lost-connection box; button 0 is OK.
    void OnDisconnectBox(int button);

    // Connects to the stored server (worker thread at start-up, main thread on a return to the login screen).
    bool ConnectServer(bool reloadNetwork);

    // Worker-thread hand-over. The task word and the quit flag are atomics; the link is handed over under a lock;
    // what a task's outcome changes in the states or the interface is applied by the main thread's next tick.
    void SetTask(int32_t task) { m_nTask.store(task); }
    int32_t GetTask() const { return m_nTask.load(); }
    // Clears the task word only when it still holds task (the main thread may have set a new one).
    void FinishTask(int32_t task);
    // Stores the link, then sets task 3.
    void RequestOpenLink(const std::string& link);
    std::string GetOpenFile() const;
    bool IsQuitRequested() const { return m_bQuit.load(); }
    // The outcome of the start-up connection, from the worker; applied by ApplyTaskResults on the main thread.
    void PostConnectResult(bool connected);
    // Main thread: the state change to the login screen, or the "Fail" dialog.
    void ApplyTaskResults();
    // True from the moment task 1 is set until the worker has finished the connection: the network manager is not
    // thread-safe, so the tick does not poll it meanwhile.
    bool IsConnecting() const { return m_nTask.load() == TASK_CONNECT; }
    // Starts the worker thread (Init does this); Shutdown stops it.
    void StartWorkerThread();
    // Sets the quit flag and joins the worker within timeoutMs; false when it did not end in time (then detached).
    bool StopWorkerThread(int timeoutMs);
    bool IsWorkerRunning() const;

    // Scene exit (the loading screen of the next map), scene entry (the map, the local player, its pet and mount,
    // the NPCs), its end a second later, and the role screens.
    void GameTask();
    void EnterScene();
    // Pending action 4: the first tick notes the time; after 1000 ms the loading screen goes and the world starts.
    void FinishSceneEnter();
    // Asks the server for the scene switch (0x12000D).
    int RequestSceneSwitch();
    void LoadMeBuff();
    void ClearBuffIcons();
    void ClearSceneSounds();
    void ClearMapItemList();
    void LoadRoleScene();
    void EnterRoleSelect();
    void EnterRoleCreate();

    // Gathering points of the map (the scene control shows them); scene sounds of the map.
    std::vector<item_caiji_client*> m_vecMapItemList;
    std::vector<std::string> m_vecSceneSounds;
    std::vector<AnimationFollower> m_vecAnimationFollowers;

    void SetHwnd(HWND window) { m_hWnd = window; }
    void SetWindow(HWND window) { m_hWnd = window; }
    HWND GetWindow() const { return m_hWnd; }
    void SetRunning(bool running) { m_bRunning = running; }
    bool IsRunning() const { return m_bRunning; }
    bool IsInWorld() const { return m_bInWorld; }
    // The game-state machine is in the role selection (the preview models blink there).
    bool IsInRoleSelection() const;
    void SetInWorld(bool inWorld) { m_bInWorld = inWorld; }
    bool IsSceneChanging() const { return m_bSceneChanging; }
    void SetSceneChanging(bool changing) { m_bSceneChanging = changing; }
    void SetLeaving(bool leaving) { m_bLeaving.store(leaving); }
    bool IsLeaving() const { return m_bLeaving.load(); }
    void SetPendingAction(int32_t action) { m_nPendingAction = action; }
    int32_t GetPendingAction() const { return m_nPendingAction; }

    void SetStartScene(int scene) { m_nStartScene = scene; }
    void SetServer(uint32_t address, int port) {
        m_nServerIp = address;
        m_nServerPort = port;
    }
    uint32_t GetServerIp() const { return m_nServerIp; }
    int GetServerPort() const { return m_nServerPort; }
    int GetStartScene() const { return m_nStartScene; }
    // The client version: read from "Update.ini" in the working folder on the first call.
    const std::string& GetVersion() const;
    const std::string& ReadUpdateIni();

    // Input method, side chat window, cursors and the item that sticks to the mouse.
    void SetImeOpen(bool open);
    // The settings' window mode: nothing when it is the mode in force; otherwise the window takes the size.
    void SetFullScreen(bool full, int width, int height);
    bool IsFullScreen() const { return m_bFullScreen; }
    void SaveScreenshot();
    void CreateSideChatWindow(int height);
    void SetSideChatMode(bool on);
    // Screenshots wait for the next tick: the Print Screen key may arrive through the pump inside a tick, and the
    // window moved for the shot must be drawn first. Empty when none waits.
    const std::string& GetPendingScreenshot() const { return m_strPendingShot; }
    void TakePendingScreenshot();

    void LoadCursors();
    // Makes the type's cursor the window's; 0 when that type has no cursor.
    int SetCursorType(int type);
    void SetCursor(int type);
    int GetCursorType() const { return m_nCursorType; }
    bool IsStickToMouse() const { return m_bStickToMouse; }
    void SetStickToMouse(bool stick);
    POINT& SavedCursorPos() { return m_ptSaved; }
    void HideCursorForOrbit(bool hide);
    // The frame step of the cursor hiding.
    void UpdateCursorHiding(float seconds) { m_Cursor.Update(seconds); }
    bool IsCursorVisible() const { return m_Cursor.visible; }

    // The queue of skills asked for by hot keys and the robot, cast when their cooldown allows: the same shortcut
    // twice in a row is queued once; ExecNextSkill drops an entry whose item, icon or cooldown is gone, keeps one
    // whose cooldown still runs its public part, and in robot mode waits 3 s for the cast's answer.
    void InsertExecSkill(ItemSlot* slot, void (*callback)(int slotId));
    bool ExecNextSkill(int* outSkillId);
    void RemoveExecSkill(int skillId);
    void ClearExecSkills();
    bool HasExecSkill() const { return !m_dqExecSkill.empty(); }
    size_t ExecSkillCount() const { return m_dqExecSkill.size(); }

    // The smoothed frame time (movement, camera, animation) and the engine's raw one, in seconds.
    float GetFrameTime() const { return m_fFrameTime; }
    float GetSmoothedFrameTime() const { return m_fFrameTime; }
    float GetRawFrameTime() const { return m_fRawFrameTime; }
    // The pet head frame's two options (automatic feeding, automatic pick-up).
    bool GetPetOption(int which) const { return which == 1 ? m_bPetOption1 : m_bPetOption2; }
    void SetPetOption(int which, bool on) { (which == 1 ? m_bPetOption1 : m_bPetOption2) = on; }

    // Tests: the statics of the lost-connection watch.
    static bool IsDisconnectBoxShown();
    static void ResetDisconnectWatchForTest();

private:
    friend bool GameFrameUpdate(float seconds);

    std::map<int, HCURSOR> m_mapCursor;
    int32_t m_nCursorType = 0;
    bool m_bSideChat = true;
    HWND m_hWnd = nullptr;
    bool m_bRunning = true;
    bool m_bSceneChanging = false;
    float m_fFrameTime = 0.025f;
    float m_fRawFrameTime = 0.0f;
    bool m_bFullScreen = false;
    int32_t m_nPendingAction = PENDING_NONE;
    std::atomic<int32_t> m_nTask{TASK_NONE};
    int m_nStartScene = 101;
    uint32_t m_nServerIp = 0;
    int m_nServerPort = 10002;
    mutable std::string m_strVersion;
    mutable bool m_bVersionRead = false;
    std::string m_strPendingShot;
    struct ExecSkill {
        ItemSlot* slot = nullptr;
        void (*callback)(int slotId) = nullptr;
        uint8_t pending = 0;
    };
    std::deque<ExecSkill> m_dqExecSkill;
    std::atomic<bool> m_bLeaving{false};
    std::atomic<bool> m_bQuit{false};
    mutable std::mutex m_openFileLock;
    std::string m_strOpenFile;
    bool m_bInWorld = false;
    bool m_bPetOption1 = true;
    bool m_bPetOption2 = true;
    bool m_bStickToMouse = false;
    CursorHider m_Cursor;
    POINT m_ptSaved;

    // 0 nothing posted, 1 connected, 2 failed.
    std::atomic<int32_t> m_nConnectResult{0};
    WorkerThread* m_pWorker = nullptr;
};

extern CGameControl* pGameCtrl;

class CPlayer;
// The facing of the own character at scene entry (byte 6 of its record): 3 and 5 face left, 4 and 6 right, 1, 2 and 7
// right unless on a ladder; the byte ends as the move state.
void ApplyEntryFacing(CPlayer& player, int8_t& facing);

// The interactive NPCs' animations follow the local player's x (its in-scene step calls this).
void SyncAnimationsToPlayerX();
