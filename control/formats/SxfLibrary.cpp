// The ten SXF entry points over an in-memory document, the choice of the file kind by name, and
// the code tables both file kinds share.
#include "formats/SxfDocument.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/WholeFile.h"
#include "platform/text/Cp932.h"

#include <cctype>
#include <cmath>
#include <filesystem>

namespace {

// The casts to unsigned char matter: std::tolower is undefined for a negative char, which a byte
// of 0x80 or more can be. It folds byte by byte, which suits the ASCII names and the ".SFC" ending
// it is used for.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The position gives the code: entry i has code i + 1, so "black" is 1 and "darkgray" 16.
// Reordering or inserting entries would change the meaning of codes in files.
const char* const PreColourNames[16] = {
    "black",    "red",   "green",  "blue",       "yellow",    "magenta",  "cyan",      "white",
    "deeppink", "brown", "orange", "lightgreen", "lightblue", "lavender", "lightgray", "darkgray"};
// Coded like the colours by position plus one, from "continuous" as 1 to the last entry as 15.
const char* const PreLineTypeNames[15] = {"continuous",
                                          "dashed",
                                          "dashed spaced",
                                          "long dashed dotted",
                                          "long dashed double-dotted",
                                          "long dashed triplicate-dotted",
                                          "dotted",
                                          "chain",
                                          "chain double dash",
                                          "dashed dotted",
                                          "double-dashed dotted",
                                          "dashed double-dotted",
                                          "double-dashed double-dotted",
                                          "dashed triplicate-dotted",
                                          "double-dashed triplicate-dotted"};
// Width codes 1 to 9 by position, so 0.25 is code 3. Other widths get codes from 10 on in
// SxfWidthCodes.
const double StandardWidths[9] = {0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4, 2.0};

void Cut(std::string& text) {
    if (text.size() > SxfMaxTextBytes) {
        text = SxfCutText(text);
    }
}

} // namespace

// The limit counts bytes, not characters. If byte 256 would be the first half of a double-byte
// character, the result is 255 bytes long.
std::string SxfCutText(std::string_view text) {
    return cp932::TruncateBytes(text, SxfMaxTextBytes);
}

void SxfCutTexts(SxfFeature& feature) {
    std::visit(
        [](auto& r) {
            // The deeper test has to come first. Dimensions, labels and balloons hold their string
            // three levels down, yet they also satisfy the shorter test, where Cut would be given
            // a struct instead of a string.
            if constexpr (requires { r.m_Text.m_Text.m_Text; }) {
                Cut(r.m_Text.m_Text.m_Text);
            } else if constexpr (requires { r.m_Text.m_Text; }) {
                Cut(r.m_Text.m_Text);
            }
            // A separate test, not a further else: a record's name is cut independently of its
            // text. Symbol placements, external hatches and tiles have one.
            if constexpr (requires { r.m_Name; }) {
                Cut(r.m_Name);
            }
        },
        feature);
}

void SxfCutTexts(SxfTableRecord& record) {
    std::visit(
        [](auto& r) {
            // Decided at compile time for each alternative, so records without a name, such as
            // widths, pass through unchanged.
            if constexpr (requires { r.m_Name; }) {
                Cut(r.m_Name);
            }
        },
        record);
}

void SxfCutTexts(SxfAssembly& record) {
    std::visit(
        [](auto& r) {
            if constexpr (requires { r.m_Name; }) {
                Cut(r.m_Name);
            }
        },
        record);
}

// Gives 1 to 16, or 0 for a name outside the table; SxfPreColourName turns 0 back into an empty
// name.
int SxfPreColourCode(std::string_view name) {
    for (int i = 0; i < 16; ++i) {
        if (EqualNoCase(name, PreColourNames[i])) {
            return i + 1;
        }
    }
    return 0;
}

const char* SxfPreColourName(int code) {
    return code >= 1 && code <= 16 ? PreColourNames[code - 1] : "";
}

int SxfPreLineTypeCode(std::string_view name) {
    for (int i = 0; i < 15; ++i) {
        if (EqualNoCase(name, PreLineTypeNames[i])) {
            return i + 1;
        }
    }
    return 0;
}

