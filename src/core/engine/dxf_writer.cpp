#include "engine/dxf_writer.h"

#include "engine/b_axis_rotation.h"
#include "engine/controller_rules.h"
#include "util/file_helpers.h"
#include "util/numeric_text.h"
#include "util/record_io.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// As many parts as the plot draws such a move with at most.
constexpr double kMaxParts = 100000;

} // namespace

std::string DXFLayerName(int iGType, int iTool, int iDiamComp) {
    const bool bRight = iDiamComp < 0 && iDiamComp != kUnset;
    const int iRegister = iDiamComp == kUnset ? 0 : bRight ? -iDiamComp : iDiamComp;
    return "G" + PadIntWith(iGType, 2, true, '0') + "T" + PadIntWith(iTool, 2, true, '0') + "D" +
           (bRight ? "M" : "P") + PadIntWith(iRegister, 2, true, '0');
}

TDXFWriter::TDXFWriter() = default;
TDXFWriter::~TDXFWriter() = default;

bool TDXFWriter::Open(const std::string& sNewPath, TBackupRecord* pBackups) {
    Close();
    pFile = CreateFileWithBackup(sNewPath, true, pBackups);
    if (!pFile)
        return false;
    sPath = sNewPath;
    bWriteFailed = false;
    for (const char* pText : {"  0", "SECTION", "  2", "ENTITIES"})
        WriteText(pText);
    return true;
}

void TDXFWriter::AddSegment(const std::string& sLayer, const SDXFPoint& sTo,
                            const BAxisSettings& sAxis, double dStartB) {
    const SDXFPoint sFrom = sLast;
    sLast = sTo;
    if (!pFile)
        return;
    if (sAxis.IgnoresBAxis()) {
        WriteLine(sLayer, sFrom.sPoint, sTo.sPoint);
        return;
    }
    // Half a degree of B per part, so the turned path is drawn as a curve; a move across
    // hundreds of turns (a B word beyond the number format) takes longer parts instead.
    const std::int64_t iParts = static_cast<std::int64_t>(
        std::min(std::floor(std::fabs(sTo.dB - sFrom.dB) * 2) + 1, kMaxParts));
    const auto Shown = [&](const SDXFPoint& sPoint) {
        return RotateAboutBAxis(sAxis, sPoint.sPoint, sPoint.dB - dStartB);
    };
    SPoint3 sPartStart = Shown(sFrom);
    for (std::int64_t iPart = 1; iPart <= iParts; ++iPart) {
        const double dT = static_cast<double>(iPart) / static_cast<double>(iParts);
        const SDXFPoint sPoint{sFrom.sPoint + (sTo.sPoint - sFrom.sPoint) * dT,
                               sFrom.dB + (sTo.dB - sFrom.dB) * dT};
        const SPoint3 sPartEnd = Shown(sPoint);
        WriteLine(sLayer, sPartStart, sPartEnd);
        sPartStart = sPartEnd;
    }
}

bool TDXFWriter::Close() {
    if (!pFile)
        return true;
    for (const char* pText : {"  0", "ENDSEC", "  0", "EOF"})
        WriteText(pText);
    const bool bOk = !bWriteFailed && pFile->Commit();
    pFile.reset();
    return bOk;
}

void TDXFWriter::WriteLine(const std::string& sLayer, const SPoint3& sFrom, const SPoint3& sTo) {
    if (bWriteFailed)
        return;
    try {
        WriteDXFLine(*pFile, sLayer, sFrom.x, sFrom.y, sFrom.z, sTo.x, sTo.y, sTo.z);
    } catch (const EStreamError&) {
        bWriteFailed = true;
    }
}

void TDXFWriter::WriteText(const char* pText) {
    if (bWriteFailed)
        return;
    try {
        WriteTextLine(*pFile, pText);
    } catch (const EStreamError&) {
        bWriteFailed = true;
    }
}
