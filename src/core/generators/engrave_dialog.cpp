#include "generators/engrave_dialog.h"

#include "util/file_helpers.h"
#include "util/numeric_text.h"

#include <algorithm>
#include <memory>

namespace {

constexpr const char* kNoFile = "";

std::string Real(double dValue) {
    return PadFloat(dValue, 0, false, EFloatFormat::Fixed, 7, 3);
}

// An empty box gives 0; false after the conversion box for any other text that is no number.
bool TakeReal(const std::string& sText, double& dValue) {
    if (sText.empty()) {
        dValue = 0;
        return true;
    }
    if (TryTextToDouble(sText, dValue))
        return true;
    ShowErrorBox("'" + sText + "' is not a valid floating point value");
    return false;
}

bool TakeWhole(const std::string& sText, std::int32_t& iValue) {
    int iRead = 0;
    if (!sText.empty() && !TryTextToInt(sText, iRead)) {
        ShowErrorBox("'" + sText + "' is not a valid integer value");
        return false;
    }
    iValue = iRead;
    return true;
}

} // namespace

TEngraveDialog::TEngraveDialog(TCAMEngraving& cEngraving) : pLines(&cEngraving) {
    sOpenDialog.sFilter = kEngraveFilter;
    sSaveDialog.sFilter = kEngraveFilter;
}

void TEngraveDialog::SetEngraving(TCAMEngraving& cEngraving) {
    if (pLines == &cEngraving)
        return;
    pLines = &cEngraving;
    SetNumber(pLines->Count());
}

// ---- The line shown ----

int TEngraveDialog::ShownNumber() const {
    int iNumber = 0;
    return TryTextToInt(sNumberShown, iNumber) ? iNumber : 0;
}

SEngraveTexts TEngraveDialog::TextsToShow() const {
    const EngraveLine& sLine = pLines->LineOrDefaults(ShownNumber());
    return {sLine.Text,
            Real(sLine.XRef),
            Real(sLine.YRef),
            Real(sLine.BRef),
            sLine.Justification,
            Real(sLine.Angle),
            Real(sLine.Size),
            Real(sLine.ZCutting),
            Real(sLine.ZTraverse),
            std::to_string(sLine.SpindleSpeed),
            std::to_string(sLine.Tool)};
}

bool TEngraveDialog::StoreLine(const SEngraveTexts& sTexts) {
    if (!DetailsEnabled())
        return true;
    EngraveLine& sLine = pLines->Line(ShownNumber());
    EngraveLine sNew = sLine;
    sNew.Text = sTexts.sText.substr(0, kLongestEngraveText);
    sNew.Justification =
        sTexts.iJustification >= kJustifyLeft && sTexts.iJustification <= kJustifyCentred
            ? sTexts.iJustification
            : kJustifyLeft;
    const bool bTaken =
        TakeReal(sTexts.sXRef, sNew.XRef) && TakeReal(sTexts.sYRef, sNew.YRef) &&
        TakeReal(sTexts.sBRef, sNew.BRef) && TakeReal(sTexts.sAngle, sNew.Angle) &&
        TakeReal(sTexts.sSize, sNew.Size) && TakeReal(sTexts.sZCutting, sNew.ZCutting) &&
        TakeReal(sTexts.sZTraverse, sNew.ZTraverse) &&
        TakeWhole(sTexts.sSpindleSpeed, sNew.SpindleSpeed) && TakeWhole(sTexts.sTool, sNew.Tool);
    if (!bTaken)
        return false;
    if (sNew != sLine) {
        sLine = sNew;
        pLines->bModified = true;
    }
    return true;
}

void TEngraveDialog::Normalise(const std::string& sTyped) {
    int iNumber = 0;
    if (!TryTextToInt(sTyped, iNumber))
        iNumber = ShownNumber();
    if (iNumber > pLines->Count())
        iNumber = pLines->Count();
    if (iNumber <= 0)
        iNumber = pLines->Count() > 0 ? 1 : 0;
    sNumberShown = std::to_string(iNumber);
}

// ---- Line commands ----

