// Random patch archives applied to a small installation, as the update engine applies a download. Each run must
// either apply the whole patch or leave the installation exactly as it was, and never touch anything beside it.
//
// The input is either a raw archive (first byte odd) or, to reach the name rules quickly, a list of entries that is
// written as an archive here: per entry a flags byte (folder, stored, Unix link), a name and a content, each prefixed
// by its length byte.
#include "platform/zip/ZipReader.h"
#include "updater/PatchInstall.h"
#include "updater/UpdateManager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <minizip/zip.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Relative name -> "dir", "link:target" or the content of a file.
using Tree = std::map<std::string, std::string>;

Tree Snapshot(const fs::path& folder) {
    Tree tree;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        std::string name = it->path().lexically_relative(folder).string(); // links are names, not followed
        auto status = it->symlink_status();
        if (fs::is_symlink(status))
            tree[name] = "link:" + fs::read_symlink(it->path()).string();
        else if (fs::is_directory(status))
            tree[name] = "dir";
        else
            tree[name] = ReadAll(it->path());
    }
    return tree;
}

struct Scratch {
    fs::path root, archive, install, outside;
    Tree baseline, outsideBaseline;
    Scratch() {
        std::error_code error;
        const fs::path base = !std::getenv("TMPDIR") && fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm")
                                                                                            : fs::temp_directory_path();
        std::string pattern = (base / "sh-fuzz-patch-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        archive = root / "bin.zip";
        outside = root / "beside";
        install = root / "a" / "b" / "game"; // deep enough that "../" names land in the scratch tree
        WriteAll(outside / "keep.txt", "beside the installation");
        Reset();
        baseline = Snapshot(install);
        outsideBaseline = Snapshot(outside);
        g_zipLimits.maxEntryBytes = 1u << 20;
        g_zipLimits.maxTotalBytes = 4u << 20;
        g_zipLimits.maxEntries = 500;
    }
    ~Scratch() {
        std::error_code error;
        fs::remove_all(root, error);
    }
    void Reset() const {
        std::error_code error;
        fs::remove_all(install, error);
        WriteAll(install / "Update.ini", "[FTPConfig]\r\nCurrentVersion=1.0.0.5\r\n");
        WriteAll(install / "swapstub", "stub");
        WriteAll(install / "update", "updater");
        WriteAll(install / "data" / "lower.txt", "lower");
        WriteAll(install / "data" / "Mixed" / "Case.dat", "mixed");
        WriteAll(install / "old.dat", "old");
        WriteAll(install / "retired" / "x.dat", "x");
        fs::create_symlink(outside, install / "out", error);
    }
};

Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

[[noreturn]] void Fail(const Scratch& s, const std::string& why) {
    std::fprintf(stderr, "patch: %s\n", why.c_str());
    std::fflush(stderr);
    std::error_code error;
    fs::remove_all(s.root, error); // the abort skips the destructor
    std::abort();
}

// The structured form of an input, written with minizip. False when the input runs short of a whole entry list.
bool WriteEntries(const uint8_t* data, size_t size, const fs::path& path) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    size_t at = 1;
    auto take = [&](std::string* out) {
        if (at >= size) return false;
        size_t n = data[at++];
        if (at + n > size) return false;
        out->assign(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return true;
    };
    while (at < size) {
        uint8_t flags = data[at++];
        std::string name, content;
        if (!take(&name) || !take(&content)) break;
        // A NUL ends the name for minizip; the raw form covers names with NUL bytes.
        name = name.c_str();
        if (name.empty()) continue;
        if (flags & 1) name += '/';
        zip_fileinfo info{};
        info.tmz_date.tm_year = 2024;
        info.tmz_date.tm_mday = 1;
        uint32_t mode = (flags & 4) ? (S_IFLNK | 0777) : (S_IFREG | 0644);
        info.external_fa = static_cast<uLong>(mode) << 16;
        if (zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    (flags & 2) ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                    Z_DEFAULT_STRATEGY, nullptr, 0, (3 << 8) | 20, 0, 0) != ZIP_OK)
            break;
        if (!content.empty()) zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
        zipCloseFileInZip(zip);
    }
    return zipClose(zip, nullptr) == ZIP_OK;
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// After a patch that was applied: every file entry that may be placed is there with its content, unless the
// archive's own removals took it; installed files that no entry names are as they were, or removed by the same list.
void CheckApplied(const Scratch& s, const Tree& after) {
    platform::zip::Reader reader;
    if (!reader.Open(s.archive.string())) Fail(s, "an applied archive cannot be read again");
    bool removals = false;
    std::map<std::string, std::string> placed; // lower-case installed name -> content
    for (size_t i = 0; i < reader.Entries().size(); ++i) {
        const auto& e = reader.Entries()[i];
        std::string name = e.name;
        for (char& c : name)
            if (c == '\\') c = '/';
        if (name.empty() || e.isDirectory || name.back() == '/') continue;
        if (Lower(name) == "patch.ini") {
            removals = true;
            continue;
        }
        if (IsProtectedName(name, Protect::Placing)) continue;
        fs::path unpacked = s.root / "entry";
        if (reader.ExtractTo(i, unpacked.string(), 1u << 20) != platform::zip::ExtractResult::Ok)
            Fail(s, "an entry of an applied archive cannot be unpacked: " + name);
        placed[Lower(ResolveInstalled(s.install.string(), name))] = ReadAll(unpacked);
        fs::remove(unpacked);
    }
    std::map<std::string, std::string> found;
    for (const auto& [name, value] : after)
        found[Lower(name)] = value;
    for (const auto& [name, content] : placed) {
        auto it = found.find(name);
        if (it == found.end() && removals) continue;
        if (it == found.end() || it->second != content)
            Fail(s, "an entry of an applied archive is not in place: " + name);
    }
    for (const auto& [name, value] : s.baseline) {
        if (placed.count(Lower(name))) continue;
        auto it = after.find(name);
        bool kept = it != after.end() && it->second == value;
        bool own = IsProtectedName(name, Protect::Removal);
        if (!kept && (own || !removals)) Fail(s, "an installed file changed that the patch does not name: " + name);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Scratch& s = TheScratch();
    if (size == 0) return 0;
    std::error_code error;
    fs::remove(s.archive, error);
    if (data[0] & 1) {
        WriteAll(s.archive, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    } else if (!WriteEntries(data, size, s.archive)) {
        return 0;
    }
    const int result = ApplyPatchArchive(s.archive.string(), s.install.string());
    if (result != 0 && result != 1) Fail(s, "a result other than 0 or 1");
    const Tree after = Snapshot(s.install);
    if (Snapshot(s.outside) != s.outsideBaseline) Fail(s, "written beside the installation");
    for (const auto& entry : fs::directory_iterator(s.root))
        if (entry.path() != s.archive && entry.path() != s.outside && entry.path() != s.root / "a")
            Fail(s, "written beside the installation: " + entry.path().string());
    for (const auto& [name, value] : Snapshot(s.root / "a"))
        if (name != "b" && name != "b/game" && name.rfind("b/game/", 0) != 0)
            Fail(s, "written beside the installation: " + name);
    if (after.count(kStagingFolder)) Fail(s, "the staging folder was left behind");
    if (result == 0 && after != s.baseline) Fail(s, "a refused patch changed the installation");
    if (result == 1) CheckApplied(s, after);
    if (after != s.baseline) s.Reset();
    return 0;
}
