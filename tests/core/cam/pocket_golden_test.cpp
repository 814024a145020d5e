// Two small pockets written out in both dialects, each line worked out by hand from the path
// rules: a sharp-cornered pocket climbing, with a collapsed inner ring and the finishing ring,
// and a round-cornered one cut conventionally without a last cut.
#include "cam/pocket.h"

#include "engine_run_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TCAMPocket Pocket(double dX2, double dY2, double dZ2, double dCornerRadius, double dLastCut,
                  bool bClimb) {
    TCAMPocket cPocket;
    cPocket.dX2 = dX2;
    cPocket.dY2 = dY2;
    cPocket.dZ2 = dZ2;
    cPocket.dCornerRadius = dCornerRadius;
    cPocket.dStepDown = 3;
    cPocket.dStepOver = 4;
    cPocket.dRampDownAngle = 90;
    cPocket.dLastCutStepOver = dLastCut;
    cPocket.bClimbMilling = bClimb;
    cPocket.dCutterDiameter = 10;
    cPocket.dZTraverse = 10;
    cPocket.iSpindleSpeed = 1000;
    cPocket.iDownFeed = 100;
    cPocket.iAcrossFeed = 400;
    return cPocket;
}

// From a prepared machine at Z0 with S1000 running: up to the Z traverse, then the rings.
TEST(PocketGoldenTest, TwoPocketsInBothDialects) {
    struct SCase {
        const char* pName;
        int iType;
        TCAMPocket cPocket;
        std::string sOutput;
    };
    // 20 x 16 x 2, corner 0, last cut 0.5: one ring beside the inner one (kX = 1, kY = 1);
    // the inner ring, 4.5 in, is narrower than the cutter in Y and becomes the line Y8 from
    // X9.5 to X10.5; the ring 0.5 in, then the finishing ring on the walls; sharp corners
    // slow down 9 (5.5 on the finishing ring) before them.
    const TCAMPocket cSharp = Pocket(20, 16, -2, 0, 0.5, true);
    // 24 x 20 x 3, corner 6, no last cut: rings 4 and 0 in (kX = 2, kY = 1); the inner one's
    // corner of 2 is below the cutter radius and stays sharp, the outer one's of 6 is cut
    // clockwise on a radius of 1 at 400 x 1 / 6 = F66; the inner ring's second side starts
    // with a move to where the first one ended.
    const TCAMPocket cRound = Pocket(24, 20, -3, 6, 0, false);
    const SCase aCases[] = {
        {"Meldas sharp", kMeldas, cSharp,
         CrLfLines({"G00 Z10. ",       "    X9.5 Y8. ",   "    Z2. ",       "G01 Z-2. F100 ",
                    "    X10.5 ",      "    X14.5 Y5.5 ", "    Y8. F400 ",  "    Y10.5 F100 ",
                    "    X9.5 F400 ",  "    X5.5 F100 ",  "    Y8. F400 ",  "    Y5.5 F100 ",
                    "    X10.5 F400 ", "    X14.5 F100 ", "    X15. Y5. ",  "    Y10.5 F400 ",
                    "    Y11. F100 ",  "    X5.5 F400 ",  "    X5. F100 ",  "    Y5.5 F400 ",
                    "    Y5. F100 ",   "    X14.5 F400 ", "    X15. F100 ", "G00 Z10. "})},
        {"Meldas round", kMeldas, cRound, CrLfLines({"G00 Z10. ",      "    X9. Y11. ",
                                                     "    Z2. ",       "G01 Z-3. F100 ",
                                                     "    X15. ",      "    Y10. F400 ",
                                                     "    Y9. F100 ",  "    X12. F400 ",
                                                     "    X9. F100 ",  "    Y10. F400 ",
                                                     "    Y11. F100 ", "    X6. Y15. ",
                                                     "    X18. F400 ", "G02 X19. Y14. J-1. F66 ",
                                                     "G01 Y6. F400 ",  "G02 X18. Y5. I-1. F66 ",
                                                     "G01 X6. F400 ",  "G02 X5. Y6. J1. F66 ",
                                                     "G01 Y14. F400 ", "G02 X6. Y15. I1. F66 ",
                                                     "G00 Z10. "})},
        {"MarkCentury sharp", kMarkCentury, cSharp,
         CrLfLines({"N6 G00 Z-001 $",       "N7     X00095 Y0008 $", "N8     Z-0002 $",
                    "N9 G01 Z0002 F01 $",   "N10     X00105 $",      "N11     X00145 Y00055 $",
                    "N12     Y0008 F04 $",  "N13     Y00105 F01 $",  "N14     X00095 F04 $",
                    "N15     X00055 F01 $", "N16     Y0008 F04 $",   "N17     Y00055 F01 $",
                    "N18     X00105 F04 $", "N19     X00145 F01 $",  "N20     X0015 Y0005 $",
                    "N21     Y00105 F04 $", "N22     Y0011 F01 $",   "N23     X00055 F04 $",
                    "N24     X0005 F01 $",  "N25     Y00055 F04 $",  "N26     Y0005 F01 $",
                    "N27     X00145 F04 $", "N28     X0015 F01 $",   "N29 G00 Z-001 $"})},
        {"MarkCentury round", kMarkCentury, cRound,
         CrLfLines({"N6 G00 Z-001 $",
                    "N7     X0009 Y0011 $",
                    "N8     Z-0002 $",
                    "N9 G01 Z0003 F01 $",
                    "N10     X0015 $",
                    "N11     $",
                    "N12     Y001 F04 $",
                    "N13     Y0009 F01 $",
                    "N14     X0012 F04 $",
                    "N15     X0009 F01 $",
                    "N16     Y001 F04 $",
                    "N17     Y0011 F01 $",
                    "N18     X0006 Y0015 $",
                    "N19     X0018 F04 $",
                    "N20 G02 X0019 Y0014 J0001 F0066 $",
                    "N21 G01 Y0006 F04 $",
                    "N22 G02 X0018 Y0005 I0001 F0066 $",
                    "N23 G01 X0006 F04 $",
                    "N24 G02 X0005 Y0006 J0001 F0066 $",
                    "N25 G01 Y0014 F04 $",
                    "N26 G02 X0006 Y0015 I0001 F0066 $",
                    "N27 G00 Z-001 $"})},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        TEngineRig cRig(sCase.iType);
        Prepare(cRig);
        int iLine = 0;
        int iErrors = 0;
        TCAMPocket cPocket = sCase.cPocket;
        EXPECT_TRUE(cPocket.GenerateCode(cRig.cEngine, iLine, iErrors));
        EXPECT_EQ(cRig.TakeOutput(), sCase.sOutput);
        EXPECT_EQ(cRig.TakeMessages(), TLines{});
        EXPECT_EQ(iErrors, 0);
    }
}

} // namespace
