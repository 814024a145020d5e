// The engraving's lines, its settings file and entity record: lines added one spacing further
// across the writing direction, the bytes of the layout written by hand, and the reader on
// files it must not trust.
#include "generators/engraving.h"

#include "fake_platform.h"
#include "util/record_io.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Magic() {
    // The explicit length matters: built from the pointer alone, the string would stop at the zero
    // byte, and the expected files would be one byte short before their first integer.
    return std::string(kEngraveMagic, kEngraveMagicBytes); // with its zero byte
}

// The integer goes through the program's own WriteInt32, so the expected files follow its byte
// order; what the tests pin down is the place and number of the integers, not their byte order.
std::string Int32(std::int32_t iValue) {
    TMemoryStream cStream;
    WriteInt32(cStream, iValue);
    return cStream.Text();
}

std::string Double(double dValue) {
    // The bytes are copied as the machine holds them, so the expected layout is the raw eight-byte
    // double without conversion or rounding.
    std::string sBytes(8, '\0');
    std::memcpy(sBytes.data(), &dValue, 8);
    return sBytes;
}

// One line by hand: length, text and zero, five doubles, the justification, two doubles and
// three integers.
std::string LineBytes(const std::string& sText, std::int32_t iJustification = 2,
                      std::int32_t iTool = 3) {
    // The length counts the text without its closing zero. For "AB" that makes 4 + 2 + 1 bytes,
    // then 40 for five doubles, 4 for the justification, 16 for two doubles and 12 for three
    // integers, 79 in all.
    return Int32(static_cast<std::int32_t>(sText.size())) + sText + '\0' + Double(1.5) +
           Double(-2) + Double(90) + Double(30) + Double(7) + Int32(iJustification) + Double(-0.2) +
           Double(5) + Int32(iTool) + Int32(1500) + Int32(4);
}

// These values mirror the bytes LineBytes writes by default. A value changed in one of the two
// must be changed in the other, or the layout test fails without any change in the engraving.
EngraveLine HandLine(const std::string& sText) {
    EngraveLine sLine;
    sLine.Text = sText;
    sLine.XRef = 1.5;
    sLine.YRef = -2;
    sLine.BRef = 90;
    sLine.Angle = 30;
    sLine.Size = 7;
    sLine.Justification = kJustifyCentred;
    sLine.ZCutting = -0.2;
    sLine.ZTraverse = 5;
    sLine.Tool = 3;
    sLine.SpindleSpeed = 1500;
    sLine.Number = 4;
    return sLine;
}

TEST(EngravingFileTest, AddedLinesCopyTheLastAndStackAcrossTheWritingDirection) {
    TFakePlatform cPlatform;
    TCAMEngraving cEngraving;
    ASSERT_TRUE(cEngraving.AddLine());
    // The first line has no predecessor to copy, so it must equal a default line in everything but
    // its number.
    EngraveLine sFirst;
    sFirst.Number = 1;
    EXPECT_EQ(cEngraving.Line(1), sFirst);
    EXPECT_TRUE(cEngraving.bModified);
    cEngraving.Line(1) = HandLine("AB");
    cEngraving.Line(1).Angle = 90;
    ASSERT_TRUE(cEngraving.AddLine());
    const EngraveLine& sSecond = cEngraving.Line(2);
    EXPECT_EQ(sSecond.Text, "");
    EXPECT_EQ(sSecond.Number, 2);
    EXPECT_EQ(sSecond.Tool, 3);
    // At 90 degrees the next line stands 1.2 x 7 mm to the +X side.
    EXPECT_NEAR(sSecond.XRef, 1.5 + 8.4, 1e-12);
    EXPECT_NEAR(sSecond.YRef, -2, 1e-12);

    // The loop ends at exactly the capacity, so the AddLine after it is the first that has to
    // refuse, leaving the count as it was.
    while (cEngraving.Count() < kEngraveCapacity)
        ASSERT_TRUE(cEngraving.AddLine());
    EXPECT_FALSE(cEngraving.AddLine());
    EXPECT_EQ(cEngraving.Count(), kEngraveCapacity);
    // The platform has recorded since the start of the test, so one text and one beep also prove
    // that the successful additions were silent.
    EXPECT_EQ(cPlatform.Texts(), std::vector<std::string>{"This version only allows 500 lines."});
    EXPECT_EQ(cPlatform.iBeeps, 1);
}

TEST(EngravingFileTest, FileAndRecordHaveTheLayoutByteForByte) {
    TFakePlatform cPlatform;
    TCAMEngraving cEngraving;
    cEngraving.cLines = {HandLine("AB"), HandLine("")};
    cEngraving.EntityName = "Plate";
    TMemoryStream cFile;
    cEngraving.WriteLines(cFile, false);
    const std::string sLines = Int32(2) + LineBytes("AB") + LineBytes("");
    EXPECT_EQ(cFile.Text(), Magic() + sLines);
    // An empty text leaves 77 bytes: 4 for the length, 1 for the zero and 72 for the fields. This
    // checks the hand-made bytes themselves, so that a slip in LineBytes shows up here.
    EXPECT_EQ(LineBytes("AB").size(), 2u + 77u);
    TMemoryStream cRecord;
    cEngraving.WriteToStream(cRecord);
    // The entity record is the settings file with the entity name put between magic and line
    // count. The name has a length in front but, unlike a line's text, no zero byte behind it.
    EXPECT_EQ(cRecord.Text(), Magic() + Int32(5) + "Plate" + sLines);

    TCAMEngraving cRead;
    // Writing and reading share one stream, so it has to go back to its start before the record
    // can be read.
    cRecord.Seek(0);
    ASSERT_TRUE(cRead.ReadFromStream(cRecord));
    EXPECT_EQ(cRead.cLines, cEngraving.cLines);
    EXPECT_EQ(cRead.EntityName, "Plate");
    EXPECT_FALSE(cRead.bModified);
    EXPECT_EQ(cPlatform.Texts(), std::vector<std::string>{});
}

