// The milled hole's record (both versions, against bytes laid out by hand), its settings check
// with the corrections that make the hole fit the cutter, and the values the manager hands over.
#include "cam/milled_hole.h"

#include "fake_platform.h"
#include "util/byte_stream.h"
#include "util/record_io.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// This base hole passes the check in both shapes, so a test can flip bRound and spoil one field.
// Cutter 8 with side step 0.5 needs 2 x (4 + 0.5) = 9 mm: the rectangle is 30 x 20 and the
// diameter, though unused by a rectangle, is 12. The numbers all differ, so two of them swapped in
// the record would show in its bytes.
TCAMHoleMilled Rectangle() {
    TCAMHoleMilled cHole;
    cHole.EntityName = "Slot";
    cHole.dX1 = 5;
    cHole.dY1 = 6;
    cHole.dX2 = 35;
    cHole.dY2 = 26;
    cHole.dZ1 = 1;
    cHole.dZ2 = -4;
    cHole.dHoleDiameter = 12;
    cHole.bRound = false;
    cHole.dSideStep = 0.5;
    cHole.dStepDown = 2;
    cHole.bClimbMilling = false;
    cHole.dCutterDiameter = 8;
    cHole.dZTraverse = 50;
    cHole.iToolNumber = 3;
    cHole.iSpindleSpeed = 2500;
    cHole.iDownFeed = 100;
    cHole.iAcrossFeed = 400;
    return cHole;
}

// The record of Rectangle(), field by field; version 0 leaves out the step down.
std::string RectangleBytes(std::int32_t iVersion) {
    TMemoryStream cBytes;
    WriteInt32(cBytes, iVersion);
    WriteStreamString(cBytes, "Slot");
    // In record order: the two corners as X1, Y1, X2, Y2, then Z1, Z2 and the hole diameter, which
    // is stored for a rectangle too.
    for (const double d : {5.0, 6.0, 35.0, 26.0, 1.0, -4.0, 12.0})
        WriteDouble(cBytes, d);
    WriteFlag(cBytes, false);
    WriteDouble(cBytes, 0.5);
    // Version 2 gets the step down as well, so the refused record differs from a good one in its
    // version number alone.
    if (iVersion >= 1)
        WriteDouble(cBytes, 2.0);
    WriteFlag(cBytes, false);
    WriteDouble(cBytes, 8.0);
    WriteDouble(cBytes, 50.0);
    // Tool, spindle speed, down feed, across feed, in that order.
    for (const std::int32_t i : {3, 2500, 100, 400})
        WriteInt32(cBytes, i);
    return cBytes.Text();
}

// Comparing two of these strings compares all the stored fields at once. SettingsOK is not part of
// the record and has to be checked separately.
std::string Written(TCAMHoleMilled& cHole) {
    TMemoryStream cRecord;
    cHole.WriteToStream(cRecord);
    return cRecord.Text();
}

TEST(MilledHoleRecordTest, VersionOneAsLaidOutAndVersionZeroWithoutTheStepDown) {
    TCAMHoleMilled cHole = Rectangle();
    EXPECT_EQ(Written(cHole), RectangleBytes(1));

    for (const std::int32_t iVersion : {1, 0}) {
        SCOPED_TRACE(iVersion);
        TMemoryStream cRecord(RectangleBytes(iVersion));
        TCAMHoleMilled cRead;
        // 7 is neither of the values expected below, so a read that left the step down untouched
        // would fail for both versions.
        cRead.dStepDown = 7;
        ASSERT_TRUE(cRead.ReadFromStream(cRecord));
        // A hole fresh from a record counts as unchecked, even though these settings would pass.
        EXPECT_FALSE(cRead.SettingsOK);
        // A version 0 record has no step down to give, and the read must then set 1 instead of
        // keeping the 7.
        EXPECT_EQ(cRead.dStepDown, iVersion == 0 ? 1.0 : 2.0);
        // Written back as version 1 with every other field as read.
        cRead.dStepDown = 2;
        EXPECT_EQ(Written(cRead), RectangleBytes(1));
    }
}

TEST(MilledHoleRecordTest, ARefusedVersionShowsItsBoxAndChangesNothing) {
    TFakePlatform cPlatform;
    TMemoryStream cRecord(RectangleBytes(2));
    TCAMHoleMilled cHole;
    EXPECT_FALSE(cHole.ReadFromStream(cRecord));
    EXPECT_EQ(cPlatform.Texts(),
              std::vector<std::string>{"Incompatible versions in TCAMHoleMilled"});
    TCAMHoleMilled cNew;
    // The refused record holds "Slot" and a rectangle's values, so any field taken over before the
    // refusal would make the hole differ from a new one.
    EXPECT_EQ(Written(cHole), Written(cNew));
    // The defaults are also pinned by value, because the comparison above would still hold if both
    // holes changed alike.
    EXPECT_EQ(cHole.EntityName, "Blank HoleMilled");
    EXPECT_TRUE(cHole.bRound);
    EXPECT_EQ(cHole.dHoleDiameter, 20.0);
    EXPECT_EQ(cHole.dZ2, -1.0);
}

