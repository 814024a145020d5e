// The HPGL import's work: the drawing read and joined, placed on the machine and cut pen by
// pen in passes down to depth, every line through the checking engine; and the raw preview of
// the drawing as the file holds it.
#pragma once

#include "generators/hpgl_reader.h"
#include "generators/hpgl_settings.h"

#include <string>

class TACheckAndOutput;
class TGLPlot;
struct SStockSettings;

inline constexpr const char* kMixedToolsText =
    "Cannot use tool in spindle (tool no. 0) AND tools from tool magazine.\n Please revise tool "
    "selection.";

// False, after its error box, when the cuts use both the tool in the spindle (0) and tools of
// the magazine.
bool CheckToolSelection(const std::vector<HPGLCutStruct>& cCuts);

// The drawing's file as stored; when that path does not exist, the file of its name in
// sBesideFolder (the entity list's folder) when there is one there. Lists move with drawings.
std::string ResolveHPGLPath(const std::string& sStored, const std::string& sBesideFolder);

// Where a generation writes and how it goes on from the code before it.
struct SHPGLRun {
    double dSafeZ = 300.0;         // mm, from the header
    std::string sBesideFolder;     // for ResolveHPGLPath
    TGLPlot* pStockPlot = nullptr; // the stock is drawn into it when both are set
    const SStockSettings* pStock = nullptr;
};

// Reads and joins the drawing, then emits every cut in list order: to safe Z, per cut its line
// number word (its pen) alone, a tool change, length compensation and spindle speed where they
// differ, then per pass each curve plunged at the feed down and cut at the feed traverse, up
// between curves and after the pass; to safe Z at the end. A cut of an empty pen adds no line.
// False with nothing emitted when the tool selection fails or a transformed point leaves the
// machine's 32-bit range. A cut with a pen outside 0 to 15, a step down not above 0 or more
// than a million lines is skipped with an error in the message list; a malformed number in the
// drawing ends its reading with a warning naming the byte.
bool GenerateHPGLCode(TACheckAndOutput& cEngine, const SHPGLSettings& sSettings,
                      const SHPGLRun& sRun, int& iLine, int& iErrorCount);

// The pens' curves in the file's own coordinates (millimetres) in their pen colours, each with
// "Start Pen p;  Curve c" and "End Pen p;  Curve c" labels on leaders of 10 x c mm.
void DrawRawHPGL(TGLPlot& cPlot, const THPGLPenVectors& cPens);
