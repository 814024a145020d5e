#include "engine_test_rig.h"

#include "engine/nc_lexer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string FileText(const std::filesystem::path& cPath) {
    std::ifstream cFile(cPath, std::ios::binary);
    std::ostringstream cText;
    cText << cFile.rdbuf();
    return cText.str();
}

TEST(EngineFramingTest, BeginOutputWritesTheProgramStartWhereTheDialectHasOne) {
    TFakePlatform cPlatform;
    TVectorMessageList cMessages;
    cMessages.Add("left from before");
    for (const int iType : {kMeldas, kMarkCentury}) {
        TMemoryStream cOutput;
        TACheckAndOutput cEngine(&cMessages, nullptr, iType);
        EXPECT_EQ(cEngine.BlankValue(), 9999999);
        EXPECT_TRUE(cEngine.BeginOutput(true, false, false, true, kCheckBlankValue, &cOutput));
        EXPECT_EQ(cEngine.BlankValue(), kCheckBlankValue);
        EXPECT_EQ(cOutput.Text(), iType == kMeldas ? "%\r\n" : "");
        EXPECT_EQ(cMessages.Count(), 0);
        EXPECT_EQ(cEngine.GetOutputStream(), &cOutput);
    }
}

TEST(EngineFramingTest, BeginOutputNeedsAStreamOnlyWhenWriting) {
    TFakePlatform cPlatform;
    TVectorMessageList cMessages;
    TACheckAndOutput cEngine(&cMessages, nullptr, kMeldas);
    EXPECT_TRUE(cEngine.BeginOutput(false, false, false, true, 9999999, nullptr));
    EXPECT_FALSE(cEngine.BeginOutput(true, false, false, true, 9999999, nullptr));

    // A line written regardless is refused with the programming-error box.
    cEngine.StartLine(1);
    cEngine.AddComment("X", 1);
    EXPECT_FALSE(cEngine.EndLine(1));
    ASSERT_EQ(cPlatform.cBoxes.size(), 1u);
    EXPECT_EQ(cPlatform.cBoxes[0].eKind, EMsgKind::Error);
    EXPECT_EQ(cPlatform.cBoxes[0].sText,
              "Program error: Trying to write to output file which has not been opened");
}

TEST(EngineFramingTest, BuildsTheStateOfAnUnknownMachine) {
    TFakePlatform cPlatform;
    TACheckAndOutput cMeldas(nullptr, nullptr, kMeldas);
    const NCStateStruct& sMeldas = cMeldas.NCState();
    EXPECT_EQ(sMeldas, NCStateStruct{});
    EXPECT_EQ(sMeldas.iDiamComp, kUnset);
    EXPECT_EQ(sMeldas.iLastMotionG, 99999999);
    EXPECT_EQ(sMeldas.cPosition[kAxisZ], kUnset);

    TACheckAndOutput cMarkCentury(nullptr, nullptr, kMarkCentury);
    const NCStateStruct& sMark = cMarkCentury.NCState();
    EXPECT_EQ(sMark.iDiamComp, 0);
    EXPECT_EQ(sMark.iLengthComp, 0);
    EXPECT_EQ(sMark.iSpindleSpeed, 1);
    EXPECT_EQ(sMark.iPositioning, 0);
    EXPECT_EQ(sMark.iPlane, kUnset);
}

struct SLineCase {
    const char* pName;
    int iType;
    void (*fnRun)(TACheckAndOutput& cEngine);
    const char* pOutput;
    std::vector<std::string> cMessages;
};

