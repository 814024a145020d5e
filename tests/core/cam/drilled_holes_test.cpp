// Drilled holes: both records (the array's older layout and a count the record cannot hold
// among them), the settings checks with their corrections, the hand-over of the drill, the
// refusal of a job too big to write, and the hole list import.
#include "cam/drilled_holes.h"

#include "engine_run_support.h"
#include "fake_platform.h"
#include "scratch_folder.h"
#include "util/byte_stream.h"
#include "util/line_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Callers pass temporary builders that are gone by the time the stream is read, so this relies on
// the stream keeping its own copy of the bytes.
TMemoryStream StreamOf(const TListBuilder& cBuilder) {
    const std::vector<std::uint8_t>& cBytes = cBuilder.Bytes();
    return TMemoryStream(
        std::string_view(reinterpret_cast<const char*>(cBytes.data()), cBytes.size()));
}

// Gives the stream's content the same type as the builder's bytes, so EXPECT_EQ can compare the
// two. Bytes() is called twice, and the iterators belong together only if both calls refer to the
// same storage.
std::vector<std::uint8_t> BytesOf(const TMemoryStream& cStream) {
    return {cStream.Bytes().begin(), cStream.Bytes().end()};
}

// The drill fields both records end with.
TListBuilder& DrillFields(TListBuilder& cRecord) {
    // In order: step down 2, diameter 6, tip angle 118, traverse Z 20, tool 3, spindle speed 1500,
    // down feed 80. The read test checks these same numbers, so a change here has to be made there
    // too.
    return cRecord.Double(2).Double(6).Double(118).Double(20).Int(3).Int(1500).Int(80);
}

// Two first holes, 4 columns at 10, 3 rows at 20, 0 to -5, as the array's record holds them.
TListBuilder ArrayRecord(int iVersion, int iCount) {
    // iCount is written as given, but two pairs follow whatever it says. That lets a test claim a
    // million holes, or leave the count out with version 0, over the same remaining fields.
    TListBuilder cRecord;
    cRecord.Int(iVersion).CountedString("Plate");
    if (iVersion >= 1)
        cRecord.Int(iCount);
    // The first holes are stored as X, Y pairs: (1, 2) and (100, 2). Reading splits them into
    // cFirstX {1, 100} and cFirstY {2, 2}.
    cRecord.Double(1).Double(2).Double(100).Double(2);
    // Z1 and Z2 come first, then the column and row spacing, then the column and row counts. The
    // spacings are doubles and the counts are integers, so swapping the two groups would shift the
    // fields behind them.
    cRecord.Double(0).Double(-5).Double(10).Double(20).Int(4).Int(3);
    return DrillFields(cRecord);
}

// Pins the written layout and the constructor's defaults at the same time: a new default value
// fails this test just as a moved field does.
TEST(DrilledHolesRecordTest, WritesBothRecordsInFieldOrder) {
    TCAMHoleDrilled cArray;
    TMemoryStream cArrayBytes;
    EXPECT_TRUE(cArray.WriteToStream(cArrayBytes));
    TListBuilder cArrayExpected;
    // Version 1, the default name, a count of one first hole, and that hole's pair at 0, 0.
    cArrayExpected.Int(1).CountedString("Blank HoleDrilled").Int(1).Double(0).Double(0);
    for (int i = 0; i < 4; ++i)
        cArrayExpected.Double(0);
    cArrayExpected.Int(1).Int(1);
    // The array starts with no drill: step down, diameter, tip angle and traverse Z are 0, and so
    // are the tool, speed and feed after them. They have to be filled in before its settings can
    // pass.
    for (int i = 0; i < 4; ++i)
        cArrayExpected.Double(0);
    cArrayExpected.Int(0).Int(0).Int(0);
    EXPECT_EQ(BytesOf(cArrayBytes), cArrayExpected.Bytes());

    TCAMHoleDrilledPCD cPCD;
    TMemoryStream cPCDBytes;
    EXPECT_TRUE(cPCD.WriteToStream(cPCDBytes));
    TListBuilder cPCDExpected;
    // The PCD record is at version 0 and has no count of first holes, so its doubles follow the
    // name directly.
    cPCDExpected.Int(0).CountedString("Blank HoleDrilledPCD");
    for (const double dValue : {0.0, 0.0, 0.0, 0.0, 1.0, 0.0})
        cPCDExpected.Double(dValue);
    // Unlike the array, the PCD entity starts with a drill of its own: step down 0.1, diameter
    // 0.1, tip angle 130, traverse Z 300, tool 0, speed 1000 and feed 100. PassingPCD leaves the
    // last three as they are.
    cPCDExpected.Int(1).Double(0.1).Double(0.1).Double(130).Double(300).Int(0).Int(1000).Int(100);
    EXPECT_EQ(BytesOf(cPCDBytes), cPCDExpected.Bytes());
}

