// The OpenGL side of the plot: the entity sink that turns replayed records into fixed-function
// calls, and the display lists that hold them, one per batch of drawing, so that a view change
// replays compiled lists instead of decoding the records again.
#pragma once

#include "plot/gl_entity_decoder.h"

#include <QOpenGLFunctions_2_1>

#include <vector>

class TGLPlot;

class TGLRenderer final : public TGLEntitySink {
public:
    // pFunctions belongs to the context that every call below needs current.
    explicit TGLRenderer(QOpenGLFunctions_2_1* pFunctions) : pGL(pFunctions) {}

    // ---- Display lists ----

    // Compiles, in order, the plot's lists that have no compiled twin yet.
    void CompileNewLists(TGLPlot& cPlot);
    // Regenerates the whole entity list into list 1, in place of every list compiled so far.
    EReplayEnd CompileRegeneration(TGLPlot& cPlot);
    void CallLists();
    void DeleteLists();
    int CompiledListCount() const { return static_cast<int>(cListNames.size()); }

    // ---- Sink ----

    void BeginPrimitive(EPrimitive ePrimitive) override;
    void SetNormal(const GGLVertex& sNormal) override;
    void AddVertex(const GGLVertex& sVertex) override;
    void EndPrimitive() override;
    void SetColour(double dRed, double dGreen, double dBlue, double dAlpha) override;
    void SetLineWidth(double dPixels) override;
    void EnableLineStipple(int iFactor, std::uint16_t iPattern) override;
    void DisableLineStipple() override;
    void SetPointSize(double dPixels) override;
    void SetSmoothShading(bool bSmooth) override;
    void SetCulling(bool bOn) override;
    void SetFrontFace(bool bCounterClockwise) override;
    void SetPolygonMode(EPolygonFace eFace, EPolygonMode eMode) override;

    // Segments arrive one primitive each. Consecutive ones share one glBegin, which makes a
    // list of a million segments one draw instead of a million. Any state change ends the run,
    // a colour too: OpenGL takes one between glBegin and glEnd, but Mesa's display lists then
    // draw the run in the wrong colours. Drawing outside a list ends the last run with this.
    void EndLines();

private:
    // A new list name, opened in compile mode and kept as the next plot list.
    void BeginList();
    void EndList();

    QOpenGLFunctions_2_1* pGL;
    std::vector<GLuint> cListNames; // the GL name of plot list k at k - 1
    bool bInLines = false;          // between BeginPrimitive and EndPrimitive of segments
    bool bLinesOpen = false;        // glBegin(GL_LINES) not yet ended
};
