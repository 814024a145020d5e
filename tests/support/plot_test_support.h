// Test helpers for entity lists and records: a builder that spells records out field by field
// (independent of the encoders under test) and a sink that records what a replay asks for.
#pragma once

#include "plot/gl_entity_decoder.h"
#include "plot/gl_plot.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ios>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Record bytes in the list's layout: little-endian integers, doubles, flags, vertices.
class TListBuilder {
public:
    TListBuilder& Code(const char* sCode) {
        cBytes.push_back(static_cast<std::uint8_t>(sCode[0]));
        cBytes.push_back(static_cast<std::uint8_t>(sCode[1]));
        return *this;
    }
    TListBuilder& Int(std::int32_t iValue) { return Raw(static_cast<std::uint32_t>(iValue), 4); }
    TListBuilder& Double(double dValue) { return Raw(std::bit_cast<std::uint64_t>(dValue), 8); }
    TListBuilder& Flag(bool bValue) {
        cBytes.push_back(bValue ? 1 : 0);
        return *this;
    }
    TListBuilder& Vertex(double dX, double dY, double dZ) {
        return Double(dX).Double(dY).Double(dZ);
    }
    TListBuilder& Text(const std::string& sText) {
        cBytes.insert(cBytes.end(), sText.begin(), sText.end());
        return *this;
    }
    // The counted string of records: length with the zero byte, the characters, the zero byte.
    TListBuilder& CountedString(const std::string& sText) {
        return Int(static_cast<std::int32_t>(sText.size() + 1)).Text(sText).Flag(false);
    }
    TListBuilder& Append(const std::vector<std::uint8_t>& cMore) {
        cBytes.insert(cBytes.end(), cMore.begin(), cMore.end());
        return *this;
    }
    const std::vector<std::uint8_t>& Bytes() const { return cBytes; }

private:
    TListBuilder& Raw(std::uint64_t iValue, int iSize) {
        for (int i = 0; i < iSize; ++i)
            cBytes.push_back(static_cast<std::uint8_t>(iValue >> (8 * i)));
        return *this;
    }

    std::vector<std::uint8_t> cBytes;
};

// One primitive as replayed: its kind and the vertices between begin and end.
struct SReplayedPrimitive {
    EPrimitive ePrimitive;
    std::vector<GGLVertex> cVertices;
};

// Records every call as a line of text, and the primitives with their vertices.
class TRecordingSink : public TGLEntitySink, public TNonGLEntitySink {
public:
    void BeginPrimitive(EPrimitive ePrimitive) override {
        static const char* const aNames[] = {"Lines", "LineStrip", "Points", "Triangles",
                                             "TriangleStrip"};
        Log() << "Begin " << aNames[static_cast<int>(ePrimitive)];
        cPrimitives.push_back({ePrimitive, {}});
    }
    void SetNormal(const GGLVertex& sNormal) override { Log() << "Normal " << Xyz(sNormal); }
    void AddVertex(const GGLVertex& sVertex) override {
        Log() << "Vertex " << Xyz(sVertex);
        if (!cPrimitives.empty())
            cPrimitives.back().cVertices.push_back(sVertex);
    }
    void EndPrimitive() override { Log() << "End"; }
    void SetColour(double dR, double dG, double dB, double dA) override {
        Log() << "Colour " << dR << " " << dG << " " << dB << " " << dA;
    }
    void SetLineWidth(double dPixels) override { Log() << "LineWidth " << dPixels; }
    void EnableLineStipple(int iFactor, std::uint16_t iPattern) override {
        Log() << "Stipple " << iFactor << " " << std::hex << iPattern;
    }
    void DisableLineStipple() override { Log() << "NoStipple"; }
    void SetPointSize(double dPixels) override { Log() << "PointSize " << dPixels; }
    void SetSmoothShading(bool bSmooth) override { Log() << (bSmooth ? "Smooth" : "Flat"); }
    void SetCulling(bool bOn) override { Log() << "Culling " << bOn; }
    void SetFrontFace(bool bCcw) override { Log() << "FrontFace " << (bCcw ? "ccw" : "cw"); }
    void SetPolygonMode(EPolygonFace eFace, EPolygonMode eMode) override {
        static const char* const aModes[] = {"Fill", "Line", "Point"};
        Log() << (eFace == EPolygonFace::Front ? "FrontMode " : "BackMode ")
              << aModes[static_cast<int>(eMode)];
    }
    void DrawText(const STextEntity& sText) override {
        Log() << "Text '" << sText.sText << "' " << Xyz(sText.sPosition) << " h" << sText.dHeight
              << " a" << sText.dAngle << " rgb " << sText.dRed << " " << sText.dGreen << " "
              << sText.dBlue;
    }

