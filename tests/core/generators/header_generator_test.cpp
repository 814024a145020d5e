/*
 * Checks the binary record that stores a SetUpStruct, and the program text and moves generated
 * from one. The record tests compare WriteHeaderRecord with bytes built by hand and feed whole,
 * cut and corrupt bytes to ReadHeaderRecord. The code tests run the header and footer generators
 * on an engine set to Meldas or Mark Century and look at text, messages, moves and drawn lines.
 * Settings are in millimetres, the engine's moves in whole micrometres.
 */
#include "generators/header_generator.h"

#include "engine_run_support.h"
#include "plot_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TMemoryStream StreamOf(const std::vector<std::uint8_t>& cBytes) {
    return TMemoryStream(
        std::string_view(reinterpret_cast<const char*>(cBytes.data()), cBytes.size()));
}

std::vector<std::uint8_t> BytesOf(const TMemoryStream& cStream) {
    return {cStream.Bytes().begin(), cStream.Bytes().end()};
}

// Layout: five 4-byte integers (program number, tool, spindle speed, feed rate, plane), five
// 8-byte doubles (safe Z, X, Y, Z, B), then the description's length, its characters and a flag.
// Nothing in front tells one layout from another, so a change of order or size would make stored
// records read wrongly.
TListBuilder DefaultRecord() {
    TListBuilder cRecord;
    cRecord.Int(100000).Int(0).Int(1000).Int(300).Int(0);
    cRecord.Double(300).Double(0).Double(0).Double(0).Double(0);
    cRecord.Int(7).Text("UNNAMED").Flag(false);
    return cRecord;
}

// A part program's header: every field away from its default.
SetUpStruct PartHeader() {
    SetUpStruct sSetUp;
    sSetUp.iProgramNumber = 12345678;
    sSetUp.sDescription = "PART 7";
    sSetUp.iTool = 3;
    sSetUp.iSpindleSpeed = 2000;
    sSetUp.iFeedRate = 150;
    sSetUp.iPlane = 2; // ZX
    sSetUp.dSafeZ = 50.001;
    sSetUp.dX = 10.5;
    sSetUp.dY = -20;
    sSetUp.dZ = 5;
    return sSetUp;
}

TEST(HeaderRecordTest, WritesTheFieldsWithoutAVersion) {
    TMemoryStream cStream;
    WriteHeaderRecord(cStream, SetUpStruct{});
    EXPECT_EQ(BytesOf(cStream), DefaultRecord().Bytes());

    TMemoryStream cPart;
    WriteHeaderRecord(cPart, PartHeader());
    TListBuilder cExpected;
    cExpected.Int(12345678).Int(3).Int(2000).Int(150).Int(2);
    cExpected.Double(50.001).Double(10.5).Double(-20).Double(5).Double(0);
    cExpected.Int(6).Text("PART 7").Flag(false);
    EXPECT_EQ(BytesOf(cPart), cExpected.Bytes());

    cPart.Seek(0);
    SetUpStruct sRead;
    EXPECT_TRUE(ReadHeaderRecord(cPart, sRead));
    EXPECT_EQ(sRead, PartHeader());
}

// Cut anywhere, a record keeps the fields it does not reach; a description longer than the
// bytes left, or of a negative length, is not read.
TEST(HeaderRecordTest, AShortOrCorruptRecordKeepsWhatItDoesNotReach) {
    const std::vector<std::uint8_t> cFull = DefaultRecord().Bytes();
    for (std::size_t iLength = 0; iLength < cFull.size(); ++iLength) {
        SCOPED_TRACE(iLength);
        TMemoryStream cStream =
            StreamOf(std::vector<std::uint8_t>(cFull.begin(), cFull.begin() + iLength));
        SetUpStruct sSetUp = PartHeader();
        EXPECT_FALSE(ReadHeaderRecord(cStream, sSetUp));
        // The program number is complete after 4 bytes. X ends at byte 36: 20 bytes of integers, 8
        // of safe Z and 8 of X, so a cut at 35 keeps 10.5 and a cut at 36 gives 0.
        EXPECT_EQ(sSetUp.iProgramNumber, iLength >= 4 ? 100000 : 12345678);
        EXPECT_EQ(sSetUp.dX, iLength >= 36 ? 0.0 : 10.5);
        // Holds even when only the last byte is cut off: all seven letters are there, but the
        // description is taken only with the byte behind them.
        EXPECT_EQ(sSetUp.sDescription, "PART 7");
    }
    // Five letters and the flag follow the length, so 8 already asks for too much. The last value
    // is the smallest 32-bit integer, written as a subtraction because 2147483648 does not fit an
    // int.
    for (const std::int32_t iLength : {8, 1 << 30, -1, -2147483647 - 1}) {
        SCOPED_TRACE(iLength);
        TListBuilder cRecord;
        cRecord.Int(1).Int(0).Int(0).Int(0).Int(0);
        cRecord.Double(0).Double(0).Double(0).Double(0).Double(0);
        cRecord.Int(iLength).Text("SHORT").Flag(false);
        TMemoryStream cStream = StreamOf(cRecord.Bytes());
        SetUpStruct sSetUp;
        EXPECT_FALSE(ReadHeaderRecord(cStream, sSetUp));
        EXPECT_EQ(sSetUp.sDescription, "UNNAMED");
        // Fields in front of the bad length are still taken, so a false result does not mean an
        // untouched struct.
        EXPECT_EQ(sSetUp.iProgramNumber, 1);
    }
}

