/*
 * Runs the engine's longer sequences, which are the program header, the program footer and
 * SetNCState, and compares the text and messages they produce. A test builds a rig for one
 * dialect, lets the engine write, then takes output and messages from the rig. Where a header is
 * only preparation, SkipWritten follows, so the expected text starts at the next command.
 * Coordinates are thousandths: 300000 is Z300. in Meldas.
 */
#include "engine_test_rig.h"
#include "message_text.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineSequencesTest, DefaultHeaderInEachDialect) {
    struct SCase {
        int iType;
        std::string sOutput;
        // Mark Century ends at 5 despite six blocks, because turning the spindle on writes two
        // blocks, N5 and N6, under one line number.
        int iLastLine;
    };
    const SCase aCases[] = {
        {kMeldas,
         CrLfLines({"O100000 (NC_UTIL OUTPUT)", "G90 G80 G40 ", "G49 ", "G17 ",
                    "G54 G92 X0. Y0. Z0. B0. ", "G00 Z300. ", "M08 F300 ", "M03 S1000 ", "N1 "}),
         9},
        {kMarkCentury,
         CrLfLines({"N1 G92 X0 Y0 Z0 $NC_UTIL OUTPUT", "N2 G90 $", "N3 G17 $", "N4 G00 Z-03 $",
                    "N5 M09 $", "N6 M06 $"}),
         5},
    };
    for (const SCase& sCase : aCases) {
        TEngineRig cRig(sCase.iType, false, false);
        // A leftover value the header must discard: counting restarts instead of going on from 40.
        int iLine = 40;
        EXPECT_TRUE(cRig.cEngine.AddDefaultHeader(iLine));
        EXPECT_EQ(cRig.TakeOutput(), sCase.sOutput);
        EXPECT_TRUE(cRig.TakeMessages().empty());
        EXPECT_EQ(iLine, sCase.iLastLine);
    }
}

TEST(EngineSequencesTest, HeaderLeavesOutWhatIsNotAsked) {
    TEngineRig cRig(kMeldas);
    int iLine = 0;
    int iErrors = 5;
    // Starting above the clearance height, a tool, no speed, no feed, an unknown plane.
    EXPECT_FALSE(cRig.cEngine.AddHeader(iLine, iErrors, 123456, "PART", 10000, 0, 400000, 0, 300000,
                                        3, 0, 0, "AB"));
    // Z400 exceeds the clearance of 300, so no G00 line appears. The unknown plane still yields
    // G17.
    EXPECT_EQ(cRig.TakeOutput(),
              CrLfLines({"O123456 (PART)", "G90 G80 G40 ", "G49 ", "G17 ",
                         "G54 G92 X10. Y0. Z400. B0. ", "M06 T03 ", "M08 ", "N1 "}));
    EXPECT_EQ(cRig.TakeMessages(), std::vector<std::string>{Error(
                                       4, "Incorrect Contouring Plane parameter for Header : AB")});
    // The header resets the count from 5, and the plane error does not raise it.
    EXPECT_EQ(iErrors, 0);
    EXPECT_EQ(cRig.cEngine.NCState().iTool, 3);
}

TEST(EngineSequencesTest, FooterReturnsToTheStartAndEnds) {
    struct SCase {
        int iType;
        std::string sOutput;
    };
    // The way back rises to 300, crosses to X0 Y0 and only then descends. Mark Century pads to
    // seven digits, drops trailing zeros and flips the sign of Z: 20000 becomes 0020000, then
    // X002.
    const SCase aCases[] = {
        {kMeldas, CrLfLines({"G01 X20. Y10. Z5. F200 ", "N9900 ", "M09 ", "M05 ", "G00 Z300. ",
                             "    X0. Y0. ", "    Z0. ", "M30 "})},
        {kMarkCentury,
         CrLfLines({"N7 G01 X002 Y001 Z-0005 F02 $", "N9901 M07 $", "N9902 G00 Z-03 $",
                    "N9903     X0 Y0 $", "N9904     Z0 $", "N9905 M30 $"})},
    };
    for (const SCase& sCase : aCases) {
        TEngineRig cRig(sCase.iType, false, false);
        int iLine = 0;
        int iErrors = 0;
        cRig.cEngine.AddDefaultHeader(iLine);
        cRig.SkipWritten();
        cRig.cEngine.AddLinear(20000, 10000, 5000, cRig.Blank(), 200, iLine, iErrors);
        EXPECT_TRUE(cRig.cEngine.AddProgramFooter(iLine, 300000));
        EXPECT_EQ(cRig.TakeOutput(), sCase.sOutput);
        EXPECT_TRUE(cRig.TakeMessages().empty());
        EXPECT_TRUE(cRig.cEngine.NCState().bRewound);
    }
}

