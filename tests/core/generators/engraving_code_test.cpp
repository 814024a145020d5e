// The engraving's code as a user reads it: the cuts, plotted, are the strokes of the plot text
// of the same string at the same size and angle; letters of several strokes lift between them;
// characters outside the font draw nothing; "AB" comes out as the line and motion rules write
// it in both dialects; and the refusals of the settings check.
#include "generators/engraving.h"

#include "engine_run_support.h"
#include "plot/gl_plot.h"
#include "plot/svg_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr double kMicrometre = 0.001;
// The plot keeps single precision; a point within a micrometre stays within this.
constexpr double kPointTolerance = kMicrometre + 1e-5;

TCAMEngraving Lettering(const std::string& sText, double dAngle = 0,
                        std::int32_t iJustification = kJustifyLeft) {
    TCAMEngraving cEngraving;
    cEngraving.AddLine();
    EngraveLine& sLine = cEngraving.Line(1);
    sLine.Text = sText;
    sLine.Angle = dAngle;
    sLine.Justification = iJustification;
    sLine.XRef = 40;
    sLine.YRef = 25;
    return cEngraving;
}

// The engraving generated on a machine that is set up, with a feed of 300 mm/min.
SGenerated Engrave(TCAMEngraving& cEngraving, int iType = kMeldas) {
    TEngineRig cRig(iType, true);
    Prepare(cRig);
    int iLine = 0;
    OnOwnLine(cRig.cEngine, iLine, [&] { cRig.cEngine.AddFeedRate(300, iLine); });
    cRig.SkipWritten();
    cRig.cPlot.GLClear();
    int iErrors = 0;
    cEngraving.GenerateCode(cRig.cEngine, iLine, iErrors);
    return TakeGenerated(cRig);
}

bool SamePoint(const GGLVertex& sA, const GGLVertex& sB) {
    return std::abs(sA.x - sB.x) <= kPointTolerance && std::abs(sA.y - sB.y) <= kPointTolerance;
}

bool HasLength(const SDrawnLine& sLine) {
    return std::hypot(sLine.sTo.x - sLine.sFrom.x, sLine.sTo.y - sLine.sFrom.y) > kMicrometre;
}

// The cuts of the program's plot: feed lines across the cutting depth.
std::vector<SDrawnLine> Cuts(const std::vector<SDrawnLine>& cDrawn, double dZCut) {
    std::vector<SDrawnLine> cCuts;
    std::copy_if(cDrawn.begin(), cDrawn.end(), std::back_inserter(cCuts),
                 [&](const SDrawnLine& sLine) {
                     return std::abs(sLine.sFrom.z - dZCut) < 1e-6 &&
                            std::abs(sLine.sTo.z - dZCut) < 1e-6 && HasLength(sLine);
                 });
    return cCuts;
}

// The same string as a plot text from the line's start point.
std::vector<SDrawnLine> PlotText(const EngraveLine& sLine) {
    const SEngraveLayout sLayout = LayOutLine(sLine);
    TGLPlot cPlot;
    cPlot.GLMove(sLayout.sStart.x, sLayout.sStart.y, 0);
    cPlot.GLText(0, 0, 0, 0, sLine.Angle, sLine.Size, sLine.Text);
    std::vector<SDrawnLine> cDrawn = DrawnLines(cPlot);
    std::erase_if(cDrawn, [](const SDrawnLine& sDrawn) { return !HasLength(sDrawn); });
    return cDrawn;
}

