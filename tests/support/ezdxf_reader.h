// Reads a DXF file with ezdxf, a DXF reader independent of this system, through Debian's
// /usr/bin/python3 (the interpreter that has it), so the files the engine writes are checked
// against a real reader.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#ifndef VARNET_FIXTURES
#error "VARNET_FIXTURES must name the tests/fixtures folder"
#endif

struct SReadDXFLine {
    std::string sLayer;
    std::array<double, 6> aCoordinates{}; // x1 y1 z1 x2 y2 z2
};

inline bool EzdxfAvailable() {
    return std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0;
}

// The LINE entities in file order; nullopt (and sError the reader's words) when it fails.
inline std::optional<std::vector<SReadDXFLine>> ReadDXFWithEzdxf(const std::string& sPath,
                                                                 std::string& sError) {
    const std::string sCommand =
        "/usr/bin/python3 '" VARNET_FIXTURES "/../support/read_dxf.py' '" + sPath + "' 2>&1";
    FILE* pPipe = ::popen(sCommand.c_str(), "r");
    if (!pPipe) {
        sError = "cannot run /usr/bin/python3";
        return std::nullopt;
    }
    std::string sOutput;
    std::array<char, 4096> aBuffer{};
    for (std::size_t iRead; (iRead = std::fread(aBuffer.data(), 1, aBuffer.size(), pPipe)) > 0;)
        sOutput.append(aBuffer.data(), iRead);
    const int iStatus = ::pclose(pPipe);
    if (iStatus != 0) {
        sError = sOutput.empty() ? "reader failed" : sOutput;
        return std::nullopt;
    }
    std::vector<SReadDXFLine> cLines;
    std::istringstream cInput(sOutput);
    std::string sKind;
    while (cInput >> sKind) {
        SReadDXFLine sLine;
        cInput >> sLine.sLayer;
        for (double& dValue : sLine.aCoordinates)
            cInput >> dValue;
        cLines.push_back(sLine);
    }
    return cLines;
}
