#include "updater/PatchInstall.h"

#include "updater/IniFile.h"
#include "updater/ModulePath.h"
#include "platform/zip/ZipReader.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fs = std::filesystem;

ZipLimits g_zipLimits;
void (*g_patchStepHook)() = nullptr;

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// How a "." segment is taken: refused in archive entries (such a name cannot be placed as it stands), skipped in a
// removal list (where "./Update.ini" still means "Update.ini").
enum class Dots { Refuse, Skip };

// The segments of a name, or false for a name that cannot be used under the installation: empty, absolute, with a
// drive or stream (":"), a control byte (NUL included), an empty segment or "..".
bool SplitName(const std::string& raw, Dots dots, std::vector<std::string>* segments, bool* isFolder) {
    segments->clear();
    *isFolder = false;
    std::string name = raw;
    for (char& c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == ':') return false;
        if (c == '\\') c = '/';
    }
    if (name.empty() || name[0] == '/') return false;
    if (name.back() == '/') {
        *isFolder = true;
        name.pop_back();
    }
    size_t start = 0;
    while (true) {
        size_t end = name.find('/', start);
        std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "..") return false;
        if (part != ".")
            segments->push_back(part);
        else if (dots == Dots::Refuse)
            return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return !segments->empty();
}

std::string Join(const std::vector<std::string>& segments) {
    std::string path;
    for (const std::string& s : segments)
        path += (path.empty() ? "" : "/") + s;
    return path;
}

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

bool IsRealFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

// Case-blind names under the installation, folder by folder, as the file resolver finds them. Prefixes are resolved
// once per run, so that entries that differ only in case share one spelling even where nothing is installed yet.
class NameResolver {
public:
    explicit NameResolver(std::string folder) : m_folder(WithSlash(std::move(folder))) {}

    std::string Resolve(const std::vector<std::string>& segments) {
        std::string key, resolved;
        for (const std::string& segment : segments) {
            key += (key.empty() ? "" : "/") + Lower(segment);
            auto known = m_prefixes.find(key);
            if (known != m_prefixes.end()) {
                resolved = known->second;
                continue;
            }
            const Listing& listing = ListingOf(resolved);
            std::string chosen = segment;
            if (!listing.exact.count(segment)) {
                auto match = listing.byLower.find(Lower(segment));
                if (match != listing.byLower.end()) chosen = match->second;
            }
            resolved += (resolved.empty() ? "" : "/") + chosen;
            m_prefixes.emplace(key, resolved);
        }
        return resolved;
    }

private:
    struct Listing {
        std::unordered_set<std::string> exact;
        std::unordered_map<std::string, std::string> byLower; // the first installed spelling in folder order
    };
    const Listing& ListingOf(const std::string& relative) {
        auto it = m_listings.find(relative);
        if (it != m_listings.end()) return it->second;
        Listing& listing = m_listings[relative];
        std::error_code error;
        if (IsRealFolder(m_folder + relative))
            for (fs::directory_iterator d(m_folder + relative, error), end; !error && d != end; d.increment(error)) {
                std::string name = d->path().filename().string();
                listing.exact.insert(name);
                listing.byLower.emplace(Lower(name), name);
            }
        return listing;
    }

    std::string m_folder;
    std::unordered_map<std::string, std::string> m_prefixes;
    std::unordered_map<std::string, Listing> m_listings;
};

// The changes of one patch, each undoable: folders created, files and folders moved aside into the staging folder,
// files placed. Unless committed, everything is undone in reverse order when it ends. Each change is written to a
// journal in the staging folder before it is made, so that a run killed half-way is undone by the next one.
class Transaction {
public:
    explicit Transaction(const std::string& folder)
        : m_folder(WithSlash(folder)), m_staging(m_folder + kStagingFolder + "/"),
          m_journalPath(m_staging + "journal") {}
    ~Transaction() {
        if (!m_committed) Rollback();
        CloseJournal();
        std::error_code error;
        fs::remove_all(m_staging, error);
    }

