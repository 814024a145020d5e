/*
 * Copies typed or imported NC lines into the program and wraps engine moves around them. The text
 * goes straight to the output stream, so the engine's own idea of the position is stale afterwards
 * and gets forgotten before each plunge and at the end. Levels gives the number of depth passes
 * and OutputLines turns that into a line total, which CheckSettings and GenerateCode both use to
 * refuse an oversized job. GenerateCode then sets up the machine, runs the passes from the top
 * level down and retracts.
 */
#include "cam/manual_code.h"

#include "cam/cutting_setup.h"
#include "cam/micrometres.h"
#include "cam/settings_check.h"
#include "engine/check_and_output.h"
#include "util/line_source.h"
#include "util/platform.h"
#include "util/record_io.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kApproachGap = 2000; // µm above the level where the plunge starts
// Moves around one repetition of the block at most: two rapids, the plunge, the feed, the
// way up and out.
constexpr std::int64_t kMovesPerLevel = 5;
// Shown by CheckSettings and GenerateCode alike. The figure is typed out here and again in the
// import warning, so both texts have to change together with kMostLines.
constexpr const char* kTooManyLinesText = "more than 1000000 lines required, step down too small";

// An empty line counts as blank too. The cast matters where char is signed: without it, bytes
// above 0x7F would be negative and pass as blanks.
bool IsBlank(const std::string& sLine) {
    return std::all_of(sLine.begin(), sLine.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

bool HoldsControlCharacter(const std::string& sLine) {
    return std::any_of(sLine.begin(), sLine.end(), [](char c) {
        const auto iByte = static_cast<unsigned char>(c);
        return (iByte < ' ' && c != '\t') || iByte == 0x7F;
    });
}

std::vector<std::string> LinesOf(const SStringList& cList) {
    std::vector<std::string> cLines;
    for (std::uint32_t i = 0; i < cList.Count(); ++i)
        cLines.push_back(*cList.Get(i));
    return cLines;
}

} // namespace

// ---- Code import ----

bool ReadManualCodeLines(TSequSource& cSource, SStringList& cLines) {
    std::string sLine;
    bool bEnd = false;
    int iNumber = 0;
    while (!cSource.EndOfData() && !bEnd) {
        cSource.ReadLineInto(sLine, bEnd);
        // Blank lines are counted as well, so the number in the warning is the line's true place
        // in the source.
        ++iNumber;
        if (bEnd || IsBlank(sLine))
            continue;
        if (HoldsControlCharacter(sLine)) {
            // Cut to 40 bytes and masked so that binary data cannot garble the box. A tab, though
            // allowed in code, also shows as a question mark here.
            std::string sShown = sLine.substr(0, 40);
            std::replace_if(
                sShown.begin(), sShown.end(),
                [](char c) { return static_cast<unsigned char>(c) < ' ' || c == 0x7F; }, '?');
            ShowWarning("Line " + std::to_string(iNumber) + " of " + cSource.Name() +
                        " is not NC code: \"" + sShown + "\"");
            return false;
        }
        // Tested only when another non-blank line is at hand, so a source that fills the list to
        // exactly 1000000 lines is still taken whole. Lines that were in cLines before the call
        // count towards the limit.
        if (cLines.Count() >= SCAMManualCode::kMostLines) {
            ShowWarning(cSource.Name() + ": more than 1000000 lines, the rest is not imported");
            return false;
        }
        cLines.Add(sLine);
    }
    return true;
}

bool ImportManualCode(SStringList& cLines) {
    SFileDialog sDialog;
    sDialog.sTitle = "Select file";
    sDialog.sFilter = "NC files (*.nc;*.txt)|*.nc;*.txt|All files (*.*)|*.*";
    std::string sPath;
    if (!Platform().RunOpenDialog(sDialog, sPath))
        return false;
    bool bOpened = false;
    TSequFile cSource(sPath, bOpened);
    // The result of the read is not passed on: the function's answer tells only whether a file was
    // chosen, and the lines taken before a stop stay in the list.
    if (bOpened)
        ReadManualCodeLines(cSource, cLines);
    return true;
}

// ---- The entity ----

SCAMManualCode::SCAMManualCode() {
    SetDefaults();
}

void SCAMManualCode::SetDefaults() {
    StreamVersion = 1;
    EntityName = "Blank Manual Code";
    SetSharedDefaults();
    cCodeLines.Clear();
    bAddDownStep = false;
    bAddMovesToStart = false;
    dXStart = 0.0;
    dYStart = 0.0;
}

// The order of the fields is the record layout and has to match the version 1 branch of
// ReadFromStream.
bool SCAMManualCode::WriteToStream(TByteStream& cStream) {
    WriteInt32(cStream, StreamVersion);
    WriteStreamString(cStream, EntityName);
    for (const double dValue : {dStepDown, dCutterDiameter, dZTraverse, dMaterialZ, dFinalZ})
        WriteDouble(cStream, dValue);
    for (const std::int32_t iValue : {iToolNumber, iSpindleSpeed, iDownFeed, iAcrossFeed})
        WriteInt32(cStream, iValue);
    cCodeLines.WriteToStream(cStream);
    WriteFlag(cStream, bAddDownStep);
    WriteFlag(cStream, bAddMovesToStart);
    WriteDouble(cStream, dXStart);
    WriteDouble(cStream, dYStart);
    return true;
}

bool SCAMManualCode::ReadFromStream(TByteStream& cStream) {
    std::int32_t iVersion = 0;
    if (!ReadRecordVersion(cStream, {1, 2}, kClass, iVersion))
        return false;
    // Read into a local because SetDefaults in the version 2 branch overwrites EntityName; it is
    // put back after both branches.
    std::string sName = EntityName;
    ReadKeptString(cStream, sName);
    // Reads into a fresh list and moves it over only when it is complete, so a broken list cannot
    // leave cCodeLines half filled.
    const auto ReadKeptLines = [&] {
        SStringList cRead;
        if (cRead.ReadFromStream(cStream))
            cCodeLines = std::move(cRead);
    };
    if (iVersion == 2) {
        // The short layout keeps nothing but the label and the lines.
        SStringList cKept = cCodeLines;
        // This clears the code lines, hence the copy taken before it and restored after it, which
        // ReadKeptLines falls back on.
        SetDefaults();
        cCodeLines = std::move(cKept);
        ReadKeptLines();
    } else {
        for (double* pValue : {&dStepDown, &dCutterDiameter, &dZTraverse, &dMaterialZ, &dFinalZ})
            ReadDouble(cStream, *pValue);
        for (std::int32_t* pValue : {&iToolNumber, &iSpindleSpeed, &iDownFeed, &iAcrossFeed})
            ReadInt32(cStream, *pValue);
        ReadKeptLines();
        ReadFlag(cStream, bAddDownStep);
        ReadFlag(cStream, bAddMovesToStart);
        ReadDouble(cStream, dXStart);
        ReadDouble(cStream, dYStart);
    }
    EntityName = sName;
    // Whichever layout was read, the entity is version 1 from here on, because that is the layout
    // WriteToStream produces.
    StreamVersion = 1;
    SettingsOK = false;
    return true;
}

// The number of passes, or -1 when the step can never reach the final depth. Works in whole
// micrometres, as GenerateCode does, so the count agrees with the levels it steps through.
std::int64_t SCAMManualCode::Levels() const {
    if (!bAddDownStep)
        return 1;
    const std::int64_t iMaterial = MmToMicrometres(dMaterialZ);
    const std::int64_t iFinal = MmToMicrometres(dFinalZ);
    const std::int64_t iStep = MmToMicrometres(dStepDown);
    if (iMaterial <= iFinal)
        return 1;
    // A step that rounds to no micrometre, or goes up, never reaches the final depth.
    if (iStep <= 0)
        return -1;
    // Division rounded up, so a shorter last step gets its own pass: from 0 to -5 mm by 2 mm is
    // (5000 + 1999) / 2000 = 3.
    return (iMaterial - iFinal + iStep - 1) / iStep;
}

std::int64_t SCAMManualCode::OutputLines() const {
    const std::int64_t iLevels = Levels();
    if (iLevels < 0)
        return -1;
    std::int64_t iCode = 0;
    for (std::uint32_t i = 0; i < cCodeLines.Count(); ++i)
        iCode += IsBlank(*cCodeLines.Get(i)) ? 0 : 1;
    const std::int64_t iPerLevel = iCode + kMovesPerLevel;
    // Dividing the limit avoids multiplying two large numbers, and iPerLevel is at least 5, so it
    // is never zero. With 10 code lines a level takes 15, and up to 66666 levels pass.
    return iLevels > kMostLines / iPerLevel ? -1 : iLevels * iPerLevel;
}

bool SCAMManualCode::CheckSettings(int& iErrorCount, int& iWarningCount, bool bShow) {
    TSettingsCheck cCheck(kClass, iErrorCount, iWarningCount, bShow);
    cCheck.CutterDiameter(dCutterDiameter);
    if (bAddDownStep) {
        // Negated rather than written as a less-than, so that a step down that is not a number
        // fails as well.
        cCheck.Check(!(dStepDown >= 0.001), "Stepdown<0.001 not allowed", ECheckKind::Error);
        cCheck.ToolNumber(iToolNumber);
        cCheck.SpindleSpeed(iSpindleSpeed);
        cCheck.DownFeed(iDownFeed);
        cCheck.AcrossFeed(iAcrossFeed);
        cCheck.Check(!(dMaterialZ >= dFinalZ), "material Z < final cut Z",
                     ECheckKind::FailsUncounted);
    }
    const std::int64_t iLines = OutputLines();
    // With down steps, a step under 0.001 has been reported above, so it does not raise this
    // second error too.
    cCheck.Check(iLines < 0 && dStepDown >= 0.001, kTooManyLinesText, ECheckKind::Error);
    SettingsOK = cCheck.Passed();
    return SettingsOK;
}

bool SCAMManualCode::GenerateCode(TACheckAndOutput& cEngine, int& iLine, int& iErrorCount,
                                  TGLPlot* /*pPlot*/) {
    cEngine.Reporter().Info(iLine, "Start of manually entered code");
    const bool bDone = GenerateCode(&cEngine, iLine, iErrorCount);
    cEngine.Reporter().Info(iLine, "End of manually entered code");
    return bDone;
}

bool SCAMManualCode::GenerateCode(TACheckAndOutput* pEngine, int& iLine, int& iErrorCount) {
    // Tested here as well, whatever SettingsOK says, and before anything is emitted. Past this
    // point Levels cannot be -1.
    if (OutputLines() < 0) {
        ShowWarning(std::string(kClass) + " Settings check: " + kTooManyLinesText);
        return false;
    }
    const int iZTraverse = MmToMicrometres(dZTraverse);
    const int iZMaterial = MmToMicrometres(dMaterialZ);
    const int iZFinal = MmToMicrometres(dFinalZ);
    const int iStepDown = MmToMicrometres(dStepDown);
    const int iXStart = MmToMicrometres(dXStart);
    const int iYStart = MmToMicrometres(dYStart);
    const int iBlank = pEngine ? pEngine->BlankValue() : 0;
    int iB = iBlank;

    if (pEngine) {
        NCStateStruct sTarget = CuttingState(*pEngine, iToolNumber, iSpindleSpeed);
        sTarget.iFeedRate = iAcrossFeed;
        pEngine->SetNCState(sTarget, iZTraverse, iLine, iErrorCount);
        const NCStateStruct& sState = pEngine->NCState();
        iB = sState.cPosition[kAxisB] == kUnset ? iBlank : sState.cPosition[kAxisB];
        const int iZ = sState.cPosition[kAxisZ];
        // A tool known to be below the Z traverse first goes up in Z alone, before the approach
        // moves it sideways.
        if (bAddDownStep && iZ != kUnset && iZ < iZTraverse)
            pEngine->AddRapid(iBlank, iBlank, iZTraverse, iB, iLine, iErrorCount);
    }

    // Without the down steps the block is written once, whatever the step down says.
    const std::int64_t iLevels = Levels();
    // Held in 64 bits so that taking off a step close to the int limits cannot overflow.
    std::int64_t iLevel = bAddDownStep ? iZMaterial : iZFinal;
    bool bFirst = true;
    for (std::int64_t iPass = 0; iPass < iLevels; ++iPass) {
        // The maximum shortens the last step: from 0 to -5000 by 2000 the levels are -2000, -4000
        // and -5000.
        iLevel = std::max<std::int64_t>(iLevel - iStepDown, iZFinal);
        if (!pEngine)
            continue;
        const int iH = static_cast<int>(iLevel);
        if (bAddDownStep) {
            pEngine->ForgetPosition();
            if (bFirst || bAddMovesToStart) {
                pEngine->AddRapid(iXStart, iYStart, iZTraverse, iB, iLine, iErrorCount);
                // Far-off levels from a record must not wrap round past the int range.
                const int iGapZ = static_cast<int>(std::min<std::int64_t>(
                    iLevel + iStepDown + kApproachGap, std::numeric_limits<int>::max()));
                // Adding the step back gives the previous level, so the rapid stops 2 mm above
                // material already cut. With material at 0 and a 2 mm step, the first level of
                // -2000 is approached at +2000 and the second, -4000, at 0.
                pEngine->AddRapid(iXStart, iYStart, iGapZ, iB, iLine, iErrorCount);
                bFirst = false;
            }
            pEngine->AddLinear(iXStart, iYStart, iH, iB, iDownFeed, iLine, iErrorCount);
            // The plunge leaves the down feed in force and the copied lines may carry no F word,
            // so the across feed is set before them.
            if (iAcrossFeed != iDownFeed) {
                pEngine->NewLine(iLine);
                pEngine->AddFeedRate(iAcrossFeed, iLine);
                pEngine->EndLine(iLine);
            }
        }
        // The engine does not see these lines, so iLine is advanced by hand for each one written.
        // Without an output stream they are neither written nor counted.
        if (TByteStream* pOutput = pEngine->GetOutputStream()) {
            for (const std::string& sCode : LinesOf(cCodeLines)) {
                if (sCode.empty())
                    continue;
                const std::string sWritten = sCode + "\r\n";
                pOutput->WriteBuffer(sWritten.data(), static_cast<std::int64_t>(sWritten.size()));
                ++iLine;
            }
        }
        if (bAddMovesToStart) {
            // Feeds up to the material surface first, so that the rapid starts outside the cut.
            pEngine->AddLinear(iBlank, iBlank, iZMaterial, iB, iAcrossFeed, iLine, iErrorCount);
            pEngine->AddRapid(iBlank, iBlank, iZTraverse, iB, iLine, iErrorCount);
        }
    }
    // With the moves to start the tool has gone up to the Z traverse already.
    if (pEngine && !bAddMovesToStart) {
        // Up in Z alone, out of the cut where the code left the tool: its height is unknown, so
        // the Z word is written even where the engine last saw the tool at the Z traverse.
        // Only then is the whole position unknown, so the next move writes all its axes.
        SEngineSnapshot sSnapshot = pEngine->TakeSnapshot();
        sSnapshot.sState.cPosition[kAxisZ] = kUnset;
        pEngine->RestoreSnapshot(sSnapshot);
        pEngine->AddRapid(iBlank, iBlank, iZTraverse, iBlank, iLine, iErrorCount);
    }
    if (pEngine)
        pEngine->ForgetPosition();
    return true;
}
