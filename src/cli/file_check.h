// One file through the check, as one press of the check window's "Start Checking" on it, or the
// pair of --compare through the Compare Files window's "Compare".
#pragma once

#include "cli_options.h"
#include "engine/check_loop.h"

#include <string>
#include <vector>

class TCliPlatform;
class TGLPlot;

struct SFileResult {
    std::string sFile;  // as given; standard input by kStandardInputName
    bool bRead = false; // the file could be opened
    bool bVerdict = false;
    SMessageCounts sCounts;               // by level, the messages left out of the list too
    bool bOutputsWritten = true;          // every output asked for was written
    std::vector<std::string> cMessages;   // the message list, line by line
    std::vector<std::string> cErrorBoxes; // texts of the error boxes shown meanwhile
};

// The exit status of the file alone (exit_status.h).
int ExitStatusOf(const SFileResult& sResult);

// The run's options as the window's controls give them: check mode checks rapids unless told
// otherwise and records the plot only for --plot; convert mode neither plots nor checks rapids;
// 4th-axis moves are allowed exactly when the B-axis settings do not ignore the axis.
SCheckOptions CheckOptionsOf(const SCliOptions& sOptions);

// The plot outputs asked for (--plot, --plot-file) of a plot drawn, fitted as "All" fits it in
// the view it has; false when one could not be written, after its box.
bool WritePlotOutputs(const SCliOptions& sOptions, TGLPlot& cPlot, TBackupRecord& cBackups);

// Checks sFile on an engine for the output dialect, writing what the options ask for; the
// backups it makes are named through cBackups.
SFileResult CheckFile(const SCliOptions& sOptions, const std::string& sFile,
                      TCliPlatform& cPlatform, TBackupRecord& cBackups);

// The two FILEs of --compare laid over each other, with the window's messages and summary. The
// verdict is whether the tool paths agree, and the counts stay empty: a comparison is judged by
// that alone, whatever either program's messages.
SFileResult CompareFilePair(const SCliOptions& sOptions, TCliPlatform& cPlatform,
                            TBackupRecord& cBackups);
