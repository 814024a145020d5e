#include "engine/report_writer.h"

#include "util/numeric_text.h"

#include <cstdlib>

namespace {

constexpr std::array<char, kReportAxes> kAxisLetters = {'X', 'Y', 'Z', 'B'};

// The report prints single-precision values; the precision only keeps large ones in fixed form.
std::string FormatFixed3(double dValue, int iWidth) {
    return PadFloat(static_cast<float>(dValue), iWidth, true, EFloatFormat::Fixed, 15, 3);
}

std::string FormatCoordinate(int iThousandths) {
    return FormatFixed3(iThousandths * 0.001, 9);
}

std::string FormatDistance(double dMillimetres) {
    return FormatFixed3(dMillimetres * 0.001, 10);
}

std::string FormatMinutes(double dMinutes) {
    return FormatDuration(dMinutes * 60);
}

// The register's magnitude; unset prints as its marker.
int DiameterRegister(int iD) {
    return iD == kUnset ? kUnset : std::abs(iD);
}

std::string ToolLine(int iTool, const SToolRecord& sTool) {
    return "T:" + PadInt(iTool, 2, true) + "  D:" + PadInt(DiameterRegister(sTool.iD), 2, true) +
           "  H:" + PadInt(sTool.iH, 2, true) +
           "    S:" + PadInt(sTool.sSpindleSpeed.iMax, 5, true) +
           "    Fmin:" + PadInt(sTool.sFeedRate.iMin, 5, true) +
           "    Fmax:" + PadInt(sTool.sFeedRate.iMax, 5, true);
}

std::string StartPointLine(const std::array<int, kReportAxes>& aStart) {
    static constexpr std::array<const char*, kReportAxes> kLabels = {
        "X:", "     Y:", "     Z:", "     B:"};
    std::string sText;
    for (int iAxis = 0; iAxis < kReportAxes; ++iAxis)
        if (aStart[iAxis] != kUnset)
            sText += kLabels[iAxis] + FormatCoordinate(aStart[iAxis]);
    return sText;
}

std::string ExtremesLine(int iAxis, const SReportInput& sInput) {
    SValueRange sRange;
    sRange.Extend(sInput.aStartPoint[iAxis]);
    for (const SToolRecord& sTool : sInput.pTools->Tools())
        if (sTool.bUsed)
            sRange.Extend(sTool.aAxes[iAxis]);
    const std::string sAxis(1, kAxisLetters[iAxis]);
    if (!sRange.IsSet())
        return sAxis + "-axis did not move";
    return sAxis + "min:" + FormatCoordinate(sRange.iMin) + "    " + sAxis +
           "max:" + FormatCoordinate(sRange.iMax);
}

} // namespace

std::vector<SReportLine> BuildReportLines(const SReportInput& sInput) {
    std::vector<SReportLine> cLines;
    const auto Add = [&cLines](std::string sText, bool bEcho = false) {
        cLines.push_back({std::move(sText), bEcho});
    };
    const TToolTable& cTools = *sInput.pTools;
    const SReportTotals& sTotals = sInput.sTotals;

    Add(sInput.sShortName.empty() ? "NC REPORT" : "NC REPORT FOR: " + sInput.sShortName);
    Add("Date generated: " + sInput.sDateTime);
    if (!sInput.sFullName.empty())
        Add("NC Filename: " + sInput.sFullName);
    if (cTools.ProgramNumber() != kUnset)
        Add("Program number & description: " + std::to_string(cTools.ProgramNumber()) + "  " +
            cTools.Description());

    Add("");
    Add("STARTING POINT");
    Add(StartPointLine(sInput.aStartPoint));

    Add("");
    Add("TOOL SETTINGS");
    for (int iTool = 0; iTool < static_cast<int>(cTools.Tools().size()); ++iTool)
        if (cTools.Tools()[iTool].bUsed)
            Add(ToolLine(iTool, cTools.Tools()[iTool]), true);
    Add("Note: D is the last diameter compensation register set for the tool");
    Add("Note: H is the last length compensation register set for the tool");
    Add("Note: S is the last spindle are the last spindle speed set for the tool");

    Add("");
    Add("EXTREMES OF TOOL MOVEMENT (excluding tool change Z-movement)");
    for (int iAxis = 0; iAxis < kReportAxes; ++iAxis)
        Add(ExtremesLine(iAxis, sInput), true);

    Add("");
    Add("ESTIMATES OF CUT DISTANCE");
    Add("Distance for cuts at feed rate: " + FormatDistance(sTotals.dFeedDistance) + "m", true);
    Add("              Distance for G00: " + FormatDistance(sTotals.dRapidDistance) + "m", true);
    Add("                Total distance: " +
            FormatDistance(sTotals.dFeedDistance + sTotals.dRapidDistance) + "m",
        true);

    Add("");
    Add("ESTIMATES OF CUTTING TIME");
    Add("Time for cuts at feed rate: " + FormatMinutes(sTotals.dFeedTime), true);
    Add("              Time for G00: " + FormatMinutes(sTotals.dRapidTime), true);
    Add("           Time total time: " + FormatMinutes(sTotals.dFeedTime + sTotals.dRapidTime),
        true);
    return cLines;
}
