#include "generators/engraving.h"

#include "cam/micrometres.h"
#include "engine/check_and_output.h"
#include "plot/gl_plot.h"
#include "util/platform.h"
#include "util/record_io.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

constexpr int kLineFixedBytes = 77; // a line's bytes beside its text characters
constexpr double kLargestAngle = 360.0;
constexpr int kStockColour = 10;
constexpr int kStockLineStyle = 1;

double Radians(double dDegrees) {
    return dDegrees * std::numbers::pi / 180.0;
}

bool HasText(const EngraveLine& sLine) {
    return !sLine.Text.empty();
}

// A point of the pen in the engine's thousandths.
int Micrometres(double dMm) {
    return MmToMicrometresTruncated(dMm);
}

void WriteLine(TByteStream& cStream, const EngraveLine& sLine) {
    static constexpr char cZero = 0;
    WriteInt32(cStream, static_cast<std::int32_t>(sLine.Text.size()));
    cStream.WriteBuffer(sLine.Text.data(), static_cast<std::int64_t>(sLine.Text.size()));
    cStream.WriteBuffer(&cZero, 1);
    for (const double dValue : {sLine.XRef, sLine.YRef, sLine.BRef, sLine.Angle, sLine.Size})
        WriteDouble(cStream, dValue);
    WriteInt32(cStream, sLine.Justification);
    WriteDouble(cStream, sLine.ZCutting);
    WriteDouble(cStream, sLine.ZTraverse);
    for (const std::int32_t iValue : {sLine.Tool, sLine.SpindleSpeed, sLine.Number})
        WriteInt32(cStream, iValue);
}

std::int64_t BytesLeft(const TByteStream& cStream) {
    return std::max<std::int64_t>(0, cStream.Size() - cStream.Position());
}

// n characters, then the zero byte; false, reading nothing, when they cannot all be there.
// A text longer than the text box takes is cut (bCut tells).
bool ReadText(TByteStream& cStream, std::int32_t iLength, std::string& sText, bool& bCut) {
    if (iLength < 0 || iLength >= BytesLeft(cStream))
        return false;
    const std::int64_t iBytes = static_cast<std::int64_t>(iLength) + 1;
    std::string sRead(static_cast<std::size_t>(iBytes), '\0');
    if (cStream.Read(sRead.data(), iBytes) != iBytes)
        return false;
    sRead.resize(std::strlen(sRead.c_str()));
    if (sRead.size() > kLongestEngraveText) {
        sRead.resize(kLongestEngraveText);
        bCut = true;
    }
    sText = std::move(sRead);
    return true;
}

// The fields of one line after its text into sLine; false when the stream ends first.
bool ReadLineFields(TByteStream& cStream, EngraveLine& sLine) {
    bool bOk = true;
    for (double* pValue : {&sLine.XRef, &sLine.YRef, &sLine.BRef, &sLine.Angle, &sLine.Size})
        bOk = bOk && ReadDouble(cStream, *pValue);
    bOk = bOk && ReadInt32(cStream, sLine.Justification);
    bOk = bOk && ReadDouble(cStream, sLine.ZCutting) && ReadDouble(cStream, sLine.ZTraverse);
    for (std::int32_t* pValue : {&sLine.Tool, &sLine.SpindleSpeed, &sLine.Number})
        bOk = bOk && ReadInt32(cStream, *pValue);
    if (sLine.Justification < kJustifyLeft || sLine.Justification > kJustifyCentred)
        sLine.Justification = kJustifyLeft;
    return bOk;
}

// The label of the entity record: n characters without a terminator.
bool ReadLabel(TByteStream& cStream, std::string& sLabel) {
    std::int32_t iLength = 0;
    if (!ReadInt32(cStream, iLength) || iLength < 0 || iLength > BytesLeft(cStream))
        return false;
    std::string sRead(static_cast<std::size_t>(iLength), '\0');
    if (cStream.Read(sRead.data(), iLength) != iLength)
        return false;
    sLabel = sRead.substr(0, std::strlen(sRead.c_str()));
    return true;
}

// The line's first refusal, or none.
std::optional<std::string> LineRefusal(const EngraveLine& sLine, int iNumber) {
    const std::string sLineName = "Line " + std::to_string(iNumber) + ": ";
    if (!(sLine.Size > 0) || !std::isfinite(sLine.Size))
        return sLineName + "the text size must be above 0.";
    if (!(std::abs(sLine.Angle) <= kLargestAngle))
        return sLineName + "the angle must lie between -360 and 360 degrees.";
    for (const double dValue : {sLine.XRef, sLine.YRef, sLine.ZCutting, sLine.ZTraverse})
        if (!std::isfinite(dValue))
            return sLineName + "the reference point and the heights must be numbers.";
    return std::nullopt;
}

