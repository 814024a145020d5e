#include "util/line_source.h"

#include "util/platform.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

constexpr char kLineFeed = 10;
constexpr char kReturn = 13;
constexpr char kCtrlZ = 26;

// The first line end or Ctrl-Z from pFrom on, or pEnd. *pEnd must be a zero byte: strcspn, which
// compares many bytes at a time, stops at a zero as well, and one inside the text is passed over.
const char* FindLineStop(const char* pFrom, const char* pEnd) {
    static constexpr char kStops[] = {kReturn, kLineFeed, kCtrlZ, 0};
    for (const char* p = pFrom;; ++p) {
        p += std::strcspn(p, kStops);
        if (p == pEnd || *p != 0)
            return p;
    }
}

std::string_view TrimBlanks(std::string_view sText) {
    const auto iFirst = sText.find_first_not_of(" \t");
    if (iFirst == std::string_view::npos)
        return {};
    return sText.substr(iFirst, sText.find_last_not_of(" \t") - iFirst + 1);
}

// The whole of sText as a number, with an optional sign and the point as decimal separator
// whatever the locale. Infinities and NaN are not numbers here: no caller can use them.
template <typename T>
bool ParseNumber(std::string_view sText, T& tValue) {
    if (sText.size() > 1 && sText[0] == '+' && sText[1] != '-')
        sText.remove_prefix(1);
    const char* pEnd = sText.data() + sText.size();
    const auto [pStop, eError] = std::from_chars(sText.data(), pEnd, tValue);
    if (sText.empty() || eError != std::errc() || pStop != pEnd)
        return false;
    if constexpr (std::is_floating_point_v<T>)
        return std::isfinite(tValue);
    return true;
}

} // namespace

// ---- TSequSource ----

TSequSource::TSequSource(std::string sSourceName, std::int64_t iSize, bool bOpen, bool bReadToEnd)
    : sName(std::move(sSourceName)), iTotalSize(iSize), bHasData(bOpen), bToTheEnd(bReadToEnd) {}

void TSequSource::StartOver() {
    // Refill counts down what remains, and a read that brings nothing ends the data.
    iRemaining = bToTheEnd ? std::numeric_limits<std::int64_t>::max() : iTotalSize;
    Refill();
    bHoldsStart = true;
}

bool TSequSource::ReturnToStartInBuffer() {
    if (!bHoldsStart)
        return false;
    iPos = 0;
    return true;
}

void TSequSource::Refill() {
    bHoldsStart = false;
    const int iWanted = static_cast<int>(std::min<std::int64_t>(iRemaining, kCapacity - 1));
    const int iGot = iWanted > 0 ? std::clamp(ReadBlock(0, iWanted), 0, iWanted) : 0;
    iPos = 0;
    iFill = iGot;
    cBuffer[static_cast<std::size_t>(iFill)] = 0;
    // Data that stops coming before its announced size (a file cut short while it is read) has
    // ended; counting on the rest would keep EndOfData false for ever.
    iRemaining = iGot == 0 && iWanted > 0 ? 0 : iRemaining - iGot;
}

bool TSequSource::FillIfUsedUp() {
    if (iPos >= iFill && iRemaining > 0)
        Refill();
    return iPos < iFill;
}

bool TSequSource::EndOfData() const {
    return iPos < iFill ? cBuffer[static_cast<std::size_t>(iPos)] == kCtrlZ : iRemaining == 0;
}

void TSequSource::SkipLineEnd() {
    const bool bReturn = cBuffer[static_cast<std::size_t>(iPos)] == kReturn;
    ++iPos;
    // The byte after a CR may only arrive with the next block; the refill also leaves the
    // buffer non-empty while data remains, so EndOfData is exact after the last line.
    if (FillIfUsedUp() && bReturn && cBuffer[static_cast<std::size_t>(iPos)] == kLineFeed) {
        ++iPos;
        FillIfUsedUp();
    }
}

std::string TSequSource::ReadLine(bool& bEnd) {
    std::string sText;
    ReadLineInto(sText, bEnd);
    return sText;
}

int TSequSource::ReadLineInto(std::string& sText, bool& bEnd) {
    sText.clear();
    bEnd = false;
    if (!bHasData) {
        ShowErrorBox("TSequSource: No data source");
        bEnd = true;
        return 0;
    }
    if (EndOfData()) {
        ShowErrorBox("TSequSource: Trying to read past end of data source " + sName);
        bEnd = true;
        return 0;
    }
    for (;;) {
        const char* pStart = cBuffer.data() + iPos;
        const char* pStop = FindLineStop(pStart, cBuffer.data() + iFill);
        sText.append(pStart, static_cast<std::size_t>(pStop - pStart));
        iPos += static_cast<int>(pStop - pStart);
        if (iPos < iFill) {
            if (*pStop != kCtrlZ)
                SkipLineEnd(); // a Ctrl-Z stays where it is, so EndOfData holds from now on
            break;
        }
        if (!FillIfUsedUp())
            break; // a last line without a line end
    }
    return static_cast<int>(sText.size());
}

