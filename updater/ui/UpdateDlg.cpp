/*
 * Runs a two-page updater wizard: choose a server, then check for patches and apply them. OnOK is
 * a state machine over m_step: 0 fetches the server list, 1 shows the server page, 2 leaves it for
 * the update page, and 3 ends the dialog according to m_finished. Blocking work of the update page
 * runs on worker threads that post events; OnWorkerEvent starts the next worker, so the chain goes
 * from version list to update info and then to patches or the line list. The engine's listener
 * calls are turned into tasks for the dialog thread, where m_display decides what the update page
 * shows.
 */
#include "updater/ui/UpdateDlg.h"

#include "updater/IniFile.h"
#include "updater/LocalConfig.h"
#include "updater/ModulePath.h"
#include "updater/ResumableDownload.h"
#include "updater/StatusText.h"
#include "updater/UpdateApp.h"
#include "platform/files/LinkSafe.h"
#include "platform/process/Process.h"
#include "platform/win32/Windows.h"

#include <chrono>
#include <cstdio>
#include <thread>

using platform::mfc::Buttons;
using platform::mfc::Icon;

namespace {

const platform::mfc::TextStyle kWhiteText{"Sans 9", RGB(255, 255, 255)};
// The size text keeps the design's colour value 0xFF0000, which is blue in a COLORREF.
const platform::mfc::TextStyle kSizeText{"Sans 9", 0xFF0000};

// The status text's own area of the progress panel: left of the size box (x 300), inside the panel's two rows.
constexpr int kStatusLeft = 112;
// A status text wider than 296 - 112 = 184 pixels is broken into two lines or cut.
constexpr int kStatusRight = 296;

int TextWidth(platform::mfc::Canvas& canvas, const std::string& text) {
    int width = 0, height = 0;
    canvas.TextExtent(text, kWhiteText, &width, &height);
    return width;
}

// The longest head of text (whole UTF-8 characters) that fits the status area.
std::string FitStatusArea(platform::mfc::Canvas& canvas, std::string text) {
    while (!text.empty() && TextWidth(canvas, text) > kStatusRight - kStatusLeft) {
        // Stepping back over continuation bytes (10xxxxxx) reaches the lead byte, so one whole
        // character goes per pass: for the bytes 61 C3 A9 cut starts at 2, moves to 1, and only 61
        // stays.
        size_t cut = text.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    return text;
}

// One line where it fits, else two, broken at the last space that lets the first fit; never into the size box.
void DrawStatusText(platform::mfc::Canvas& canvas, const std::string& text) {
    if (TextWidth(canvas, text) <= kStatusRight - kStatusLeft) {
        canvas.TextOut(kStatusLeft, 648, text, kWhiteText);
        return;
    }
    size_t split = text.size();
    // Searching from split - 1 finds the space before the one just tried, so the first line gets
    // shorter with each pass. The test for split > 0 ends the loop before split - 1 could wrap
    // round; without a usable space the text is cut between characters instead.
    while ((split = text.rfind(' ', split - 1)) != std::string::npos && split > 0)
        if (TextWidth(canvas, text.substr(0, split)) <= kStatusRight - kStatusLeft) break;
    if (split == std::string::npos || split == 0) split = FitStatusArea(canvas, text).size();
    canvas.TextOut(kStatusLeft, 633, text.substr(0, split), kWhiteText);
    // The second line begins at the next non-space, so the space at the break is not drawn. What
    // does not fit this line is dropped.
    const size_t rest = text.find_first_not_of(' ', split);
    if (rest != std::string::npos)
        canvas.TextOut(kStatusLeft, 649, FitStatusArea(canvas, text.substr(rest)), kWhiteText);
}

int Box(CUpdateDlg* owner, const std::string& text, const std::string& caption, Buttons buttons, Icon icon) {
    return platform::mfc::MessageBox(owner, text, caption, buttons, icon);
}

// One download of the wizard: up to two tries, each start retried for retrySeconds after the try began. The
// list may end up in memory when its file cannot be created.
bool DownloadOnce(const std::string& url, const std::string& target, int retrySeconds, std::string* memory,
                  const std::atomic<bool>* stop = nullptr) {
    if (url.empty()) return false;
    for (int attempt = 0; attempt < 2 && !(stop && *stop); ++attempt) {
        ResumableDownload download;
        auto began = std::chrono::steady_clock::now();
        int started;
        // The clock is read only after a failed start, so even retrySeconds 0 makes one start per
        // try. The limit counts from the beginning of the current try, so two tries can spend
        // twice retrySeconds on starting.
        while ((started = download.Start(url, target, nullptr, 4)) != 0 &&
               std::chrono::steady_clock::now() - began < std::chrono::seconds(retrySeconds) && !(stop && *stop)) {
            download.Close();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        if (started != 0) {
            download.Close();
            continue;
        }
        int waited = download.Wait();
        // The content is copied out before Close, while the download still holds its buffer.
        if (waited == 0 && memory && download.IsInMemory())
            memory->assign(download.MemoryBuffer(), download.MemoryLength());
        bool inMemory = download.IsInMemory();
        download.Close();
        // Content that ended up in memory counts as success only when the caller gave a string for
        // it. The version list passes null, so for it only a download to the file succeeds.
        if (waited == 0 && (!inMemory || memory)) return true;
    }
    return false;
}

} // namespace

WizardSettings WizardSettings::FromFile(const std::string& path) {
    WizardSettings s;
    s.serverListUrl = ProfileGetString(path, "Updater", "ServerListUrl");
    s.launchPageUrl = ProfileGetString(path, "Updater", "LaunchPageUrl");
    s.manualPatchUrl = ProfileGetString(path, "Updater", "ManualPatchUrl");
    return s;
}

CUpdateDlg::CUpdateDlg(WizardSettings settings) : Dialog(1040, 740), m_settings(std::move(settings)) {
    AddButton(&m_cancel, kIdCancel);
    AddButton(&m_ok, kIdOk);
    AddButton(&m_manual, kIdManualUpdate);
    AddButton(&m_up, kIdUpStep);
    AddButton(&m_next, kIdNextStep);
    AddButton(&m_min, kIdMin);
    AddButton(&m_close, kIdClose);
    // The launch page is the only address put on the web view's list; without one the list is
    // empty.
    std::vector<std::string> allowed;
    if (!m_settings.launchPageUrl.empty()) allowed.push_back(m_settings.launchPageUrl);
    m_web.SetAllowedAddresses(allowed);
}

CUpdateDlg::~CUpdateDlg() {
    // The workers use the dialog's engine and connection: stop their waits and let them end before it goes.
    m_closing = true;
    m_engine.Cancel();
    m_lineList.Abort();
    // The threads are moved to a local list under the lock and joined after it is released, so
    // m_workersLock is not held during the wait, which lasts as long as the slowest worker.
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> guard(m_workersLock);
        workers.swap(m_workers);
    }
    for (auto& worker : workers)
        if (worker.joinable()) worker.join();
}

void CUpdateDlg::StartWorker(std::function<void()> body) {
    // A finished thread stays in m_workers until the destructor joins it. That join is what lets a
    // body capture this and use the dialog's members until it returns.
    std::lock_guard<std::mutex> guard(m_workersLock);
    m_workers.emplace_back(std::move(body));
}

void CUpdateDlg::LoadSkin() {
    // This has to come first: the buttons keep pointers into m_skin and take their sizes from its
    // pictures. Loading the skin again later would leave them with old pointers.
    m_skin.Load();
    struct Place {
        SkinButton* button;
        int x, y, normal, pressed, hover;
    };
    // "Up" and "next" share one place (771, 631), which works because no ShowButtons call names
    // both.
    const Place places[] = {
        {&m_ok, 645, 631, kPicOkNormal, kPicOkPressed, kPicOkHover},
        {&m_manual, 771, 671, kPicManualNormal, kPicManualPressed, kPicManualHover},
        {&m_up, 771, 631, kPicUpNormal, kPicUpPressed, kPicUpHover},
        {&m_next, 771, 631, kPicNextNormal, kPicNextPressed, kPicNextHover},
        {&m_min, 789, 136, kPicMinNormal, kPicMinPressed, kPicMinHover},
        {&m_close, 819, 136, kPicCloseNormal, kPicClosePressed, kPicCloseHover},
    };
    for (const Place& p : places) {
        const auto* normal = &m_skin.Get(p.normal);
        const auto* pressed = &m_skin.Get(p.pressed);
        bool small = p.button == &m_min || p.button == &m_close;
        // Three pictures: the normal one serves as disabled and focused, except "min" and "close", whose
        // disabled picture is the pressed one.
        p.button->SetPictures(normal, small ? pressed : normal, normal, pressed, &m_skin.Get(p.hover));
        p.button->Move(p.x, p.y, small ? 18 : normal->Width(), small ? 18 : normal->Height());
    }
    m_cancel.Move(681, 508, 0, 0);
    for (int id : {kIdCancel, kIdOk, kIdManualUpdate, kIdUpStep, kIdNextStep, kIdMin, kIdClose})
        FindButton(id)->Show(false);
}

// Hides the whole set before showing the named buttons, so the result depends on the argument
// alone and not on the page shown before.
void CUpdateDlg::ShowButtons(std::initializer_list<int> ids) {
    for (int id : {kIdCancel, kIdOk, kIdManualUpdate, kIdUpStep, kIdNextStep, kIdMin, kIdClose})
        FindButton(id)->Show(false);
    for (int id : ids)
        FindButton(id)->Show(true);
}

bool CUpdateDlg::OnInitDialog() {
    MoveWindow(0, 0);
    SetTitle(GetStatusText("caption"));
    LoadSkin();
    SetIconPicture(m_skin.Get(kPicIcon));
    platform::mfc::Region shape;
    // The window takes the outline of the background with pure blue left out; if no region can be
    // made, its shape is not changed.
    if (platform::mfc::BitmapToRegion(m_skin.Get(kPicServerBackground).Bitmap(), RGB(0, 0, 255), 0, &shape))
        SetWindowRegion(shape);
    if (!m_settings.launchPageUrl.empty()) {
        // The page begins to load at zero size while the server is being chosen; the update page
        // later gives the view its real area.
        PlaceWebView(m_web, 177, 142, 0, 0);
        m_web.Navigate(m_settings.launchPageUrl);
    }
    // Step 0 downloads the server list on the dialog thread, so this method returns only after
    // that has ended. It may already have ended the dialog by then.
    m_step = 0;
    OnOK();
    return true;
}

int CUpdateDlg::LoadServerConfig() {
    // Cleared for each load, so a bad id from an earlier one does not count against this one.
    m_configError = false;
    auto idError = [this](const std::string& id) {
        // This only shows the id and sets the flag. Loading goes on with the next entry, and OnOK
        // ends the wizard afterwards.
        Box(this, id, "server id error!", Buttons::Ok, Icon::None);
        m_configError = true;
    };
    return m_page.Load(ModulePath("server.cfg"), g_localConfig, idError);
}

void CUpdateDlg::Step1() {
    ShowButtons({kIdNextStep, kIdMin, kIdClose});
    // The selection state as it stands: at start the first recent entry or the selected area's first place; after
    // "upstep" the player's last choice (a recommended entry is not reread as a place of the area).
    m_page.TakeSelection();
    PlaceWebView(m_web, 177, 142, 0, 0);
    // Step 2 makes OnPaint draw the server page and lets clicks reach it; the next OnOK opens the
    // update page.
    m_step = 2;
    Invalidate();
}

// Performs the action of the current step. Besides the "ok" and "next" buttons, OnInitDialog calls
// it for step 0 and the "upstep" command calls it after setting step 1.
void CUpdateDlg::OnOK() {
    switch (m_step) {
    case 0: {
        m_step = 1;
        // Stays empty when the download went to the file, so a filled string tells the code below
        // to parse it instead of server.cfg.
        std::string memory;
        bool fetched = DownloadOnce(m_settings.serverListUrl, ModulePath("server.cfg"), 0, &memory);
        int loaded;
        if (!fetched) {
            // No fresh list: an old one beside the updater still serves.
            if (LoadServerConfig() != 0) {
                Box(this, "The server is busy. Please try again later.", "Error", Buttons::Ok, Icon::None);
                EndDialog(kWizardCancel);
                return;
            }
            loaded = 0;
        } else if (!memory.empty()) {
            m_configError = false;
            loaded = m_page.LoadText(memory, g_localConfig, [this](const std::string& id) {
                Box(this, id, "server id error!", Buttons::Ok, Icon::None);
                m_configError = true;
            });
        } else {
            loaded = LoadServerConfig();
        }
        if (loaded != 0) {
            Box(this, "配置出错!", "Error", Buttons::Ok, Icon::None);
            EndDialog(kWizardCancel);
            return;
        }
        // The bad id has already been shown in its own box, so the wizard ends here without
        // another message.
        if (m_configError) {
            EndDialog(kWizardCancel);
            return;
        }
        Step1();
        return;
    }
    case 1:
        Step1();
        return;
    case 2: {
        platform::mfc::Region shape;
        if (platform::mfc::BitmapToRegion(m_skin.Get(kPicUpdateBackground).Bitmap(), RGB(0, 0, 255), 0, &shape))
            SetWindowRegion(shape);
        ShowButtons({kIdManualUpdate, kIdOk, kIdUpStep, kIdMin, kIdClose});
        if (!m_settings.launchPageUrl.empty()) {
            PlaceWebView(m_web, 108, 157, 648, 468);
            m_web.Navigate(m_settings.launchPageUrl);
        }
        m_settingsPath = ModulePath("Update.ini");
        SetTimer(kTimerConnect, 300);
        m_display = 0;
        // Both version fields start from the value stored in Update.ini. If that is empty,
        // ApplyVersionTexts fills them with the first version it is given.
        m_patchVersion = ProfileGetString(m_settingsPath, UpdateManager::kSection, UpdateManager::kKey);
        m_shownVersion = m_patchVersion;
        // OnCancel reads m_busy to tell the check from the patching that follows; UpdateInfoWorker
        // clears it when it posts a result. Setting m_finished to 0 keeps "ok" and "upstep"
        // without effect until an outcome is known.
        m_busy = true;
        m_finished = 0;
        m_step = 3;
        Invalidate();
        StartWorker([this] { VersionListWorker(); });
        return;
    }
    case 3:
        // With m_finished at 0 the button does nothing. 1 means that there was nothing to patch
        // and the line list arrived, so the wizard ends with kWizardOk; 2 means that patches were
        // applied, and the swap stub takes over.
        if (m_finished == 1) {
            Show(false);
            Cleanup();
            RememberSelectedServer();
            EndDialog(kWizardOk);
        } else if (m_finished == 2) {
            // The patch came from the chosen server: the restarted updater lists it among the recent ones.
            RememberSelectedServer();
            // The choice has to be on disk before the stub starts, because the restarted updater
            // does not share g_localConfig with this process. A failed write is only reported, and
            // the restart goes on.
            if (!g_localConfig.Save(ModulePath("local.cfg"))) std::fprintf(stderr, "local.cfg could not be written\n");
            StartSwapStub("swapstub.dll", platform::process::CurrentPid(), RestartArguments());
            Cleanup();
            EndDialog(kWizardCancel);
        }
        return;
    }
}

void CUpdateDlg::OnCommand(int id) {
    switch (id) {
    case kIdOk:
    case kIdNextStep:
        OnOK();
        break;
    case kIdCancel:
    case kIdClose:
        OnCancel();
        break;
    case kIdMin:
        Minimize();
        break;
    case kIdManualUpdate:
        OpenManualPage();
        break;
    case kIdUpStep:
        // Going back works only once m_finished is 1 or 2; during the check and the patching the
        // button is ignored.
        if (m_finished != 0) {
            // Step 1 rather than 0, so that OnOK shows the list already loaded and does not fetch
            // it again.
            m_step = 1;
            platform::mfc::Region shape;
            if (platform::mfc::BitmapToRegion(m_skin.Get(kPicServerBackground).Bitmap(), RGB(0, 0, 255), 0, &shape))
                SetWindowRegion(shape);
            // If it kept running, this timer would write the connected text over the next check as
            // soon as m_step is 3 again.
            KillTimer(kTimerFinal);
            OnOK();
        }
        break;
    }
}

void CUpdateDlg::OnCancel() {
    auto ask = [this] {
        return Box(this, GetStatusText("EXIT"), GetStatusText("caption"), Buttons::OkCancel, Icon::Question) == IDOK;
    };
    auto leave = [this] {
        Cleanup();
        EndDialog(kWizardCancel);
    };
    if (m_step != 3) {
        if (ask()) leave();
        return;
    }
    if (m_busy) {
        // Set before the question opens, because the check goes on behind it. If the check fails
        // in that time, UpdateInfoWorker sees the flag and records the failure in
        // m_failedMeanwhile instead of posting it.
        m_cancelAsked = true;
        if (ask()) {
            leave();
        } else if (m_failedMeanwhile) {
            // The player chose to stay, but the check had failed behind the question: the event
            // held back by the worker is posted now, so the failure is still reported.
            m_failedMeanwhile = false;
            PostMessage(kWorkerEventMessage, kEventCheckFailed, 0);
        } else {
            m_cancelAsked = false;
        }
        return;
    }
    // The patches are already applied, so closing starts the swap stub without asking, with the
    // same arguments as "ok".
    if (m_finished == 2) {
        StartSwapStub("swapstub.dll", platform::process::CurrentPid(), RestartArguments());
        leave();
    } else if (m_finished == 0) {
        if (m_patchRunning && ask()) leave();
    } else if (ask()) {
        leave();
    }
}

std::vector<std::string> CUpdateDlg::RestartArguments() const {
    // The restarted dialog needs no arguments but the version reached, which stops a patch that will not stick.
    std::string reached = m_engine.TargetVersion();
    return reached.empty() ? std::vector<std::string>{} : std::vector<std::string>{"-after", reached};
}

// Stops the timers and the line connection and removes bin.zip. It does not wait for workers:
// cancelling the engine and joining the threads is left to the destructor, so a worker can still
// be running when this returns.
void CUpdateDlg::Cleanup() {
    KillTimer(kTimerConnect);
    KillTimer(kTimerPatch);
    KillTimer(kTimerFinal);
    m_lineList.Abort();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    platform::files::RemoveEntry(ModulePath("bin.zip"));
}

void CUpdateDlg::RememberSelectedServer() {
    // RecentIds receives this array as a bare pointer and expects ServerPage::kListSize (4)
    // places, so kRecentCount must not be smaller; the compiler does not check it.
    int32_t shown[LocalConfig::kRecentCount];
    m_page.RecentIds(shown);
    RememberServer(g_localConfig, shown, g_selectedServer.id);
}

void CUpdateDlg::OpenManualPage() {
    if (m_settings.manualPatchUrl.empty()) return;
    // A run without a user prints the address to stderr instead of opening it.
    if (platform::win32::NonInteractive()) {
        std::fprintf(stderr, "[manual patch page] %s\n", m_settings.manualPatchUrl.c_str());
        return;
    }
    platform::process::OpenLink(m_settings.manualPatchUrl);
}

// The common end for failure events. The box comes first, so the player has read the reason before
// the manual page opens; with no manual address set, that step does nothing.
void CUpdateDlg::FailWith(const std::string& text) {
    Box(this, text, GetStatusText("caption"), Buttons::Ok, Icon::Error);
    Cleanup();
    OpenManualPage();
    EndDialog(kWizardError);
}

// Workers: each ends after posting its event.

void CUpdateDlg::VersionListWorker() {
    // The version list is the first file written into the installation: before it, the updater's own places must
    // be plain files, or the run stops without changing anything.
    if (!OwnFilesArePlain(ModulePath(""), &m_linkFault)) {
        // The check gets m_linkFault before this post, and the dialog thread reads it only when
        // handling the event, so the two threads do not use it at the same time.
        PostMessage(kWorkerEventMessage, kEventLinkInPlace, 0);
        return;
    }
    // Passing m_closing lets the destructor break off the start retries, which could otherwise
    // hold up its join for the full retry time.
    bool ok =
        DownloadOnce(g_selectedUpdateAddress, ModulePath("version.txt"), versionListRetrySeconds, nullptr, &m_closing);
    PostMessage(kWorkerEventMessage, ok ? kEventVersionList : kEventStepFailed, 0);
}

void CUpdateDlg::UpdateInfoWorker() {
    if (m_engine.GetUpdateInfo(m_settingsPath, this)) {
        // The flags change before the event is posted, so its handler already finds the check
        // marked as over. Success is posted even while the cancel question is open; only a failure
        // is held back.
        m_busy = false;
        m_cancelAsked = false;
        PostMessage(kWorkerEventMessage, kEventPatchList, 0);
    } else if (m_cancelAsked) {
        // No event here: OnCancel is still waiting for an answer and posts the failure itself if
        // the player stays.
        m_failedMeanwhile = true;
        m_cancelAsked = false;
    } else {
        m_busy = false;
        PostMessage(kWorkerEventMessage, kEventCheckFailed, 0);
    }
}

void CUpdateDlg::PatchWorker() {
    bool ok = m_engine.DownloadAllPatches() != 0;
    PostMessage(kWorkerEventMessage, ok ? kEventPatchesApplied : kEventPatchFailed, 0);
    // Timers belong to the dialog thread, so the worker sends this there instead of calling
    // KillTimer itself.
    PostTask([this] { KillTimer(kTimerPatch); });
}

void CUpdateDlg::LineListWorker() {
    // Address and port are read once, so both tries go to the same server even if g_selectedServer
    // changes in between.
    std::string address = g_selectedServer.lineAddress;
    uint16_t port = g_selectedServer.linePort;
    for (int attempt = 0; attempt < 2 && !m_closing; ++attempt) {
        int code = m_lineList.Fetch(address, port);
        if (code == 0) {
            PostMessage(kWorkerEventMessage, kEventLineList, 0);
            return;
        }
        UpdaterDebug("line list %s:%u: failed with %d\n", address.c_str(), port, code);
    }
    PostMessage(kWorkerEventMessage, kEventStepFailed, 0);
}

void CUpdateDlg::OnMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
    if (message == kWorkerEventMessage) OnWorkerEvent(static_cast<int>(wParam));
}

