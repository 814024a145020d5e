// The HPGL reader: the vectors per pen from hand-written inputs, the data start, the fields
// that end the reading (and where), the pens that are dropped, and progress on any input.
#include "generators/hpgl_reader.h"

#include "fake_platform.h"
#include "util/byte_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SRead {
    THPGLPenVectors cPens;
    SHPGLReadResult sResult;
    std::vector<std::string> cBoxes;
};

SRead Read(const std::string& sText) {
    TFakePlatform cPlatform;
    SRead sRead;
    TMemoryStream cFile(sText);
    sRead.sResult = ReadHPGL(cFile, "/jobs/sign.plt", false, sRead.cPens);
    sRead.cBoxes = cPlatform.Texts();
    return sRead;
}

using TVectors = std::vector<HPGLVectStruct>;

TEST(HPGLReader, ReadsVectorsPerPen) {
    struct SCase {
        const char* pText;
        int iPen;
        TVectors cExpected;
    };
    const SCase aCases[] = {
        {"IN;SP1;PU0,0;PD400,0,400,400;",
         1,
         {{0, 0, true}, {10000, 0, false}, {10000, 10000, false}}},
        {"IN;PA100,100;PR10,0;", 0, {{2500, 2500, true}, {2750, 2500, true}}},
        // An empty Y field keeps the last Y.
        {"IN;PU100,40;PD200,;", 0, {{2500, 1000, true}, {5000, 1000, false}}},
        // Data may start at PU without IN; other commands are passed over.
        {"junk PU;SP2;LT;PW0.35;PD0,0,-4,0;SC0,1,0,1;", 2, {{0, 0, false}, {-100, 0, false}}},
        {"IN;SP3;PD;PR5,5,5,5;", 3, {{125, 125, false}, {250, 250, false}}},
    };
    for (const SCase& sCase : aCases) {
        const SRead sRead = Read(sCase.pText);
        EXPECT_EQ(sRead.cPens[static_cast<std::size_t>(sCase.iPen)], sCase.cExpected)
            << sCase.pText;
        EXPECT_TRUE(sRead.cBoxes.empty()) << sCase.pText;
    }
}

TEST(HPGLReader, MalformedFieldsEndTheReadingAtTheirByte) {
    struct SCase {
        const char* pText;
        std::int64_t iAt;
        std::size_t iKept;
    };
    const SCase aCases[] = {
        {"IN;PD1,1;PD2.5,3;PD4,4;", 11, 1},
        // The X field runs to the next comma, across a command.
        {"IN;PD1,1;PD7;PU8,9;", 11, 1},
        {"IN;PD1,1-2;", 7, 0},
        // Micrometres beyond 32 bits, directly and as a relative sum.
        {"IN;PD85899346,0;", 5, 0},
        {"IN;PD85899345,0;PR1,0;", 18, 1},
        {"IN;SP1-;PD1,1;", 5, 0},
    };
    for (const SCase& sCase : aCases) {
        const SRead sRead = Read(sCase.pText);
        EXPECT_EQ(sRead.sResult.iMalformedAt, sCase.iAt) << sCase.pText;
        EXPECT_EQ(sRead.sResult.iVectors, static_cast<std::int64_t>(sCase.iKept)) << sCase.pText;
    }
}

TEST(HPGLReader, DropsPensOutsideTheListsAndSaysSoOnce) {
    const SRead sRead = Read("IN;SP16;PD1,1,2,2;SP-1;PD3,3;SP15;PD4,4;");
    EXPECT_EQ(sRead.sResult.iVectors, 1);
    EXPECT_EQ(sRead.cPens[15].size(), 1u);
    EXPECT_EQ(sRead.cBoxes, std::vector<std::string>{"Pen numbers exceeding 16 ignored"});
}

TEST(HPGLReader, ReportsMissingDataAndAnXFieldWithoutComma) {
    EXPECT_EQ(Read("no plotter data here").cBoxes,
              std::vector<std::string>{"Could not find start of data in sign.plt"});
    const SRead sRead = Read("IN;PD1,1;PD5");
    EXPECT_EQ(sRead.sResult.iVectors, 1);
    EXPECT_EQ(sRead.cBoxes, std::vector<std::string>{"Unexpected end of file encountered"});
}

TEST(HPGLReader, AlwaysAdvances) {
    // A long X field without a comma in a file that goes on, and one long line of pairs.
    std::string sLong = "IN;PD" + std::string(200000, '1') + ";";
    EXPECT_EQ(Read(sLong).sResult.iVectors, 0);
    std::string sPairs = "IN;SP1;PD";
    for (int i = 0; i < 100000; ++i)
        sPairs += std::to_string(i) + "," + std::to_string(i % 7) + ",";
    sPairs += "0,0;";
    const SRead sRead = Read(sPairs);
    EXPECT_EQ(sRead.sResult.iVectors, 100001);
    EXPECT_EQ(sRead.cPens[1][99999], (HPGLVectStruct{99999 * 25, (99999 % 7) * 25, false}));
}

TEST(HPGLReader, SelectPenWithoutNumberStopsReadingTheFile) {
    // What the window already holds is read; nothing after it.
    std::string sText = "IN;PD1,1;SP;PD2,2;" + std::string(400, ' ') + "PD3,3;";
    const SRead sRead = Read(sText);
    EXPECT_EQ(sRead.sResult.iVectors, 2);
}

TEST(HPGLReader, NamesAFileThatCannotBeOpened) {
    TFakePlatform cPlatform;
    THPGLPenVectors cPens;
    cPens[0].push_back({});
    ReadHPGL("/no/such/folder/sign.plt", false, cPens);
    EXPECT_TRUE(cPens[0].empty());
    EXPECT_EQ(cPlatform.Texts(),
              std::vector<std::string>{"Could not open file /no/such/folder/sign.plt"});
    cPlatform.Reset();
    ReadHPGL("/dev/zero", false, cPens);
    EXPECT_EQ(cPlatform.Texts(), std::vector<std::string>{"Could not open file /dev/zero"});
}

TEST(HPGLReader, PreviewCountsCommandsAndSegments) {
    TFakePlatform cPlatform;
    THPGLPenVectors cPens;
    TMemoryStream cFile("IN;SP1;PU0,0;PD4,0,4,4;");
    ReadHPGL(cFile, "/jobs/sign.plt", true, cPens);
    EXPECT_EQ(cPlatform.Texts(),
              std::vector<std::string>{"3 commands read from sign.plt\n3 line segments found."});
}

} // namespace