// The lines a line with text writes: its block number, its rapid, one rapid per move and one
// feed per draw, and the rapid and plunge before the first draw after a move.
std::int64_t LineOutputLines(const EngraveLine& sLine) {
    SEngraveLayout sLayout = LayOutLine(sLine);
    std::int64_t iLines = 2;
    bool bUp = true;
    ReplayStrokes(sLayout.cStrokes, [&](const SLineTextDat& sStroke) {
        const bool bDraw = sStroke.cPen == kStrokeDraw;
        iLines += 1 + (bDraw && bUp ? 2 : 0);
        bUp = !bDraw;
    });
    return iLines;
}

} // namespace

// ---- Layout ----

SEngraveLayout LayOutLine(const EngraveLine& sLine) {
    const double dWidth = GMESSAGWidth(sLine.Size, sLine.Text);
    const double dOffset = sLine.Justification == kJustifyRight     ? dWidth
                           : sLine.Justification == kJustifyCentred ? dWidth / 2
                                                                    : 0.0;
    const double dAngle = Radians(sLine.Angle);
    const SPoint3 sDirection{std::cos(dAngle), std::sin(dAngle), 0};
    const SPoint3 sUp{-std::sin(dAngle), std::cos(dAngle), 0};
    SEngraveLayout sLayout;
    sLayout.sStart = {sLine.XRef - dOffset * sDirection.x, sLine.YRef - dOffset * sDirection.y};
    GMESSAG(sLine.Text, sLine.Size, sDirection, sUp, sLayout.cStrokes);
    return sLayout;
}

void ReplayStrokes(TMemoryStream& cStrokes,
                   const std::function<void(const SLineTextDat&)>& fnStroke) {
    cStrokes.Seek(0);
    char cCode = 0;
    while (cStrokes.Read(&cCode, 1) == 1 && cCode != kStrokeEnd) {
        if (cCode != kStrokeMove && cCode != kStrokeDraw) {
            std::string sText = "Error in DrawLineText";
            sText.push_back(cCode);
            ShowWarning(sText);
            continue;
        }
        SLineTextDat sStroke;
        sStroke.cPen = cCode;
        std::uint8_t cPadding[8];
        if (!ReadDouble(cStrokes, sStroke.dDx) || !ReadDouble(cStrokes, sStroke.dDy) ||
            !ReadDouble(cStrokes, sStroke.dDz) ||
            cStrokes.Read(cPadding, sizeof cPadding) != sizeof cPadding)
            return;
        fnStroke(sStroke);
    }
}

// ---- Lines ----

const EngraveLine& TCAMEngraving::LineOrDefaults(int iNumber) const {
    return HasLine(iNumber) ? cLines[static_cast<std::size_t>(iNumber - 1)] : sDefaults;
}

bool TCAMEngraving::AddLine() {
    if (Count() >= kEngraveCapacity) {
        Platform().Beep();
        ShowErrorBox("This version only allows " + std::to_string(kEngraveCapacity) + " lines.");
        return false;
    }
    EngraveLine sLine = cLines.empty() ? sDefaults : cLines.back();
    sLine.Text.clear();
    sLine.Number = Count() + 1;
    if (!cLines.empty()) {
        const EngraveLine& sPrevious = cLines.back();
        const double dAngle = Radians(sPrevious.Angle);
        sLine.XRef = sPrevious.XRef + kLineSpacing * sPrevious.Size * std::sin(dAngle);
        sLine.YRef = sPrevious.YRef - kLineSpacing * sPrevious.Size * std::cos(dAngle);
    }
    cLines.push_back(sLine);
    bModified = true;
    return true;
}

void TCAMEngraving::DeleteLine(int iNumber) {
    if (!HasLine(iNumber))
        return;
    cLines.erase(cLines.begin() + (iNumber - 1));
    bModified = true;
}

void TCAMEngraving::SwapLines(int iNumber, int iOther) {
    if (!HasLine(iNumber) || !HasLine(iOther) || iNumber == iOther)
        return;
    std::swap(Line(iNumber), Line(iOther));
    bModified = true;
}

// ---- File and record ----

