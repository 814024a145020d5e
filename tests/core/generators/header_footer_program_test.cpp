// A program made as the desktop's generator commands make it: "Generate Header..." with the
// dialog's defaults into a fresh engine, then "Generate Footer" on the same engine into a new
// stream, continuing from the editor's line count; the two appended together check clean.
#include "generators/header_dialog.h"

#include "engine/check_and_output.h"
#include "engine/check_loop.h"
#include "fake_platform.h"
#include "message_text.h"
#include "util/byte_stream.h"
#include "util/line_source.h"
#include "util/message_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(HeaderFooterProgramTest, DefaultHeaderThenFooterChecksClean) {
    TFakePlatform cPlatform;
    TVectorMessageList cMessages;
    TACheckAndOutput cOutput(&cMessages, nullptr, kMeldas);

    TMemoryStream cHeaderStream;
    cOutput.BeginOutput(true, false, false, true, cOutput.BlankValue(), &cHeaderStream);
    THeaderDialog cHeader;
    cHeader.SetEngine(&cOutput);
    ASSERT_TRUE(cHeader.Apply(cHeader.TextsToShow()));

    const std::string sHeader = cHeaderStream.Text();
    TMemoryStream cFooterStream;
    cOutput.SetOutputStream(&cFooterStream);
    int iLine = static_cast<int>(std::count(sHeader.begin(), sHeader.end(), '\n'));
    EXPECT_TRUE(
        GenerateFooter(cOutput, cHeader.SafeZ(cHeader.TextsToShow().sSafeZ), iLine, "Untitled"));
    EXPECT_EQ(cMessages.Lines(), std::vector<std::string>{});

    const std::string sProgram = sHeader + cFooterStream.Text();
    EXPECT_EQ(sProgram, "%\r\nO100000 (UNNAMED)\r\nG90 G80 G40 \r\nG49 \r\nG17 \r\n"
                        "G54 G92 X0. Y0. Z0. B0. \r\nG00 Z300. \r\nM08 F300 \r\nM03 S1000 \r\n"
                        "N1 \r\nN9900 \r\nM09 \r\nM05 \r\nG00 Z0. \r\nM30 \r\n%\r\n");

    TMemoryStream cText(sProgram);
    bool bOpened = false;
    TSequStream cSource(cText, "Untitled", bOpened);
    TVectorMessageList cCheckMessages;
    TACheckAndOutput cCheck(&cCheckMessages, nullptr, kMeldas);
    SCheckOptions sOptions;
    sOptions.bCheckDangerousRapids = true;
    EXPECT_TRUE(CheckProgram(cCheck, cSource, sOptions));
    // No error and no warning: only the check's notes of where the program starts and ends.
    EXPECT_EQ(cCheckMessages.Lines(),
              (std::vector<std::string>{Info(1, "Program start found"),
                                        Info(16, "End of programme encountered")}));
}

} // namespace
