// An owned list of texts with one selected item: the names of a choice, or the code lines of an
// entity. Stored as a counted string list.
#pragma once

#include "util/byte_stream.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SStringList {
public:
    void Clear() { cItems.clear(); }
    // Appends a copy; answers the new count.
    std::uint32_t Add(const std::string& sText);
    std::uint32_t Count() const { return static_cast<std::uint32_t>(cItems.size()); }
    // None when iIndex is not below the count.
    std::optional<std::string> Get(std::uint32_t iIndex) const;

    // The selection is an index only: clearing or reading the items leaves it as it is, so it
    // may point past the end, where the current text is none.
    std::uint32_t CurrentIndex() const { return iCurrentIndex; }
    std::optional<std::string> CurrentText() const { return Get(iCurrentIndex); }
    // False, and the selection unchanged, when iIndex is not below the count.
    bool SetCurrent(std::uint32_t iIndex);
    // Selects the first item equal to sText, byte for byte (case counts); false, and the
    // selection unchanged, when there is none.
    bool Find(const std::string& sText);

    // The items as a counted string list; reading replaces them and answers whether every byte
    // arrived.
    bool ReadFromStream(TByteStream& cStream);
    void WriteToStream(TByteStream& cStream) const;

private:
    std::uint32_t iCurrentIndex = 0;
    std::vector<std::string> cItems;
};
