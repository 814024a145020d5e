/*
 * Checks an NC program line by line against the rules of its input dialect and carries it out on
 * an engine that collects messages, plot and output. CheckProgram opens the output, RunCheck
 * builds the rules, and TCheckLoop then looks for the program start, runs each non-blank line and
 * stops at the end sign. Within a line, the lexer fills one slot per address letter, handlers
 * blank the slots they use up, and coordinate words left over are reported. Positions are kept in
 * program coordinates, while the engine receives machine coordinates, which are the program value
 * plus the active work offset, passed through an optional transform. The last motion word is
 * remembered so that lines with coordinates alone repeat it.
 */
#include "engine/check_loop.h"

#include "engine/arc_solver.h"
#include "engine/program_transform.h"
#include "util/file_helpers.h"
#include "util/int_range.h"
#include "util/line_source.h"

#include <cstdint>

namespace {

constexpr int kProgressInterval = 1000;

// Digits each integer word may have.
constexpr int kDigitsN = 10;
// Applies to the N word of the line that first sets the origin; elsewhere N is parsed with
// kDigitsN.
constexpr int kDigitsOriginN = 4;
constexpr int kDigitsO = 8;
constexpr int kDigitsS = 4;
constexpr int kDigitsT = 4;
constexpr int kDigitsDH = 2;
constexpr int kDigitsCode = 2;

// The error texts in SetDiamComp and SetLengthComp spell these register numbers out, so text and
// value have to change together.
constexpr int kAssumedDiamRegister = 1;
constexpr int kAssumedLengthRegister = 2;

constexpr const char* kAssumedAbsolute =
    "Absolute or Relative motion not set. Assuming absolute positions";
constexpr const char* kCycleAssumedAbsolute =
    "Absolute or Relative motion not set.  Assuming Absolute";

// Blanks and control characters go at both ends.
std::string_view Trimmed(std::string_view sText) {
    // The cast matters where char is signed: a byte above 127 would be negative there, compare
    // below the blank and be trimmed away.
    const auto IsBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!sText.empty() && IsBlank(sText.front()))
        sText.remove_prefix(1);
    while (!sText.empty() && IsBlank(sText.back()))
        sText.remove_suffix(1);
    return sText;
}

// Relies on the slots of X, Y, Z and B lying side by side in the order of the axis indices.
// Reordering either list breaks Target, SetOrigin and ConsumeAxes.
int AxisSlot(int iAxis) {
    return kSlotX + iAxis;
}

} // namespace

// ---- Entry points ----

void ApplyConvertMode(SCheckOptions& sOptions) {
    sOptions.bPlot = false;
    sOptions.bLabels = false;
    sOptions.bCheckDangerousRapids = false;
}

// Returns false both when the output cannot be opened and when the check itself fails; the
// reporter's messages tell the two apart.
bool CheckProgram(TACheckAndOutput& cEngine, TSequSource& cSource, const SCheckOptions& sOptions) {
    // The plot is whole again when the check returns or throws, for whoever reads it next.
    struct SPlotRecording {
        TACheckAndOutput& cEngine;
        // A destructor does this so that the early return below, a normal return and an exception
        // all end the recording.
        ~SPlotRecording() { cEngine.EndPlotRecording(); }
    } sRecording{cEngine};
    cEngine.RecordPlotOnThread();
    if (cEngine.OutputRules().bNMandatory)
        cEngine.SetAutoLineNumbers(true);
    // The source may have been read before, and the loop counts its lines from the first one.
    cSource.Rewind();
    const bool bWriteOutput = !sOptions.sConvertedFile.empty();
    // The engine gives the drawing its own extension.
    const std::string sDXFName = sOptions.bDXFFile ? cSource.Name() : std::string();
    // Has to come before RunCheck, because messages reported earlier than this call are dropped
    // when the message list is emptied.
    if (!cEngine.BeginOutputToFile(bWriteOutput, sDXFName, sOptions.bPlot, sOptions.bLabels,
                                   sOptions.bCheckDangerousRapids, kCheckBlankValue,
                                   sOptions.sConvertedFile)) {
        cEngine.Reporter().Error(0, "Could not initialise checking routine");
        return false;
    }
    return RunCheck(cEngine, cSource, sOptions);
}

// Expects output to have begun already. The rules are a local that stays alive until Run has
// returned, since the loop is a temporary within the return statement.
bool RunCheck(TACheckAndOutput& cEngine, TSequSource& cSource, const SCheckOptions& sOptions) {
    // Built after output began, which empties the message list, so nothing it says is lost.
    SNCRules cInputRules;
    cInputRules.BuildRules(sOptions.iInputType, cEngine.Reporter());
    // B settings reach the engine only if the caller gave some and the input dialect has a B axis;
    // otherwise the engine keeps what it had.
    if (sOptions.sBAxis && cInputRules.bBAxis)
        cEngine.SetBAxisSettings(*sOptions.sBAxis);
    cEngine.SetRapidStockCheck(sOptions.sRapidStock);
    return TCheckLoop(cEngine, cSource, cInputRules, sOptions).Run();
}

// Options without a parameter here keep the defaults of SCheckOptions.
bool CheckProgramFile(TACheckAndOutput& cEngine, TSequFile& cSource, bool bPlot, bool bLabels,
                      bool bRotaryMovesAllowed, bool bCheckDangerousRapids) {
    SCheckOptions sOptions;
    sOptions.bPlot = bPlot;
    sOptions.bLabels = bLabels;
    sOptions.bRotaryMovesAllowed = bRotaryMovesAllowed;
    sOptions.bCheckDangerousRapids = bCheckDangerousRapids;
    return CheckProgram(cEngine, cSource, sOptions);
}

