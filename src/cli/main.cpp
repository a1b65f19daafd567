#include "cli/Cli.h"

int main(int argc, char** argv) { return korvade::RunCli(argc, argv); }
