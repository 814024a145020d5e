/*
 * Stores, checks and carries out a change of tool. A record passes through WriteToStream and
 * ReadFromStream field by field in one fixed order, and reading clears SettingsOK until
 * CheckSettings sets it again. GenerateCode copies the machine state once at entry and compares
 * each wanted setting with that copy, so a part that already matches gives no code. Its order is
 * retract, tool, diameter compensation, length compensation, then the feed that was current at
 * entry.
 */
#include "cam/tool_change.h"

#include "cam/micrometres.h"
#include "cam/settings_check.h"
#include "engine/check_and_output.h"
#include "util/record_io.h"

TCAMToolChange::TCAMToolChange() {
    SetDefaults();
}

void TCAMToolChange::SetDefaults() {
    StreamVersion = 1;
    EntityName = "Unknown";
    iToolNumber = 0;
    dDiameter = 10.0;
    dTipAngle = 180.0;
    dCutLength = 20.0;
    dSafeZ = 300.0;
    iMoveFeed = 2000;
    iDiamCompRegister = 0;
    iLengthCompRegister = 0;
    bLengthCompOn = false;
    iDiamComp = kCompNone;
    sToolType = "Slot drill";
}

// ReadFromStream finds fields by position alone, so adding, dropping or moving one here needs a
// new version number and a matching branch there.
bool TCAMToolChange::WriteToStream(TByteStream& cStream) {
    WriteInt32(cStream, StreamVersion);
    WriteStreamString(cStream, EntityName);
    WriteInt32(cStream, iToolNumber);
    WriteDouble(cStream, dDiameter);
    WriteDouble(cStream, dTipAngle);
    WriteDouble(cStream, dCutLength);
    WriteDouble(cStream, dSafeZ);
    WriteInt32(cStream, iMoveFeed);
    WriteInt32(cStream, iDiamCompRegister);
    WriteInt32(cStream, iLengthCompRegister);
    WriteFlag(cStream, bLengthCompOn);
    WriteInt32(cStream, iDiamComp);
    WriteStreamString(cStream, sToolType);
    return true;
}

bool TCAMToolChange::ReadFromStream(TByteStream& cStream) {
    std::int32_t iVersion = 0;
    // The version goes into a local and StreamVersion is left alone, so a version 0 record is
    // written back in the current layout, move feed included.
    if (!ReadRecordVersion(cStream, {0, 1}, kClass, iVersion))
        return false;
    ReadKeptString(cStream, EntityName);
    ReadInt32(cStream, iToolNumber);
    ReadDouble(cStream, dDiameter);
    ReadDouble(cStream, dTipAngle);
    ReadDouble(cStream, dCutLength);
    ReadDouble(cStream, dSafeZ);
    if (iVersion >= 1)
        ReadInt32(cStream, iMoveFeed);
    ReadInt32(cStream, iDiamCompRegister);
    ReadInt32(cStream, iLengthCompRegister);
    ReadFlag(cStream, bLengthCompOn);
    ReadInt32(cStream, iDiamComp);
    ReadKeptString(cStream, sToolType);
    // Values from a record may be out of range, so an earlier pass of the check no longer counts.
    SettingsOK = false;
    return true;
}

bool TCAMToolChange::CheckSettings(int& iErrorCount, int& iWarningCount, bool bShow) {
    TSettingsCheck cCheck(kClass, iErrorCount, iWarningCount, bShow);
    // Both ends are allowed: 0 and 100 pass, -1 and 101 do not.
    const auto OutOfRegisters = [](int iRegister) { return iRegister < 0 || iRegister > 100; };
    cCheck.CutterDiameter(dDiameter);
    cCheck.Check(iToolNumber < 0 || iToolNumber > 20, "tool number <0 or >20", ECheckKind::Error,
                 [&] { iToolNumber = 0; });
    // The negated comparison also catches NaN, which would pass a plain "dTipAngle < 1"; the cut
    // length and safe Z tests are built the same way.
    cCheck.Check(!(dTipAngle >= 1) || dTipAngle > 180, "tip angle <1 or >180 deg",
                 ECheckKind::Warning, [&] { dTipAngle = 118.0; });
    cCheck.Check(!(dCutLength >= 0.001), "cut length less than zero", ECheckKind::Warning,
                 [&] { dCutLength = 0.001; });
    cCheck.Check(iDiamComp < kCompNone || iDiamComp > kCompRight,
                 "diameter compensation setting invalid", ECheckKind::Error,
                 [&] { iDiamComp = kCompNone; });
    // Registers are tested only while their compensation is in use, so a stale number behind a
    // switched-off setting raises nothing. The correction drops the compensation rather than
    // choosing another register.
    cCheck.Check(iDiamComp != kCompNone && OutOfRegisters(iDiamCompRegister),
                 "diameter compensation register invalid", ECheckKind::Error,
                 [&] { iDiamComp = kCompNone; });
    cCheck.Check(bLengthCompOn && OutOfRegisters(iLengthCompRegister),
                 "length compensation register invalid", ECheckKind::Error,
                 [&] { bLengthCompOn = false; });
    // No correction is given here, so the safe Z stays as entered.
    cCheck.Check(!(dSafeZ >= -500) || dSafeZ > 500, "safe Z-value not reasonable",
                 ECheckKind::Warning);
    SettingsOK = cCheck.Passed();
    return SettingsOK;
}