TEST(EngravingCodeTest, CutsAreThePlotTextOfTheStringForEveryJustificationAndAngle) {
    struct SCase {
        const char* pText;
        std::int32_t iJustification;
        double dAngle;
    };
    for (const SCase& sCase : {
             SCase{"AB", kJustifyLeft, 0},
             SCase{"AB", kJustifyRight, 0},
             SCase{"AB", kJustifyCentred, 0},
             SCase{"Varnet 2026", kJustifyLeft, 90},
             SCase{"Varnet 2026", kJustifyRight, 30},
             SCase{"Varnet 2026", kJustifyCentred, -45},
             SCase{"%8A$U2$N$Gab", kJustifyCentred, 200},
             SCase{"x$D1$N", kJustifyRight, 360},
         }) {
        SCOPED_TRACE(std::string(sCase.pText) + " " + std::to_string(sCase.iJustification) + " " +
                     std::to_string(sCase.dAngle));
        TFakePlatform cPlatform;
        TCAMEngraving cEngraving = Lettering(sCase.pText, sCase.dAngle, sCase.iJustification);
        const SGenerated sRun = Engrave(cEngraving);
        EXPECT_EQ(sRun.cMessages, TLines{});
        const std::vector<SDrawnLine> cCuts = Cuts(sRun.cDrawn, cEngraving.Line(1).ZCutting);
        const std::vector<SDrawnLine> cText = PlotText(cEngraving.Line(1));
        ASSERT_EQ(cCuts.size(), cText.size());
        ASSERT_FALSE(cText.empty());
        for (std::size_t i = 0; i < cText.size(); ++i) {
            EXPECT_TRUE(SamePoint(cCuts[i].sFrom, cText[i].sFrom)) << "stroke " << i;
            EXPECT_TRUE(SamePoint(cCuts[i].sTo, cText[i].sTo)) << "stroke " << i;
        }
    }
}

struct SSvgLine {
    int iX1, iY1, iX2, iY2;
};

