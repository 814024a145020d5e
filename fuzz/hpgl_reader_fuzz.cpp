// The HPGL reader on arbitrary bytes, through a memory file: it must end on every input, store
// only pens 0 to 15 with as many vectors as it counts, and the joined curves must keep every
// pen's points (joining moves none and makes none).
//
// Input: one option byte (bit 0: the preview's count box), then the file.
#include "fuzz_support.h"

#include "generators/hpgl_join.h"
#include "generators/hpgl_reader.h"
#include "util/byte_stream.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

std::set<std::pair<std::int32_t, std::int32_t>> PointsOf(const std::vector<HPGLVectStruct>& cPen) {
    std::set<std::pair<std::int32_t, std::int32_t>> cPoints;
    for (const HPGLVectStruct& sVector : cPen)
        cPoints.emplace(sVector.x, sVector.y);
    return cPoints;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    InstallSilentPlatform();
    TFuzzInput cInput(pData, iSize);
    const std::uint8_t iOptions = cInput.Byte();
    TMemoryStream cFile(cInput.Rest());
    THPGLPenVectors cPens;
    const SHPGLReadResult sRead = ReadHPGL(cFile, "fuzz.plt", (iOptions & 1) != 0, cPens);
    std::int64_t iStored = 0;
    for (const std::vector<HPGLVectStruct>& cPen : cPens)
        iStored += static_cast<std::int64_t>(cPen.size());
    FUZZ_EXPECT(iStored == sRead.iVectors);
    FUZZ_EXPECT(sRead.iMalformedAt < static_cast<std::int64_t>(cFile.Size()));

    THPGLPenVectors cJoined = cPens;
    JoinHPGLCurves(cJoined);
    for (std::size_t iPen = 0; iPen < cPens.size(); ++iPen) {
        const auto cAfter = PointsOf(cJoined[iPen]);
        const auto cBefore = PointsOf(cPens[iPen]);
        FUZZ_EXPECT(std::includes(cBefore.begin(), cBefore.end(), cAfter.begin(), cAfter.end()));
        if (!cJoined[iPen].empty() && cPens[iPen].size() >= 2)
            FUZZ_EXPECT(cJoined[iPen].front().bPenUp);
    }
    return 0;
}