// ---- Framing ----

TCheckLoop::TCheckLoop(TACheckAndOutput& cEngine, TSequSource& cSource, const SNCRules& cInputRules,
                       const SCheckOptions& sOptions)
    : cEngine(cEngine), cSource(cSource), cRules(cInputRules), cReporter(cEngine.Reporter()),
      cLexer(cInputRules, kCheckBlankValue, cEngine.Reporter()),
      bRotaryMovesAllowed(sOptions.bRotaryMovesAllowed), pObserver(sOptions.pLineObserver),
      pTransform(sOptions.pTransform),
      sProgramFileName(sOptions.sConvertedFile.empty() ? cSource.Name() : sOptions.sConvertedFile),
      sReportFileName(sOptions.bReportFile ? ReplaceFileExtension(cSource.Name(), "REP")
                                           : std::string()) {}

// Returns true only if the start and end signs were found, no error was counted and the engine
// finished the program successfully. A missing start or an early end of the source still finishes
// the output before returning false.
bool TCheckLoop::Run() {
    ReportRuleLimits();
    if (!FindProgramStart()) {
        cReporter.Error(iLine, "No program start found");
        Finish(iLine);
        return false;
    }
    // The observer is told once before the first block, so it also sees the state the program
    // starts from.
    TellObserver();
    std::string_view sText;
    for (;;) {
        const bool bRead = ReadLine(sText);
        // Tested before the end of the source and blank lines are dealt with, so that neither can
        // skip a progress message.
        if (iLine % kProgressInterval == 0)
            cReporter.Info(iLine, "Still busy checking.  Please be patient");
        if (!bRead) {
            cReporter.Error(iLine, "Unexpected end of file encountered");
            ++iErrorCount;
            Finish(iLine);
            return false;
        }
        if (sText.empty())
            continue;
        // The line with the end sign is not run as a block; whatever else stands on it is left to
        // ReadProgramEnd.
        if (IsProgramEnd(sText))
            break;
        CheckLine(sText);
        TellObserver();
    }
    // ReadProgramEnd reads on to the end of the source and moves iLine with it, so the line of the
    // end sign is saved for Finish.
    const int iEndLine = iLine;
    ReadProgramEnd(sText);
    // The && means that Finish is called here only when no error was counted.
    return iErrorCount == 0 && Finish(iEndLine);
}

// The sign counts wherever it stands in the line. A rule value of 0 means that the dialect has no
// end sign, and then no line matches.
bool TCheckLoop::IsProgramEnd(std::string_view sText) const {
    return cRules.cProgramEnd != 0 && sText.find(cRules.cProgramEnd) != std::string_view::npos;
}

void TCheckLoop::TellObserver() {
    if (pObserver)
        pObserver->LineChecked(*this);
}

void TCheckLoop::ReportRuleLimits() {
    if (cRules.iMaxGPerLine > kNGSlots)
        cReporter.Warning(0, "Controller rules allow more G blocks per line than software can "
                             "handle");
    if (cRules.iMaxMPerLine > kNMSlots)
        cReporter.Warning(0, "Controller rules allow more M blocks per line than software can "
                             "handle");
}

// Leaves the source just behind the start line. Without a start sign in the rules no line is
// taken, so the first line is already run as a block.
bool TCheckLoop::FindProgramStart() {
    const char cStart = cRules.cProgramStart;
    if (cStart == 0) {
        cReporter.Info(0, "Program start assumed");
        return true;
    }
    std::string_view sText;
    do {
        if (!ReadLine(sText))
            return false;
    } while (sText.find(cStart) == std::string_view::npos);
    // iLine is the number of the start line here, so a value above 1 means that at least one line
    // came before it, even if it was blank.
    if (!cRules.bLinesBeforeStart && iLine > 1)
        cReporter.Warning(iLine, "Lines encountered before program start");
    cReporter.Info(iLine, "Program start found");
    // The text is trimmed, so a length above 1 means something other than blanks shares the line.
    // That something is reported but not run, because Run goes on with the next line.
    if (sText.size() > 1)
        cReporter.Error(iLine, std::string(1, cStart) + " should be alone on line");
    return true;
}

// Counts the line before trying to read it, so a message about a missing end names the line after
// the last one read. The view may point into sLineBuffer and should be used up before the next
// call.
bool TCheckLoop::ReadLine(std::string_view& sText) {
    ++iLine;
    // Asking an exhausted source for a line would complain in a box.
    if (cSource.EndOfData())
        return false;
    bool bEnd = false;
    sText = Trimmed(cSource.ReadLineView(sLineBuffer, bEnd));
    return !bEnd;
}

void TCheckLoop::ReadProgramEnd(std::string_view sText) {
    cReporter.Info(iLine, "End of programme encountered");
    // Looked at before reading on, because the next ReadLine may overwrite the buffer that sText
    // points into.
    if (sText.size() > 1)
        cReporter.Error(iLine, "End of programme should be alone on a line");
    std::string_view sAfter;
    while (ReadLine(sAfter))
        if (!sAfter.empty())
            cReporter.Error(iLine, "Non-blank line following End of Programme");
}

// An empty report name, set in the constructor when no report was asked for, selects the plain
// finish. The engine gets the name both without its folder and in full.
bool TCheckLoop::Finish(int iAtLine) {
    const std::string sShortName = ExtractFileName(sProgramFileName);
    if (sReportFileName.empty())
        return cEngine.FinishProgram(iAtLine, sShortName, nullptr, sProgramFileName);
    return cEngine.FinishProgramWithReportFile(iAtLine, sShortName, sReportFileName,
                                               sProgramFileName);
}

