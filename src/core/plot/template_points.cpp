#include "template_points.h"

#include <cstdint>
#include <optional>

namespace {

constexpr int kTemplateColour = 5; // purple

// x, y and z from the start of the line; none when a number is missing or is not one.
std::optional<GGLVertex> ReadPoint(const std::string& sLine) {
    GGLVertex sPoint;
    int iPosition = 1;
    try {
        for (double* pValue : {&sPoint.x, &sPoint.y, &sPoint.z}) {
            bool bPastEnd = false;
            *pValue = ReadFloatField(sLine, iPosition, bPastEnd);
            if (bPastEnd)
                return std::nullopt;
        }
    } catch (const EConvertError&) {
        return std::nullopt;
    }
    return sPoint;
}

} // namespace

std::vector<GGLVertex> ReadTemplatePoints(TSequSource& cSource) {
    bool bEnd = false;
    // N + 1 lines; a count near the int range must not wrap.
    const std::int64_t iLines = std::int64_t{cSource.ReadInteger(bEnd)} + 1;
    std::vector<GGLVertex> cPoints;
    std::string sLine;
    for (std::int64_t i = 0; i < iLines && !bEnd; ++i) {
        cSource.ReadLineInto(sLine, bEnd);
        if (bEnd)
            break;
        const std::optional<GGLVertex> sPoint = ReadPoint(sLine);
        if (!sPoint)
            break;
        cPoints.push_back(*sPoint);
    }
    return cPoints;
}

void DrawTemplate(TGLPlot& cPlot, const std::vector<GGLVertex>& cPoints) {
    cPlot.GLLineStyle(0);
    cPlot.GLColour(kTemplateColour);
    for (std::size_t i = 0; i < cPoints.size(); ++i) {
        const GGLVertex& sPoint = cPoints[i];
        if (i == 0)
            cPlot.GLMove(sPoint.x, sPoint.y, sPoint.z);
        else
            cPlot.GLDraw(sPoint.x, sPoint.y, sPoint.z);
    }
}

void DrawTemplateFile(TGLPlot& cPlot, const std::string& sPath) {
    bool bOk = false;
    TSequFile cSource(sPath, bOk);
    if (bOk)
        DrawTemplate(cPlot, ReadTemplatePoints(cSource));
}
