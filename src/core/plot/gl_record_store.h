// The GL entity list as the plot keeps it: a stream whose bytes are the records of plot files,
// byte for byte, held in a compact form and spelled out only where they are read (a plot file,
// Text). A tool path is mostly chains of "LI" records, each from the one before's end. The
// chords of an arc that the engine draws are kept as the arc, and its points worked out again
// by the same code where they are read; other chains as their first point and then one end
// point a record, coded against the points before it, exactly. Every other record is kept as
// its bytes.
//
// An end point is a tag byte and each coordinate in the form that takes fewest bytes:
//   the same as in the point before (nothing more),
//   a whole number of the plot's thousandths (kPlotThousandth), as its difference from the
//   line through the two points before (a variable-length integer),
//   the point that goes on from the two points before as the arc through them would (or along
//   their line), plus a difference in units in the last place (a variable-length integer),
//   or its eight bytes.
// The tag keeps the form of each coordinate in two bits and the plane of the arc in two more.
#pragma once

#include "plot/chord_arc.h"
#include "plot/gl_entity_decoder.h"
#include "util/byte_stream.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The points of a chain that its next end point is coded against, alike in coding and decoding.
struct SChainPoints {
    std::array<GGLVertex, 3> aPoints{};                        // the newest first
    std::array<std::array<std::int64_t, 3>, 3> aThousandths{}; // of each of their coordinates
    int iKnown = 0;
    int iPlane = 3; // of the last end point: 0 XY, 1 YZ, 2 ZX, 3 none
    void Push(const GGLVertex& sPoint);
    void Push(const GGLVertex& sPoint, const std::array<std::int64_t, 3>& aOf);
};

class TGLRecordStore final : public TByteStream {
public:
    // ---- The record stream ----

    // Reads the stream's bytes at the position, spelled out.
    std::int64_t Read(void* pBuffer, std::int64_t iCount) override;
    // Bytes from outside (a plot file, a test): appended at the end, kept as they are; the
    // position moves to the end.
    std::int64_t Write(const void* pBuffer, std::int64_t iCount) override;
    // Whether any bytes came so, since the last Clear: those may hold unknown codes or damaged
    // records, which only a replay in order can answer for.
    bool HoldsBytesFromOutside() const { return bBytesFromOutside; }
    bool Seek(std::int64_t iPosition) override;
    std::int64_t Position() const override { return iPos; }
    std::int64_t Size() const override { return iSize; }
    // The whole stream, spelled out.
    std::vector<std::uint8_t> SpelledBytes() const;
    std::string Text() const;

    // ---- Appending records ----

    // An "LI" record.
    void AppendLine(const GGLVertex& sFrom, const GGLVertex& sTo);
    // The "LI" records from sFrom through the points of an arc of at least one chord
    // (ChordArcVertices), the last of which is sEnd.
    void AppendArc(const GGLVertex& sFrom, const SChordArc& sArc, const GGLVertex& sEnd);
    // Where a record of iCount bytes other than "LI" goes; the caller writes all of them.
    std::uint8_t* ExtendRecord(std::size_t iCount);
    // Empties the stream; the storage stays for what comes next.
    void Clear();
    // Gives back the storage beyond the contents.
    void ReleaseUnused();
    // What the store holds, used or not.
    std::size_t MemoryBytes() const;

    // ---- Replay ----

