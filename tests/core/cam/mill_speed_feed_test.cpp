/*
 * Checks how milling speed and feed are recommended from tool material, job material, diameter and
 * number of edges, and how an entity uses the result. The first tests call CalcMillFeedAndSpeed
 * directly with numbers worked out by hand. The later ones go through TCAMMillSpeedFeed, which
 * holds the inputs and two material lists, applies its own factors to the recommendation, and
 * reads, writes, checks, reports and generates code from its settings. Message boxes are collected
 * by a fake platform, so a test that looks at them creates a new one before the call.
 */
#include "cam/mill_speed_feed.h"

#include "engine_run_support.h"
#include "fake_platform.h"
#include "util/record_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using TTexts = std::vector<std::string>;

// The view is built with its size because the integers and doubles of a record contain zero bytes.
TMemoryStream StreamOf(const std::vector<std::uint8_t>& cBytes) {
    return TMemoryStream(
        std::string_view(reinterpret_cast<const char*>(cBytes.data()), cBytes.size()));
}

// Speeds and feeds worked out by hand from the cutting data: n = trunc(Vc 1000 / (pi d)),
// tidied, limited; f = trunc(edges fz n), tidied.
TEST(CalcMillFeedAndSpeedTest, RecommendsTidiedValuesFromTheTable) {
    // iMax is the spindle limit passed in; iSpeed and iFeed are the values expected after tidying
    // and limiting.
    struct SCase {
        const char* pTool;
        const char* pJob;
        double dDiameter;
        int iEdges;
        int iMax;
        int iSpeed;
        int iFeed;
    };
    // Tidying always goes down: in these rows values from 572 up drop to a full hundred, those
    // from 112 to 477 to a full ten, and 47 and 25 stay. The feed is worked out from the tidied
    // and limited speed, not the raw one: bronze gives 3 x 0.15 x 3000 = 1350, where the raw 3183
    // would give 1432.
    const SCase aCases[] = {
        // 4774 -> 4700; 3 x 0.28 x 4700 = 3948 -> 3900
        {"High speed steel", "Aluminium", 10, 3, 6000, 4700, 3900},
        // 477 -> 470; 112 -> 110
        {"High speed steel", "Stainless steel", 10, 3, 6000, 470, 110},
        // 3183 -> 3100 -> limited to 3000; 1350 -> 1300
        {"Tungsten carbide", "Bronze", 6, 3, 3000, 3000, 1300},
        // 47 stays below 50; trunc(3 x 0.18 x 47) = 25
        {"High speed steel", "Cast iron", 100, 3, 6000, 47, 25},
        // 668 -> 600; 2 x 0.15 x 600 = 180 -> 180
        {"High speed steel", "Free machining steel", 10, 2, 6000, 600, 180},
        // 1432 -> 1400; 4 x 0.20 x 1400 = 1120 -> 1100
        {"Tungsten carbide", "Free machining steel", 10, 4, 6000, 1400, 1100},
        // 572 -> 500; 3 x 0.13 x 500 = 195 -> 190
        {"High speed steel", "Tool steel", 10, 3, 6000, 500, 190},
        // 1273 -> 1200; 2 x 0.18 x 1200 = 432 -> 430
        {"Tungsten carbide", "Tool steel", 10, 2, 6000, 1200, 430},
        // 1273 -> 1200; 1 x 0.20 x 1200 = 240
        {"Tungsten carbide", "Cast iron", 10, 1, 6000, 1200, 240},
        // 1591 -> 1500; 3 x 0.13 x 1500 = 585 -> 500
        {"Tungsten carbide", "Stainless steel", 10, 3, 6000, 1500, 500},
        // 4774 -> 4700; 2 x 0.25 x 4700 = 2350 -> 2300
        {"Tungsten carbide", "Aluminium", 10, 2, 6000, 4700, 2300},
        // 636 -> 600; 3 x 0.18 x 600 = 324 -> 320
        {"High speed steel", "Bronze", 10, 3, 6000, 600, 320},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(std::string(sCase.pTool) + " on " + sCase.pJob);
        TFakePlatform cPlatform;
        int iFeed = 0;
        int iSpeed = 0;
        // The two results come first, feed before speed. Both are plain integers, so swapping them
        // would still compile.
        CalcMillFeedAndSpeed(iFeed, iSpeed, 0, sCase.dDiameter, sCase.iEdges, sCase.pTool,
                             sCase.pJob, sCase.iMax, false);
        EXPECT_EQ(iSpeed, sCase.iSpeed);
        EXPECT_EQ(iFeed, sCase.iFeed);
        EXPECT_TRUE(cPlatform.cBoxes.empty());
    }
}

