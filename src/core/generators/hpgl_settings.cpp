/*
 * Stores the settings as a binary record and reads them back. The record holds a version text, the
 * file name with its length, four offsets and a rotation, then the number of cuts and the cuts
 * themselves. Reading also accepts a second version text, whose records have no offsets or
 * rotation. Writer and reader must keep the same field order, since nothing in the record marks
 * the fields.
 */
#include "generators/hpgl_settings.h"

#include "util/record_io.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr std::size_t kMagicBytes = 27; // the version text and its zero byte

bool ReadMagic(TByteStream& cStream, std::string& sMagic) {
    std::array<char, kMagicBytes> aMagic{};
    if (cStream.Read(aMagic.data(), kMagicBytes) != static_cast<std::int64_t>(kMagicBytes))
        return false;
    // Assigned by length so that the zero byte stays in the string; MagicOf adds the same byte,
    // and a version text must have 26 characters to compare equal.
    sMagic.assign(aMagic.data(), kMagicBytes);
    return true;
}

std::string MagicOf(const char* pVersion) {
    return std::string(pVersion) + '\0';
}

std::int64_t BytesLeft(const TByteStream& cStream) {
    return cStream.Size() - cStream.Position();
}

} // namespace

void WriteHPGLCut(TByteStream& cStream, const HPGLCutStruct& sCut) {
    WriteInt32(cStream, sCut.iPen);
    // The flag takes four bytes, of which only the first carries the value.
    const std::array<std::uint8_t, 4> aFlag{sCut.bReverse ? std::uint8_t{1} : std::uint8_t{0}, 0, 0,
                                            0};
    cStream.WriteBuffer(aFlag.data(), aFlag.size());
    for (const double dValue : {sCut.dZTravers, sCut.dZInitially, sCut.dZStepDown, sCut.dZFinally})
        WriteDouble(cStream, dValue);
    for (const std::int32_t iValue : {sCut.iTool, sCut.iLengthCompReg, sCut.iSpindleSpeed,
                                      sCut.iFeedTraverse, sCut.iFeedDown, sCut.iSequence})
        WriteInt32(cStream, iValue);
}

// After the first failure nothing more is read and false is returned, with sCut possibly filled in
// part; the caller then discards the whole list.
bool ReadHPGLCut(TByteStream& cStream, HPGLCutStruct& sCut) {
    std::array<std::uint8_t, 4> aFlag{};
    bool bOk = ReadInt32(cStream, sCut.iPen);
    bOk = bOk && cStream.Read(aFlag.data(), 4) == 4;
    // Any value but zero counts as true. If the pen could not be read, the array is still zero and
    // the flag becomes false.
    sCut.bReverse = aFlag[0] != 0;
    for (double* pValue : {&sCut.dZTravers, &sCut.dZInitially, &sCut.dZStepDown, &sCut.dZFinally})
        bOk = bOk && ReadDouble(cStream, *pValue);
    for (std::int32_t* pValue : {&sCut.iTool, &sCut.iLengthCompReg, &sCut.iSpindleSpeed,
                                 &sCut.iFeedTraverse, &sCut.iFeedDown, &sCut.iSequence})
        bOk = bOk && ReadInt32(cStream, *pValue);
    return bOk;
}

void WriteHPGLSettings(TByteStream& cStream, const SHPGLSettings& sSettings) {
    const std::string sMagic = MagicOf(kHPGLSettingsVersion);
    cStream.WriteBuffer(sMagic.data(), static_cast<std::int64_t>(sMagic.size()));
    WriteInt32(cStream, static_cast<std::int32_t>(sSettings.sHPGLFile.size()));
    cStream.WriteBuffer(sSettings.sHPGLFile.data(),
                        static_cast<std::int64_t>(sSettings.sHPGLFile.size()));
    for (const std::int32_t iOffset :
         {sSettings.iXOffset, sSettings.iYOffset, sSettings.iXOffsetAfter, sSettings.iYOffsetAfter})
        WriteInt32(cStream, iOffset);
    // Degrees in memory, radians in the record: 180 is written as pi.
    WriteDouble(cStream, sSettings.dRotation * std::numbers::pi / 180.0);
    WriteInt32(cStream, static_cast<std::int32_t>(sSettings.cCuts.size()));
    for (const HPGLCutStruct& sCut : sSettings.cCuts)
        WriteHPGLCut(cStream, sCut);
}

SHPGLSettingsRead ReadHPGLSettings(TByteStream& cStream, SHPGLSettings& sSettings) {
    // Reset first, so a record without placement leaves the default offsets and rotation.
    sSettings = {};
    SHPGLSettingsRead sResult;
    std::string sMagic;
    if (!ReadMagic(cStream, sMagic) ||
        (sMagic != MagicOf(kHPGLSettingsVersion) && sMagic != MagicOf(kHPGLSettingsVersion000))) {
        sResult.eResult = EHPGLSettingsRead::UnknownVersion;
        return sResult;
    }
    const bool bHasPlacement = sMagic == MagicOf(kHPGLSettingsVersion);
    // Drops the cuts, but a name or placement already read stays in sSettings.
    const auto Damaged = [&] {
        sSettings.cCuts.clear();
        sResult.eResult = EHPGLSettingsRead::Damaged;
        return sResult;
    };

    std::int32_t iNameLength = 0;
    // The length is checked against the bytes after it before the string is resized, so a damaged
    // value cannot ask for a huge buffer.
    if (!ReadInt32(cStream, iNameLength) || iNameLength < 0 || iNameLength > BytesLeft(cStream))
        return Damaged();
    sSettings.sHPGLFile.resize(static_cast<std::size_t>(iNameLength));
    cStream.Read(sSettings.sHPGLFile.data(), iNameLength);

    if (bHasPlacement) {
        double dRadians = 0.0;
        bool bOk = true;
        for (std::int32_t* pOffset : {&sSettings.iXOffset, &sSettings.iYOffset,
                                      &sSettings.iXOffsetAfter, &sSettings.iYOffsetAfter})
            bOk = bOk && ReadInt32(cStream, *pOffset);
        if (!bOk || !ReadDouble(cStream, dRadians) || !std::isfinite(dRadians))
            return Damaged();
        // Rounding to thousandths of a degree removes the noise of the conversion to radians and
        // back.
        sSettings.dRotation = std::round(dRadians * 180.0 / std::numbers::pi * 1000.0) / 1000.0;
        // A finite number of radians can still overflow when multiplied: 1e308 times 180 is
        // infinite.
        if (!std::isfinite(sSettings.dRotation))
            return Damaged();
    }

    std::int32_t iCuts = 0;
    // The full count must fit in what is left, even if fewer cuts are kept. With 64 bytes a cut
    // and 200 left, 3 would pass and 4 would not.
    if (!ReadInt32(cStream, iCuts) || iCuts < 0 ||
        iCuts > BytesLeft(cStream) / static_cast<std::int64_t>(kHPGLCutBytes))
        return Damaged();
    // Too many cuts is a flag and not damage: the first kMostHPGLCuts are read and the rest stay
    // unread in the stream.
    sResult.bTooManyCuts = iCuts > kMostHPGLCuts;
    sSettings.cCuts.resize(static_cast<std::size_t>(std::min(iCuts, kMostHPGLCuts)));
    for (HPGLCutStruct& sCut : sSettings.cCuts)
        if (!ReadHPGLCut(cStream, sCut))
            return Damaged();
    return sResult;
}
