#include "record_io.h"

#include "util/platform.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

namespace {

constexpr std::int64_t iCopyChunk = 10000;

// Byte order is spelt out byte by byte so files are the same on every host.
template <typename T>
void WriteLittleEndian(TByteStream& cStream, T iValue) {
    std::array<std::uint8_t, sizeof(T)> aBytes;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        aBytes[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(iValue) >> (8 * i));
    cStream.WriteBuffer(aBytes.data(), sizeof(T));
}

template <typename T>
T DecodeLittleEndian(const std::uint8_t* pBytes) {
    std::uint64_t iRaw = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        iRaw |= static_cast<std::uint64_t>(pBytes[i]) << (8 * i);
    return static_cast<T>(iRaw);
}

template <typename T>
bool ReadLittleEndian(TByteStream& cStream, T& iValue) {
    std::array<std::uint8_t, sizeof(T)> aBytes;
    if (cStream.Read(aBytes.data(), sizeof(T)) != static_cast<std::int64_t>(sizeof(T)))
        return false;
    iValue = DecodeLittleEndian<T>(aBytes.data());
    return true;
}

void WriteCount(TByteStream& cStream, std::size_t iCount) {
    if (iCount > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw EStreamError("Too many items for a 32-bit count");
    WriteInt32(cStream, static_cast<std::int32_t>(iCount));
}

std::int64_t BytesLeft(const TByteStream& cStream) {
    return std::max<std::int64_t>(0, cStream.Size() - cStream.Position());
}

// A corrupt count gives up on the rest of the stream, as a short read would have.
bool FailAtEnd(TByteStream& cStream) {
    cStream.Seek(std::max(cStream.Size(), cStream.Position()));
    return false;
}

// Reads the count of a list whose items take at least iMinItemSize bytes each, cut to the
// items the bytes left can hold; false when the count is missing or had to be cut.
bool ReadItemCount(TByteStream& cStream, std::int64_t iMinItemSize, std::int64_t& iCount) {
    std::int32_t iStored = 0;
    const bool bRead = ReadInt32(cStream, iStored);
    iCount = std::clamp<std::int64_t>(iStored, 0, BytesLeft(cStream) / iMinItemSize);
    return bRead && iCount == iStored;
}

} // namespace

void WriteInt32(TByteStream& cStream, std::int32_t iValue) {
    WriteLittleEndian(cStream, iValue);
}

bool ReadInt32(TByteStream& cStream, std::int32_t& iValue) {
    return ReadLittleEndian(cStream, iValue);
}

void WriteInt64(TByteStream& cStream, std::int64_t iValue) {
    WriteLittleEndian(cStream, iValue);
}

bool ReadInt64(TByteStream& cStream, std::int64_t& iValue) {
    return ReadLittleEndian(cStream, iValue);
}

void WriteDouble(TByteStream& cStream, double dValue) {
    WriteLittleEndian(cStream, std::bit_cast<std::uint64_t>(dValue));
}

bool ReadDouble(TByteStream& cStream, double& dValue) {
    std::uint64_t iRaw = 0;
    if (!ReadLittleEndian(cStream, iRaw))
        return false;
    dValue = std::bit_cast<double>(iRaw);
    return true;
}

void WriteFlag(TByteStream& cStream, bool bValue) {
    const std::uint8_t iByte = bValue ? 1 : 0;
    cStream.WriteBuffer(&iByte, 1);
}

bool ReadFlag(TByteStream& cStream, bool& bValue) {
    std::uint8_t iByte = 0;
    if (cStream.Read(&iByte, 1) != 1)
        return false;
    bValue = iByte != 0;
    return true;
}

void WriteStreamString(TByteStream& cStream, const std::string& sText) {
    WriteCount(cStream, sText.size() + 1);
    cStream.WriteBuffer(sText.c_str(), static_cast<std::int64_t>(sText.size()) + 1);
}

bool ReadStreamString(TByteStream& cStream, std::string& sText) {
    sText.clear();
    std::int32_t iCount = 0;
    if (!ReadInt32(cStream, iCount))
        return false;
    if (iCount < 0 || iCount > BytesLeft(cStream))
        return FailAtEnd(cStream);
    std::string sBytes(static_cast<std::size_t>(iCount), '\0');
    if (cStream.Read(sBytes.data(), iCount) != iCount)
        return false;
    sText.assign(sBytes.c_str());
    return true;
}

void WriteStreamStringList(TByteStream& cStream, const std::vector<std::string>& cList) {
    WriteCount(cStream, cList.size());
    for (const std::string& sItem : cList)
        WriteStreamString(cStream, sItem);
}

bool ReadStreamStringList(TByteStream& cStream, std::vector<std::string>& cList) {
    cList.clear();
    std::int64_t iCount = 0;
    const bool bHonest = ReadItemCount(cStream, 4, iCount);
    cList.resize(static_cast<std::size_t>(iCount));
    bool bOk = true;
    for (std::string& sItem : cList)
        bOk = bOk && ReadStreamString(cStream, sItem);
    if (!bHonest)
        return FailAtEnd(cStream);
    return bOk;
}

void WriteStreamElementBytes(TByteStream& cStream, const std::vector<std::uint64_t>& cList) {
    WriteCount(cStream, cList.size());
    for (const std::uint64_t iElement : cList)
        WriteLittleEndian(cStream, iElement);
}

bool ReadStreamElementBytes(TByteStream& cStream, std::vector<std::uint64_t>& cList) {
    cList.clear();
    std::int64_t iCount = 0;
    const bool bHonest = ReadItemCount(cStream, 8, iCount);
    std::vector<std::uint8_t> cBytes(static_cast<std::size_t>(iCount) * 8);
    const std::int64_t iWanted = iCount * 8;
    const std::int64_t iGot = iWanted > 0 ? cStream.Read(cBytes.data(), iWanted) : 0;
    cList.resize(static_cast<std::size_t>(iGot / 8));
    for (std::size_t i = 0; i < cList.size(); ++i)
        cList[i] = DecodeLittleEndian<std::uint64_t>(cBytes.data() + 8 * i);
    if (!bHonest)
        return FailAtEnd(cStream);
    return iGot == iWanted;
}

void WriteTextLine(TByteStream& cStream, const std::string& sText) {
    const std::string sLine = sText + "\r\n";
    cStream.WriteBuffer(sLine.data(), static_cast<std::int64_t>(sLine.size()));
}

void CopyInStream(TByteStream& cSource, TByteStream& cFile) {
    const std::int64_t iSize = cSource.Size();
    WriteInt64(cFile, iSize);
    cSource.Seek(0);
    std::vector<std::uint8_t> cChunk(iCopyChunk);
    for (std::int64_t iCopied = 0; iCopied < iSize;) {
        const std::int64_t iGot =
            cSource.Read(cChunk.data(), std::min(iCopyChunk, iSize - iCopied));
        if (iGot <= 0) {
            ShowErrorBox("Count error in CopyInStream");
            return;
        }
        cFile.WriteBuffer(cChunk.data(), iGot);
        iCopied += iGot;
    }
}

bool ReadStreamBlock(TByteStream& cTarget, TByteStream& cFile) {
    std::int64_t iSize = 0;
    if (!ReadInt64(cFile, iSize) || iSize < 0)
        return false;
    // The chunk buffer is the only allocation and the copy ends with the file, so a corrupt
    // size costs no more than the file.
    const std::int64_t iPresent = std::min(iSize, BytesLeft(cFile));
    std::vector<std::uint8_t> cChunk(iCopyChunk);
    for (std::int64_t iCopied = 0; iCopied < iPresent;) {
        const std::int64_t iGot =
            cFile.Read(cChunk.data(), std::min(iCopyChunk, iPresent - iCopied));
        if (iGot <= 0)
            return false;
        cTarget.WriteBuffer(cChunk.data(), iGot);
        iCopied += iGot;
    }
    return iPresent == iSize;
}

void CopyOutStream(TByteStream& cTarget, TByteStream& cFile) {
    if (!ReadStreamBlock(cTarget, cFile))
        ShowErrorBox("Count error in CopyOutStream");
}
