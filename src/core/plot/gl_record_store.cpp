/*
 * Keeps a stream of drawing records in little memory while answering for it as if it were written
 * out in full. The stream is cut into runs: plain record bytes, chains of joined lines coded point
 * by point, and arcs kept as their parameters. Offsets and sizes count spelled-out bytes, so they
 * do not depend on how a run is kept. Appending extends the last run or opens another; reading and
 * replaying find the run at an offset and decode from its start. Coding and decoding feed the same
 * history of points to the same prediction, so each point comes back bit for bit, and the two
 * sides must change together.
 */
#include "gl_record_store.h"

#include "plot/record_bytes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

// A record in the middle of a chain is found by decoding from the chain's start: chains are
// cut after this many, so that a source line's records are found in microseconds.
constexpr int kMaxChainRecords = 4096;
// A tag byte and, at most, eight bytes per coordinate.
constexpr std::size_t kMaxPointBytes = 1 + 3 * 8;

// How one coordinate is kept, two bits of the tag for each axis with x lowest. kSame is 0 and
// takes no further bytes, so a tag holding just its plane already means an unmoved point.
// kThousandths and kPredicted are followed by a varint, kFull by eight bytes.
enum EForm : unsigned { kSame = 0, kThousandths = 1, kPredicted = 2, kFull = 3 };

// Rounding in this reciprocal costs no accuracy: CodeCoordinate uses thousandths only when
// multiplying back gives the identical bits.
constexpr double kPerThousandth = 1 / kPlotThousandth;

// The whole number of thousandths nearest dValue; only its being the same in coding and
// decoding matters for values that are not whole thousandths.
std::int64_t ThousandthsOf(double dValue) {
    const double dThousandths = dValue * kPerThousandth;
    // Below 1e15 a double still resolves halves and the cast cannot overflow. Halves round away
    // from zero, 2.5 to 3 and -2.5 to -3. NaN fails the comparison and gives 0, as larger values
    // do.
    return std::fabs(dThousandths) < 1e15
               ? static_cast<std::int64_t>(dThousandths + (dThousandths < 0 ? -0.5 : 0.5))
               : 0;
}

double Coordinate(const GGLVertex& sPoint, int iAxis) {
    return iAxis == 0 ? sPoint.x : iAxis == 1 ? sPoint.y : sPoint.z;
}

double& Coordinate(GGLVertex& sPoint, int iAxis) {
    return iAxis == 0 ? sPoint.x : iAxis == 1 ? sPoint.y : sPoint.z;
}

// The axis is fixed at compile time here, so that TurnOn does no branching per coordinate.
template <int iAxis>
double& Axis(GGLVertex& sPoint) {
    if constexpr (iAxis == 0)
        return sPoint.x;
    else if constexpr (iAxis == 1)
        return sPoint.y;
    else
        return sPoint.z;
}

template <int iAxis>
double Axis(const GGLVertex& sPoint) {
    // The cast is for sharing the overload above; the result is a copy and nothing is written
    // through it.
    return Axis<iAxis>(const_cast<GGLVertex&>(sPoint));
}

// sNext, the point straight on from the last two, turned in the plane of axes iA and iB as the
// arc through the last three turns.
template <int iA, int iB>
void TurnOn(const SChainPoints& sKnown, GGLVertex& sNext) {
    const GGLVertex& s0 = sKnown.aPoints[0];
    const GGLVertex& s1 = sKnown.aPoints[1];
    const GGLVertex& s2 = sKnown.aPoints[2];
    // d1 is the last step and d0 the one before it. From (0,0), (1,0), (1,1) they are (0,1) and
    // (1,0), the turn is 0 + 1i, a quarter to the left, and the next point comes out as (0,1).
    const double d1a = Axis<iA>(s0) - Axis<iA>(s1);
    const double d1b = Axis<iB>(s0) - Axis<iB>(s1);
    const double d0a = Axis<iA>(s1) - Axis<iA>(s2);
    const double d0b = Axis<iB>(s1) - Axis<iB>(s2);
    const double dNorm = d0a * d0a + d0b * d0b;
    // A step without length in this plane has no direction to turn from, so sNext stays straight
    // on. Written as a negation, the test also catches NaN.
    if (!(dNorm > 0))
        return;
    // The turn from the step before to the last step, as a complex number, applied once more.
    const double dInverse = 1 / dNorm;
    const double dRe = (d1a * d0a + d1b * d0b) * dInverse;
    const double dIm = (d1b * d0a - d1a * d0b) * dInverse;
    Axis<iA>(sNext) = Axis<iA>(s0) + (dRe * d1a - dIm * d1b);
    Axis<iB>(sNext) = Axis<iB>(s0) + (dRe * d1b + dIm * d1a);
}

