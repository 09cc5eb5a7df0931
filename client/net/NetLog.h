// The network core's lines in the debug log, in one place so that tests can watch them.
#pragma once

#include <cstdint>

// Formats one line (at most 1023 characters; the texts are UTF-8) and writes it to the debug log.
void NetLogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The warning of a received message dropped by its check. A peer that floods bad frames must not slow the client to
// the speed of its log: of one message id the first few warnings of each second are written, the rest are counted,
// and the count is written once the id has been quiet for a second (by NetLogFlushDrops).
void NetLogDropLine(uint32_t msgId, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The same limited warning for a check that does not know its message id: the warnings are counted per call site
// (its format string) instead.
void NetLogDropWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes the counts of the floods that have ended; the network poll calls it. Cheap while nothing is counted.
void NetLogFlushDrops();
// A text written to the debug log the first time it comes for the message id, and never again for that id (the
// assertion text printed before a drop warning). The text is a fixed one (a literal): repeats are known by address.
void NetLogOncePerId(uint32_t msgId, const char* text);

// Tests: every line NetLogLine writes is also handed to the observer (null to stop).
using NetLogObserver = void (*)(const char* line);
void SetNetLogObserverForTest(NetLogObserver observer);
// Tests: forget every limited warning's state, so that counts of an earlier test do not end up in the next one.
void ResetNetLogDropsForTest();