    // Replays the records from offset iBegin to iEnd, both on records, as ReplayGLEntities
    // replays their bytes. Several threads may replay a store that nothing changes meanwhile.
    EReplayEnd Replay(std::int64_t iBegin, std::int64_t iEnd, TGLEntitySink& cSink,
                      SViewTransform& cView, const SReplayOptions& sOptions) const;
    // Replays only the records kept as bytes from iBegin to iEnd: every record but the "LI"
    // records of chains and arcs, which change no state of a sink.
    EReplayEnd ReplayKeptBytes(std::int64_t iBegin, std::int64_t iEnd, TGLEntitySink& cSink,
                               SViewTransform& cView, const SReplayOptions& sOptions) const;
    // The first offset on a record at least iBytes after iFrom (on a record), or the end: where
    // a part of a replay in parts may end. A chain or an arc is not cut, since replaying from
    // inside one works out every point before.
    std::int64_t RecordBoundaryAfter(std::int64_t iFrom, std::int64_t iBytes) const;

private:
    // A stretch of the stream from iOffset to the next run's offset: record bytes kept at
    // iData in cBytes; or, at iData in cChains, a chain's first point and its coded end points,
    // an arc's start and the arc, or an arc that starts where the run before ended.
    enum ERun : std::uint8_t { kBytes, kChain, kArc, kArcGoingOn };
    struct SRun {
        std::int64_t iOffset = 0;
        std::uint64_t iData : 62;
        std::uint64_t iKind : 2;
    };
    // Room for an arc's points as they are worked out again, one for each caller.
    struct SArcRoom {
        std::vector<SArcPoint> cPlanePoints;
        std::vector<GGLVertex> cPoints;
    };
    void AddRun(std::int64_t iData, ERun eKind);
    EReplayEnd ReplayRuns(std::int64_t iBegin, std::int64_t iEnd, TGLEntitySink& cSink,
                          SViewTransform& cView, const SReplayOptions& sOptions,
                          bool bLinesToo) const;
    // Replays records [iFirst, iLast) of an arc's run, whose first record starts at sFrom;
    // answers where the last of them ends.
    static GGLVertex ReplayArc(const SChordArc& sArc, GGLVertex sFrom, std::int64_t iFirst,
                               std::int64_t iLast, TGLEntitySink& cSink, SViewTransform& cView,
                               const SReplayOptions& sOptions, SArcRoom& sRoom);
    // Where an arc run's first record starts; pStart is where the run before ended, when that
    // is known. Answers the arc.
    SChordArc ArcOfRun(std::size_t iRun, const GGLVertex* pStart, GGLVertex& sFrom) const;
    // Calls fnRecord(from, to) for each "LI" record of a chain or arc run, up to iRecords;
    // pStart is where the run before ended, when that is known.
    template <typename F>
    void ForEachLine(std::size_t iRun, std::int64_t iRecords, const GGLVertex* pStart,
                     SArcRoom& sRoom, F&& fnRecord) const;
    // Where the last record of a chain or arc run ends.
    GGLVertex LastEnd(std::size_t iRun) const;

    std::int64_t RunEnd(std::size_t iRun) const;
    // The run that holds offset iOffset.
    std::size_t RunAt(std::int64_t iOffset) const;
    // The bytes of a run's records appended to cOut.
    void SpellRun(std::size_t iRun, std::vector<std::uint8_t>& cOut, SArcRoom& sRoom) const;
    // Bytes appended to the end of the last run of bytes, or of a new one.
    std::uint8_t* ExtendBytes(std::size_t iCount);
    // Records appended after bytes from outside that do not end in whole records of known
    // codes would be read with those bytes: they are kept as bytes too.
    bool OnlyBytesFollow();

    TMemoryStream cBytes;
    TMemoryStream cChains;
    std::vector<SRun> cRuns;
    std::int64_t iSize = 0;
    std::int64_t iPos = 0;

    // The open chain: the last run, still taking records that go on from its end.
    bool bChainOpen = false;
    // Where the last record appended ends, when that was a chain's or an arc's.
    bool bLineEndKnown = false;
    GGLVertex sLineEnd;
    int iChainRecords = 0;
    SChainPoints sChain;

    // Bytes from outside are walked record by record up to here; bBytesOnly once they were
    // not whole.
    std::int64_t iBytesWalked = 0;
    bool bBytesOnly = false;
    bool bBytesFromOutside = false;

    // For the calls that change the store; a replay takes its own.
    SArcRoom sArcRoom;

    // The last run spelled out by Read, for reading on in it.
    mutable std::size_t iSpelledRun = SIZE_MAX;
    mutable std::vector<std::uint8_t> cSpelled;
};
