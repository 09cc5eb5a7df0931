/*
 * Looks up one value by key in the Setting table of a read-only SQLite file.
 */
#include "shell/Settings.h"

#include "platform/files/FileResolver.h"

#include <sqlite3.h>

// A file that can't be opened, a failed query, an unknown key and a NULL value all give an empty
// string, so callers can't tell them apart.
std::string ReadSetting(const char* key) {
    std::string value;
    sqlite3* db = nullptr;
    std::string path = platform::files::Resolve("./media/Data.dc");
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must still be closed.
        sqlite3_close(db);
        return value;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "Select [value] from Setting where Key = ?1", -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, key ? key : "", -1, SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            if (text) value.assign(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement, 0));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}