// The segments of the line and polyline elements, in document order, those of no length left
// out.
std::vector<SSvgLine> SvgLines(const std::string& sDocument) {
    static const std::regex cElement(
        R"re(<line x1="(-?\d+)" y1="(-?\d+)" x2="(-?\d+)" y2="(-?\d+)"|<polyline points="([^"]*)")re");
    static const std::regex cPoint(R"re((-?\d+),(-?\d+))re");
    std::vector<SSvgLine> cLines;
    const auto fnAdd = [&](const SSvgLine& sLine) {
        if (sLine.iX1 != sLine.iX2 || sLine.iY1 != sLine.iY2)
            cLines.push_back(sLine);
    };
    for (auto it = std::sregex_iterator(sDocument.begin(), sDocument.end(), cElement);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& cMatch = *it;
        if (!cMatch[5].matched) {
            fnAdd({std::stoi(cMatch[1]), std::stoi(cMatch[2]), std::stoi(cMatch[3]),
                   std::stoi(cMatch[4])});
            continue;
        }
        const std::string sPoints = cMatch[5];
        std::vector<std::pair<int, int>> cPoints;
        for (auto itPoint = std::sregex_iterator(sPoints.begin(), sPoints.end(), cPoint);
             itPoint != std::sregex_iterator(); ++itPoint)
            cPoints.emplace_back(std::stoi((*itPoint)[1]), std::stoi((*itPoint)[2]));
        for (std::size_t i = 1; i < cPoints.size(); ++i)
            fnAdd(
                {cPoints[i - 1].first, cPoints[i - 1].second, cPoints[i].first, cPoints[i].second});
    }
    return cLines;
}

bool Near(const SSvgLine& sA, const SSvgLine& sB) {
    return std::abs(sA.iX1 - sB.iX1) <= 1 && std::abs(sA.iY1 - sB.iY1) <= 1 &&
           std::abs(sA.iX2 - sB.iX2) <= 1 && std::abs(sA.iY2 - sB.iY2) <= 1;
}

// The pictures a user sees: the program's plot and the plot text, both through the SVG sink
// from one view fitted to the text at about 2 micrometres a pixel. Every stroke of the text is
// a line of the program's picture, in the same order, the rapids between them aside.
TEST(EngravingCodeTest, PictureOfTheProgramHoldsThePictureOfThePlotText) {
    for (const auto& [pText, dAngle] :
         std::vector<std::pair<const char*, double>>{{"AB", 0}, {"Varnet 2026", 30}}) {
        SCOPED_TRACE(pText);
        TFakePlatform cPlatform;
        TCAMEngraving cEngraving = Lettering(pText, dAngle, kJustifyCentred);
        TEngineRig cRig(kMeldas, true);
        Prepare(cRig);
        int iLine = 0;
        int iErrors = 0;
        OnOwnLine(cRig.cEngine, iLine, [&] { cRig.cEngine.AddFeedRate(300, iLine); });
        cRig.cPlot.GLClear();
        cEngraving.GenerateCode(cRig.cEngine, iLine, iErrors);

        const EngraveLine& sLine = cEngraving.Line(1);
        const SEngraveLayout sLayout = LayOutLine(sLine);
        TGLPlot cText;
        cText.GLMove(sLayout.sStart.x, sLayout.sStart.y, sLine.ZCutting);
        cText.GLText(0, 0, 0, 0, sLine.Angle, sLine.Size, sLine.Text);
        // The axis triad is not the text.
        cText.GLAxes(false, false);
        cRig.cPlot.GLAxes(false, false);
        SViewTransform sView;
        sView.SetPixelRect(0, 0, 40000, 40000);
        for (const SDrawnLine& sDrawn : DrawnLines(cText))
            sView.RegisterPoints(std::vector<SPoint3>{sDrawn.sFrom, sDrawn.sTo});
        sView.FitExtents();

        const std::vector<SSvgLine> cTextLines =
            SvgLines(RenderPlotSvg(cText, sView, ESvgForm::Picture));
        const std::vector<SSvgLine> cProgramLines =
            SvgLines(RenderPlotSvg(cRig.cPlot, sView, ESvgForm::Picture));
        ASSERT_GT(cTextLines.size(), 10u);
        std::size_t iFound = 0;
        for (const SSvgLine& sProgramLine : cProgramLines)
            if (iFound < cTextLines.size() && Near(sProgramLine, cTextLines[iFound]))
                ++iFound;
        EXPECT_EQ(iFound, cTextLines.size());
    }
}

TEST(EngravingCodeTest, JustificationPlacesTheStartBeforeTheReferencePoint) {
    struct SCase {
        std::int32_t iJustification;
        double dAngle;
        SPoint2 sStart;
    };
    // "AB" at size 10 advances 0.04 x 10 x (22 + 21) = 17.2 mm.
    for (const SCase& sCase :
         {SCase{kJustifyLeft, 0, {40, 25}}, SCase{kJustifyRight, 0, {22.8, 25}},
          SCase{kJustifyCentred, 0, {31.4, 25}}, SCase{kJustifyRight, 90, {40, 7.8}},
          SCase{kJustifyCentred, 180, {48.6, 25}}}) {
        const SEngraveLayout sLayout =
            LayOutLine(Lettering("AB", sCase.dAngle, sCase.iJustification).Line(1));
        EXPECT_NEAR(sLayout.sStart.x, sCase.sStart.x, 1e-9);
        EXPECT_NEAR(sLayout.sStart.y, sCase.sStart.y, 1e-9);
    }
}

// Each pen-down run of a letter is cut on its own: a lift to the traverse height, a rapid to
// the run's start and one plunge, then the strokes at the cutting depth. "8" is one run in
// this font; with "A" behind it, it is a letter of the line like any other.
TEST(EngravingCodeTest, LettersOfSeveralStrokesLiftBetweenThem) {
    for (const char* pText : {"A", "%", "8A"}) {
        SCOPED_TRACE(pText);
        TFakePlatform cPlatform;
        TCAMEngraving cEngraving = Lettering(pText);
        const SGenerated sRun = Engrave(cEngraving);
        int iRuns = 0;
        bool bDown = false;
        for (const SLineTextDat& sStroke : GenLineText(pText, 10, {1, 0, 0}, {0, 1, 0})) {
            iRuns += sStroke.cPen == kStrokeDraw && !bDown ? 1 : 0;
            bDown = sStroke.cPen == kStrokeDraw;
        }
        EXPECT_GT(iRuns, 1);
        if (std::string(pText) == "A") {
            EXPECT_EQ(iRuns, 2); // the two legs, then the bar
        }
        int iPlunges = 0;
        int iZ = 300000;
        for (std::size_t i = 0; i < sRun.cMoves.size(); ++i) {
            const SMove& sMove = sRun.cMoves[i];
            const int iTo = sMove.cEnd[kAxisZ];
            if (sMove.eKind == EMoveKind::Linear && iTo == -500 && iZ != -500) {
                ++iPlunges;
                // Straight down from the traverse height, reached by rapids.
                ASSERT_GT(i, 0u);
                EXPECT_EQ(sRun.cMoves[i - 1].eKind, EMoveKind::Rapid);
                EXPECT_EQ(sRun.cMoves[i - 1].cEnd[kAxisZ], 10000);
                EXPECT_EQ(sRun.cMoves[i - 1].cEnd[kAxisX], sMove.cEnd[kAxisX]);
                EXPECT_EQ(sRun.cMoves[i - 1].cEnd[kAxisY], sMove.cEnd[kAxisY]);
            }
            // Every move at the cutting depth is a cut; the tool leaves it only by a rapid up.
            if (iZ == -500 && iTo != -500) {
                EXPECT_EQ(sMove.eKind, EMoveKind::Rapid);
                EXPECT_EQ(iTo, 10000);
                EXPECT_EQ(sMove.cEnd[kAxisX], sRun.cMoves[i - 1].cEnd[kAxisX]);
                EXPECT_EQ(sMove.cEnd[kAxisY], sRun.cMoves[i - 1].cEnd[kAxisY]);
            }
            if (iTo == -500) {
                EXPECT_EQ(sMove.eKind, EMoveKind::Linear);
            }
            iZ = iTo;
        }
        EXPECT_EQ(iPlunges, iRuns);
    }
}

// Characters without a glyph are skipped without advancing; a line of only such characters or
// blanks still has its block number and its rapid, and makes no plunge.
TEST(EngravingCodeTest, CharactersOutsideTheFontDrawNothing) {
    TFakePlatform cPlatform;
    TCAMEngraving cWith = Lettering("A\x14\x7f"
                                    "B");
    TCAMEngraving cWithout = Lettering("AB");
    EXPECT_EQ(Engrave(cWith).sText, Engrave(cWithout).sText);
    EXPECT_DOUBLE_EQ(GMESSAGWidth(10, "A\x14\x7f"
                                      "B"),
                     GMESSAGWidth(10, "AB"));

    for (const char* pText : {"\x14", "   "}) {
        SCOPED_TRACE(pText);
        TCAMEngraving cBlank = Lettering(pText);
        const SGenerated sRun = Engrave(cBlank);
        EXPECT_NE(sRun.sText.find("N1 \r\nG00 X40. Y25. Z10. S2000 \r\n"), std::string::npos);
        EXPECT_TRUE(std::none_of(sRun.cMoves.begin(), sRun.cMoves.end(), [](const SMove& sMove) {
            return sMove.eKind == EMoveKind::Linear;
        }));
    }
}

// Derived from the font's "A" and "B" at size 10 (a unit of 0.4 mm) at the origin: per stroke
// the lift, rapid and plunge rules, each word only where its axis changes, G00 and G01 repeated
// only after another motion code or a line without one.
TEST(EngravingCodeTest, AbInBothDialects) {
    TFakePlatform cPlatform;
    TCAMEngraving cEngraving;
    cEngraving.AddLine();
    cEngraving.Line(1).Text = "AB";

    const std::string sMeldas = CrLfLines({
        "G00 Z300. ",      "N1 ",
        "G00 Z10. S2000 ", "G01 Z-0.5 ",
        "    X3.2 Y8.4 ",  "    X6.4 Y0. ",
        "G00 Z10. ",       "    X1.2 Y2.8 ",
        "G01 Z-0.5 ",      "    X5.2 ",
        "G00 Z10. ",       "    X8.8 Y0. ",
        "G01 Z-0.5 ",      "    Y8.4 ",
        "    X12.4 ",      "    X13.6 Y8. ",
        "    X14. Y7.6 ",  "    X14.4 Y6.8 ",
        "    Y6. ",        "    X14. Y5.2 ",
        "    X13.6 Y4.8 ", "    X12.4 Y4.4 ",
        "G00 Z10. ",       "    X8.8 ",
        "G01 Z-0.5 ",      "    X12.4 ",
        "    X13.6 Y4. ",  "    X14. Y3.6 ",
        "    X14.4 Y2.8 ", "    Y1.6 ",
        "    X14. Y0.8 ",  "    X13.6 Y0.4 ",
        "    X12.4 Y0. ",  "    X8.8 ",
        "G00 Z10. ",       "    X17.2 Z300. ",
    });
    const SGenerated sMeldasRun = Engrave(cEngraving, kMeldas);
    EXPECT_EQ(sMeldasRun.sText, sMeldas);
    EXPECT_EQ(sMeldasRun.cMessages, TLines{});

    // Mark Century: fixed digits without trailing zeros, Z negated, numbered lines ending in
    // "$", no spindle speed word; the block number 1 restarts the numbering. A whole-line move
    // takes its number even where it moves nothing, so the rapid to where the tool already
    // stands before the first plunge is the line "N3 $".
    std::vector<std::string> cMarkCentury = {
        "G00 Z-03 $",
        "N1 $",
        "N2 G00 Z-001 $",
        "N3 $",
        "N4 G01 Z00005 $",
        "N5     X00032 Y00084 $",
        "N6     X00064 Y0 $",
        "N7 G00 Z-001 $",
        "N8     X00012 Y00028 $",
        "N9 G01 Z00005 $",
        "N10     X00052 $",
        "N11 G00 Z-001 $",
        "N12     X00088 Y0 $",
        "N13 G01 Z00005 $",
        "N14     Y00084 $",
        "N15     X00124 $",
        "N16     X00136 Y0008 $",
        "N17     X0014 Y00076 $",
        "N18     X00144 Y00068 $",
        "N19     Y0006 $",
        "N20     X0014 Y00052 $",
        "N21     X00136 Y00048 $",
        "N22     X00124 Y00044 $",
        "N23 G00 Z-001 $",
        "N24     X00088 $",
        "N25 G01 Z00005 $",
        "N26     X00124 $",
        "N27     X00136 Y0004 $",
        "N28     X0014 Y00036 $",
        "N29     X00144 Y00028 $",
        "N30     Y00016 $",
        "N31     X0014 Y00008 $",
        "N32     X00136 Y00004 $",
        "N33     X00124 Y0 $",
        "N34     X00088 $",
        "N35 G00 Z-001 $",
        "N36     X00172 Z-03 $",
    };
    const SGenerated sMarkRun = Engrave(cEngraving, kMarkCentury);
    // The first line continues the numbers of the set-up before it.
    ASSERT_EQ(sMarkRun.sText.rfind("N", 0), 0u);
    const std::string sFirst = sMarkRun.sText.substr(0, sMarkRun.sText.find(' ') + 1);
    cMarkCentury[0] = sFirst + cMarkCentury[0];
    std::string sExpected;
    for (const std::string& sLine : cMarkCentury)
        sExpected += sLine + "\r\n";
    EXPECT_EQ(sMarkRun.sText, sExpected);
    EXPECT_EQ(sMarkRun.cMessages, TLines{});
}

// An engine that never saw a feed gets no feed word from the lettering: the first cut reports
// the missing feed once, as any program's would, and no negative feed is mentioned. Tool 0
// keeps the loaded tool; another tool is changed to on the line of the rapid.
TEST(EngravingCodeTest, UnsetFeedIsLeftAloneAndToolZeroKeepsTheLoadedTool) {
    TFakePlatform cPlatform;
    TEngineRig cRig(kMeldas, true);
    Prepare(cRig);
    int iLine = 0;
    OnOwnLine(cRig.cEngine, iLine, [&] { cRig.cEngine.AddToolChange(3, iLine); });
    cRig.SkipWritten();
    TCAMEngraving cEngraving = Lettering("HI");
    int iErrors = 0;
    cEngraving.GenerateCode(cRig.cEngine, iLine, iErrors);
    const SGenerated sRun = TakeGenerated(cRig);
    const std::string sLost = "Negative feed rate ignored.";
    EXPECT_TRUE(std::none_of(sRun.cMessages.begin(), sRun.cMessages.end(),
                             [&](const std::string& s) { return s.find(sLost) != s.npos; }));
    EXPECT_EQ(std::count_if(sRun.cMessages.begin(), sRun.cMessages.end(),
                            [](const std::string& s) {
                                return s.find("No feed rate set for interpolation.") != s.npos;
                            }),
              1);
    EXPECT_EQ(sRun.sText.find('T'), std::string::npos);
    EXPECT_EQ(cRig.cEngine.NCState().iTool, 3);

    cEngraving.Line(1).Tool = 2;
    cEngraving.GenerateCode(cRig.cEngine, iLine, iErrors);
    const SGenerated sChanged = TakeGenerated(cRig);
    // Y25 where the last line left it, and a rise again from where the change leaves the tool.
    EXPECT_EQ(sChanged.sText.rfind("N1 \r\nG00 X40. Z10. M06 T02 \r\n    Z10. \r\n", 0), 0u)
        << sChanged.sText;
    EXPECT_EQ(cRig.cEngine.NCState().iTool, 2);
}

TEST(EngravingCodeTest, SettingsCheckRefusesWhatCannotBeEngraved) {
    struct SCase {
        const char* pName;
        void (*fnSpoil)(TCAMEngraving&);
        const char* pMessage; // nullptr: passes
    };
    const SCase cCases[] = {
        {"two lines of text", [](TCAMEngraving&) {}, nullptr},
        {"empty lines are skipped",
         [](TCAMEngraving& c) {
             c.AddLine();
             c.Line(3).Size = 0;
         },
         nullptr},
        {"no text at all",
         [](TCAMEngraving& c) {
             c.Line(1).Text.clear();
             c.Line(2).Text.clear();
         },
         "There is no text to engrave: every line is empty."},
        {"tool 0 and a magazine tool", [](TCAMEngraving& c) { c.Line(2).Tool = 3; },
         "Cannot use tool in spindle (tool no. 0) AND tools from tool magazine.\n Please revise "
         "tool selection"},
        {"size 0", [](TCAMEngraving& c) { c.Line(2).Size = 0; },
         "Line 2: the text size must be above 0."},
        {"negative size", [](TCAMEngraving& c) { c.Line(1).Size = -3; },
         "Line 1: the text size must be above 0."},
        {"angle 360 passes", [](TCAMEngraving& c) { c.Line(1).Angle = -360; }, nullptr},
        {"angle beyond 360", [](TCAMEngraving& c) { c.Line(1).Angle = 360.5; },
         "Line 1: the angle must lie between -360 and 360 degrees."},
        {"reference not a number", [](TCAMEngraving& c) { c.Line(2).XRef = std::nan(""); },
         "Line 2: the reference point and the heights must be numbers."},
        {"more than a million lines",
         [](TCAMEngraving& c) {
             while (c.Count() < kEngraveCapacity)
                 c.AddLine();
             for (EngraveLine& sLine : c.cLines)
                 sLine.Text = std::string(kLongestEngraveText, '8');
         },
         "The engraving would write more than 1000000 lines; engrave fewer or shorter lines."},
    };
    for (const SCase& sCase : cCases) {
        SCOPED_TRACE(sCase.pName);
        TFakePlatform cPlatform;
        TCAMEngraving cEngraving = Lettering("Varnet");
        cEngraving.AddLine();
        cEngraving.Line(2).Text = "2026";
        sCase.fnSpoil(cEngraving);
        int iErrors = 0;
        int iWarnings = 0;
        EXPECT_EQ(cEngraving.CheckSettings(iErrors, iWarnings, true), sCase.pMessage == nullptr);
        EXPECT_EQ(cPlatform.Texts(), sCase.pMessage ? std::vector<std::string>{sCase.pMessage}
                                                    : std::vector<std::string>{});
    }
}

// The main window's Apply: without an engine a program error; refused settings write nothing;
// otherwise the lines numbered on from the editor's, and the stock drawn when it is displayed.
TEST(EngravingCodeTest, ApplyClickNeedsAnEngineAndPassingSettings) {
    TFakePlatform cPlatform;
    TCAMEngraving cEngraving = Lettering("V");
    EXPECT_FALSE(cEngraving.ApplyClick(nullptr, nullptr));
    EXPECT_EQ(cPlatform.Texts(),
              std::vector<std::string>{"Program error in TEngraveFrm::ApplyClick"});

    TEngineRig cRig(kMeldas);
    Prepare(cRig);
    cPlatform.Reset();
    cEngraving.Line(1).Size = 0;
    EXPECT_FALSE(cEngraving.ApplyClick(&cRig.cEngine, nullptr));
    EXPECT_EQ(cRig.TakeOutput(), "");

    cEngraving.Line(1).Size = 10;
    cEngraving.iStartLineCount = 12;
    cEngraving.sDisplayStock = SStockSettings{};
    TGLPlot cStockPlot;
    EXPECT_TRUE(cEngraving.ApplyClick(&cRig.cEngine, &cStockPlot));
    // The first cut has no feed: its message names the line it stands on, the 6th after the
    // editor's 12 (the rise to the clear height, the block number, the rapid to the start, the
    // lift before the move to the top of the "V", the rapid there, the plunge).
    EXPECT_EQ(cRig.TakeMessages(),
              TLines{Error(18, "No feed rate set for interpolation.  Assuming F5000.")});
    EXPECT_EQ(DrawnLines(cStockPlot).size(), 12u);
}

} // namespace
