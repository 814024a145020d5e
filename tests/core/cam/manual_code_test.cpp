// Manually entered code: its record (both versions), the check, the block written once or once
// per depth level with its plunges, the retract in Z alone, and the text import.
#include "cam/manual_code.h"

#include "engine_run_support.h"
#include "fake_platform.h"
#include "scratch_folder.h"
#include "util/byte_stream.h"
#include "util/line_source.h"
#include "util/record_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Turns the list into a vector so that a test can compare all lines at once and a failure prints
// them.
std::vector<std::string> LinesOf(const SStringList& cList) {
    std::vector<std::string> cLines;
    for (std::uint32_t i = 0; i < cList.Count(); ++i)
        cLines.push_back(*cList.Get(i));
    return cLines;
}

// Sets only the lines, the tool and the spindle speed. The other fields keep their defaults, and
// several expected texts below depend on those, such as Z300, F500 and F1000.
SCAMManualCode Block(std::initializer_list<const char*> cLines) {
    SCAMManualCode cCode;
    for (const char* pLine : cLines)
        cCode.cCodeLines.Add(pLine);
    cCode.iToolNumber = 1;
    cCode.iSpindleSpeed = 3000;
    return cCode;
}

// Down steps of 2 from 0 to -5, plunging at (10, 20).
SCAMManualCode Stepped() {
    // The empty middle line is deliberate: the record must keep it, while the generated code must
    // leave it out.
    SCAMManualCode cCode = Block({"G01 X30 Y20", "", "G01 X10"});
    cCode.bAddDownStep = true;
    cCode.dStepDown = 2;
    // With steps of 2 the levels are -2, -4 and -5: the last step is cut to 1 so that it ends on
    // the final Z.
    cCode.dFinalZ = -5;
    cCode.dXStart = 10;
    cCode.dYStart = 20;
    return cCode;
}

// The counted lines and the written lines are kept apart so that tests can check that the line
// counter agrees with the text.
struct SRun {
    SGenerated sGenerated;
    int iLinesCounted = 0;
    std::vector<std::string> cLines; // the text after the machine's set-up, line by line
};

// Sets the machine up, generates the block on the same engine and returns only the block's own
// lines. The code is taken by value, so a test can change its object and generate again without
// traces of the first run.
SRun Generated(SCAMManualCode cCode) {
    SRun sRun;
    int iSetUp = 0;
    sRun.sGenerated = RunGenerator(kMeldas, [&](TACheckAndOutput& cEngine, int& iLine, int& iErr) {
        SetUpMachine(cEngine, cEngine.BlankValue(), iLine, iErr);
        // The counter after the set-up serves twice: as the base for the lines the block counts,
        // and below as the number of leading lines to drop.
        iSetUp = iLine;
        EXPECT_TRUE(cCode.GenerateCode(cEngine, iLine, iErr, nullptr));
        sRun.iLinesCounted = iLine - iSetUp;
    });
    const std::string& sText = sRun.sGenerated.sText;
    // The split relies on each line ending in CR LF; adding 2 steps over that pair to the start of
    // the next line.
    for (std::size_t i = 0; i < sText.size();) {
        const std::size_t iEnd = sText.find("\r\n", i);
        sRun.cLines.push_back(sText.substr(i, iEnd - i));
        i = iEnd + 2;
    }
    // This holds only while the set-up raises the counter by one for each line it writes.
    sRun.cLines.erase(sRun.cLines.begin(), sRun.cLines.begin() + iSetUp);
    return sRun;
}

// The lines from the first one of the code on.
std::vector<std::string> From(const std::vector<std::string>& cLines, const std::string& sFirst) {
    // If the first line is missing, find returns the end and the result is empty, so the
    // comparison in the test fails and nothing is read out of range.
    return {std::find(cLines.begin(), cLines.end(), sFirst), cLines.end()};
}

