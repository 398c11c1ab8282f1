// Tests of writing the drawing as an SXF file: the order of the library calls, the tables, the
// features each element becomes (texts, part placements, paint boundaries, decomposed line
// types), progress and cancel, and SaveSXFFile writing both file kinds that read back through
// the library with the features the job handed to it, leaving an earlier file alone on
// failure.
#include "formats/CSxfLibrary.h"
#include "formats/SxfDocument.h"

#include "SxfRecordingLibrary.h"

#include "../../automation/MembersTestSupport.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/ControlInternals.h"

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
#include "model/CPolylineElement.h"
#include "model/CStringElement.h"
#include "model/CTextElement.h"

#include "draw/CDrawSettings.h"

#include "geometry/ElementTransform.h"

#include "platform/gdi/GdiTypes.h"
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr double Pi = std::numbers::pi;

// Element texts, names and record strings are held as CP932 bytes, so expected Japanese literals
// pass through here before they are compared. A plain UTF-8 literal would differ byte for byte.
std::string J(std::u16string_view text) {
    return cp932::FromWide(text);
}

// Progress events answered with a cancel from a given percentage on.
class ProgressHost : public ControlFrameServices {
public:
    // The percentage is stored before the cancel is decided, so the event that cancels is also the
    // last one in the list: with m_CancelFrom = 50 the list ends in 50. The cancel argument is
    // only set, never cleared.
    void FireOnStatusUpdate(std::int16_t percent, std::int16_t& cancel) override {
        m_Percents.push_back(percent);
        if (m_CancelFrom >= 0 && percent >= m_CancelFrom) {
            cancel = 1;
        }
    }
    void RemoveElementGrabPoints(std::int32_t) override {}
    std::vector<std::int16_t> m_Percents;
    // A negative value means no event is answered with a cancel. Zero would cancel from the first
    // event on.
    int m_CancelFrom = -1;
};

// A database with its own settings and progress host. Members are built in the order they are
// declared, so m_Settings exists before m_Scope points at it, and m_Host before m_Db takes its
// address; destruction runs the other way round. Reordering the fields would break this. While the
// struct lives, new elements take layer, colour, line type and width from m_Settings, which is why
// tests change a setting just before an Add.
struct Drawing {
    Drawing() : m_Scope(&m_Settings), m_Db(&m_Host) {}
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards. The
    // database owns the element, so the returned pointer is good only as long as the element stays
    // there.
    template <class T, class... A> T* Add(A&&... args) {
        auto element = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = element.get();
        m_Db.AddElement(std::move(element));
        return raw;
    }
    CDrawSettings m_Settings;
    DrawSettingsScope m_Scope;
    ProgressHost m_Host;
    CDrawDatabase m_Db;
};

// A job writing into the recording fake, which it owns.
struct RecordedJob {
    // m_Library is declared before m_Job, so it is already set when the unique_ptr is made from
    // it. The job then owns the fake, and m_Library is only a view into it, valid as long as the
    // job keeps its library.
    RecordedJob(CDrawDatabase& db, CDrawSettings& s)
        : m_Library(new sxftest::RecordingLibrary),
          m_Job(db, s, std::unique_ptr<ISxfLibrary>(m_Library)) {}
    sxftest::RecordingLibrary* m_Library;
    CSxfLibrary m_Job;
    // This is a default document until the job closes the library, since the fake fills m_Written
    // when the close calls Make. After a cancelled or refused save it therefore stays empty. The
    // reference must not outlive this struct.
    const SxfDocument& Written() const { return m_Library->m_Written; }
};

