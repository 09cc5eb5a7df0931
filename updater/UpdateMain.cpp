// The program update.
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
    app.m_runWizard = [&options] { return RunCommandLineWizard(options); };
    app.InitInstance();
    return app.m_exitCode;
}