// ---- Stepping ----

std::int64_t TCheckLoop::SourcePosition() const {
    return cSource.BytesTaken();
}

// Returning *this by value copies just the SCheckerState base, so the snapshot holds neither the
// lexer nor the references to engine and source.
SCheckerState TCheckLoop::CheckerState() const {
    return *this;
}

// The cast limits the assignment to the base part. Engine, source and lexer stay as they are, so a
// caller stepping back has to bring those into line with the restored state itself.
void TCheckLoop::RestoreCheckerState(const SCheckerState& sState) {
    static_cast<SCheckerState&>(*this) = sState;
}

bool TCheckLoop::CheckLinesUpTo(int iLastLine) {
    std::string_view sText;
    while (!bProgramEnded && iLine < iLastLine) {
        if (!ReadLine(sText))
            return false;
        if (sText.empty())
            continue;
        // Kept in a member, so that further calls return false at once instead of running lines
        // behind the end sign.
        bProgramEnded = IsProgramEnd(sText);
        if (!bProgramEnded)
            CheckLine(sText);
    }
    return !bProgramEnded;
}

// ---- One line ----

void TCheckLoop::CheckLine(std::string_view sText) {
    const char cEndOfBlock = cRules.cEndOfBlock;
    if (cEndOfBlock != 0 && sText.find(cEndOfBlock) == std::string_view::npos) {
        cReporter.Error(iLine, std::string("No ") + cEndOfBlock + " (End Of Block) character");
        ++iErrorCount;
    }
    // front() needs a non-empty text, which holds because both callers skip blank lines.
    if (sText.front() == '/') {
        // A skippable block is run all the same; "/ N10" starts with its number as well.
        cReporter.Info(iLine, "Line skip option ignored");
        // A line holding just the slash becomes empty here, which is why the line number test
        // below asks for empty() before front().
        sText = Trimmed(sText.substr(1));
    }
    if (cRules.bNMandatory && (sText.empty() || sText.front() != 'N')) {
        cReporter.Error(iLine, "Line does not start with line number");
        ++iErrorCount;
    }
    cLexer.ScanLine(sText, iLine, iErrorCount);
    // Opens the line in the engine; EndLine closes it after the last word, and what the handlers
    // add in between belongs to this line.
    cEngine.StartLine(iLine);
    bCommentTaken = false;
    bNumberTaken = false;

    // The order of these steps matters. T has to be parsed before M06 asks for it, and coordinates
    // before the G codes that use them. G codes are parsed before the B word is judged, because
    // that depends on which ones the line has. M codes are carried out ahead of the motion on the
    // same line.
    HandOnProgramWords();
    CarryOutMCodes();
    ParseCoordinates();
    ParseGCodes();
    CheckBWord();
    for (int iWord = 0; iWord < iGWords; ++iWord)
        CarryOutGCode(kCodeSlotOrder[iWord]);
    // Comes after the G codes, because the first G92 hands over the comment and line number itself
    // and sets the two flags that hold them back here.
    HandOnCommentAndNumber();
    ReportUnconsumedWords();
    cEngine.EndLine(iLine);
}

void TCheckLoop::HandOnProgramWords() {
    // Parsing puts the number into the slot, and Given is asked afterwards, so an absent word
    // falls through without a message. The S and F words follow the same pattern.
    cLexer.ParseIntegerWord(kSlotO, kDigitsO, iLine, iErrorCount);
    if (Given(kSlotO)) {
        if (cRules.bOCodes)
            cEngine.AddProgramNumber(cLexer.Slot(kSlotO).iValue, iLine);
        else
            cReporter.Error(iLine, "Illegal O-block encountered");
    }
    cLexer.ParseIntegerWord(kSlotS, kDigitsS, iLine, iErrorCount);
    if (Given(kSlotS)) {
        if (cRules.bSCodes)
            cEngine.AddSpindleSpeed(cLexer.Slot(kSlotS).iValue, iLine);
        else
            cReporter.Error(iLine, "Illegal S-block encountered");
    }
    // Used by M06, G41/G42 and G43 only.
    cLexer.ParseIntegerWord(kSlotT, kDigitsT, iLine, iErrorCount);
    cLexer.ParseIntegerWord(kSlotD, kDigitsDH, iLine, iErrorCount);
    cLexer.ParseIntegerWord(kSlotH, kDigitsDH, iLine, iErrorCount);
    // A dialect of integer feeds writes F300 for 300 mm/min in either number format.
    cLexer.ParseDecimalWord(kSlotF, false, cRules.bIntegerFeed, iLine, iErrorCount);
    if (Given(kSlotF))
        cEngine.AddFeedRate(cLexer.Slot(kSlotF).iValue, iLine, true);
}

void TCheckLoop::CarryOutMCodes() {
    for (int iWord = 0; iWord < cLexer.MWordCount(); ++iWord) {
        // The table lists the G slots first, so M words start kNGSlots places in.
        const int iSlot = kCodeSlotOrder[kNGSlots + iWord];
        cLexer.CheckCodeText(iSlot, iLine, iErrorCount);
        cLexer.ParseIntegerWord(iSlot, kDigitsCode, iLine, iErrorCount);
        // A word without a number has been reported already.
        if (Given(iSlot))
            CarryOutMCode(iSlot);
    }
}