bool TEngraveDialog::StepNumber(int iStep, const SEngraveTexts& sTexts) {
    if (!StoreLine(sTexts))
        return false;
    SetNumber(ShownNumber() + iStep);
    return true;
}

void TEngraveDialog::AddNewLine() {
    if (pLines->AddLine())
        SetNumber(pLines->Count());
}

void TEngraveDialog::DeleteShownLine() {
    const int iNumber = ShownNumber();
    if (!pLines->HasLine(iNumber))
        return;
    if (Platform().ShowMessage(EMsgKind::Confirmation, EMsgButtons::YesNo, "Confirmation",
                               "Are you sure you want to delete line number " +
                                   std::to_string(iNumber)) != EMsgAnswer::Yes)
        return;
    pLines->DeleteLine(iNumber);
    SetNumber(std::min(iNumber, pLines->Count()));
}

void TEngraveDialog::SwapWithPrevious() {
    const int iNumber = ShownNumber();
    if (iNumber <= 1 || !pLines->HasLine(iNumber))
        return;
    pLines->SwapLines(iNumber, iNumber - 1);
    SetNumber(iNumber - 1);
}

void TEngraveDialog::SwapWithNext() {
    const int iNumber = ShownNumber();
    if (iNumber < 1 || iNumber >= pLines->Count())
        return;
    pLines->SwapLines(iNumber, iNumber + 1);
    SetNumber(iNumber + 1);
}

// ---- File commands ----

bool TEngraveDialog::SavePrompt() {
    if (!pLines->bModified)
        return true;
    switch (Platform().ShowMessage(EMsgKind::Confirmation, EMsgButtons::YesNoCancel, "Confirmation",
                                   "Save changes to Engrave settings?")) {
    case EMsgAnswer::Yes:
        return SaveFile();
    case EMsgAnswer::No:
        return true;
    default:
        return false;
    }
}

bool TEngraveDialog::NewFile() {
    if (!SavePrompt())
        return false;
    pLines->RemoveAllLines();
    pLines->bModified = false;
    sFileName = kEngraveUntitled;
    SetNumber(0);
    return true;
}

bool TEngraveDialog::OpenFile() {
    if (!SavePrompt())
        return false;
    std::string sChosen;
    if (!AskOpenFileName(sChosen, sOpenDialog, {}, kEngraveFilter, "ncg",
                         sFileName == kEngraveUntitled ? kNoFile : sFileName))
        return false;
    ReadFile(sChosen);
    return true;
}

bool TEngraveDialog::ReadFile(const std::string& sPath) {
    const std::unique_ptr<TFileStream> pFile = OpenFileForReading(sPath, true);
    const EEngraveRead eRead = pFile ? pLines->ReadLines(*pFile, false) : EEngraveRead::Damaged;
    if (!pFile)
        pLines->RemoveAllLines();
    if (pLines->Count() == 0)
        pLines->AddLine();
    pLines->bModified = false;
    sFileName = sPath;
    SetNumber(pLines->Count());
    return eRead == EEngraveRead::Whole;
}

bool TEngraveDialog::SaveFile() {
    if (sFileName == kEngraveUntitled)
        return SaveFileAs();
    return WriteFile(sFileName);
}

bool TEngraveDialog::SaveFileAs() {
    std::string sChosen;
    if (!AskSaveFileName(sChosen, sSaveDialog, {}, kEngraveFilter, "ncg", sFileName))
        return false;
    sChosen = AddMissingFileExtension(sChosen, "ncg");
    if (!WriteFile(sChosen))
        return false;
    sFileName = sChosen;
    return true;
}

bool TEngraveDialog::WriteFile(const std::string& sPath) {
    const std::unique_ptr<TFileStream> pFile = CreateFileWithBackup(sPath, false);
    if (pFile) {
        try {
            pLines->WriteLines(*pFile, false);
            if (pFile->Commit()) {
                pLines->bModified = false;
                return true;
            }
        } catch (const EStreamError&) {
        }
        ShowErrorBox("Could not write file " + sPath + "; the engrave settings are not saved");
    }
    return false;
}

std::string TEngraveDialog::Caption() const {
    return "Varnet Engraver - " + ExtractFileName(sFileName);
}