// The description is its N characters up to a zero byte among them, whatever byte follows.
TEST(HeaderRecordTest, TheDescriptionEndsAtItsLengthOrAZeroByte) {
    struct SCase {
        std::string sBytes;
        const char* pDescription;
    };
    // The explicit size of 5 keeps the zero bytes in the strings. The record states 4 characters,
    // so the fifth byte stands where the flag would be.
    const SCase aCases[] = {
        {std::string("ABCDx", 5), "ABCD"},
        {std::string("AB\0Dx", 5), "AB"},
        {std::string("\0\0\0\0\0", 5), ""},
    };
    for (const SCase& sCase : aCases) {
        TListBuilder cRecord;
        cRecord.Int(1).Int(0).Int(0).Int(0).Int(0);
        cRecord.Double(0).Double(0).Double(0).Double(0).Double(0);
        cRecord.Int(4).Text(sCase.sBytes);
        TMemoryStream cStream = StreamOf(cRecord.Bytes());
        SetUpStruct sSetUp;
        EXPECT_TRUE(ReadHeaderRecord(cStream, sSetUp));
        EXPECT_EQ(sSetUp.sDescription, sCase.pDescription);
    }
}

TEST(HeaderCodeTest, GoldenLinesInEachDialect) {
    struct SCase {
        const char* pName;
        int iType;
        SetUpStruct sSetUp;
        std::string sOutput;
    };
    // Mark Century writes micrometres as seven digits without their trailing zeros and with the
    // sign of Z reversed: 10.5 mm is 0010500 and becomes X00105, a safe Z of 300 mm is 0300000 and
    // becomes Z-03. Meldas writes a decimal point instead. In Meldas tool 0 gives no M06 line,
    // tool 3 gives M06 T03.
    const SCase aCases[] = {
        {"defaults, Meldas",
         kMeldas,
         {},
         CrLfLines({"O100000 (UNNAMED)", "G90 G80 G40 ", "G49 ", "G17 ", "G54 G92 X0. Y0. Z0. B0. ",
                    "G00 Z300. ", "M08 F300 ", "M03 S1000 ", "N1 "})},
        {"defaults, Mark Century",
         kMarkCentury,
         {},
         CrLfLines({"N1 G92 X0 Y0 Z0 $UNNAMED", "N2 G90 $", "N3 G17 $", "N4 G00 Z-03 $", "N5 M09 $",
                    "N6 M06 $"})},
        // The safe Z of 50.001 mm is 50001 micrometres, not 50000.
        {"part, Meldas", kMeldas, PartHeader(),
         CrLfLines({"O12345678 (PART 7)", "G90 G80 G40 ", "G49 ", "G18 ",
                    "G54 G92 X10.5 Y-20. Z5. B0. ", "G00 Z50.001 ", "M06 T03 ", "M08 F150 ",
                    "M03 S2000 ", "N1 "})},
        {"part, Mark Century", kMarkCentury, PartHeader(),
         CrLfLines({"N1 G92 X00105 Y-002 Z-0005 $PART 7", "N2 G90 $", "N3 G18 $",
                    "N4 G00 Z-0050001 $", "N5 M09 $", "N6 M06 $"})},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        // Starts away from 0, so the check after the run shows that GenerateHeader resets the
        // count.
        int iErrorCount = 9;
        const SGenerated sRun =
            RunGenerator(sCase.iType, [&](TACheckAndOutput& cEngine, int& iLine, int&) {
                iLine = 40;
                EXPECT_TRUE(GenerateHeader(cEngine, sCase.sSetUp, iLine, iErrorCount));
            });
        EXPECT_EQ(sRun.sText, sCase.sOutput);
        EXPECT_EQ(sRun.cMessages, TLines{});
        EXPECT_EQ(iErrorCount, 0);
    }
}

