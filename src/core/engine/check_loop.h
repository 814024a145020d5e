// The check of a part program: the program is read line by line in its own (input) dialect,
// each line split into words, and every command handed to the engine, which checks it once
// more against its output dialect, draws it and writes it. Every finding goes to the engine's
// message list with its line number; the run gives one verdict. The loop alone knows the input
// rule set; it keeps the program's own coordinate systems (positioning mode, work offsets,
// origin shifts) and hands the engine machine coordinates.
#pragma once

#include "engine/check_and_output.h"
#include "engine/controller_rules.h"
#include "engine/nc_lexer.h"
#include "plot/b_axis_settings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class TCheckLoop;
class TProgramTransform;
class TSequFile;
class TSequSource;

// Told after the program start and after each line the check carries out, with the loop as it
// stands then: stepping through a program takes its snapshots from it.
class TCheckLineObserver {
public:
    virtual ~TCheckLineObserver() = default;
    virtual void LineChecked(const TCheckLoop& cLoop) = 0;
};

// What a check run is asked to do. The window and the console front end fill in the same
// fields, so the same choices give the same messages. The output dialect is the engine's.
struct SCheckOptions {
    int iInputType = kMeldas; // the dialect the program is written in
    // Not empty: the converted program is written to this file (an existing one kept as .BAK).
    std::string sConvertedFile;
    bool bPlot = false;
    bool bLabels = false;
    // The report and the DXF drawing are named after the program: extension REP and dxf.
    bool bReportFile = false;
    bool bDXFFile = false;
    // B words with G00 or G01 move the rotary axis; without this they are ignored.
    bool bRotaryMovesAllowed = false;
    bool bCheckDangerousRapids = false;
    // How the rotary axis is drawn; taken only where the input dialect has B words.
    std::optional<BAxisSettings> sBAxis;
    TCheckLineObserver* pLineObserver = nullptr; // none when null
    // "Check rapids against stock": given, every G00 into this block is a warning.
    std::optional<SStockSettings> sRapidStock;
    // Given, the engine is handed the transformed path (Edit > Transformation).
    const TProgramTransform* pTransform = nullptr;
};

// A conversion's product is the converted program: it neither plots, labels nor looks for
// dangerous rapids, whatever the options asked. The window and the console both apply this to
// a conversion's options, and the window shows its boxes so.
void ApplyConvertMode(SCheckOptions& sOptions);

// Checks the program of cSource (rewound first; its name names the program) on an engine
// built for the output dialect, which numbers lines itself where that dialect demands N words.
// True when no counted error was found and the finishing step succeeded.
bool CheckProgram(TACheckAndOutput& cEngine, TSequSource& cSource, const SCheckOptions& sOptions);

// The check on an engine whose output has begun and a source rewound: the input rules, the
// rotary axis and the stock taken over, then the loop.
bool RunCheck(TACheckAndOutput& cEngine, TSequSource& cSource, const SCheckOptions& sOptions);

// The comparison's form: a file read as Meldas, nothing written, no report, DXF drawing or
// rotary-axis drawing.
bool CheckProgramFile(TACheckAndOutput& cEngine, TSequFile& cSource, bool bPlot, bool bLabels,
                      bool bRotaryMovesAllowed, bool bCheckDangerousRapids);

// Entry 0 applies until a work-offset code is read; then one entry per work-offset code.
inline constexpr int kNCheckWorkOffsets = 5;

// What the loop carries from one line to the next besides the engine's state: the program's own
// coordinate systems, modes and modal words.
struct SCheckerState {
    int iLine = 0; // the last line read
    int iErrorCount = 0;
    int iPositioning = -1;             // -1 not yet set, 0 absolute, 1 relative
    SAxisValues cPosition{0, 0, 0, 0}; // program coordinates
    std::array<SAxisValues, kNCheckWorkOffsets> cWorkOffsets{};
    int iActiveOffset = 0;
    bool bOffsetSelected = false;
    bool bOriginSet = false;
    int iPlane = 1; // 1 XY, 2 ZX, 3 YZ
    int iSpindleDirection = 0;
    std::string sModalMotion; // the last motion G word, empty when none
    int iCycleRLevel = kCheckBlankValue;
    int iCycleZLevel = kCheckBlankValue;
    int iReturnMode = -1; // -1 not yet set, 0 G98, 1 G99
};

// One run of the loop over an engine whose output has begun. The engine, the source and the
// input rules must outlive it.
class TCheckLoop : private SCheckerState {
public:
    TCheckLoop(TACheckAndOutput& cEngine, TSequSource& cSource, const SNCRules& cInputRules,
               const SCheckOptions& sOptions);

    // Reads the program from its start to its end (or to the end of the source) and gives the
    // verdict. Once per loop.
    bool Run();

    // ---- Stepping ----

