// The DXF export: the entity records, the tables and export maps, the frame of the file
// (goldens made by hand, progress and cancel, what is left out, failures), and a mixed drawing
// checked by an independent reader and read back by our own import.
#include "formats/DxfFile.h"
#include "formats/DxfReader.h"
#include "formats/DxfWriter.h"

#include "draw/CDrawSettings.h"
#include "draw/LineTypeExport.h"
#include "geometry/ElementTransform.h"
#include "model/CArcElement.h"
#include "model/CBezierElement.h"
#include "model/CCircleElement.h"
#include "model/CDimensionElement.h"
#include "model/CDrawDatabase.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CGroupElement.h"
#include "model/CHatchElement.h"
#include "model/CLineElement.h"
#include "model/CPaintElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/CSplineElement.h"
#include "model/CStringElement.h"
#include "model/CTextElement.h"
#include "model/HatchPattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr double Pi = 3.141592653589793;
// VT_SOURCE_DIR is fixed when the test is built, so the goldens are read from the source tree and
// not from the build folder. The update mode of FilesMatchTheirGoldens writes to the same place.
const std::filesystem::path GoldenDir =
    std::filesystem::path(VT_SOURCE_DIR) / "tests" / "control" / "formats" / "golden";

// "間取り" and "ＭＳ ゴシック" in code page 932.
const std::string Madori = "\x8a\xd4\x8e\xe6\x82\xe8";
// The bytes are spelled as escapes so that they do not depend on the encoding this source file is
// saved in.
const std::string GothicFont = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";

using Pairs = std::vector<std::pair<int, std::string>>;

// The pairs of a list with the codes as numbers, as they reach the file.
Pairs Numbered(const DxfPairList& list) {
    // A DxfPairList is flat: code, value, code, value. The codes go through ParseInt because they
    // may still carry the padding that WritePairs strips. The bound i + 1 < size drops a code left
    // without a value at the end instead of reading past the list.
    Pairs out;
    for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
        out.emplace_back(CDxfFile::ParseInt(list[i].c_str()), list[i + 1]);
    }
    return out;
}

// The pairs of a written file.
Pairs FilePairs(const std::string& text) {
    // Each pair takes two lines ended by CR LF. For "0\r\nLINE\r\n" the code ends at 1 and the
    // value at 7, so the value has 7 - 1 - 2 = 4 characters and the next pair starts at 9. An
    // empty value is kept as an empty string.
    Pairs out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t codeEnd = text.find("\r\n", at);
        const std::size_t valueEnd = text.find("\r\n", codeEnd + 2);
        // When no code end is found, codeEnd + 2 wraps round to 1 and the second search returns a
        // meaningless position. That is why both results are tested here before either is used,
        // and a cut-off last pair is dropped.
        if (codeEnd == std::string::npos || valueEnd == std::string::npos) {
            break;
        }
        out.emplace_back(std::stoi(text.substr(at, codeEnd - at)),
                         text.substr(codeEnd + 2, valueEnd - codeEnd - 2));
        at = valueEnd + 2;
    }
    return out;
}

// The values of `code` in order.
std::vector<std::string> Values(const Pairs& pairs, int code) {
    // Repeated values are kept and a code that does not occur gives an empty list. The tests rely
    // on this: one comparison checks the values, their order and how often the group was written.
    std::vector<std::string> out;
    for (const auto& [c, v] : pairs) {
        if (c == code) {
            out.push_back(v);
        }
    }
    return out;
}

// The entity names (group 0) between the section named `section` and its end.
std::vector<std::string> Entities(const Pairs& pairs, const std::string& section) {
    std::vector<std::string> out;
    bool inside = false;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // A section starts with the pair 0/SECTION followed by its name in group 2. Other group 2
        // values, such as block or table names, must not switch the flag, so the pair before is
        // checked.
        if (pairs[i].first == 2 && i > 0 && pairs[i - 1].second == "SECTION") {
            // The flag stays set after ENDSEC until the next section gives its name. The pairs
            // ENDSEC, SECTION and EOF are therefore still met while inside and have to be filtered
            // out below.
            inside = pairs[i].second == section;
        } else if (inside && pairs[i].first == 0 && pairs[i].second != "ENDSEC" &&
                   pairs[i].second != "SECTION" && pairs[i].second != "EOF") {
            out.push_back(pairs[i].second);
        }
    }
    return out;
}

