// The program update as it runs with its window: the dialog wizard, or the command-line run where no display can
// be opened or an address is given on the command line. (The same lines are meant for updater/UpdateMain.cpp; until
// they are there, the window test runs this build of it.)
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
    app.m_runWizard = [&options, argc] {
        int answer = argc == 1 ? RunDialogWizard() : -1;
        return answer >= 0 ? answer : RunCommandLineWizard(options);
    };
    app.InitInstance();
    return app.m_exitCode;
}
