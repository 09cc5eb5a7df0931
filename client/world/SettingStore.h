// The login screen's remembered settings (the account name and whether to keep it), read and written in the
// settings database between Open and Close. Both statements are prepared once and reset before each later use.
#pragma once

#include "core/DcDatabase.h"

#include <string>

class SettingStore {
public:
    // Opens the settings database read-write, closing a previous connection first; false when it does not open.
    bool Open();
    void Close();
    bool IsOpen() const { return m_database.IsOpen(); }
    // The stored value of key (valid until the next call), or null when closed or without a row.
    const char* GetValue(const char* key, std::string& out);
    // Updates an existing row; a key without a row is not inserted. Nothing while closed.
    void SetValue(const char* key, const char* value);
    // False without a value; otherwise whether the value begins with "true".
    bool GetBool(const char* key, bool& out);
    void SetBool(const char* key, bool value) { SetValue(key, value ? "true" : "false"); }

private:
    CDcDatabase m_database;
    CDcStatement m_select;
    CDcCommand m_update;
};
