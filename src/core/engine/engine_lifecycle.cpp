#include "engine/check_and_output.h"

#include "engine/word_format.h"
#include "plot/gl_plot.h"
#include "util/byte_stream.h"
#include "util/file_helpers.h"
#include "util/platform.h"

#include <climits>
#include <string_view>

namespace {

// Z and K change sign for a rule set whose Z is not positive upwards; the most negative
// value has no opposite and takes the largest one.
int Negated(int iValue) {
    return iValue == INT_MIN ? INT_MAX : -iValue;
}

} // namespace

std::array<SOutputWord, kNOutputWords> BuildWordTable() {
    std::array<SOutputWord, kNOutputWords> cTable;
    const auto Set = [&cTable](EOutputWord eWord, char cLetter, bool bCoordinate, int iDigits) {
        cTable[eWord] = {cLetter, bCoordinate, iDigits, kUnset};
    };
    Set(kWordN, 'N', false, 0);
    Set(kWordF, 'F', true, 0);
    Set(kWordT, 'T', false, 2);
    Set(kWordS, 'S', false, 0);
    Set(kWordD, 'D', false, 2);
    Set(kWordH, 'H', false, 2);
    Set(kWordO, 'O', false, 0);
    Set(kWordX, 'X', true, 0);
    Set(kWordY, 'Y', true, 0);
    Set(kWordZ, 'Z', true, 0);
    Set(kWordB, 'B', true, 0);
    Set(kWordR, 'R', true, 0);
    Set(kWordI, 'I', true, 0);
    Set(kWordJ, 'J', true, 0);
    Set(kWordK, 'K', true, 0);
    return cTable;
}

// ---- Life cycle ----

TACheckAndOutput::TACheckAndOutput(TMessageList* pMessageList, TGLPlot* pNewPlot, int iType)
    : cReporter(pMessageList), pPlot(pNewPlot),
      iControllerType(iType == kMarkCentury ? kMarkCentury : kMeldas),
      sLimits(GetEngineLimits(iControllerType)), sState(InitialNCState(iControllerType)) {
    cRules.BuildRules(iControllerType, cReporter);
    sLine.cGSlots.assign(static_cast<std::size_t>(cRules.GSlotCount()), kUnset);
    sLine.cMSlots.assign(static_cast<std::size_t>(cRules.MSlotCount()), kUnset);
    ResetOutputs();
}

TACheckAndOutput::~TACheckAndOutput() {
    CloseDXF();
    CloseOwnedOutput();
}

void TACheckAndOutput::ResetForOutput() {
    // Files left open by the run before are closed first, so that nothing they say lands in
    // the new run's list.
    CloseOwnedOutput();
    CloseDXF();
    cReporter.Clear();
    bOutputFailed = false;
    bFinished = false;
    sState = InitialNCState(iControllerType);
    ResetOutputs();
    sTotals = {};
    iLinesAfterEnd = -1;
    for (SOutputWord& sWord : sLine.cWords)
        sWord.iValue = kUnset;
    sLine.cComment.reset();
}

bool TACheckAndOutput::BeginOutput(bool bWriteOutput, bool bPlot, bool bLabels,
                                   bool bDangerousRapidCheck, int iBlankValue,
                                   TByteStream* pStream) {
    ResetForOutput();
    pOutput = pStream;
    return BeginRun(bWriteOutput, {}, bPlot, bLabels, bDangerousRapidCheck, iBlankValue);
}

bool TACheckAndOutput::BeginOutputToFile(bool bWriteOutput, const std::string& sDXFName, bool bPlot,
                                         bool bLabels, bool bDangerousRapidCheck, int iBlankValue,
                                         const std::string& sFileName) {
    // The reset empties the message list, so the file is created after it and its backup
    // notice survives.
    ResetForOutput();
    pOutput = nullptr;
    if (bWriteOutput && !sFileName.empty()) {
        pOwnedOutput = CreateFileWithBackup(
            sFileName, false, pBackups,
            [this, sFileName](const std::string& sBackup) { ReportBackup(sFileName, sBackup); });
        pOutput = pOwnedOutput.get();
        bOutputFailed = !pOwnedOutput;
    }
    return BeginRun(bWriteOutput, sDXFName, bPlot, bLabels, bDangerousRapidCheck, iBlankValue);
}

