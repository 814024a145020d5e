/*
 * Checks how a tool change is stored as a binary record and how its settings are validated. The
 * record tests spell out bytes by hand, pass them or the entity's own output through a memory
 * stream, and compare whole byte sequences or single fields, covering both accepted record
 * versions, refused ones and records cut short. The validation test alters one new entity per
 * table row, runs the check once and compares messages, counts and corrected values. Where message
 * boxes matter, a fake platform object is created before the call under test and holds the boxes
 * for inspection afterwards.
 */
#include "cam/tool_change.h"

#include "engine_run_support.h"
#include "fake_platform.h"
#include "plot_test_support.h"
#include "util/record_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using TTexts = std::vector<std::string>;

// The view is given its length explicitly because records contain zero bytes, which would end a
// plain C string early.
TMemoryStream StreamOf(const std::vector<std::uint8_t>& cBytes) {
    return TMemoryStream(
        std::string_view(reinterpret_cast<const char*>(cBytes.data()), cBytes.size()));
}

// Gives the written content the same type as the list builder's bytes, so EXPECT_EQ compares
// element by element.
std::vector<std::uint8_t> BytesOf(const TMemoryStream& cStream) {
    return {cStream.Bytes().begin(), cStream.Bytes().end()};
}

// The record of a new entity, spelt out field by field; version 0 leaves out the move feed.
TListBuilder DefaultRecord(int iVersion) {
    TListBuilder cRecord;
    // After the version come the name, tool number, diameter, tip angle, cut length and dSafeZ.
    // The name takes 12 bytes, a four-byte count and eight for the text, so it ends at byte 16 of
    // the record.
    cRecord.Int(iVersion).CountedString("Unknown").Int(0).Double(10).Double(180).Double(20).Double(
        300);
    // The move feed sits in the middle of the record, so a reader that ignored the version would
    // take every later field of an old record from the wrong place.
    if (iVersion >= 1)
        cRecord.Int(2000);
    // Diameter register, length register, length compensation flag, diameter setting and tool
    // type. With the feed present the flag is byte 65, and the offsets tested for short records
    // rest on this layout.
    cRecord.Int(0).Int(0).Flag(false).Int(0).CountedString("Slot drill");
    return cRecord;
}

TEST(ToolChangeRecordTest, WritesTheFieldsInRecordOrder) {
    TCAMToolChange cEntity;
    TMemoryStream cStream;
    EXPECT_TRUE(cEntity.WriteToStream(cStream));
    EXPECT_EQ(BytesOf(cStream), DefaultRecord(1).Bytes());

    // Every field now differs from its default. The default record holds several zeros that could
    // be swapped unnoticed; 12 and 5 in the neighbouring registers show which is written first.
    cEntity.EntityName = "T5";
    cEntity.iToolNumber = 5;
    cEntity.dDiameter = 6.5;
    cEntity.dTipAngle = 118;
    cEntity.dCutLength = 12;
    cEntity.dSafeZ = 50.25;
    cEntity.iMoveFeed = 1500;
    cEntity.iDiamCompRegister = 12;
    cEntity.iLengthCompRegister = 5;
    cEntity.bLengthCompOn = true;
    // The record stores the setting as a plain number and right compensation must come out as 2,
    // so renumbering the constants would change the meaning of stored records.
    cEntity.iDiamComp = TCAMToolChange::kCompRight;
    cEntity.sToolType = "Drill";
    TMemoryStream cChanged;
    cEntity.WriteToStream(cChanged);
    EXPECT_EQ(BytesOf(cChanged), TListBuilder()
                                     .Int(1)
                                     .CountedString("T5")
                                     .Int(5)
                                     .Double(6.5)
                                     .Double(118)
                                     .Double(12)
                                     .Double(50.25)
                                     .Int(1500)
                                     .Int(12)
                                     .Int(5)
                                     .Flag(true)
                                     .Int(2)
                                     .CountedString("Drill")
                                     .Bytes());
}

