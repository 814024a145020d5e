// Bytes handed out and shared, with the edits made to them since kept beside them: an edit
// costs no copy of the whole (a program's bytes run to tens of megabytes and a keystroke is one
// edit), and the edited bytes are made in one pass when they are wanted.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TEditedBytes {
public:
    explicit TEditedBytes(std::shared_ptr<const std::string> pBase);

    std::size_t Size() const { return iSize; }
    // Replaces the iRemoved bytes from iOffset on by sInserted; false, with nothing changed,
    // when the bytes do not reach that far.
    bool Replace(std::size_t iOffset, std::size_t iRemoved, std::string_view sInserted);
    // The runs of the base's and of inserted bytes that the edited bytes are joined from: each
    // edit adds two at most, and runs that meet again (an insertion undone) join into one.
    std::size_t RunCount() const { return cRuns.size(); }
    // The edited bytes, whole.
    std::string Joined() const;

private:
    struct SRun {
        bool bInserted;
        std::size_t iFrom;
        std::size_t iLength;
    };

    std::string_view RunBytes(const SRun& sRun) const;
    // Puts sRun after the runs in cTo, joined to the last one where it goes on from it.
    static void AddRun(std::vector<SRun>& cTo, const SRun& sRun);

    std::shared_ptr<const std::string> pBase;
    std::string sInserted; // every inserted byte, in the order of the edits
    std::vector<SRun> cRuns;
    std::size_t iSize;
};
