// The primitive field encodings every binary file and record is built from: little-endian
// integers, IEEE doubles, one-byte flags, counted strings and lists, embedded stream blocks,
// and CR LF text lines. Writers raise EStreamError when the stream cannot take the bytes;
// readers never raise and answer whether every byte arrived.
#pragma once

#include "util/byte_stream.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

void WriteInt32(TByteStream& cStream, std::int32_t iValue);
bool ReadInt32(TByteStream& cStream, std::int32_t& iValue);
void WriteInt64(TByteStream& cStream, std::int64_t iValue);
bool ReadInt64(TByteStream& cStream, std::int64_t& iValue);
void WriteDouble(TByteStream& cStream, double dValue);
bool ReadDouble(TByteStream& cStream, double& dValue);
void WriteFlag(TByteStream& cStream, bool bValue);
bool ReadFlag(TByteStream& cStream, bool& bValue);

// Counted string: N = length + 1, then the characters and a zero byte.
void WriteStreamString(TByteStream& cStream, const std::string& sText);
bool ReadStreamString(TByteStream& cStream, std::string& sText);

// Counted string list: the item count, then each item as a counted string.
void WriteStreamStringList(TByteStream& cStream, const std::vector<std::string>& cList);
bool ReadStreamStringList(TByteStream& cStream, std::vector<std::string>& cList);

// 8-byte element list: the element count, then each element's 8 bytes as held.
void WriteStreamElementBytes(TByteStream& cStream, const std::vector<std::uint64_t>& cList);
bool ReadStreamElementBytes(TByteStream& cStream, std::vector<std::uint64_t>& cList);

template <typename T>
void WriteStreamElementList(TByteStream& cStream, const std::vector<T>& cList) {
    static_assert(sizeof(T) == 8 && std::is_trivially_copyable_v<T>);
    std::vector<std::uint64_t> cRaw(cList.size());
    if (!cList.empty())
        std::memcpy(cRaw.data(), cList.data(), cList.size() * 8);
    WriteStreamElementBytes(cStream, cRaw);
}

template <typename T>
bool ReadStreamElementList(TByteStream& cStream, std::vector<T>& cList) {
    static_assert(sizeof(T) == 8 && std::is_trivially_copyable_v<T>);
    std::vector<std::uint64_t> cRaw;
    const bool bOk = ReadStreamElementBytes(cStream, cRaw);
    cList.resize(cRaw.size());
    if (!cRaw.empty())
        std::memcpy(cList.data(), cRaw.data(), cRaw.size() * 8);
    return bOk;
}

// The characters followed by CR LF (text files only).
void WriteTextLine(TByteStream& cStream, const std::string& sText);

// Embedded stream block: the 64-bit size S, then the S bytes of the source from its start.
void CopyInStream(TByteStream& cSource, TByteStream& cFile);
// Reads an embedded stream block from cFile into cTarget at cTarget's position.
void CopyOutStream(TByteStream& cTarget, TByteStream& cFile);
