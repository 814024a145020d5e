#include "plot/gl_record_store.h"

#include "fake_platform.h"
#include "plot_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

using TBytes = std::vector<std::uint8_t>;

// Appends each line to the store and, spelled out field by field, to the builder.
struct SStoreAndBytes {
    TGLRecordStore cStore;
    TListBuilder cBytes;

    void Line(const GGLVertex& sFrom, const GGLVertex& sTo) {
        cStore.AppendLine(sFrom, sTo);
        cBytes.Code("LI").Vertex(sFrom.x, sFrom.y, sFrom.z).Vertex(sTo.x, sTo.y, sTo.z);
    }
    // The engine's kind of arc, kept as the arc.
    GGLVertex EngineArc(const GGLVertex& sFrom, const SChordArc& sArc) {
        std::vector<SArcPoint> cPlanePoints;
        std::vector<GGLVertex> cPoints;
        ChordArcVertices(sArc, cPlanePoints, cPoints);
        cStore.AppendArc(sFrom, sArc, cPoints.back());
        GGLVertex sStart = sFrom;
        for (const GGLVertex& sTo : cPoints) {
            cBytes.Code("LI").Vertex(sStart.x, sStart.y, sStart.z).Vertex(sTo.x, sTo.y, sTo.z);
            sStart = sTo;
        }
        return cPoints.back();
    }
    void Colour(double dRed) {
        TListBuilder cRecord;
        cRecord.Code("C3").Double(dRed).Double(0).Double(1);
        std::copy(cRecord.Bytes().begin(), cRecord.Bytes().end(),
                  cStore.ExtendRecord(cRecord.Bytes().size()));
        cBytes.Append(cRecord.Bytes());
    }
    // The chords of an arc in the plane of iAxis and the next axis, as a chain from sFrom.
    GGLVertex Arc(GGLVertex sFrom, int iAxis, double dRadius, double dDegrees, int iChords,
                  double dRise) {
        const GGLVertex sCentre = sFrom;
        for (int i = 1; i <= iChords; ++i) {
            const double dAngle = dDegrees * std::numbers::pi / 180 * i / iChords;
            GGLVertex sTo = sCentre;
            const double dU = dRadius * std::cos(dAngle) - dRadius;
            const double dV = dRadius * std::sin(dAngle);
            (iAxis == 0 ? sTo.x : iAxis == 1 ? sTo.y : sTo.z) += dU;
            (iAxis == 0 ? sTo.y : iAxis == 1 ? sTo.z : sTo.x) += dV;
            (iAxis == 0 ? sTo.z : iAxis == 1 ? sTo.x : sTo.y) += dRise * i;
            Line(sFrom, sTo);
            sFrom = sTo;
        }
        return sFrom;
    }
};

// The bits of every point a replay draws, and how many calls came.
class TPointSink final : public TNullGLEntitySink {
public:
    TBytes cPoints;
    int iCalls = 0;
    void AddVertex(const GGLVertex& sVertex) override { Take(sVertex); }
    void AddLine(const GGLVertex& sFrom, const GGLVertex& sTo) override {
        Take(sFrom);
        Take(sTo);
    }
    void SetColour(double, double, double, double) override { ++iCalls; }
    void SetLineWidth(double) override { ++iCalls; }

private:
    void Take(const GGLVertex& sPoint) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&sPoint);
        cPoints.insert(cPoints.end(), p, p + sizeof sPoint);
        ++iCalls;
    }
};

// Whole thousandths as the engine plots them.
double Thousandths(int i) {
    return i * kPlotThousandth;
}

// A plot's worth of what chains meet: arcs in each plane and helices, whole thousandths, points
// repeated, values no prediction reaches, lines that go on from nowhere, records between and a
// chain longer than one run holds.
void FillMixed(SStoreAndBytes& s) {
    GGLVertex sPen{Thousandths(100123), Thousandths(-5), Thousandths(2000)};
    for (int iAxis = 0; iAxis < 3; ++iAxis) {
        sPen = s.Arc(sPen, iAxis, 7.25, 270, 54, 0);
        sPen = s.Arc(sPen, iAxis, 0.013, -90, 18, Thousandths(3));
    }
    s.Colour(0.5);
    for (int i = 0; i < 50; ++i) {
        const GGLVertex sTo{Thousandths(100000 + 137 * i * i), Thousandths(-7 * i),
                            Thousandths(2000 - (i % 3) * 1000)};
        s.Line(sPen, sTo);
        sPen = sTo;
    }
    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    const double dInf = std::numeric_limits<double>::infinity();
    for (const GGLVertex& sTo : {GGLVertex{-0.0, 0.0, 1e300}, GGLVertex{dNaN, -dInf, 1e-310},
                                 GGLVertex{dNaN, -dInf, 1e-310}, GGLVertex{0.1, 0.2, 0.3}}) {
        s.Line(sPen, sTo);
        sPen = sTo;
    }
    s.Line({1, 2, 3}, {4, 5, 6}); // from elsewhere: a chain of its own
    s.Line({1, 2, 3}, {4, 5, 6});
    // Arcs going on from a chain, from an arc and from a colour, and one from elsewhere.
    SChordArc sArc{.dCentre1 = 4000,
                   .dCentre2 = 5000,
                   .dRadius = 1000,
                   .dFrom = 0,
                   .dTo = 135,
                   .iChords = 27,
                   .iAxialFrom = 6000,
                   .iAxialTo = 5000};
    sPen = s.EngineArc({4, 5, 6}, sArc);
    sArc.iFirst = 2;
    sArc.iSecond = 0;
    sArc.iAxial = 1;
    sPen = s.EngineArc(sPen, sArc);
    s.Colour(0.25);
    sPen = s.EngineArc(sPen, sArc);
    s.EngineArc({7, 7, 7}, sArc);
    s.Line(sPen, {8, 8, 8});
    s.Colour(1);
    sPen = s.Arc({0, 0, 0}, 0, 50, 360 * 70, 5000, 0);
    s.Line(sPen, {9, 9, 9});
}

