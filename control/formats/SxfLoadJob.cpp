// Reading an SXF file into the drawing: the two passes over the library, the feature rules of
// symbols and sheets, and the builders of every feature kind the reader takes.
#include "formats/SxfLoadJob.h"

#include "formats/CSxfLibrary.h"
#include "formats/SxfDocument.h"
#include "formats/SxfLibrary.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CDimensionElement.h"
#include "model/CDrawDatabase.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CHatchElement.h"
#include "model/CLineElement.h"
#include "model/CPaintElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/CStringElement.h"
#include "model/CTextElement.h"
#include "model/HatchPattern.h"
#include "model/PartExpansion.h"

#include "draw/CDrawSettings.h"
#include "draw/TextFonts.h"

#include "geometry/ElementTransform.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Reads the features behind the assembly just read until its end flag, or until
// CSxfLoadJob::MaxFailedReads reads in a row have failed. `beforeRead` runs before every read
// (failed ones too) and `use` on every feature before it is freed; either answers false to stop
// the read, and then so does this.
template <class BeforeRead, class Use>
bool ReadFeatures(ISxfLibrary& library, BeforeRead&& beforeRead, Use&& use) {
    // The end flag may arrive together with the last feature, so it is tested after that feature
    // has been used. In an empty assembly the first read fails with the flag set and the loop ends
    // after one miss.
    for (int featureEnd = 0, misses = 0; !featureEnd && misses < CSxfLoadJob::MaxFailedReads;) {
        if (!beforeRead()) {
            return false;
        }
        std::string name;
        std::unique_ptr<SxfFeature> feature;
        if (library.ReadNextFeature(name, feature, featureEnd) <= 0 || !feature) {
            ++misses;
            continue;
        }
        misses = 0;
        // The answer is kept until the record has been released, so a stop does not skip
        // DeleteFeature.
        const bool go = use(name, *feature);
        library.DeleteFeature(name, feature);
        if (!go) {
            return false;
        }
    }
    return true;
}

constexpr auto Always = [] { return true; };

// Reads the assemblies of `kind` until the end flag, or until CSxfLoadJob::MaxFailedReads reads
// in a row have failed: `head` sees each assembly before it is freed, `body` then reads what
// stands behind it.
template <class Head, class Body>
void ReadAssemblies(ISxfLibrary& library, int kind, Head&& head, Body&& body) {
    // A failed read does not run `body`, since no new assembly stands behind it. The failure count
    // starts again after a good read, so scattered failures do not end the loop.
    for (int end = 0, failed = 0; !end && failed < CSxfLoadJob::MaxFailedReads;) {
        std::unique_ptr<SxfAssembly> assembly;
        if (library.ReadAssemblyName(kind, assembly, end) < 0 || !assembly) {
            ++failed;
            continue;
        }
        failed = 0;
        head(*assembly);
        library.DeleteAssembly(kind, assembly);
        // Must run before the next assembly is read, because ReadNextFeature serves the assembly
        // read last. What `head` noted about the assembly, such as its name, is still current
        // here.
        body();
    }
}

constexpr double DegToRad = std::numbers::pi / 180.0;
// Sizes below this are no scale at all (2 to the power -23).
constexpr double MinSymbolScale = 1.1920928955078125e-07;
// Dimension lines whose ends differ by less than this in x (or y) are vertical (horizontal).
constexpr double AxisTolerance = 0.00002;
// "ＭＳ 明朝" in CP932: the face of texts whose font code names no font of the file.
const char* const DefaultFace = "\x82\x6c\x82\x72 \x96\xbe\x92\xa9";

// Case-insensitive comparison of CP932 names: ASCII letters fold, the trail byte of a
// double-byte character is compared as it is.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (cp932::IsLeadByte(x)) {
            // Both bytes must match exactly, since a trail byte can have the value of an ASCII
            // letter and folding it would equate different characters. A name ending in a lone
            // lead byte matches nothing, not even itself.
            if (x != y || i + 1 >= a.size() || a[i + 1] != b[i + 1]) {
                return false;
            }
            ++i;
            continue;
        }
        const auto lower = [](unsigned char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
        };
        if (lower(x) != lower(y)) {
            return false;
        }
    }
    return true;
}

// A size or angle of a file as the float the styles hold: within the float range, 0 for a value
// that is no number.
float ToFloat(double value) {
    if (std::isnan(value)) {
        return 0.0f;
    }
    // Converting a double outside the float range is undefined behaviour, so it is clamped first.
    // Infinities become the largest float of their sign.
    constexpr double limit = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -limit, limit));
}

// Keeps the low 16 bits, so larger values wrap instead of being limited: 65535 becomes -1.
std::int16_t Low16(int value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

// A symbol scale that divides: the given one, or 1 when it would not.
double Divisor(double scale) {
    // NaN, infinity and zero give 1. A negative scale is returned with its sign.
    return std::isfinite(scale) && std::fabs(scale) > 0.0 ? scale : 1.0;
}

// The drawing's arrow type of a file's arrow code; `other` for codes outside 1 to 11.
int ArrowTypeOf(int code, int other) {
    // Several codes share a type: 2 to 5 and 7 all give 7. The callers choose different fallbacks:
    // dimensions pass 2, labels and balloons the type the leader style already holds.
    static const int types[11] = {5, 7, 7, 7, 7, 5, 7, 4, 2, 4, 5};
    return code >= 1 && code <= 11 ? types[code - 1] : other;
}
float ArrowSizeOf(int arrowType, double arrowScale, double symbolScale) {
    // The symbol scale is divided out because the symbol's placement multiplies it in again. Type
    // 7 with arrow scale 2 in a symbol placed at 0.5 gets 2.5 × 2 ÷ 0.5 = 10, which the placement
    // brings back to 5.
    return ToFloat((arrowType == 7 ? 2.5 : 7.5) * arrowScale / Divisor(symbolScale));
}

// 2 × size ÷ the byte length of the text: the size of one half-width character of a text
// `size` long. An empty text has no characters to share the size: it keeps the size.
double PerByte(double size, std::size_t bytes) {
    // With size 10 and 4 bytes the result is 5, so two bytes together take up one such size. The
    // zero test also keeps the division defined.
    return bytes == 0 ? size : 2.0 * size / static_cast<double>(bytes);
}

GeomPoint Foot(GeomPoint a, GeomPoint b, GeomPoint p) {
    return GeomFootPoint(a, b, p);
}

// Full-width forms of a CP932 text (ASCII, the space and half-width katakana), as vertical
// texts are written.
std::string FullWidth(std::string_view text) {
    // The byte length can grow here, so sizes shared out per byte must be worked out from the
    // result and not from the file's text.
    return cp932::FromWide(runtime::StrConvWide(cp932::ToWide(text)));
}

} // namespace

// ---- Symbol scales ----

void SxfChainSymbolScales(const std::vector<std::string>& names, std::vector<double>& scales,
                          const std::vector<std::string>& holders) {
    // The three lists are parallel. Should one be shorter, entries beyond its end stay unchanged.
    const std::size_t n = std::min({names.size(), scales.size(), holders.size()});
    // Each placement's own scale: a holder's factor is its own placement's, not a product
    // already chained, so the result does not depend on the order of the entries.
    const std::vector<double> own(scales.begin(), scales.begin() + static_cast<long>(n));
    std::vector<char> passed(n, 0);
    for (std::size_t e = 0; e < n; ++e) {
        std::fill(passed.begin(), passed.end(), 0);
        passed[e] = 1;
        // An empty holder means a sheet and ends the chain. Example: A stands on a sheet at 2 and
        // B stands in A at 3. A keeps 2, and B becomes 3 × 2 = 6.
        std::string_view holder = holders[e];
        while (!holder.empty()) {
            std::size_t f = 0;
            while (f < n && !EqualNoCase(names[f], holder)) {
                ++f;
            }
            // The bound is tested first because passed[f] does not exist for f == n. Marking
            // passed entries ends the loop: if A stands in B and B in A, A takes B's factor once
            // and stops on meeting itself.
            if (f == n || passed[f]) {
                break; // no such symbol, or a cycle back to an entry already passed
            }
            passed[f] = 1;
            scales[e] *= own[f];
            holder = holders[f];
        }
    }
}

// ---- The job ----

struct CSxfLoadJob::Boundary {
    // A curve element kept outside the drawing. BuildFeature clones it for each fill that names
    // its curve, so one curve can serve several fills.
    std::unique_ptr<CDrawElement> m_Element;
    int m_Curve = 0;
};