// The point after the known ones: turned on as the arc through the last three in the plane
// (0 XY, 1 YZ, 2 ZX), straight on along the third axis; along the line through the last two
// for plane 3 or too few points. Kept out of line so that coding and decoding compute it with
// the same instructions.
[[gnu::noinline]] GGLVertex PredictedPoint(const SChainPoints& sKnown, int iPlane) {
    const GGLVertex& s0 = sKnown.aPoints[0];
    // With one known point there is no step to repeat, so the prediction is that the pen stays.
    if (sKnown.iKnown < 2)
        return s0;
    const GGLVertex& s1 = sKnown.aPoints[1];
    GGLVertex sNext{s0.x + (s0.x - s1.x), s0.y + (s0.y - s1.y), s0.z + (s0.z - s1.z)};
    if (sKnown.iKnown < 3)
        return sNext;
    switch (iPlane) {
    case 0:
        TurnOn<0, 1>(sKnown, sNext);
        break;
    case 1:
        TurnOn<1, 2>(sKnown, sNext);
        break;
    case 2:
        TurnOn<2, 0>(sKnown, sNext);
        break;
    default:
        break;
    }
    return sNext;
}

// Folds the sign into the lowest bit so that small differences of either sign make short varints:
// 0, -1, 1, -2 become 0, 1, 2, 3.
std::uint64_t ZigZag(std::int64_t iValue) {
    return (static_cast<std::uint64_t>(iValue) << 1) ^ static_cast<std::uint64_t>(iValue >> 63);
}

std::int64_t UnZigZag(std::uint64_t iValue) {
    return static_cast<std::int64_t>(iValue >> 1) ^ -static_cast<std::int64_t>(iValue & 1);
}

// Seven bits go into a byte: 127 has 57 leading zeros, giving 13 / 7 = 1, and 128 has 56, giving
// 14 / 7 = 2. The or with 1 makes zero count as one bit, so it takes one byte.
std::size_t VarIntBytes(std::uint64_t iValue) {
    return static_cast<std::size_t>(std::max(1, (70 - std::countl_zero(iValue | 1)) / 7));
}

// Lowest seven bits first, with the top bit set on each byte that has another after it: 300 is
// written as 0xAC 0x02.
std::uint8_t* PutVarInt(std::uint8_t* p, std::uint64_t iValue) {
    while (iValue >= 0x80) {
        *p++ = static_cast<std::uint8_t>(iValue | 0x80);
        iValue >>= 7;
    }
    *p++ = static_cast<std::uint8_t>(iValue);
    return p;
}

// Moves p past the number. There is no length to check against, so p has to stand on a number
// written by PutVarInt; the shift limit ends the loop after ten bytes at the latest.
std::uint64_t TakeVarInt(const std::uint8_t*& p) {
    std::uint64_t iValue = 0;
    for (int iShift = 0;; iShift += 7) {
        const std::uint8_t iByte = *p++;
        iValue |= static_cast<std::uint64_t>(iByte & 0x7f) << iShift;
        if (!(iByte & 0x80) || iShift >= 63)
            return iValue;
    }
}

// The thousandths the line through the last two points comes to.
std::int64_t PredictedThousandths(const SChainPoints& sKnown, int iAxis) {
    // Done in whole numbers, so it has no rounding: after 900 and 1000 it gives 1100. The plane
    // plays no part here, unlike in PredictedPoint.
    const std::int64_t i0 = sKnown.aThousandths[0][static_cast<std::size_t>(iAxis)];
    return sKnown.iKnown < 2 ? i0
                             : 2 * i0 - sKnown.aThousandths[1][static_cast<std::size_t>(iAxis)];
}

// One coordinate in its cheapest form into p, its form into the tag; answers the end and
// whether a prediction served it badly, as the prediction of another plane might not.
std::uint8_t* CodeCoordinate(std::uint8_t* p, std::uint8_t& iTag, bool& bPredictedBadly,
                             const SChainPoints& sKnown, double dPredicted, double dValue,
                             std::int64_t iThousandths, int iAxis) {
    // Bits are compared, not values, because -0.0 equals 0.0 as a number and NaN does not equal
    // itself, yet both have to come back exactly.
    const auto iBits = std::bit_cast<std::uint64_t>(dValue);
    if (iBits == std::bit_cast<std::uint64_t>(Coordinate(sKnown.aPoints[0], iAxis)))
        return p; // kSame
    const int iShift = 2 * iAxis;
    // UINT64_MAX stands for "not a whole number of thousandths". A real difference cannot reach
    // it, as ThousandthsOf stays below 1e15.
    std::uint64_t iWhole = UINT64_MAX;
    if (std::bit_cast<std::uint64_t>(static_cast<double>(iThousandths) * kPlotThousandth) == iBits)
        iWhole = ZigZag(iThousandths - PredictedThousandths(sKnown, iAxis));
    // One byte cannot be beaten by the forms that follow, so the floating-point prediction is not
    // looked at. With 1100 predicted, 1103 differs by 3 and is stored as 6.
    if (iWhole < 0x80) {
        iTag |= static_cast<std::uint8_t>(kThousandths << iShift);
        return PutVarInt(p, iWhole);
    }
    // The distance between bit patterns counts the representable doubles between two values of the
    // same sign, so a prediction wrong in its last few bits costs one byte. Unsigned subtraction
    // wraps, and DecodePoint undoes it with a wrapping addition.
    const std::uint64_t iNear =
        ZigZag(static_cast<std::int64_t>(iBits - std::bit_cast<std::uint64_t>(dPredicted)));
    const std::size_t iNearBytes = VarIntBytes(iNear);
    // On a tie thousandths win, which decode without PredictedPoint. The limit of 8 keeps a
    // coordinate within the room kMaxPointBytes allows, since a varint can take up to ten bytes.
    if (iWhole != UINT64_MAX && VarIntBytes(iWhole) <= std::min<std::size_t>(iNearBytes, 8)) {
        iTag |= static_cast<std::uint8_t>(kThousandths << iShift);
        return PutVarInt(p, iWhole);
    }
    bPredictedBadly |= iNearBytes > 2;
    // From eight bytes on a varint saves nothing over the plain double.
    if (iNearBytes < 8) {
        iTag |= static_cast<std::uint8_t>(kPredicted << iShift);
        return PutVarInt(p, iNear);
    }
    iTag |= static_cast<std::uint8_t>(kFull << iShift);
    return PutLittleEndian(p, iBits);
}

