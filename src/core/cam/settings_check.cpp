/*
 * Tallies one run of settings rows: a failed row may raise a caller's counter, clear the passed
 * flag and show a box. Construction zeroes the caller's counters, so Passed is read after the last
 * row.
 */
#include "cam/settings_check.h"

#include "util/platform.h"

TSettingsCheck::TSettingsCheck(std::string_view sClass, int& iErrorCount, int& iWarningCount,
                               bool bShowBoxes)
    : sPrefix(sClass), iErrors(iErrorCount), iWarnings(iWarningCount), bShow(bShowBoxes) {
    // Appended, not concatenated: GCC 12 misreads the sum of a long class name and the text
    // as an overread at link time.
    sPrefix.append(" Settings check: ");
    iErrors = 0;
    iWarnings = 0;
}

void TSettingsCheck::Fail(std::string_view sText, ECheckKind eKind) {
    if (eKind == ECheckKind::Error)
        ++iErrors;
    else if (eKind == ECheckKind::Warning)
        ++iWarnings;
    // The flag is only cleared here, so a later good row cannot undo an earlier failure.
    if (eKind == ECheckKind::Error || eKind == ECheckKind::FailsUncounted)
        bPassed = false;
    if (bShow)
        ShowWarning(sPrefix + std::string(sText));
}

void TSettingsCheck::CutterDiameter(double& dDiameter) {
    // The negated comparison also catches NaN. Although corrected to 0.1, the value still fails
    // this run; a second run passes this row.
    Check(!(dDiameter >= 0.1), "cutter diameter < 0.1", ECheckKind::Error,
          [&] { dDiameter = 0.1; });
}

void TSettingsCheck::ToolNumber(int iTool, std::string_view sText) {
    Check(iTool < 0 || iTool > 20, sText, ECheckKind::Error);
}

void TSettingsCheck::SpindleSpeed(int iSpeed) {
    Check(iSpeed < 10 || iSpeed > 6000, "10<= Spindle Speed <=6000 required", ECheckKind::Error);
}

void TSettingsCheck::DownFeed(int iFeed) {
    Check(iFeed < 10, "10<= Down Feed required", ECheckKind::Error);
}

void TSettingsCheck::AcrossFeed(int iFeed, std::string_view sText) {
    Check(iFeed < 10, sText, ECheckKind::Error);
}
