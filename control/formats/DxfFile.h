// The DXF job object: a whole DXF file held in memory (converted to CP932 when the file is a
// UTF-8 DXF) and read as group pairs, a code line and a value line. The readers of the DXF
// layer-name scan and of the drawing import share it, together with the value conversions
// every DXF reader uses. It parses bytes, never a path, so that a fuzzer reaches the same
// entry point as the control.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What a DXF job asks of the control it runs for. The defaults do nothing, so a job without
// a host (tests, the fuzzer) simply never cancels.
class DxfReadHost {
public:
    virtual ~DxfReadHost() = default;
    // The progress event: `cancel` arrives 0; a non-zero value stops the job.
    virtual void FireOnStatusUpdate(std::int16_t percent, std::int16_t& cancel);
    // An entity kind the reader does not take: code -1 and the entity's name.
    virtual void FireOnDXFLoadStatus(std::int32_t code, std::string_view entityName);
};

class CDxfFile {
public:
    // Length of the caller's line buffers: a line keeps at most LineBufferSize - 1 bytes.
    static constexpr int LineBufferSize = 512;

    explicit CDxfFile(DxfReadHost* host = nullptr);
    CDxfFile(const CDxfFile&) = delete;
    CDxfFile& operator=(const CDxfFile&) = delete;

    // True when the bytes open like a binary DXF ("AutoCAD Binary DXF"), which is not read.
    static bool IsBinaryDxf(std::span<const std::uint8_t> bytes);

    // Takes a copy of the file's bytes. A file of version 1021 or later (UTF-8) is converted
    // to CP932 and ends with one NUL byte that counts in the size. False for a binary DXF
    // (nothing is kept). The read position is 0 afterwards.
    bool LoadBuffer(std::span<const std::uint8_t> bytes);

    // The number after "AC" of the "$ACADVER" value, searched in the first section from the
    // read position; 0 when the file does not state it.
    int GetAcadVersion();
    // Byte positions of the name groups of the four sections the readers use (-1: absent).
    // Scans from the read position to the end of data. Always true.
    bool FindSections(std::int32_t& header, std::int32_t& tables, std::int32_t& blocks,
                      std::int32_t& entities);

    // One line into `buffer` (zero-filled first), cut at a character boundary to length - 1
    // bytes; the rest of a longer line is dropped. False only at the end of data.
    bool ReadLine(char* buffer, int length);
    // One group. False at the end of data, or when the host cancelled at a progress report
    // (the group has then been read all the same).
    bool ReadGroup(char* code, int codeLength, char* value, int valueLength);
    // Goes back to the start of the group last read.
    void UngetGroup() { m_readPosition = m_pairStart; }

    static std::int32_t ParseInt(const char* text);
    static double ParseDouble(const char* text);
    // 0 when equal ignoring the case of ASCII letters (trail bytes of CP932 characters are
    // compared exactly), else non-zero.
    static int CompareNoCase(std::string_view a, std::string_view b);
    // The text with its ASCII letters upper-cased, CP932 trail bytes left alone.
    static std::string UpperNoCase(std::string_view text);
    static bool IsTitleMarker(const char* text);

    const std::vector<std::uint8_t>& Data() const { return m_data; }
    std::int32_t Size() const { return static_cast<std::int32_t>(m_data.size()); }
    std::int32_t ReadPosition() const { return m_readPosition; }
    void SetReadPosition(std::int32_t position) { m_readPosition = position; }
    std::int32_t Version() const { return m_version; }

    void SetProgress(bool on) { m_progress = on; }
    void SetLastPercent(std::int16_t percent) { m_lastPercent = percent; }
    DxfReadHost* Host() const { return m_host; }

private:
    DxfReadHost* m_host;
    std::vector<std::uint8_t> m_data;
    std::int32_t m_readPosition = 0;
    std::int32_t m_pairStart = 0;
    std::int32_t m_version = 0;
    bool m_progress = false;
    std::int16_t m_lastPercent = -1;
};
