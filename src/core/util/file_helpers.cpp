/*
 * Builds file names and opens files, alone or through a dialog. The save path runs from the dialog
 * to a new stream that carries a backup step, and that step runs only when the stream is
 * committed, not when it is created. The backup step asks the optional record for a free name and
 * then enters the name it used, so the order of commits in a run decides which names are still
 * free. Paths are matched by their resolved form, while messages and renames use the spelling the
 * caller gave.
 */
#include "file_helpers.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

// Without a separator the name starts at 0. A path ending in a separator gives its own length,
// which substr accepts, so the file name is then empty.
std::size_t FileNameStart(const std::string& sPath) {
    const std::size_t iSeparator = sPath.find_last_of("/\\");
    return iSeparator == std::string::npos ? 0 : iSeparator + 1;
}

void FillDialog(SFileDialog& sDialog, const std::string& sTitle, const std::string& sFilter,
                const std::string& sDefaultExt, const std::string& sDefaultName) {
    const auto SetIfGiven = [](std::string& sSetting, const std::string& sValue) {
        if (!sValue.empty())
            sSetting = sValue;
    };
    SetIfGiven(sDialog.sTitle, sTitle);
    SetIfGiven(sDialog.sFilter, sFilter);
    SetIfGiven(sDialog.sDefaultExt, sDefaultExt);
    SetIfGiven(sDialog.sFileName, sDefaultName);
    // Cleared on every call, unlike the settings above, so a folder left in the reused dialog
    // settings does not carry over.
    sDialog.sInitialDir.clear();
}

bool AskFileName(bool bSave, std::string& sName, SFileDialog& sDialog, const std::string& sTitle,
                 const std::string& sFilter, const std::string& sDefaultExt,
                 const std::string& sDefaultName) {
    // Set before the dialog runs, so a cancel leaves the default name here.
    sName = sDefaultName;
    FillDialog(sDialog, sTitle, sFilter, sDefaultExt, sDefaultName);
    // A separate string keeps whatever a cancelled dialog writes away from sName and from the
    // remembered settings.
    std::string sChosen;
    const bool bOk = bSave ? Platform().RunSaveDialog(sDialog, sChosen)
                           : Platform().RunOpenDialog(sDialog, sChosen);
    if (bOk) {
        sName = sChosen;
        sDialog.sFileName = sChosen; // proposed again next time, as a dialog remembers it
    }
    return bOk;
}

} // namespace

// File system errors do not throw here but give a less resolved answer: the text as given when it
// cannot be made absolute, or the absolute path when its links cannot be resolved.
std::string ComparablePath(const std::string& sPath) {
    std::error_code cError;
    // A relative name of which nothing exists would stay relative: made absolute first, "p" and
    // "./p" give one answer.
    const std::filesystem::path cAbsolute = std::filesystem::absolute(sPath, cError);
    if (cError)
        return sPath;
    const std::filesystem::path cPath = std::filesystem::weakly_canonical(cAbsolute, cError);
    return cError ? cAbsolute.string() : cPath.string();
}

std::string ExtractFileName(const std::string& sPath) {
    return sPath.substr(FileNameStart(sPath));
}

std::string ReplaceFileExtension(const std::string& sPath, const std::string& sExtension) {
    const std::size_t iDot = sPath.find_last_of('.');
    // A dot before the last separator belongs to a folder. In "v1.2/part" the dot is at 2 and the
    // name starts at 5, so nothing is cut and "BAK" gives "v1.2/part.BAK".
    const bool bHasExtension = iDot != std::string::npos && iDot >= FileNameStart(sPath);
    const std::string sStem = bHasExtension ? sPath.substr(0, iDot) : sPath;
    if (sExtension.empty() || sExtension.front() == '.')
        return sStem + sExtension;
    return sStem + "." + sExtension;
}

std::string AddMissingFileExtension(const std::string& sPath, const std::string& sExtension) {
    // Any dot in the last component counts as an extension, even a trailing one, so "part." stays
    // as it is. sExtension is expected without its dot, since one is always put in.
    return ExtractFileName(sPath).find('.') == std::string::npos ? sPath + "." + sExtension : sPath;
}

void TBackupRecord::Keep(const std::string& sPath) {
    // Tested first so that two spellings of one file take a single entry.
    if (!Keeps(sPath))
        cKept.push_back(ComparablePath(sPath));
}

bool TBackupRecord::Keeps(const std::string& sPath) const {
    return std::ranges::find(cKept, ComparablePath(sPath)) != cKept.end();
}

