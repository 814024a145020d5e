// The plot file (".gtk"): the magic, the GL entity list and the Non-GL entity list as embedded
// stream blocks holding the records exactly as they are in memory, then the view's 272-byte
// stream form; nothing follows. A reopened plot therefore looks as it did when it was saved.
#pragma once

#include "plot/gl_plot.h"
#include "util/byte_stream.h"
#include "util/platform.h"

#include <string>

class TBackupRecord;

// "Vyra File V0" padded with blanks to 30 characters, all of which must match.
inline const std::string sPlotFileMagic = "Vyra File V0                  ";

// ---- Writing ----

// The box of every plot output (plot file, metafile, vector file) that its file refused.
inline constexpr const char* kPlotWriteError = "Error encountered while writing file";

// The plot file of cPlot; raises EStreamError when the stream cannot take the bytes. The plot
// is not changed.
void WritePlotFile(TGLPlot& cPlot, TByteStream& cFile);
// Writes sPath after the backup rule, the backup named by pRecord when given and announced
// with bWarn (as CreateFileWithBackup). A failure shows "Error encountered while writing file"
// and answers false; a good file of that name is then left in place.
bool SavePlotFile(TGLPlot& cPlot, const std::string& sPath, bool bWarn = false,
                  TBackupRecord* pRecord = nullptr);

// ---- Reading ----

enum class EPlotFileRead {
    Loaded,       // lists and view replaced
    Incompatible, // not a plot file: nothing changed
    Damaged,      // the lists hold what the file had before it ended; the view stayed
};

// Another magic shows "Incompatible input file version" and leaves the plot as it was.
// Otherwise both lists (and the extents) are replaced by the file's, as far as the file goes:
// no block is read past its end, and a file that ends early shows "Error encountered while
// reading file" with what arrived kept. A view block with another tag shows the view's own box
// and keeps the view. The caller regenerates in every case but Incompatible.
EPlotFileRead ReadPlotFile(TGLPlot& cPlot, TByteStream& cFile);

// ---- The plot window's commands ----

// "&Save (Vyra format)...": the save dialog, then SavePlotFile.
void SavePlotFileByDialog(TGLPlot& cPlot, SFileDialog& sDialog);
// "&Open (Vyra format)...": the overwrite warning, the open dialog, then ReadPlotFile. True
// when a file was opened, after which "Regen" follows.
bool OpenPlotFileByDialog(TGLPlot& cPlot, SFileDialog& sDialog);