bool TACheckAndOutput::BeginRun(bool bWriteOutput, const std::string& sDXFName, bool bPlot,
                                bool bLabels, bool bDangerousRapidCheck, int iBlankValue) {
    sRun.bWriteOutput = bWriteOutput;
    sRun.bPlot = bPlot && pPlot;
    sRun.bLabels = bLabels && pPlot;
    sRun.bDangerousRapidCheck = bDangerousRapidCheck;
    sRun.iBlankValue = iBlankValue;

    if (sRun.bPlot) {
        ResetPlotMemory();
        TPlotRecorder& cPen = cRecorder.emplace(*pPlot, bPlotOnThread);
        cPen.GLLineStyle(iPathLineStyle);
        cPen.Plot().GLAxes(true, false);
        cPen.GLMove(0, 0, 0);
        AnnotateAtPosition("Programme Start");
    }
    // A drawing that cannot be created has been announced in a box; the run goes on without.
    if (!sDXFName.empty())
        StartDXF(sDXFName);

    if (!bWriteOutput)
        return true;
    if (!pOutput)
        return false;
    return cRules.cProgramStart == 0 || WriteOutputLine(std::string(1, cRules.cProgramStart));
}

bool TACheckAndOutput::CloseOwnedOutput() {
    if (!pOwnedOutput)
        return true;
    if (pOutput == pOwnedOutput.get())
        pOutput = nullptr;
    const bool bCommitted = pOwnedOutput->Commit();
    pOwnedOutput.reset();
    return bCommitted;
}

void TACheckAndOutput::ReportBackup(const std::string& sPath, const std::string& sBackup) {
    // The usual backup in the words files and peers know; any other one is named in full.
    if (sBackup == ReplaceFileExtension(sPath, "BAK"))
        cReporter.Warning(0, " Existing file " + sPath + " extension changed to .BAK");
    else
        cReporter.Warning(0, " Existing file " + sPath + " renamed to " + sBackup);
}

void TACheckAndOutput::SetOutputStream(TByteStream* pStream) {
    CloseOwnedOutput();
    pOutput = pStream;
}

void TACheckAndOutput::RestoreSnapshot(const SEngineSnapshot& sSnapshot) {
    sState = sSnapshot.sState;
    sTotals = sSnapshot.sTotals;
    iLinesAfterEnd = sSnapshot.iLinesAfterEnd;
}

void TACheckAndOutput::ForgetPosition() {
    sState.cPosition[kAxisX] = kUnset;
    sState.cPosition[kAxisY] = kUnset;
    sState.cPosition[kAxisZ] = kUnset;
}

// ---- Line framing ----

void TACheckAndOutput::StartLine(int iLine) {
    for (SOutputWord& sWord : sLine.cWords)
        sWord.iValue = kUnset;
    cRules.ClearGSlots(sLine.cGSlots);
    cRules.ClearMSlots(sLine.cMSlots);
    sLine.cComment.reset();
    sLine.bTurnsSpindleOn = false;
    sLine.bFeedLine = false;
    sLine.bOpen = true;
    if (cRecorder && iLine > 0)
        cRecorder->SetSourceLine(iLine);
    else if (pPlot && iLine > 0)
        pPlot->SetSourceLine(iLine);
    Platform().ProcessEvents();
}

void TACheckAndOutput::NewLine(int& iLine) {
    ++iLine;
    StartLine(iLine);
}

bool TACheckAndOutput::EnsureLineOpen(int iLine) {
    if (sLine.bOpen)
        return true;
    cReporter.Error(iLine, "New line not initialised");
    StartLine(iLine);
    return false;
}

int TACheckAndOutput::NextLineNumber() const {
    const int iNext = sState.iLineNumber + 1;
    return iNext > cRules.iMaxLineNumber ? 1 : iNext;
}

void TACheckAndOutput::NewNumberedLine(int& iLine) {
    NewLine(iLine);
    if (cRules.bNMandatory)
        AddLineNumber(NextLineNumber(), iLine);
}

bool TACheckAndOutput::ContinueOnNewLine(int iLine) {
    const bool bNumbered = sLine.cWords[kWordN].iValue != kUnset;
    const bool bWritten = EndLine(iLine);
    StartLine(iLine);
    if (bNumbered)
        AddLineNumber(NextLineNumber(), iLine);
    return bWritten;
}