TEST(EngineSequencesTest, FooterUndoesToolAndCompensationAboveTheWork) {
    TEngineRig cRig(kMeldas);
    int iLine = 0;
    int iErrors = 0;
    TACheckAndOutput& cEngine = cRig.cEngine;
    const int iBlank = cRig.Blank();
    cEngine.AddHeader(iLine, iErrors, 100000, "P", 0, 0, 50000, 0, 100000, 4, 1200, 150, "XY");
    cRig.SkipWritten();
    // Starting from a copy of the current state limits SetNCState to the two fields changed below.
    NCStateStruct sTarget = cEngine.NCState();
    sTarget.iDiamComp = 2;
    sTarget.iLengthComp = 4;
    EXPECT_TRUE(cEngine.SetNCState(sTarget, 100000, iLine, iErrors));
    cEngine.AddLinear(30000, iBlank, -2000, iBlank, iBlank, iLine, iErrors);
    EXPECT_TRUE(cEngine.AddProgramFooter(iLine, 80000));
    // Tool 1 returns after the rise to 80. Z80. is repeated once G49 has cancelled the length
    // compensation.
    EXPECT_EQ(cRig.TakeOutput(), CrLfLines({"G41 D02 ", "G43 Z100. H04 ", "G01 X30. Z-2. ",
                                            "N9900 ", "M09 ", "M05 ", "G00 Z80. ", "M06 T01 ",
                                            "G40 ", "G49 ", "G00 X0. Z80. ", "    Z50. ", "M30 "}));
    EXPECT_TRUE(cRig.TakeMessages().empty());
    EXPECT_EQ(iErrors, 0);
}

TEST(EngineSequencesTest, FooterWithoutAnOriginStaysWhereItIs) {
    TEngineRig cRig(kMeldas);
    int iLine = 0;
    TMemoryStream cOther;
    // No header has run, so there is no start position to return to and no move is written. Both
    // compensations are still unknown, hence G40 and G49 with a warning each.
    EXPECT_TRUE(cRig.cEngine.AddProgramFooter(iLine, 300000, &cOther));
    EXPECT_EQ(cRig.TakeOutput(), "");
    EXPECT_EQ(cOther.Text(), CrLfLines({"N9900 ", "G40 ", "G49 ", "M30 "}));
    EXPECT_EQ(cRig.TakeMessages(),
              (std::vector<std::string>{Warning(2, "Diam. comp. not off at end of program."),
                                        Warning(2, "Length comp. not off at end of program.")}));
}

TEST(EngineSequencesTest, SetNCStateRetractsBeforeATool) {
    TEngineRig cRig(kMarkCentury);
    int iLine = 0;
    int iErrors = 0;
    TACheckAndOutput& cEngine = cRig.cEngine;
    cEngine.AddDefaultHeader(iLine);
    cEngine.AddLinear(cRig.Blank(), cRig.Blank(), 10000, cRig.Blank(), 100, iLine, iErrors);
    cRig.SkipWritten();
    NCStateStruct sTarget = cEngine.NCState();
    // The header left the spindle running, so this change first lifts the tool from 10 to 200. The
    // target's own Z of 10 is not restored.
    sTarget.iSpindleDirection = -1;
    EXPECT_TRUE(cEngine.SetNCState(sTarget, 200000, iLine, iErrors));
    EXPECT_EQ(cRig.TakeOutput(), CrLfLines({"N8 G00 Z-02 $", "N9 M08 $", "N10 M06 $"}));
    EXPECT_TRUE(cRig.TakeMessages().empty());
}

} // namespace
