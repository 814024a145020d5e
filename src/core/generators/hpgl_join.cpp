/*
 * Joins drawn runs whose ends nearly touch, one pen list at a time. A pen's vectors are split into
 * polylines, these are joined in place, and what remains is turned back into vectors. Partners are
 * found through a grid of end points that is built once and refers to the same polyline list, so
 * emptying a polyline is also what takes it out of the search. Polylines must be handled in rising
 * index order, because the grid drops for good the entries it has passed.
 */
#include "generators/hpgl_join.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <unordered_map>

namespace {

// A square grid of cells wider than the join distance: the points that match one lie in its
// cell or in the eight around it.
constexpr int kCellShift = 6; // 64 micrometres
static_assert((1 << kCellShift) > kHPGLJoinDistance);

struct SEndEntry {
    std::int32_t iPolyline;
    bool bLast; // the polyline's last point, else its first
};

// Each end is filed once, under the cell it has at construction. That stays right because a
// polyline after the current one is either untouched or emptied, and one that has grown is not
// looked up again.
class TEndPointGrid {
public:
    explicit TEndPointGrid(const std::vector<THPGLPolyline>& cPolylines) : cLines(cPolylines) {
        cCells.reserve(cPolylines.size() * 2);
        for (std::size_t i = 0; i < cPolylines.size(); ++i) {
            if (cPolylines[i].size() < 2)
                continue;
            const auto iIndex = static_cast<std::int32_t>(i);
            cCells[KeyOf(cPolylines[i].front())].push_back({iIndex, false});
            cCells[KeyOf(cPolylines[i].back())].push_back({iIndex, true});
        }
    }

    // The first polyline after iAfter with two points or more and an end that matches sStart
    // or sEnd; -1 when none. Entries of polylines emptied or passed are dropped on the way.
    std::int32_t FirstMatchAfter(std::int32_t iAfter, SHPGLPoint sStart, SHPGLPoint sEnd) {
        // Carried through all 18 cell scans, so the lowest matching index wins whatever the order
        // of cells or entries. iAfter must not fall from one call to the next.
        std::int32_t iBest = -1;
        for (const SHPGLPoint sAt : {sStart, sEnd}) {
            // The shift rounds down, also below zero: x = -1 falls in cell -1 and x = 0 in cell 0,
            // so neighbouring cells stay 64 wide across the origin.
            const std::int64_t iCellX = sAt.x >> kCellShift;
            const std::int64_t iCellY = sAt.y >> kCellShift;
            for (std::int64_t dx = -1; dx <= 1; ++dx)
                for (std::int64_t dy = -1; dy <= 1; ++dy)
                    ScanCell(Key(iCellX + dx, iCellY + dy), iAfter, sStart, sEnd, iBest);
        }
        return iBest;
    }

private:
    static std::uint64_t Key(std::int64_t iCellX, std::int64_t iCellY) {
        // The x cell fills the upper half and the y cell the lower. Without the mask a negative y
        // cell would spread its sign bits over the x half.
        return (static_cast<std::uint64_t>(iCellX) << 32) ^
               (static_cast<std::uint64_t>(iCellY) & 0xffffffffu);
    }
    static std::uint64_t KeyOf(SHPGLPoint sPoint) {
        return Key(sPoint.x >> kCellShift, sPoint.y >> kCellShift);
    }

    void ScanCell(std::uint64_t iKey, std::int32_t iAfter, SHPGLPoint sStart, SHPGLPoint sEnd,
                  std::int32_t& iBest) {
        const auto itCell = cCells.find(iKey);
        if (itCell == cCells.end())
            return;
        std::vector<SEndEntry>& cEntries = itCell->second;
        for (std::size_t i = 0; i < cEntries.size();) {
            const SEndEntry sEntry = cEntries[i];
            const THPGLPolyline& cLine = cLines[static_cast<std::size_t>(sEntry.iPolyline)];
            // Tested before front() and back(), which an emptied polyline does not have. The
            // current polyline has index iAfter and goes too, so a closed curve is not matched
            // with itself.
            if (sEntry.iPolyline <= iAfter || cLine.size() < 2) {
                // The last entry fills the gap and i stays, so the moved entry is examined next.
                cEntries[i] = cEntries.back();
                cEntries.pop_back();
                continue;
            }
            const SHPGLPoint sEndPoint = sEntry.bLast ? cLine.back() : cLine.front();
            if ((iBest < 0 || sEntry.iPolyline < iBest) &&
                (HPGLPointsMatch(sEndPoint, sStart) || HPGLPointsMatch(sEndPoint, sEnd)))
                iBest = sEntry.iPolyline;
            ++i;
        }
    }

