// The engine: a model of the machine that checks every command against it and against the
// output rule set, plots it, and writes it in the output dialect one line at a time. The check
// loop feeds it the commands it reads; every generator builds its program through the same
// operations. The class is one, its operations live in files named after their concern.
//
// Conventions of every operation: iLine is the line number of its messages; coordinates are
// thousandths (mm, degrees for B) and a coordinate equal to BlankValue() is not given; the
// result is true when nothing that makes the operation fail was reported.
#pragma once

#include "engine/arc_solver.h"
#include "engine/controller_rules.h"
#include "engine/dxf_writer.h"
#include "engine/message_reporter.h"
#include "engine/report_writer.h"
#include "engine/tool_table.h"
#include "plot/b_axis_settings.h"
#include "plot/geometry.h"
#include "plot/plot_recorder.h"
#include "plot/stock_drawing.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TBackupRecord;
class TByteStream;
class TFileStream;
class TGLPlot;
class TMessageList;

// ---- Values shared by the engine ----

// The blank value of a new engine; BeginOutput sets the one of the run.
inline constexpr int kEngineBlankValue = 9999999;
// A remembered motion code that matches no code, so the next motion code is written.
inline constexpr int kNoMotionG = 99999999;
// Where a tool change leaves the spindle, thousandths of a mm.
inline constexpr int kToolChangeHeight = 500000;

// Axis order of every per-axis block.
inline constexpr int kAxisX = 0;
inline constexpr int kAxisY = 1;
inline constexpr int kAxisZ = 2;
inline constexpr int kAxisB = 3;
inline constexpr int kNAxes = 4;
using SAxisValues = std::array<int, kNAxes>;

// ---- Machine state ----

// The machine as the program leaves it; also the target of SetNCState. Copied as one block.
struct NCStateStruct {
    int iTool = 0;                 // 0: none
    int iLastMotionG = kNoMotionG; // motion code last written, for modal suppression
    int iDiamComp = kUnset;        // 0 off, +n left (G41) register n, -n right (G42)
    int iLengthComp = kUnset;      // 0 off, n on (G43) with register n
    int iSpindleDirection = 0;     // 1 clockwise, -1 counter-clockwise, 0 not set
    int iSpindleSpeed = 0;         // rev/min
    bool bCoolantOn = false;
    int iFeedRate = kUnset;    // whole mm/min
    int iPlane = kUnset;       // 1 XY (G17), 2 ZX (G18), 3 YZ (G19)
    int iPositioning = kUnset; // 0 absolute, 1 relative; the output is always absolute
    int iBClamped = kUnset;    // 1 clamped, 0 unclamped
    int iLineNumber = 0;       // last N written or numbered
    SAxisValues cLastProgrammed{0, 0, 0, 0};                 // base of relative coordinates
    SAxisValues cPosition{kUnset, kUnset, kUnset, kUnset};   // machine position
    SAxisValues cStartPoint{kUnset, kUnset, kUnset, kUnset}; // where the origin was set
    SAxisValues cAxisOffset{0, 0, 0, 0}; // added to absolute coordinates given to the engine
    bool bSpindleOn = false;
    bool bRewound = false; // M30 written
    bool bStopped = false; // M02 or M30 written
    bool bOriginSet = false;
    bool bRapidChecked = false; // checks before the first move of each kind done
    bool bFeedChecked = false;
    bool bArcChecked = false;
    bool bLastMoveRapid = true;

    bool operator==(const NCStateStruct&) const = default;
};

// The state an unknown machine starts in. Mark Century has no words for compensation,
// spindle speed or positioning, so those start known.
NCStateStruct InitialNCState(int iControllerType);

// ---- The output line ----

// One record per word letter, in this order.
enum EOutputWord : int {
    kWordN,
    kWordF,
    kWordT,
    kWordS,
    kWordD,
    kWordH,
    kWordO,
    kWordX,
    kWordY,
    kWordZ,
    kWordB,
    kWordR,
    kWordI,
    kWordJ,
    kWordK,
    kNOutputWords
};

