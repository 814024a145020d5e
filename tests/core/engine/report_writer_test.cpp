#include "engine/report_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<std::string> Texts(const std::vector<SReportLine>& cLines) {
    std::vector<std::string> cTexts;
    for (const SReportLine& sLine : cLines)
        cTexts.push_back(sLine.sText);
    return cTexts;
}

bool HasLine(const std::vector<SReportLine>& cLines, const std::string& sText) {
    return std::ranges::any_of(cLines,
                               [&](const SReportLine& sLine) { return sLine.sText == sText; });
}

TEST(ReportWriterTest, EmptyRunReportsNoMovement) {
    TToolTable cTools;
    cTools.Clear(20);
    SReportInput sInput;
    sInput.sDateTime = "01/02/2026 10:11:12";
    sInput.pTools = &cTools;
    const std::vector<std::string> cExpected = {
        "NC REPORT",
        "Date generated: 01/02/2026 10:11:12",
        "",
        "STARTING POINT",
        "",
        "",
        "TOOL SETTINGS",
        "Note: D is the last diameter compensation register set for the tool",
        "Note: H is the last length compensation register set for the tool",
        "Note: S is the last spindle are the last spindle speed set for the tool",
        "",
        "EXTREMES OF TOOL MOVEMENT (excluding tool change Z-movement)",
        "X-axis did not move",
        "Y-axis did not move",
        "Z-axis did not move",
        "B-axis did not move",
        "",
        "ESTIMATES OF CUT DISTANCE",
        "Distance for cuts at feed rate:      0.000m",
        "              Distance for G00:      0.000m",
        "                Total distance:      0.000m",
        "",
        "ESTIMATES OF CUTTING TIME",
        "Time for cuts at feed rate:   0h 0m 0s",
        "              Time for G00:   0h 0m 0s",
        "           Time total time:   0h 0m 0s",
    };
    EXPECT_EQ(Texts(BuildReportLines(sInput)), cExpected);
}

TEST(ReportWriterTest, LinesOfAToolThatMoved) {
    TToolTable cTools;
    cTools.Clear(20);
    SReportedLine sLine;
    sLine.iLine = 1;
    sLine.iProgramNumber = 12345;
    sLine.sComment = "BRACKET";
    cTools.RecordLine(sLine, {});
    // Tool 3 only moves in Z; its range alone makes the Z extremes.
    sLine = {};
    sLine.iMotionG = 1;
    sLine.aAxes = {kUnset, kUnset, -12500, kUnset};
    cTools.RecordLine(sLine, {3, -1, 2, 1500, 250});
    sLine.aAxes = {kUnset, kUnset, 2000, kUnset};
    cTools.RecordLine(sLine, {3, -1, 2, 1500, 100});

    SReportInput sInput{"part.nc", "/jobs/part.nc", "d t", &cTools, {1000, -2500, kUnset, 0}, {}};
    sInput.sTotals = {1234567.0, 500.0, 3725.0 / 60, 0.5};
    const std::vector<SReportLine> cLines = BuildReportLines(sInput);
    for (const char* pText : {
             "NC REPORT FOR: part.nc",
             "NC Filename: /jobs/part.nc",
             "Program number & description: 12345  BRACKET",
             "X:    1.000     Y:   -2.500     B:    0.000",
             "T: 3  D: 1  H: 2    S: 1500    Fmin:  100    Fmax:  250",
             "Xmin:    1.000    Xmax:    1.000",
             "Ymin:   -2.500    Ymax:   -2.500",
             "Zmin:  -12.500    Zmax:    2.000",
             "Bmin:    0.000    Bmax:    0.000",
             "Distance for cuts at feed rate:   1234.567m",
             "              Distance for G00:      0.500m",
             "                Total distance:   1235.067m",
             "Time for cuts at feed rate:   1h 2m 5s",
             "              Time for G00:   0h 0m30s",
             "           Time total time:   1h 2m35s",
         })
        EXPECT_TRUE(HasLine(cLines, pText)) << pText;
}

TEST(ReportWriterTest, SummaryLinesAreEchoed) {
    TToolTable cTools;
    cTools.Clear(20);
    SReportedLine sLine;
    sLine.iMotionG = 0;
    cTools.RecordLine(sLine, {0, 0, 0, 0, kUnset});
    SReportInput sInput;
    sInput.pTools = &cTools;
    const std::vector<SReportLine> cLines = BuildReportLines(sInput);
    std::vector<std::string> cEchoed;
    for (const SReportLine& sReportLine : cLines)
        if (sReportLine.bEchoAsInfo)
            cEchoed.push_back(sReportLine.sText);
    const std::vector<std::string> cExpected = {
        "T: 0  D: 0  H: 0    S:    0    Fmin:-99999999    Fmax:-99999999",
        "X-axis did not move",
        "Y-axis did not move",
        "Z-axis did not move",
        "B-axis did not move",
        "Distance for cuts at feed rate:      0.000m",
        "              Distance for G00:      0.000m",
        "                Total distance:      0.000m",
        "Time for cuts at feed rate:   0h 0m 0s",
        "              Time for G00:   0h 0m 0s",
        "           Time total time:   0h 0m 0s",
    };
    EXPECT_EQ(cEchoed, cExpected);
}

} // namespace
