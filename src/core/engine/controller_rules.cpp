#include "engine/controller_rules.h"

#include "engine/message_reporter.h"

#include <algorithm>
#include <cassert>
#include <initializer_list>
#include <string>

namespace {

constexpr int kMeldasGRuleCount = 34;
constexpr int kMarkCenturyGRuleCount = 14;

// Appends one rule per code, all sharing the motion flag and the companions. Both dialects
// keep their companions in the second list.
void AddGRules(std::vector<SGRule>& cRules, std::initializer_list<int> cCodes, bool bMotionSlot,
               std::initializer_list<int> cCompanions) {
    for (const int iCode : cCodes)
        cRules.push_back({iCode, {}, cCompanions, bMotionSlot});
}

// Every companion relation is listed on both sides, because a pair is checked when its second
// code arrives.
std::vector<SGRule> MeldasGRules() {
    std::vector<SGRule> cRules;
    AddGRules(cRules, {0, 1, 2, 3}, true, {});
    AddGRules(cRules, {4}, false, {});
    AddGRules(cRules, {17, 18, 19}, false, {49});
    AddGRules(cRules, {40}, false, {80, 90, 91});
    AddGRules(cRules, {41, 42, 43}, false, {});
    AddGRules(cRules, {49}, false, {17, 18, 19});
    AddGRules(cRules, {54}, false, {92});
    AddGRules(cRules, {73, 74, 76}, true, {});
    AddGRules(cRules, {80}, false, {40, 90, 91});
    AddGRules(cRules, {81, 82, 83, 84, 85, 86, 87, 88, 89}, true, {});
    AddGRules(cRules, {90, 91}, false, {40, 80});
    AddGRules(cRules, {92}, false, {54});
    AddGRules(cRules, {94, 95, 98, 99}, false, {});
    return cRules;
}

std::vector<SGRule> MarkCenturyGRules() {
    std::vector<SGRule> cRules;
    AddGRules(cRules, {0, 1, 2, 3}, true, {});
    AddGRules(cRules, {4, 17, 18, 19, 40, 41, 42, 90, 91, 92}, false, {});
    return cRules;
}

SNCRules MeldasRules() {
    SNCRules sRules;
    sRules.cGRules = MeldasGRules();
    sRules.iNGCodeRules = kMeldasGRuleCount;
    sRules.bZPositive = true;
    sRules.bSignedIJK = true;
    sRules.iMaxGPerLine = 4;
    sRules.iMaxMPerLine = 1;
    sRules.bWorkOffsetForG92 = true;
    sRules.bBAxis = true;
    sRules.bLinesBeforeStart = false;
    sRules.bNMandatory = false;
    sRules.bOCodes = true;
    sRules.bSCodes = true;
    sRules.bTCodes = true;
    sRules.bLengthComp = true;
    sRules.bCannedCycles = true;
    sRules.bFixedDigits = false;
    sRules.bDecimalPoint = true;
    sRules.iNDigits = 7;
    sRules.iNDecimals = 3;
    sRules.iMaxLineNumber = 99999;
    sRules.bIntegerFeed = false;
    sRules.cProgramStart = '%';
    sRules.cProgramEnd = '%';
    sRules.cEndOfBlock = 0;
    sRules.cCommentStart = '(';
    sRules.cCommentEnd = ')';
    sRules.iMProgramStop = 0;
    sRules.iMProgramEnd = 2;
    sRules.iMProgramEndRewind = 30;
    sRules.iMSpindleOn = -1;
    sRules.iMSpindleCW = -1;
    sRules.iMSpindleCCW = -1;
    sRules.iMSpindleOnCW = 3;
    sRules.iMSpindleOnCCW = 4;
    sRules.iMSpindleOff = 5;
    sRules.iMToolChange = 6;
    sRules.iMCoolantOn = 8;
    sRules.iMCoolantOff = 9;
    sRules.iMBClamp = 40;
    sRules.iMBUnclamp = 41;
    sRules.iGFirstWorkOffset = 54;
    sRules.iGLastWorkOffset = 57;
    sRules.iControllerType = kMeldas;
    return sRules;
}

SNCRules MarkCenturyRules() {
    SNCRules sRules;
    sRules.cGRules = MarkCenturyGRules();
    sRules.iNGCodeRules = kMarkCenturyGRuleCount;
    sRules.bZPositive = false;
    sRules.bSignedIJK = false;
    sRules.iMaxGPerLine = 1;
    sRules.iMaxMPerLine = 1;
    sRules.bWorkOffsetForG92 = false;
    sRules.bBAxis = false;
    sRules.bLinesBeforeStart = false;
    sRules.bNMandatory = true;
    sRules.bOCodes = false;
    sRules.bSCodes = false;
    sRules.bTCodes = false;
    sRules.bLengthComp = false;
    sRules.bCannedCycles = false;
    sRules.bFixedDigits = true;
    sRules.bDecimalPoint = false;
    sRules.iNDigits = 7;
    sRules.iNDecimals = 3;
    sRules.iMaxLineNumber = 9999;
    sRules.bIntegerFeed = true;
    sRules.cProgramStart = 0;
    sRules.cProgramEnd = '%';
    sRules.cEndOfBlock = '$';
    sRules.cCommentStart = '$';
    sRules.cCommentEnd = 0;
    sRules.iMProgramStop = 0;
    sRules.iMProgramEnd = 2;
    sRules.iMProgramEndRewind = 30;
    sRules.iMSpindleOn = 6;
    sRules.iMSpindleCW = 9;
    sRules.iMSpindleCCW = 8;
    sRules.iMSpindleOnCW = -1;
    sRules.iMSpindleOnCCW = -1;
    sRules.iMSpindleOff = 7;
    sRules.iMToolChange = 3;
    sRules.iMCoolantOn = -1;
    sRules.iMCoolantOff = -1;
    sRules.iMBClamp = -1;
    sRules.iMBUnclamp = -1;
    sRules.iGFirstWorkOffset = -1;
    sRules.iGLastWorkOffset = -2;
    sRules.iControllerType = kMarkCentury;
    return sRules;
}

bool Contains(const std::vector<int>& cCodes, int iCode) {
    return std::find(cCodes.begin(), cCodes.end(), iCode) != cCodes.end();
}

std::string CodeText(int iCode) {
    return "Code G" + std::to_string(iCode);
}

} // namespace