// What the drawing state held before a read, for a read given up half way.
struct CSxfLoadJob::Snapshot {
    // m_Paper is filled in the order in which Restore reads it back by index; the two must be
    // changed together. Line colour and current layer are missing here because LoadSxfFile holds
    // them in overrides of its own.
    explicit Snapshot(const CDrawSettings& s)
        : m_Layers(s.m_Layers), m_Palette(s.m_Palette), m_LineTypes(s.m_LineTypes),
          m_Text(s.m_Text),
          m_LeaderFrame(s.m_LeaderFrame), m_Paper{s.m_TextHeightPaper,    s.m_TextWidthPaper,
                                                  s.m_TextPitchPaper,     s.m_TextLinePitchPaper,
                                                  s.m_TextArrowSizePaper, s.m_TextFrameSizePaper},
          m_LineType(s.m_LineType), m_LineWidth(s.m_LineWidth) {}
    void Restore(CDrawSettings& s) const {
        s.m_Layers = m_Layers;
        s.m_Palette = m_Palette;
        s.m_LineTypes = m_LineTypes;
        s.m_Text = m_Text;
        s.m_LeaderFrame = m_LeaderFrame;
        s.m_TextHeightPaper = m_Paper[0];
        s.m_TextWidthPaper = m_Paper[1];
        s.m_TextPitchPaper = m_Paper[2];
        s.m_TextLinePitchPaper = m_Paper[3];
        s.m_TextArrowSizePaper = m_Paper[4];
        s.m_TextFrameSizePaper = m_Paper[5];
        s.m_LineType = m_LineType;
        s.m_LineWidth = m_LineWidth;
    }
    std::array<LayerEntry, CDrawSettings::LayerCount> m_Layers;
    std::array<gdi::ColorRef, CDrawSettings::ColorCount> m_Palette;
    std::array<LineTypeDef, CDrawSettings::LineTypeCount> m_LineTypes;
    TextStyle m_Text;
    LeaderFrameStyle m_LeaderFrame;
    std::array<double, 6> m_Paper;
    std::int16_t m_LineType, m_LineWidth;
};

// Where the elements of a feature go: the part definition of a symbol, or the drawing.
class CSxfLoadJob::Target {
public:
    // A null symbol means the drawing itself. The target owns neither, so both must outlive it.
    Target(CDrawDatabase& database, CPartDefElement* symbol)
        : m_Database(database), m_Symbol(symbol) {}
    bool InSymbol() const { return m_Symbol != nullptr; }
    const CPartDefElement* Symbol() const { return m_Symbol; }
    // Adds the element (null: nothing) and gives it back, still owned by its new holder.
    CDrawElement* Add(std::unique_ptr<CDrawElement> element) {
        // Taken before the move, which empties the unique_ptr. Builders return null for refused
        // elements, so callers can pass their result straight in.
        CDrawElement* raw = element.get();
        if (!raw) {
            return nullptr;
        }
        if (m_Symbol) {
            m_Symbol->AddChild(std::move(element));
        } else {
            m_Database.AddElement(std::move(element));
        }
        return raw;
    }

private:
    CDrawDatabase& m_Database;
    CPartDefElement* m_Symbol;
};

// Library() may give null. LoadSxfFile and ScanSymbolScales test for that before they use it.
CSxfLoadJob::CSxfLoadJob(CSxfLibrary& library, CDrawDatabase& database, CDrawSettings& settings)
    : m_Job(library), m_Library(library.Library()), m_Database(database), m_Settings(settings) {}

// Defined here, where Boundary is a complete type, because destroying the kept curve elements
// needs its definition.
CSxfLoadJob::~CSxfLoadJob() = default;

double CSxfLoadJob::PixelsPerInch() const {
    // Without a target device context, 96 pixels per inch is assumed; the value goes into the
    // width table.
    return m_Settings.m_TargetDC ? m_Settings.m_TargetDC->GetDeviceCaps().logPixelsX : 96.0;
}

double CSxfLoadJob::SymbolScaleOf(const std::string& name) const {
    for (std::size_t i = 0; i < m_ScaleNames.size() && i < m_Scales.size(); ++i) {
        if (EqualNoCase(m_ScaleNames[i], name)) {
            // A mirrored placement may come with a negative ratio: its size is what counts.
            const double size = std::fabs(m_Scales[i]);
            // A ratio of -2 gives 2. Zero, a tiny value, NaN or a symbol that is not placed
            // anywhere gives 1, so the result can be used as a divisor.
            return std::isfinite(size) && size > MinSymbolScale ? size : 1.0;
        }
    }
    return 1.0;
}

bool CSxfLoadJob::LoadSxfFile(const std::string& fileName) {
    if (!m_Library) {
        return false;
    }
    // The width table starts empty for each file. The second pass builds it again when it reaches
    // the widths.
    m_Job.m_WidthTable.fill(0);
    const DrawStateOverride<std::int16_t> colour(m_Settings.m_LineColor);
    const DrawStateOverride<std::int16_t> layer(m_Settings.m_CurrentLayer);
    // Used on the give-up path below. After a successful read the layers, palette, line types and
    // text styles of the file stay in the settings.
    const Snapshot before(m_Settings);
    m_LastPercent = -1;

    std::int32_t numberLimit = 0;
    const std::int32_t countBefore = m_Database.GetCount();
    const std::int32_t live = m_Database.GetLiveCount();
    // Finds the highest element number in the drawing before the read. Finish treats paints with a
    // higher number as new, and an empty drawing gives a limit of 0.
    for (std::int32_t n = 0; n < live; ++n) {
        CDrawElement* element = nullptr;
        const ElementIndex index = m_Database.GetNthLiveElement(n, &element);
        if (index.IsValid()) {
            numberLimit = std::max(numberLimit, ToNumber(index).value);
        }
    }

    // The first pass over the file. It must come before the features are built, since arrow and
    // marker sizes inside a symbol depend on a scale that stands further on in the file, at the
    // symbol's placement.
    ScanSymbolScales(fileName, m_FeatureCount);

    SxfFileInfo info;
    // The second pass. Up to here no drawing setting has been changed by the file, so a refused
    // open needs no Restore.
    if (m_Library->Open(fileName, 0, 0.0001, 0.001, 0.0, 2, 1, &info) < 0) {
        m_ScaleNames.clear();
        m_Scales.clear();
        return false;
    }
    // The order is needed: codes in features are mapped through the tables, fills clone the
    // composite curves, and placements look for a symbol definition that must already be in the
    // database.
    ReadTables(true);
    ReadCompositeCurves();
    ReadSymbols();
    // A cancel, or symbols that place each other so often that no redraw would end: the file
    // is closed and the drawing goes back to what it was.
    if (!ReadSheets() || !KeepLoadedParts(m_Database, countBefore)) {
        m_Library->Close();
        m_Boundary.clear();
        m_ScaleNames.clear();
        m_Scales.clear();
        // Removes what was added since countBefore, symbol definitions included. Restore then puts
        // back the settings that the tables and builders changed.
        DropLoadedElements(m_Database, countBefore);
        before.Restore(m_Settings);
        return false;
    }
    // Runs while the read is still complete in memory; the close that follows decides the return
    // value.
    Finish(numberLimit);
    return m_Library->Close() >= 0;
}