TEST(CalcMillFeedAndSpeedTest, UnknownMaterialsTakeTheSafeValuesWithTheirBox) {
    struct SCase {
        const char* pTool;
        const char* pJob;
        // The exact text matters, since the message for an unknown job material differs between
        // the two tool materials.
        const char* pBox;
        int iSpeed; // diameter 10, 3 edges
        int iFeed;
    };
    // Names are matched with their case, so "high speed steel" counts as unknown. An unknown tool
    // leads to the lowest values even for a known job such as aluminium. An unknown job keeps the
    // tool in play: high speed steel falls back to 15 m/min, tungsten carbide to 40.
    const SCase aCases[] = {
        // 15 m/min, 0.08: 477 -> 470, 112 -> 110
        {"Cobalt", "Aluminium", "Unknown tool material type.  Using safe values", 470, 110},
        {"high speed steel", "Aluminium", "Unknown tool material type.  Using safe values", 470,
         110},
        {"High speed steel", "Titanium",
         "Unknown job material type in CalcMillFeedAndSpeed.  Using safe values", 470, 110},
        // 40 m/min, 0.13: 1273 -> 1200; 468 -> 460
        {"Tungsten carbide", "aluminium", "Unknown job material type.  Using safe values", 1200,
         460},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(std::string(sCase.pTool) + " on " + sCase.pJob);
        TFakePlatform cPlatform;
        int iFeed = 0;
        int iSpeed = 0;
        CalcMillFeedAndSpeed(iFeed, iSpeed, 0, 10, 3, sCase.pTool, sCase.pJob, 6000, false);
        EXPECT_EQ(iSpeed, sCase.iSpeed);
        EXPECT_EQ(iFeed, sCase.iFeed);
        ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
        EXPECT_EQ(cPlatform.cBoxes[0].sTitle, "CalcMillFeedAndSpeed Input Error");
        EXPECT_EQ(cPlatform.cBoxes[0].sText, sCase.pBox);
        EXPECT_EQ(cPlatform.cBoxes[0].eButtons, EMsgButtons::Ok);
    }
}

TEST(CalcMillFeedAndSpeedTest, TheLimitBoxOnlyWhenAsked) {
    // The same bronze job runs twice. The speed is limited to 3000 either way; the flag decides
    // only about the box.
    for (const bool bShow : {false, true}) {
        TFakePlatform cPlatform;
        int iFeed = 0;
        int iSpeed = 0;
        CalcMillFeedAndSpeed(iFeed, iSpeed, 0, 6, 3, "Tungsten carbide", "Bronze", 3000, bShow);
        EXPECT_EQ(iSpeed, 3000);
        if (!bShow) {
            EXPECT_TRUE(cPlatform.cBoxes.empty());
            continue;
        }
        ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
        EXPECT_EQ(cPlatform.cBoxes[0].sTitle, "CalcMillFeedAndSpeed Warning");
        // The box quotes the tidied 3100 and not the raw 3183, so the limit is applied after the
        // tidying.
        EXPECT_EQ(cPlatform.cBoxes[0].sText,
                  "Suggested cutting speed (3100) has been limited to maximum (3000)");
    }
}

