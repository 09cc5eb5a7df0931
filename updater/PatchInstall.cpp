#include "updater/PatchInstall.h"

#include "updater/IniFile.h"
#include "updater/ModulePath.h"
#include "platform/files/FileResolver.h"
#include "platform/files/LinkSafe.h"
#include "platform/zip/ZipReader.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fs = std::filesystem;
namespace disk = platform::files;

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

bool Exists(const std::string& path) {
    return disk::KindAt(path) != disk::Kind::Missing;
}

bool IsRealFolder(const std::string& path) {
    return disk::KindAt(path) == disk::Kind::Folder;
}

std::string FolderOf(const std::string& path) {
    return path.substr(0, path.rfind('/') + 1);
}

constexpr const char* kRecordSection = "FTPConfig";
constexpr const char* kRecordKey = "CurrentVersion";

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
// journal in the staging folder before it is made, so that a run killed half-way is undone by the next one. The
// journal opens with the version the patch records ("V"); "C" marks the placing complete (from then on the patch
// stands and only its record may be missing), "R" takes that mark back while a failed record is undone.
class Transaction {
public:
    Transaction(const std::string& folder, std::string recordPath)
        : m_folder(WithSlash(folder)), m_staging(m_folder + kStagingFolder + "/"), m_journalPath(m_staging + "journal"),
          m_recordPath(recordPath.empty() ? disk::Resolve(m_folder + "Update.ini") : std::move(recordPath)) {}
    ~Transaction() {
        if (!m_committed) Rollback();
        CloseJournal();
        if (m_owned) disk::RemoveTree(m_staging);
    }

    // Finishes what an interrupted run left (when its journal is there), then starts afresh.
    bool Begin(const std::string& version, PatchFailure* failure) {
        if (Recover(failure) == Recovery::Failed) return false;
        m_committed = false;
        m_owned = true;
        disk::RemoveTree(m_staging);
        if (!disk::MakeFolder(m_staging) || !disk::MakeFolder(m_staging + "aside") || !OpenJournal("wb")) {
            Fail(failure, errno, "the staging folder cannot be made");
            return false;
        }
        if (!version.empty()) Append("V " + version);
        m_version = version;
        return true;
    }

    enum class Recovery { None, Done, Failed };
    // The journal of an interrupted run: undone, or, when its placing was complete, its version recorded.
    Recovery Recover(PatchFailure* failure) {
        disk::Kind kind = disk::KindAt(m_journalPath);
        if (kind == disk::Kind::Missing) return Recovery::None;
        if (disk::KindAt(m_staging) != disk::Kind::Folder || kind != disk::Kind::File) {
            if (failure) *failure = {PatchFailure::Kind::LinkInPlace, m_journalPath, "not a plain file"};
            return Recovery::Failed;
        }
        m_owned = true;
        UpdaterDebug("finishing the interrupted patch recorded in %s\n", m_journalPath.c_str());
        std::vector<bool> undone;
        bool complete = false;
        for (const std::string& line : ReadJournal()) {
            if (line == "C" || line == "R") {
                complete = line == "C";
                continue;
            }
            if (line.size() < 2 || line[1] != ' ') continue;
            std::string rest = line.substr(2);
            if (line[0] == 'V') {
                m_version = rest;
                continue;
            }
            if (line[0] == 'U') {
                size_t n = std::strtoul(rest.c_str(), nullptr, 10);
                if (n < undone.size()) undone[n] = true;
                continue;
            }
            Kind stepKind = line[0] == 'F' ? Kind::Folder : line[0] == 'A' ? Kind::Aside : Kind::Placed;
            std::string aside;
            if (stepKind == Kind::Aside) {
                size_t space = rest.find(' ');
                if (space == std::string::npos) continue;
                aside = rest.substr(0, space);
                rest = rest.substr(space + 1);
            }
            // Numbered in the same order as the steps were recorded, so a passed-over line still takes its number.
            undone.push_back(!UsableStep(stepKind, rest, aside));
            m_steps.push_back({stepKind, rest, aside});
        }
        OpenJournal("ab");
        if (complete) {
            // Placed whole: it stands, and only its record may be missing.
            m_steps.clear();
            if (!m_version.empty() && !WriteRecord(failure)) {
                m_owned = false; // the journal stays, so that a later run can still record the version
                CloseJournal();
                return Recovery::Failed;
            }
            m_committed = true;
        } else {
            Rollback(&undone);
        }
        CloseJournal();
        disk::RemoveEntry(m_journalPath);
        return Recovery::Done;
    }
    std::string Staged(size_t index) const { return m_staging + std::to_string(index); }

