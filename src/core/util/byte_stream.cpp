#include "byte_stream.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <random>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

void TByteStream::WriteBuffer(const void* pBuffer, std::int64_t iCount) {
    if (Write(pBuffer, iCount) != iCount)
        throw EStreamError("Stream write error");
}

// ---- TMemoryStream ----

void TMemoryStream::SFree::operator()(std::uint8_t* p) const {
    std::free(p);
}

TMemoryStream::TMemoryStream(std::string_view sContent) {
    if (!sContent.empty())
        std::memcpy(Extend(sContent.size()), sContent.data(), sContent.size());
    iPos = 0;
}

TMemoryStream::TMemoryStream(TMemoryStream&& cOther) noexcept
    : pData(std::move(cOther.pData)), iSize(std::exchange(cOther.iSize, 0)),
      iCapacity(std::exchange(cOther.iCapacity, 0)),
      iPopulated(std::exchange(cOther.iPopulated, 0)), iPos(std::exchange(cOther.iPos, 0)) {}

TMemoryStream& TMemoryStream::operator=(TMemoryStream&& cOther) noexcept {
    if (this == &cOther)
        return *this;
    pData = std::move(cOther.pData);
    iSize = std::exchange(cOther.iSize, 0);
    iCapacity = std::exchange(cOther.iCapacity, 0);
    iPopulated = std::exchange(cOther.iPopulated, 0);
    iPos = std::exchange(cOther.iPos, 0);
    return *this;
}

void TMemoryStream::Reserve(std::size_t iNeeded) {
    if (iNeeded <= iCapacity)
        return;
    if (!Reallocate(std::max({iNeeded, 2 * iCapacity, std::size_t(256)})))
        throw std::bad_alloc();
}

bool TMemoryStream::Reallocate(std::size_t iNewCapacity) {
    auto* pNew = static_cast<std::uint8_t*>(std::realloc(pData.get(), iNewCapacity));
    if (!pNew)
        return false;
    (void)pData.release();
    pData.reset(pNew);
    iCapacity = iNewCapacity;
    iPopulated = std::min(iPopulated, iCapacity);
    return true;
}

void TMemoryStream::Prefault(std::size_t iEnd) {
#ifdef MADV_POPULATE_WRITE
    constexpr std::size_t iLargeStream = std::size_t(32) << 20;
    constexpr std::size_t iChunk = std::size_t(16) << 20;
    if (iEnd <= iPopulated || iCapacity < iLargeStream)
        return;
    const std::size_t iTo = std::min(iCapacity, iEnd + iChunk);
    const auto iPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto iBase = reinterpret_cast<std::uintptr_t>(pData.get());
    const std::uintptr_t iFromPage = (iBase + iSize) & ~(iPage - 1);
    const std::uintptr_t iToPage = (iBase + iTo) & ~(iPage - 1);
    // Advice only: where it is refused the pages come with ordinary faults.
    if (iToPage > iFromPage)
        madvise(reinterpret_cast<void*>(iFromPage), iToPage - iFromPage, MADV_POPULATE_WRITE);
    iPopulated = iTo;
#else
    (void)iEnd;
#endif
}

std::uint8_t* TMemoryStream::Extend(std::size_t iCount) {
    Reserve(iSize + iCount);
    Prefault(iSize + iCount);
    std::uint8_t* pEnd = pData.get() + iSize;
    iSize += iCount;
    iPos = static_cast<std::int64_t>(iSize);
    return pEnd;
}

std::int64_t TMemoryStream::Read(void* pBuffer, std::int64_t iCount) {
    const std::int64_t iAvailable = std::max<std::int64_t>(0, Size() - iPos);
    const std::int64_t iTaken = std::clamp<std::int64_t>(iCount, 0, iAvailable);
    if (iTaken > 0)
        std::memcpy(pBuffer, pData.get() + iPos, static_cast<std::size_t>(iTaken));
    iPos += iTaken;
    return iTaken;
}

std::int64_t TMemoryStream::Write(const void* pBuffer, std::int64_t iCount) {
    if (iCount <= 0)
        return 0;
    const auto iStart = static_cast<std::size_t>(iPos);
    const std::size_t iEnd = iStart + static_cast<std::size_t>(iCount);
    if (iEnd > iSize) {
        // A gap between the old end and the position reads as zeros.
        const std::size_t iOldSize = iSize;
        Extend(iEnd - iSize);
        if (iStart > iOldSize)
            std::memset(pData.get() + iOldSize, 0, iStart - iOldSize);
    }
    std::memcpy(pData.get() + iStart, pBuffer, static_cast<std::size_t>(iCount));
    iPos = static_cast<std::int64_t>(iEnd);
    return iCount;
}