// Runs on the dialog thread, so it may draw, open boxes and set timers. An event leads to the next
// worker, to a final state in m_finished or to the end of the dialog; m_events keeps the codes in
// the order they were handled.
void CUpdateDlg::OnWorkerEvent(int code) {
    m_events.push_back(code);
    switch (code) {
    case kEventStepFailed:
        FailWith(GetStatusText("WRITE_DOOR_ERROR"));
        break;
    case kEventCheckFailed:
        FailWith(GetStatusText("CONNECT_FTP_ERROR"));
        break;
    case kEventLinkInPlace:
        FailWith(FormatStatusText("LINK_IN_GAME_FOLDER", m_linkFault));
        break;
    case kEventPatchFailed:
        UpdaterDebug("patches: %s\n", m_engine.FailureDetail().c_str());
        FailWith(m_engine.FailureText());
        break;
    case kEventVersionList:
        m_statusText = GetStatusText("GET_UPDATE_INFO");
        StartWorker([this] { UpdateInfoWorker(); });
        break;
    case kEventPatchList:
        if (m_engine.PatchCount() > 0) {
            // Checked before PatchWorker starts, so a running client ends the wizard before a
            // patch is downloaded.
            if (IsClientRunning(ModulePath("main.exe"))) {
                Box(this, GetStatusText("PROCESS_EXIT"), GetStatusText("caption"), Buttons::Ok, Icon::Error);
                Cleanup();
                EndDialog(kWizardCancel);
                return;
            }
            // The counters are set up before the worker starts, because the tasks from its
            // listener calls add to them and DrawProgress divides by m_totalSize.
            m_patchCount = m_engine.PatchCount();
            m_patchNumber = 0;
            m_currentBytes = 0;
            m_totalSize = m_engine.TotalSize();
            m_finishedBytes = 0;
            StartWorker([this] { PatchWorker(); });
        } else if (g_selectedServer.state != 0) {
            StartWorker([this] { LineListWorker(); });
        } else {
            Box(this, GetStatusText("WRITE_FTP_ERROR"), GetStatusText("caption"), Buttons::Ok, Icon::Error);
            Cleanup();
        }
        break;
    case kEventPatchesApplied:
        if (m_engine.GetSelfUpdateState().replaceUpdater) {
            StartSwapStub("swapstub.dll", platform::process::CurrentPid(), RestartArguments());
            break;
        }
        // Which timer runs depends on whether a patch has begun: the first OnPatchStart replaces
        // kTimerConnect with kTimerPatch and sets m_display to 2.
        KillTimer(m_display == 2 ? kTimerPatch : kTimerConnect);
        SetTimer(kTimerFinal, 300);
        m_display = 3;
        // The download's size plate goes with the download: the page's own panel has none.
        BackBuffer().CopyPicture(m_skin.Get(kPicUpdateBackground), 300, 628, 337, 39, 300, 628);
        DrawVersionTexts(BackBuffer());
        DrawFinishedBars(BackBuffer());
        Refresh();
        m_finished = 2;
        break;
    case kEventLineList:
        if (m_engine.GetSelfUpdateState().replaceUpdater) {
            // The design lets the client start at once when only the updater is behind.
            Cleanup();
            RememberSelectedServer();
            EndDialog(kWizardOk);
            break;
        }
        KillTimer(m_display == 2 ? kTimerPatch : kTimerConnect);
        SetTimer(kTimerFinal, 300);
        m_display = 3;
        m_finished = 1;
        DrawFinishedBars(BackBuffer());
        Refresh();
        break;
    }
}

