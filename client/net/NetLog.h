// The network core's lines in the debug log, in one place so that tests can watch them.
#pragma once

// Formats one line (at most 1023 characters; the texts are UTF-8) and writes it to the debug log.
void NetLogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests: every line NetLogLine writes is also handed to the observer (null to stop).
using NetLogObserver = void (*)(const char* line);
void SetNetLogObserverForTest(NetLogObserver observer);
