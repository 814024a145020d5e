// The cut along a spline: the tool centre follows a smooth curve through the listed points,
// offset sideways by the cutter radius (and by the side step as well on a roughing pass), in
// depth levels from the top of the material down to the final depth. The cutter diameter, tool
// number and Z traverse come from the preceding tool change and header.
//
// Record (version 2), after the version and the label: climb milling (flag), side step, step
// down, cutter diameter, Z traverse, material Z, final Z (doubles), tool number, spindle speed,
// down feed, across feed (int32), reverse cut direction, open curve, gouge check (flags), chord
// step (double), start point number, end point number (int32), point X list, point Y list
// (8-byte element lists).
//
// Versions read:
//   2     as written
//   0, 1  without the start and end point numbers, which are set to 0 (first and last point)
#pragma once

#include "cam/cam_entity.h"
#include "cam/spline_curve.h"

#include <cstdint>
#include <string>
#include <vector>

class TSequSource;

// ---- Point import ----

// The points of a text file, one a line: x and y separated by blanks or tabs, anything after
// them ignored, blank lines skipped. The first line that does not begin with two numbers ends
// the import after the field reader's box; the points before it are kept.
std::vector<SPoint2> ReadSplinePoints(TSequSource& cSource);
// Asks for the file ("Select spline data file") and reads its points; false when no file was
// chosen. A file that cannot be opened gives no points.
bool ImportSplinePoints(std::vector<SPoint2>& cPoints);

// ---- The entity ----

class SCAMSplineCut : public SCAMEntityVC {
public:
    static constexpr int kTypeCode = 11; // in kCAMEntityTypes
    static constexpr const char* kClass = kCAMEntityTypes[kTypeCode].pClass;
    // More moves than this are refused: a chord step or step down far smaller than the cut
    // would make a program no controller takes, and a preview that never ends.
    static constexpr double kMostMoves = 1000000;

    SCAMSplineCut();

    // ---- Record ----

    bool WriteToStream(TByteStream& cStream) override;
    // A list that does not arrive whole keeps the points it had.
    bool ReadFromStream(TByteStream& cStream) override;

    // ---- Settings ----

    void SetDefaults() override;
    // In table order: cutter diameter, step down, side step, tool number, spindle speed, down
    // feed, across feed, material above final Z, gouge check, chord step; then X and Y lists of
    // unequal length (a warning: the shorter is used), fewer than two points, a curve that
    // cannot be fitted, the start and end point numbers (an end that leaves an empty range of
    // an open curve is illegal too) and the number of moves.
    bool CheckSettings(int& iErrorCount, int& iWarningCount, bool bShow) override;

    // ---- Generation ----

    bool GenerateCode(TACheckAndOutput& cEngine, int& iLine, int& iErrorCount,
                      TGLPlot* pPlot) override {
        return GenerateCode(&cEngine, iLine, iErrorCount, pPlot);
    }
    // With an engine the code is emitted (from the machine state it stands in: absolute
    // positions, the tool and the spindle turning clockwise at the speed first); with a plot the
    // points, the tool path and, on the final level, the curve are drawn; the preview passes a
    // plot and no engine. Each level of a cut that is not a whole closed loop is approached from
    // above, so the tool never cuts straight back across the part. An offset path that folds
    // back on itself is a warning with the point numbers (gouging is not checked). False, with
    // nothing emitted, for a cut that cannot be made (the reason shown in a box).
    bool GenerateCode(TACheckAndOutput* pEngine, int& iLine, int& iErrorCount, TGLPlot* pPlot);

    // The points of the curve: as many as the shorter list holds, at the material Z.
    std::vector<SPoint3> CurvePoints() const;
    int PointCount() const;

    std::vector<double> cPointX;
    std::vector<double> cPointY;
    std::int32_t iStartPoint = 0; // 0: the first
    std::int32_t iEndPoint = 0;   // 0: the last
    bool bReverse = false;
    bool bOpenCurve = true;
    bool bGougeCheck = false; // stored, refused by the check: no gouge checking exists
    double dChordStep = 1.0;  // mm of s between cut points

private:
    struct SCutPlan;
    class TCutWriter;

    TAGenCurve MakeCurve(bool bShowBoxes) const;
    // The range of s, the steps and the passes; its refusal is empty when it can be cut.
    SCutPlan PlanCut(const TAGenCurve& cCurve) const;
    void ReportFolds(const TAGenCurve& cCurve, const SCutPlan& sPlan, TACheckAndOutput* pEngine,
                     int iLine) const;
};
