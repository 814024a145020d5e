// Writes a seeded surfacing-style Meldas program of a given number of lines, for the speed
// comparisons: mostly G01 and IJ arcs (some helical, a few full circles), rapid lifts between
// passes, a quarter of the moves modal, comments and N words. It holds only what both dialects
// take, so it converts to Mark Century without an error and is read by the peers (rs274,
// gcode-toolpath) too. Mark Century has no tool, spindle speed or length compensation words;
// without them the Meldas check reports the length compensation as unknown once and the spindle
// as off, and goes on.
//
//   generate_program LINES [SEED] > FILE
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>

namespace {

// Its own generator rather than <random>'s distributions, whose results differ by library:
// the same seed gives the same bytes everywhere.
class TSplitMix {
public:
    explicit TSplitMix(std::uint64_t iSeed) : iState(iSeed) {}
    std::uint64_t Next() {
        std::uint64_t iZ = (iState += 0x9e3779b97f4a7c15ULL);
        iZ = (iZ ^ (iZ >> 30)) * 0xbf58476d1ce4e5b9ULL;
        iZ = (iZ ^ (iZ >> 27)) * 0x94d049bb133111ebULL;
        return iZ ^ (iZ >> 31);
    }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    double Between(double dLow, double dHigh) { return dLow + (dHigh - dLow) * Unit(); }

private:
    std::uint64_t iState;
};

constexpr double kAreaCentre = 100.0; // mm; the path wanders about (100, 100)
constexpr double kAreaRadius = 90.0;
constexpr double kSafeZ = 5.0;
constexpr double kApproachZ = 1.0;
constexpr double kDeepestZ = -8.0;
constexpr int kMaxLineNumber = 9999; // the Mark Century limit; numbers start again after it
constexpr int kFooterLines = 5;

class TProgramWriter {
public:
    TProgramWriter(long iLines, std::uint64_t iSeed) : iTargetLines(iLines), cRandom(iSeed) {}

    void Write() {
        WriteHeader();
        while (iLinesWritten < iTargetLines - kFooterLines)
            WriteBodyLine();
        WriteFooter();
        std::fwrite(sBuffer.data(), 1, sBuffer.size(), stdout);
    }

private:
    // Positions are kept in micrometres so that what is written is exactly what is tracked.
    long iX = 0, iY = 0, iZ = 0;
    char cModal = 0; // '0' '1' '2' '3': the motion in force
    long iMoves = 0;
    long iModalMoves = 0;
    int iLineNumber = 0;
    long iLinesWritten = 0;
    long iTargetLines;
    TSplitMix cRandom;
    std::string sBuffer;

    void Flush() {
        if (sBuffer.size() > (1 << 20)) {
            std::fwrite(sBuffer.data(), 1, sBuffer.size(), stdout);
            sBuffer.clear();
        }
    }

    void AppendInt(long iValue) {
        char aText[24];
        const auto sResult = std::to_chars(aText, aText + sizeof aText, iValue);
        sBuffer.append(aText, sResult.ptr);
    }

    // Millimetres with the point always written, trailing zeros dropped: "12.5", "-3.", "0.".
    void AppendWord(char cAddress, long iMicrons) {
        sBuffer += ' ';
        sBuffer += cAddress;
        if (iMicrons < 0) {
            sBuffer += '-';
            iMicrons = -iMicrons;
        }
        AppendInt(iMicrons / 1000);
        sBuffer += '.';
        long iFraction = iMicrons % 1000;
        if (iFraction == 0)
            return;
        int iDigits = 3;
        while (iFraction % 10 == 0) {
            iFraction /= 10;
            --iDigits;
        }
        char aDigits[4] = {'0', '0', '0', 0};
        for (int iAt = iDigits - 1; iAt >= 0; --iAt, iFraction /= 10)
            aDigits[iAt] = static_cast<char>('0' + iFraction % 10);
        sBuffer.append(aDigits, static_cast<std::size_t>(iDigits));
    }

    void BeginLine() {
        iLineNumber = iLineNumber >= kMaxLineNumber ? 1 : iLineNumber + 1;
        sBuffer += 'N';
        AppendInt(iLineNumber);
    }

    void EndLine() {
        sBuffer += "\r\n";
        ++iLinesWritten;
        Flush();
    }

    void AppendRaw(const char* pText) {
        sBuffer += pText;
        sBuffer += "\r\n";
        ++iLinesWritten;
    }

    void AppendNumbered(const char* pText) {
        BeginLine();
        sBuffer += ' ';
        AppendRaw(pText);
    }

    // The motion word, left out for a quarter of the moves where the motion is in force.
    void AppendMotion(char cMotion) {
        ++iMoves;
        if (cMotion == cModal && iModalMoves * 4 < iMoves) {
            ++iModalMoves;
            return;
        }
        sBuffer += " G0";
        sBuffer += cMotion;
        cModal = cMotion;
    }

    static long Microns(double dMm) { return std::lround(dMm * 1000.0); }

    void WriteHeader() {
        AppendRaw("%");
        AppendRaw("(SURFACING BENCHMARK PROGRAM)");
        AppendNumbered("G90 G40");
        AppendNumbered("G17");
        AppendNumbered("G54 G92 X0. Y0. Z0.");
        BeginLine();
        sBuffer += " G00";
        cModal = '0';
        iX = iY = Microns(kAreaCentre);
        AppendWord('X', iX);
        AppendWord('Y', iY);
        EndLine();
        Rapid(Microns(kApproachZ));
        BeginLine();
        AppendMotion('1');
        iZ = Microns(-1.0);
        AppendWord('Z', iZ);
        sBuffer += " F800.";
        EndLine();
    }

