// Tests of our SXF library: both kinds of real file read through the entry points agree with
// each other and with a table taken from them, our own files read back as written, and the
// entry points refuse what is out of place without writing anything.
#include "formats/SxfDocument.h"

#include "SxfRecordingLibrary.h"

#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Owns a directory for the life of one test. Tests declare it before the libraries that write into
// it, so those are destroyed first and the directory goes last with what is in it.
class TempFolder {
public:
    TempFolder() {
        // The counter keeps folders of one process apart and the process id keeps parallel runs
        // apart: in process 4711 the first folder is vt_sxf_4711_0, the second vt_sxf_4711_1.
        static int counter = 0;
        m_Path = fs::temp_directory_path() /
                 ("vt_sxf_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(m_Path);
    }
    ~TempFolder() {
        // The error_code overload reports a failed removal instead of throwing; an exception
        // leaving this destructor would end the test program.
        std::error_code ignored;
        fs::remove_all(m_Path, ignored);
    }
    // Composes the path without creating anything, so it also serves for files that are meant to
    // be missing.
    std::string File(const std::string& name) const { return (m_Path / name).string(); }
    const fs::path& Path() const { return m_Path; }

private:
    fs::path m_Path;
};

// Reads in binary so that line ends come back byte for byte. A file that cannot be opened gives an
// empty string, so callers that expect content fail in their own comparison.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads a whole file through the entry points in the order the control uses, into a document.
// False when the open or the close fails.
bool ReadThrough(ISxfLibrary& lib, const std::string& path, SxfDocument& out) {
    // Cleared before the open, so a refused file leaves an empty document and not the content of
    // an earlier read.
    out = SxfDocument{};
    SxfFileInfo info;
    // The second argument is 0 for a read and 1 for a write, and a negative result means refused.
    if (lib.Open(path, 0, 0.0001, 0.001, 0.0, 2, 1, &info) < 0) {
        return false;
    }
    // The table number is used directly as the index, so slot 0 of m_Tables stays unfilled;
    // assemblies further down are stored at their kind less one.
    for (int kind = 1; kind <= 7; ++kind) {
        int end = 0;
        // The guard turns a library that does not signal the end into a failed check below instead
        // of a hang.
        for (int guard = 0; end == 0 && guard < 100000; ++guard) {
            SxfTableRecord record;
            // The result and the end flag are looked at separately, because one call may deliver
            // the last record and set the end together. A result of 0 or less stores nothing but
            // does not stop the loop.
            if (lib.ReadTable(kind, record, end) > 0) {
                out.m_Tables[kind].push_back(record);
            }
        }
        // An EXPECT, since the ASSERT macros return without a value and cannot stand in a function
        // that returns bool.
        EXPECT_NE(end, 0);
    }
    // From 3 down to 1: composite curves, then symbols, then sheets. The writer insists on the
    // same order, so what is referred to comes before what refers to it.
    for (int kind = 3; kind >= 1; --kind) {
        int end = 0;
        while (end == 0) {
            std::unique_ptr<SxfAssembly> assembly;
            // A negative result leaves the loop before the pointer is dereferenced; a kind without
            // assemblies ends this way.
            if (lib.ReadAssemblyName(kind, assembly, end) < 0) {
                break;
            }
            // The record is copied out before the library takes its assembly back, since the
            // features are read after that and are added to the copy.
            SxfDocument::Assembly a{*assembly, {}};
            lib.DeleteAssembly(kind, assembly);
            int featureEnd = 0;
            // The loop stops when the library sets the flag, so an implementation has to set it on
            // a failed read too. The refusal tests check this for a read with nothing open.
            while (featureEnd == 0) {
                std::string name;
                std::unique_ptr<SxfFeature> feature;
                // As with tables, the last feature may arrive together with the end flag, so it is
                // stored before the flag is tested again.
                if (lib.ReadNextFeature(name, feature, featureEnd) > 0) {
                    a.m_Features.emplace_back(name, *feature);
                    lib.DeleteFeature(name, feature);
                }
            }
            out.m_Assemblies[kind - 1].push_back(std::move(a));
        }
    }
    // A document filled completely still counts as failed when the close reports an error.
    return lib.Close() >= 0;
}

// Writes a document through the entry points; the result of the close.
int WriteThrough(ISxfLibrary& lib, const std::string& path, const SxfDocument& d) {
    // Gives -1 when the open is refused, so callers comparing with 0 see that as well as a failed
    // close.
    if (lib.Open(path, 1, 0.0001, 0.001, 0.0, 2, 1, nullptr) < 0) {
        return -1;
    }
    for (int kind = 1; kind <= 7; ++kind) {
        for (const SxfTableRecord& r : d.m_Tables[kind]) {
            // A refused record is reported without stopping the rest, and the round trip then
            // shows up as a size difference too.
            EXPECT_GT(lib.WriteTable(kind, r), 0);
        }
    }
    // Curves, symbols, sheets: the library refuses a curve once a symbol has begun, so counting
    // upwards here would fail.
    for (int kind = 3; kind >= 1; --kind) {
        for (const SxfDocument::Assembly& a : d.m_Assemblies[kind - 1]) {
            EXPECT_GT(lib.WriteAssemblyName(kind, a.m_Record), 0);
            for (const auto& [name, f] : a.m_Features) {
                // The feature goes into the assembly named last, which is why the name has to be
                // written first and the features follow before the next assembly.
                EXPECT_GT(lib.WriteNextFeature(name, f), 0) << name;
            }
        }
    }
    return lib.Close();
}

// Finds the layer of whichever record the variant holds. The requires test is settled per type at
// compile time, so an alternative without m_Layer still compiles and gives -1, which no layer
// lookup matches.
int LayerOf(const SxfFeature& f) {
    return std::visit(
        [](const auto& r) {
            if constexpr (requires { r.m_Layer; }) {
                return r.m_Layer;
            } else {
                return -1;
            }
        },
        f);
}

// "kind name/layer name" -> count, over symbols and sheets.
std::map<std::string, int> CountFeatures(const SxfDocument& d) {
    // Composite curves, at index 2, are left out of the count. Layers of the same name share a
    // key, and so do features whose layer number is out of range, under "-".
    std::map<std::string, int> counts;
    for (int kind = 1; kind <= 2; ++kind) {
        for (const auto& a : d.m_Assemblies[kind - 1]) {
            for (const auto& [name, f] : a.m_Features) {
                const int layer = LayerOf(f);
                std::string layerName = "-";
                // Layer numbers count from 1 while the table's vector counts from 0: layer 1 is
                // entry 0. Testing for 1 or more first keeps -1 and 0 from turning into huge
                // indexes in the unsigned comparison.
                if (layer >= 1 && static_cast<std::size_t>(layer) <= d.m_Tables[1].size()) {
                    layerName = std::get<SxfLayerRecord>(d.m_Tables[1][layer - 1]).m_Name;
                }
                ++counts[name + "/" + layerName];
            }
        }
    }
    return counts;
}

// VT_TESTDATA_DIR in the environment points a build elsewhere at the test data.
const std::string TestData =
    std::string(std::getenv("VT_TESTDATA_DIR") ? std::getenv("VT_TESTDATA_DIR") : VT_TESTDATA_DIR) +
    "/sxf/";

// CP932 bytes of a text, as records hold them.
std::string J(std::u16string_view text) {
    return cp932::FromWide(text);
}

// Counts per feature kind and layer of the real drawing (the same in both of its files).
const std::map<std::string, int> RealCounts = {
#include "SxfRealCounts.inc"
};

TEST(SxfRealFiles, BothKindsReadToTheSameFeaturesPerLayer) {
    const std::string sfc = TestData + "D0LS004Z.SFC";
    const std::string p21 = TestData + "D0LS004Z.P21";
    // Without the drawing the test is reported as skipped, not failed, so a build without the test
    // data still passes.
    if (!fs::exists(sfc) || !fs::exists(p21)) {
        GTEST_SKIP() << "SXF test files not found under " << TestData;
    }
    SxfDocument fromSfc, fromP21;
    // The library made inside the call lives until the whole expression ends, so it outlasts the
    // read and is gone before the next statement.
    ASSERT_TRUE(ReadThrough(*MakeSxfLibrary(sfc), sfc, fromSfc));
    ASSERT_TRUE(ReadThrough(*MakeSxfLibrary(p21), p21, fromP21));

    // Both readings are held against the fixed table and not just against each other, which also
    // catches a mistake the two readers share.
    EXPECT_EQ(CountFeatures(fromSfc), RealCounts);
    EXPECT_EQ(CountFeatures(fromP21), RealCounts);
    // Tables: the same layers, colours, line types, widths (with their codes) and fonts.
    for (int kind = 1; kind <= 7; ++kind) {
        EXPECT_EQ(fromSfc.m_Tables[kind].size(), fromP21.m_Tables[kind].size()) << kind;
    }
    EXPECT_EQ(SxfWidthCodes(fromSfc.m_Tables[6]), (std::vector<int>{1, 3, 5, 8}));
    EXPECT_EQ(SxfWidthCodes(fromP21.m_Tables[6]), (std::vector<int>{1, 3, 5, 8}));
    EXPECT_EQ(std::get<SxfFontRecord>(fromP21.m_Tables[7][0]).m_Name,
              std::get<SxfFontRecord>(fromSfc.m_Tables[7][0]).m_Name);
    // Assemblies: two composite curves, three symbols of the same names and kinds, one sheet.
    for (int kind = 0; kind < 3; ++kind) {
        // Fatal, because the loop and the direct indexes below use positions from one document in
        // the other.
        ASSERT_EQ(fromSfc.m_Assemblies[kind].size(), fromP21.m_Assemblies[kind].size());
    }
    for (std::size_t i = 0; i < fromSfc.m_Assemblies[1].size(); ++i) {
        const auto& a = std::get<SxfSymbolRecord>(fromSfc.m_Assemblies[1][i].m_Record);
        const auto& b = std::get<SxfSymbolRecord>(fromP21.m_Assemblies[1][i].m_Record);
        EXPECT_EQ(a.m_Name, b.m_Name);
        EXPECT_EQ(a.m_Kind, b.m_Kind);
    }
    const auto& sheet = std::get<SxfSheetRecord>(fromP21.m_Assemblies[0][0].m_Record);
    EXPECT_EQ(sheet.m_X, 841);
    EXPECT_EQ(sheet.m_Y, 594);
    // The hatch of the sheet: the same families and boundary in both.
    auto hatch = [](const SxfDocument& d) {
        // Returns the first hatch of the first sheet. A sheet without one gives a default record,
        // which the family count below then rejects.
        for (const auto& [name, f] : d.m_Assemblies[0][0].m_Features) {
            if (const auto* h = std::get_if<SxfHatchingRecord>(&f)) {
                return *h;
            }
        }
        return SxfHatchingRecord{};
    };
    const SxfHatchingRecord h1 = hatch(fromSfc), h2 = hatch(fromP21);
    // The sizes are asserted before the loop indexes both lists up to 2.
    ASSERT_EQ(h1.m_Families.size(), 3u);
    ASSERT_EQ(h2.m_Families.size(), 3u);
    EXPECT_EQ(h1.m_OuterCurve, h2.m_OuterCurve);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(h1.m_Families[i].m_X, h2.m_Families[i].m_X, 1e-6);
        EXPECT_NEAR(h1.m_Families[i].m_Angle, h2.m_Families[i].m_Angle, 1e-6);
        EXPECT_NEAR(h1.m_Families[i].m_Spacing, h2.m_Families[i].m_Spacing, 1e-6);
        EXPECT_EQ(h1.m_Families[i].m_Colour, h2.m_Families[i].m_Colour);
    }
}