    // Creates the missing folders of relative (a folder path), each one recorded; a link among them is refused.
    bool MakeFolders(const std::string& relative) {
        std::string path;
        size_t start = 0;
        while (start < relative.size()) {
            size_t end = relative.find('/', start);
            if (end == std::string::npos) end = relative.size();
            path += relative.substr(start, end - start);
            disk::Kind kind = disk::KindAt(m_folder + path);
            if (kind == disk::Kind::Missing) {
                Record({Kind::Folder, path, ""});
                if (!disk::MakeFolder(m_folder + path)) return false;
                Done();
            } else if (kind != disk::Kind::Folder) {
                return false;
            }
            path += '/';
            start = end + 1;
        }
        return true;
    }

    // Moves what is at relative (a file, link or folder, a link as itself) aside; true when it was moved.
    bool MoveAside(const std::string& relative) {
        if (!Exists(m_folder + relative)) return false;
        std::string aside = std::to_string(m_steps.size());
        Record({Kind::Aside, relative, aside});
        if (!disk::MoveEntry(m_folder + relative, m_staging + "aside/" + aside)) {
            UpdaterDebug("cannot move %s aside: %s\n", relative.c_str(), std::strerror(errno));
            return false;
        }
        Done();
        return true;
    }

    bool Place(const std::string& staged, const std::string& relative) {
        std::string target = m_folder + relative;
        disk::Kind kind = disk::KindAt(target);
        if (kind == disk::Kind::Folder || kind == disk::Kind::Link) return false;
        if (kind != disk::Kind::Missing && !MoveAside(relative)) return false;
        Record({Kind::Placed, relative, ""});
        if (!disk::MoveEntry(staged, target)) {
            UpdaterDebug("cannot place %s: %s\n", target.c_str(), std::strerror(errno));
            return false;
        }
        Done();
        return true;
    }

    // The placing is marked complete, the version recorded, and only then the journal goes: a kill at any point
    // leaves either an undoable patch or a complete one whose record the next run writes. A record that fails now
    // takes the mark back and undoes the patch.
    bool Commit(PatchFailure* failure) {
        if (!m_version.empty()) {
            Append("C");
            Done();
            if (!WriteRecord(failure)) {
                Append("R");
                return false;
            }
            Done();
        }
        CloseJournal();
        disk::RemoveEntry(m_journalPath);
        m_committed = true;
        return true;
    }

    const std::string& RecordPath() const { return m_recordPath; }

private:
    enum class Kind { Folder, Aside, Placed };
    struct Step {
        Kind kind;
        std::string path; // relative to the installation
        std::string aside;
    };

    // A journal line is carried out only on a name that stays inside the installation without passing a link, and an
    // aside name that the transaction itself gives (a number).
    bool UsableStep(Kind kind, const std::string& path, const std::string& aside) const {
        std::vector<std::string> segments;
        bool isFolder;
        bool usable = SplitName(path, Dots::Refuse, &segments, &isFolder) && Join(segments) == path &&
                      Lower(segments[0]) != kStagingFolder && disk::ParentsArePlainFolders(m_folder, path);
        if (kind == Kind::Aside)
            usable = usable && !aside.empty() && aside.find_first_not_of("0123456789") == std::string::npos;
        if (!usable)
            UpdaterDebug("journal line for \"%s\" passed over: it leads outside the installation\n", path.c_str());
        return usable;
    }

    std::vector<std::string> ReadJournal() const {
        std::vector<std::string> lines;
        FILE* in = disk::OpenNoFollow(m_journalPath, "rb");
        if (!in) return lines;
        std::string text;
        char block[4096];
        for (size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;)
            text.append(block, n);
        std::fclose(in);
        for (size_t start = 0, end; start < text.size(); start = end + 1) {
            end = text.find('\n', start);
            if (end == std::string::npos) break; // a line cut off by a kill was never acted on
            lines.push_back(text.substr(start, end - start));
        }
        return lines;
    }

    bool WriteRecord(PatchFailure* failure) {
        if (ProfileWriteString(m_recordPath, kRecordSection, kRecordKey, m_version)) return true;
        if (failure) {
            const int error = errno;
            *failure = {error == ENOSPC ? PatchFailure::Kind::DiskFull : PatchFailure::Kind::RecordUnwritable,
                        error == ENOSPC ? FolderOf(m_recordPath) : m_recordPath, std::strerror(error)};
        }
        return false;
    }

