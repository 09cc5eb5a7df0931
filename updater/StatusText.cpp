/*
 * Maps status keys to the messages shown to the user and fills in the one variable part that some
 * of them carry. The table is constant and private to this source, so lookups share no changing
 * state and can run in any order. GetStatusText scans it and hands back a copy; FormatStatusText
 * works on that copy and puts a subject, such as a path, in place of the marker. A key without an
 * entry gives an empty string from both, not an error.
 */
#include "updater/StatusText.h"

#include <cstring>
#include <strings.h>

namespace {

// Both pointers refer to string literals, which live as long as the program, so nothing here is
// owned or freed.
struct StatusText {
    const char* key;
    // Only the first "%s" is ever filled in; GetStatusText returns the marker unreplaced.
    const char* text;
};

// UTF-8 here; the drawing layer converts for display.
const StatusText kTexts[] = {
    {"UPDATES", "Updating…"},
    {"CONNECT", "Connecting…"},
    {"CONNECTED", "Update complete. Please click Enter Game."},
    {"SELECT_SERVER", "Please choose a server."},
    {"SERVER_END", "Please click the Next button to see the game version."},
    {"caption", "Patches"},
    {"GET_DOOR_ERROR", "The server is down for maintenance or there is something wrong with your network."},
    {"WRITE_DOOR_ERROR", "The server is busy. Please try again later."},
    {"GET_FTP_ERROR", "The server is busy. Please try again later."},
    {"WRITE_FTP_ERROR", "The server is busy. Please try again later."},
    {"CONNECT_FTP_ERROR", "The server is busy. Please try again later."},
    {"PROCESS_EXIT", "The game client is already running and cannot be updated at this time."},
    {"UPDATER_RUNNING", "Another updater is already running on this game folder. Please wait for it to finish."},
    {"DISK_FULL", "The disk is full: there is no room left in %s. Please free some space and try again."},
    {"LINK_IN_GAME_FOLDER", "The game folder holds a link at %s, where the updater keeps its own files. Nothing was "
                            "changed. Please remove the link and try again."},
    {"PATCH_REFUSED", "The patch cannot be placed: its entry %s is refused. Nothing was changed."},
    {"DOWN_TOO_SLOW", "The server sends too slowly to finish the patch in time. Please try again later."},
    {"DOWN_RANGE_ERROR", "The server's replies cannot be used to download the patch (%s). Please try again later."},
    {"DOWN_FTP_ERROR", "The server is busy. Please try again or download the patch manually."},
    {"WRITE_VERSION_ERROR", "The installed version could not be recorded. Please check that the game folder can be "
                            "written and try again."},
    {"WRITE_VERSION_FILE_ERROR", "The installed version cannot be recorded in %s, so the patch was not placed. Please "
                                 "check that the game folder can be written and try again."},
    {"EXIT", "Are you sure you want to exit the program?"},
    {"MD5CHECK", "Authenticating client files…"},
    {"UPDATE_VERSION", "Downloading patch…"},
    {"LEAVETIMES", "Estimated time remaining:"},
    {"HOUR", "hour(s)"},
    {"MINUTE", "minute(s)"},
    {"SECOND", "second(s)"},
    {"GET_FTP_OK", "The updated server list has loaded."},
    {"GET_DOOR_OK", "The server list has loaded."},
    {"GET_UPDATE_INFO", "Connecting to the server and searching for  updates…\nThis may take some time."},
    {"MD5_CHECK_ERROR", "Some errors have been found while authenticating client files. For details, please view the "
                        "md5check.txt!"},
    {"UPDATE_HAS_PATCH142",
     "Veyra转生资料包（版本 %s "
     "）已经发布，转生系统将于2005年12月31日正式开放，在这之前您可以提前下载资料包，请选择【确定】"
     "立即进行手动下载。如果您不想现在下载，可以选择【取消】以后进行下载。如果您在12月31日后还未下载转生资料包，将无法"
     "进行游戏。"},
    {"UPDATE_MUST_PATCH142", "您需要下载Veyra圣诞资料包（版本 %s ），才能进行游戏，请选择【确定】立即进行手动下载"},
    {"UPDATE_HAS_PATCH143",
     "Veyra转生资料包（版本 %s "
     "）已经发布，转生系统将于2005年12月31日正式开放，在这之前您可以提前下载资料包，请选择【确定】"
     "立即进行手动下载。如果您不想现在下载，可以选择【取消】以后进行下载。如果您在12月31日后还未下载转生资料包，将无法"
     "进行游戏。"},
    {"UPDATE_MUST_PATCH143", "您需要下载Veyra转生资料包（版本 %s ），才能进行游戏，请选择【确定】立即进行手动下载"},
};

} // namespace

std::string GetStatusText(const std::string& key) {
    // The first match wins: an entry whose key differs from an earlier one only in case would
    // never be reached.
    for (const StatusText& t : kTexts)
        if (strcasecmp(t.key, key.c_str()) == 0) return t.text;
    return {};
}

// DISK_FULL with the subject "/games" gives "there is no room left in /games."; EXIT has no
// marker, so its text comes back unchanged and the subject is dropped.
std::string FormatStatusText(const std::string& key, const std::string& subject) {
    std::string text = GetStatusText(key);
    size_t at = text.find("%s");
    // The 2 is the length of "%s". The result is not searched again, so a subject that itself
    // contains "%s" stays as given.
    if (at != std::string::npos) text.replace(at, 2, subject);
    return text;
}
