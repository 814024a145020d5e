/*
 * Collects the tagged errors and warnings, replays the program to each line they name, and drops
 * those whose position is unknown.
 */
#include "step/finding_markers.h"

#include "step/program_steps.h"
#include "util/message_list.h"

#include <algorithm>
#include <map>

std::vector<SFindingMarker> FindingMarkers(TProgramSteps& cSteps, const TMessageList& cMessages) {
    std::vector<SFindingMarker> cMarkers;
    for (int iIndex = 0; iIndex < cMessages.Count(); ++iIndex) {
        const std::optional<SMessageTag> sTag = ReadMessageTag(cMessages.Line(iIndex));
        if (sTag && sTag->iLine > 0 && sTag->eLevel != EMsgLevel::Info)
            cMarkers.push_back({sTag->iLine, sTag->eLevel, iIndex, {}});
    }
    // Each line once, in order, so that the replay goes on from one to the next.
    std::map<int, std::optional<SPoint3>> cPositions;
    // Several findings on one line share one entry, so that line is replayed once.
    for (const SFindingMarker& sMarker : cMarkers)
        cPositions.emplace(sMarker.iLine, std::nullopt);
    for (auto& [iLine, sAt] : cPositions) {
        const SAxisValues cAt = cSteps.StateAfter(iLine).cMachinePosition;
        // Only the axes before kAxisB must be set. Stored thousandths become mm: 10500 gives 10.5.
        if (std::find(cAt.begin(), cAt.begin() + kAxisB, kUnset) == cAt.begin() + kAxisB)
            sAt = SPoint3{cAt[kAxisX] * 0.001, cAt[kAxisY] * 0.001, cAt[kAxisZ] * 0.001};
    }
    // Erasing in place keeps the list order.
    std::erase_if(cMarkers, [&](SFindingMarker& sMarker) {
        const std::optional<SPoint3>& sAt = cPositions.at(sMarker.iLine);
        if (sAt)
            sMarker.sAt = *sAt;
        return !sAt;
    });
    return cMarkers;
}
