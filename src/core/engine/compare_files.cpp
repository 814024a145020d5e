#include "compare_files.h"

#include "engine/check_and_output.h"
#include "engine/check_loop.h"
#include "plot/template_points.h"
#include "util/file_helpers.h"
#include "util/line_source.h"
#include "util/numeric_text.h"

#include <algorithm>
#include <cmath>
#include <utility>

// ---- One path ----

namespace {

// The last vertex of what a stretch of records drew, and the box of all of them.
class TPathSink final : public TNullGLEntitySink {
public:
    void AddVertex(const GGLVertex& sVertex) override {
        if (!bAny) {
            sMin = sMax = sVertex;
            bAny = true;
        }
        sMin = {std::min(sMin.x, sVertex.x), std::min(sMin.y, sVertex.y),
                std::min(sMin.z, sVertex.z)};
        sMax = {std::max(sMax.x, sVertex.x), std::max(sMax.y, sVertex.y),
                std::max(sMax.z, sVertex.z)};
        sLast = sVertex;
        bDrewSinceTaken = true;
    }
    // The last vertex when any came since the last call.
    std::optional<GGLVertex> TakeLast() {
        if (!std::exchange(bDrewSinceTaken, false))
            return std::nullopt;
        return sLast;
    }

    bool bAny = false;
    GGLVertex sMin, sMax, sLast;

private:
    bool bDrewSinceTaken = false;
};

} // namespace

SPathSummary SummarizePath(const TGLPlot& cPlot, std::int64_t iFrom, const SReportTotals& sTotals) {
    const std::int64_t iEnd = cPlot.GLEntities().Size();
    iFrom = std::clamp<std::int64_t>(iFrom, 0, iEnd);
    // Stretches of one program line each: from iFrom, then from every later mark.
    std::vector<std::int64_t> cStarts{iFrom};
    for (const SSourceLineMark& sMark : cPlot.SourceLineMarks())
        if (sMark.iOffset > iFrom && sMark.iOffset < iEnd)
            cStarts.push_back(sMark.iOffset);
    cStarts.push_back(iEnd);

    SPathSummary sSummary;
    sSummary.sTotals = sTotals;
    SViewTransform cView = cPlot.View(); // replaying registers nothing here, but maps
    TPathSink cSink;
    for (std::size_t i = 0; i + 1 < cStarts.size(); ++i) {
        cPlot.ReplayRecords(cStarts[i], cStarts[i + 1], cSink, cView, sAppendReplay);
        if (const std::optional<GGLVertex> sLast = cSink.TakeLast())
            sSummary.cLineEnds.push_back({cPlot.SourceLineAt(cStarts[i]), *sLast});
    }
    sSummary.bDrawn = cSink.bAny;
    sSummary.sMin = cSink.sMin;
    sSummary.sMax = cSink.sMax;
    return sSummary;
}

// ---- Two paths ----

namespace {

std::string Millimetres(double dValue) {
    return PadFloat(dValue, 0, false, EFloatFormat::Fixed, 15, 3);
}

std::string PositionText(const GGLVertex& sPoint) {
    return "X" + Millimetres(sPoint.x) + " Y" + Millimetres(sPoint.y) + " Z" +
           Millimetres(sPoint.z);
}

std::string Duration(double dMinutes) {
    // The duration format pads to fixed columns; the summary reads as a sentence.
    std::string sText = FormatDuration(dMinutes * 60);
    sText.erase(0, sText.find_first_not_of(' '));
    return sText;
}

void DescribePath(const std::string& sName, const SPathSummary& sPath,
                  std::vector<std::string>& cLines) {
    if (!sPath.bDrawn)
        cLines.push_back(sName + ": no tool path drawn");
    else
        cLines.push_back(sName + ": X " + Millimetres(sPath.sMin.x) + " to " +
                         Millimetres(sPath.sMax.x) + ", Y " + Millimetres(sPath.sMin.y) + " to " +
                         Millimetres(sPath.sMax.y) + ", Z " + Millimetres(sPath.sMin.z) + " to " +
                         Millimetres(sPath.sMax.z));
    const SReportTotals& sTotals = sPath.sTotals;
    cLines.push_back(sName + ": " + Millimetres(sTotals.dFeedDistance) + " mm at feed in " +
                     Duration(sTotals.dFeedTime) + ", " + Millimetres(sTotals.dRapidDistance) +
                     " mm at rapid in " + Duration(sTotals.dRapidTime));
}

double Distance(const GGLVertex& sA, const GGLVertex& sB) {
    return std::hypot(sA.x - sB.x, sA.y - sB.y, sA.z - sB.z);
}

// The line that one path has beyond the other's last.
std::string LeftOver(const std::string& sName, const SLineEnd& sEnd, const std::string& sOther) {
    return "The tool positions differ: " + sName + " moves the tool at line " +
           std::to_string(sEnd.iLine) + " (" + PositionText(sEnd.sPosition) + ") after " + sOther +
           " has stopped";
}

} // namespace

