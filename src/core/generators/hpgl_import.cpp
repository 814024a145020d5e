/*
 * Turns a pen drawing into machine code and can draw it raw as a preview. A generation resolves
 * the file's path, reads and joins the vectors, places them on the machine, then works through the
 * cut list. The joined vectors supply the pen-up flags and a parallel array the placed
 * coordinates, so both must keep the same order and length. Moves and words go through one writer
 * that shares the caller's line and error counters by reference. Checks that refuse the whole
 * drawing run before the first move is written, while an unusable cut is reported and passed over.
 */
#include "generators/hpgl_import.h"

#include "cam/micrometres.h"
#include "engine/check_and_output.h"
#include "engine/controller_rules.h"
#include "generators/hpgl_join.h"
#include "plot/gl_plot.h"
#include "plot/stock_drawing.h"
#include "util/file_helpers.h"
#include "util/platform.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>

namespace {

// A cut that would write more lines than this is refused: a step down far smaller than the
// depth would make a program no controller takes.
constexpr std::int64_t kMostCutLines = 1000000;

using TMachinePoints = std::vector<SHPGLPoint>;

// The pens' vectors on the machine: offset, rotated about Z, offset again, truncated toward
// zero. False when a point leaves the 32-bit range.
bool TransformPens(const THPGLPenVectors& cPens, const SHPGLSettings& sSettings,
                   std::array<TMachinePoints, kHPGLPens>& aPoints) {
    const double dTheta = sSettings.dRotation * std::numbers::pi / 180.0;
    const double dCos = std::cos(dTheta);
    const double dSin = std::sin(dTheta);
    // The bound is the same on both sides of zero, so -2147483648 is refused although the type
    // could hold it.
    constexpr double kLimit = std::numeric_limits<std::int32_t>::max();
    for (std::size_t iPen = 0; iPen < cPens.size(); ++iPen) {
        aPoints[iPen].clear();
        for (const HPGLVectStruct& sVector : cPens[iPen]) {
            const double dX = static_cast<double>(sVector.x) + sSettings.iXOffset;
            const double dY = static_cast<double>(sVector.y) + sSettings.iYOffset;
            // The first offsets turn with the drawing, the second do not. With a first X offset of
            // 500, a rotation of 90 and a second X offset of 200, the point (1000, 0) becomes
            // (1500, 0), then (0, 1500), then (200, 1500).
            const double dNewX = std::trunc(dCos * dX - dSin * dY + sSettings.iXOffsetAfter);
            const double dNewY = std::trunc(dSin * dX + dCos * dY + sSettings.iYOffsetAfter);
            // Written as a negated "within" test so that NaN fails too. It must come before the
            // casts, because converting a double outside the 32-bit range is undefined.
            if (!(std::fabs(dNewX) <= kLimit && std::fabs(dNewY) <= kLimit))
                return false;
            aPoints[iPen].push_back(
                {static_cast<std::int32_t>(dNewX), static_cast<std::int32_t>(dNewY)});
        }
    }
    return true;
}

// A cut's Z values in micrometres with its number of passes. The count is 64-bit because a step of
// 1 between two 32-bit depths can need more passes than an int holds.
struct SCutDepths {
    int iTraverse;
    int iInitial;
    int iStep;
    int iFinal;
    std::int64_t iPasses;
};

SCutDepths DepthsOf(const HPGLCutStruct& sCut) {
    SCutDepths sDepths{
        MmToMicrometresTruncated(sCut.dZTravers), MmToMicrometresTruncated(sCut.dZInitially),
        MmToMicrometresTruncated(sCut.dZStepDown), MmToMicrometresTruncated(sCut.dZFinally), 0};
    // Leaves the count at 0 and avoids dividing by zero; SkipReason turns the step into a message.
    if (sDepths.iStep <= 0)
        return sDepths;
    const std::int64_t iDepth = std::int64_t{sDepths.iInitial} - sDepths.iFinal;
    // The division counts the full steps and the test below adds a shorter last pass when they end
    // above the final depth. From 0 to -5000 by 2000 gives 2 full steps to -4000, then a third
    // pass. A final depth at or above the initial one gives a count of 0 or less, so the pass loop
    // does not run.
    sDepths.iPasses = iDepth / sDepths.iStep;
    if (sDepths.iFinal < sDepths.iInitial - sDepths.iPasses * sDepths.iStep)
        ++sDepths.iPasses;
    return sDepths;
}

// Why a cut is skipped, or empty when it is cut.
std::string SkipReason(const HPGLCutStruct& sCut, const SCutDepths& sDepths, std::size_t iVectors) {
    // The pen is tested first because the caller passes 0 vectors for a pen outside the drawing,
    // which makes the later figures meaningless.
    if (sCut.iPen < 0 || sCut.iPen >= kHPGLPens)
        return "its pen " + std::to_string(sCut.iPen) +
               " is not a pen of the drawing (0 to 15): nothing is cut";
    if (sDepths.iStep <= 0)
        return "a Z down step of 0 or below cuts no pass: the cut is skipped";
    // Each plunge starts 2 mm above the pass before.
    if (std::int64_t{sDepths.iInitial} + sDepths.iStep + 2000 >
        std::numeric_limits<std::int32_t>::max())
        return "its Z values leave the machine's range: the cut is skipped";
    // An estimate by points, leaving out the plunges and lifts: 500 passes over 2000 points are
    // still cut, 501 are refused. The product is taken in 64 bits so that it is not cut short
    // before the comparison.
    if (sDepths.iPasses * static_cast<std::int64_t>(iVectors) > kMostCutLines)
        return std::to_string(sDepths.iPasses) + " passes over " + std::to_string(iVectors) +
               " points would write more than " + std::to_string(kMostCutLines) +
               " lines: the cut is skipped";
    return {};
}

// Writes the lines of the cuts for one generation. It keeps references to the engine and the
// caller's counters, so all three must outlive it.
class TCutWriter {
public:
    TCutWriter(TACheckAndOutput& cOutput, int& iLineCounter, int& iErrors)
        : cEngine(cOutput), iBlank(cOutput.BlankValue()), iLine(iLineCounter),
          iErrorCount(iErrors) {}

