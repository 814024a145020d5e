/*
 * Drives the header dialog without a window: texts are taken from the dialog, edited as a user
 * would type them and handed back to Apply. Apply can then do three things, which are checked
 * together: keep the settings, send program text to an engine and write a record to a stream. The
 * engine and the stream are optional and are set before Apply. The last test covers the text
 * conversions offered to other generators.
 */
#include "generators/header_dialog.h"

#include "engine_test_rig.h"
#include "fake_platform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using TTexts = std::vector<std::string>;

TEST(HeaderDialogTest, ShowsTheSettings) {
    THeaderDialog cDialog;
    const SHeaderTexts sShown = cDialog.TextsToShow();
    EXPECT_EQ(sShown.sProgramNumber, "100000");
    EXPECT_EQ(sShown.sDescription, "UNNAMED");
    EXPECT_EQ(sShown.sTool, "0");
    EXPECT_EQ(sShown.sSpindleSpeed, "1000");
    EXPECT_EQ(sShown.sFeedRate, "300");
    EXPECT_EQ(sShown.iPlane, 0);
    EXPECT_EQ(sShown.sSafeZ, "300");
    EXPECT_EQ(sShown.sX, "0");

    SetUpStruct sSetUp;
    sSetUp.dSafeZ = 50.25;
    sSetUp.dB = -12.5;
    sSetUp.iPlane = 1;
    TMemoryStream cRecord;
    WriteHeaderRecord(cRecord, sSetUp);
    // With the stream at its end, LoadFromRecord can succeed only by going back to the start of
    // the record itself.
    cRecord.Seek(cRecord.Size());
    EXPECT_TRUE(cDialog.LoadFromRecord(cRecord));
    EXPECT_EQ(cDialog.TextsToShow().sSafeZ, "50.25");
    EXPECT_EQ(cDialog.TextsToShow().sB, "-12.5");
    EXPECT_EQ(cDialog.TextsToShow().iPlane, 1);
}

// Integers that do not convert take their defaults; a number box that does not convert is named
// in an error box and keeps the dialog open with nothing taken, emitted or written.
TEST(HeaderDialogTest, ApplyTakesTheTexts) {
    // One run of Apply: fnType edits the default texts, cBoxes holds the expected error boxes and
    // fnExpect checks the settings afterwards. bApplied is the expected result and also decides
    // whether a record and program text are expected.
    struct SCase {
        const char* pName;
        std::function<void(SHeaderTexts& sTexts)> fnType;
        bool bApplied;
        TTexts cBoxes;
        std::function<void(const SetUpStruct& sSetUp)> fnExpect;
    };
    const SCase aCases[] = {
        {"empty program number",
         [](SHeaderTexts& s) { s.sProgramNumber = ""; },
         true,
         {},
         [](const SetUpStruct& s) { EXPECT_EQ(s.iProgramNumber, 100000); }},
        {"integers that do not convert",
         [](SHeaderTexts& s) {
             // The whole text has to be a number: "12a" gives the default 100000, not 12.
             s.sProgramNumber = "12a";
             s.sTool = "x";
             s.sSpindleSpeed = "";
             s.sFeedRate = "-";
         },
         true,
         {},
         [](const SetUpStruct& s) { EXPECT_EQ(s, SetUpStruct{}); }},
        {"typed values",
         [](SHeaderTexts& s) {
             s.sProgramNumber = "4711";
             s.sDescription = "Bracket";
             s.sTool = "5";
             s.iPlane = 2;
             s.sSafeZ = "120.5";
             s.sZ = "-3";
         },
         true,
         {},
         [](const SetUpStruct& s) {
             EXPECT_EQ(s.iProgramNumber, 4711);
             EXPECT_EQ(s.sDescription, "Bracket");
             EXPECT_EQ(s.iTool, 5);
             EXPECT_EQ(s.iPlane, 2);
             EXPECT_EQ(s.dSafeZ, 120.5);
             EXPECT_EQ(s.dZ, -3);
         }},
        {"safe Z that does not convert",
         [](SHeaderTexts& s) {
             // The tool is typed correctly, yet the expected settings are all defaults: one bad
             // number box keeps the good boxes from being taken too.
             s.sTool = "5";
             s.sSafeZ = "1.2.3";
         },
         false,
         {"Safe traverse Z: '1.2.3' is not a valid floating point value"},
         [](const SetUpStruct& s) { EXPECT_EQ(s, SetUpStruct{}); }},
        {"empty starting Z",
         [](SHeaderTexts& s) { s.sZ = ""; },
         false,
         {"Starting point Z: '' is not a valid floating point value"},
         [](const SetUpStruct& s) { EXPECT_EQ(s, SetUpStruct{}); }},
        {"B sign alone",
         [](SHeaderTexts& s) { s.sB = "-"; },
         false,
         {"Starting point B: '-' is not a valid floating point value"},
         [](const SetUpStruct& s) { EXPECT_EQ(s, SetUpStruct{}); }},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        TEngineRig cRig(kMeldas);
        THeaderDialog cDialog;
        TMemoryStream cRecord;
        cDialog.SetEngine(&cRig.cEngine);
        cDialog.SetRecordStream(&cRecord);
        SHeaderTexts sTexts = cDialog.TextsToShow();
        sCase.fnType(sTexts);
        EXPECT_EQ(cDialog.Apply(sTexts), sCase.bApplied);
        EXPECT_EQ(cDialog.Applied(), sCase.bApplied);
        EXPECT_EQ(cRig.cPlatform.Texts(), sCase.cBoxes);
        sCase.fnExpect(cDialog.Settings());
        // Stays empty for a refused case, so the comparison below also proves that nothing was
        // written to the record.
        TMemoryStream cExpected;
        if (sCase.bApplied)
            WriteHeaderRecord(cExpected, cDialog.Settings());
        EXPECT_EQ(cRecord.Text(), cExpected.Text());
        const std::string sOutput = cRig.TakeOutput();
        EXPECT_EQ(sOutput.empty(), !sCase.bApplied);
        // rfind with position 0 matches only at the very start, so the output has to open with the
        // program number, for example O4711. A refused case has empty output, finds nothing and
        // gives false, which equals bApplied.
        EXPECT_EQ(sOutput.rfind("O" + std::to_string(cDialog.Settings().iProgramNumber), 0) == 0,
                  sCase.bApplied);
    }
}

