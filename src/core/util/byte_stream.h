// Byte streams: the one seekable byte source and sink that every reader and writer of
// program text and binary records works on, in memory or on disk.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Raised by WriteBuffer when the stream cannot take every byte (a full disk, a closed file);
// the owner of the file reports it in its own words.
class EStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TByteStream {
public:
    virtual ~TByteStream() = default;

    // Reads up to iCount bytes at the current position; answers how many arrived.
    virtual std::int64_t Read(void* pBuffer, std::int64_t iCount) = 0;
    // Writes up to iCount bytes at the current position; answers how many were taken.
    virtual std::int64_t Write(const void* pBuffer, std::int64_t iCount) = 0;
    // Moves to an absolute position; false when the stream cannot go there.
    virtual bool Seek(std::int64_t iPosition) = 0;
    virtual std::int64_t Position() const = 0;
    virtual std::int64_t Size() const = 0;

    // Writes all iCount bytes or raises EStreamError.
    void WriteBuffer(const void* pBuffer, std::int64_t iCount);
};

// A growable stream held in memory. Its storage is grown with realloc, which moves a big block
// by remapping it rather than copying: a big plot's records run to hundreds of megabytes.
class TMemoryStream : public TByteStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string_view sContent);
    TMemoryStream(TMemoryStream&& cOther) noexcept;
    TMemoryStream& operator=(TMemoryStream&& cOther) noexcept;

    std::int64_t Read(void* pBuffer, std::int64_t iCount) override;
    std::int64_t Write(const void* pBuffer, std::int64_t iCount) override;
    bool Seek(std::int64_t iPosition) override;
    std::int64_t Position() const override { return iPos; }
    std::int64_t Size() const override { return static_cast<std::int64_t>(iSize); }

    // Appends iCount bytes and answers where they go, so that a writer can build a record in
    // place; the position moves to the new end.
    std::uint8_t* Extend(std::size_t iCount);
    // Empties the stream and moves to its start; the storage stays for what is written next.
    void Clear();
    // Gives back the storage beyond the end.
    void ReleaseUnused();
    std::span<const std::uint8_t> Bytes() const { return {pData.get(), iSize}; }
    // The bytes the storage holds, used or not.
    std::size_t Capacity() const { return iCapacity; }
    std::string Text() const { return std::string(Bytes().begin(), Bytes().end()); }

private:
    struct SFree {
        void operator()(std::uint8_t* p) const;
    };
    void Reserve(std::size_t iNeeded);
    // The storage to iNewCapacity bytes, the contents kept; false when realloc refused, which
    // leaves the storage as it was.
    bool Reallocate(std::size_t iNewCapacity);
    // A big stream asks for the pages ahead of iEnd a chunk at a time, which costs the system
    // far less than a page fault every 4 KB as the end moves on.
    void Prefault(std::size_t iEnd);

    std::unique_ptr<std::uint8_t, SFree> pData;
    std::size_t iSize = 0;
    std::size_t iCapacity = 0;
    std::size_t iPopulated = 0; // the pages up to here were asked for
    std::int64_t iPos = 0;
};

// Bytes read in place, which the stream neither owns nor changes: a program that a check or a
// replay reads without copying it, each reader at its own position.
class TTextViewStream : public TByteStream {
public:
    // Reading starts at iFrom.
    explicit TTextViewStream(std::string_view sBytes, std::int64_t iFrom = 0) : sText(sBytes) {
        Seek(iFrom);
    }

    std::int64_t Read(void* pBuffer, std::int64_t iCount) override;
    // Takes nothing.
    std::int64_t Write(const void*, std::int64_t) override { return 0; }
    bool Seek(std::int64_t iPosition) override;
    std::int64_t Position() const override { return iPos; }
    std::int64_t Size() const override { return static_cast<std::int64_t>(sText.size()); }

private:
    std::string_view sText;
    std::int64_t iPos = 0;
};

// A file on disk. Files opened for writing are written to a temporary file beside the target
// and only take the target's place on Commit, so a failed or abandoned write never leaves a
// half-written file where a good one stood. Where the file system allows, the temporary file
// has no name until Commit, so not even kill -9 leaves it behind; elsewhere SIGINT and SIGTERM
// remove it. Reads and writes go through a buffer, so small ones cost no system call each; a
// write the file refuses may therefore show only at a later write or at Commit.
class TFileStream : public TByteStream {
public:
    // nullptr when the file cannot be opened.
    static std::unique_ptr<TFileStream> OpenForReading(const std::string& sPath);
    // nullptr when the temporary file beside sPath cannot be created.
    static std::unique_ptr<TFileStream> CreateForWriting(const std::string& sPath);
    // Standard input, for reading; its path is "-".
    static std::unique_ptr<TFileStream> OpenStandardInput();

    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    std::int64_t Read(void* pBuffer, std::int64_t iCount) override;
    std::int64_t Write(const void* pBuffer, std::int64_t iCount) override;
    bool Seek(std::int64_t iPosition) override;
    std::int64_t Position() const override;
    std::int64_t Size() const override;

    // Writing only: flushes, closes and renames the written file onto the target. False (and
    // the target untouched) when any write failed or the file could not be finished. A writing
    // stream destroyed without Commit is discarded. A target that is a device or a pipe is
    // written in place instead.
    bool Commit();
    // Runs just before Commit renames onto the target (the backup rule hooks in here).
    void SetBeforeCommit(std::function<void()> fnAction) { fnBeforeCommit = std::move(fnAction); }

    const std::string& Path() const { return sPath; }

private:
    TFileStream(int iHandle, std::string sPath, std::string sTempPath, bool bWriting,
                bool bUnnamedFile = false);

    // The file's own reads and writes, repeated until all iCount bytes are done or it stops;
    // they answer how many were done. A short write marks the stream failed.
    std::int64_t ReadThrough(char* pBytes, std::int64_t iCount);
    std::int64_t WriteThrough(const char* pBytes, std::int64_t iCount);
    // Writes the bytes waiting in the buffer; false once any write has failed.
    bool FlushPending();

    int iFd;
    std::string sPath;
    std::string sTempPath; // the file written beside the target; empty when there is none
    bool bWriting;
    bool bUnnamed;       // written as an unnamed file, which takes sTempPath on Commit
    int iTrackSlot = -1; // where sTempPath is tracked for removal on a signal
    bool bWriteFailed = false;
    std::function<void()> fnBeforeCommit;
    // Reading: the bytes read ahead, iBufferPos the next one to hand out. Writing: the bytes
    // still to be written, from the start. Empty for a device or pipe written in place.
    std::vector<char> cBuffer;
    std::int64_t iBufferPos = 0;
    std::int64_t iBufferEnd = 0;
};