// Collects the x scale of the first placement of each symbol name and counts the reads on the
// sheets for Progress. If the file does not open, the lists stay empty and the count is 0.
void CSxfLoadJob::ScanSymbolScales(const std::string& fileName, std::int32_t& featureCount) {
    featureCount = 0;
    m_ScaleNames.clear();
    m_Scales.clear();
    m_ScaleHolders.clear();
    if (!m_Library) {
        return;
    }
    SxfFileInfo info;
    if (m_Library->Open(fileName, 0, 0.0001, 0.001, 0.0, 2, 1, &info) < 0) {
        return;
    }
    // Read and thrown away: the tables and curves stand before the symbols in the library's order,
    // and this pass needs nothing from them.
    ReadTables(false);
    SkipCompositeCurves();

    auto note = [this](const SxfFeature& feature, const std::string& holder) {
        const auto* locate = std::get_if<SxfSymbolLocateRecord>(&feature);
        if (!locate) {
            return;
        }
        // Symbols are scanned before sheets, so a placement inside another symbol takes precedence
        // over one on a sheet.
        for (const std::string& name : m_ScaleNames) {
            if (EqualNoCase(name, locate->m_Name)) {
                return; // the first placement of a name wins
            }
        }
        // The three lists grow together, because SxfChainSymbolScales matches them by position.
        m_ScaleNames.push_back(locate->m_Name);
        m_Scales.push_back(locate->m_ScaleX);
        m_ScaleHolders.push_back(holder);
    };

    std::string holder;
    ReadAssemblies(
        *m_Library, 2,
        [&](const SxfAssembly& assembly) {
            const auto* symbol = std::get_if<SxfSymbolRecord>(&assembly);
            // Kept outside the lambdas so that the placements read next can be recorded with the
            // symbol they stand in.
            holder = symbol ? symbol->m_Name : std::string();
        },
        [&] {
            ReadFeatures(*m_Library, Always,
                         [&](const std::string& name, const SxfFeature& feature) {
                             if (name == "SFIG_LOCATE") {
                                 note(feature, holder);
                             }
                             return true;
                         });
        });

    for (int end = 0, failed = 0; !end && failed < MaxFailedReads;) {
        std::unique_ptr<SxfAssembly> assembly;
        if (m_Library->ReadAssemblyName(1, assembly, end) < 0 || !assembly) {
            break; // a negative result ends the sheets
        }
        m_Library->DeleteAssembly(1, assembly);
        // Counts before each read, failed ones included, just as ReadSheets advances its own
        // counter. Counting good features alone would let the percentage run past 100.
        ReadFeatures(
            *m_Library, [&] { return ++featureCount, true; },
            [&](const std::string& name, const SxfFeature& feature) {
                if (name == "SFIG_LOCATE") {
                    // An empty holder marks a placement on a sheet, where no outer scale applies.
                    note(feature, std::string());
                }
                return true;
            });
    }

    // Waits until the sheets are done, because the placement of a holder may be found after the
    // placements inside it.
    SxfChainSymbolScales(m_ScaleNames, m_Scales, m_ScaleHolders);
    m_ScaleHolders.clear();
    // Without this close, the open of the second pass would be refused, since the library takes
    // one file at a time.
    m_Library->Close();
}

// Reads the seven tables in kind order. With `keep` false the records are passed over and the
// settings stay untouched.
bool CSxfLoadJob::ReadTables(bool keep) {
    const double ppi = PixelsPerInch();
    for (int kind = 1; kind <= 7; ++kind) {
        // Both preparations stand before the first record of their kind, and run even when the
        // table turns out to be empty.
        if (keep && kind == 3) {
            m_Job.SetPredefinedRgb();
        }
        if (keep && kind == 6) {
            m_Job.ResetWidthTable(ppi);
        }
        int k = 0; // records read
        for (int end = 0, failed = 0; !end && failed < MaxFailedReads;) {
            SxfTableRecord record;
            const int result = m_Library->ReadTable(kind, record, end);
            // An empty table gives 0 with the end flag set, which counts as one failure and ends
            // the loop.
            if (result <= 0) {
                ++failed;
                continue;
            }
            failed = 0;
            // Counts good reads only, so a failed read does not shift the codes derived from the
            // position.
            const int index = k++;
            if (!keep) {
                continue;
            }
            if (const auto* l = std::get_if<SxfLayerRecord>(&record)) {
                // The position in the file is the layer's slot. Layers beyond the table are read
                // but not kept.
                if (index < CDrawSettings::LayerCount) {
                    LayerEntry& entry = m_Settings.m_Layers[static_cast<std::size_t>(index)];
                    entry.m_Name = l->m_Name;
                    // Visibility 1 makes the layer visible and selectable; another value makes it
                    // neither.
                    entry.m_Visible = l->m_Visibility == 1 ? 1 : 0;
                    entry.m_Selectable = entry.m_Visible;
                }
            } else if (const auto* p = std::get_if<SxfPreColourRecord>(&record)) {
                m_Job.DefinePredefinedColour(p->m_Name);
            } else if (const auto* u = std::get_if<SxfUserColourRecord>(&record)) {
                // The first user colour gets SxfFirstUserColour itself, the next one more. User
                // line types are coded in the same way from their own base.
                m_Job.DefineUserColour(SxfFirstUserColour + index, *u);
            } else if (const auto* pl = std::get_if<SxfPreLineTypeRecord>(&record)) {
                m_Job.DefinePredefinedLineType(pl->m_Name);
            } else if (const auto* ul = std::get_if<SxfUserLineTypeRecord>(&record)) {
                m_Job.DefineUserLineType(SxfFirstUserLineType + index, *ul);
            } else if (const auto* w = std::get_if<SxfWidthRecord>(&record)) {
                // The break leaves the width table alone; the fonts of kind 7 are still read.
                if (!m_Job.ReadWidth(result, w->m_Width, ppi)) {
                    break; // a code of 16 or more ends the width table
                }
            } else if (const auto* f = std::get_if<SxfFontRecord>(&record)) {
                // Order matters: MakeText takes font code n as entry n - 1 of this list.
                m_Job.m_Fonts.push_back(f->m_Name);
            }
        }
    }
    return true;
}

// Reads the curves and their features without using them, to bring the scan to the symbols.
void CSxfLoadJob::SkipCompositeCurves() {
    ReadAssemblies(
        *m_Library, 3, [](const SxfAssembly&) {},
        [&] {
            ReadFeatures(*m_Library, Always,
                         [](const std::string&, const SxfFeature&) { return true; });
        });
}

// Builds the elements of the composite curves without adding them to the drawing. The number goes
// up with each curve read, even one that yields no element, so that it agrees with the
// m_OuterCurve of the fills.
void CSxfLoadJob::ReadCompositeCurves() {
    int curve = 0;
    ReadAssemblies(
        *m_Library, 3, [&](const SxfAssembly&) { ++curve; },
        [&] {
            ReadFeatures(*m_Library, Always,
                         [&](const std::string& name, const SxfFeature& feature) {
                             std::unique_ptr<CDrawElement> element;
                             // The record type and the name must both fit. Arcs, elliptic arcs and
                             // polylines become boundary elements; other kinds are passed over.
                             if (const auto* arc = std::get_if<SxfArcRecord>(&feature);
                                 arc && name == "ARC") {
                                 element = MakeArc(*arc);
                             } else if (const auto* ea = std::get_if<SxfEllipseArcRecord>(&feature);
                                        ea && name == "ELLIPSE_ARC") {
                                 element = MakeEllipseArc(*ea);
                             } else if (const auto* pl = std::get_if<SxfPolylineRecord>(&feature);
                                        pl && name == "POLYLINE") {
                                 element = MakePolyline(*pl);
                             }
                             if (element) {
                                 m_Boundary.push_back({std::move(element), curve});
                             }
                             return true;
                         });
        });
}

// Makes a part definition for each symbol and builds its features into it. `holder` and `scale`
// are set when the symbol is read and used for the features that follow.
void CSxfLoadJob::ReadSymbols() {
    CPartDefElement* holder = nullptr;
    double scale = 1.0;
    ReadAssemblies(
        *m_Library, 2,
        [&](const SxfAssembly& assembly) {
            SxfSymbolRecord symbol;
            // If the assembly holds some other record, the default symbol record is used, so its
            // features still get a definition to go into.
            if (const auto* s = std::get_if<SxfSymbolRecord>(&assembly)) {
                symbol = *s;
            }
            const double zero = 0.0;
            auto definition = std::make_unique<CPartDefElement>(symbol.m_Name, 1, &zero, &zero);
            // The raw pointer is taken before ownership moves to the database, and is used there
            // while the symbol's features are read.
            holder = definition.get();
            // Names and kinds are parallel lists. BuildFeature searches them when a sheet places
            // the symbol.
            m_SymbolNames.push_back(symbol.m_Name);
            m_SymbolKinds.push_back(Low16(symbol.m_Kind));
            // Added before its features are read, so definitions stand in the database in file
            // order and a symbol can place those read before it.
            m_Database.AddElement(std::move(definition));
            scale = SymbolScaleOf(symbol.m_Name);
        },
        [&] {
            Target target(m_Database, holder);
            ReadFeatures(*m_Library, Always,
                         [&](const std::string& name, const SxfFeature& feature) {
                             BuildFeature(name, feature, scale, target);
                             return true;
                         });
        });
}

