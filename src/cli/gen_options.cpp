/*
 * Turns the command line into the settings of one generation run, with CLI11 doing the parsing.
 * Some options write straight into the settings structure; the controller and the selected entry
 * go through local integers and are copied over only when they were given. After parsing, the
 * program's name is derived if needed and checked against the list file. Refusals from these later
 * checks take the same route as parse errors, so help, version and errors all end in one catch.
 */
#include "gen_options.h"

#include "exit_status.h"
#include "util/file_helpers.h"

#include <CLI/CLI.hpp>

#include <filesystem>

// When a status comes back, sOptions may be partly filled, so the caller has to end without using
// it.
std::optional<int> ParseGenCommandLine(int iArgc, const char* const* pArgv, SGenOptions& sOptions) {
    CLI::App cApp{"Generates the NC program of an entity list as the entity manager's \"Generate "
                  "NC codes\" does, without a display.",
                  "varnet-gen"};
    cApp.set_version_flag("--version", std::string("varnet-gen ") + VARNET_VERSION);

    cApp.add_option("LIST", sOptions.sListFile, "entity list file (.ncl)")->required();
    CLI::Option* pOutput =
        cApp.add_option("-o,--output", sOptions.sProgramFile,
                        "the generated program (default: LIST with extension .nc); an existing "
                        "file is kept as NAME.BAK")
            ->type_name("OUT.nc");
    // The value lands in a plain integer first; count() decides after the parse whether it reaches
    // the optional, so the starting 0 is not mistaken for a choice.
    int iController = 0;
    CLI::Option* pController = AddControllerOption(
        cApp, "--controller", iController, "generate for this dialect instead of the list's own");
    int iSelected = 0;
    // PositiveNumber refuses 0 and below here. The upper bound has to wait until the list has been
    // read and its entries can be counted.
    CLI::Option* pSelected =
        cApp.add_option("--selected", iSelected,
                        "as \"NC Code for Selected Entity\": the N-th entry (from 1) with the "
                        "header, footer, speed and feed and tool change entries")
            ->type_name("N")
            ->check(CLI::PositiveNumber);
    CLI::Option* pCheck = cApp.add_flag("--check", sOptions.bCheck,
                                        "then check the generated program as \"Check and Draw\" "
                                        "does and print those messages too");
    CLI::Option* pList =
        cApp.add_flag("--list", sOptions.bList,
                      "print the entries (position, type label, name, record size, tab-separated); "
                      "generate nothing");
    CLI::Option* pDump = cApp.add_flag("--dump-json", sOptions.bDumpJson,
                                       "print the list with every entity's fields as JSON; "
                                       "generate nothing");
    AddFormatOption(cApp, sOptions.eFormat,
                    "text: the message list as the window shows it; gcc: FILE:LINE: level: TEXT; "
                    "json: one object per program with its verdict, counts and messages");
    // Printing generates nothing, so options that shape the program contradict it. CLI11 applies
    // an exclusion in both directions: --list --check is a usage error in either order.
    for (CLI::Option* pPrint : {pList, pDump})
        pPrint->excludes(pOutput)->excludes(pSelected)->excludes(pCheck)->excludes(pController);
    pList->excludes(pDump);
    cApp.footer(
        std::string("Messages name the generated program's lines; the generation's are "
                    "listed under LIST, the check's under OUT.\n\n"
                    "An HPGL import entity names its drawing by its path; where that path "
                    "does not exist, the drawing of the same name beside LIST is cut.\n\n") +
        kExitStatusHelp);

    // The checks after parse() stay inside the try because the ValidationError they throw is a
    // ParseError, printed and turned into a status by the catch below.
    try {
        cApp.parse(iArgc, pArgv);
        if (pController->count() > 0)
            sOptions.iController = iController;
        if (pSelected->count() > 0)
            sOptions.iSelected = iSelected;
        // This has to come before the checks on the name, so that a derived name is tested like a
        // given one. A list itself called plate.nc derives plate.nc and is refused below.
        if (pOutput->count() == 0)
            sOptions.sProgramFile = ReplaceFileExtension(sOptions.sListFile, "nc");
        if (sOptions.sProgramFile.empty())
            throw CLI::ValidationError("--output", "needs a file name");
        // equivalent() compares the files and not the spelling, so ./plate.ncl and plate.ncl count
        // as the same file. It needs files that exist, hence exists() first. With the error code
        // neither call throws, and a failed query counts as no match.
        std::error_code cError;
        if (std::filesystem::exists(sOptions.sProgramFile, cError) &&
            std::filesystem::equivalent(sOptions.sProgramFile, sOptions.sListFile, cError))
            throw CLI::ValidationError("--output",
                                       "would overwrite the list " + sOptions.sListFile);
    } catch (const CLI::ParseError& cError) {
        // CLI11 also throws for help and version, and exit() answers 0 for those. Its various
        // nonzero codes are folded into the single usage status.
        return cApp.exit(cError) == 0 ? kExitPassed : kExitUsageError;
    }
    return std::nullopt;
}
