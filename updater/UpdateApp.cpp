/*
 * Takes the updater from start to client launch through a chain of checks, where each failure sets
 * its own exit code from 1 to 5. InitInstance looks for another copy, loads the local record, runs
 * the wizard, saves the record and passes the first entry of the line table to StartClient. The
 * table must be filled by then, as the code here only reads it.
 */
#include "updater/UpdateApp.h"

#include "updater/LocalConfig.h"
#include "updater/ModulePath.h"
#include "updater/StatusText.h"
#include "platform/http/Connection.h"
#include "platform/process/Process.h"

#include <cstdio>
#include <cstring>

LineRecord g_lineTable[kMaxLines] = {};
// Below 1, InitInstance refuses to start the client.
int g_lineCount = 0;

namespace {

void ShowOnStandardError(const std::string& text, const std::string& caption) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

} // namespace

bool StartClient(const LineRecord& line, const std::function<void(const std::string&, const std::string&)>& showError) {
    std::string program = ModulePath("main.exe");
    std::string address = platform::http::DottedAddress(line.address);
    platform::process::Pid pid =
        program.empty()
            ? platform::process::kNoProcess
            : platform::process::Spawn(program, {"-ip", address, "-port", std::to_string(line.port)}, ModulePath(""));
    if (pid == platform::process::kNoProcess) {
        // An empty showError falls back to standard error, since calling an empty std::function
        // would throw.
        std::string text = "The game client could not be started: " + program + ": " + std::strerror(errno);
        (showError ? showError : ShowOnStandardError)(text, GetStatusText("caption"));
        return false;
    }
    return true;
}

bool CUpdateApp::InitInstance() {
    auto showError = m_showError ? m_showError : ShowOnStandardError;
    std::string self = platform::process::CurrentExecutablePath();
    if (CountUpdaterInstances(self) >= 2) {
        showError(GetStatusText("UPDATER_RUNNING"), GetStatusText("caption"));
        m_exitCode = 1;
        return false;
    }
    // Beside the program, whatever the current folder of the one who started it.
    const std::string localRecord = ModulePath("local.cfg");
    if (g_localConfig.Load(localRecord)) {
        g_selectedServerId = g_localConfig.RecentId(0);
    } else {
        // A failed load does not end the run: it goes on with defaults and server 0.
        g_localConfig.SetDefaults();
        g_selectedServerId = 0;
    }

    // Without a wizard the run counts as cancelled: exit code 0, nothing saved and no client
    // started.
    int answer = m_runWizard ? m_runWizard() : kWizardCancel;
    if (answer != kWizardOk) {
        m_exitCode = answer == kWizardError ? 2 : 0;
        return false;
    }
    // Saving comes before the launch, so a failed save ends the run without starting the client.
    if (!g_localConfig.Save(localRecord)) {
        m_exitCode = 3;
        return false;
    }
    if (g_lineCount < 1) {
        showError("No game server line is known; the client is not started.", GetStatusText("caption"));
        m_exitCode = 4;
        return false;
    }
    m_exitCode = StartClient(g_lineTable[0], showError) ? 0 : 5;
    return false;
}