// Lines, curves, a text, a dimension, an annotation string, a hatch, a paint and a part placed
// twice (once mirrored), on named, unnamed and hidden layers.
void FillDrawing(CDrawDatabase& db, CDrawSettings& s) {
    // Elements pick up the current layer and colour when they are constructed, not when they are
    // added. Each change to `s` below must come before the elements it is meant for, and the
    // caller must have a DrawSettingsScope open on the same `s`.
    const auto add = [&](std::unique_ptr<CDrawElement> e) { db.AddElement(std::move(e)); };
    s.m_Layers[0].m_Name = "BASE";
    s.m_Layers[2].m_Name = "DIM";
    s.m_Layers[7].m_Name = "HIDDEN";
    // The layer is named as well as hidden, so it still gets a row in the layer table, with
    // visibility 0, while its line is not written.
    s.m_Layers[7].m_Visible = 0;
    s.m_CurrentLayer = 0;
    s.m_LineColor = 1;
    add(std::make_unique<CLineElement>(0, 0, 1000, 0));
    add(std::make_unique<CCircleElement>(300, 300, 50));
    add(std::make_unique<CArcElement>(500, 300, 40, 0.25, 2.5));
    const double xs[] = {0, 100, 100, 0}, ys[] = {0, 0, 60, 60};
    add(std::make_unique<CPolylineElement>(4, xs, ys));
    add(std::make_unique<CEllipseElement>(700, 300, 60, 30, 0.5));
    add(std::make_unique<CEllipseArcElement>(700, 500, 60, 30, 0.5, 1.0, 3.0));
    TextStyle style;
    style.m_Height = 5.0f;
    style.m_Width = 4.0f;
    style.m_Position = 4;
    add(std::make_unique<CTextElement>(100, 200, &style, J(u"部屋 A")));
    // A used layer without a name gets a made-up one from its index plus one: layer 5 appears in
    // the table as "NoName-6".
    s.m_CurrentLayer = 5; // unnamed
    add(std::make_unique<CLineElement>(0, 50, 10, 50));
    s.m_CurrentLayer = 7; // hidden
    add(std::make_unique<CLineElement>(0, 60, 10, 60));
    s.m_CurrentLayer = 2;
    const double dimBase[] = {0, 0, 1000, 0, 0, 0, 0, 0};
    const double dx[] = {500}, dy[] = {-50};
    add(std::make_unique<CDimensionElement>(0, dimBase, 1, dx, dy, 0, nullptr, nullptr, "1000", 1,
                                            0));
    const double lx[] = {400, 450}, ly[] = {100, 150};
    add(std::make_unique<CStringElement>(2, lx, ly, J(u"注記"), 1));
    s.m_CurrentLayer = 0;
    const GeomPoint square[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // One family of parallel lines at 45 degrees, 25 apart, across a square with sides of 100. The
    // hatch therefore reaches the sheet as several LINE features rather than as one feature.
    HatchLineFamily family;
    family.Blank = -1;
    family.Angle = Pi / 4;
    family.PitchY = 25;
    add(std::make_unique<CHatchElement>(square, std::span(&family, 1), GeomPoint{}));
    add(std::make_unique<CPaintElement>(square, gdi::Rgb(250, 0, 0)));
    const double bx[] = {0}, by[] = {0};
    auto def = std::make_unique<CPartDefElement>("Door", 1, bx, by);
    // Both placements below need the definition's address, and `def` is empty once it has been
    // moved into the database, so the pointer is saved first. The database keeps the definition
    // alive for them.
    CPartDefElement* door = def.get();
    def->AddChild(std::make_unique<CLineElement>(0, 0, 80, 0));
    def->AddChild(std::make_unique<CArcElement>(0, 0, 80, 0, Pi / 2));
    add(std::move(def));
    ElementTransform placement;
    // The arguments are base point, angle in radians, x and y scale, mirror flag and target point.
    // This placement is a plain quarter turn; the second one combines a 30 degree turn, unequal
    // scales 2 and 3 and a mirror, so that a mistake in any of them shows.
    GeomMakeTransform({0, 0}, Pi / 2, 1, 1, 0, {600, 700}, &placement);
    add(std::make_unique<CPartElement>(door, "DOOR", 600, 700, placement));
    GeomMakeTransform({0, 0}, Pi / 6, 2, 3, 1, {800, 700}, &placement);
    add(std::make_unique<CPartElement>(door, "DOOR", 800, 700, placement));
}

// The calls with runs of the same call shown once.
std::vector<std::string> Runs(const std::vector<std::string>& calls) {
    // Only neighbouring equal calls are merged. LINE, LINE, ARC, LINE becomes LINE, ARC, LINE, so
    // the order of the phases is still checked while the number of pieces an element breaks into
    // does not matter.
    std::vector<std::string> runs;
    for (const std::string& c : calls) {
        if (runs.empty() || runs.back() != c) {
            runs.push_back(c);
        }
    }
    return runs;
}

// Picks by the type held in the variant, not by the feature name stored beside it, and copies in
// writing order. Tests rely on that order when they use the first or last record as the first or
// last element written.
template <class T> std::vector<T> Records(const SxfDocument::Assembly& a) {
    std::vector<T> out;
    for (const auto& [name, f] : a.m_Features) {
        if (const T* r = std::get_if<T>(&f)) {
            out.push_back(*r);
        }
    }
    return out;
}

// Six significant digits hide the small differences a number picks up on its way through a text
// file. Values below 1e-9 in size become plain 0, which also keeps a tiny negative from printing
// as "-0" or "-1e-12" on one side only.
std::string Num(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", std::abs(v) < 1e-9 ? 0.0 : v);
    return buffer;
}

// One line per table record, assembly and feature, with every field the writer fills.
// `curveHeads` false leaves out the attribute heads of the pieces of composite curves, which
// a Part 21 file does not give pieces of their own (the curve carries them).
std::vector<std::string> Describe(const SxfDocument& d, bool curveHeads = true) {
    // Turns a document into comparable text lines: tables 1 to 7 first, then the assemblies from
    // kind 3 down to 1, the order in which the job writes them. Two documents match when their
    // lines match, and a mismatch prints as a readable line.
    std::vector<std::string> out;
    for (int kind = 1; kind <= 7; ++kind) {
        for (const SxfTableRecord& r : d.m_Tables[kind]) {
            std::string s = "table " + std::to_string(kind);
            std::visit(
                [&](const auto& t) {
                    using T = std::decay_t<decltype(t)>;
                    // One generic lambda serves every record type in the variant. The requires
                    // test drops this line at compile time for a type with no m_Name, so such
                    // records need no branch of their own.
                    if constexpr (requires { t.m_Name; }) {
                        s += " " + t.m_Name;
                    }
                    if constexpr (std::is_same_v<T, SxfLayerRecord>) {
                        s += " " + std::to_string(t.m_Visibility);
                    } else if constexpr (std::is_same_v<T, SxfUserColourRecord>) {
                        s += " " + std::to_string(t.m_Red) + "," + std::to_string(t.m_Green) + "," +
                             std::to_string(t.m_Blue);
                    } else if constexpr (std::is_same_v<T, SxfUserLineTypeRecord>) {
                        for (double seg : t.m_Segments) {
                            s += " " + Num(seg);
                        }
                    } else if constexpr (std::is_same_v<T, SxfWidthRecord>) {
                        s += " " + Num(t.m_Width);
                    }
                },
                r);
            out.push_back(s);
        }
    }
    for (int kind = 3; kind >= 1; --kind) {
        // Table kinds index their array directly, but assembly kinds are stored one lower:
        // composite curves (3) at 2, symbols (2) at 1 and the sheet (1) at 0.
        for (const SxfDocument::Assembly& a : d.m_Assemblies[kind - 1]) {
            std::string s = "assembly " + std::to_string(kind);
            std::visit(
                [&](const auto& r) {
                    using T = std::decay_t<decltype(r)>;
                    if constexpr (std::is_same_v<T, SxfSheetRecord>) {
                        s += " " + r.m_Name + " " + std::to_string(r.m_Type) + " " +
                             std::to_string(r.m_Orientation) + " " + std::to_string(r.m_X) + " " +
                             std::to_string(r.m_Y);
                    } else if constexpr (std::is_same_v<T, SxfSymbolRecord>) {
                        s += " " + r.m_Name + " " + std::to_string(r.m_Kind);
                    } else {
                        // What remains after the sheet and the symbol is the composite curve,
                        // described by its colour, line type, width and flag codes.
                        s += " " + std::to_string(r.m_Colour) + " " + std::to_string(r.m_LineType) +
                             " " + std::to_string(r.m_Width) + " " + std::to_string(r.m_Flag);
                    }
                },
                a.m_Record);
            out.push_back(s);
            for (const auto& [name, f] : a.m_Features) {
                std::string line = "  " + name;
                std::visit(
                    [&](const auto& r) {
                        using T = std::decay_t<decltype(r)>;
                        const auto nums = [&](std::initializer_list<double> values) {
                            for (double v : values) {
                                line += " " + Num(v);
                            }
                        };
                        if constexpr (std::is_base_of_v<SxfAttributeHead, T>) {
                            // The mark is printed in place of the four codes so that the line
                            // keeps its shape. Both sides of a comparison must be described with
                            // the same curveHeads value, or every curve piece would differ.
                            if (kind == 3 && !curveHeads) {
                                line += " [-]";
                            } else {
                                line += " [" + std::to_string(r.m_Layer) + " " +
                                        std::to_string(r.m_Colour) + " " +
                                        std::to_string(r.m_LineType) + " " +
                                        std::to_string(r.m_Width) + "]";
                            }
                        }
                        if constexpr (std::is_same_v<T, SxfLineRecord>) {
                            nums({r.m_StartX, r.m_StartY, r.m_EndX, r.m_EndY});
                        } else if constexpr (std::is_same_v<T, SxfCircleRecord>) {
                            nums({r.m_CentreX, r.m_CentreY, r.m_Radius});
                        } else if constexpr (std::is_same_v<T, SxfArcRecord>) {
                            nums({r.m_CentreX, r.m_CentreY, r.m_Radius,
                                  static_cast<double>(r.m_Direction), r.m_StartAngle,
                                  r.m_EndAngle});
                        } else if constexpr (std::is_same_v<T, SxfEllipseRecord>) {
                            nums(
                                {r.m_CentreX, r.m_CentreY, r.m_RadiusX, r.m_RadiusY, r.m_Rotation});
                        } else if constexpr (std::is_same_v<T, SxfEllipseArcRecord>) {
                            nums({r.m_CentreX, r.m_CentreY, r.m_RadiusX, r.m_RadiusY,
                                  static_cast<double>(r.m_Direction), r.m_Rotation, r.m_StartAngle,
                                  r.m_EndAngle});
                        } else if constexpr (std::is_same_v<T, SxfPolylineRecord>) {
                            for (std::size_t i = 0; i < r.m_X.size(); ++i) {
                                nums({r.m_X[i], r.m_Y[i]});
                            }
                        } else if constexpr (std::is_same_v<T, SxfTextRecord>) {
                            const SxfTextFields& t = r.m_Text;
                            // A text carries a font code where the drawn shapes have line type and
                            // width, so its bracket holds layer, colour and font.
                            line += " [" + std::to_string(r.m_Layer) + " " +
                                    std::to_string(r.m_Colour) + " " + std::to_string(r.m_Font) +
                                    "] " + t.m_Text;
                            nums({t.m_X, t.m_Y, t.m_Height, t.m_Width, t.m_Spacing, t.m_Angle,
                                  t.m_Slant, static_cast<double>(t.m_BasePoint),
                                  static_cast<double>(t.m_Direction)});
                        } else if constexpr (std::is_same_v<T, SxfSymbolLocateRecord>) {
                            line += " " + std::to_string(r.m_Layer) + " " + r.m_Name;
                            nums({r.m_X, r.m_Y, r.m_Angle, r.m_ScaleX, r.m_ScaleY});
                        } else if constexpr (std::is_same_v<T, SxfFillColourRecord>) {
                            // For the inner curves only their number is printed. Two fills with
                            // different inner curve codes but the same count give the same line.
                            nums({static_cast<double>(r.m_Layer), static_cast<double>(r.m_Colour),
                                  static_cast<double>(r.m_OuterCurve),
                                  static_cast<double>(r.m_InnerCurves.size())});
                        }
                    },
                    f);
                out.push_back(line);
            }
        }
    }
    return out;
}

// Reads a file through the entry points in the control's order.
bool ReadBack(const std::string& path, SxfDocument& out) {
    // The result is cleared first, so a caller may pass a used document and no records from an
    // earlier file are mixed in.
    out = SxfDocument{};
    auto lib = MakeSxfLibrary(path);
    SxfFileInfo info;
    if (lib->Open(path, 0, 0.0001, 0.001, 0.0, 2, 1, &info) < 0) {
        return false;
    }
    for (int kind = 1; kind <= 7; ++kind) {
        // The end flag, not the result, ends the loop, and a record counts only when the result is
        // above zero. A record that arrives together with the flag is therefore kept, and a table
        // with no rows adds nothing.
        for (int end = 0; end == 0;) {
            SxfTableRecord record;
            if (lib->ReadTable(kind, record, end) > 0) {
                out.m_Tables[kind].push_back(record);
            }
        }
    }
    for (int kind = 3; kind >= 1; --kind) {
        for (int end = 0; end == 0;) {
            std::unique_ptr<SxfAssembly> assembly;
            // A negative result ends this kind before the pointer is dereferenced. This is the way
            // out for a kind with no assemblies, such as a drawing without parts.
            if (lib->ReadAssemblyName(kind, assembly, end) < 0) {
                break;
            }
            SxfDocument::Assembly a{*assembly, {}};
            // The feature calls name no assembly: they belong to the one read last. All its
            // features have to be read up to the end flag before the next ReadAssemblyName.
            for (int featureEnd = 0; featureEnd == 0;) {
                std::string name;
                std::unique_ptr<SxfFeature> feature;
                if (lib->ReadNextFeature(name, feature, featureEnd) > 0) {
                    a.m_Features.emplace_back(name, *feature);
                }
            }
            out.m_Assemblies[kind - 1].push_back(std::move(a));
        }
    }
    // A failing close also makes the whole read fail, even when all records were collected.
    return lib->Close() >= 0;
}

// Binary mode keeps every byte, so two results can be compared to prove a file untouched. A file
// that cannot be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh folder for one test, removed with all its contents at the end. The process id keeps test
// programs running side by side apart, and the counter separates folders made within one process.
class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        m_Path = fs::temp_directory_path() /
                 ("vt_sxfw_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(m_Path);
    }
    ~TempFolder() {
        // With the error_code overload a failed removal is ignored instead of thrown as a
        // filesystem_error, which would end the program if it left the destructor.
        std::error_code ignored;
        fs::remove_all(m_Path, ignored);
    }
    fs::path m_Path;
};

} // namespace