SEngineLimits GetEngineLimits(int iControllerType) {
    return {iControllerType == kMarkCentury ? 1 : 20, 6000, 9000};
}

void SNCRules::BuildRules(int iType, TMessageReporter& cReporter) {
    *this = iType == kMarkCentury ? MarkCenturyRules() : MeldasRules();
    CheckGRuleCount(cReporter);
}

bool SNCRules::CheckGRuleCount(TMessageReporter& cReporter) const {
    if (static_cast<int>(cGRules.size()) == iNGCodeRules)
        return true;
    cReporter.Error(0, "Internal error: Number of GCode rules exceed iNGCodeRules");
    return false;
}

const SGRule* SNCRules::FindGRule(int iCode) const {
    const auto pRule = std::find_if(cGRules.begin(), cGRules.end(),
                                    [iCode](const SGRule& sRule) { return sRule.iCode == iCode; });
    return pRule == cGRules.end() ? nullptr : &*pRule;
}

void SNCRules::ClearGSlots(std::span<int> cSlots) {
    std::fill(cSlots.begin(), cSlots.end(), kUnset);
    iGCountOnLine = 0;
}

void SNCRules::ClearMSlots(std::span<int> cSlots) {
    std::fill(cSlots.begin(), cSlots.end(), kUnset);
    iMCountOnLine = 0;
}

bool SNCRules::AdmitGCode(int iCode, std::span<int> cSlots, int iLine, int& iErrorCount,
                          TMessageReporter& cReporter) {
    assert(static_cast<int>(cSlots.size()) >= GSlotCount());
    const SGRule* pRule = FindGRule(iCode);
    if (!pRule) {
        cReporter.Error(iLine, "No rules for " + CodeText(iCode) + " defined.  Code is ignored.");
        ++iErrorCount;
        return false;
    }
    if (pRule->cFirstCompanions.empty() && pRule->cSecondCompanions.empty() && iGCountOnLine > 0) {
        cReporter.Error(iLine, CodeText(iCode) + " must be the only G-code on the line.");
        ++iErrorCount;
        return false;
    }
    for (int iSlot = 0; iSlot < GSlotCount(); ++iSlot) {
        const int iOther = cSlots[iSlot];
        if (iOther != kUnset && !Contains(pRule->cFirstCompanions, iOther) &&
            !Contains(pRule->cSecondCompanions, iOther)) {
            cReporter.Error(iLine,
                            CodeText(iCode) + " may not occur with G" + std::to_string(iOther));
            ++iErrorCount;
            return false;
        }
    }
    if (iGCountOnLine >= iMaxGPerLine) {
        cReporter.Error(iLine, CodeText(iCode) + " exceeds allowed number of GCodes.");
        ++iErrorCount;
        return false;
    }
    ++iGCountOnLine;
    int& iTarget = cSlots[pRule->bMotionSlot ? 0 : iGCountOnLine];
    if (iTarget != kUnset) {
        cReporter.Error(iLine, "Program error: trying to use slot for GCode twice.");
        return false;
    }
    iTarget = iCode;
    return true;
}

bool SNCRules::AdmitMCode(int iCode, std::span<int> cSlots, int iLine,
                          TMessageReporter& cReporter) {
    assert(static_cast<int>(cSlots.size()) >= MSlotCount());
    if (iMCountOnLine < iMaxMPerLine) {
        cSlots[iMCountOnLine++] = iCode;
        return true;
    }
    cReporter.Error(iLine, "Too many M Codes encountered. Only first " +
                               std::to_string(iMaxMPerLine) + " will be retained.");
    return false;
}
