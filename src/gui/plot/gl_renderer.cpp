#include "gl_renderer.h"

#include "plot/gl_plot.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <new>
#include <sys/mman.h>

namespace {

template <class... FCalls>
struct TOverloaded : FCalls... {
    using FCalls::operator()...;
};

GLenum GLPrimitive(EPrimitive ePrimitive) {
    switch (ePrimitive) {
    case EPrimitive::Lines:
        return GL_LINES;
    case EPrimitive::LineStrip:
        return GL_LINE_STRIP;
    case EPrimitive::Points:
        return GL_POINTS;
    case EPrimitive::Triangles:
        return GL_TRIANGLES;
    case EPrimitive::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    }
    return GL_LINES;
}

GLenum GLPolygonMode(EPolygonMode eMode) {
    switch (eMode) {
    case EPolygonMode::Fill:
        return GL_FILL;
    case EPolygonMode::Line:
        return GL_LINE;
    case EPolygonMode::Point:
        return GL_POINT;
    }
    return GL_FILL;
}

// The vertices of one primitive of a list mode, which may follow each other in one range; 0 for
// the strip modes, whose ranges stay apart.
int VerticesPerPrimitive(GLenum eMode) {
    switch (eMode) {
    case GL_POINTS:
        return 1;
    case GL_LINES:
        return 2;
    case GL_TRIANGLES:
        return 3;
    default:
        return 0;
    }
}

// The byte the framebuffer keeps for a component that glColor gives as a float: clamped, then
// scaled and rounded to the nearest, ties to even, as llvmpipe rounds. A byte read back as a
// vertex colour is stored unchanged, so the picture is the same to the bit.
std::uint8_t ColourByte(double dValue) {
    const auto fValue = static_cast<float>(dValue);
    if (!(fValue > 0))
        return 0;
    if (fValue >= 1)
        return 255;
    return static_cast<std::uint8_t>(std::nearbyint(fValue * 255.0f));
}

// The same bits: a strip goes on only from the very point the segment would have started at.
bool SameFloat(float fA, float fB) {
    return std::bit_cast<std::uint32_t>(fA) == std::bit_cast<std::uint32_t>(fB);
}

} // namespace

// ---- Pages ----

void* TakePages(std::size_t iBytes) {
    void* pPages = mmap(nullptr, std::max<std::size_t>(iBytes, 1), PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pPages == MAP_FAILED)
        throw std::bad_alloc();
    return pPages;
}

void GiveBackPages(void* pPages, std::size_t iBytes) {
    munmap(pPages, std::max<std::size_t>(iBytes, 1));
}

// ---- Compile state ----

void SCompileState::SetColour(double dRed, double dGreen, double dBlue, double dAlpha) {
    aColour = {ColourByte(dRed), ColourByte(dGreen), ColourByte(dBlue), ColourByte(dAlpha)};
}

// ---- Frames ----

QSurfaceFormat PlotSurfaceFormat() {
    QSurfaceFormat cFormat;
    cFormat.setRenderableType(QSurfaceFormat::OpenGL);
    cFormat.setProfile(QSurfaceFormat::CompatibilityProfile);
    cFormat.setVersion(2, 1);
    cFormat.setDepthBufferSize(16);
    return cFormat;
}

void ResetPlotState(QOpenGLFunctions_2_1& cGL) {
    cGL.glUseProgram(0);
    cGL.glBindBuffer(GL_ARRAY_BUFFER, 0);
    cGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    for (GLuint i = 0; i < 8; ++i)
        cGL.glDisableVertexAttribArray(i);
    cGL.glActiveTexture(GL_TEXTURE0);
    cGL.glBindTexture(GL_TEXTURE_2D, 0);
    for (const GLenum eCapability :
         {GL_BLEND, GL_SCISSOR_TEST, GL_STENCIL_TEST, GL_TEXTURE_2D, GL_LIGHTING, GL_CULL_FACE,
          GL_LINE_STIPPLE, GL_LINE_SMOOTH, GL_POLYGON_SMOOTH})
        cGL.glDisable(eCapability);
    cGL.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    cGL.glDepthMask(GL_TRUE);
    cGL.glDepthFunc(GL_LESS);
    cGL.glEnable(GL_DEPTH_TEST);
    cGL.glClearColor(1, 1, 1, 1);
    cGL.glClearDepth(1);
}

