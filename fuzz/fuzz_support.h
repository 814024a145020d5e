// What every fuzz target shares: a platform layer that shows nothing, a message list that keeps
// nothing, a reader of the option bytes at the front of an input, and the bytes as a text file.
#pragma once

#include "util/byte_stream.h"
#include "util/line_source.h"
#include "util/message_list.h"
#include "util/platform.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// A property that must hold whatever the input. A failure aborts, so that libFuzzer keeps the
// input as a crash.
#define FUZZ_EXPECT(condition)                                                                     \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: expected %s\n", __FILE__, __LINE__, #condition);          \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// Boxes are answered, not printed, so a run spends its time in the readers. OK/Cancel boxes
// answer Cancel when asked to, to reach the callers' cancel paths as well.
class TSilentPlatform : public TPlatform {
public:
    EMsgAnswer ShowMessage(EMsgKind, EMsgButtons eButtons, const std::string&,
                           const std::string&) override {
        switch (eButtons) {
        case EMsgButtons::Ok:
            return EMsgAnswer::Ok;
        case EMsgButtons::OkCancel:
            return bCancel ? EMsgAnswer::Cancel : EMsgAnswer::Ok;
        default:
            return bCancel ? EMsgAnswer::No : EMsgAnswer::Yes;
        }
    }
    bool RunOpenDialog(const SFileDialog&, std::string&) override { return false; }
    bool RunSaveDialog(const SFileDialog&, std::string&) override { return false; }
    void Beep() override {}
    void ProcessEvents() override {}
    std::string DateTimeText() override { return "20/12/2026 12:00:00"; }

    bool bCancel = false;
};

// Installs one silent platform for the life of the fuzzing process.
inline TSilentPlatform& InstallSilentPlatform() {
    static TSilentPlatform cPlatform;
    SetPlatform(&cPlatform);
    return cPlatform;
}

// Counts the lines and checks that each carries one of the three level prefixes.
class TCheckedMessageList : public TMessageList {
public:
    void Clear() override { iLines = 0; }
    void Add(const std::string& sLine) override {
        const std::string_view sText(sLine);
        FUZZ_EXPECT(sText.starts_with("   Error in line ") ||
                    sText.starts_with("Warning for line ") ||
                    sText.starts_with(" Info about line "));
        ++iLines;
    }
    int Count() const override { return iLines; }
    std::string Line(int) const override { return {}; }

private:
    int iLines = 0;
};

// Option bytes first, then the payload; a short input gives zero options.
class TFuzzInput {
public:
    TFuzzInput(const std::uint8_t* pData, std::size_t iSize) : p(pData), iLeft(iSize) {}

    std::uint8_t Byte() {
        if (iLeft == 0)
            return 0;
        --iLeft;
        return *p++;
    }
    std::uint32_t Uint32() {
        std::uint32_t iValue = 0;
        for (int i = 0; i < 4; ++i)
            iValue |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return iValue;
    }
    // Up to iCount bytes of what is left.
    std::string_view Take(std::size_t iCount) {
        const std::size_t iTaken = iCount < iLeft ? iCount : iLeft;
        const std::string_view sBytes(reinterpret_cast<const char*>(p), iTaken);
        p += iTaken;
        iLeft -= iTaken;
        return sBytes;
    }
    std::string_view Rest() { return Take(iLeft); }

private:
    const std::uint8_t* p;
    std::size_t iLeft;
};

// The bytes as a text file, for the readers that take one line by line.
struct SFuzzTextFile {
    SFuzzTextFile(std::string_view sData, const std::string& sName)
        : cText(sData), cSource(cText, sName, bOk) {}

    TMemoryStream cText;
    bool bOk = false;
    TSequStream cSource;
};

// Every line end closes at most one line; a last line without one is one more.
inline std::size_t LineBreaks(std::string_view sData) {
    return static_cast<std::size_t>(
        std::count_if(sData.begin(), sData.end(), [](char c) { return c == '\n' || c == '\r'; }));
}
