/*
 * Checks engine commands by the text they write, the messages they log, the value they return and
 * the state they leave. The command tests are tables whose rows hold lambdas; RunCase runs those
 * of one row in order on a fresh rig, so a later command sees the state left by the earlier ones.
 * RunCase opens and closes a line around each command, while SetNCState, tested directly at the
 * end, opens its own lines and advances the caller's line number. Return value, message and text
 * are separate results: a command can fail and still write.
 */
#include "engine_test_rig.h"
#include "message_text.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using TCommand = std::function<bool(TACheckAndOutput& cEngine, int iBlank, int& iErrors)>;

// One case: commands run each on a line of its own (line numbers 1, 2, ...); each answers
// whether its result was the expected one.
struct SStateCase {
    const char* pName;
    int iType;
    // A lambda passes its own position in this list as the line number, because RunCase does not
    // hand it over. Inserting a command therefore means renumbering the later ones and their
    // expected messages.
    std::vector<TCommand> cCommands;
    const char* pOutput;
    std::vector<std::string> cMessages;
    // Expected final value of iErrors. This is not the number of Error messages: a refused length
    // register logs an Error and leaves the count at 0.
    int iErrorCount = 0;
};

void RunCase(const SStateCase& sCase) {
    TEngineRig cRig(sCase.iType);
    int iErrors = 0;
    int iLine = 0;
    for (const TCommand& fnCommand : sCase.cCommands) {
        cRig.cEngine.NewLine(iLine);
        EXPECT_TRUE(fnCommand(cRig.cEngine, cRig.Blank(), iErrors)) << sCase.pName << iLine;
        cRig.cEngine.EndLine(iLine);
    }
    EXPECT_EQ(cRig.TakeOutput(), sCase.pOutput) << sCase.pName;
    // The whole list is compared, so an extra, missing or reordered message fails the case.
    EXPECT_EQ(cRig.TakeMessages(), sCase.cMessages) << sCase.pName;
    EXPECT_EQ(iErrors, sCase.iErrorCount) << sCase.pName;
}

TEST(EngineStateTest, ToolChanges) {
    const std::string sNoZ = "Z register was not set before commanding tool change";
    // A number out of range stops the command early: 25 on Meldas or 2 on Mark Century gives a
    // single error, no text and no warning about Z. Asking for the loaded tool counts as success,
    // with a warning and no second M06.
    const SStateCase aCases[] = {
        {"a tool is loaded at the tool-change height",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int, int&) {
             EXPECT_TRUE(cEngine.AddToolChange(5, 1));
             // Z was unset, so the command records a height of 500000, which is 500 in the output.
             // The written line has no Z word for it.
             EXPECT_EQ(cEngine.NCState().cPosition[kAxisZ], 500000);
             return true;
         }},
         "M06 T05 \r\n",
         {Warning(1, sNoZ)}},
        {"the loaded tool again",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddToolChange(5, 1); },
          [](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddToolChange(5, 2); }},
         "M06 T05 \r\n",
         {Warning(1, sNoZ), Warning(2, "Tool already loaded.")}},
        {"Meldas has 20 tools",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int, int&) { return !cEngine.AddToolChange(25, 1); }},
         "",
         {Error(1, "Tool number 25 exceeds maximum 20")}},
        {"Mark Century has one",
         kMarkCentury,
         {[](TACheckAndOutput& cEngine, int, int&) { return !cEngine.AddToolChange(2, 1); }},
         "",
         {Error(1, "Tool number 2 exceeds maximum 1")}},
        {"a negative tool",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int, int&) { return !cEngine.AddToolChange(-1, 1); }},
         "",
         {Error(1, "Tool number -1 illegal")}},
        {"a blank tool still changes",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int iBlank, int&) {
             // Returns false, yet M06 goes out without a T word. The error about the number is
             // logged before the warning about Z.
             return !cEngine.AddToolChange(iBlank, 1);
         }},
         "M06 \r\n",
         {Error(1, "Blank tool number encountered"), Warning(1, sNoZ)}},
        {"Mark Century writes no T word",
         kMarkCentury,
         {[](TACheckAndOutput& cEngine, int, int&) {
             // Number 1 is within the limit of 1 but cannot be written in this dialect, so the
             // tool change M03 stands alone and the call fails.
             EXPECT_FALSE(cEngine.AddToolChange(1, 1));
             // The number is not recorded as the loaded tool, even though the change itself was
             // written.
             EXPECT_EQ(cEngine.NCState().iTool, 0);
             return true;
         }},
         "N1 M03 $\r\n",
         {Error(1, "Tool number not allowed by controller type"), Warning(1, sNoZ)}},
    };
    for (const SStateCase& sCase : aCases)
        RunCase(sCase);
}