SPlotFrame MakePlotFrame(const SViewTransform& sView, double dDepthFactor, int iFramebufferHeight) {
    return {MakePlotProjection(sView, dDepthFactor, iFramebufferHeight), sView.bRotated,
            sView.dElevation, sView.dAzimuth, sView.sRotationCentre};
}

void SetUpPlotFrame(QOpenGLFunctions_2_1& cGL, const SPlotFrame& sFrame) {
    ResetPlotState(cGL);
    const SGLViewport& sViewport = sFrame.sProjection.sViewport;
    const SOrthoBox& sBox = sFrame.sProjection.sBox;
    cGL.glViewport(sViewport.iX, sViewport.iY, sViewport.iWidth, sViewport.iHeight);
    cGL.glMatrixMode(GL_PROJECTION);
    cGL.glLoadIdentity();
    cGL.glOrtho(sBox.dLeft, sBox.dRight, sBox.dBottom, sBox.dTop, sBox.dNear, sBox.dFar);

    cGL.glLineWidth(1);
    cGL.glPointSize(1);
    cGL.glColor3d(0, 0, 0);
    cGL.glShadeModel(GL_FLAT);
    cGL.glFrontFace(GL_CCW);
    cGL.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    cGL.glMatrixMode(GL_MODELVIEW);
    cGL.glLoadIdentity();
    if (sFrame.bRotated)
        cGL.glRotated(-90, 0, 0, 1);
    cGL.glRotated(sFrame.dElevation - 90, 1, 0, 0);
    cGL.glRotated(-sFrame.dAzimuth, 0, 0, 1);
    cGL.glTranslated(-sFrame.sRotationCentre.x, -sFrame.sRotationCentre.y,
                     -sFrame.sRotationCentre.z);
}

