/*
 * Turns names written with either kind of slash, and in another letter case, into the names found
 * on a case-sensitive disk. Resolve normalises the name, takes it as it stands when that exists,
 * and otherwise rebuilds it segment by segment from folder listings; Open and Exists go through
 * it. ModuleFile stays apart from that search: it builds its path from ProgramFolder and the
 * extension, keeping the letter case it was given.
 */
#include "platform/files/FileResolver.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace platform::files {
namespace {

bool PathExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::string Normalise(const std::string& path) {
    std::string out = path;
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

// The entry of folder whose name equals name ignoring case; empty when none.
std::string FindInFolder(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string found;
    while (dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

} // namespace

std::string Resolve(const std::string& path) {
    std::string normal = Normalise(path);
    if (normal.empty() || PathExists(normal)) return normal;
    // Empty pieces are kept here and skipped below: "/Data/a.txt" gives "", "Data" and "a.txt",
    // and a trailing slash leaves an empty last piece.
    std::vector<std::string> parts;
    size_t start = 0;
    bool absolute = normal[0] == '/';
    while (start <= normal.size()) {
        size_t slash = normal.find('/', start);
        if (slash == std::string::npos) slash = normal.size();
        parts.push_back(normal.substr(start, slash - start));
        start = slash + 1;
    }
    std::string current = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part.empty()) continue;
        // With data/a.txt on disk, "Data/A.txt" fails the exact test at "Data", finds "data", then
        // searches "data/" for "A.txt" and ends as "data/a.txt". An exact name wins, so a folder
        // is listed only when that test fails.
        std::string candidate = current + part;
        if (part != "." && part != ".." && !PathExists(candidate)) {
            std::string match = FindInFolder(current, part);
            if (match.empty()) return normal;   // nothing matches: the caller gets a clear "not found"
            candidate = current + match;
        }
        current = candidate;
        if (i + 1 < parts.size()) current += "/";
    }
    return current;
}

FILE* Open(const std::string& path, const char* mode) { return std::fopen(Resolve(path).c_str(), mode); }

bool Exists(const std::string& path) { return PathExists(Resolve(path)); }

std::string ProgramFolder() {
    char buffer[4096];
    // readlink adds no terminating zero, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "./";
    std::string exe(buffer, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "./" : exe.substr(0, slash + 1);
}

std::string ModuleFile(const std::string& name) {
    std::string normal = Normalise(name);
    while (!normal.empty() && normal.front() == '"') normal.erase(0, 1);
    while (!normal.empty() && normal.back() == '"') normal.pop_back();
    std::string folder = ProgramFolder();
    size_t slash = normal.rfind('/');
    std::string base = slash == std::string::npos ? normal : normal.substr(slash + 1);
    // A relative folder in the name counts from the program's folder; an absolute one replaces it.
    if (slash != std::string::npos) {
        std::string given = normal.substr(0, slash + 1);
        folder = given[0] == '/' ? given : folder + given;
    }
    size_t dot = base.rfind('.');
    std::string stem = dot == std::string::npos ? base : base.substr(0, dot);
    std::string extension = dot == std::string::npos ? "" : base.substr(dot + 1);
    if (::strcasecmp(extension.c_str(), "dll") == 0) {
        // For "bin\Render.dll" this tries bin/libRender.so under the program's folder, then falls
        // back to bin/Render.
        std::string library = folder + "lib" + stem + ".so";
        if (PathExists(library)) return library;
        return folder + stem;
    }
    if (::strcasecmp(extension.c_str(), "exe") == 0) return folder + stem;
    return folder + base;
}

} // namespace platform::files
