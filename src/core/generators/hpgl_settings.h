// The HPGL import settings: where the drawing is, how it is placed on the machine and the cuts
// that mill it, pen by pen. They are kept in a settings file (.nch), whose bytes are also the
// record of an HPGL import entity.
//
// File, little-endian: the 26 characters "NC HPGL Import Version 001" and a zero byte; the HPGL
// file name as int32 N and N characters; the offsets before (X, Y) and after (X, Y) rotation as
// int32 micrometres; the rotation about Z as a double in radians; the cut count and 64 bytes
// per cut (HPGLCutStruct).
//
// Versions read:
//   001  as written
//   000  no offsets and no rotation: they read as 0
#pragma once

#include "util/byte_stream.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kMostHPGLCuts = 16;
inline constexpr std::size_t kHPGLCutBytes = 64;
inline constexpr const char* kHPGLSettingsVersion = "NC HPGL Import Version 001";
inline constexpr const char* kHPGLSettingsVersion000 = "NC HPGL Import Version 000";
inline constexpr const char* kHPGLSettingsFilter =
    "HPGL Import settings file (*.nch)|*.NCH|All files (*.*)|*.*";
inline constexpr const char* kHPGLFileFilter =
    "HPGL file (*.plt;*.hgl)|*.PLT;*.HGL|All files (*.*)|*.*";

// One cut; its 64 bytes in the file are the fields in this order, with 3 zero bytes after the
// reverse flag.
struct HPGLCutStruct {
    std::int32_t iPen = 0;
    bool bReverse = false;
    double dZTravers = 300.0; // mm
    double dZInitially = 0.0;
    double dZStepDown = 2.0;
    double dZFinally = 0.0;
    std::int32_t iTool = 0;
    std::int32_t iLengthCompReg = 0;
    std::int32_t iSpindleSpeed = 1000; // rev/min
    std::int32_t iFeedTraverse = 500;  // mm/min, along the path
    std::int32_t iFeedDown = 250;      // mm/min, plunging
    std::int32_t iSequence = 0;        // the cut's number when it was added

    bool operator==(const HPGLCutStruct&) const = default;
};

struct SHPGLSettings {
    std::string sHPGLFile;
    std::int32_t iXOffset = 0; // before rotation, micrometres
    std::int32_t iYOffset = 0;
    std::int32_t iXOffsetAfter = 0; // after rotation
    std::int32_t iYOffsetAfter = 0;
    double dRotation = 0.0; // about Z, degrees
    std::vector<HPGLCutStruct> cCuts;

    bool operator==(const SHPGLSettings&) const = default;
};

void WriteHPGLCut(TByteStream& cStream, const HPGLCutStruct& sCut);
bool ReadHPGLCut(TByteStream& cStream, HPGLCutStruct& sCut);

// Writes version 001.
void WriteHPGLSettings(TByteStream& cStream, const SHPGLSettings& sSettings);

enum class EHPGLSettingsRead { Whole, UnknownVersion, Damaged };
struct SHPGLSettingsRead {
    EHPGLSettingsRead eResult = EHPGLSettingsRead::Whole;
    bool bTooManyCuts = false; // cuts beyond kMostHPGLCuts were left out
};
// Reads from the stream's position into sSettings, which is reset first. No box is shown. A
// name or cut count beyond the bytes left, a short file or a rotation that is not a finite
// number reads as Damaged with no cut kept; of more than 16 cuts the first 16 are kept. The
// rotation comes back in degrees to 3 decimals, as the dialog shows it.
SHPGLSettingsRead ReadHPGLSettings(TByteStream& cStream, SHPGLSettings& sSettings);