    // Wraps words that are not moves in a line of their own; the moves are handed to the engine
    // without this wrapper.
    void WordLine(const std::function<void()>& fnWords) {
        cEngine.NewLine(iLine);
        fnWords();
        cEngine.EndLine(iLine);
    }
    void RapidZ(int iZ) { cEngine.AddRapid(iBlank, iBlank, iZ, iBlank, iLine, iErrorCount); }

    // Writes what a cut needs before its first pass, comparing with the engine's state so that a
    // following cut with the same tool, register and speed repeats none of them. Tool 0 and
    // register 0 write nothing.
    void Setup(const HPGLCutStruct& sCut, int iSafeZ) {
        const NCStateStruct& sState = cEngine.NCState();
        const SNCRules& sRules = cEngine.OutputRules();
        WordLine([&] { cEngine.AddLineNumber(sCut.iPen, iLine); });
        // A dialect without tool or speed words keeps the tool and speed it has.
        if (sCut.iTool != 0 && sRules.bTCodes && sCut.iTool != sState.iTool)
            WordLine([&] { cEngine.AddToolChange(sCut.iTool, iLine); });
        if (sCut.iLengthCompReg != 0 && sCut.iLengthCompReg != cEngine.NCState().iLengthComp)
            WordLine([&] {
                cEngine.AddLengthComp(sCut.iLengthCompReg, iBlank, iBlank, iSafeZ, iBlank, iLine,
                                      iErrorCount);
            });
        // A speed of 0 has no exemption here: it is written whenever the state holds another
        // speed.
        if (sRules.bSCodes && sCut.iSpindleSpeed != cEngine.NCState().iSpindleSpeed)
            WordLine([&] { cEngine.AddSpindleSpeed(sCut.iSpindleSpeed, iLine); });
    }

