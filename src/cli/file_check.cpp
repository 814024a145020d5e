#include "file_check.h"

#include "cli_platform.h"
#include "engine/check_and_output.h"
#include "engine/compare_files.h"
#include "exit_status.h"
#include "plot/gl_plot.h"
#include "plot/plot_file.h"
#include "plot/svg_sink.h"
#include "util/byte_stream.h"
#include "util/line_source.h"
#include "util/message_list.h"

#include <exception>
#include <filesystem>

namespace {

// An older report beside the program must not pass for this run's.
constexpr const char* kNoReportWritten = "No report written: the check found errors";

// The window's file dialogs give full paths, and the report records the program's path.
std::string FullPath(const std::string& sPath) {
    std::error_code cError;
    const std::filesystem::path cFull = std::filesystem::absolute(sPath, cError);
    return cError ? sPath : cFull.string();
}

// An unreadable FILE is an error box, as the check window's run would show.
bool CanRead(const std::string& sFile) {
    if (TFileStream::OpenForReading(sFile))
        return true;
    ShowErrorBox("Could not open file " + sFile);
    return false;
}

void SetStandardView(TGLPlot& cPlot, int iView) {
    const SStandardView& sView = cStandardViews[static_cast<std::size_t>(iView)];
    cPlot.View().SetViewAngles(sView.dAzimuth, sView.dElevation);
}

// The plot as SVG; false after an error box.
bool WriteSvg(const TGLPlot& cPlot, const std::string& sPath) {
    const std::string sDocument = RenderPlotSvg(cPlot);
    const std::unique_ptr<TFileStream> pFile = TFileStream::CreateForWriting(sPath);
    if (!pFile) {
        ShowErrorBox("Could not open file " + sPath);
        return false;
    }
    pFile->Write(sDocument.data(), static_cast<std::int64_t>(sDocument.size()));
    if (!pFile->Commit()) {
        ShowErrorBox("Could not write file " + sPath);
        return false;
    }
    return true;
}

} // namespace

bool WritePlotOutputs(const SCliOptions& sOptions, TGLPlot& cPlot, TBackupRecord& cBackups) {
    if (sOptions.sPlotFile.empty() && sOptions.sVyraFile.empty())
        return true;
    // Fitted as "All" fits it, which the window does after a first check.
    TNullGLEntitySink cNoDrawing;
    cPlot.GLRegen(cNoDrawing);
    cPlot.View().FitExtents();
    cPlot.SetDepthFactor(1.0);
    bool bWritten = true;
    if (!sOptions.sPlotFile.empty())
        bWritten = WriteSvg(cPlot, sOptions.sPlotFile);
    // No dialog has asked before replacing the file, so its backup is announced.
    if (!sOptions.sVyraFile.empty())
        bWritten = SavePlotFile(cPlot, sOptions.sVyraFile, true, &cBackups) && bWritten;
    return bWritten;
}

SCheckOptions CheckOptionsOf(const SCliOptions& sOptions) {
    SCheckOptions sCheck;
    sCheck.iInputType = sOptions.iInputType;
    // Recording a plot nobody sees would take half the run and most of its memory.
    sCheck.bPlot = !sOptions.sPlotFile.empty() || !sOptions.sVyraFile.empty();
    sCheck.bLabels = sOptions.bLabels;
    sCheck.bReportFile = sOptions.bReportFile;
    sCheck.bDXFFile = sOptions.bDXFFile;
    sCheck.bRotaryMovesAllowed = !sOptions.sBAxis.IgnoresBAxis();
    sCheck.bCheckDangerousRapids = !sOptions.bNoRapidCheck;
    sCheck.sBAxis = sOptions.sBAxis;
    sCheck.sRapidStock = sOptions.sRapidStock;
    if (!sOptions.sConvertedFile.empty()) {
        sCheck.sConvertedFile = FullPath(sOptions.sConvertedFile);
        ApplyConvertMode(sCheck);
    }
    return sCheck;
}