bool TACheckAndOutput::EndLine(int iLine) {
    if (!sLine.bOpen)
        return true;
    if (sLine.bTurnsSpindleOn && sState.iSpindleSpeed <= 0)
        cReporter.Error(iLine, "No spindle speed set when turning spindle on.");
    if (sLine.bFeedLine && sState.iFeedRate <= 0) {
        cReporter.Error(iLine, "No feed rate set for interpolation.  Assuming F5000.");
        AddFeedRate(5000, iLine);
    }
    RecordLine(iLine);
    FormatLineWords(iLine);

    SOutputWord& sNumber = sLine.cWords[kWordN];
    if (!sLine.bHasText && sNumber.iValue == kUnset) {
        sLine.bOpen = false;
        return true;
    }
    if (cRules.bNMandatory && sNumber.iValue == kUnset) {
        if (sRun.bAutoLineNumbers)
            sState.iLineNumber = NextLineNumber();
        else
            cReporter.Error(iLine, "N-codes manditory for this controller type");
        sNumber.iValue = sState.iLineNumber;
    }
    if (sRun.bWriteOutput) {
        // The number goes first, though only the rest of the line tells whether there is one.
        if (sNumber.iValue != kUnset) {
            sLine.sNumber.clear();
            AppendWordText(sLine.sNumber, sNumber.cLetter, sNumber.iValue, sNumber.bCoordinate,
                           sNumber.iMinDigits, cRules);
            sLine.sText.insert(0, sLine.sNumber);
        }
        if (cRules.cEndOfBlock != 0 && CommentStart() != cRules.cEndOfBlock)
            sLine.sText += cRules.cEndOfBlock;
    }
    sNumber.iValue = kUnset;

    const bool bWritten = WriteOutputLine(sLine.sText);
    if (iLinesAfterEnd != -1)
        ++iLinesAfterEnd;
    sLine.bOpen = false;
    return bWritten;
}

char TACheckAndOutput::CommentStart() const {
    if (!sLine.cComment)
        return 0;
    if (cRules.cCommentStart != 0)
        return cRules.cCommentStart;
    return sLine.cComment->empty() ? 0 : sLine.cComment->front();
}

void TACheckAndOutput::PutWord(char cLetter, int iValue, bool bCoordinate, int iMinDigits) {
    sLine.bHasText = true;
    if (sRun.bWriteOutput)
        AppendWordText(sLine.sText, cLetter, iValue, bCoordinate, iMinDigits, cRules);
}

void TACheckAndOutput::PutText(std::string_view sPart) {
    if (sPart.find_first_not_of(' ') != std::string_view::npos)
        sLine.bHasText = true;
    if (sRun.bWriteOutput)
        sLine.sText += sPart;
}

void TACheckAndOutput::AppendWord(EOutputWord eWord) {
    SOutputWord& sWord = sLine.cWords[eWord];
    if (sWord.iValue == kUnset)
        return;
    PutWord(sWord.cLetter, sWord.iValue, sWord.bCoordinate, sWord.iMinDigits);
    sWord.iValue = kUnset;
}

void TACheckAndOutput::FormatLineWords(int iLine) {
    auto& cWords = sLine.cWords;
    sLine.sText.clear();
    sLine.bHasText = false;

    if (cWords[kWordO].iValue != kUnset && !cRules.bOCodes) {
        cReporter.Error(iLine, "O-codes not allowed by controller type");
        cWords[kWordO].iValue = kUnset;
    }
    AppendWord(kWordO);

    // A code beside the motion code may change what the motion code means, so it is written
    // again on the next line.
    for (std::size_t iSlot = 1; iSlot < sLine.cGSlots.size(); ++iSlot) {
        if (sLine.cGSlots[iSlot] == kUnset)
            continue;
        PutWord('G', sLine.cGSlots[iSlot], false, 2);
        sState.iLastMotionG = kUnset;
    }
    const int iMotion = sLine.cGSlots[0];
    if (iMotion == kUnset) {
        sState.iLastMotionG = kUnset;
    } else if (iMotion == sState.iLastMotionG) {
        PutText("    ");
    } else {
        PutWord('G', iMotion, false, 2);
        sState.iLastMotionG = iMotion;
    }

    AppendWord(kWordX);
    AppendWord(kWordY);
    if (!cRules.bZPositive && cWords[kWordZ].iValue != kUnset)
        cWords[kWordZ].iValue = Negated(cWords[kWordZ].iValue);
    AppendWord(kWordZ);
    if (!cRules.bBAxis && cWords[kWordB].iValue != kUnset) {
        if (cWords[kWordB].iValue != 0)
            cReporter.Error(iLine, "B-codes not allowed by controller type");
        cWords[kWordB].iValue = kUnset;
    }
    AppendWord(kWordB);
    AppendWord(kWordI);
    AppendWord(kWordJ);
    if (!cRules.bZPositive && cRules.bSignedIJK && cWords[kWordK].iValue != kUnset)
        cWords[kWordK].iValue = Negated(cWords[kWordK].iValue);
    AppendWord(kWordK);
    AppendWord(kWordR);
    AppendWord(kWordH);
    AppendWord(kWordD);
    for (const int iCode : sLine.cMSlots)
        if (iCode != kUnset)
            PutWord('M', iCode, false, 2);
    AppendWord(kWordT);
    AppendWord(kWordS);
    AppendWord(kWordF);

    if (sLine.cComment) {
        if (cRules.cCommentStart != 0)
            PutText({&cRules.cCommentStart, 1});
        PutText(*sLine.cComment);
        if (cRules.cCommentEnd != 0)
            PutText({&cRules.cCommentEnd, 1});
    }
}

