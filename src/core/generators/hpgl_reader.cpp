#include "generators/hpgl_reader.h"

#include "util/byte_stream.h"
#include "util/file_helpers.h"
#include "util/platform.h"

#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>

namespace {

// The data is looked at through a window of unread characters that is topped up as it runs
// low, so a file of any size (one line of 100 MB included) is read in small steps.
constexpr std::size_t kRefillBelow = 30;
constexpr std::size_t kRefillBytes = 160;
constexpr std::size_t kSearchChunk = 4096;
constexpr std::int64_t kLargestUnits = std::numeric_limits<std::int32_t>::max() / kHPGLUnit;

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-';
}

class THPGLWindow {
public:
    // The window starts with the characters of the opening pair that belong to the data.
    THPGLWindow(TByteStream& cSource, const std::string& sOpening)
        : cFile(cSource), sData(sOpening),
          iStart(cSource.Position() - static_cast<std::int64_t>(sOpening.size())) {}

    bool Exhausted() const { return bExhausted; }
    std::size_t Unread() const { return sData.size() - iPos; }
    // The unread character i places on, or 0 beyond the data.
    char At(std::size_t i) const { return iPos + i < sData.size() ? sData[iPos + i] : '\0'; }
    std::string_view Text(std::size_t iFrom, std::size_t iTo) const {
        return std::string_view(sData).substr(iPos + iFrom, iTo - iFrom);
    }
    std::int64_t FileOffset(std::size_t i) const {
        return iStart + static_cast<std::int64_t>(iPos + i);
    }
    void Advance(std::size_t iCount) { iPos = std::min(sData.size(), iPos + iCount); }
    void SkipAll() { iPos = sData.size(); }

    // Fewer than 30 unread characters while the file lasts: the read part is dropped and up to
    // 160 bytes are appended.
    void Refill() {
        if (Unread() >= kRefillBelow || bExhausted)
            return;
        iStart += static_cast<std::int64_t>(iPos);
        sData.erase(0, iPos);
        iPos = 0;
        Append(kRefillBytes);
    }
    // No byte is read from the file any more; what the window holds is still looked at.
    void StopReading() { bExhausted = true; }

    // The place of the first c from unread place iFrom on, reading on while the file lasts.
    std::optional<std::size_t> Find(char c, std::size_t iFrom) {
        for (std::size_t i = iFrom;; ++i) {
            if (iPos + i >= sData.size() && !Extend())
                return std::nullopt;
            if (sData[iPos + i] == c)
                return i;
        }
    }
    // The end of the run of digits and signs from unread place iFrom on.
    std::size_t RunEnd(std::size_t iFrom) {
        std::size_t i = iFrom;
        while ((iPos + i < sData.size() || Extend()) && IsNumberChar(sData[iPos + i]))
            ++i;
        return i;
    }

private:
    bool Extend() { return !bExhausted && Append(kSearchChunk) > 0; }
    std::size_t Append(std::size_t iCount) {
        const std::size_t iOld = sData.size();
        sData.resize(iOld + iCount);
        const std::int64_t iRead =
            cFile.Read(sData.data() + iOld, static_cast<std::int64_t>(iCount));
        const std::size_t iGot = iRead > 0 ? static_cast<std::size_t>(iRead) : 0;
        sData.resize(iOld + iGot);
        if (iGot < iCount)
            bExhausted = true;
        return iGot;
    }

    TByteStream& cFile;
    std::string sData;
    std::size_t iPos = 0;
    std::int64_t iStart = 0; // the file offset of sData[0]
    bool bExhausted = false;
};

