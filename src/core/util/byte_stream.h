// Byte streams: the one seekable byte source and sink that every reader and writer of
// program text and binary records works on, in memory or on disk.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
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

// A growable stream held in memory.
class TMemoryStream : public TByteStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string_view sContent);

    std::int64_t Read(void* pBuffer, std::int64_t iCount) override;
    std::int64_t Write(const void* pBuffer, std::int64_t iCount) override;
    bool Seek(std::int64_t iPosition) override;
    std::int64_t Position() const override { return iPos; }
    std::int64_t Size() const override { return static_cast<std::int64_t>(cBytes.size()); }

    // Empties the stream and moves to its start.
    void Clear();
    const std::vector<std::uint8_t>& Bytes() const { return cBytes; }
    std::string Text() const { return std::string(cBytes.begin(), cBytes.end()); }

private:
    std::vector<std::uint8_t> cBytes;
    std::int64_t iPos = 0;
};

// A file on disk. Files opened for writing are written to a temporary file beside the target
// and only take the target's place on Commit, so a failed or abandoned write never leaves a
// half-written file where a good one stood.
class TFileStream : public TByteStream {
public:
    // nullptr when the file cannot be opened.
    static std::unique_ptr<TFileStream> OpenForReading(const std::string& sPath);
    // nullptr when the temporary file beside sPath cannot be created.
    static std::unique_ptr<TFileStream> CreateForWriting(const std::string& sPath);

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
    TFileStream(int iHandle, std::string sPath, std::string sTempPath, bool bWriting);

    int iFd;
    std::string sPath;
    std::string sTempPath; // the file written beside the target; empty when there is none
    bool bWriting;
    bool bWriteFailed = false;
    std::function<void()> fnBeforeCommit;
};