bool TACheckAndOutput::WriteOutputLine(const std::string& sText) {
    if (!sRun.bWriteOutput)
        return true;
    if (!pOutput) {
        ShowErrorBox("Program error: Trying to write to output file which has not been opened");
        return false;
    }
    static constexpr std::string_view kLineEnd = "\r\n";
    const auto iSize = static_cast<std::int64_t>(sText.size());
    const bool bText = pOutput->Write(sText.data(), iSize) == iSize;
    const bool bEnd = pOutput->Write(kLineEnd.data(), 2) == 2;
    if (!(bText && bEnd) && pOwnedOutput && pOutput == pOwnedOutput.get())
        ReportWriteFault(0, pOwnedOutput->Path(), bOutputFaultTold);
    return bText && bEnd;
}

// ---- Words ----

bool TACheckAndOutput::SetWord(EOutputWord eWord, int iValue, int iLine) {
    bool bOk = EnsureLineOpen(iLine);
    SOutputWord& sWord = sLine.cWords[eWord];
    if (sWord.iValue != kUnset) {
        cReporter.Error(iLine, std::string("More than one ") + sWord.cLetter + "-code given.");
        bOk = false;
    }
    sWord.iValue = iValue;
    return bOk;
}

bool TACheckAndOutput::AdmitG(int iCode, int iLine, int& iErrorCount) {
    EnsureLineOpen(iLine);
    return cRules.AdmitGCode(iCode, sLine.cGSlots, iLine, iErrorCount, cReporter);
}

bool TACheckAndOutput::AdmitG(int iCode, int iLine) {
    int iUncounted = 0;
    return AdmitG(iCode, iLine, iUncounted);
}

bool TACheckAndOutput::AdmitM(int iCode, int iLine) {
    EnsureLineOpen(iLine);
    return iCode >= 0 && cRules.AdmitMCode(iCode, sLine.cMSlots, iLine, cReporter);
}

void TACheckAndOutput::AnnotateAtPosition(const std::string& sText) {
    const SAxisValues& cAt = sState.cPosition;
    Annotate(sText, cAt[kAxisX], cAt[kAxisY], cAt[kAxisZ], cAt[kAxisB]);
}

bool TACheckAndOutput::AddLineNumber(int iNumber, int iLine) {
    bool bOk = EnsureLineOpen(iLine);
    if (iNumber > cRules.iMaxLineNumber) {
        cReporter.Error(iLine, "Line number must be <=" + std::to_string(cRules.iMaxLineNumber));
        iNumber = cRules.iMaxLineNumber;
        bOk = false;
    }
    sState.iLineNumber = iNumber;
    return SetWord(kWordN, iNumber, iLine) && bOk;
}

bool TACheckAndOutput::AddProgramNumber(int iNumber, int iLine) {
    bool bOk = EnsureLineOpen(iLine);
    if (!cRules.bOCodes) {
        cReporter.Error(iLine, "O-codes not allowed by controller type");
        return false;
    }
    if (iNumber < 9999 || iNumber > 99999999) {
        cReporter.Error(iLine, "Program number must be between 9999 and 99999999 (Orvik rule)");
        bOk = false;
    }
    AnnotateAtPosition(std::to_string(iNumber));
    return SetWord(kWordO, iNumber, iLine) && bOk;
}

bool TACheckAndOutput::AddComment(const std::string& sText, int iLine) {
    bool bOk = EnsureLineOpen(iLine);
    if (sLine.cComment) {
        cReporter.Error(iLine, "More than one Comment given.");
        bOk = false;
    }
    sLine.cComment = sText;
    AnnotateAtPosition(sText);
    return bOk;
}
