/*
 * Turns Windows-style file names into paths beside the running program, and lists, counts and
 * starts processes. ModulePath is the centre: it takes the folder from the override or from the
 * executable's own path, and StartSwapStub uses it for both the program and the folder. The
 * override is the one piece of changing state, and a mutex guards it.
 */
#include "updater/ModulePath.h"

#include "platform/files/FileResolver.h"
#include "platform/files/LinkSafe.h"
#include "platform/process/Process.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;

namespace {

std::mutex g_folderMutex;
std::string g_folderOverride;

std::string ModuleFolder() {
    {
        std::lock_guard<std::mutex> lock(g_folderMutex);
        if (!g_folderOverride.empty()) return g_folderOverride;
    }
    std::string exe = platform::process::CurrentExecutablePath();
    if (exe.empty()) return {};
    // Keeps the trailing "/". Without any "/" rfind gives npos, npos + 1 wraps to 0, and the
    // folder comes out empty, which ModulePath reports as an empty path.
    return exe.substr(0, exe.rfind('/') + 1);
}

// Only the text is lowered, so the suffix must be given in lower case.
bool EndsWithNoCase(const std::string& text, const char* suffix) {
    size_t n = std::char_traits<char>::length(suffix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i]) return false;
    return true;
}

} // namespace

void SetModuleFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_folderMutex);
    g_folderOverride = folder;
    // An empty folder gets no "/", since ModuleFolder takes an empty override as none.
    if (!g_folderOverride.empty() && g_folderOverride.back() != '/') g_folderOverride += '/';
}

std::string ModulePath(const std::string& fileName) {
    std::string folder = ModuleFolder();
    if (folder.empty()) return {};
    std::string name = fileName;
    for (char& c : name)
        if (c == '\\') c = '/';
    if (name.empty()) return folder;
    size_t slash = name.rfind('/');
    std::string dir = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (EndsWithNoCase(base, ".exe")) {
        base.resize(base.size() - 4);
    } else if (EndsWithNoCase(base, ".dll")) {
        base.resize(base.size() - 4);
        // "Data\Foo.dll" is tried as "Data/libFoo.so" first; when that does not exist, the name
        // falls through to the program "Data/Foo".
        std::string library = platform::files::Resolve(folder + dir + "lib" + base + ".so");
        if (fs::exists(library)) return library;
    }
    return platform::files::Resolve(folder + dir + base);
}

std::vector<std::pair<int, std::string>> CountProcesses() {
    std::vector<std::pair<int, std::string>> list;
    for (const auto& e : platform::process::ListProcesses()) {
        if (e.executable.empty()) continue;
        // At most 259 characters of a path are kept.
        list.emplace_back(e.pid, e.executable.substr(0, 259));
    }
    return list;
}

int CountUpdaterInstances(const std::string& path) {
    return static_cast<int>(platform::process::FindProcessesByExecutable(path, true).size());
}

bool IsClientRunning(const std::string& path) {
    return CountUpdaterInstances(path) > 0;
}

bool StartSwapStub(const std::string& fileName, int processId, const std::vector<std::string>& restartArguments) {
    std::string program = ModulePath(fileName);
    if (program.empty()) return false;
    // The process id must stay first, with the restart arguments after it in their given order.
    std::vector<std::string> arguments = {std::to_string(processId)};
    arguments.insert(arguments.end(), restartArguments.begin(), restartArguments.end());
    return platform::process::Spawn(program, arguments, ModulePath("")) != platform::process::kNoProcess;
}

int RemoveDirectoryTree(const std::string& path) {
    // A link in the folder's place, or anywhere below it, goes as a link: nothing outside is reached.
    if (platform::files::KindAt(path) != platform::files::Kind::Folder) return 0;
    return platform::files::RemoveTree(path) ? 1 : 0;
}

void UpdaterDebug(const char* format, ...) {
    // The environment is read once, at the first call; setting the variable later in the run
    // changes nothing.
    static const bool enabled = std::getenv("SUNHOLLOW_UPDATER_DEBUG") != nullptr;
    if (!enabled) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}