    // Undoes what an interrupted run left (when its journal is there), then starts afresh.
    bool Begin() {
        Recover();
        std::error_code error;
        fs::remove_all(m_staging, error);
        if (!fs::create_directories(m_staging + "aside", error) || error) return false;
        return OpenJournal("wb");
    }
    // The journal of an interrupted run, undone; false when there was none.
    bool Recover() {
        std::ifstream in(m_journalPath, std::ios::binary);
        if (!in) return false;
        UpdaterDebug("undoing the interrupted patch recorded in %s\n", m_journalPath.c_str());
        std::vector<bool> undone;
        std::string line;
        while (std::getline(in, line)) {
            if (line.size() < 2 || line[1] != ' ') continue;
            if (line[0] == 'U') {
                size_t n = std::strtoul(line.c_str() + 2, nullptr, 10);
                if (n < undone.size()) undone[n] = true;
                continue;
            }
            Kind kind = line[0] == 'F' ? Kind::Folder : line[0] == 'A' ? Kind::Aside : Kind::Placed;
            std::string rest = line.substr(2), aside;
            if (kind == Kind::Aside) {
                size_t space = rest.find(' ');
                if (space == std::string::npos) continue;
                aside = rest.substr(0, space);
                rest = rest.substr(space + 1);
            }
            m_steps.push_back({kind, rest, aside});
            undone.push_back(false);
        }
        in.close();
        OpenJournal("ab");
        Rollback(&undone);
        CloseJournal();
        return true;
    }
    std::string Staged(size_t index) const { return m_staging + std::to_string(index); }

    // Creates the missing folders of relative (a folder path), each one recorded.
    bool MakeFolders(const std::string& relative) {
        std::string path;
        size_t start = 0;
        while (start < relative.size()) {
            size_t end = relative.find('/', start);
            if (end == std::string::npos) end = relative.size();
            path += relative.substr(start, end - start);
            std::error_code error;
            if (!Exists(m_folder + path)) {
                Record({Kind::Folder, path, ""});
                if (!fs::create_directory(m_folder + path, error) || error) return false;
                Done();
            } else if (!fs::is_directory(m_folder + path, error) || !IsInsideFolder(m_folder, m_folder + path)) {
                return false;
            }
            path += '/';
            start = end + 1;
        }
        return true;
    }

    // Moves what is at relative (a file, link or folder) aside; true when it was moved.
    bool MoveAside(const std::string& relative) {
        if (!Exists(m_folder + relative)) return false;
        std::string aside = std::to_string(m_steps.size());
        Record({Kind::Aside, relative, aside});
        std::error_code error;
        fs::rename(m_folder + relative, m_staging + "aside/" + aside, error);
        if (error) {
            UpdaterDebug("cannot move %s aside: %s\n", relative.c_str(), error.message().c_str());
            return false;
        }
        Done();
        return true;
    }

    bool Place(const std::string& staged, const std::string& relative) {
        std::string target = m_folder + relative;
        if (!IsInsideFolder(m_folder, target) || IsRealFolder(target)) return false;
        if (Exists(target) && !MoveAside(relative)) return false;
        Record({Kind::Placed, relative, ""});
        std::error_code error;
        fs::rename(staged, target, error);
        if (error) {
            UpdaterDebug("cannot place %s: %s\n", target.c_str(), error.message().c_str());
            return false;
        }
        Done();
        return true;
    }

    // The journal goes first: from then on the patch stands, whatever happens to the rest of the staging folder.
    void Commit() {
        CloseJournal();
        std::error_code error;
        fs::remove(m_journalPath, error);
        m_committed = true;
    }

private:
    enum class Kind { Folder, Aside, Placed };
    struct Step {
        Kind kind;
        std::string path; // relative to the installation
        std::string aside;
    };

    // Written before the change is made: undoing a change that did not happen fails harmlessly.
    void Record(const Step& step) {
        m_steps.push_back(step);
        std::string line = step.kind == Kind::Folder  ? "F " + step.path
                           : step.kind == Kind::Aside ? "A " + step.aside + " " + step.path
                                                      : "P " + step.path;
        Append(line);
    }
    void Done() const {
        if (g_patchStepHook) g_patchStepHook();
    }
    // Unbuffered, so that each line is the kernel's before the change it announces is made.
    bool OpenJournal(const char* mode) {
        m_journal = std::fopen(m_journalPath.c_str(), mode);
        if (m_journal) std::setvbuf(m_journal, nullptr, _IONBF, 0);
        return m_journal != nullptr;
    }
    void CloseJournal() {
        if (m_journal) std::fclose(m_journal);
        m_journal = nullptr;
    }
    void Append(const std::string& line) const {
        if (!m_journal) return;
        std::string text = line + "\n";
        if (std::fwrite(text.data(), 1, text.size(), m_journal) != text.size())
            UpdaterDebug("cannot write the patch journal\n");
    }