TEST(SxfRealFiles, LinesAndTextsAgreeBetweenTheKinds) {
    const std::string sfc = TestData + "D0LS004Z.SFC";
    const std::string p21 = TestData + "D0LS004Z.P21";
    if (!fs::exists(sfc) || !fs::exists(p21)) {
        GTEST_SKIP() << "SXF test files not found under " << TestData;
    }
    SxfDocument a, b;
    ASSERT_TRUE(ReadThrough(*MakeSxfLibrary(sfc), sfc, a));
    ASSERT_TRUE(ReadThrough(*MakeSxfLibrary(p21), p21, b));
    // The first symbol's features come in the same order in both files.
    const auto& fa = a.m_Assemblies[1][1].m_Features;
    const auto& fb = b.m_Assemblies[1][1].m_Features;
    // Equal lengths are needed because the loop runs over one list and indexes the other with the
    // same i.
    ASSERT_EQ(fa.size(), fb.size());
    int lines = 0, texts = 0, placedTexts = 0, dimensions = 0;
    for (std::size_t i = 0; i < fa.size(); ++i) {
        // The names are matched before the records are taken out. std::get throws if the second
        // file holds another record type at this position, while get_if on the first merely skips
        // the block.
        ASSERT_EQ(fa[i].first, fb[i].first) << i;
        if (const auto* l = std::get_if<SxfLineRecord>(&fa[i].second)) {
            const auto& m = std::get<SxfLineRecord>(fb[i].second);
            EXPECT_NEAR(l->m_StartX, m.m_StartX, 1e-6);
            EXPECT_NEAR(l->m_EndY, m.m_EndY, 1e-6);
            EXPECT_EQ(l->m_Colour, m.m_Colour);
            EXPECT_EQ(l->m_LineType, m.m_LineType);
            EXPECT_EQ(l->m_Width, m.m_Width);
            ++lines;
        }
        if (const auto* t = std::get_if<SxfTextRecord>(&fa[i].second)) {
            const auto& u = std::get<SxfTextRecord>(fb[i].second);
            EXPECT_EQ(t->m_Text.m_Text, u.m_Text.m_Text);
            EXPECT_EQ(t->m_Colour, u.m_Colour);
            EXPECT_EQ(t->m_Font, u.m_Font);
            EXPECT_EQ(t->m_Text.m_BasePoint, u.m_Text.m_BasePoint);
            EXPECT_NEAR(t->m_Text.m_Width, u.m_Text.m_Width, 1e-6);
            EXPECT_NEAR(t->m_Text.m_Height, u.m_Text.m_Height, 1e-6);
            // The writer of this drawing put the Part 21 points of bottom-row texts half a
            // height above their base points; the other rows agree.
            if (t->m_Text.m_BasePoint > 3) {
                EXPECT_NEAR(t->m_Text.m_X, u.m_Text.m_X, 1e-6);
                EXPECT_NEAR(t->m_Text.m_Y, u.m_Text.m_Y, 1e-6);
                ++placedTexts;
            }
            ++texts;
        }
        if (const auto* d = std::get_if<SxfLinearDimRecord>(&fa[i].second)) {
            const auto& e = std::get<SxfLinearDimRecord>(fb[i].second);
            EXPECT_NEAR(d->m_X1, e.m_X1, 1e-6);
            EXPECT_NEAR(d->m_Y2, e.m_Y2, 1e-6);
            EXPECT_EQ(d->m_Projection1.m_Flag, e.m_Projection1.m_Flag);
            // The points of the second projection line are compared when its flag is 1; otherwise
            // they carry no meaning that the two files would have to share.
            if (d->m_Projection2.m_Flag == 1) {
                EXPECT_NEAR(d->m_Projection2.m_Y0, e.m_Projection2.m_Y0, 1e-6);
                EXPECT_NEAR(d->m_Projection2.m_X2, e.m_Projection2.m_X2, 1e-6);
            }
            // Walks both arrowheads with one body. The list's element type is deduced from the
            // first pair, which is why that one is spelled std::pair and the second can be plain
            // braces.
            for (auto [a1, a2] :
                 {std::pair{&d->m_Arrow1, &e.m_Arrow1}, {&d->m_Arrow2, &e.m_Arrow2}}) {
                EXPECT_EQ(a1->m_Code, a2->m_Code);
                EXPECT_EQ(a1->m_Code2, a2->m_Code2);
                EXPECT_NEAR(a1->m_X, a2->m_X, 1e-6);
                EXPECT_NEAR(a1->m_Scale, a2->m_Scale, 1e-9);
            }
            EXPECT_EQ(d->m_Text.m_Text.m_Text, e.m_Text.m_Text.m_Text);
            EXPECT_NEAR(d->m_Text.m_Text.m_X, e.m_Text.m_Text.m_X, 1e-6);
            EXPECT_NEAR(d->m_Text.m_Text.m_Angle, e.m_Text.m_Text.m_Angle, 1e-6);
            ++dimensions;
        }
        // Inside this block a and b are the two arcs and hide the documents of the same names.
        if (const auto* a = std::get_if<SxfArcRecord>(&fa[i].second)) {
            const auto& b = std::get<SxfArcRecord>(fb[i].second);
            EXPECT_EQ(a->m_Direction, b.m_Direction);
            EXPECT_NEAR(a->m_StartAngle, b.m_StartAngle, 1e-6);
            EXPECT_NEAR(a->m_EndAngle, b.m_EndAngle, 1e-6);
        }
    }
    // Lower bounds on the number of compared records. Without them a reader that returned none of
    // a kind in both files would pass, as the blocks above would not run.
    EXPECT_GT(lines, 100);
    EXPECT_GT(texts, 50);
    EXPECT_GT(placedTexts, 50);
    EXPECT_GT(dimensions, 50);
}

