// The program update: the dialog wizard, or the command-line run where no display can be opened or arguments are
// given on the command line.
#include "updater/ui/UpdateDlg.h"
#include "updater/CommandLineRun.h"
#include "updater/UpdateApp.h"

#include <cstdio>

int main(int argc, char** argv) {
    CommandLineOptions options;
    std::string message;
    if (!ParseCommandLine(argc, argv, &options, &message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 64;
    }
    CUpdateApp app;
    // A restarted dialog run gets "-after" alone; any other argument asks for the run without a window.
    g_appliedBeforeRestart = options.appliedBeforeRestart;
    app.m_runWizard = [&options] {
        int answer = options.commandLineRun ? -1 : RunDialogWizard();
        return answer >= 0 ? answer : RunCommandLineWizard(options);
    };
    app.InitInstance();
    return app.m_exitCode;
}