void TCheckLoop::CarryOutMCode(int iSlot) {
    // The first match wins: if a dialect gives two functions the same number, the one higher up in
    // this chain is carried out.
    const NCCodeStruct& sWord = cLexer.Slot(iSlot);
    const int iCode = sWord.iValue;
    // In the order of the rule set's table, so that a function the dialect lacks (-1) never
    // matches.
    if (iCode == cRules.iMProgramStop) {
        cEngine.AddProgramStop(iLine);
    } else if (iCode == cRules.iMProgramEnd) {
        cEngine.AddProgramEnd(iLine);
    } else if (iCode == cRules.iMProgramEndRewind) {
        cEngine.AddProgramEndAndRewind(iLine);
    } else if (iCode == cRules.iMSpindleOn) {
        // The direction is 1 for clockwise, -1 for counterclockwise and 0 while none has been
        // commanded. It carries over from line to line, so M codes that set just the direction
        // write nothing and take effect at the next spindle-on.
        if (iSpindleDirection == 0) {
            cReporter.Error(iLine, "Spindle direction not set when spindle on commanded.  "
                                   "Assuming clockwise.");
            iSpindleDirection = 1;
        }
        cEngine.AddSpindleOn(iSpindleDirection, iLine);
    } else if (iCode == cRules.iMSpindleCW) {
        iSpindleDirection = 1;
    } else if (iCode == cRules.iMSpindleCCW) {
        iSpindleDirection = -1;
    } else if (iCode == cRules.iMSpindleOnCW) {
        iSpindleDirection = 1;
        cEngine.AddSpindleOn(1, iLine);
    } else if (iCode == cRules.iMSpindleOnCCW) {
        iSpindleDirection = -1;
        cEngine.AddSpindleOn(-1, iLine);
    } else if (iCode == cRules.iMSpindleOff) {
        cEngine.AddSpindleOff(iLine);
    } else if (iCode == cRules.iMCoolantOn) {
        cEngine.AddCoolantOn(iLine);
    } else if (iCode == cRules.iMCoolantOff) {
        cEngine.AddCoolantOff(iLine);
    } else if (iCode == cRules.iMBClamp) {
        cEngine.AddBClamp(iLine);
    } else if (iCode == cRules.iMBUnclamp) {
        cEngine.AddBUnclamp(iLine);
    } else if (iCode == cRules.iMToolChange) {
        // A dialect without T words still changes tools, and the blank tells the engine that no
        // number came with it. Where T words exist, a missing number drops the change.
        if (!cRules.bTCodes)
            cEngine.AddToolChange(iBlank, iLine);
        else if (Given(kSlotT))
            cEngine.AddToolChange(cLexer.Slot(kSlotT).iValue, iLine);
        else
            cReporter.Error(iLine, "No tool number given with tool change.  Tool change ignored");
    } else {
        cReporter.Error(iLine, "Unknown M-code " + sWord.sText + " ignored.");
        ++iErrorCount;
    }
}

void TCheckLoop::ParseCoordinates() {
    for (int iSlot = kSlotX; iSlot <= kSlotR; ++iSlot)
        cLexer.ParseDecimalWord(iSlot, true, true, iLine, iErrorCount);
    // Done once here, after parsing and before any G code, so that the handlers read Z and K with
    // their final sign.
    cLexer.NegateZK();
}

// Also supplies the motion for lines that leave it out: after a line with G01, a line with just Y5
// is run as G01 Y5.
void TCheckLoop::ParseGCodes() {
    iGWords = cLexer.GWordCount();
    for (int iWord = 0; iWord < iGWords; ++iWord) {
        cLexer.CheckCodeText(kCodeSlotOrder[iWord], iLine, iErrorCount);
        cLexer.ParseIntegerWord(kCodeSlotOrder[iWord], kDigitsCode, iLine, iErrorCount);
    }
    if (iGWords > 0 || sModalMotion.empty())
        return;
    bool bMotionWords = false;
    // The range ends at K and so leaves R out. A line with R alone does not repeat the motion, and
    // the word is reported as left over.
    for (int iSlot = kSlotX; iSlot <= kSlotK; ++iSlot)
        bMotionWords = bMotionWords || Given(iSlot);
    if (!bMotionWords)
        return;
    const int iSlot = kCodeSlotOrder[0];
    // The remembered text is put into the first G slot and parsed as if written, so that
    // CheckBWord and the G code loop treat it like any other word.
    cLexer.Slot(iSlot).sText = sModalMotion;
    cLexer.ParseIntegerWord(iSlot, kDigitsCode, iLine, iErrorCount);
    iGWords = 1;
}

// Looks at the words of the current line, including a motion ParseGCodes has repeated.
bool TCheckLoop::HasGCode(int iCode) const {
    for (int iWord = 0; iWord < iGWords; ++iWord)
        if (cLexer.Slot(kCodeSlotOrder[iWord]).iValue == iCode)
            return true;
    return false;
}

void TCheckLoop::CheckBWord() {
    if (!Given(kSlotB))
        return;
    // A rotary move takes a dialect with a B axis, the caller's permission and a G00 or G01 on the
    // line. G92 accepts B regardless, as it sets a value and moves nothing.
    const bool bRotaryMove = cRules.bBAxis && bRotaryMovesAllowed && (HasGCode(0) || HasGCode(1));
    if (bRotaryMove || HasGCode(92))
        return;
    cReporter.Error(iLine, "B-code ignored");
    // Blanking the word keeps it out of Target and AnyAxisGiven and prevents a second message from
    // ReportUnconsumedWords.
    Consume(kSlotB);
    ++iErrorCount;
}