SPathComparison ComparePaths(const std::string& sName1, const SPathSummary& sPath1,
                             const std::string& sName2, const SPathSummary& sPath2) {
    SPathComparison sResult;
    std::vector<std::string>& cLines = sResult.cLines;
    cLines.push_back("Comparison: " + sName1 + " drawn solid, " + sName2 + " dashed");
    DescribePath(sName1, sPath1, cLines);
    DescribePath(sName2, sPath2, cLines);

    const std::vector<SLineEnd>& cEnds1 = sPath1.cLineEnds;
    const std::vector<SLineEnd>& cEnds2 = sPath2.cLineEnds;
    const std::size_t iPairs = std::min(cEnds1.size(), cEnds2.size());
    for (std::size_t i = 0; i < iPairs; ++i) {
        const double dApart = Distance(cEnds1[i].sPosition, cEnds2[i].sPosition);
        if (dApart > kPathTolerance) {
            cLines.push_back(
                "The tool positions differ first at line " + std::to_string(cEnds1[i].iLine) +
                " of " + sName1 + " (" + PositionText(cEnds1[i].sPosition) + ") and line " +
                std::to_string(cEnds2[i].iLine) + " of " + sName2 + " (" +
                PositionText(cEnds2[i].sPosition) + "), " + Millimetres(dApart) + " mm apart");
            return sResult;
        }
    }
    if (cEnds1.size() > iPairs) {
        cLines.push_back(LeftOver(sName1, cEnds1[iPairs], sName2));
        return sResult;
    }
    if (cEnds2.size() > iPairs) {
        cLines.push_back(LeftOver(sName2, cEnds2[iPairs], sName1));
        return sResult;
    }
    sResult.bAgree = true;
    cLines.push_back("The tool positions agree within " + Millimetres(kPathTolerance) +
                     " mm on all " + std::to_string(iPairs) + " lines that move the tool");
    return sResult;
}

// ---- The comparison ----

namespace {

// Hands every message on to the list but keeps what it holds when a run starts over, so the
// second file's messages follow the first's.
class TAppendingMessageList final : public TMessageList {
public:
    explicit TAppendingMessageList(TMessageList& cTarget) : cList(cTarget) {}
    void Clear() override {}
    void Add(const std::string& sLine) override { cList.Add(sLine); }
    int Count() const override { return cList.Count(); }
    std::string Line(int iIndex) const override { return cList.Line(iIndex); }

private:
    TMessageList& cList;
};

SPathSummary CheckIntoPlot(const std::string& sFile, int iLineStyle, TGLPlot& cPlot,
                           TMessageList& cMessages) {
    bool bOpened = false;
    TSequFile cSource(sFile, bOpened);
    TACheckAndOutput cEngine(&cMessages, &cPlot);
    cEngine.SetPathLineStyle(iLineStyle);
    const std::int64_t iFrom = cPlot.GLEntities().Size();
    CheckProgramFile(cEngine, cSource, true, false, false, true);
    return SummarizePath(cPlot, iFrom, cEngine.RunTotals());
}

// The names as the summary shows them: without their folders, unless that makes them alike.
std::pair<std::string, std::string> ShownNames(const SCompareFiles& sFiles) {
    std::string sName1 = ExtractFileName(sFiles.sFile1), sName2 = ExtractFileName(sFiles.sFile2);
    if (sName1 == sName2 && sFiles.sFile1 != sFiles.sFile2)
        return {sFiles.sFile1, sFiles.sFile2};
    return {sName1, sName2};
}

} // namespace

std::optional<SPathComparison> CompareFiles(const SCompareFiles& sFiles, TGLPlot& cPlot,
                                            TMessageList& cMessages) {
    if (sFiles.sFile1.empty() || sFiles.sFile2.empty())
        return std::nullopt;
    cMessages.Clear();
    cPlot.GLClear();
    cPlot.GLLineStyle(0);
    cPlot.Show();
    cPlot.GLAxes(true, false);

    // The first run empties the list, name and all; the second keeps the first's messages.
    cMessages.Add(sFiles.sFile1);
    const SPathSummary sPath1 = CheckIntoPlot(sFiles.sFile1, 0, cPlot, cMessages);
    cMessages.Add(sFiles.sFile2);
    TAppendingMessageList cAfterFirst(cMessages);
    const SPathSummary sPath2 = CheckIntoPlot(sFiles.sFile2, 1, cPlot, cAfterFirst);

    if (!sFiles.sTemplate.empty())
        DrawTemplateFile(cPlot, sFiles.sTemplate);

    const auto [sName1, sName2] = ShownNames(sFiles);
    SPathComparison sComparison = ComparePaths(sName1, sPath1, sName2, sPath2);
    for (const std::string& sLine : sComparison.cLines)
        cMessages.Add(sLine);
    return sComparison;
}
