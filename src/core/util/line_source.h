// Line sources: program text and point lists read line by line, from a file or from a byte
// stream, through one fixed 640-byte buffer so that any length of input takes constant memory.
// Beside them, the field readers that pick numbers out of a line. Every reader reports its own
// trouble in an error box and hands back a defined value, so callers can go on.
#pragma once

#include "util/byte_stream.h"

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

// The conversion error of a text that is not a number; it reaches the caller unreported.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Line format: a line ends at CR LF, at a lone LF or at a lone CR. A Ctrl-Z (26) ends the data
// wherever it stands; nothing after it is read. A zero byte is an ordinary character of its line.
class TSequSource {
public:
    static constexpr int kCapacity = 640;

    virtual ~TSequSource() = default;
    TSequSource(const TSequSource&) = delete;
    TSequSource& operator=(const TSequSource&) = delete;

    // Goes back to the beginning of the data and refills the buffer from there.
    virtual bool Rewind() = 0;

    // True when no further line can be read: the data is used up or stands at a Ctrl-Z.
    bool EndOfData() const;
    // One line without its line end. bEnd is set, with empty text, when there is nothing left;
    // reading with no data source or past the end shows an error box each time.
    std::string ReadLine(bool& bEnd);
    // ReadLine into sText, reusing its storage; answers the line's length.
    int ReadLineInto(std::string& sText, bool& bEnd);
    // ReadLine without a copy where it can: a view into the buffer when the line and its line
    // end lie in it, else ReadLineInto sSpill and a view of that. Valid until the next read.
    std::string_view ReadLineView(std::string& sSpill, bool& bEnd);
    // One line read as a decimal integer (blanks around it allowed); 0 after an error box.
    int ReadInteger(bool& bEnd);

    // The file path or the stream's given name, as used in messages.
    const std::string& Name() const { return sName; }
    std::int64_t TotalSize() const { return iTotalSize; }
    // The bytes the lines read so far took, line ends included: where the next line starts in
    // data read from its beginning.
    std::int64_t BytesTaken() const { return iTotalSize - iRemaining - (iFill - iPos); }

protected:
    // A source read to its end reads until no byte comes, whatever iSize says (a pipe, a FIFO
    // or /proc say 0); otherwise it reads iSize bytes at most.
    TSequSource(std::string sSourceName, std::int64_t iSize, bool bOpen, bool bReadToEnd = false);

    // Reads up to iCount bytes of the data into the buffer at iOffset; answers how many came.
    virtual int ReadBlock(int iOffset, int iCount) = 0;
    char* BufferAt(int iOffset) { return cBuffer.data() + iOffset; }

    // Forgets the buffered bytes, counts the whole data as still to come and refills from the
    // data's current position.
    void StartOver();
    // Goes back to the first line when the buffer still holds the data's start (nothing has
    // been refilled since StartOver), which a source that cannot seek needs; false otherwise.
    bool ReturnToStartInBuffer();

private:
    // Reads the next block of the data into the used-up buffer.
    void Refill();
    // Refills when every buffered byte has been read and data remains; true when a byte waits.
    bool FillIfUsedUp();
    // Moves past the line end at the position (CR LF, LF or CR), across a refill if needed.
    void SkipLineEnd();

    std::string sName;
    std::int64_t iTotalSize;
    std::int64_t iRemaining = 0; // bytes of the data not yet taken into the buffer
    bool bHasData;
    bool bToTheEnd;
    bool bHoldsStart = false; // the buffer was filled by StartOver and not since
    // At most kCapacity - 1 bytes of data followed by a zero byte. The data ends at iFill, not
    // at the first zero, so a zero byte inside the text is read like any other character.
    // Between reads the buffer is never used up while data remains, so EndOfData is exact.
    std::array<char, kCapacity> cBuffer{};
    int iFill = 0;
    int iPos = 0; // the next byte to read
};

// A line source over a file opened for reading, read to its end whatever its size says, so a
// FIFO, a pipe or standard input reads as a file does.
class TSequFile : public TSequSource {
public:
    // bOk false when the file cannot be opened; the caller reports that in its own words.
    TSequFile(const std::string& sPath, bool& bOk);
    // Over a file already open (none: bOk false), named sName in messages.
    TSequFile(std::unique_ptr<TFileStream> pOpened, const std::string& sName, bool& bOk);

    // False when the file cannot go back to its start: it was never opened, or it cannot
    // seek (a pipe) and more than its first block has been read.
    bool Rewind() override;

protected:
    int ReadBlock(int iOffset, int iCount) override;

private:
    std::unique_ptr<TFileStream> pFile;
};

// A line source over a byte stream it does not own and must not outlive. Reading starts at
// the stream's current position; users rewind before the first read to start at its beginning.
class TSequStream : public TSequSource {
public:
    TSequStream(TByteStream& cSource, const std::string& sSourceName, bool& bOk);

    bool Rewind() override;

protected:
    int ReadBlock(int iOffset, int iCount) override;

private:
    TByteStream& cStream;
};

// Field readers over one line of text. Positions count from 1; fields are separated by blanks
// or tabs, and leading blanks (not tabs) are skipped. A field is read whole, however long.

// Finds the field at iStart: it runs from iFieldStart up to iFieldEnd, which is the index of the
// separator that ended it, or one past the text. bPastEnd when iStart lies beyond the text, or
// when the separator is the blank and only blanks are left.
void FindField(std::string_view sText, char chSeparator, char chAltSeparator, int iStart,
               int& iFieldStart, int& iFieldEnd, bool& bPastEnd);
// The number at iPosition, which then moves past the separator after it. An empty field shows
// an error box and gives 0 with iPosition unchanged; a field that is not a number raises
// EConvertError.
float ReadFloatField(std::string_view sText, int& iPosition, bool& bPastEnd);
// As ReadFloatField, but every failure shows an error box and gives dDefault: an empty field
// sets bPastEnd and leaves iPosition, a field that is not a number moves iPosition past it.
double ReadDoubleField(std::string_view sText, double dDefault, int& iPosition, bool& bPastEnd);
