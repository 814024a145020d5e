// The HPGL import settings file: its bytes written by hand, both versions read, and the
// bounds a damaged or hostile file meets.
#include "generators/hpgl_settings.h"

#include "util/byte_stream.h"
#include "util/record_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The terminating zero belongs to the bytes in the file, and it has to be added because a
// std::string made from a C string leaves it out.
std::string Magic(const char* pVersion) {
    return std::string(pVersion) + '\0';
}

// Numbers are made with the project's own writers, so these tests fix the order and width of the
// fields rather than the byte order within a number.
std::string Int32(std::int32_t iValue) {
    TMemoryStream cStream;
    WriteInt32(cStream, iValue);
    return cStream.Text();
}

std::string Double(double dValue) {
    TMemoryStream cStream;
    WriteDouble(cStream, dValue);
    return cStream.Text();
}

// One cut takes 64 bytes: the pen, four bytes for the reverse flag, four doubles and six integers.
// The flag needs its explicit length of 4, as the string would otherwise end at the first zero.
std::string CutBytes(std::int32_t iPen) {
    std::string sBytes = Int32(iPen) + std::string("\1\0\0\0", 4) + Double(300) + Double(0) +
                         Double(2.5) + Double(-5);
    for (const std::int32_t iValue : {3, 4, 1000, 500, 250, 1})
        sBytes += Int32(iValue);
    return sBytes;
}

// The same cut as CutBytes, so the two must change together. The fields not set here rely on the
// struct's defaults, which appear in the bytes as 300, 0, 1000, 500 and 250.
HPGLCutStruct Cut(std::int32_t iPen) {
    HPGLCutStruct sCut;
    sCut.iPen = iPen;
    sCut.bReverse = true;
    sCut.dZStepDown = 2.5;
    sCut.dZFinally = -5;
    sCut.iTool = 3;
    sCut.iLengthCompReg = 4;
    sCut.iSequence = 1;
    return sCut;
}

TEST(HPGLSettings, WritesVersion001FieldByField) {
    SHPGLSettings sSettings;
    sSettings.sHPGLFile = "a.plt";
    sSettings.iXOffset = 1001;
    sSettings.iYOffset = -2;
    sSettings.iXOffsetAfter = 3;
    sSettings.iYOffsetAfter = 4;
    sSettings.dRotation = 90;
    sSettings.cCuts = {Cut(2)};
    TMemoryStream cStream;
    WriteHPGLSettings(cStream, sSettings);
    // The rotation is 90 degrees in the settings but radians in the file. The name is preceded by
    // its length and has no terminator.
    const std::string sExpected = Magic(kHPGLSettingsVersion) + Int32(5) + "a.plt" + Int32(1001) +
                                  Int32(-2) + Int32(3) + Int32(4) + Double(std::numbers::pi / 2) +
                                  Int32(1) + CutBytes(2);
    EXPECT_EQ(cStream.Text(), sExpected);
    ASSERT_EQ(CutBytes(2).size(), kHPGLCutBytes);

    // Reading back must restore every compared field, including exactly 90 degrees after the trip
    // through radians.
    cStream.Seek(0);
    SHPGLSettings sRead;
    EXPECT_EQ(ReadHPGLSettings(cStream, sRead).eResult, EHPGLSettingsRead::Whole);
    EXPECT_EQ(sRead, sSettings);
}

TEST(HPGLSettings, ReadsVersion000WithoutPlacement) {
    TMemoryStream cStream(Magic(kHPGLSettingsVersion000) + Int32(1) + "b" + Int32(1) + CutBytes(7));
    SHPGLSettings sRead;
    // Version 000 holds no offsets, so this earlier value must give way to the default and not
    // survive the reading.
    sRead.iXOffset = 5;
    EXPECT_EQ(ReadHPGLSettings(cStream, sRead).eResult, EHPGLSettingsRead::Whole);
    SHPGLSettings sExpected;
    sExpected.sHPGLFile = "b";
    sExpected.cCuts = {Cut(7)};
    EXPECT_EQ(sRead, sExpected);
}

// Lengths and counts are checked against the bytes left. The last case announces two cuts but
// carries one, and even that complete cut must not remain in the settings.
TEST(HPGLSettings, RefusesWhatCannotBeHonest) {
    const std::string sPlacement = Int32(0) + Int32(0) + Int32(0) + Int32(0);
    struct SCase {
        const char* pWhat;
        std::string sBytes;
        EHPGLSettingsRead eResult;
    };
    const SCase aCases[] = {
        {"other magic", Magic("NC HPGL Import Version 002") + Int32(0),
         EHPGLSettingsRead::UnknownVersion},
        {"short magic", "NC HPGL", EHPGLSettingsRead::UnknownVersion},
        {"name beyond the bytes left", Magic(kHPGLSettingsVersion) + Int32(1000) + "x",
         EHPGLSettingsRead::Damaged},
        {"negative name length", Magic(kHPGLSettingsVersion) + Int32(-1),
         EHPGLSettingsRead::Damaged},
        {"rotation not a number",
         Magic(kHPGLSettingsVersion) + Int32(0) + sPlacement +
             Double(std::numeric_limits<double>::quiet_NaN()) + Int32(0),
         EHPGLSettingsRead::Damaged},
        {"cuts beyond the bytes left",
         Magic(kHPGLSettingsVersion) + Int32(0) + sPlacement + Double(0) + Int32(2) + CutBytes(1),
         EHPGLSettingsRead::Damaged},
    };
    for (const SCase& sCase : aCases) {
        TMemoryStream cStream(sCase.sBytes);
        SHPGLSettings sRead;
        EXPECT_EQ(ReadHPGLSettings(cStream, sRead).eResult, sCase.eResult) << sCase.pWhat;
        EXPECT_TRUE(sRead.cCuts.empty()) << sCase.pWhat;
    }
}

// Surplus cuts are reported by a flag, and the first sixteen stay in file order, so the last one
// kept has pen 15.
TEST(HPGLSettings, KeepsSixteenOfMoreCuts) {
    std::string sBytes = Magic(kHPGLSettingsVersion000) + Int32(0) + Int32(18);
    for (int i = 0; i < 18; ++i)
        sBytes += CutBytes(i);
    TMemoryStream cStream(sBytes);
    SHPGLSettings sRead;
    const SHPGLSettingsRead sResult = ReadHPGLSettings(cStream, sRead);
    EXPECT_TRUE(sResult.bTooManyCuts);
    ASSERT_EQ(sRead.cCuts.size(), 16u);
    EXPECT_EQ(sRead.cCuts[15].iPen, 15);
}

} // namespace
