#include "gl_renderer.h"

#include "plot/gl_plot.h"

#include <algorithm>

namespace {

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

} // namespace

// ---- Display lists ----

void TGLRenderer::BeginList() {
    const GLuint iName = pGL->glGenLists(1);
    cListNames.push_back(iName);
    pGL->glNewList(iName, GL_COMPILE);
}

void TGLRenderer::EndList() {
    EndLines();
    pGL->glEndList();
}

void TGLRenderer::EndLines() {
    if (bLinesOpen)
        pGL->glEnd();
    bLinesOpen = false;
}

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

EReplayEnd TGLRenderer::CompileRegeneration(TGLPlot& cPlot) {
    DeleteLists();
    BeginList();
    const EReplayEnd eEnd = cPlot.GLRegen(*this);
    EndList();
    return eEnd;
}

void TGLRenderer::CallLists() {
    for (const GLuint iName : cListNames)
        pGL->glCallList(iName);
}

void TGLRenderer::DeleteLists() {
    for (const GLuint iName : cListNames)
        pGL->glDeleteLists(iName, 1);
    cListNames.clear();
}

// ---- Sink ----

void TGLRenderer::BeginPrimitive(EPrimitive ePrimitive) {
    bInLines = ePrimitive == EPrimitive::Lines;
    if (bInLines && bLinesOpen)
        return;
    EndLines();
    pGL->glBegin(GLPrimitive(ePrimitive));
    bLinesOpen = bInLines;
}

void TGLRenderer::SetNormal(const GGLVertex& sNormal) {
    pGL->glNormal3d(sNormal.x, sNormal.y, sNormal.z);
}

void TGLRenderer::AddVertex(const GGLVertex& sVertex) {
    pGL->glVertex3d(sVertex.x, sVertex.y, sVertex.z);
}

void TGLRenderer::EndPrimitive() {
    if (!bInLines)
        pGL->glEnd();
    bInLines = false;
}

void TGLRenderer::SetColour(double dRed, double dGreen, double dBlue, double dAlpha) {
    EndLines();
    pGL->glColor4d(dRed, dGreen, dBlue, dAlpha);
}

void TGLRenderer::SetLineWidth(double dPixels) {
    EndLines();
    pGL->glLineWidth(static_cast<GLfloat>(dPixels));
}

void TGLRenderer::EnableLineStipple(int iFactor, std::uint16_t iPattern) {
    EndLines();
    // OpenGL takes repeat factors of 1 to 256 only.
    pGL->glLineStipple(std::clamp(iFactor, 1, 256), iPattern);
    pGL->glEnable(GL_LINE_STIPPLE);
}

void TGLRenderer::DisableLineStipple() {
    EndLines();
    pGL->glDisable(GL_LINE_STIPPLE);
}

void TGLRenderer::SetPointSize(double dPixels) {
    EndLines();
    pGL->glPointSize(static_cast<GLfloat>(dPixels));
}

void TGLRenderer::SetSmoothShading(bool bSmooth) {
    EndLines();
    pGL->glShadeModel(bSmooth ? GL_SMOOTH : GL_FLAT);
}

void TGLRenderer::SetCulling(bool bOn) {
    EndLines();
    if (bOn)
        pGL->glEnable(GL_CULL_FACE);
    else
        pGL->glDisable(GL_CULL_FACE);
}

void TGLRenderer::SetFrontFace(bool bCounterClockwise) {
    EndLines();
    pGL->glFrontFace(bCounterClockwise ? GL_CCW : GL_CW);
}

void TGLRenderer::SetPolygonMode(EPolygonFace eFace, EPolygonMode eMode) {
    EndLines();
    pGL->glPolygonMode(eFace == EPolygonFace::Front ? GL_FRONT : GL_BACK, GLPolygonMode(eMode));
}
