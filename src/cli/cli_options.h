// The command line of varnet-check: what each option means for a check, read once at start.
// Every choice maps onto a control of the check window, so a script and the window given the
// same choices run the same check.
#pragma once

#include "engine/controller_rules.h"
#include "plot/b_axis_settings.h"
#include "plot/stock_drawing.h"
#include "util/file_helpers.h"

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
} // namespace CLI

enum class EOutputFormat { Text, Gcc, Json };

// The FILE that reads standard input, and how messages name it.
inline constexpr const char* kStandardInput = "-";
inline constexpr const char* kStandardInputName = "(stdin)";

struct SCliOptions {
    std::vector<std::string> cFiles; // as given; messages name them this way
    int iInputType = kMeldas;
    int iOutputType = kMeldas;  // the input's unless --output names another
    std::string sConvertedFile; // empty: nothing converted
    bool bDXFFile = false;
    bool bReportFile = false;
    bool bNoRapidCheck = false;
    // "Ignore B-axis" unless --b-axis is given, as the B-axis dialog starts.
    BAxisSettings sBAxis;
    // Given, every G00 into this block is a warning ("Check rapids against stock").
    std::optional<SStockSettings> sRapidStock;
    // The two FILEs laid over each other as the Compare Files window does, not checked one by one.
    bool bCompare = false;
    std::string sPlotFile; // empty: no SVG
    std::string sVyraFile; // empty: no plot file (.gtk)
    int iView = 0;         // index into cStandardViews
    bool bLabels = false;
    EOutputFormat eFormat = EOutputFormat::Text;
};

// Reads the command line into sOptions. Help, the version and usage errors are printed here;
// the answer is then the exit status to end with, else nullopt and the check goes on.
std::optional<int> ParseCommandLine(int iArgc, const char* const* pArgv, SCliOptions& sOptions);

// The record that names the run's backups, keeping every FILE and every file the run writes.
TBackupRecord BackupRecordOf(const SCliOptions& sOptions);

// The choice options as varnet-check spells them (names in any case), for the other front ends:
// a controller type by its name, and --format.
CLI::Option* AddControllerOption(CLI::App& cApp, const std::string& sName, int& iType,
                                 const std::string& sHelp);
CLI::Option* AddFormatOption(CLI::App& cApp, EOutputFormat& eFormat, const std::string& sHelp);