std::string ReadText(const std::string& path) {
    // Binary mode keeps the CR LF line ends that FilePairs and the byte comparisons depend on. A
    // file that cannot be opened gives an empty string, which the golden test uses to notice a
    // missing golden.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder of its own for one test, removed with its contents when the object goes. The process id
// keeps test processes running side by side apart, and the static counter does the same for
// objects within one process.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("vt_dxfwrite_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        // With an error code the removal reports a failure by value instead of throwing a
        // filesystem error out of the destructor. A folder that cannot be removed does not fail
        // the test.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // Only joins the names and creates nothing. A name such as "missing/out.dxf" therefore gives a
    // path whose parent folder does not exist, which the failure test needs.
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Stands in for the user interface during a save: it keeps the reported percentages in order and
// can ask for a cancel once a given percentage is reached.
class RecordingHost : public DxfReadHost {
public:
    void FireOnStatusUpdate(std::int16_t percent, std::int16_t& cancel) override {
        // The percentage is stored before the cancel check, so the report that triggers the cancel
        // is itself in the list.
        m_percents.push_back(percent);
        if (m_cancelAt >= 0 && percent >= m_cancelAt) {
            cancel = 1;
        }
    }
    std::vector<std::int16_t> m_percents;
    // A negative value means the host does not cancel. With 0 the very first report cancels, since
    // any percentage from 0 up reaches the limit.
    int m_cancelAt = -1;
};

// Shared setting for the export tests. The scope makes m_settings the current settings, and
// elements take their layer, colour and line type from there without being passed them. A test
// must therefore set these values before it makes the element that should have them.
class DxfWriteTest : public ::testing::Test {
protected:
    DxfWriteTest() : m_scope(&m_settings) {}

    template <typename T> T* Add(std::unique_ptr<T> element) {
        // The plain pointer is taken before the move, because the unique_ptr is null afterwards.
        // The database owns the element, so the returned pointer is valid only as long as the
        // element stays in it.
        T* raw = element.get();
        m_db.AddElement(std::move(element));
        return raw;
    }

    // Saves the drawing into the test's folder and returns the file's text.
    std::string SaveText(RecordingHost* host = nullptr) {
        // Every call writes to the same out.dxf. A test that saves twice has to compare the
        // returned texts, as the first file is overwritten by the second.
        const std::string path = m_folder.File("out.dxf");
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns a string.
        EXPECT_TRUE(DxfSave(m_db, m_settings, path, host));
        return ReadText(path);
    }

    CDrawSettings m_settings;
    // Must be declared after m_settings, which it points to. Members are made in the order of
    // declaration and destroyed in reverse, so the scope ends before the settings are gone.
    DrawSettingsScope m_scope;
    CDrawDatabase m_db;
    TempFolder m_folder;
};

// ---- Entity records ----

TEST_F(DxfWriteTest, DrawingEntitiesCarryTheCommonHeadAndColourOnlyWhenSet) {
    // One job writes the three records, so the handles run on in hexadecimal from the first free
    // one: the line takes 45, the arc 46, the polyline 47, its vertices 48, 49 and 4A, and SEQEND
    // takes 4B.
    CDxfFile job(m_db, m_settings);
    DxfPairList out;
    job.WriteLine(out, 0, "DASHED", "WALL", 1, 2, 3, 4);
    // The colour passed was 0, so there is no group 62. Comparing the whole list also fixes the
    // order of the groups, which the checks by single code further down do not.
    EXPECT_EQ(Numbered(out), (Pairs{{0, "LINE"},
                                    {5, "45"},
                                    {8, "WALL"},
                                    {6, "DASHED"},
                                    {10, "1.000000"},
                                    {20, "2.000000"},
                                    {30, "0.0"},
                                    {11, "3.000000"},
                                    {21, "4.000000"},
                                    {31, "0.0"}}));
    out.clear();
    // Angles go in as radians and come out as degrees: Pi / 2 becomes 90.000000. Colour 7 is not
    // 0, so this record does have a group 62, with five blanks in front of the number.
    job.WriteArc(out, 7, "CONTINUOUS", "0", 0, 0, 5, 0, Pi / 2);
    const Pairs arc = Numbered(out);
    EXPECT_EQ(Values(arc, 62), std::vector<std::string>{"     7"});
    EXPECT_EQ(Values(arc, 5), std::vector<std::string>{"46"});
    EXPECT_EQ(Values(arc, 50), std::vector<std::string>{"0.000000"});
    EXPECT_EQ(Values(arc, 51), std::vector<std::string>{"90.000000"});

    out.clear();
    const double xs[] = {0, 10, 10};
    const double ys[] = {0, 0, 5};
    job.WritePolyline(out, 12, "CENTER", "0", 3, xs, ys);
    const Pairs polyline = Numbered(out);
    EXPECT_EQ(Values(polyline, 0),
              (std::vector<std::string>{"POLYLINE", "VERTEX", "VERTEX", "VERTEX", "SEQEND"}));
    EXPECT_EQ(Values(polyline, 5), (std::vector<std::string>{"47", "48", "49", "4A", "4B"}));
    EXPECT_EQ(Values(polyline, 66), std::vector<std::string>{"     1"});
    EXPECT_EQ(Values(polyline, 62).size(), 5u); // every record of the polyline has the colour
    // The first "0.0" is the polyline's own dummy point, written as fixed text. The three values
    // after it are the y coordinates of the vertices.
    EXPECT_EQ(Values(polyline, 20),
              (std::vector<std::string>{"0.0", "0.000000", "0.000000", "5.000000"}));
    EXPECT_TRUE(Values(polyline, 70).empty());
}

TEST_F(DxfWriteTest, TextRecordsMapPositionColourSizeAndStyle) {
    m_settings.m_DXFTextFactor = 2.0;
    // One row of the table: the style and text going in, then the expected values of groups 72,
    // 73, 62 and 41. The row number is not kept, so failures are traced by the position.
    struct Case {
        std::uint8_t position;
        std::uint8_t color;
        std::string text;
        std::string justify72, justify73, color62, width41;
    };
    // Height 4 / factor 2 = 2; width 3 / 2 = 1.5, halved for a text without double-byte
    // characters. Colour index 2 exports as 5; a colour above 31 as 0.
    const Case cases[] = {
        {4, 2, "AB", "1", "2", "5", "0.750000"},
        {0, 40, "AB", "0", "0", "0", "0.750000"},
        {8, 0, Madori, "2", "3", "0", "1.500000"},
        {6, 7, "x", "0", "3", "0", "0.750000"},
    };
    for (const Case& c : cases) {
        CDxfFile job(m_db, m_settings);
        TextStyle style;
        style.m_Position = c.position;
        style.m_Color = c.color;
        style.m_Height = 4.0f;
        style.m_Width = 3.0f;
        DxfPairList out;
        job.WriteText(out, "T", style, 5, 6, c.text, "STYLE_2");
        const Pairs p = Numbered(out);
        SCOPED_TRACE(static_cast<int>(c.position));
        EXPECT_EQ(Values(p, 72), std::vector<std::string>{c.justify72});
        EXPECT_EQ(Values(p, 73), std::vector<std::string>{c.justify73});
        EXPECT_EQ(Values(p, 62), std::vector<std::string>{c.color62});
        EXPECT_EQ(Values(p, 40), std::vector<std::string>{"2.000000"});
        EXPECT_EQ(Values(p, 41), std::vector<std::string>{c.width41});
        EXPECT_EQ(Values(p, 1), std::vector<std::string>{c.text});
        EXPECT_EQ(Values(p, 7), std::vector<std::string>{"STYLE_2"});
        // The alignment point in groups 11 and 21 repeats the insertion point. DXF readers place a
        // text by the alignment point when 72 or 73 is not 0, so the two must agree for the text
        // to stay where it was.
        EXPECT_EQ(Values(p, 11), Values(p, 10));
        EXPECT_EQ(Values(p, 21), Values(p, 20));
        // A text names no line type, and an angle of 0 is left out altogether instead of being
        // written as 0.000000.
        EXPECT_TRUE(Values(p, 6).empty());
        EXPECT_TRUE(Values(p, 50).empty());
    }

    CDxfFile job(m_db, m_settings);
    TextStyle style;
    style.m_Direction = 1;
    style.m_Italic = 1;
    style.m_Angle = 0.5f;
    DxfPairList out;
    job.WriteText(out, "T", style, 0, 0, "A", "STANDARD");
    const Pairs p = Numbered(out);
    // A vertical text uses the twin of its style with "_V" appended, which BuildStyleTable defines
    // next to each plain style. The caller passes the plain name, and the italic flag becomes a
    // fixed slant of 20 degrees in group 51.
    EXPECT_EQ(Values(p, 7), std::vector<std::string>{"STANDARD_V"});
    // 0.5f radians in degrees: six decimals would not give the angle back, so it is written
    // in full.
    EXPECT_EQ(Values(p, 50), std::vector<std::string>{"28.64788975654116"});
    EXPECT_EQ(Values(p, 51), std::vector<std::string>{"20.0"});
}

TEST_F(DxfWriteTest, InsertTakesMirrorIntoScaleOrAngle) {
    // One placement: the rotation in radians and the mirror flag going in, then the expected scale
    // factors and the angle in degrees.
    struct Case {
        double angle;
        int mirror;
        std::string sx41, sy42, angle50;
    };
    // A mirror is written as a negative y scale, and a half turn is folded into the scales.
    // Turning by 180 degrees after scaling by (2, -3) equals scaling by (-2, 3) with no turn. In
    // the last row 270 degrees is 90 plus 180, so the angle becomes 90 and the sign moves from y
    // to x.
    const Case cases[] = {
        {0.0, 0, "2.000000", "3.000000", "0.0"},
        {Pi / 2, 0, "2.000000", "3.000000", "90.000000"},
        {0.0, 1, "2.000000", "-3.000000", "0.0"},
        {Pi, 1, "-2.000000", "3.000000", "0.000000"},
        {Pi * 1.5, 1, "-2.000000", "3.000000", "90.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        ElementTransform t;
        // The order is base point, angle, x and y scale, mirror flag and target point. The same
        // target (7, 8) is handed to WriteInsert again as the insertion point.
        GeomMakeTransform({0, 0}, c.angle, 2, 3, c.mirror, {7, 8}, &t);
        CDxfFile job(m_db, m_settings);
        DxfPairList out;
        job.WriteInsert(out, "L", "Door", 7, 8, t);
        const Pairs p = Numbered(out);
        EXPECT_EQ(Values(p, 2), std::vector<std::string>{"Door"});
        EXPECT_EQ(Values(p, 41), std::vector<std::string>{c.sx41});
        EXPECT_EQ(Values(p, 42), std::vector<std::string>{c.sy42});
        EXPECT_EQ(Values(p, 50), std::vector<std::string>{c.angle50});
        EXPECT_TRUE(Values(p, 62).empty());
    }
}

TEST_F(DxfWriteTest, BlockHeaderTakesAnUnwrittenHandleAndFlagsByName) {
    // Group 70 depends on the name and the mode: a name starting with "*", here "*D5", gets 1,
    // which marks an anonymous block in DXF. "FRAME" gets 64 in mode 0 and 0 in mode 2.
    const std::tuple<std::string, int, std::string> cases[] = {
        {"*D5", 0, "1"}, {"FRAME", 0, "64"}, {"FRAME", 2, "0"}};
    for (const auto& [name, mode, flags] : cases) {
        CDxfFile job(m_db, m_settings);
        DxfPairList out;
        job.WriteBlockHeader(out, "0", name, mode);
        // The header used up handle 45 without writing it, so ENDBLK shows 46. Writing or skipping
        // that handle would shift the handles of the records that follow. The 1 passed here comes
        // out as the layer in group 8 of ENDBLK.
        job.WriteEndBlock(out, 1);
        EXPECT_EQ(Numbered(out), (Pairs{{0, "BLOCK"},
                                        {8, "0"},
                                        {2, name},
                                        {70, flags},
                                        {10, "0.0"},
                                        {20, "0.0"},
                                        {30, "0.0"},
                                        {3, name},
                                        {1, ""},
                                        {0, "ENDBLK"},
                                        {5, "46"},
                                        {8, "1"}}));
    }
}

TEST_F(DxfWriteTest, DashPiecesBecomeContinuousLinesAndFigures) {
    // m_X and m_Y hold the dashes as pairs of end points, so six points give three lines. The
    // figures between the dashes are listed apart, by kind in m_Kinds and with their numbers one
    // after another in m_Coords.
    LineDecompLists pieces;
    pieces.m_X = {0, 1, 2, 3, 4, 5};
    pieces.m_Y = {0, 0, 0, 0, 0, 0};
    // A kind the writer does not know takes no values.
    pieces.m_Kinds = {2, 9, 3, 4};
    // The kinds take different amounts from this list: kind 2, a line, takes 0, 1, 0, 2; kind 3, a
    // circle, takes 5, 5, 0.5; kind 4, an arc, takes 8, 8, 1, 0, Pi. If the unknown kind 9
    // consumed even one value, the circle and the arc after it would be read from the wrong place.
    pieces.m_Coords = {0, 1, 0, 2, 5, 5, 0.5, 8, 8, 1, 0, Pi};
    m_settings.m_LineTypes[3].m_FigureColor = 2; // exports as 5
    CDxfFile job(m_db, m_settings);
    DxfPairList out;
    job.WriteDashPieces(out, 3, 12, "DASHED", "L", pieces);
    const Pairs p = Numbered(out);
    EXPECT_EQ(Values(p, 0),
              (std::vector<std::string>{"LINE", "LINE", "LINE", "LINE", "CIRCLE", "ARC"}));
    // The line was already cut into its dashes, so the name DASHED that was passed in must not be
    // written. A reader would otherwise dash each piece a second time.
    EXPECT_EQ(Values(p, 6), std::vector<std::string>(6, "CONTINUOUS"));
    // The three dashes keep the line's colour 12, while the three figures take the figure colour
    // of line type 3.
    EXPECT_EQ(Values(p, 62), (std::vector<std::string>{"     12", "     12", "     12", "     5",
                                                       "     5", "     5"}));
    EXPECT_EQ(Values(p, 40), (std::vector<std::string>{"0.500000", "1.000000"}));
    EXPECT_EQ(Values(p, 51), std::vector<std::string>{"180.000000"});

    // A figure colour of -1 means the figures have none of their own and follow the line, so the
    // six records share colour 12.
    m_settings.m_LineTypes[3].m_FigureColor = -1;
    out.clear();
    job.WriteDashPieces(out, 3, 12, "DASHED", "L", pieces);
    EXPECT_EQ(Values(Numbered(out), 62), std::vector<std::string>(6, "     12"));
}

// ---- Tables and export maps ----

TEST_F(DxfWriteTest, StyleTableHasTwoStylesPerExportFont) {
    // The export fonts going in, the expected table count in group 70 and the style names in the
    // order they must appear.
    struct Case {
        std::vector<std::string> fonts;
        std::string count70;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {{}, "     2", {"STANDARD", "STANDARD_V"}},
        {{"a.shx", "b.shx", "a.shx"},
         "     8",
         {"STANDARD", "STANDARD_V", "STYLE_1", "STYLE_1_V", "STYLE_2", "STYLE_2_V", "STYLE_3",
          "STYLE_3_V"}},
    };
    for (const Case& c : cases) {
        m_settings.m_DxfExportFontFrom = c.fonts;
        m_settings.m_DxfExportFontTo = c.fonts;
        CDxfFile job(m_db, m_settings);
        DxfPairList out;
        // The lists start with an old entry to show that BuildStyleTable replaces what they hold
        // and does not append to it.
        std::vector<std::string> fonts = {"stale"}, names = {"stale"};
        job.BuildStyleTable(out, fonts, names);
        const Pairs p = Numbered(out);
        ASSERT_GE(p.size(), 3u);
        EXPECT_EQ(p[2], (std::pair<int, std::string>{70, c.count70}));
        std::vector<std::string> entries = Values(p, 2);
        entries.erase(entries.begin()); // the table's own name
        EXPECT_EQ(entries, c.names);
        EXPECT_EQ(fonts, c.fonts);
        EXPECT_EQ(names.size(), c.fonts.size());
    }
}

TEST_F(DxfWriteTest, ExportMapsGiveColourLineTypeAndLayerNames) {
    // The job is made before the layer names below are set, and still has to see them. It must
    // read the settings at the time it is asked, not keep a copy from its construction.
    CDxfFile job(m_db, m_settings);
    // The first and the last index of each block of eight, from 0 up to 31, export as colour 0.
    for (int index : {0, 7, 8, 15, 16, 23, 24, 31}) {
        EXPECT_EQ(job.ExportColor(index), 0) << index;
    }
    EXPECT_EQ(job.ExportColor(2), 5);
    EXPECT_EQ(job.ExportLineTypeName(7), "CENTER");
    EXPECT_EQ(job.ExportLineTypeName(13), "CONTINUOUS");
    EXPECT_EQ(job.ExportLineTypeName(40), "CONTINUOUS");

    m_settings.m_Layers[3].m_Name = "Walls";
    m_settings.m_Layers[4].m_Name = "Doors";
    // Layer 0 has a name by default. It is cleared here because BuildLayerEntries would otherwise
    // list it next to the two layers under test.
    m_settings.m_Layers[0].m_Name.clear();
    // The two lists belong together by index: the name used in the drawing is looked up in the To
    // list, and the From entry at the same place is written. The comparison minds letter case and
    // the first match counts, so "Walls" passes over "walls", takes "A-WALL" and does not reach
    // "second".
    m_settings.m_DxfExportLayerTo = {"walls", "Walls", "Walls"};
    m_settings.m_DxfExportLayerFrom = {"lower", "A-WALL", "second"};
    EXPECT_EQ(job.ExportLayerName(3), "A-WALL");
    EXPECT_EQ(job.ExportLayerName(4), "Doors");
    DxfPairList layers;
    job.BuildLayerEntries(layers);
    const Pairs p = Numbered(layers);
    // Layers without a name and without elements get no entry. "Doors" has no export pair and
    // keeps its own name.
    EXPECT_EQ(Values(p, 2), (std::vector<std::string>{"A-WALL", "Doors"}));
    EXPECT_EQ(Values(p, 62), (std::vector<std::string>{"     7", "     7"}));
    // BuildLayerEntries closes the table itself, so its caller must not add another ENDTAB.
    EXPECT_EQ(p.back(), (std::pair<int, std::string>{0, "ENDTAB"}));
}

TEST_F(DxfWriteTest, LineTypeTableDefinesCustomExportNames) {
    // The pattern is a dash of 4 and a gap of 2, with gaps as negative numbers. At scale 0.5 the
    // lengths double to 8 and -4, and group 40 holds the length of the whole pattern without
    // signs, 8 + 4 = 12.
    LineTypeDef& def = m_settings.m_LineTypes[1];
    def.m_PitchCount = 2;
    def.m_Pitch[0] = 4;
    def.m_Pitch[1] = -2;
    m_settings.m_LineTypeUnit = 1;
    m_settings.m_Scale = 0.5; // world lengths are twice the paper lengths
    m_settings.m_DxfExportLineNames[1] = "MYDASH";
    // Names are compared without regard to letter case here, so neither this one nor "dashed"
    // below may add an entry. The spelling met first, MYDASH, is the one written.
    m_settings.m_DxfExportLineNames[2] = "mydash"; // the same name once more
    m_settings.m_DxfExportLineNames[3] = "dashed"; // already in the fixed set
    CDxfFile job(m_db, m_settings);
    DxfPairList out;
    job.BuildTablesHead(0, out);
    const Pairs p = Numbered(out);
    const std::vector<std::string> names = Values(p, 2);
    // ASSERT, because the search below relies on the name being there: taking nine pairs from the
    // end of the list would read past it.
    ASSERT_EQ(std::count(names.begin(), names.end(), "MYDASH"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "mydash"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "dashed"), 0);
    // TABLES, VPORT, *ACTIVE, LTYPE, the 45 fixed types and MYDASH.
    EXPECT_EQ(names.size(), 4u + 45u + 1u);
    const auto at = std::find(p.begin(), p.end(), std::pair<int, std::string>{2, "MYDASH"});
    // Nine pairs are the eight of the entry and the one after it. That last one being ENDTAB shows
    // that the custom type comes after the fixed ones and closes the table.
    const Pairs entry(at, at + 9);
    EXPECT_EQ(entry, (Pairs{{2, "MYDASH"},
                            {70, "     0"},
                            {3, "MYDASH"},
                            {72, "    65"},
                            {73, "     2"},
                            {40, "12.000000"},
                            {49, "8.000000"},
                            {49, "-4.000000"},
                            {0, "ENDTAB"}}));
}

TEST_F(DxfWriteTest, ViewportFollowsTheViewOnlyWithWritableElements) {
    // The view runs from (10, 20) to (110, 70). Its centre is ((10 + 110) / 2, (20 + 70) / 2) =
    // (60, 45) and its height 70 - 20 = 50, which are the values expected once something can be
    // written. With 0 writable elements a fixed view is used and this area is ignored.
    m_settings.m_ViewArea = {10, 20, 110, 70};
    const std::tuple<int, std::string, std::string, std::string> cases[] = {
        {0, "9.2036637931034484", "4.5", "9.0"},
        {1, "60.000000", "45.000000", "50.000000"},
    };
    for (const auto& [writable, x, y, height] : cases) {
        CDxfFile job(m_db, m_settings);
        DxfPairList out;
        job.BuildTablesHead(writable, out);
        const Pairs p = Numbered(out);
        EXPECT_EQ(Values(p, 12).front(), x);
        EXPECT_EQ(Values(p, 22).front(), y);
        EXPECT_EQ(Values(p, 40).front(), height);
    }
}

TEST(DxfWriteHelpers, HandlesPaddingAndPairLists) {
    EXPECT_EQ(CDxfFile::ParseHex("4a"), 0x4Au);
    EXPECT_EQ(CDxfFile::ParseHex("1G"), 0x10u); // any other character counts as 0
    EXPECT_EQ(CDxfFile::PadLeft("45", 8), "      45");
    // A text longer than the width is returned whole. Padding must not cut digits off a handle.
    EXPECT_EQ(CDxfFile::PadLeft("123456789", 8), "123456789");
    CDxfFile job;
    // NextHandle returns the current value and then counts on, so the value set here is the first
    // one handed out. The count is hexadecimal: 100 follows FF.
    job.SetHandleCounter("FF");
    EXPECT_EQ(job.NextHandle(), "FF");
    EXPECT_EQ(job.NextHandle(), "100");

    std::string file;
    // Blanks and tabs in front of a code are stripped when the pair is written, so lists may hold
    // padded codes such as "  0".
    EXPECT_TRUE(CDxfFile::WritePairs(file, {"  0", "LINE", "\t 10", "1.5"}));
    EXPECT_EQ(file, "0\r\nLINE\r\n10\r\n1.5\r\n");
    // An odd number of entries means a code without its value. The call is refused before anything
    // is appended, so the text written so far stays usable. An empty list is valid and adds
    // nothing.
    EXPECT_FALSE(CDxfFile::WritePairs(file, {"0", "LINE", "8"}));
    EXPECT_TRUE(CDxfFile::WritePairs(file, {}));
    EXPECT_EQ(file, "0\r\nLINE\r\n10\r\n1.5\r\n");
    // The same rule for a whole file: one odd list among the sections makes the call fail with the
    // output untouched, not left with a half-written header.
    EXPECT_FALSE(job.WriteSections(file, {"9"}, {}, {}, {}, {}));
    EXPECT_EQ(file, "0\r\nLINE\r\n10\r\n1.5\r\n");
}

// ---- The whole file ----

struct GoldenCase {
    const char* file;
    // Fills the settings and the database of one case. A plain function pointer is enough because
    // the lambdas below capture nothing.
    void (*build)(CDrawSettings&, CDrawDatabase&);
};

// Small drawings whose complete output is kept on disk. Within a case the settings come before the
// element that should take them, so moving those lines changes the file.
const GoldenCase Goldens[] = {
    {"single_line.dxf",
     [](CDrawSettings& s, CDrawDatabase& db) {
         s.m_Layers[1].m_Name = "WALL";
         s.m_DrawArea = {0, 0, 420, 297};
         s.m_ViewArea = {-10, -10, 190, 90};
         s.m_CurrentLayer = 1;
         s.m_LineColor = 2;
         s.m_LineType = 7;
         db.AddElement(std::make_unique<CLineElement>(0, 0, 100, 50));
     }},
    {"hidden_only.dxf",
     [](CDrawSettings& s, CDrawDatabase& db) {
         s.m_Layers[1].m_Name = "OFF";
         s.m_Layers[1].m_Visible = 0;
         auto hidden = std::make_unique<CLineElement>(0, 0, 10, 10);
         // 0x82 is colour 2 with 0x80 added. Colours of 32 and above are not exported, so the line
         // is hidden by its colour, while the circle below is hidden by its layer. Both are still
         // live elements, so a file is written, unlike for a drawing that has none.
         hidden->SetColor(0x82);
         db.AddElement(std::move(hidden));
         s.m_CurrentLayer = 1;
         db.AddElement(std::make_unique<CCircleElement>(5, 5, 2));
     }},
    {"bezier_four_points.dxf",
     [](CDrawSettings& s, CDrawDatabase& db) {
         s.m_LineColor = 1;
         const GeomPoint points[] = {{0, 0}, {10, 10}, {20, 0}, {30, 10}};
         db.AddElement(std::make_unique<CBezierElement>(4, points));
     }},
    {"block_base_offset.dxf",
     [](CDrawSettings& s, CDrawDatabase& db) {
         s.m_LineColor = 4;
         const double bx[] = {10}, by[] = {5};
         auto def = std::make_unique<CPartDefElement>("Frame", 1, bx, by);
         // The pointer is kept because the placement below refers to the definition, and def is
         // null once it is moved into the database.
         CPartDefElement* raw = def.get();
         // The children are given in drawing coordinates, not relative to the base point (10, 5).
         // The line from (12, 7) to (20, 7) lies 2 to 10 right of the base and 2 above it, which
         // is what makes the offset visible in the golden.
         def->AddChild(std::make_unique<CLineElement>(12, 7, 20, 7));
         def->AddChild(std::make_unique<CCircleElement>(10, 5, 3));
         db.AddElement(std::move(def));
         ElementTransform placement;
         GeomMakeTransform({0, 0}, 0, 1, 1, 0, {100, 100}, &placement);
         db.AddElement(std::make_unique<CPartElement>(raw, "FRAME", 100, 100, placement));
     }},
};

TEST_F(DxfWriteTest, FilesMatchTheirGoldens) {
    // The value of the variable does not matter, it only has to be set. The goldens are then
    // rewritten from the current output and the comparison below passes by itself, so the changed
    // files have to be checked by eye.
    const bool update = std::getenv("VT_UPDATE_GOLDEN") != nullptr;
    for (const GoldenCase& c : Goldens) {
        SCOPED_TRACE(c.file);
        CDrawSettings settings;
        // Placed inside the fixture's own scope, so that elements of this case take their
        // attributes from the fresh settings. Each case starts from defaults and cannot inherit a
        // layer or colour from the one before.
        DrawSettingsScope scope(&settings);
        CDrawDatabase db;
        c.build(settings, db);
        const std::string path = m_folder.File(c.file);
        ASSERT_TRUE(DxfSave(db, settings, path));
        const std::string actual = ReadText(path);
        const std::string golden = (GoldenDir / c.file).string();
        if (update) {
            std::ofstream(golden, std::ios::binary) << actual;
        }
        const std::string expected = ReadText(golden);
        ASSERT_FALSE(expected.empty()) << "golden file missing: " << golden;
        // The files are compared byte by byte, and the pairs are only split up to make the message
        // readable. If the difference lies in something FilePairs drops, such as blanks before a
        // code, the message shows "(end)" on both sides.
        if (actual != expected) {
            const Pairs a = FilePairs(actual), e = FilePairs(expected);
            std::size_t i = 0;
            while (i < a.size() && i < e.size() && a[i] == e[i]) {
                ++i;
            }
            ADD_FAILURE() << "first difference at pair " << i << ": "
                          << (i < a.size() ? a[i].second : "(end)") << " instead of "
                          << (i < e.size() ? e[i].second : "(end)");
        }
    }
}

TEST_F(DxfWriteTest, HandleCounterIsPatchedOneAboveTheLastHandle) {
    m_settings.m_LineColor = 1;
    Add(std::make_unique<CLineElement>(0, 0, 1, 1));
    Add(std::make_unique<CCircleElement>(0, 0, 1));
    const std::string text = SaveText();
    // The line took 45 and the circle 46, so the counter must say 47. It stands in the header,
    // ahead of the entities that decide its value, and is padded to eight characters so that its
    // width does not depend on the number.
    EXPECT_NE(text.find("9\r\n$HANDSEED\r\n5\r\n      47\r\n"), std::string::npos);
    const Pairs p = FilePairs(text);
    // The handle counter, the empty DIMSTYLE value, the fixed blocks' ends, the two entities.
    EXPECT_EQ(Values(p, 5), (std::vector<std::string>{"      47", "", "21", "1D", "45", "46"}));
    // The closing records are 11 characters for ENDSEC with its code and line ends and 8 for EOF,
    // together 19.
    EXPECT_EQ(text.substr(text.size() - 19), "0\r\nENDSEC\r\n0\r\nEOF\r\n");
}

TEST_F(DxfWriteTest, ProgressCountsLiveElementsAndCancelStillFinishesTheFile) {
    for (int i = 0; i < 3; ++i) {
        Add(std::make_unique<CLineElement>(i, 0, i, 10));
    }
    RecordingHost host;
    SaveText(&host);
    // The share of finished elements is rounded to the nearest percent: 1 of 3 gives 33, 2 of 3
    // gives 67 and 3 of 3 gives 100.
    EXPECT_EQ(host.m_percents, (std::vector<std::int16_t>{33, 67, 100}));

    RecordingHost canceller;
    // Cancels at the first report. That report comes after the first line was written, so one LINE
    // is in the file and the counter stands at 46. SaveText also expects DxfSave to return true
    // here, so a cancel does not count as a failure.
    canceller.m_cancelAt = 0;
    const std::string text = SaveText(&canceller);
    EXPECT_EQ(canceller.m_percents, std::vector<std::int16_t>{33});
    const Pairs p = FilePairs(text);
    EXPECT_EQ(Entities(p, "ENTITIES"), std::vector<std::string>{"LINE"});
    EXPECT_NE(text.find("$HANDSEED\r\n5\r\n      46\r\n"), std::string::npos);
    EXPECT_EQ(p.back(), (std::pair<int, std::string>{0, "EOF"}));
}

TEST_F(DxfWriteTest, HiddenAndInvisibleElementsAreLeftOutExceptInsideBlocks) {
    m_settings.m_Layers[2].m_Name = "OFF";
    m_settings.m_Layers[2].m_Visible = 0;
    const double bx[] = {0}, by[] = {0};
    // This name equals one of the fixed layout blocks apart from letter case. Such a definition
    // must not be written a second time, so its point is missing from the blocks below.
    auto def = std::make_unique<CPartDefElement>("$Model_Space", 1, bx, by);
    def->AddChild(std::make_unique<CPointElement>(1, 1));
    Add(std::move(def));
    auto kept = std::make_unique<CPartDefElement>("Door", 1, bx, by);
    // Set after the definition was made and before its child, so only the child and the line
    // further down are on the invisible layer. Inside a block the child is still written.
    m_settings.m_CurrentLayer = 2;
    kept->AddChild(std::make_unique<CPointElement>(1, 1)); // on the invisible layer
    Add(std::move(kept));
    Add(std::make_unique<CLineElement>(0, 0, 5, 5)); // invisible layer
    m_settings.m_CurrentLayer = 0;
    auto hidden = std::make_unique<CCircleElement>(0, 0, 5);
    hidden->SetColor(0x81);
    Add(std::move(hidden));
    Add(std::make_unique<CCircleElement>(0, 0, 6));

    RecordingHost host;
    const Pairs p = FilePairs(SaveText(&host));
    // The first two BLOCK and ENDBLK pairs are the fixed layout blocks, which are empty. The third
    // is the door with its point.
    EXPECT_EQ(Entities(p, "BLOCKS"), (std::vector<std::string>{"BLOCK", "ENDBLK", "BLOCK", "ENDBLK",
                                                               "BLOCK", "POINT", "ENDBLK"}));
    const std::vector<std::string> blockNames = Values(p, 3);
    EXPECT_NE(std::find(blockNames.begin(), blockNames.end(), "DOOR"), blockNames.end());
    EXPECT_EQ(Entities(p, "ENTITIES"), std::vector<std::string>{"CIRCLE"});
    // Part definitions count in the progress; skipped elements fire nothing.
    EXPECT_EQ(host.m_percents, (std::vector<std::int16_t>{20, 40, 100}));
}

TEST_F(DxfWriteTest, ElementsMapToTheirRecords) {
    m_settings.m_LineColor = 1;
    m_settings.m_Layers[0].m_Name = "0";
    // An element with the entity names its file must contain. It owns the element, so it can be
    // moved but not copied, and the list below is filled by push_back instead of from an
    // initializer list.
    struct Case {
        const char* what;
        std::unique_ptr<CDrawElement> element;
        std::vector<std::string> entities;
    };
    const GeomPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    HatchLineFamily family;
    family.Blank = -1;
    family.PitchY = 4;
    auto hatch = std::make_unique<CHatchElement>(square, std::span(&family, 1), GeomPoint{});
    // The expected lines are taken from the hatch's own children, leaving out those with a colour
    // of 32 and above, as the export does. This must happen before the hatch is moved into its
    // case.
    std::vector<std::string> hatchLines;
    for (int i = 0; i < hatch->GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        hatch->GetChild(i, &child);
        if (child->GetColor() < 32) {
            hatchLines.push_back(child->GetType() == ElementType::Line ? "LINE" : "?");
        }
    }
    // Without this check a hatch that produced no lines would expect an empty file section and
    // pass without testing anything.
    ASSERT_FALSE(hatchLines.empty());
    const GeomPoint fits[] = {{0, 0}, {5, 5}, {10, 0}, {15, 5}};
    TextStyle gothic;
    gothic.m_FontName = GothicFont;
    std::vector<Case> cases;
    cases.push_back({"ellipse", std::make_unique<CEllipseElement>(0, 0, 10, 5, 0.3),
                     std::vector<std::string>{"POLYLINE"}});
    // A second radius of 0.00001 makes the arc practically flat, and nothing is written for it.
    // The arc after it has a radius of 5 and gives one polyline.
    cases.push_back({"tiny elliptic arc",
                     std::make_unique<CEllipseArcElement>(0, 0, 10, 0.00001, 0, 0, 1),
                     {}});
    cases.push_back({"elliptic arc", std::make_unique<CEllipseArcElement>(0, 0, 10, 5, 0, 0, 1),
                     std::vector<std::string>{"POLYLINE"}});
    // Four points have three spans between them, and each span becomes a polyline of its own.
    cases.push_back({"spline", std::make_unique<CSplineElement>(4, fits),
                     std::vector<std::string>{"POLYLINE", "POLYLINE", "POLYLINE"}});
    cases.push_back({"hatch", std::move(hatch), hatchLines});
    cases.push_back({"paint", std::make_unique<CPaintElement>(square, 0xFF), {}});
    cases.push_back({"group name", std::make_unique<CGroupElement>("G", 1), {}});
    cases.push_back(
        {"point", std::make_unique<CPointElement>(1, 2), std::vector<std::string>{"POINT"}});
    cases.push_back({"text", std::make_unique<CTextElement>(0, 0, &gothic, "A"),
                     std::vector<std::string>{"TEXT"}});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each element gets a database of its own, so that whatever stands in the ENTITIES section
        // comes from this one case.
        CDrawDatabase db;
        db.AddElement(std::move(c.element));
        const std::string path = m_folder.File("case.dxf");
        ASSERT_TRUE(DxfSave(db, m_settings, path));
        const Pairs p = FilePairs(ReadText(path));
        std::vector<std::string> entities;
        for (const std::string& name : Entities(p, "ENTITIES")) {
            // A polyline is written as a head, its vertices and an end record. Dropping the last
            // two kinds leaves one name per element to compare.
            if (name != "VERTEX" && name != "SEQEND") {
                entities.push_back(name);
            }
        }
        EXPECT_EQ(entities, c.entities);
        if (std::string(c.what) == "ellipse") {
            EXPECT_EQ(std::count(p.begin(), p.end(), std::pair<int, std::string>{0, "VERTEX"}), 22);
            // Group 10 also occurs in earlier records, but the 22 vertices are the last ones to
            // write it. The entry 22 from the end is therefore the first vertex, and the last
            // entry is the closing one.
            const std::vector<std::string> xs = Values(p, 10);
            EXPECT_EQ(xs[xs.size() - 22], xs.back()); // it ends where it starts
        }
        if (std::string(c.what) == "text") {
            EXPECT_EQ(Values(p, 7).back(), "STANDARD"); // its font has no export pair
        }
    }
}

TEST_F(DxfWriteTest, LinesOfFigureLineTypesAreDecomposedOnlyWhenAsked) {
    LineTypeDef& def = m_settings.m_LineTypes[20];
    const std::int16_t pitches[2] = {10, -4};
    ASSERT_TRUE(def.SetPitches(pitches, 2));
    // The figures sit on the pitches: one of kind 2, a line, on the dash, and one of kind 3, a
    // circle, on the gap. These are the same kinds WriteDashPieces reads.
    ASSERT_TRUE(def.AddFigure(0, LineTypeFigure{2, {0, 50, 100, 50, 0}}));
    ASSERT_TRUE(def.AddFigure(1, LineTypeFigure{3, {20, 0, 10, 0, 0}}));
    def.m_FigureColor = 2; // exports as 5
    // The list of export names has to reach index 20 before the name can be set there.
    m_settings.m_DxfExportLineNames.resize(21, "CONTINUOUS");
    m_settings.m_DxfExportLineNames[20] = "FIGURES";
    m_settings.m_LineType = 20;
    m_settings.m_LineColor = 1;
    Add(std::make_unique<CLineElement>(0, 0, 200, 0));
    const double xs[] = {0, 100, 100}, ys[] = {10, 10, 90};
    Add(std::make_unique<CPolylineElement>(3, xs, ys));

    const std::vector<std::string> whole = Entities(FilePairs(SaveText()), "ENTITIES");
    EXPECT_EQ(std::count(whole.begin(), whole.end(), "LINE"), 1);
    EXPECT_EQ(std::count(whole.begin(), whole.end(), "POLYLINE"), 1);

    // The expected numbers come from the same routines that cut the line up, so this test checks
    // that each piece becomes one record of the right kind. It does not check where the cuts are.
    LineDecompLists line, polyline;
    DecompLineToDashes(m_settings, 20, 1.0, 0, 0, 200, 0, line);
    DecompPolylineToDashes(m_settings, 20, 1.0, 3, xs, ys, polyline);
    const auto count = [](const LineDecompLists& l, int kind) {
        return static_cast<long>(std::count(l.m_Kinds.begin(), l.m_Kinds.end(), kind));
    };
    // Two points make one dash, so the points are halved. The line figures of kind 2 are added
    // because they too are written as LINE.
    const long lines = static_cast<long>(line.m_X.size() + polyline.m_X.size()) / 2 +
                       count(line, 2) + count(polyline, 2);
    const long circles = count(line, 3) + count(polyline, 3);
    // Makes sure the lines are long enough for the pattern to produce figures at all, as the
    // comparisons below would otherwise hold with nothing on either side.
    ASSERT_GT(circles, 0);
    m_settings.m_ExportLineDecomp = 1;
    const Pairs p = FilePairs(SaveText());
    const std::vector<std::string> pieces = Entities(p, "ENTITIES");
    EXPECT_EQ(std::count(pieces.begin(), pieces.end(), "LINE"), lines);
    EXPECT_EQ(std::count(pieces.begin(), pieces.end(), "CIRCLE"), circles);
    EXPECT_EQ(std::count(pieces.begin(), pieces.end(), "POLYLINE"), 0);
    const std::vector<std::string> types = Values(p, 6);
    EXPECT_EQ(std::count(types.begin(), types.end(), "FIGURES"), 0);
    // Colour 5 belongs to the figures alone: the dashes keep the line's own colour. Its count must
    // therefore equal the circles plus the line figures.
    const std::vector<std::string> colors = Values(p, 62);
    EXPECT_EQ(std::count(colors.begin(), colors.end(), "     5"),
              circles + count(line, 2) + count(polyline, 2));
}

TEST_F(DxfWriteTest, TextStyleFollowsTheFirstExportFontOfItsName) {
    // The font is found at index 1, and styles are numbered from 1, hence STYLE_2. The third pair
    // leads to the same shx file but has another name, so it must not be chosen. A font without a
    // pair falls back to STANDARD, as the element test shows.
    m_settings.m_DxfExportFontTo = {"Other", GothicFont, "ms gothic"};
    m_settings.m_DxfExportFontFrom = {"x.shx", "gothic.shx", "gothic.shx"};
    TextStyle style;
    style.m_FontName = GothicFont;
    Add(std::make_unique<CTextElement>(0, 0, &style, "A"));
    const Pairs p = FilePairs(SaveText());
    EXPECT_EQ(Values(p, 7).back(), "STYLE_2");
}

TEST_F(DxfWriteTest, FailuresAreReportedAndLeaveFilesAlone) {
    Add(std::make_unique<CLineElement>(0, 0, 1, 1));
    RecordingHost host;
    std::string error;
    // The parent folder does not exist. The save must fail with a message before any progress is
    // reported, and must not create the folder.
    EXPECT_FALSE(DxfSave(m_db, m_settings, m_folder.File("missing/out.dxf"), &host, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(host.m_percents.empty());
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("missing")));

    const std::string folder = m_folder.File("a-folder");
    std::filesystem::create_directories(folder);
    // The path names an existing folder, which cannot be replaced by a file and must still be a
    // folder afterwards.
    EXPECT_FALSE(DxfSave(m_db, m_settings, folder));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_FALSE(DxfSave(m_db, m_settings, ""));
}

TEST_F(DxfWriteTest, DrawingWithoutLiveElementsWritesNoFile) {
    const std::string path = m_folder.File("old.dxf");
    std::ofstream(path, std::ios::binary) << "earlier";
    // An empty drawing counts as success, yet an existing file keeps its content. A caller cannot
    // conclude from true that a file was written.
    EXPECT_TRUE(DxfSave(m_db, m_settings, path));
    m_db.AddElement(std::make_unique<CLineElement>(0, 0, 1, 1));
    // The deleted line is still counted by the database but is no longer live. The test for an
    // empty drawing must look at live elements and not at the number of entries.
    m_db.SetDeletedFlag(ElementIndex{0}, true);
    EXPECT_TRUE(DxfSave(m_db, m_settings, path));
    EXPECT_EQ(ReadText(path), "earlier");
    EXPECT_TRUE(DxfSave(m_db, m_settings, m_folder.File("none.dxf")));
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("none.dxf")));
}

