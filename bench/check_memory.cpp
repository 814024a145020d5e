// The memory a check takes as its program grows: writes a program of LINES lines (10 million
// unless given) into /tmp, checks it as the check window does without the plot, and prints the
// resident memory after every million lines and at its peak. A check reads through one fixed
// buffer and keeps nothing per line, so the figures must not grow with the program.
//
//   check_memory [LINES]
#include "engine/check_and_output.h"
#include "engine/check_loop.h"
#include "util/line_source.h"
#include "util/message_list.h"
#include "util/platform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr long kSampleEvery = 1000000;

long ResidentKiB() {
    long iPages = 0;
    long iResident = 0;
    if (std::FILE* pFile = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(pFile, "%ld %ld", &iPages, &iResident) != 2)
            iResident = 0;
        std::fclose(pFile);
    }
    return iResident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The engine lets the interface breathe once per line: there the resident memory is sampled.
class TSamplingPlatform : public TPlatform {
public:
    EMsgAnswer ShowMessage(EMsgKind, EMsgButtons, const std::string&,
                           const std::string& sText) override {
        std::fprintf(stderr, "box: %s\n", sText.c_str());
        return EMsgAnswer::Ok;
    }
    bool RunOpenDialog(const SFileDialog&, std::string&) override { return false; }
    bool RunSaveDialog(const SFileDialog&, std::string&) override { return false; }
    void Beep() override {}
    void ProcessEvents() override {
        if (++iLines % kSampleEvery == 0)
            std::printf("%10ld lines  %8ld KiB resident\n", iLines, ResidentKiB());
    }
    std::string DateTimeText() override { return "20/12/2026 12:00:00"; }

private:
    long iLines = 0;
};

// A pocket cleared in square passes, a circle now and then: every line a move, checking clean.
void WriteProgram(const std::string& sPath, long iLines) {
    std::ofstream cOut(sPath, std::ios::binary);
    const char* const aHeader[] = {"%",   "O1000 (MEMORY)",       "G90 G80 G40",  "G49",
                                   "G17", "G54 G92 X0. Y0. Z50.", "M06 T01",      "M03 S1000",
                                   "M08", "G00 X0. Y0. Z2.",      "G01 Z-1. F300"};
    const char* const aPass[] = {
        "X40. Y0.", "X40. Y40.", "X0. Y40.", "X0. Y0.", "G02 X0. Y0. I10. J0.", "G01 X0. Y0."};
    const char* const aFooter[] = {"G00 Z50.", "M09", "M05", "X0. Y0.", "M30", "%"};
    long iWritten = 0;
    for (const char* pLine : aHeader) {
        cOut << pLine << "\r\n";
        ++iWritten;
    }
    const long iBody = iLines - iWritten - static_cast<long>(std::size(aFooter));
    for (long i = 0; i < iBody; ++i)
        cOut << aPass[i % std::size(aPass)] << "\r\n";
    for (const char* pLine : aFooter)
        cOut << pLine << "\r\n";
}

} // namespace

int main(int iArgs, char** pArgs) {
    const long iLines = iArgs > 1 ? std::atol(pArgs[1]) : 10000000;
    const std::string sPath = "/tmp/varnet_check_memory_" + std::to_string(::getpid()) + ".nc";
    WriteProgram(sPath, iLines);

    TSamplingPlatform cPlatform;
    SetPlatform(&cPlatform);
    std::printf("%10ld lines  %8ld KiB resident before the check\n", 0L, ResidentKiB());
    bool bOpened = false;
    TSequFile cSource(sPath, bOpened);
    TCountingMessageList cMessages;
    TACheckAndOutput cEngine(&cMessages, nullptr, kMeldas);
    const auto cStart = std::chrono::steady_clock::now();
    const bool bVerdict = bOpened && CheckProgram(cEngine, cSource, SCheckOptions{});
    const std::chrono::duration<double> dSeconds = std::chrono::steady_clock::now() - cStart;
    std::remove(sPath.c_str());

    rusage sUsage{};
    ::getrusage(RUSAGE_SELF, &sUsage);
    std::printf("verdict %s, %d messages, %.1f s, peak %ld KiB resident\n",
                bVerdict ? "true" : "false", cMessages.Count(), dSeconds.count(), sUsage.ru_maxrss);
    SetPlatform(nullptr);
    return bVerdict ? 0 : 1;
}