// The header moves once: up to the safe Z above the starting point, and only from below it.
TEST(HeaderCodeTest, RisesToTheSafeZOnlyFromBelow) {
    for (const int iType : {kMeldas, kMarkCentury}) {
        SCOPED_TRACE(iType);
        const auto Header = [](const SetUpStruct& sSetUp) {
            return [sSetUp](TACheckAndOutput& cEngine, int& iLine, int& iErrors) {
                GenerateHeader(cEngine, sSetUp, iLine, iErrors);
            };
        };
        const SGenerated sPart = RunGenerator(iType, Header(PartHeader()));
        ASSERT_EQ(sPart.cMoves.size(), 1u);
        EXPECT_EQ(sPart.cMoves[0].eKind, EMoveKind::Rapid);
        // Mark Century has no B word.
        const int iB = iType == kMeldas ? 0 : kUnset;
        EXPECT_EQ(sPart.cMoves[0].cEnd, (SAxisValues{10500, -20000, 50001, iB}));
        // The G00 line is the sixth of the Meldas header and the fourth of the Mark Century one.
        EXPECT_EQ(sPart.cMoves[0].iSourceLine, iType == kMeldas ? 6 : 4);
        // The plot draws that one rapid move, in the rapid colour.
        std::vector<SDrawnLine> cRapids;
        for (const SDrawnLine& sLine : sPart.cDrawn)
            if (DrawnIn(sLine, 1))
                cRapids.push_back(sLine);
        ASSERT_EQ(cRapids.size(), 1u);
        EXPECT_NEAR(cRapids[0].sFrom.z, 5, 1e-4);
        EXPECT_NEAR(cRapids[0].sTo.x, 10.5, 1e-4);
        EXPECT_NEAR(cRapids[0].sTo.y, -20, 1e-4);
        EXPECT_NEAR(cRapids[0].sTo.z, 50.001, 1e-4);

        // Starting at 400 with a safe Z of 300, the move would go down, so none is made.
        SetUpStruct sAbove = PartHeader();
        sAbove.dZ = 400;
        sAbove.dSafeZ = 300;
        EXPECT_TRUE(RunGenerator(iType, Header(sAbove)).cMoves.empty());
    }
}

TEST(HeaderCodeTest, APlaneIndexThatNamesNoItemIsReported) {
    SetUpStruct sSetUp;
    sSetUp.iPlane = 7;
    const SGenerated sRun =
        RunGenerator(kMeldas, [&](TACheckAndOutput& cEngine, int& iLine, int& iErrors) {
            EXPECT_FALSE(GenerateHeader(cEngine, sSetUp, iLine, iErrors));
        });
    EXPECT_EQ(sRun.cMessages,
              TLines{Error(4, "Incorrect Contouring Plane parameter for Header : 7")});
    EXPECT_NE(sRun.sText.find("\r\nG17 \r\n"), std::string::npos);
}

// The footer after a header and a cut: coolant and spindle off, tool 1 loaded above the work
// (which leaves the spindle at the tool-change height), back to the starting point at the safe
// Z, and the end; the finishing step finds nothing to correct and closes with the program end.
TEST(FooterCodeTest, EndsTheProgramFromTheSafeZ) {
    struct SCase {
        int iType;
        std::string sOutput;
    };
    // G00 stays in force, so the move after it shows blanks in its place. X and Y return at the
    // safe height first, and Z goes down to 0 after them.
    const SCase aCases[] = {
        {kMeldas, CrLfLines({"N9900 ", "M09 ", "M05 ", "G00 Z50.001 ", "M06 T01 ",
                             "G00 X0. Y0. Z50.001 ", "    Z0. ", "M30 ", "%"})},
        {kMarkCentury, CrLfLines({"N9901 M07 $", "N9902 G00 Z-0050001 $", "N9903     X0 Y0 $",
                                  "N9904     Z0 $", "N9905 M30 $", "%"})},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.iType);
        TEngineRig cRig(sCase.iType, true);
        TACheckAndOutput& cEngine = cRig.cEngine;
        int iLine = 0;
        int iErrors = 0;
        SetUpStruct sSetUp;
        // With tool 3 loaded in Meldas the footer's T01 is a real change; the Mark Century footer
        // has no tool line.
        sSetUp.iTool = sCase.iType == kMeldas ? 3 : 0;
        GenerateHeader(cEngine, sSetUp, iLine, iErrors);
        cEngine.AddLinear(20000, 10000, -5000, cRig.Blank(), 200, iLine, iErrors);
        // Drops the text of the header and the cut, so only the footer is compared.
        cRig.SkipWritten();
        EXPECT_TRUE(GenerateFooter(cEngine, 50.001, iLine, "JOB.NC"));
        const SGenerated sRun = TakeGenerated(cRig);
        EXPECT_EQ(sRun.sText, sCase.sOutput);
        EXPECT_EQ(sRun.cMessages, TLines{});
        EXPECT_TRUE(cEngine.NCState().bRewound);
    }
}

} // namespace