// One field off a hole that passes; the box it shows, and what the check corrects.
TEST(MilledHoleCheckTest, EachRowFailsAloneAndCorrectsWhereItSays) {
    using FChange = std::function<void(TCAMHoleMilled&)>;
    struct SCase {
        const char* pName;
        bool bRound;
        FChange fnSpoil;
        const char* pMessage; // after the prefix; nullptr: passes
        FChange fnExpected;   // the correction, applied to the spoiled hole
    };
    const auto None = [](TCAMHoleMilled&) {};
    const SCase aCases[] = {
        {"a round hole that passes", true, None, nullptr, None},
        {"a rectangular hole that passes", false, None, nullptr, None},
        {"thin cutter", true, [](TCAMHoleMilled& c) { c.dCutterDiameter = 0.05; },
         "cutter diameter < 0.1", [](TCAMHoleMilled& c) { c.dCutterDiameter = 0.1; }},
        {"round hole too small", true, [](TCAMHoleMilled& c) { c.dHoleDiameter = 8.5; },
         "cutter radius+side step > hole radius", [](TCAMHoleMilled& c) { c.dHoleDiameter = 9; }},
        {"round: the rectangle is not looked at", true, [](TCAMHoleMilled& c) { c.dX2 = c.dX1; },
         nullptr, None},
        {"rectangle too narrow", false, [](TCAMHoleMilled& c) { c.dX2 = 13; },
         "hole width < cutter diameter & sidestep", [](TCAMHoleMilled& c) { c.dX2 = 14; }},
        {"rectangle too low, corners the other way", false,
         [](TCAMHoleMilled& c) {
             // The height is 6 with the first corner on top. The correction keeps dY1 and sets dY2
             // to 26 + 9 = 35, so the second corner ends up above the first.
             c.dY1 = 26;
             c.dY2 = 20;
         },
         "hole height < cutter diameter & sidestep", [](TCAMHoleMilled& c) { c.dY2 = 35; }},
        {"rectangle: the diameter is not looked at", false,
         [](TCAMHoleMilled& c) { c.dHoleDiameter = 0; }, nullptr, None},
        {"no depth", true, [](TCAMHoleMilled& c) { c.dZ2 = c.dZ1 + 0.0005; }, "zero hole depth",
         None},
        {"no step down", true, [](TCAMHoleMilled& c) { c.dStepDown = 0; },
         "Stepdown<0.001 not allowed", None},
        {"negative side step", true, [](TCAMHoleMilled& c) { c.dSideStep = -0.5; },
         "Sidestep<0.0 not allowed", None},
        {"tool", true, [](TCAMHoleMilled& c) { c.iToolNumber = 21; }, "0<= Tool no <=20 required",
         None},
        {"spindle", true, [](TCAMHoleMilled& c) { c.iSpindleSpeed = 6001; },
         "10<= Spindle Speed <=6000 required", None},
        {"down feed", true, [](TCAMHoleMilled& c) { c.iDownFeed = 9; }, "10<= Down Feed required",
         None},
        {"across feed", true, [](TCAMHoleMilled& c) { c.iAcrossFeed = 9; },
         "10<= Across Feed required", None},
        {"a step down far smaller than the depth", true,
         [](TCAMHoleMilled& c) {
             // From Z1 = 1 down to -500 is 501 mm, or 501000 levels of 0.001; at two lines a level
             // that already passes the bound of 1000000.
             c.dZ2 = -500;
             c.dStepDown = 0.001;
         },
         "more than 1000000 output lines required, step down too small", None},
        {"beyond the engine's reach", true, [](TCAMHoleMilled& c) { c.dX1 = 2e6; },
         "values beyond 100000 mm not allowed", None},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        // A new platform for each row, so the texts compared below hold this row's box alone.
        TFakePlatform cPlatform;
        TCAMHoleMilled cHole = Rectangle();
        cHole.bRound = sCase.bRound;
        sCase.fnSpoil(cHole);
        // Copied after the spoiling, so the expected hole keeps the bad value unless the row's
        // correction replaces it.
        TCAMHoleMilled cExpected = cHole;
        sCase.fnExpected(cExpected);
        // Starting at -1 shows that the check sets both counts itself, also when there is nothing
        // to report.
        int iErrors = -1;
        int iWarnings = -1;
        // A corrected hole still fails this call with one error, and SettingsOK stays false
        // although the value now fits.
        EXPECT_EQ(cHole.CheckSettings(iErrors, iWarnings, true), sCase.pMessage == nullptr);
        EXPECT_EQ(cHole.SettingsOK, sCase.pMessage == nullptr);
        EXPECT_EQ(iErrors, sCase.pMessage ? 1 : 0);
        EXPECT_EQ(iWarnings, 0);
        EXPECT_EQ(cPlatform.Texts(),
                  sCase.pMessage
                      ? std::vector<std::string>{std::string("TCAMHoleMilled Settings check: ") +
                                                 sCase.pMessage}
                      : std::vector<std::string>{});
        // Covers the fields the row does not mention too: a check that altered anything beyond the
        // stated correction would fail here.
        EXPECT_EQ(Written(cHole), Written(cExpected));
    }
}

TEST(MilledHoleCheckTest, TheManagersToolAndSafeZReplaceTheHolesOwn) {
    TCAMHoleMilled cHole = Rectangle();
    SManagerValues sValues;
    sValues.dSafeZ = 80;
    // With just the safe Z filled in, the traverse height goes from 50 to 80 while the hole keeps
    // its own cutter of 8 and tool 3.
    cHole.TakeOverrides(sValues);
    EXPECT_EQ(cHole.dZTraverse, 80);
    EXPECT_EQ(cHole.dCutterDiameter, 8);
    EXPECT_EQ(cHole.iToolNumber, 3);
    sValues.dToolDiameter = 6;
    sValues.iToolNumber = 2;
    // Once the manager's values carry a tool, its diameter and number replace the hole's own
    // together.
    cHole.TakeNewDefaults(sValues);
    EXPECT_EQ(cHole.dCutterDiameter, 6);
    EXPECT_EQ(cHole.iToolNumber, 2);
}

} // namespace
