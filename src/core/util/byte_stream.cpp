#include "byte_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void TByteStream::WriteBuffer(const void* pBuffer, std::int64_t iCount) {
    if (Write(pBuffer, iCount) != iCount)
        throw EStreamError("Stream write error");
}

// ---- TMemoryStream ----

TMemoryStream::TMemoryStream(std::string_view sContent)
    : cBytes(sContent.begin(), sContent.end()) {}

std::int64_t TMemoryStream::Read(void* pBuffer, std::int64_t iCount) {
    const std::int64_t iAvailable =
        std::max<std::int64_t>(0, static_cast<std::int64_t>(cBytes.size()) - iPos);
    const std::int64_t iTaken = std::clamp<std::int64_t>(iCount, 0, iAvailable);
    if (iTaken > 0)
        std::memcpy(pBuffer, cBytes.data() + iPos, static_cast<std::size_t>(iTaken));
    iPos += iTaken;
    return iTaken;
}

std::int64_t TMemoryStream::Write(const void* pBuffer, std::int64_t iCount) {
    if (iCount <= 0)
        return 0;
    const std::int64_t iEnd = iPos + iCount;
    // Appending copies straight in, rather than zero-filling the new end first.
    if (iPos == Size()) {
        const auto* pBytes = static_cast<const std::uint8_t*>(pBuffer);
        cBytes.insert(cBytes.end(), pBytes, pBytes + iCount);
        iPos = iEnd;
        return iCount;
    }
    if (iEnd > Size())
        cBytes.resize(static_cast<std::size_t>(iEnd));
    std::memcpy(cBytes.data() + iPos, pBuffer, static_cast<std::size_t>(iCount));
    iPos = iEnd;
    return iCount;
}

bool TMemoryStream::Seek(std::int64_t iPosition) {
    if (iPosition < 0)
        return false;
    iPos = iPosition;
    return true;
}

void TMemoryStream::Clear() {
    cBytes.clear();
    iPos = 0;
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

} // namespace

TFileStream::TFileStream(int iHandle, std::string sFilePath, std::string sTemp, bool bForWriting)
    : iFd(iHandle), sPath(std::move(sFilePath)), sTempPath(std::move(sTemp)),
      bWriting(bForWriting) {}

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
    std::string sTemplate = DirectoryOf(sPath) + "." + NameOf(sPath) + ".XXXXXX";
    const int iHandle = ::mkstemp(sTemplate.data());
    if (iHandle < 0)
        return nullptr;
    // mkstemp makes the file private; a saved file gets the usual permissions.
    const mode_t iMask = ::umask(0);
    ::umask(iMask);
    ::fchmod(iHandle, 0666 & ~iMask);
    return std::unique_ptr<TFileStream>(new TFileStream(iHandle, sPath, sTemplate, true));
}

TFileStream::~TFileStream() {
    if (iFd >= 0)
        ::close(iFd);
    if (!sTempPath.empty())
        ::unlink(sTempPath.c_str());
}

std::int64_t TFileStream::Read(void* pBuffer, std::int64_t iCount) {
    std::int64_t iDone = 0;
    auto* pBytes = static_cast<char*>(pBuffer);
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

std::int64_t TFileStream::Write(const void* pBuffer, std::int64_t iCount) {
    std::int64_t iDone = 0;
    const auto* pBytes = static_cast<const char*>(pBuffer);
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

bool TFileStream::Seek(std::int64_t iPosition) {
    return iFd >= 0 && iPosition >= 0 && ::lseek(iFd, iPosition, SEEK_SET) == iPosition;
}

std::int64_t TFileStream::Position() const {
    return iFd >= 0 ? static_cast<std::int64_t>(::lseek(iFd, 0, SEEK_CUR)) : 0;
}

std::int64_t TFileStream::Size() const {
    struct stat sInfo {};
    return iFd >= 0 && ::fstat(iFd, &sInfo) == 0 ? static_cast<std::int64_t>(sInfo.st_size) : 0;
}

bool TFileStream::Commit() {
    if (!bWriting || iFd < 0)
        return false;
    // Devices and pipes cannot be synced; their write errors were seen by Write.
    const bool bFinished = !bWriteFailed && (sTempPath.empty() || ::fsync(iFd) == 0);
    const bool bClosed = ::close(iFd) == 0;
    iFd = -1;
    if (!bFinished || !bClosed)
        return false; // the destructor removes the temporary file
    if (sTempPath.empty())
        return true;
    if (fnBeforeCommit)
        fnBeforeCommit();
    if (::rename(sTempPath.c_str(), sPath.c_str()) != 0)
        return false;
    sTempPath.clear();
    return true;
}