bool TMemoryStream::Seek(std::int64_t iPosition) {
    if (iPosition < 0)
        return false;
    iPos = iPosition;
    return true;
}

void TMemoryStream::Clear() {
    iSize = 0;
    iPos = 0;
}

void TMemoryStream::ReleaseUnused() {
    if (iSize == iCapacity)
        return;
    if (iSize > 0) {
        // Shrinking a big block unmaps its tail; the contents stay where they are.
        Reallocate(iSize);
        return;
    }
    pData.reset();
    iCapacity = 0;
    iPopulated = 0;
}

// ---- TTextViewStream ----

std::int64_t TTextViewStream::Read(void* pBuffer, std::int64_t iCount) {
    const std::int64_t iTaken = std::clamp<std::int64_t>(Size() - iPos, 0, iCount);
    std::memcpy(pBuffer, sText.data() + iPos, static_cast<std::size_t>(iTaken));
    iPos += iTaken;
    return iTaken;
}

bool TTextViewStream::Seek(std::int64_t iPosition) {
    if (iPosition < 0 || iPosition > Size())
        return false;
    iPos = iPosition;
    return true;
}

// ---- TFileStream ----

namespace {

std::string DirectoryOf(const std::string& sPath) {
    const auto iSlash = sPath.find_last_of('/');
    return iSlash == std::string::npos ? std::string(".") : sPath.substr(0, iSlash + 1);
}

std::string NameOf(const std::string& sPath) {
    const auto iSlash = sPath.find_last_of('/');
    return iSlash == std::string::npos ? sPath : sPath.substr(iSlash + 1);
}

// The file is read and written in blocks of stdio's size: a few hundred program lines each.
constexpr std::int64_t kBufferSize = 8 * 1024;

// ---- Temporary files ----

// A file written under no name at all (O_TMPFILE) leaves nothing behind whatever ends the
// process, even kill -9; it gets a name through /proc when it is committed. Where the file
// system cannot do that, the temporary file has a name, and SIGINT and SIGTERM remove it.
int CreateUnnamedFile(const std::string& sDirectory) {
    if (::access("/proc/self/fd", X_OK) != 0)
        return -1;
    return ::open(sDirectory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// ".NAME." and six random letters beside sPath.
std::string TemporaryNameBeside(const std::string& sPath) {
    static constexpr std::string_view kLetters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::mt19937 cRandom{std::random_device{}()};
    std::string sName = DirectoryOf(sPath) + "." + NameOf(sPath) + ".";
    std::uniform_int_distribution<std::size_t> cPick(0, kLetters.size() - 1);
    for (int i = 0; i < 6; ++i)
        sName += kLetters[cPick(cRandom)];
    return sName;
}

// Gives the unnamed file of iHandle a temporary name beside sPath; empty when it cannot.
std::string LinkUnnamedFile(int iHandle, const std::string& sPath) {
    const std::string sHandle = "/proc/self/fd/" + std::to_string(iHandle);
    for (int iTry = 0; iTry < 100; ++iTry) {
        std::string sName = TemporaryNameBeside(sPath);
        if (::linkat(AT_FDCWD, sHandle.c_str(), AT_FDCWD, sName.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return sName;
        if (errno != EEXIST)
            break;
    }
    return {};
}

// The named temporary files now being written; the signal handler reads nothing else.
constexpr std::size_t kTrackedFiles = 64;
std::array<std::atomic<const char*>, kTrackedFiles> aTrackedFiles{};

void RemoveTrackedFilesAndEnd(int iSignal) {
    for (const std::atomic<const char*>& pPath : aTrackedFiles)
        if (const char* pName = pPath.load())
            ::unlink(pName);
    ::signal(iSignal, SIG_DFL);
    ::raise(iSignal);
}

// Only where nobody else has claimed the signals.
void RemoveTrackedFilesOnSignals() {
    static const bool bInstalled = [] {
        for (const int iSignal : {SIGINT, SIGTERM}) {
            struct sigaction sOld {};
            if (::sigaction(iSignal, nullptr, &sOld) == 0 && sOld.sa_handler == SIG_DFL)
                ::signal(iSignal, RemoveTrackedFilesAndEnd);
        }
        return true;
    }();
    (void)bInstalled;
}

// The slot the path is tracked in, or -1 when every slot is taken.
int TrackFile(const char* pPath) {
    RemoveTrackedFilesOnSignals();
    for (std::size_t i = 0; i < kTrackedFiles; ++i) {
        const char* pFree = nullptr;
        if (aTrackedFiles[i].compare_exchange_strong(pFree, pPath))
            return static_cast<int>(i);
    }
    return -1;
}

void UntrackFile(int& iSlot) {
    if (iSlot >= 0)
        aTrackedFiles[static_cast<std::size_t>(iSlot)].store(nullptr);
    iSlot = -1;
}

} // namespace

// A device or pipe written in place gets every write at once: a reader may be waiting at its
// other end, and a fault shows on the write that met it.
TFileStream::TFileStream(int iHandle, std::string sFilePath, std::string sTemp, bool bForWriting,
                         bool bUnnamedFile)
    : iFd(iHandle), sPath(std::move(sFilePath)), sTempPath(std::move(sTemp)), bWriting(bForWriting),
      bUnnamed(bUnnamedFile),
      cBuffer(bForWriting && sTempPath.empty() && !bUnnamed ? 0 : kBufferSize) {}

std::unique_ptr<TFileStream> TFileStream::OpenForReading(const std::string& sPath) {
    const int iHandle = ::open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (iHandle < 0)
        return nullptr;
    struct stat sInfo {};
    if (::fstat(iHandle, &sInfo) != 0 || S_ISDIR(sInfo.st_mode)) {
        ::close(iHandle);
        return nullptr;
    }
    return std::unique_ptr<TFileStream>(new TFileStream(iHandle, sPath, {}, false));
}

std::unique_ptr<TFileStream> TFileStream::CreateForWriting(const std::string& sPath) {
    struct stat sInfo {};
    const bool bExists = !sPath.empty() && ::stat(sPath.c_str(), &sInfo) == 0;
    if (sPath.empty() || (bExists && S_ISDIR(sInfo.st_mode)))
        return nullptr;
    if (bExists && !S_ISREG(sInfo.st_mode)) {
        // A device or pipe is written in place: there is no file to keep, and renaming onto
        // it would replace the device itself.
        const int iHandle = ::open(sPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (iHandle < 0)
            return nullptr;
        return std::unique_ptr<TFileStream>(new TFileStream(iHandle, sPath, {}, true));
    }
    const int iUnnamed = CreateUnnamedFile(DirectoryOf(sPath));
    if (iUnnamed >= 0)
        return std::unique_ptr<TFileStream>(new TFileStream(iUnnamed, sPath, {}, true, true));
    std::string sTemplate = DirectoryOf(sPath) + "." + NameOf(sPath) + ".XXXXXX";
    const int iHandle = ::mkstemp(sTemplate.data());
    if (iHandle < 0)
        return nullptr;
    // mkstemp makes the file private; a saved file gets the usual permissions.
    const mode_t iMask = ::umask(0);
    ::umask(iMask);
    ::fchmod(iHandle, 0666 & ~iMask);
    std::unique_ptr<TFileStream> pStream(new TFileStream(iHandle, sPath, sTemplate, true));
    pStream->iTrackSlot = TrackFile(pStream->sTempPath.c_str());
    return pStream;
}

std::unique_ptr<TFileStream> TFileStream::OpenStandardInput() {
    const int iHandle = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (iHandle < 0)
        return nullptr;
    struct stat sInfo {};
    if (::fstat(iHandle, &sInfo) != 0 || S_ISDIR(sInfo.st_mode)) {
        ::close(iHandle);
        return nullptr;
    }
    return std::unique_ptr<TFileStream>(new TFileStream(iHandle, "-", {}, false));
}

TFileStream::~TFileStream() {
    if (iFd >= 0)
        ::close(iFd);
    UntrackFile(iTrackSlot);
    if (!sTempPath.empty())
        ::unlink(sTempPath.c_str());
}

std::int64_t TFileStream::ReadThrough(char* pBytes, std::int64_t iCount) {
    std::int64_t iDone = 0;
    while (iFd >= 0 && iDone < iCount) {
        const ssize_t iGot = ::read(iFd, pBytes + iDone, static_cast<std::size_t>(iCount - iDone));
        if (iGot < 0 && errno == EINTR)
            continue;
        if (iGot <= 0)
            break;
        iDone += iGot;
    }
    return iDone;
}

std::int64_t TFileStream::WriteThrough(const char* pBytes, std::int64_t iCount) {
    std::int64_t iDone = 0;
    while (iFd >= 0 && iDone < iCount) {
        const ssize_t iPut = ::write(iFd, pBytes + iDone, static_cast<std::size_t>(iCount - iDone));
        if (iPut < 0 && errno == EINTR)
            continue;
        if (iPut <= 0)
            break;
        iDone += iPut;
    }
    if (iDone < iCount)
        bWriteFailed = true;
    return iDone;
}

bool TFileStream::FlushPending() {
    const std::int64_t iPending = iBufferEnd;
    iBufferEnd = 0;
    if (iPending > 0)
        WriteThrough(cBuffer.data(), iPending);
    return !bWriteFailed;
}

std::int64_t TFileStream::Read(void* pBuffer, std::int64_t iCount) {
    if (bWriting)
        return 0; // the file is open for writing only
    auto* pBytes = static_cast<char*>(pBuffer);
    const auto iCapacity = static_cast<std::int64_t>(cBuffer.size());
    std::int64_t iDone = 0;
    while (iDone < iCount) {
        if (iBufferPos == iBufferEnd) {
            // A request as large as the buffer goes straight to the file.
            if (iCount - iDone >= iCapacity)
                return iDone + ReadThrough(pBytes + iDone, iCount - iDone);
            iBufferPos = 0;
            iBufferEnd = ReadThrough(cBuffer.data(), iCapacity);
            if (iBufferEnd == 0)
                break;
        }
        const std::int64_t iTaken = std::min(iCount - iDone, iBufferEnd - iBufferPos);
        std::memcpy(pBytes + iDone, cBuffer.data() + iBufferPos, static_cast<std::size_t>(iTaken));
        iBufferPos += iTaken;
        iDone += iTaken;
    }
    return iDone;
}

std::int64_t TFileStream::Write(const void* pBuffer, std::int64_t iCount) {
    if (iCount <= 0)
        return 0;
    // Once the file has refused bytes it cannot be finished; refusing the later ones too lets
    // the writer hear of it at its next write.
    if (!bWriting || iFd < 0 || bWriteFailed) {
        bWriteFailed = true;
        return 0;
    }
    const auto* pBytes = static_cast<const char*>(pBuffer);
    const auto iCapacity = static_cast<std::int64_t>(cBuffer.size());
    if (iBufferEnd + iCount > iCapacity && !FlushPending())
        return 0;
    // A write as large as the buffer goes straight to the file: copying it first gains nothing.
    if (iCount >= iCapacity)
        return WriteThrough(pBytes, iCount);
    std::memcpy(cBuffer.data() + iBufferEnd, pBytes, static_cast<std::size_t>(iCount));
    iBufferEnd += iCount;
    return iCount;
}

bool TFileStream::Seek(std::int64_t iPosition) {
    if (iFd < 0 || iPosition < 0)
        return false;
    if (bWriting)
        FlushPending();
    if (::lseek(iFd, iPosition, SEEK_SET) != iPosition)
        return false;
    // Bytes read ahead belong to the old position.
    iBufferPos = 0;
    iBufferEnd = 0;
    return true;
}

std::int64_t TFileStream::Position() const {
    if (iFd < 0)
        return 0;
    const auto iAt = static_cast<std::int64_t>(::lseek(iFd, 0, SEEK_CUR));
    if (iAt < 0)
        return iAt;
    // The file stands short of the bytes waiting to be written, or past those read ahead.
    return bWriting ? iAt + iBufferEnd : iAt - (iBufferEnd - iBufferPos);
}

std::int64_t TFileStream::Size() const {
    struct stat sInfo {};
    if (iFd < 0 || ::fstat(iFd, &sInfo) != 0)
        return 0;
    const auto iOnDisk = static_cast<std::int64_t>(sInfo.st_size);
    // Bytes waiting to be written may reach past the end on disk.
    return bWriting ? std::max(iOnDisk, Position()) : iOnDisk;
}

bool TFileStream::Commit() {
    if (!bWriting || iFd < 0)
        return false;
    const bool bInPlace = !bUnnamed && sTempPath.empty();
    // Devices and pipes cannot be synced; their write errors were seen by Write.
    bool bFinished = FlushPending() && (bInPlace || ::fsync(iFd) == 0);
    // The unnamed file takes a name of its own first, as rename cannot go from a handle.
    if (bFinished && bUnnamed) {
        sTempPath = LinkUnnamedFile(iFd, sPath);
        bFinished = !sTempPath.empty();
    }
    const bool bClosed = ::close(iFd) == 0;
    iFd = -1;
    if (!bFinished || !bClosed)
        return false; // the destructor removes the temporary file
    if (bInPlace)
        return true;
    if (fnBeforeCommit)
        fnBeforeCommit();
    if (::rename(sTempPath.c_str(), sPath.c_str()) != 0)
        return false;
    UntrackFile(iTrackSlot);
    sTempPath.clear();
    return true;
}