    void Fail(PatchFailure* failure, int error, const char* why) const {
        if (!failure) return;
        if (error == ENOSPC)
            *failure = {PatchFailure::Kind::DiskFull, m_folder, std::strerror(error)};
        else
            *failure = {PatchFailure::Kind::Failed, m_staging, std::string(why) + ": " + std::strerror(error)};
    }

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
        m_journal = disk::OpenNoFollow(m_journalPath, mode);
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
            bool ok = step.kind == Kind::Aside
                          ? disk::MoveEntry(m_staging + "aside/" + step.aside, m_folder + step.path)
                          : disk::RemoveEntry(m_folder + step.path);
            if (!ok && errno != ENOENT)
                UpdaterDebug("cannot restore %s: %s\n", step.path.c_str(), std::strerror(errno));
            // Marked, so that a run killed while undoing does not undo this step twice.
            Append("U " + std::to_string(i));
        }
        m_steps.clear();
    }

    std::string m_folder;
    std::string m_staging;
    std::string m_journalPath;
    std::string m_recordPath;
    std::string m_version;
    std::vector<Step> m_steps;
    FILE* m_journal = nullptr;
    bool m_committed = true; // nothing to undo until Begin
    bool m_owned = false;    // the staging folder is ours to remove
};

// The removals of a "Patch.ini" (read from staged), inside the transaction. Names that cannot be used, the updater's
// own files, names reached through a link and names that are missing are passed over, as are failures; a name that is
// itself a link is removed as a link, whatever the section.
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
            if (IsProtectedName(relative, Protect::Removal) || !disk::ParentsArePlainFolders(folder, relative)) {
                UpdaterDebug("removal of \"%s\" passed over: an updater file, or reached through a link\n",
                             value.c_str());
                continue;
            }
            disk::Kind kind = disk::KindAt(WithSlash(folder) + relative);
            if (kind == disk::Kind::Link || (kind != disk::Kind::Missing && (kind == disk::Kind::Folder) == folders))
                transaction.MoveAside(relative);
        }
    }
}

