/*
 * Turns the arguments of varnet-check into SCliOptions, or into an exit status when the run should
 * end at once. ParseCommandLine binds the options to the fields of SCliOptions, lets CLI11 parse,
 * then fills in what depends on several options and runs the Refuse functions. Choice names become
 * numbers inside a validator, while the comma lists of --b-axis and --stock are first held as text
 * and read after the parse. The rules on output files and the record from BackupRecordOf share one
 * list, WrittenFiles, so a new kind of output has to be added there to be covered by both.
 */
#include "cli_options.h"

#include "exit_status.h"
#include "plot/view_transform.h"
#include "util/file_helpers.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <utility>

namespace {

namespace fs = std::filesystem;

// The B-axis and stock dialogs' boxes take 4 digits before the point and 3 after it.
constexpr double kLargestBoxValue = 9999.999;
constexpr int kLargestOrientation = 3;

// Names with their values, kept as a vector because its order is the order in which the help and
// the error message list them.
template <class T>
using SChoices = std::vector<std::pair<std::string, T>>;

const SChoices<int> cControllerNames = {{"meldas", kMeldas}, {"mark-century", kMarkCentury}};

const SChoices<EOutputFormat> cFormatNames = {
    {"text", EOutputFormat::Text}, {"gcc", EOutputFormat::Gcc}, {"json", EOutputFormat::Json}};

// The value of a view is its index in cStandardViews, so the order of that array decides what
// --view stores in iView.
SChoices<int> ViewNames() {
    SChoices<int> cNames;
    for (std::size_t i = 0; i < cStandardViews.size(); ++i)
        cNames.emplace_back(cStandardViews[i].sCaption, static_cast<int>(i));
    return cNames;
}

// "a|b|c", as the help shows a choice.
template <class T>
std::string NamesOf(const SChoices<T>& cChoices) {
    // The separator goes before each name but the first, so cControllerNames gives
    // "meldas|mark-century" with no bar left over at the end. No choices give an empty string.
    std::string sNames;
    for (const auto& [sName, cValue] : cChoices)
        sNames += (sNames.empty() ? "" : "|") + sName;
    return sNames;
}

// Texts of different length are unequal, so a shortened name such as "mel" does not match
// "meldas". The cast to unsigned char is needed because std::tolower is undefined for a negative
// char other than EOF.
bool EqualIgnoringCase(std::string_view sA, std::string_view sB) {
    return std::ranges::equal(sA, sB, [](char cA, char cB) {
        return std::tolower(static_cast<unsigned char>(cA)) ==
               std::tolower(static_cast<unsigned char>(cB));
    });
}

// Turns a name of the choice, in any case, into its value for the option to store.
template <class T>
CLI::Validator ChoiceOf(const SChoices<T>& cChoices) {
    // The list is captured by copy because the validator runs later, in parse(), when a list
    // passed as a temporary, as ViewNames() is for --view, no longer exists.
    const auto fnChoose = [cChoices](std::string& sValue) -> std::string {
        for (const auto& [sName, cValue] : cChoices) {
            if (EqualIgnoringCase(sName, sValue)) {
                // CLI11 converts the text after the validator has changed it, so the name is
                // replaced by its number as text: "Mark-Century" becomes the decimal form of
                // kMarkCentury. A number typed by the user matches no name and is refused.
                sValue = std::to_string(static_cast<int>(cValue));
                // For CLI11 an empty answer means the value is accepted; other text is the error
                // it reports.
                return {};
            }
        }
        return sValue + " is not one of " + NamesOf(cChoices);
    };
    return CLI::Validator(fnChoose, "");
}

// A choice option: its value from a name, the names shown in the help.
template <class T>
CLI::Option* AddChoice(CLI::App& cApp, const std::string& sName, T& cValue,
                       const SChoices<T>& cChoices, const std::string& sHelp) {
    return cApp.add_option(sName, cValue, sHelp)
        ->transform(ChoiceOf(cChoices))
        ->type_name(NamesOf(cChoices));
}

// Empty fields are kept so that the callers' field counts hold: "1,,2" gives three fields, "1,"
// gives two and an empty text gives one. The fields point into sText and are valid only as long as
// its characters are.
std::vector<std::string_view> SplitAtCommas(std::string_view sText) {
    std::vector<std::string_view> cFields;
    for (;;) {
        const std::size_t iComma = sText.find(',');
        // Without a comma iComma is npos, and substr then takes all that is left as the last
        // field.
        cFields.push_back(sText.substr(0, iComma));
        if (iComma == std::string_view::npos)
            return cFields;
        sText.remove_prefix(iComma + 1);
    }
}

// The whole field as a number, or nullopt.
template <class T>
std::optional<T> NumberOf(std::string_view sField) {
    // std::from_chars ignores the locale, so the decimal point is a point everywhere. It takes
    // neither leading blanks nor a plus sign, hence " 5" and "+5" are no numbers here.
    T cValue{};
    const char* pEnd = sField.data() + sField.size();
    const auto sResult = std::from_chars(sField.data(), pEnd, cValue);
    // Stopping before the end of the field is a failure too: "12mm" stops at the m, and "1.5" read
    // as an int stops at the point.
    if (sResult.ec != std::errc() || sResult.ptr != pEnd)
        return std::nullopt;
    return cValue;
}

// The whole field as a number that a dialog's box takes, or nullopt.
std::optional<double> BoxValueOf(std::string_view sField, double dSmallest) {
    const std::optional<double> dValue = NumberOf<double>(sField);
    // Written as a negated range because std::from_chars also accepts "nan", for which both
    // comparisons are false. Testing for below or above the limits instead would let it through.
    // "inf" fails the upper limit.
    if (!dValue || !(*dValue >= dSmallest && *dValue <= kLargestBoxValue))
        return std::nullopt;
    return dValue;
}

// The B-axis dialog stores what it reads in single precision.
std::optional<double> BAxisValueOf(std::string_view sField, double dSmallest) {
    const std::optional<double> dValue = BoxValueOf(sField, dSmallest);
    if (!dValue)
        return std::nullopt;
    // The limits are tested on the double before it is narrowed. The result is a double again but
    // keeps the rounding of the float, so 0.1 comes back as about 0.1000000015.
    return static_cast<float>(*dValue);
}

// ---- Files a check writes ----

bool SameFile(const std::string& sA, const std::string& sB) {
    // Both must exist, so an output that is yet to be created never counts as an input.
    // fs::equivalent compares the files themselves, which also finds one reached through a link or
    // by another spelling of its path.
    std::error_code cError;
    return fs::exists(sA, cError) && fs::exists(sB, cError) && fs::equivalent(sA, sB, cError);
}

// One output of the run, with what the messages of RefuseUnsafeOutputs need to name it: the option
// that asked for it and the FILE it belongs to.
struct SWrittenFile {
    const char* pOption;
    std::string sPath;
    std::string sInput; // the FILE it is written for
};

// The files a check of sFile writes, each with the option that asks for it. The report and the
// drawing are named as the engine names them.
std::vector<SWrittenFile> WrittenFiles(const SCliOptions& sOptions, const std::string& sFile) {
    // An empty sConvertedFile stands for an option that was not given, which is why
    // RefuseEmptyName has to catch an empty name the user typed.
    std::vector<SWrittenFile> cFiles;
    if (!sOptions.sConvertedFile.empty())
        cFiles.push_back({"--convert", sOptions.sConvertedFile, sFile});
    if (sOptions.bDXFFile)
        cFiles.push_back({"--dxf", ReplaceFileExtension(sFile, ".dxf"), sFile});
    if (sOptions.bReportFile)
        cFiles.push_back({"--report", ReplaceFileExtension(sFile, "REP"), sFile});
    return cFiles;
}

// Every file of the run: those of each FILE, then the plot's, one for the run (of its one FILE,
// or of the compared pair).
std::vector<SWrittenFile> WrittenFiles(const SCliOptions& sOptions) {
    std::vector<SWrittenFile> cFiles;
    for (const std::string& sFile : sOptions.cFiles)
        for (SWrittenFile& sWritten : WrittenFiles(sOptions, sFile))
            cFiles.push_back(std::move(sWritten));
    // For a compared pair the first FILE stands for both. The test for an empty list keeps front()
    // from being called on a vector without elements.
    const std::string sFirst = sOptions.cFiles.empty() ? std::string() : sOptions.cFiles.front();
    if (!sOptions.sPlotFile.empty())
        cFiles.push_back({"--plot", sOptions.sPlotFile, sFirst});
    if (!sOptions.sVyraFile.empty())
        cFiles.push_back({"--plot-file", sOptions.sVyraFile, sFirst});
    return cFiles;
}

// A run must never write over a program it reads, nor write one file twice: the second would
// replace the first, and its backup the file before.
void RefuseUnsafeOutputs(const SCliOptions& sOptions) {
    const std::vector<SWrittenFile> cWritten = WrittenFiles(sOptions);
    for (auto pFile = cWritten.begin(); pFile != cWritten.end(); ++pFile) {
        for (const std::string& sInput : sOptions.cFiles)
            if (SameFile(pFile->sPath, sInput))
                throw CLI::ValidationError(pFile->pOption,
                                           "would overwrite the input file " + sInput);
        // Outputs are compared by path and not with SameFile, since neither of them need exist yet
        // and SameFile would then answer false.
        const std::string sPath = ComparablePath(pFile->sPath);
        // Looking only at earlier entries tests each pair once and never a file against itself.
        // The message is then reported under the option of the later entry.
        for (auto pEarlier = cWritten.begin(); pEarlier != pFile; ++pEarlier) {
            if (ComparablePath(pEarlier->sPath) != sPath)
                continue;
            // Two entries of one option come from different FILEs, so the message names both: with
            // --dxf, part.nc and part.txt would both ask for part.dxf. Entries of different
            // options are told apart by the option names instead.
            if (pEarlier->pOption == pFile->pOption)
                throw CLI::ValidationError(pFile->pOption, pEarlier->sInput + " and " +
                                                               pFile->sInput +
                                                               " would both write " + pFile->sPath);
            throw CLI::ValidationError(pFile->pOption, "would write " + pFile->sPath + ", as " +
                                                           pEarlier->pOption + " does");
        }
    }
}

// An empty name would write nowhere, and the run would seem to have written it.
void RefuseEmptyName(const CLI::Option* pOption, const std::string& sName) {
    // The count tells an option given with an empty name from one left out, as sName is empty in
    // both cases.
    if (pOption->count() > 0 && sName.empty())
        throw CLI::ValidationError(pOption->get_name(), "needs a file name");
}

// Standard input is read once, and has no folder to write a report or drawing beside.
void RefuseMisusedStandardInput(const SCliOptions& sOptions) {
    if (std::ranges::find(sOptions.cFiles, kStandardInput) == sOptions.cFiles.end())
        return;
    if (sOptions.cFiles.size() > 1)
        throw CLI::ValidationError("FILE", "- (standard input) must be the only FILE");
    // Only these two outputs take their name from FILE. Those of --convert, --plot and --plot-file
    // are named by the user and stay possible with standard input.
    for (const auto& [bAsked, pOption] :
         {std::pair{sOptions.bReportFile, "--report"}, std::pair{sOptions.bDXFFile, "--dxf"}})
        if (bAsked)
            throw CLI::ValidationError(pOption, "is written beside FILE, not beside - (standard "
                                                "input)");
}

// An output named once is of one FILE, or of the pair --compare lays over each other.
void RefuseSeveralFiles(const CLI::Option* pOption, const SCliOptions& sOptions) {
    // The exemption for --compare does not check for two FILEs itself; RefuseLoneCompare does. It
    // matters for the plot outputs only, because the parser already excludes --convert together
    // with --compare.
    if (pOption->count() > 0 && sOptions.cFiles.size() > 1 && !sOptions.bCompare)
        throw CLI::ValidationError(pOption->get_name(), "takes exactly one FILE");
}

// The view and the labels are those of a plot output.
void RefuseWithoutPlot(const CLI::Option* pOption, const SCliOptions& sOptions) {
    // Tests whether the option was given and not its value, because iView holds a view even when
    // the user named none.
    if (pOption->count() > 0 && sOptions.sPlotFile.empty() && sOptions.sVyraFile.empty())
        throw CLI::ValidationError(pOption->get_name(), "requires --plot or --plot-file");
}

void RefuseLoneCompare(const SCliOptions& sOptions) {
    if (sOptions.bCompare && sOptions.cFiles.size() != 2)
        throw CLI::ValidationError("--compare", "takes exactly two FILEs");
}

// Reads "ORIENT,C1,C2[,STEP]" into sSettings as the B-axis dialog would store it. The answer is
// empty, or what is wrong with the text.
std::string ParseBAxisSettings(std::string_view sText, BAxisSettings& sSettings) {
    const std::vector<std::string_view> cFields = SplitAtCommas(sText);
    if (cFields.size() != 3 && cFields.size() != 4)
        return "expected ORIENT,C1,C2[,STEP]";
    const std::optional<int> iOrientation = NumberOf<int>(cFields[0]);
    if (!iOrientation || std::abs(*iOrientation) > kLargestOrientation)
        return "the orientation must be a whole number from -3 to 3";
    const std::optional<double> dCoord1 = BAxisValueOf(cFields[1], -kLargestBoxValue);
    const std::optional<double> dCoord2 = BAxisValueOf(cFields[2], -kLargestBoxValue);
    if (!dCoord1 || !dCoord2)
        return "the coordinates must be numbers from -9999.999 to 9999.999";
    // Values are gathered in a fresh object and copied to sSettings at the end, so a refused text
    // leaves the caller's settings as they were. With three fields the plot step keeps the default
    // of BAxisSettings.
    BAxisSettings sRead;
    if (cFields.size() == 4) {
        const std::optional<double> dStep = BAxisValueOf(cFields[3], 0);
        if (!dStep)
            return "the plot step must be a number from 0 to 9999.999";
        sRead.dPlotBStep = *dStep;
    }
    // Both coordinates have been checked by now even if the axis is ignored: "0,50,60" is accepted
    // and its coordinates dropped, while "0,x,y" is an error.
    sRead.iOrientation = *iOrientation;
    // The dialog keeps no coordinates for an axis it ignores.
    if (!sRead.IgnoresBAxis()) {
        sRead.dOriginCoord1 = *dCoord1;
        sRead.dOriginCoord2 = *dCoord2;
    }
    sSettings = sRead;
    return {};
}

// Reads "X1,Y1,Z1,X2,Y2,Z2" into sStock as a rectangular block of the stock dialog. The answer
// is empty, or what is wrong with the text.
std::string ParseStockSettings(std::string_view sText, std::optional<SStockSettings>& sStock) {
    const std::vector<std::string_view> cFields = SplitAtCommas(sText);
    if (cFields.size() != 6)
        return "expected X1,Y1,Z1,X2,Y2,Z2";
    std::array<double, 6> aValues{};
    for (std::size_t i = 0; i < cFields.size(); ++i) {
        const std::optional<double> dValue = BoxValueOf(cFields[i], -kLargestBoxValue);
        if (!dValue)
            return "the coordinates must be numbers from -9999.999 to 9999.999";
        aValues[i] = *dValue;
    }
    // Reached only when all six numbers are good, so sStock is never half filled. The corners are
    // stored as typed; X1 may be larger than X2, and nothing here sorts them.
    sStock = SStockSettings{
        0, {aValues[0], aValues[1], aValues[2]}, {aValues[3], aValues[4], aValues[5]}};
    return {};
}

} // namespace

