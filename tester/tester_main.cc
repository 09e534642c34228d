/*
 * Passes the command line unchanged to tester::ProgramMain and exits with its result.
 */
#include "platform.h"

int main(int argc, char** argv) { return tester::ProgramMain(argc, argv); }