std::string CUpdateDlg::ConnectText(int dots) {
    return GetStatusText("CONNECT") + std::string(dots, '.');
}

// Keeps the text in m_statusLine so that OnPaint can draw it again. The restored strip is 296 -
// 108 = 188 pixels wide: it wipes the previous text but stops short of the size text at x 300.
void CUpdateDlg::DrawStatus(const std::string& text) {
    m_statusLine = text;
    BackBuffer().CopyPicture(m_skin.Get(kPicProgressPanel), 108, 628, kStatusRight - 108, 39, 0, 0);
    DrawStatusText(BackBuffer(), text);
    Refresh();
}

void CUpdateDlg::OnTimer(uintptr_t id) {
    // A tick that arrives after the player went back must not draw on the server page.
    if (m_step != 3) return;
    if (id == kTimerConnect) {
        DrawStatus(ConnectText(m_dots));
        // The dots run through 0, 1, 2, 3 and back to 0, one step per tick of 300 ms.
        m_dots = m_dots == 3 ? 0 : m_dots + 1;
    } else if (id == kTimerPatch) {
        // m_patchRunning is true only from the start of a patch to its end, so between patches the
        // last line stays as it is.
        if (!m_patchRunning) return;
        DrawStatus(m_patchVersion + GetStatusText("UPDATES") + std::string(m_dots, '.'));
        m_dots = m_dots == 3 ? 0 : m_dots + 1;
    } else if (id == kTimerFinal) {
        m_shownVersion = m_patchVersion;
        BackBuffer().CopyPicture(m_skin.Get(kPicUpdateBackground), 108, 628, 529, 78, 108, 628);
        m_statusLine = GetStatusText("CONNECTED");
        DrawStatusText(BackBuffer(), m_statusLine);
        DrawFinishedBars(BackBuffer());
        // Given the current m_patchVersion, this changes neither version field; it is called to
        // redraw the texts and refresh the window.
        ApplyVersionTexts(m_patchVersion);
    }
}

