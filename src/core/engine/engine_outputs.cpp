#include "engine/check_and_output.h"

#include "engine/b_axis_rotation.h"
#include "engine/report_writer.h"
#include "plot/gl_plot.h"
#include "util/byte_stream.h"
#include "util/file_helpers.h"
#include "util/platform.h"
#include "util/record_io.h"

#include <cstdint>

namespace {

constexpr double kMillimetresPerThousandth = 0.001;
constexpr int kLabelColour = 9;
constexpr double kLabelX = 50;
constexpr double kLabelTop = 100;
constexpr double kLabelZ = -150;
constexpr double kLabelHeight = 8;
constexpr std::int64_t kFullTurn = 360000; // thousandths of a degree

constexpr const char* kWriteError = "Error encountered while writing file ";

double MillimetresOrZero(int iValue) {
    return iValue == kUnset ? 0 : iValue * kMillimetresPerThousandth;
}

} // namespace

// ---- Per-tool table ----

void TACheckAndOutput::ResetOutputs() {
    cToolTable.Clear(sLimits.iLargestTool);
    cDXF.SetLastPoint({});
    iLabelCount = 0;
    bOutputFaultTold = false;
    bDXFFaultTold = false;
}

void TACheckAndOutput::ReportWriteFault(int iLine, const std::string& sPath, bool& bTold) {
    bOutputFailed = true;
    if (!bTold)
        cReporter.Error(iLine, kWriteError + sPath);
    bTold = true;
}

void TACheckAndOutput::RecordLine(int iLine) {
    const auto& cWords = sLine.cWords;
    SReportedLine sReported;
    sReported.iLine = iLine;
    sReported.iProgramNumber = cWords[kWordO].iValue;
    if (sLine.cComment)
        sReported.sComment = *sLine.cComment;
    sReported.iMotionG = sLine.cGSlots.empty() ? kUnset : sLine.cGSlots[0];
    sReported.aAxes = {cWords[kWordX].iValue, cWords[kWordY].iValue, cWords[kWordZ].iValue,
                       cWords[kWordB].iValue};
    cToolTable.RecordLine(sReported, {sState.iTool, sState.iDiamComp, sState.iLengthComp,
                                      sState.iSpindleSpeed, sState.iFeedRate});
}

// ---- DXF ----

bool TACheckAndOutput::StartDXF(const std::string& sName) {
    const bool bOpened = cDXF.Open(ReplaceFileExtension(sName, ".dxf"), pBackups);
    bOutputFailed = bOutputFailed || !bOpened;
    return bOpened;
}

bool TACheckAndOutput::CloseDXF() {
    return cDXF.Close();
}

void TACheckAndOutput::SetDXFLastPoint(double dX, double dY, double dZ, double dB) {
    cDXF.SetLastPoint({{dX, dY, dZ}, dB});
}

void TACheckAndOutput::OutputDXFSegment(int iGType, double dX, double dY, double dZ, double dB) {
    cDXF.AddSegment(DXFLayerName(iGType, sState.iTool, sState.iDiamComp), {{dX, dY, dZ}, dB},
                    sBAxis, StartBDegrees());
    if (cDXF.WriteFailed())
        ReportWriteFault(0, cDXF.Path(), bDXFFaultTold);
}

// ---- Plot labels ----

void TACheckAndOutput::Annotate(const std::string& sText, int iX, int iY, int iZ, int iB) {
    if (!sRun.bPlot || !sRun.bLabels)
        return;
    // Labels stack in a column beside the part, each with a leader to the point it names.
    ++iLabelCount;
    const double dLabelY = kLabelTop - dLabelSpacing * iLabelCount;
    TPlotRecorder& cPen = Pen();
    cPen.GLMove(kLabelX, dLabelY, kLabelZ);
    cPen.GLColour(kLabelColour);
    cPen.Plot().GLText(0, 0, 0, 0, 0, kLabelHeight, sText);
    // The text leaves the style solid.
    if (iPathLineStyle != 0)
        cPen.GLLineStyle(iPathLineStyle);
    cPen.GLMove(kLabelX, dLabelY, kLabelZ);
    const SPoint3 sAt = RotateAboutBAxis(
        sBAxis, {MillimetresOrZero(iX), MillimetresOrZero(iY), MillimetresOrZero(iZ)},
        MillimetresOrZero(iB) - StartBDegrees());
    cPen.GLDraw(sAt.x, sAt.y, sAt.z);
}

// ---- End of the program ----