TEST(DrilledHolesRecordTest, ReadsTheArrayOfEveryVersionNotAboveOne) {
    struct SCase {
        const char* pWhat;
        int iVersion;
        std::vector<double> cX; // the first holes read
    };
    // Below version 1 there is no count: one first hole, then the pair that would have been
    // the second is read as Z1, Z2 and the rest shifts, so those cases check only the holes.
    const SCase aCases[] = {{"version 1", 1, {1, 100}}, {"version 0", 0, {1}}, {"-3", -3, {1}}};
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pWhat);
        TFakePlatform cPlatform;
        TMemoryStream cStream = StreamOf(ArrayRecord(sCase.iVersion, 2));
        TCAMHoleDrilled cRead;
        // Set beforehand so that the later EXPECT_FALSE shows the read clearing it: settings that
        // have just been loaded count as unchecked.
        cRead.SettingsOK = true;
        EXPECT_TRUE(cRead.ReadFromStream(cStream));
        EXPECT_FALSE(cRead.SettingsOK);
        EXPECT_EQ(cRead.EntityName, "Plate");
        EXPECT_EQ(cRead.cFirstX, sCase.cX);
        EXPECT_EQ(cRead.cFirstY.size(), sCase.cX.size());
        EXPECT_TRUE(cPlatform.cBoxes.empty());
    }
    // The fields behind the first holes are compared for version 1 alone, where each value lands
    // in its own field.
    TMemoryStream cStream = StreamOf(ArrayRecord(1, 2));
    TCAMHoleDrilled cRead;
    ASSERT_TRUE(cRead.ReadFromStream(cStream));
    EXPECT_EQ(cRead.cFirstY, (std::vector<double>{2, 2}));
    EXPECT_EQ(cRead.dZ2, -5);
    EXPECT_EQ(cRead.dColumnSpacing, 10);
    EXPECT_EQ(cRead.dRowSpacing, 20);
    EXPECT_EQ(cRead.iColumns, 4);
    EXPECT_EQ(cRead.iRows, 3);
    EXPECT_EQ(cRead.dStepDown, 2);
    EXPECT_EQ(cRead.dDrillDiameter, 6);
    EXPECT_EQ(cRead.dTipAngle, 118);
    EXPECT_EQ(cRead.dZTraverse, 20);
    EXPECT_EQ(cRead.iToolNumber, 3);
    EXPECT_EQ(cRead.iSpindleSpeed, 1500);
    EXPECT_EQ(cRead.iDownFeed, 80);
    // Written back it is version 1 again, byte for byte.
    TMemoryStream cWritten;
    // The result of the write is not needed here, because the comparison of the bytes would show a
    // failed one.
    cRead.WriteToStream(cWritten);
    EXPECT_EQ(BytesOf(cWritten), ArrayRecord(1, 2).Bytes());
}