void TCheckLoop::CarryOutGCode(int iSlot) {
    const NCCodeStruct& sWord = cLexer.Slot(iSlot);
    const int iCode = sWord.iValue;
    // A word without a number has been reported already.
    if (iCode == iBlank)
        return;
    switch (iCode) {
    case 0:
    case 1:
        MoveStraight(sWord);
        return;
    case 2:
    case 3:
        MoveArc(sWord);
        return;
    case 4:
        Dwell();
        return;
    case 17:
    case 18:
    case 19:
        // Turns G17, G18 and G19 into planes 1, 2 and 3, the numbering iPlane uses.
        SetPlane(iCode - 16);
        return;
    case 40:
        CancelDiamComp();
        return;
    case 41:
    case 42:
        SetDiamComp(iCode == 41);
        return;
    case 90:
        iPositioning = kAbsolute;
        cEngine.AddAbsolute(iLine);
        return;
    case 91:
        // The engine is given machine coordinates and writes absolute ones.
        iPositioning = kRelative;
        cEngine.AddAbsolute(iLine);
        return;
    default:
        break;
    }
    // The codes from here on depend on the dialect, apart from G92. One the rules do not allow,
    // such as G43 without length compensation, falls through to the unknown code message.
    if (cRules.bLengthComp && iCode == 43) {
        SetLengthComp();
    } else if (cRules.bLengthComp && iCode == 49) {
        cEngine.CancelLengthComp(iLine, iErrorCount);
    } else if (iCode >= cRules.iGFirstWorkOffset && iCode <= cRules.iGLastWorkOffset) {
        SelectWorkOffset(iCode);
    } else if (iCode == 92) {
        SetOrigin();
    } else if (!(cRules.bCannedCycles && CarryOutCycleCode(iCode, sWord))) {
        cReporter.Error(iLine, "Unknown code : " + sWord.sText + " ignored");
        ++iErrorCount;
    }
}

// Returns false for a code that is no cycle code, which makes CarryOutGCode report it as unknown.
bool TCheckLoop::CarryOutCycleCode(int iCode, const NCCodeStruct& sWord) {
    switch (iCode) {
    case 80:
        // Without this, the next line of coordinates alone would drill again.
        sModalMotion.clear();
        cEngine.CancelCycles(iLine, iErrorCount);
        return true;
    case 81:
        DrillCycle(sWord);
        return true;
    case 98:
        SetReturnMode(0, "Repeating G98");
        return true;
    case 99:
        SetReturnMode(1, "Repeating G99");
        return true;
    default:
        return false;
    }
}

void TCheckLoop::HandOnCommentAndNumber() {
    const std::string_view sComment = cLexer.Comment();
    if (!bCommentTaken && !sComment.empty())
        cEngine.AddComment(std::string(sComment), iLine);
    if (bNumberTaken)
        return;
    cLexer.ParseIntegerWord(kSlotN, kDigitsN, iLine, iErrorCount);
    if (Given(kSlotN))
        cEngine.AddLineNumber(cLexer.Slot(kSlotN).iValue, iLine);
}

// Handlers blank what they use, so a number still present was of no use to any code on the line.
// In G01 X10 R5 the move takes X and the R is reported.
void TCheckLoop::ReportUnconsumedWords() {
    for (int iSlot = kSlotX; iSlot <= kSlotR; ++iSlot)
        if (Given(iSlot))
            cReporter.Error(iLine, std::string("No ") + kAddressLetters[iSlot] +
                                       "-code should be given in this line");
}

// ---- Commands ----

void TCheckLoop::MoveStraight(const NCCodeStruct& sWord) {
    // Three forms of the end point are at work: Target gives machine coordinates, ToEngine
    // transforms them for the engine, and CompleteMove stores the untransformed ones. Passing the
    // transformed point to CompleteMove would apply the transform again with the next move.
    const SAxisValues cTarget = Target(kAssumedAbsolute);
    const SAxisValues cTo = ToEngine(cTarget);
    // Read before CompleteMove, which blanks the B word.
    const int iB = EngineB(cTarget);
    if (sWord.iValue == 0)
        cEngine.AddRapidMove(cTo[kAxisX], cTo[kAxisY], cTo[kAxisZ], iB, iLine, iErrorCount);
    else
        cEngine.AddLinearMove(cTo[kAxisX], cTo[kAxisY], cTo[kAxisZ], iB, iLine, iErrorCount);
    CompleteMove(cTarget);
    sModalMotion = sWord.sText;
}

