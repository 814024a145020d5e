// What the generator targets share: an engine that emits into memory and reports through a
// checked message list.
#pragma once

#include "fuzz_support.h"

#include "engine/check_and_output.h"
#include "engine/controller_rules.h"
#include "util/byte_stream.h"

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