TEST(EngineStateTest, SpindleSpeedAndDirection) {
    const std::string sAssumeCW = "Spindle on commanded, but direction not set. Assuming CW.";
    const std::string sNoSpeed = "No spindle speed set when turning spindle on.";
    // Repeating a speed succeeds with a warning and no text. In the Mark Century row with three
    // commands the direction block M08 appears once: turning the spindle off keeps the direction,
    // so the second start writes only M06. Direction 5 is refused with a warning, not an error.
    const SStateCase aCases[] = {
        {"a speed",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddSpindleSpeed(1000, 1); },
          [](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddSpindleSpeed(1000, 2); }},
         "S1000 \r\n",
         {Warning(2, "This spindle speed already set.")}},
        {"the speed is capped",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int, int&) {
             // A speed that is too high is lowered and still written, so 7000 becomes S6000. The
             // false result tells the caller that the request was not met in full.
             EXPECT_FALSE(cEngine.AddSpindleSpeed(7000, 1));
             EXPECT_EQ(cEngine.NCState().iSpindleSpeed, 6000);
             return true;
         }},
         "S6000 \r\n",
         {Error(1, "Maximum spindle speed exceeded.")}},
        {"Mark Century has no S words",
         kMarkCentury,
         {[](TACheckAndOutput& cEngine, int, int&) { return !cEngine.AddSpindleSpeed(500, 1); }},
         "",
         {Error(1, "S-codes not allowed by controller type")}},
        {"on without a direction or a speed",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int iBlank, int&) {
             // A blank direction becomes clockwise when none was set before. The missing speed is
             // logged as an Error, but the call still returns true and writes M03.
             return cEngine.AddSpindleOn(iBlank, 1);
         }},
         "M03 \r\n",
         {Warning(1, sAssumeCW), Error(1, sNoSpeed)}},
        {"Mark Century sets the direction in a block of its own",
         kMarkCentury,
         {[](TACheckAndOutput& cEngine, int iBlank, int&) {
             return cEngine.AddSpindleOn(iBlank, 1);
         }},
         "N1 M09 $\r\nN2 M06 $\r\n",
         {Warning(1, sAssumeCW)}},
        {"Mark Century keeps a set direction",
         kMarkCentury,
         {[](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddSpindleOn(-1, 1); },
          [](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddSpindleOff(2); },
          [](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddSpindleOn(-1, 3); }},
         "N1 M08 $\r\nN2 M06 $\r\nN3 M07 $\r\nN4 M06 $\r\n",
         {}},
        {"counter-clockwise, then the same again, then off twice",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddSpindleSpeed(900, 1); },
          [](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddSpindleOn(-1, 2); },
          [](TACheckAndOutput& cEngine, int iBlank, int&) {
              // With the spindle already running, a blank direction does not fall back to
              // clockwise: the call warns, returns true and writes no M03.
              return cEngine.AddSpindleOn(iBlank, 3);
          },
          [](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddSpindleOff(4); },
          [](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddSpindleOff(5); }},
         "S900 \r\nM04 \r\nM05 \r\n",
         {Warning(3, "Spindle already on."), Warning(5, "Spindle already off.")}},
        {"a direction that is none",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int, int&) { return !cEngine.AddSpindleOn(5, 1); }},
         "",
         {Warning(1, "Internal error: Incorrect spindle direction indication for AddSpindleOn")}},
    };
    for (const SStateCase& sCase : aCases)
        RunCase(sCase);
}