TEST(ManualCodeRecordTest, WritesVersionOneAndReadsItBack) {
    SCAMManualCode cCode = Stepped();
    cCode.EntityName = "Slot";
    cCode.bAddMovesToStart = true;
    TMemoryStream cRecord;
    cCode.WriteToStream(cRecord);

    TMemoryStream cExpected;
    WriteInt32(cExpected, 1);
    WriteStreamString(cExpected, "Slot");
    // The first value is the step down and the last the final Z, both from Stepped(); the three
    // between are defaults.
    for (const double d : {2.0, 10.0, 300.0, 0.0, -5.0})
        WriteDouble(cExpected, d);
    // Tool and spindle speed come from Block(). 500 and 1000 are defaults and appear in the
    // generated code as F500 on the plunge and F1000 for the block.
    for (const std::int32_t i : {1, 3000, 500, 1000})
        WriteInt32(cExpected, i);
    WriteStreamStringList(cExpected, {"G01 X30 Y20", "", "G01 X10"});
    WriteFlag(cExpected, true);
    WriteFlag(cExpected, true);
    WriteDouble(cExpected, 10.0);
    WriteDouble(cExpected, 20.0);
    EXPECT_EQ(cRecord.Text(), cExpected.Text());

    SCAMManualCode cRead;
    // Writing left the position at the end of the record, so it has to go back before reading.
    cRecord.Seek(0);
    ASSERT_TRUE(cRead.ReadFromStream(cRecord));
    // Settings that come from a record do not count as checked, whatever the object held before.
    EXPECT_FALSE(cRead.SettingsOK);
    TMemoryStream cAgain;
    // Writing the object just read and comparing the bytes covers every stored field without
    // naming each one.
    cRead.WriteToStream(cAgain);
    EXPECT_EQ(cAgain.Text(), cExpected.Text());
}

TEST(ManualCodeRecordTest, VersionTwoHoldsTheLinesAndEveryOtherFieldTakesItsDefault) {
    TMemoryStream cRecord;
    WriteInt32(cRecord, 2);
    WriteStreamString(cRecord, "Short");
    WriteStreamStringList(cRecord, {"G01 X5", "M08"});
    // The object starts with values that differ from the defaults, such as step 2 and final Z -5,
    // so a field that the read fails to reset shows up below.
    SCAMManualCode cCode = Stepped();
    cRecord.Seek(0);
    ASSERT_TRUE(cCode.ReadFromStream(cRecord));

    // A fresh object supplies the expected values, so the test still holds if a default changes.
    SCAMManualCode cDefaults;
    EXPECT_EQ(cCode.EntityName, "Short");
    EXPECT_EQ(LinesOf(cCode.cCodeLines), (std::vector<std::string>{"G01 X5", "M08"}));
    EXPECT_EQ(cCode.dStepDown, cDefaults.dStepDown);
    EXPECT_EQ(cCode.dFinalZ, cDefaults.dFinalZ);
    EXPECT_EQ(cCode.iToolNumber, cDefaults.iToolNumber);
    EXPECT_EQ(cCode.iSpindleSpeed, cDefaults.iSpindleSpeed);
    EXPECT_EQ(cCode.bAddDownStep, false);
    EXPECT_EQ(cCode.dXStart, 0.0);
    // Written back as version 1, the layout that holds every field.
    TMemoryStream cWritten;
    cCode.WriteToStream(cWritten);
    cWritten.Seek(0);
    std::int32_t iVersion = 0;
    ReadInt32(cWritten, iVersion);
    EXPECT_EQ(iVersion, 1);
}

TEST(ManualCodeRecordTest, ARefusedVersionOrAShortListKeepsWhatItHad) {
    TFakePlatform cPlatform;
    SCAMManualCode cCode = Stepped();
    TMemoryStream cRefused;
    // Versions 1 and 2 are the ones read in the tests above; 3 must be refused with a message
    // before any field is touched.
    WriteInt32(cRefused, 3);
    cRefused.Seek(0);
    EXPECT_FALSE(cCode.ReadFromStream(cRefused));
    ASSERT_EQ(cPlatform.Texts(),
              std::vector<std::string>{"Incompatible versions in SCAMManualCode"});
    EXPECT_EQ(cCode.dFinalZ, -5.0);

    // A line count far beyond the bytes left.
    TMemoryStream cShort;
    WriteInt32(cShort, 2);
    WriteStreamString(cShort, "Cut");
    // The list announces 1073741824 lines and holds one.
    WriteInt32(cShort, 1 << 30);
    WriteStreamString(cShort, "G01 X1");
    cShort.Seek(0);
    // The read still succeeds, and the list is replaced as a whole or not at all: even the one
    // complete line, "G01 X1", is not taken over.
    EXPECT_TRUE(cCode.ReadFromStream(cShort));
    EXPECT_EQ(LinesOf(cCode.cCodeLines), (std::vector<std::string>{"G01 X30 Y20", "", "G01 X10"}));
}

