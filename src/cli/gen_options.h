// The command line of varnet-gen: which list to generate, into which program, for which
// controller, and what else to print; read once at start.
#pragma once

#include "cli_options.h"

#include <optional>
#include <string>

struct SGenOptions {
    std::string sListFile;
    std::string sProgramFile;       // the list's name with extension .nc unless -o names one
    std::optional<int> iController; // none: the list's own
    std::optional<int> iSelected;   // 1-based; none: the whole list
    bool bCheck = false;
    bool bList = false;
    bool bDumpJson = false;
    EOutputFormat eFormat = EOutputFormat::Text;
};

// Reads the command line into sOptions. Help, the version and usage errors are printed here;
// the answer is then the exit status to end with, else nullopt and the run goes on.
std::optional<int> ParseGenCommandLine(int iArgc, const char* const* pArgv, SGenOptions& sOptions);