TEST(EngravingFileTest, ReaderTrustsNothingTheBytesCannotHold) {
    const std::string sLong(200, 'W');
    // The kept texts and the boxes are checked beside the result, because a damaged file still
    // delivers the lines that were complete before the damage.
    struct SCase {
        const char* pName;
        std::string sBytes;
        EEngraveRead eRead;
        std::vector<std::string> cTexts; // of the lines kept
        std::vector<std::string> cBoxes;
    };
    const std::string sEnd = "The engrave settings end early: ";
    // The damaged cases differ in where the bytes run out. Cut to 60 of its 79 bytes, a line ends
    // inside its ZTraverse and is dropped whole. Behind the text length of -1 stand 80 bytes,
    // enough for the rest of a line, so it is the length itself that gets refused. A count of -4
    // is reported as 0.
    const SCase cCases[] = {
        {"whole", Magic() + Int32(1) + LineBytes("AB"), EEngraveRead::Whole, {"AB"}, {}},
        {"wrong magic",
         "NCEngrave Version 002" + std::string(1, '\0') + Int32(0),
         EEngraveRead::UnknownVersion,
         {},
         {"Unknown input file version"}},
        {"short magic",
         "NCEngrave",
         EEngraveRead::UnknownVersion,
         {},
         {"Unknown input file version"}},
        {"count beyond the bytes",
         Magic() + Int32(1000000) + LineBytes("AB"),
         EEngraveRead::Damaged,
         {"AB"},
         {sEnd + "1 of 1000000 lines read."}},
        {"negative count",
         Magic() + Int32(-4),
         EEngraveRead::Damaged,
         {},
         {sEnd + "0 of 0 lines read."}},
        {"text length beyond the bytes",
         Magic() + Int32(2) + LineBytes("AB") + Int32(0x7fffffff) + "xy",
         EEngraveRead::Damaged,
         {"AB"},
         {sEnd + "1 of 2 lines read."}},
        {"negative text length",
         Magic() + Int32(1) + Int32(-1) + std::string(80, 'a'),
         EEngraveRead::Damaged,
         {},
         {sEnd + "0 of 1 lines read."}},
        {"fields cut short",
         Magic() + Int32(1) + LineBytes("AB").substr(0, 60),
         EEngraveRead::Damaged,
         {},
         {sEnd + "0 of 1 lines read."}},
        {"justification out of range",
         Magic() + Int32(1) + LineBytes("AB", 7),
         EEngraveRead::Whole,
         {"AB"},
         {}},
        {"text longer than the box",
         Magic() + Int32(1) + LineBytes(sLong),
         EEngraveRead::Whole,
         {std::string(kLongestEngraveText, 'W')},
         {"Texts longer than 167 characters were cut to that length."}},
        {"zero byte inside the text",
         Magic() + Int32(1) + LineBytes(std::string("A\0B", 3)),
         EEngraveRead::Whole,
         {"A"},
         {}},
    };
    for (const SCase& sCase : cCases) {
        SCOPED_TRACE(sCase.pName);
        TFakePlatform cPlatform;
        TCAMEngraving cEngraving;
        // The line from before must be gone after each read, even where the magic is refused and
        // nothing takes its place; a reader that returned early without clearing would leave "old"
        // behind.
        cEngraving.cLines = {HandLine("old")};
        TMemoryStream cFile(sCase.sBytes);
        EXPECT_EQ(cEngraving.ReadLines(cFile, false), sCase.eRead);
        std::vector<std::string> cTexts;
        for (const EngraveLine& sLine : cEngraving.cLines) {
            cTexts.push_back(sLine.Text);
            // The other fields arrive as written, a justification out of range as left.
            EXPECT_EQ(sLine.Justification, sCase.pName == std::string("justification out of range")
                                               ? kJustifyLeft
                                               : kJustifyCentred);
            // The spindle speed stands near the end of a line's bytes, so it arrives as 1500 only
            // if the reader stepped over the whole stored text, including the part cut off beyond
            // 167 characters or behind an inner zero byte.
            EXPECT_EQ(sLine.SpindleSpeed, 1500);
        }
        EXPECT_EQ(cTexts, sCase.cTexts);
        EXPECT_EQ(cPlatform.Texts(), sCase.cBoxes);
        EXPECT_FALSE(cEngraving.bModified);
    }
}

TEST(EngravingFileTest, AFileOfMoreLinesThanTheCapacityKeepsTheCapacity) {
    // The count is honest here: 501 complete lines follow, so the result is Whole and not Damaged,
    // and only the capacity limits what is kept.
    std::string sBytes = Magic() + Int32(kEngraveCapacity + 1);
    for (int i = 0; i <= kEngraveCapacity; ++i)
        sBytes += LineBytes("L" + std::to_string(i + 1));
    TFakePlatform cPlatform;
    TCAMEngraving cEngraving;
    TMemoryStream cFile(sBytes);
    EXPECT_EQ(cEngraving.ReadLines(cFile, false), EEngraveRead::Whole);
    EXPECT_EQ(cEngraving.Count(), kEngraveCapacity);
    // The texts count from 1, so "L500" in the last place shows that the first 500 lines were kept
    // in order and the surplus one was dropped from the end.
    EXPECT_EQ(cEngraving.Line(kEngraveCapacity).Text, "L500");
    EXPECT_EQ(cPlatform.Texts(), std::vector<std::string>{"This version only allows 500 lines."});
}

} // namespace
