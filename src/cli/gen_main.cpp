// varnet-gen: the entity manager's "Generate NC codes" on a list file, for exercises, grading
// scripts and batches. Messages go to stdout in the chosen format, boxes to stderr; the exit
// status is varnet-check's rule.
#include "gen_options.h"
#include "list_generation.h"

#include <iostream>

int main(int iArgc, char** pArgv) {
    SGenOptions sOptions;
    if (const std::optional<int> iExit = ParseGenCommandLine(iArgc, pArgv, sOptions))
        return *iExit;
    return RunListGeneration(sOptions, std::cout);
}