    void WriteFooter() {
        BeginLine();
        AppendMotion('0');
        AppendWord('Z', Microns(50.0));
        EndLine();
        // Back where the program started, as the check expects.
        AppendNumbered("X0. Y0.");
        AppendNumbered("Z0.");
        AppendNumbered("M30");
        AppendRaw("%");
    }

    void Rapid(long iToZ) {
        BeginLine();
        AppendMotion('0');
        iZ = iToZ;
        AppendWord('Z', iZ);
        EndLine();
    }

    // A direction in degrees that turns back towards the middle when the path strays.
    double Heading() {
        const double dDx = kAreaCentre - iX / 1000.0;
        const double dDy = kAreaCentre - iY / 1000.0;
        const double dHome = std::atan2(dDy, dDx) * 180.0 / std::numbers::pi;
        const double dSpread = std::hypot(dDx, dDy) > kAreaRadius ? 60.0 : 180.0;
        return dHome + cRandom.Between(-dSpread, dSpread);
    }

    void WriteBodyLine() {
        // Shares per draw that give 2 % comment lines, 8 % G00, 39 % arcs and 51 % G01
        // lines, a rapid group being four lines.
        const double dKind = cRandom.Unit() * 100.0;
        const bool bRoom = iLinesWritten + 4 <= iTargetLines - kFooterLines;
        if (dKind < 2.2)
            AppendRaw("(NEXT PASS)");
        else if (dKind < 2.2 + 2.9 && bRoom)
            WriteRapidGroup();
        else if (dKind < 2.2 + 2.9 + 42.4)
            WriteArc();
        else
            WriteLinear();
    }

    // Lift, traverse, approach and plunge: three G00 lines and one G01.
    void WriteRapidGroup() {
        Rapid(Microns(kSafeZ));
        BeginLine();
        AppendMotion('0');
        StepAlongHeading(10.0, 40.0);
        EndLine();
        Rapid(Microns(kApproachZ));
        BeginLine();
        AppendMotion('1');
        ToCuttingDepth();
        EndLine();
    }

    // A straight step of a random length along Heading(), written as X and Y.
    void StepAlongHeading(double dShortest, double dLongest) {
        const double dHeading = Heading() * std::numbers::pi / 180.0;
        const double dLength = cRandom.Between(dShortest, dLongest);
        iX += Microns(dLength * std::cos(dHeading));
        iY += Microns(dLength * std::sin(dHeading));
        AppendWord('X', iX);
        AppendWord('Y', iY);
    }

    // To a random depth of cut, written as Z.
    void ToCuttingDepth() {
        iZ = Microns(cRandom.Between(kDeepestZ, -0.5));
        AppendWord('Z', iZ);
    }

    void WriteLinear() {
        BeginLine();
        AppendMotion('1');
        StepAlongHeading(0.5, 8.0);
        if (cRandom.Unit() < 0.1)
            ToCuttingDepth();
        if (cRandom.Unit() < 0.02)
            sBuffer += " (STEP)";
        EndLine();
    }

    // Centre on the side of the heading; sweeps of 20 to 300 degrees, 2 % full circles and
    // 10 % helical, so that an arc averages about thirty 5-degree chords.
    void WriteArc() {
        BeginLine();
        const bool bClockwise = cRandom.Unit() < 0.5;
        AppendMotion(bClockwise ? '2' : '3');
        const double dRadius = cRandom.Between(2.0, 20.0);
        const double dToCentre = Heading() * std::numbers::pi / 180.0;
        const long iI = Microns(dRadius * std::cos(dToCentre));
        const long iJ = Microns(dRadius * std::sin(dToCentre));
        const double dDraw = cRandom.Unit();
        const bool bFull = dDraw < 0.02;
        const bool bHelical = !bFull && dDraw < 0.12;
        if (!bFull) {
            const double dCentreX = iX + iI;
            const double dCentreY = iY + iJ;
            const double dStart = std::atan2(-double(iJ), -double(iI));
            const double dSweep = cRandom.Between(20.0, 300.0) * std::numbers::pi / 180.0;
            const double dEnd = dStart + (bClockwise ? -dSweep : dSweep);
            // Micrometres of the exact radius, so both radii agree to well within a micrometre.
            const double dExact = std::hypot(double(iI), double(iJ));
            iX = std::lround(dCentreX + dExact * std::cos(dEnd));
            iY = std::lround(dCentreY + dExact * std::sin(dEnd));
        }
        AppendWord('X', iX);
        AppendWord('Y', iY);
        if (bHelical) {
            const long iStep = Microns(cRandom.Between(0.1, 1.0));
            iZ = iZ - iStep < Microns(kDeepestZ) ? iZ + iStep : iZ - iStep;
            AppendWord('Z', iZ);
        }
        AppendWord('I', iI);
        AppendWord('J', iJ);
        EndLine();
    }
};

} // namespace

int main(int iArgs, char** pArgs) {
    if (iArgs < 2 || iArgs > 3) {
        std::fputs("usage: generate_program LINES [SEED] > FILE\n", stderr);
        return 2;
    }
    const long iLines = std::strtol(pArgs[1], nullptr, 10);
    const std::uint64_t iSeed = iArgs == 3 ? std::strtoull(pArgs[2], nullptr, 10) : 1;
    if (iLines < 20) {
        std::fputs("generate_program: at least 20 lines\n", stderr);
        return 2;
    }
    TProgramWriter(iLines, iSeed).Write();
    return 0;
}
