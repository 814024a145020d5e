/*
 * Runs the settings checker on its own, apart from the entities that use it. A check is given a
 * fault condition, a text, a kind and a correction; the kind decides whether the fault is counted,
 * whether it fails the whole and under which count it goes. The tests cover the kinds first, then
 * the silent mode, then the ready-made rows for tools, speeds and feeds at both sides of their
 * limits. The counts belong to the caller, while the checker itself remembers whether all has
 * passed.
 */
#include "cam/settings_check.h"

#include "fake_platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using TTexts = std::vector<std::string>;

TEST(SettingsCheckTest, EachKindCountsAndFailsAsItSays) {
    struct SCase {
        ECheckKind eKind;
        int iErrors;
        int iWarnings;
        bool bPassed;
    };
    // Counting and failing are separate: a warning is counted but passes, and FailsUncounted fails
    // without raising either count. All four kinds show their message.
    const SCase aCases[] = {
        {ECheckKind::Error, 1, 0, false},
        {ECheckKind::Warning, 0, 1, true},
        {ECheckKind::ShownOnly, 0, 0, true},
        {ECheckKind::FailsUncounted, 0, 0, false},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(static_cast<int>(sCase.eKind));
        TFakePlatform cPlatform;
        // Both counts start at 7 to show that the constructor sets them to 0; otherwise an error
        // would end at 8.
        int iErrors = 7;
        int iWarnings = 7;
        TSettingsCheck cCheck("TCAMPocket", iErrors, iWarnings, true);
        bool bCorrected = false;
        // The condition states the fault, so false means all is well: nothing is shown and the
        // correction must not run.
        cCheck.Check(false, "passes", sCase.eKind, [&] { bCorrected = true; });
        EXPECT_FALSE(bCorrected);
        cCheck.Check(true, "fails", sCase.eKind, [&] { bCorrected = true; });
        EXPECT_TRUE(bCorrected);
        EXPECT_EQ(iErrors, sCase.iErrors);
        EXPECT_EQ(iWarnings, sCase.iWarnings);
        EXPECT_EQ(cCheck.Passed(), sCase.bPassed);
        EXPECT_EQ(cPlatform.Texts(), TTexts{"TCAMPocket Settings check: fails"});
        // The box is of the warning kind whatever the kind of the check, errors included.
        EXPECT_EQ(cPlatform.cBoxes[0].eKind, EMsgKind::Warning);
    }
}

TEST(SettingsCheckTest, NothingIsShownWhenNotAsked) {
    TFakePlatform cPlatform;
    int iErrors = 0;
    int iWarnings = 0;
    // The last argument switches off only the boxes. The feed of 0, below 10, is still counted and
    // still fails.
    TSettingsCheck cCheck("TCAMHoleMilled", iErrors, iWarnings, false);
    cCheck.DownFeed(0);
    EXPECT_EQ(iErrors, 1);
    EXPECT_FALSE(cCheck.Passed());
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

// The rows every class shares: each case runs one row on a value and states what is shown and
// what the value becomes.
TEST(SettingsCheckTest, SharedRows) {
    using TRow = std::function<void(TSettingsCheck & cCheck, double& dValue)>;
    // Gives all rows one signature so that they fit in one table. Only the diameter is handed on
    // by reference and can be corrected; the others get an integer copy, so their value must come
    // out unchanged.
    const TRow fnDiameter = [](TSettingsCheck& c, double& d) { c.CutterDiameter(d); };
    const TRow fnTool = [](TSettingsCheck& c, double& d) { c.ToolNumber(int(d)); };
    const TRow fnSpindle = [](TSettingsCheck& c, double& d) { c.SpindleSpeed(int(d)); };
    const TRow fnDown = [](TSettingsCheck& c, double& d) { c.DownFeed(int(d)); };
    const TRow fnAcross = [](TSettingsCheck& c, double& d) { c.AcrossFeed(int(d)); };
    // The same row with a text of the caller's own in place of the default one, as the pocket's
    // check shows it.
    const TRow fnTraverse = [](TSettingsCheck& c, double& d) {
        c.AcrossFeed(int(d), "10<= Travese Feed required");
    };
    struct SCase {
        const char* pName;
        TRow fnRow;
        double dValue;
        const char* pMessage; // nullptr: passes
        double dAfter;
    };
    const char* const pDiameter = "cutter diameter < 0.1";
    const char* const pTool = "0<= Tool no <=20 required";
    const char* const pSpindle = "10<= Spindle Speed <=6000 required";
    // Each limit is tried on the last value that passes and the first that fails. NaN needs its
    // own case: every ordered comparison with it is false, so a plain test for less than 0.1 would
    // let it through.
    const SCase aCases[] = {
        {"diameter 0.1", fnDiameter, 0.1, nullptr, 0.1},
        {"diameter 0.0999", fnDiameter, 0.0999, pDiameter, 0.1},
        {"diameter NaN", fnDiameter, std::nan(""), pDiameter, 0.1},
        {"tool 0", fnTool, 0, nullptr, 0},
        {"tool 20", fnTool, 20, nullptr, 20},
        {"tool -1", fnTool, -1, pTool, -1},
        {"tool 21", fnTool, 21, pTool, 21},
        {"spindle 10", fnSpindle, 10, nullptr, 10},
        {"spindle 6000", fnSpindle, 6000, nullptr, 6000},
        {"spindle 9", fnSpindle, 9, pSpindle, 9},
        {"spindle 6001", fnSpindle, 6001, pSpindle, 6001},
        {"down feed 10", fnDown, 10, nullptr, 10},
        {"down feed 9", fnDown, 9, "10<= Down Feed required", 9},
        {"across feed 10", fnAcross, 10, nullptr, 10},
        {"across feed 9", fnAcross, 9, "10<= Across Feed required", 9},
        {"traverse feed 9", fnTraverse, 9, "10<= Travese Feed required", 9},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        TFakePlatform cPlatform;
        int iErrors = 0;
        int iWarnings = 0;
        TSettingsCheck cCheck("SCAMSplineCut", iErrors, iWarnings, true);
        double dValue = sCase.dValue;
        sCase.fnRow(cCheck, dValue);
        // An exact comparison also proves that NaN was replaced, since NaN is not equal to
        // anything, itself included.
        EXPECT_EQ(dValue, sCase.dAfter);
        EXPECT_EQ(cCheck.Passed(), sCase.pMessage == nullptr);
        EXPECT_EQ(iErrors, sCase.pMessage == nullptr ? 0 : 1);
        // All the shared rows report errors, so the warning count has to stay at 0.
        EXPECT_EQ(iWarnings, 0);
        EXPECT_EQ(cPlatform.Texts(),
                  sCase.pMessage == nullptr
                      ? TTexts{}
                      : TTexts{std::string("SCAMSplineCut Settings check: ") + sCase.pMessage});
    }
}

} // namespace
