#include "plot_file.h"

#include "util/file_helpers.h"
#include "util/record_io.h"

namespace {

constexpr const char* sPlotFileFilter = "Vyra files (*.gtk)|*.GTK";
constexpr std::int64_t iViewBlockSize = 272;

} // namespace

// ---- Writing ----

void WritePlotFile(TGLPlot& cPlot, TByteStream& cFile) {
    WriteStreamString(cFile, sPlotFileMagic);
    CopyInStream(cPlot.GLEntities(), cFile);
    CopyInStream(cPlot.NonGLEntities(), cFile);
    cPlot.View().WriteToStream(cFile);
}

bool SavePlotFile(TGLPlot& cPlot, const std::string& sPath, bool bWarn, TBackupRecord* pRecord) {
    std::unique_ptr<TFileStream> pFile = CreateFileWithBackup(sPath, bWarn, pRecord);
    if (!pFile)
        return false;
    try {
        WritePlotFile(cPlot, *pFile);
        if (pFile->Commit())
            return true;
    } catch (const EStreamError&) {
    }
    ShowErrorBox(kPlotWriteError);
    return false;
}

// ---- Reading ----

EPlotFileRead ReadPlotFile(TGLPlot& cPlot, TByteStream& cFile) {
    std::string sMagic;
    if (!ReadStreamString(cFile, sMagic) || sMagic != sPlotFileMagic) {
        Platform().ShowMessage(EMsgKind::Error, EMsgButtons::OkCancel, "",
                               "Incompatible input file version");
        return EPlotFileRead::Incompatible;
    }
    cPlot.EmptyEntityLists();
    // The extents are those of the loaded records, which the regeneration registers.
    cPlot.View().ResetExtents();
    const bool bComplete = ReadStreamBlock(cPlot.GLEntities(), cFile) &&
                           ReadStreamBlock(cPlot.NonGLEntities(), cFile) &&
                           cFile.Size() - cFile.Position() >= iViewBlockSize;
    cPlot.ReleaseUnusedMemory();
    if (!bComplete) {
        ShowErrorBox("Error encountered while reading file");
        return EPlotFileRead::Damaged;
    }
    return cPlot.View().ReadFromStream(cFile) ? EPlotFileRead::Loaded : EPlotFileRead::Damaged;
}

// ---- The plot window's commands ----

void SavePlotFileByDialog(TGLPlot& cPlot, SFileDialog& sDialog) {
    std::string sName;
    if (AskSaveFileName(sName, sDialog, "Select Vyra file to write to", sPlotFileFilter, "gtk", ""))
        SavePlotFile(cPlot, sName);
}

bool OpenPlotFileByDialog(TGLPlot& cPlot, SFileDialog& sDialog) {
    if (Platform().ShowMessage(EMsgKind::Warning, EMsgButtons::OkCancel, "",
                               "This will overwrite existing plot.  Click OK to continue") !=
        EMsgAnswer::Ok)
        return false;
    std::string sName;
    std::unique_ptr<TFileStream> pFile = OpenFileByDialog(
        sName, sDialog, "Select Vyra file to open", sPlotFileFilter, "gtk", "", true);
    if (!pFile)
        return false;
    ReadPlotFile(cPlot, *pFile);
    return true;
}
