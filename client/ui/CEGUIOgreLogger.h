// CEGUI's log written into the engine's default log, each line with its level's prefix. Made before the CEGUI
// system so that the system takes it in place of its own file log.
#pragma once

#include <CEGUI/Logger.h>

class CEGUIOgreLogger : public CEGUI::Logger {
public:
    CEGUIOgreLogger();
    ~CEGUIOgreLogger() override;

    void logEvent(const CEGUI::String& message, CEGUI::LoggingLevel level = CEGUI::Standard) override;
    // CEGUI's own file is not written: the engine's log holds everything.
    void setLogFilename(const CEGUI::String&, bool) override {}

    // The prefix and the engine's message level (1 trivial, 2 normal, 3 critical) of a CEGUI level.
    static const char* Prefix(CEGUI::LoggingLevel level);
    static int OgreLevel(CEGUI::LoggingLevel level);
};