    // One pass at depth iCut along the pen's vectors, backward when reversed.
    void Pass(const std::vector<HPGLVectStruct>& cVectors, const TMachinePoints& cPoints,
              const HPGLCutStruct& sCut, const SCutDepths& sDepths, int iCut) {
        // Needs at least one vector, since the start point is read without a test; the caller
        // passes over pens with fewer than two.
        const std::size_t iCount = cVectors.size();
        const auto At = [&](std::size_t i) { return sCut.bReverse ? iCount - 1 - i : i; };
        const SHPGLPoint sStart = cPoints[At(0)];
        cEngine.AddRapid(sStart.x, sStart.y, sDepths.iTraverse, iBlank, iLine, iErrorCount);
        bool bDown = false;
        for (std::size_t i = 1; i < iCount; ++i) {
            const std::size_t iTo = At(i);
            // A pen-up flag belongs to the stroke that arrives at its point in file order.
            // Backward, the same stroke leaves that point, so the flag comes from the point being
            // left. With pen up at point 2 of 0 to 3, the way back cuts 3 to 2, travels 2 to 1 and
            // cuts 1 to 0.
            const bool bTravel = sCut.bReverse ? cVectors[At(i - 1)].bPenUp : cVectors[iTo].bPenUp;
            const SHPGLPoint sTo = cPoints[iTo];
            if (bTravel) {
                // Lifts only if the tool is down, so travels in a row write one lift.
                if (bDown)
                    RapidZ(sDepths.iTraverse);
                bDown = false;
                cEngine.AddRapid(sTo.x, sTo.y, sDepths.iTraverse, iBlank, iLine, iErrorCount);
                continue;
            }
            // The plunge waits for the first stroke that cuts, so a travel never starts with a
            // needless plunge.
            if (!bDown) {
                // 2 mm above the previous pass's depth.
                RapidZ(iCut + sDepths.iStep + 2000);
                cEngine.AddLinear(iBlank, iBlank, iCut, iBlank, sCut.iFeedDown, iLine, iErrorCount);
                bDown = true;
            }
            cEngine.AddLinear(sTo.x, sTo.y, iCut, iBlank, sCut.iFeedTraverse, iLine, iErrorCount);
        }
        if (bDown)
            RapidZ(sDepths.iTraverse);
    }

    // Puts the message at the current output line. Only errors raise the caller's count; warnings
    // do not.
    void Report(EMsgLevel eLevel, const std::string& sText) {
        cEngine.Reporter().Report(eLevel, iLine, sText);
        if (eLevel == EMsgLevel::Error)
            ++iErrorCount;
    }

private:
    TACheckAndOutput& cEngine;
    int iBlank;
    int& iLine;
    int& iErrorCount;
};

} // namespace

bool CheckToolSelection(const std::vector<HPGLCutStruct>& cCuts) {
    bool bSpindle = false;
    bool bMagazine = false;
    // Sets one flag per cut, by whether its tool is 0. An empty list sets neither and passes.
    for (const HPGLCutStruct& sCut : cCuts)
        (sCut.iTool == 0 ? bSpindle : bMagazine) = true;
    if (bSpindle && bMagazine) {
        ShowErrorBox(kMixedToolsText);
        return false;
    }
    return true;
}

std::string ResolveHPGLPath(const std::string& sStored, const std::string& sBesideFolder) {
    std::error_code cError;
    // The error_code form does not throw for a path that cannot be examined. Without a folder to
    // search, the stored path is returned untested.
    if (sBesideFolder.empty() || std::filesystem::exists(sStored, cError))
        return sStored;
    const std::string sBeside =
        (std::filesystem::path(sBesideFolder) / ExtractFileName(sStored)).string();
    // Falls back to the stored path, so later messages name the file the settings asked for.
    return std::filesystem::exists(sBeside, cError) ? sBeside : sStored;
}