    void Rollback(std::vector<bool>* undone = nullptr) {
        for (size_t i = m_steps.size(); i-- > 0;) {
            if (undone && (*undone)[i]) continue;
            const Step& step = m_steps[i];
            std::error_code error;
            if (step.kind == Kind::Placed) fs::remove(m_folder + step.path, error);
            if (step.kind == Kind::Aside) fs::rename(m_staging + "aside/" + step.aside, m_folder + step.path, error);
            if (step.kind == Kind::Folder) fs::remove(m_folder + step.path, error);
            if (error) UpdaterDebug("cannot restore %s: %s\n", step.path.c_str(), error.message().c_str());
            // Marked, so that a run killed while undoing does not undo this step twice.
            Append("U " + std::to_string(i));
        }
        m_steps.clear();
    }

    std::string m_folder;
    std::string m_staging;
    std::string m_journalPath;
    std::vector<Step> m_steps;
    FILE* m_journal = nullptr;
    bool m_committed = false;
};

// The removals of a "Patch.ini" (read from staged), inside the transaction. Names that cannot be used, the updater's
// own files, links out of the installation and names that are missing are passed over, as are failures.
void CarryOutRemovals(const std::string& staged, const std::string& folder, NameResolver& resolver,
                      Transaction& transaction) {
    for (const char* section : {"DeleteFiles", "DeleteDirectorys"}) {
        const bool folders = section[6] == 'D';
        for (const std::string& key : ProfileKeyNames(staged, section)) {
            std::string value = ProfileGetString(staged, section, key);
            std::vector<std::string> segments;
            bool isFolder;
            if (!SplitName(value, Dots::Skip, &segments, &isFolder) || IsProtectedName(value, Protect::Removal)) {
                UpdaterDebug("removal of \"%s\" passed over\n", value.c_str());
                continue;
            }
            std::string relative = resolver.Resolve(segments);
            std::string path = WithSlash(folder) + relative;
            if (IsProtectedName(relative, Protect::Removal) || !IsInsideFolder(folder, path) ||
                IsRealFolder(path) != folders)
                continue;
            transaction.MoveAside(relative);
        }
    }
}

