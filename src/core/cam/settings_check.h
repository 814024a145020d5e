// The settings-check protocol of every entity class: the counters start at 0, each row that
// fails is counted by its kind and, when asked, shown in its own warning box (the class prefix
// and the row's text), some rows correct the offending value, and the check passes when no row
// failed the result. Comparisons are written so that a value that is not a number fails.
#pragma once

#include <string>
#include <string_view>

enum class ECheckKind {
    Error,          // counted as an error, fails the check
    Warning,        // counted as a warning, the check still passes
    ShownOnly,      // shown, neither counted nor failing
    FailsUncounted, // fails the check without being counted
};

class TSettingsCheck {
public:
    // sClass names the class in the prefix "<class> Settings check: ". Sets both counters to 0.
    TSettingsCheck(std::string_view sClass, int& iErrorCount, int& iWarningCount, bool bShow);

    // One row: when bFails, counted by its kind, shown, and fnCorrect run.
    template <class FCorrect>
    void Check(bool bFails, std::string_view sText, ECheckKind eKind, FCorrect fnCorrect) {
        if (!bFails)
            return;
        Fail(sText, eKind);
        fnCorrect();
    }
    void Check(bool bFails, std::string_view sText, ECheckKind eKind) {
        Check(bFails, sText, eKind, [] {});
    }

    // ---- Rows every class shares ----

    // "cutter diameter < 0.1", an error corrected to 0.1.
    void CutterDiameter(double& dDiameter);
    // Tool slots 0 to 20, an error; the older classes word it "0<= Tool no <=20 required".
    void ToolNumber(int iTool, std::string_view sText = "0<= Tool no <=20 required");
    // "10<= Spindle Speed <=6000 required", an error.
    void SpindleSpeed(int iSpeed);
    // "10<= Down Feed required", an error.
    void DownFeed(int iFeed);
    // 10 mm/min at least, an error; the pocket words it "10<= Travese Feed required".
    void AcrossFeed(int iFeed, std::string_view sText = "10<= Across Feed required");

    bool Passed() const { return bPassed; }

private:
    void Fail(std::string_view sText, ECheckKind eKind);

    std::string sPrefix;
    int& iErrors;
    int& iWarnings;
    bool bShow;
    bool bPassed = true;
};