// A point coded against the known ones with the prediction of iPlane into p (at most
// kMaxPointBytes); answers its end.
std::uint8_t* CodePointInPlane(std::uint8_t* p, const SChainPoints& sKnown, const GGLVertex& sPoint,
                               const std::array<std::int64_t, 3>& aThousandths, int iPlane,
                               bool& bPredictedBadly) {
    const GGLVertex sPredicted = PredictedPoint(sKnown, iPlane);
    // The tag's place is taken before the coordinates and filled in as they choose their forms.
    std::uint8_t& iTag = *p++;
    // The plane sits in bits 6 and 7, above the forms: 0x44 is plane 1 with y in thousandths and x
    // and z unchanged.
    iTag = static_cast<std::uint8_t>(iPlane << 6);
    p = CodeCoordinate(p, iTag, bPredictedBadly, sKnown, sPredicted.x, sPoint.x, aThousandths[0],
                       0);
    p = CodeCoordinate(p, iTag, bPredictedBadly, sKnown, sPredicted.y, sPoint.y, aThousandths[1],
                       1);
    return CodeCoordinate(p, iTag, bPredictedBadly, sKnown, sPredicted.z, sPoint.z, aThousandths[2],
                          2);
}

// A point coded against the known ones into p (at most kMaxPointBytes); answers its end. The
// plane of the last point is tried first: along an arc it serves, and a point it served badly
// tries the others.
std::uint8_t* CodePoint(std::uint8_t* p, SChainPoints& sKnown, const GGLVertex& sPoint,
                        const std::array<std::int64_t, 3>& aThousandths) {
    bool bPredictedBadly = false;
    std::uint8_t* pEnd =
        CodePointInPlane(p, sKnown, sPoint, aThousandths, sKnown.iPlane, bPredictedBadly);
    // With fewer than three known points the planes all predict the same, so trying the others
    // could not shorten anything.
    if (!bPredictedBadly || sKnown.iKnown < 3)
        return pEnd;
    // The other three planes in turn, starting after the last one used; plane 3 is the straight
    // line. Another coding has to be strictly shorter to replace the first, and its tag brings its
    // plane along.
    for (int iTry = 1; iTry < 4; ++iTry) {
        std::uint8_t aOther[kMaxPointBytes];
        bool bBadly = false;
        const int iPlane = (sKnown.iPlane + iTry) % 4;
        const std::uint8_t* pOtherEnd =
            CodePointInPlane(aOther, sKnown, sPoint, aThousandths, iPlane, bBadly);
        if (pOtherEnd - aOther < pEnd - p) {
            std::memcpy(p, aOther, static_cast<std::size_t>(pOtherEnd - aOther));
            pEnd = p + (pOtherEnd - aOther);
        }
    }
    return pEnd;
}