void TCheckLoop::MoveArc(const NCCodeStruct& sWord) {
    bool bClockwise = sWord.iValue == 2;
    const SAxisValues cTarget = Target(kAssumedAbsolute);
    SAxisValues cOffsets{cLexer.Slot(kSlotI).iValue, cLexer.Slot(kSlotJ).iValue,
                         cLexer.Slot(kSlotK).iValue, 0};
    // In a dialect without signed I, J and K the offsets carry no direction, and the sign has to
    // follow from the quadrant the arc runs through.
    bool bQuadrant = !cRules.bSignedIJK;
    if (Given(kSlotR)) {
        // The centre follows from the radius, in the plane last commanded.
        const SArcPlaneAxes sAxes = ArcPlaneAxes(iPlane);
        const SAxisValues& cOffset = ActiveOffset();
        // The start is needed in machine coordinates because the target already is. A position of
        // 100 with an offset of 50 starts at 150.
        const auto Start = [&](int iAxis) {
            return ClampToInt(std::int64_t{cPosition[iAxis]} + cOffset[iAxis]);
        };
        const SRadiusArcOffsets sRadius = FindRadiusArcOffsets(
            Start(sAxes.iFirst), Start(sAxes.iSecond), cTarget[sAxes.iFirst],
            cTarget[sAxes.iSecond], cLexer.Slot(kSlotR).iValue, bClockwise, cReporter, iLine);
        // R takes precedence: I, J and K words on the same line are dropped, and just the two
        // plane axes get offsets, which already have their sign.
        cOffsets = {0, 0, 0, 0};
        cOffsets[sAxes.iFirst] = sRadius.iOffset1;
        cOffsets[sAxes.iSecond] = sRadius.iOffset2;
        bQuadrant = false;
    }
    const int iB = EngineB(cTarget);
    SAxisValues cTo = cTarget;
    if (pTransform)
        TransformArc(bClockwise, cTo, cOffsets, bQuadrant);
    if (bClockwise)
        cEngine.AddArcMoveCW(cTo[kAxisX], cTo[kAxisY], cTo[kAxisZ], iB, cOffsets[kAxisX],
                             cOffsets[kAxisY], cOffsets[kAxisZ], bQuadrant, iLine, iErrorCount);
    else
        cEngine.AddArcMoveCCW(cTo[kAxisX], cTo[kAxisY], cTo[kAxisZ], iB, cOffsets[kAxisX],
                              cOffsets[kAxisY], cOffsets[kAxisZ], bQuadrant, iLine, iErrorCount);
    // CompleteMove blanks the axis words only, so the arc words have to be consumed here or they
    // would be reported as left over.
    for (const int iSlot : {kSlotI, kSlotJ, kSlotK, kSlotR})
        Consume(iSlot);
    CompleteMove(cTarget);
    sModalMotion = sWord.sText;
}

// Runs a command that may have a move on its line. Without an axis word it passes four blanks and
// never calls Target, so an unset positioning mode raises no error and the position stays
// unchanged.
template <class FCommand>
void TCheckLoop::WithOptionalMove(FCommand fnCommand) {
    if (!AnyAxisGiven()) {
        fnCommand(iBlank, iBlank, iBlank, iBlank);
        return;
    }
    const SAxisValues cTarget = Target(kAssumedAbsolute);
    const SAxisValues cTo = ToEngine(cTarget);
    fnCommand(cTo[kAxisX], cTo[kAxisY], cTo[kAxisZ], EngineB(cTarget));
    CompleteMove(cTarget);
}

void TCheckLoop::CancelDiamComp() {
    // Ends the modal motion: a following line of coordinates alone is not run and its words are
    // reported, until a new motion code comes.
    sModalMotion.clear();
    WithOptionalMove([this](int iX, int iY, int iZ, int iB) {
        cEngine.CancelDiamComp(iX, iY, iZ, iB, iLine, iErrorCount);
    });
}

void TCheckLoop::SetDiamComp(bool bLeft) {
    // A mirrored path has the material on its other side.
    if (pTransform && pTransform->Mirrors())
        bLeft = !bLeft;
    // A reference into the slot, so the assumed register written below is the one the command
    // passes on.
    int& iRegister = cLexer.Slot(kSlotD).iValue;
    if (iRegister == iBlank) {
        cReporter.Error(iLine, "Diameter compensation register not set. Assuming register 1");
        iRegister = kAssumedDiamRegister;
        ++iErrorCount;
    }
    sModalMotion.clear();
    WithOptionalMove([&](int iX, int iY, int iZ, int iB) {
        if (bLeft)
            cEngine.AddDiamCompLeft(iRegister, iX, iY, iZ, iB, iLine, iErrorCount);
        else
            cEngine.AddDiamCompRight(iRegister, iX, iY, iZ, iB, iLine, iErrorCount);
    });
}

void TCheckLoop::SetLengthComp() {
    int& iRegister = cLexer.Slot(kSlotH).iValue;
    if (iRegister == iBlank) {
        cReporter.Error(iLine, "Length compensation register not set. Assuming register 2");
        iRegister = kAssumedLengthRegister;
        ++iErrorCount;
    }
    // Clearing the motion does not stop a move on this line, which WithOptionalMove hands over
    // together with the register.
    sModalMotion.clear();
    WithOptionalMove([&](int iX, int iY, int iZ, int iB) {
        cEngine.AddLengthComp(iRegister, iX, iY, iZ, iB, iLine, iErrorCount);
    });
}

void TCheckLoop::SetPlane(int iNewPlane) {
    if (iNewPlane == 1)
        cEngine.AddXYPlane(iLine, iErrorCount);
    else if (iNewPlane == 2)
        cEngine.AddZXPlane(iLine, iErrorCount);
    else
        cEngine.AddYZPlane(iLine, iErrorCount);
    // Remembered here as well as in the engine, because radius arcs and transformed arcs look up
    // their two axes by this number.
    iPlane = iNewPlane;
}

void TCheckLoop::Dwell() {
    // Cleared before X is tested, so even a dwell ignored for want of a time ends the modal
    // motion.
    sModalMotion.clear();
    if (!Given(kSlotX)) {
        cReporter.Error(iLine, "Blank X with G04.  Line ignored");
        ++iErrorCount;
        return;
    }
    // The dwell time travels in the X word but moves nothing: the position stays, and the
    // engine writes the real X again with the next move.
    cEngine.AddDwell(cLexer.Slot(kSlotX).iValue, iLine, iErrorCount);
    // Left in place, the time would count as a coordinate for a later code on the line or be
    // reported as left over.
    Consume(kSlotX);
}