std::string CUpdateDlg::SizeText(int64_t finishedBytes, int64_t currentBytes, int64_t patchSize) {
    char text[64];
    // The unit follows the bytes of the whole run, while the figures are those of the current
    // patch. With nothing finished, 500 of 900 gives "500/900"; with 2048 bytes finished, 500 of
    // 90000 gives "0KB/87KB", as the division rounds down.
    if (finishedBytes + currentBytes <= 1024)
        std::snprintf(text, sizeof text, "%lld/%lld", static_cast<long long>(currentBytes),
                      static_cast<long long>(patchSize));
    else
        std::snprintf(text, sizeof text, "%lldKB/%lldKB", static_cast<long long>(currentBytes / 1024),
                      static_cast<long long>(patchSize / 1024));
    return text;
}

// Copies from x 392 of the panel picture because the panel's left edge is at 108 and the strip
// starts at 500; moving one means changing the other.
void CUpdateDlg::DrawVersionTexts(platform::mfc::Canvas& canvas) {
    // Only the texts' own strip is restored: the status line may run into the panel's middle.
    canvas.CopyPicture(m_skin.Get(kPicProgressPanel), 500, 628, 137, 39, 392, 0);
    canvas.TextOut(506, 626, m_shownVersion, kWhiteText);
    // Until a patch starts, the target is the version listed for the chosen server. Afterwards it
    // is the engine's, with the listed one as fallback when the engine has none.
    std::string target = m_display == 2 || m_display == 3 ? m_engine.TargetVersion() : g_selectedServer.version;
    if (target.empty()) target = g_selectedServer.version;
    canvas.TextOut(506, 645, target, kWhiteText);
}