void TCAMEngraving::WriteLines(TByteStream& cStream, bool bWithLabel) const {
    char cMagic[kEngraveMagicBytes] = {};
    std::memcpy(cMagic, kEngraveMagic, std::strlen(kEngraveMagic));
    cStream.WriteBuffer(cMagic, sizeof cMagic);
    if (bWithLabel) {
        WriteInt32(cStream, static_cast<std::int32_t>(EntityName.size()));
        cStream.WriteBuffer(EntityName.data(), static_cast<std::int64_t>(EntityName.size()));
    }
    WriteInt32(cStream, Count());
    for (const EngraveLine& sLine : cLines)
        WriteLine(cStream, sLine);
}

EEngraveRead TCAMEngraving::ReadLines(TByteStream& cStream, bool bWithLabel) {
    cLines.clear();
    bModified = false;
    char cMagic[kEngraveMagicBytes] = {};
    if (cStream.Read(cMagic, sizeof cMagic) != sizeof cMagic ||
        std::strncmp(cMagic, kEngraveMagic, sizeof cMagic) != 0) {
        ShowErrorBox("Unknown input file version");
        return EEngraveRead::UnknownVersion;
    }
    std::int32_t iCount = 0;
    bool bWhole = (!bWithLabel || ReadLabel(cStream, EntityName)) && ReadInt32(cStream, iCount) &&
                  iCount >= 0;
    bool bCut = false;
    for (std::int32_t i = 0; bWhole && i < iCount; ++i) {
        std::int32_t iLength = 0;
        std::string sText;
        // The length and the fields after the text must fit in what is left.
        if (!ReadInt32(cStream, iLength) ||
            BytesLeft(cStream) < static_cast<std::int64_t>(iLength) + kLineFixedBytes - 4 ||
            !ReadText(cStream, iLength, sText, bCut)) {
            bWhole = false;
            break;
        }
        EngraveLine sRead;
        bWhole = ReadLineFields(cStream, sRead);
        if (!bWhole || !AddLine())
            break;
        cLines.back() = sRead;
        cLines.back().Text = std::move(sText);
    }
    bModified = false;
    if (bCut)
        ShowErrorBox("Texts longer than " + std::to_string(kLongestEngraveText) +
                     " characters were cut to that length.");
    if (bWhole)
        return EEngraveRead::Whole;
    ShowErrorBox("The engrave settings end early: " + std::to_string(Count()) + " of " +
                 std::to_string(std::max(iCount, 0)) + " lines read.");
    return EEngraveRead::Damaged;
}

bool TCAMEngraving::WriteToStream(TByteStream& cStream) {
    WriteLines(cStream, true);
    return true;
}

bool TCAMEngraving::ReadFromStream(TByteStream& cStream) {
    return ReadLines(cStream, true) != EEngraveRead::UnknownVersion;
}

// ---- Settings ----

bool TCAMEngraving::CheckSettings(int& iErrorCount, int& iWarningCount, bool bShow) {
    iErrorCount = 0;
    iWarningCount = 0;
    const auto fnRefuse = [&](const std::string& sText) {
        ++iErrorCount;
        if (bShow)
            ShowErrorBox(sText);
        return false;
    };
    if (std::none_of(cLines.begin(), cLines.end(), HasText))
        return fnRefuse("There is no text to engrave: every line is empty.");
    const auto fnToolZero = [](const EngraveLine& sLine) {
        return HasText(sLine) && sLine.Tool == 0;
    };
    const auto fnMagazine = [](const EngraveLine& sLine) {
        return HasText(sLine) && sLine.Tool != 0;
    };
    if (std::any_of(cLines.begin(), cLines.end(), fnToolZero) &&
        std::any_of(cLines.begin(), cLines.end(), fnMagazine))
        return fnRefuse("Cannot use tool in spindle (tool no. 0) AND tools from tool magazine.\n "
                        "Please revise tool selection");
    for (int i = 1; i <= Count(); ++i)
        if (HasText(Line(i)))
            if (const std::optional<std::string> sRefusal = LineRefusal(Line(i), i))
                return fnRefuse(*sRefusal);
    if (OutputLines() > kMostLines)
        return fnRefuse("The engraving would write more than 1000000 lines; engrave fewer or "
                        "shorter lines.");
    return true;
}

std::int64_t TCAMEngraving::OutputLines() const {
    std::int64_t iLines = 2; // up to the clear height and back
    for (const EngraveLine& sLine : cLines) {
        if (HasText(sLine))
            iLines += LineOutputLines(sLine);
        if (iLines > kMostLines)
            break;
    }
    return iLines;
}

// ---- Generation ----

