// varnet-check: the check window's check on files, for batches, scripts and editors. Findings go
// to stdout in the chosen format, boxes to stderr; the exit status sums up the files.
#include "cli_options.h"
#include "cli_platform.h"
#include "exit_status.h"
#include "file_check.h"
#include "result_format.h"

#include <algorithm>
#include <iostream>

int main(int iArgc, char** pArgv) {
    SCliOptions sOptions;
    if (const std::optional<int> iExit = ParseCommandLine(iArgc, pArgv, sOptions))
        return *iExit;

    TCliPlatform cPlatform;
    TBackupRecord cBackups = BackupRecordOf(sOptions);
    TResultPrinter cPrinter(std::cout, sOptions.eFormat,
                            sOptions.cFiles.size() > 1 && !sOptions.bCompare);
    if (sOptions.bCompare) {
        const SFileResult sResult = CompareFilePair(sOptions, cPlatform, cBackups);
        cPrinter.Print(sResult);
        cPrinter.Finish();
        return ExitStatusOf(sResult);
    }
    int iExit = kExitPassed;
    for (const std::string& sFile : sOptions.cFiles) {
        const SFileResult sResult = CheckFile(sOptions, sFile, cPlatform, cBackups);
        cPrinter.Print(sResult);
        iExit = std::max(iExit, ExitStatusOf(sResult));
    }
    cPrinter.Finish();
    return iExit;
}