// Undoes CodePoint and leaves p on the next point. It updates the plane in sKnown but does not
// push the point; the caller has to do that before decoding the next one.
GGLVertex DecodePoint(const std::uint8_t*& p, SChainPoints& sKnown) {
    const std::uint8_t iTag = *p++;
    const int iPlane = iTag >> 6;
    // The prediction is the costly part, so it is computed just for points in which some axis was
    // coded against it.
    bool bPredicted = false;
    for (int iAxis = 0; iAxis < 3; ++iAxis)
        bPredicted |= ((iTag >> (2 * iAxis)) & 3) == kPredicted;
    const GGLVertex sPredicted = bPredicted ? PredictedPoint(sKnown, iPlane) : GGLVertex{};
    GGLVertex sPoint;
    for (int iAxis = 0; iAxis < 3; ++iAxis) {
        double& dValue = Coordinate(sPoint, iAxis);
        switch ((iTag >> (2 * iAxis)) & 3) {
        case kSame:
            dValue = Coordinate(sKnown.aPoints[0], iAxis);
            break;
        case kThousandths:
            dValue =
                static_cast<double>(PredictedThousandths(sKnown, iAxis) + UnZigZag(TakeVarInt(p))) *
                kPlotThousandth;
            break;
        case kPredicted:
            // Adds to the bit pattern, not to the value, which reverses the subtraction in
            // CodeCoordinate exactly.
            dValue =
                std::bit_cast<double>(std::bit_cast<std::uint64_t>(Coordinate(sPredicted, iAxis)) +
                                      static_cast<std::uint64_t>(UnZigZag(TakeVarInt(p))));
            break;
        default:
            dValue = TakeDouble(p);
        }
    }
    // The coder tries this plane first for the next point; AppendLine notes it in the same way
    // from the tag.
    sKnown.iPlane = iPlane;
    return sPoint;
}

std::array<std::int64_t, 3> ThousandthsOf(const GGLVertex& sPoint) {
    return {ThousandthsOf(sPoint.x), ThousandthsOf(sPoint.y), ThousandthsOf(sPoint.z)};
}

// Compares bits, so 0.0 and -0.0 count as different points. A start taken from the record before
// must be the exact one that was appended.
bool SamePoint(const GGLVertex& s1, const GGLVertex& s2) {
    return std::memcmp(&s1, &s2, sizeof(GGLVertex)) == 0;
}

// Decodes a chain run record by record.
class TChainReader {
public:
    // A chain begins with its start vertex uncoded, which also becomes the first known point, as
    // in AppendLine. The data holds no record count, so callers must call Next no more often than
    // the run has records.
    explicit TChainReader(const std::uint8_t* pData) : p(pData) {
        sTo = TakeVertex(p);
        sKnown.Push(sTo);
    }
    // The next record's end; its start is From() before the call.
    const GGLVertex& Next() {
        sFrom = sTo;
        sTo = DecodePoint(p, sKnown);
        sKnown.Push(sTo);
        return sTo;
    }
    const GGLVertex& From() const { return sFrom; }
    const GGLVertex& To() const { return sTo; }

private:
    const std::uint8_t* p;
    // Has to pass through the same states as sChain did while coding; one point missed or pushed
    // twice would spoil all later predictions of the chain.
    SChainPoints sKnown;
    GGLVertex sFrom;
    GGLVertex sTo;
};

} // namespace

void SChainPoints::Push(const GGLVertex& sPoint) {
    // For decoding, where the thousandths are not yet at hand; AppendLine passes on those it has
    // already worked out.
    Push(sPoint, ThousandthsOf(sPoint));
}

void SChainPoints::Push(const GGLVertex& sPoint, const std::array<std::int64_t, 3>& aOf) {
    // The newest point is at index 0, and the oldest of the three drops out. The plane is not
    // touched here.
    aPoints[2] = aPoints[1];
    aPoints[1] = aPoints[0];
    aPoints[0] = sPoint;
    aThousandths[2] = aThousandths[1];
    aThousandths[1] = aThousandths[0];
    aThousandths[0] = aOf;
    iKnown = std::min(iKnown + 1, 3);
}

// ---- The record stream ----

std::int64_t TGLRecordStore::Read(void* pBuffer, std::int64_t iCount) {
    auto* pOut = static_cast<std::uint8_t*>(pBuffer);
    std::int64_t iRead = 0;
    while (iRead < iCount && iPos < iSize) {
        const std::size_t iRun = RunAt(iPos);
        if (iRun != iSpelledRun) {
            cSpelled.clear();
            SpellRun(iRun, cSpelled, sArcRoom);
            iSpelledRun = iRun;
        }
        const std::int64_t iFrom = iPos - cRuns[iRun].iOffset;
        const std::int64_t iTaken =
            std::min(iCount - iRead, static_cast<std::int64_t>(cSpelled.size()) - iFrom);
        std::memcpy(pOut + iRead, cSpelled.data() + iFrom, static_cast<std::size_t>(iTaken));
        iRead += iTaken;
        iPos += iTaken;
    }
    return iRead;
}

// Appends at the end wherever the reading position is, and leaves that position at the new end.
// The bytes need not stop on a record; a later call may bring the rest of one.
std::int64_t TGLRecordStore::Write(const void* pBuffer, std::int64_t iCount) {
    if (iCount <= 0)
        return 0;
    bBytesFromOutside = true;
    std::memcpy(ExtendBytes(static_cast<std::size_t>(iCount)), pBuffer,
                static_cast<std::size_t>(iCount));
    return iCount;
}

