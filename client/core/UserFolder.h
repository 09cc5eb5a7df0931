// The player's own folder and the settings database in it. The installation stays read-only while the client runs:
// whatever the player changes is written here.
#pragma once

#include <string>

class CDcDatabase;

// $XDG_DATA_HOME/sunhollow (an absolute XDG_DATA_HOME only), else $HOME/.local/share/sunhollow; created on first use.
// Empty when neither variable names a folder or the folder cannot be made.
std::string UserDataFolder();

// The settings database of the user folder. A missing copy is seeded from the shipped "./media/Data.dc" (written
// beside it and renamed into place, so a copy cut short never takes its name). Empty when there is no copy and none
// can be made.
std::string SettingsDatabasePath();

// The item-mall catalogue the client rebuilds from the server's lists: the user copy, seeded from the shipped
// "./media/market.dc" like the settings database. Every reader and the rebuild open this copy.
std::string MarketDatabasePath();

// Opens the settings database: the user copy, or, to read only, the shipped one when there is no user copy.
bool OpenSettingsDatabase(CDcDatabase& database, int flags);

// A write that either lands whole or not at all: a transaction on an open connection, rolled back unless committed.
class CDcTransaction {
public:
    explicit CDcTransaction(CDcDatabase& database);
    ~CDcTransaction();
    CDcTransaction(const CDcTransaction&) = delete;
    CDcTransaction& operator=(const CDcTransaction&) = delete;

    bool IsOpen() const { return m_bOpen; }
    bool Commit();

private:
    CDcDatabase& m_database;
    bool m_bOpen = false;
};
