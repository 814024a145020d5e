// Joining a pen's pieces: the join distance, the four ways two pieces meet, and the indexed
// search against a plain transcription of the loop it replaces, on random drawings.
#include "generators/hpgl_join.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The loop as first written: each join restarts the search right after P.
void JoinDirectly(std::vector<THPGLPolyline>& cLines) {
    for (std::size_t p = 0; p < cLines.size(); ++p) {
        THPGLPolyline& cP = cLines[p];
        if (cP.size() < 2)
            continue;
        for (std::size_t q = p + 1; q < cLines.size(); ++q) {
            THPGLPolyline& cQ = cLines[q];
            if (cQ.size() < 2)
                continue;
            const SHPGLPoint sS = cP.front(), sE = cP.back(), sF = cQ.front(), sL = cQ.back();
            if (HPGLPointsMatch(sF, sE))
                cP.insert(cP.end(), cQ.begin() + 1, cQ.end());
            else if (HPGLPointsMatch(sL, sS))
                cP.insert(cP.begin(), cQ.begin(), cQ.end() - 1);
            else if (HPGLPointsMatch(sF, sS))
                cP.insert(cP.begin(), cQ.rbegin(), cQ.rend() - 1);
            else if (HPGLPointsMatch(sL, sE))
                cP.insert(cP.end(), cQ.rbegin() + 1, cQ.rend());
            else
                continue;
            cQ.clear();
            q = p;
        }
    }
}

TEST(HPGLJoin, JoinsEndsCloserThanTwoUnits) {
    struct SCase {
        std::int32_t iGapX;
        std::int32_t iGapY;
        std::size_t iCurves;
    };
    for (const SCase sCase : {SCase{0, 0, 1}, SCase{50, 0, 1}, SCase{51, 0, 2}, SCase{26, 25, 2},
                              SCase{25, 25, 1}, SCase{-30, 20, 1}}) {
        THPGLPenVectors cPens;
        cPens[2] = {{0, 0, true},
                    {1000, 0, false},
                    {1000 + sCase.iGapX, sCase.iGapY, true},
                    {1000, 1000, false}};
        JoinHPGLCurves(cPens);
        std::size_t iUp = 0;
        for (const HPGLVectStruct& sVector : cPens[2])
            iUp += sVector.bPenUp ? 1 : 0;
        EXPECT_EQ(iUp, sCase.iCurves) << sCase.iGapX << "," << sCase.iGapY;
    }
}

TEST(HPGLJoin, MeetsPiecesAtEitherEnd) {
    // P runs (0,0)-(1000,0); each Q touches one of its ends with one of its own.
    struct SCase {
        THPGLPolyline cQ;
        THPGLPolyline cJoined;
    };
    const SCase aCases[] = {
        {{{1000, 0}, {1000, 5000}}, {{0, 0}, {1000, 0}, {1000, 5000}}},
        {{{0, 5000}, {0, 0}}, {{0, 5000}, {0, 0}, {1000, 0}}},
        {{{0, 0}, {0, 5000}}, {{0, 5000}, {0, 0}, {1000, 0}}},
        {{{1000, 5000}, {1000, 0}}, {{0, 0}, {1000, 0}, {1000, 5000}}},
    };
    for (const SCase& sCase : aCases) {
        std::vector<THPGLPolyline> cLines = {{{0, 0}, {1000, 0}}, sCase.cQ};
        JoinHPGLPolylines(cLines);
        EXPECT_EQ(cLines[0], sCase.cJoined);
        EXPECT_TRUE(cLines[1].empty());
    }
}

TEST(HPGLJoin, SplitsAtPenUpAndDropsRepeatedPoints) {
    const std::vector<HPGLVectStruct> cVectors = {{0, 0, true},  {0, 0, false}, {5, 0, false},
                                                  {5, 0, false}, {9, 9, true},  {9, 8, false}};
    const std::vector<THPGLPolyline> cExpected = {{{0, 0}, {5, 0}}, {{9, 9}, {9, 8}}};
    EXPECT_EQ(SplitHPGLPolylines(cVectors), cExpected);
}

TEST(HPGLJoin, IndexFindsTheSameJoinsAsTheLoop) {
    std::mt19937 cRandom(20261221);
    for (int iDrawing = 0; iDrawing < 30; ++iDrawing) {
        // Pieces on a coarse lattice, so that many ends meet, exactly or a few units apart,
        // and some straddle cell borders and negative coordinates.
        const int iPieces = 1 + static_cast<int>(cRandom() % 2000);
        const int iSpread = 2 + static_cast<int>(cRandom() % 40);
        std::uniform_int_distribution<int> cLattice(-iSpread, iSpread);
        std::uniform_int_distribution<int> cJitter(-40, 40);
        std::uniform_int_distribution<int> cLength(1, 4);
        std::vector<THPGLPolyline> cLines;
        for (int i = 0; i < iPieces; ++i) {
            THPGLPolyline cLine;
            const int iPoints = cLength(cRandom) + (cRandom() % 5 == 0 ? -1 : 0);
            for (int k = 0; k <= iPoints; ++k)
                cLine.push_back({cLattice(cRandom) * 100 + cJitter(cRandom) * (k % 2),
                                 cLattice(cRandom) * 100 + cJitter(cRandom)});
            cLines.push_back(cLine);
        }
        std::vector<THPGLPolyline> cDirect = cLines;
        JoinDirectly(cDirect);
        JoinHPGLPolylines(cLines);
        ASSERT_EQ(cLines, cDirect) << "drawing " << iDrawing << " of " << iPieces << " pieces";
    }
}

} // namespace