// Moves the reading position alone, as appending goes to the end regardless. A position past the
// end is accepted, and Read then answers 0.
bool TGLRecordStore::Seek(std::int64_t iPosition) {
    if (iPosition < 0)
        return false;
    iPos = iPosition;
    return true;
}

std::vector<std::uint8_t> TGLRecordStore::SpelledBytes() const {
    std::vector<std::uint8_t> cAll;
    cAll.reserve(static_cast<std::size_t>(iSize));
    // Room of its own, so this const call leaves the reading position and the run spelled for Read
    // as they were.
    SArcRoom sRoom;
    for (std::size_t iRun = 0; iRun < cRuns.size(); ++iRun)
        SpellRun(iRun, cAll, sRoom);
    return cAll;
}

std::string TGLRecordStore::Text() const {
    const std::vector<std::uint8_t> cAll = SpelledBytes();
    return {cAll.begin(), cAll.end()};
}

// ---- Appending records ----

void TGLRecordStore::AppendLine(const GGLVertex& sFrom, const GGLVertex& sTo) {
    // After bytes that do not divide into records, a line must join them as bytes, since a run of
    // its own would claim a record boundary that is not there.
    if (OnlyBytesFollow()) {
        PutLineRecord(ExtendBytes(iLineRecordBytes), sFrom, sTo);
        return;
    }
    // Only a line starting exactly where the last one ended can go on in the chain, as a chained
    // record stores its end and takes its start from the point before.
    if (!bChainOpen || iChainRecords >= kMaxChainRecords || !SamePoint(sFrom, sChain.aPoints[0])) {
        AddRun(cChains.Size(), kChain);
        PutVertex(cChains.Extend(iVertexBytes), sFrom);
        // The history starts empty, plane included, because a reader of this run starts with
        // nothing known.
        sChain = {};
        sChain.Push(sFrom);
        bChainOpen = true;
        iChainRecords = 0;
    }
    const std::array<std::int64_t, 3> aThousandths = ThousandthsOf(sTo);
    std::uint8_t aCoded[kMaxPointBytes];
    const std::uint8_t* pEnd = CodePoint(aCoded, sChain, sTo, aThousandths);
    // Set after coding and before the next point, matching the moment DecodePoint sets it.
    sChain.iPlane = aCoded[0] >> 6;
    std::memcpy(cChains.Extend(static_cast<std::size_t>(pEnd - aCoded)), aCoded,
                static_cast<std::size_t>(pEnd - aCoded));
    sChain.Push(sTo, aThousandths);
    ++iChainRecords;
    bLineEndKnown = true;
    sLineEnd = sTo;
    // Grows by the size of the spelled-out record, however few bytes the coded point took.
    iSize += iLineRecordBytes;
    iPos = iSize;
}

// sEnd must be the last point the arc's parameters produce: a following arc may leave out its
// start, which is then worked out again from these parameters.
void TGLRecordStore::AppendArc(const GGLVertex& sFrom, const SChordArc& sArc,
                               const GGLVertex& sEnd) {
    if (OnlyBytesFollow()) {
        ChordArcVertices(sArc, sArcRoom.cPlanePoints, sArcRoom.cPoints);
        GGLVertex sStart = sFrom;
        for (const GGLVertex& sPoint : sArcRoom.cPoints) {
            PutLineRecord(ExtendBytes(iLineRecordBytes), sStart, sPoint);
            sStart = sPoint;
        }
        return;
    }
    // Most arcs go on from the record before, whose end need not be kept twice.
    if (bLineEndKnown && SamePoint(sFrom, sLineEnd)) {
        // Such an arc relies on the run directly before it being a chain or an arc. That holds
        // because appending bytes and Clear both reset bLineEndKnown.
        AddRun(cChains.Size(), kArcGoingOn);
        std::memcpy(cChains.Extend(sizeof sArc), &sArc, sizeof sArc);
    } else {
        AddRun(cChains.Size(), kArc);
        std::memcpy(PutVertex(cChains.Extend(iVertexBytes + sizeof sArc), sFrom), &sArc,
                    sizeof sArc);
    }
    // The arc's data now lies behind the chain's in cChains, so the chain can no longer be
    // extended in one piece.
    bChainOpen = false;
    bLineEndKnown = true;
    sLineEnd = sEnd;
    // An arc stands for one line record more than it has chords: iChords of 4 counts as 5 records.
    iSize += (static_cast<std::int64_t>(sArc.iChords) + 1) * iLineRecordBytes;
    iPos = iSize;
}

std::uint8_t* TGLRecordStore::ExtendRecord(std::size_t iCount) {
    // Called for its walk, not its answer: an unfinished record before this one is noticed now,
    // before the new bytes could make it look whole. The caller has to fill the returned bytes
    // before the next append, whose walk reads them.
    OnlyBytesFollow();
    return ExtendBytes(iCount);
}

