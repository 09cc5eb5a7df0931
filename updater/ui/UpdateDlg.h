// The updater's wizard window: fetch the server list, let the player choose a server, bring the client up to date
// and enter the game. Slow work runs on worker threads that report by posting events; the dialog shows animated
// status texts and a two-bar progress panel.
#pragma once

#include "updater/ui/LineList.h"
#include "updater/ui/ServerPage.h"
#include "updater/ui/Skin.h"
#include "updater/ui/SkinButton.h"
#include "updater/UpdateManager.h"
#include "platform/mfc/Dialog.h"
#include "platform/web/WebView.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

constexpr unsigned kWorkerEventMessage = 0x0400 + 123; // WM_USER + 123

enum : int {
    kEventStepFailed = 0x9002,
    kEventVersionList = 0x9006,
    kEventCheckFailed = 0x9007,
    kEventPatchList = 0x9008,
    kEventPatchFailed = 0x9009,
    kEventPatchesApplied = 0x9010,
    kEventLineList = 0x9011,
    kEventLinkInPlace = 0x9012, // a link stands where the updater keeps its files: nothing is fetched
};

enum : uintptr_t { kTimerConnect = 81000, kTimerPatch = 91000, kTimerFinal = 91001 };

enum : int {
    kIdOk = 1,
    kIdCancel = 2,
    kIdManualUpdate = 1001,
    kIdClose = 1002,
    kIdMin = 1003,
    kIdNextStep = 1004,
    kIdUpStep = 1033,
};

// Addresses the wizard uses, from the section "Updater" of "Update.ini".
struct WizardSettings {
    std::string serverListUrl;  // "ServerListUrl"
    std::string launchPageUrl;  // "LaunchPageUrl"
    std::string manualPatchUrl; // "ManualPatchUrl"
    static WizardSettings FromFile(const std::string& path);
};

class CUpdateDlg : public platform::mfc::Dialog, public IUpdateListener {
public:
    explicit CUpdateDlg(WizardSettings settings);
    ~CUpdateDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnCommand(int id) override;
    void OnPaint(platform::mfc::Canvas& canvas) override;
    void OnTimer(uintptr_t id) override;
    void OnMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override;
    bool OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;

    void OnWorkerEvent(int code);

    // Listener operations; called by the engine on its worker thread, carried out on the dialog thread.
    void SetVersionTexts(const std::string& version) override;
    void OnPatchStart(const std::string& version, const std::string& url) override;
    void OnProgress(int64_t total, int64_t done) override;
    void OnPatchDone(int64_t size) override;

    int LoadServerConfig();
    void RememberSelectedServer();
    void Cleanup();
    // The arguments for the updater that swapstub starts again.
    std::vector<std::string> RestartArguments() const;

    // What the tests look at.
    int Step() const { return m_step; }
    int DisplayState() const { return m_display; }
    int Finished() const { return m_finished; }
    int Percent() const { return m_percent; }
    const std::string& StatusLine() const { return m_statusLine; }
    const std::string& ShownVersion() const { return m_shownVersion; }
    const std::string& CurrentPatchVersion() const { return m_patchVersion; }
    ServerPage& Page() { return m_page; }
    UpdateManager& Engine() { return m_engine; }
    LineListFetch& LineList() { return m_lineList; }
    const std::vector<int>& Events() const { return m_events; }
    // The size text of the progress panel for these counts.
    static std::string SizeText(int64_t finishedBytes, int64_t currentBytes, int64_t patchSize);
    // The status line of the connect animation after `dots` ticks.
    static std::string ConnectText(int dots);
    // Puts the wizard where a test needs it, skipping the steps before.
    void EnterStepForTests(int step, int display, int finished, bool busy) {
        m_step = step;
        m_display = display;
        m_finished = finished;
        m_busy = busy;
    }
    // Download tries of the version list (each start retried for this long).
    int versionListRetrySeconds = 15;

private:
    void LoadSkin();
    void ShowButtons(std::initializer_list<int> ids);
    void Step1();
    void DrawProgress(platform::mfc::Canvas& canvas, int percent);
    void DrawVersionTexts(platform::mfc::Canvas& canvas);
    // Both bars full: the run has ended, with its patches in or none due.
    void DrawFinishedBars(platform::mfc::Canvas& canvas);
    void ApplyVersionTexts(const std::string& version);
    void DrawStatus(const std::string& text);
    void OpenManualPage();
    void FailWith(const std::string& text);
    void StartWorker(std::function<void()> body);

    void VersionListWorker();
    void UpdateInfoWorker();
    void PatchWorker();
    void LineListWorker();

    WizardSettings m_settings;
    Skin m_skin;
    ServerPage m_page;
    UpdateManager m_engine;
    LineListFetch m_lineList;
    platform::web::WebView m_web;
    SkinButton m_ok, m_cancel, m_manual, m_up, m_next, m_min, m_close;

    int m_step = 0;
    int m_display = 0;
    int m_finished = 0;
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_cancelAsked{false};
    std::atomic<bool> m_failedMeanwhile{false};
    bool m_patchRunning = true;
    int m_dots = 0;
    int m_patchCount = 0;
    int m_patchNumber = 0;
    int64_t m_currentBytes = 0;
    int64_t m_totalSize = 0;
    int64_t m_finishedBytes = 0;
    int m_percent = 0;
    std::string m_statusText;
    std::string m_statusLine;
    std::string m_patchVersion;
    std::string m_shownVersion;
    std::string m_settingsPath;
    std::string m_linkFault; // written by the version list worker before it posts kEventLinkInPlace
    std::vector<int> m_events;
    bool m_configError = false;

    std::mutex m_progressLock;
    int64_t m_progressTotal = 0, m_progressDone = 0;
    bool m_progressPosted = false;

    std::mutex m_workersLock;
    std::vector<std::thread> m_workers;
    std::atomic<bool> m_closing{false};
};

// The dialog wizard as the updater's start runs it: kWizardOk, kWizardCancel or kWizardError. -1 when no display
// can be opened (the caller then runs the command-line wizard).
int RunDialogWizard();
