// The engine's drawing recorded into the plot, straight away or on a thread of its own, in the
// order it came, while the check goes on: encoding the records, widening the extents and taking in
// their pages is about a fifth of a plotted check. The drawing calls are handed over in batches;
// anything else that reads or changes the plot takes it through Plot(), which waits until all
// that was handed over is recorded. While the recorder lives, the user interface's events are
// let in only after the same wait (TPlatform::SetBeforeEvents), so the windows see the plot
// as the single calls would have left it.
#pragma once

#include "plot/gl_plot.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class TPlatform;

class TPlotRecorder {
public:
    // bOnThread: on a thread of its own; else every call goes to the plot at once.
    TPlotRecorder(TGLPlot& cPlot, bool bOnThread);
    // Waits for the thread; a failure of its recording not yet thrown is dropped, as the run
    // that made it has ended.
    ~TPlotRecorder();
    TPlotRecorder(const TPlotRecorder&) = delete;
    TPlotRecorder& operator=(const TPlotRecorder&) = delete;

    // ---- Handed over (TGLPlot's calls of the same names) ----

    void GLMove(double dX, double dY, double dZ);
    void GLDraw(double dX, double dY, double dZ);
    void GLDrawArc(const SChordArc& sArc);
    void GLColour(int iIndex);
    void GLLineStyle(int iStyle);
    void SetSourceLine(int iLine);

    // ---- The plot itself ----

    // The pen, as TGLPlot::CurrentPosition: after an arc of chords its end without a wait.
    GGLVertex CurrentPosition();
    // The plot with everything handed over recorded, the source line set; the recording's
    // failure (std::bad_alloc) is thrown here.
    TGLPlot& Plot();

private:
    struct SCommand {
        enum class EKind : std::uint8_t { Move, Draw, Arc, Colour, LineStyle };
        EKind eKind;
        std::int32_t iValue; // the colour set before a move, draw or arc (-1 none); the style
        std::int32_t iSourceLine;
        GGLVertex sPoint;
        SChordArc sArc;
    };
    using TBatch = std::vector<SCommand>;

    // A move, draw or arc, with the colour asked for before it.
    void Push(SCommand::EKind eKind, const GGLVertex& sPoint, const SChordArc& sArc = {});
    // A colour asked for and not yet handed over with a drawing call goes alone.
    void PushPendingColour();
    // Into the batch being filled, at the source line in force; a full batch is handed over.
    void Add(SCommand::EKind eKind, std::int32_t iValue, const GGLVertex& sPoint = {},
             const SChordArc& sArc = {});
    // The batch filled so far goes to the thread, which takes up to kMaxBatches at a time.
    void HandOver();
    // Waits until the thread has recorded all it was handed.
    void Wait();
    void Record(const TBatch& cBatch);
    void Work();

    TGLPlot& cPlot;
    bool bOnThread;
    std::int32_t iSourceLine = 0;
    std::int32_t iPendingColour = -1;
    std::optional<GGLVertex> sArcEnd; // the pen, where the last call was an arc of chords
    TBatch cFilling;

    std::mutex cMutex;
    std::condition_variable cWorkCame;
    std::condition_variable cWorkDone;
    std::deque<TBatch> cHanded;
    std::vector<TBatch> cSpare;
    bool bRecording = false;
    bool bStopping = false;
    std::exception_ptr pFailure;
    TPlatform* pPlatform = nullptr;       // whose events wait for the thread
    std::function<void()> fnEventsBefore; // the hook this one's wait went before
    std::jthread cThread;
};