// sChain and sLineEnd may keep old values, since the two flags being false stops them from being
// used. SIZE_MAX means that no run is spelled out.
void TGLRecordStore::Clear() {
    cBytes.Clear();
    cChains.Clear();
    cRuns.clear();
    iSize = 0;
    iPos = 0;
    bChainOpen = false;
    bLineEndKnown = false;
    iBytesWalked = 0;
    bBytesOnly = false;
    bBytesFromOutside = false;
    iSpelledRun = SIZE_MAX;
    cSpelled.clear();
}

void TGLRecordStore::ReleaseUnused() {
    cBytes.ReleaseUnused();
    cChains.ReleaseUnused();
    // Growth leaves up to twice the runs; more than that is left from a bigger plot.
    if (cRuns.capacity() > 2 * cRuns.size())
        cRuns.shrink_to_fit();
    // Emptied first, because shrink_to_fit gives back no more than what lies beyond the contents.
    // Forgetting the run makes the next Read spell it afresh.
    cSpelled.clear();
    cSpelled.shrink_to_fit();
    iSpelledRun = SIZE_MAX;
}

std::size_t TGLRecordStore::MemoryBytes() const {
    return cBytes.Capacity() + cChains.Capacity() + cRuns.capacity() * sizeof(SRun) +
           cSpelled.capacity();
}

// ---- Replay ----

EReplayEnd TGLRecordStore::Replay(std::int64_t iBegin, std::int64_t iEnd, TGLEntitySink& cSink,
                                  SViewTransform& cView, const SReplayOptions& sOptions) const {
    return ReplayRuns(iBegin, iEnd, cSink, cView, sOptions, true);
}

EReplayEnd TGLRecordStore::ReplayKeptBytes(std::int64_t iBegin, std::int64_t iEnd,
                                           TGLEntitySink& cSink, SViewTransform& cView,
                                           const SReplayOptions& sOptions) const {
    // Chains and arcs are passed over, neither drawn nor registered in the extents, while the
    // records kept as bytes are replayed in order.
    return ReplayRuns(iBegin, iEnd, cSink, cView, sOptions, false);
}

EReplayEnd TGLRecordStore::ReplayRuns(std::int64_t iBegin, std::int64_t iEnd, TGLEntitySink& cSink,
                                      SViewTransform& cView, const SReplayOptions& sOptions,
                                      bool bLinesToo) const {
    iBegin = std::clamp<std::int64_t>(iBegin, 0, iSize);
    iEnd = std::clamp<std::int64_t>(iEnd, iBegin, iSize);
    // The defaults come once, before the first record.
    ReplayGLEntities({}, cSink, cView, sOptions);
    SReplayOptions sOn = sOptions;
    sOn.bStartFromDefaults = false;
    // Working room is local, not the member sArcRoom, so that replays of several parts can run at
    // the same time on the const store.
    SArcRoom sRoom;
    GGLVertex sRunEnd;
    // Remembers where the previous run ended, which spares an arc going on from it a second
    // decoding of that run. It is known only straight after a replayed chain or arc.
    bool bRunEndKnown = false;
    for (std::size_t iRun = iBegin < iSize ? RunAt(iBegin) : cRuns.size();
         iRun < cRuns.size() && cRuns[iRun].iOffset < iEnd; ++iRun) {
        const SRun& sRun = cRuns[iRun];
        // Both are offsets within the run: a stretch may begin or end inside one, and is expected
        // to do so on a record.
        const std::int64_t iFrom = std::max(iBegin, sRun.iOffset) - sRun.iOffset;
        const std::int64_t iTo = std::min(iEnd, RunEnd(iRun)) - sRun.iOffset;
        if (sRun.iKind == kBytes) {
            bRunEndKnown = false;
            const EReplayEnd eEnd = ReplayGLEntities(
                cBytes.Bytes().subspan(static_cast<std::size_t>(sRun.iData + iFrom),
                                       static_cast<std::size_t>(iTo - iFrom)),
                cSink, cView, sOn);
            if (eEnd != EReplayEnd::EndOfList)
                return eEnd;
            continue;
        }
        if (!bLinesToo) {
            bRunEndKnown = false;
            continue;
        }
        const std::int64_t iFirst = iFrom / iLineRecordBytes;
        const std::int64_t iLast = iTo / iLineRecordBytes;
        const GGLVertex* pStart = bRunEndKnown ? &sRunEnd : nullptr;
        if (sRun.iKind == kChain) {
            // Records wholly in the stretch.
            std::int64_t iRecord = 0;
            // Decoding has to begin at the start of the chain even when the stretch begins later,
            // as each point depends on those before; the first iFirst records are decoded and not
            // drawn.
            ForEachLine(iRun, iLast, pStart, sRoom,
                        [&](const GGLVertex& sStart, const GGLVertex& sEnd) {
                            if (iRecord++ >= iFirst)
                                ReplayLine(sStart, sEnd, cSink, cView, sOn);
                            sRunEnd = sEnd;
                        });
        } else {
            GGLVertex sFrom;
            const SChordArc sArc = ArcOfRun(iRun, pStart, sFrom);
            sRunEnd = ReplayArc(sArc, sFrom, iFirst, iLast, cSink, cView, sOn, sRoom);
        }
        bRunEndKnown = true;
    }
    return EReplayEnd::EndOfList;
}