TEST(DrilledHolesRecordTest, RefusedVersionsAndDishonestCountsKeepWhatWasHeld) {
    TFakePlatform cPlatform;
    TCAMHoleDrilled cArray;
    cArray.EntityName = "Held";
    // Two held holes with values found in no record, so anything overwritten by a read can be told
    // from what was kept.
    cArray.cFirstX = {7, 8};
    cArray.cFirstY = {9, 10};
    cArray.iRows = 5;
    // Version 2 is refused before the name is taken: the record says "Plate" but the entity is
    // still called "Held".
    TMemoryStream cVersion2 = StreamOf(ArrayRecord(2, 2));
    EXPECT_FALSE(cArray.ReadFromStream(cVersion2));
    EXPECT_EQ(cArray.EntityName, "Held");

    // A count of a million pairs in a record of a few bytes: nothing after it is read.
    TMemoryStream cHuge = StreamOf(ArrayRecord(1, 1000000));
    // The name stands before the count, so it is already replaced when the count proves
    // impossible. The holes and rows keep their held values, the read still returns true, and the
    // stream is left at its end.
    EXPECT_TRUE(cArray.ReadFromStream(cHuge));
    EXPECT_EQ(cArray.EntityName, "Plate");
    EXPECT_EQ(cArray.cFirstX, (std::vector<double>{7, 8}));
    EXPECT_EQ(cArray.iRows, 5);
    EXPECT_EQ(cHuge.Position(), cHuge.Size());

    // A count below 1 keeps one first hole and reads no pair.
    TListBuilder cNone;
    cNone.Int(1).CountedString("None").Int(-4);
    TMemoryStream cNoneStream = StreamOf(cNone);
    EXPECT_TRUE(cArray.ReadFromStream(cNoneStream));
    // The held list {7, 8} is cut to one entry. As no pair is read, that entry keeps its old X of
    // 7.
    EXPECT_EQ(cArray.cFirstX, std::vector<double>{7});

    TCAMHoleDrilledPCD cPCD;
    TListBuilder cPCDVersion1;
    // Version 1 is the array's current version but already too new for the PCD record, which stops
    // at version 0. The limits belong to each class and are not shared.
    cPCDVersion1.Int(1).CountedString("New");
    TMemoryStream cPCDStream = StreamOf(cPCDVersion1);
    EXPECT_FALSE(cPCD.ReadFromStream(cPCDStream));
    EXPECT_EQ(cPCD.EntityName, "Blank HoleDrilledPCD");
    // Exactly two boxes, one for each refused version. The million count and the count of -4 are
    // handled without telling the user.
    EXPECT_EQ(cPlatform.Texts(),
              (std::vector<std::string>{"Incompatible versions in TCAMHoleDrilled",
                                        "Incompatible versions in TCAMHoleDrilledPCD"}));
}

// A PCD job that passes: 6 holes of 5 mm on 40 at the origin, 0 to -5 in steps of 2.
TCAMHoleDrilledPCD PassingPCD() {
    // Tool, spindle speed, down feed, centre and Z1 are left at the constructor's values, so this
    // job passes only as long as those defaults stay within the checked limits.
    TCAMHoleDrilledPCD cPCD;
    cPCD.dPCD = 40;
    cPCD.iNumberOfHoles = 6;
    cPCD.dZ2 = -5;
    cPCD.dStepDown = 2;
    cPCD.dDrillDiameter = 5;
    cPCD.dTipAngle = 59;
    cPCD.dZTraverse = 20;
    return cPCD;
}

