// The entity list file on arbitrary bytes, and every entity record reader reached through it:
// no count or size may be trusted past the bytes left; whatever is read must come back the same
// through the writer; and generating the list without windows (the whole list, or one entry
// with its context) must only ever report through the message list.
//
// Input: one option byte (bit 0: Mark Century; bit 1: generate only the entry selected by the
// bits above), then the file.
#include "fuzz_support.h"

#include "cam/entity_manager.h"
#include "engine/controller_rules.h"
#include "generators/headless_entities.h"
#include "util/byte_stream.h"

#include <optional>
#include <string>

namespace {

std::string Written(const SEntityList& sList) {
    TMemoryStream cCopy;
    WriteEntityList(cCopy, sList);
    return cCopy.Text();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    InstallSilentPlatform();
    TFuzzInput cInput(pData, iSize);
    const std::uint8_t iOptions = cInput.Byte();
    TMemoryStream cFile(cInput.Rest());
    SEntityList sList;
    const SListReadResult sRead = ReadEntityList(cFile, sList);
    FUZZ_EXPECT(cFile.Position() <= cFile.Size());
    FUZZ_EXPECT(sList.cEntities.size() * 12 <= static_cast<std::size_t>(cFile.Size()));
    if (sRead.eResult == EListRead::Incompatible)
        FUZZ_EXPECT(sList.cEntities.empty());

    const std::string sWritten = Written(sList);
    TMemoryStream cCopy(sWritten);
    SEntityList sAgain;
    FUZZ_EXPECT(ReadEntityList(cCopy, sAgain).eResult == EListRead::Whole);
    FUZZ_EXPECT(Written(sAgain) == sWritten);

    // The list as read, generated without windows: every record reader it reaches runs.
    THeadlessEntityDialogs cDialogs;
    TEntityManager cManager(cDialogs.Header(), cDialogs.Registry());
    cFile.Seek(0);
    cManager.ReadList(cFile);
    if (iOptions & 1)
        cManager.SetControllerType(kMarkCentury);
    std::optional<int> iSelected;
    if ((iOptions & 2) && cManager.Count() > 0)
        iSelected = (iOptions >> 2) % cManager.Count();
    TCheckedMessageList cMessages;
    TMemoryStream cOutput;
    cManager.GenerateList(cMessages, cOutput, iSelected);
    return 0;
}
