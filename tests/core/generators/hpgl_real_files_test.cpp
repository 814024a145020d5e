// HPGL as real programs write it: pstoedit's output of small PostScript drawings (made at test
// time when pstoedit is there, else the kept copies) and plotutils' graph, read and joined;
// and the segments compared with those hp2xx, an independent reader, finds in the same files.
#include "generators/hpgl_join.h"
#include "generators/hpgl_reader.h"

#include "ezdxf_reader.h"
#include "fake_platform.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const std::string kFolder = VARNET_FIXTURES "/gen/hpgl/";

bool ToolAvailable(const std::string& sTool) {
    return std::system(("command -v " + sTool + " >/dev/null 2>&1").c_str()) == 0;
}

// The drawing as pstoedit writes it now, or the kept copy when pstoedit (or ghostscript, which
// it runs) is missing.
std::string MadeByPstoedit(const TScratchFolder& cFolder, const std::string& sName) {
    if (!ToolAvailable("pstoedit") || !ToolAvailable("gs"))
        return kFolder + sName + ".plt";
    const std::string sOut = cFolder.PathOf(sName + ".plt");
    const std::string sCommand = "pstoedit -q -f 'hpgl:-pencolors 4' -dt '" + kFolder + sName +
                                 ".ps' '" + sOut + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(sCommand.c_str()), 0) << sCommand;
    return sOut;
}

struct SPenSummary {
    int iPen;
    std::size_t iCurves;
    double dMinX, dMinY, dMaxX, dMaxY; // mm
};

SPenSummary Summary(const THPGLPenVectors& cPens, int iPen) {
    const std::vector<HPGLVectStruct>& cVectors = cPens[static_cast<std::size_t>(iPen)];
    SPenSummary sSummary{iPen, 0, 1e9, 1e9, -1e9, -1e9};
    for (const HPGLVectStruct& sVector : cVectors) {
        sSummary.iCurves += sVector.bPenUp ? 1 : 0;
        sSummary.dMinX = std::min(sSummary.dMinX, sVector.x / 1000.0);
        sSummary.dMinY = std::min(sSummary.dMinY, sVector.y / 1000.0);
        sSummary.dMaxX = std::max(sSummary.dMaxX, sVector.x / 1000.0);
        sSummary.dMaxY = std::max(sSummary.dMaxY, sVector.y / 1000.0);
    }
    return sSummary;
}

THPGLPenVectors ReadFile(const std::string& sPath, TFakePlatform& cPlatform) {
    THPGLPenVectors cPens;
    const SHPGLReadResult sRead = ReadHPGL(sPath, false, cPens);
    EXPECT_EQ(sRead.iMalformedAt, -1) << sPath;
    EXPECT_EQ(cPlatform.Texts(), std::vector<std::string>{}) << sPath;
    return cPens;
}

void ExpectPens(const std::string& sPath, std::initializer_list<SPenSummary> cExpected) {
    TFakePlatform cPlatform;
    THPGLPenVectors cPens = ReadFile(sPath, cPlatform);
    JoinHPGLCurves(cPens);
    for (const SPenSummary& sWanted : cExpected) {
        const SPenSummary sGot = Summary(cPens, sWanted.iPen);
        EXPECT_EQ(sGot.iCurves, sWanted.iCurves) << sPath << " pen " << sWanted.iPen;
        // pstoedit rounds to whole plotter units.
        for (const auto& [dGot, dWanted] :
             {std::pair{sGot.dMinX, sWanted.dMinX}, std::pair{sGot.dMinY, sWanted.dMinY},
              std::pair{sGot.dMaxX, sWanted.dMaxX}, std::pair{sGot.dMaxY, sWanted.dMaxY}})
            EXPECT_NEAR(dGot, dWanted, 0.03) << sPath << " pen " << sWanted.iPen;
    }
}

TEST(HPGLRealFiles, PstoeditDrawingsKeepPensExtentsAndCurves) {
    TScratchFolder cFolder("hpgl_pstoedit");
    // One point is 25.4 / 72 mm; pstoedit puts 72 points at 1016 plotter units (25.4 mm).
    ExpectPens(MadeByPstoedit(cFolder, "twopen"),
               {{1, 1, 25.4, 25.4, 76.2, 76.2}, {2, 1, 38.1, 38.1, 63.5, 63.5}});
    ExpectPens(MadeByPstoedit(cFolder, "pieces"),
               {{1, 1, 25.4, 25.4, 50.8, 50.8}, {2, 1, 63.5, 25.4, 84.65, 35.275}});
    TFakePlatform cPlatform;
    THPGLPenVectors cPens = ReadFile(MadeByPstoedit(cFolder, "text"), cPlatform);
    JoinHPGLCurves(cPens);
    EXPECT_EQ(Summary(cPens, 1).iCurves, 3u); // "H", the stem and the dot of "i"
}

