// What the native drawing and part files share: their version tags, the version numbers the
// element records are read under, the three-part version the host is told, the progress events
// of a long save or load, and the results the file jobs give back.
//
// The version of the file being read travels in `NativeReadContext`; the element classes read
// it through a `FileVersionScope` that the readers open for the records and close when they
// return, so nothing of one read leaks into the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

class CDrawElement;
class ControlFrameServices;

// The version of one file being read: 1 (the oldest) to 10 (the one written).
struct NativeReadContext {
    std::uint16_t m_Version = 0;
};

// The newest version, the only one written.
inline constexpr std::uint16_t NativeNewestVersion = 10;
// Bytes of the tag field at the start of both files.
inline constexpr std::size_t NativeTagSize = 16;

// What GetFileVersion and GetPartFileVersion report for a version.
struct NativeVersionInfo {
    std::int16_t m_Ver = 0;
    std::int16_t m_Rev = 0;
    std::int16_t m_MRev = 0;
    friend bool operator==(const NativeVersionInfo&, const NativeVersionInfo&) = default;
};

// The version number of the NUL-terminated tag at the start of `field` (at most NativeTagSize
// bytes are looked at); none for a tag of no version.
std::optional<std::uint16_t> DrawingVersionOfTag(std::string_view field);
std::optional<std::uint16_t> PartVersionOfTag(std::string_view field);
// The tags of the newest version, as written.
std::string_view NewestDrawingTag();
std::string_view NewestPartTag();
// The three-part version of a version number 1 to 10; zeros outside.
NativeVersionInfo NativeVersionInfoOf(std::uint16_t version);

// Whether the element, when it is a composite, read every child its record counts, at every
// depth: a child its class refused, of no class, or cut off leaves it short of what it was
// saved with, and a reader that takes a file whole or refuses it refuses such a file. True for
// an element of no children.
bool AllChildrenRead(const CDrawElement& element);

// Progress of a save or load: fires the host's OnStatusUpdate only when the rounded percentage
// changes, and tells whether the host asked to stop. Without a control nothing is fired and
// nothing is cancelled.
class FileProgress {
public:
    explicit FileProgress(ControlFrameServices* control) : m_control(control) {}

    // The percentage of `done` out of `total`, rounded half up (0 when total is not above 0).
    static std::int16_t Percent(std::int64_t done, std::int64_t total);
    // Fires `percent` when it differs from the last one fired; true when the host cancelled.
    bool Report(std::int16_t percent);

private:
    ControlFrameServices* m_control;
    std::int16_t m_last = -1;
};

// The outcome of a drawing or part-file save. Only Saved replaced the file: every other
// outcome leaves a previous file at the path exactly as it was.
enum class NativeSaveStatus {
    Saved,
    Cancelled,         // the host stopped the save from its progress event
    RecordFailed,      // an element could not be written
    CannotWrite,       // the file could not be written or replaced
    PartNotFound,      // part file: no definition of that name
    ReferenceNotFound, // part file: a definition it uses is missing
};

// The outcome of a drawing load.
enum class DrawLoadStatus {
    Loaded,     // every record the header counts (or, with no count, up to the end)
    Cancelled,  // stopped by the host; what was read stays
    Broken,     // a cut or damaged file: a section or record did not read: nothing changed
    CannotRead, // the file could not be opened or read: nothing changed
    UnknownTag, // not a drawing file of a known version: nothing changed
    // its parts would place more than a redraw can take: refused whole, nothing changed
    TooManyPlacements,
};

struct DrawLoadResult {
    DrawLoadStatus m_Status = DrawLoadStatus::CannotRead;
    std::uint16_t m_Version = 0;
    // Top-level records dispatched (elements and separate user-data records).
    std::int32_t m_RecordsRead = 0;
    // Elements added to the database (merged group records not counted).
    std::int32_t m_ElementsAdded = 0;
    // Broken: the file offset of the section or record that could not be read.
    std::size_t m_BrokenOffset = 0;
    // True when the drawing state, user data and elements were taken from the file at all.
    bool m_DrawingChanged = false;
};

// The result LoadFile gives the host: TRUE for a whole or cancelled load.
inline bool DrawLoadSucceeded(DrawLoadStatus status) {
    return status == DrawLoadStatus::Loaded || status == DrawLoadStatus::Cancelled;
}

// The outcome of a part-file load.
enum class PartLoadStatus {
    Loaded,       // at least one definition was added or replaced one
    NothingAdded, // every definition existed already (or the file held none): nothing changed
    CannotRead,   // the file could not be opened or read, or is shorter than its tag
    UnknownTag,   // not a part file of a known version
    Broken,       // a definition could not be read: nothing changed
    // one placement of a definition would place more than a redraw can take: nothing changed
    TooManyPlacements,
};