struct SOutputWord {
    char cLetter = 0;
    bool bCoordinate = false; // written in the rule set's coordinate format, else an integer
    int iMinDigits = 0;
    int iValue = kUnset;
};

// The word table: letter, kind and minimum digits of each word, values unset.
std::array<SOutputWord, kNOutputWords> BuildWordTable();

struct SOutputLine {
    std::array<SOutputWord, kNOutputWords> cWords = BuildWordTable();
    std::vector<int> cGSlots; // slot 0 holds the motion code
    std::vector<int> cMSlots;
    std::optional<std::string> cComment;
    bool bTurnsSpindleOn = false; // tested when the line is completed
    bool bFeedLine = false;
    bool bOpen = false;
    // The text being assembled, only while output is written; kept to spare allocations.
    std::string sText;
    std::string sNumber;   // the N word, which goes in front of the text
    bool bHasText = false; // the line's words give more than blanks, written or not
};

// ---- Run switches and totals ----

struct SRunSwitches {
    bool bWriteOutput = false;
    bool bPlot = false; // only with a plot to draw in
    bool bLabels = false;
    bool bDangerousRapidCheck = false;
    int iBlankValue = kEngineBlankValue;
    bool bAutoLineNumbers = false;
};

// The report's estimates, reset when output begins.
using SRunTotals = SReportTotals;

// What an engine carries from one line to the next apart from its outputs (program, plot, DXF,
// report, labels), so that a check can go on from a line on another engine.
struct SEngineSnapshot {
    NCStateStruct sState;
    SRunTotals sTotals;
    int iLinesAfterEnd = -1;
};

// ---- The engine ----

class TACheckAndOutput {
public:
    // ---- Life cycle (engine_lifecycle.cpp) ----

    // The plot may be null: then nothing is drawn whatever the run asks.
    TACheckAndOutput(TMessageList* pMessageList, TGLPlot* pPlot, int iControllerType = kMeldas);
    ~TACheckAndOutput();
    TACheckAndOutput(const TACheckAndOutput&) = delete;
    TACheckAndOutput& operator=(const TACheckAndOutput&) = delete;

    // Resets the machine and the run, stores the switches, starts the plot and writes the
    // program-start line when output is on. False without a stream while output is on.
    bool BeginOutput(bool bWriteOutput, bool bPlot, bool bLabels, bool bDangerousRapidCheck,
                     int iBlankValue, TByteStream* pStream);
    // As BeginOutput, into a file the engine creates (an existing one kept as a backup) and
    // owns; an empty DXF name means no DXF file.
    bool BeginOutputToFile(bool bWriteOutput, const std::string& sDXFName, bool bPlot, bool bLabels,
                           bool bDangerousRapidCheck, int iBlankValue,
                           const std::string& sFileName);
    // Closes a file the engine owns first.
    void SetOutputStream(TByteStream* pStream);
    // The record that names the backups of the files the engine writes, or none (then each
    // backup is NAME.BAK and a report replaces an earlier one without a backup). A batch of
    // runs shares one, so that no backup replaces a file of the batch.
    void SetBackupRecord(TBackupRecord* pRecord) { pBackups = pRecord; }
    // Puts the output files of the run in place: the DXF drawing and a file the engine owns
    // (the finishing step does this; a run that ended without it calls this). False, after
    // its message, when one could not be written.
    bool CloseOutputFiles(int iLine);
    // A file of the run (converted program, DXF drawing or report) could not be created or
    // written whole.
    bool OutputFailed() const { return bOutputFailed; }
    // The finishing step has run since output began; a run with counted errors ends without.
    bool Finished() const { return bFinished; }
    TByteStream* GetOutputStream() const { return pOutput; }
    // The plot the run draws into, with all the drawing handed over recorded; null when it
    // does not plot.
    TGLPlot* RunPlot() { return sRun.bPlot ? &RecordedPlot() : nullptr; }
    // From the next start of output on the run's drawing is recorded into the plot on a
    // thread of its own, for a caller that ends it (EndPlotRecording) before anything else
    // reads the plot, however the run ends.
    void RecordPlotOnThread() { bPlotOnThread = true; }
    // Waits for the plot's recording; the next drawing goes to the plot at once.
    void EndPlotRecording() {
        cRecorder.reset();
        bPlotOnThread = false;
    }
    // Where N words are demanded, lines without one get the next number instead of an error.
    void SetAutoLineNumbers(bool bOn) { sRun.bAutoLineNumbers = bOn; }
    // The line style (0 solid, 1..4 dashed) the path is plotted in from the next start of
    // output on, labels or not: a second path laid over a first one stays told apart.
    void SetPathLineStyle(int iStyle) { iPathLineStyle = iStyle; }
    // The next move writes X, Y and Z.
    void ForgetPosition();