    std::vector<std::string> Calls() const {
        std::vector<std::string> cCalls;
        for (const auto& cLine : cLog)
            cCalls.push_back(cLine.str());
        return cCalls;
    }

    std::vector<SReplayedPrimitive> cPrimitives;

private:
    std::ostringstream& Log() { return cLog.emplace_back(); }
    static std::string Xyz(const GGLVertex& sPoint) {
        std::ostringstream cText;
        cText << sPoint.x << " " << sPoint.y << " " << sPoint.z;
        return cText.str();
    }

    std::vector<std::ostringstream> cLog;
};

// The primitives of a plot's GL entity list, replayed as a batch of drawing.
inline std::vector<SReplayedPrimitive> PrimitivesOf(const TGLPlot& cPlot) {
    SViewTransform cView = cPlot.View();
    TRecordingSink cSink;
    cPlot.ReplayRecords(0, cPlot.GLEntities().Size(), cSink, cView, sAppendReplay);
    return cSink.cPrimitives;
}

// The styles of the "LS" records of a plot's GL entity list, in order (styles 0..255; the
// bytes are searched, which serves lists of lines and colours).
inline std::vector<int> LineStylesOf(const TGLPlot& cPlot) {
    std::vector<int> cStyles;
    const auto cBytes = cPlot.GLEntities().SpelledBytes();
    for (std::size_t i = 0; i + 6 <= cBytes.size(); ++i)
        if (cBytes[i] == 'L' && cBytes[i + 1] == 'S' && cBytes[i + 3] == 0 && cBytes[i + 4] == 0 &&
            cBytes[i + 5] == 0)
            cStyles.push_back(cBytes[i + 2]);
    return cStyles;
}

// The extents and the last points of two transforms are the same to the last bit.
inline void ExpectSameExtents(const SViewTransform& sActual, const SViewTransform& sExpected) {
    const auto Bits = [](double dValue) { return std::bit_cast<std::uint64_t>(dValue); };
    const auto ExpectSame = [&](double dActual, double dExpected, const char* sWhat) {
        EXPECT_EQ(Bits(dActual), Bits(dExpected)) << sWhat;
    };
    for (const auto& [sA, sE] : {std::pair{sActual.sModelExtentsMin, sExpected.sModelExtentsMin},
                                 std::pair{sActual.sModelExtentsMax, sExpected.sModelExtentsMax},
                                 std::pair{sActual.sLastModelPoint, sExpected.sLastModelPoint}}) {
        ExpectSame(sA.x, sE.x, "model x");
        ExpectSame(sA.y, sE.y, "model y");
        ExpectSame(sA.z, sE.z, "model z");
    }
    for (const auto& [sA, sE] : {std::pair{sActual.sViewPlaneExtents, sExpected.sViewPlaneExtents},
                                 std::pair{sActual.sPageExtents, sExpected.sPageExtents}}) {
        ExpectSame(sA.dXMin, sE.dXMin, "x min");
        ExpectSame(sA.dYMin, sE.dYMin, "y min");
        ExpectSame(sA.dXMax, sE.dXMax, "x max");
        ExpectSame(sA.dYMax, sE.dYMax, "y max");
    }
    ExpectSame(sActual.sLastViewPlanePoint.x, sExpected.sLastViewPlanePoint.x, "last view x");
    ExpectSame(sActual.sLastPagePoint.y, sExpected.sLastPagePoint.y, "last page y");
}
