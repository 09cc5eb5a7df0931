// The program swapstub: waits for the updater to end (ending it when it does not), copies the new updater that a
// patch delivered over the old one, removes the transfer folder and starts the updater again with the arguments
// that follow the process id.
#include "updater/ModulePath.h"
#include "platform/files/LinkSafe.h"
#include "platform/process/Process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr const char* kTransferFolder = "A984E80F_A796_457F_A0A5_271637C3ED63";

bool SamePathNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Copied beside the target and renamed over it, so that the old program is replaced in one step (and a running
// copy, which Linux would refuse to overwrite, is no obstacle). The transfer folder, the new program and the target
// are taken only as plain folders and files of the installation: a link in any of these places is not followed.
bool ReplaceFile(const std::string& folder, const std::string& source, const std::string& target, int* errorCode) {
    namespace disk = platform::files;
    if (disk::KindAt(folder) != disk::Kind::Folder || disk::KindAt(source) != disk::Kind::File) {
        *errorCode = ELOOP;
        return false;
    }
    if (!disk::ReplaceFileFrom(target, source, 0755)) {
        *errorCode = errno ? errno : ENOENT;
        return false;
    }
    return true;
}

int EnvironmentMs(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text ? std::max(0, std::atoi(text)) : fallback;
}

} // namespace

int main(int argc, char** argv) {
    const int pid = argc > 1 ? std::atoi(argv[1]) : 0;
    // The pauses can be shortened for tests.
    const int waitMs = EnvironmentMs("SUNHOLLOW_SWAPSTUB_WAIT_MS", 10000);
    const int delayMs = EnvironmentMs("SUNHOLLOW_SWAPSTUB_DELAY_MS", 5000);
    const std::string target = ModulePath("update.exe");
    const std::string transfer = ModulePath(kTransferFolder);
    const std::string source = ModulePath(std::string(kTransferFolder) + "\\update.exe");

    if (pid > 0) {
        // Only the updater is ever waited for or ended: an id that now names another process is left alone.
        std::string running = platform::process::ExecutablePathOf(pid);
        if (!running.empty() && SamePathNoCase(running, target)) {
            if (!platform::process::WaitForExit(pid, waitMs)) {
                platform::process::Terminate(pid);
                platform::process::WaitForExit(pid, 5000);
            }
        } else if (!running.empty()) {
            UpdaterDebug("process %d runs %s, not the updater; left alone\n", pid, running.c_str());
        }
    }

    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));

    int errorCode = 0;
    if (ReplaceFile(transfer, source, target, &errorCode))
        UpdaterDebug("copy file succeed!\n");
    else
        UpdaterDebug("copy file failed error code is %d.\n", errorCode);
    platform::files::RemoveTree(transfer); // a link in its place goes as a link, never what it leads to

    // What follows the id is the updater's own command line, so that the restarted run finishes what was asked.
    const std::vector<std::string> restartArguments(argv + std::min(argc, 2), argv + argc);
    if (pid != -1 && platform::process::Spawn(target, restartArguments, "") == platform::process::kNoProcess) {
        std::fprintf(stderr, "swapstub: %s could not be started: %s\n", target.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}