// Both bars at their full 510 pixels, whatever the counters say; a run without patches has no byte
// counts to draw from.
void CUpdateDlg::DrawFinishedBars(platform::mfc::Canvas& canvas) {
    canvas.DrawPicture(m_skin.Get(kPicBarCurrent), 119, 670, 510, 9);
    canvas.DrawPicture(m_skin.Get(kPicBarAll), 119, 690, 510, 9);
}

void CUpdateDlg::DrawProgress(platform::mfc::Canvas& canvas, int percent) {
    const auto& panel = m_skin.Get(kPicProgressPanel);
    // Two copies restore everything except the upper left part, where the status text stands;
    // DrawStatus and OnPaint look after that area.
    canvas.CopyPicture(panel, 108, 667, 529, 39, 0, 39);
    canvas.CopyPicture(panel, 300, 628, 337, 39, 192, 0);
    canvas.DrawPicture(m_skin.Get(kPicBarCurrent), 119, 670, static_cast<int>(percent * 5.1), 9);
    // Without a known total the second bar is left out, which also avoids a division by zero. With
    // 200 bytes finished, 50 current and a total of 1000 it is 250 * 510 / 1000 = 127 pixels long.
    if (m_totalSize > 0)
        canvas.DrawPicture(m_skin.Get(kPicBarAll), 119, 690,
                           static_cast<int>((m_finishedBytes + m_currentBytes) * 510 / m_totalSize), 9);
    // m_patchNumber counts the patches done, so while one is running it is that patch's index,
    // starting from 0.
    int64_t patchSize = m_engine.PatchSize(m_patchNumber);
    canvas.TextOut(300, 648, SizeText(m_finishedBytes, m_currentBytes, patchSize), kSizeText);
    canvas.TextOut(506, 626, m_shownVersion, kWhiteText);
    canvas.TextOut(506, 645, m_engine.TargetVersion(), kWhiteText);
}