bool TCAMEngraving::GenerateCode(TACheckAndOutput& cEngine, int& iLine, int& iErrorCount) {
    const int iBlank = cEngine.BlankValue();
    const int iZClear = Micrometres(dClearHeight);
    int iZ = iZClear;
    int iX = iBlank;
    int iY = iBlank;
    cEngine.AddRapid(iBlank, iBlank, iZClear, iBlank, iLine, iErrorCount);
    for (int i = 1; i <= Count(); ++i) {
        const EngraveLine& sLine = Line(i);
        if (!HasText(sLine))
            continue;
        SEngraveLayout sLayout = LayOutLine(sLine);
        // The pen is followed in millimetres and each point truncated on its own, so that the
        // truncation of one stroke does not carry into the next.
        SPoint2 sPen = sLayout.sStart;
        iX = Micrometres(sPen.x);
        iY = Micrometres(sPen.y);
        const int iZCut = Micrometres(sLine.ZCutting);
        const int iZTrav = Micrometres(sLine.ZTraverse);
        const NCStateStruct& sState = cEngine.NCState();
        // No feed is set here: the program around the lettering sets it.
        const int iF = sState.iFeedRate == kUnset ? iBlank : sState.iFeedRate;
        iZ = iZTrav;

        cEngine.NewLine(iLine);
        cEngine.AddLineNumber(i, iLine);
        cEngine.EndLine(iLine);

        cEngine.NewLine(iLine);
        cEngine.AddRapidMove(iX, iY, iZTrav, iBlank, iLine, iErrorCount);
        // Tool 0 keeps the loaded tool, as does a dialect without tool or speed words.
        if (sLine.Tool != 0 && cEngine.OutputRules().bTCodes && sLine.Tool != sState.iTool)
            cEngine.AddToolChange(sLine.Tool, iLine);
        if (cEngine.OutputRules().bSCodes && sLine.SpindleSpeed != sState.iSpindleSpeed)
            cEngine.AddSpindleSpeed(sLine.SpindleSpeed, iLine);
        cEngine.EndLine(iLine);

        ReplayStrokes(sLayout.cStrokes, [&](const SLineTextDat& sStroke) {
            if (sStroke.cPen == kStrokeMove) {
                iZ = iZTrav;
                cEngine.AddRapid(iX, iY, iZTrav, iBlank, iLine, iErrorCount);
            } else {
                if (iZCut < iZ) {
                    cEngine.AddRapid(iX, iY, iZ, iBlank, iLine, iErrorCount);
                    iZ = iZCut;
                    cEngine.AddLinear(iX, iY, iZCut, iBlank, iF, iLine, iErrorCount);
                }
            }
            sPen = {sPen.x + sStroke.dDx, sPen.y + sStroke.dDy};
            iX = Micrometres(sPen.x);
            iY = Micrometres(sPen.y);
            if (sStroke.cPen == kStrokeDraw)
                cEngine.AddLinear(iX, iY, iZ, iBlank, iF, iLine, iErrorCount);
        });
    }
    if (iZ < iZClear)
        cEngine.AddRapid(iX, iY, iZClear, iBlank, iLine, iErrorCount);
    return true;
}

bool TCAMEngraving::ApplyClick(TACheckAndOutput* pEngine, TGLPlot* pStockPlot) {
    if (!pEngine) {
        ShowErrorBox("Program error in TEngraveFrm::ApplyClick");
        return false;
    }
    int iErrors = 0;
    int iWarnings = 0;
    if (!CheckSettings(iErrors, iWarnings, true))
        return false;
    int iLine = iStartLineCount;
    int iErrorCount = 0;
    GenerateCode(*pEngine, iLine, iErrorCount);
    if (sDisplayStock && pStockPlot)
        DrawStock(*pStockPlot, *sDisplayStock, kStockColour, kStockLineStyle);
    return true;
}

void TCAMEngraving::Preview(TGLPlot& cPlot) const {
    cPlot.SetAutoRedraw(true);
    cPlot.GLAxes(true, false);
    cPlot.GLClear();
    cPlot.Show();
    for (const EngraveLine& sLine : cLines) {
        if (!HasText(sLine))
            continue;
        SEngraveLayout sLayout = LayOutLine(sLine);
        cPlot.GLMove(sLayout.sStart.x, sLayout.sStart.y, sLine.ZCutting);
        ReplayStrokes(sLayout.cStrokes, [&](const SLineTextDat& sStroke) {
            if (sStroke.cPen == kStrokeDraw)
                cPlot.GLDrawRel(sStroke.dDx, sStroke.dDy, sStroke.dDz);
            else
                cPlot.GLMoveRel(sStroke.dDx, sStroke.dDy, sStroke.dDz);
        });
    }
    if (sDisplayStock)
        DrawStock(cPlot, *sDisplayStock, kStockColour, kStockLineStyle);
}