bool TACheckAndOutput::RunEndOfProgramChecks(int iLine) {
    bool bOk = true;
    bool bCorrected = false;
    // Each correction goes between the line so far and a new line for the end code.
    const auto Correct = [&](auto fnCommand) {
        bOk = ContinueOnNewLine(iLine) && bOk;
        bOk = fnCommand() && bOk;
        bCorrected = true;
    };
    int iUncounted = 0;
    const int iBlank = sRun.iBlankValue;

    if (sState.bCoolantOn) {
        cReporter.Warning(iLine, "Coolant not off at end of program.");
        Correct([&] { return AddCoolantOff(iLine); });
    }
    if (sState.bSpindleOn) {
        cReporter.Warning(iLine, "Spindle not off at end of program.");
        Correct([&] { return AddSpindleOff(iLine); });
    }
    if (sState.iTool != 0 && sState.iTool != 1)
        cReporter.Warning(iLine, "Should end with Tool no. 1.");
    if (sState.iDiamComp != 0) {
        cReporter.Warning(iLine, "Diam. comp. not off at end of program.");
        Correct([&] { return CancelDiamComp(iBlank, iBlank, iBlank, iBlank, iLine, iUncounted); });
    }
    if (sState.iLengthComp != 0) {
        cReporter.Warning(iLine, "Length comp. not off at end of program.");
        Correct([&] { return CancelLengthComp(iLine, iUncounted); });
    }
    const SAxisValues& cAt = sState.cPosition;
    const SAxisValues& cStart = sState.cStartPoint;
    // Wide, so that unset markers and large angles cannot overflow the difference.
    const std::int64_t iTurn = static_cast<std::int64_t>(cAt[kAxisB]) - cStart[kAxisB];
    if (cAt[kAxisX] != cStart[kAxisX] || cAt[kAxisY] != cStart[kAxisY] ||
        cAt[kAxisZ] != cStart[kAxisZ] || iTurn % kFullTurn != 0)
        cReporter.Warning(iLine, "Cutter did not return to starting position.");
    if (bCorrected)
        bOk = ContinueOnNewLine(iLine) && bOk;
    return bOk;
}

// ---- Finishing ----

bool TACheckAndOutput::WriteReport(int iLine, const std::string& sShortName, TByteStream& cReport,
                                   const std::string& sFullName) {
    SReportInput sInput;
    sInput.sShortName = sShortName;
    sInput.sFullName = sFullName;
    sInput.sDateTime = Platform().DateTimeText();
    sInput.pTools = &cToolTable;
    sInput.aStartPoint = sState.cStartPoint;
    sInput.sTotals = sTotals;
    bool bWritten = true;
    for (const SReportLine& sReportLine : BuildReportLines(sInput)) {
        if (bWritten) {
            try {
                WriteTextLine(cReport, sReportLine.sText);
            } catch (const EStreamError&) {
                bWritten = false;
            }
        }
        if (sReportLine.bEchoAsInfo)
            cReporter.Info(iLine, sReportLine.sText);
    }
    return bWritten;
}

bool TACheckAndOutput::FinishProgram(int iLine, const std::string& sShortName, TByteStream* pReport,
                                     const std::string& sFullName) {
    bool bOk = true;
    if (!sState.bStopped) {
        cReporter.Error(iLine, "Programme not stopped before end.");
        bOk = ContinueOnNewLine(iLine) && bOk;
        bOk = AddProgramEndAndRewind(iLine) && bOk;
    } else if (!sState.bRewound) {
        cReporter.Warning(iLine, "Programme not rewound before end.");
    }
    bOk = EndLine(iLine) && bOk;
    if (iLinesAfterEnd > 1)
        cReporter.Warning(iLine, "There are lines after program stop/rewind.");
    if (cRules.cProgramEnd != 0)
        bOk = WriteOutputLine(std::string(1, cRules.cProgramEnd)) && bOk;

    // The caller owns the report stream and reports its failure in its own words.
    if (pReport)
        bOk = WriteReport(iLine, sShortName, *pReport, sFullName) && bOk;
    bOk = CloseOutputFiles(iLine) && bOk;
    bFinished = true;
    if (sRun.bPlot)
        RecordedPlot().Show();
    return bOk;
}

bool TACheckAndOutput::CloseOutputFiles(int iLine) {
    bool bOk = true;
    if (cDXF.IsOpen()) {
        const std::string sDXFPath = cDXF.Path();
        if (!CloseDXF()) {
            ReportWriteFault(iLine, sDXFPath, bDXFFaultTold);
            bOk = false;
        }
    }
    if (pOwnedOutput) {
        const std::string sOutputPath = pOwnedOutput->Path();
        if (!CloseOwnedOutput()) {
            ReportWriteFault(iLine, sOutputPath, bOutputFaultTold);
            bOk = false;
        }
    }
    return bOk;
}

bool TACheckAndOutput::FinishProgramWithReportFile(int iLine, const std::string& sShortName,
                                                   const std::string& sReportName,
                                                   const std::string& sFullName) {
    // Written beside and put in place whole. Without a record there is no backup, so that the
    // program's own backup under the same .BAK name survives.
    const std::unique_ptr<TFileStream> pReport =
        pBackups ? CreateFileWithBackup(sReportName, false, pBackups,
                                        [this, &sReportName](const std::string& sBackup) {
                                            ReportBackup(sReportName, sBackup);
                                        })
                 : TFileStream::CreateForWriting(sReportName);
    if (!pReport) {
        cReporter.Error(iLine, "Could not open file " + sReportName);
        bOutputFailed = true;
    }
    const bool bProgramFinished = FinishProgram(iLine, sShortName, pReport.get(), sFullName);
    if (!pReport)
        return false;
    if (!pReport->Commit()) {
        cReporter.Error(iLine, kWriteError + sReportName);
        bOutputFailed = true;
        return false;
    }
    return bProgramFinished;
}
