// What the generator targets share: an engine that emits into memory and reports through a
// checked message list, and the bound on lines that a text import can read.
#pragma once

#include "fuzz_support.h"

#include "engine/check_and_output.h"
#include "engine/controller_rules.h"
#include "util/byte_stream.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

// Code generated through cEngine goes into cOutput; its messages must carry a level prefix.
struct SFuzzOutput {
    explicit SFuzzOutput(bool bMarkCentury)
        : cEngine(&cMessages, nullptr, bMarkCentury ? kMarkCentury : kMeldas) {
        cEngine.BeginOutput(true, false, false, true, cEngine.BlankValue(), &cOutput);
    }

    TCheckedMessageList cMessages;
    TMemoryStream cOutput;
    TACheckAndOutput cEngine;
};

// Every line end closes at most one line; a last line without one is one more.
inline std::size_t LineBreaks(std::string_view sData) {
    return static_cast<std::size_t>(
        std::count_if(sData.begin(), sData.end(), [](char c) { return c == '\n' || c == '\r'; }));
}