const char* SxfPreLineTypeName(int code) {
    return code >= 1 && code <= 15 ? PreLineTypeNames[code - 1] : "";
}

int SxfStandardWidthCode(double width) {
    for (int i = 0; i < 9; ++i) {
        // Compares with a tolerance because a width parsed from decimal text or computed may miss
        // the table value by a rounding error.
        if (std::fabs(width - StandardWidths[i]) < 1e-6) {
            return i + 1;
        }
    }
    return 0;
}

double SxfStandardWidth(int code) {
    return code >= 1 && code <= 9 ? StandardWidths[code - 1] : 0.0;
}

// One code for each record, in the same order, as ReadTable looks codes up by position.
// Non-standard widths are numbered from 10 in order of appearance: 0.25, 0.3, 0.5, 0.4 give 3, 10,
// 5, 11.
std::vector<int> SxfWidthCodes(const std::vector<SxfTableRecord>& widths) {
    std::vector<int> codes;
    int next = 10;
    for (const SxfTableRecord& record : widths) {
        const auto* width = std::get_if<SxfWidthRecord>(&record);
        const int standard = width ? SxfStandardWidthCode(width->m_Width) : 0;
        codes.push_back(standard != 0 ? standard : next++);
    }
    return codes;
}

const char* SxfFeatureName(const SxfFeature& feature) {
    static const char* const Names[] = {"LINE",
                                        "CIRCLE",
                                        "ARC",
                                        "ELLIPSE",
                                        "ELLIPSE_ARC",
                                        "POLYLINE",
                                        "TEXT",
                                        "SFIG_LOCATE",
                                        "FILL_AREA_STYLE_COLOUR",
                                        "POINT_MARKER",
                                        "FILL_AREA_STYLE_HATCHING",
                                        "EXTERNALLY_DEFINED_HATCH",
                                        "FILL_AREA_STYLE_TILES",
                                        "LINEAR_DIMENSION",
                                        "ANGULAR_DIMENSION",
                                        "RADIUS_DIMENSION",
                                        "DIAMETER_DIMENSION",
                                        "LABEL",
                                        "BALLOON",
                                        ""};
    // Catches a missing or extra name, but not a wrong order: the names must follow the
    // alternatives of SxfFeature because the variant's index selects them. SxfUnreadRecord has the
    // empty name.
    static_assert(std::size(Names) == std::variant_size_v<SxfFeature>);
    return Names[feature.index()];
}

bool SxfIsFeatureCommentName(const std::string& fileName) {
    return fileName.size() >= 4 &&
           EqualNoCase(std::string_view(fileName).substr(fileName.size() - 4), ".SFC");
}

std::unique_ptr<ISxfLibrary> MakeSxfLibrary(const std::string& fileName) {
    return SxfIsFeatureCommentName(fileName) ? MakeSxfFeatureCommentLibrary()
                                             : MakeSxfStepLibrary();
}

// ---- Entry points ----

int SxfDocumentLibrary::Open(const std::string& fileName, int mode, double, double, double, int,
                             int, SxfFileInfo* info) {
    // One object handles one file at a time, so an open before Close is refused and leaves the
    // open file's state alone.
    if (m_Mode != Mode::Closed || fileName.empty() || (mode != 0 && mode != 1)) {
        return -1;
    }
    if (mode == 1) {
        // The file is made at the close; a folder that is not there refuses the open at once.
        const std::filesystem::path path(fileName);
        std::error_code error;
        // A bare file name has no parent path and passes. The error_code overload reports a failed
        // check as "not a directory" instead of throwing.
        if (path.has_parent_path() && !std::filesystem::is_directory(path.parent_path(), error)) {
            return -1;
        }
        m_Document = SxfDocument{};
        if (info) {
            m_Document.m_Info = *info;
        }
        m_FileName = fileName;
        m_Mode = Mode::Writing;
        m_LastTableKind = 0;
        // Stands for "no assembly yet". Kinds must not rise from 3 to 1, and 4 lies above them, so
        // whichever kind comes first is accepted while WriteTable still sees that tables are
        // allowed.
        m_LastAssemblyKind = 4;
        m_UserLineTypes = 0;
        return 1;
    }
    std::string bytes;
    if (files::ReadWholeFile(std::filesystem::path(fileName), SxfMaxFileSize, bytes) !=
        files::ReadStatus::Read) {
        return -1;
    }
    // Parsed into a local document, so a file that does not parse leaves this object closed and
    // its members as they were.
    SxfDocument document;
    if (!Parse(bytes, document)) {
        return -1;
    }
    // The header texts must be copied out here, before the document is moved away on the next
    // step.
    if (info) {
        *info = document.m_Info;
    }
    OpenDocument(std::move(document));
    return 1;
}

