// Placing a patch archive over the installation as one step: every entry is checked and unpacked into a staging
// folder before anything is placed, what is replaced or removed is kept aside until the whole patch is in place, and
// a failure at any point puts the installation back as it was.
#pragma once

#include <cstdint>
#include <string>

// Bounds on what an archive may unpack to; a small archive that declares more is refused before anything is written.
struct ZipLimits {
    uint64_t maxEntryBytes = 1ull << 30; // 1 GiB
    uint64_t maxTotalBytes = 4ull << 30; // 4 GiB
    uint64_t maxEntries = 100000;
};
extern ZipLimits g_zipLimits;

// The folder beside the installed files where an archive is unpacked before it is placed.
constexpr const char* kStagingFolder = ".update-staging";

// Why a patch was not placed, for the text the player sees: the subject names the entry, folder or file at fault.
struct PatchFailure {
    enum class Kind {
        None,
        Refused,          // an entry of the archive cannot be placed (subject: its name)
        DiskFull,         // subject: the folder that has no room
        LinkInPlace,      // a link stands where the updater keeps its own files (subject: that path)
        RecordUnwritable, // the version record cannot be written (subject: its path); nothing was placed
        Failed,           // anything else (subject: what failed)
    };
    Kind kind = Kind::None;
    std::string subject;
    std::string why;
};

// The version a patch records in its own transaction: written right after its files are placed and before its
// journal goes, so that the record always names the last patch whose files stand.
struct VersionRecord {
    std::string path; // the settings file ("Update.ini")
    std::string version;
};

// Unpacks every entry under folder, all or nothing. Refused (0, nothing changed): names that are absolute, hold
// "." or ".." segments, empty segments, control bytes or a drive, lie under the staging folder, collide with another
// entry when case is ignored, or pass through or land on a link of the installation; links; bad CRCs and sizes.
// Names are matched against what is installed without regard to case, folder by folder; the updater's own files are
// never replaced. 1 on success (an archive without entries changes nothing and succeeds).
int ExtractZip(const std::string& archive, const std::string& folder, PatchFailure* failure = nullptr);

// ExtractZip, and then in the same step the removals that the archive's own top-level "Patch.ini" lists
// ("DeleteFiles", then "DeleteDirectorys") and, when record is given, the version record. That "Patch.ini" is read
// from the archive and never placed. A record that cannot be written is found before anything is placed; one that
// fails after the placing undoes the patch.
int ApplyPatchArchive(const std::string& archive, const std::string& folder, const VersionRecord* record = nullptr,
                      PatchFailure* failure = nullptr);

// The updater's own places in folder (the staging folder and its journal, the settings, resume, download and local
// records) are plain folders and files or missing; false with *fault set to the first path that is a link or some
// other kind of entry. Nothing is changed while this fails.
bool OwnFilesArePlain(const std::string& folder, std::string* fault);

// True for a name (relative to the installation, "/" or "\" separated, any case, "." segments allowed) that names one
// of the updater's own files: its program, swapstub, "Update.ini", "local.cfg", the resume record, the archive being
// applied or the staging folder; for a removal also "MUpdate.ini" (a patch that brings a new updater brings its
// version file too). Patches never place, replace or remove these.
enum class Protect { Placing, Removal };
bool IsProtectedName(const std::string& relative, Protect use);

// Finishes a patch whose run was killed (its journal is in the staging folder): one killed while placing is undone,
// one killed after its placing was complete gets its version recorded in recordPath (by default folder's
// "Update.ini") and stands. True when there was one. Journal lines that lead outside the installation or through a
// link are passed over. Every unpack does this first; the engine also does it before it looks for patches.
bool RecoverInterruptedPatch(const std::string& folder, const std::string& recordPath = "",
                             PatchFailure* failure = nullptr);

// Called after each change to the installation while a patch is placed: tests stop a run there.
extern void (*g_patchStepHook)();

// The installed spelling of a relative path: each folder and file that exists under folder with another case is taken
// as it is installed; the rest stays as given. "/" separated, no trailing "/".
std::string ResolveInstalled(const std::string& folder, const std::string& relative);