    int BlankValue() const { return sRun.iBlankValue; }
    int ControllerType() const { return iControllerType; }
    const NCStateStruct& NCState() const { return sState; }
    const SNCRules& OutputRules() const { return cRules; }
    const SRunTotals& RunTotals() const { return sTotals; }
    TMessageReporter& Reporter() { return cReporter; }
    SEngineSnapshot TakeSnapshot() const { return {sState, sTotals, iLinesAfterEnd}; }
    // Takes up a snapshot of an engine of the same output dialect and run switches; the
    // outputs go on as they stand.
    void RestoreSnapshot(const SEngineSnapshot& sSnapshot);

    // ---- Line framing and words (engine_lifecycle.cpp) ----

    // Clears the words, slots, comment and marks and opens the line; the user interface gets
    // to process its events. iLine > 0 tells the plot which line its drawing belongs to.
    void StartLine(int iLine = 0);
    // Adds 1 to iLine, then StartLine.
    void NewLine(int& iLine);
    // Completes, formats and writes the open line and closes it; a closed line writes nothing.
    bool EndLine(int iLine);
    bool AddLineNumber(int iNumber, int iLine);
    bool AddProgramNumber(int iNumber, int iLine);
    bool AddComment(const std::string& sText, int iLine);

    // ---- Machine state and modal commands (engine_state.cpp) ----

    bool AddToolChange(int iTool, int iLine);
    bool AddSpindleSpeed(int iSpeed, int iLine);
    // iDirection 1, -1, or blank to keep the set direction.
    bool AddSpindleOn(int iDirection, int iLine);
    bool AddSpindleOff(int iLine);
    bool AddCoolantOn(int iLine);
    bool AddCoolantOff(int iLine);
    bool AddBClamp(int iLine);
    bool AddBUnclamp(int iLine);
    // iFeed in whole mm/min, or in thousandths with bThousandths (the check loop).
    bool AddFeedRate(int iFeed, int iLine, bool bThousandths = false);
    bool AddAbsolute(int iLine);
    bool AddRelative(int iLine);
    bool AddXYPlane(int iLine, int& iErrorCount);
    bool AddZXPlane(int iLine, int& iErrorCount);
    bool AddYZPlane(int iLine, int& iErrorCount);
    // All coordinates blank: the code alone, else a feed move that carries the code.
    bool CancelDiamComp(int iX, int iY, int iZ, int iB, int iLine, int& iErrorCount);
    bool AddDiamCompLeft(int iRegister, int iX, int iY, int iZ, int iB, int iLine,
                         int& iErrorCount);
    bool AddDiamCompRight(int iRegister, int iX, int iY, int iZ, int iB, int iLine,
                          int& iErrorCount);
    bool CancelLengthComp(int iLine, int& iErrorCount);
    bool AddLengthComp(int iRegister, int iX, int iY, int iZ, int iB, int iLine, int& iErrorCount);
    bool AddProgramStop(int iLine);
    bool AddProgramEnd(int iLine);
    bool AddProgramEndAndRewind(int iLine);
    // One line per field that differs from the target, in a fixed order; retracts to
    // iClearanceZ first where a tool or spindle change needs it.
    bool SetNCState(const NCStateStruct& sTarget, int iClearanceZ, int& iLine, int& iErrorCount);

    // ---- Motion (engine_motion.cpp) ----

