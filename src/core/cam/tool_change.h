// The tool change entity: the tool that the following entities use, and the code that brings
// the machine into the state that tool needs (a retract to the safe height, the tool change,
// diameter and length compensation), each part emitted only where the machine differs.
//
// Record (version 1), after the version and the label: tool number (int32), diameter, tip
// angle, cut length, safe Z (doubles), move feed (int32), diameter compensation register,
// length compensation register (int32), length compensation on (flag), diameter compensation
// setting (int32), tool type (counted string).
//
// Versions read:
//   1  as written
//   0  without the move feed, which keeps its value (2000 in a new entity)
#pragma once

#include "cam/cam_entity.h"

#include <cstdint>
#include <string>

class TCAMToolChange : public TCAMEntity {
public:
    static constexpr const char* kClass = kCAMEntityTypes[kTypeToolChange].pClass;

    enum EDiamComp : std::int32_t { kCompNone = 0, kCompLeft = 1, kCompRight = 2 };

    TCAMToolChange();

    // ---- Record ----

    bool WriteToStream(TByteStream& cStream) override;
    bool ReadFromStream(TByteStream& cStream) override;

    // ---- Settings ----

    void SetDefaults();
    // In table order: cutter diameter, tool number, tip angle, cut length, compensation
    // setting, its register, the length compensation register, safe Z.
    bool CheckSettings(int& iErrorCount, int& iWarningCount, bool bShow);
    bool SettingsChecked() override { return SettingsOK; }
    // The tool change has no report.
    void ReportSettings(TByteStream&, const std::string&) override {}

    // ---- Values from the manager ----

    // A new tool change starts at the header's safe Z.
    void TakeNewDefaults(const SManagerValues& sValues) { dSafeZ = sValues.dSafeZ; }
    // It is the source of the tool data, so nothing replaces its own.
    void TakeOverrides(const SManagerValues&) {}

    // ---- Generation ----

    // From the machine state at entry: a rapid up to the safe Z (truncated to micrometres)
    // when below it; the tool change when another tool is loaded; the compensation lines where
    // they differ, at the safe Z and with the move feed when the current one is lower; then the
    // feed that was current at entry restored, unless none was set.
    bool GenerateCode(TACheckAndOutput& cEngine, int& iLine, int& iErrorCount) override;

    bool SettingsOK = true;
    std::string EntityName;
    std::int32_t iToolNumber;
    double dDiameter;
    double dTipAngle;
    double dCutLength;
    double dSafeZ;
    std::int32_t iMoveFeed; // mm/min, for the moves to the safe Z
    std::int32_t iDiamCompRegister;
    std::int32_t iLengthCompRegister;
    bool bLengthCompOn;
    std::int32_t iDiamComp; // EDiamComp; a record may hold any value
    std::string sToolType;  // the text of the chosen tool type item
};