// Rebuilds the page from the stored state. Timers and listener tasks draw directly into the back
// buffer, so what they show survives a repaint only if it is also kept in a field, as with
// m_statusLine, m_display and m_percent.
void CUpdateDlg::OnPaint(platform::mfc::Canvas& canvas) {
    canvas.Clear();
    if (m_step == 2) {
        canvas.DrawPicture(m_skin.Get(kPicServerBackground), 0, 0);
        m_page.Draw(canvas, m_skin);
    } else if (m_step == 3) {
        canvas.DrawPicture(m_skin.Get(kPicUpdateBackground), 0, 0);
        if (m_display == 2)
            DrawProgress(canvas, m_percent);
        else
            DrawVersionTexts(canvas);
        if (m_display == 3) DrawFinishedBars(canvas);
        if (!m_statusLine.empty()) {
            canvas.CopyPicture(m_skin.Get(kPicProgressPanel), 108, 628, kStatusRight - 108, 39, 0, 0);
            DrawStatusText(canvas, m_statusLine);
        }
    }
}

// Only the shown page takes clicks: on the update page its places are not there to be hit.
bool CUpdateDlg::OnLButtonDown(int x, int y) {
    if (m_step != 2 || !m_page.Hit(x, y)) return false;
    Invalidate();
    return true;
}

