#include "util/string_list.h"

#include "util/record_io.h"

#include <algorithm>

std::uint32_t SStringList::Add(const std::string& sText) {
    cItems.push_back(sText);
    return Count();
}

std::optional<std::string> SStringList::Get(std::uint32_t iIndex) const {
    if (iIndex >= Count())
        return std::nullopt;
    return cItems[iIndex];
}

bool SStringList::SetCurrent(std::uint32_t iIndex) {
    if (iIndex >= Count())
        return false;
    iCurrentIndex = iIndex;
    return true;
}

bool SStringList::Find(const std::string& sText) {
    const auto pFound = std::find(cItems.begin(), cItems.end(), sText);
    return pFound != cItems.end() &&
           SetCurrent(static_cast<std::uint32_t>(pFound - cItems.begin()));
}

bool SStringList::ReadFromStream(TByteStream& cStream) {
    return ReadStreamStringList(cStream, cItems);
}

void SStringList::WriteToStream(TByteStream& cStream) const {
    WriteStreamStringList(cStream, cItems);
}