    int Line() const { return iLine; }
    const TACheckAndOutput& Engine() const { return cEngine; }
    const SNCRules& InputRules() const { return cRules; }
    // Where the next line starts in a source read from its beginning.
    std::int64_t SourcePosition() const;
    SCheckerState CheckerState() const;
    // Goes on from the state of a loop over the same program and input rules.
    void RestoreCheckerState(const SCheckerState& sState);
    // Checks the lines from where the source stands up to iLastLine as Run does between the
    // program's start and end, without progress reports or the finishing step. False when the
    // program end or the end of the source came first.
    bool CheckLinesUpTo(int iLastLine);

private:
    // ---- Framing ----

    // Reports rule limits beyond what a line can hold.
    void ReportRuleLimits();
    // Reads up to the program start; false when the source ends first.
    bool FindProgramStart();
    // The next line, trimmed, into sText; counts it. False when the source is exhausted.
    bool ReadLine(std::string_view& sText);
    // The end of the program on sText, then every line after it.
    void ReadProgramEnd(std::string_view sText);
    // The finishing step, with the report when one was asked for.
    bool Finish(int iAtLine);
    bool IsProgramEnd(std::string_view sText) const;
    void TellObserver();

    // ---- One line ----

    void CheckLine(std::string_view sText);
    void HandOnProgramWords();
    void CarryOutMCodes();
    void CarryOutMCode(int iSlot);
    void ParseCoordinates();
    // Parses the G words; a line of coordinates alone continues the modal motion.
    void ParseGCodes();
    bool HasGCode(int iCode) const;
    // Drops a B word that is no rotary move.
    void CheckBWord();
    void CarryOutGCode(int iSlot);
    // True when the code is one of the cycle group and was carried out.
    bool CarryOutCycleCode(int iCode, const NCCodeStruct& sWord);
    void HandOnCommentAndNumber();
    void ReportUnconsumedWords();

    // ---- Commands ----

    void MoveStraight(const NCCodeStruct& sWord);
    void MoveArc(const NCCodeStruct& sWord);
    void CancelDiamComp();
    void SetDiamComp(bool bLeft);
    void SetLengthComp();
    void SetPlane(int iNewPlane);
    void Dwell();
    void SelectWorkOffset(int iCode);
    void SetOrigin();
    void SetReturnMode(int iMode, const char* pRepeating);
    void DrillCycle(const NCCodeStruct& sWord);

    // ---- Coordinates ----

    bool Given(int iSlot) const { return cLexer.Slot(iSlot).iValue != iBlank; }
    bool AnyAxisGiven() const;
    void Consume(int iSlot) { cLexer.Slot(iSlot).iValue = iBlank; }
    void ConsumeAxes();
    // Settles an unknown positioning mode as absolute, reporting pText.
    void AssumeAbsolute(const char* pText);
    // The machine target of the line's axis words; an unknown positioning mode is assumed
    // absolute with pAssumedAbsolute.
    SAxisValues Target(const char* pAssumedAbsolute);
    // A compensation command: with a move to the target where the line gives an axis, else
    // with blank coordinates.
    template <class FCommand>
    void WithOptionalMove(FCommand fnCommand);
    // B as given to the engine: the target where the line moves B, else blank, so that a B
    // the output dialect cannot write is reported on the line that commands it.
    int EngineB(const SAxisValues& cTarget) const;
    // The machine position the program has reached, before any transformation.
    SAxisValues MachinePosition() const;
    // A machine target as the engine is handed it: transformed where the run transforms.
    SAxisValues ToEngine(const SAxisValues& cTarget) const;
    // An arc's end, centre offsets and direction transformed; quadrant offsets get their signs
    // first.
    void TransformArc(bool& bClockwise, SAxisValues& cTarget, SAxisValues& cOffsets,
                      bool& bQuadrant);
    // The current position after a move to the machine target; the axis words are used up.
    void CompleteMove(const SAxisValues& cTarget);
    const SAxisValues& ActiveOffset() const { return cWorkOffsets[iActiveOffset]; }

    // ---- Run ----

    TACheckAndOutput& cEngine;
    TSequSource& cSource;
    const SNCRules& cRules; // the input rule set
    TMessageReporter& cReporter;
    TNCLexer cLexer;
    const int iBlank = kCheckBlankValue;
    const bool bRotaryMovesAllowed;
    TCheckLineObserver* const pObserver;
    const TProgramTransform* const pTransform;
    bool bProgramEnded = false;
    std::string sProgramFileName;
    std::string sReportFileName; // empty: no report
    std::string sLineBuffer;     // a line that does not lie whole in the source's buffer
    int iGWords = 0;             // G words of the line, a modal one included

    // ---- Checker state ----

    static constexpr int kUnknown = -1;
    static constexpr int kAbsolute = 0;
    static constexpr int kRelative = 1;
    static constexpr int kNWorkOffsets = kNCheckWorkOffsets;

    // The rest of it, with the line number and the error count, is the SCheckerState base, which
    // stepping takes and gives back whole.
    // The line's first G92 took its comment and its N word.
    bool bCommentTaken = false;
    bool bNumberTaken = false;
};
