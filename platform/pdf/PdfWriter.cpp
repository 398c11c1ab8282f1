// The PDF file writer: a byte buffer in front of the file, zlib for streams, the offsets of
// every object for the cross-reference table.
#include "platform/pdf/PdfWriter.h"

#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace pdf {

namespace {

// What is gathered before it goes to the disk, and what the compressor writes into at a time.
constexpr std::size_t kBufferSize = 64 * 1024;

} // namespace

void AppendNumber(std::string& out, double value) {
    // NaN and infinity have no form in PDF syntax, so they are written as 0.
    if (!std::isfinite(value)) {
        value = 0;
    }
    const double rounded = std::round(value);
    // The tolerance is half a unit of the fourth decimal, so 2.00003 comes out as "2". The 1e15
    // bound keeps the cast to long long within range.
    if (std::abs(value - rounded) < 0.00005 && std::abs(rounded) < 1e15) {
        char digits[24];
        const auto result =
            std::to_chars(digits, digits + sizeof digits, static_cast<long long>(rounded));
        out.append(digits, result.ptr);
        return;
    }
    char digits[48];
    auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 4);
    char* end = result.ptr;
    // Four decimals are always produced, then cut back: "12.5000" loses its zeros and becomes
    // "12.5". The point goes too when nothing is left behind it.
    while (end > digits && end[-1] == '0') {
        --end;
    }
    if (end > digits && end[-1] == '.') {
        --end;
    }
    if (end - digits == 2 && digits[0] == '-' && digits[1] == '0') {
        out += '0';
        return;
    }
    out.append(digits, end);
}

std::string TextString(std::u16string_view text) {
    std::string out = "(\xFE\xFF";
    // Escaping works on bytes, not characters, because a reader scans the string byte by byte.
    // U+5C0F holds the byte of a backslash in its upper half and gets an escape there, although it
    // is no backslash itself.
    auto put = [&out](unsigned char byte) {
        if (byte == '(' || byte == ')' || byte == '\\') {
            out += '\\';
        }
        out += static_cast<char>(byte);
    };
    for (const char16_t unit : text) {
        put(static_cast<unsigned char>(unit >> 8));
        put(static_cast<unsigned char>(unit & 0xFF));
    }
    out += ')';
    return out;
}

struct PdfWriter::Deflater {
    z_stream stream{};
    // Set once deflateInit has succeeded; only then is there zlib state for the destructor to
    // free.
    bool ready = false;

    ~Deflater() {
        if (ready) {
            deflateEnd(&stream);
        }
    }
};

PdfWriter::PdfWriter() = default;

PdfWriter::~PdfWriter() {
    Abandon();
}

bool PdfWriter::Open(const std::filesystem::path& path, int compression, std::string* error) {
    Abandon();
    m_failed = false;
    m_offset = 0;
    m_offsets.clear();
    m_buffer.clear();
    m_buffer.reserve(kBufferSize);
    m_compression = compression;
    if (!m_file.Open(path, error)) {
        return false;
    }
    // The second line's bytes above 127 tell transfer programs the file is binary.
    Put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    return true;
}

bool PdfWriter::Failed() const {
    return m_failed;
}

// Numbers start at 1, since the new size is returned. The 0 can mark an unwritten object because
// the header put out by Open occupies the first 15 bytes, so no object starts at offset 0.
int PdfWriter::Reserve() {
    m_offsets.push_back(0);
    return static_cast<int>(m_offsets.size());
}

void PdfWriter::Put(std::string_view bytes) {
    // Counted before the bytes reach the disk, so m_offset is the position in the finished file
    // whatever the buffer still holds.
    m_offset += bytes.size();
    if (m_buffer.size() + bytes.size() > kBufferSize) {
        // The buffer goes out first so that the order is kept when a piece of kBufferSize or more
        // then bypasses it.
        FlushBuffer();
        if (bytes.size() >= kBufferSize) {
            if (!m_file.Write(bytes.data(), bytes.size())) {
                m_failed = true;
            }
            return;
        }
    }
    m_buffer.append(bytes);
}

void PdfWriter::FlushBuffer() {
    if (!m_buffer.empty() && !m_file.Write(m_buffer.data(), m_buffer.size())) {
        m_failed = true;
    }
    m_buffer.clear();
}

// A refusal only sets m_failed. Callers carry on writing their body, which does no harm because
// Finish then discards the file.
void PdfWriter::BeginObject(int number) {
    if (number < 1 || number > static_cast<int>(m_offsets.size()) || m_inStream) {
        m_failed = true;
        return;
    }
    m_offsets[static_cast<std::size_t>(number - 1)] = m_offset;
    char head[32];
    const int n = std::snprintf(head, sizeof head, "%d 0 obj\n", number);
    Put(std::string_view(head, static_cast<std::size_t>(n)));
}

void PdfWriter::WriteObject(int number, std::string_view body) {
    BeginObject(number);
    Put(body);
    Put("\nendobj\n");
}