// Moves the file to the start of the data and answers the characters of the opening pair
// that belong to it: none after IN, the pair itself for PU, PD, PR and SP. None at all when
// the file ends first.
std::optional<std::string> FindStartOfData(TByteStream& cFile) {
    std::string sChunk(kSearchChunk, '\0');
    char cPrevious = '\0';
    for (;;) {
        const std::int64_t iChunkStart = cFile.Position();
        const std::int64_t iRead =
            cFile.Read(sChunk.data(), static_cast<std::int64_t>(kSearchChunk));
        for (std::int64_t i = 0; i < iRead; ++i) {
            const char cByte = sChunk[static_cast<std::size_t>(i)];
            const std::string sPair{cPrevious, cByte};
            cPrevious = cByte;
            const bool bIN = sPair == "IN";
            if (!bIN && sPair != "PU" && sPair != "PD" && sPair != "PR" && sPair != "SP")
                continue;
            cFile.Seek(iChunkStart + i + 1);
            return bIN ? std::string() : sPair;
        }
        if (iRead < static_cast<std::int64_t>(kSearchChunk))
            return std::nullopt;
    }
}

// An optional sign and at least one digit, nothing else; values far beyond any coordinate are
// held at a bound that every range check refuses.
std::optional<std::int64_t> ParseHPGLInteger(std::string_view sField) {
    std::size_t i = 0;
    const bool bNegative = !sField.empty() && sField[0] == '-';
    if (!sField.empty() && (sField[0] == '-' || sField[0] == '+'))
        i = 1;
    if (i == sField.size())
        return std::nullopt;
    constexpr std::int64_t kBound = std::int64_t{1} << 40;
    std::int64_t iValue = 0;
    for (; i < sField.size(); ++i) {
        if (sField[i] < '0' || sField[i] > '9')
            return std::nullopt;
        iValue = std::min(kBound, iValue * 10 + (sField[i] - '0'));
    }
    return bNegative ? -iValue : iValue;
}

struct SReadingState {
    std::int64_t iPen = 0;
    bool bPenUp = true;
    bool bRelative = false;
    bool bNumberMode = false;
    std::int64_t iLastX = 0; // plotter units
    std::int64_t iLastY = 0;
    bool bDropped = false;
};

// The new last value of an axis, or none when its micrometres leave the 32-bit range.
std::optional<std::int64_t> AxisValue(std::int64_t iLast, std::int64_t iField, bool bRelative) {
    const std::int64_t iValue = bRelative ? iLast + iField : iField;
    if (iValue > kLargestUnits || iValue < -kLargestUnits)
        return std::nullopt;
    return iValue;
}

// Reads one coordinate pair at the window's position; false when the reading ends there.
bool ReadPair(THPGLWindow& cData, SReadingState& sState, THPGLPenVectors& cPens,
              SHPGLReadResult& sResult) {
    const std::optional<std::size_t> iComma = cData.Find(',', 0);
    if (!iComma) {
        ShowErrorBox("Unexpected end of file encountered");
        sState.bNumberMode = false;
        cData.SkipAll();
        return true;
    }
    const std::size_t iYEnd = cData.RunEnd(*iComma + 1);
    const std::optional<std::int64_t> iXField = ParseHPGLInteger(cData.Text(0, *iComma));
    const std::optional<std::int64_t> iX =
        iXField ? AxisValue(sState.iLastX, *iXField, sState.bRelative) : std::nullopt;
    if (!iX) {
        sResult.iMalformedAt = cData.FileOffset(0);
        return false;
    }
    // An empty Y field leaves Y where it was.
    std::optional<std::int64_t> iY = sState.iLastY;
    if (iYEnd > *iComma + 1) {
        const std::optional<std::int64_t> iYField =
            ParseHPGLInteger(cData.Text(*iComma + 1, iYEnd));
        iY = iYField ? AxisValue(sState.iLastY, *iYField, sState.bRelative) : std::nullopt;
    }
    if (!iY) {
        sResult.iMalformedAt = cData.FileOffset(*iComma + 1);
        return false;
    }
    sState.iLastX = *iX;
    sState.iLastY = *iY;
    if (sState.iPen >= 0 && sState.iPen < kHPGLPens) {
        cPens[static_cast<std::size_t>(sState.iPen)].push_back(
            {static_cast<std::int32_t>(*iX * kHPGLUnit), static_cast<std::int32_t>(*iY * kHPGLUnit),
             sState.bPenUp});
        ++sResult.iVectors;
    } else {
        sState.bDropped = true;
    }
    // Another pair follows a comma right after the Y field.
    sState.bNumberMode = cData.At(iYEnd) == ',';
    cData.Advance(sState.bNumberMode ? iYEnd + 1 : iYEnd);
    return true;
}