// Puts the read positions back to the start. The width codes are worked out once for the whole
// table because the code of a non-standard width depends on the records before it.
void SxfDocumentLibrary::OpenDocument(SxfDocument document) {
    m_Document = std::move(document);
    m_Mode = Mode::Reading;
    m_TableNext = {};
    m_AssemblyNext = {};
    m_Current = nullptr;
    m_FeatureNext = 0;
    m_WidthCodes = SxfWidthCodes(m_Document.m_Tables[6]);
}

int SxfDocumentLibrary::ReadTable(int kind, SxfTableRecord& record, int& endFlag) {
    // Set first so that the early returns below leave the flag set and a caller's loop ends; it is
    // cleared further down when more records follow.
    endFlag = 1;
    if (m_Mode != Mode::Reading || kind < 1 || kind > 7) {
        return -1;
    }
    // Tables are indexed by the kind itself, assemblies by kind - 1.
    const std::vector<SxfTableRecord>& table = m_Document.m_Tables[kind];
    std::size_t& next = m_TableNext[kind];
    if (next >= table.size()) {
        return 0;
    }
    record = table[next];
    int result = 1;
    if (kind == 6) {
        // The position must be used before it is advanced, as m_WidthCodes runs parallel to the
        // table. For the other kinds the result is plain 1.
        result = m_WidthCodes[next];
    }
    ++next;
    endFlag = next >= table.size() ? 1 : 0;
    return result;
}

int SxfDocumentLibrary::ReadAssemblyName(int kind, std::unique_ptr<SxfAssembly>& record,
                                         int& endFlag) {
    endFlag = 1;
    if (m_Mode != Mode::Reading || kind < 1 || kind > 3) {
        return -1;
    }
    const std::vector<SxfDocument::Assembly>& list = m_Document.m_Assemblies[kind - 1];
    std::size_t& next = m_AssemblyNext[kind - 1];
    if (next >= list.size()) {
        // Running out gives -1, where tables and features give 0. Without a current assembly,
        // ReadNextFeature then refuses instead of going on in the previous one.
        m_Current = nullptr;
        return -1;
    }
    // Points into the document's own list. That holds because reading does not change the list,
    // and Close clears the pointer.
    m_Current = &list[next];
    m_FeatureNext = 0;
    record = std::make_unique<SxfAssembly>(m_Current->m_Record);
    ++next;
    endFlag = next >= list.size() ? 1 : 0;
    return 1;
}

int SxfDocumentLibrary::DeleteAssembly(int, std::unique_ptr<SxfAssembly>& record) {
    // The record handed out was a copy, so releasing it leaves the document alone. An empty
    // pointer is accepted too.
    record.reset();
    return 1;
}

int SxfDocumentLibrary::ReadNextFeature(std::string& name, std::unique_ptr<SxfFeature>& record,
                                        int& endFlag) {
    endFlag = 1;
    if (m_Mode != Mode::Reading || !m_Current) {
        return -1;
    }
    const auto& features = m_Current->m_Features;
    // An assembly without features ends up here on the first call, with result 0 and the end flag
    // already set.
    if (m_FeatureNext >= features.size()) {
        return 0;
    }
    name = features[m_FeatureNext].first;
    record = std::make_unique<SxfFeature>(features[m_FeatureNext].second);
    ++m_FeatureNext;
    endFlag = m_FeatureNext >= features.size() ? 1 : 0;
    return 1;
}

int SxfDocumentLibrary::DeleteFeature(const std::string&, std::unique_ptr<SxfFeature>& record) {
    record.reset();
    return 1;
}

