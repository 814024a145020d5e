// The DXF drawing of a tool path: one LINE entity per segment, on a layer that tells the
// segment's G-code, tool and cutter compensation, each segment starting where the last one
// ended. With a rotary axis the segments are cut into half-degree parts and turned about it.
#pragma once

#include "plot/b_axis_settings.h"
#include "plot/geometry.h"

#include <memory>
#include <string>

class TBackupRecord;
class TFileStream;

// A point of the path: mm, B in degrees.
struct SDXFPoint {
    SPoint3 sPoint;
    double dB = 0;
};

// "G" + code + "T" + tool + "D" + "P" (left or off) or "M" (right) + register, each number in
// at least 2 digits: G01T03DM01. Unset compensation counts as off.
std::string DXFLayerName(int iGType, int iTool, int iDiamComp);

class TDXFWriter {
public:
    TDXFWriter();
    ~TDXFWriter();
    TDXFWriter(const TDXFWriter&) = delete;
    TDXFWriter& operator=(const TDXFWriter&) = delete;

    // Creates sPath (an existing file is kept as a backup, named by the record when there is
    // one and announced in a warning box, when the drawing is closed) and writes the header.
    // False when it cannot be created.
    bool Open(const std::string& sPath, TBackupRecord* pBackups = nullptr);
    bool IsOpen() const { return pFile != nullptr; }
    // A write failed since the drawing was opened, so closing it will fail too.
    bool WriteFailed() const { return bWriteFailed; }
    const std::string& Path() const { return sPath; }

    // Where the next segment starts.
    void SetLastPoint(const SDXFPoint& sPoint) { sLast = sPoint; }
    const SDXFPoint& LastPoint() const { return sLast; }
    // From the last point to sTo. With a rotary axis each point is turned by its B minus
    // dStartB, the B (degrees) of the origin. Nothing is written while the drawing is closed.
    void AddSegment(const std::string& sLayer, const SDXFPoint& sTo, const BAxisSettings& sAxis,
                    double dStartB);

    // Writes the trailer and puts the file in place. False, and any earlier file left as it
    // was, when a write failed; true when no drawing was open.
    bool Close();

private:
    void WriteLine(const std::string& sLayer, const SPoint3& sFrom, const SPoint3& sTo);
    void WriteText(const char* pText);

    std::unique_ptr<TFileStream> pFile;
    std::string sPath;
    bool bWriteFailed = false;
    SDXFPoint sLast;
};
