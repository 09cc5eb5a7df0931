// The wizard without a window: fetches the version list, applies the due patches with a plain progress line
// (percent, bytes, rate), hands over to swapstub when patches were applied, and otherwise lets the client start.
#pragma once

#include <string>
#include <vector>

struct CommandLineOptions {
    std::string versionListUrl; // "version.txt" of the chosen server
    std::string gameIp;         // the first game server line, when known
    int gamePort = 0;
    bool quiet = false;
    bool commandLineRun = false;      // any argument but -after: the run without a window
    std::string appliedBeforeRestart; // -after: the version the run before a self-replacement restart reached
    std::vector<std::string> restartArguments; // the arguments, without -after, for the updater after a restart
};

// Reads -url, -ip, -port, -quiet and -after; the version list address falls back to "VersionListUrl" of the section
// "Updater" of "Update.ini" (a restarted updater gets no arguments). False with a message on a bad command line.
bool ParseCommandLine(int argc, char** argv, CommandLineOptions* options, std::string* message);

// The wizard's outcome: kWizardOk (start the client), kWizardCancel, or kWizardError.
int RunCommandLineWizard(const CommandLineOptions& options);
