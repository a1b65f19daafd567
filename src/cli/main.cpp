#include <csignal>

#include "cli/Cli.h"

int main(int argc, char** argv) {
    // Past a file-size limit a write fails (and the file being replaced stays as it was) instead
    // of the program being killed half-way with its temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    return korvade::RunCli(argc, argv);
}
