// dcbuild OUT.dc IN.sql...: builds one SQLite database of the sample data from SQL text.
//
// The SQL may call gbk('text'): the UTF-8 text is stored as GBK bytes, for columns the client converts from the game
// code page. A line "-- require: <query>" is checked after everything ran: the query's first column must be a
// non-zero number, so a row that the client needs and a source lost fails the build here, not the client later.
#include "platform/text/Iconv.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// NULL in gives NULL out, so an empty column does not turn into an empty string.
void Gbk(sqlite3_context* context, int count, sqlite3_value** values) {
    if (count != 1 || sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const std::string gbk = platform::text::Utf8ToGbk(text ? text : "");
    // SQLITE_TRANSIENT makes SQLite copy the bytes now, as the local string is gone on return. The
    // size is passed because the bytes are handed over as they are.
    sqlite3_result_text(context, gbk.data(), static_cast<int>(gbk.size()), SQLITE_TRANSIENT);
}

// Lines count from 1: offset 0 gives 1, and an offset just past the first newline gives 2.
int LineOf(const std::string& text, size_t offset) {
    int line = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

// Each prepare compiles one statement and leaves next at the rest of the text, so later statements
// can use the tables that earlier ones made.
bool RunScript(sqlite3* db, const std::string& name, const std::string& text) {
    const char* start = text.c_str();
    const char* tail = start;
    while (*tail) {
        sqlite3_stmt* statement = nullptr;
        const char* next = nullptr;
        if (sqlite3_prepare_v2(db, tail, -1, &statement, &next) != SQLITE_OK) {
            fprintf(stderr, "%s:%d: %s\n", name.c_str(), LineOf(text, tail - start), sqlite3_errmsg(db));
            return false;
        }
        // Text that holds only blanks or comments compiles to no statement, as with require lines
        // at the end of a script.
        if (statement) {
            int result;
            // Rows of a SELECT are dropped; stepping on to SQLITE_DONE is what completes the
            // statement.
            while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
            }
            if (result != SQLITE_DONE) {
                fprintf(stderr, "%s:%d: %s\n", name.c_str(), LineOf(text, tail - start), sqlite3_errmsg(db));
                sqlite3_finalize(statement);
                return false;
            }
            sqlite3_finalize(statement);
        }
        if (!next || next == tail) break;
        tail = next;
    }
    return true;
}

// A failure does not end the loop, so one run lists each failed requirement with its line.
bool CheckRequirements(sqlite3* db, const std::string& name, const std::string& text) {
    static const char marker[] = "-- require:";
    bool ok = true;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const size_t at = line.find(marker);
        if (at == std::string::npos) continue;
        // sizeof counts the marker's closing zero byte, hence the minus one.
        const std::string query = line.substr(at + sizeof(marker) - 1);
        sqlite3_stmt* statement = nullptr;
        bool passed = false;
        // A query that does not compile, is empty or returns no row counts as failed too.
        if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) == SQLITE_OK && statement &&
            sqlite3_step(statement) == SQLITE_ROW)
            passed = sqlite3_column_int64(statement, 0) != 0;
        sqlite3_finalize(statement);
        if (!passed) {
            fprintf(stderr, "%s:%d: requirement failed:%s\n", name.c_str(), number, query.c_str());
            ok = false;
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: dcbuild OUT.dc IN.sql...\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string temporary = out + ".tmp";
    // A file left by an interrupted run would still hold its tables, and CREATE TABLE would then
    // fail.
    std::remove(temporary.c_str());

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(temporary.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        fprintf(stderr, "dcbuild: cannot create %s: %s\n", temporary.c_str(), db ? sqlite3_errmsg(db) : "no memory");
        sqlite3_close(db);
        return 1;
    }
    sqlite3_create_function(db, "gbk", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Gbk, nullptr, nullptr);

    // One transaction spans the scripts, so a script cannot use a BEGIN of its own.
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The texts are kept so that a requirement in the first script can ask for rows that a later
    // one inserts.
    std::vector<std::pair<std::string, std::string>> scripts;
    for (int i = 2; ok && i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        if (!file) {
            fprintf(stderr, "dcbuild: cannot read %s\n", argv[i]);
            ok = false;
            break;
        }
        std::stringstream text;
        text << file.rdbuf();
        scripts.emplace_back(argv[i], text.str());
        ok = RunScript(db, argv[i], scripts.back().second);
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The call stands before && so that the remaining scripts are still checked once ok is false.
    for (const auto& [name, text] : scripts)
        ok = CheckRequirements(db, name, text) && ok;
    sqlite3_close(db);

    // The output name is touched only after success; a failed build leaves an earlier output in
    // place.
    if (!ok || std::rename(temporary.c_str(), out.c_str()) != 0) {
        std::remove(temporary.c_str());
        fprintf(stderr, "dcbuild: %s not built\n", out.c_str());
        return 1;
    }
    return 0;
}
