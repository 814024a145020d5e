/*
 * Compares the tool paths of two NC programs and checks the plot, the message list and the
 * returned verdict that come out of it. The fixture writes a model program and two variants of it
 * to a scratch folder, and Compare runs a pair of them into one shared plot and list. That list
 * holds the first file's messages, the second file's path, its messages and then the summary, and
 * the helpers cut it up by that order. The last test feeds SummarizePath a hand-made plot without
 * any program.
 */
#include "engine/compare_files.h"

#include "fake_platform.h"
#include "plot_test_support.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using TLines = std::vector<std::string>;

// A square at Z-1; the student's differs by 0.02 mm at its third corner and has a comment
// line more in front; the short one leaves out the last move.
const std::string sModel = "%\r\nG90 G80 G40\r\nG49\r\nG17\r\nG54 G92 X0. Y0. Z0.\r\n"
                           "S1000 M03\r\nG00 Z2.\r\nG01 Z-1. F100\r\nX20.\r\nY10.\r\nX0.\r\n"
                           "Y0.\r\nG00 Z50.\r\nM05\r\nM30\r\n%\r\n";

// Changes the first match only, so "%\r\n" hits the opening % and not the closing one. sFrom must
// occur in the text: otherwise find gives npos and replace throws.
std::string Replaced(std::string sText, const std::string& sFrom, const std::string& sTo) {
    sText.replace(sText.find(sFrom), sFrom.size(), sTo);
    return sText;
}

class CompareFilesTest : public testing::Test {
protected:
    CompareFilesTest() {
        cFolder.WriteFile("model.nc", sModel);
        // The inner call adds the comment line, the outer one turns X0. into X0.02. The pattern
        // with the line break skips "X0. Y0. Z0." in the G54 line, where a space follows X0.
        // instead.
        cFolder.WriteFile("student.nc", Replaced(Replaced(sModel, "%\r\n", "%\r\n(STUDENT)\r\n"),
                                                 "X0.\r\nY0.", "X0.02\r\nY0."));
        cFolder.WriteFile("short.nc", Replaced(sModel, "G00 Z50.\r\n", ""));
    }

    std::optional<SPathComparison> Compare(const std::string& sFile1, const std::string& sFile2,
                                           const std::string& sTemplate = "") {
        // An empty name is handed on as empty and not turned into a path in the folder, so tests
        // can leave out a program or the template.
        return CompareFiles({sFile1.empty() ? "" : cFolder.PathOf(sFile1),
                             sFile2.empty() ? "" : cFolder.PathOf(sFile2),
                             sTemplate.empty() ? "" : cFolder.PathOf(sTemplate)},
                            cPlot, cMessages);
    }
    // The summary lines at the end of the message list.
    TLines Summary() const { return {SummaryStart(), cMessages.Lines().end()}; }
    // The messages from the line with the file's name up to the summary; the first file's
    // messages come before it.
    TLines MessagesAfterName(const std::string& sFile) const {
        const TLines& cLines = cMessages.Lines();
        // Only the second file's messages have a line with the path above them, so the first match
        // is right even when a file is compared with itself.
        const auto itName = std::find(cLines.begin(), cLines.end(), cFolder.PathOf(sFile));
        EXPECT_NE(itName, cLines.end());
        return {std::min(itName + 1, cLines.end()), SummaryStart()};
    }

    // Gives end() if there is no summary, and Summary is then empty.
    TLines::const_iterator SummaryStart() const {
        const TLines& cLines = cMessages.Lines();
        return std::find_if(cLines.begin(), cLines.end(),
                            [](const std::string& s) { return s.starts_with("Comparison: "); });
    }

    TScratchFolder cFolder{"varnet_compare_files"};
    TFakePlatform cPlatform;
    TGLPlot cPlot;
    TVectorMessageList cMessages;
};

