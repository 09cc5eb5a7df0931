/*
 * Gives the crash guards' handler an empty body, so a call returns at once.
 */
#include "shell/BugReport.h"

void BugReport() {}