// A diameter of 0 or one that is not a number gives no undefined arithmetic: the speed is the
// limit or 0.
TEST(CalcMillFeedAndSpeedTest, ADegenerateDiameterStaysInRange) {
    TFakePlatform cPlatform;
    // Both start at -1, so a result that was never set cannot pass for a valid 0.
    int iFeed = -1;
    int iSpeed = -1;
    // Dividing by a diameter of 0 gives infinity, and converting that or a NaN to an integer is
    // undefined in C++. The range therefore has to be settled while the value is still a double.
    CalcMillFeedAndSpeed(iFeed, iSpeed, 0, 0, 3, "High speed steel", "Aluminium", 6000, false);
    EXPECT_EQ(iSpeed, 6000);
    EXPECT_EQ(iFeed, 5000); // 3 x 0.28 x 6000 = 5040
    CalcMillFeedAndSpeed(iFeed, iSpeed, 0, std::nan(""), 3, "High speed steel", "Aluminium", 6000,
                         false);
    // A speed of 0 also brings the feed to 0, as the feed is a multiple of it.
    EXPECT_EQ(iSpeed, 0);
    EXPECT_EQ(iFeed, 0);
}

TEST(MillSpeedFeedTest, TheFactorsApplyAfterTheTidying) {
    TFakePlatform cPlatform;
    TCAMMillSpeedFeed cEntity;
    // With the default 3 edges this is the bronze row of the table above: speed 3000, feed 1300.
    cEntity.dDiameter = 6;
    cEntity.iMaxSpindleSpeed = 3000;
    // Find selects the entry as well as reporting whether it exists, so these two lines choose the
    // materials for the calculation.
    ASSERT_TRUE(cEntity.cToolMaterials.Find("Tungsten carbide"));
    ASSERT_TRUE(cEntity.cJobMaterials.Find("Bronze"));
    cEntity.dFeedFactor = 1.5;
    cEntity.dSpeedFactor = 0.9;
    cEntity.CalcRecommended();
    // 1300 x 1.5 = 1950; tidying after the factor would have made it 1900. The feed also starts
    // from the speed before its factor, as 2700 would have led to a lower feed.
    EXPECT_EQ(cEntity.iFeed, 1950);
    // 3000 x 0.9 = 2700, taken from the limited speed.
    EXPECT_EQ(cEntity.iSpindleSpeed, 2700);
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

// The record of an untouched entity: version 0, name, diameter, tool type, edges, maximum speed,
// feed factor, speed factor and the two materials. The materials are stored by name and not by
// index, so reading has to look them up in the lists.
TListBuilder DefaultRecord() {
    TListBuilder cRecord;
    cRecord.Int(0)
        .CountedString("Unknown")
        .Double(10)
        .Int(0)
        .Int(3)
        .Int(6000)
        .Double(1)
        .Double(1)
        .CountedString("High speed steel")
        .CountedString("Free machining steel");
    return cRecord;
}

TEST(MillSpeedFeedRecordTest, WritesTheFieldsInRecordOrderAndReadsThemBack) {
    TCAMMillSpeedFeed cEntity;
    TMemoryStream cStream;
    EXPECT_TRUE(cEntity.WriteToStream(cStream));
    // Comparing bytes and not fields ties down the order and the width of each value, on which
    // existing records depend.
    EXPECT_EQ(std::vector<std::uint8_t>(cStream.Bytes().begin(), cStream.Bytes().end()),
              DefaultRecord().Bytes());

    // Every field after the version differs from its default, so one that is skipped or read out
    // of order cannot pass unnoticed.
    TMemoryStream cChanged = StreamOf(TListBuilder()
                                          .Int(0)
                                          .CountedString("Finish")
                                          .Double(6)
                                          .Int(2)
                                          .Int(4)
                                          .Int(3000)
                                          .Double(1.5)
                                          .Double(0.9)
                                          .CountedString("Tungsten carbide")
                                          .CountedString("Bronze")
                                          .Bytes());
    TCAMMillSpeedFeed cRead;
    EXPECT_TRUE(cRead.ReadFromStream(cChanged));
    // Values from a record have not been checked yet, so reading withdraws the approval a new
    // entity starts with.
    EXPECT_FALSE(cRead.SettingsOK);
    EXPECT_EQ(cRead.EntityName, "Finish");
    EXPECT_EQ(cRead.dDiameter, 6);
    EXPECT_EQ(cRead.iToolType, 2);
    EXPECT_EQ(cRead.iCuttingEdges, 4);
    EXPECT_EQ(cRead.iMaxSpindleSpeed, 3000);
    EXPECT_EQ(cRead.dFeedFactor, 1.5);
    EXPECT_EQ(cRead.dSpeedFactor, 0.9);
    EXPECT_EQ(cRead.cToolMaterials.CurrentIndex(), 1u);
    EXPECT_EQ(cRead.cJobMaterials.CurrentText(), "Bronze");
    TMemoryStream cBack;
    // Writing the entity again must give the same bytes, which also covers the conversion of the
    // selected materials back to names.
    cRead.WriteToStream(cBack);
    EXPECT_EQ(cBack.Text(), cChanged.Text());
}

// A name not in its list: every field is read, the answer is false and that list keeps its
// selection; a refused version changes nothing.
TEST(MillSpeedFeedRecordTest, AnUnknownMaterialOrVersionIsRefused) {
    TFakePlatform cPlatform;
    TCAMMillSpeedFeed cEntity;
    // A selection other than the default, so that "kept" can be told from "reset to the first
    // entry".
    ASSERT_TRUE(cEntity.cJobMaterials.Find("Cast iron"));
    TMemoryStream cUnknownJob = StreamOf(TListBuilder()
                                             .Int(0)
                                             .CountedString("Odd")
                                             .Double(8)
                                             .Int(1)
                                             .Int(2)
                                             .Int(5000)
                                             .Double(1)
                                             .Double(1)
                                             .CountedString("Tungsten carbide")
                                             .CountedString("Titanium")
                                             .Bytes());
    EXPECT_FALSE(cEntity.ReadFromStream(cUnknownJob));
    EXPECT_FALSE(cEntity.SettingsOK);
    EXPECT_EQ(cEntity.EntityName, "Odd");
    EXPECT_EQ(cEntity.iMaxSpindleSpeed, 5000);
    // The two materials are looked up independently: the tool material is taken over although the
    // job material after it is refused.
    EXPECT_EQ(cEntity.cToolMaterials.CurrentText(), "Tungsten carbide");
    EXPECT_EQ(cEntity.cJobMaterials.CurrentText(), "Cast iron");
    // An unknown material is reported through the return value alone, while the refused version
    // below also shows a box.
    EXPECT_TRUE(cPlatform.cBoxes.empty());

    TCAMMillSpeedFeed cOther;
    TMemoryStream cVersion1 = StreamOf(TListBuilder().Int(1).CountedString("New").Bytes());
    EXPECT_FALSE(cOther.ReadFromStream(cVersion1));
    EXPECT_EQ(cOther.EntityName, "Unknown");
    // The version is judged before anything else, so even the approval of the settings survives a
    // refused record.
    EXPECT_TRUE(cOther.SettingsOK);
    ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
    EXPECT_EQ(cPlatform.cBoxes[0].sText, "Incompatible versions in TCAMMillSpeedFeed");
}

TEST(MillSpeedFeedRecordTest, AShortRecordKeepsTheFieldsItDoesNotReach) {
    const std::vector<std::uint8_t> cFull = DefaultRecord().Bytes();
    // Starts at 4 so that the version is whole, and stops one byte short of the full record so
    // that the last name is never complete.
    for (std::size_t iLength = 4; iLength < cFull.size(); ++iLength) {
        SCOPED_TRACE(iLength);
        TMemoryStream cStream =
            StreamOf(std::vector<std::uint8_t>(cFull.begin(), cFull.begin() + iLength));
        TCAMMillSpeedFeed cEntity;
        // Neither 1234 nor "Bronze" occurs in the record, so a kept value can be told from one
        // that was read.
        cEntity.iMaxSpindleSpeed = 1234;
        ASSERT_TRUE(cEntity.cJobMaterials.Find("Bronze"));
        // A record that ends early is accepted, unlike one that names an unknown material.
        EXPECT_TRUE(cEntity.ReadFromStream(cStream));
        // The maximum speed ends at byte 36: 4 for the version, 12 for the name, 8 for the
        // diameter and 4 each for tool type, edges and the speed itself. With 35 bytes it is still
        // incomplete and the old value stays.
        EXPECT_EQ(cEntity.iMaxSpindleSpeed, iLength >= 36 ? 6000 : 1234);
        EXPECT_EQ(cEntity.cJobMaterials.CurrentText(), "Bronze");
    }
}

TEST(MillSpeedFeedCheckTest, EachRowReportsCountsAndCorrects) {
    using TChange = std::function<void(TCAMMillSpeedFeed & cEntity)>;
    using TExpect = std::function<void(const TCAMMillSpeedFeed& cEntity)>;
    // Each row damages a default entity, then lists the messages, the counted errors and what the
    // check must have put in place of the bad value.
    struct SCase {
        const char* pName;
        TChange fnChange;
        TTexts cMessages;
        int iErrors;
        TExpect fnCorrected;
    };
    // Adds the prefix shared by all messages of this check.
    const auto Msg = [](const char* pText) {
        return std::string("TCAMMillSpeedFeed Settings check: ") + pText;
    };
    // A bad value is replaced by a limit or default as well as reported: a diameter that is not a
    // number becomes 0.1, a factor of 0 becomes 0.001. A plain comparison with NaN is false, so
    // the diameter test must catch it on purpose. 101 edges are the exception: the message
    // appears, but nothing is counted or changed and the check passes.
    const SCase aCases[] = {
        {"valid", [](TCAMMillSpeedFeed&) {}, {}, 0, [](const TCAMMillSpeedFeed&) {}},
        {"diameter",
         [](TCAMMillSpeedFeed& c) { c.dDiameter = std::nan(""); },
         {Msg("cutter diameter < 0.1")},
         1,
         [](const TCAMMillSpeedFeed& c) { EXPECT_EQ(c.dDiameter, 0.1); }},
        {"drill",
         [](TCAMMillSpeedFeed& c) { c.iToolType = 4; },
         {Msg("Illegal tool type")},
         1,
         [](const TCAMMillSpeedFeed& c) { EXPECT_EQ(c.iToolType, 0); }},
        {"no edges",
         [](TCAMMillSpeedFeed& c) { c.iCuttingEdges = -2; },
         {Msg("Number of cutting edges < 1")},
         1,
         [](const TCAMMillSpeedFeed& c) { EXPECT_EQ(c.iCuttingEdges, 0); }},
        {"101 edges: shown, not counted",
         [](TCAMMillSpeedFeed& c) { c.iCuttingEdges = 101; },
         {Msg("Number of cutting edges > 100")},
         0,
         [](const TCAMMillSpeedFeed& c) { EXPECT_EQ(c.iCuttingEdges, 101); }},
        {"maximum speed",
         [](TCAMMillSpeedFeed& c) { c.iMaxSpindleSpeed = 0; },
         {Msg("Maximum spindle speed < 1")},
         1,
         [](const TCAMMillSpeedFeed& c) { EXPECT_EQ(c.iMaxSpindleSpeed, 1); }},
        {"feed factor",
         [](TCAMMillSpeedFeed& c) { c.dFeedFactor = 0; },
         {Msg("Feed factor <= 0")},
         1,
         [](const TCAMMillSpeedFeed& c) { EXPECT_EQ(c.dFeedFactor, 0.001); }},
        {"speed factor",
         [](TCAMMillSpeedFeed& c) { c.dSpeedFactor = -1; },
         {Msg("Spindle speed factor <= 0")},
         1,
         [](const TCAMMillSpeedFeed& c) { EXPECT_EQ(c.dSpeedFactor, 0.001); }},
        {"in table order",
         [](TCAMMillSpeedFeed& c) {
             // The settings are spoiled in the reverse of the expected order, so the messages show
             // the order of the check and not that of the changes.
             c.dSpeedFactor = 0;
             c.iToolType = -1;
             c.dDiameter = 0;
         },
         {Msg("cutter diameter < 0.1"), Msg("Illegal tool type"), Msg("Spindle speed factor <= 0")},
         3,
         [](const TCAMMillSpeedFeed&) {}},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        TFakePlatform cPlatform;
        TCAMMillSpeedFeed cEntity;
        sCase.fnChange(cEntity);
        // Starting at -1 shows that the check sets both counters itself, even for valid settings.
        int iErrors = -1;
        int iWarnings = -1;
        EXPECT_EQ(cEntity.CheckSettings(iErrors, iWarnings, true), sCase.iErrors == 0);
        // The entity remembers the outcome, and it has to agree with the value just returned.
        EXPECT_EQ(cEntity.SettingsChecked(), sCase.iErrors == 0);
        EXPECT_EQ(cPlatform.Texts(), sCase.cMessages);
        EXPECT_EQ(iErrors, sCase.iErrors);
        EXPECT_EQ(iWarnings, 0);
        // Runs last because it looks at the entity as the check left it.
        sCase.fnCorrected(cEntity);
    }
}

TEST(MillSpeedFeedTest, ReportsTheSettingsWithTheValuesAfterTheFactors) {
    TCAMMillSpeedFeed cEntity;
    cEntity.iToolType = TCAMMillSpeedFeed::kSlotDrill;
    cEntity.dFeedFactor = 0.5;
    TMemoryStream cReport;
    // CalcRecommended is not called here, so the report has to work out speed and feed itself from
    // the factor just set. The 135 also shows that the feed is not tidied again after the factor.
    cEntity.ReportSettings(cReport, "Steel");
    // 668 -> 600 rev/min; 3 x 0.15 x 600 = 270, halved 135.
    EXPECT_EQ(cReport.Text(), "\r\nTCAMMillSpeedFeed SETTINGS FOR: Steel\r\n"
                              " Tool type: Slot drill\r\n"
                              " Cutter diameter 10.000\r\n"
                              " Number of cutting edges 3\r\n"
                              " Maximum spindle speed 6000\r\n"
                              " Feed rate override factor 0.500\r\n"
                              " Spindle speed override factor 1.000\r\n"
                              " Tool material: High speed steel\r\n"
                              "Job material: Free machining steel\r\n"
                              " Spindle speed 600\r\n"
                              " Feed rate 135\r\n"
                              "\r\n");
}

// S and F lines only where the machine differs; Mark Century, without S words, gets the feed
// alone.
TEST(MillSpeedFeedCodeTest, WritesTheSpeedAndFeedTheMachineLacks) {
    // A row describes what the machine already holds before the entity generates its code, and the
    // lines that may still be needed.
    struct SCase {
        const char* pName;
        int iType;
        int iSpeed; // set on the machine first, 0 for none
        int iFeed;
        std::string sOutput;
    };
    // The defaults: 600 rev/min, 3 x 0.15 x 600 = 270 mm/min.
    const SCase aCases[] = {
        {"both differ", kMeldas, 1000, 0, CrLfLines({"S600 ", "F270 "})},
        {"speed already set", kMeldas, 600, 0, CrLfLines({"F270 "})},
        {"both set", kMeldas, 600, 270, ""},
        {"Mark Century", kMarkCentury, 0, 0, CrLfLines({"N6 F027 $"})},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        TEngineRig cRig(sCase.iType);
        Prepare(cRig);
        int iLine = 0;
        int iErrors = 0;
        // The rows with 1000 issue no speed of their own and leave the machine as Prepare set it,
        // which must not be 600 or the S line would be missing. Mark Century is left out because
        // it takes no S words.
        if (sCase.iType == kMeldas && sCase.iSpeed != 1000)
            OnOwnLine(cRig.cEngine, iLine,
                      [&] { cRig.cEngine.AddSpindleSpeed(sCase.iSpeed, iLine); });
        if (sCase.iFeed != 0)
            OnOwnLine(cRig.cEngine, iLine, [&] { cRig.cEngine.AddFeedRate(sCase.iFeed, iLine); });
        // Drops what the preparation wrote, so that the output compared below comes from
        // GenerateCode alone.
        cRig.SkipWritten();
        TCAMMillSpeedFeed cEntity;
        EXPECT_TRUE(cEntity.GenerateCode(cRig.cEngine, iLine, iErrors));
        // An empty output is a valid result: with 600 and 270 already set there is nothing to
        // write, and the call still succeeds.
        EXPECT_EQ(cRig.TakeOutput(), sCase.sOutput);
        EXPECT_EQ(cRig.TakeMessages(), TLines{});
        EXPECT_EQ(iErrors, 0);
        // The engine holds the feed of 270 in every case, whether this call wrote it or it was
        // there before.
        EXPECT_EQ(cRig.cEngine.NCState().iFeedRate, 270);
    }
}

} // namespace