    // A resolved machine target; iGType 0 rapid, 1 linear, 40 to 43 a feed move carrying that
    // compensation code.
    bool RapidOrLinInterp(int iX, int iY, int iZ, int iB, int iLine, int& iErrorCount, int iGType);
    // Whole-line moves: NewLine, an N word where demanded, the move, EndLine.
    bool AddRapid(int iX, int iY, int iZ, int iB, int& iLine, int& iErrorCount);
    bool AddLinear(int iX, int iY, int iZ, int iB, int iF, int& iLine, int& iErrorCount);
    bool AddArcCW(int iX, int iY, int iZ, int iB, int iI, int iJ, int iK, int iF, bool bQuadrantIJK,
                  int& iLine, int& iErrorCount);
    bool AddArcCCW(int iX, int iY, int iZ, int iB, int iI, int iJ, int iK, int iF,
                   bool bQuadrantIJK, int& iLine, int& iErrorCount);
    // Moves on the open line to coordinates given to the engine (blank keeps an axis).
    bool AddRapidMove(int iX, int iY, int iZ, int iB, int iLine, int& iErrorCount);
    bool AddLinearMove(int iX, int iY, int iZ, int iB, int iLine, int& iErrorCount);
    // I, J, K run from the start to the centre; with bQuadrantIJK they are magnitudes whose
    // signs follow from the quadrant the arc lies in.
    bool AddArcMoveCW(int iX, int iY, int iZ, int iB, int iI, int iJ, int iK, bool bQuadrantIJK,
                      int iLine, int& iErrorCount);
    bool AddArcMoveCCW(int iX, int iY, int iZ, int iB, int iI, int iJ, int iK, bool bQuadrantIJK,
                       int iLine, int& iErrorCount);
    // How a rotary B axis is shown in the plot and the DXF drawing. A plot step not above 0
    // would never finish a move, so it takes the usual 5 degrees.
    void SetBAxisSettings(const BAxisSettings& sSettings);
    // With a stock block, every rapid whose path enters it from outside is a warning with the
    // entry point; without one (a new engine) rapids are not checked against the stock.
    void SetRapidStockCheck(const std::optional<SStockSettings>& sStock) { sRapidStock = sStock; }

    // ---- Cycles, dwell and origins (engine_cycles.cpp) ----

    // G92 at (X, Y, Z, B), blank keeping an axis. The first time it writes a line of its own
    // (with N iN when above 0, and the comment when not empty); later it only moves the
    // origin. A failure raises iErrorCount by 1.
    bool SetOrigin(int iN, int iX, int iY, int iZ, int iB, const std::string& sComment, int iLine,
                   int& iErrorCount);
    bool SetOrigin(int iX, int iY, int iZ, int iB, int iLine, int& iErrorCount);
    // G04 with the dwell in the X word.
    bool AddDwell(int iValue, int iLine, int& iErrorCount);
    // G80.
    bool CancelCycles(int iLine, int& iErrorCount);
    // G81 is not produced: reported, nothing written, false. iReturnMode 0 G98, 1 G99.
    bool AddDrillCycle(int iX, int iY, int iZ, int iB, int iR, int iReturnMode, int iLine,
                       int& iErrorCount);

    // ---- Outputs: report, DXF, labels, finishing (engine_outputs.cpp) ----

    // A plot label pointing at (X, Y, Z, B); unset coordinates count as 0. Only with labels.
    void Annotate(const std::string& sText, int iX, int iY, int iZ, int iB);
    // The finishing step: a missing program end is corrected, the program-end line written,
    // the report written into pReport when given, the DXF drawing closed, a file the engine
    // owns closed and the plot shown. sShortName is the program file name without its folder.
    bool FinishProgram(int iLine, const std::string& sShortName, TByteStream* pReport = nullptr,
                       const std::string& sFullName = {});
    // FinishProgram with the report going to the file sReportName, which replaces an earlier
    // report only when written whole (kept as a backup with a backup record); a report that
    // cannot be written makes the result false.
    bool FinishProgramWithReportFile(int iLine, const std::string& sShortName,
                                     const std::string& sReportName, const std::string& sFullName);

    // ---- Ready-made sequences (engine_sequences.cpp) ----