    const std::vector<THPGLPolyline>& cLines;
    std::unordered_map<std::uint64_t, std::vector<SEndEntry>> cCells;
};

// Joins Q onto P by the first of the four tests that holds; false when none does.
bool JoinOnto(std::deque<SHPGLPoint>& cP, THPGLPolyline& cQ) {
    const SHPGLPoint sS = cP.front();
    const SHPGLPoint sE = cP.back();
    const SHPGLPoint sF = cQ.front();
    const SHPGLPoint sL = cQ.back();
    // Q's point at the joint is left out and P's kept: (0,0) (100,0) joined with (130,0) (200,0)
    // gives (0,0) (100,0) (200,0). The two reversed cases flip Q so that its matching end meets P.
    if (HPGLPointsMatch(sF, sE))
        cP.insert(cP.end(), cQ.begin() + 1, cQ.end());
    else if (HPGLPointsMatch(sL, sS))
        cP.insert(cP.begin(), cQ.begin(), cQ.end() - 1);
    else if (HPGLPointsMatch(sF, sS))
        cP.insert(cP.begin(), cQ.rbegin(), cQ.rend() - 1);
    else if (HPGLPointsMatch(sL, sE))
        cP.insert(cP.end(), cQ.rbegin() + 1, cQ.rend());
    else
        return false;
    cQ.clear();
    return true;
}

} // namespace

bool HPGLPointsMatch(SHPGLPoint sA, SHPGLPoint sB) {
    // Widened first, since the difference of two 32-bit values can overflow 32 bits. Offsets of 30
    // and 20 sum to 50 and match; 30 and 21 do not.
    const std::int64_t iDx = std::llabs(std::int64_t{sA.x} - sB.x);
    const std::int64_t iDy = std::llabs(std::int64_t{sA.y} - sB.y);
    return iDx + iDy < kHPGLJoinDistance;
}

std::vector<THPGLPolyline> SplitHPGLPolylines(const std::vector<HPGLVectStruct>& cVectors) {
    std::vector<THPGLPolyline> cPolylines;
    bool bOpen = false;
    // Up (0,0), down (100,0), down (100,0), up (200,0), down (200,50) gives two polylines: (0,0)
    // (100,0) and (200,0) (200,50). A run that never leaves its start remains a single point,
    // which the later steps skip.
    for (std::size_t i = 1; i < cVectors.size(); ++i) {
        const HPGLVectStruct& sPrevious = cVectors[i - 1];
        const HPGLVectStruct& sVector = cVectors[i];
        if (sVector.bPenUp) {
            bOpen = false;
            continue;
        }
        if (!bOpen) {
            cPolylines.push_back({{sPrevious.x, sPrevious.y}});
            bOpen = true;
        }
        if (sVector.x != sPrevious.x || sVector.y != sPrevious.y)
            cPolylines.back().push_back({sVector.x, sVector.y});
    }
    return cPolylines;
}

void JoinHPGLPolylines(std::vector<THPGLPolyline>& cPolylines) {
    TEndPointGrid cGrid(cPolylines);
    for (std::size_t p = 0; p < cPolylines.size(); ++p) {
        if (cPolylines[p].size() < 2)
            continue;
        // P grows at both ends while it is joined; it goes back in its place when done.
        std::deque<SHPGLPoint> cP(cPolylines[p].begin(), cPolylines[p].end());
        const auto iP = static_cast<std::int32_t>(p);
        for (;;) {
            const std::int32_t iQ = cGrid.FirstMatchAfter(iP, cP.front(), cP.back());
            // The test for -1 must come before the index is used. Each join empties one later
            // polyline, so the loop ends.
            if (iQ < 0 || !JoinOnto(cP, cPolylines[static_cast<std::size_t>(iQ)]))
                break;
        }
        // The grid needs no update for the new ends, as later searches start after p.
        cPolylines[p].assign(cP.begin(), cP.end());
    }
}

std::vector<HPGLVectStruct> HPGLVectorsOf(const std::vector<THPGLPolyline>& cPolylines) {
    std::vector<HPGLVectStruct> cVectors;
    for (const THPGLPolyline& cLine : cPolylines) {
        if (cLine.size() < 2)
            continue;
        for (std::size_t i = 0; i < cLine.size(); ++i)
            cVectors.push_back({cLine[i].x, cLine[i].y, i == 0});
    }
    return cVectors;
}

void JoinHPGLCurves(THPGLPenVectors& cPens) {
    for (std::vector<HPGLVectStruct>& cPen : cPens) {
        // A shorter list holds no segment and stays as it is. In longer ones, pen-up moves that no
        // drawing follows disappear.
        if (cPen.size() < 2)
            continue;
        std::vector<THPGLPolyline> cPolylines = SplitHPGLPolylines(cPen);
        JoinHPGLPolylines(cPolylines);
        cPen = HPGLVectorsOf(cPolylines);
    }
}
