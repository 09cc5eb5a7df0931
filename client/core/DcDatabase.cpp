/*
 * Wraps SQLite connections and prepared statements so that either side can be closed or destroyed
 * first. A database lists the statements prepared on it and each points back to it; Close empties
 * their handles but keeps these links, so a statement can be prepared again after a reopen.
 * Readers open, prepare, bind, then step and read columns in order. SQLite's mutex is off, so two
 * threads must not use one connection or its statements at once.
 */
#include "core/DcDatabase.h"

#include "core/DebugLog.h"

#include "platform/files/FileResolver.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>

// ---- CDcDatabase

CDcDatabase::~CDcDatabase() {
    // Close still needs the list; the owner links are cut afterwards so that a statement destroyed
    // later does not reach into this object.
    Close();
    for (CDcStatementBase* statement : m_statements)
        statement->m_pOwner = nullptr;
}

bool CDcDatabase::OpenFile(const std::string& file, int flags) {
    Close();
    // Just the two access bits of flags pass: DC_OPEN_READONLY (0x8001) is cut to 1, then the
    // no-mutex bit is put back.
    const int mode = (flags & (SQLITE_OPEN_READONLY | SQLITE_OPEN_READWRITE)) | SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    const int result = sqlite3_open_v2(file.c_str(), &db, mode, nullptr);
    if (!db) return false;
    // SQLite usually hands out a connection even when opening fails, and it must still be closed.
    if (result != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    m_pDb = db;
    return true;
}

namespace {
DcResourceLookup g_resourceLookup = nullptr;
}

void SetDcResourceLookup(DcResourceLookup lookup) {
    g_resourceLookup = lookup;
}

bool CDcDatabase::Open(const char* path, int flags, bool byPath) {
    // A failed Open also ends the previous connection, so the caller cannot go on reading the old
    // file.
    if (!path || !*path) {
        Close();
        return false;
    }
    std::string file;
    if (byPath) {
        file = platform::files::Resolve(path);
    } else if (!g_resourceLookup || !g_resourceLookup(path, file)) {
        Close();
        return false;
    } else {
        file = platform::files::Resolve(file);
    }
    return OpenFile(file, flags);
}

int CDcDatabase::Close() {
    if (!m_pDb) return 0;
    for (CDcStatementBase* statement : m_statements) {
        statement->m_pStmt = nullptr;
        statement->m_bStepped = false;
    }
    // The statements above are finalised below with every other one still open on the connection.
    while (sqlite3_stmt* statement = sqlite3_next_stmt(m_pDb, nullptr))
        sqlite3_finalize(statement);
    const int result = sqlite3_close(m_pDb);
    m_pDb = nullptr;
    return result;
}

bool CDcDatabase::CopyFrom(const char* path, bool byPath) {
    if (!path || !*path) return true;
    // A plain CDcDatabase, so Open reads the file itself; the override in CDcMemoryDatabase would
    // lead back here through OpenInMemory.
    CDcDatabase source;
    if (!source.Open(path, DC_OPEN_READONLY, byPath) || !m_pDb) {
        Close();
        return false;
    }
    sqlite3_backup* backup = sqlite3_backup_init(m_pDb, "main", source.m_pDb, "main");
    if (!backup) return false;
    // The -1 copies all pages in one call, and SQLITE_DONE means the copy is complete. The backup
    // uses the source connection, so it is finished before source closes.
    const int step = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    source.Close();
    return step == SQLITE_DONE;
}

bool CDcDatabase::OpenInMemory(const char* path, int flags, bool byPath) {
    if (!OpenFile(":memory:", DC_OPEN_READWRITE)) {
        Close();
        return false;
    }
    return CopyFrom(path, byPath);
}

bool CDcDatabase::Prepare(const char* sql, CDcStatementBase& statement) {
    // This comes before the owner changes, because Finalize asks the old owner whether the
    // connection is still open.
    statement.Finalize();
    if (!m_pDb || !sql) return false;
    sqlite3_stmt* handle = nullptr;
    const int result = sqlite3_prepare_v2(m_pDb, sql, -1, &handle, nullptr);
    // A text of blanks or comments gives SQLITE_OK with a null handle, which counts as a failure
    // here.
    if (result != SQLITE_OK || !handle) {
        if (handle) sqlite3_finalize(handle);
        statement.Finalize();
        return false;
    }
    // A statement is on one list at a time, and once: moving to another database leaves the old
    // list, and preparing again on the same one adds nothing.
    if (statement.m_pOwner && statement.m_pOwner != this) {
        auto& list = statement.m_pOwner->m_statements;
        list.erase(std::remove(list.begin(), list.end(), &statement), list.end());
    }
    if (statement.m_pOwner != this) m_statements.push_back(&statement);
    statement.m_pOwner = this;
    statement.m_pStmt = handle;
    statement.m_bStepped = false;
    return true;
}

bool CDcDatabase::Execute(const char* sql) {
    if (!m_pDb || !sql) return false;
    return sqlite3_exec(m_pDb, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

const char* CDcDatabase::ErrorMessage() const {
    return m_pDb ? sqlite3_errmsg(m_pDb) : "database not open";
}

// ---- CDcStatementBase

CDcStatementBase::~CDcStatementBase() {
    if (OwnerOpen()) {
        CDcStatementBase::Reset();
        sqlite3_finalize(m_pStmt);
        m_pStmt = nullptr;
    }
    // The entry goes even when the connection is closed, or the database would later write through
    // a dangling pointer in Close or its destructor.
    if (m_pOwner) {
        auto& list = m_pOwner->m_statements;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

bool CDcStatementBase::OwnerOpen() const {
    return m_pOwner && m_pStmt && m_pOwner->IsOpen();
}

// Bound values survive a reset. sqlite3_reset repeats the error of a failed last step, so false
// can concern that earlier run.
bool CDcStatementBase::Reset() {
    m_bStepped = false;
    return m_pStmt && sqlite3_reset(m_pStmt) == SQLITE_OK;
}

void CDcStatementBase::Finalize() {
    if (!OwnerOpen()) return;
    Reset();
    sqlite3_finalize(m_pStmt);
    m_pStmt = nullptr;
}

// SQLite refuses to bind on a statement that was stepped and not reset. Reset is virtual, so a
// CDcStatement also gets its column cursor back to 0.
void CDcStatementBase::ResetIfStepped() {
    if (m_bStepped) Reset();
}

bool CDcStatementBase::BindInt(int index, int value) {
    ResetIfStepped();
    return m_pStmt && sqlite3_bind_int(m_pStmt, index, value) == SQLITE_OK;
}

bool CDcStatementBase::BindInt64(int index, int64_t value) {
    ResetIfStepped();
    return m_pStmt && sqlite3_bind_int64(m_pStmt, index, value) == SQLITE_OK;
}

bool CDcStatementBase::BindDouble(int index, double value) {
    ResetIfStepped();
    return m_pStmt && sqlite3_bind_double(m_pStmt, index, value) == SQLITE_OK;
}

bool CDcStatementBase::BindText(int index, const char* text, int length) {
    ResetIfStepped();
    if (!m_pStmt) return false;
    if (!text) return sqlite3_bind_null(m_pStmt, index) == SQLITE_OK;
    return sqlite3_bind_text(m_pStmt, index, text, length, SQLITE_TRANSIENT) == SQLITE_OK;
}

bool CDcStatementBase::BindNull(int index) {
    ResetIfStepped();
    return m_pStmt && sqlite3_bind_null(m_pStmt, index) == SQLITE_OK;
}

// ---- CDcStatement

bool CDcStatement::Reset() {
    m_nColumn = 0;
    return CDcStatementBase::Reset();
}

// False means the end of the rows or an error; m_bStepped is set in both cases, so the next bind
// resets first.
bool CDcStatement::Step() {
    m_nColumn = 0;
    if (!m_pStmt) return false;
    const int result = sqlite3_step(m_pStmt);
    m_bStepped = true;
    return result == SQLITE_ROW;
}

std::string CDcStatement::GetText() {
    bool isNull = false;
    return GetText(isNull);
}

std::string CDcStatement::GetText(bool& isNull) {
    // The cursor advances even for a NULL or absent column, which keeps later reads in line with
    // the select list.
    const int column = m_nColumn++;
    isNull = true;
    if (!m_pStmt || column >= sqlite3_column_count(m_pStmt)) return std::string();
    const unsigned char* text = sqlite3_column_text(m_pStmt, column);
    if (!text) return std::string();
    isNull = false;
    // The length is asked for after the text, because sqlite3_column_text may convert the value
    // and change its size.
    return std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(m_pStmt, column));
}

int CDcStatement::GetInt() {
    const int column = m_nColumn++;
    return m_pStmt ? sqlite3_column_int(m_pStmt, column) : 0;
}

int64_t CDcStatement::GetInt64() {
    const int column = m_nColumn++;
    return m_pStmt ? sqlite3_column_int64(m_pStmt, column) : 0;
}

double CDcStatement::GetDouble() {
    const int column = m_nColumn++;
    return m_pStmt ? sqlite3_column_double(m_pStmt, column) : 0.0;
}

bool CDcStatement::IsNull() const {
    return !m_pStmt || sqlite3_column_type(m_pStmt, m_nColumn) == SQLITE_NULL;
}

int CDcStatement::ColumnCount() const {
    return m_pStmt ? sqlite3_column_count(m_pStmt) : 0;
}

// ---- CDcCommand

bool CDcCommand::Execute() {
    if (!m_pStmt) return false;
    // The reset lets the same command run again with its earlier bindings. A statement that yields
    // a row ends in SQLITE_ROW and so gives false.
    ResetIfStepped();
    const int result = sqlite3_step(m_pStmt);
    m_bStepped = true;
    return result == SQLITE_DONE;
}

bool OpenGameDb(CDcDatabase& database, const char* name) {
    if (database.IsOpen()) return true;
    // Open is virtual, so a CDcMemoryDatabase gets its in-memory copy by either route.
    if (database.Open(name, DC_OPEN_READONLY, false)) return true;
    return database.Open((std::string("./media/") + name).c_str(), DC_OPEN_READONLY, true);
}

bool ReadRows(CDcDatabase& database, const char* sql, const std::function<void(CDcStatement&)>& row) {
    CDcStatement statement;
    if (!database.Prepare(sql, statement)) {
        DebugPrint("warning: data query does not prepare (bVal): %s: %s\n", sql, database.ErrorMessage());
        return false;
    }
    // Each step restarts the cursor, so row may leave columns unread. A query without rows still
    // gives true.
    while (statement.Step())
        row(statement);
    return true;
}