TEST(ManualCodeCheckTest, TheStepRowsOnlyWithDownSteps) {
    struct SCase {
        const char* pWhat;
        bool bDownStep;
        // Changes the settings of Stepped(), which pass the check, so that the expected message
        // has a single cause. A plain function pointer is enough because the lambdas capture
        // nothing.
        void (*fnSpoil)(SCAMManualCode&);
        const char* pMessage; // nullptr: passes
        int iErrors;
    };
    // The step down and the tool number appear twice, with and without down steps: the same bad
    // value is reported in one case and ignored in the other. The cutter diameter is checked even
    // without down steps.
    const SCase cCases[] = {
        {"thin cutter", false, [](SCAMManualCode& c) { c.dCutterDiameter = 0.05; },
         "SCAMManualCode Settings check: cutter diameter < 0.1", 1},
        {"step down off", false, [](SCAMManualCode& c) { c.dStepDown = -1; }, nullptr, 0},
        {"step down on", true, [](SCAMManualCode& c) { c.dStepDown = -1; },
         "SCAMManualCode Settings check: Stepdown<0.001 not allowed", 1},
        {"tool", true, [](SCAMManualCode& c) { c.iToolNumber = 21; },
         "SCAMManualCode Settings check: 0<= Tool no <=20 required", 1},
        {"tool off", false, [](SCAMManualCode& c) { c.iToolNumber = 21; }, nullptr, 0},
        {"material", true, [](SCAMManualCode& c) { c.dMaterialZ = -10; },
         "SCAMManualCode Settings check: material Z < final cut Z", 0},
        {"too many levels", true,
         [](SCAMManualCode& c) {
             // From 0 to -2000 in steps of 0.001 makes 2000000 levels, which is already over the
             // limit before the lines in each level are counted.
             c.dFinalZ = -2000;
             c.dStepDown = 0.001;
         },
         "SCAMManualCode Settings check: more than 1000000 lines required, step down too small", 1},
    };
    for (const SCase& sCase : cCases) {
        SCOPED_TRACE(sCase.pWhat);
        // A new platform for each case, so that Texts() holds the messages of this case alone.
        TFakePlatform cPlatform;
        SCAMManualCode cCode = Stepped();
        cCode.bAddDownStep = sCase.bDownStep;
        sCase.fnSpoil(cCode);
        int iErrors = 0;
        int iWarnings = 0;
        // The result follows the message and not the error count: a material Z of -10 below the
        // final Z of -5 fails the check although it counts 0 errors.
        EXPECT_EQ(cCode.CheckSettings(iErrors, iWarnings, true), sCase.pMessage == nullptr);
        EXPECT_EQ(iErrors, sCase.iErrors);
        EXPECT_EQ(cPlatform.Texts(), sCase.pMessage ? std::vector<std::string>{sCase.pMessage}
                                                    : std::vector<std::string>{});
    }
}

TEST(ManualCodeTest, WithoutDownStepsTheBlockIsWrittenOnceThenUpInZAlone) {
    // The empty line must not reach the output, so one code line and the retract are all that is
    // expected.
    SCAMManualCode cCode = Block({"G01 X10", ""});
    // A step that goes up would never reach the last level; without down steps it is not used.
    cCode.dStepDown = -1;
    const SRun sRun = Generated(cCode);
    EXPECT_EQ(From(sRun.cLines, "G01 X10"), (std::vector<std::string>{"G01 X10", "G00 Z300. "}));
    // The set-up lines, the code line and the retract.
    EXPECT_EQ(sRun.iLinesCounted, static_cast<int>(sRun.cLines.size()));
    EXPECT_EQ(sRun.sGenerated.cMessages,
              (TLines{" Info about line 4: Start of manually entered code",
                      " Info about line 11: End of manually entered code"}));
}

TEST(ManualCodeTest, DownStepsRepeatTheBlockAtEachLevelAfterThePlunge) {
    // The levels are -2, -4 and -5. The first plunge needs only Z because the tool is already at
    // X10 Y20; the later ones name X and Y again, as the entered lines have moved it since. F1000
    // follows each plunge, or the block would run at the plunge feed of 500.
    const SRun sRun = Generated(Stepped());
    EXPECT_EQ(From(sRun.cLines, "G00 X10. Y20. Z300. "),
              (std::vector<std::string>{
                  "G00 X10. Y20. Z300. ", "    Z2. ", "G01 Z-2. F500 ", "F1000 ", "G01 X30 Y20",
                  "G01 X10", "G01 X10. Y20. Z-4. F500 ", "F1000 ", "G01 X30 Y20", "G01 X10",
                  "G01 X10. Y20. Z-5. F500 ", "F1000 ", "G01 X30 Y20", "G01 X10", "G00 Z300. "}));
    EXPECT_EQ(sRun.iLinesCounted, static_cast<int>(sRun.cLines.size()));
}

