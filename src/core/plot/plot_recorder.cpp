#include "plot/plot_recorder.h"

#include "util/platform.h"

#include <system_error>

namespace {

// A batch's commands fit a core's second-level cache; a few batches in flight let the thread
// fall a little behind without the check waiting for it.
constexpr std::size_t kBatchCommands = 2048;
constexpr std::size_t kMaxBatches = 8;

} // namespace

TPlotRecorder::TPlotRecorder(TGLPlot& cPlotToRecord, bool bOnThreadOfItsOwn)
    : cPlot(cPlotToRecord), bOnThread(bOnThreadOfItsOwn) {
    if (!bOnThread)
        return;
    try {
        cThread = std::jthread([this] { Work(); });
    } catch (const std::system_error&) {
        bOnThread = false; // no thread to be had: the calls go to the plot at once
        return;
    }
    cFilling.reserve(kBatchCommands);
    // Called where the check lets the events in, on the thread that hands the drawing over.
    pPlatform = &Platform();
    fnEventsBefore = pPlatform->SetBeforeEvents([this] {
        PushPendingColour();
        Wait();
        sArcEnd.reset();
        if (fnEventsBefore)
            fnEventsBefore();
    });
}

TPlotRecorder::~TPlotRecorder() {
    if (!bOnThread)
        return;
    pPlatform->SetBeforeEvents(std::move(fnEventsBefore));
    PushPendingColour();
    HandOver();
    {
        const std::lock_guard cLock(cMutex);
        bStopping = true;
    }
    cWorkCame.notify_one();
    cThread.join();
}

// ---- Handed over ----

void TPlotRecorder::GLMove(double dX, double dY, double dZ) {
    if (bOnThread)
        Push(SCommand::EKind::Move, {dX, dY, dZ});
    else
        cPlot.GLMove(dX, dY, dZ);
}

void TPlotRecorder::GLDraw(double dX, double dY, double dZ) {
    if (bOnThread)
        Push(SCommand::EKind::Draw, {dX, dY, dZ});
    else
        cPlot.GLDraw(dX, dY, dZ);
}

void TPlotRecorder::GLDrawArc(const SChordArc& sArc) {
    if (!bOnThread) {
        cPlot.GLDrawArc(sArc);
        return;
    }
    Push(SCommand::EKind::Arc, {}, sArc);
    // The plot's pen goes to the arc's end, worked out by the same code; an arc without chords
    // moves it nowhere, and the plot is asked.
    if (sArc.iChords >= 1)
        sArcEnd = ChordArcEnd(sArc);
}

void TPlotRecorder::GLColour(int iIndex) {
    if (!bOnThread) {
        cPlot.GLColour(iIndex);
        return;
    }
    // The engine sets the colour before each point it plots: it goes with the point.
    PushPendingColour();
    iPendingColour = iIndex;
}

void TPlotRecorder::GLLineStyle(int iStyle) {
    if (!bOnThread) {
        cPlot.GLLineStyle(iStyle);
        return;
    }
    PushPendingColour();
    Add(SCommand::EKind::LineStyle, iStyle);
}

void TPlotRecorder::SetSourceLine(int iLine) {
    if (bOnThread)
        iSourceLine = iLine;
    else
        cPlot.SetSourceLine(iLine);
}

void TPlotRecorder::Push(SCommand::EKind eKind, const GGLVertex& sPoint, const SChordArc& sArc) {
    Add(eKind, std::exchange(iPendingColour, -1), sPoint, sArc);
}

void TPlotRecorder::PushPendingColour() {
    if (iPendingColour >= 0)
        Add(SCommand::EKind::Colour, std::exchange(iPendingColour, -1));
}

void TPlotRecorder::Add(SCommand::EKind eKind, std::int32_t iValue, const GGLVertex& sPoint,
                        const SChordArc& sArc) {
    cFilling.push_back({eKind, iValue, iSourceLine, sPoint, sArc});
    sArcEnd.reset();
    if (cFilling.size() >= kBatchCommands)
        HandOver();
}

// ---- The plot itself ----

GGLVertex TPlotRecorder::CurrentPosition() {
    if (!bOnThread)
        return cPlot.CurrentPosition();
    if (sArcEnd)
        return *sArcEnd;
    return Plot().CurrentPosition();
}

TGLPlot& TPlotRecorder::Plot() {
    if (!bOnThread)
        return cPlot;
    PushPendingColour();
    Wait();
    sArcEnd.reset();
    std::exception_ptr pError;
    {
        const std::lock_guard cLock(cMutex);
        pError = std::exchange(pFailure, nullptr);
    }
    if (pError)
        std::rethrow_exception(pError);
    cPlot.SetSourceLine(iSourceLine);
    return cPlot;
}

// ---- The thread ----

void TPlotRecorder::HandOver() {
    if (cFilling.empty())
        return;
    {
        std::unique_lock cLock(cMutex);
        cWorkDone.wait(cLock, [&] { return cHanded.size() < kMaxBatches; });
        cHanded.push_back(std::move(cFilling));
        cFilling = TBatch();
        if (!cSpare.empty()) {
            cFilling = std::move(cSpare.back());
            cSpare.pop_back();
        }
    }
    cWorkCame.notify_one();
    cFilling.reserve(kBatchCommands);
}

void TPlotRecorder::Wait() {
    HandOver();
    std::unique_lock cLock(cMutex);
    cWorkDone.wait(cLock, [&] { return cHanded.empty() && !bRecording; });
}

void TPlotRecorder::Work() {
    std::unique_lock cLock(cMutex);
    for (;;) {
        cWorkCame.wait(cLock, [&] { return !cHanded.empty() || bStopping; });
        if (cHanded.empty())
            return;
        TBatch cBatch = std::move(cHanded.front());
        cHanded.pop_front();
        bRecording = true;
        const bool bFailed = pFailure != nullptr;
        cLock.unlock();
        std::exception_ptr pError;
        // After a failure the rest of the run's drawing is dropped, as the call that failed
        // would have ended the run.
        if (!bFailed) {
            try {
                Record(cBatch);
            } catch (...) {
                pError = std::current_exception();
            }
        }
        cBatch.clear();
        cLock.lock();
        if (pError)
            pFailure = pError;
        bRecording = false;
        cSpare.push_back(std::move(cBatch));
        cWorkDone.notify_all();
    }
}

void TPlotRecorder::Record(const TBatch& cBatch) {
    for (const SCommand& sCommand : cBatch) {
        cPlot.SetSourceLine(sCommand.iSourceLine);
        const GGLVertex& sPoint = sCommand.sPoint;
        switch (sCommand.eKind) {
        case SCommand::EKind::LineStyle:
            cPlot.GLLineStyle(sCommand.iValue);
            continue;
        case SCommand::EKind::Colour:
            cPlot.GLColour(sCommand.iValue);
            continue;
        default:
            break;
        }
        if (sCommand.iValue >= 0)
            cPlot.GLColour(sCommand.iValue);
        if (sCommand.eKind == SCommand::EKind::Arc)
            cPlot.GLDrawArc(sCommand.sArc);
        else if (sCommand.eKind == SCommand::EKind::Draw)
            cPlot.GLDraw(sPoint.x, sPoint.y, sPoint.z);
        else
            cPlot.GLMove(sPoint.x, sPoint.y, sPoint.z);
    }
}