// Builds the sheets' features straight into the drawing. The result is false only when Progress
// reports a cancel.
bool CSxfLoadJob::ReadSheets() {
    std::int32_t k = 0;
    Target target(m_Database, nullptr);
    for (int end = 0; !end;) {
        std::unique_ptr<SxfAssembly> assembly;
        if (m_Library->ReadAssemblyName(1, assembly, end) < 0 || !assembly) {
            break; // a negative result ends the sheets
        }
        m_Library->DeleteAssembly(1, assembly);
        const bool read = ReadFeatures(
            *m_Library, [&] { return Progress(++k); },
            [&](const std::string& name, const SxfFeature& feature) {
                // Scale 1, because what stands on a sheet is not scaled again by a placement.
                BuildFeature(name, feature, 1.0, target);
                return true;
            });
        if (!read) {
            return false;
        }
    }
    return true;
}

// Adding 0.5 and cutting off rounds to the nearest percent: read 2 of 3 gives 66.67 + 0.5, so 67.
// A count of 0 divides as a double and gives infinity, which becomes 100.
bool CSxfLoadJob::Progress(std::int32_t k) {
    double value = std::trunc(k * 100.0 / m_FeatureCount + 0.5);
    if (!std::isfinite(value)) {
        value = 100.0; // the file grew between the passes
    }
    // Clamped before the conversion, because casting a double outside the int range is undefined.
    const auto percent = Low16(static_cast<int>(std::clamp(value, -32768.0, 32767.0)));
    // The control is called when the percentage changes, not for each feature. The start value -1
    // makes the first report go out even at 0.
    if (percent == m_LastPercent) {
        return true;
    }
    // Without a control there is no report and no way to cancel, and the read goes on.
    if (ControlFrameServices* control = m_Database.GetControl()) {
        std::int16_t cancel = 0;
        control->FireOnStatusUpdate(percent, cancel);
        if (cancel != 0) {
            return false;
        }
    }
    m_LastPercent = percent;
    return true;
}

// Drops the kept curves, which the fills have cloned by now, and moves the new paints in the
// drawing order.
void CSxfLoadJob::Finish(std::int32_t numberLimit) {
    m_Boundary.clear();
    // The numbers are collected first and the moves made afterwards, so that a change of order
    // cannot disturb the walk over the live elements.
    std::vector<std::int32_t> paints;
    const std::int32_t live = m_Database.GetLiveCount();
    for (std::int32_t n = 0; n < live; ++n) {
        CDrawElement* element = nullptr;
        const ElementIndex index = m_Database.GetNthLiveElement(n, &element);
        const std::int32_t number = ToNumber(index).value;
        if (element && number > numberLimit && element->GetType() == ElementType::Paint) {
            paints.push_back(number);
        }
    }
    for (const std::int32_t number : paints) {
        m_Database.ZOrder(ElementNumber{number}, 2);
    }
    m_ScaleNames.clear();
    m_Scales.clear();
}

// ---- Feature rules ----

void CSxfLoadJob::BuildFeature(const std::string& name, const SxfFeature& feature, double scale,
                               Target& target) {
    // The copies of the composite curve's elements a fill stands on, added where the fill goes.
    auto boundaryCopies = [&](int curve, int layer) {
        std::vector<const CDrawElement*> copies;
        const ElementTransform identity;
        // Picks the elements by curve number. An unknown number gives an empty list, which still
        // goes on to the fill's builder.
        for (const Boundary& b : m_Boundary) {
            if (b.m_Curve != curve) {
                continue;
            }
            std::unique_ptr<CDrawElement> copy = b.m_Element->Clone(identity, 0.0);
            if (!copy) {
                continue;
            }
            // The copy takes the fill's layer, not the one its curve had. File layers count from
            // 1, the drawing's from 0.
            copy->SetLayer(static_cast<std::uint8_t>(layer - 1));
            // The pointer remains usable after the move because the target now owns the copy. The
            // copies stay in the target even if the fill itself is then refused.
            copies.push_back(target.Add(std::move(copy)));
        }
        return copies;
    };

    // Each branch asks for the record type and the matching name, so a feature whose name and
    // record disagree builds nothing. The scale goes to those builders whose sizes must not grow
    // with the symbol.
    if (const auto* r = std::get_if<SxfLineRecord>(&feature); r && name == "LINE") {
        target.Add(MakeLine(*r));
    } else if (const auto* r = std::get_if<SxfCircleRecord>(&feature); r && name == "CIRCLE") {
        target.Add(MakeCircle(*r));
    } else if (const auto* r = std::get_if<SxfArcRecord>(&feature); r && name == "ARC") {
        target.Add(MakeArc(*r));
    } else if (const auto* r = std::get_if<SxfEllipseRecord>(&feature); r && name == "ELLIPSE") {
        target.Add(MakeEllipse(*r));
    } else if (const auto* r = std::get_if<SxfEllipseArcRecord>(&feature);
               r && name == "ELLIPSE_ARC") {
        target.Add(MakeEllipseArc(*r));
    } else if (const auto* r = std::get_if<SxfPolylineRecord>(&feature); r && name == "POLYLINE") {
        target.Add(MakePolyline(*r));
    } else if (const auto* r = std::get_if<SxfPointMarkerRecord>(&feature);
               r && name == "POINT_MARKER") {
        for (auto& element : MakePointMarker(*r, scale)) {
            target.Add(std::move(element));
        }
    } else if (const auto* r = std::get_if<SxfTextRecord>(&feature); r && name == "TEXT") {
        target.Add(MakeText(*r));
    } else if (const auto* r = std::get_if<SxfLinearDimRecord>(&feature);
               r && name == "LINEAR_DIMENSION") {
        target.Add(MakeLinearDim(*r, scale));
    } else if (const auto* r = std::get_if<SxfAngularDimRecord>(&feature);
               r && name == "ANGULAR_DIMENSION") {
        target.Add(MakeAngularDim(*r, scale));
    } else if (const auto* r = std::get_if<SxfRadiusDimRecord>(&feature);
               r && name == "RADIUS_DIMENSION") {
        target.Add(MakeRadiusDim(*r, scale));
    } else if (const auto* r = std::get_if<SxfDiameterDimRecord>(&feature);
               r && name == "DIAMETER_DIMENSION") {
        target.Add(MakeDiameterDim(*r, scale));
    } else if (const auto* r = std::get_if<SxfLabelRecord>(&feature); r && name == "LABEL") {
        target.Add(MakeLabel(*r, scale));
    } else if (const auto* r = std::get_if<SxfBalloonRecord>(&feature); r && name == "BALLOON") {
        target.Add(MakeBalloon(*r, scale));
    } else if (const auto* r = std::get_if<SxfHatchingRecord>(&feature);
               r && name == "FILL_AREA_STYLE_HATCHING") {
        // The copies are made before the fill because its constructor needs them. Only the outer
        // curve is taken over; the inner curves play no part here.
        const auto copies = boundaryCopies(r->m_OuterCurve, r->m_Layer);
        target.Add(MakeHatching(*r, copies));
    } else if (const auto* r = std::get_if<SxfFillColourRecord>(&feature);
               r && name == "FILL_AREA_STYLE_COLOUR") {
        const auto copies = boundaryCopies(r->m_OuterCurve, r->m_Layer);
        target.Add(MakeColourFill(*r, copies));
    } else if (const auto* r = std::get_if<SxfTilesRecord>(&feature);
               r && name == "FILL_AREA_STYLE_TILES") {
        const auto copies = boundaryCopies(r->m_OuterCurve, r->m_Layer);
        target.Add(MakeTileFill(*r, copies));
    } else if (const auto* r = std::get_if<SxfExternalHatchRecord>(&feature);
               r && name == "EXTERNALLY_DEFINED_HATCH") {
        // An external hatch has no fill element of its own: inside a symbol its outline is added,
        // on a sheet nothing.
        if (target.InSymbol()) {
            boundaryCopies(r->m_OuterCurve, r->m_Layer);
        }
    } else if (const auto* r = std::get_if<SxfSymbolLocateRecord>(&feature);
               r && name == "SFIG_LOCATE") {
        CDrawElement* instance = target.Add(MakeSymbolInstance(*r, target.Symbol()));
        // What follows concerns placements on sheets; a placement inside a symbol stays an
        // instance.
        if (!instance || target.InSymbol()) {
            return;
        }
        std::int16_t kind = 0;
        // The first symbol of that name decides, and a name that is not listed leaves kind 0,
        // which is not decomposed.
        for (std::size_t i = 0; i < m_SymbolNames.size(); ++i) {
            if (EqualNoCase(m_SymbolNames[i], r->m_Name)) {
                kind = m_SymbolKinds[i];
                break;
            }
        }
        if (kind == 1 || kind == 2) {
            // The last use of `instance`: after the decomposition the pointer should not be relied
            // on.
            m_Database.PartDecomp(ElementNumber{instance->GetElementNumber()}, 1);
        }
    }
}

