/*
 * Runs an update from the console and reduces it to one outcome code. ParseCommandLine fills the
 * options, and RunCommandLineWizard takes them through fixed stages: check the installation, fetch
 * the version list, let UpdateManager find what is due, then either patch and hand over to
 * swapstub, or enter one game server in the global line table. A stage that fails prints to stderr
 * and returns at once, so later stages can rely on the earlier ones.
 */
#include "updater/CommandLineRun.h"

#include "updater/IniFile.h"
#include "updater/ModulePath.h"
#include "updater/StatusText.h"
#include "updater/UpdateApp.h"
#include "updater/UpdateManager.h"
#include "platform/http/Connection.h"
#include "platform/process/Process.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

class ProgressLine : public IUpdateListener {
public:
    explicit ProgressLine(bool quiet) : m_quiet(quiet) {}

    void SetVersionTexts(const std::string& version) override { m_version = version; }
    void OnPatchStart(const std::string& version, const std::string& url) override {
        m_began = std::chrono::steady_clock::now();
        if (!m_quiet) std::printf("%s %s\n", GetStatusText("UPDATE_VERSION").c_str(), version.c_str());
    }
    void OnProgress(int64_t total, int64_t done) override {
        // The percentage below divides by the total, so a total of zero or less must not get past
        // this line.
        if (m_quiet || total <= 0) return;
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_began).count();
        double rate = seconds > 0 ? done / seconds / 1024.0 : 0.0;
        // Integer division rounds the percentage down: 1999 of 2000 bytes gives 199900 / 2000 =
        // 99. The carriage return redraws the same line, and the trailing blanks cover what a
        // slightly longer earlier text left behind.
        std::printf("\r  %3d%%  %lld/%lld bytes  %.0f KB/s   ", static_cast<int>(done * 100 / total),
                    static_cast<long long>(done), static_cast<long long>(total), rate);
        // The text ends without a newline, so a line-buffered stdout would hold it back without
        // this flush.
        std::fflush(stdout);
    }
    void OnPatchDone(int64_t size) override {
        if (!m_quiet) std::printf("\n");
    }

private:
    bool m_quiet;
    std::string m_version;
    std::chrono::steady_clock::time_point m_began = std::chrono::steady_clock::now();
};

void ShowError(const char* key) {
    std::fprintf(stderr, "%s: %s\n", GetStatusText("caption").c_str(), GetStatusText(key).c_str());
}

// The version list is fetched twice at most, each start retried for up to 15 seconds.
bool FetchVersionList(const std::string& url) {
    ResumableDownload download;
    std::string target = ModulePath("version.txt");
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto began = std::chrono::steady_clock::now();
        int started;
        // Start returns 0 on success. The clock is compared only after a failed start, so an
        // attempt makes at least one start, and a start already under way is not cut off by the
        // limit.
        while ((started = download.Start(url, target, nullptr, 4)) != 0 &&
               std::chrono::steady_clock::now() - began < std::chrono::seconds(15)) {
            download.Close();
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        if (started != 0) continue;
        int waited = download.Wait();
        bool inMemory = download.IsInMemory();
        download.Close();
        // A finished wait is not enough: a download that reports itself as in memory counts as
        // failed and uses up the attempt.
        if (waited == 0 && !inMemory) return true;
    }
    return false;
}

} // namespace

bool ParseCommandLine(int argc, char** argv, CommandLineOptions* options, std::string* message) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument, whatever it looks like, and moves the loop index past it. At
        // the end of the line it returns false and leaves both the index and the target untouched.
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string port;
        // Handled before commandLineRun is set and before anything is copied to restartArguments,
        // so -after alone does not select the windowless run and is not passed on twice. Without a
        // value it falls through and ends in the usage message.
        if (a == "-after" && value(&options->appliedBeforeRestart)) continue;
        options->commandLineRun = true;
        // Remembers where the option itself stands, since reading its value moves i.
        const size_t first = static_cast<size_t>(i);
        bool known = true;
        // An option whose value is missing fails its condition, drops through the chain and is
        // treated like an unknown one.
        if (a == "-url" && value(&options->versionListUrl)) {
        } else if (a == "-ip" && value(&options->gameIp)) {
        } else if (a == "-port" && value(&port)) {
            // Text that is no number becomes 0, which RunCommandLineWizard refuses when a game
            // server is given.
            options->gamePort = std::atoi(port.c_str());
        } else if (a == "-quiet") {
            options->quiet = true;
        } else {
            known = false;
        }
        if (known) {
            // Copies the option with its value: for "-port 5000" at index 3, first is 3 and i is
            // 4, so elements 3 and 4 are taken; "-quiet" copies one.
            options->restartArguments.insert(options->restartArguments.end(), argv + first, argv + i + 1);
            continue;
        }
        *message = "usage: update [-url <version list address>] [-ip <game server> -port <port>] [-quiet]";
        return false;
    }
    if (options->versionListUrl.empty())
        options->versionListUrl = ProfileGetString(ModulePath("Update.ini"), "Updater", "VersionListUrl");
    return true;
}

