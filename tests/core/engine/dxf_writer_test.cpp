#include "engine/dxf_writer.h"

#include "engine/b_axis_rotation.h"
#include "engine/controller_rules.h"
#include "ezdxf_reader.h"
#include "fake_platform.h"
#include "file_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(DXFLayerNameTest, CodeToolAndCompensation) {
    const struct {
        int iGType;
        int iTool;
        int iDiamComp;
        const char* sLayer;
    } aCases[] = {
        {1, 3, -1, "G01T03DM01"},   {0, 0, 0, "G00T00DP00"},      {2, 12, 5, "G02T12DP05"},
        {42, 1, -12, "G42T01DM12"}, {1, 3, kUnset, "G01T03DP00"}, {3, 100, 0, "G03T100DP00"},
    };
    for (const auto& sCase : aCases)
        EXPECT_EQ(DXFLayerName(sCase.iGType, sCase.iTool, sCase.iDiamComp), sCase.sLayer);
}

TEST(RotateAboutBAxisTest, EachAxisAndSense) {
    const struct {
        BAxisSettings sAxis;
        SPoint3 sPoint;
        double dAngle;
        SPoint3 sExpected;
    } aCases[] = {
        {{0, 0, 0, 5}, {1, 2, 3}, 90, {1, 2, 3}},
        {{3, 0, 0, 5}, {10, 0, 5}, 90, {0, -10, 5}},
        {{-3, 0, 0, 5}, {10, 0, 5}, 90, {0, 10, 5}},
        {{1, 0, 0, 5}, {7, 10, 0}, 90, {7, 0, -10}},
        {{2, 0, 0, 5}, {10, 4, 0}, 90, {0, 4, 10}},
        // The axis line of an axis about Y lies at Z = coord 1, X = coord 2.
        {{2, 1, 10, 5}, {12, 0, 1}, 180, {8, 0, 1}},
        {{3, 10, 20, 5}, {10, 25, 0}, -90, {5, 20, 0}},
    };
    for (const auto& sCase : aCases) {
        const SPoint3 sResult = RotateAboutBAxis(sCase.sAxis, sCase.sPoint, sCase.dAngle);
        EXPECT_NEAR(sResult.x, sCase.sExpected.x, 1e-9) << sCase.sAxis.iOrientation;
        EXPECT_NEAR(sResult.y, sCase.sExpected.y, 1e-9) << sCase.sAxis.iOrientation;
        EXPECT_NEAR(sResult.z, sCase.sExpected.z, 1e-9) << sCase.sAxis.iOrientation;
    }
}

// Real files in a fresh directory of their own, removed afterwards.
class DXFWriterTest : public testing::Test {
protected:
    void SetUp() override {
        cDir = fs::temp_directory_path() / ("varnet_dxf_writer_" + std::to_string(::getpid()) +
                                            "_" + std::to_string(std::random_device{}()));
        fs::create_directory(cDir);
    }
    void TearDown() override {
        std::error_code cError;
        fs::remove_all(cDir, cError);
    }

    std::string PathOf(const std::string& sName) const { return (cDir / sName).string(); }

    TFakePlatform cPlatform;
    BAxisSettings sNoAxis;
    fs::path cDir;
};