// ---- A mixed drawing through an independent reader and back through our own ----

class MixedDrawingTest : public DxfWriteTest {
protected:
    // Fills the drawing with one or more of each kind that can be exported. The order matters: the
    // import test picks elements by their place among those of their kind, so the line of height
    // 800.5 has to stay second and the mirrored door has to be placed last.
    void Build() {
        m_settings.m_Layers[1].m_Name = Madori;
        m_settings.m_Layers[2].m_Name = "DIM";
        m_settings.m_CurrentLayer = 1;
        m_settings.m_LineColor = 1;
        m_settings.m_LineType = 1; // DASHED
        Add(std::make_unique<CLineElement>(0, 0, 1000, 0));
        m_settings.m_LineType = 7; // CENTER
        Add(std::make_unique<CLineElement>(0, 0, 0, 800.5));
        // A line type exported under a name of the host's own.
        const std::int16_t pitches[] = {6, -2, 1, -2};
        m_settings.m_LineTypes[3].SetPitches(pitches, 4);
        m_settings.m_DxfExportLineNames[3] = "HOUSE_DASHDOT";
        m_settings.m_LineType = 3;
        Add(std::make_unique<CLineElement>(0, 10, 500, 10));
        m_settings.m_LineType = 0;
        Add(std::make_unique<CPointElement>(12.25, 13.5));
        Add(std::make_unique<CCircleElement>(300, 300, 50));
        Add(std::make_unique<CArcElement>(500, 300, 40, 0.25, 2.5));
        // The last point repeats the first, so the outline is closed by its points.
        const double xs[] = {0, 100, 100, 0, 0}, ys[] = {0, 0, 60, 60, 0};
        Add(std::make_unique<CPolylineElement>(5, xs, ys));
        Add(std::make_unique<CEllipseElement>(700, 300, 60, 30, 0.5));
        Add(std::make_unique<CEllipseArcElement>(700, 500, 60, 30, 0, 0.5, 3.0));
        const GeomPoint bezier[] = {{0, 900}, {50, 950}, {100, 900}, {150, 950}};
        Add(std::make_unique<CBezierElement>(4, bezier));
        const GeomPoint fits[] = {{200, 900}, {250, 950}, {300, 900}, {350, 950}};
        Add(std::make_unique<CSplineElement>(4, fits));
        TextStyle style;
        style.m_Height = 13.0f;
        style.m_Width = 13.0f;
        style.m_Position = 4;
        Add(std::make_unique<CTextElement>(100, 200, &style, Madori + "6.5\x82\x8d\x81\x51"));
        Add(std::make_unique<CTextElement>(100, 250, &style, "ROOM 1"));
        const double sx[] = {400, 420}, sy[] = {100, 100};
        Add(std::make_unique<CStringElement>(2, sx, sy, "\x95\x94\x89\xae", 1));
        m_settings.m_CurrentLayer = 2;
        const double dimBase[] = {0, 0, 1000, 0, 0, 0, 0, 0};
        const double dx[] = {500}, dy[] = {-50};
        Add(std::make_unique<CDimensionElement>(1, dimBase, 1, dx, dy, 0, nullptr, nullptr, "", 1,
                                                0));
        m_settings.m_CurrentLayer = 1;
        const GeomPoint square[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
        HatchLineFamily family;
        family.Blank = -1;
        family.Angle = Pi / 4;
        family.PitchY = 10;
        Add(std::make_unique<CHatchElement>(square, std::span(&family, 1), GeomPoint{}));
        // A paint has no record in the file and is here to show that it disturbs nothing. Count
        // passes over it.
        Add(std::make_unique<CPaintElement>(square, 0xFF00));
        const double bx[] = {10}, by[] = {5};
        auto def = std::make_unique<CPartDefElement>("Door", 1, bx, by);
        CPartDefElement* door = def.get();
        def->AddChild(std::make_unique<CLineElement>(10, 5, 90, 5));
        def->AddChild(std::make_unique<CArcElement>(10, 5, 80, 0, Pi / 2));
        Add(std::move(def));
        ElementTransform placement;
        GeomMakeTransform({0, 0}, Pi / 2, 1, 1, 0, {600, 700}, &placement);
        Add(std::make_unique<CPartElement>(door, "DOOR", 600, 700, placement));
        // Mirrored, turned by a half turn and doubled in size. This combination is the one the
        // export rewrites as a negative x scale, so reading it back tests the conversion in both
        // directions.
        GeomMakeTransform({0, 0}, Pi, 2, 2, 1, {800, 700}, &placement);
        Add(std::make_unique<CPartElement>(door, "DOOR", 800, 700, placement));
    }

    // The entity names each live top-level element writes, counted per name.
    std::map<std::string, int> ExpectedCounts() {
        // Worked out from the elements themselves and not from the written file, so it is an
        // independent statement of what the file should hold.
        std::map<std::string, int> counts;
        for (std::int32_t i = 0; i < m_db.GetCount(); ++i) {
            if (!m_db.IsDeletedIndex(ElementIndex{i})) {
                Count(*m_db.GetElementAt(ElementIndex{i}), counts);
            }
        }
        return counts;
    }

    void Count(const CDrawElement& e, std::map<std::string, int>& counts) {
        // Checked before the kind, so a hidden dimension, string or hatch is skipped together with
        // its children.
        if (e.GetColor() >= 32) {
            return;
        }
        switch (e.GetType()) {
        case ElementType::Point:
            ++counts["POINT"];
            break;
        case ElementType::Line:
            ++counts["LINE"];
            break;
        case ElementType::Circle:
            ++counts["CIRCLE"];
            break;
        case ElementType::Arc:
            ++counts["ARC"];
            break;
        case ElementType::Polyline:
        case ElementType::Ellipse:
        case ElementType::EllipseArc:
            ++counts["POLYLINE"];
            break;
        case ElementType::Bezier:
        case ElementType::Spline:
            // Holds for the curves Build makes: four points, three spans, one polyline each. A
            // curve with another number of points would need another count.
            counts["POLYLINE"] += 3;
            break;
        case ElementType::Text:
            ++counts["TEXT"];
            break;
        case ElementType::Part:
            // A placed part is a single INSERT. Its children are not visited, because they are
            // written once in the block and not per placement.
            ++counts["INSERT"];
            break;
        case ElementType::Dimension:
        case ElementType::String:
        case ElementType::Hatch: {
            const auto& composite = static_cast<const CCompositeElement&>(e);
            // These kinds have no record of their own. They are written as their children, which
            // may be composites again, so the count goes down recursively.
            for (int i = 0; i < composite.GetChildCount(); ++i) {
                CDrawElement* child = nullptr;
                composite.GetChild(i, &child);
                Count(*child, counts);
            }
            break;
        }
        default:
            break;
        }
    }
};

TEST_F(MixedDrawingTest, OpensInAnIndependentReaderWithTheExpectedEntities) {
    Build();
    const std::string path = m_folder.File("mixed.dxf");
    ASSERT_TRUE(DxfSave(m_db, m_settings, path));
    // The path is put in single quotes for the shell, and the error output is joined to the normal
    // output so that a failure of the script shows up in the test message.
    const std::string command = "/usr/bin/python3 " VT_SOURCE_DIR
                                "/tests/control/formats/check_dxf_ezdxf.py '" +
                                path + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        output += buffer;
    }
    const int status = ::pclose(pipe);
    // The script ends with 77 when its library is not installed. This skips the test, while any
    // other code but 0 fails it.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "python3-ezdxf is not installed: " << output;
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    std::map<std::string, int> seen;
    std::istringstream lines(output);
    std::string kind;
    int count = 0;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        words >> kind;
        if (kind == "ERROR" || kind == "FIX") {
            ADD_FAILURE() << line;
        } else if (kind == "BLOCK") {
            std::string name;
            words >> name >> count;
            seen["BLOCK " + name] = count;
        } else if (words >> count) {
            seen[kind] = count;
        }
    }
    std::map<std::string, int> expected = ExpectedCounts();
    expected["ERRORS"] = 0;
    // The door holds a line and an arc, so its block must contain two entities however often it is
    // placed.
    expected["BLOCK DOOR"] = 2;
    EXPECT_EQ(seen, expected) << output;
}

