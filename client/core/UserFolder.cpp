#include "core/UserFolder.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"

#include "platform/files/FileResolver.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr const char* kShippedSettings = "./media/Data.dc";
constexpr const char* kSettingsFile = "Data.dc";
constexpr const char* kShippedMarket = "./media/market.dc";
constexpr const char* kMarketFile = "market.dc";

} // namespace

std::string UserDataFolder() {
    fs::path base;
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".local" / "share";
    } else {
        return std::string();
    }
    const fs::path folder = base / "sunhollow";
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) {
        DebugPrint("user folder %s cannot be made\n", folder.string().c_str());
        return std::string();
    }
    return folder.string();
}

namespace {

// The user copy of a shipped database: made on first use from the shipped file (written beside it and renamed into
// place). Empty when there is no copy and none can be made.
std::string UserDatabaseCopy(const char* shippedPath, const char* fileName) {
    const std::string folder = UserDataFolder();
    if (folder.empty()) return std::string();
    const fs::path copy = fs::path(folder) / fileName;
    std::error_code error;
    if (fs::exists(copy, error)) return copy.string();
    const std::string shipped = platform::files::Resolve(shippedPath);
    if (!fs::exists(shipped, error)) return std::string();
    // Seeded under a name of its own, then renamed: a second client seeding at the same time, or a copy cut short,
    // never leaves a half-written database under the real name.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count() ^
                       static_cast<long long>(std::hash<std::thread::id>()(std::this_thread::get_id()));
    const fs::path partial = fs::path(folder) / (std::string(fileName) + ".new" + std::to_string(stamp));
    fs::copy_file(shipped, partial, fs::copy_options::overwrite_existing, error);
    if (!error) fs::rename(partial, copy, error);
    if (error) {
        fs::remove(partial, error);
        DebugPrint("user copy %s cannot be made\n", copy.string().c_str());
        return fs::exists(copy, error) ? copy.string() : std::string();
    }
    // The shipped file is read-only in an installation; the copy is the player's to write.
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
    return copy.string();
}

} // namespace

std::string SettingsDatabasePath() {
    return UserDatabaseCopy(kShippedSettings, kSettingsFile);
}

std::string MarketDatabasePath() {
    return UserDatabaseCopy(kShippedMarket, kMarketFile);
}

bool OpenSettingsDatabase(CDcDatabase& database, int flags) {
    const std::string path = SettingsDatabasePath();
    if (!path.empty()) return database.Open(path.c_str(), flags, true);
    return flags == DC_OPEN_READONLY && database.Open(kShippedSettings, flags, true);
}

CDcTransaction::CDcTransaction(CDcDatabase& database) : m_database(database) {
    m_bOpen = database.IsOpen() && database.Execute("BEGIN IMMEDIATE");
}

CDcTransaction::~CDcTransaction() {
    if (m_bOpen) m_database.Execute("ROLLBACK");
}

bool CDcTransaction::Commit() {
    if (!m_bOpen) return false;
    m_bOpen = false;
    if (m_database.Execute("COMMIT")) return true;
    m_database.Execute("ROLLBACK");
    return false;
}