int Install(const std::string& archive, const std::string& folder, bool patch) {
    platform::zip::Reader reader;
    if (!reader.Open(archive)) {
        UpdaterDebug("cannot open archive %s\n", archive.c_str());
        return 0;
    }
    const auto& entries = reader.Entries();
    if (entries.size() > g_zipLimits.maxEntries) return 0;
    const std::string base = WithSlash(folder);

    // Every name and size is checked, and every target chosen, before a single byte is written.
    struct Planned {
        size_t index;
        std::string target;
        bool folder;
    };
    std::vector<Planned> plan;
    std::unordered_set<std::string> files, folders; // lower case: names that differ only in case are one name
    NameResolver resolver(base);
    size_t patchIni = entries.size();
    uint64_t total = 0;
    auto refuse = [&](size_t i, const char* why) {
        UpdaterDebug("refused archive entry \"%s\": %s\n", entries[i].name.c_str(), why);
        return 0;
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        std::vector<std::string> segments;
        bool isFolder;
        if (e.isLink) return refuse(i, "a link");
        if (!SplitName(e.name, Dots::Refuse, &segments, &isFolder)) return refuse(i, "not a name that can be placed");
        isFolder = isFolder || e.isDirectory;
        std::string key = Lower(Join(segments));
        if (Lower(segments[0]) == kStagingFolder) return refuse(i, "under the staging folder");
        if (!isFolder && !files.insert(key).second) return refuse(i, "another entry has this name");
        if (isFolder) folders.insert(key);
        for (size_t slash = key.find('/'); slash != std::string::npos; slash = key.find('/', slash + 1))
            folders.insert(key.substr(0, slash));
        if (e.uncompressedSize > g_zipLimits.maxEntryBytes) return refuse(i, "too large");
        total += e.uncompressedSize;
        if (total > g_zipLimits.maxTotalBytes) return refuse(i, "the archive is too large");
        if (patch && !isFolder && key == "patch.ini") {
            patchIni = i;
            continue;
        }
        if (IsProtectedName(key, Protect::Placing)) {
            UpdaterDebug("archive entry \"%s\" names an updater file: not placed\n", e.name.c_str());
            continue;
        }
        plan.push_back({i, resolver.Resolve(segments), isFolder});
    }
    // A name that is a file in one place and a folder in another (in the archive, or against what is installed) would
    // fail half-way through the placing.
    for (const std::string& name : files)
        if (folders.count(name)) return refuse(0, "a name is both a file and a folder");
    for (const Planned& p : plan) {
        std::string path = base + p.target;
        if (!IsInsideFolder(base, path)) return refuse(p.index, "outside the installation");
        if (!p.folder && IsRealFolder(path)) return refuse(p.index, "installed as a folder");
        std::error_code error;
        for (fs::path up = fs::path(p.target).parent_path(); !up.empty(); up = up.parent_path())
            if (Exists(base + up.string()) && !fs::is_directory(base + up.string(), error))
                return refuse(p.index, "a folder of it is installed as a file");
        if (p.folder && Exists(path) && !fs::is_directory(path, error)) return refuse(p.index, "installed as a file");
    }

    Transaction transaction(base);
    if (!transaction.Begin()) return 0;
    for (const Planned& p : plan) {
        if (p.folder) continue;
        auto r = reader.ExtractTo(p.index, transaction.Staged(p.index), g_zipLimits.maxEntryBytes);
        if (r != platform::zip::ExtractResult::Ok) return refuse(p.index, "cannot be unpacked");
    }
    if (patchIni < entries.size() && reader.ExtractTo(patchIni, transaction.Staged(patchIni),
                                                      g_zipLimits.maxEntryBytes) != platform::zip::ExtractResult::Ok)
        return refuse(patchIni, "cannot be unpacked");

    for (const Planned& p : plan) {
        const auto& e = entries[p.index];
        if (p.folder) {
            if (!transaction.MakeFolders(p.target)) return refuse(p.index, "the folder cannot be made");
            continue;
        }
        std::string parent = fs::path(p.target).parent_path().string();
        if (!transaction.MakeFolders(parent)) return refuse(p.index, "its folder cannot be made");
        std::error_code error;
        fs::perms mode = e.unixMode ? static_cast<fs::perms>(e.unixMode & 0777) : static_cast<fs::perms>(0644);
        fs::permissions(transaction.Staged(p.index), mode | fs::perms::owner_read | fs::perms::owner_write, error);
        if (!transaction.Place(transaction.Staged(p.index), p.target)) return refuse(p.index, "cannot be placed");
        if (e.modified > 0) {
            auto when = std::chrono::system_clock::from_time_t(e.modified);
            fs::last_write_time(base + p.target, fs::file_time_type::clock::from_sys(when), error);
        }
    }
    if (patchIni < entries.size()) CarryOutRemovals(transaction.Staged(patchIni), base, resolver, transaction);
    transaction.Commit();
    return 1;
}

} // namespace

bool IsProtectedName(const std::string& relative, Protect use) {
    static const char* const kOwnFiles[] = {"update",     "update.exe", "swapstub",  "swapstub.dll", "libswapstub.so",
                                            "update.ini", "local.cfg",  "break.cfg", "break.bak",    "bin.zip"};
    std::vector<std::string> segments;
    bool isFolder;
    if (!SplitName(relative, Dots::Skip, &segments, &isFolder)) return false;
    std::string first = Lower(segments[0]);
    if (first == kStagingFolder) return true;
    if (segments.size() != 1) return false;
    if (use == Protect::Removal && first == "mupdate.ini") return true;
    for (const char* name : kOwnFiles)
        if (first == name) return true;
    return false;
}

bool RecoverInterruptedPatch(const std::string& folder) {
    if (folder.empty()) return false;
    Transaction transaction(folder);
    if (!transaction.Recover()) return false;
    transaction.Commit(); // nothing left to undo; the staging folder goes with it
    return true;
}

std::string ResolveInstalled(const std::string& folder, const std::string& relative) {
    std::vector<std::string> segments;
    bool isFolder;
    if (!SplitName(relative, Dots::Skip, &segments, &isFolder)) return relative;
    return NameResolver(folder).Resolve(segments);
}

int ExtractZip(const std::string& archive, const std::string& folder) {
    return Install(archive, folder, false);
}

int ApplyPatchArchive(const std::string& archive, const std::string& folder) {
    return Install(archive, folder, true);
}