std::string_view TSequSource::ReadLineView(std::string& sSpill, bool& bEnd) {
    const char* pStart = cBuffer.data() + iPos;
    const char* pEnd = cBuffer.data() + iFill;
    const char* pStop = iPos < iFill ? FindLineStop(pStart, pEnd) : pEnd;
    // Two bytes after the stop keep even a CR LF from reaching the buffer's end, so skipping
    // the line end refills nothing and the view stays whole.
    if (pEnd - pStop <= 2 || *pStop == kCtrlZ) {
        ReadLineInto(sSpill, bEnd);
        return sSpill;
    }
    bEnd = false;
    iPos = static_cast<int>(pStop - cBuffer.data());
    SkipLineEnd();
    return std::string_view(pStart, static_cast<std::size_t>(pStop - pStart));
}

int TSequSource::ReadInteger(bool& bEnd) {
    const std::string sLine = ReadLine(bEnd);
    if (bEnd) {
        ShowErrorBox("Trying to read integer past end of data source.  Value taken to be zero.");
        return 0;
    }
    if (sLine.empty()) {
        ShowErrorBox("Trying to read integer in zero length field.  Value taken to be zero.");
        return 0;
    }
    int iValue = 0;
    if (!ParseNumber(TrimBlanks(sLine), iValue)) {
        ShowErrorBox("Error in trying to convert string to integer.  Value taken to be zero.");
        return 0;
    }
    return iValue;
}

// ---- TSequFile ----

TSequFile::TSequFile(const std::string& sPath, bool& bOk)
    : TSequFile(TFileStream::OpenForReading(sPath), sPath, bOk) {}

TSequFile::TSequFile(std::unique_ptr<TFileStream> pOpened, const std::string& sName, bool& bOk)
    : TSequSource(sName, pOpened ? pOpened->Size() : 0, pOpened != nullptr, true),
      pFile(std::move(pOpened)) {
    bOk = pFile != nullptr;
    StartOver();
}

bool TSequFile::Rewind() {
    if (pFile && !pFile->Seek(0))
        return ReturnToStartInBuffer(); // a pipe loses nothing before its second block
    StartOver();
    return pFile != nullptr;
}

int TSequFile::ReadBlock(int iOffset, int iCount) {
    return pFile ? static_cast<int>(pFile->Read(BufferAt(iOffset), iCount)) : 0;
}

// ---- TSequStream ----

TSequStream::TSequStream(TByteStream& cSource, const std::string& sSourceName, bool& bOk)
    : TSequSource(sSourceName, cSource.Size(), true), cStream(cSource) {
    bOk = true;
    StartOver();
}

bool TSequStream::Rewind() {
    cStream.Seek(0);
    StartOver();
    return true;
}

int TSequStream::ReadBlock(int iOffset, int iCount) {
    return static_cast<int>(cStream.Read(BufferAt(iOffset), iCount));
}

// ---- Field readers ----

void FindField(std::string_view sText, char chSeparator, char chAltSeparator, int iStart,
               int& iFieldStart, int& iFieldEnd, bool& bPastEnd) {
    const int iLength = static_cast<int>(sText.size());
    int i = std::max(iStart, 1);
    bPastEnd = i > iLength;
    while (i <= iLength && sText[static_cast<std::size_t>(i - 1)] == ' ')
        ++i;
    iFieldStart = i;
    while (i <= iLength && sText[static_cast<std::size_t>(i - 1)] != chSeparator &&
           sText[static_cast<std::size_t>(i - 1)] != chAltSeparator)
        ++i;
    iFieldEnd = i;
    if (chSeparator == ' ' && iFieldStart > iLength)
        bPastEnd = true;
}

namespace {

// The number field at iPosition and the index of the separator that ended it. An empty field
// is reported here and answered as empty text.
std::string_view TakeNumberField(std::string_view sText, int iPosition, int& iEnd, bool& bPastEnd) {
    int iStart = 0;
    FindField(sText, ' ', '\t', iPosition, iStart, iEnd, bPastEnd);
    if (iStart == iEnd) {
        ShowErrorBox(iPosition > static_cast<int>(sText.size())
                         ? "Trying to read float past end of string"
                         : "Trying to read float in zero length or blank field");
        return {};
    }
    return sText.substr(static_cast<std::size_t>(iStart - 1),
                        static_cast<std::size_t>(iEnd - iStart));
}

} // namespace

float ReadFloatField(std::string_view sText, int& iPosition, bool& bPastEnd) {
    int iEnd = 0;
    const std::string_view sField = TakeNumberField(sText, iPosition, iEnd, bPastEnd);
    if (sField.empty())
        return 0;
    float fValue = 0;
    if (!ParseNumber(sField, fValue))
        throw EConvertError("'" + std::string(sField) + "' is not a valid floating point value");
    iPosition = iEnd + 1;
    return fValue;
}

double ReadDoubleField(std::string_view sText, double dDefault, int& iPosition, bool& bPastEnd) {
    int iEnd = 0;
    const std::string_view sField = TakeNumberField(sText, iPosition, iEnd, bPastEnd);
    if (sField.empty()) {
        bPastEnd = true;
        return dDefault;
    }
    iPosition = iEnd + 1;
    double dValue = 0;
    if (!ParseNumber(sField, dValue)) {
        ShowErrorBox("Not a valid floating point number : " + std::string(sField) +
                     "  Using default value.");
        return dDefault;
    }
    return dValue;
}
