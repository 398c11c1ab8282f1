// A PDF file written front to back: numbered objects, streams deflated on their way to the
// disk, and the cross-reference table at the end.
//
// Nothing of a stream is kept once it has passed through the compressor, so a page of a
// hundred thousand lines costs the compressor's window, not the page. Objects may be written in
// any order (a page's resources after its content); every object number handed out by Reserve
// must have been written before Finish. The file appears under its name only when Finish
// succeeds (see files::ReplacingFile): a failed or abandoned job leaves the previous file as it
// was.
#pragma once

#include "platform/files/AtomicFile.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pdf {

// Appends `value` in the shortest form PDF reads back to within 1/10000: integers without a
// point, others with at most four decimals and no trailing zeros.
void AppendNumber(std::string& out, double value);
// A text string: UTF-16BE with its byte order mark, in parentheses, with ( ) \ escaped.
std::string TextString(std::u16string_view text);

class PdfWriter {
public:
    PdfWriter();
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // Creates the temporary file beside `path` and writes the header. `compression` is zlib's
    // level for every stream (1 fastest .. 9 smallest).
    bool Open(const std::filesystem::path& path, int compression, std::string* error = nullptr);
    // Some write has failed: Finish will fail too.
    bool Failed() const;

    // A new object number, for an object written now or later.
    int Reserve();

    // A whole object of that number: "n 0 obj", `body`, "endobj".
    void WriteObject(int number, std::string_view body);

    // A stream object of that number, deflated: its dictionary holds `dictionary` (entries
    // without the enclosing << >>) and /Length, written as an object of its own after the
    // stream. Between BeginStream and EndStream no other object can be written.
    void BeginStream(int number, std::string_view dictionary);
    void StreamWrite(std::string_view bytes);
    void EndStream();

    // A stream object written at once, deflated, with `dictionary` as above.
    void WriteStream(int number, std::string_view dictionary, std::string_view bytes);
    // A stream object whose bytes are already encoded (a JPEG picture): `dictionary` names
    // their filter; /Length is added.
    void WriteEncodedStream(int number, std::string_view dictionary, std::string_view bytes);

    // The cross-reference table and the trailer naming `root` and `info`; flushes the file and
    // puts it in place. False when any write failed or an object was reserved but not written.
    bool Finish(int root, int info, std::string* error = nullptr);
    // Drops the file: the target is left as it was.
    void Abandon();

private:
    struct Deflater;

    void Put(std::string_view bytes);
    void FlushBuffer();
    void BeginObject(int number);

    files::ReplacingFile m_file;
    std::string m_buffer;                 // bytes not yet written to the file
    std::uint64_t m_offset = 0;           // bytes written so far, buffer included
    std::vector<std::uint64_t> m_offsets; // by object number - 1; 0 while unwritten
    std::unique_ptr<Deflater> m_deflater;
    bool m_inStream = false;
    int m_streamNumber = 0;
    std::uint64_t m_streamStart = 0;
    int m_compression = 6;
    bool m_failed = false;
};

} // namespace pdf
