// The HPGL reader: the lines a pen plotter would draw, one vector list per pen, in micrometres.
// Only the commands that move or choose a pen are taken (IN starts the data, SP, PU, PD, PA,
// PR); everything else is passed over. Scaling (SC, IP) is not honoured: one plotter unit is
// 25 micrometres.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TByteStream;

inline constexpr int kHPGLPens = 16;
inline constexpr int kHPGLUnit = 25; // micrometres

struct HPGLVectStruct {
    std::int32_t x = 0; // micrometres
    std::int32_t y = 0;
    bool bPenUp = true; // travels here without drawing; else draws from the pen's last point

    bool operator==(const HPGLVectStruct&) const = default;
};

using THPGLPenVectors = std::array<std::vector<HPGLVectStruct>, kHPGLPens>;

struct SHPGLReadResult {
    std::int64_t iVectors = 0;  // stored
    std::int64_t iCommands = 0; // SP, PU, PD, PA and PR read
    // The file offset of a field that is not an integer or leaves the 32-bit micrometre range;
    // the reading ended there. -1 when none.
    std::int64_t iMalformedAt = -1;
    bool bFoundData = false;
};

// Empties the lists, then reads cFile from its position. The boxes of the reading name the
// file by sName without its folder: "Could not find start of data in ", "Unexpected end of
// file encountered", "Pen numbers exceeding 16 ignored" (pairs drawn with a pen outside 0 to
// 15, negative ones included, are dropped); with bPreview an information box gives the counts.
SHPGLReadResult ReadHPGL(TByteStream& cFile, const std::string& sName, bool bPreview,
                         THPGLPenVectors& cPens);
// The same from the file sFileName; one that cannot be opened, or is no regular file, is named
// in the box "Could not open file " with its path, and nothing is read.
SHPGLReadResult ReadHPGL(const std::string& sFileName, bool bPreview, THPGLPenVectors& cPens);
