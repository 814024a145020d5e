// The primitive field encodings every binary file and record is built from: little-endian
// integers, IEEE doubles, one-byte flags, counted strings and lists, embedded stream blocks,
// and CR LF text lines. Writers raise EStreamError when the stream cannot take the bytes;
// readers never raise and answer whether every byte arrived.
//
// Counts come from files and may be corrupt, so no reader trusts one beyond the bytes left in
// the stream: a count that cannot be honest fails the read without reading or allocating past
// the end, and leaves the stream at its end so that the fields after it fail too.
#pragma once

#include "util/byte_stream.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

// A short read fails and leaves the value as it was.
void WriteInt32(TByteStream& cStream, std::int32_t iValue);
bool ReadInt32(TByteStream& cStream, std::int32_t& iValue);
void WriteInt64(TByteStream& cStream, std::int64_t iValue);
bool ReadInt64(TByteStream& cStream, std::int64_t& iValue);
void WriteDouble(TByteStream& cStream, double dValue);
bool ReadDouble(TByteStream& cStream, double& dValue);
void WriteFlag(TByteStream& cStream, bool bValue);
bool ReadFlag(TByteStream& cStream, bool& bValue);

// Counted string: N = length + 1, then the characters and a zero byte. The text read is the
// bytes up to the first zero byte; N = 0 is the empty text; a failed read leaves it empty.
void WriteStreamString(TByteStream& cStream, const std::string& sText);
bool ReadStreamString(TByteStream& cStream, std::string& sText);

// Counted string list: the item count, then each item as a counted string. After the first
// failed item the remaining items are added empty. Every item takes at least its 4-byte
// count, so a count above a quarter of the bytes left is cut to that many items (and fails).
void WriteStreamStringList(TByteStream& cStream, const std::vector<std::string>& cList);
bool ReadStreamStringList(TByteStream& cStream, std::vector<std::string>& cList);

// 8-byte element list: the element count, then each element's 8 bytes as held. A count
// above an eighth of the bytes left is cut to the elements that are there (and fails).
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

// Embedded stream block: the 64-bit size S, then the S bytes of the source from its start,
// copied in chunks of at most 10000 bytes. A source that runs dry early ends the copy with
// the error box "Count error in CopyInStream".
void CopyInStream(TByteStream& cSource, TByteStream& cFile);
// Reads an embedded stream block from cFile into cTarget at cTarget's position, in chunks of
// at most 10000 bytes, never more than the bytes left in cFile. False when the file ends early
// or the size is missing or negative; only bytes that arrived are copied. Shows no box, for
// readers that report a damaged file in their own words.
bool ReadStreamBlock(TByteStream& cTarget, TByteStream& cFile);
// ReadStreamBlock, a failure shown in the error box "Count error in CopyOutStream".
void CopyOutStream(TByteStream& cTarget, TByteStream& cFile);