// ---- What the job hands to the library ----

TEST(SxfWrite, CallsFollowTablesThenCurvesSymbolsAndTheSheet) {
    // Checks the order in which parts depend on each other: tables come first because features
    // refer to their rows by code, curves come before the fills that name them, and symbols before
    // the placements on the sheet. The extra line is added last, so it is the final LINE run
    // before the close.
    Drawing d;
    FillDrawing(d.m_Db, d.m_Settings);
    // A line type of the control's own, used by a line: table 5.
    const std::int16_t pitches[] = {6, -2, 1, -2};
    d.m_Settings.m_LineTypes[9].m_Name = "house";
    d.m_Settings.m_LineTypes[9].SetPitches(pitches, 4);
    d.m_Settings.m_LineType = 9;
    d.Add<CLineElement>(0, 0, 5, 5);
    RecordedJob job(d.m_Db, d.m_Settings);
    // The name only goes to the fake, whose Store accepts everything without touching the disk, so
    // no plan.sfc appears.
    ASSERT_TRUE(job.m_Job.SaveSxfFile("plan.sfc"));
    EXPECT_EQ(
        Runs(job.m_Library->m_Calls),
        (std::vector<std::string>{
            "open 1", "write table 1", "write table 2", "write table 3", "write table 4",
            "write table 5", "write table 6", "write table 7", "write assembly 3",
            "write feature POLYLINE", "write assembly 2", "write feature LINE", "write feature ARC",
            "write assembly 1", "write feature LINE", "write feature CIRCLE", "write feature ARC",
            "write feature POLYLINE", "write feature ELLIPSE", "write feature ELLIPSE_ARC",
            "write feature TEXT",
            // the unnamed layer's line; the hidden layer's line is left out
            "write feature LINE",
            // the dimension's pieces (lines, arrow heads, lines, text), the annotation
            // string's (text, leader), then the hatch's (lines)
            "write feature POLYLINE", "write feature LINE", "write feature TEXT",
            "write feature POLYLINE", "write feature LINE", "write feature FILL_AREA_STYLE_COLOUR",
            "write feature SFIG_LOCATE", "write feature LINE", "close"}));
    const SxfDocument& w = job.Written();
    const auto& userType = std::get<SxfUserLineTypeRecord>(w.m_Tables[5].at(0));
    // Gaps are negative in the control's pitches but positive in the record: 6, -2, 1, -2 is
    // written as 6, 2, 1, 2. Line and gap are told apart by position alone.
    EXPECT_EQ(userType.m_Segments, (std::vector<double>{6, 2, 1, 2}));
    // The added line is the last one written. Its type is the first row of table 5, and the codes
    // of that table start at 17, after the range kept for the predefined types.
    EXPECT_EQ(Records<SxfLineRecord>(w.m_Assemblies[0].at(0)).back().m_LineType, 17);
}