TEST_F(DXFWriterTest, SegmentsChainFromTheLastPoint) {
    TDXFWriter cWriter;
    ASSERT_TRUE(cWriter.Open(PathOf("path.dxf")));
    cWriter.SetLastPoint({{1, 2, 3}, 0});
    cWriter.AddSegment("G00T00DP00", {{4, 5, 6}, 0}, sNoAxis, 0);
    cWriter.AddSegment("G01T03DM01", {{-7.25, 0, 6}, 0}, sNoAxis, 0);
    ASSERT_TRUE(cWriter.Close());
    EXPECT_EQ(ReadBytes(PathOf("path.dxf")),
              "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
              "  0\r\nLINE\r\n  8\r\nG00T00DP00\r\n 10\r\n1.000\r\n 20\r\n2.000\r\n 30\r\n3.000\r\n"
              " 11\r\n4.000\r\n 21\r\n5.000\r\n 31\r\n6.000\r\n"
              "  0\r\nLINE\r\n  8\r\nG01T03DM01\r\n 10\r\n4.000\r\n 20\r\n5.000\r\n 30\r\n6.000\r\n"
              " 11\r\n-7.250\r\n 21\r\n0.000\r\n 31\r\n6.000\r\n"
              "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
    EXPECT_TRUE(cPlatform.cBoxes.empty());
}

TEST_F(DXFWriterTest, RotaryMovesAreSplitIntoHalfDegreesAndTurned) {
    BAxisSettings sAxis;
    sAxis.iOrientation = 3; // about Z through the origin
    TDXFWriter cWriter;
    ASSERT_TRUE(cWriter.Open(PathOf("turn.dxf")));
    cWriter.SetLastPoint({{10, 0, 0}, 30});
    // A quarter turn from the start B: 181 parts (half a degree each, plus one).
    cWriter.AddSegment("G01T01DP00", {{10, 0, 0}, 120}, sAxis, 30);
    // B unchanged: one part, still turned by B minus the start B.
    cWriter.AddSegment("G01T01DP00", {{20, 0, 0}, 120}, sAxis, 30);
    ASSERT_TRUE(cWriter.Close());

    const std::string sText = ReadBytes(PathOf("turn.dxf"));
    std::size_t iLines = 0;
    for (std::size_t iPos = 0; (iPos = sText.find("\r\nLINE\r\n", iPos)) != std::string::npos;
         ++iPos)
        ++iLines;
    EXPECT_EQ(iLines, 182U);
    EXPECT_NE(sText.find(" 10\r\n10.000\r\n 20\r\n0.000\r\n 30\r\n0.000\r\n"
                         " 11\r\n10.000\r\n 21\r\n-0.087\r\n"),
              std::string::npos);
    EXPECT_NE(sText.find(" 10\r\n0.000\r\n 20\r\n-10.000\r\n 30\r\n0.000\r\n"
                         " 11\r\n0.000\r\n 21\r\n-20.000\r\n 31\r\n0.000\r\n  0\r\nENDSEC"),
              std::string::npos);
}

// B words beyond the number format are reported, but kept: a move across hundreds of turns is
// still drawn in a bounded number of parts, as the plot draws it.
TEST_F(DXFWriterTest, MoveAcrossManyTurnsHasBoundedParts) {
    BAxisSettings sAxis;
    sAxis.iOrientation = 3;
    TDXFWriter cWriter;
    ASSERT_TRUE(cWriter.Open(PathOf("turns.dxf")));
    cWriter.SetLastPoint({{10, 0, 0}, 0});
    cWriter.AddSegment("G01T01DP00", {{10, 0, 0}, 100000}, sAxis, 0);
    ASSERT_TRUE(cWriter.Close());

    const std::string sText = ReadBytes(PathOf("turns.dxf"));
    std::size_t iLines = 0;
    for (std::size_t iPos = 0; (iPos = sText.find("\r\nLINE\r\n", iPos)) != std::string::npos;
         ++iPos)
        ++iLines;
    EXPECT_EQ(iLines, 100000U);
}

TEST_F(DXFWriterTest, ExistingFileBecomesTheBackupWhenClosed) {
    std::ofstream(PathOf("part.dxf"), std::ios::binary) << "old";
    TDXFWriter cWriter;
    ASSERT_TRUE(cWriter.Open(PathOf("part.dxf")));
    EXPECT_TRUE(cPlatform.Texts().empty());
    EXPECT_EQ(ReadBytes(PathOf("part.dxf")), "old");
    ASSERT_TRUE(cWriter.Close());
    // Told as the backup is made, so a drawing that fails tells of no backup.
    EXPECT_EQ(cPlatform.Texts(),
              std::vector<std::string>{"part.dxf already exists.\nIt will be changed to part.BAK"});
    EXPECT_EQ(ReadBytes(PathOf("part.BAK")), "old");
    EXPECT_EQ(ReadBytes(PathOf("part.dxf")), "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
                                             "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
}

TEST_F(DXFWriterTest, FileThatCannotBeCreated) {
    TDXFWriter cWriter;
    EXPECT_FALSE(cWriter.Open(PathOf("missing/part.dxf")));
    EXPECT_FALSE(cWriter.IsOpen());
    cWriter.AddSegment("G01T01DP00", {{1, 1, 1}, 0}, sNoAxis, 0);
    EXPECT_TRUE(cWriter.Close());
    EXPECT_EQ(cPlatform.Texts(),
              std::vector<std::string>{"Could not open file " + PathOf("missing/part.dxf")});
}

// The drawing must load in a DXF reader that is not ours.
TEST_F(DXFWriterTest, EzdxfReadsTheDrawing) {
    if (!EzdxfAvailable())
        GTEST_SKIP() << "/usr/bin/python3 cannot import ezdxf (Debian package python3-ezdxf)";
    TDXFWriter cWriter;
    ASSERT_TRUE(cWriter.Open(PathOf("read.dxf")));
    cWriter.SetLastPoint({{0, 0, 50}, 0});
    cWriter.AddSegment(DXFLayerName(0, 1, 0), {{10, 20, 50}, 0}, sNoAxis, 0);
    cWriter.AddSegment(DXFLayerName(1, 1, 0), {{10, 20, -2.5}, 0}, sNoAxis, 0);
    cWriter.AddSegment(DXFLayerName(42, 3, -1), {{-123.456, 20, -2.5}, 0}, sNoAxis, 0);
    ASSERT_TRUE(cWriter.Close());

    std::string sError;
    const auto cLines = ReadDXFWithEzdxf(PathOf("read.dxf"), sError);
    ASSERT_TRUE(cLines) << sError;
    const std::vector<SReadDXFLine> cExpected = {
        {"G00T01DP00", {0, 0, 50, 10, 20, 50}},
        {"G01T01DP00", {10, 20, 50, 10, 20, -2.5}},
        {"G42T03DM01", {10, 20, -2.5, -123.456, 20, -2.5}},
    };
    ASSERT_EQ(cLines->size(), cExpected.size());
    for (std::size_t i = 0; i < cExpected.size(); ++i) {
        EXPECT_EQ((*cLines)[i].sLayer, cExpected[i].sLayer) << i;
        for (int iCoordinate = 0; iCoordinate < 6; ++iCoordinate)
            EXPECT_DOUBLE_EQ((*cLines)[i].aCoordinates[iCoordinate],
                             cExpected[i].aCoordinates[iCoordinate])
                << i << " " << iCoordinate;
    }
}

} // namespace
