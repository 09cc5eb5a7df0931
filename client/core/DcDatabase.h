// The SQLite layer every reader of a ".dc" file goes through: a connection, an in-memory copy, a query with a column
// cursor and a command without one. Thin: readers write their own SQL and read their own columns.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Open modes: read-only or read-write, always without SQLite's mutex and never creating a file.
enum : int { DC_OPEN_READONLY = 0x8001, DC_OPEN_READWRITE = 0x8002 };

class CDcStatementBase;

// Turns a bare resource name into the file that holds it; false when no resource location has it. The engine's
// resource manager installs it when it starts: before that, opening by resource name fails.
using DcResourceLookup = bool (*)(const char* name, std::string& file);
void SetDcResourceLookup(DcResourceLookup lookup);

class CDcDatabase {
public:
    CDcDatabase() = default;
    CDcDatabase(const CDcDatabase&) = delete;
    CDcDatabase& operator=(const CDcDatabase&) = delete;
    virtual ~CDcDatabase();

    // byPath: the path is used as given (relative to the working folder, "./media/error.dc", through the path rule);
    // otherwise it is a bare resource name ("npc.dc") that the resource manager turns into a file. The create flag
    // is never passed on: a missing file fails and stays missing.
    virtual bool Open(const char* path, int flags, bool byPath);
    // Finalises every statement still prepared on the connection, then closes it; 0 when nothing was open.
    int Close();
    bool IsOpen() const { return m_pDb != nullptr; }

    // Copies a whole database file into this connection (backup API). An empty path is true at once; a source
    // that cannot be opened closes this database too and gives false.
    bool CopyFrom(const char* path, bool byPath);
    // Opens ":memory:" and copies the file into it (the flags are not used).
    bool OpenInMemory(const char* path, int flags, bool byPath);

    // Finalises what the statement held, then prepares sql on this connection. False (and an empty statement) on
    // an error or on a text without a statement.
    bool Prepare(const char* sql, CDcStatementBase& statement);
    // Runs SQL directly (for the few writers that rebuild a table); true when SQLite answered OK.
    bool Execute(const char* sql);

    sqlite3* Handle() const { return m_pDb; }
    // The last error text of the connection (for the readers' reports).
    const char* ErrorMessage() const;

protected:
    friend class CDcStatementBase;
    bool OpenFile(const std::string& file, int flags);

    sqlite3* m_pDb = nullptr;
    // Statements prepared here: closing the connection empties them, so none keeps a handle SQLite has freed (a
    // statement may outlive its connection, or see it reopened).
    std::vector<CDcStatementBase*> m_statements;
};

// A game-data file opened read-only once: by its resource name, else as "./media/" + name. True while it is open.
bool OpenGameDb(CDcDatabase& database, const char* name);

class CDcStatement;
// Every row of a query over an open database, each passed to row (which reads its columns in order); false, logged
// with the query, when the query does not prepare.
bool ReadRows(CDcDatabase& database, const char* sql, const std::function<void(CDcStatement&)>& row);

// A connection holding an in-memory copy of its file (item.dc, queried often).
class CDcMemoryDatabase : public CDcDatabase {
public:
    bool Open(const char* path, int flags, bool byPath) override { return OpenInMemory(path, flags, byPath); }
};

class CDcStatementBase {
public:
    CDcStatementBase() = default;
    CDcStatementBase(const CDcStatementBase&) = delete;
    CDcStatementBase& operator=(const CDcStatementBase&) = delete;
    virtual ~CDcStatementBase();

    virtual bool Reset();
    virtual void Finalize();

    // Binding after a step resets the statement first, so the next step starts the query over. Indices from 1.
    bool BindInt(int index, int value);
    bool BindInt64(int index, int64_t value);
    bool BindDouble(int index, double value);
    // Texts are copied (SQLite keeps its own copy), so the caller's text need not outlive the statement.
    bool BindText(int index, const char* text, int length = -1);
    bool BindText(int index, const std::string& text) {
        return BindText(index, text.data(), static_cast<int>(text.size()));
    }
    bool BindNull(int index);

    bool IsPrepared() const { return m_pStmt != nullptr; }
    sqlite3_stmt* Handle() const { return m_pStmt; }

protected:
    friend class CDcDatabase;
    bool OwnerOpen() const;
    void ResetIfStepped();

    bool m_bStepped = false;
    sqlite3_stmt* m_pStmt = nullptr;
    CDcDatabase* m_pOwner = nullptr;
};

// A query read column by column in select order: each read takes the column at the cursor and advances it; a step
// sets the cursor back to 0.
class CDcStatement : public CDcStatementBase {
public:
    ~CDcStatement() override = default;
    bool Reset() override;

    // True while the query gives a row.
    bool Step();

    // The column as bytes; a NULL value gives the empty text.
    std::string GetText();
    // The same, and whether the value was NULL.
    std::string GetText(bool& isNull);
    int GetInt();
    int64_t GetInt64();
    double GetDouble();
    float GetFloat() { return static_cast<float>(GetDouble()); }
    bool IsNull() const; // the column at the cursor, without advancing
    void SkipColumn() { ++m_nColumn; }

    int Cursor() const { return m_nColumn; }
    int ColumnCount() const;

private:
    int m_nColumn = 0;
};

// An insert, update or delete: prepare, bind, Execute.
class CDcCommand : public CDcStatementBase {
public:
    ~CDcCommand() override = default;
    // Steps once; true when the statement ran to its end.
    bool Execute();
};
