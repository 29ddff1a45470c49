/*
 * Hands the command line to RunTests and exits with its result.
 */
#include "tests/support/home.h"

int main(int argc, char** argv) { return test_support::RunTests(argc, argv); }