// Each row spoils one field of a passing job, so the single error and message it expects can come
// from that field alone.
TEST(DrilledHolesCheckTest, EachRowReportsAndCorrects) {
    struct SCase {
        const char* pWhat;
        std::function<void(TCAMHoleDrilledPCD&)> fnSpoil;
        const char* pMessage; // after the prefix; nullptr: passes
        std::function<bool(const TCAMHoleDrilledPCD&)> fnCorrected;
    };
    // For rows with no corrected value to compare. They are judged by the result, the counts and
    // the message.
    const auto Unchanged = [](const TCAMHoleDrilledPCD&) { return true; };
    // The limits work on combined values: a centre at 99990 plus the pitch radius of 20 reaches
    // 100010, beyond 100000, and a Z1 of 25 lies above the traverse Z of 20. With 300000 holes
    // anything over three lines a hole passes 1000000, and 5 mm of depth at 2 a step already takes
    // three steps.
    const SCase aCases[] = {
        {"passes", [](TCAMHoleDrilledPCD&) {}, nullptr, Unchanged},
        {"thin drill", [](TCAMHoleDrilledPCD& c) { c.dDrillDiameter = 0.05; },
         "cutter diameter < 0.1",
         [](const TCAMHoleDrilledPCD& c) { return c.dDrillDiameter == 0.1; }},
        {"blunt tip", [](TCAMHoleDrilledPCD& c) { c.dTipAngle = 0.5; },
         "tip half included angle < 1.0",
         [](const TCAMHoleDrilledPCD& c) { return c.dTipAngle == 90; }},
        {"tip beyond flat", [](TCAMHoleDrilledPCD& c) { c.dTipAngle = 181; },
         "tip half included angle > 180",
         [](const TCAMHoleDrilledPCD& c) { return c.dTipAngle == 180; }},
        {"no depth", [](TCAMHoleDrilledPCD& c) { c.dZ2 = 0.0005; }, "zero hole depth", Unchanged},
        {"step down", [](TCAMHoleDrilledPCD& c) { c.dStepDown = 0.001; },
         "Stepdown<0.001 not allowed", Unchanged},
        {"tool", [](TCAMHoleDrilledPCD& c) { c.iToolNumber = 21; }, "0<= Tool no <=20 required",
         Unchanged},
        {"spindle", [](TCAMHoleDrilledPCD& c) { c.iSpindleSpeed = 6001; },
         "10<= Spindle Speed <=6000 required", Unchanged},
        {"feed", [](TCAMHoleDrilledPCD& c) { c.iDownFeed = 9; }, "10<= Down Feed required",
         Unchanged},
        {"pitch circle", [](TCAMHoleDrilledPCD& c) { c.dPCD = 0.05; },
         "pitch circle diameter < 0.1", [](const TCAMHoleDrilledPCD& c) { return c.dPCD == 0.1; }},
        {"no holes", [](TCAMHoleDrilledPCD& c) { c.iNumberOfHoles = 0; }, "number of holes < 1",
         [](const TCAMHoleDrilledPCD& c) { return c.iNumberOfHoles == 1; }},
        {"traverse in the material", [](TCAMHoleDrilledPCD& c) { c.dZ1 = 25; },
         "Traverse Z below top of material", Unchanged},
        {"out of reach", [](TCAMHoleDrilledPCD& c) { c.dXC = 99990; },
         "values beyond 100000 mm not allowed", Unchanged},
        {"a million lines", [](TCAMHoleDrilledPCD& c) { c.iNumberOfHoles = 300000; },
         "more than 1000000 output lines required", Unchanged},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pWhat);
        // A new platform for each row, so boxes from one row are not counted in the next.
        TFakePlatform cPlatform;
        TCAMHoleDrilledPCD cPCD = PassingPCD();
        sCase.fnSpoil(cPCD);
        int iErrors = 0;
        int iWarnings = 0;
        // A correction does not turn the check into a pass: the drill of 0.05 is set to 0.1, yet
        // this call returns false and counts one error.
        EXPECT_EQ(cPCD.CheckSettings(iErrors, iWarnings, true), sCase.pMessage == nullptr);
        EXPECT_EQ(cPCD.SettingsOK, sCase.pMessage == nullptr);
        EXPECT_EQ(iErrors, sCase.pMessage ? 1 : 0);
        EXPECT_EQ(iWarnings, 0);
        EXPECT_EQ(cPlatform.Texts(),
                  sCase.pMessage ? std::vector<std::string>{std::string("TCAMHoleDrilledPCD "
                                                                        "Settings check: ") +
                                                            sCase.pMessage}
                                 : std::vector<std::string>{});
        EXPECT_TRUE(sCase.fnCorrected(cPCD));
    }
}