void BeginPlotFrame(QOpenGLFunctions_2_1& cGL, const SPlotFrame& sFrame) {
    SetUpPlotFrame(cGL, sFrame);
    cGL.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// ---- Lists ----

void TGLRenderer::CompileNewLists(TGLPlot& cPlot) {
    for (int iNumber = CompiledListCount() + 1; iNumber <= cPlot.DisplayListCount(); ++iNumber) {
        BeginList();
        const EReplayEnd eEnd = cPlot.ReplayDisplayList(iNumber, *this);
        EndList();
        // Cancel closes the window; the lists after it are not wanted either.
        if (eEnd == EReplayEnd::Cancelled)
            break;
    }
}

void TGLRenderer::BeginList() {
    cLists.emplace_back();
    TakeStaging();
}

void TGLRenderer::EndList() {
    CloseDraw();
    if (!cStaged.empty())
        UploadChunk(cStaged.size());
    if (!pGL)
        cSpareChunks.push_back(std::move(cStaged));
    cStaged = {};
    SList& cList = cLists.back();
    cList.cSteps.shrink_to_fit();
    cList.cFirsts.shrink_to_fit();
    cList.cCounts.shrink_to_fit();
}

void TGLRenderer::AppendPart(TGLRenderer& cPart) {
    // The open staging becomes a chunk of its own, after which the part's chunks follow.
    CloseDraw();
    if (!cStaged.empty()) {
        UploadVertices(cStaged.data(), cStaged.size());
        cStaged.clear();
    }
    const std::size_t iChunkBase = cChunkBuffers.size();
    for (TChunk& cChunk : cPart.cPartChunks) {
        if (!UploadInPlace(cChunk))
            UploadVertices(cChunk.data(), cChunk.size());
    }
    pGL->glBindBuffer(GL_ARRAY_BUFFER, 0);
    SList& cList = cLists.back();
    for (const SList& cPartList : cPart.cLists) {
        const std::size_t iRangeBase = cList.cFirsts.size();
        for (SStep sStep : cPartList.cSteps) {
            if (auto* pDraw = std::get_if<SDraw>(&sStep)) {
                pDraw->iChunk += iChunkBase;
                pDraw->iFirstRange += iRangeBase;
                pDraw->iEndRange += iRangeBase;
            }
            cList.cSteps.push_back(sStep);
        }
        cList.cFirsts.insert(cList.cFirsts.end(), cPartList.cFirsts.begin(),
                             cPartList.cFirsts.end());
        cList.cCounts.insert(cList.cCounts.end(), cPartList.cCounts.begin(),
                             cPartList.cCounts.end());
    }
    sState = cPart.sState;
}

void TGLRenderer::DrawListsFrom(int iFirst) {
    if (cLists.empty())
        return;
    pGL->glEnableClientState(GL_VERTEX_ARRAY);
    pGL->glEnableClientState(GL_COLOR_ARRAY);
    std::size_t iBoundChunk = cChunkBuffers.size();
    for (std::size_t i = 0; i < cLists.size(); ++i)
        for (const SStep& sStep : cLists[i].cSteps)
            if (static_cast<int>(i) >= iFirst || !std::holds_alternative<SDraw>(sStep))
                Play(cLists[i], sStep, iBoundChunk);
    pGL->glBindBuffer(GL_ARRAY_BUFFER, 0);
    pGL->glDisableClientState(GL_COLOR_ARRAY);
    pGL->glDisableClientState(GL_VERTEX_ARRAY);
}

TGLRenderer::SDrawPosition TGLRenderer::DrawListsPart(SDrawPosition sFrom, std::size_t iVertices) {
    if (cLists.empty())
        return ListsEnd();
    pGL->glEnableClientState(GL_VERTEX_ARRAY);
    pGL->glEnableClientState(GL_COLOR_ARRAY);
    std::size_t iBoundChunk = cChunkBuffers.size();
    std::size_t iDrawn = 0;
    SDrawPosition sAt;
    for (; sAt.iList < cLists.size(); ++sAt.iList, sAt.iStep = 0) {
        const SList& cList = cLists[sAt.iList];
        for (; sAt.iStep < cList.cSteps.size(); ++sAt.iStep) {
            const SStep& sStep = cList.cSteps[sAt.iStep];
            const bool bBefore =
                sAt.iList < sFrom.iList || (sAt.iList == sFrom.iList && sAt.iStep < sFrom.iStep);
            if (bBefore && std::holds_alternative<SDraw>(sStep))
                continue;
            if (!bBefore && iDrawn >= iVertices)
                break;
            Play(cList, sStep, iBoundChunk);
            if (!bBefore)
                iDrawn += StepVertices(cList, sStep);
        }
        if (sAt.iStep < cList.cSteps.size())
            break;
    }
    pGL->glBindBuffer(GL_ARRAY_BUFFER, 0);
    pGL->glDisableClientState(GL_COLOR_ARRAY);
    pGL->glDisableClientState(GL_VERTEX_ARRAY);
    return sAt.iList < cLists.size() ? sAt : ListsEnd();
}

std::size_t TGLRenderer::StepVertices(const SList& cList, const SStep& sStep) {
    const auto* pDraw = std::get_if<SDraw>(&sStep);
    if (!pDraw)
        return 0;
    std::size_t iVertices = 0;
    for (std::size_t i = pDraw->iFirstRange; i < pDraw->iEndRange; ++i)
        iVertices += static_cast<std::size_t>(cList.cCounts[i]);
    return iVertices;
}

void TGLRenderer::SetStateAfterLists() {
    std::size_t iBoundChunk = cChunkBuffers.size();
    for (const SList& cList : cLists)
        for (const SStep& sStep : cList.cSteps)
            if (!std::holds_alternative<SDraw>(sStep))
                Play(cList, sStep, iBoundChunk);
}

std::size_t TGLRenderer::MemoryBytes() const {
    std::size_t iBytes = iBufferBytes + cChunkBuffers.capacity() * sizeof(GLuint) +
                         cLists.capacity() * sizeof(SList);
    for (const SList& cList : cLists)
        iBytes += cList.cSteps.capacity() * sizeof(SStep) +
                  cList.cFirsts.capacity() * sizeof(GLint) +
                  cList.cCounts.capacity() * sizeof(GLsizei);
    return iBytes;
}

void TGLRenderer::DeleteLists(bool bKeepRoom) {
    if (!cChunkBuffers.empty())
        pGL->glDeleteBuffers(static_cast<GLsizei>(cChunkBuffers.size()), cChunkBuffers.data());
    cChunkBuffers = {};
    // Only after their buffers, and once nothing drawn from them is still being drawn.
    if (!cClientChunks.empty())
        pGL->glFinish();
    if (bKeepRoom)
        for (TChunk& cChunk : cClientChunks)
            cSpareChunks.push_back(std::move(cChunk));
    else
        cSpareChunks = {};
    cClientChunks = {};
    cPartChunks = {};
    iBufferBytes = 0;
    cLists = {};
    cStaged = {};
    bDrawOpen = false;
    sState = {};
}

// ---- Compiling ----

void TGLRenderer::AddState(const SStep& sStep) {
    CloseDraw();
    cLists.back().cSteps.push_back(sStep);
}

inline void TGLRenderer::UseMode(GLenum eMode) {
    if (bDrawOpen && sOpenDraw.eMode == eMode)
        return;
    CloseDraw();
    const std::size_t iRanges = cLists.back().cFirsts.size();
    sOpenDraw = {eMode, cChunkBuffers.size(), iRanges, iRanges};
    bDrawOpen = true;
}

void TGLRenderer::CloseDraw() {
    if (!bDrawOpen)
        return;
    bDrawOpen = false;
    SList& cList = cLists.back();
    sOpenDraw.iEndRange = cList.cFirsts.size();
    if (sOpenDraw.iEndRange > sOpenDraw.iFirstRange)
        cList.cSteps.push_back(sOpenDraw);
}

inline bool TGLRenderer::HasOpenRange() const {
    return cLists.back().cFirsts.size() > sOpenDraw.iFirstRange;
}

void TGLRenderer::AddRange(GLint iFirst, GLsizei iCount) {
    SList& cList = cLists.back();
    const int iPer = VerticesPerPrimitive(sOpenDraw.eMode);
    const bool bJoins = iPer > 0 && HasOpenRange() &&
                        cList.cFirsts.back() + cList.cCounts.back() == iFirst &&
                        cList.cCounts.back() % iPer == 0 && iCount % iPer == 0;
    if (bJoins) {
        cList.cCounts.back() += iCount;
        return;
    }
    cList.cFirsts.push_back(iFirst);
    cList.cCounts.push_back(iCount);
}

TGLRenderer::SVertex TGLRenderer::StagedVertex(const GGLVertex& sVertex) const {
    return {static_cast<float>(sVertex.x), static_cast<float>(sVertex.y),
            static_cast<float>(sVertex.z), sState.aColour};
}

inline bool TGLRenderer::ContinuesStrip(const SVertex& sVertex) const {
    if (!HasOpenRange() || cStaged.empty())
        return false;
    const SList& cList = cLists.back();
    if (static_cast<std::size_t>(cList.cFirsts.back() + cList.cCounts.back()) != cStaged.size())
        return false;
    const SVertex& sLast = cStaged.back();
    return SameFloat(sLast.fX, sVertex.fX) && SameFloat(sLast.fY, sVertex.fY) &&
           SameFloat(sLast.fZ, sVertex.fZ) && (!sState.bSmooth || sLast.aColour == sVertex.aColour);
}

bool TGLRenderer::BetweenSegments() const {
    return iPrimitiveVertices == 0 ||
           (ePrimitive == EPrimitive::Lines && iPrimitiveVertices % 2 == 0);
}

std::size_t TGLRenderer::FirstVertexToKeep() const {
    if (!bSegments)
        return iPrimitiveStart;
    return BetweenSegments() ? cStaged.size() : cStaged.size() - 1;
}

void TGLRenderer::StartNewChunk(std::size_t iKeepFrom) {
    // A cut strip keeps its last vertex in both chunks; another primitive moves whole.
    const bool bCutStrip = bSegments && iKeepFrom < cStaged.size();
    const std::vector<SVertex> cKept(cStaged.begin() + static_cast<std::ptrdiff_t>(iKeepFrom),
                                     cStaged.end());
    const GLenum eMode = sOpenDraw.eMode;
    CloseDraw();
    UploadChunk(bCutStrip ? cStaged.size() : iKeepFrom);
    cStaged.assign(cKept.begin(), cKept.end());
    UseMode(eMode);
    iPrimitiveStart = 0;
    if (bCutStrip)
        AddRange(0, 1);
}

void TGLRenderer::UploadChunk(std::size_t iEnd) {
    // What a new chunk takes along was copied out.
    cStaged.resize(iEnd);
    if (!pGL) {
        cPartChunks.push_back(std::move(cStaged));
    } else if (!UploadInPlace(cStaged)) {
        UploadVertices(cStaged.data(), cStaged.size());
        pGL->glBindBuffer(GL_ARRAY_BUFFER, 0);
        return;
    }
    cStaged = {};
    TakeStaging();
}

void TGLRenderer::TakeStaging() {
    if (!cSpareChunks.empty()) {
        cStaged = std::move(cSpareChunks.back());
        cSpareChunks.pop_back();
        cStaged.clear();
    }
    // Address space only: pages are taken as the vertices come.
    cStaged.reserve(iChunkCapacity);
}

void TGLRenderer::LendRoom(TGLRenderer& cPart) {
    if (cPart.cSpareChunks.empty() && !cSpareChunks.empty()) {
        cPart.cSpareChunks.push_back(std::move(cSpareChunks.back()));
        cSpareChunks.pop_back();
    }
}

void TGLRenderer::FreeRoom() {
    cSpareChunks = {};
}

void TGLRenderer::RestartPart(const SCompileState& sFrom) {
    for (TChunk& cChunk : cPartChunks)
        if (cChunk.capacity() > 0)
            cSpareChunks.push_back(std::move(cChunk));
    cPartChunks.clear();
    cLists.clear();
    bDrawOpen = false;
    sState = sFrom;
}

bool TGLRenderer::UploadInPlace(TChunk& cChunk) {
    constexpr GLenum kClientMemory = 0x9160; // GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD
    // A chunk mostly empty, as the last of a small list is, would keep its pages and a mapping
    // of its own for a few vertices: it is copied.
    if (!bClientMemoryBuffers || 2 * cChunk.size() < iChunkCapacity)
        return false;
    const std::size_t iBytes = cChunk.size() * sizeof(SVertex);
    GLuint iBuffer = 0;
    pGL->glGenBuffers(1, &iBuffer);
    pGL->glBindBuffer(kClientMemory, iBuffer);
    pGL->glBufferData(kClientMemory, static_cast<GLsizeiptr>(iBytes), cChunk.data(),
                      GL_STATIC_DRAW);
    pGL->glBindBuffer(kClientMemory, 0);
    if (pGL->glGetError() != GL_NO_ERROR) {
        pGL->glDeleteBuffers(1, &iBuffer);
        bClientMemoryBuffers = false;
        return false;
    }
    cChunkBuffers.push_back(iBuffer);
    iBufferBytes += iBytes;
    cClientChunks.push_back(std::move(cChunk));
    return true;
}

void TGLRenderer::UploadVertices(const SVertex* pVertices, std::size_t iCount) {
    GLuint iBuffer = 0;
    pGL->glGenBuffers(1, &iBuffer);
    pGL->glBindBuffer(GL_ARRAY_BUFFER, iBuffer);
    pGL->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(iCount * sizeof(SVertex)), pVertices,
                      GL_STATIC_DRAW);
    cChunkBuffers.push_back(iBuffer);
    iBufferBytes += iCount * sizeof(SVertex);
}

