#include "updater/UpdateManager.h"

#include "updater/IniFile.h"
#include "updater/ModulePath.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <openssl/evp.h>
#include <thread>
#include <unordered_map>

namespace fs = std::filesystem;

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

int64_t NumberBeforeSlash(const std::string& entry) {
    return std::strtoll(entry.substr(0, entry.find('/')).c_str(), nullptr, 10);
}

} // namespace

std::string Sha256OfFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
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
    RecoverInterruptedPatch(ModulePath(""));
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
    // A restarted run that finds the patch of the run before it due again would apply it again and restart again,
    // without end: the version did not stick.
    if (!m_appliedBeforeRestart.empty())
        for (const std::string& version : m_versions)
            if (ParseVersion(version) == ParseVersion(m_appliedBeforeRestart)) {
                m_failureKey = "WRITE_VERSION_ERROR";
                m_failureDetail = "patch " + version + " was applied before the restart and is due again";
                return 0;
            }
    // A version that cannot be recorded is a failure: the run must not say it is done, nor hand over to swapstub.
    auto record = [this](const std::string& version) {
        if (ProfileWriteString(m_settingsPath, kSection, kKey, version)) return true;
        m_failureKey = "WRITE_VERSION_ERROR";
        m_failureDetail = "version " + version + " cannot be written to " + m_settingsPath;
        return false;
    };
    std::string previous;
    for (size_t i = 0; i < m_versions.size(); ++i) {
        const std::string& version = m_versions[i];
        const std::string& entry = m_entries[i];
        size_t slash = entry.find('/');
        std::string url = slash == std::string::npos ? std::string() : entry.substr(slash + 1);
        if (m_listener) m_listener->SetVersionTexts(version);
        if (!DownloadPatch(version, url, ModulePath("bin.zip"), m_sizes[i], m_digests[i])) {
            if (!previous.empty()) record(previous);
            return 0;
        }
        if (previous.empty()) {
            previous = version;
        } else if (previous != version) {
            if (!record(previous)) return 0;
            previous = version;
        }
    }
    if (!m_versions.empty() && !record(m_versions.back())) return 0;
    return 1;
}

int UpdateManager::DownloadPatch(const std::string& version, const std::string& url, const std::string& archive,
                                 int64_t size, const std::string& sha256) {
    // What went wrong, for the one who reads the error.
    auto fail = [&](const std::string& why) {
        m_failureDetail = "patch " + version + ": " + why;
        UpdaterDebug("%s\n", m_failureDetail.c_str());
        return 0;
    };
    if (url.empty()) return fail("no address in the version list");
    auto began = std::chrono::steady_clock::now();
    int started;
    while ((started = m_download.Start(url, archive, m_listener, 4)) != 0) {
        m_download.Close();
        if (std::chrono::steady_clock::now() - began >= std::chrono::seconds(m_startRetrySeconds))
            return fail("the download could not be started (" + std::to_string(started) + ")");
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (m_listener) m_listener->OnPatchStart(version, url);
    int waited = m_download.Wait();
    const int64_t length = m_download.TotalLength();
    m_download.Close();
    if (waited == ResumableDownload::kNoProgress)
        return fail("no data from the server for " + std::to_string(g_netTimeouts.noProgressMs / 1000) + " s");
    if (waited != 0) return fail("the download failed (" + std::to_string(waited) + ")");
    std::error_code error;
    // A patch that is not what the list announced is never unpacked; it is dropped so that it is fetched anew.
    if ((size > 0 && length != size) || (!sha256.empty() && !EqualNoCase(Sha256OfFile(archive), sha256.c_str()))) {
        fs::remove(archive, error);
        return fail("size or digest does not match the version list");
    }
    if (m_listener) m_listener->OnPatchDone(size);

    // The archive's entries and its own "Patch.ini" removals are one step: a refused patch changes nothing, and its
    // removals are never carried out.
    std::string folder = archive.substr(0, archive.rfind('/') + 1);
    const int applied = ApplyPatchArchive(archive, folder);
    fs::remove(archive, error);
    return applied ? 1 : fail("the archive was refused; nothing was changed");
}
