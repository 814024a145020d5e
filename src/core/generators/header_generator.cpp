/*
 * Stores header settings as a binary record, reads them back, and turns them into engine calls
 * that open and close a program. Writer and reader must keep the same field order, since the
 * record carries no version or field tags. Lengths stay in millimetres in the settings and the
 * record, and become whole thousandths only on the way to the engine.
 */
#include "generators/header_generator.h"

#include "cam/micrometres.h"
#include "engine/check_and_output.h"
#include "util/record_io.h"

#include <string_view>
#include <vector>

std::string PlaneText(std::int32_t iPlane) {
    if (iPlane >= 0 && iPlane < static_cast<std::int32_t>(kContouringPlanes.size()))
        return kContouringPlanes[iPlane];
    return std::to_string(iPlane);
}

void WriteHeaderRecord(TByteStream& cStream, const SetUpStruct& sSetUp) {
    WriteInt32(cStream, sSetUp.iProgramNumber);
    WriteInt32(cStream, sSetUp.iTool);
    WriteInt32(cStream, sSetUp.iSpindleSpeed);
    WriteInt32(cStream, sSetUp.iFeedRate);
    WriteInt32(cStream, sSetUp.iPlane);
    WriteDouble(cStream, sSetUp.dSafeZ);
    WriteDouble(cStream, sSetUp.dX);
    WriteDouble(cStream, sSetUp.dY);
    WriteDouble(cStream, sSetUp.dZ);
    WriteDouble(cStream, sSetUp.dB);
    // The description comes last because only its length varies. The count leaves out the zero
    // byte, but the write includes it: "UNNAMED" stores 7, then 8 bytes.
    WriteInt32(cStream, static_cast<std::int32_t>(sSetUp.sDescription.size()));
    cStream.WriteBuffer(sSetUp.sDescription.c_str(),
                        static_cast<std::int64_t>(sSetUp.sDescription.size()) + 1);
}

namespace {

// N characters and a zero byte, read only when all are there.
bool ReadDescription(TByteStream& cStream, std::string& sText) {
    std::int32_t iLength = 0;
    if (!ReadInt32(cStream, iLength))
        return false;
    const std::int64_t iLeft = cStream.Size() - cStream.Position();
    // The sum is made in 64 bits so that the largest int32 cannot wrap to a negative number and
    // pass. The check comes before the allocation, so a damaged count cannot ask for a huge
    // buffer.
    if (iLength < 0 || static_cast<std::int64_t>(iLength) + 1 > iLeft)
        return false;
    std::vector<char> cBytes(static_cast<std::size_t>(iLength) + 1);
    if (cStream.Read(cBytes.data(), iLength + 1) != iLength + 1)
        return false;
    // The N characters, up to a zero byte among them; the last byte is not trusted to be one.
    const std::string_view sRead(cBytes.data(), static_cast<std::size_t>(iLength));
    // With no zero byte found, find gives npos and substr keeps the full length.
    sText.assign(sRead.substr(0, sRead.find('\0')));
    return true;
}

} // namespace

bool ReadHeaderRecord(TByteStream& cStream, SetUpStruct& sSetUp) {
    // A failed read leaves no bytes behind it, so the last field tells whether all arrived.
    ReadInt32(cStream, sSetUp.iProgramNumber);
    ReadInt32(cStream, sSetUp.iTool);
    ReadInt32(cStream, sSetUp.iSpindleSpeed);
    ReadInt32(cStream, sSetUp.iFeedRate);
    ReadInt32(cStream, sSetUp.iPlane);
    ReadDouble(cStream, sSetUp.dSafeZ);
    ReadDouble(cStream, sSetUp.dX);
    ReadDouble(cStream, sSetUp.dY);
    ReadDouble(cStream, sSetUp.dZ);
    ReadDouble(cStream, sSetUp.dB);
    return ReadDescription(cStream, sSetUp.sDescription);
}

// Truncation drops the rest: 1.2345 mm goes out as 1234. B takes the same conversion, giving
// thousandths of a degree.
bool GenerateHeader(TACheckAndOutput& cEngine, const SetUpStruct& sSetUp, int& iLine,
                    int& iErrorCount) {
    return cEngine.AddHeader(
        iLine, iErrorCount, sSetUp.iProgramNumber, sSetUp.sDescription,
        MmToMicrometresTruncated(sSetUp.dX), MmToMicrometresTruncated(sSetUp.dY),
        MmToMicrometresTruncated(sSetUp.dZ), MmToMicrometresTruncated(sSetUp.dB),
        MmToMicrometresTruncated(sSetUp.dSafeZ), sSetUp.iTool, sSetUp.iSpindleSpeed,
        sSetUp.iFeedRate, PlaneText(sSetUp.iPlane));
}

bool GenerateFooter(TACheckAndOutput& cEngine, double dSafeZ, int& iLine,
                    const std::string& sShortName) {
    const bool bFooter = cEngine.AddProgramFooter(iLine, MmToMicrometresTruncated(dSafeZ));
    // FinishProgram stands first in the condition so that it runs even when the footer failed; the
    // other way round, short-circuiting would skip it.
    return cEngine.FinishProgram(iLine, sShortName) && bFooter;
}
