/*
 * Passes CEGUI's log events on to Ogre's default log. logEvent first drops what lies above the
 * current CEGUI level, then what arrives while Ogre has no log, and writes the rest with a prefix
 * and an Ogre message level chosen from the CEGUI level. Constructor and destructor report through
 * the same path.
 */
#include "ui/CEGUIOgreLogger.h"

#include <CEGUI/Version.h>
#include <OGRE/OgreLogManager.h>

#include <string>

CEGUIOgreLogger::CEGUIOgreLogger() {
    if (getLoggingLevel() > CEGUI::Warnings) {
        logEvent("CEGUI, the GUI library, version " + std::to_string(CEGUI_VERSION_MAJOR) + "." +
                 std::to_string(CEGUI_VERSION_MINOR) + "." + std::to_string(CEGUI_VERSION_PATCH));
        logEvent("CEGUIOgreLogger singleton created.");
    }
}

CEGUIOgreLogger::~CEGUIOgreLogger() {
    logEvent("CEGUIOgreLogger singleton destroyed.");
}

const char* CEGUIOgreLogger::Prefix(CEGUI::LoggingLevel level) {
    switch (level) {
    case CEGUI::Errors:
        return "(GUI::Error)\t";
    case CEGUI::Warnings:
        return "(GUI::Warn)\t";
    case CEGUI::Standard:
        return "(GUI::Std) \t";
    case CEGUI::Informative:
        return "(GUI::Info) \t";
    case CEGUI::Insane:
        return "(GUI::Insane)\t";
    }
    return "";
}

int CEGUIOgreLogger::OgreLevel(CEGUI::LoggingLevel level) {
    switch (level) {
    case CEGUI::Errors:
        return Ogre::LML_CRITICAL;
    case CEGUI::Insane:
        return Ogre::LML_TRIVIAL;
    default:
        return Ogre::LML_NORMAL;
    }
}

void CEGUIOgreLogger::logEvent(const CEGUI::String& message, CEGUI::LoggingLevel level) {
    // A higher level means more detail: with the level at Standard, Errors, Warnings and Standard
    // pass, while Informative and Insane are dropped.
    if (level > getLoggingLevel()) return;
    Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr();
    if (!logs || !logs->getDefaultLog()) return;
    logs->logMessage(std::string(Prefix(level)) + message.c_str(),
                     static_cast<Ogre::LogMessageLevel>(OgreLevel(level)));
}