// Replays records iFirst to iLast - 1 of the arc and answers the end of the last, for a following
// arc to start from. The points are made for the whole arc even when a part is wanted.
GGLVertex TGLRecordStore::ReplayArc(const SChordArc& sArc, GGLVertex sFrom, std::int64_t iFirst,
                                    std::int64_t iLast, TGLEntitySink& cSink, SViewTransform& cView,
                                    const SReplayOptions& sOptions, SArcRoom& sRoom) {
    ChordArcVertices(sArc, sRoom.cPlanePoints, sRoom.cPoints);
    const std::span<const GGLVertex> cPoints(sRoom.cPoints);
    iLast = std::clamp<std::int64_t>(iLast, 0, static_cast<std::int64_t>(cPoints.size()));
    if (iFirst >= iLast)
        return iLast > 0 ? cPoints[static_cast<std::size_t>(iLast - 1)] : sFrom;
    // A record starts where the one before ends: for records 2 to 4 the start is point 1 and the
    // ends are points 2, 3 and 4.
    if (iFirst > 0)
        sFrom = cPoints[static_cast<std::size_t>(iFirst - 1)];
    const std::span<const GGLVertex> cEnds =
        cPoints.subspan(static_cast<std::size_t>(iFirst), static_cast<std::size_t>(iLast - iFirst));
    if (sOptions.bRegisterExtents) {
        // As the recording registers an arc: each record's start is the one before's end.
        if (!RegisterHeldArc(cView, sArc, sFrom, cEnds.back()))
            cView.RegisterPoints(cEnds);
    }
    for (const GGLVertex& sTo : cEnds) {
        cSink.AddLine(sFrom, sTo);
        sFrom = sTo;
    }
    return sFrom;
}

std::int64_t TGLRecordStore::RecordBoundaryAfter(std::int64_t iFrom, std::int64_t iBytes) const {
    // At least one byte is asked for, so that a caller going from part to part always gets ahead
    // until the end. iFrom has to be on a record.
    const std::int64_t iWanted =
        std::clamp<std::int64_t>(iFrom + std::max<std::int64_t>(iBytes, 1), 0, iSize);
    if (iWanted >= iSize)
        return iSize;
    const std::size_t iRun = RunAt(iWanted);
    const SRun& sRun = cRuns[iRun];
    if (iWanted == sRun.iOffset)
        return iWanted;
    // A chain or arc is not divided, since starting inside one means decoding it from its start
    // again. The part may therefore be longer than asked for.
    if (sRun.iKind != kBytes)
        return RunEnd(iRun);
    const std::span<const std::uint8_t> cRun =
        cBytes.Bytes().subspan(static_cast<std::size_t>(sRun.iData),
                               static_cast<std::size_t>(RunEnd(iRun) - sRun.iOffset));
    // Walked from the nearest offset known to be on a record.
    std::int64_t iAt = std::max(iFrom, sRun.iOffset);
    // Stops at the first boundary at or beyond the wanted offset: with records of 10 bytes, 25
    // bytes from offset 0 end at 30.
    while (iAt < iWanted) {
        const std::int64_t iRecord =
            RecordSize(cRun.subspan(static_cast<std::size_t>(iAt - sRun.iOffset)));
        // An unknown code or a damaged record: the replay stops there anyway.
        if (iRecord <= 0)
            return RunEnd(iRun);
        iAt += iRecord;
    }
    return iAt;
}

// ---- Runs ----

std::int64_t TGLRecordStore::RunEnd(std::size_t iRun) const {
    // A run stores no end: it reaches to the next run's start or to iSize, so extending the last
    // run needs no change to its entry.
    return iRun + 1 < cRuns.size() ? cRuns[iRun + 1].iOffset : iSize;
}

std::size_t TGLRecordStore::RunAt(std::int64_t iOffset) const {
    // Finds the first run starting beyond iOffset and steps back one. With runs at 0, 100 and 300,
    // offset 99 is in run 0 and offset 100 in run 1. Without runs it answers 0, which is no run,
    // so callers first make sure that the offset is below iSize.
    const auto it = std::upper_bound(
        cRuns.begin(), cRuns.end(), iOffset,
        [](std::int64_t iValue, const SRun& sRun) { return iValue < sRun.iOffset; });
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, it - cRuns.begin() - 1));
}

