// Cutting a drawing: the passes down to depth, one plunge per joined curve and pass, the
// reversed path, the placement on the machine, and the cuts that are skipped and why.
#include "generators/hpgl_import.h"

#include "engine_run_support.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Pen 2: two lines meeting end to start, (0,0)-(10,0) and (10,0)-(10,10) mm; pen 4 empty.
constexpr const char* kTwoLines = "IN;SP2;PU0,0;PD400,0;PU400,0;PD400,400;SP4;PU0,0;";

// Describes three passes as it stands: stepping 2 mm down from 0 gives -2 and -4, and the last
// pass stops at -5. The tests change single fields of the returned cut, so new defaults here would
// move the depths they expect.
HPGLCutStruct CutOfPen(int iPen) {
    HPGLCutStruct sCut;
    sCut.iPen = iPen;
    sCut.dZTravers = 5;
    sCut.dZInitially = 0;
    sCut.dZFinally = -5;
    sCut.dZStepDown = 2;
    return sCut;
}

// Messages of the run are in sRun.cMessages; cBoxes holds the texts shown through the platform,
// and a test must look in the right one.
struct SImport {
    SGenerated sRun;
    bool bGenerated = false;
    std::vector<std::string> cBoxes;
};

// Writes the drawing to a scratch folder and generates its code on a fresh engine. The settings
// are taken by value, because the file name is replaced by the scratch path and callers reuse
// their own copy.
SImport Import(const std::string& sDrawing, SHPGLSettings sSettings) {
    TScratchFolder cFolder("hpgl_import");
    cFolder.WriteFile("drawing.plt", sDrawing);
    sSettings.sHPGLFile = cFolder.PathOf("drawing.plt");
    TEngineRig cRig(kMeldas, true);
    Prepare(cRig);
    int iLine = 10;
    int iErrors = 0;
    SImport sImport;
    sImport.bGenerated = GenerateHPGLCode(cRig.cEngine, sSettings, {}, iLine, iErrors);
    sImport.sRun = TakeGenerated(cRig);
    sImport.cBoxes = cRig.cPlatform.Texts();
    return sImport;
}

// A plunge is a linear move that keeps X and Y of the move before it and ends at a lower Z. The
// loop starts at 1 because the first move has nothing to be compared with. Depths are in
// micrometres, so -2 mm is -2000.
std::vector<int> PlungeDepths(const SGenerated& sRun) {
    std::vector<int> cDepths;
    for (std::size_t i = 1; i < sRun.cMoves.size(); ++i) {
        const SMove& sMove = sRun.cMoves[i];
        const SMove& sBefore = sRun.cMoves[i - 1];
        if (sMove.eKind == EMoveKind::Linear && sMove.cEnd[kAxisX] == sBefore.cEnd[kAxisX] &&
            sMove.cEnd[kAxisY] == sBefore.cEnd[kAxisY] && sMove.cEnd[kAxisZ] < sBefore.cEnd[kAxisZ])
            cDepths.push_back(sMove.cEnd[kAxisZ]);
    }
    return cDepths;
}

// The two lines of pen 2 share (10,0), so a pass over the joined curve plunges once; left apart
// they would plunge twice per pass and double the list of depths.
TEST(HPGLImport, CutsJoinedCurveOncePerPass) {
    struct SCase {
        double dStep;
        std::vector<int> cDepths;
    };
    // A step of 2 does not divide the depth of 5, so the third pass is held at -5 instead of
    // reaching -6. A step of 2.5 lands on -5 exactly and must not add another pass there.
    for (const SCase& sCase : {SCase{2, {-2000, -4000, -5000}}, SCase{2.5, {-2500, -5000}}}) {
        SHPGLSettings sSettings;
        HPGLCutStruct sCut = CutOfPen(2);
        sCut.dZStepDown = sCase.dStep;
        sSettings.cCuts = {sCut, CutOfPen(4)};
        const SImport sImport = Import(kTwoLines, sSettings);
        EXPECT_TRUE(sImport.bGenerated);
        EXPECT_EQ(PlungeDepths(sImport.sRun), sCase.cDepths);
        EXPECT_EQ(sImport.sRun.cMessages, TLines{});
        // The empty pen's cut writes no line, not even its number.
        EXPECT_EQ(sImport.sRun.sText.find("N4"), std::string::npos);
        // Shows that the number of a cut is written when its pen has vectors, so the missing N4
        // really comes from the empty pen.
        EXPECT_NE(sImport.sRun.sText.find("\r\nN2 \r\n"), std::string::npos);
    }
}

TEST(HPGLImport, ReversedCutRunsBackwardFromTheLastPoint) {
    SHPGLSettings sSettings;
    HPGLCutStruct sCut = CutOfPen(2);
    // A step deeper than the whole cut leaves a single pass, so each point at -5000 turns up once.
    sCut.dZStepDown = 10;
    sCut.bReverse = true;
    sSettings.cCuts = {sCut};
    const SImport sImport = Import(kTwoLines, sSettings);
    std::vector<std::pair<int, int>> cCut;
    // The plunge also ends at -5000, and it supplies the starting point (10000, 10000) of the
    // expected path.
    for (const SMove& sMove : sImport.sRun.cMoves)
        if (sMove.eKind == EMoveKind::Linear && sMove.cEnd[kAxisZ] == -5000)
            cCut.emplace_back(sMove.cEnd[kAxisX], sMove.cEnd[kAxisY]);
    const std::vector<std::pair<int, int>> cExpected = {{10000, 10000}, {10000, 0}, {0, 0}};
    EXPECT_EQ(cCut, cExpected);
}

