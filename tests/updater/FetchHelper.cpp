// updater_fetch_helper <address> <target> <break file> <parts>: one resumable download, exit code its result.
#include "updater/ResumableDownload.h"

#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 5) return 64;
    ResumableDownload download;
    download.SetBreakFile(argv[3]);
    int started = download.Start(argv[1], argv[2], nullptr, std::atoi(argv[4]));
    if (started != 0) return 1;
    int waited = download.Wait();
    download.Close();
    return waited == 0 ? 0 : 2;
}