TEST_F(CompareFilesTest, FileWithItselfAgreesAndListsItsMessagesTwice) {
    const auto sResult = Compare("model.nc", "model.nc");
    ASSERT_TRUE(sResult);
    EXPECT_TRUE(sResult->bAgree);
    const TLines cSecond = MessagesAfterName("model.nc");
    // Takes as many lines from the front as the second file has messages. The path expected
    // directly after them proves that the first file had no more than that.
    const TLines cFirst(cMessages.Lines().begin(),
                        cMessages.Lines().begin() + static_cast<std::ptrdiff_t>(cSecond.size()));
    ASSERT_FALSE(cFirst.empty());
    EXPECT_EQ(cFirst.front(), " Info about line 1: Program start found");
    EXPECT_EQ(cSecond, cFirst);
    EXPECT_EQ(cMessages.Line(static_cast<int>(cFirst.size())), cFolder.PathOf("model.nc"));
    // Feed: 3 down from Z2 to Z-1, then 20 + 10 + 20 + 10 round the square, 63 mm in all; at F100
    // that is 0.63 min, or 38 s. Rapid: 2 up from Z0 and 51 from Z-1 to Z50, 53 mm. The seven
    // moving lines are 7 to 13 of the model.
    EXPECT_EQ(Summary(),
              (TLines{"Comparison: model.nc drawn solid, model.nc dashed",
                      "model.nc: X 0.000 to 20.000, Y 0.000 to 10.000, Z -1.000 to 50.000",
                      "model.nc: 63.000 mm at feed in 0h 0m38s, 53.000 mm at rapid in 0h 0m 0s",
                      "model.nc: X 0.000 to 20.000, Y 0.000 to 10.000, Z -1.000 to 50.000",
                      "model.nc: 63.000 mm at feed in 0h 0m38s, 53.000 mm at rapid in 0h 0m 0s",
                      "The tool positions agree within 0.010 mm on all 7 lines that move the "
                      "tool"}));
}

TEST_F(CompareFilesTest, SecondPathStaysDashedAndTheAxesStandAtTheOrigin) {
    Compare("model.nc", "model.nc");
    EXPECT_EQ(LineStylesOf(cPlot), (std::vector<int>{0, 0, 1}));
    EXPECT_TRUE(cPlot.ShowAxes());
    EXPECT_FALSE(cPlot.AxesInCorner());
}

TEST_F(CompareFilesTest, DifferenceNamesTheFirstLinePairApart) {
    const auto sResult = Compare("model.nc", "student.nc");
    ASSERT_TRUE(sResult);
    EXPECT_FALSE(sResult->bAgree);
    EXPECT_EQ(Summary().back(), "The tool positions differ first at line 11 of model.nc "
                                "(X0.000 Y10.000 Z-1.000) and line 12 of student.nc "
                                "(X0.020 Y10.000 Z-1.000), 0.020 mm apart");
}

TEST_F(CompareFilesTest, PathThatStopsEarlyIsADifference) {
    const std::string sLast = "The tool positions differ: model.nc moves the tool at line 13 "
                              "(X0.000 Y0.000 Z50.000) after short.nc has stopped";
    for (const auto& [sFile1, sFile2] :
         {std::pair{"model.nc", "short.nc"}, std::pair{"short.nc", "model.nc"}}) {
        SCOPED_TRACE(sFile1);
        const auto sResult = Compare(sFile1, sFile2);
        ASSERT_TRUE(sResult);
        EXPECT_FALSE(sResult->bAgree);
        EXPECT_EQ(Summary().back(), sLast);
    }
}

TEST_F(CompareFilesTest, EmptyNameTouchesNothing) {
    // A record and a message are put in beforehand, so that a call which cleared either one before
    // looking at the names would be noticed.
    cPlot.GLDraw(1, 2, 3);
    cMessages.Add("kept");
    const std::int64_t iRecords = cPlot.GLEntities().Size();
    EXPECT_FALSE(Compare("model.nc", ""));
    EXPECT_FALSE(Compare("", "model.nc"));
    EXPECT_EQ(cPlot.GLEntities().Size(), iRecords);
    EXPECT_EQ(cMessages.Lines(), TLines{"kept"});
}