TEST(ManualCodeTest, MovesToStartLeaveAndReturnEachTime) {
    SCAMManualCode cCode = Stepped();
    cCode.bAddMovesToStart = true;
    // A final Z of -4 is an exact multiple of the step, giving the two levels -2 and -4 with no
    // shortened step. After each one the tool goes up to Z0, out to Z300 and back over the start.
    cCode.dFinalZ = -4;
    EXPECT_EQ(From(Generated(cCode).cLines, "G00 X10. Y20. Z300. "),
              (std::vector<std::string>{
                  "G00 X10. Y20. Z300. ", "    Z2. ", "G01 Z-2. F500 ", "F1000 ", "G01 X30 Y20",
                  "G01 X10", "G01 Z0. ", "G00 Z300. ", "    X10. Y20. Z300. ", "    Z0. ",
                  "G01 Z-4. F500 ", "F1000 ", "G01 X30 Y20", "G01 X10", "G01 Z0. ", "G00 Z300. "}));

    // Without down steps: the block, then up to the material and out.
    cCode.bAddDownStep = false;
    EXPECT_EQ(From(Generated(cCode).cLines, "G01 X30 Y20"),
              (std::vector<std::string>{"G01 X30 Y20", "G01 X10", "G01 Z0. ", "G00 Z300. "}));
}

TEST(ManualCodeTest, TooManyLinesAreRefusedWithNothingWritten) {
    SCAMManualCode cCode = Stepped();
    // 2000000 levels again, this time through GenerateCode without a call to CheckSettings first.
    cCode.dStepDown = 0.001;
    cCode.dFinalZ = -2000;
    TEngineRig cRig(kMeldas);
    int iLine = 0;
    int iErrors = 0;
    EXPECT_FALSE(cCode.GenerateCode(&cRig.cEngine, iLine, iErrors));
    // The refusal has to come before the first line: the counter is still 0 and the output empty,
    // so no half-written program remains.
    EXPECT_EQ(iLine, 0);
    EXPECT_EQ(cRig.TakeOutput(), "");
    EXPECT_EQ(cRig.cPlatform.Texts(),
              std::vector<std::string>{"SCAMManualCode Settings check: more than 1000000 lines "
                                       "required, step down too small"});
}

TEST(ManualCodeImportTest, NonEmptyLinesAsTheyStandUntilOneIsNotText) {
    struct SCase {
        const char* pWhat;
        std::string sFile;
        std::vector<std::string> cLines;
        std::vector<std::string> cBoxes;
    };
    // Blank lines are dropped, but a trailing blank or leading tab in a kept line stays, and the
    // last line needs no line end. The binary text is built with its length, 8 + 9 + 8 = 25,
    // because it contains a zero byte that would otherwise end it.
    const SCase cCases[] = {
        {"text", "G01 X10 \r\n\r\n   \r\n\tM08\nG00 Z5", {"G01 X10 ", "\tM08", "G00 Z5"}, {}},
        {"binary",
         std::string("G01 X1\r\nG01\x01\x00Y2\r\nG01 X3\r\n", 25),
         {"G01 X1"},
         {"Line 2 of code.nc is not NC code: \"G01??Y2\""}},
    };
    for (const SCase& sCase : cCases) {
        SCOPED_TRACE(sCase.pWhat);
        TFakePlatform cPlatform;
        TMemoryStream cText(sCase.sFile);
        bool bOpened = false;
        TSequStream cSource(cText, "code.nc", bOpened);
        cSource.Rewind();
        SStringList cLines;
        // The import reports success exactly when no message appears. In the binary case the line
        // before the bad one is kept and the one after it is not read.
        EXPECT_EQ(ReadManualCodeLines(cSource, cLines), sCase.cBoxes.empty());
        EXPECT_EQ(LinesOf(cLines), sCase.cLines);
        EXPECT_EQ(cPlatform.Texts(), sCase.cBoxes);
    }
}

TEST(ManualCodeImportTest, AsksForTheFileAndAppendsItsLines) {
    TFakePlatform cPlatform;
    TScratchFolder cFolder("manual_code");
    cFolder.WriteFile("slot.nc", "G01 X10.\r\n\r\nG01 Y5.\r\n");
    // One answer for each of the three calls below: a cancelled dialog, a file that exists and one
    // that does not.
    cPlatform.cDialogPaths = {"", cFolder.PathOf("slot.nc"), cFolder.PathOf("missing.nc")};
    SStringList cLines;
    // A line already in the list must stay in front, as the import appends and does not replace.
    cLines.Add("M08");
    EXPECT_FALSE(ImportManualCode(cLines));
    EXPECT_TRUE(ImportManualCode(cLines));
    // A file that cannot be opened ends the import quietly.
    EXPECT_TRUE(ImportManualCode(cLines));
    EXPECT_EQ(LinesOf(cLines), (std::vector<std::string>{"M08", "G01 X10.", "G01 Y5."}));
    ASSERT_EQ(cPlatform.cDialogs.size(), 3u);
    EXPECT_EQ(cPlatform.cDialogs[0].sTitle, "Select file");
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

} // namespace