// A small Part 21 file written by hand with the drafting entities SXF translators write: a
// linear dimension, a leader with a circle (a balloon), a point marker inside a drawing group, a
// hatch over a hidden composite curve, a placement of the group and a hidden layer.
TEST(SxfStepEntities, CalloutsFillsAndSubfiguresBecomeTheirRecords) {
    // This input belongs to the source tree, so a missing file fails the test here, unlike the
    // real drawings, which may be absent.
    const std::string path = std::string(VT_SOURCE_DIR) + "/fuzz/sxf/corpus/p21/callouts.p21";
    SxfDocument d;
    ASSERT_TRUE(ReadThrough(*MakeSxfLibrary(path), path, d));
    // Sizes are asserted ahead of the fixed indexes throughout this test; reading past the end of
    // a vector would be undefined behaviour.
    ASSERT_EQ(d.m_Tables[1].size(), 1u);
    EXPECT_EQ(std::get<SxfLayerRecord>(d.m_Tables[1][0]).m_Visibility, 0);
    EXPECT_EQ(SxfWidthCodes(d.m_Tables[6]), std::vector<int>{3});

    ASSERT_EQ(d.m_Assemblies[2].size(), 1u);
    const auto& curve = std::get<SxfCompositeCurveRecord>(d.m_Assemblies[2][0].m_Record);
    // Flag 0 is how the hidden curve reads. Its colour and width come through all the same.
    EXPECT_EQ(curve.m_Flag, 0);
    EXPECT_EQ(curve.m_Colour, 8);
    EXPECT_EQ(curve.m_Width, 3);
    ASSERT_EQ(d.m_Assemblies[2][0].m_Features.size(), 1u);
    EXPECT_EQ(d.m_Assemblies[2][0].m_Features[0].first, "POLYLINE");

    ASSERT_EQ(d.m_Assemblies[1].size(), 1u);
    const auto& group = std::get<SxfSymbolRecord>(d.m_Assemblies[1][0].m_Record);
    EXPECT_EQ(group.m_Name, "group");
    EXPECT_EQ(group.m_Kind, 3);
    ASSERT_EQ(d.m_Assemblies[1][0].m_Features.size(), 1u);
    const auto& marker = std::get<SxfPointMarkerRecord>(d.m_Assemblies[1][0].m_Features[0].second);
    EXPECT_EQ(marker.m_Code, 4);
    EXPECT_DOUBLE_EQ(marker.m_Rotation, 180.0);
    EXPECT_DOUBLE_EQ(marker.m_Size, 0.5);
    EXPECT_EQ(marker.m_Layer, 1);

    ASSERT_EQ(d.m_Assemblies[0].size(), 1u);
    const auto& sheet = d.m_Assemblies[0][0];
    EXPECT_EQ(std::get<SxfSheetRecord>(sheet.m_Record).m_Type, 1);
    // The four are checked by position: dimension, balloon, hatch, placement. Adding an entity to
    // the input file may shift these indexes.
    ASSERT_EQ(sheet.m_Features.size(), 4u);
    const auto& dim = std::get<SxfLinearDimRecord>(sheet.m_Features[0].second);
    EXPECT_EQ(dim.m_Layer, 1);
    EXPECT_EQ(dim.m_Colour, 8);
    EXPECT_DOUBLE_EQ(dim.m_X2, 100.0);
    // A projection line is a flag and three points. Here the first is present, with heights -10,
    // -8 and 2, and the flag of the second is 0, so the reader must not copy one into the other.
    EXPECT_EQ(dim.m_Projection1.m_Flag, 1);
    EXPECT_DOUBLE_EQ(dim.m_Projection1.m_Y0, -10.0);
    EXPECT_DOUBLE_EQ(dim.m_Projection1.m_Y1, -8.0);
    EXPECT_DOUBLE_EQ(dim.m_Projection1.m_Y2, 2.0);
    EXPECT_EQ(dim.m_Projection2.m_Flag, 0);
    EXPECT_EQ(dim.m_Arrow1.m_Code, 9);
    EXPECT_EQ(dim.m_Arrow1.m_Code2, 1);
    EXPECT_EQ(dim.m_Arrow2.m_Code, 0);
    EXPECT_EQ(dim.m_Text.m_Flag, 1);
    EXPECT_EQ(dim.m_Text.m_Text.m_Text, "100");
    EXPECT_EQ(dim.m_Text.m_Text.m_BasePoint, 8);
    EXPECT_DOUBLE_EQ(dim.m_Text.m_Text.m_Y, 8.0); // the top line is one height above the base
    const auto& balloon = std::get<SxfBalloonRecord>(sheet.m_Features[1].second);
    EXPECT_DOUBLE_EQ(balloon.m_Radius, 4.0);
    EXPECT_DOUBLE_EQ(balloon.m_CentreX, 15.0);
    EXPECT_EQ(balloon.m_X, (std::vector<double>{5, 15}));
    EXPECT_EQ(balloon.m_ArrowCode, 9);
    const auto& hatch = std::get<SxfHatchingRecord>(sheet.m_Features[2].second);
    // Fills name their boundary by number, counted from 1: this is the one composite curve read
    // above, stored at index 0.
    EXPECT_EQ(hatch.m_OuterCurve, 1);
    ASSERT_EQ(hatch.m_Families.size(), 1u);
    EXPECT_NEAR(hatch.m_Families[0].m_Angle, 45.0, 1e-4);
    EXPECT_DOUBLE_EQ(hatch.m_Families[0].m_Spacing, 1.0);
    const auto& place = std::get<SxfSymbolLocateRecord>(sheet.m_Features[3].second);
    EXPECT_EQ(place.m_Name, "group");
    // Layer numbers start at 1, so 0 says the placement itself is on none, although the marker
    // within the group is on layer 1.
    EXPECT_EQ(place.m_Layer, 0);
    EXPECT_DOUBLE_EQ(place.m_ScaleX, 2.0);
    EXPECT_DOUBLE_EQ(place.m_X, 50.0);
}

