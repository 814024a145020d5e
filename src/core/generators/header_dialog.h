// The header dialog without its window: the settings it keeps for the life of the program, the
// texts its controls show, and Apply, which takes the texts, emits the header into the engine
// it was given and writes the header record into the stream it was given. Every other
// generator asks it for the program's safe Z and tool number.
#pragma once

#include "generators/header_generator.h"

#include <string>

class TACheckAndOutput;
class TByteStream;

// The texts of the dialog's controls; the plane is the chosen item's index.
struct SHeaderTexts {
    std::string sProgramNumber;
    std::string sDescription;
    std::string sTool;
    std::string sSpindleSpeed;
    std::string sFeedRate;
    int iPlane = 0;
    std::string sSafeZ;
    std::string sX;
    std::string sY;
    std::string sZ;
    std::string sB;
};

class THeaderDialog {
public:
    // Integers in plain decimal, numbers in the shortest general form.
    SHeaderTexts TextsToShow() const;

    // The main window sets the engine to emit into; the entity manager sets none and the
    // record stream of its Header entity instead. Neither is owned.
    void SetEngine(TACheckAndOutput* pNewEngine) { pEngine = pNewEngine; }
    void SetRecordStream(TByteStream* pStream) { pRecord = pStream; }
    // Rewinds the record and reads it into the settings.
    bool LoadFromRecord(TByteStream& cRecord);

    // Integers that do not convert take their defaults; a number box that does not convert is
    // named in an error box and nothing else happens (the dialog stays open, false). Otherwise
    // the settings are taken, the header emitted into the engine and the record written at the
    // stream's position where they are set, and the dialog is applied (true: it closes).
    bool Apply(const SHeaderTexts& sTexts);
    // Showing the dialog and "Cancel" clear the applied flag.
    void ClearApplied() { bApplied = false; }
    // However the dialog closes, the record stream is dropped.
    void Closed() { pRecord = nullptr; }
    bool Applied() const { return bApplied; }

    bool GenerateHeader(int& iLine, int& iErrorCount) const;

    // What the other generators read from the boxes at the moment they ask: a safe Z text that
    // is not a number gives the applied safe Z, a tool text that is not an integer gives 0.
    double SafeZ(const std::string& sSafeZText) const;
    static int ToolNumber(const std::string& sToolText);

    const SetUpStruct& Settings() const { return sSetUp; }
    // The entity manager names a Header entity by its description.
    const std::string& Description() const { return sSetUp.sDescription; }

private:
    SetUpStruct sSetUp;
    TACheckAndOutput* pEngine = nullptr;
    TByteStream* pRecord = nullptr;
    bool bApplied = false;
    int iErrorCount = 0; // the dialog's own, for headers it emits on Apply
};