// ---- Attributes ----

void CSxfLoadJob::SetLayer(int layer) {
    // File layers count from 1, so layer 1 becomes 0.
    m_Settings.m_CurrentLayer = Low16(layer - 1);
}

// Has to run before the element is constructed: the constructors are given geometry alone, so
// colour, line type, width and layer come from the drawing state set here.
void CSxfLoadJob::SetCurveAttributes(const SxfAttributeHead& head) {
    SetLayer(head.m_Layer);
    m_Settings.m_LineColor = Low16(m_Job.MapSxfColour(head.m_Colour));
    m_Settings.m_LineType = Low16(m_Job.MapSxfLineType(head.m_LineType));
    m_Settings.m_LineWidth = Low16(m_Job.MapSxfWidth(head.m_Width));
}

// ---- Simple geometry ----

namespace {

// The element when its constructor accepted it, else nothing.
template <typename T> std::unique_ptr<CDrawElement> Accepted(std::unique_ptr<T> element) {
    // Constructors cannot return a failure, so IsValid is asked afterwards. A null result makes
    // Target::Add do nothing.
    if (!element || !element->IsValid()) {
        return nullptr;
    }
    return element;
}

} // namespace

std::unique_ptr<CDrawElement> CSxfLoadJob::MakeLine(const SxfLineRecord& r) {
    SetCurveAttributes(r);
    return Accepted(std::make_unique<CLineElement>(r.m_StartX, r.m_StartY, r.m_EndX, r.m_EndY));
}

std::unique_ptr<CDrawElement> CSxfLoadJob::MakeCircle(const SxfCircleRecord& r) {
    SetCurveAttributes(r);
    return Accepted(std::make_unique<CCircleElement>(r.m_CentreX, r.m_CentreY, r.m_Radius));
}

std::unique_ptr<CDrawElement> CSxfLoadJob::MakeArc(const SxfArcRecord& r) {
    SetCurveAttributes(r);
    double start = r.m_StartAngle * DegToRad;
    double end = r.m_EndAngle * DegToRad;
    // A non-zero direction means the arc runs the other way, and swapping the ends expresses that:
    // 0 to 90 degrees is handed on as 90 to 0.
    if (r.m_Direction != 0) {
        std::swap(start, end);
    }
    return Accepted(
        std::make_unique<CArcElement>(r.m_CentreX, r.m_CentreY, r.m_Radius, start, end));
}

std::unique_ptr<CDrawElement> CSxfLoadJob::MakeEllipse(const SxfEllipseRecord& r) {
    SetCurveAttributes(r);
    return Accepted(std::make_unique<CEllipseElement>(r.m_CentreX, r.m_CentreY, r.m_RadiusX,
                                                      r.m_RadiusY, r.m_Rotation * DegToRad));
}

std::unique_ptr<CDrawElement> CSxfLoadJob::MakeEllipseArc(const SxfEllipseArcRecord& r) {
    SetCurveAttributes(r);
    const double rotation = r.m_Rotation * DegToRad;
    // The file measures the arc's angles from the ellipse's own axis, while the element is given
    // them with the rotation added: rotation 30 and start 10 make 40 degrees.
    return Accepted(std::make_unique<CEllipseArcElement>(
        r.m_CentreX, r.m_CentreY, r.m_RadiusX, r.m_RadiusY, rotation,
        (r.m_Rotation + r.m_StartAngle) * DegToRad, (r.m_Rotation + r.m_EndAngle) * DegToRad));
}

std::unique_ptr<CDrawElement> CSxfLoadJob::MakePolyline(const SxfPolylineRecord& r) {
    SetCurveAttributes(r);
    // The shorter list sets the count, so neither data pointer is read past its end.
    const std::size_t count = std::min(r.m_X.size(), r.m_Y.size());
    // Two points make a plain line element. ReadCompositeCurves gets its straight boundary pieces
    // in this way too.
    if (count == 2) {
        return Accepted(std::make_unique<CLineElement>(r.m_X[0], r.m_Y[0], r.m_X[1], r.m_Y[1]));
    }
    if (count > static_cast<std::size_t>(CPolylineElement::MaxPointCount)) {
        return nullptr; // more points than a polyline takes: refused like a short one
    }
    return Accepted(
        std::make_unique<CPolylineElement>(static_cast<int>(count), r.m_X.data(), r.m_Y.data()));
}

// Builds a marker from separate elements, as one marker may need several lines. An unknown code
// gives an empty list, and so no elements.
ElementList CSxfLoadJob::MakePointMarker(const SxfPointMarkerRecord& r, double scale) {
    SetLayer(r.m_Layer);
    m_Settings.m_LineColor = Low16(m_Job.MapSxfColour(r.m_Colour));
    m_Settings.m_LineType = 0;
    m_Settings.m_LineWidth = 0;
    // Half the marker's extent, with the symbol's scale divided out: size 2 in a symbol placed at
    // 0.5 gives 1.25 × 4 = 5.
    const double g = 1.25 * (r.m_Size / Divisor(scale));
    const double x = r.m_X;
    const double y = r.m_Y;
    ElementList out;
    struct Segment {
        double x1, y1, x2, y2;
    };
    std::vector<Segment> lines;
    // The ends of strokes at 30 degrees to the x axis: with g = 2, c is about 1.73 and s is 1.
    // Together with the vertical stroke they make a six-armed star with equal arms.
    const double c = g * std::cos(30.0 * DegToRad);
    const double s = g * std::sin(30.0 * DegToRad);
    switch (r.m_Code) {
    case 1:
        lines = {{x, y - g, x, y + g}, {x - c, y - s, x + c, y + s}, {x - c, y + s, x + c, y - s}};
        break;
    case 2:
        if (auto circle = Accepted(std::make_unique<CCircleElement>(x, y, g))) {
            out.push_back(std::move(circle));
        }
        // Circle and point return before the rotation, which would not change them.
        return out;
    case 3:
        if (auto point = Accepted(std::make_unique<CPointElement>(x, y))) {
            out.push_back(std::move(point));
        }
        return out;
    case 4:
        lines = {{x, y - g, x, y + g}, {x - g, y, x + g, y}};
        break;
    case 5:
        // Four sides, each beginning where the last one ended, for a square with sides of 2g.
        lines = {{x - g, y - g, x + g, y - g},
                 {x + g, y - g, x + g, y + g},
                 {x + g, y + g, x - g, y + g},
                 {x - g, y + g, x - g, y - g}};
        break;
    default:
        return out;
    }
    ElementTransform turn;
    // The marker's own point is given as both the origin and the destination, so the lines turn
    // about it without moving away.
    GeomMakeTransform({x, y}, r.m_Rotation * DegToRad, 1.0, 1.0, 0, {x, y}, &turn);
    for (const Segment& l : lines) {
        GeomPoint a{}, b{};
        GeomTransformPoint({l.x1, l.y1}, turn, &a);
        GeomTransformPoint({l.x2, l.y2}, turn, &b);
        if (auto line = Accepted(std::make_unique<CLineElement>(a.x, a.y, b.x, b.y))) {
            out.push_back(std::move(line));
        }
    }
    return out;
}

// ---- Fills ----