    bool AddHeader(int& iLine, int& iErrorCount, int iProgramNumber, const std::string& sComment,
                   int iX, int iY, int iZ, int iB, int iClearanceZ, int iTool, int iSpindleSpeed,
                   int iFeed, const std::string& sPlane);
    bool AddDefaultHeader(int& iLine);
    bool AddProgramFooter(int& iLine, int iRetractZ);
    // Writes the footer into another stream, closing a file the engine owns.
    bool AddProgramFooter(int& iLine, int iRetractZ, TByteStream* pStream);

private:
    // ---- Life cycle and framing helpers (engine_lifecycle.cpp) ----

    // BeginOutput's reset: machine, run data, words; an owned output and a DXF file closed.
    void ResetForOutput();
    // The switches, the plot start, the DXF start and the program-start line.
    bool BeginRun(bool bWriteOutput, const std::string& sDXFName, bool bPlot, bool bLabels,
                  bool bDangerousRapidCheck, int iBlankValue);
    // Commits and forgets an output file the engine created; true without one.
    bool CloseOwnedOutput();
    // The warning that the existing file sPath was kept as sBackup.
    void ReportBackup(const std::string& sPath, const std::string& sBackup);
    // Reports "New line not initialised" and opens a line when none is open.
    bool EnsureLineOpen(int iLine);
    // The duplicate-word error when the word already holds a value; the value is set anyway.
    bool SetWord(EOutputWord eWord, int iValue, int iLine);
    // The next automatic line number, restarting at 1 past the largest.
    int NextLineNumber() const;
    // NewLine with the next N word where the output rule set demands N words.
    void NewNumberedLine(int& iLine);
    // Completes the open line and opens another, numbered next when the completed one was;
    // corrective commands go on a line of their own this way.
    bool ContinueOnNewLine(int iLine);
    // Admission with the output rule set into the open line. Without a count the caller does
    // not count refusals.
    bool AdmitG(int iCode, int iLine, int& iErrorCount);
    bool AdmitG(int iCode, int iLine);
    bool AdmitM(int iCode, int iLine);
    // Writes one program line (text + CR LF) when output is on.
    bool WriteOutputLine(const std::string& sText);
    // Builds the text of the open line from its words, slot codes and comment. Without output
    // only its findings and the question whether the line holds anything are left.
    void FormatLineWords(int iLine);
    void AppendWord(EOutputWord eWord);
    // One word, or literal text, for the line.
    void PutWord(char cLetter, int iValue, bool bCoordinate, int iMinDigits);
    void PutText(std::string_view sPart);
    // The first character the comment is written with, 0 without one: a comment that opens
    // with the end-of-block character already ends the block.
    char CommentStart() const;
    // A label pointing at the machine position.
    void AnnotateAtPosition(const std::string& sText);

    // ---- State helpers (engine_state.cpp) ----

    // Coordinates given to the engine to a machine target: relative ones add to the last
    // programmed values, absolute ones get the axis offsets; blank keeps the last programmed.
    // A B the output rule set forbids is reported (unless 0) and dropped first: false then.
    bool ResolveTarget(int iX, int iY, int iZ, int iB, int iLine, SAxisValues& cTarget);
    bool AllBlank(int iX, int iY, int iZ, int iB) const;
    bool SetPlane(int iPlane, int iLine, int& iErrorCount);
    bool AddDiamComp(int iRegister, bool bLeft, int iX, int iY, int iZ, int iB, int iLine,
                     int& iErrorCount);
    // An on/off M function: refused without a code, a warning when already in that state.
    bool SwitchCode(int iCode, const char* pNotAllowed, bool& bState, bool bTarget,
                    const char* pAlready, const char* pLabel, int iLine);
    bool SetClamp(int iCode, const char* pNotAllowed, int iTarget, const char* pAlready,
                  const char* pLabel, int iLine);
    // The compensation code alone when no coordinate is given, else a feed move carrying it
    // (iCode 1: a plain linear move).
    bool MoveWithCode(int iCode, int iX, int iY, int iZ, int iB, int iLine, int& iErrorCount);
    bool AddProgramEndCode(int iCode, bool bRewind, const char* pLabel, int iLine);
    // SetNCState's retract to iClearanceZ, on a line of its own, when Z is below it.
    bool RetractTo(int iClearanceZ, int& iLine, int& iErrorCount);

