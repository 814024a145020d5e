// File names and the opening of files: the backup rule every writer of a settings, list, plot,
// DXF or converted-program file follows, opening for reading with the usual complaints, and
// the open and save dialogs that lead to them. Problems are shown in boxes at once; the
// functions answer with a stream (owned by the caller) or none.
#pragma once

#include "util/byte_stream.h"
#include "util/platform.h"

#include <memory>
#include <string>

// The last path component; both '/' and '\' separate components.
std::string ExtractFileName(const std::string& sPath);

// The path with the extension of its last component (from that component's last dot)
// replaced by sExtension, a dot put in front when it has none; a path without an extension
// gains one, and an empty sExtension removes it.
std::string ReplaceFileExtension(const std::string& sPath, const std::string& sExtension);

// Creates sPath anew for writing. When a file of that name exists, its backup (the same name
// with extension "BAK") is announced in a warning box if bWarn is set, and made when the
// stream is committed: an older backup is deleted and the existing file renamed to it. A
// stream that fails or is never committed leaves both where they were. *pBackupMade tells
// whether the committed stream makes a backup. None, after the box "Could not open file ",
// when the file cannot be created.
std::unique_ptr<TFileStream> CreateFileWithBackup(const std::string& sPath, bool bWarn,
                                                  bool* pBackupMade = nullptr);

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