// One step at the window's position; false when the reading ends.
bool ReadStep(THPGLWindow& cData, SReadingState& sState, THPGLPenVectors& cPens,
              SHPGLReadResult& sResult) {
    const std::string sPair{cData.At(0), cData.At(1)};
    if (sPair == "SP") {
        const std::size_t iEnd = cData.RunEnd(2);
        sState.bNumberMode = false;
        if (iEnd == 2) {
            cData.StopReading();
            cData.Advance(3);
            return true;
        }
        const std::optional<std::int64_t> iPen = ParseHPGLInteger(cData.Text(2, iEnd));
        if (!iPen) {
            sResult.iMalformedAt = cData.FileOffset(2);
            return false;
        }
        sState.iPen = *iPen;
        ++sResult.iCommands;
        cData.Advance(iEnd);
        return true;
    }
    if (sPair == "PU" || sPair == "PD" || sPair == "PR" || sPair == "PA") {
        if (sPair == "PU" || sPair == "PD")
            sState.bPenUp = sPair == "PU";
        else
            sState.bRelative = sPair == "PR";
        sState.bNumberMode = true;
        ++sResult.iCommands;
        cData.Advance(2);
        return true;
    }
    if (!sState.bNumberMode) {
        cData.Advance(1);
        return true;
    }
    if (!IsNumberChar(cData.At(0))) {
        sState.bNumberMode = false;
        return true;
    }
    return ReadPair(cData, sState, cPens, sResult);
}

} // namespace

SHPGLReadResult ReadHPGL(TByteStream& cFile, const std::string& sName, bool bPreview,
                         THPGLPenVectors& cPens) {
    for (std::vector<HPGLVectStruct>& cPen : cPens)
        cPen.clear();
    SHPGLReadResult sResult;
    const std::string sShortName = ExtractFileName(sName);
    const std::optional<std::string> sOpening = FindStartOfData(cFile);
    if (!sOpening) {
        ShowErrorBox("Could not find start of data in " + sShortName);
        return sResult;
    }
    sResult.bFoundData = true;
    THPGLWindow cData(cFile, *sOpening);
    SReadingState sState;
    while (!cData.Exhausted() || cData.Unread() > 0) {
        cData.Refill();
        if (cData.Unread() == 0)
            continue;
        if (!ReadStep(cData, sState, cPens, sResult))
            break;
    }
    if (bPreview)
        Platform().ShowMessage(EMsgKind::Information, EMsgButtons::Ok, "",
                               std::to_string(sResult.iCommands) + " commands read from " +
                                   sShortName + "\n" + std::to_string(sResult.iVectors) +
                                   " line segments found.");
    if (sState.bDropped)
        ShowErrorBox("Pen numbers exceeding " + std::to_string(kHPGLPens) + " ignored");
    return sResult;
}

SHPGLReadResult ReadHPGL(const std::string& sFileName, bool bPreview, THPGLPenVectors& cPens) {
    // Only a file ends: a device or a pipe named in a record (/dev/zero) would be read forever.
    std::error_code cError;
    const bool bFile = std::filesystem::is_regular_file(sFileName, cError);
    const std::unique_ptr<TFileStream> pFile =
        bFile ? TFileStream::OpenForReading(sFileName) : nullptr;
    if (!pFile) {
        for (std::vector<HPGLVectStruct>& cPen : cPens)
            cPen.clear();
        ShowErrorBox("Could not open file " + sFileName);
        return {};
    }
    return ReadHPGL(*pFile, sFileName, bPreview, cPens);
}
