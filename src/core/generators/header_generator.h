// The header and footer of every generated program. The header names the program, puts the
// controller into a known state, sets the origin at the starting point and loads the tool; the
// footer brings the machine back to a safe state and ends the program. The header's settings
// are also where every other generator finds the program's safe Z and tool number.
//
// Header record, with no version: program number, tool number, spindle speed, feed rate,
// contouring plane index (int32), safe Z, X, Y, Z, B (doubles), then the description as int32 N
// (its characters) followed by the N characters and a zero byte.
#pragma once

#include "util/byte_stream.h"

#include <array>
#include <cstdint>
#include <string>

class TACheckAndOutput;

// ---- Settings ----

// The items of the contouring plane choice, in this order.
inline constexpr std::array<const char*, 3> kContouringPlanes = {"XY", "YZ", "ZX"};

struct SetUpStruct {
    std::int32_t iProgramNumber = 100000;
    std::string sDescription = "UNNAMED";
    std::int32_t iTool = 0;            // 0: none to load
    std::int32_t iSpindleSpeed = 1000; // rev/min
    std::int32_t iFeedRate = 300;      // mm/min
    std::int32_t iPlane = 0;           // index into kContouringPlanes
    double dSafeZ = 300.0;             // mm
    double dX = 0.0;                   // starting point, mm
    double dY = 0.0;
    double dZ = 0.0;
    double dB = 0.0; // degrees

    bool operator==(const SetUpStruct&) const = default;
};

// The plane as the engine takes it. An index that names no item (from a record) gives its
// number, which the engine reports as an incorrect plane.
std::string PlaneText(std::int32_t iPlane);

// ---- Record ----

void WriteHeaderRecord(TByteStream& cStream, const SetUpStruct& sSetUp);
// Reads in record order; a short record leaves the fields not reached as they were, and a
// description longer than the bytes left is not read. Answers whether every field arrived.
bool ReadHeaderRecord(TByteStream& cStream, SetUpStruct& sSetUp);

// ---- Generation ----

// The engine's header from the settings: lengths and B truncated to thousandths, the plane by
// its text. Restarts iLine at 1 and iErrorCount at 0.
bool GenerateHeader(TACheckAndOutput& cEngine, const SetUpStruct& sSetUp, int& iLine,
                    int& iErrorCount);
// The engine's footer with the safe Z (mm, truncated to thousandths) as retract height, then
// the finishing step without a report; sShortName names the program in the finishing step.
bool GenerateFooter(TACheckAndOutput& cEngine, double dSafeZ, int& iLine,
                    const std::string& sShortName);