TEST_F(CompareFilesTest, TemplateIsDrawnInPurpleOverThePathsAndAMissingOneIsSkipped) {
    // The 3 counts the segments, not the points: four points follow, the first being the start.
    // The tab and the word "extra" show that other blanks and trailing text are accepted.
    cFolder.WriteFile("outline.dat", "3\r\n0 0 0\r\n20\t0 0 extra\r\n20 10 0\r\n0 10 0\r\n");
    Compare("model.nc", "model.nc", "outline.dat");
    const std::vector<SReplayedPrimitive> cPrimitives = PrimitivesOf(cPlot);
    ASSERT_GE(cPrimitives.size(), 3u);
    std::vector<GGLVertex> cTemplate;
    // The template is drawn last, so its three segments are the last three primitives; the end of
    // each is one of the points after the start.
    for (auto it = cPrimitives.end() - 3; it != cPrimitives.end(); ++it)
        cTemplate.push_back(it->cVertices.back());
    EXPECT_EQ(cTemplate, (std::vector<GGLVertex>{{20, 0, 0}, {20, 10, 0}, {0, 10, 0}}));
    const auto cBytes = cPlot.GLEntities().SpelledBytes();
    // Style 0 has to come before the colour because the second path left the dashed style on.
    const std::vector<std::uint8_t> cPurple =
        TListBuilder().Code("LS").Int(0).Code("C3").Double(0.5).Double(0).Double(0.5).Bytes();
    EXPECT_NE(std::search(cBytes.begin(), cBytes.end(), cPurple.begin(), cPurple.end()),
              cBytes.end());

    const std::int64_t iWithTemplate = cPlot.GLEntities().Size();
    Compare("model.nc", "model.nc", "missing.dat");
    // Fewer records than before also shows that each comparison starts the plot anew; added to the
    // old one, it could only have grown.
    EXPECT_LT(cPlot.GLEntities().Size(), iWithTemplate);
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

TEST_F(CompareFilesTest, FileThatCannotBeOpenedIsReportedByItsCheck) {
    const auto sResult = Compare("model.nc", "gone.nc");
    // Unlike an empty name, a file that cannot be opened still gives a result, with its check's
    // messages and a summary line, but never agreement.
    ASSERT_TRUE(sResult);
    EXPECT_FALSE(sResult->bAgree);
    EXPECT_FALSE(MessagesAfterName("gone.nc").empty());
    const TLines cSummary = Summary();
    EXPECT_NE(std::find(cSummary.begin(), cSummary.end(), "gone.nc: no tool path drawn"),
              cSummary.end());
}

TEST(SummarizePathTest, OneEndPerLineThatDrewFromTheGivenOffsetOn) {
    TGLPlot cPlot;
    cPlot.SetSourceLine(2);
    cPlot.GLDraw(-50, 0, 0); // before the path
    const std::int64_t iFrom = cPlot.GLEntities().Size();
    cPlot.GLDraw(1, 2, 3); // still line 2: no mark at iFrom
    cPlot.SetSourceLine(4);
    cPlot.GLColour(3);
    cPlot.SetSourceLine(5);
    cPlot.GLDraw(4, -2, 0);
    cPlot.GLDraw(6, 7, -1);
    const SPathSummary sPath = SummarizePath(cPlot, iFrom, {12, 3, 0.5, 0.1});
    ASSERT_TRUE(sPath.bDrawn);
    ASSERT_EQ(sPath.cLineEnds.size(), 2u);
    EXPECT_EQ(sPath.cLineEnds[0].iLine, 2);
    EXPECT_EQ(sPath.cLineEnds[0].sPosition, (GGLVertex{1, 2, 3}));
    EXPECT_EQ(sPath.cLineEnds[1].iLine, 5);
    EXPECT_EQ(sPath.cLineEnds[1].sPosition, (GGLVertex{6, 7, -1}));
    EXPECT_EQ(sPath.sMin, (GGLVertex{-50, -2, -1})); // the first segment starts before iFrom
    EXPECT_EQ(sPath.sMax, (GGLVertex{6, 7, 3}));
    EXPECT_EQ(sPath.sTotals.dFeedDistance, 12);
    // From the end of the records there is nothing left to draw, and the summary must say so.
    EXPECT_FALSE(SummarizePath(cPlot, cPlot.GLEntities().Size(), {}).bDrawn);
}

} // namespace
