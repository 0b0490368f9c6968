/*
 * Runs every registered benchmark, then prints and checks the goals.
 */
#include "ratios.h"

int main(int argc, char **argv)
{
    return runBenchmarksAndTargets(argc, argv);
}
