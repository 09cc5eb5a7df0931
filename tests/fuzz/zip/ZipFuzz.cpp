// A patch archive from any bytes, unpacked by ExtractZip as the updater unpacks a download. The target folder lies
// deep inside a scratch tree of its own; after each run the whole tree is walked, and anything that appeared outside
// the target folder (or a link inside it, a staging folder left behind, or anything at all when the archive was
// refused) stops the run loudly.
#include "updater/UpdateManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Deep enough that a name climbing out of the target by "../" lands inside the scratch tree, where the walk sees it.
constexpr int kDepth = 12;

struct Scratch {
    fs::path root;
    fs::path archive;
    fs::path target;
    Scratch() {
        // In memory where the machine offers it: each input writes, walks and removes a whole tree.
        std::error_code error;
        const fs::path base = !std::getenv("TMPDIR") && fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm")
                                                                                            : fs::temp_directory_path();
        std::string pattern = (base / "sh-fuzz-zip-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        archive = root / "patch.zip";
        fs::path folder = root;
        for (int i = 0; i < kDepth; ++i)
            folder /= "d" + std::to_string(i);
        target = folder / "install";
        fs::create_directories(target);
        // Sized so that a run stays short; the limit checks are the same whatever the sizes.
        g_zipLimits.maxEntryBytes = 1u << 20;
        g_zipLimits.maxTotalBytes = 4u << 20;
        g_zipLimits.maxEntries = 2000;
    }
    ~Scratch() {
        std::error_code error;
        fs::remove_all(root, error);
    }
};

Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

[[noreturn]] void Escaped(const fs::path& root, const fs::path& path, const char* why) {
    std::fprintf(stderr, "ExtractZip: %s: %s\n", why, path.c_str());
    std::fflush(stderr);
    std::error_code error;
    fs::remove_all(root, error); // the abort skips the destructor
    std::abort();
}

bool IsUnder(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p)
        if (p == path.end() || *p != *f) return false;
    return true;
}

// Everything in the scratch tree must be the archive, the chain of folders down to the target, or lie in the target.
void CheckTree(const Scratch& s) {
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(s.root, fs::directory_options::none, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) Escaped(s.root, s.root, "cannot walk the scratch tree");
        const fs::path& path = it->path();
        if (path == s.archive) continue;
        if (IsUnder(path, s.target)) {
            if (fs::is_symlink(it->symlink_status())) Escaped(s.root, path, "a link was unpacked");
            if (path == s.target / ".update-staging") Escaped(s.root, path, "the staging folder was left behind");
            continue;
        }
        if (IsUnder(s.target, path) && fs::is_directory(it->symlink_status())) continue; // a folder of the chain
        Escaped(s.root, path, "written outside the target folder");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Scratch& s = TheScratch();
    if (FILE* f = std::fopen(s.archive.c_str(), "wb")) {
        if (size && std::fwrite(data, 1, size, f) != size) std::abort();
        std::fclose(f);
    } else {
        std::abort();
    }
    const int result = ExtractZip(s.archive.string(), s.target.string());
    if (result != 0 && result != 1) std::abort();
    CheckTree(s);
    // A refused archive changes nothing: the target is as empty as it was.
    std::error_code error;
    if (result == 0 && !fs::is_empty(s.target, error)) {
        for (const auto& child : fs::recursive_directory_iterator(s.target, error))
            std::fprintf(stderr, "left by a refused archive: %s\n", child.path().c_str());
        Escaped(s.root, s.target, "a refused archive changed the target folder");
    }
    // A fresh target for the next input.
    for (const auto& child : fs::directory_iterator(s.target, error))
        fs::remove_all(child.path(), error);
    return 0;
}