// ---- Our own files ----

SxfDocument SampleDocument(bool allFeatures) {
    // Builds one document for the round trip. With allFeatures false it keeps to what both file
    // kinds accept; true adds features such as LINEAR_DIMENSION, which the Part 21 writer refuses,
    // so that form is for .sfc paths.
    SxfDocument d;
    // One visible layer with a double-byte name and one hidden one. ExpectSameDocument repeats
    // these values and several below as literals, so a change here has to be made there too.
    d.m_Tables[1] = {SxfLayerRecord{J(u"壁"), 1}, SxfLayerRecord{"NoName-2", 0}};
    d.m_Tables[2] = {SxfPreColourRecord{"black"}};
    // User colours are numbered from 17, after the predefined ones, so the codes 17 and 18 in the
    // features below are these two entries.
    d.m_Tables[3] = {SxfUserColourRecord{255, 0, 0}, SxfUserColourRecord{0, 128, 255}};
    d.m_Tables[4] = {SxfPreLineTypeRecord{"continuous"}, SxfPreLineTypeRecord{"dashed"}};
    // The count has to agree with the list: two segments, 3.0 and 1.5. User line types are
    // numbered from 17 as well, and the second arc uses that code.
    d.m_Tables[5] = {SxfUserLineTypeRecord{"user", 2, {3.0, 1.5}}};
    // The nine standard widths, 0.13 for code 1 up to 2.0 for code 9, are followed by two further
    // ones, so the code comparison after the round trip covers both sorts.
    for (double w : {0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4, 2.0, 10.13, 10.18}) {
        d.m_Tables[6].emplace_back(SxfWidthRecord{w});
    }
    d.m_Tables[7] = {SxfFontRecord{J(u"ＭＳ ゴシック")}, SxfFontRecord{J(u"ＭＳ 明朝")}};

    SxfPolylineRecord boundary;
    boundary.m_X = {0, 10, 10, 0};
    boundary.m_Y = {0, 0, 10, 10};
    // The arc's own four codes are 0; colour 17, line type 1 and width 1 are given in the
    // composite curve that holds it.
    SxfArcRecord arc{{0, 0, 0, 0}, 5, 5, 5, 0, 0, 90};
    // Index 2 holds the composite curves. Being the first, this is curve 1, the number the fill
    // and the hatches below refer to.
    d.m_Assemblies[2].push_back(
        {SxfCompositeCurveRecord{17, 1, 1, 0}, {{"POLYLINE", boundary}, {"ARC", arc}}});

    // The inner braces are layer, colour, line type and width: layer 1, user colour 18, line type
    // 2 and width 3. The four differ, so a mix-up of two codes shows in the comparison.
    SxfLineRecord line{{1, 18, 2, 3}, 0, 0, 100, 50};
    SxfCircleRecord circle{{2, 1, 1, 1}, 3, 4, 5};
    SxfArcRecord arc2{{1, 17, 17, 10}, 1, 2, 3, 1, 30, 300};
    SxfEllipseRecord ellipse{{1, 17, 1, 1}, 1, 2, 30, 10, 45};
    SxfEllipseArcRecord ellipseArc{{1, 17, 1, 1}, 1, 2, 30, 10, 0, 15, 10, 200};
    SxfTextRecord text;
    text.m_Layer = 1;
    text.m_Colour = 18;
    // Fonts are numbered from 1 in table order, so 2 is the second font record.
    text.m_Font = 2;
    // The nine numbers all differ, so a writer or reader that swaps two of the compared fields
    // fails.
    text.m_Text = {J(u"平面図 A-1"), 50, 60, 3.5, 24, 0.5, 30, 0, 8, 1};
    // The placement finds its symbol by name, so this text has to match the symbol record added
    // below. The scales are 2 and 3 so that exchanging them is noticed.
    SxfSymbolLocateRecord place{1, J(u"窓"), 100, 200, 90, 2, 3};
    SxfFillColourRecord fill{1, 18, 1, {}};
    SxfPolylineRecord poly;
    poly.m_Layer = 2;
    poly.m_Colour = 17;
    poly.m_LineType = 2;
    poly.m_Width = 10;
    // ExpectSameFeature compares polyline points for exact equality. These values have exact
    // binary forms, and the two lists must be equally long or the writer refuses the record.
    poly.m_X = {0, 1.5, 3};
    poly.m_Y = {0, -1, 0.25};

    d.m_Assemblies[1].push_back({SxfSymbolRecord{J(u"窓"), 4}, {{"LINE", line}, {"TEXT", text}}});
    // Each name has to fit the type of its record: the writer refuses, for example, a line record
    // under "CIRCLE".
    std::vector<std::pair<std::string, SxfFeature>> sheet = {
        {"LINE", line},       {"CIRCLE", circle},          {"ARC", arc2},
        {"ELLIPSE", ellipse}, {"ELLIPSE_ARC", ellipseArc}, {"POLYLINE", poly},
        {"TEXT", text},       {"SFIG_LOCATE", place},      {"FILL_AREA_STYLE_COLOUR", fill}};
    if (allFeatures) {
        SxfLinearDimRecord dim;
        dim.m_Layer = 1;
        dim.m_X2 = 100;
        // The flag, then the three points (0, -10), (0, -8) and (0, 2).
        dim.m_Projection1 = {1, 0, -10, 0, -8, 0, 2};
        dim.m_Arrow1 = {9, 1, 0, 0, 0.5};
        dim.m_Text = {1, 1, {"100", 50, 2, 3.5, 10, 0, 0, 0, 8, 1}};
        SxfLabelRecord label;
        label.m_X = {0, 5};
        label.m_Y = {0, 5};
        label.m_ArrowCode = 5;
        label.m_Text.m_Text.m_Text = J(u"注記");
        SxfBalloonRecord balloon;
        balloon.m_X = {1, 2, 3};
        balloon.m_Y = {1, 2, 3};
        balloon.m_Radius = 4;
        // The second family differs from the first in colour, 18 against 17, and in angle, 135
        // against 45; those are the two fields compared later.
        SxfHatchingRecord hatching{1, {{17, 1, 1, 0, 0, 2, 45}, {18, 1, 1, 1, 1, 2, 135}}, 1, {}};
        sheet.insert(
            sheet.end(),
            {{"LINEAR_DIMENSION", dim},
             {"ANGULAR_DIMENSION", SxfAngularDimRecord{}},
             {"RADIUS_DIMENSION", SxfRadiusDimRecord{}},
             {"DIAMETER_DIMENSION", SxfDiameterDimRecord{}},
             {"LABEL", label},
             {"BALLOON", balloon},
             {"POINT_MARKER", SxfPointMarkerRecord{1, 17, 5, 5, 2, 0, 2}},
             {"FILL_AREA_STYLE_HATCHING", hatching},
             {"EXTERNALLY_DEFINED_HATCH", SxfExternalHatchRecord{1, "Area_control", 1, {}}},
             {"FILL_AREA_STYLE_TILES",
              SxfTilesRecord{
                  1, "sxf_hatch_style_7_symbol", 17, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, {}}}});
    }
    d.m_Assemblies[0].push_back({SxfSheetRecord{"sheet", 9, 1, 120, 80}, sheet});
    return d;
}