int RunCommandLineWizard(const CommandLineOptions& options) {
    if (options.versionListUrl.empty()) {
        std::fprintf(stderr, "update: no version list address (-url, or VersionListUrl in Update.ini)\n");
        return kWizardError;
    }
    if (!options.quiet) std::printf("%s\n", GetStatusText("CONNECT").c_str());
    // The version list is the first file written into the installation: before it, the updater's own places must
    // be plain files, or the run stops without changing anything.
    std::string fault;
    if (!OwnFilesArePlain(ModulePath(""), &fault)) {
        std::fprintf(stderr, "%s: %s\n", GetStatusText("caption").c_str(),
                     FormatStatusText("LINK_IN_GAME_FOLDER", fault).c_str());
        return kWizardError;
    }
    if (!FetchVersionList(options.versionListUrl)) {
        ShowError("WRITE_DOOR_ERROR");
        return kWizardError;
    }
    ProgressLine progress(options.quiet);
    UpdateManager engine;
    engine.SetAppliedBeforeRestart(options.appliedBeforeRestart);
    std::string settings = ModulePath("Update.ini");
    if (!engine.GetUpdateInfo(settings, &progress)) {
        ShowError("CONNECT_FTP_ERROR");
        return kWizardError;
    }
    if (engine.PatchCount() > 0) {
        // Asked only when patches are due, and before any of them is downloaded; a running client
        // ends the run as cancelled.
        if (IsClientRunning(ModulePath("main.exe"))) {
            ShowError("PROCESS_EXIT");
            return kWizardCancel;
        }
        if (!engine.DownloadAllPatches()) {
            std::fprintf(stderr, "%s: %s\n", GetStatusText("caption").c_str(), engine.FailureText().c_str());
            std::fprintf(stderr, "update: %s\n", engine.FailureDetail().c_str());
            return kWizardError;
        }
        // Patches applied: swapstub replaces this program (when a new one came) and starts it again.
        if (!options.quiet) std::printf("%s\n", GetStatusText("CONNECTED").c_str());
        // The restarted updater is told the whole command line again, and what this run reached.
        std::vector<std::string> restart = options.restartArguments;
        // restartArguments never holds -after, so the new command line carries exactly one such
        // pair, however many restarts follow each other.
        restart.insert(restart.end(), {"-after", engine.TargetVersion()});
        if (!StartSwapStub("swapstub.dll", platform::process::CurrentPid(), restart)) {
            std::fprintf(stderr, "update: swapstub could not be started\n");
            return kWizardError;
        }
        // Cancel here also follows a successful update: this run must not start the client, as the
        // restarted updater takes over.
        return kWizardCancel;
    }
    if (engine.GetSelfUpdateState().replaceUpdater) {
        // Nothing to patch but this program is behind: the client still starts.
        UpdaterDebug("the updater itself is behind the published version\n");
    }
    if (!options.quiet) std::printf("%s\n", GetStatusText("CONNECTED").c_str());
    if (options.gameIp.empty()) return kWizardCancel; // up to date; no server line to start the client with
    uint32_t address = 0;
    // The port is checked here rather than while parsing, so -ip without -port arrives with the
    // default 0 and is refused.
    if (!platform::http::ResolveIpv4(options.gameIp, &address) || options.gamePort <= 0 || options.gamePort > 65535) {
        std::fprintf(stderr, "update: bad game server address %s:%d\n", options.gameIp.c_str(), options.gamePort);
        return kWizardError;
    }
    LineRecord line{};
    // Bounded by the size of the field: a longer host name is cut and still ends in a zero byte.
    std::snprintf(line.name, sizeof line.name, "%s", options.gameIp.c_str());
    line.address = address;
    line.port = options.gamePort;
    // The entry is written first and the count then set to 1, so this server is the only line
    // counted in the table.
    g_lineTable[0] = line;
    g_lineCount = 1;
    return kWizardOk;
}
