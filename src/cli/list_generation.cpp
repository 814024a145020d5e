/*
 * Runs one entity list from reading to exit status. The list is read first; printing its entries
 * or its JSON ends the run there. Otherwise the program is generated into memory, written to its
 * file and reported, and with --check the written file goes through the same check as varnet-check
 * uses. One backup record and one platform object serve both the writing and the check, and the
 * higher of the two statuses is returned.
 */
#include "list_generation.h"

#include "cam/entity_manager.h"
#include "cli_platform.h"
#include "entity_dump.h"
#include "exit_status.h"
#include "file_check.h"
#include "generators/headless_entities.h"
#include "result_format.h"
#include "util/byte_stream.h"
#include "util/file_helpers.h"
#include "util/message_list.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ostream>

namespace {

// Positions start at 1, so a number printed here can be passed to --selected as it stands.
void PrintEntries(std::ostream& cOut, const TEntityManager& cManager) {
    int iPosition = 0;
    for (const SCAMEntity& sEntity : cManager.Entities())
        cOut << ++iPosition << '\t' << ShownTypeLabel(sEntity) << '\t' << sEntity.EntityName << '\t'
             << sEntity.RecordBytes.Size() << '\n';
}

// Generation hands back only text lines, so the counts are recovered by parsing them. A line
// without a level tag parses as information and is counted under iInfos.
SMessageCounts CountsOf(const std::vector<std::string>& cMessages) {
    SMessageCounts sCounts;
    for (const std::string& sLine : cMessages) {
        switch (ParseMessage(sLine).eLevel) {
        case EMsgLevel::Error:
            ++sCounts.iErrors;
            break;
        case EMsgLevel::Warning:
            ++sCounts.iWarnings;
            break;
        case EMsgLevel::Info:
            ++sCounts.iInfos;
            break;
        }
    }
    return sCounts;
}

// The program in place of OUT, an existing file kept as its backup; false after an error box.
bool WriteProgram(const std::string& sPath, const TMemoryStream& cProgram,
                  TBackupRecord& cBackups) {
    const std::unique_ptr<TFileStream> pFile = CreateFileWithBackup(sPath, false, &cBackups);
    if (!pFile)
        return false;
    // A failed write arrives as an exception, a failed Commit() as false. Both fall through to the
    // one error box below.
    try {
        const auto cBytes = cProgram.Bytes();
        pFile->WriteBuffer(cBytes.data(), static_cast<std::int64_t>(cBytes.size()));
        if (pFile->Commit())
            return true;
    } catch (const EStreamError&) {
    }
    ShowErrorBox("Could not write file " + sPath);
    return false;
}

// The generated program checked as "Check and Draw" checks it, in the generating dialect.
SFileResult CheckProgramFile(const SGenOptions& sOptions, int iController, TCliPlatform& cPlatform,
                             TBackupRecord& cBackups) {
    // Input and output dialect are both set to the generating one; the other check options keep
    // their defaults.
    SCliOptions sCheck;
    sCheck.cFiles = {sOptions.sProgramFile};
    sCheck.iInputType = iController;
    sCheck.iOutputType = iController;
    return CheckFile(sCheck, sOptions.sProgramFile, cPlatform, cBackups);
}

} // namespace

int RunListGeneration(const SGenOptions& sOptions, std::ostream& cOut) {
    TCliPlatform cPlatform;
    THeadlessEntityDialogs cDialogs;
    TEntityManager cManager(cDialogs.Header(), cDialogs.Registry());
    // A damaged list is not generated: its program would lack what the file lost.
    if (!cManager.ReadFile(sOptions.sListFile))
        return kExitUsageError;
    if (sOptions.bList) {
        PrintEntries(cOut, cManager);
        return kExitPassed;
    }
    if (sOptions.bDumpJson) {
        // Without the replace handler, dump() throws on text that is not valid UTF-8; with it,
        // such bytes become U+FFFD.
        cOut << JsonOfEntityList(sOptions.sListFile, cManager)
                    .dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
             << '\n';
        return kExitPassed;
    }
    if (sOptions.iSelected && *sOptions.iSelected > cManager.Count()) {
        ShowErrorBox("--selected " + std::to_string(*sOptions.iSelected) + ": the list holds " +
                     std::to_string(cManager.Count()) + " entities");
        return kExitUsageError;
    }
    // The dialect must be set before GenerateList(). The check later asks the manager for it,
    // which also covers a list that keeps its own.
    if (sOptions.iController)
        cManager.SetControllerType(*sOptions.iController);

    // Generating into memory leaves the program file alone until GenerateList() has returned.
    TVectorMessageList cMessages;
    TMemoryStream cProgram;
    SFileResult sGenerated;
    sGenerated.sFile = sOptions.sListFile;
    sGenerated.bRead = true;
    // The command line counts from 1, the manager from 0: --selected 3 becomes index 2. The range
    // test above keeps the index inside the list.
    const std::optional<int> iSelected =
        sOptions.iSelected ? std::optional<int>(*sOptions.iSelected - 1) : std::nullopt;
    sGenerated.bVerdict = cManager.GenerateList(cMessages, cProgram, iSelected);
    sGenerated.cMessages = cMessages.Lines();
    sGenerated.sCounts = CountsOf(sGenerated.cMessages);
    TBackupRecord cBackups;
    cBackups.Keep(sOptions.sListFile);
    cBackups.Keep(sOptions.sProgramFile);
    // The program is written even when the verdict is false; the verdict is reported with the
    // messages.
    sGenerated.bOutputsWritten = WriteProgram(sOptions.sProgramFile, cProgram, cBackups);
    // Taken after WriteProgram(), so that a box about the write is reported with the generation.
    sGenerated.cErrorBoxes = cPlatform.TakeErrorTexts();

    // With --check two results may follow, so the printer is told to expect several and the text
    // format names each one.
    TResultPrinter cPrinter(cOut, sOptions.eFormat, sOptions.bCheck);
    cPrinter.Print(sGenerated);
    int iExit = ExitStatusOf(sGenerated);
    // If the write failed, the file under that name need not hold this program, so there is
    // nothing meaningful to check.
    if (sOptions.bCheck && sGenerated.bOutputsWritten) {
        const SFileResult sChecked =
            CheckProgramFile(sOptions, cManager.ControllerType(), cPlatform, cBackups);
        cPrinter.Print(sChecked);
        iExit = std::max(iExit, ExitStatusOf(sChecked));
    }
    cPrinter.Finish();
    return iExit;
}