std::unique_ptr<CDrawElement>
CSxfLoadJob::MakeHatching(const SxfHatchingRecord& r,
                          std::span<const CDrawElement* const> boundary) {
    SetLayer(r.m_Layer);
    m_Settings.m_LineType = 0;
    m_Settings.m_LineWidth = 0;
    // A hatching without line families has nothing to draw. Its boundary copies were added before
    // this call and remain.
    if (r.m_Families.empty()) {
        return nullptr;
    }
    // Families beyond MaxFamilies are left out.
    std::vector<HatchLineFamily> families;
    const std::size_t n =
        std::min(r.m_Families.size(), static_cast<std::size_t>(SxfHatchingRecord::MaxFamilies));
    for (std::size_t i = 0; i < n; ++i) {
        const SxfHatchFamily& f = r.m_Families[i];
        // The line colour is overwritten for each family, so the element is constructed with the
        // colour of the last one used.
        m_Settings.m_LineColor = Low16(m_Job.MapSxfColour(f.m_Colour));
        families.push_back({-1.0, -1.0, f.m_Angle * DegToRad, f.m_X, f.m_Y, 0.0, f.m_Spacing});
    }
    // The user's current hatch angle and scale are put aside while the element is built, because
    // the file's families already carry their final angles and spacings.
    const DrawStateOverride<double> angle(m_Settings.m_Hatch.m_Angle, 0.0);
    const DrawStateOverride<double> hatchScale(m_Settings.m_Hatch.m_Scale, 1.0);
    return Accepted(std::make_unique<CHatchElement>(boundary, families, GeomPoint{0.0, 0.0}));
}

std::unique_ptr<CDrawElement>
CSxfLoadJob::MakeColourFill(const SxfFillColourRecord& r,
                            std::span<const CDrawElement* const> boundary) {
    SetLayer(r.m_Layer);
    m_Settings.m_LineType = 0;
    m_Settings.m_LineWidth = 0;
    // Must stand before the constructor call, which looks the paint colour up in the palette by
    // this line colour.
    m_Settings.m_LineColor = Low16(m_Job.MapSxfColour(r.m_Colour));
    return Accepted(
        std::make_unique<CPaintElement>(boundary, m_Settings.PaletteColor(m_Settings.m_LineColor)));
}

std::unique_ptr<CDrawElement>
CSxfLoadJob::MakeTileFill(const SxfTilesRecord& r, std::span<const CDrawElement* const> boundary) {
    SetLayer(r.m_Layer);
    m_Settings.m_LineType = 0;
    m_Settings.m_LineWidth = 0;
    m_Settings.m_LineColor = Low16(m_Job.MapSxfColour(r.m_Colour));
    // The pattern's lines are made from its name after the layer and colour have been set. A name
    // that gives no lines leaves the list empty, and no fill is made.
    ElementList tile;
    m_Job.MakeHatchSymbolLines(r.m_Name, tile);
    if (tile.empty()) {
        return nullptr;
    }
    HatchPartParams params;
    // Steps and scales are passed on as they are, the three angles in radians. The pattern starts
    // at the record's X and Y, unlike a hatching, whose families each carry a start point.
    params.ScaleX = r.m_ScaleX;
    params.ScaleY = r.m_ScaleY;
    params.Rotation = r.m_Rotation * DegToRad;
    params.Direction1 = r.m_Direction1 * DegToRad;
    params.Direction2 = r.m_Direction2 * DegToRad;
    params.Pitch1 = r.m_Step1;
    params.Pitch2 = r.m_Step2;
    // As in MakeHatching, the current hatch angle and scale must not be added to those of the
    // file.
    const DrawStateOverride<double> angle(m_Settings.m_Hatch.m_Angle, 0.0);
    const DrawStateOverride<double> hatchScale(m_Settings.m_Hatch.m_Scale, 1.0);
    return Accepted(
        std::make_unique<CHatchElement>(boundary, tile, params, GeomPoint{r.m_X, r.m_Y}));
}

// ---- Symbol instance ----

std::unique_ptr<CDrawElement> CSxfLoadJob::MakeSymbolInstance(const SxfSymbolLocateRecord& r,
                                                              const CPartDefElement* within) {
    SetLayer(r.m_Layer);
    m_Settings.m_LineColor = 0;
    CPartDefElement* definition = m_Database.FindPartDef(r.m_Name);
    // A symbol cannot be placed inside itself. Longer loops, through other symbols, are not caught
    // by this comparison and are left to the KeepLoadedParts check after the sheets.
    if (!definition || definition == within) {
        return nullptr;
    }
    // The ratios are taken as they come: a mirrored placement arrives with a negative ratio and
    // keeps its mirror through it.
    ElementTransform placement;
    // The symbol's origin goes to X, Y, with rotation and scales applied about that origin.
    GeomMakeTransform({0.0, 0.0}, r.m_Angle * DegToRad, r.m_ScaleX, r.m_ScaleY, 0, {r.m_X, r.m_Y},
                      &placement);
    return Accepted(std::make_unique<CPartElement>(definition, r.m_Name, r.m_X, r.m_Y, placement));
}

// ---- Texts ----

std::unique_ptr<CDrawElement> CSxfLoadJob::MakeText(const SxfTextRecord& r) {
    SetLayer(r.m_Layer);
    m_Settings.m_LineColor = Low16(m_Job.MapSxfColour(r.m_Colour));
    m_Settings.m_LineType = 0;
    m_Settings.m_LineWidth = 0;

    const SxfTextFields& t = r.m_Text;
    TextStyle style;
    style.m_Color = static_cast<std::uint8_t>(m_Settings.m_LineColor);
    style.m_Italic = 0;
    style.m_LinePitch = 0.0f;
    style.m_Pitch = ToFloat(t.m_Spacing);
    style.m_Angle = ToFloat(t.m_Angle * DegToRad);
    // Font codes count from 1 in the order of the font table; a code outside the table falls back
    // to DefaultFace.
    style.m_FontName = r.m_Font >= 1 && r.m_Font <= static_cast<int>(m_Job.m_Fonts.size())
                           ? m_Job.m_Fonts[static_cast<std::size_t>(r.m_Font - 1)]
                           : std::string(DefaultFace);
    const int placement = t.m_BasePoint;
    std::string text = t.m_Text;
    if (t.m_Direction == 1) {
        const int n = MbsCharCount(text);
        style.m_Height = ToFloat(t.m_Height);
        // The file gives the width of the whole text, so the gaps between the characters come off
        // first. "ABCD" with width 22 and spacing 2: 22 - 3 × 2 = 16, and 2 × 16 ÷ 4 = 8.
        style.m_Width = ToFloat(PerByte(t.m_Width - (n - 1) * t.m_Spacing, text.size()));
        // With no characters, n - 1 is -1 and the line above would have added a spacing, so the
        // plain width is put back.
        if (text.empty()) {
            style.m_Width = ToFloat(t.m_Width);
        }
        style.m_Direction = 0;
        style.m_Position =
            placement >= 1 && placement <= 9 ? static_cast<std::uint8_t>(placement - 1) : 0;
    } else {
        // Converted before counting, because the height is shared out over the bytes of the text
        // as it will be drawn. "AB" becomes 4 bytes: height 22 with spacing 2 gives 20, and 2 × 20
        // ÷ 4 = 10 per character.
        text = FullWidth(text);
        const int n = MbsCharCount(text);
        style.m_Height = ToFloat(PerByte(t.m_Height - (n - 1) * t.m_Spacing, text.size()));
        if (text.empty()) {
            style.m_Height = ToFloat(t.m_Height);
        }
        style.m_Width = ToFloat(t.m_Width);
        style.m_Direction = 1;
        // Vertical lines run top to bottom: the rows of the placement become columns.
        static const std::uint8_t vertical[9] = {2, 5, 8, 1, 4, 7, 0, 3, 6};
        // The middle keeps its place, base point 5 giving 4, while base point 1 becomes 2 and base
        // point 7 becomes 0.
        style.m_Position = placement >= 1 && placement <= 9 ? vertical[placement - 1] : 0;
    }
    return Accepted(std::make_unique<CTextElement>(t.m_X, t.m_Y, &style, text));
}

// ---- Dimensions ----