    // ---- Sequence helpers (engine_sequences.cpp) ----

    bool AddMeldasHeader(int& iLine, int& iErrorCount, int iProgramNumber,
                         const std::string& sComment, int iX, int iY, int iZ, int iB,
                         int iClearanceZ, int iTool, int iSpindleSpeed, int iFeed,
                         const std::string& sPlane);
    // The dialect has no tool change, coolant, S or F words, so its header is shorter.
    bool AddMarkCenturyHeader(int& iLine, int& iErrorCount, const std::string& sComment, int iX,
                              int iY, int iZ, int iB, int iClearanceZ, int iSpindleSpeed,
                              const std::string& sPlane);
    // "XY", "ZX" or "YZ"; any other text is reported and gives XY.
    bool AddPlaneByText(const std::string& sPlane, int iLine, int& iErrorCount);

    // ---- Shared data ----

    TMessageReporter cReporter;
    TGLPlot* pPlot;
    // The run's drawing goes through it (Pen): to the plot at once, or on a thread of its own
    // where the caller asked for one; made when drawing starts.
    std::optional<TPlotRecorder> cRecorder;
    bool bPlotOnThread = false;
    int iControllerType;
    SNCRules cRules; // the output rule set
    SEngineLimits sLimits;
    NCStateStruct sState;
    SOutputLine sLine;
    SRunSwitches sRun;
    SRunTotals sTotals;
    int iLinesAfterEnd = -1; // -1: not counting
    int iPathLineStyle = 0;
    double dLabelSpacing = 10; // mm
    int iRapidColour = 1;
    int iFeedColour = 2;
    int iArcColour = 2;
    TByteStream* pOutput = nullptr;
    std::unique_ptr<TFileStream> pOwnedOutput;
    TBackupRecord* pBackups = nullptr;
    bool bOutputFailed = false;
    bool bFinished = false;

    // ---- Motion helpers and data (engine_motion.cpp) ----

    // Forgets the pen: the next plotted point starts a new run, joined to nothing drawn
    // before.
    void ResetPlotMemory();
    // What the run draws goes through the recorder, which is made at the first use.
    TPlotRecorder& Pen();
    // The plot as the drawing handed over so far leaves it, for every other use.
    TGLPlot& RecordedPlot() { return cRecorder ? cRecorder->Plot() : *pPlot; }
    // A point in mm (B in degrees) in the given colour, rotated about a configured rotary
    // axis; the first point of a run moves the pen.
    void PlotPoint(double dX, double dY, double dZ, double dB, int iColour);
    // PlotPoint's pen move with a rotary axis: a B move drawn in parts, each turned.
    void PlotAboutBAxis(const SPoint3& sTo, double dB);
    // The B (degrees) that plot and DXF turn points back from: the origin's, 0 before one.
    double StartBDegrees() const;

