#include "plot/template_points.h"

#include "fake_platform.h"
#include "plot_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TPoints = std::vector<GGLVertex>;

TPoints PointsOf(const std::string& sText) {
    TMemoryStream cText(sText);
    bool bOk = false;
    TSequStream cSource(cText, "outline.dat", bOk);
    return ReadTemplatePoints(cSource);
}

struct STemplateCase {
    const char* sName;
    std::string sText;
    TPoints cPoints;
    std::vector<std::string> cBoxes;
};

TEST(TemplatePointsTest, ReadsUpToNPlusOnePointsAndStopsAtTheFirstLineWithout) {
    const std::string sPastEnd = "TSequSource: Trying to read past end of data source outline.dat";
    const STemplateCase aCases[] = {
        {"N + 1 points, more ignored",
         "2\n1 2 3\n4\t5 6 seven\n-1.5 0 2.25\n9 9 9\n",
         {{1, 2, 3}, {4, 5, 6}, {-1.5, 0, 2.25}},
         {}},
        {"fewer lines than announced",
         "5\r\n1 2 3\r\n4 5 6\r\n",
         {{1, 2, 3}, {4, 5, 6}},
         {sPastEnd}},
        {"a line that is no point", "3\n1 2 3\nX10 Y5\n4 5 6\n", {{1, 2, 3}}, {}},
        {"a line of two numbers",
         "3\n1 2 3\n4 5\n7 8 9\n",
         {{1, 2, 3}},
         {"Trying to read float past end of string"}},
        {"N at the top of the int range", "2147483647\n1 2 3\n", {{1, 2, 3}}, {sPastEnd}},
        {"negative N", "-1\n1 2 3\n", {}, {}},
        {"single precision", "0\n0.1 0 0\n", {{double(0.1f), 0, 0}}, {}},
    };
    for (const STemplateCase& sCase : aCases) {
        SCOPED_TRACE(sCase.sName);
        TFakePlatform cPlatform;
        EXPECT_EQ(PointsOf(sCase.sText), sCase.cPoints);
        EXPECT_EQ(cPlatform.Texts(), sCase.cBoxes);
    }
}

TEST(TemplatePointsTest, DrawnSolidInPurpleAsAMoveAndLines) {
    TGLPlot cPlot;
    cPlot.GLLineStyle(2);
    const auto iBefore = static_cast<std::size_t>(cPlot.GLEntities().Size());
    DrawTemplate(cPlot, {{0, 0, 0}, {20, 0, 0}, {20, 10, 1}, {0, 10, 0}});
    const auto cBytes = cPlot.GLEntities().SpelledBytes();
    const std::vector<std::uint8_t> cDrawn(cBytes.begin() + static_cast<std::ptrdiff_t>(iBefore),
                                           cBytes.end());
    EXPECT_EQ(cDrawn, TListBuilder()
                          .Code("LS")
                          .Int(0)
                          .Code("C3")
                          .Double(0.5)
                          .Double(0)
                          .Double(0.5)
                          .Code("LI")
                          .Vertex(0, 0, 0)
                          .Vertex(20, 0, 0)
                          .Code("LI")
                          .Vertex(20, 0, 0)
                          .Vertex(20, 10, 1)
                          .Code("LI")
                          .Vertex(20, 10, 1)
                          .Vertex(0, 10, 0)
                          .Bytes());
}

} // namespace
