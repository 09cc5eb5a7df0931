/*
 * Looks one value up by key, through a connection and a statement local to the call; a null key is
 * searched as an empty one.
 */
#include "core/Settings.h"

#include "core/DcDatabase.h"
#include "core/UserFolder.h"

std::string ReadSetting(const char* key) {
    CDcDatabase database;
    if (!OpenSettingsDatabase(database, DC_OPEN_READONLY)) return std::string();
    CDcStatement statement;
    if (!database.Prepare("Select [value] from Setting where Key = ?1", statement)) return std::string();
    statement.BindText(1, key ? key : "");
    return statement.Step() ? statement.GetText() : std::string();
}