void CUpdateDlg::OnLButtonUp(int x, int y) {
    // The release point is tested again, so pressing on one entry and letting go over another
    // takes the second. The press alone only moves the highlight.
    if (m_step != 2 || !m_page.Hit(x, y)) return;
    m_page.TakeSelection();
    Invalidate();
}

// Listener operations: the engine calls them on its worker; their drawing and timers belong to the dialog thread.

void CUpdateDlg::SetVersionTexts(const std::string& v) {
    // The string is captured by value, since the task may run after the engine's own string is
    // gone.
    PostTask([this, v] { ApplyVersionTexts(v); });
}

// Keeps m_shownVersion one version behind m_patchVersion, so the upper text names the version
// before the one being applied. From 1 and 1, a call with 2 leaves 1 shown and sets m_patchVersion
// to 2; a call with 3 then shows 2.
void CUpdateDlg::ApplyVersionTexts(const std::string& v) {
    if (m_shownVersion.empty()) {
        m_patchVersion = m_shownVersion = v;
    } else if (v != m_patchVersion && m_shownVersion != m_patchVersion) {
        m_shownVersion = m_patchVersion;
    }
    m_patchVersion = v;
    if (m_display == 2)
        DrawProgress(BackBuffer(), m_percent);
    else
        DrawVersionTexts(BackBuffer());
    Refresh();
}