TEST(EngineStateTest, CoolantAndClamp) {
    // The clamp starts out unknown, which matches neither position, so the first unclamp must
    // write M41; after that a repeat only warns. Repeating a reached state returns true, whereas a
    // dialect without the function returns false, logs an error and writes nothing.
    const SStateCase aCases[] = {
        {"coolant on twice, then off",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddCoolantOn(1); },
          [](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddCoolantOn(2); },
          [](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddCoolantOff(3); },
          [](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddCoolantOff(4); }},
         "M08 \r\nM09 \r\n",
         {Warning(2, "Coolant already on."), Warning(4, "Coolant already off.")}},
        {"Mark Century has no coolant",
         kMarkCentury,
         {[](TACheckAndOutput& cEngine, int, int&) { return !cEngine.AddCoolantOn(1); },
          [](TACheckAndOutput& cEngine, int, int&) { return !cEngine.AddCoolantOff(2); }},
         "",
         {Error(1, "Coolant On command not allowed by controller type"),
          Error(2, "Coolant Off command not allowed by controller type")}},
        {"an unknown clamp is commanded either way",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddBUnclamp(1); },
          [](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddBUnclamp(2); },
          [](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddBClamp(3); },
          [](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddBClamp(4); }},
         "M41 \r\nM40 \r\n",
         {Warning(2, "B-axis already unclamped."), Warning(4, "B-axis already clamped.")}},
        {"Mark Century has no clamp",
         kMarkCentury,
         {[](TACheckAndOutput& cEngine, int, int&) { return !cEngine.AddBClamp(1); },
          [](TACheckAndOutput& cEngine, int, int&) { return !cEngine.AddBUnclamp(2); }},
         "",
         {Error(1, "B-axis clamp not allowed by controller type"),
          Error(2, "B-axis unclamp not allowed by controller type")}},
    };
    for (const SStateCase& sCase : aCases)
        RunCase(sCase);
}

TEST(EngineStateTest, FeedRates) {
    // Unlike a repeated spindle speed, a repeated feed gives no warning. The capped value is the
    // largest whole feed whose thousandths fit a 32-bit int: 2147483647 / 1000 gives 2147483.
    // Capping is silent too, and the call still returns true.
    const SStateCase aCases[] = {
        {"whole, again, in thousandths",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddFeedRate(300, 1); },
          [](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddFeedRate(300, 2); },
          [](TACheckAndOutput& cEngine, int, int&) {
              // With the last argument true the value is in thousandths, so 300500 is written as
              // F300.5.
              EXPECT_TRUE(cEngine.AddFeedRate(300500, 3, true));
              // The state holds a whole feed, so 300.5 is rounded up here while the text keeps the
              // fraction.
              EXPECT_EQ(cEngine.NCState().iFeedRate, 301);
              return true;
          }},
         "F300 \r\nF300.5 \r\n",
         {}},
        {"Mark Century takes whole feeds only",
         kMarkCentury,
         {[](TACheckAndOutput& cEngine, int, int&) {
             // 300400 thousandths is 300.4, which this dialect cannot write. The feed is rounded
             // to 300, recorded and written, and the call returns false. Feed words pad to four
             // digits and drop trailing zeros, so 0300 becomes F03.
             EXPECT_FALSE(cEngine.AddFeedRate(300400, 1, true));
             EXPECT_EQ(cEngine.NCState().iFeedRate, 300);
             return true;
         }},
         "N1 F03 $\r\n",
         {Error(1, "Only integer feed rates allowed by controller type")}},
        {"negative",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int, int&) { return !cEngine.AddFeedRate(-5, 1); }},
         "",
         {Warning(1, "Negative feed rate ignored.")}},
        {"a feed not given keeps the feed rate",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddFeedRate(200, 1); },
          [](TACheckAndOutput& cEngine, int iBlank, int&) {
              // A blank feed is neither zero nor an error: the command succeeds without text and
              // leaves 200 in force.
              EXPECT_TRUE(cEngine.AddFeedRate(iBlank, 2));
              EXPECT_EQ(cEngine.NCState().iFeedRate, 200);
              return true;
          }},
         "F200 \r\n",
         {}},
        {"a feed beyond the word's range is capped",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddFeedRate(5000000, 1); }},
         "F2147483 \r\n",
         {}},
    };
    for (const SStateCase& sCase : aCases)
        RunCase(sCase);
}

