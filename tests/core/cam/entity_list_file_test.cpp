// The entity list file against hand-made bytes: both versions read, version 002 written back
// byte for byte, unknown type labels kept, and damaged files reporting how much they held.
#include "cam/entity_list_file.h"

#include "plot_test_support.h"
#include "util/byte_stream.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// The explicit size keeps zero bytes inside the data, which a plain C string would cut off.
// Callers pass temporary builders and read the stream afterwards, so the stream has to own its
// bytes.
TMemoryStream StreamOf(const TListBuilder& cBytes) {
    const std::vector<std::uint8_t>& c = cBytes.Bytes();
    return TMemoryStream(std::string_view(reinterpret_cast<const char*>(c.data()), c.size()));
}

std::string TextOf(const TListBuilder& cBytes) {
    return StreamOf(cBytes).Text();
}

// Header "H1" with a 4-byte record, Footer with none, an unknown "Slot" with 2 bytes.
TListBuilder Entities() {
    // Each entity is laid out as type label, name, record length and record bytes. The length
    // given to Int must match the text after it, 4 for "abcd" and 2 for "xy", or the reader takes
    // the next entity from the wrong place.
    TListBuilder cBytes;
    cBytes.CountedString("Header").CountedString("H1").Int(4).Text("abcd");
    cBytes.CountedString("Footer").CountedString(" ").Int(0);
    cBytes.CountedString("Slot").CountedString("S").Int(2).Text("xy");
    return cBytes;
}

// The count is written as given and not checked against what is appended later, which lets the
// damaged cases announce more entities than follow.
TListBuilder File(const char* pVersion, int iCount) {
    TListBuilder cBytes;
    cBytes.CountedString(pVersion).Int(iCount);
    return cBytes;
}

TEST(EntityListFileTest, ReadsVersion002AndWritesItBackByteForByte) {
    // The last number, 1, is the controller type, which version 002 stores after the entities.
    TListBuilder cFile = File(kEntityListVersion, 3).Append(Entities().Bytes()).Int(1);
    TMemoryStream cStream = StreamOf(cFile);
    SEntityList sList;
    EXPECT_EQ(ReadEntityList(cStream, sList).eResult, EListRead::Whole);
    // The lines below index three entities, so the test has to stop here if fewer were read.
    ASSERT_EQ(sList.cEntities.size(), 3u);
    EXPECT_EQ(sList.iControllerType, 1);
    const std::vector<std::string> cLines = {EntityLine(sList.cEntities[0]),
                                             EntityLine(sList.cEntities[1]),
                                             EntityLine(sList.cEntities[2])};
    // The footer's name is a single blank, so its line ends in two blanks. EntityLine shows
    // "Unknown" for the label "Slot"; the label itself is only seen to survive in the byte
    // comparison at the end.
    EXPECT_EQ(cLines, (std::vector<std::string>{"Header: H1", "Footer:  ", "Unknown: S"}));
    EXPECT_EQ(sList.cEntities[0].RecordBytes.Text(), "abcd");
    EXPECT_EQ(sList.cEntities[2].TypeCode, kTypeUnknown);

    TMemoryStream cWritten;
    WriteEntityList(cWritten, sList);
    EXPECT_EQ(cWritten.Text(), TextOf(cFile));
}

TEST(EntityListFileTest, Version001HasNoControllerTypeAndIsWrittenAs002) {
    TMemoryStream cStream = StreamOf(File(kEntityListVersion001, 3).Append(Entities().Bytes()));
    SEntityList sList;
    // Set to 1 beforehand so that the 0 expected after reading proves the reader resets it when
    // the file has no such field.
    sList.iControllerType = 1;
    EXPECT_EQ(ReadEntityList(cStream, sList).eResult, EListRead::Whole);
    EXPECT_EQ(sList.cEntities.size(), 3u);
    EXPECT_EQ(sList.iControllerType, 0);
    TMemoryStream cWritten;
    WriteEntityList(cWritten, sList);
    // The rewritten file differs from the one read in its version string and in the added
    // controller type 0; the entities stay byte for byte.
    EXPECT_EQ(cWritten.Text(),
              TextOf(File(kEntityListVersion, 3).Append(Entities().Bytes()).Int(0)));
}