    enum class EMoveKind { Rapid, Feed, Arc };
    // The set-up checks of the first move of each kind; corrections go on lines of their own.
    bool CheckBeforeFirstMove(EMoveKind eKind, const SAxisValues& cTarget, int iLine,
                              int& iErrorCount);
    // Completes the open line, runs the command on a line of its own and opens the next line.
    template <class FCommand>
    bool CorrectOnOwnLine(int iLine, FCommand fnCommand);
    bool MakeRapidSegment(const SAxisValues& cTarget, int iLine, int& iErrorCount);
    void CheckRapidAgainstStock(const SAxisValues& cTarget, int iLine);
    bool MakeFeedSegment(int iGCode, const SAxisValues& cTarget, int iLine, int& iErrorCount);
    // The words of the axes that change, up to iAxes of them; the position follows.
    bool SetChangedAxisWords(const SAxisValues& cTarget, int iAxes, int iLine);
    bool AddArcMove(bool bClockwise, int iX, int iY, int iZ, int iB, int iI, int iJ, int iK,
                    bool bQuadrantIJK, int iLine, int& iErrorCount);
    bool AddWholeLineArc(bool bClockwise, int iX, int iY, int iZ, int iB, int iI, int iJ, int iK,
                         int iF, bool bQuadrantIJK, int& iLine, int& iErrorCount);
    // The arc's chords into the plot and the DXF drawing.
    void DrawArc(int iGCode, const SArcSolution& sArc, const SArcPlaneAxes& sAxes,
                 const SAxisValues& cTarget);
    // An unknown axis position counts as the target's, so it neither travels nor bends an arc.
    int KnownPosition(int iAxis, const SAxisValues& cTarget) const;
    double DistanceTo(const SAxisValues& cTarget) const; // mm, B left out
    // Feed time at the feed rate, or at the assumed F5000 while none is known.
    void AddFeedTotals(double dDistance);
    // The path colour with the compensation side added: +4 left, +5 right.
    int PathColour(int iBase) const;
    // A point in thousandths to the plot.
    void PlotThousandths(double dX, double dY, double dZ, double dB, int iColour);
    // A point of the tool path to the plot, and to the DXF drawing as a segment of the G-code.
    void DrawPathPoint(int iGCode, double dX, double dY, double dZ, double dB, int iColour);

    BAxisSettings sBAxis;
    std::optional<SStockSettings> sRapidStock;
    // The arc being drawn in its plane, where it is not kept as the arc; kept to spare
    // allocations.
    std::vector<SArcPoint> cChordPoints;
    SPoint3 sLastPlotted;
    double dLastPlottedB = 0;
    bool bFirstPlotPoint = true;

    // ---- Cycles helpers and data (engine_cycles.cpp) ----

    // A later origin: the machine stays and takes the given program coordinates (blank keeps
    // an axis), so the axis offsets change and nothing is written.
    void MoveOrigin(const SAxisValues& cGiven);
    // The first origin: G92 with every axis on a line of its own, the start point and the
    // DXF drawing's first point.
    bool WriteFirstOrigin(int iN, const SAxisValues& cGiven, const std::string& sComment,
                          int iLine);

    // ---- Outputs helpers and data (engine_outputs.cpp) ----

    // One segment of the path (iGType 0, 1, 2, 3, 40 to 43) ending at a point in mm (B in
    // degrees), as PlotPoint takes it; it joins the previous segment's end. Nothing happens
    // while no drawing is open.
    void OutputDXFSegment(int iGType, double dX, double dY, double dZ, double dB);
    // The next DXF segment starts here (mm, B in degrees): an origin moves the pen.
    void SetDXFLastPoint(double dX, double dY, double dZ, double dB);
    // Empties what the report gathers: the per-tool table, program number and description,
    // and the label count.
    void ResetOutputs();
    // Opens the drawing under sName with extension dxf; false when the file cannot be created.
    bool StartDXF(const std::string& sName);
    // A DXF file still open gets its trailer and is put in place, so a run that ended early
    // leaves a readable drawing. Safe to call without one. False when a write failed.
    bool CloseDXF();
    // Hands the open line's words, as given and before formatting, to the per-tool table.
    void RecordLine(int iLine);
    // The checks of a program's end (coolant, spindle, tool 1, compensations, back at the
    // start). Corrections go on lines of their own; the end's M-code then opens a fresh one.
    bool RunEndOfProgramChecks(int iLine);
    // The report lines written to pReport and the summary echoed as info messages.
    bool WriteReport(int iLine, const std::string& sShortName, TByteStream& cReport,
                     const std::string& sFullName);
    // Reports, once per run and file (bTold), that a file of the run refused its bytes: at the
    // first failed write, so that a run that ends without its finishing step still tells why
    // the file was not written, or else when the file cannot be closed. Marks the output failed.
    void ReportWriteFault(int iLine, const std::string& sPath, bool& bTold);

    TToolTable cToolTable;
    TDXFWriter cDXF;
    int iLabelCount = 0;           // labels of this run so far
    bool bOutputFaultTold = false; // of the output file the engine owns
    bool bDXFFaultTold = false;
};
