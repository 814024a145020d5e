// The engrave dialog without its window: the line shown and its number box, the texts of the
// line's controls and their storing into the line, the line commands, and the file commands of
// the settings file (.ncg) with the save prompt. The window maps controls onto it; the flow of
// new, edit and generate for the entity manager is the entity dialog protocol's.
#pragma once

#include "generators/engraving.h"
#include "util/platform.h"

#include <string>

// The texts of a line's controls; the justification is the chosen item's index.
struct SEngraveTexts {
    std::string sText;
    std::string sXRef;
    std::string sYRef;
    std::string sBRef;
    int iJustification = kJustifyLeft;
    std::string sAngle;
    std::string sSize;
    std::string sZCutting;
    std::string sZTraverse;
    std::string sSpindleSpeed;
    std::string sTool;
};

inline constexpr const char* kEngraveUntitled = "Untitled";

class TEngraveDialog {
public:
    // Works on the engraving it is given, which outlives it.
    explicit TEngraveDialog(TCAMEngraving& cEngraving);
    // Works on another engraving from now on, its last line shown.
    void SetEngraving(TCAMEngraving& cEngraving);
    TCAMEngraving& Engraving() const { return *pLines; }

    // ---- The line shown ----

    // The number box's text: "0" until there are lines.
    const std::string& NumberText() const { return sNumberShown; }
    int ShownNumber() const;
    // "Details of Line" is enabled only for a number within 1..count.
    bool DetailsEnabled() const { return pLines->HasLine(ShownNumber()); }
    // The shown line, or the defaults line: reals fixed with 3 decimals, integers in decimal.
    SEngraveTexts TextsToShow() const;
    // The texts into the shown line while the details are enabled; the modified flag is set
    // when a value changes. An empty box gives 0; a text that is not a number shows
    // "'<text>' is not a valid ..." and leaves the line as it was (false: the command stops).
    bool StoreLine(const SEngraveTexts& sTexts);
    // The box's text made a number within the lines: not a whole number gives the one last
    // shown, above the count the count, 0 or less 1 when there are lines and 0 when there are
    // none.
    void Normalise(const std::string& sTyped);

    // ---- Line commands (the texts stored first) ----

    // The up-down control: one up (+1) or down (-1).
    bool StepNumber(int iStep, const SEngraveTexts& sTexts);
    void AddNewLine();
    // Asks "Are you sure you want to delete line number <n>" first.
    void DeleteShownLine();
    void SwapWithPrevious();
    void SwapWithNext();

    // ---- File commands ----

    // When modified, "Save changes to Engrave settings?" with Yes, No and Cancel; Yes saves.
    // False when the user cancels, or the save he asked for failed: the command that asked
    // stops.
    bool SavePrompt();
    bool NewFile();
    // The open dialog, then ReadFile; false when cancelled.
    bool OpenFile();
    // Reads a settings file; one that cannot be read leaves the lines it read whole, and one
    // default line when none. The file becomes the current one either way (false when it was
    // not read whole).
    bool ReadFile(const std::string& sPath);
    // "&Save ...": as "Save &As ..." while "Untitled". A file that cannot be written is named
    // in a box and keeps the modified flag (false).
    bool SaveFile();
    // The save dialog proposing the current name; ".ncg" added to a name without extension.
    bool SaveFileAs();

    const std::string& FileName() const { return sFileName; }
    // "Varnet Engraver - <file name without its folder>".
    std::string Caption() const;

private:
    bool WriteFile(const std::string& sPath);
    // The number box shows iNumber; the line is shown anew.
    void SetNumber(int iNumber) { Normalise(std::to_string(iNumber)); }

    TCAMEngraving* pLines;
    std::string sNumberShown = "0";
    std::string sFileName = kEngraveUntitled;
    SFileDialog sOpenDialog;
    SFileDialog sSaveDialog;
};