TEST_F(MixedDrawingTest, ReadsBackThroughOurImportWithTheSameGeometry) {
    Build();
    const std::string path = m_folder.File("mixed.dxf");
    ASSERT_TRUE(DxfSave(m_db, m_settings, path));
    const std::string text = ReadText(path);

    CDrawSettings settings;
    for (int i = 0; i < 256; ++i) {
        // Gives all 256 colours of the file an index from 0 to 31, for instance 35 becomes 3.
        // Values of 32 and above would mark the elements as hidden.
        settings.m_DxfImportColor[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i % 32);
    }
    // The import must fill these settings and not those of the fixture, which already know the
    // layers. Otherwise the check of the layer name at the end would prove nothing.
    DrawSettingsScope scope(&settings);
    CDrawDatabase back;
    ASSERT_EQ(DxfLoad({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, back), 1);

    std::vector<const CDrawElement*> lines, circles, arcs, texts, points, parts, defs;
    for (std::int32_t i = 0; i < back.GetCount(); ++i) {
        const CDrawElement* e = back.GetElementAt(ElementIndex{i});
        if (back.IsDeletedIndex(ElementIndex{i})) {
            continue;
        }
        switch (e->GetType()) {
        case ElementType::Line:
            lines.push_back(e);
            break;
        case ElementType::Circle:
            circles.push_back(e);
            break;
        case ElementType::Arc:
            arcs.push_back(e);
            break;
        case ElementType::Text:
            texts.push_back(e);
            break;
        case ElementType::Point:
            points.push_back(e);
            break;
        case ElementType::Part:
            parts.push_back(e);
            break;
        case ElementType::PartDef:
            // The import keeps the fixed layout blocks as definitions too.
            if (static_cast<const CPartDefElement*>(e)->GetName() == "DOOR") {
                defs.push_back(e);
            }
            break;
        default:
            break;
        }
    }
    constexpr double Tol = 1e-6; // six decimals written
    ASSERT_GE(lines.size(), 2u);
    double x1, y1, x2, y2;
    // The second line made by Build, from (0, 0) to (0, 800.5). The import keeps the order of the
    // file, so places in these lists match the order in Build.
    static_cast<const CLineElement*>(lines[1])->GetData(x1, y1, x2, y2);
    EXPECT_NEAR(y2, 800.5, Tol);
    ASSERT_EQ(points.size(), 1u);
    double px, py;
    static_cast<const CPointElement*>(points[0])->GetData(px, py);
    EXPECT_NEAR(px, 12.25, Tol);
    EXPECT_NEAR(py, 13.5, Tol);
    ASSERT_EQ(circles.size(), 1u);
    double cx, cy, r, a1, a2;
    static_cast<const CCircleElement*>(circles[0])->GetData(cx, cy, r);
    EXPECT_NEAR(cx, 300, Tol);
    EXPECT_NEAR(r, 50, Tol);
    ASSERT_GE(arcs.size(), 1u);
    static_cast<const CArcElement*>(arcs[0])->GetData(cx, cy, r, a1, a2);
    EXPECT_NEAR(cx, 500, Tol);
    EXPECT_NEAR(r, 40, Tol);
    // Angles go through degrees. Rounding there at the sixth decimal costs at most 5e-7 degrees,
    // about 9e-9 radians, so this limit can be tighter than the one for lengths.
    EXPECT_NEAR(a1, 0.25, 1e-7);
    EXPECT_NEAR(a2, 2.5, 1e-7);
    ASSERT_GE(texts.size(), 2u);
    double tx, ty;
    TextStyle style;
    std::string string;
    static_cast<const CTextElement*>(texts[0])->GetData(&tx, &ty, &style, &string);
    EXPECT_EQ(string, Madori + "6.5\x82\x8d\x81\x51");
    EXPECT_NEAR(tx, 100, Tol);
    EXPECT_NEAR(ty, 200, Tol);
    // The height is kept as a float and is divided by the text factor on its way into the file, so
    // the limit is wider than for coordinates.
    EXPECT_NEAR(style.m_Height, 13.0, 1e-4);
    EXPECT_EQ(style.m_Position, 4);
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_EQ(static_cast<const CPartDefElement*>(defs[0])->GetName(), "DOOR");
    EXPECT_EQ(static_cast<const CPartDefElement*>(defs[0])->GetChildCount(), 2);
    ASSERT_EQ(parts.size(), 2u);
    CPartDefElement* def = nullptr;
    std::string name;
    ElementTransform placement;
    static_cast<const CPartElement*>(parts[1])->GetData(def, name, x1, y1, placement);
    // The same object, not one with equal content: the placement has to be bound to the definition
    // that was read from the block.
    EXPECT_EQ(def, defs[0]);
    EXPECT_NEAR(x1, 800, Tol);
    GeomPoint translation;
    double angle, sx, sy;
    unsigned int mirror;
    GeomDecomposeTransform(placement, &translation, &angle, &sx, &sy, &mirror);
    // In the file this placement stands as x scale -2, y scale 2 and angle 0. The import has to
    // turn that back into a mirror, a half turn and two positive scales.
    EXPECT_NEAR(angle, Pi, 1e-6);
    EXPECT_NEAR(sx, 2, 1e-6);
    EXPECT_NEAR(sy, 2, 1e-6);
    EXPECT_EQ(mirror, 1u);
    // The layer name in the double-byte code page came back.
    EXPECT_EQ(settings.m_Layers[static_cast<std::size_t>(lines[0]->GetLayer())].m_Name, Madori);
}

} // namespace