int SxfDocumentLibrary::Close() {
    const Mode mode = m_Mode;
    // Marked closed before the work starts, so the object can be opened again even when making or
    // storing the file fails.
    m_Mode = Mode::Closed;
    m_Current = nullptr;
    if (mode == Mode::Closed) {
        return -1;
    }
    if (mode == Mode::Reading) {
        m_Document = SxfDocument{};
        return 0;
    }
    // The file's bytes are complete in memory before Store touches the disk.
    const std::string bytes = Make(m_Document);
    m_Document = SxfDocument{};
    return Store(m_FileName, bytes) ? 0 : -1;
}

bool SxfDocumentLibrary::Store(const std::string& fileName, const std::string& bytes) {
    return files::ReplaceFileAtomically(std::filesystem::path(fileName), bytes);
}

int SxfDocumentLibrary::WriteTable(int kind, const SxfTableRecord& record) {
    // The record's alternative must be the one for its kind. Kinds may repeat but not go back, and
    // once an assembly has been written the tables are finished.
    if (m_Mode != Mode::Writing || kind < 1 || kind > 7 ||
        static_cast<std::size_t>(kind) != record.index() || kind < m_LastTableKind ||
        m_LastAssemblyKind != 4) {
        return -1;
    }
    m_LastTableKind = kind;
    SxfTableRecord copy = record;
    SxfCutTexts(copy);
    if (kind == 5) {
        auto& lineType = std::get<SxfUserLineTypeRecord>(copy);
        if (lineType.m_SegmentCount < 0 ||
            static_cast<std::size_t>(lineType.m_SegmentCount) != lineType.m_Segments.size()) {
            return -1;
        }
    }
    m_Document.m_Tables[kind].push_back(std::move(copy));
    // User line types are numbered from SxfFirstUserLineType in writing order: the first gets that
    // code, the second the next one.
    return kind == 5 ? SxfFirstUserLineType + m_UserLineTypes++ : 1;
}

int SxfDocumentLibrary::WriteAssemblyName(int kind, const SxfAssembly& record) {
    // Assembly kinds run downwards, 3, 2, 1. A kind may repeat, but after a sheet no symbol or
    // curve is accepted.
    if (m_Mode != Mode::Writing || kind < 1 || kind > 3 ||
        static_cast<std::size_t>(kind - 1) != record.index() || kind > m_LastAssemblyKind) {
        return -1;
    }
    m_LastAssemblyKind = kind;
    m_LastTableKind = 8;
    SxfDocument::Assembly assembly{record, {}};
    SxfCutTexts(assembly.m_Record);
    m_Document.m_Assemblies[kind - 1].push_back(std::move(assembly));
    return 1;
}

int SxfDocumentLibrary::WriteNextFeature(const std::string& name, const SxfFeature& record) {
    // The name has to be exactly the one SxfFeatureName gives for the record's type, and CanWrite
    // lets the file kind in use refuse a record of its own accord.
    if (m_Mode != Mode::Writing || m_LastAssemblyKind == 4 ||
        std::holds_alternative<SxfUnreadRecord>(record) || name != SxfFeatureName(record) ||
        !CanWrite(record)) {
        return -1;
    }
    if (m_LastAssemblyKind == 3 && !std::holds_alternative<SxfPolylineRecord>(record) &&
        !std::holds_alternative<SxfArcRecord>(record) &&
        !std::holds_alternative<SxfEllipseArcRecord>(record) &&
        !std::holds_alternative<SxfLineRecord>(record) &&
        !std::holds_alternative<SxfCircleRecord>(record) &&
        !std::holds_alternative<SxfEllipseRecord>(record)) {
        return -1; // a composite curve is made of curves only
    }
    SxfFeature copy = record;
    SxfCutTexts(copy);
    if (const auto* polyline = std::get_if<SxfPolylineRecord>(&copy);
        polyline && polyline->m_X.size() != polyline->m_Y.size()) {
        return -1;
    }
    // The list cannot be empty here: m_LastAssemblyKind takes a value of 1 to 3 only in
    // WriteAssemblyName, which then adds the assembly to that same list.
    m_Document.m_Assemblies[m_LastAssemblyKind - 1].back().m_Features.emplace_back(name,
                                                                                   std::move(copy));
    return 1;
}
