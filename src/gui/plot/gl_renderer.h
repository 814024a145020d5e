// The OpenGL side of the plot: the entity sink that turns replayed records into vertex buffers
// of floats, one list of draws per batch of drawing, so that a view change draws the buffers
// again instead of decoding the records.
#pragma once

#include "plot/gl_entity_decoder.h"
#include "plot_layout.h"

#include <QOpenGLFunctions_2_1>
#include <QSurfaceFormat>

#include <array>
#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

class TGLPlot;

// ---- Frames ----

// Fixed-function OpenGL with vertex buffers and line stipple; a 16-bit depth buffer: the
// window's surface and the offscreen picture's context alike.
QSurfaceFormat PlotSurfaceFormat();
// The fixed-function state every frame starts from, whatever the overlay's painter left.
void ResetPlotState(QOpenGLFunctions_2_1& cGL);

// What a frame of the plot puts each model point through: the same lists drawn in equal frames
// give the same picture.
struct SPlotFrame {
    SPlotProjection sProjection;
    bool bRotated = false;
    double dElevation = 0;
    double dAzimuth = 0;
    SPoint3 sRotationCentre;

    bool operator==(const SPlotFrame&) const = default;
};

// The frame that puts each model point on the pixel sView gives it, on a framebuffer
// iFramebufferHeight rows high.
SPlotFrame MakePlotFrame(const SViewTransform& sView, double dDepthFactor, int iFramebufferHeight);
// The state the frame's first list starts from: the state above, the frame's viewport,
// projection and model-view, line width and point size 1, black, flat shading,
// counter-clockwise front faces, both faces filled.
void SetUpPlotFrame(QOpenGLFunctions_2_1& cGL, const SPlotFrame& sFrame);
// A frame of the plot up to its first list: set up, and the buffers cleared.
void BeginPlotFrame(QOpenGLFunctions_2_1& cGL, const SPlotFrame& sFrame);

// ---- Renderer ----

// Whole pages of iBytes from the system; std::bad_alloc when there are none.
void* TakePages(std::size_t iBytes);
void GiveBackPages(void* pPages, std::size_t iBytes);

// What compiling a list needs of the state in force as its records come: the colour as the
// framebuffer stores it, stippling and smooth shading.
struct SCompileState {
    std::array<std::uint8_t, 4> aColour{0, 0, 0, 255};
    bool bStippled = false;
    bool bSmooth = false;

    void SetColour(double dRed, double dGreen, double dBlue, double dAlpha);
};

// Follows the compile state through replayed records without compiling them: the state a part
// of a regeneration compiled apart starts from.
class TCompileStateSink final : public TNullGLEntitySink {
public:
    void SetColour(double dRed, double dGreen, double dBlue, double dAlpha) override {
        sState.SetColour(dRed, dGreen, dBlue, dAlpha);
    }
    void EnableLineStipple(int, std::uint16_t) override { sState.bStippled = true; }
    void DisableLineStipple() override { sState.bStippled = false; }
    void SetSmoothShading(bool bSmooth) override { sState.bSmooth = bSmooth; }

    SCompileState sState;
};

// Each vertex keeps the colour in force when it came, as immediate mode would, so a colour
// change is no state change between draws: a tool path changes colour at every rapid, and
// llvmpipe takes some microseconds over each change. Segments that go on from the last vertex
// continue one strip, as long as nothing tells the two apart: no stipple (whose pattern starts
// again with every separate segment) and flat shading or the same colour. Vertices are staged
// in chunks of iChunkVertices and each full chunk goes to a buffer of its own, so the copy kept
// in memory besides the buffers is one chunk at most, while a list is compiled.
//
// A part of a list can be compiled apart, on any thread, into chunks in memory, from the state
// in force where it starts; a renderer with a context appends it to its open list. Where the
// OpenGL implementation takes client memory as a buffer's store (GL_AMD_pinned_memory, Mesa's
// software renderer among them), chunks become their buffers in place: a part's pages were
// taken on the part's thread, and none are copied into fresh ones on the appending thread.
class TGLRenderer final : public TGLEntitySink {
public:
    static constexpr std::size_t kChunkVertices = std::size_t{1} << 16;