// ---- Drawing ----

void TGLRenderer::BindChunk(std::size_t iChunk) {
    pGL->glBindBuffer(GL_ARRAY_BUFFER, cChunkBuffers[iChunk]);
    pGL->glVertexPointer(3, GL_FLOAT, sizeof(SVertex), nullptr);
    pGL->glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(SVertex),
                        reinterpret_cast<const void*>(offsetof(SVertex, aColour)));
}

void TGLRenderer::Play(const SList& cList, const SStep& sStep, std::size_t& iBoundChunk) {
    std::visit(TOverloaded{
                   [&](const SDraw& sDraw) {
                       if (sDraw.iChunk != iBoundChunk)
                           BindChunk(sDraw.iChunk);
                       iBoundChunk = sDraw.iChunk;
                       const auto iRanges =
                           static_cast<GLsizei>(sDraw.iEndRange - sDraw.iFirstRange);
                       if (iRanges == 1)
                           pGL->glDrawArrays(sDraw.eMode, cList.cFirsts[sDraw.iFirstRange],
                                             cList.cCounts[sDraw.iFirstRange]);
                       else
                           pGL->glMultiDrawArrays(sDraw.eMode, &cList.cFirsts[sDraw.iFirstRange],
                                                  &cList.cCounts[sDraw.iFirstRange], iRanges);
                   },
                   [&](const SLineWidth& sWidth) { pGL->glLineWidth(sWidth.fPixels); },
                   [&](const SPointSize& sSize) { pGL->glPointSize(sSize.fPixels); },
                   [&](const SStipple& sStipple) {
                       if (!sStipple.bOn) {
                           pGL->glDisable(GL_LINE_STIPPLE);
                           return;
                       }
                       pGL->glLineStipple(sStipple.iFactor, sStipple.iPattern);
                       pGL->glEnable(GL_LINE_STIPPLE);
                   },
                   [&](const SShading& sShading) { pGL->glShadeModel(sShading.eModel); },
                   [&](const SCulling& sCulling) {
                       if (sCulling.bOn)
                           pGL->glEnable(GL_CULL_FACE);
                       else
                           pGL->glDisable(GL_CULL_FACE);
                   },
                   [&](const SFrontFace& sFace) { pGL->glFrontFace(sFace.eFace); },
                   [&](const SPolygonMode& sMode) { pGL->glPolygonMode(sMode.eFace, sMode.eMode); },
               },
               sStep);
}