TEST(EngineFramingTest, FramesAndFormatsLines) {
    const SLineCase aCases[] = {
        {"an empty line writes nothing",
         kMeldas,
         [](TACheckAndOutput& cEngine) {
             cEngine.StartLine(3);
             cEngine.EndLine(3);
         },
         "",
         {}},
        {"a line number alone is written",
         kMeldas,
         [](TACheckAndOutput& cEngine) {
             cEngine.StartLine(3);
             cEngine.AddLineNumber(5, 3);
             cEngine.EndLine(3);
         },
         "N5 \r\n",
         {}},
        {"a second word of a letter replaces the first",
         kMeldas,
         [](TACheckAndOutput& cEngine) {
             cEngine.StartLine(4);
             cEngine.AddLineNumber(5, 4);
             cEngine.AddLineNumber(6, 4);
             cEngine.EndLine(4);
         },
         "N6 \r\n",
         {"   Error in line 4: More than one N-code given."}},
        {"line numbers are capped",
         kMeldas,
         [](TACheckAndOutput& cEngine) {
             cEngine.StartLine(2);
             cEngine.AddLineNumber(100000, 2);
             cEngine.EndLine(2);
         },
         "N99999 \r\n",
         {"   Error in line 2: Line number must be <=99999"}},
        {"a short program number is reported and written",
         kMeldas,
         [](TACheckAndOutput& cEngine) {
             cEngine.StartLine(1);
             cEngine.AddProgramNumber(1234, 1);
             cEngine.AddComment("PART", 1);
             cEngine.EndLine(1);
         },
         "O1234 (PART)\r\n",
         {"   Error in line 1: Program number must be between 9999 and 99999999 (Orvik rule)"}},
        {"a second comment replaces the first",
         kMeldas,
         [](TACheckAndOutput& cEngine) {
             cEngine.StartLine(1);
             cEngine.AddComment("first", 1);
             cEngine.AddComment("second", 1);
             cEngine.EndLine(1);
         },
         "(second)\r\n",
         {"   Error in line 1: More than one Comment given."}},
        {"a word without an open line opens one",
         kMeldas,
         [](TACheckAndOutput& cEngine) {
             cEngine.StartLine(1);
             cEngine.EndLine(1);
             cEngine.AddComment("late", 2);
             cEngine.EndLine(2);
             cEngine.EndLine(2); // closed: nothing more
         },
         "(late)\r\n",
         {"   Error in line 2: New line not initialised"}},
        {"words are written in the table's order",
         kMeldas,
         [](TACheckAndOutput& cEngine) {
             cEngine.StartLine(1);
             cEngine.AddFeedRate(250, 1);
             cEngine.AddSpindleSpeed(800, 1);
             cEngine.AddCoolantOn(1);
             cEngine.AddAbsolute(1);
             cEngine.AddLineNumber(20, 1);
             cEngine.AddComment("ALL", 1);
             cEngine.EndLine(1);
         },
         "N20 G90 M08 S800 F250 (ALL)\r\n",
         {}},
        {"Mark Century has no program numbers",
         kMarkCentury,
         [](TACheckAndOutput& cEngine) {
             cEngine.StartLine(1);
             EXPECT_FALSE(cEngine.AddProgramNumber(100000, 1));
             cEngine.EndLine(1);
         },
         "",
         {"   Error in line 1: O-codes not allowed by controller type"}},
        {"Mark Century demands N words",
         kMarkCentury,
         [](TACheckAndOutput& cEngine) {
             cEngine.StartLine(1);
             cEngine.AddAbsolute(1);
             cEngine.EndLine(1);
         },
         "N0 G90 $\r\n",
         {"   Error in line 1: N-codes manditory for this controller type"}},
        {"Mark Century numbers automatically and ends blocks",
         kMarkCentury,
         [](TACheckAndOutput& cEngine) {
             cEngine.SetAutoLineNumbers(true);
             cEngine.StartLine(1);
             cEngine.AddAbsolute(1);
             cEngine.EndLine(1);
             cEngine.StartLine(2);
             cEngine.AddFeedRate(300, 2);
             cEngine.EndLine(2);
         },
         "N1 G90 $\r\nN2 F03 $\r\n",
         {}},
        {"automatic numbers restart past the largest",
         kMarkCentury,
         [](TACheckAndOutput& cEngine) {
             cEngine.SetAutoLineNumbers(true);
             cEngine.StartLine(1);
             cEngine.AddLineNumber(9999, 1);
             cEngine.EndLine(1);
             cEngine.StartLine(2);
             cEngine.AddAbsolute(2);
             cEngine.EndLine(2);
         },
         "N9999 $\r\nN1 G90 $\r\n",
         {}},
        {"a Mark Century comment ends the block itself",
         kMarkCentury,
         [](TACheckAndOutput& cEngine) {
             cEngine.StartLine(1);
             cEngine.AddLineNumber(3, 1);
             cEngine.AddComment("NOTE", 1);
             cEngine.EndLine(1);
         },
         "N3 $NOTE\r\n",
         {}},
    };
    for (const SLineCase& sCase : aCases) {
        TEngineRig cRig(sCase.iType, false, false);
        sCase.fnRun(cRig.cEngine);
        EXPECT_EQ(cRig.TakeOutput(), sCase.pOutput) << sCase.pName;
        EXPECT_EQ(cRig.TakeMessages(), sCase.cMessages) << sCase.pName;
    }
}

TEST(EngineFramingTest, SuppressesARepeatedMotionCode) {
    TEngineRig cRig(kMeldas);
    TACheckAndOutput& cEngine = cRig.cEngine;
    int iLine = 0;
    int iErrors = 0;
    cEngine.AddDefaultHeader(iLine);
    cRig.SkipWritten();
    const int iBlank = cRig.Blank();
    cEngine.AddLinear(10000, iBlank, iBlank, iBlank, iBlank, iLine, iErrors);
    cEngine.AddLinear(20000, iBlank, iBlank, iBlank, iBlank, iLine, iErrors);
    cEngine.NewLine(iLine);
    cEngine.AddZXPlane(iLine, iErrors);
    cEngine.EndLine(iLine);
    cEngine.AddLinear(30000, iBlank, iBlank, iBlank, iBlank, iLine, iErrors);
    cEngine.NewLine(iLine);
    cEngine.AddCoolantOff(iLine);
    cEngine.EndLine(iLine);
    cEngine.AddLinear(40000, iBlank, iBlank, iBlank, iBlank, iLine, iErrors);
    EXPECT_EQ(cRig.TakeOutput(),
              CrLfLines({"G01 X10. ", "    X20. ", "G18 ", "G01 X30. ", "M09 ", "G01 X40. "}));
    EXPECT_TRUE(cRig.TakeMessages().empty());
    EXPECT_EQ(iErrors, 0);
}