// Checks the rows of each table and the codes that point to them. Codes count from 1 in the order
// the rows are written, not by the control's own index, so adding or dropping a row shifts every
// later code.
TEST(SxfWrite, TablesHoldLayersColoursLineTypesWidthsAndFonts) {
    Drawing d;
    FillDrawing(d.m_Db, d.m_Settings);
    // No element uses this layer, yet its name alone is enough to list it. An unnamed layer is
    // listed only when an element lies on it.
    d.m_Settings.m_Layers[12].m_Name = "UNUSED";
    d.m_Settings.m_Palette[5] = gdi::Rgb(1, 2, 3);
    // A standard name in capitals is mapped; only used names reach table 4.
    d.m_Settings.m_LineTypes[3].m_Name = "DASHED";
    d.m_Settings.m_LineTypes[4].m_Name = "dotted";
    d.m_Settings.m_LineType = 3;
    d.Add<CLineElement>(0, 0, 5, 5);
    // Fonts differing in case only are listed once; a text in the other case gets code 1.
    TextStyle style;
    style.m_FontName = "Arial";
    // Line type 3 was set only for the line above; going back to 0 keeps the following elements
    // from taking it.
    d.m_Settings.m_LineType = 0;
    d.Add<CTextElement>(0, 0, &style, "a");
    style.m_FontName = "ARIAL";
    d.Add<CTextElement>(0, 0, &style, "b");
    RecordedJob job(d.m_Db, d.m_Settings);
    ASSERT_TRUE(job.m_Job.SaveSxfFile("plan.p21"));
    const SxfDocument& w = job.Written();

    std::vector<std::string> layers;
    for (const auto& r : w.m_Tables[1]) {
        const auto& layer = std::get<SxfLayerRecord>(r);
        layers.push_back(layer.m_Name + ":" + std::to_string(layer.m_Visibility));
    }
    // Rows follow the layer index: 0, 2, 5, 7 and 12. Layer 5 is thus the third row, and its line
    // carries layer code 3.
    EXPECT_EQ(layers,
              (std::vector<std::string>{"BASE:1", "DIM:1", "NoName-6:1", "HIDDEN:0", "UNUSED:1"}));
    ASSERT_EQ(w.m_Tables[2].size(), 1u);
    EXPECT_EQ(std::get<SxfPreColourRecord>(w.m_Tables[2][0]).m_Name, "black");
    // The whole palette is written, used or not, so a row's place equals its palette index and
    // changed entry 5 is found at 5.
    ASSERT_EQ(w.m_Tables[3].size(), 32u);
    const auto& c5 = std::get<SxfUserColourRecord>(w.m_Tables[3][5]);
    EXPECT_EQ((std::array<int, 3>{c5.m_Red, c5.m_Green, c5.m_Blue}), (std::array<int, 3>{1, 2, 3}));
    std::vector<std::string> lineTypes;
    for (const auto& r : w.m_Tables[4]) {
        lineTypes.push_back(std::get<SxfPreLineTypeRecord>(r).m_Name);
    }
    // Codes are places in this list of used types: "continuous" is 1 and "dashed" is 2, although
    // the control holds the latter at index 3. The unused "dotted" takes no row.
    EXPECT_EQ(lineTypes, (std::vector<std::string>{"continuous", "dashed"}));
    EXPECT_TRUE(w.m_Tables[5].empty());
    std::vector<double> widths;
    for (const auto& r : w.m_Tables[6]) {
        widths.push_back(std::get<SxfWidthRecord>(r).m_Width);
    }
    EXPECT_EQ(widths, (std::vector<double>{0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4, 2.0, 10.13,
                                           10.18, 10.25, 10.35, 10.5}));
    std::vector<std::string> fonts;
    for (const auto& r : w.m_Tables[7]) {
        fonts.push_back(std::get<SxfFontRecord>(r).m_Name);
    }
    // The fixture's text (the default font), then Arial; the dimension's text adds nothing new.
    EXPECT_EQ(fonts, (std::vector<std::string>{TextStyle{}.m_FontName, "Arial"}));

    const auto& sheet = w.m_Assemblies[0].at(0);
    const auto texts = Records<SxfTextRecord>(sheet);
    ASSERT_GE(texts.size(), 2u);
    // The two texts added last. "Arial" is the second font row, so its text has code 2. "ARIAL"
    // adds no row and its text falls back to 1, the row of the default font.
    EXPECT_EQ(texts[texts.size() - 2].m_Font, 2);
    EXPECT_EQ(texts.back().m_Font, 1);
    const auto lines = Records<SxfLineRecord>(sheet);
    EXPECT_EQ(lines[0].m_Layer, 1);
    // Palette colours start at code 17, so palette index 1 becomes 18. Codes below 17 belong to
    // the predefined colours of table 2, where black is 1.
    EXPECT_EQ(lines[0].m_Colour, 17 + 1);
    EXPECT_EQ(lines[0].m_LineType, 1);
    EXPECT_EQ(lines[0].m_Width, 2); // width 1
    EXPECT_EQ(lines[1].m_Layer, 3); // layer 5, the third written
    const auto dashed = std::find_if(lines.begin(), lines.end(),
                                     [](const SxfLineRecord& l) { return l.m_EndX == 5; });
    ASSERT_NE(dashed, lines.end());
    EXPECT_EQ(dashed->m_LineType, 2);
    // The hatch goes as its pattern lines; its invisible boundary is left out (it would come
    // back as a visible outline).
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                             [](const SxfLineRecord& l) { return l.m_Colour == 1; }));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const SxfLineRecord& l) {
        return std::abs((l.m_EndX - l.m_StartX) - (l.m_EndY - l.m_StartY)) < 1e-6 &&
               l.m_EndX != l.m_StartX;
    }));
}

