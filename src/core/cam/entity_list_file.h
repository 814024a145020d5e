// The entity list and its file (.ncl): the version text, the entity count, per entity its type
// label, name, record size and record bytes, then (version 002) the controller type. Version
// 002 is written; 001, which has no controller type, is read as well.
//
// A file is outside input: no count or size is trusted beyond the bytes left, and a file that
// ends early keeps the entities read whole and says how many of how many those are.
#pragma once

#include "cam/cam_entity.h"

#include <string>
#include <string_view>
#include <vector>

class TByteStream;

// The type codes by name, as the manager's rules need them.
enum ECAMEntityType : int {
    kEntityHeader = 0,
    kEntityFooter = 1,
    kEntitySpeedFeed = 2,
    kEntityToolChange = kTypeToolChange,
    kEntityHPGLImport = 4,
    kEntityEngraving = 5,
    kEntityPocket = 6,
    kEntityHoleArray = 7,
    kEntityHolesOnPCD = 8,
    kEntityMilledHole = 9,
    kEntityDiskSegment = 10,
    kEntitySplineCut = 11,
    kEntityManualCode = 12,
};

inline constexpr const char* kEntityListVersion = "NC Entity Manager Version 002";
inline constexpr const char* kEntityListVersion001 = "NC Entity Manager Version 001";
inline constexpr const char* kUnknownTypeLabel = "Unknown";

struct SEntityList {
    std::vector<SCAMEntity> cEntities;
    int iControllerType = 0;
};

// ---- Elements ----

// The position of the label among the type labels (compared exactly), else kTypeUnknown.
int TypeCodeOfLabel(std::string_view sLabel);
// The label the list shows: the type's, or "Unknown".
std::string_view ShownTypeLabel(const SCAMEntity& sEntity);
// The list box line: the shown label, ": " and the name.
std::string EntityLine(const SCAMEntity& sEntity);
// A copy of name, type and record bytes (and a stored label), positioned at its start.
SCAMEntity CopyEntity(const SCAMEntity& sEntity);

// ---- File ----

void WriteEntityList(TByteStream& cStream, const SEntityList& sList);

enum class EListRead { Whole, Incompatible, Damaged };
struct SListReadResult {
    EListRead eResult = EListRead::Whole;
    std::string sProblem; // for Damaged: what is missing, with how much was read
};
// Empties sList, then reads the stream into it. A version text of neither version reads
// nothing (Incompatible); a file that ends early keeps the entities read whole (Damaged).
SListReadResult ReadEntityList(TByteStream& cStream, SEntityList& sList);