TEST(HPGLRealFiles, PassesOverTheCommandsOfPlotutilsGraph) {
    // SC, IP, PW with decimals, LT, LB text and long PA lists: the kept plot of three points,
    // and the same plot made now when plotutils is there.
    TScratchFolder cFolder("hpgl_graph");
    std::vector<std::string> cFiles = {kFolder + "graph.plt"};
    if (ToolAvailable("graph")) {
        cFiles.push_back(cFolder.PathOf("graph.plt"));
        const std::string sCommand =
            "printf '0 0\\n10 5\\n20 0\\n' | graph -T hpgl > '" + cFiles.back() + "'";
        ASSERT_EQ(std::system(sCommand.c_str()), 0) << sCommand;
    }
    for (const std::string& sFile : cFiles) {
        TFakePlatform cPlatform;
        const THPGLPenVectors cPens = ReadFile(sFile, cPlatform);
        const SPenSummary sPen = Summary(cPens, 1);
        EXPECT_GT(cPens[1].size(), 100u) << sFile;
        EXPECT_GE(sPen.dMinX, 0.0) << sFile;
        EXPECT_LE(sPen.dMaxX, 10000 * 0.025) << sFile;
    }
}

struct SSegment {
    double x1, y1, x2, y2;
};

// The drawn segments, shifted so that their lowest X and Y are 0, as hp2xx places a drawing.
std::vector<SSegment> Normalised(std::vector<SSegment> cSegments) {
    double dMinX = 1e18, dMinY = 1e18;
    for (const SSegment& s : cSegments) {
        dMinX = std::min({dMinX, s.x1, s.x2});
        dMinY = std::min({dMinY, s.y1, s.y2});
    }
    for (SSegment& s : cSegments) {
        s.x1 -= dMinX, s.x2 -= dMinX;
        s.y1 -= dMinY, s.y2 -= dMinY;
    }
    return cSegments;
}

std::vector<SSegment> OurSegments(const THPGLPenVectors& cPens) {
    std::vector<SSegment> cSegments;
    for (const std::vector<HPGLVectStruct>& cPen : cPens)
        for (std::size_t i = 1; i < cPen.size(); ++i)
            if (!cPen[i].bPenUp && (cPen[i].x != cPen[i - 1].x || cPen[i].y != cPen[i - 1].y))
                cSegments.push_back({cPen[i - 1].x / 1000.0, cPen[i - 1].y / 1000.0,
                                     cPen[i].x / 1000.0, cPen[i].y / 1000.0});
    return Normalised(cSegments);
}

bool SameSegment(const SSegment& a, const SSegment& b) {
    constexpr double kUnit = 0.025 + 1e-6; // one plotter unit, mm
    const auto Near = [](double p, double q) { return std::fabs(p - q) <= kUnit; };
    return (Near(a.x1, b.x1) && Near(a.y1, b.y1) && Near(a.x2, b.x2) && Near(a.y2, b.y2)) ||
           (Near(a.x1, b.x2) && Near(a.y1, b.y2) && Near(a.x2, b.x1) && Near(a.y2, b.y1));
}

TEST(HPGLRealFiles, SegmentsAgreeWithHp2xx) {
    if (!ToolAvailable("hp2xx") || !EzdxfAvailable())
        GTEST_SKIP() << "hp2xx or python3-ezdxf is missing (scripts/setup.sh installs both): the "
                        "comparison with an independent HPGL reader is skipped";
    TScratchFolder cFolder("hpgl_hp2xx");
    // hp2xx hatches filled outlines, so the drawings compared are strokes only.
    for (const char* pName : {"twopen", "pieces"}) {
        const std::string sPlt = MadeByPstoedit(cFolder, pName);
        const std::string sDxf = cFolder.PathOf(std::string(pName) + ".dxf");
        const std::string sCommand =
            "hp2xx -t -q -m dxf -f '" + sDxf + "' '" + sPlt + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(sCommand.c_str()), 0) << sCommand;
        std::string sError;
        const auto cLines = ReadDXFWithEzdxf(sDxf, sError);
        ASSERT_TRUE(cLines) << sError;
        std::vector<SSegment> cPeer;
        for (const SReadDXFLine& sLine : *cLines) {
            const auto& a = sLine.aCoordinates;
            if (a[0] != a[3] || a[1] != a[4])
                cPeer.push_back({a[0], a[1], a[3], a[4]});
        }
        cPeer = Normalised(cPeer);
        TFakePlatform cPlatform;
        const std::vector<SSegment> cOurs = OurSegments(ReadFile(sPlt, cPlatform));
        ASSERT_EQ(cOurs.size(), cPeer.size()) << pName;
        std::vector<bool> cTaken(cPeer.size(), false);
        for (const SSegment& sOurs : cOurs) {
            std::size_t i = 0;
            while (i < cPeer.size() && (cTaken[i] || !SameSegment(sOurs, cPeer[i])))
                ++i;
            ASSERT_LT(i, cPeer.size()) << pName << ": hp2xx has no segment " << sOurs.x1 << ","
                                       << sOurs.y1 << " - " << sOurs.x2 << "," << sOurs.y2;
            cTaken[i] = true;
        }
    }
}

} // namespace