TEST(SxfWrite, AnEmptyDrawingWritesTablesAndAnEmptySheet) {
    Drawing d;
    RecordedJob job(d.m_Db, d.m_Settings);
    ASSERT_TRUE(job.m_Job.SaveSxfFile("empty.sfc"));
    // Progress is counted over elements, so with none there is no event, not even a final 100.
    EXPECT_TRUE(d.m_Host.m_Percents.empty());
    const SxfDocument& w = job.Written();
    // Only the named layer 0 ("BaseLayer" by default).
    ASSERT_EQ(w.m_Tables[1].size(), 1u);
    EXPECT_EQ(std::get<SxfLayerRecord>(w.m_Tables[1][0]).m_Name, d.m_Settings.m_Layers[0].m_Name);
    std::vector<std::string> fonts;
    for (const auto& r : w.m_Tables[7]) {
        fonts.push_back(std::get<SxfFontRecord>(r).m_Name);
    }
    // With no text to take a font from, the font table still gets these two rows. As soon as a
    // text exists, only the fonts in use are listed.
    EXPECT_EQ(fonts, (std::vector<std::string>{J(u"ＭＳ ゴシック"), J(u"ＭＳ 明朝")}));
    // An empty drawing still has its one sheet, with no features and a size of 0 by 0.
    ASSERT_EQ(w.m_Assemblies[0].size(), 1u);
    EXPECT_TRUE(w.m_Assemblies[0][0].m_Features.empty());
    const auto& sheet = std::get<SxfSheetRecord>(w.m_Assemblies[0][0].m_Record);
    EXPECT_EQ(sheet.m_Name, "sheet");
    EXPECT_EQ((std::array<int, 4>{sheet.m_Type, sheet.m_Orientation, sheet.m_X, sheet.m_Y}),
              (std::array<int, 4>{9, 1, 0, 0}));
    EXPECT_EQ(job.m_Library->m_Calls.back(), "close");
}

TEST(SxfWrite, TheSheetSpansTheDrawingWithMargins) {
    Drawing d;
    // On a hidden layer: not written, but it sizes the sheet.
    d.m_Settings.m_Layers[4].m_Visible = 0;
    d.m_Settings.m_CurrentLayer = 4;
    d.Add<CLineElement>(0, 0, 100, 50);
    // A part definition has no extent of its own.
    const double bx[] = {0}, by[] = {0};
    // If the children of the definition counted, the sheet would grow past 5000 instead of staying
    // near 100.
    auto def = std::make_unique<CPartDefElement>("P", 1, bx, by);
    def->AddChild(std::make_unique<CLineElement>(0, 0, 5000, 5000));
    d.m_Db.AddElement(std::move(def));
    RecordedJob job(d.m_Db, d.m_Settings);
    ASSERT_TRUE(job.m_Job.SaveSxfFile("s.sfc"));
    const auto& sheet = std::get<SxfSheetRecord>(job.Written().m_Assemblies[0].at(0).m_Record);
    // x from -5 to 100 + 0.05 * 105, y from -2.5 to 50 + 0.05 * 52.5, each end rounded.
    EXPECT_EQ(sheet.m_X, 105);
    EXPECT_EQ(sheet.m_Y, 53);
    EXPECT_TRUE(job.Written().m_Assemblies[0][0].m_Features.empty());
}

TEST(SxfWrite, TextsAreCutAtACharacterBoundaryAndSizedByAllCharacters) {
    Drawing d;
    TextStyle style;
    style.m_Height = 6.0f;
    style.m_Width = 4.0f;
    style.m_Pitch = 1.0f;
    // The single-byte "a" shifts every two-byte character by one, so lead bytes fall on bytes 2, 4
    // and so on up to 256. Without it a cut at 256 bytes would land between characters and prove
    // nothing.
    std::string longText = "a";
    for (int i = 0; i < 150; ++i) {
        longText += "\x82\xa0"; // あ
    }
    d.Add<CTextElement>(0, 0, &style, longText); // 301 bytes, 151 characters
    d.Add<CTextElement>(0, 0, &style, "");
    style.m_Direction = 1;
    style.m_Position = 0;
    d.Add<CTextElement>(0, 0, &style, "ab");
    RecordedJob job(d.m_Db, d.m_Settings);
    ASSERT_TRUE(job.m_Job.SaveSxfFile("t.sfc"));
    const auto texts = Records<SxfTextRecord>(job.Written().m_Assemblies[0].at(0));
    ASSERT_EQ(texts.size(), 3u);
    // Byte 256 would be the lead byte of a character: the cut keeps 255 bytes.
    EXPECT_EQ(texts[0].m_Text.m_Text, longText.substr(0, 255));
    // The width is that of the full text although the text itself was cut: 150 gaps of 1 plus 301
    // bytes of half a character width, 2 each, make 752.
    EXPECT_DOUBLE_EQ(texts[0].m_Text.m_Width, 150 * 1.0 + 301 * 4.0 * 0.5);
    EXPECT_DOUBLE_EQ(texts[0].m_Text.m_Height, 6.0);
    EXPECT_EQ(texts[0].m_Text.m_Direction, 1);
    // An empty text has no size along its line, never a negative one.
    EXPECT_EQ(texts[1].m_Text.m_Text, "");
    // The gap count is characters minus one, so an empty text would give -1 times the pitch. The
    // result is held at 0.
    EXPECT_DOUBLE_EQ(texts[1].m_Text.m_Width, 0.0);
    // Vertical: height from the characters, width as styled.
    EXPECT_DOUBLE_EQ(texts[2].m_Text.m_Height, 1 * 1.0 + 2 * 6.0 * 0.5);
    EXPECT_DOUBLE_EQ(texts[2].m_Text.m_Width, 4.0);
    EXPECT_EQ(texts[2].m_Text.m_Direction, 2);
    EXPECT_EQ(texts[2].m_Text.m_BasePoint, 7);
}