bool GenerateHPGLCode(TACheckAndOutput& cEngine, const SHPGLSettings& sSettings,
                      const SHPGLRun& sRun, int& iLine, int& iErrorCount) {
    if (!CheckToolSelection(sSettings.cCuts))
        return false;
    TCutWriter cWriter(cEngine, iLine, iErrorCount);
    const std::string sPath = ResolveHPGLPath(sSettings.sHPGLFile, sRun.sBesideFolder);
    THPGLPenVectors cPens;
    const SHPGLReadResult sRead = ReadHPGL(sPath, false, cPens);
    if (sRead.iMalformedAt >= 0)
        cWriter.Report(EMsgLevel::Warning, "HPGL file " + ExtractFileName(sPath) +
                                               ": a number that is not an integer coordinate at "
                                               "byte " +
                                               std::to_string(sRead.iMalformedAt) +
                                               " ends the drawing there");
    // Joining must come before the transform, because Pass uses one index for both the joined
    // vectors and the placed points.
    JoinHPGLCurves(cPens);
    std::array<TMachinePoints, kHPGLPens> aPoints;
    if (!TransformPens(cPens, sSettings, aPoints)) {
        cWriter.Report(EMsgLevel::Error, "HPGL import: the offsets and rotation move the drawing "
                                         "beyond the machine's range; nothing is generated");
        return false;
    }

    const int iSafeZ = MmToMicrometresTruncated(sRun.dSafeZ);
    cWriter.RapidZ(iSafeZ);
    for (std::size_t iCut = 0; iCut < sSettings.cCuts.size(); ++iCut) {
        const HPGLCutStruct& sCut = sSettings.cCuts[iCut];
        const bool bPenOfDrawing = sCut.iPen >= 0 && sCut.iPen < kHPGLPens;
        // For a pen outside the drawing, index 0 only keeps the expressions below valid;
        // SkipReason ends that cut before the index is used.
        const std::size_t iPen = bPenOfDrawing ? static_cast<std::size_t>(sCut.iPen) : 0;
        const std::size_t iVectors = bPenOfDrawing ? cPens[iPen].size() : 0;
        const SCutDepths sDepths = DepthsOf(sCut);
        // One point makes no stroke. This comes before SkipReason, so a cut of an empty pen stays
        // silent even if its other values are unusable.
        if (bPenOfDrawing && iVectors < 2)
            continue;
        if (const std::string sWhy = SkipReason(sCut, sDepths, iVectors); !sWhy.empty()) {
            cWriter.Report(EMsgLevel::Error,
                           "HPGL import cut " + std::to_string(iCut + 1) + ": " + sWhy);
            continue;
        }
        cWriter.Setup(sCut, iSafeZ);
        for (std::int64_t j = 1; j <= sDepths.iPasses; ++j) {
            // Stops the last pass at the final depth: from 0 to -5000 by 2000 the passes lie at
            // -2000, -4000 and -5000. The result lies between the final and initial depths, so the
            // cast to int below loses nothing.
            const std::int64_t iDepth = std::max(std::int64_t{sDepths.iInitial} - j * sDepths.iStep,
                                                 std::int64_t{sDepths.iFinal});
            cWriter.Pass(cPens[iPen], aPoints[iPen], sCut, sDepths, static_cast<int>(iDepth));
        }
    }
    cWriter.RapidZ(iSafeZ);
    if (sRun.pStockPlot && sRun.pStock)
        DrawStock(*sRun.pStockPlot, *sRun.pStock, 10, 1);
    // True even when cuts were skipped; those show only in iErrorCount and the messages.
    return true;
}

void DrawRawHPGL(TGLPlot& cPlot, const THPGLPenVectors& cPens) {
    const auto Mm = [](std::int32_t iMicrometres) { return iMicrometres / 1000.0; };
    for (int iPen = 0; iPen < kHPGLPens; ++iPen) {
        // Draws from the file's coordinates alone, so the offsets, rotation and cut list have no
        // effect on the picture.
        const std::vector<HPGLVectStruct>& cVectors = cPens[static_cast<std::size_t>(iPen)];
        if (cVectors.size() < 2)
            continue;
        const std::string sPen = std::to_string(iPen);
        int iCurve = 1;
        // Draws the leader and text from the current position and reads iCurve by reference, so
        // the number must be right when it is called. The leader of curve 3 is 30 mm long, which
        // keeps the labels of curves starting at one point apart.
        const auto Label = [&](bool bStart) {
            cPlot.GLDrawRel(0, 0, 10.0 * iCurve);
            cPlot.GLText(0, 0, bStart ? 0 : -5, 0, 0, 5,
                         (bStart ? "Start Pen " : "End Pen ") + sPen + ";  Curve " +
                             std::to_string(iCurve));
        };
        const auto StartCurve = [&](const HPGLVectStruct& sAt) {
            cPlot.GLMove2(Mm(sAt.x), Mm(sAt.y));
            Label(true);
            // The leader moved the drawing position, so it is set back before the first stroke.
            cPlot.GLMove2(Mm(sAt.x), Mm(sAt.y));
        };
        cPlot.GLColour(iPen);
        StartCurve(cVectors.front());
        for (std::size_t i = 1; i < cVectors.size(); ++i) {
            const HPGLVectStruct& sVector = cVectors[i];
            if (!sVector.bPenUp) {
                cPlot.GLDraw2(Mm(sVector.x), Mm(sVector.y));
                continue;
            }
            // The end label must come before the count goes up, or it would carry the next curve's
            // number.
            Label(false);
            ++iCurve;
            StartCurve(sVector);
        }
        Label(false);
    }
}