void PdfWriter::BeginStream(int number, std::string_view dictionary) {
    // The compressed size is unknown until the stream ends, so /Length refers to an object
    // reserved here and written by EndStream.
    const int length = Reserve();
    BeginObject(number);
    std::string head = "<<";
    head += dictionary;
    head += " /Length " + std::to_string(length) + " 0 R /Filter /FlateDecode >>\nstream\n";
    Put(head);
    if (!m_deflater) {
        m_deflater = std::make_unique<Deflater>();
    }
    Deflater& d = *m_deflater;
    if (!d.ready) {
        if (deflateInit(&d.stream, m_compression) != Z_OK) {
            m_failed = true;
            return;
        }
        d.ready = true;
    } else {
        // Reuses the compressor's memory for the next stream instead of allocating it again.
        deflateReset(&d.stream);
    }
    m_inStream = true;
    m_streamNumber = length;
    // Taken after the dictionary and "stream" line are out, so that only compressed bytes count
    // towards the length.
    m_streamStart = m_offset;
}

void PdfWriter::StreamWrite(std::string_view bytes) {
    if (!m_inStream || !m_deflater || !m_deflater->ready) {
        m_failed = m_failed || !bytes.empty();
        return;
    }
    z_stream& z = m_deflater->stream;
    unsigned char out[kBufferSize];
    // zlib takes at most 4 GiB at a time.
    while (!bytes.empty()) {
        const std::size_t piece = std::min<std::size_t>(bytes.size(), 1u << 30);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        z.avail_in = static_cast<uInt>(piece);
        do {
            z.next_out = out;
            z.avail_out = sizeof out;
            deflate(&z, Z_NO_FLUSH);
            Put(std::string_view(reinterpret_cast<const char*>(out), sizeof out - z.avail_out));
        } while (z.avail_in > 0 || z.avail_out == 0);
        bytes.remove_prefix(piece);
    }
}

void PdfWriter::EndStream() {
    if (!m_inStream) {
        m_failed = true;
        return;
    }
    if (m_deflater && m_deflater->ready) {
        z_stream& z = m_deflater->stream;
        unsigned char out[kBufferSize];
        z.next_in = nullptr;
        z.avail_in = 0;
        int status = Z_OK;
        do {
            z.next_out = out;
            z.avail_out = sizeof out;
            status = deflate(&z, Z_FINISH);
            Put(std::string_view(reinterpret_cast<const char*>(out), sizeof out - z.avail_out));
        } while (status == Z_OK);
        if (status != Z_STREAM_END) {
            m_failed = true;
        }
    }
    // Measured before "endstream" is added: a start of 1000 and an offset of 1450 give 450.
    const std::uint64_t length = m_offset - m_streamStart;
    // Must be cleared before WriteObject, as BeginObject refuses any object while a stream is
    // open.
    m_inStream = false;
    Put("\nendstream\nendobj\n");
    WriteObject(m_streamNumber, std::to_string(length));
}

void PdfWriter::WriteStream(int number, std::string_view dictionary, std::string_view bytes) {
    BeginStream(number, dictionary);
    StreamWrite(bytes);
    EndStream();
}

void PdfWriter::WriteEncodedStream(int number, std::string_view dictionary,
                                   std::string_view bytes) {
    BeginObject(number);
    std::string head = "<<";
    head += dictionary;
    head += " /Length " + std::to_string(bytes.size()) + " >>\nstream\n";
    Put(head);
    Put(bytes);
    Put("\nendstream\nendobj\n");
}

bool PdfWriter::Finish(int root, int info, std::string* error) {
    if (m_inStream) {
        m_failed = true;
    }
    for (const std::uint64_t offset : m_offsets) {
        if (offset == 0) {
            m_failed = true;
        }
    }
    // The place startxref points to, so it is taken before any of the table is put out.
    const std::uint64_t table = m_offset;
    std::string xref = "xref\n0 " + std::to_string(m_offsets.size() + 1) + "\n";
    // Object 0 is the head of the free list; it is why the counts are one more than the objects
    // reserved.
    xref += "0000000000 65535 f \n";
    char entry[24];
    for (const std::uint64_t offset : m_offsets) {
        // Each entry must be exactly 20 bytes, the space before the line break included, because
        // readers find entries by multiplication. Offset 15 gives "0000000015 00000 n ".
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                      static_cast<unsigned long long>(offset));
        xref += entry;
        if (xref.size() >= kBufferSize) {
            Put(xref);
            xref.clear();
        }
    }
    xref += "trailer\n<< /Size " + std::to_string(m_offsets.size() + 1) + " /Root " +
            std::to_string(root) + " 0 R";
    if (info > 0) {
        xref += " /Info " + std::to_string(info) + " 0 R";
    }
    xref += " >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    Put(xref);
    // Flushed before m_failed is looked at, since this last write can fail as well.
    FlushBuffer();
    if (m_failed) {
        if (error) {
            *error = "the PDF file could not be written";
        }
        m_file.Discard();
        return false;
    }
    return m_file.Commit(error);
}

// Leaves m_failed and m_offsets alone; Open resets them for the next file.
void PdfWriter::Abandon() {
    m_inStream = false;
    m_buffer.clear();
    m_file.Discard();
}

} // namespace pdf
