// Manually entered code: NC lines typed or imported by the user, written into the program as
// they stand, unchecked. Around them the entity can set up the machine, repeat the block once
// per depth level (each time plunging at a start point first) and retract.
//
// Record (version 1), after the version and the label: step down, cutter diameter, Z traverse,
// material Z, final Z (doubles), tool number, spindle speed, down feed, across feed (int32), the
// code lines (counted string list), add down step, add moves to start (flags), X start, Y start
// (doubles).
//
// Versions read:
//   1  as written
//   2  a short layout: the label, an int32 line count and that many counted strings; every
//      other field takes its default
#pragma once

#include "cam/cam_entity.h"
#include "util/string_list.h"

#include <cstdint>
#include <string>

class TSequSource;

// ---- Code import ----

// Every line of the text that is not empty after trimming, appended to cLines as it stands.
// A line holding a control character other than a tab (a binary file) ends the import with a
// box naming its number and text; the lines before it are kept. Answers whether the whole text
// was taken.
bool ReadManualCodeLines(TSequSource& cSource, SStringList& cLines);
// Asks for the file ("Select file") and appends its lines; false when no file was chosen.
bool ImportManualCode(SStringList& cLines);

// ---- The entity ----

class SCAMManualCode : public SCAMEntityVC {
public:
    static constexpr int kTypeCode = 12; // in kCAMEntityTypes
    static constexpr const char* kClass = kCAMEntityTypes[kTypeCode].pClass;
    // A job that would write more lines than this is refused: a step down far smaller than the
    // depth would make a program no controller takes.
    static constexpr std::int64_t kMostLines = 1000000;

    SCAMManualCode();

    // ---- Record ----

    bool WriteToStream(TByteStream& cStream) override;
    // A line list that does not arrive whole keeps the lines it had.
    bool ReadFromStream(TByteStream& cStream) override;

    // ---- Settings ----

    void SetDefaults() override;
    // Cutter diameter always; with "Add down step" also step down, tool number, spindle speed,
    // down and across feed, material above final Z; then the number of lines written.
    bool CheckSettings(int& iErrorCount, int& iWarningCount, bool bShow) override;

    // ---- Generation ----

    // As the dialog generates: the code between the information messages "Start of manually
    // entered code" and "End of manually entered code".
    bool GenerateCode(TACheckAndOutput& cEngine, int& iLine, int& iErrorCount,
                      TGLPlot* pPlot) override;
    // The lines once, or once per depth level with "Add down step"; then up to the Z traverse
    // in Z alone, and the position forgotten, since the lines moved the tool where the engine
    // cannot follow. Without an engine nothing is written. False, with nothing written, for
    // a job of more than kMostLines lines (the reason shown in a box).
    bool GenerateCode(TACheckAndOutput* pEngine, int& iLine, int& iErrorCount);

    // The lines the job writes, set-up and retract aside; none when too many to count.
    std::int64_t OutputLines() const;

    SStringList cCodeLines;
    bool bAddDownStep = false;
    bool bAddMovesToStart = false;
    double dXStart = 0.0;
    double dYStart = 0.0;

private:
    std::int64_t Levels() const;
};