namespace {

// The live elements of a DXF file read back through our import, in file order.
std::vector<const CDrawElement*> ReadBack(const std::string& text, CDrawSettings& settings,
                                          CDrawDatabase& back) {
    // The scope covers the loading only. The returned pointers belong to `back`, so that database
    // must outlive the list. Definitions are left out because the fixed layout blocks come back as
    // definitions too and would shift the places.
    DrawSettingsScope scope(&settings);
    EXPECT_EQ(DxfLoad({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, back), 1);
    std::vector<const CDrawElement*> out;
    for (std::int32_t i = 0; i < back.GetCount(); ++i) {
        if (!back.IsDeletedIndex(ElementIndex{i}) &&
            back.GetElementAt(ElementIndex{i})->GetType() != ElementType::PartDef) {
            out.push_back(back.GetElementAt(ElementIndex{i}));
        }
    }
    return out;
}

// An element on an unnamed layer keeps a layer of its own, and names DXF forbids are written
// with those characters replaced (a double-byte character whose second byte is a backslash
// stays whole).
TEST_F(DxfWriteTest, EveryLayerIsWrittenUnderANameDxfAllows) {
    const std::string longLine = "\x92\xb7\x82\xa2\x90\xfc"; // 長い線
    const std::string table = "\x95\x5c";                    // 表
    // Layer 0 has no name and would be called Layer_001, but layer 4 really has that name. The
    // given name is kept and the made-up one gets "_" appended, hence "Layer_001_" for the first
    // line read back.
    m_settings.m_Layers[0].m_Name.clear();
    m_settings.m_Layers[1].m_Name = longLine;
    m_settings.m_Layers[2].m_Name = "A*B\\C|D";
    m_settings.m_Layers[3].m_Name = table;
    m_settings.m_Layers[4].m_Name = "Layer_001";
    for (int layer = 0; layer < 5; ++layer) {
        m_settings.m_CurrentLayer = static_cast<std::int16_t>(layer);
        Add(std::make_unique<CLineElement>(0, layer, 10, layer));
    }
    const std::string text = SaveText();
    const Pairs pairs = FilePairs(text);
    const std::vector<std::string> written = Values(pairs, 8);
    EXPECT_EQ(std::count(written.begin(), written.end(), ""), 0);

    CDrawSettings settings;
    CDrawDatabase back;
    const auto live = ReadBack(text, settings, back);
    ASSERT_EQ(live.size(), 5u);
    std::vector<std::string> names;
    for (const CDrawElement* e : live) {
        names.push_back(settings.m_Layers[e->GetLayer()].m_Name);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Layer_001_", longLine, "A_B_C_D", table, "Layer_001"}));
    // Different names could still hide two elements on one layer number, so the numbers are
    // counted as well.
    std::set<int> layers;
    for (const CDrawElement* e : live) {
        layers.insert(e->GetLayer());
    }
    EXPECT_EQ(layers.size(), 5u);
}

// Texts that look like the readers' codes ("%%o", "%%%", "\U+0041", caret codes) read back as
// written, and are written in the codes other readers know ("%%%" a percent sign, "^ " a caret).
TEST_F(DxfWriteTest, TextsThatLookLikeCodesReadBackAsWritten) {
    // The sixth text ends its first character with the byte 5C, a backslash, followed by "U+0041".
    // Looked at byte by byte this is a character code, so both writing and reading have to step
    // over double-byte characters as a whole.
    const std::string texts[] = {"50%%OFF",     "100%",           "%%%",     "a%%",
                                 "%%d\\U+0041", "\x95\x5cU+0041", "x^2 y^@z"};
    for (const std::string& t : texts) {
        Add(std::make_unique<CTextElement>(0, 0, nullptr, t));
    }
    const std::string text = SaveText();
    const std::vector<std::string> values = Values(FilePairs(text), 1);
    // Each percent sign is written as "%%%", so the two in "50%%OFF" become six. Left as they
    // were, "%%O" would switch on overlining in other readers.
    EXPECT_NE(std::find(values.begin(), values.end(), "50%%%%%%OFF"), values.end());
    EXPECT_NE(std::find(values.begin(), values.end(), "x^ 2 y^ @z"), values.end());
    CDrawSettings settings;
    CDrawDatabase back;
    const auto live = ReadBack(text, settings, back);
    ASSERT_EQ(live.size(), std::size(texts));
    for (std::size_t i = 0; i < live.size(); ++i) {
        EXPECT_EQ(static_cast<const CTextElement*>(live[i])->GetText(), texts[i]);
    }
}

// Layers whose names differ only by letter case or by characters DXF refuses each keep a
// layer of their own: a name DXF allows is kept, a later one of the same name (without regard
// to case) gets "_" appended. Part names are block names under the same rules, in the BLOCK
// and in every INSERT that places it.
TEST_F(DxfWriteTest, LayerAndBlockNamesStayApartWithoutRegardToCase) {
    const std::string wall = "\x95\xc7"; // 壁
    const std::string names[] = {"A*B", "A?B", "A_B", "Wall", "WALL", wall + "\\1", wall + "/1"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        // Starts at layer 1, so layer 0 keeps its default name and shows up as BaseLayer at the
        // head of the expected list.
        m_settings.m_Layers[i + 1].m_Name = names[i];
        m_settings.m_CurrentLayer = static_cast<std::int16_t>(i + 1);
        Add(std::make_unique<CLineElement>(0, static_cast<double>(i), 10, static_cast<double>(i)));
    }
    // "扉/片開き" and a second part whose name differs from it only by the refused character.
    const std::string door = "\x94\xe0";
    const std::string swing = "\x95\xd0\x8a\x4a\x82\xab";
    const double zero[] = {0.0};
    ElementTransform placement;
    GeomMakeTransform({0, 0}, 0, 1, 1, 0, {100, 100}, &placement);
    m_settings.m_CurrentLayer = 1;
    // The second name is allowed as it stands and keeps its spelling. The first turns into the
    // same name once "/" is replaced, so it gets "_" appended although it comes earlier.
    for (const std::string& part : {door + "/" + swing, door + "_" + swing}) {
        auto def = std::make_unique<CPartDefElement>(part, 1, zero, zero);
        def->AddChild(std::make_unique<CLineElement>(0, 0, 800, 0));
        CPartDefElement* raw = def.get();
        Add(std::move(def));
        Add(std::make_unique<CPartElement>(raw, part, 100, 100, placement));
    }

    const std::string text = SaveText();
    const Pairs pairs = FilePairs(text);
    std::vector<std::string> layers;
    for (std::size_t i = 1; i < pairs.size(); ++i) {
        // The table's own name is also the value LAYER, but its next pair is not a group 2. Asking
        // for a group 2 right after LAYER therefore finds the entries and not the table head.
        if (pairs[i].first == 2 && pairs[i - 1].second == "LAYER") {
            layers.push_back(pairs[i].second);
        }
    }
    // Allowed names are settled first, so "A_B" stays with the third layer. "A*B" and "A?B" would
    // become the same name and get "A_B_" and "A_B__". "WALL" is allowed, but comes after "Wall"
    // and differs from it only by case, so it gives way.
    const std::vector<std::string> expected = {"BaseLayer", "A_B_",  "A_B__",     "A_B",
                                               "Wall",      "WALL_", wall + "_1", wall + "_1_"};
    EXPECT_EQ(layers, expected);
    // The name (group 2) of each record of a kind.
    const auto namesOf = [&](const std::string& kind) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            if (pairs[i].first != 0 || pairs[i].second != kind) {
                continue;
            }
            // Looks from the record's start up to the next group 0, so a record without a name
            // cannot pick up the name of the one after it.
            for (std::size_t j = i + 1; j < pairs.size() && pairs[j].first != 0; ++j) {
                if (pairs[j].first == 2) {
                    out.push_back(pairs[j].second);
                    break;
                }
            }
        }
        return out;
    };
    const std::vector<std::string> blocks = namesOf("BLOCK"), inserts = namesOf("INSERT");
    const std::vector<std::string> parts = {"$MODEL_SPACE", "$PAPER_SPACE",
                                            door + "_" + swing + "_", door + "_" + swing};
    EXPECT_EQ(blocks, parts);
    EXPECT_EQ(inserts, (std::vector<std::string>{parts[2], parts[3]}));

    // Read back, every layer and every part is one of its own.
    CDrawSettings settings;
    CDrawDatabase back;
    const auto live = ReadBack(text, settings, back);
    std::set<int> readLayers;
    std::set<const CPartDefElement*> definitions;
    for (const CDrawElement* e : live) {
        if (e->GetType() == ElementType::Line) {
            readLayers.insert(e->GetLayer());
        } else if (e->GetType() == ElementType::Part) {
            definitions.insert(static_cast<const CPartElement*>(e)->GetPartDef());
        }
    }
    EXPECT_EQ(readLayers.size(), std::size(names));
    EXPECT_EQ(definitions.size(), 2u);
    // An INSERT whose block was not found would put a null pointer into the set, and one
    // definition plus null would also make two. This check rules that out.
    EXPECT_EQ(definitions.count(nullptr), 0u);
}

// Coordinates are written in full: six decimals where they give the value back, the shortest
// exact form elsewhere, never cut (1e70 came back as 1e62 from a fixed 64-byte buffer).
TEST_F(DxfWriteTest, CoordinatesAreWrittenInFull) {
    // 1e70 and -1e300 are far longer than usual coordinates, 0.1 + 0.2 is 0.30000000000000004, and
    // 1e-9 would become 0.000000 with six decimals. 2500 is the opposite case, which six decimals
    // give back exactly, so it keeps the usual form.
    const double values[] = {1e70, -1e300, 0.1 + 0.2, 1234567.123456789, 1e-9, 2500.0};
    for (const double v : values) {
        Add(std::make_unique<CLineElement>(v, -v, 0.5, 0.25));
    }
    const std::string text = SaveText();
    EXPECT_NE(text.find("\r\n2500.000000\r\n"), std::string::npos);
    CDrawSettings settings;
    CDrawDatabase back;
    const auto live = ReadBack(text, settings, back);
    ASSERT_EQ(live.size(), std::size(values));
    for (std::size_t i = 0; i < live.size(); ++i) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        static_cast<const CLineElement*>(live[i])->GetData(x1, y1, x2, y2);
        // Compared for exact equality on purpose, without a tolerance: the text in the file has to
        // give back the very same double.
        EXPECT_EQ(x1, values[i]);
        EXPECT_EQ(y1, -values[i]);
        EXPECT_EQ(x2, 0.5);
        EXPECT_EQ(y2, 0.25);
    }
}

} // namespace