void TCheckLoop::SelectWorkOffset(int iCode) {
    // The first offset code selects entry 1, so no code selects entry 0. If the range starts at
    // 54, code 55 gives entry 2.
    int iEntry = iCode - cRules.iGFirstWorkOffset + 1;
    if (iEntry >= kNWorkOffsets) {
        cReporter.Error(iLine, "Error in checking software: max no of axes exceeded");
        iEntry = kNWorkOffsets - 1;
    }
    // The machine stays where it is; only the program's coordinates of it change.
    const SAxisValues& cOld = ActiveOffset();
    const SAxisValues& cNew = cWorkOffsets[iEntry];
    // Program value plus offset has to stay the same. With position 100, old offset 50 and new
    // offset 20 the new position is 130, and both sums are 150. The sum is formed in 64 bits and
    // clamped, so large values cannot overflow.
    for (int iAxis = 0; iAxis < kNAxes; ++iAxis)
        cPosition[iAxis] =
            ClampToInt(std::int64_t{cPosition[iAxis]} + cOld[iAxis] - std::int64_t{cNew[iAxis]});
    iActiveOffset = iEntry;
    bOffsetSelected = true;
    sModalMotion.clear();
}

void TCheckLoop::SetOrigin() {
    if (cRules.bWorkOffsetForG92 && !bOffsetSelected) {
        cReporter.Error(iLine, "No axes selected (eg G54) before G92");
        ++iErrorCount;
    }
    static constexpr const char* kBlankTexts[] = {"Blank X code with G92", "Blank Y code with G92",
                                                  "Blank Z code with G92"};
    // Starts from the current position, so an axis without a word keeps its value.
    SAxisValues cGiven = cPosition;
    for (const int iAxis : {kAxisX, kAxisY, kAxisZ}) {
        if (Given(AxisSlot(iAxis))) {
            cGiven[iAxis] = cLexer.Slot(AxisSlot(iAxis)).iValue;
        } else {
            cReporter.Warning(iLine, kBlankTexts[iAxis]);
            ++iErrorCount;
        }
    }
    const bool bBGiven = Given(kSlotB);
    if (bBGiven)
        cGiven[kAxisB] = cLexer.Slot(kSlotB).iValue;

    SAxisValues& cOffset = cWorkOffsets[iActiveOffset];
    // The first G92 writes the origin to the engine and leaves the offset alone. Later ones write
    // nothing and change the active offset instead.
    if (!bOriginSet) {
        cLexer.ParseIntegerWord(kSlotN, kDigitsOriginN, iLine, iErrorCount);
        const int iN = Given(kSlotN) ? cLexer.Slot(kSlotN).iValue : 0;
        bNumberTaken = true;
        bCommentTaken = true;
        // The engine expects machine coordinates, so the offset is added to the values given.
        const auto Machine = [&](int iAxis) {
            return ClampToInt(std::int64_t{cGiven[iAxis]} + cOffset[iAxis]);
        };
        // B is left blank for the engine unless it was given or the dialect has a B axis.
        const int iB = bBGiven || cRules.bBAxis ? Machine(kAxisB) : iBlank;
        cEngine.SetOrigin(iN, Machine(kAxisX), Machine(kAxisY), Machine(kAxisZ), iB,
                          std::string(cLexer.Comment()), iLine, iErrorCount);
        bOriginSet = true;
    } else {
        // Nothing is written: the machine stays, and its position takes the given values.
        for (int iAxis = 0; iAxis < kNAxes; ++iAxis)
            cOffset[iAxis] = ClampToInt(std::int64_t{cOffset[iAxis]} + cPosition[iAxis] -
                                        std::int64_t{cGiven[iAxis]});
    }
    // Has to follow the offset calculation, which still needs the old position.
    cPosition = cGiven;
    ConsumeAxes();
    sModalMotion.clear();
}

void TCheckLoop::SetReturnMode(int iMode, const char* pRepeating) {
    // A repeat brings just a warning and is not counted as an error. Mode 0 stands for G98 and 1
    // for G99, and DrillCycle passes the mode on.
    if (iReturnMode == iMode)
        cReporter.Warning(iLine, pRepeating);
    iReturnMode = iMode;
}

void TCheckLoop::DrillCycle(const NCCodeStruct& sWord) {
    if (!Given(kSlotR) && iCycleRLevel == iBlank) {
        cReporter.Error(iLine, "No R-value set for G81.  Assuming 0");
        iCycleRLevel = 0;
        ++iErrorCount;
    }
    if (!Given(kSlotZ) && iCycleZLevel == iBlank) {
        cReporter.Error(iLine, "No Z-value set for G81.  Assuming 0");
        iCycleZLevel = 0;
        ++iErrorCount;
    }
    const SAxisValues cTarget = Target(kCycleAssumedAbsolute);
    const int iZOffset = ActiveOffset()[kAxisZ];
    const int iR = cLexer.Slot(kSlotR).iValue;
    std::int64_t iRLevel = 0;
    if (iPositioning == kRelative)
        iRLevel = std::int64_t{iCycleRLevel} + (iR == iBlank ? 0 : iR);
    else
        iRLevel = iR == iBlank ? iCycleRLevel : iR;
    // The level is kept in program coordinates and gets the Z offset only for the engine. A level
    // of 5 with an offset of 20 goes out as 25, before any transform, and is stored below as 5.
    const int iRTarget = ClampToInt(iRLevel + iZOffset);
    const SAxisValues cTo = ToEngine(cTarget);
    cEngine.AddDrillCycle(cTo[kAxisX], cTo[kAxisY], cTo[kAxisZ], cTo[kAxisB],
                          pTransform ? pTransform->Level(iRTarget) : iRTarget, iReturnMode, iLine,
                          iErrorCount);
    CompleteMove(cTarget);
    // Read after CompleteMove, when cPosition holds the Z of this hole in program coordinates.
    iCycleZLevel = cPosition[kAxisZ];
    iCycleRLevel = ClampToInt(iRLevel);
    Consume(kSlotR);
    // Following lines of coordinates alone repeat the cycle.
    sModalMotion = sWord.sText;
}