bool TCAMToolChange::GenerateCode(TACheckAndOutput& cEngine, int& iLine, int& iErrorCount) {
    const NCStateStruct sAtEntry = cEngine.NCState();
    const int iBlank = cEngine.BlankValue();
    const int iSafeZ = MmToMicrometresTruncated(dSafeZ);
    const int iFeed = iMoveFeed;
    // sAtEntry does not follow the emitted code, so this tracks the feed. With 500 at entry and a
    // move feed of 2000, the first compensation block emits 2000, the second emits no feed, and
    // the end restores 500.
    int iTrackedFeed = sAtEntry.iFeedRate;
    const auto RaiseFeed = [&] {
        if (iTrackedFeed < iFeed) {
            cEngine.AddFeedRate(iFeed, iLine);
            iTrackedFeed = iFeed;
        }
    };

    // The retract has to come before the tool change, so that the tool is clear of the work when
    // it is swapped. iBlank stands for the axes that are given no position.
    if (sAtEntry.cPosition[kAxisZ] < iSafeZ)
        cEngine.AddRapid(iBlank, iBlank, iSafeZ, iBlank, iLine, iErrorCount);

    if (sAtEntry.iTool != iToolNumber) {
        cEngine.NewLine(iLine);
        cEngine.AddToolChange(iToolNumber, iLine);
        cEngine.EndLine(iLine);
    }

    // An out-of-range setting from a record counts as none, as its check corrects it.
    const bool bLeft = iDiamComp == kCompLeft;
    const bool bRight = iDiamComp == kCompRight;
    // One signed number holds side and register, in the form the machine state uses: register 5 is
    // 5 on the left and -5 on the right, so changing sides alone is seen as a difference.
    const int iWantedDiamComp = bLeft ? iDiamCompRegister : bRight ? -iDiamCompRegister : 0;
    if (sAtEntry.iDiamComp != iWantedDiamComp) {
        cEngine.NewLine(iLine);
        RaiseFeed();
        if (bLeft)
            cEngine.AddDiamCompLeft(iDiamCompRegister, iBlank, iBlank, iSafeZ, iBlank, iLine,
                                    iErrorCount);
        else if (bRight)
            cEngine.AddDiamCompRight(iDiamCompRegister, iBlank, iBlank, iSafeZ, iBlank, iLine,
                                     iErrorCount);
        else
            cEngine.CancelDiamComp(iBlank, iBlank, iSafeZ, iBlank, iLine, iErrorCount);
        cEngine.EndLine(iLine);
    }

    const int iWantedLengthComp = bLengthCompOn ? iLengthCompRegister : 0;
    if (sAtEntry.iLengthComp != iWantedLengthComp) {
        cEngine.NewLine(iLine);
        RaiseFeed();
        if (bLengthCompOn)
            cEngine.AddLengthComp(iLengthCompRegister, iBlank, iBlank, iSafeZ, iBlank, iLine,
                                  iErrorCount);
        else
            cEngine.CancelLengthComp(iLine, iErrorCount);
        cEngine.EndLine(iLine);
    }

    // An unset feed has nothing to go back to.
    if (iFeed != sAtEntry.iFeedRate && sAtEntry.iFeedRate != kUnset) {
        // The test above compares with the feed at entry, not with iTrackedFeed, so this line is
        // also written when neither compensation block raised the feed.
        cEngine.NewLine(iLine);
        cEngine.AddFeedRate(sAtEntry.iFeedRate, iLine);
        cEngine.EndLine(iLine);
    }
    // Failures in the moves are reported through iErrorCount, not through this result.
    return true;
}