void TGLRecordStore::SpellRun(std::size_t iRun, std::vector<std::uint8_t>& cOut,
                              SArcRoom& sRoom) const {
    const SRun& sRun = cRuns[iRun];
    const auto iBytes = static_cast<std::size_t>(RunEnd(iRun) - sRun.iOffset);
    const std::size_t iStart = cOut.size();
    cOut.resize(iStart + iBytes);
    std::uint8_t* p = cOut.data() + iStart;
    if (sRun.iKind == kBytes) {
        std::memcpy(p, cBytes.Bytes().data() + sRun.iData, iBytes);
        return;
    }
    // No start is handed in, so an arc going on looks up its own from the run before. The lambda
    // moves p along from record to record.
    ForEachLine(iRun, static_cast<std::int64_t>(iBytes) / iLineRecordBytes, nullptr, sRoom,
                [&](const GGLVertex& sStart, const GGLVertex& sEnd) {
                    p = PutLineRecord(p, sStart, sEnd);
                });
}

// Calls fnRecord with start and end of the first iRecords lines of a chain or arc run. The count
// must not exceed the records in the run, and a run of plain bytes must not be passed.
template <typename F>
void TGLRecordStore::ForEachLine(std::size_t iRun, std::int64_t iRecords, const GGLVertex* pStart,
                                 SArcRoom& sRoom, F&& fnRecord) const {
    const SRun& sRun = cRuns[iRun];
    if (sRun.iKind == kChain) {
        TChainReader cChain(cChains.Bytes().data() + sRun.iData);
        for (std::int64_t i = 0; i < iRecords; ++i) {
            cChain.Next();
            fnRecord(cChain.From(), cChain.To());
        }
        return;
    }
    GGLVertex sFrom;
    ChordArcVertices(ArcOfRun(iRun, pStart, sFrom), sRoom.cPlanePoints, sRoom.cPoints);
    for (std::int64_t i = 0; i < iRecords; ++i) {
        const GGLVertex& sTo = sRoom.cPoints[static_cast<std::size_t>(i)];
        fnRecord(sFrom, sTo);
        sFrom = sTo;
    }
}

SChordArc TGLRecordStore::ArcOfRun(std::size_t iRun, const GGLVertex* pStart,
                                   GGLVertex& sFrom) const {
    const SRun& sRun = cRuns[iRun];
    const std::uint8_t* pData = cChains.Bytes().data() + sRun.iData;
    // For kArc, TakeVertex also moves pData past the start, so the copy below finds the parameters
    // in both forms. Without pStart, the start is found from the run before.
    sFrom = sRun.iKind == kArc ? TakeVertex(pData) : pStart ? *pStart : LastEnd(iRun - 1);
    SChordArc sArc;
    std::memcpy(&sArc, pData, sizeof sArc);
    return sArc;
}

// Where a chain or arc run ends. A chain has to be decoded through to its last point, which
// kMaxChainRecords bounds; an arc's end follows from its parameters without its start, so the
// search goes back no further than this run.
GGLVertex TGLRecordStore::LastEnd(std::size_t iRun) const {
    const SRun& sRun = cRuns[iRun];
    const std::uint8_t* pData = cChains.Bytes().data() + sRun.iData;
    if (sRun.iKind == kChain) {
        TChainReader cChain(pData);
        for (std::int64_t i = (RunEnd(iRun) - sRun.iOffset) / iLineRecordBytes; i > 0; --i)
            cChain.Next();
        return cChain.To();
    }
    if (sRun.iKind == kArc)
        pData += iVertexBytes;
    SChordArc sArc;
    std::memcpy(&sArc, pData, sizeof sArc);
    return ChordArcEnd(sArc);
}

// To be called before iSize grows and before the run's data is put in place, as both current ends
// become the run's beginnings.
void TGLRecordStore::AddRun(std::int64_t iData, ERun eKind) {
    SRun sRun;
    sRun.iOffset = iSize;
    sRun.iData = static_cast<std::uint64_t>(iData);
    sRun.iKind = eKind;
    cRuns.push_back(sRun);
}

std::uint8_t* TGLRecordStore::ExtendBytes(std::size_t iCount) {
    // Bytes following bytes share one run, so a record that arrives in pieces stays in one piece
    // for the replay.
    if (cRuns.empty() || cRuns.back().iKind != kBytes)
        AddRun(cBytes.Size(), kBytes);
    bChainOpen = false;
    bLineEndKnown = false;
    iSize += static_cast<std::int64_t>(iCount);
    iPos = iSize;
    return cBytes.Extend(iCount);
}

// Answers whether what follows must be kept as bytes because the bytes so far do not end on a
// record. iBytesWalked remembers how far they have been divided, so a record is measured once and
// not again at each append. Once true, the answer stays until Clear.
bool TGLRecordStore::OnlyBytesFollow() {
    const std::span<const std::uint8_t> cAll = cBytes.Bytes();
    while (!bBytesOnly && iBytesWalked < static_cast<std::int64_t>(cAll.size())) {
        const std::int64_t iRecord =
            RecordSize(cAll.subspan(static_cast<std::size_t>(iBytesWalked)));
        if (iRecord < 0)
            bBytesOnly = true;
        else
            iBytesWalked += iRecord;
    }
    return bBytesOnly;
}
