// The updater's start and launch: refuses a second copy, restores the local record, runs the wizard (the dialog, or
// the command-line run until the dialog exists) and, when it ends with OK, saves the record and starts the client
// with the first game server line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// One game server line as the line-list service sends it (84 bytes).
struct LineRecord {
    char name[64];
    int32_t reserved1;
    uint32_t address; // IPv4, network byte order
    int32_t port;
    int32_t reserved2;
    uint8_t flag;
    uint8_t padding[3];
};
static_assert(sizeof(LineRecord) == 84, "LineRecord is 84 bytes on the wire");

constexpr int kMaxLines = 100;
extern LineRecord g_lineTable[kMaxLines];
extern int g_lineCount;

enum : int { kWizardOk = 1, kWizardCancel = 2, kWizardError = 10 };

class CUpdateApp {
public:
    // The wizard: returns kWizardOk, kWizardCancel or kWizardError.
    std::function<int()> m_runWizard;
    // How an error is shown (text, caption); by default on standard error.
    std::function<void(const std::string&, const std::string&)> m_showError;

    // Always false: the program ends after the wizard. m_exitCode says how it went.
    bool InitInstance();
    int m_exitCode = 0;
};

// The client's start: ModulePath("main.exe") with "-ip", the dotted address and "-port", the decimal port, in the
// updater's folder. False (and reported through showError) when it cannot be started.
bool StartClient(const LineRecord& line, const std::function<void(const std::string&, const std::string&)>& showError);
