#include "updater/UpdateManager.h"

#include "updater/IniFile.h"
#include "updater/ModulePath.h"
#include "platform/files/FileResolver.h"
#include "platform/zip/ZipReader.h"

#include <set>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <openssl/evp.h>
#include <thread>

namespace fs = std::filesystem;

ZipLimits g_zipLimits;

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

std::string JoinPath(const std::string& folder, const std::string& name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    for (char c : name)
        path += c == '\\' ? '/' : c;
    return path;
}

// A name from an archive or a removal list that may be used under the installation folder: relative, without
// "..", without a drive or device prefix.
bool IsSafeRelativeName(const std::string& raw, std::string* normalised) {
    std::string name;
    for (char c : raw)
        name += c == '\\' ? '/' : c;
    if (name.empty() || name[0] == '/' || name.find(':') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    if (name == "." || name.empty()) return false;
    *normalised = name;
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

int ExtractZip(const std::string& archive, const std::string& folder) {
    platform::zip::Reader reader;
    if (!reader.Open(archive)) {
        UpdaterDebug("cannot open archive %s\n", archive.c_str());
        return 0;
    }
    const auto& entries = reader.Entries();
    if (entries.empty()) return 1;
    if (entries.size() > g_zipLimits.maxEntries) return 0;

    // Every name and size is checked before a single byte is written.
    std::vector<std::string> names(entries.size());
    uint64_t total = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        if (e.isLink || !IsSafeRelativeName(e.name, &names[i]) || !IsInsideFolder(folder, JoinPath(folder, names[i]))) {
            UpdaterDebug("refused archive entry \"%s\"\n", e.name.c_str());
            return 0;
        }
        if (e.uncompressedSize > g_zipLimits.maxEntryBytes) return 0;
        total += e.uncompressedSize;
        if (total > g_zipLimits.maxTotalBytes) return 0;
    }

    // A name that is a file in one place and a folder in another (in the archive, or against what is installed) would
    // fail half-way through the placing; such an archive is refused before anything changes.
    {
        std::set<std::string> files, folders;
        for (size_t i = 0; i < entries.size(); ++i) {
            std::string name = names[i];
            while (!name.empty() && name.back() == '/') name.pop_back();
            if (name.empty()) continue;
            (entries[i].isDirectory ? folders : files).insert(name);
            for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
                folders.insert(name.substr(0, slash));
        }
        for (const std::string& name : files) {
            std::error_code ignored;
            if (folders.count(name) || fs::is_directory(JoinPath(folder, name), ignored)) {
                UpdaterDebug("refused archive: \"%s\" is both a file and a folder\n", name.c_str());
                return 0;
            }
        }
        for (const std::string& name : folders) {
            std::error_code ignored;
            fs::path installed = JoinPath(folder, name);
            if (fs::exists(fs::symlink_status(installed, ignored)) && !fs::is_directory(installed, ignored)) {
                UpdaterDebug("refused archive: \"%s\" is installed as a file\n", name.c_str());
                return 0;
            }
        }
    }

    // Unpacked and checked beside the installation first, then moved into place, so a bad archive changes nothing
    // and an interrupted one never leaves a half-written file.
    const std::string staging = JoinPath(folder, ".update-staging");
    std::error_code error;
    fs::remove_all(staging, error);
    if (!fs::create_directories(staging, error) && error) return 0;
    struct Staged {
        size_t index;
        std::string file;
    };
    std::vector<Staged> staged;
    int result = 1;
    for (size_t i = 0; i < entries.size() && result; ++i) {
        if (entries[i].isDirectory) continue;
        std::string file = staging + "/" + std::to_string(i);
        auto r = reader.ExtractTo(i, file, g_zipLimits.maxEntryBytes);
        if (r != platform::zip::ExtractResult::Ok) {
            UpdaterDebug("archive entry \"%s\" failed: %d\n", entries[i].name.c_str(), static_cast<int>(r));
            result = 0;
            break;
        }
        staged.push_back({i, file});
    }
    if (result) {
        for (size_t i = 0; i < entries.size() && result; ++i) {
            if (!entries[i].isDirectory) continue;
            std::string dir = JoinPath(folder, names[i]);
            fs::create_directories(dir, error);
            if (!fs::is_directory(dir) || !IsInsideFolder(folder, dir)) result = 0;
        }
        for (const Staged& s : staged) {
            if (!result) break;
            const auto& e = entries[s.index];
            std::string target = JoinPath(folder, names[s.index]);
            fs::path parent = fs::path(target).parent_path();
            fs::create_directories(parent, error);
            // Checked again now that the folders exist: a link among them must not carry the file elsewhere.
            if (!IsInsideFolder(folder, target) || fs::is_symlink(target)) {
                result = 0;
                break;
            }
            fs::perms mode = e.unixMode ? static_cast<fs::perms>(e.unixMode & 0777) : static_cast<fs::perms>(0644);
            fs::permissions(s.file, mode | fs::perms::owner_read | fs::perms::owner_write, error);
            fs::rename(s.file, target, error);
            if (error) {
                UpdaterDebug("cannot place %s\n", target.c_str());
                result = 0;
                break;
            }
            if (e.modified > 0) {
                auto when = std::chrono::system_clock::from_time_t(e.modified);
                fs::last_write_time(target, fs::file_time_type::clock::from_sys(when), error);
            }
        }
    }
    fs::remove_all(staging, error);
    return result;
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

    const uint32_t current = ParseVersion(ProfileGetString(settingsPath, kSection, kKey));
    IniFile list;
    if (list.Load(ModulePath("version.txt")) != 0) return 0;

    bool upgrade = false;
    std::pair<std::string, std::string> entry;
    for (int i = 0; list.EntryAt(i, "version+", &entry); ++i) {
        uint32_t v = ParseVersion(entry.first);
        upgrade = v > current;
        if (!upgrade) continue;
        auto at = m_versions.begin();
        while (at != m_versions.end() && ParseVersion(*at) <= v)
            ++at;
        m_versions.insert(at, entry.first);
    }
    if (!upgrade) {
        for (int i = 0; list.EntryAt(i, "version-", &entry); ++i) {
            uint32_t v = ParseVersion(entry.first);
            if (v >= current) continue;
            auto at = m_versions.begin();
            while (at != m_versions.end() && ParseVersion(*at) >= v)
                ++at;
            m_versions.insert(at, entry.first);
        }
    }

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

    const char* section = upgrade ? "version+" : "version-";
    for (const std::string& v : m_versions) {
        std::string value, digest;
        list.Lookup(section, v, &value);
        list.Lookup("sha256", v, &digest);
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
    std::string previous;
    for (size_t i = 0; i < m_versions.size(); ++i) {
        const std::string& version = m_versions[i];
        const std::string& entry = m_entries[i];
        size_t slash = entry.find('/');
        std::string url = slash == std::string::npos ? std::string() : entry.substr(slash + 1);
        if (m_listener) m_listener->SetVersionTexts(version);
        if (!DownloadPatch(version, url, ModulePath("bin.zip"), m_sizes[i], m_digests[i])) {
            if (!previous.empty()) ProfileWriteString(m_settingsPath, kSection, kKey, previous);
            return 0;
        }
        if (previous.empty()) {
            previous = version;
        } else if (previous != version) {
            ProfileWriteString(m_settingsPath, kSection, kKey, previous);
            previous = version;
        }
    }
    if (!m_versions.empty()) ProfileWriteString(m_settingsPath, kSection, kKey, m_versions.back());
    return 1;
}

int UpdateManager::DownloadPatch(const std::string& version, const std::string& url, const std::string& archive,
                                 int64_t size, const std::string& sha256) {
    if (url.empty()) return 0;
    auto began = std::chrono::steady_clock::now();
    while (m_download.Start(url, archive, m_listener, 4) != 0) {
        m_download.Close();
        if (std::chrono::steady_clock::now() - began >= std::chrono::seconds(m_startRetrySeconds)) return 0;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (m_listener) m_listener->OnPatchStart(version, url);
    int waited = m_download.Wait();
    const int64_t length = m_download.TotalLength();
    m_download.Close();
    if (waited != 0) {
        UpdaterDebug("patch %s: download failed (%d)\n", version.c_str(), waited);
        return 0;
    }
    std::error_code error;
    // A patch that is not what the list announced is never unpacked; it is dropped so that it is fetched anew.
    if ((size > 0 && length != size) || (!sha256.empty() && !EqualNoCase(Sha256OfFile(archive), sha256.c_str()))) {
        UpdaterDebug("patch %s: size or digest does not match the version list\n", version.c_str());
        fs::remove(archive, error);
        return 0;
    }
    if (m_listener) m_listener->OnPatchDone(size);

    std::string folder = archive.substr(0, archive.rfind('/') + 1);
    if (!ExtractZip(archive, folder)) {
        UpdaterDebug("patch %s: archive cannot be unpacked\n", version.c_str());
        fs::remove(archive, error);
        return 0;
    }
    ApplyPatchIni(folder);
    DeleteDirectories(folder);
    // Applied once: a later patch without removals of its own must not run these again.
    fs::remove(platform::files::Resolve(JoinPath(folder, "Patch.ini")), error);
    fs::remove(archive, error);
    return 1;
}

void UpdateManager::ApplyPatchIni(const std::string& folder) {
    std::string ini = platform::files::Resolve(JoinPath(folder, "Patch.ini"));
    for (const std::string& key : ProfileKeyNames(ini, "DeleteFiles")) {
        std::string value = ProfileGetString(ini, "DeleteFiles", key), name;
        if (EqualNoCase(value, "swapstub.dll") || EqualNoCase(value, "update.ini")) continue;
        if (!IsSafeRelativeName(value, &name)) continue;
        std::string path = JoinPath(folder, name);
        if (!IsInsideFolder(folder, path)) continue;
        std::error_code error;
        if (!fs::is_directory(fs::symlink_status(path, error))) fs::remove(path, error);
    }
}

void UpdateManager::DeleteDirectories(const std::string& folder) {
    std::string ini = platform::files::Resolve(JoinPath(folder, "Patch.ini"));
    for (const std::string& key : ProfileKeyNames(ini, "DeleteDirectorys")) {
        std::string value = ProfileGetString(ini, "DeleteDirectorys", key), name;
        if (!IsSafeRelativeName(value, &name)) continue;
        std::string path = JoinPath(folder, name);
        // The folder itself must not be a link out of the installation, nor the installation itself.
        std::error_code error;
        if (!IsInsideFolder(folder, path) || fs::equivalent(fs::path(folder), fs::path(path), error)) continue;
        RemoveDirectoryTree(path);
    }
}
