// The fields of the GL entity list's records as their bytes: little-endian integers and IEEE
// doubles, a vertex three doubles. Shared by the plot that writes records and the store that
// keeps them, so that both write the same bytes.
#pragma once

#include "plot/gl_entity_decoder.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

inline constexpr std::size_t iCodeBytes = sizeof(std::uint16_t);
inline constexpr std::size_t iVertexBytes = 3 * sizeof(double);
inline constexpr std::int64_t iLineRecordBytes = iCodeBytes + 2 * iVertexBytes;

// Lists are little-endian on every host; on a little-endian one that is a plain copy, which
// keeps the hot drawing path to one store per field.
template <typename T>
std::uint8_t* PutLittleEndian(std::uint8_t* p, T iValue) {
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(p, &iValue, sizeof(T));
    else
        for (std::size_t i = 0; i < sizeof(T); ++i)
            p[i] = static_cast<std::uint8_t>(iValue >> (8 * i));
    return p + sizeof(T);
}

template <typename T>
T TakeLittleEndian(const std::uint8_t*& p) {
    T iValue = 0;
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(&iValue, p, sizeof(T));
    else
        for (std::size_t i = 0; i < sizeof(T); ++i)
            iValue |= static_cast<T>(static_cast<T>(p[i]) << (8 * i));
    p += sizeof(T);
    return iValue;
}

inline std::uint8_t* PutCode(std::uint8_t* p, EGLCode eCode) {
    return PutLittleEndian(p, static_cast<std::uint16_t>(eCode));
}

inline std::uint8_t* PutInt(std::uint8_t* p, std::int32_t iValue) {
    return PutLittleEndian(p, static_cast<std::uint32_t>(iValue));
}

inline std::uint8_t* PutDouble(std::uint8_t* p, double dValue) {
    return PutLittleEndian(p, std::bit_cast<std::uint64_t>(dValue));
}

inline double TakeDouble(const std::uint8_t*& p) {
    return std::bit_cast<double>(TakeLittleEndian<std::uint64_t>(p));
}

inline std::uint8_t* PutVertex(std::uint8_t* p, const GGLVertex& sVertex) {
    return PutDouble(PutDouble(PutDouble(p, sVertex.x), sVertex.y), sVertex.z);
}

inline GGLVertex TakeVertex(const std::uint8_t*& p) {
    const double dX = TakeDouble(p);
    const double dY = TakeDouble(p);
    return {dX, dY, TakeDouble(p)};
}

// An "LI" record from sFrom to sTo.
inline std::uint8_t* PutLineRecord(std::uint8_t* p, const GGLVertex& sFrom, const GGLVertex& sTo) {
    return PutVertex(PutVertex(PutCode(p, EGLCode::Line), sFrom), sTo);
}