// Only some fields are changed, among them both texts, whose lengths shift everything behind them.
// A successful read leaves SettingsOK false, so settings that come from a record count as
// unchecked.
TEST(ToolChangeRecordTest, ReadsBackWhatItWroteAndClearsSettingsOK) {
    TCAMToolChange cWritten;
    cWritten.EntityName = "Roughing";
    cWritten.iToolNumber = 7;
    cWritten.dSafeZ = 120.5;
    cWritten.iMoveFeed = 900;
    cWritten.sToolType = "Endmill";
    TMemoryStream cStream;
    cWritten.WriteToStream(cStream);
    // Writing leaves the position behind the last byte; without going back to the start there
    // would be nothing to read.
    cStream.Seek(0);
    TCAMToolChange cRead;
    EXPECT_TRUE(cRead.ReadFromStream(cStream));
    EXPECT_FALSE(cRead.SettingsOK);
    EXPECT_EQ(cRead.EntityName, "Roughing");
    EXPECT_EQ(cRead.iToolNumber, 7);
    EXPECT_EQ(cRead.dSafeZ, 120.5);
    EXPECT_EQ(cRead.iMoveFeed, 900);
    EXPECT_EQ(cRead.sToolType, "Endmill");
}

// An old record has no move feed, so the field keeps the 2000 a new entity starts with. Writing
// always uses version 1, which makes the new record four bytes longer, the size of the one added
// integer.
TEST(ToolChangeRecordTest, VersionZeroKeepsTheFeedAndIsWrittenBackAsVersionOne) {
    TFakePlatform cPlatform;
    TMemoryStream cOld = StreamOf(DefaultRecord(0).Bytes());
    TCAMToolChange cEntity;
    EXPECT_TRUE(cEntity.ReadFromStream(cOld));
    EXPECT_EQ(cEntity.iMoveFeed, 2000);
    EXPECT_EQ(cEntity.sToolType, "Slot drill");
    TMemoryStream cNew;
    cEntity.WriteToStream(cNew);
    EXPECT_EQ(cNew.Size(), cOld.Size() + 4);
    EXPECT_EQ(BytesOf(cNew), DefaultRecord(1).Bytes());
    // Version 0 is accepted silently, unlike the refused versions, which show a box.
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

TEST(ToolChangeRecordTest, ARefusedVersionShowsItsBoxAndChangesNothing) {
    // The nearest values on either side of the accepted versions 0 and 1.
    for (const int iVersion : {2, -1}) {
        SCOPED_TRACE(iVersion);
        TFakePlatform cPlatform;
        TListBuilder cRecord;
        // A name and a tool number follow the version, so a reader that went on after refusing it
        // would be caught with "Other" or 9 in the entity.
        cRecord.Int(iVersion).CountedString("Other").Int(9);
        TMemoryStream cStream = StreamOf(cRecord.Bytes());
        TCAMToolChange cEntity;
        cEntity.EntityName = "Kept";
        EXPECT_FALSE(cEntity.ReadFromStream(cStream));
        EXPECT_EQ(cEntity.EntityName, "Kept");
        EXPECT_EQ(cEntity.iToolNumber, 0);
        EXPECT_TRUE(cEntity.SettingsOK);
        // ASSERT stops the test here if no box was shown, as the next lines index the first one.
        ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
        EXPECT_EQ(cPlatform.cBoxes[0].sTitle, "Stream Read Error");
        EXPECT_EQ(cPlatform.cBoxes[0].sText, "Incompatible versions in TCAMToolChange");
        EXPECT_EQ(cPlatform.cBoxes[0].eButtons, EMsgButtons::Ok);
    }
}

// A record cut anywhere reads what is there and leaves every later field, texts included, as
// it was; a counted string longer than the bytes left is not read past the end.
TEST(ToolChangeRecordTest, AShortRecordKeepsTheFieldsItDoesNotReach) {
    const std::vector<std::uint8_t> cFull = DefaultRecord(1).Bytes();
    // Starts at 4, the first length that holds the complete version number, and ends one byte
    // before the full record.
    for (std::size_t iLength = 4; iLength < cFull.size(); ++iLength) {
        SCOPED_TRACE(iLength);
        TMemoryStream cStream =
            StreamOf(std::vector<std::uint8_t>(cFull.begin(), cFull.begin() + iLength));
        TCAMToolChange cEntity;
        // These three values differ from the record's, so each shows whether its field was
        // reached. The other fields hold the same defaults as the record and could not tell.
        cEntity.EntityName = "Before";
        cEntity.sToolType = "Drill";
        cEntity.bLengthCompOn = true;
        EXPECT_TRUE(cEntity.ReadFromStream(cStream));
        // At 15 bytes the name's last byte is missing and the whole text is dropped rather than
        // shortened; at 16 it is taken.
        EXPECT_EQ(cEntity.EntityName, iLength >= 16 ? "Unknown" : "Before");
        EXPECT_EQ(cEntity.sToolType, iLength == cFull.size() ? "Slot drill" : "Drill");
        // The flag is the single byte at offset 64: with 64 bytes the preset true survives, with
        // 65 the record's false replaces it.
        EXPECT_EQ(cEntity.bLengthCompOn, iLength < 65);
    }
    TListBuilder cHuge;
    // The count claims 1 << 30 bytes while three follow. The read still succeeds and the name
    // keeps its default.
    cHuge.Int(1).Int(1 << 30).Text("abc");
    TMemoryStream cStream = StreamOf(cHuge.Bytes());
    TCAMToolChange cEntity;
    EXPECT_TRUE(cEntity.ReadFromStream(cStream));
    EXPECT_EQ(cEntity.EntityName, "Unknown");
}

// A valid baseline, then one field off per row of the table: the boxes shown, the counts and
// the correction.
TEST(ToolChangeCheckTest, EachRowReportsCountsAndCorrects) {
    using TChange = std::function<void(TCAMToolChange & cEntity)>;
    using TExpect = std::function<void(const TCAMToolChange& cEntity)>;
    // One row: fnChange spoils a new entity, the middle fields hold what the check must report,
    // and fnCorrected looks at the same entity after the check has run.
    struct SCase {
        const char* pName;
        TChange fnChange;
        TTexts cMessages;
        int iErrors;
        int iWarnings;
        TExpect fnCorrected;
    };
    // Adds the prefix shared by all the check's messages, so rows hold only the part that differs.
    const auto Msg = [](const char* pText) {
        return std::string("TCAMToolChange Settings check: ") + pText;
    };
    const SCase aCases[] = {
        {"valid", [](TCAMToolChange&) {}, {}, 0, 0, [](const TCAMToolChange&) {}},
        {"diameter",
         [](TCAMToolChange& c) { c.dDiameter = 0.05; },
         {Msg("cutter diameter < 0.1")},
         1,
         0,
         [](const TCAMToolChange& c) { EXPECT_EQ(c.dDiameter, 0.1); }},
        {"tool 21",
         [](TCAMToolChange& c) { c.iToolNumber = 21; },
         {Msg("tool number <0 or >20")},
         1,
         0,
         [](const TCAMToolChange& c) { EXPECT_EQ(c.iToolNumber, 0); }},
        {"tool -1",
         [](TCAMToolChange& c) { c.iToolNumber = -1; },
         {Msg("tool number <0 or >20")},
         1,
         0,
         [](const TCAMToolChange& c) { EXPECT_EQ(c.iToolNumber, 0); }},
        {"tip angle 0.5",
         [](TCAMToolChange& c) { c.dTipAngle = 0.5; },
         {Msg("tip angle <1 or >180 deg")},
         0,
         1,
         [](const TCAMToolChange& c) { EXPECT_EQ(c.dTipAngle, 118.0); }},
        {"tip angle 180.5",
         [](TCAMToolChange& c) { c.dTipAngle = 180.5; },
         {Msg("tip angle <1 or >180 deg")},
         0,
         1,
         [](const TCAMToolChange& c) { EXPECT_EQ(c.dTipAngle, 118.0); }},
        {"cut length",
         [](TCAMToolChange& c) { c.dCutLength = 0; },
         {Msg("cut length less than zero")},
         0,
         1,
         [](const TCAMToolChange& c) { EXPECT_EQ(c.dCutLength, 0.001); }},
        {"setting 3",
         [](TCAMToolChange& c) { c.iDiamComp = 3; },
         {Msg("diameter compensation setting invalid")},
         1,
         0,
         [](const TCAMToolChange& c) { EXPECT_EQ(c.iDiamComp, 0); }},
        {"register 101",
         [](TCAMToolChange& c) {
             // The register is judged only while compensation is on: here 101 is an error and
             // switches compensation off, while the row below leaves the same 101 alone without a
             // message.
             c.iDiamComp = TCAMToolChange::kCompLeft;
             c.iDiamCompRegister = 101;
         },
         {Msg("diameter compensation register invalid")},
         1,
         0,
         [](const TCAMToolChange& c) { EXPECT_EQ(c.iDiamComp, 0); }},
        {"register 101 without compensation",
         [](TCAMToolChange& c) { c.iDiamCompRegister = 101; },
         {},
         0,
         0,
         [](const TCAMToolChange& c) { EXPECT_EQ(c.iDiamCompRegister, 101); }},
        {"length register -1",
         [](TCAMToolChange& c) {
             // As with the diameter register, the correction switches the compensation off.
             c.bLengthCompOn = true;
             c.iLengthCompRegister = -1;
         },
         {Msg("length compensation register invalid")},
         1,
         0,
         [](const TCAMToolChange& c) { EXPECT_FALSE(c.bLengthCompOn); }},
        {"safe Z 501",
         [](TCAMToolChange& c) { c.dSafeZ = 501; },
         {Msg("safe Z-value not reasonable")},
         0,
         1,
         [](const TCAMToolChange& c) { EXPECT_EQ(c.dSafeZ, 501); }},
        {"safe Z NaN",
         [](TCAMToolChange& c) { c.dSafeZ = std::nan(""); },
         {Msg("safe Z-value not reasonable")},
         0,
         1,
         [](const TCAMToolChange&) {}},
        {"in table order",
         [](TCAMToolChange& c) {
             // Set in a different order from the expected messages, which follow the order of the
             // checks. One error and two warnings add up separately, and a NaN cut length is
             // caught like one that is too small.
             c.dSafeZ = -600;
             c.dDiameter = 0;
             c.dCutLength = std::nan("");
         },
         {Msg("cutter diameter < 0.1"), Msg("cut length less than zero"),
          Msg("safe Z-value not reasonable")},
         1,
         2,
         [](const TCAMToolChange&) {}},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        TFakePlatform cPlatform;
        TCAMToolChange cEntity;
        sCase.fnChange(cEntity);
        // Starting at -1 shows that the check sets both counts itself, even to zero, instead of
        // adding to what the caller passed.
        int iErrors = -1;
        int iWarnings = -1;
        // Only errors make the check fail. A tip angle of 0.5 gives one warning, is corrected to
        // 118 and still returns true.
        EXPECT_EQ(cEntity.CheckSettings(iErrors, iWarnings, true), sCase.iErrors == 0);
        EXPECT_EQ(cEntity.SettingsChecked(), sCase.iErrors == 0);
        // Whole lists are compared, so an extra box or a changed order fails as well.
        EXPECT_EQ(cPlatform.Texts(), sCase.cMessages);
        EXPECT_EQ(iErrors, sCase.iErrors);
        EXPECT_EQ(iWarnings, sCase.iWarnings);
        sCase.fnCorrected(cEntity);
    }
}

} // namespace