TEST(EngineStateTest, PositioningPlanesAndCompensation) {
    // G90 is written even when absolute is already set. A relative command changes the mode
    // without any text, because the output stays absolute, so a G91 must not appear.
    const SStateCase aCases[] = {
        {"absolute is written every time",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddAbsolute(1); },
          [](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddAbsolute(2); }},
         "G90 \r\nG90 \r\n",
         {}},
        {"relative is never written",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddRelative(1); },
          [](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddRelative(2); }},
         "",
         {Info(1, "All coordinates in output converted to Absolute."),
          Warning(2, "Relative coordinates already set.")}},
        {"a plane while diameter compensation is unknown",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int, int& iErrors) {
             // Compensation starts out unknown, not off, so changing the plane counts as an error.
             // G17 is written all the same, despite the false result.
             return !cEngine.AddXYPlane(1, iErrors);
         }},
         "G17 \r\n",
         {Error(1, "Contouring plane changed while diameter compensation is undefined.")},
         1},
        {"planes after cancelling, the same plane again",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int iBlank, int& iErrors) {
              // Cancelling first turns the unknown compensation into a known off state, which lets
              // the next two plane changes pass without a message.
              return cEngine.CancelDiamComp(iBlank, iBlank, iBlank, iBlank, 1, iErrors);
          },
          [](TACheckAndOutput& cEngine, int, int& iErrors) {
              return cEngine.AddZXPlane(2, iErrors);
          },
          [](TACheckAndOutput& cEngine, int, int& iErrors) {
              return cEngine.AddYZPlane(3, iErrors);
          },
          [](TACheckAndOutput& cEngine, int, int& iErrors) {
              return cEngine.AddYZPlane(4, iErrors);
          },
          [](TACheckAndOutput& cEngine, int iBlank, int& iErrors) {
              // Compensation is now known to be off, so a second cancel writes no G40 and only
              // warns.
              return cEngine.CancelDiamComp(iBlank, iBlank, iBlank, iBlank, 5, iErrors);
          }},
         "G40 \r\nG18 \r\nG19 \r\n",
         {Warning(4, "Contouring plane already set."),
          Warning(5, "Diameter compensation already cancelled.")}},
        {"compensation without a plane and with register 0",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int iBlank, int& iErrors) {
              // Two problems in one call: no plane is set and register 0 is illegal. The register
              // is raised to 1 and G41 D01 is still written. Two errors are logged, but the case
              // ends with a count of 1.
              return !cEngine.AddDiamCompLeft(0, iBlank, iBlank, iBlank, iBlank, 1, iErrors);
          },
          [](TACheckAndOutput& cEngine, int, int& iErrors) {
              // Changing the plane under active compensation logs only a warning and does not add
              // to the count, yet it returns false. G17 is written anyway.
              return !cEngine.AddXYPlane(2, iErrors);
          }},
         "G41 D01 \r\nG17 \r\n",
         {Error(1, "Diameter compensation on when Contouring plane set."),
          Error(1, "Illegal diameter compensation register 0 changed to 1"),
          Warning(2, "Diam. compensation not cancelled before contouring plane change.")},
         1},
        {"right compensation keeps its register as the magnitude",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int, int& iErrors) {
              // Preparation for the next command, which would log an error without a plane. This
              // call fails because compensation is unknown, but it does set the plane.
              return !cEngine.AddXYPlane(1, iErrors);
          },
          [](TACheckAndOutput& cEngine, int iBlank, int& iErrors) {
              EXPECT_TRUE(cEngine.AddDiamCompRight(3, iBlank, iBlank, iBlank, iBlank, 2, iErrors));
              // The sign carries the side, negative for right, and the magnitude is the register,
              // so D03 belongs to -3.
              EXPECT_EQ(cEngine.NCState().iDiamComp, -3);
              return true;
          }},
         "G17 \r\nG42 D03 \r\n",
         {Error(1, "Contouring plane changed while diameter compensation is undefined.")},
         1},
        {"length compensation",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int iBlank, int& iErrors) {
              // No position has been set and only blanks are passed, so the G43 line carries just
              // the H word.
              return cEngine.AddLengthComp(2, iBlank, iBlank, iBlank, iBlank, 1, iErrors);
          },
          [](TACheckAndOutput& cEngine, int iBlank, int& iErrors) {
              return cEngine.AddLengthComp(2, iBlank, iBlank, iBlank, iBlank, 2, iErrors);
          },
          [](TACheckAndOutput& cEngine, int iBlank, int& iErrors) {
              // Register 0 does not act as a cancel. It is refused and register 2 stays active,
              // which is why the next command still has a G49 to write.
              return !cEngine.AddLengthComp(0, iBlank, iBlank, iBlank, iBlank, 3, iErrors);
          },
          [](TACheckAndOutput& cEngine, int, int& iErrors) {
              return cEngine.CancelLengthComp(4, iErrors);
          },
          [](TACheckAndOutput& cEngine, int, int& iErrors) {
              return cEngine.CancelLengthComp(5, iErrors);
          }},
         "G43 H02 \r\nG49 \r\n",
         {Warning(2, "Length compensation register already set."),
          Error(3, "Zero or negative length compensation register ignored."),
          Warning(5, "Length compensation already cancelled.")}},
        {"Mark Century has no length compensation",
         kMarkCentury,
         {[](TACheckAndOutput& cEngine, int iBlank, int& iErrors) {
              // This dialect refuses the cancel below as well as the setting, and neither error
              // raises iErrors.
              return !cEngine.AddLengthComp(1, iBlank, iBlank, iBlank, iBlank, 1, iErrors);
          },
          [](TACheckAndOutput& cEngine, int, int& iErrors) {
              return !cEngine.CancelLengthComp(2, iErrors);
          }},
         "",
         {Error(1, "Length compensation not allowed by controller type"),
          Error(2, "Length compensation not allowed by controller type")}},
        {"program stop",
         kMeldas,
         {[](TACheckAndOutput& cEngine, int, int&) { return cEngine.AddProgramStop(1); }},
         "M00 \r\n",
         {}},
    };
    for (const SStateCase& sCase : aCases)
        RunCase(sCase);
}

