// File names and the opening of files: the backup rule every writer of a settings, list, plot,
// DXF or converted-program file follows, opening for reading with the usual complaints, and
// the open and save dialogs that lead to them. Problems are shown in boxes at once; the
// functions answer with a stream (owned by the caller) or none.
#pragma once

#include "util/byte_stream.h"
#include "util/platform.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The path made absolute, with the links of its existing folders resolved: two names of one
// file give the same answer, whether or not the file exists yet.
std::string ComparablePath(const std::string& sPath);

// The last path component; both '/' and '\' separate components.
std::string ExtractFileName(const std::string& sPath);

// The path with the extension of its last component (from that component's last dot)
// replaced by sExtension, a dot put in front when it has none; a path without an extension
// gains one, and an empty sExtension removes it.
std::string ReplaceFileExtension(const std::string& sPath, const std::string& sExtension);
// The path with "." and sExtension appended when its last component has no extension.
std::string AddMissingFileExtension(const std::string& sPath, const std::string& sExtension);

// The backups of one batch run. A backup never destroys a file: NAME.BAK is the first choice,
// and where it would replace a file the record keeps (the run's inputs and outputs, and every
// backup the run has made) the backup takes the full name instead (NAME.dxf.BAK), then a
// numbered one (NAME.dxf.1.BAK, ...).
class TBackupRecord {
public:
    // No backup of the run may replace sPath.
    void Keep(const std::string& sPath);
    bool Keeps(const std::string& sPath) const;
    // The name a backup of sPath takes now.
    std::string BackupNameOf(const std::string& sPath) const;

private:
    std::vector<std::string> cKept; // absolute, with the links of existing folders resolved
};

// Told the name of a backup as it is made.
using FBackupMade = std::function<void(const std::string& sBackup)>;

// Creates sPath anew for writing. When a file of that name exists as the stream is committed,
// it is kept as a backup: an older backup of the same name is deleted and the existing file
// renamed to it. The backup is NAME.BAK, or the record's choice then, which the record keeps
// from then on. As the backup is made a warning box names it (when bWarn is set) and fnMade is
// told. A stream that fails or is never committed leaves both where they were. None, after the
// box "Could not open file ", when the file cannot be created.
std::unique_ptr<TFileStream> CreateFileWithBackup(const std::string& sPath, bool bWarn,
                                                  TBackupRecord* pRecord = nullptr,
                                                  FBackupMade fnMade = {});

// Opens an existing file for reading. A missing file gives none, with the box
// "<name> does not exists." when bComplain is set; a file that cannot be opened gives none
// after the box "Could not open file <path>".
std::unique_ptr<TFileStream> OpenFileForReading(const std::string& sPath, bool bComplain);

// Run an open or a save dialog (the save dialog asks before an existing file is overwritten).
// The arguments that are not empty replace the dialog's settings, which otherwise stay from
// its last use (a chosen path is proposed again); the initial directory is always the current
// one. True and sName the chosen path on OK; false and sName the default name on cancel.
bool AskOpenFileName(std::string& sName, SFileDialog& sDialog, const std::string& sTitle,
                     const std::string& sFilter, const std::string& sDefaultExt,
                     const std::string& sDefaultName);
bool AskSaveFileName(std::string& sName, SFileDialog& sDialog, const std::string& sTitle,
                     const std::string& sFilter, const std::string& sDefaultExt,
                     const std::string& sDefaultName);

// AskSaveFileName, then CreateFileWithBackup without a warning (the dialog has asked already).
std::unique_ptr<TFileStream> SaveFileByDialog(std::string& sName, SFileDialog& sDialog,
                                              const std::string& sTitle, const std::string& sFilter,
                                              const std::string& sDefaultExt,
                                              const std::string& sDefaultName);
// AskOpenFileName, then OpenFileForReading.
std::unique_ptr<TFileStream> OpenFileByDialog(std::string& sName, SFileDialog& sDialog,
                                              const std::string& sTitle, const std::string& sFilter,
                                              const std::string& sDefaultExt,
                                              const std::string& sDefaultName, bool bComplain);