std::string TBackupRecord::BackupNameOf(const std::string& sPath) const {
    std::string sBackup = ReplaceFileExtension(sPath, "BAK");
    // The first choice is tested before number 0 is used. With "a.BAK" and "a.dxf.BAK" both kept,
    // "a.dxf" goes through number 0 and ends at number 1, "a.dxf.1.BAK". The loop ends because the
    // record is finite and each number gives a new name.
    for (int iNumber = 0; Keeps(sBackup); ++iNumber)
        sBackup = sPath + (iNumber == 0 ? "" : "." + std::to_string(iNumber)) + ".BAK";
    return sBackup;
}

// The stream holds pRecord as a plain pointer until it is committed, so the record must live at
// least that long.
std::unique_ptr<TFileStream> CreateFileWithBackup(const std::string& sPath, bool bWarn,
                                                  TBackupRecord* pRecord, FBackupMade fnMade) {
    std::unique_ptr<TFileStream> pStream = TFileStream::CreateForWriting(sPath);
    if (!pStream) {
        ShowErrorBox("Could not open file " + sPath);
        return nullptr;
    }
    // Named as it is made, so that it keeps clear of the backups the run made meanwhile.
    // Failures are not reported: the rename onto sPath decides the outcome.
    pStream->SetBeforeCommit([sPath, bWarn, pRecord, fnMade = std::move(fnMade)] {
        const std::string sBackup =
            pRecord ? pRecord->BackupNameOf(sPath) : ReplaceFileExtension(sPath, "BAK");
        // With an error code, a missing sPath answers false instead of throwing, so the first save
        // of a new file leaves at the test below.
        std::error_code cError;
        // Saving under the backup name itself makes no backup; a directory is no file to back
        // up.
        if (sBackup == sPath || !std::filesystem::is_regular_file(sPath, cError))
            return;
        if (bWarn)
            ShowWarning(ExtractFileName(sPath) + " already exists.\nIt will be changed to " +
                        ExtractFileName(sBackup));
        ::unlink(sBackup.c_str());
        std::rename(sPath.c_str(), sBackup.c_str());
        // Later backups in the run then avoid this name: once "a.dxf" has taken "a.BAK", a backup
        // of "a.plt" becomes "a.plt.BAK".
        if (pRecord)
            pRecord->Keep(sBackup);
        if (fnMade)
            fnMade(sBackup);
    });
    return pStream;
}

// bComplain silences only the box for a missing file; a file that exists but does not open is
// reported either way. An error during the existence test counts as missing.
std::unique_ptr<TFileStream> OpenFileForReading(const std::string& sPath, bool bComplain) {
    std::error_code cError;
    if (!std::filesystem::exists(sPath, cError)) {
        if (bComplain)
            ShowErrorBox(ExtractFileName(sPath) + " does not exists.");
        return nullptr;
    }
    std::unique_ptr<TFileStream> pStream = TFileStream::OpenForReading(sPath);
    if (!pStream)
        ShowErrorBox("Could not open file " + sPath);
    return pStream;
}

bool AskOpenFileName(std::string& sName, SFileDialog& sDialog, const std::string& sTitle,
                     const std::string& sFilter, const std::string& sDefaultExt,
                     const std::string& sDefaultName) {
    return AskFileName(false, sName, sDialog, sTitle, sFilter, sDefaultExt, sDefaultName);
}

bool AskSaveFileName(std::string& sName, SFileDialog& sDialog, const std::string& sTitle,
                     const std::string& sFilter, const std::string& sDefaultExt,
                     const std::string& sDefaultName) {
    return AskFileName(true, sName, sDialog, sTitle, sFilter, sDefaultExt, sDefaultName);
}

std::unique_ptr<TFileStream> SaveFileByDialog(std::string& sName, SFileDialog& sDialog,
                                              const std::string& sTitle, const std::string& sFilter,
                                              const std::string& sDefaultExt,
                                              const std::string& sDefaultName) {
    // A cancel returns none without a box, just as a failed creation returns none after one. After
    // a failure sName holds the chosen path, not the default.
    if (!AskSaveFileName(sName, sDialog, sTitle, sFilter, sDefaultExt, sDefaultName))
        return nullptr;
    return CreateFileWithBackup(sName, false);
}

std::unique_ptr<TFileStream> OpenFileByDialog(std::string& sName, SFileDialog& sDialog,
                                              const std::string& sTitle, const std::string& sFilter,
                                              const std::string& sDefaultExt,
                                              const std::string& sDefaultName, bool bComplain) {
    if (!AskOpenFileName(sName, sDialog, sTitle, sFilter, sDefaultExt, sDefaultName))
        return nullptr;
    return OpenFileForReading(sName, bComplain);
}