    // pFunctions belongs to the context that every call below needs current; with
    // bClientMemory it takes client memory as a buffer's store (GL_AMD_pinned_memory).
    explicit TGLRenderer(QOpenGLFunctions_2_1* pFunctions,
                         std::size_t iChunkVertices = kChunkVertices, bool bClientMemory = false)
        : pGL(pFunctions), iChunkCapacity(iChunkVertices), bClientMemoryBuffers(bClientMemory) {}
    // A part, compiled into memory without a context from sFrom: its sink calls between
    // BeginList and EndList make it.
    explicit TGLRenderer(const SCompileState& sFrom, std::size_t iChunkVertices = kChunkVertices)
        : pGL(nullptr), iChunkCapacity(iChunkVertices), bClientMemoryBuffers(false), sState(sFrom) {
    }
    // A part again, empty, from sFrom; the room of its chunks stays for the new part, so that
    // its pages are not taken from the system anew.
    void RestartPart(const SCompileState& sFrom);

    // ---- Lists ----

    // Compiles, in order, the plot's lists that have no compiled twin yet.
    void CompileNewLists(TGLPlot& cPlot);
    // The sink's calls between these two make one more list.
    void BeginList();
    void EndList();
    // The part's list goes on the end of the open list, its chunks into buffers, and the
    // part's end state is in force after it. A strip that goes on over the part's start is cut
    // there, as a chunk's end cuts one, which draws the same pixels.
    void AppendPart(TGLRenderer& cPart);
    // The lists in order, each from the state the one before left.
    void DrawLists() { DrawListsFrom(0); }
    // A step of the lists: where a drawing of them in parts goes on.
    struct SDrawPosition {
        std::size_t iList = 0;
        std::size_t iStep = 0;
        bool operator==(const SDrawPosition&) const = default;
    };
    SDrawPosition ListsEnd() const { return {cLists.size(), 0}; }
    // The lists' steps from sFrom on, from the state the steps before it leave, until some
    // iVertices vertices are drawn; answers where the next part goes on (ListsEnd when done).
    SDrawPosition DrawListsPart(SDrawPosition sFrom, std::size_t iVertices);
    // The lists from iFirst on, from the state the lists before it leave: what was added
    // since a picture of the lists before it was drawn.
    void DrawListsFrom(int iFirst);
    // The state the lists leave, without drawing them: for drawing on top of a kept picture of
    // them as on top of the lists just drawn.
    void SetStateAfterLists();
    // Every list and buffer goes; the next list starts from a frame's state. With bKeepRoom
    // the pages of chunks that were buffers in place stay, for the next compile to fill again
    // without taking them from the system anew (LendRoom hands one to a part), until FreeRoom.
    void DeleteLists(bool bKeepRoom = false);
    void LendRoom(TGLRenderer& cPart);
    void FreeRoom();
    int CompiledListCount() const { return static_cast<int>(cLists.size()); }
    // What the lists hold: their buffers and the tables of their draws and state changes.
    std::size_t MemoryBytes() const;

    // ---- Sink ----

    void BeginPrimitive(EPrimitive ePrimitive) override;
    // Lighting is never on in the plot, so normals change nothing on the screen.
    void SetNormal(const GGLVertex&) override {}
    void AddVertex(const GGLVertex& sVertex) override;
    void EndPrimitive() override;
    void AddLine(const GGLVertex& sFrom, const GGLVertex& sTo) override;
    void SetColour(double dRed, double dGreen, double dBlue, double dAlpha) override;
    void SetLineWidth(double dPixels) override;
    void EnableLineStipple(int iFactor, std::uint16_t iPattern) override;
    void DisableLineStipple() override;
    void SetPointSize(double dPixels) override;
    void SetSmoothShading(bool bSmooth) override;
    void SetCulling(bool bOn) override;
    void SetFrontFace(bool bCounterClockwise) override;
    void SetPolygonMode(EPolygonFace eFace, EPolygonMode eMode) override;

private:
    // The position as glVertex3d rounds it to floats; the colour as the framebuffer stores it.
    struct SVertex {
        float fX;
        float fY;
        float fZ;
        std::array<std::uint8_t, 4> aColour;
    };