// Compares two records field by field through the feature-comment argument writer's view:
// the same file text means the same record (reals to 1e-9 through rounding).
void ExpectSameFeature(const SxfFeature& a, const SxfFeature& b, const std::string& name) {
    // The same alternative on both sides is what lets std::get below succeed. The ASSERT ends this
    // function alone, so the caller goes on with the next feature.
    ASSERT_EQ(a.index(), b.index()) << name;
    // Dispatches on the type held in a; the if constexpr chain compiles just the fields that type
    // has. A record type without a branch, such as SxfCircleRecord, gets no comparison of its
    // geometry, so a new type needs a branch of its own.
    std::visit(
        [&](const auto& ra) {
            using T = std::decay_t<decltype(ra)>;
            const T& rb = std::get<T>(b);
            if constexpr (std::is_base_of_v<SxfAttributeHead, T>) {
                EXPECT_EQ(ra.m_Layer, rb.m_Layer) << name;
                EXPECT_EQ(ra.m_Colour, rb.m_Colour) << name;
                EXPECT_EQ(ra.m_LineType, rb.m_LineType) << name;
                EXPECT_EQ(ra.m_Width, rb.m_Width) << name;
            }
            if constexpr (std::is_same_v<T, SxfLineRecord>) {
                // Reals may differ by 1e-9, since they went through decimal text. Codes and
                // counts, being integers, are compared exactly.
                EXPECT_NEAR(ra.m_EndX, rb.m_EndX, 1e-9);
                EXPECT_NEAR(ra.m_EndY, rb.m_EndY, 1e-9);
            } else if constexpr (std::is_same_v<T, SxfArcRecord>) {
                EXPECT_EQ(ra.m_Direction, rb.m_Direction);
                EXPECT_NEAR(ra.m_StartAngle, rb.m_StartAngle, 1e-9);
                EXPECT_NEAR(ra.m_EndAngle, rb.m_EndAngle, 1e-9);
                EXPECT_NEAR(ra.m_Radius, rb.m_Radius, 1e-9);
            } else if constexpr (std::is_same_v<T, SxfEllipseArcRecord>) {
                EXPECT_NEAR(ra.m_Rotation, rb.m_Rotation, 1e-9);
                EXPECT_NEAR(ra.m_StartAngle, rb.m_StartAngle, 1e-9);
                EXPECT_NEAR(ra.m_EndAngle, rb.m_EndAngle, 1e-9);
                EXPECT_NEAR(ra.m_RadiusY, rb.m_RadiusY, 1e-9);
            } else if constexpr (std::is_same_v<T, SxfEllipseRecord>) {
                EXPECT_NEAR(ra.m_Rotation, rb.m_Rotation, 1e-9);
                EXPECT_NEAR(ra.m_RadiusX, rb.m_RadiusX, 1e-9);
            } else if constexpr (std::is_same_v<T, SxfPolylineRecord>) {
                EXPECT_EQ(ra.m_X, rb.m_X);
                EXPECT_EQ(ra.m_Y, rb.m_Y);
            } else if constexpr (std::is_same_v<T, SxfTextRecord>) {
                EXPECT_EQ(ra.m_Font, rb.m_Font);
                EXPECT_EQ(ra.m_Text.m_Text, rb.m_Text.m_Text);
                EXPECT_NEAR(ra.m_Text.m_X, rb.m_Text.m_X, 1e-9);
                EXPECT_NEAR(ra.m_Text.m_Y, rb.m_Text.m_Y, 1e-9);
                EXPECT_NEAR(ra.m_Text.m_Width, rb.m_Text.m_Width, 1e-9);
                EXPECT_NEAR(ra.m_Text.m_Height, rb.m_Text.m_Height, 1e-9);
                EXPECT_NEAR(ra.m_Text.m_Angle, rb.m_Text.m_Angle, 1e-9);
                EXPECT_NEAR(ra.m_Text.m_Spacing, rb.m_Text.m_Spacing, 1e-9);
                EXPECT_EQ(ra.m_Text.m_BasePoint, rb.m_Text.m_BasePoint);
                EXPECT_EQ(ra.m_Text.m_Direction, rb.m_Text.m_Direction);
            } else if constexpr (std::is_same_v<T, SxfSymbolLocateRecord>) {
                EXPECT_EQ(ra.m_Name, rb.m_Name);
                EXPECT_NEAR(ra.m_Angle, rb.m_Angle, 1e-9);
                EXPECT_NEAR(ra.m_ScaleY, rb.m_ScaleY, 1e-9);
            } else if constexpr (std::is_same_v<T, SxfFillColourRecord>) {
                EXPECT_EQ(ra.m_OuterCurve, rb.m_OuterCurve);
            } else if constexpr (std::is_same_v<T, SxfLinearDimRecord>) {
                EXPECT_EQ(ra.m_Projection1.m_Y0, rb.m_Projection1.m_Y0);
                EXPECT_EQ(ra.m_Arrow1.m_Code, rb.m_Arrow1.m_Code);
                EXPECT_EQ(ra.m_Text.m_Text.m_Text, rb.m_Text.m_Text.m_Text);
            } else if constexpr (std::is_same_v<T, SxfHatchingRecord>) {
                ASSERT_EQ(ra.m_Families.size(), rb.m_Families.size());
                // Index 1 needs at least two families. Equal sizes alone do not ensure that;
                // SampleDocument does.
                EXPECT_EQ(ra.m_Families[1].m_Colour, rb.m_Families[1].m_Colour);
                EXPECT_EQ(ra.m_Families[1].m_Angle, rb.m_Families[1].m_Angle);
            } else if constexpr (std::is_same_v<T, SxfTilesRecord>) {
                EXPECT_EQ(ra.m_Name, rb.m_Name);
                EXPECT_EQ(ra.m_Rotation, rb.m_Rotation);
            } else if constexpr (std::is_same_v<T, SxfBalloonRecord>) {
                EXPECT_EQ(ra.m_Y, rb.m_Y);
                EXPECT_EQ(ra.m_Radius, rb.m_Radius);
            }
        },
        a);
}