TEST(DrilledHolesCheckTest, TheArrayTakesTheManagersDrillAndHasNoPitchCircleRows) {
    TFakePlatform cPlatform;
    TCAMHoleDrilled cArray;
    // Nothing handed over yet: no drill known, so the check says so.
    cArray.TakeOverrides({});
    EXPECT_EQ(cArray.dDrillDiameter, 0);
    EXPECT_EQ(cArray.dTipAngle, 120);
    EXPECT_EQ(cArray.dZTraverse, 300);
    SManagerValues sValues;
    sValues.dSafeZ = 40;
    sValues.dToolDiameter = 8;
    sValues.dTipAngle = 135;
    sValues.iToolNumber = 4;
    cArray.TakeOverrides(sValues);
    EXPECT_EQ(cArray.dDrillDiameter, 8);
    EXPECT_EQ(cArray.dTipAngle, 135);
    EXPECT_EQ(cArray.dZTraverse, 40);
    EXPECT_EQ(cArray.iToolNumber, 4);
    // The hand-over covers the drill, the tool number and the traverse Z. Step down, speed and
    // feed stay with the array and start at 0, so they are set here to let the check pass.
    cArray.dZ2 = -5;
    cArray.dStepDown = 2;
    cArray.iSpindleSpeed = 1000;
    cArray.iDownFeed = 100;
    int iErrors = 0;
    int iWarnings = 0;
    EXPECT_TRUE(cArray.CheckSettings(iErrors, iWarnings, true));
    // A step down of a micrometre or two over 10 m of depth would write 4 million lines.
    cArray.dZ2 = -10000;
    cArray.dStepDown = 0.0025;
    EXPECT_FALSE(cArray.CheckSettings(iErrors, iWarnings, true));
    EXPECT_EQ(cPlatform.Texts(),
              std::vector<std::string>{
                  "TCAMHoleDrilled Settings check: more than 1000000 output lines required"});
}

TEST(DrilledHolesCodeTest, AJobTooBigOrOutOfReachWritesNothingAndSaysWhy) {
    struct SCase {
        const char* pWhat;
        std::function<void(TCAMHoleDrilled&)> fnSpoil;
        const char* pMessage;
    };
    // 1000 x 1000 holes reach 1000000 before a second line per hole is counted. At 2147483647 each
    // way the product does not fit 32 bits, and three lines for each hole would not fit signed 64
    // bits either, so the count must not be allowed to wrap to a small number.
    const SCase aCases[] = {
        {"1000 x 1000 holes", [](TCAMHoleDrilled& c) { c.iRows = c.iColumns = 1000; },
         "   Error in line 0: TCAMHoleDrilled: more than 1000000 output lines required"},
        {"rows and columns at their largest",
         [](TCAMHoleDrilled& c) { c.iRows = c.iColumns = 2147483647; },
         "   Error in line 0: TCAMHoleDrilled: more than 1000000 output lines required"},
        {"last column out of reach",
         [](TCAMHoleDrilled& c) {
             // The last column stands at (3 - 1) x 60000 = 120000, past the limit of 100000, while
             // the middle one at 60000 is still within reach.
             c.iColumns = 3;
             c.dColumnSpacing = 60000;
         },
         "   Error in line 0: TCAMHoleDrilled: values beyond 100000 mm not allowed"},
        {"no step down", [](TCAMHoleDrilled& c) { c.dStepDown = -1; },
         "   Error in line 0: TCAMHoleDrilled: Stepdown<0.001 not allowed"},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pWhat);
        TCAMHoleDrilled cArray;
        // Diameter, speed and feed stay at 0 here, and CheckSettings is not called first.
        // Generation has to find the size, reach and step down problems by itself.
        cArray.dZ2 = -5;
        cArray.dStepDown = 2;
        cArray.dZTraverse = 20;
        sCase.fnSpoil(cArray);
        TEngineRig cRig(kMeldas);
        int iLine = 0;
        int iErrors = 0;
        EXPECT_FALSE(cArray.GenerateCode(cRig.cEngine, iLine, iErrors));
        EXPECT_EQ(iErrors, 1);
        // The refusal comes before the first line is written, so no half program is left behind.
        // The reason goes to the engine's messages.
        EXPECT_EQ(cRig.TakeOutput(), "");
        EXPECT_EQ(cRig.TakeMessages(), TLines{sCase.pMessage});
    }
}

TEST(DrilledHolesReportTest, TheDrillSettingsUnderTheClassName) {
    TCAMHoleDrilledPCD cPCD = PassingPCD();
    TMemoryStream cReport;
    // The heading takes the name passed in, not EntityName, which is still the default here. Tool
    // 0, speed 1000 and feed 100 are the constructor's values, and lengths are printed with three
    // decimals.
    cPCD.ReportSettings(cReport, "Flange");
    EXPECT_EQ(cReport.Text(),
              CrLfLines({"", "TCAMHoleDrilledPCD SETTINGS FOR: Flange", " Tool slot no 0",
                         " Drill diameter 5.000", " Stepdown 2.000", " Spindle speed 1000",
                         " Down feed rate 100", ""}));
}