// ---- Sink ----

void TGLRenderer::BeginPrimitive(EPrimitive eKind) {
    ePrimitive = eKind;
    bSegments = (eKind == EPrimitive::Lines || eKind == EPrimitive::LineStrip) && !sState.bStippled;
    iPrimitiveStart = cStaged.size();
    iPrimitiveVertices = 0;
    UseMode(bSegments ? GL_LINE_STRIP : GLPrimitive(eKind));
}

void TGLRenderer::AddVertex(const GGLVertex& sVertex) {
    const std::size_t iKeepFrom = FirstVertexToKeep();
    // A primitive that cannot be cut and fills a chunk alone makes that chunk bigger.
    if (cStaged.size() >= iChunkCapacity && iKeepFrom > 0)
        StartNewChunk(iKeepFrom);
    const SVertex sNew = StagedVertex(sVertex);
    if (!bSegments) {
        cStaged.push_back(sNew);
    } else if (!BetweenSegments()) {
        cStaged.push_back(sNew);
        ++cLists.back().cCounts.back();
    } else if (!ContinuesStrip(sNew)) {
        AddRange(static_cast<GLint>(cStaged.size()), 1);
        cStaged.push_back(sNew);
    }
    ++iPrimitiveVertices;
}

void TGLRenderer::EndPrimitive() {
    if (!bSegments && cStaged.size() > iPrimitiveStart)
        AddRange(static_cast<GLint>(iPrimitiveStart),
                 static_cast<GLsizei>(cStaged.size() - iPrimitiveStart));
}

