// Joining the pieces of a plotter drawing into as few continuous curves as possible, so that a
// cut plunges once per curve and pass instead of once per piece.
#pragma once

#include "generators/hpgl_reader.h"

#include <cstdint>
#include <vector>

struct SHPGLPoint {
    std::int32_t x = 0; // micrometres
    std::int32_t y = 0;

    bool operator==(const SHPGLPoint&) const = default;
};

using THPGLPolyline = std::vector<SHPGLPoint>;

// Two end points are joined when |dx| + |dy| is below this (up to two plotter units).
inline constexpr std::int64_t kHPGLJoinDistance = 51; // micrometres

bool HPGLPointsMatch(SHPGLPoint sA, SHPGLPoint sB);

// The drawn runs of one pen's vectors: a pen-up vector ends a run, a pen-down vector starts
// one at the vector before it when none is open; a step to the very same point adds nothing.
std::vector<THPGLPolyline> SplitHPGLPolylines(const std::vector<HPGLVectStruct>& cVectors);
// Each polyline in order takes, one at a time, the first later polyline that has an end
// within the join distance of one of its own ends (tested: its start at our end, its end at
// our start, its start at our start, its end at our end) and empties it; the search restarts
// after each join. An index of the end points makes each search look only near the two ends.
void JoinHPGLPolylines(std::vector<THPGLPolyline>& cPolylines);
// A pen-up vector at each polyline's first point, pen-down vectors at the others; polylines of
// fewer than two points are left out.
std::vector<HPGLVectStruct> HPGLVectorsOf(const std::vector<THPGLPolyline>& cPolylines);

// Rewrites the list of each pen that holds at least two vectors as its joined curves.
void JoinHPGLCurves(THPGLPenVectors& cPens);