int ExitStatusOf(const SFileResult& sResult) {
    if (!sResult.bRead)
        return kExitUsageError;
    if (!sResult.bOutputsWritten)
        return kExitOutputFailed;
    if (!sResult.bVerdict || sResult.sCounts.iErrors > 0)
        return kExitFailed;
    return kExitPassed;
}

SFileResult CheckFile(const SCliOptions& sOptions, const std::string& sFile,
                      TCliPlatform& cPlatform, TBackupRecord& cBackups) {
    SFileResult sResult;
    const bool bStandardInput = sFile == kStandardInput;
    sResult.sFile = bStandardInput ? kStandardInputName : sFile;
    const std::string sSourceName = bStandardInput ? kStandardInputName : FullPath(sFile);
    bool bOpened = false;
    TSequFile cSource(bStandardInput ? TFileStream::OpenStandardInput()
                                     : TFileStream::OpenForReading(sSourceName),
                      sSourceName, bOpened);
    if (!bOpened) {
        ShowErrorBox("Could not open file " + sResult.sFile);
        sResult.cErrorBoxes = cPlatform.TakeErrorTexts();
        return sResult;
    }
    sResult.bRead = true;

    TVectorMessageList cMessages;
    TGLPlot cPlot;
    SetStandardView(cPlot, sOptions.iView);
    try {
        TACheckAndOutput cEngine(&cMessages, &cPlot, sOptions.iOutputType);
        cEngine.SetBackupRecord(&cBackups);
        sResult.bVerdict = CheckProgram(cEngine, cSource, CheckOptionsOf(sOptions));
        // A run with counted errors ends without its finishing step, which puts the files in
        // place and writes the report.
        cEngine.CloseOutputFiles(0);
        if (sOptions.bReportFile && !cEngine.Finished())
            ShowErrorBox(kNoReportWritten);
        sResult.sCounts = cEngine.Reporter().Counts();
        sResult.bOutputsWritten = !cEngine.OutputFailed();
    } catch (const std::exception& cError) {
        // The window ends such a run quietly; a batch says why the verdict is false.
        ShowErrorBox(std::string("The check ended early: ") + cError.what());
    }
    sResult.cMessages = cMessages.Lines();
    if (!WritePlotOutputs(sOptions, cPlot, cBackups))
        sResult.bOutputsWritten = false;
    sResult.cErrorBoxes = cPlatform.TakeErrorTexts();
    return sResult;
}

SFileResult CompareFilePair(const SCliOptions& sOptions, TCliPlatform& cPlatform,
                            TBackupRecord& cBackups) {
    SFileResult sResult;
    const std::string& sFile1 = sOptions.cFiles.at(0);
    const std::string& sFile2 = sOptions.cFiles.at(1);
    sResult.sFile = sFile1;
    // Both are tried, so the boxes name every file that is missing.
    const bool bRead1 = CanRead(sFile1);
    const bool bRead2 = CanRead(sFile2);
    if (!bRead1 || !bRead2) {
        sResult.cErrorBoxes = cPlatform.TakeErrorTexts();
        return sResult;
    }
    sResult.bRead = true;

    TVectorMessageList cMessages;
    TGLPlot cPlot;
    SetStandardView(cPlot, sOptions.iView);
    try {
        const std::optional<SPathComparison> sComparison =
            CompareFiles({sFile1, sFile2, ""}, cPlot, cMessages);
        sResult.bVerdict = sComparison && sComparison->bAgree;
    } catch (const std::exception& cError) {
        ShowErrorBox(std::string("The comparison ended early: ") + cError.what());
    }
    sResult.cMessages = cMessages.Lines();
    sResult.bOutputsWritten = WritePlotOutputs(sOptions, cPlot, cBackups);
    sResult.cErrorBoxes = cPlatform.TakeErrorTexts();
    return sResult;
}