TEST(EngineFramingTest, MarkCenturyLineNeedsANumber) {
    for (const bool bAuto : {false, true}) {
        TEngineRig cRig(kMarkCentury, false, bAuto);
        TACheckAndOutput& cEngine = cRig.cEngine;
        int iLine = 0;
        int iErrors = 0;
        cEngine.AddDefaultHeader(iLine);
        cRig.SkipWritten();
        const int iBlank = cRig.Blank();
        cEngine.StartLine(20);
        cEngine.AddFeedRate(300, 20);
        cEngine.AddLinearMove(125000, iBlank, iBlank, iBlank, 20, iErrors);
        cEngine.EndLine(20);
        if (bAuto) {
            EXPECT_EQ(cRig.TakeOutput(), "N7 G01 X0125 F03 $\r\n");
            EXPECT_TRUE(cRig.TakeMessages().empty());
        } else {
            EXPECT_EQ(cRig.TakeOutput(), "N6 G01 X0125 F03 $\r\n");
            EXPECT_EQ(cRig.TakeMessages(),
                      std::vector<std::string>{
                          "   Error in line 20: N-codes manditory for this controller type"});
        }
    }
}

TEST(EngineFramingTest, NewLineCountsAndLetsTheInterfaceBreathe) {
    TEngineRig cRig(kMeldas);
    const int iCalls = cRig.cPlatform.iEventCalls;
    int iLine = 7;
    cRig.cEngine.NewLine(iLine);
    cRig.cEngine.NewLine(iLine);
    EXPECT_EQ(iLine, 9);
    EXPECT_EQ(cRig.cPlatform.iEventCalls, iCalls + 2);
}

TEST(EngineFramingTest, TellsThePlotWhichLineItDraws) {
    TEngineRig cRig(kMeldas, true);
    cRig.cEngine.StartLine(42);
    const std::int64_t iOffset = cRig.cPlot.GLEntities().Size();
    cRig.cPlot.GLDraw(1, 2, 3);
    EXPECT_EQ(cRig.cPlot.SourceLineAt(iOffset), 42);
}

TEST(EngineFramingTest, SetOutputStreamKeepsTheMachine) {
    TEngineRig cRig(kMeldas);
    cRig.cEngine.StartLine(1);
    cRig.cEngine.AddCoolantOn(1);
    cRig.cEngine.EndLine(1);
    TMemoryStream cOther;
    cRig.cEngine.SetOutputStream(&cOther);
    EXPECT_EQ(cRig.cEngine.GetOutputStream(), &cOther);
    cRig.cEngine.StartLine(2);
    cRig.cEngine.AddCoolantOn(2);
    cRig.cEngine.AddCoolantOff(2);
    cRig.cEngine.EndLine(2);
    EXPECT_EQ(cRig.TakeOutput(), "M08 \r\n");
    EXPECT_EQ(cOther.Text(), "M09 \r\n");
    EXPECT_EQ(cRig.TakeMessages(),
              std::vector<std::string>{"Warning for line 2: Coolant already on."});
}

TEST(EngineFramingTest, WritesIntoAFileItOwnsAndMovesTheOldOneAside) {
    const auto cFolder = std::filesystem::temp_directory_path() / "varnet_engine_framing";
    std::filesystem::remove_all(cFolder);
    std::filesystem::create_directories(cFolder);
    const std::string sName = (cFolder / "OUT.NC").string();
    std::ofstream(sName, std::ios::binary) << "old";

    TFakePlatform cPlatform;
    TVectorMessageList cMessages;
    {
        TACheckAndOutput cEngine(&cMessages, nullptr, kMeldas);
        ASSERT_TRUE(
            cEngine.BeginOutputToFile(true, "", false, false, true, kCheckBlankValue, sName));
        cEngine.StartLine(1);
        cEngine.AddComment("NEW", 1);
        cEngine.EndLine(1);
    }
    EXPECT_EQ(FileText(sName), "%\r\n(NEW)\r\n");
    EXPECT_EQ(FileText(cFolder / "OUT.BAK"), "old");
    EXPECT_EQ(cMessages.Lines(), std::vector<std::string>{"Warning for line 0:  Existing file " +
                                                          sName + " extension changed to .BAK"});
    std::filesystem::remove_all(cFolder);
}

TEST(EngineFramingTest, ForgetPositionUnsetsXYZ) {
    TEngineRig cRig(kMeldas);
    int iLine = 0;
    int iErrors = 0;
    cRig.cEngine.AddRapid(10000, 20000, 30000, 0, iLine, iErrors);
    cRig.cEngine.ForgetPosition();
    const SAxisValues& cAt = cRig.cEngine.NCState().cPosition;
    EXPECT_EQ(cAt[kAxisX], kUnset);
    EXPECT_EQ(cAt[kAxisY], kUnset);
    EXPECT_EQ(cAt[kAxisZ], kUnset);
    EXPECT_EQ(cAt[kAxisB], 0);
}

} // namespace