TEST(SxfWrite, BasePointsByPositionAndDirection) {
    Drawing d;
    TextStyle style;
    for (int direction = 0; direction <= 1; ++direction) {
        // Position 9 lies one past the nine valid ones on purpose, to pin down what an
        // out-of-range value gives.
        for (int position = 0; position <= 9; ++position) {
            style.m_Direction = static_cast<std::uint8_t>(direction);
            style.m_Position = static_cast<std::uint8_t>(position);
            d.Add<CTextElement>(0, 0, &style, "x");
        }
    }
    RecordedJob job(d.m_Db, d.m_Settings);
    ASSERT_TRUE(job.m_Job.SaveSxfFile("t.sfc"));
    std::vector<int> basePoints;
    for (const auto& t : Records<SxfTextRecord>(job.Written().m_Assemblies[0].at(0))) {
        basePoints.push_back(t.m_Text.m_BasePoint);
    }
    // Horizontal text maps position p to p + 1. Vertical text reads the same three by three grid
    // turned: 7 - 3 * (p % 3) + p / 3, so position 3 gives 8 and position 5 gives 2. The
    // out-of-range 9 gives 1 in both directions.
    EXPECT_EQ(basePoints, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 1, //
                                            7, 4, 1, 8, 5, 2, 9, 6, 3, 1}));
}

TEST(SxfWrite, PartPlacementsKeepAngleScalesAndMirror) {
    Drawing d;
    FillDrawing(d.m_Db, d.m_Settings);
    RecordedJob job(d.m_Db, d.m_Settings);
    ASSERT_TRUE(job.m_Job.SaveSxfFile("parts.sfc"));
    const SxfDocument& w = job.Written();
    // Two placements share one symbol, which is written once. The definition was created as "Door"
    // but is written as "DOOR", the name the placements carry; a locate record finds its symbol by
    // that name.
    ASSERT_EQ(w.m_Assemblies[1].size(), 1u);
    EXPECT_EQ(std::get<SxfSymbolRecord>(w.m_Assemblies[1][0].m_Record).m_Name, "DOOR");
    EXPECT_EQ(std::get<SxfSymbolRecord>(w.m_Assemblies[1][0].m_Record).m_Kind, 4);
    const auto placed = Records<SxfSymbolLocateRecord>(w.m_Assemblies[0].at(0));
    ASSERT_EQ(placed.size(), 2u);
    // The record holds degrees, while the element's transform was made from radians: Pi / 2 is
    // written as 90.
    EXPECT_NEAR(placed[0].m_Angle, 90.0, 1e-9);
    EXPECT_NEAR(placed[0].m_ScaleY, 1.0, 1e-9);
    // The mirrored placement rebuilt from what was written is the one drawn.
    const SxfSymbolLocateRecord& m = placed[1];
    EXPECT_EQ(m.m_Name, "DOOR");
    EXPECT_EQ(m.m_X, 800);
    // The mirror is carried by the sign of the y scale, so a reader needs no separate flag.
    EXPECT_LT(m.m_ScaleY, 0.0);
    ElementTransform rebuilt, original;
    GeomMakeTransform({0, 0}, m.m_Angle * Pi / 180, m.m_ScaleX, m.m_ScaleY, 0, {m.m_X, m.m_Y},
                      &rebuilt);
    GeomMakeTransform({0, 0}, Pi / 6, 2, 3, 1, {800, 700}, &original);
    // The whole matrices are compared because a mirrored transform can be split into angle and
    // scales in more than one way. Rebuilding with mirror flag 0 shows that the negative scale
    // alone restores it.
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(rebuilt.m[i], original.m[i], 1e-9) << i;
    }
}

TEST(SxfWrite, PaintBoundariesBecomeCompositeCurvesAndFills) {
    Drawing d;
    // With every other entry black, entry 4 is the only one near the paint's (10, 190, 10). The
    // fill must pick the nearest palette colour, as none matches exactly, which gives code 17 + 4
    // = 21.
    d.m_Settings.m_Palette.fill(gdi::Rgb(0, 0, 0));
    d.m_Settings.m_Palette[4] = gdi::Rgb(0, 200, 0);
    d.m_Settings.m_Layers[3].m_Visible = 0;
    const GeomPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    d.m_Settings.m_CurrentLayer = 3; // hidden: the curve is written, the fill is not
    d.Add<CPaintElement>(square, gdi::Rgb(250, 0, 0));
    d.m_Settings.m_CurrentLayer = 1;
    d.m_Settings.m_LineWidth = 2;
    d.Add<CPaintElement>(square, gdi::Rgb(10, 190, 10));
    RecordedJob job(d.m_Db, d.m_Settings);
    ASSERT_TRUE(job.m_Job.SaveSxfFile("paint.sfc"));
    const SxfDocument& w = job.Written();
    ASSERT_EQ(w.m_Assemblies[2].size(), 2u);
    const auto& curve = std::get<SxfCompositeCurveRecord>(w.m_Assemblies[2][1].m_Record);
    // Width codes are one above the control's width index, so line width 2 becomes 3.
    EXPECT_EQ(curve.m_Width, 3);
    EXPECT_EQ(curve.m_Flag, 0);
    // The four boundary lines chain into one closed polyline.
    const auto polylines = Records<SxfPolylineRecord>(w.m_Assemblies[2][1]);
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(w.m_Assemblies[2][1].m_Features.size(), 1u);
    const SxfPolylineRecord& p = polylines[0];
    // Four corners give five points, because a closed polyline repeats its first point at the end.
    ASSERT_EQ(p.m_X.size(), 5u);
    EXPECT_EQ(p.m_X.front(), p.m_X.back());
    EXPECT_EQ(p.m_Y.front(), p.m_Y.back());
    EXPECT_EQ(p.m_Colour, 1); // invisible boundary
    const auto fills = Records<SxfFillColourRecord>(w.m_Assemblies[0].at(0));
    ASSERT_EQ(fills.size(), 1u);
    // The curve of the paint on the hidden layer is written too and takes number 1, so the visible
    // fill refers to 2. Leaving hidden curves out would renumber the rest.
    EXPECT_EQ(fills[0].m_OuterCurve, 2);
    EXPECT_EQ(fills[0].m_Colour, 17 + 4);
    EXPECT_TRUE(fills[0].m_InnerCurves.empty());
}

