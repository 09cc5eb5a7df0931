// The crash report: mails the crash trace and the debug log after a caught crash.
#pragma once

#include "core/Hook.h"

#include <string>

// The handler of the crash guards. Mails only while the host allows it (the player is in the world, connected, not
// quitting) and the setting "BugReportServer" names a server ("host" or "host:port", port 25 by default).
void BugReport();

// What the report asks of the running client; the controller installs it. Without a host nothing is mailed.
struct BugReportHost {
    Hook<bool()> MayMail{"BugReportHost.MayMail"};
    Hook<std::string()> WindowTitle{"BugReportHost.WindowTitle"}; // the game window's title, sent with the report
};
void SetBugReportHost(const BugReportHost& host);

// Tests only: read the four report settings through another function (null restores ReadSetting).
using ReportSettingReader = std::string (*)(const char* key);
void SetReportSettingReader(ReportSettingReader reader);