int Install(const std::string& archive, const std::string& folder, bool patch, const VersionRecord* record,
            PatchFailure* failure) {
    PatchFailure local;
    if (!failure) failure = &local;
    *failure = {};
    auto failed = [&](PatchFailure::Kind kind, const std::string& subject, const std::string& why) {
        *failure = {kind, subject, why};
        UpdaterDebug("patch not placed: %s: %s\n", subject.c_str(), why.c_str());
        return 0;
    };
    const std::string base = WithSlash(folder);
    std::string fault;
    if (!OwnFilesArePlain(base, &fault)) return failed(PatchFailure::Kind::LinkInPlace, fault, "a link or no file");

    platform::zip::Reader reader;
    if (!reader.Open(archive)) return failed(PatchFailure::Kind::Failed, archive, "the archive cannot be opened");
    const auto& entries = reader.Entries();
    if (entries.size() > g_zipLimits.maxEntries)
        return failed(PatchFailure::Kind::Refused, archive, "too many entries");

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
    auto refuse = [&](size_t i, const std::string& why) {
        return failed(PatchFailure::Kind::Refused, entries[i].name, why);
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
        // The entry that makes a name both a file and a folder is the one at fault, not the first of the archive.
        if (!isFolder && !files.insert(key).second) return refuse(i, "another entry has this name");
        if (!isFolder && folders.count(key)) return refuse(i, "another entry makes this name a folder");
        if (isFolder) folders.insert(key);
        for (size_t slash = key.find('/'); slash != std::string::npos; slash = key.find('/', slash + 1)) {
            if (files.count(key.substr(0, slash))) return refuse(i, "a folder of it is another entry's file");
            folders.insert(key.substr(0, slash));
        }
        if (isFolder && files.count(key)) return refuse(i, "another entry makes this name a file");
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
    // Against what is installed: no link on the way or in the place, no file where a folder goes and the reverse.
    for (const Planned& p : plan) {
        std::string path = base + p.target;
        if (!disk::ParentsArePlainFolders(base, p.target, &fault))
            return refuse(p.index, "its folder \"" + fault + "\" is a link or a file");
        disk::Kind kind = disk::KindAt(path);
        if (kind == disk::Kind::Link) return refuse(p.index, "installed as a link");
        if (!p.folder && kind == disk::Kind::Folder) return refuse(p.index, "installed as a folder");
        if (p.folder && kind != disk::Kind::Missing && kind != disk::Kind::Folder)
            return refuse(p.index, "installed as a file");
    }
    if (record && !disk::CanReplaceFile(record->path))
        return failed(errno == ENOSPC ? PatchFailure::Kind::DiskFull : PatchFailure::Kind::RecordUnwritable,
                      errno == ENOSPC ? base : record->path, std::strerror(errno));

    Transaction transaction(base, record ? record->path : "");
    if (!transaction.Begin(record ? record->version : "", failure)) return 0;
    auto unpack = [&](size_t index) {
        auto r = reader.ExtractTo(index, transaction.Staged(index), g_zipLimits.maxEntryBytes);
        if (r == platform::zip::ExtractResult::Ok) return true;
        if (r == platform::zip::ExtractResult::DiskFull)
            failed(PatchFailure::Kind::DiskFull, base, "no room to unpack " + entries[index].name);
        else
            refuse(index, "cannot be unpacked");
        return false;
    };
    for (const Planned& p : plan) {
        if (p.folder) continue;
        if (!unpack(p.index)) return 0;
        // Mode and time go on the staged file, which is ours, before it is placed.
        const auto& e = entries[p.index];
        std::error_code error;
        fs::perms mode = e.unixMode ? static_cast<fs::perms>(e.unixMode & 0777) : static_cast<fs::perms>(0644);
        fs::permissions(transaction.Staged(p.index), mode | fs::perms::owner_read | fs::perms::owner_write, error);
        if (e.modified > 0) {
            auto when = std::chrono::system_clock::from_time_t(e.modified);
            fs::last_write_time(transaction.Staged(p.index), fs::file_time_type::clock::from_sys(when), error);
        }
    }
    if (patchIni < entries.size() && !unpack(patchIni)) return 0;

    for (const Planned& p : plan) {
        if (p.folder) {
            if (!transaction.MakeFolders(p.target)) return refuse(p.index, "the folder cannot be made");
            continue;
        }
        std::string parent = fs::path(p.target).parent_path().string();
        if (!transaction.MakeFolders(parent)) return refuse(p.index, "its folder cannot be made");
        if (!transaction.Place(transaction.Staged(p.index), p.target)) return refuse(p.index, "cannot be placed");
    }
    if (patchIni < entries.size()) CarryOutRemovals(transaction.Staged(patchIni), base, resolver, transaction);
    return transaction.Commit(failure) ? 1 : 0;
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

bool RecoverInterruptedPatch(const std::string& folder, const std::string& recordPath, PatchFailure* failure) {
    if (folder.empty()) return false;
    std::string fault;
    if (!OwnFilesArePlain(folder, &fault)) {
        if (failure) *failure = {PatchFailure::Kind::LinkInPlace, fault, "a link or no file"};
        return false;
    }
    Transaction transaction(folder, recordPath);
    if (transaction.Recover(failure) != Transaction::Recovery::None) return true;
    // A staging folder without a journal was killed before its first change: nothing of it was placed.
    const std::string staging = WithSlash(folder) + kStagingFolder;
    if (disk::KindAt(staging) == disk::Kind::Folder) disk::RemoveTree(staging);
    return false;
}

bool OwnFilesArePlain(const std::string& folder, std::string* fault) {
    const std::string base = WithSlash(folder), staging = base + kStagingFolder;
    auto refused = [fault](const std::string& path) {
        if (fault) *fault = path;
        return false;
    };
    disk::Kind kind = disk::KindAt(staging);
    if (kind != disk::Kind::Missing && kind != disk::Kind::Folder) return refused(staging);
    kind = disk::KindAt(staging + "/journal");
    if (kind != disk::Kind::Missing && kind != disk::Kind::File) return refused(staging + "/journal");
    // A folder in the place of a temporary file only makes the write fail, which its own text reports.
    for (const char* name : {"Update.ini", "MUpdate.ini", "break.cfg", "bin.zip", "version.txt", "local.cfg"}) {
        const std::string path = disk::Resolve(base + name);
        kind = disk::KindAt(path);
        if (kind != disk::Kind::Missing && kind != disk::Kind::File) return refused(path);
        kind = disk::KindAt(path + ".tmp");
        if (kind == disk::Kind::Link || kind == disk::Kind::Other) return refused(path + ".tmp");
    }
    return true;
}

std::string ResolveInstalled(const std::string& folder, const std::string& relative) {
    std::vector<std::string> segments;
    bool isFolder;
    if (!SplitName(relative, Dots::Skip, &segments, &isFolder)) return relative;
    return NameResolver(folder).Resolve(segments);
}

int ExtractZip(const std::string& archive, const std::string& folder, PatchFailure* failure) {
    return Install(archive, folder, false, nullptr, failure);
}

int ApplyPatchArchive(const std::string& archive, const std::string& folder, const VersionRecord* record,
                      PatchFailure* failure) {
    return Install(archive, folder, true, record, failure);
}
