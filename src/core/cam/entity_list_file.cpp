/*
 * Turns an entity list into its file form and back, and maps type labels to codes. Reading goes
 * from the version text to the entity count, then entity by entity, with the count and each record
 * size held against the bytes left. Writing follows the same field order, so a change on one side
 * needs its match on the other. An entity of unknown type carries its own label through both.
 */
#include "cam/entity_list_file.h"

#include "engine/controller_rules.h"
#include "util/record_io.h"

#include <algorithm>

namespace {

// A label, a name and a size, each at least their 4-byte count, before any record byte.
constexpr std::int64_t kSmallestEntity = 12;

// A position past the end counts as nothing left, not as a negative number.
std::int64_t BytesLeft(const TByteStream& cStream) {
    return std::max<std::int64_t>(0, cStream.Size() - cStream.Position());
}

std::string EndsEarly(std::int64_t iRead, std::int64_t iStored) {
    return "Entity list file ends early: " + std::to_string(iRead) + " of " +
           std::to_string(iStored) + " entities read";
}

// One entity; false, with nothing kept, when any part of it is missing.
bool ReadEntity(TByteStream& cStream, SCAMEntity& sEntity) {
    std::string sLabel;
    std::int32_t iSize = 0;
    // Label, name and size are consumed in file order, and the size is tested before Extend: a
    // claimed 2000000000 with 50 bytes left fails here instead of reserving memory.
    if (!ReadStreamString(cStream, sLabel) || !ReadStreamString(cStream, sEntity.EntityName) ||
        !ReadInt32(cStream, iSize) || iSize < 0 || iSize > BytesLeft(cStream))
        return false;
    sEntity.TypeCode = TypeCodeOfLabel(sLabel);
    if (sEntity.TypeCode == kTypeUnknown)
        sEntity.sStoredLabel = sLabel;
    if (iSize > 0) {
        std::uint8_t* pBytes = sEntity.RecordBytes.Extend(static_cast<std::size_t>(iSize));
        if (cStream.Read(pBytes, iSize) != iSize)
            return false;
    }
    sEntity.RecordBytes.Seek(0);
    return true;
}

} // namespace

// The code is the label's index, so reordering kCAMEntityTypes would change what stored labels
// resolve to and break the match with ECAMEntityType.
int TypeCodeOfLabel(std::string_view sLabel) {
    for (std::size_t i = 0; i < kCAMEntityTypes.size(); ++i)
        if (sLabel == kCAMEntityTypes[i].pLabel)
            return static_cast<int>(i);
    return kTypeUnknown;
}

std::string_view ShownTypeLabel(const SCAMEntity& sEntity) {
    // Any code outside the table gets the unknown label, which keeps the index below in range.
    if (sEntity.TypeCode < 0 || sEntity.TypeCode >= static_cast<int>(kCAMEntityTypes.size()))
        return kUnknownTypeLabel;
    return kCAMEntityTypes[static_cast<std::size_t>(sEntity.TypeCode)].pLabel;
}

std::string EntityLine(const SCAMEntity& sEntity) {
    return std::string(ShownTypeLabel(sEntity)) + ": " + sEntity.EntityName;
}

// Copies field by field: a field added to SCAMEntity must be added here too, or Duplicate and
// every edit would lose it.
SCAMEntity CopyEntity(const SCAMEntity& sEntity) {
    SCAMEntity sCopy;
    sCopy.EntityName = sEntity.EntityName;
    sCopy.TypeCode = sEntity.TypeCode;
    sCopy.sStoredLabel = sEntity.sStoredLabel;
    const auto cBytes = sEntity.RecordBytes.Bytes();
    sCopy.RecordBytes.WriteBuffer(cBytes.data(), static_cast<std::int64_t>(cBytes.size()));
    sCopy.RecordBytes.Seek(0);
    return sCopy;
}

void WriteEntityList(TByteStream& cStream, const SEntityList& sList) {
    WriteStreamString(cStream, kEntityListVersion);
    WriteInt32(cStream, static_cast<std::int32_t>(sList.cEntities.size()));
    for (const SCAMEntity& sEntity : sList.cEntities) {
        // An unknown type goes back under the label it came with.
        WriteStreamString(cStream, sEntity.TypeCode == kTypeUnknown
                                       ? sEntity.sStoredLabel
                                       : std::string(ShownTypeLabel(sEntity)));
        WriteStreamString(cStream, sEntity.EntityName);
        const auto cBytes = sEntity.RecordBytes.Bytes();
        WriteInt32(cStream, static_cast<std::int32_t>(cBytes.size()));
        cStream.WriteBuffer(cBytes.data(), static_cast<std::int64_t>(cBytes.size()));
    }
    WriteInt32(cStream, sList.iControllerType);
}

SListReadResult ReadEntityList(TByteStream& cStream, SEntityList& sList) {
    sList = {};
    std::string sVersion;
    ReadStreamString(cStream, sVersion);
    const bool b002 = sVersion == kEntityListVersion;
    if (!b002 && sVersion != kEntityListVersion001)
        return {EListRead::Incompatible, {}};

    std::int32_t iStored = 0;
    if (!ReadInt32(cStream, iStored))
        return {EListRead::Damaged, "Entity list file ends early: the entity count is missing"};
    if (iStored < 0)
        return {EListRead::Damaged,
                "Entity list file is damaged: its entity count is " + std::to_string(iStored)};
    // No more entities than the bytes left can hold, however many the file claims.
    const std::int64_t iPossible =
        std::min<std::int64_t>(iStored, BytesLeft(cStream) / kSmallestEntity);
    // With 100 bytes left and a claimed count of 1000, iPossible is min(1000, 100 / 12) = 8, so at
    // most eight entities are tried.
    for (std::int64_t i = 0; i < iPossible; ++i) {
        SCAMEntity sEntity;
        if (!ReadEntity(cStream, sEntity))
            break;
        sList.cEntities.push_back(std::move(sEntity));
    }
    const auto iRead = static_cast<std::int64_t>(sList.cEntities.size());
    // Compared with the stored count, not iPossible, so a count the bytes cannot hold is reported
    // too.
    if (iRead < iStored)
        return {EListRead::Damaged, EndsEarly(iRead, iStored)};
    // Version 001 ends here; the controller type keeps the 0 it got when sList was emptied.
    if (!b002)
        return {};
    std::int32_t iController = 0;
    if (!ReadInt32(cStream, iController))
        return {EListRead::Damaged, "Entity list file ends early: the controller type is missing"};
    if (iController != kMeldas && iController != kMarkCentury)
        return {EListRead::Damaged,
                "Entity list file names an unknown controller type " + std::to_string(iController)};
    // Stored only after the test above, so an unknown type leaves 0 here while the entities are
    // kept.
    sList.iControllerType = iController;
    return {};
}