void CUpdateDlg::OnPatchStart(const std::string& version, const std::string& url) {
    PostTask([this] {
        // Only the first patch switches the display and the timers; later ones find m_display at 2
        // and just reset the bar.
        if (m_display != 2) {
            KillTimer(kTimerConnect);
            SetTimer(kTimerPatch, 300);
            m_display = 2;
        }
        m_currentBytes = 0;
        m_percent = 0;
        DrawProgress(BackBuffer(), 0);
        Refresh();
        m_patchRunning = true;
    });
}

void CUpdateDlg::OnProgress(int64_t total, int64_t done) {
    std::lock_guard<std::mutex> guard(m_progressLock);
    m_progressTotal = total;
    m_progressDone = done;
    // With a task already waiting, a call only overwrites the stored figures. However often the
    // engine reports, at most one progress task is queued, and it draws the newest values.
    if (m_progressPosted) return;
    m_progressPosted = true;
    PostTask([this] {
        int64_t total, done;
        {
            std::lock_guard<std::mutex> guard(m_progressLock);
            total = m_progressTotal;
            done = m_progressDone;
            // Cleared under the same lock as the read: a report arriving after this queues a new
            // task, so its figures are not lost.
            m_progressPosted = false;
        }
        m_currentBytes = done;
        // A total of 0 counts as 0 percent instead of dividing by zero; 300 of 1200 gives 25. The
        // cap below covers a count that runs past the total.
        m_percent = total > 0 ? static_cast<int>(done / (total * 0.01)) : 0;
        if (m_percent > 100) m_percent = 100;
        DrawProgress(BackBuffer(), m_percent);
        Refresh();
    });
}

void CUpdateDlg::OnPatchDone(int64_t size) {
    PostTask([this, size] {
        ++m_patchNumber;
        // The patch's bytes move from the current to the finished count within one task, so no
        // repaint sees them counted twice or missing.
        m_finishedBytes += size;
        m_currentBytes = 0;
        m_percent = 100;
        DrawProgress(BackBuffer(), 100);
        Refresh();
        m_patchRunning = false;
    });
}

// Returns -1 when the GUI cannot start, otherwise the code given to EndDialog. The dialog is
// destroyed on the way out, so the caller gets the result only after the workers have been joined.
int RunDialogWizard() {
    if (!platform::mfc::InitGui()) return -1;
    CUpdateDlg dialog(WizardSettings::FromFile(ModulePath("Update.ini")));
    return dialog.DoModal();
}
