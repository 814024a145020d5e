// Two NC programs laid over each other in one plot: each checked as a Meldas program with
// plotting on and nothing written, the first path solid and the second dashed, a template
// polyline over them when one is named; then a short summary of how the two tool paths differ,
// for the teacher comparing a student's program with the model answer.
#pragma once

#include "engine/report_writer.h"
#include "plot/gl_plot.h"
#include "util/message_list.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// ---- One path ----

// Where the tool was when a program line that moved it ended.
struct SLineEnd {
    int iLine = 0;
    GGLVertex sPosition;
};

// What one checked program drew.
struct SPathSummary {
    bool bDrawn = false; // any segment at all; the extents mean nothing without
    GGLVertex sMin;
    GGLVertex sMax;
    SReportTotals sTotals;
    std::vector<SLineEnd> cLineEnds; // in drawing order, one per line that drew
};

// The path drawn into the GL entity list from byte iFrom on, with the run's totals.
SPathSummary SummarizePath(const TGLPlot& cPlot, std::int64_t iFrom, const SReportTotals& sTotals);

// ---- Two paths ----

// Tool positions closer than this (mm) are the same.
inline constexpr double kPathTolerance = 0.01;

struct SPathComparison {
    bool bAgree = false;             // every line end within the tolerance, none left over
    std::vector<std::string> cLines; // the summary, for the message list
};

// The extents, the lengths at feed and at rapid and the machining times of each path, and the
// first pair of lines (the k-th line that moved the tool in each program) whose tool
// positions differ by more than the tolerance, or the first line one program has beyond the
// other's last.
SPathComparison ComparePaths(const std::string& sName1, const SPathSummary& sPath1,
                             const std::string& sName2, const SPathSummary& sPath2);

// ---- The comparison ----

struct SCompareFiles {
    std::string sFile1;
    std::string sFile2;
    std::string sTemplate; // empty: none
};

// The plot cleared and shown with the axes at the origin; file 1 checked into the message
// list (emptied first); the name of file 2 and its messages after them, its path dashed; the
// template drawn; the summary last. None, with nothing touched, when either file name is
// empty.
std::optional<SPathComparison> CompareFiles(const SCompareFiles& sFiles, TGLPlot& cPlot,
                                            TMessageList& cMessages);