    // Staged vertices in pages of their own, from the system and back to it as soon as they
    // are freed: a buffer in client memory starts on a page, and the pages of a plot's
    // buffers must not stay taken after it, beside those of the next one.
    template <class T>
    struct TPageAllocator {
        using value_type = T;
        TPageAllocator() = default;
        template <class U>
        TPageAllocator(const TPageAllocator<U>&) {}
        T* allocate(std::size_t iCount) { return static_cast<T*>(TakePages(iCount * sizeof(T))); }
        void deallocate(T* p, std::size_t iCount) { GiveBackPages(p, iCount * sizeof(T)); }
        bool operator==(const TPageAllocator&) const = default;
    };
    using TChunk = std::vector<SVertex, TPageAllocator<SVertex>>;

    // Ranges [iFirstRange, iEndRange) of its list's range table, all in chunk iChunk.
    struct SDraw {
        GLenum eMode;
        std::size_t iChunk;
        std::size_t iFirstRange;
        std::size_t iEndRange;
    };
    struct SLineWidth {
        GLfloat fPixels;
    };
    struct SPointSize {
        GLfloat fPixels;
    };
    struct SStipple {
        bool bOn;
        GLint iFactor;
        GLushort iPattern;
    };
    struct SShading {
        GLenum eModel;
    };
    struct SCulling {
        bool bOn;
    };
    struct SFrontFace {
        GLenum eFace;
    };
    struct SPolygonMode {
        GLenum eFace;
        GLenum eMode;
    };
    using SStep = std::variant<SDraw, SLineWidth, SPointSize, SStipple, SShading, SCulling,
                               SFrontFace, SPolygonMode>;

    // The steps of a list in order and its ranges of vertices, as glMultiDrawArrays takes them.
    struct SList {
        std::vector<SStep> cSteps;
        std::vector<GLint> cFirsts;
        std::vector<GLsizei> cCounts;
    };

    // ---- Compiling ----

    void AddState(const SStep& sStep);
    // Draws with eMode go on in the open draw, or a new one opens.
    void UseMode(GLenum eMode);
    void CloseDraw();
    // The open draw has a range of vertices so far.
    bool HasOpenRange() const;
    void AddRange(GLint iFirst, GLsizei iCount);
    SVertex StagedVertex(const GGLVertex& sVertex) const;
    // The vertex starts a segment by going on from the open strip's last vertex.
    bool ContinuesStrip(const SVertex& sVertex) const;
    // The next vertex of line segments starts a segment.
    bool BetweenSegments() const;
    // The first staged vertex that a new chunk must take along: those of a primitive that
    // cannot be cut, or the last one, from which a cut strip goes on.
    std::size_t FirstVertexToKeep() const;
    void StartNewChunk(std::size_t iKeepFrom);
    // Room for the chunk being filled: a part's spare room when it has some.
    void TakeStaging();
    // The staged vertices before iEnd become the next chunk's buffer, or a part's chunk.
    void UploadChunk(std::size_t iEnd);

    // A buffer made of iCount staged vertices from pVertices, left bound.
    void UploadVertices(const SVertex* pVertices, std::size_t iCount);
    // A buffer whose store is the chunk itself, which is then kept; false for a chunk less
    // than half full and where the OpenGL implementation refuses, which is not asked again.
    bool UploadInPlace(TChunk& cChunk);

    // ---- Drawing ----

    void Play(const SList& cList, const SStep& sStep, std::size_t& iBoundChunk);
    // The vertices a step draws.
    static std::size_t StepVertices(const SList& cList, const SStep& sStep);
    void BindChunk(std::size_t iChunk);

    QOpenGLFunctions_2_1* pGL; // null for a part
    const std::size_t iChunkCapacity;

    std::vector<GLuint> cChunkBuffers;
    std::vector<TChunk> cPartChunks;  // a part's, in place of buffers
    std::vector<TChunk> cSpareChunks; // room kept for chunks to come
    // Chunks that are buffers' stores in place, kept for as long as their buffers.
    bool bClientMemoryBuffers;
    std::vector<TChunk> cClientChunks;
    std::size_t iBufferBytes = 0;
    std::vector<SList> cLists; // the last one is open while a list is compiled

    // The state in force as the lists are drawn, from a frame's start.
    SCompileState sState;

    TChunk cStaged; // of the chunk being filled
    bool bDrawOpen = false;
    SDraw sOpenDraw{};
    EPrimitive ePrimitive = EPrimitive::Lines;
    bool bSegments = false; // line segments that may continue and cut the open strip
    std::size_t iPrimitiveStart = 0;
    int iPrimitiveVertices = 0;
};