CLI::Option* AddControllerOption(CLI::App& cApp, const std::string& sName, int& iType,
                                 const std::string& sHelp) {
    return AddChoice(cApp, sName, iType, cControllerNames, sHelp);
}

// default_str sets only what the help shows as the default. The value used without --format is the
// one eFormat already holds, so the two must agree.
CLI::Option* AddFormatOption(CLI::App& cApp, EOutputFormat& eFormat, const std::string& sHelp) {
    return AddChoice(cApp, "--format", eFormat, cFormatNames, sHelp)->default_str("text");
}

// Inputs are kept as well as outputs, because the name of a backup also depends on which files the
// run reads, as the footer of the help tells. Call it once the options are complete, since it
// works from their final paths.
TBackupRecord BackupRecordOf(const SCliOptions& sOptions) {
    TBackupRecord cRecord;
    for (const std::string& sFile : sOptions.cFiles)
        cRecord.Keep(sFile);
    for (const SWrittenFile& sWritten : WrittenFiles(sOptions))
        cRecord.Keep(sWritten.sPath);
    return cRecord;
}

// Returns nullopt when the run should go on, otherwise the exit status to end with. In that second
// case sOptions may be partly filled and should not be used.
std::optional<int> ParseCommandLine(int iArgc, const char* const* pArgv, SCliOptions& sOptions) {
    CLI::App cApp{"Checks NC programs as the check window does, without a display.",
                  "varnet-check"};
    cApp.set_version_flag("--version", std::string("varnet-check ") + VARNET_VERSION);

    cApp.add_option("FILE", sOptions.cFiles, "NC program to check; - reads standard input")
        ->required();
    CLI::Option* pInput = AddChoice(cApp, "--input", sOptions.iInputType, cControllerNames,
                                    "dialect the program is written in")
                              ->default_str("meldas");
    CLI::Option* pOutput =
        AddChoice(cApp, "--output", sOptions.iOutputType, cControllerNames,
                  "dialect of the engine and of --convert (default: the input's)");
    CLI::Option* pConvert =
        cApp.add_option("--convert", sOptions.sConvertedFile,
                        "write the converted program to OUT (one FILE only); no plot and no "
                        "dangerous-G00 check, as in the window's convert mode")
            ->type_name("OUT");
    CLI::Option* pDXF =
        cApp.add_flag("--dxf", sOptions.bDXFFile, "write FILE's name with extension .dxf");
    CLI::Option* pReport =
        cApp.add_flag("--report", sOptions.bReportFile, "write FILE's name with extension .REP");
    CLI::Option* pNoRapidCheck = cApp.add_flag("--no-rapid-check", sOptions.bNoRapidCheck,
                                               "turn off the dangerous-G00 check");
    // CLI11 keeps a reference to this text and writes it during parse(), so it has to live as long
    // as cApp is parsing. The same holds for sStockText.
    std::string sBAxisText;
    CLI::Option* pBAxis =
        cApp.add_option("--b-axis", sBAxisText,
                        "B-axis settings: orientation -3..3 (0 ignores the axis), two coordinates "
                        "of a point on its centreline, plot step in degrees; a B axis that is not "
                        "ignored allows 4th-axis moves")
            ->type_name("ORIENT,C1,C2[,STEP]");
    std::string sStockText;
    CLI::Option* pStock =
        cApp.add_option("--stock", sStockText,
                        "stock block from corner X1,Y1,Z1 to the opposite corner X2,Y2,Z2 (mm): "
                        "every G00 whose path enters it is a warning, as \"Check rapids against "
                        "stock\" gives")
            ->type_name("X1,Y1,Z1,X2,Y2,Z2");
    // The options named in excludes must have been declared before, so the order of these
    // declarations matters. --plot and --plot-file are missing from the list because they may show
    // the compared pair.
    CLI::Option* pCompare =
        cApp.add_flag("--compare", sOptions.bCompare,
                      "lay the two FILEs over each other as the Compare Files window does: "
                      "both checked as Meldas programs, then a summary of how the tool paths "
                      "differ; exit 0 when they agree within 0.01 mm, else 1")
            ->excludes(pInput, pOutput, pConvert, pDXF, pReport, pNoRapidCheck, pBAxis, pStock);
    CLI::Option* pPlot =
        cApp.add_option("--plot", sOptions.sPlotFile,
                        "write the plotted path as SVG, fitted as \"All\" does (one FILE only, "
                        "or the --compare pair)")
            ->type_name("OUT.svg")
            ->excludes(pConvert);
    CLI::Option* pVyra =
        cApp.add_option("--plot-file", sOptions.sVyraFile,
                        "write the plot as the plot window's \"Save (Vyra format)\" does, "
                        "fitted as \"All\" does (one FILE only, or the --compare pair)")
            ->type_name("OUT.gtk")
            ->excludes(pConvert);
    CLI::Option* pView =
        AddChoice(cApp, "--view", sOptions.iView, ViewNames(), "view of --plot and --plot-file")
            ->default_str("XY");
    CLI::Option* pLabels = cApp.add_flag("--labels", sOptions.bLabels,
                                         "include the plot labels in --plot and --plot-file")
                               ->excludes(pCompare);
    CLI::Option* pFormat =
        AddChoice(cApp, "--format", sOptions.eFormat, cFormatNames,
                  "text: the message list as the window shows it; gcc: FILE:LINE: level: TEXT; "
                  "json: one object per file with its verdict, its numbers of errors, warnings "
                  "and infos, and its messages (--compare prints text only)")
            ->default_str("text");
    // Stands apart from the other exclusions of --compare because pFormat does not exist until
    // here.
    pCompare->excludes(pFormat);
    cApp.footer(std::string("An existing output is kept as NAME.BAK, or as NAME.ext.BAK where "
                            "the run has made that backup already or reads that file.\n\n") +
                kExitStatusHelp);

    try {
        cApp.parse(iArgc, pArgv);
        // The default depends on another option, so it can only be set after the parse: "--input
        // mark-century" alone makes the output Mark Century too.
        if (pOutput->count() == 0)
            sOptions.iOutputType = sOptions.iInputType;
        if (pBAxis->count() > 0) {
            const std::string sError = ParseBAxisSettings(sBAxisText, sOptions.sBAxis);
            if (!sError.empty())
                throw CLI::ValidationError("--b-axis", sError);
        }
        if (pStock->count() > 0) {
            const std::string sError = ParseStockSettings(sStockText, sOptions.sRapidStock);
            if (!sError.empty())
                throw CLI::ValidationError("--stock", sError);
        }
        // The checks stay inside the try block because they throw CLI::ValidationError, a
        // ParseError, and so end like errors of the parser itself. The first one that fails is the
        // only one reported.
        RefuseEmptyName(pConvert, sOptions.sConvertedFile);
        RefuseEmptyName(pPlot, sOptions.sPlotFile);
        RefuseEmptyName(pVyra, sOptions.sVyraFile);
        RefuseWithoutPlot(pView, sOptions);
        RefuseWithoutPlot(pLabels, sOptions);
        RefuseLoneCompare(sOptions);
        RefuseSeveralFiles(pConvert, sOptions);
        RefuseSeveralFiles(pPlot, sOptions);
        RefuseSeveralFiles(pVyra, sOptions);
        RefuseMisusedStandardInput(sOptions);
        // Comes last, when empty names, several FILEs for one named output and misused standard
        // input are ruled out, so that the list it compares holds only outputs the run would
        // really write.
        RefuseUnsafeOutputs(sOptions);
    } catch (const CLI::ParseError& cError) {
        // Help and the version end with 0, everything else is a usage error.
        return cApp.exit(cError) == 0 ? kExitPassed : kExitUsageError;
    }
    return std::nullopt;
}