// Without an engine Apply only takes the settings (the entity manager's use); without a record
// stream it writes none; once closed the stream is not written again.
TEST(HeaderDialogTest, EmitsAndWritesOnlyWhereItWasAsked) {
    // The dialog is not given this rig's engine, so the empty output checked further down shows
    // that Apply did not reach one by itself.
    TEngineRig cRig(kMeldas);
    THeaderDialog cDialog;
    TMemoryStream cRecord("x");
    cDialog.SetRecordStream(&cRecord);
    EXPECT_TRUE(cDialog.Apply(cDialog.TextsToShow()));
    // Both streams begin with the same byte, so the expected text is right however a plain
    // WriteHeaderRecord treats what is already there.
    TMemoryStream cExpected("x");
    WriteHeaderRecord(cExpected, SetUpStruct{});
    EXPECT_EQ(cRecord.Text(), cExpected.Text());
    cDialog.Closed();
    cDialog.ClearApplied();
    EXPECT_FALSE(cDialog.Applied());
    EXPECT_TRUE(cDialog.Apply(cDialog.TextsToShow()));
    EXPECT_EQ(cRecord.Text(), cExpected.Text());
    EXPECT_EQ(cRig.TakeOutput(), "");
    int iLine = 0;
    int iErrors = 0;
    EXPECT_FALSE(cDialog.GenerateHeader(iLine, iErrors));
}

// What the other generators read from the boxes: the safe Z right after start-up is 300 mm.
TEST(HeaderDialogTest, SafeZAndToolNumberForTheOtherGenerators) {
    THeaderDialog cDialog;
    EXPECT_EQ(cDialog.SafeZ(cDialog.TextsToShow().sSafeZ), 300.0);
    EXPECT_EQ(cDialog.SafeZ("45.5"), 45.5);
    EXPECT_EQ(cDialog.SafeZ("-"), 300.0);
    EXPECT_EQ(THeaderDialog::ToolNumber("12"), 12);
    // A partly numeric text counts as no number: "1x" gives 0, not 1.
    EXPECT_EQ(THeaderDialog::ToolNumber("1x"), 0);
    EXPECT_EQ(THeaderDialog::ToolNumber(""), 0);
}

} // namespace