// The first offset is added before the rotation and the second after it. The far corner (10, 10)
// becomes (11, 10), turns to (-10, 11) and ends at (-10, 11.5) mm.
TEST(HPGLImport, PlacesTheDrawingWithOffsetsAndRotation) {
    SHPGLSettings sSettings;
    sSettings.iXOffset = 1000;
    sSettings.dRotation = 90;
    sSettings.iYOffsetAfter = 500;
    HPGLCutStruct sCut = CutOfPen(2);
    sCut.dZStepDown = 10;
    sSettings.cCuts = {sCut};
    const SImport sImport = Import(kTwoLines, sSettings);
    // (x, y) -> (-y, x + 1 mm) + (0, 0.5 mm).
    int iMinX = 1 << 30, iMaxY = -(1 << 30);
    for (const SMove& sMove : sImport.sRun.cMoves)
        if (sMove.eKind == EMoveKind::Linear && sMove.cEnd[kAxisZ] == -5000 &&
            sMove.cEnd[kAxisX] != kUnset) {
            iMinX = std::min(iMinX, sMove.cEnd[kAxisX]);
            iMaxY = std::max(iMaxY, sMove.cEnd[kAxisY]);
        }
    EXPECT_EQ(iMinX, -10000) << sImport.sRun.sText;
    // The drawing starts at (0,0), which lands on (0, 1.5), so the rapid move to the start carries
    // Y1.5 at the travel height of 5.
    EXPECT_NE(sImport.sRun.sText.find("G00 Y1.5 Z5."), std::string::npos);
    EXPECT_EQ(iMaxY, 11500);
}

TEST(HPGLImport, SkipsCutsThatCannotBeCutAndSaysWhy) {
    struct SCase {
        HPGLCutStruct sCut;
        const char* pWhy;
    };
    HPGLCutStruct sNoStep = CutOfPen(2);
    sNoStep.dZStepDown = 0;
    HPGLCutStruct sTooMany = CutOfPen(2);
    // Going down 9000 mm by 0.001 mm takes 9,000,000 passes, far above the limit of lines.
    sTooMany.dZStepDown = 0.001;
    sTooMany.dZFinally = -9000;
    const SCase aCases[] = {
        {CutOfPen(99), "its pen 99 is not a pen of the drawing"},
        {CutOfPen(-1), "its pen -1 is not a pen of the drawing"},
        {sNoStep, "a Z down step of 0 or below"},
        {sTooMany, "would write more than 1000000 lines"},
    };
    for (const SCase& sCase : aCases) {
        SHPGLSettings sSettings;
        sSettings.cCuts = {sCase.sCut};
        const SImport sImport = Import(kTwoLines, sSettings);
        // Stops here on a wrong count, since the next check reads the first message.
        ASSERT_EQ(sImport.sRun.cMessages.size(), 1u) << sCase.pWhy;
        EXPECT_NE(sImport.sRun.cMessages[0].find(sCase.pWhy), std::string::npos)
            << sImport.sRun.cMessages[0];
        EXPECT_TRUE(PlungeDepths(sImport.sRun).empty());
    }
}

// One cut sets tool 3 and the other leaves its tool at the default. That refuses the whole run
// with a box and no text, whereas a malformed field only ends the reading and the cut goes on.
TEST(HPGLImport, RefusesMixedToolsAndReportsAMalformedDrawing) {
    SHPGLSettings sSettings;
    HPGLCutStruct sMagazine = CutOfPen(2);
    sMagazine.iTool = 3;
    sSettings.cCuts = {CutOfPen(2), sMagazine};
    SImport sImport = Import(kTwoLines, sSettings);
    EXPECT_FALSE(sImport.bGenerated);
    EXPECT_EQ(sImport.sRun.sText, "");
    EXPECT_EQ(sImport.cBoxes, std::vector<std::string>{kMixedToolsText});

    sSettings.cCuts = {CutOfPen(2)};
    sImport = Import("IN;SP2;PU0,0;PD400,0;PD4.5,0;", sSettings);
    EXPECT_TRUE(sImport.bGenerated);
    ASSERT_EQ(sImport.sRun.cMessages.size(), 1u);
    // The field 4.5 starts at byte 23, counted from 0. The line read before it is still cut, in
    // the usual three passes.
    EXPECT_NE(sImport.sRun.cMessages[0].find("at byte 23"), std::string::npos)
        << sImport.sRun.cMessages[0];
    EXPECT_EQ(PlungeDepths(sImport.sRun).size(), 3u);
}

// A path that exists is kept even when another folder is given. Otherwise the same file name is
// tried in that folder, and if it is not there either, the path comes back unchanged.
TEST(HPGLImport, FindsAMovedDrawingBesideTheList) {
    TScratchFolder cFolder("hpgl_beside");
    cFolder.WriteFile("sign.plt", "IN;");
    EXPECT_EQ(ResolveHPGLPath("/gone/away/sign.plt", cFolder.Folder().string()),
              cFolder.PathOf("sign.plt"));
    EXPECT_EQ(ResolveHPGLPath("/gone/away/other.plt", cFolder.Folder().string()),
              "/gone/away/other.plt");
    EXPECT_EQ(ResolveHPGLPath(cFolder.PathOf("sign.plt"), "/elsewhere"),
              cFolder.PathOf("sign.plt"));
}

} // namespace