namespace {

// The changes every dimension builder makes to the current dimension style.
void DimensionTextStyle(DimensionStyle& style, int colour, const SxfTextFields& text,
                        double distance, const SxfArrow& arrow, double symbolScale,
                        double overshoot) {
    // One colour, that of the dimension's head, serves text, arrows and extension lines.
    const auto c = static_cast<std::uint8_t>(colour);
    style.m_TextColor = c;
    style.m_Reserved1 = 0;
    style.m_TextHeight = ToFloat(text.m_Height);
    style.m_TextWidth = ToFloat(PerByte(text.m_Width, text.m_Text.size()));
    style.m_TextItalic = 0;
    style.m_TextPitch = ToFloat(text.m_Spacing);
    // Prefix, suffix and tolerance texts of the user's style are emptied, so that the text of the
    // file stands without additions.
    style.m_ToleStr1.clear();
    style.m_ToleStr2.clear();
    style.m_BeforeStr.clear();
    style.m_AfterStr.clear();
    style.m_Decimal = 0;
    style.m_RndType = 0;
    // The two tests add up and turn the distance of the base point into that of the text's lower
    // edge. For height 4 and distance 10, base point 2 keeps 10, 5 gives 8 and 8 gives 6.
    if (text.m_BasePoint > 3) {
        distance -= text.m_Height / 2.0;
    }
    if (text.m_BasePoint > 6) {
        distance -= text.m_Height / 2.0;
    }
    style.m_TextDist = ToFloat(distance);
    style.m_TextSepType = 0;
    style.m_ZeroSup = 0;
    style.m_RadiusMark = 0;
    style.m_DiameterMark = 0;
    style.m_FilletMark = 0;
    style.m_AngleMode = 0;
    style.m_ArrowColor = c;
    style.m_ArrowLineType = 0;
    style.m_ArrowLineWidth = 0;
    // The type comes first because the size depends on it. The style has room for one arrow, and
    // the callers with two pass the first.
    const int type = ArrowTypeOf(arrow.m_Code, 2);
    style.m_ArrowType = static_cast<std::uint8_t>(type);
    style.m_ArrowSize = ArrowSizeOf(type, arrow.m_Scale, symbolScale);
    style.m_SlineColor = c;
    style.m_SlineLineType = 0;
    style.m_SlineLineWidth = 0;
    style.m_SlineDist = 0.0f;
    style.m_SlineOver = ToFloat(overshoot);
}

// The extension-line overshoot: from the arrow point to the end of the first extension line;
// none when the file does not draw that line (it may then carry no end).
double Overshoot(const SxfArrow& arrow, const SxfProjectionLine& line) {
    // With the arrow at (10, 0) and the extension line ending at (10, 2), the overshoot is 2.
    return line.m_Flag == 1 ? GeomDistance2P(arrow.m_X, arrow.m_Y, line.m_X2, line.m_Y2) : 0.0;
}

// `base` is a reference to an array of exactly eight doubles, so a shorter list does not compile;
// unused places are zero. A null `display` passes the flag 0 along with zero coordinates.
std::unique_ptr<CDrawElement> MakeDimension(int kind, const double (&base)[8], GeomPoint def,
                                            const GeomPoint* display, const std::string& text) {
    const double dspX = display ? display->x : 0.0;
    const double dspY = display ? display->y : 0.0;
    return Accepted(std::make_unique<CDimensionElement>(
        kind, base, 1, &def.x, &def.y, display ? 1 : 0, &dspX, &dspY, text, 1, std::int16_t{0}));
}

} // namespace

std::unique_ptr<CDrawElement> CSxfLoadJob::MakeLinearDim(const SxfLinearDimRecord& r,
                                                         double scale) {
    SetLayer(r.m_Layer);
    const GeomPoint a{r.m_X1, r.m_Y1};
    const GeomPoint b{r.m_X2, r.m_Y2};
    const SxfTextFields& t = r.m_Text.m_Text;
    const GeomPoint textAt{t.m_X, t.m_Y};
    int kind = 2;
    GeomPoint def = Foot(a, b, textAt);
    // The x test comes first, so a dimension line of no length counts as vertical. Axis-parallel
    // lines are defined by their midpoint, so (0, 5) to (10, 5) gives kind 0 at (5, 5), and
    // slanted ones by the foot of the text.
    if (std::fabs(r.m_X2 - r.m_X1) < AxisTolerance) {
        kind = 1;
        def = {r.m_X1, (r.m_Y1 + r.m_Y2) / 2.0};
    } else if (std::fabs(r.m_Y2 - r.m_Y1) < AxisTolerance) {
        kind = 0;
        def = {(r.m_X1 + r.m_X2) / 2.0, r.m_Y1};
    }
    const double distance = GeomDistance2P(textAt, Foot(a, b, textAt));
    const double overshoot = Overshoot(r.m_Arrow1, r.m_Projection1);
    // Declared before the style is changed and alive until the element has been built, so the
    // file's values apply to this dimension while the user's own style is kept.
    const DrawStateOverride<DimensionStyle> saved(m_Settings.m_Dim);
    DimensionTextStyle(m_Settings.m_Dim, m_Job.MapSxfColour(r.m_Colour), t, distance, r.m_Arrow1,
                       scale, overshoot);
    // An extension line the file does not draw measures from the dimension line's end: an
    // AP202 file carries no origin for it, and an origin off the line would draw a stub the
    // file does not have.
    const GeomPoint p1 =
        r.m_Projection1.m_Flag == 1 ? GeomPoint{r.m_Projection1.m_X0, r.m_Projection1.m_Y0} : a;
    const GeomPoint p2 =
        r.m_Projection2.m_Flag == 1 ? GeomPoint{r.m_Projection2.m_X0, r.m_Projection2.m_Y0} : b;
    const double base[8] = {p1.x, p1.y, p2.x, p2.y, 0.0, 0.0, 0.0, 0.0};
    return MakeDimension(kind, base, def, nullptr, t.m_Text);
}

std::unique_ptr<CDrawElement> CSxfLoadJob::MakeAngularDim(const SxfAngularDimRecord& r,
                                                          double scale) {
    SetLayer(r.m_Layer);
    const GeomPoint centre{r.m_CentreX, r.m_CentreY};
    const SxfTextFields& t = r.m_Text.m_Text;
    const GeomPoint textAt{t.m_X, t.m_Y};
    const GeomPoint arm1{r.m_Projection1.m_X1, r.m_Projection1.m_Y1};
    const GeomPoint arm2{r.m_Projection2.m_X1, r.m_Projection2.m_Y1};
    // The dimension arc passes through the point of the arc towards the text; a text at the
    // centre gives no direction, so the first arm's (or, without one, the x axis) is taken.
    double d = GeomDistance2P(textAt, centre);
    GeomPoint towards = textAt;
    // Written as a negated comparison so that a distance that is not a number takes the fallback
    // as well.
    if (!(d > 0.0)) {
        towards = arm1;
        d = GeomDistance2P(arm1, centre);
        if (!(d > 0.0)) {
            towards = {centre.x + 1.0, centre.y};
            d = 1.0;
        }
    }
    // Scales the direction to the radius: centre (0, 0), radius 10 and text at (3, 4) give d = 5
    // and the point (6, 8).
    const GeomPoint def{centre.x + r.m_Radius * (towards.x - centre.x) / d,
                        centre.y + r.m_Radius * (towards.y - centre.y) / d};
    // Measured afresh instead of using d, which may by now belong to the fallback direction. The
    // text may lie inside or outside the arc, hence the absolute value.
    const double distance = std::fabs(GeomDistance2P(textAt, centre) - r.m_Radius);
    const double overshoot = Overshoot(r.m_Arrow1, r.m_Projection1);
    const DrawStateOverride<DimensionStyle> saved(m_Settings.m_Dim);
    DimensionTextStyle(m_Settings.m_Dim, m_Job.MapSxfColour(r.m_Colour), t, distance, r.m_Arrow1,
                       scale, overshoot);
    // Three points and the text position: the centre, one point on each arm, then the text. The
    // arm points are used whether or not the file draws the extension lines.
    const double base[8] = {centre.x, centre.y, arm1.x, arm1.y, arm2.x, arm2.y, textAt.x, textAt.y};
    return MakeDimension(CDimensionElement::KindAngle, base, def, nullptr, t.m_Text);
}

std::unique_ptr<CDrawElement> CSxfLoadJob::MakeRadiusDim(const SxfRadiusDimRecord& r,
                                                         double scale) {
    SetLayer(r.m_Layer);
    const GeomPoint centre{r.m_X1, r.m_Y1};
    const GeomPoint arrow{r.m_Arrow.m_X, r.m_Arrow.m_Y};
    const SxfTextFields& t = r.m_Text.m_Text;
    const GeomPoint textAt{t.m_X, t.m_Y};
    // The radius is taken from the centre to the arrow point. Centre (0, 0) and arrow (9, 0) give
    // radius 9 and the defining point (3, 0), a third of the way out.
    const double radius = GeomDistance2P(centre, arrow);
    const GeomPoint def{centre.x + (arrow.x - centre.x) / 3.0,
                        centre.y + (arrow.y - centre.y) / 3.0};
    // The distance is taken to the dimension line from X1, Y1 to X2, Y2, which may reach beyond
    // the arrow.
    const double distance = GeomDistance2P(textAt, Foot(centre, GeomPoint{r.m_X2, r.m_Y2}, textAt));
    const DrawStateOverride<DimensionStyle> saved(m_Settings.m_Dim);
    DimensionTextStyle(m_Settings.m_Dim, m_Job.MapSxfColour(r.m_Colour), t, distance, r.m_Arrow,
                       scale, 0.0);
    const double base[8] = {centre.x, centre.y, radius, 0.0, 0.0, 0.0, 0.0, 0.0};
    // The text position is passed as the display point, so the text stands where the file puts it.
    // The linear and angular builders pass none.
    return MakeDimension(CDimensionElement::KindRadius, base, def, &textAt, t.m_Text);
}

