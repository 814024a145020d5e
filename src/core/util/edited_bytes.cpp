/*
 * Keeps an edited text as a list of runs, each pointing into the shared base bytes or into one
 * buffer of inserted text. An edit rebuilds only the run list. The base is not changed and the
 * buffer only grows, so runs from earlier edits stay valid. The runs in order spell the current
 * text, and their lengths add up to iSize.
 */
#include "util/edited_bytes.h"

#include <algorithm>

TEditedBytes::TEditedBytes(std::shared_ptr<const std::string> pBase)
    : pBase(std::move(pBase)), iSize(this->pBase->size()) {
    if (iSize > 0)
        cRuns.push_back({false, 0, iSize});
}

bool TEditedBytes::Replace(std::size_t iOffset, std::size_t iRemoved, std::string_view sText) {
    // Subtracting after the first test keeps the sum of offset and count from overflowing.
    if (iOffset > iSize || iRemoved > iSize - iOffset)
        return false;
    const std::size_t iRemovedEnd = iOffset + iRemoved;
    const SRun sNew{true, sInserted.size(), sText.size()};
    sInserted.append(sText);
    std::vector<SRun> cEdited;
    cEdited.reserve(cRuns.size() + 2);
    std::size_t iAt = 0; // where the run under examination starts
    bool bNewPut = false;
    // With one base run of 10 bytes, replacing 2 at offset 4 by 3 gives base 0-3, the new run,
    // base 6-9: size 11.
    for (const SRun& sRun : cRuns) {
        const std::size_t iEnd = iAt + sRun.iLength;
        // Its part before the removed bytes, the new bytes where they start, its part after.
        if (iAt < iOffset)
            AddRun(cEdited, {sRun.bInserted, sRun.iFrom, std::min(iEnd, iOffset) - iAt});
        if (!bNewPut && iEnd >= iOffset) {
            AddRun(cEdited, sNew);
            bNewPut = true;
        }
        if (iEnd > iRemovedEnd) {
            const std::size_t iSkipped = std::max(iAt, iRemovedEnd) - iAt;
            AddRun(cEdited, {sRun.bInserted, sRun.iFrom + iSkipped, sRun.iLength - iSkipped});
        }
        iAt = iEnd;
    }
    // Reached only when there were no runs, so the text was empty.
    if (!bNewPut)
        AddRun(cEdited, sNew);
    cRuns = std::move(cEdited);
    iSize = iSize - iRemoved + sText.size();
    return true;
}

void TEditedBytes::AddRun(std::vector<SRun>& cTo, const SRun& sRun) {
    if (sRun.iLength == 0)
        return;
    if (!cTo.empty()) {
        SRun& sLast = cTo.back();
        // Text typed on directly after the last insertion extends its run, so the list stays
        // short.
        if (sLast.bInserted == sRun.bInserted && sLast.iFrom + sLast.iLength == sRun.iFrom) {
            sLast.iLength += sRun.iLength;
            return;
        }
    }
    cTo.push_back(sRun);
}

std::string_view TEditedBytes::RunBytes(const SRun& sRun) const {
    const std::string_view sFrom = sRun.bInserted ? std::string_view(sInserted) : *pBase;
    return sFrom.substr(sRun.iFrom, sRun.iLength);
}

std::string TEditedBytes::Joined() const {
    std::string sBytes;
    sBytes.resize(iSize);
    char* pTo = sBytes.data();
    for (const SRun& sRun : cRuns)
        pTo = std::ranges::copy(RunBytes(sRun), pTo).out;
    return sBytes;
}