// Takes the written document first and the one read back second. It works for what SampleDocument
// builds and no other, as it compares many fields of b with fixed values and indexes fixed
// positions.
void ExpectSameDocument(const SxfDocument& a, const SxfDocument& b) {
    for (int kind = 1; kind <= 7; ++kind) {
        ASSERT_EQ(a.m_Tables[kind].size(), b.m_Tables[kind].size()) << "table " << kind;
    }
    EXPECT_EQ(std::get<SxfLayerRecord>(b.m_Tables[1][0]).m_Name, J(u"壁"));
    EXPECT_EQ(std::get<SxfLayerRecord>(b.m_Tables[1][1]).m_Visibility, 0);
    EXPECT_EQ(std::get<SxfUserColourRecord>(b.m_Tables[3][1]).m_Blue, 255);
    EXPECT_EQ(std::get<SxfUserLineTypeRecord>(b.m_Tables[5][0]).m_Segments,
              (std::vector<double>{3.0, 1.5}));
    // Compares the widths by the codes derived from the tables, which is what features refer to,
    // and not by their lengths.
    EXPECT_EQ(SxfWidthCodes(b.m_Tables[6]), SxfWidthCodes(a.m_Tables[6]));
    EXPECT_EQ(std::get<SxfFontRecord>(b.m_Tables[7][0]).m_Name, J(u"ＭＳ ゴシック"));
    for (int kind = 0; kind < 3; ++kind) {
        ASSERT_EQ(a.m_Assemblies[kind].size(), b.m_Assemblies[kind].size());
        for (std::size_t i = 0; i < a.m_Assemblies[kind].size(); ++i) {
            const auto& fa = a.m_Assemblies[kind][i].m_Features;
            const auto& fb = b.m_Assemblies[kind][i].m_Features;
            // Prints the kind as the entry points number it, 1 to 3, where the index here runs
            // from 0.
            ASSERT_EQ(fa.size(), fb.size()) << "assembly kind " << kind + 1;
            for (std::size_t j = 0; j < fa.size(); ++j) {
                EXPECT_EQ(fa[j].first, fb[j].first);
                ExpectSameFeature(fa[j].second, fb[j].second, fa[j].first);
            }
        }
    }
    EXPECT_EQ(std::get<SxfSymbolRecord>(b.m_Assemblies[1][0].m_Record).m_Name, J(u"窓"));
    EXPECT_EQ(std::get<SxfCompositeCurveRecord>(b.m_Assemblies[2][0].m_Record).m_Colour, 17);
    const auto& sheet = std::get<SxfSheetRecord>(b.m_Assemblies[0][0].m_Record);
    EXPECT_EQ(sheet.m_Name, "sheet");
    EXPECT_EQ(sheet.m_X, 120);
    EXPECT_EQ(sheet.m_Y, 80);
}

// The file name picks the library by its ending; the flag is passed on to SampleDocument.
struct RoundTripCase {
    const char* m_Name;
    bool m_AllFeatures;
};

class SxfRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(SxfRoundTrip, WrittenFileReadsBackAsWritten) {
    TempFolder folder;
    const std::string path = folder.File(GetParam().m_Name);
    const SxfDocument written = SampleDocument(GetParam().m_AllFeatures);
    ASSERT_EQ(WriteThrough(*MakeSxfLibrary(path), path, written), 0);
    SxfDocument read;
    // A second library object does the reading, so nothing remembered from the writing can stand
    // in for the file.
    ASSERT_TRUE(ReadThrough(*MakeSxfLibrary(path), path, read));
    ExpectSameDocument(written, read);
}

// The full set of features goes with the .SFC name, whose form accepts dimensions; the .p21 and
// .sxf cases keep to the common set. The upper-case name also covers an ending in capitals.
INSTANTIATE_TEST_SUITE_P(BothKinds, SxfRoundTrip,
                         ::testing::Values(RoundTripCase{"plan.sfc", false},
                                           RoundTripCase{"PLAN.SFC", true},
                                           RoundTripCase{"plan.p21", false},
                                           RoundTripCase{"plan.sxf", false}));

TEST(SxfLibraryChoice, ByTheLastFourCharactersIgnoringCase) {
    EXPECT_TRUE(SxfIsFeatureCommentName("a.SFC"));
    // An ending in the folder name has no say. The next two show the other limits: the last four
    // characters of "a.SFC.SXF" are ".SXF", and "SFC" has fewer than four.
    EXPECT_TRUE(SxfIsFeatureCommentName("dir.p21/a.sFc"));
    EXPECT_FALSE(SxfIsFeatureCommentName("a.SFC.SXF"));
    EXPECT_FALSE(SxfIsFeatureCommentName("SFC"));
    // Each refuses the other's file.
    const std::string sfc = TestData + "D0LS004Z.SFC";
    const std::string p21 = TestData + "D0LS004Z.P21";
    // The name checks above need no data, so this part is simply left out when the real files are
    // absent and the test is not skipped.
    if (fs::exists(sfc) && fs::exists(p21)) {
        EXPECT_LT(MakeSxfStepLibrary()->Open(sfc, 0, 0.0001, 0.001, 0, 2, 1, nullptr), 0);
        EXPECT_LT(MakeSxfFeatureCommentLibrary()->Open(p21, 0, 0.0001, 0.001, 0, 2, 1, nullptr), 0);
    }
}

// ---- Texts and paths ----

TEST(SxfTexts, CutTo256BytesAtACharacterBoundary) {
    const std::string kana = cp932::FromWide(u"あ");
    ASSERT_EQ(kana.size(), 2u);
    // After the loop even is 300 bytes and odd 301. Cut at 256, even keeps 128 whole characters.
    // In odd, "a" and 127 characters make 255 bytes and one more would reach 257, so the cut falls
    // at 255.
    std::string even, odd = "a";
    for (int i = 0; i < 150; ++i) {
        even += kana;
        odd += kana;
    }
    for (const char* name : {"t.sfc", "t.p21"}) {
        TempFolder folder;
        const std::string path = folder.File(name);
        SxfDocument d;
        // The layer name takes the odd text too, so the limit is tested in a table as well as in a
        // feature.
        d.m_Tables[1] = {SxfLayerRecord{odd, 1}};
        SxfTextRecord a, b;
        a.m_Text.m_Text = even;
        b.m_Text.m_Text = odd;
        d.m_Assemblies[0].push_back({SxfSheetRecord{"s", 9, 1, 1, 1}, {{"TEXT", a}, {"TEXT", b}}});
        ASSERT_EQ(WriteThrough(*MakeSxfLibrary(path), path, d), 0);
        SxfDocument r;
        ASSERT_TRUE(ReadThrough(*MakeSxfLibrary(path), path, r));
        const auto& f = r.m_Assemblies[0][0].m_Features;
        ASSERT_EQ(f.size(), 2u);
        EXPECT_EQ(std::get<SxfTextRecord>(f[0].second).m_Text.m_Text, even.substr(0, 256)) << name;
        EXPECT_EQ(std::get<SxfTextRecord>(f[1].second).m_Text.m_Text, odd.substr(0, 255)) << name;
        EXPECT_EQ(std::get<SxfLayerRecord>(r.m_Tables[1][0]).m_Name, odd.substr(0, 255)) << name;
    }
}