std::unique_ptr<CDrawElement> CSxfLoadJob::MakeDiameterDim(const SxfDiameterDimRecord& r,
                                                           double scale) {
    SetLayer(r.m_Layer);
    const GeomPoint p1{r.m_Arrow1.m_X, r.m_Arrow1.m_Y};
    const GeomPoint p2{r.m_Arrow2.m_X, r.m_Arrow2.m_Y};
    const SxfTextFields& t = r.m_Text.m_Text;
    const GeomPoint textAt{t.m_X, t.m_Y};
    // The record has no centre, so it is taken as the middle between the arrow points: (0, 0) and
    // (12, 0) give centre (6, 0), radius 6 and the defining point (4, 0).
    const GeomPoint centre{(p1.x + p2.x) / 2.0, (p1.y + p2.y) / 2.0};
    const double radius = GeomDistance2P(p1, p2) / 2.0;
    const GeomPoint def{p1.x + (p2.x - p1.x) / 3.0, p1.y + (p2.y - p1.y) / 3.0};
    const double distance =
        GeomDistance2P(textAt, Foot(GeomPoint{r.m_X1, r.m_Y1}, GeomPoint{r.m_X2, r.m_Y2}, textAt));
    const DrawStateOverride<DimensionStyle> saved(m_Settings.m_Dim);
    DimensionTextStyle(m_Settings.m_Dim, m_Job.MapSxfColour(r.m_Colour), t, distance, r.m_Arrow1,
                       scale, 0.0);
    const double base[8] = {centre.x, centre.y, radius, 0.0, 0.0, 0.0, 0.0, 0.0};
    return MakeDimension(CDimensionElement::KindDiameter, base, def, &textAt, t.m_Text);
}

// ---- Labels and balloons ----

std::unique_ptr<CDrawElement> CSxfLoadJob::MakeLabel(const SxfLabelRecord& r, double scale) {
    // Labels and balloons share one builder. A label passes radius 0, which that builder does not
    // use for it.
    return MakeAnnotation(r, r.m_ArrowCode, r.m_ArrowScale, r.m_Text.m_Text, r.m_X, r.m_Y, false,
                          0.0, scale);
}

std::unique_ptr<CDrawElement> CSxfLoadJob::MakeBalloon(const SxfBalloonRecord& r, double scale) {
    return MakeAnnotation(r, r.m_ArrowCode, r.m_ArrowScale, r.m_Text.m_Text, r.m_X, r.m_Y, true,
                          r.m_Radius, scale);
}

std::unique_ptr<CDrawElement>
CSxfLoadJob::MakeAnnotation(const SxfAttributeHead& head, int arrowCode, double arrowScale,
                            const SxfTextFields& t, const std::vector<double>& xs,
                            const std::vector<double>& ys, bool balloon, double radius,
                            double scale) {
    SetLayer(head.m_Layer);
    m_Settings.m_LineColor = Low16(m_Job.MapSxfColour(head.m_Colour));
    m_Settings.m_LineType = Low16(m_Job.MapSxfLineType(head.m_LineType));
    m_Settings.m_LineWidth = 0;
    const auto colour = static_cast<std::uint8_t>(m_Settings.m_LineColor);

    // The drawing state's own styles: they keep these values after the read.
    TextStyle& text = m_Settings.m_Text;
    text.m_Color = colour;
    text.m_Position = balloon ? 4 : 2;
    // As in MakeText, the size along the writing direction is shared out over the text's bytes.
    // Here no spacing is taken off, and the text keeps its own character forms when vertical.
    if (t.m_Direction == 1) {
        text.m_Height = ToFloat(t.m_Height);
        text.m_Width = ToFloat(PerByte(t.m_Width, t.m_Text.size()));
        text.m_Direction = 0;
    } else {
        text.m_Height = ToFloat(PerByte(t.m_Height, t.m_Text.size()));
        text.m_Width = ToFloat(t.m_Width);
        text.m_Direction = 1;
    }
    text.m_Angle = ToFloat(t.m_Angle * DegToRad);
    text.m_Italic = 0;
    text.m_Pitch = 0.0f;
    text.m_LinePitch = 0.0f;
    text.m_FontName = DefaultFace;

    LeaderFrameStyle& leader = m_Settings.m_LeaderFrame;
    leader.m_ArrowColor = colour;
    leader.m_ArrowLineType = 0;
    leader.m_ArrowLineWidth = 0;
    // The old arrow type is read before it is overwritten, so a code outside 1 to 11 keeps the
    // type of the style in force.
    const int type = ArrowTypeOf(arrowCode, leader.m_ArrowType);
    leader.m_ArrowType = static_cast<std::int8_t>(type);
    leader.m_ArrowSize = ArrowSizeOf(type, arrowScale, scale);
    leader.m_FrameColor = colour;
    leader.m_FrameLineType = 0;
    leader.m_FrameLineWidth = 0;
    leader.m_UnderLine = 0;
    leader.m_FrameType = static_cast<std::int8_t>(balloon ? 5 : 0);
    leader.m_FrameFixed = balloon ? 1 : 0;
    // The frame of a balloon is fixed to the file's radius; a label has no frame size.
    leader.m_FrameSize = ToFloat(balloon ? radius : 0.0);

    // The paper sizes follow, so that the next call into the control, which sets the world
    // sizes from them, keeps these styles.
    const double s = m_Settings.m_Scale > 0.0 ? m_Settings.m_Scale : 1.0;
    m_Settings.m_TextHeightPaper = text.m_Height * s;
    m_Settings.m_TextWidthPaper = text.m_Width * s;
    m_Settings.m_TextPitchPaper = 0.0;
    m_Settings.m_TextLinePitchPaper = 0.0;
    m_Settings.m_TextArrowSizePaper = leader.m_ArrowSize * s;
    m_Settings.m_TextFrameSizePaper = leader.m_FrameSize * s;

    // Cut to the shorter of the two lists, so that each x has its y.
    std::vector<double> px(xs.begin(),
                           xs.begin() + static_cast<long>(std::min(xs.size(), ys.size())));
    std::vector<double> py(ys.begin(), ys.begin() + static_cast<long>(px.size()));
    // The leader of a balloon is made to end at the text's position, whatever last point the file
    // gives. The test for points comes first because back() needs one.
    if (balloon && !px.empty()) {
        px.back() = t.m_X;
        py.back() = t.m_Y;
    }
    // The styles above have been changed by now even when the annotation itself is refused.
    if (px.empty() || px.size() > static_cast<std::size_t>(CStringElement::MaxPointCount)) {
        return nullptr;
    }
    return Accepted(std::make_unique<CStringElement>(static_cast<int>(px.size()), px.data(),
                                                     py.data(), t.m_Text, 1));
}

// ---- Entry ----

bool SxfLoad(CDrawDatabase& database, CDrawSettings& settings, const std::string& fileName,
             std::unique_ptr<ISxfLibrary> library) {
    if (!library) {
        return false;
    }
    // Makes these settings the current ones while the elements are built; the constructors get no
    // settings passed to them.
    const DrawSettingsScope current(&settings);
    const DrawStateOverride<std::int32_t> locked(settings.m_DrawLock, 1);
    // Declared before the reader, which works through it and so must be destroyed first. It takes
    // over the library, which therefore ends with the load.
    CSxfLibrary job(database, settings, std::move(library));
    CSxfLoadJob reader(job, database, settings);
    return reader.LoadSxfFile(fileName);
}

bool SxfLoad(CDrawDatabase& database, CDrawSettings& settings, const std::string& fileName,
             bool featureComments) {
    // The caller's flag decides the file kind here, not the file name as in MakeSxfLibrary.
    return SxfLoad(database, settings, fileName,
                   featureComments ? MakeSxfFeatureCommentLibrary() : MakeSxfStepLibrary());
}
