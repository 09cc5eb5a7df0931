#include "panels/PanelServices.h"

#include "core/DebugLog.h"

#include <set>
#include <string>

PanelServices gPanelServices;

void ReportUnsetPanelService(const char* name) {
    static std::set<std::string> reported;
    if (reported.insert(name).second) DebugPrint("warning: panel service %s is not set\n", name);
}