TEST(EngineStateTest, SetNCStateWithAnEqualTargetWritesNothing) {
    for (const int iType : {kMeldas, kMarkCentury}) {
        TEngineRig cRig(iType);
        int iLine = 10;
        int iErrors = 0;
        // The fresh state still holds unset and unknown values, and these must compare equal to
        // themselves instead of triggering commands. A line number is used only for a difference,
        // so iLine stays at 10.
        EXPECT_TRUE(cRig.cEngine.SetNCState(cRig.cEngine.NCState(), 300000, iLine, iErrors));
        EXPECT_EQ(iLine, 10);
        EXPECT_EQ(cRig.TakeOutput(), "");
        EXPECT_TRUE(cRig.TakeMessages().empty());
    }
}

TEST(EngineStateTest, SetNCStateWritesOneLinePerDifference) {
    TEngineRig cRig(kMeldas);
    NCStateStruct sTarget = cRig.cEngine.NCState();
    sTarget.iSpindleSpeed = 2000;
    sTarget.bCoolantOn = true;
    sTarget.iFeedRate = 250;
    // Zero means absolute positioning here, and unclamped in iBClamped below, as the expected G90
    // and M41 show.
    sTarget.iPositioning = 0;
    sTarget.iBClamped = 0;
    int iLine = 0;
    int iErrors = 0;
    // SetNCState opens and closes its own lines, so nothing surrounds the call, and iLine moves
    // from 0 to 5 for the five changed fields. Setting a speed does not start the spindle, so no
    // M03 is expected.
    EXPECT_TRUE(cRig.cEngine.SetNCState(sTarget, 300000, iLine, iErrors));
    EXPECT_EQ(iLine, 5);
    EXPECT_EQ(cRig.TakeOutput(), CrLfLines({"S2000 ", "M08 ", "F250 ", "G90 ", "M41 "}));
    EXPECT_TRUE(cRig.TakeMessages().empty());

    // Reached: nothing more. A direction change with the spindle off needs no line.
    sTarget.iSpindleDirection = -1;
    EXPECT_TRUE(cRig.cEngine.SetNCState(sTarget, 300000, iLine, iErrors));
    EXPECT_EQ(cRig.TakeOutput(), "");
    // The direction has to reach the state even without text, or the target would still differ
    // from it.
    EXPECT_EQ(cRig.cEngine.NCState().iSpindleDirection, -1);
}

TEST(EngineStateTest, SetNCStateNumbersItsLinesWhereDemanded) {
    TEngineRig cRig(kMarkCentury, false, false);
    NCStateStruct sTarget = cRig.cEngine.NCState();
    sTarget.iFeedRate = 120;
    // A value that matches no plane, to make SetNCState fail after it has already written the
    // feed.
    sTarget.iPlane = 7;
    int iLine = 0;
    int iErrors = 0;
    EXPECT_FALSE(cRig.cEngine.SetNCState(sTarget, 300000, iLine, iErrors));
    EXPECT_EQ(cRig.TakeOutput(), CrLfLines({"N1 F012 $", "N2 $"}));
    EXPECT_EQ(cRig.TakeMessages(),
              std::vector<std::string>{Error(2, "SetNCState: unknown contouring plane")});
}

} // namespace
