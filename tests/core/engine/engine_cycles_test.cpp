#include "engine_run_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const std::string kNotAbsolute = "Must set registers when in Absolute mode in this version.";

TEST(EngineCyclesTest, SetsTheOrigin) {
    RunEngineCases({
        {"the first origin writes every axis, its N and its comment",
         kMeldas,
         false,
         [](TACheckAndOutput& cEngine, int, int& iLine, int& iErrors) {
             OnOwnLine(cEngine, iLine, [&] { cEngine.AddAbsolute(iLine); });
             OnOwnLine(cEngine, iLine, [&] {
                 EXPECT_TRUE(
                     cEngine.SetOrigin(5, 10000, -2500, 50000, 0, "PART ONE", iLine, iErrors));
             });
             EXPECT_EQ(cEngine.NCState().cStartPoint, (SAxisValues{10000, -2500, 50000, 0}));
             EXPECT_EQ(cEngine.NCState().cPosition, (SAxisValues{10000, -2500, 50000, 0}));
         },
         "G90 \r\n"
         "N5 G54 G92 X10. Y-2.5 Z50. B0. (PART ONE)\r\n",
         {}},
        {"Mark Century",
         kMarkCentury,
         false,
         [](TACheckAndOutput& cEngine, int, int& iLine, int& iErrors) {
             OnOwnLine(cEngine, iLine, [&] {
                 cEngine.SetOrigin(5, 10000, -2500, 50000, 0, "PART ONE", iLine, iErrors);
             });
         },
         "N5 G92 X001 Y-00025 Z-005 $PART ONE\r\n",
         {}},
        {"words already on the line go before it",
         kMeldas,
         false,
         [](TACheckAndOutput& cEngine, int, int& iLine, int& iErrors) {
             OnOwnLine(cEngine, iLine, [&] {
                 cEngine.AddAbsolute(iLine);
                 cEngine.AddCoolantOn(iLine);
                 cEngine.SetOrigin(0, 0, 0, 0, iLine, iErrors);
             });
         },
         "G90 M08 \r\n"
         "G54 G92 X0. Y0. Z0. B0. \r\n",
         {}},
        {"an origin in relative positioning is still set",
         kMeldas,
         false,
         [](TACheckAndOutput& cEngine, int, int& iLine, int& iErrors) {
             OnOwnLine(cEngine, iLine, [&] { cEngine.AddRelative(iLine); });
             OnOwnLine(cEngine, iLine,
                       [&] { EXPECT_FALSE(cEngine.SetOrigin(0, 0, 0, 0, iLine, iErrors)); });
             EXPECT_TRUE(cEngine.NCState().bOriginSet);
         },
         "G54 G92 X0. Y0. Z0. B0. \r\n",
         {" Info about line 1: All coordinates in output converted to Absolute.",
          Error(2, kNotAbsolute)},
         1},
        {"and so is one before any positioning",
         kMeldas,
         false,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             OnOwnLine(cEngine, iLine,
                       [&] { cEngine.SetOrigin(iBlank, iBlank, 20000, iBlank, iLine, iErrors); });
         },
         "G54 G92 X0. Y0. Z20. B0. \r\n",
         {Error(1, kNotAbsolute)},
         1},
        {"later origins move the program's coordinates and write nothing",
         kMeldas,
         true,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             cEngine.AddRapid(10000, 20000, iBlank, iBlank, iLine, iErrors);
             OnOwnLine(cEngine, iLine, [&] {
                 EXPECT_TRUE(cEngine.SetOrigin(0, iBlank, iBlank, iBlank, iLine, iErrors));
             });
             OnOwnLine(cEngine, iLine, [&] {
                 EXPECT_TRUE(cEngine.SetOrigin(iBlank, 0, iBlank, iBlank, iLine, iErrors));
             });
             cEngine.AddRapid(5000, 5000, iBlank, iBlank, iLine, iErrors);
             EXPECT_EQ(cEngine.NCState().cStartPoint, (SAxisValues{0, 0, 0, 0}));
         },
         "G00 X10. Y20. \r\n"
         "G00 X15. Y25. \r\n",
         {}},
        {"a later origin as far off as a word can say keeps the offset in range",
         kMeldas,
         true,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             cEngine.AddRapid(-10000, 20000, iBlank, iBlank, iLine, iErrors);
             OnOwnLine(cEngine, iLine, [&] {
                 cEngine.SetOrigin(std::numeric_limits<int>::max(), iBlank, iBlank, iBlank, iLine,
                                   iErrors);
             });
             EXPECT_EQ(cEngine.NCState().cAxisOffset[kAxisX], std::numeric_limits<int>::min());
         },
         "G00 X-10. Y20. \r\n",
         {}},
    });
}

