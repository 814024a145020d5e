// Line sources and field readers on arbitrary bytes. The same bytes are read through a stream
// source and a file source and must give the lines of a plain reference split; every line then
// goes through the field readers, whose positions must stay inside it and keep moving.
//
// Input: one option byte (bit 0: read some lines as integers; bits 1-2: the separators that
// FindField is asked for), then the data.
#include "fuzz_support.h"

#include "util/byte_stream.h"
#include "util/line_source.h"

#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// The lines the data holds: up to the first Ctrl-Z, ended by CR LF, LF or CR.
std::vector<std::string_view> ReferenceLines(std::string_view sData) {
    sData = sData.substr(0, sData.find('\x1a'));
    std::vector<std::string_view> cLines;
    std::size_t iPos = 0;
    while (iPos < sData.size()) {
        const std::size_t iEnd = sData.find_first_of("\r\n", iPos);
        if (iEnd == std::string_view::npos) {
            cLines.push_back(sData.substr(iPos));
            break;
        }
        cLines.push_back(sData.substr(iPos, iEnd - iPos));
        const bool bCRLF =
            sData[iEnd] == '\r' && iEnd + 1 < sData.size() && sData[iEnd + 1] == '\n';
        iPos = iEnd + (bCRLF ? 2 : 1);
    }
    return cLines;
}

// Reads every line of the source, some of them as integers and some as views, and checks each
// against the reference.
void ReadAll(TSequSource& cSource, const std::vector<std::string_view>& cLines, bool bIntegers) {
    std::string sLine;
    for (std::size_t i = 0; i < cLines.size(); ++i) {
        FUZZ_EXPECT(!cSource.EndOfData());
        bool bEnd = true;
        if (bIntegers && i % 3 == 1) {
            cSource.ReadInteger(bEnd);
            FUZZ_EXPECT(!bEnd);
            continue;
        }
        if (i % 3 == 2) {
            FUZZ_EXPECT(cSource.ReadLineView(sLine, bEnd) == cLines[i] && !bEnd);
            continue;
        }
        cSource.ReadLineInto(sLine, bEnd);
        FUZZ_EXPECT(!bEnd && sLine == cLines[i]);
    }
    FUZZ_EXPECT(cSource.EndOfData());
    bool bEnd = false;
    FUZZ_EXPECT(cSource.ReadLine(bEnd).empty() && bEnd);
}

void ReadFields(std::string_view sLine, std::uint8_t iOptions) {
    const int iLength = static_cast<int>(sLine.size());
    static constexpr char aSeparators[4][2] = {{' ', '\t'}, {',', ';'}, {'\t', '\t'}, {0, ' '}};
    const char* pSeparators = aSeparators[(iOptions >> 1) & 3];
    for (const int iStart : {-5, 0, 1, 2, iLength / 2, iLength, iLength + 1, iLength + 7}) {
        int iFieldStart = 0, iFieldEnd = 0;
        bool bPastEnd = false;
        FindField(sLine, pSeparators[0], pSeparators[1], iStart, iFieldStart, iFieldEnd, bPastEnd);
        if (iStart > iLength)
            FUZZ_EXPECT(bPastEnd);
        else
            FUZZ_EXPECT(iFieldStart >= 1 && iFieldStart <= iFieldEnd && iFieldEnd <= iLength + 1);
    }

    // Each double field either ends the reading or moves past itself.
    int iPosition = 1;
    bool bPastEnd = false;
    for (int iFields = 0; !bPastEnd; ++iFields) {
        FUZZ_EXPECT(iFields <= iLength + 1);
        const int iBefore = iPosition;
        ReadDoubleField(sLine, -1.0, iPosition, bPastEnd);
        FUZZ_EXPECT(bPastEnd || iPosition > iBefore);
    }

    // A float field that is empty or no number leaves the position for the caller to judge.
    iPosition = 1;
    bPastEnd = false;
    for (int iFields = 0; !bPastEnd; ++iFields) {
        FUZZ_EXPECT(iFields <= iLength + 1);
        const int iBefore = iPosition;
        try {
            ReadFloatField(sLine, iPosition, bPastEnd);
        } catch (const EConvertError&) {
            break;
        }
        if (iPosition == iBefore)
            break;
        FUZZ_EXPECT(iPosition > iBefore && iPosition <= iLength + 2);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    InstallSilentPlatform();
    TFuzzInput cInput(pData, iSize);
    const std::uint8_t iOptions = cInput.Byte();
    const std::string_view sData = cInput.Rest();
    const std::vector<std::string_view> cLines = ReferenceLines(sData);
    const bool bIntegers = (iOptions & 1) != 0;

    TMemoryStream cStream(sData);
    bool bOk = false;
    TSequStream cStreamSource(cStream, "fuzz", bOk);
    FUZZ_EXPECT(bOk);
    ReadAll(cStreamSource, cLines, bIntegers);
    // A second pass after rewinding reads the same.
    FUZZ_EXPECT(cStreamSource.Rewind());
    ReadAll(cStreamSource, cLines, !bIntegers);

    // The file source reads the same bytes through its own buffer refills.
    const int iFd = ::memfd_create("varnet-fuzz", MFD_CLOEXEC);
    FUZZ_EXPECT(iFd >= 0);
    FUZZ_EXPECT(::write(iFd, sData.data(), sData.size()) == static_cast<ssize_t>(sData.size()));
    {
        TSequFile cFileSource("/proc/self/fd/" + std::to_string(iFd), bOk);
        FUZZ_EXPECT(bOk);
        ReadAll(cFileSource, cLines, bIntegers);
    }
    ::close(iFd);

    for (const std::string_view sLine : cLines)
        ReadFields(sLine, iOptions);
    return 0;
}