// Texts and names holding what closes a text of the feature-comment form (a backslash and a
// quote before a comma or a parenthesis), the escape the writer uses for it, a backslash at
// the end and a double-byte character whose second byte is a backslash all read back as they
// were written, in both kinds.
TEST(SxfTexts, EveryTextReadsBackAsWritten) {
    // These are C++ literals: the first is the five characters x, backslash, quote, comma, y. A
    // byte-wise search for the closing sequence would also hit inside the last text, where the
    // backslash byte belongs to the character before the quote, so the reader has to step by whole
    // characters.
    const std::string texts[] = {"x\\',y", "x\\')",        "a\\' , b",   "\\'",
                                 "ends\\", "\\X\\5C",      "\\\\X\\5C'", "*/ SXF*/",
                                 "it's",   "\x95\x5c\x27,"}; // 表',
    for (const char* name : {"t.sfc", "t.p21"}) {
        SCOPED_TRACE(name);
        TempFolder folder;
        const std::string path = folder.File(name);
        SxfDocument d;
        std::vector<std::pair<std::string, SxfFeature>> features;
        for (const std::string& text : texts) {
            // The same text is stored as a layer name and as a drawn text, so entry i of the table
            // and feature i both lead back to texts[i].
            d.m_Tables[1].push_back(SxfLayerRecord{text, 1});
            SxfTextRecord record;
            record.m_Text.m_Text = text;
            features.emplace_back("TEXT", record);
        }
        d.m_Assemblies[0].push_back({SxfSheetRecord{"s", 9, 1, 1, 1}, std::move(features)});
        ASSERT_EQ(WriteThrough(*MakeSxfLibrary(path), path, d), 0);
        SxfDocument r;
        ASSERT_TRUE(ReadThrough(*MakeSxfLibrary(path), path, r));
        ASSERT_EQ(r.m_Tables[1].size(), std::size(texts));
        ASSERT_EQ(r.m_Assemblies[0].size(), 1u);
        const auto& f = r.m_Assemblies[0][0].m_Features;
        ASSERT_EQ(f.size(), std::size(texts));
        for (std::size_t i = 0; i < std::size(texts); ++i) {
            EXPECT_EQ(std::get<SxfTextRecord>(f[i].second).m_Text.m_Text, texts[i]);
            EXPECT_EQ(std::get<SxfLayerRecord>(r.m_Tables[1][i]).m_Name, texts[i]);
        }
    }
}

TEST(SxfPaths, LongerThan260BytesAreWrittenAndRead) {
    TempFolder folder;
    fs::path dir = folder.Path();
    for (int i = 0; i < 3; ++i) {
        // Three folders of 100 characters give a path beyond 300 bytes while no single name gets
        // near the 255 bytes that common file systems allow.
        dir /= std::string(100, static_cast<char>('a' + i));
    }
    fs::create_directories(dir);
    for (const char* name : {"long.sfc", "long.p21"}) {
        const std::string path = (dir / name).string();
        // Confirms that the path is long enough for the test to mean something, wherever the
        // temporary folder lies.
        ASSERT_GT(path.size(), 300u);
        ASSERT_EQ(WriteThrough(*MakeSxfLibrary(path), path, SampleDocument(false)), 0);
        SxfDocument r;
        EXPECT_TRUE(ReadThrough(*MakeSxfLibrary(path), path, r));
        EXPECT_EQ(r.m_Assemblies[0].size(), 1u);
    }
}

// ---- Refusals ----

TEST(SxfRefusals, OutOfOrderCallsAreRefusedAndReadsEnd) {
    TempFolder folder;
    for (const char* name : {"o.sfc", "o.p21"}) {
        const std::string path = folder.File(name);
        // One object takes the refused calls and the accepted ones, so the test also shows that a
        // refusal leaves the library usable.
        auto lib = MakeSxfLibrary(path);
        // Nothing open: reads end at once.
        SxfTableRecord table;
        int end = 0;
        EXPECT_LT(lib->ReadTable(1, table, end), 0);
        // The end flag must be set even on failure, or a loop like those in ReadThrough would not
        // finish.
        EXPECT_EQ(end, 1);
        std::string featureName;
        std::unique_ptr<SxfFeature> feature;
        // Reset, so that the check below proves this call set the flag and not the one before.
        end = 0;
        EXPECT_LT(lib->ReadNextFeature(featureName, feature, end), 0);
        EXPECT_EQ(end, 1);
        EXPECT_LT(lib->Close(), 0);

        ASSERT_GT(lib->Open(path, 1, 0.0001, 0.001, 0, 2, 1, nullptr), 0);
        // The second open must not disturb the first: the writes further down still go to the job
        // that is open.
        EXPECT_LT(lib->Open(path, 1, 0.0001, 0.001, 0, 2, 1, nullptr), 0) << "opened twice";
        EXPECT_LT(lib->WriteNextFeature("LINE", SxfLineRecord{}), 0) << "feature before assembly";
        EXPECT_LT(lib->WriteTable(8, SxfTableRecord{}), 0);
        // The variant holds a width while table 1 takes layers, so the kind of the record is
        // checked against the table number.
        EXPECT_LT(lib->WriteTable(1, SxfWidthRecord{1.0}), 0) << "record of another kind";
        // This accepted record moves the job on to table 6. From here tables 2 and 5 lie behind
        // and are refused.
        EXPECT_GT(lib->WriteTable(6, SxfWidthRecord{1.0}), 0);
        EXPECT_LT(lib->WriteTable(2, SxfPreColourRecord{"red"}), 0) << "table out of order";
        EXPECT_EQ(lib->WriteTable(5, SxfUserLineTypeRecord{"x", 1, {1.0}}), -1);
        // Kind 2 begins the symbols. Kinds run downwards, so 3 is now behind while 1 is still
        // open.
        EXPECT_GT(lib->WriteAssemblyName(2, SxfSymbolRecord{"s", 4}), 0);
        EXPECT_LT(lib->WriteAssemblyName(3, SxfCompositeCurveRecord{}), 0) << "curve after symbol";
        EXPECT_LT(lib->WriteNextFeature("CIRCLE", SxfLineRecord{}), 0) << "name of another kind";
        // Table 7 would be in order after table 6; it is refused because an assembly has already
        // begun.
        EXPECT_LT(lib->WriteTable(7, SxfFontRecord{"f"}), 0) << "table after assembly";
        // Two x values against one y value.
        SxfPolylineRecord uneven;
        uneven.m_X = {1, 2};
        uneven.m_Y = {1};
        EXPECT_LT(lib->WriteNextFeature("POLYLINE", uneven), 0);
        // Still accepted after all the refusals, and the close gives 0, so refused calls do not
        // spoil the job.
        EXPECT_GT(lib->WriteAssemblyName(1, SxfSheetRecord{"sheet", 9, 1, 1, 1}), 0);
        EXPECT_EQ(lib->Close(), 0);
    }
    // The AP202 file holds only the features the control writes.
    const std::string path = folder.File("dim.p21");
    auto lib = MakeSxfLibrary(path);
    ASSERT_GT(lib->Open(path, 1, 0.0001, 0.001, 0, 2, 1, nullptr), 0);
    ASSERT_GT(lib->WriteAssemblyName(1, SxfSheetRecord{}), 0);
    // The same feature is accepted in a .sfc file, as the round trip with allFeatures shows; the
    // refusal depends on the kind of file.
    EXPECT_LT(lib->WriteNextFeature("LINEAR_DIMENSION", SxfLinearDimRecord{}), 0);
    // A composite curve holds curves only.
    const std::string sfc = folder.File("curve.sfc");
    auto lib2 = MakeSxfLibrary(sfc);
    ASSERT_GT(lib2->Open(sfc, 1, 0.0001, 0.001, 0, 2, 1, nullptr), 0);
    ASSERT_GT(lib2->WriteAssemblyName(3, SxfCompositeCurveRecord{}), 0);
    // A text is accepted in symbols and sheets, so it is the open assembly that decides here.
    EXPECT_LT(lib2->WriteNextFeature("TEXT", SxfTextRecord{}), 0);
}

