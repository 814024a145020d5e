// Reads an Enhanced Metafile with emf2svg-conv (Debian's emf2svg), a reader independent of this
// system, and tells what the SVG it makes holds: the picture's size, the embedded bitmaps and
// their pixels (decoded by ImageMagick), the lines and the texts; and runs shell commands.
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

// The output of a shell command, nullopt when it fails.
inline std::optional<std::string> CommandOutput(const std::string& sCommand) {
    FILE* pPipe = ::popen(sCommand.c_str(), "r");
    if (!pPipe)
        return std::nullopt;
    std::string sOutput;
    std::array<char, 4096> aBuffer{};
    for (std::size_t iRead; (iRead = std::fread(aBuffer.data(), 1, aBuffer.size(), pPipe)) > 0;)
        sOutput.append(aBuffer.data(), iRead);
    if (::pclose(pPipe) != 0)
        return std::nullopt;
    return sOutput;
}

struct SReadEmfImage {
    double dX = 0, dY = 0, dWidth = 0, dHeight = 0;
    std::string sPngBase64;
};

struct SReadEmf {
    double dWidth = 0;
    double dHeight = 0;
    std::vector<SReadEmfImage> cImages;
    std::vector<std::string> cPaths; // the d attributes with their stroke colour, "M x,y L ..."
    std::vector<std::string> cTexts; // the text contents
    std::string sSvg;
};

inline std::optional<SReadEmf> ReadEmfWithEmf2svg(const std::string& sEmfPath) {
    const std::string sSvgPath = sEmfPath + ".svg";
    if (!CommandOutput("emf2svg-conv -i '" + sEmfPath + "' -o '" + sSvgPath + "' 2>&1"))
        return std::nullopt;
    std::ifstream cIn(sSvgPath, std::ios::binary);
    SReadEmf sRead;
    sRead.sSvg.assign(std::istreambuf_iterator<char>(cIn), {});
    std::smatch cMatch;
    if (!std::regex_search(sRead.sSvg, cMatch,
                           std::regex(R"re(<svg[^>]*width="([0-9.]+)" height="([0-9.]+)")re")))
        return std::nullopt;
    sRead.dWidth = std::stod(cMatch[1]);
    sRead.dHeight = std::stod(cMatch[2]);
    const std::regex cImage(
        R"re(<image width="([0-9.]+)" height="([0-9.]+)" x="(-?[0-9.]+)" y="(-?[0-9.]+)" xlink:href="data:image/png;base64,([^"]*)")re");
    for (auto it = std::sregex_iterator(sRead.sSvg.begin(), sRead.sSvg.end(), cImage);
         it != std::sregex_iterator(); ++it)
        sRead.cImages.push_back({std::stod((*it)[3]), std::stod((*it)[4]), std::stod((*it)[1]),
                                 std::stod((*it)[2]), (*it)[5]});
    const std::regex cPath(R"re(<path d="([^"]*)" stroke="([^"]*)")re");
    for (auto it = std::sregex_iterator(sRead.sSvg.begin(), sRead.sSvg.end(), cPath);
         it != std::sregex_iterator(); ++it)
        sRead.cPaths.push_back((*it)[2].str() + " " + (*it)[1].str());
    const std::regex cText(R"(<!\[CDATA\[(.*?)\]\]>)");
    for (auto it = std::sregex_iterator(sRead.sSvg.begin(), sRead.sSvg.end(), cText);
         it != std::sregex_iterator(); ++it)
        sRead.cTexts.push_back((*it)[1]);
    return sRead;
}

// The colours of the iSide x iSide pixels from (x, y) of an embedded bitmap, in hex, each once,
// separated by blanks.
inline std::string ImageColours(const SReadEmfImage& sImage, int iX, int iY, int iSide,
                                const std::string& sScratchPath) {
    { std::ofstream(sScratchPath, std::ios::binary) << sImage.sPngBase64; }
    const std::string sCrop = std::to_string(iSide) + "x" + std::to_string(iSide) + "+" +
                              std::to_string(iX) + "+" + std::to_string(iY);
    const auto sColours =
        CommandOutput("base64 -d '" + sScratchPath + "' | convert png:- -alpha off -crop " + sCrop +
                      " -unique-colors txt:- 2>&1 | grep -o '#[0-9A-F]\\{6\\}' | tr '\\n' ' '");
    std::string sText = sColours.value_or("unreadable");
    while (!sText.empty() && sText.back() == ' ')
        sText.pop_back();
    return sText;
}

// The colours of the embedded bitmap's pixels within one pixel of (x, y) ("#FF0000 #FFFFFF").
inline std::string ImageColoursNear(const SReadEmfImage& sImage, int iX, int iY,
                                    const std::string& sScratchPath) {
    return ImageColours(sImage, iX - 1, iY - 1, 3, sScratchPath);
}

// The colour of pixel (x, y) of an embedded bitmap.
inline std::string ImagePixel(const SReadEmfImage& sImage, int iX, int iY,
                              const std::string& sScratchPath) {
    return ImageColours(sImage, iX, iY, 1, sScratchPath);
}