TEST(EngineCyclesTest, DwellsWithTheXWord) {
    RunEngineCases({
        {"Meldas: the next move writes its X again",
         kMeldas,
         true,
         [](TACheckAndOutput& cEngine, int, int& iLine, int& iErrors) {
             OnOwnLine(cEngine, iLine,
                       [&] { EXPECT_TRUE(cEngine.AddDwell(2500, iLine, iErrors)); });
             OnOwnLine(cEngine, iLine, [&] {
                 cEngine.AddFeedRate(300, iLine);
                 cEngine.RapidOrLinInterp(2500, 10000, 0, 0, iLine, iErrors, 1);
             });
         },
         "G04 X2.5 \r\n"
         "G01 X2.5 Y10. F300 \r\n",
         {}},
        {"Mark Century",
         kMarkCentury,
         true,
         [](TACheckAndOutput& cEngine, int, int& iLine, int& iErrors) {
             OnOwnLine(cEngine, iLine, [&] { cEngine.AddDwell(2500, iLine, iErrors); });
         },
         "N6 G04 X00025 $\r\n",
         {}},
        {"a dwell the line cannot take",
         kMeldas,
         true,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             OnOwnLine(cEngine, iLine, [&] {
                 cEngine.AddRapidMove(iBlank, iBlank, 10000, iBlank, iLine, iErrors);
                 EXPECT_FALSE(cEngine.AddDwell(2500, iLine, iErrors));
             });
             EXPECT_EQ(cEngine.NCState().cPosition[kAxisX], 0);
         },
         "G00 Z10. \r\n",
         {Error(1, "Code G4 must be the only G-code on the line.")},
         1},
    });
}

TEST(EngineCyclesTest, WritesNoDrillingCycles) {
    RunEngineCases({
        {"Meldas cancels cycles",
         kMeldas,
         true,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             cEngine.AddLinear(10000, iBlank, iBlank, iBlank, 300, iLine, iErrors);
             OnOwnLine(cEngine, iLine, [&] {
                 EXPECT_TRUE(cEngine.CancelCycles(iLine, iErrors));
                 EXPECT_FALSE(cEngine.AddDrillCycle(0, 0, -5000, iBlank, 2000, 0, iLine, iErrors));
             });
             cEngine.AddLinear(20000, iBlank, iBlank, iBlank, iBlank, iLine, iErrors);
         },
         "G01 X10. F300 \r\n"
         "G80 \r\n"
         "G01 X20. \r\n",
         {Error(2, "Drilling cycles not allowed in this version.")}},
        {"Mark Century has none",
         kMarkCentury,
         true,
         [](TACheckAndOutput& cEngine, int iBlank, int& iLine, int& iErrors) {
             OnOwnLine(cEngine, iLine, [&] {
                 EXPECT_FALSE(cEngine.CancelCycles(iLine, iErrors));
                 EXPECT_FALSE(cEngine.AddDrillCycle(0, 0, -5000, iBlank, 2000, 1, iLine, iErrors));
             });
         },
         "",
         {Error(1, "Canned cycles not allowed by controller type"),
          Error(1, "Canned cycles not allowed by controller type")}},
    });
}

TEST(EngineCyclesTest, PlotsTheOriginAsWhereThePathStarts) {
    TEngineRig cRig(kMeldas, true);
    TACheckAndOutput& cEngine = cRig.cEngine;
    cEngine.BeginOutput(true, true, false, true, cEngine.BlankValue(), &cRig.cOutput);
    cRig.cPlot.GLClear();
    const int iBlank = cRig.Blank();
    int iLine = 0;
    int iErrors = 0;
    OnOwnLine(cEngine, iLine, [&] { cEngine.AddAbsolute(iLine); });
    OnOwnLine(cEngine, iLine, [&] { cEngine.SetOrigin(10000, 20000, 0, 0, iLine, iErrors); });
    EXPECT_TRUE(DrawnLines(cRig.cPlot).empty());
    ExpectPoint(cRig.cPlot.CurrentPosition(), 10 * kPlotMm, 20 * kPlotMm, 0);

    cEngine.AddRapid(30000, iBlank, iBlank, iBlank, iLine, iErrors);
    const std::vector<SDrawnLine> cLines = DrawnLines(cRig.cPlot);
    ASSERT_EQ(cLines.size(), 1u);
    ExpectPoint(cLines[0].sFrom, 10 * kPlotMm, 20 * kPlotMm, 0);
    ExpectPoint(cLines[0].sTo, 30 * kPlotMm, 20 * kPlotMm, 0);
}

} // namespace
