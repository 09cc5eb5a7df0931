#include "updater/UpdateManager.h"

#include "updater/IniFile.h"
#include "updater/ModulePath.h"
#include "updater/StatusText.h"
#include "platform/files/LinkSafe.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <openssl/evp.h>
#include <thread>
#include <unordered_map>

std::string g_appliedBeforeRestart;

uint32_t ParseVersion(const std::string& text) {
    uint32_t value = 0;
    const char* p = text.c_str();
    for (int part = 0; part < 4 && *p; ++part) {
        uint32_t number = static_cast<uint32_t>(std::strtoul(p, nullptr, 10));
        value |= number << (8 * (3 - part));
        const char* dot = std::strchr(p, '.');
        if (!dot) break;
        p = dot + 1;
    }
    return value;
}

int CompareVersion(uint32_t x, uint32_t y) {
    return x > y ? 1 : x < y ? -1 : 0;
}

namespace {

bool EqualNoCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string FolderOf(const std::string& path) {
    return path.substr(0, path.rfind('/') + 1);
}

int64_t NumberBeforeSlash(const std::string& entry) {
    return std::strtoll(entry.substr(0, entry.find('/')).c_str(), nullptr, 10);
}

} // namespace

std::string Sha256OfFile(const std::string& path) {
    FILE* f = platform::files::OpenNoFollow(path, "rb");
    if (!f) return {};
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    std::vector<char> block(1 << 20);
    size_t n;
    while ((n = std::fread(block.data(), 1, block.size(), f)) > 0)
        EVP_DigestUpdate(context, block.data(), n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    if (!ok) return {};
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

int64_t UpdateManager::PatchSize(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_sizes.size()) return 0;
    return m_sizes[static_cast<size_t>(index)];
}

int UpdateManager::GetUpdateInfo(const std::string& settingsPath, IUpdateListener* listener) {
    m_listener = listener;
    m_settingsPath = settingsPath;
    m_versions.clear();
    m_entries.clear();
    m_sizes.clear();
    m_digests.clear();
    m_totalSize = 0;
    m_self = SelfUpdateState();

    // A patch that a killed run left half placed is undone before anything is decided: its version was never
    // recorded.
    // A patch whose placing was complete gets its version recorded here, so that it is never placed again.
    RecoverInterruptedPatch(ModulePath(""), settingsPath);
    const uint32_t current = ParseVersion(ProfileGetString(settingsPath, kSection, kKey));
    IniFile list;
    if (list.Load(ModulePath("version.txt")) != 0) return 0;

    // Each list is sorted once, stably, so that entries of equal version keep their file order. The downgrades of
    // downgrade mode follow the upgrades already taken: those are all above the installed version, the downgrades
    // all below it.
    using Keyed = std::pair<uint32_t, std::string>;
    std::vector<Keyed> upgrades, downgrades;
    bool upgrade = false;
    std::pair<std::string, std::string> entry;
    for (int i = 0; list.EntryAt(i, "version+", &entry); ++i) {
        uint32_t v = ParseVersion(entry.first);
        upgrade = v > current;
        if (upgrade) upgrades.emplace_back(v, entry.first);
    }
    std::stable_sort(upgrades.begin(), upgrades.end(),
                     [](const Keyed& a, const Keyed& b) { return a.first < b.first; });
    if (!upgrade) {
        for (int i = 0; list.EntryAt(i, "version-", &entry); ++i) {
            uint32_t v = ParseVersion(entry.first);
            if (v < current) downgrades.emplace_back(v, entry.first);
        }
        std::stable_sort(downgrades.begin(), downgrades.end(),
                         [](const Keyed& a, const Keyed& b) { return a.first > b.first; });
    }
    for (auto* keyed : {&upgrades, &downgrades})
        for (Keyed& k : *keyed)
            m_versions.push_back(std::move(k.second));

    const uint32_t updaterVersion = ParseVersion(ProfileGetString(ModulePath("MUpdate.ini"), kSection, kKey));
    bool haveSelf = false;
    for (int i = 0; list.EntryAt(i, "patch", &entry); ++i) {
        uint32_t k = ParseVersion(entry.first);
        if (k > updaterVersion && (!haveSelf || k < ParseVersion(m_self.updaterVersion))) {
            m_self.updaterVersion = entry.first;
            m_self.updaterValue = entry.second;
            haveSelf = true;
        }
    }
    if (haveSelf) {
        uint32_t s = ParseVersion(m_self.updaterVersion);
        size_t n = 0;
        for (const std::string& v : m_versions)
            if (ParseVersion(v) >= s) ++n;
        if (n > 0 || ParseVersion(ProfileGetString(settingsPath, kSection, kKey)) > s) m_self.replaceUpdater = true;
        m_versions.resize(m_versions.size() - n);
    }

    // Looked up through an index of each section: a lookup per version in the list itself would be quadratic.
    auto index = [&list](const char* section) {
        std::unordered_map<std::string, std::string> map;
        std::pair<std::string, std::string> e;
        for (int i = 0; list.EntryAt(i, section, &e); ++i)
            map.emplace(std::move(e.first), std::move(e.second)); // the first of equal keys
        return map;
    };
    const auto values = index(upgrade ? "version+" : "version-");
    const auto digests = index("sha256");
    for (const std::string& v : m_versions) {
        auto value = values.count(v) ? values.at(v) : std::string();
        auto digest = digests.count(v) ? digests.at(v) : std::string();
        int64_t size = NumberBeforeSlash(value);
        m_entries.push_back(value);
        m_sizes.push_back(size);
        m_digests.push_back(digest);
        m_totalSize += size;
    }
    list.Unload();
    return 1;
}

int UpdateManager::DownloadAllPatches() {
    m_failureKey = "DOWN_FTP_ERROR";
    m_failureDetail.clear();
    m_failureSubject.clear();
    // A restarted run that finds the patch of the run before it due again would apply it again and restart again,
    // without end: the version did not stick.
    if (!m_appliedBeforeRestart.empty())
        for (const std::string& version : m_versions)
            if (ParseVersion(version) == ParseVersion(m_appliedBeforeRestart)) {
                m_failureKey = "WRITE_VERSION_ERROR";
                m_failureDetail = "patch " + version + " was applied before the restart and is due again";
                return 0;
            }
    if (m_versions.empty()) return 1;
    // Before the first byte is fetched: the updater's own places must be plain files of the installation, and the
    // record must take a version, or the run changes nothing.
    const std::string folder = ModulePath("");
    std::string fault;
    if (!OwnFilesArePlain(folder, &fault))
        return Fail("LINK_IN_GAME_FOLDER", fault, fault + " is a link or not a plain file");
    if (!platform::files::CanReplaceFile(m_settingsPath)) {
        if (errno == ENOSPC) return Fail("DISK_FULL", FolderOf(m_settingsPath), "no room for " + m_settingsPath);
        return Fail("WRITE_VERSION_FILE_ERROR", m_settingsPath, m_settingsPath + " cannot be written");
    }
    for (size_t i = 0; i < m_versions.size(); ++i) {
        const std::string& version = m_versions[i];
        const std::string& entry = m_entries[i];
        size_t slash = entry.find('/');
        std::string url = slash == std::string::npos ? std::string() : entry.substr(slash + 1);
        if (m_listener) m_listener->SetVersionTexts(version);
        // Each patch records its own version as the last step of its placing.
        if (!DownloadPatch(version, url, ModulePath("bin.zip"), m_sizes[i], m_digests[i])) return 0;
    }
    return 1;
}

int UpdateManager::Fail(const std::string& key, const std::string& subject, const std::string& detail) {
    m_failureKey = key;
    m_failureSubject = subject;
    m_failureDetail = detail;
    UpdaterDebug("%s\n", m_failureDetail.c_str());
    return 0;
}

std::string UpdateManager::FailureText() const {
    return FormatStatusText(m_failureKey, m_failureSubject);
}

int UpdateManager::DownloadPatch(const std::string& version, const std::string& url, const std::string& archive,
                                 int64_t size, const std::string& sha256) {
    // What went wrong, for the one who reads the error.
    auto fail = [&](const std::string& why, const std::string& key = "DOWN_FTP_ERROR",
                    const std::string& subject = "") { return Fail(key, subject, "patch " + version + ": " + why); };
    if (url.empty()) return fail("no address in the version list");
    const std::string folder = FolderOf(archive);
    auto began = std::chrono::steady_clock::now();
    int started;
    while ((started = m_download.Start(url, archive, m_listener, 4)) != 0) {
        m_download.Close();
        if (started == ResumableDownload::kTargetIsLink)
            return fail(archive + " or its resume record is a link", "LINK_IN_GAME_FOLDER", archive);
        if (std::chrono::steady_clock::now() - began >= std::chrono::seconds(m_startRetrySeconds))
            return fail("the download could not be started (" + std::to_string(started) + ")");
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (m_listener) m_listener->OnPatchStart(version, url);
    int waited = m_download.Wait();
    const int64_t length = m_download.TotalLength();
    const int unusable = m_download.LastUnusableStatus(), writeError = m_download.WriteError();
    m_download.Close();
    if (waited == ResumableDownload::kTooSlow)
        return fail("the server sends below " + std::to_string(g_netTimeouts.rateFloorBytesPerSecond) +
                        " bytes/s or not within the patch's deadline",
                    "DOWN_TOO_SLOW");
    if (waited == ResumableDownload::kWriteFailed && writeError == ENOSPC)
        return fail("the disk is full in " + folder, "DISK_FULL", folder);
    if ((waited == ResumableDownload::kNoProgress || waited == ResumableDownload::kPartFailed) && unusable != 0)
        return fail("the server's replies (status " + std::to_string(unusable) + ") cannot be used for a range",
                    "DOWN_RANGE_ERROR", "status " + std::to_string(unusable));
    if (waited == ResumableDownload::kNoProgress)
        return fail("no data from the server for " + std::to_string(g_netTimeouts.noProgressMs / 1000) + " s");
    if (waited != 0) return fail("the download failed (" + std::to_string(waited) + ")");
    // A patch that is not what the list announced is never unpacked; it is dropped so that it is fetched anew.
    if ((size > 0 && length != size) || (!sha256.empty() && !EqualNoCase(Sha256OfFile(archive), sha256.c_str()))) {
        platform::files::RemoveEntry(archive);
        return fail("size or digest does not match the version list");
    }
    if (m_listener) m_listener->OnPatchDone(size);

    // The archive's entries, its own "Patch.ini" removals and the version record are one step: a refused patch
    // changes nothing, its removals are never carried out, and its version is recorded before its journal goes.
    const VersionRecord record{m_settingsPath, version};
    PatchFailure failure;
    const int applied = ApplyPatchArchive(archive, folder, &record, &failure);
    platform::files::RemoveEntry(archive);
    if (applied) return 1;
    switch (failure.kind) {
    case PatchFailure::Kind::Refused:
        return fail("the archive entry \"" + failure.subject + "\" is refused (" + failure.why +
                        "); nothing was changed",
                    "PATCH_REFUSED", failure.subject);
    case PatchFailure::Kind::DiskFull:
        return fail("the disk is full in " + failure.subject + "; nothing was changed", "DISK_FULL", failure.subject);
    case PatchFailure::Kind::LinkInPlace:
        return fail(failure.subject + " is a link or not a plain file; nothing was changed", "LINK_IN_GAME_FOLDER",
                    failure.subject);
    case PatchFailure::Kind::RecordUnwritable:
        return fail("the version cannot be recorded in " + failure.subject + " (" + failure.why +
                        "); the patch was undone",
                    "WRITE_VERSION_FILE_ERROR", failure.subject);
    default:
        return fail("the archive was not placed (" + failure.subject + ": " + failure.why + "); nothing was changed");
    }
}
