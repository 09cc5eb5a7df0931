// The crash report: mails the crash trace and the debug log after a caught crash.
#pragma once

#include <string>

// The handler of the crash guards. Mails only while the player is in the world, connected, not quitting, and the
// setting "BugReportServer" names a server ("host" or "host:port", port 25 by default).
void BugReport();

// Tests only: read the four report settings through another function (null restores ReadSetting).
using ReportSettingReader = std::string (*)(const char* key);
void SetReportSettingReader(ReportSettingReader reader);