// What BeginPrimitive, two AddVertex and EndPrimitive do with a solid segment, in one go.
void TGLRenderer::AddLine(const GGLVertex& sFrom, const GGLVertex& sTo) {
    if (sState.bStippled) {
        TGLEntitySink::AddLine(sFrom, sTo);
        return;
    }
    ePrimitive = EPrimitive::Lines;
    bSegments = true;
    iPrimitiveVertices = 2;
    UseMode(GL_LINE_STRIP);
    if (cStaged.size() >= iChunkCapacity && !cStaged.empty())
        StartNewChunk(cStaged.size());
    const SVertex sStart = StagedVertex(sFrom);
    if (!ContinuesStrip(sStart)) {
        AddRange(static_cast<GLint>(cStaged.size()), 1);
        cStaged.push_back(sStart);
    }
    // A full chunk cuts the strip before the segment's end.
    if (cStaged.size() >= iChunkCapacity)
        StartNewChunk(cStaged.size() - 1);
    cStaged.push_back(StagedVertex(sTo));
    ++cLists.back().cCounts.back();
}

void TGLRenderer::SetColour(double dRed, double dGreen, double dBlue, double dAlpha) {
    sState.SetColour(dRed, dGreen, dBlue, dAlpha);
}

void TGLRenderer::SetLineWidth(double dPixels) {
    AddState(SLineWidth{static_cast<GLfloat>(dPixels)});
}

void TGLRenderer::EnableLineStipple(int iFactor, std::uint16_t iPattern) {
    sState.bStippled = true;
    // OpenGL takes repeat factors of 1 to 256 only.
    AddState(SStipple{true, std::clamp(iFactor, 1, 256), iPattern});
}

void TGLRenderer::DisableLineStipple() {
    sState.bStippled = false;
    AddState(SStipple{false, 1, 0});
}

void TGLRenderer::SetPointSize(double dPixels) {
    AddState(SPointSize{static_cast<GLfloat>(dPixels)});
}

void TGLRenderer::SetSmoothShading(bool bOn) {
    sState.bSmooth = bOn;
    AddState(SShading{static_cast<GLenum>(bOn ? GL_SMOOTH : GL_FLAT)});
}

void TGLRenderer::SetCulling(bool bOn) {
    AddState(SCulling{bOn});
}

void TGLRenderer::SetFrontFace(bool bCounterClockwise) {
    AddState(SFrontFace{static_cast<GLenum>(bCounterClockwise ? GL_CCW : GL_CW)});
}

void TGLRenderer::SetPolygonMode(EPolygonFace eFace, EPolygonMode eMode) {
    AddState(SPolygonMode{static_cast<GLenum>(eFace == EPolygonFace::Front ? GL_FRONT : GL_BACK),
                          GLPolygonMode(eMode)});
}