TEST(EntityListFileTest, DamagedFilesKeepTheWholeEntitiesAndSayHowMany) {
    const int iHuge = std::numeric_limits<std::int32_t>::max();
    // sProblem is compared as exact text and stays empty for an incompatible file. iKept is the
    // number of entities left in the list after the read.
    struct SCase {
        const char* pName;
        TListBuilder cFile;
        EListRead eResult;
        std::string sProblem;
        std::size_t iKept;
    };
    // Five entities are announced and two are written, so the read ends with "2 of 5" and keeps
    // both.
    TListBuilder cTwoOfFive = File(kEntityListVersion, 5);
    cTwoOfFive.CountedString("Footer").CountedString("a").Int(0);
    cTwoOfFive.CountedString("Footer").CountedString("b").Int(0);
    // The record claims 2147483647 bytes and three follow. The reader has to compare the length
    // with what is left; the entity counts as not read although its label and name are whole.
    TListBuilder cHugeRecord = File(kEntityListVersion, 1);
    cHugeRecord.CountedString("Header").CountedString("H").Int(iHuge).Text("abc");
    TListBuilder cHugeName = File(kEntityListVersion, 1);
    // Here the huge length belongs to the name, so the entity already breaks off before its
    // record.
    cHugeName.CountedString("Header").Int(iHuge).Text("abc");
    TListBuilder cNoController = File(kEntityListVersion, 1);
    cNoController.CountedString("Footer").CountedString(" ").Int(0);
    // The same file with a controller type added: the one entity is kept in both cases, but 7 is
    // refused and the type stays 0.
    TListBuilder cBadController = cNoController;
    cBadController.Int(7);
    TListBuilder cNegative = File(kEntityListVersion, -1);
    const SCase aCases[] = {
        {"another version", File("NC Entity Manager Version 003", 0), EListRead::Incompatible, "",
         0},
        {"empty file", TListBuilder(), EListRead::Incompatible, "", 0},
        {"two of five", cTwoOfFive, EListRead::Damaged,
         "Entity list file ends early: 2 of 5 entities read", 2},
        {"a count no file of this size holds", File(kEntityListVersion, iHuge), EListRead::Damaged,
         "Entity list file ends early: 0 of 2147483647 entities read", 0},
        {"a record larger than the file", cHugeRecord, EListRead::Damaged,
         "Entity list file ends early: 0 of 1 entities read", 0},
        {"a name larger than the file", cHugeName, EListRead::Damaged,
         "Entity list file ends early: 0 of 1 entities read", 0},
        {"no count", TListBuilder().CountedString(kEntityListVersion), EListRead::Damaged,
         "Entity list file ends early: the entity count is missing", 0},
        {"a negative count", cNegative, EListRead::Damaged,
         "Entity list file is damaged: its entity count is -1", 0},
        {"no controller type", cNoController, EListRead::Damaged,
         "Entity list file ends early: the controller type is missing", 1},
        {"an unknown controller type", cBadController, EListRead::Damaged,
         "Entity list file names an unknown controller type 7", 1},
    };
    for (const SCase& sCase : aCases) {
        SCOPED_TRACE(sCase.pName);
        TMemoryStream cStream = StreamOf(sCase.cFile);
        SEntityList sList;
        // One entity is in the list before each read. The cases that keep 0 show that the old
        // content is dropped even when the version is refused.
        sList.cEntities.emplace_back();
        const SListReadResult sRead = ReadEntityList(cStream, sList);
        EXPECT_EQ(sRead.eResult, sCase.eResult);
        EXPECT_EQ(sRead.sProblem, sCase.sProblem);
        EXPECT_EQ(sList.cEntities.size(), sCase.iKept);
        EXPECT_EQ(sList.iControllerType, 0);
    }
}

TEST(EntityListFileTest, CopiesHoldTheirOwnBytesFromTheStart) {
    SCAMEntity sEntity;
    sEntity.EntityName = "T1";
    sEntity.TypeCode = kTypeToolChange;
    // Writing leaves the source stream at position 6, so the position 0 expected of the copy is
    // not simply carried over.
    sEntity.RecordBytes.WriteBuffer("record", 6);
    SCAMEntity sCopy = CopyEntity(sEntity);
    // Writing to the source after the copy would show up in the copy's text if both shared one
    // buffer.
    sEntity.RecordBytes.WriteBuffer("more", 4);
    EXPECT_EQ(sCopy.EntityName, "T1");
    EXPECT_EQ(sCopy.TypeCode, kTypeToolChange);
    EXPECT_EQ(sCopy.RecordBytes.Text(), "record");
    EXPECT_EQ(sCopy.RecordBytes.Position(), 0);
}

} // namespace