// ---- Coordinates ----

bool TCheckLoop::AnyAxisGiven() const {
    // A B word refused by CheckBWord has been blanked by now and does not count as a move.
    return Given(kSlotX) || Given(kSlotY) || Given(kSlotZ) || Given(kSlotB);
}

void TCheckLoop::ConsumeAxes() {
    for (int iAxis = 0; iAxis < kNAxes; ++iAxis)
        Consume(AxisSlot(iAxis));
}

void TCheckLoop::AssumeAbsolute(const char* pText) {
    cReporter.Error(iLine, pText);
    // Setting the mode makes the assumption last, so the error comes once and not with each
    // following move.
    iPositioning = kAbsolute;
    ++iErrorCount;
}

// Gives the end point of the line in machine coordinates for the four axes. It has to be called
// before the axis words are consumed, since a blank word means that the axis stays where it is.
SAxisValues TCheckLoop::Target(const char* pAssumedAbsolute) {
    if (iPositioning == kUnknown)
        AssumeAbsolute(pAssumedAbsolute);
    const bool bRelative = iPositioning == kRelative;
    const SAxisValues& cOffset = ActiveOffset();
    SAxisValues cTarget;
    for (int iAxis = 0; iAxis < kNAxes; ++iAxis) {
        const int iWord = cLexer.Slot(AxisSlot(iAxis)).iValue;
        // With position 100, offset 50 and a word of 20 the result is 70 in absolute mode and 170
        // in relative mode; without a word it is 150. Sums are formed in 64 bits and clamped to
        // the int range.
        std::int64_t iProgram = cPosition[iAxis];
        if (iWord != iBlank)
            iProgram = bRelative ? iProgram + iWord : iWord;
        cTarget[iAxis] = ClampToInt(iProgram + cOffset[iAxis]);
    }
    return cTarget;
}

SAxisValues TCheckLoop::MachinePosition() const {
    const SAxisValues& cOffset = ActiveOffset();
    SAxisValues cMachine;
    for (int iAxis = 0; iAxis < kNAxes; ++iAxis)
        cMachine[iAxis] = ClampToInt(std::int64_t{cPosition[iAxis]} + cOffset[iAxis]);
    return cMachine;
}

SAxisValues TCheckLoop::ToEngine(const SAxisValues& cTarget) const {
    return pTransform ? pTransform->Point(cTarget) : cTarget;
}

// Rewrites an arc for the engine in place. Start and target are still untransformed machine
// coordinates on entry, and the target is transformed last because the quadrant is found from the
// original points. Needs pTransform to be set.
void TCheckLoop::TransformArc(bool& bClockwise, SAxisValues& cTarget, SAxisValues& cOffsets,
                              bool& bQuadrant) {
    const SArcPlaneAxes sAxes = ArcPlaneAxes(iPlane);
    const SAxisValues cStart = MachinePosition();
    // Unsigned offsets get their signs while the arc is still in its original position, since the
    // centre below is worked out from signed ones.
    if (bQuadrant) {
        SignQuadrantOffsets(MotionQuadrant(bClockwise, cStart[sAxes.iFirst], cStart[sAxes.iSecond],
                                           cTarget[sAxes.iFirst], cTarget[sAxes.iSecond]),
                            cOffsets[sAxes.iFirst], cOffsets[sAxes.iSecond]);
        bQuadrant = false;
    }
    // The error is counted, but the arc is still worked out and handed to the engine.
    if (!pTransform->KeepsPlane(iPlane)) {
        cReporter.Error(iLine, "Arc turned out of its contouring plane");
        ++iErrorCount;
    }
    SAxisValues cCentre = cStart;
    for (const int iAxis : {sAxes.iFirst, sAxes.iSecond})
        cCentre[iAxis] = ClampToInt(std::int64_t{cStart[iAxis]} + cOffsets[iAxis]);
    // The centre is transformed as a point, so that it keeps its distance from both ends.
    const SAxisValues cStartTo = pTransform->Point(cStart);
    const SAxisValues cCentreTo = pTransform->Point(cCentre);
    // Offsets are measured from the transformed start. With start 10 and offset -10 the centre is
    // 0; mirrored, the start becomes -10, the centre stays 0 and the offset turns into 10.
    for (const int iAxis : {sAxes.iFirst, sAxes.iSecond})
        cOffsets[iAxis] = ClampToInt(std::int64_t{cCentreTo[iAxis]} - cStartTo[iAxis]);
    // A mirrored arc runs the other way round, so the command changes between G02 and G03.
    if (pTransform->TurnsArcs(iPlane))
        bClockwise = !bClockwise;
    cTarget = pTransform->Point(cTarget);
}

// A blank tells the engine that the line has no B word, although Target always works out a B
// value.
int TCheckLoop::EngineB(const SAxisValues& cTarget) const {
    return Given(kSlotB) ? cTarget[kAxisB] : iBlank;
}

// Takes the untransformed machine target and stores it as program coordinates: 150 with an offset
// of 50 becomes 100.
void TCheckLoop::CompleteMove(const SAxisValues& cTarget) {
    const SAxisValues& cOffset = ActiveOffset();
    for (int iAxis = 0; iAxis < kNAxes; ++iAxis)
        cPosition[iAxis] = ClampToInt(std::int64_t{cTarget[iAxis]} - cOffset[iAxis]);
    // Used words are blanked so that a second G code on the line does not move by them again,
    // which in relative mode would double the distance.
    ConsumeAxes();
}
