// The record readers on arbitrary bytes, in an order the input chooses, as the readers of
// settings, list and plot files call them one field after another. No read may pass the end
// of the stream or allocate for a count the bytes cannot hold, and whatever a reader accepts
// must come back the same through its writer.
//
// Input: four script bytes (eight operations of four bits, run in turn for a fixed number of
// steps, so the readers also meet a used-up stream), then the stream.
#include "fuzz_support.h"

#include "util/byte_stream.h"
#include "util/record_io.h"
#include "util/string_list.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kOperations = 12;
constexpr int kSteps = 32;

template <typename T>
T ReadBack(void (*fnWrite)(TByteStream&, const T&), bool (*fnRead)(TByteStream&, T&),
           const T& tValue) {
    TMemoryStream cCopy;
    fnWrite(cCopy, tValue);
    FUZZ_EXPECT(cCopy.Seek(0));
    T tRead{};
    FUZZ_EXPECT(fnRead(cCopy, tRead));
    FUZZ_EXPECT(cCopy.Position() == cCopy.Size());
    return tRead;
}

template <typename T>
void ReadElements(TByteStream& cStream) {
    const std::int64_t iBefore = cStream.Position();
    std::vector<T> cList;
    const bool bOk = ReadStreamElementList(cStream, cList);
    FUZZ_EXPECT(static_cast<std::int64_t>(cList.size()) * 8 <= cStream.Size() - iBefore);
    if (!bOk)
        return;
    TMemoryStream cCopy;
    WriteStreamElementList(cCopy, cList);
    FUZZ_EXPECT(cCopy.Seek(0));
    std::vector<T> cRead;
    FUZZ_EXPECT(ReadStreamElementList(cCopy, cRead));
    FUZZ_EXPECT(cRead.size() == cList.size());
    FUZZ_EXPECT(cList.empty() || std::memcmp(cRead.data(), cList.data(), cList.size() * 8) == 0);
}

void RunStep(int iOperation, TByteStream& cStream) {
    const std::int64_t iBefore = cStream.Position();
    switch (iOperation) {
    case 0: {
        std::string sText;
        if (ReadStreamString(cStream, sText)) {
            FUZZ_EXPECT(sText.find('\0') == std::string::npos);
            FUZZ_EXPECT(static_cast<std::int64_t>(sText.size()) < cStream.Position() - iBefore);
            FUZZ_EXPECT(ReadBack(WriteStreamString, ReadStreamString, sText) == sText);
        }
        break;
    }
    case 1: {
        std::vector<std::string> cList;
        const bool bOk = ReadStreamStringList(cStream, cList);
        FUZZ_EXPECT(static_cast<std::int64_t>(cList.size()) * 4 <= cStream.Size() - iBefore);
        if (bOk)
            FUZZ_EXPECT(ReadBack(WriteStreamStringList, ReadStreamStringList, cList) == cList);
        break;
    }
    case 2:
        ReadElements<double>(cStream);
        break;
    case 3:
        ReadElements<std::uint64_t>(cStream);
        break;
    case 4:
    case 5: {
        // An embedded block lands at the target's position, after what the target held.
        TMemoryStream cTarget(iOperation == 5 ? "held" : "");
        cTarget.Seek(cTarget.Size());
        CopyOutStream(cTarget, cStream);
        FUZZ_EXPECT(cTarget.Size() - (iOperation == 5 ? 4 : 0) <= cStream.Position() - iBefore);
        break;
    }
    case 6: {
        std::int32_t iValue = 0;
        ReadInt32(cStream, iValue);
        break;
    }
    case 7: {
        std::int64_t iValue = 0;
        ReadInt64(cStream, iValue);
        break;
    }
    case 8: {
        double dValue = 0;
        ReadDouble(cStream, dValue);
        break;
    }
    case 9: {
        bool bValue = false;
        ReadFlag(cStream, bValue);
        break;
    }
    case 10: {
        SStringList cList;
        cList.ReadFromStream(cStream);
        break;
    }
    default:
        // Back to the start, so the same bytes are read as other fields too.
        FUZZ_EXPECT(cStream.Seek(0));
        return;
    }
    FUZZ_EXPECT(cStream.Position() >= iBefore && cStream.Position() <= cStream.Size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    InstallSilentPlatform();
    TFuzzInput cInput(pData, iSize);
    const std::uint32_t iScript = cInput.Uint32();
    TMemoryStream cStream(cInput.Rest());
    for (int iStep = 0; iStep < kSteps; ++iStep)
        RunStep(static_cast<int>(iScript >> (4 * (iStep % 8)) & 15) % kOperations, cStream);
    return 0;
}