TEST(HoleListImportTest, ThirdAndFourthFieldsAfterTheHeadingUntilOneIsNotANumber) {
    struct SCase {
        const char* pWhat;
        // A std::string and not a plain pointer, because the binary case contains a zero byte. Its
        // length of 16 is given explicitly, or the text would end at that byte.
        std::string sFile;
        std::vector<std::pair<double, double>> cPoints;
        std::vector<std::string> cBoxes;
    };
    // In the CAD list "3,C,8" has no fourth field and is passed over in silence like the blank
    // line, and reading goes on to "4,D,1e1,0", which gives (10, 0). A field that is present but
    // not a number ends the import instead: after "x1" the point (5, 6) is not taken, while (1, 2)
    // from before it is kept.
    const SCase aCases[] = {
        {"a CAD list",
         "N,Name,X,Y\r\n1,A,12.5,30.0\r\n2,B, -4 , 7.25\r\n3,C,8\r\n\r\n4,D,1e1,0\r\n",
         {{12.5, 30}, {-4, 7.25}, {10, 0}},
         {}},
        {"the heading is never a point", "1,A,1,2\r\n", {}, {}},
        {"empty", "", {}, {}},
        {"a line that is not a hole",
         "N,Name,X,Y\r\n1,A,1,2\r\n2,B,x1,2\r\n3,C,5,6\r\n",
         {{1, 2}},
         {"Line 3 of holes.txt is not a hole position: \"2,B,x1,2\""}},
        {"binary",
         std::string("\x7f"
                     "ELF\x02\x01\r\n,,\x01\x00,\x03\r\n",
                     16),
         {},
         {"Line 2 of holes.txt is not a hole position: \",,?\?,?\""}},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pWhat);
        TFakePlatform cPlatform;
        TMemoryStream cText(sCase.sFile);
        bool bOpened = false;
        TSequStream cSource(cText, "holes.txt", bOpened);
        cSource.Rewind();
        std::vector<std::pair<double, double>> cPoints;
        for (const SPoint2& sPoint : ReadHoleList(cSource))
            cPoints.emplace_back(sPoint.x, sPoint.y);
        EXPECT_EQ(cPoints, sCase.cPoints);
        EXPECT_EQ(cPlatform.Texts(), sCase.cBoxes);
    }
}

TEST(HoleListImportTest, AFileTooLongOrMissing) {
    TFakePlatform cPlatform;
    TScratchFolder cFolder("hole_list");
    std::string sMany = "heading\n";
    // The <= writes one line more than the limit, 250001 holes after the heading, so exactly one
    // point is left over.
    for (int i = 0; i <= TCAMDrilledHoles::kMostImported; ++i)
        sMany += "1,A,1,2\n";
    cFolder.WriteFile("many.txt", sMany);
    std::vector<SPoint2> cPoints;
    // A list cut off at the limit still counts as imported: the call returns true and a box tells
    // the user about the rest.
    EXPECT_TRUE(ImportHoleList(cFolder.PathOf("many.txt"), cPoints));
    EXPECT_EQ(static_cast<std::int64_t>(cPoints.size()), TCAMDrilledHoles::kMostImported);
    EXPECT_FALSE(ImportHoleList(cFolder.PathOf("missing.txt"), cPoints));
    // One line of 64 MB and a byte, which would be read whole, is not read at all.
    cFolder.WriteFile("huge.txt", "");
    // Growing an empty file sets its size without the test having to build 64 MB of text in
    // memory.
    std::filesystem::resize_file(cFolder.PathOf("huge.txt"), kLargestHoleList + 1);
    EXPECT_FALSE(ImportHoleList(cFolder.PathOf("huge.txt"), cPoints));
    // Neither failed import touched the caller's points: the 250000 from the first file are still
    // there.
    EXPECT_EQ(cPoints.size(), static_cast<std::size_t>(TCAMDrilledHoles::kMostImported));
    EXPECT_EQ(
        cPlatform.Texts(),
        (std::vector<std::string>{
            cFolder.PathOf("many.txt") + ": more than 250000 points, the rest is not imported",
            "Cannot open the file " + cFolder.PathOf("missing.txt"),
            cFolder.PathOf("huge.txt") + " is too large for a hole list: nothing is imported"}));
}

} // namespace