TEST(SxfRefusals, CorruptFilesAreRefused) {
    TempFolder folder;
    const std::string good = folder.File("good.sfc");
    // The broken inputs are derived from files the writer has just produced, so apart from the
    // damage they are well formed.
    ASSERT_EQ(WriteThrough(*MakeSxfLibrary(good), good, SampleDocument(true)), 0);
    const std::string goodStep = folder.File("good.p21");
    ASSERT_EQ(WriteThrough(*MakeSxfLibrary(goodStep), goodStep, SampleDocument(false)), 0);
    const std::string sfcText = ReadAll(good);
    const std::string stepText = ReadAll(goodStep);
    // A hatch family whose colour no int holds (checked before it is converted).
    std::string hugeColour = sfcText;
    // The text searched for is the start of the first hatch family of SampleDocument. Replacing
    // its first three characters turns "(17,1,1," into "(1e66,1,1,". The ASSERT matters because
    // replace throws when given npos.
    const std::size_t family = hugeColour.find("(17,1,1,");
    ASSERT_NE(family, std::string::npos);
    hugeColour.replace(family, 3, "(1e66");
    // The ending of m_File picks the reader, and m_Name serves the failure message.
    struct Case {
        const char* m_Name;
        std::string m_Text;
        const char* m_File;
    };
    // Most entries carry one fault each: the polyline announces 3 points but lists 2, the circle
    // has 2 arguments, the line has "x" for a coordinate. The nesting case opens 10000
    // parentheses, which must end in a refusal and not in a crash.
    const Case cases[] = {
        {"empty", "", "x.sfc"},
        {"hatch colour 1e66", hugeColour, "x.sfc"},
        {"not a part 21 file", "hello", "x.p21"},
        {"cut in a comment", sfcText.substr(0, sfcText.size() / 2), "x.sfc"},
        {"cut in an instance", stepText.substr(0, stepText.size() / 2), "x.p21"},
        {"bad number",
         "ISO-10303-21;\nDATA;\n/*SXF\n#1 = line_feature('1','2','3','4','x','0','1','1')\nSXF*/",
         "x.sfc"},
        {"too few arguments", "ISO-10303-21;\nDATA;\n/*SXF\n#1 = circle_feature('1','2')\nSXF*/",
         "x.sfc"},
        {"point count against the list",
         "ISO-10303-21;\nDATA;\n/*SXF\n#1 = "
         "polyline_feature('1','1','1','1','3','(1,2)','(1,2)')\nSXF*/",
         "x.sfc"},
        {"text never closed", "ISO-10303-21;\nDATA;\n/*SXF\n#1 = layer_feature(\\'abc,'1')\nSXF*/",
         "x.sfc"},
        {"deep nesting",
         "ISO-10303-21;HEADER;ENDSEC;DATA;#1=A(" + std::string(10000, '(') + ");ENDSEC;", "x.p21"},
        {"repeated instance", "ISO-10303-21;HEADER;ENDSEC;DATA;#1=A();#1=B();ENDSEC;", "x.p21"},
    };
    for (const Case& c : cases) {
        const std::string path = folder.File(c.m_File);
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the open below. Cases sharing a file name overwrite each other, as opening for
        // output truncates.
        std::ofstream(path, std::ios::binary) << c.m_Text;
        // The open itself has to refuse, before a single record is read, so the file is examined
        // as a whole at that point.
        EXPECT_LT(MakeSxfLibrary(path)->Open(path, 0, 0.0001, 0.001, 0, 2, 1, nullptr), 0)
            << c.m_Name;
    }
    // The library is chosen by an existing .sfc name but asked to open a file that is not there.
    EXPECT_LT(
        MakeSxfLibrary(good)->Open(folder.File("missing.sfc"), 0, 0.0001, 0.001, 0, 2, 1, nullptr),
        0);
}

TEST(SxfRefusals, ACancelOrAFailedWriteLeavesThePreviousFile) {
    TempFolder folder;
    for (const char* name : {"keep.sfc", "keep.p21"}) {
        const std::string path = folder.File(name);
        std::ofstream(path, std::ios::binary) << "previous";
        {
            // Cancelled: the job ends without the close.
            auto lib = MakeSxfLibrary(path);
            // The inner block destroys the library without a close. The old content must survive
            // that, so the target may be replaced at the close and no earlier.
            ASSERT_GT(lib->Open(path, 1, 0.0001, 0.001, 0, 2, 1, nullptr), 0);
            lib->WriteTable(1, SxfLayerRecord{"a", 1});
        }
        EXPECT_EQ(ReadAll(path), "previous");
        // A folder where the file should be: the close fails.
        const std::string blocked = folder.File(std::string("dir_") + name);
        fs::create_directories(blocked);
        auto lib = MakeSxfLibrary(blocked);
        // The open succeeds even though the target is a folder; the obstacle is met when the close
        // puts the file in place, and the folder must come through intact.
        ASSERT_GT(lib->Open(blocked, 1, 0.0001, 0.001, 0, 2, 1, nullptr), 0);
        EXPECT_LT(lib->Close(), 0);
        EXPECT_TRUE(fs::is_directory(blocked));
        // A folder that is not there refuses the open.
        EXPECT_LT(MakeSxfLibrary(path)->Open(folder.File("none/x.sfc"), 1, 0.0001, 0.001, 0, 2, 1,
                                             nullptr),
                  0);
    }
}

// ---- The recording fake ----

TEST(SxfRecordingLibrary, RecordsTheReadOrder) {
    // The fake hands out m_ToRead and logs its calls, so this test pins down the sequence
    // ReadThrough makes, which the tests above rely on.
    sxftest::RecordingLibrary lib;
    lib.m_ToRead.m_Tables[1] = {SxfLayerRecord{"a", 1}};
    lib.m_ToRead.m_Assemblies[0].push_back({SxfSheetRecord{}, {{"LINE", SxfLineRecord{}}}});
    SxfDocument read;
    ASSERT_TRUE(ReadThrough(lib, "unused", read));
    // Table 1 appears once although it holds a record, so the fake sets the end with the last
    // record. Kinds 3 and 2 are empty: one call each and no delete. For the sheet, the assembly is
    // given back before its feature is read.
    const std::vector<std::string> expected = {
        "open 0",     "table 1",         "table 2",      "table 3",        "table 4",
        "table 5",    "table 6",         "table 7",      "assembly 3",     "assembly 2",
        "assembly 1", "delete assembly", "feature LINE", "delete feature", "close"};
    EXPECT_EQ(lib.m_Calls, expected);
}

} // namespace