// Hidden elements (a formula text hidden from the plan, a hidden line, dimension, paint, part
// placement, and a hidden member of a part) are not handed out; SXF has no hidden state, and
// with a palette colour they would come back visible.
TEST(SxfWrite, HiddenElementsAreLeftOut) {
    Drawing d;
    const auto hide = [](CDrawElement* e) {
        // Hiding is one bit inside the colour byte. It is added with an OR so that the colour
        // itself stays as it was.
        e->SetColor(static_cast<std::uint8_t>(e->GetColor() | ElementHiddenBit));
    };
    d.Add<CLineElement>(0, 0, 10, 0);
    hide(d.Add<CLineElement>(0, 5, 10, 5));
    TextStyle style;
    d.Add<CTextElement>(0, 10, &style, "A");
    hide(d.Add<CTextElement>(0, 20, &style, "1.00+2.50"));
    const double dimBase[] = {0, 0, 100, 0, 0, 0, 0, 0};
    const double dx[] = {50}, dy[] = {-5};
    hide(d.Add<CDimensionElement>(0, dimBase, 1, dx, dy, 0, nullptr, nullptr, "100", 1, 0));
    const GeomPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    hide(d.Add<CPaintElement>(square, gdi::Rgb(250, 0, 0)));
    const double bx[] = {0}, by[] = {0};
    auto def = std::make_unique<CPartDefElement>("MARK", 1, bx, by);
    CPartDefElement* mark = def.get();
    def->AddChild(std::make_unique<CLineElement>(0, 0, 5, 0));
    auto hiddenMember = std::make_unique<CCircleElement>(0, 0, 5);
    // The member is hidden before it moves into the definition, while the test still holds a
    // pointer to it.
    hide(hiddenMember.get());
    def->AddChild(std::move(hiddenMember));
    d.m_Db.AddElement(std::move(def));
    ElementTransform placement;
    GeomMakeTransform({0, 0}, 0, 1, 1, 0, {50, 50}, &placement);
    hide(d.Add<CPartElement>(mark, "MARK", 50, 50, placement));

    RecordedJob job(d.m_Db, d.m_Settings);
    ASSERT_TRUE(job.m_Job.SaveSxfFile("hidden.sfc"));
    const SxfDocument& w = job.Written();
    // A paint hidden by its own bit writes no curve at all, unlike a visible paint on a hidden
    // layer, whose curve is still written.
    EXPECT_TRUE(w.m_Assemblies[2].empty()) << "no boundary of the hidden paint";
    // Hiding the only placement does not drop the definition: its symbol is still written, without
    // the hidden circle.
    ASSERT_EQ(w.m_Assemblies[1].size(), 1u);
    std::vector<std::string> symbol, sheet;
    for (const auto& [name, f] : w.m_Assemblies[1][0].m_Features) {
        symbol.push_back(name);
    }
    for (const auto& [name, f] : w.m_Assemblies[0].at(0).m_Features) {
        sheet.push_back(name);
    }
    EXPECT_EQ(symbol, std::vector<std::string>{"LINE"});
    EXPECT_EQ(sheet, (std::vector<std::string>{"LINE", "TEXT"}));
    const auto texts = Records<SxfTextRecord>(w.m_Assemblies[0].at(0));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].m_Text.m_Text, "A");
}

TEST(SxfWrite, LineTypesWithFiguresAreWrittenAsTheirPieces) {
    Drawing d;
    LineTypeDef& def = d.m_Settings.m_LineTypes[6];
    def.m_Name = "fence";
    const std::int16_t pitches[] = {10, -10};
    def.SetPitches(pitches, 2);
    LineTypeFigure circle;
    circle.m_FigureKind = 3;
    circle.m_Params = {0, 0, 20, 0, 0};
    def.AddFigure(1, circle);
    def.m_FigureColor = 9;
    d.m_Settings.m_LineType = 6;
    d.m_Settings.m_LineColor = 2;
    d.Add<CLineElement>(0, 0, 100, 0);
    // The switch is read from the settings at saving time and is not stored in the element, so the
    // same line can be saved both ways in this test.
    d.m_Settings.m_ExportLineDecomp = 1;
    RecordedJob job(d.m_Db, d.m_Settings);
    ASSERT_TRUE(job.m_Job.SaveSxfFile("fig.sfc"));
    const auto& sheet = job.Written().m_Assemblies[0].at(0);
    const auto lines = Records<SxfLineRecord>(sheet);
    const auto circles = Records<SxfCircleRecord>(sheet);
    ASSERT_GT(lines.size(), 1u);
    ASSERT_FALSE(circles.empty());
    for (const auto& l : lines) {
        // The cut pieces keep the line's colour, 2 as code 19, while the figures take the line
        // type's figure colour, 9 as code 26. All are of the continuous type, because the gaps
        // already exist between the pieces and a dashed type would break them up again.
        EXPECT_EQ(l.m_Colour, 17 + 2);
        EXPECT_EQ(l.m_LineType, 1);
    }
    for (const auto& c : circles) {
        EXPECT_EQ(c.m_Colour, 17 + 9);
        EXPECT_EQ(c.m_LineType, 1);
    }

    // Without the switch the line stays one line of its own type.
    d.m_Settings.m_ExportLineDecomp = 0;
    RecordedJob whole(d.m_Db, d.m_Settings);
    ASSERT_TRUE(whole.m_Job.SaveSxfFile("fig.sfc"));
    const auto& sheet2 = whole.Written().m_Assemblies[0].at(0);
    ASSERT_EQ(sheet2.m_Features.size(), 1u);
    EXPECT_EQ(sheet2.m_Features[0].first, "LINE");
}

TEST(SxfWrite, ProgressFiresOnChangeAndACancelEndsWithoutTheClose) {
    Drawing d;
    d.Add<CLineElement>(0, 0, 1, 1);
    {
        RecordedJob job(d.m_Db, d.m_Settings);
        ASSERT_TRUE(job.m_Job.SaveSxfFile("p.sfc"));
        // An event fires only when the whole percentage changes. A single element goes straight to
        // 100, with no 0 before it.
        EXPECT_EQ(d.m_Host.m_Percents, (std::vector<std::int16_t>{100}));
    }
    for (int i = 0; i < 299; ++i) {
        d.Add<CLineElement>(0, 0, 1, 1);
    }
    // The host belongs to the drawing and not to the job, so its list carries over from one save
    // to the next and has to be cleared.
    d.m_Host.m_Percents.clear();
    {
        RecordedJob job(d.m_Db, d.m_Settings);
        ASSERT_TRUE(job.m_Job.SaveSxfFile("p.sfc"));
        // 300 elements: each percentage from 0 to 100 once.
        ASSERT_EQ(d.m_Host.m_Percents.size(), 101u);
        EXPECT_EQ(d.m_Host.m_Percents.front(), 0);
        EXPECT_EQ(d.m_Host.m_Percents.back(), 100);
    }
    d.m_Host.m_Percents.clear();
    d.m_Host.m_CancelFrom = 50;
    RecordedJob job(d.m_Db, d.m_Settings);
    EXPECT_FALSE(job.m_Job.SaveSxfFile("p.sfc"));
    EXPECT_EQ(d.m_Host.m_Percents.back(), 50);
    // The document is made and stored by the close, so skipping it is what keeps a cancelled save
    // from producing a file.
    EXPECT_NE(job.m_Library->m_Calls.back(), "close");

    // A refused open writes nothing and fails; a job without a library does not call one.
    RecordedJob refused(d.m_Db, d.m_Settings);
    refused.m_Library->m_OpenResult = -1;
    EXPECT_FALSE(refused.m_Job.SaveSxfFile("p.sfc"));
    // After a refused open nothing else is called, not even the close, since there is no open
    // document to end.
    EXPECT_EQ(refused.m_Library->m_Calls, (std::vector<std::string>{"open 1"}));
    EXPECT_FALSE(CSxfLibrary(d.m_Db, d.m_Settings, nullptr).SaveSxfFile("p.sfc"));
}