TEST(GLRecordStore, SpellsOutTheRecordsItWasGivenByteForByte) {
    SStoreAndBytes s;
    FillMixed(s);
    EXPECT_EQ(s.cStore.Size(), static_cast<std::int64_t>(s.cBytes.Bytes().size()));
    EXPECT_EQ(s.cStore.SpelledBytes(), s.cBytes.Bytes());
    // Read in pieces of awkward sizes from a position, as a plot file's copy reads.
    TBytes cRead;
    s.cStore.Seek(0);
    for (std::uint8_t aPiece[333]; const std::int64_t iGot = s.cStore.Read(aPiece, 333);)
        cRead.insert(cRead.end(), aPiece, aPiece + iGot);
    EXPECT_EQ(cRead, s.cBytes.Bytes());
    // The chain keeps what the records take 50 bytes each for in a few.
    s.cStore.ReleaseUnused();
    EXPECT_LT(s.cStore.MemoryBytes() * 4, s.cBytes.Bytes().size());
}

TEST(GLRecordStore, ReplaysAnyStretchAsTheDecoderReplaysItsBytes) {
    SStoreAndBytes s;
    FillMixed(s);
    const TBytes& cBytes = s.cBytes.Bytes();
    // The record starts, from the bytes themselves.
    std::vector<std::int64_t> cStarts{0};
    while (cStarts.back() < static_cast<std::int64_t>(cBytes.size()))
        cStarts.push_back(cStarts.back() + RecordSize(std::span(cBytes).subspan(
                                               static_cast<std::size_t>(cStarts.back()))));
    for (std::size_t i = 0; i < cStarts.size(); i += 97)
        for (std::size_t j = i; j < cStarts.size(); j += 1201) {
            for (const SReplayOptions& sOptions : {sRegenReplay, sAppendReplay}) {
                TPointSink cFromStore, cFromBytes;
                SViewTransform cStoreView, cBytesView;
                s.cStore.Replay(cStarts[i], cStarts[j], cFromStore, cStoreView, sOptions);
                ReplayGLEntities(
                    std::span(cBytes).subspan(static_cast<std::size_t>(cStarts[i]),
                                              static_cast<std::size_t>(cStarts[j] - cStarts[i])),
                    cFromBytes, cBytesView, sOptions);
                ASSERT_EQ(cFromStore.cPoints, cFromBytes.cPoints) << i << " " << j;
                EXPECT_EQ(cFromStore.iCalls, cFromBytes.iCalls);
                EXPECT_EQ(cStoreView.sModelExtentsMax, cBytesView.sModelExtentsMax);
            }
        }
}

// A plot file's list that ends in a record cut short: what is drawn after it is read together
// with it, as it was when the list was one stream of bytes.
TEST(GLRecordStore, RecordsAfterBytesCutShortAreReadWithThem) {
    TFakePlatform cPlatform; // the misread records meet unknown codes
    TGLRecordStore cStore;
    const TBytes cCut = TListBuilder().Code("LI").Vertex(1, 2, 3).Double(4).Bytes();
    cStore.Write(cCut.data(), static_cast<std::int64_t>(cCut.size()));
    cStore.AppendLine({0, 0, 0}, {1, 1, 1});
    cStore.AppendLine({1, 1, 1}, {2, 2, 2});
    const TBytes cAll = cStore.SpelledBytes();
    EXPECT_EQ(cAll, TListBuilder()
                        .Append(cCut)
                        .Code("LI")
                        .Vertex(0, 0, 0)
                        .Vertex(1, 1, 1)
                        .Code("LI")
                        .Vertex(1, 1, 1)
                        .Vertex(2, 2, 2)
                        .Bytes());
    TRecordingSink cFromStore, cFromBytes;
    SViewTransform cView;
    cStore.Replay(0, cStore.Size(), cFromStore, cView, sAppendReplay);
    ReplayGLEntities(cAll, cFromBytes, cView, sAppendReplay);
    EXPECT_EQ(cFromStore.Calls(), cFromBytes.Calls());

    cStore.Clear();
    EXPECT_EQ(cStore.Size(), 0);
    cStore.AppendLine({0, 0, 0}, {1, 1, 1});
    EXPECT_EQ(cStore.SpelledBytes(),
              TListBuilder().Code("LI").Vertex(0, 0, 0).Vertex(1, 1, 1).Bytes());
}

} // namespace