// ---- SaveSXFFile and the two file kinds ----

class SxfSaveFile : public ::testing::Test {
protected:
    void SetUp() override {
        memberstest::EnsureApplication();
        // FillDrawing sets the values in the control's settings, but new elements read them
        // through the scope. The scope must therefore be open on those same settings while the
        // drawing is built; it ends with SetUp.
        DrawSettingsScope scope(&Internals(m_Control).Settings());
        FillDrawing(Internals(m_Control).Database(), Internals(m_Control).Settings());
    }
    QString Q(const fs::path& path) const { return QString::fromStdString(path.string()); }

    CVelmoraCtrl m_Control;
    TempFolder m_Folder;
};

TEST_F(SxfSaveFile, BothKindsReadBackWithTheWrittenFeatures) {
    SxfDocument handed;
    {
        // The same database and settings are first written into the fake. What the job handed over
        // there is the reference for every real file below.
        DrawSettingsScope scope(&Internals(m_Control).Settings());
        RecordedJob job(Internals(m_Control).Database(), Internals(m_Control).Settings());
        ASSERT_TRUE(job.m_Job.SaveSxfFile("x.sfc"));
        handed = job.Written();
    }
    // Every kind of element of the drawing is there.
    const std::string all = [&] {
        std::string s;
        for (const std::string& line : Describe(handed)) {
            s += line + "\n";
        }
        return s;
    }();
    const std::string kinds[] = {"CIRCLE",    "ELLIPSE_ARC", "POLYLINE",
                                 "TEXT",      "SFIG_LOCATE", "FILL_AREA_STYLE_COLOUR",
                                 J(u"部屋 A")};
    for (const std::string& name : kinds) {
        EXPECT_NE(all.find(name), std::string::npos) << name;
    }
    // A long path as well.
    fs::path deep = m_Folder.m_Path;
    for (int i = 0; i < 3; ++i) {
        // Three folder names of 100 characters bring the path above 300 in all, while each single
        // name stays below the usual limit of 255.
        deep /= std::string(100, static_cast<char>('a' + i));
    }
    fs::create_directories(deep);
    for (const fs::path& file : {m_Folder.m_Path / "plan.sfc", m_Folder.m_Path / "PLAN.P21",
                                 m_Folder.m_Path / "plan.sxf", deep / "long.SFC"}) {
        SCOPED_TRACE(file.filename().string());
        ASSERT_EQ(m_Control.SaveSXFFile(Q(file)), automation::True);
        SxfDocument back;
        ASSERT_TRUE(ReadBack(file.string(), back));
        // The kind follows from the file name. The names above mix upper and lower case and
        // include .sxf, so both the writer and the reader have to choose the same kind for each.
        const bool step = !SxfIsFeatureCommentName(file.string());
        const std::vector<std::string> got = Describe(back, !step);
        const std::vector<std::string> expected = Describe(handed, !step);
        // This is an EXPECT, and the loop stops at the shorter list, so a wrong count does not end
        // the test and the first differing lines are still shown without reading past the end.
        EXPECT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < std::min(got.size(), expected.size()); ++i) {
            EXPECT_EQ(got[i], expected[i]) << i;
        }
    }
    const std::string head = ReadAll(m_Folder.m_Path / "plan.sfc");
    EXPECT_NE(head.find("/*SXF"), std::string::npos);
    EXPECT_NE(ReadAll(m_Folder.m_Path / "PLAN.P21").find("AP202"), std::string::npos);
}

TEST_F(SxfSaveFile, FailuresLeaveTheEarlierFileAsItWas) {
    const fs::path file = m_Folder.m_Path / "keep.sfc";
    ASSERT_EQ(m_Control.SaveSXFFile(Q(file)), automation::True);
    const std::string before = ReadAll(file);
    // The drawing is changed so that a save which went through would give other bytes. Otherwise
    // an overwritten file could look the same as an untouched one.
    Internals(m_Control).Database().AddElement(std::make_unique<CLineElement>(5, 5, 6, 6));

    // Cancelled from the progress event.
    controltest::EventLog log(m_Control);
    log.m_CancelStatus = 1;
    EXPECT_EQ(m_Control.SaveSXFFile(Q(file)), automation::False);
    // Shows that the failure came by way of an event and not from some earlier error.
    EXPECT_FALSE(log.m_Events.empty());
    EXPECT_EQ(ReadAll(file), before);
    // The cancel is switched off so that the failures below have their own causes.
    log.m_CancelStatus = 0;

    // The file cannot be written: the process may not make a file as large as this one.
    {
        struct rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        // Going over the size limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored the write fails with an error instead, and that is the case to test.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // Only the soft limit is lowered, so it can be raised again without special rights. Half
        // the size of the earlier file is sure to be too small for the new one, which has one more
        // line.
        small.rlim_cur = before.size() / 2;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const automation::Bool result = m_Control.SaveSXFFile(Q(file));
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        // The result is checked only after the limit and the handler are restored, because the
        // limit applies to every file of the process, including test output sent to a file.
        EXPECT_EQ(result, automation::False);
    }
    EXPECT_EQ(ReadAll(file), before);

    // A folder that is not there, and a name too short to have an extension.
    EXPECT_EQ(m_Control.SaveSXFFile(Q(m_Folder.m_Path / "none" / "x.sfc")), automation::False);
    EXPECT_FALSE(fs::exists(m_Folder.m_Path / "none"));
    EXPECT_EQ(m_Control.SaveSXFFile(QStringLiteral(".sfc")), automation::False);
    // The one entry is keep.sfc: the failed saves leave no temporary or half-written file next to
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_Folder.m_Path), fs::directory_iterator()), 1);
}
