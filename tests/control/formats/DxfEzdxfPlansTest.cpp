// Plans written by an independent DXF writer (python3-ezdxf, ezdxf_plans.py) read as that
// program reads them: texts in the code page the header declares, rooms drawn in metres,
// centimetres and inches in millimetres, frozen and switched-off layers out of sight, block
// arrays in every row and column, multilines as their lines, hatch patterns around their
// islands, a sheet drawn only in paper space. Skipped when ezdxf is not installed.
#include "formats/DxfFile.h"
#include "formats/DxfReader.h"

#include "draw/CDrawSettings.h"
#include "geometry/ElementTransform.h"
#include "model/CDrawDatabase.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPolylineElement.h"
#include "model/CTextElement.h"

#include "platform/files/WholeFile.h"
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Turns two hex digits at a time into one byte, so "436166" gives "Caf". The facts are split at
// white space in SetUp, so text with spaces or raw bytes has to arrive encoded. An odd last digit
// is dropped, and a pair that does not start with a hex digit makes stoi throw.
std::string FromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return out;
}

// A segment as text to a thousandth, its ends in order, for comparing sets of segments.
std::string Segment(double x1, double y1, double x2, double y2) {
    // Values that would round to zero are set to zero first, since -0.0004 would otherwise print
    // as "-0.000" and differ from "0.000".
    const auto n = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", std::abs(v) < 0.0005 ? 0.0 : v);
        return std::string(text);
    };
    // The ends are ordered as strings, so "10.000,0.000" comes before "2.000,0.000". That is
    // enough here, because a line drawn from either end gives the same text.
    std::string a = n(x1) + "," + n(y1);
    std::string b = n(x2) + "," + n(y2);
    return a < b ? a + " " + b : b + " " + a;
}

// The segments an element shows, in drawing coordinates (a part's through its placement).
void Segments(const CDrawElement& e, const ElementTransform* t, std::vector<std::string>& out) {
    // Without a placement the point is returned as it is, which is the case for elements that lie
    // directly in the drawing.
    const auto at = [&](double x, double y) {
        GeomPoint p{x, y};
        if (t != nullptr) {
            GeomTransformPoint({x, y}, *t, &p);
        }
        return p;
    };
    if (e.GetType() == ElementType::Line) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        static_cast<const CLineElement&>(e).GetData(x1, y1, x2, y2);
        const GeomPoint a = at(x1, y1);
        const GeomPoint b = at(x2, y2);
        out.push_back(Segment(a.x, a.y, b.x, b.y));
    } else if (e.GetType() == ElementType::Polyline) {
        const auto& polyline = static_cast<const CPolylineElement&>(e);
        // GetData writes into plain arrays, so both are sized from the point count beforehand.
        std::vector<double> xs(static_cast<std::size_t>(polyline.GetPointCount()));
        std::vector<double> ys(xs.size());
        int n = 0;
        polyline.GetData(n, xs.data(), ys.data());
        // Four points give three segments; no closing segment is added. Writing the test as i + 1
        // < size keeps an empty polyline from wrapping the unsigned size below zero.
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const GeomPoint a = at(xs[i], ys[i]);
            const GeomPoint b = at(xs[i + 1], ys[i + 1]);
            out.push_back(Segment(a.x, a.y, b.x, b.y));
        }
    } else if (e.GetType() == ElementType::Part) {
        const auto& part = static_cast<const CPartElement&>(e);
        // A part that has no definition bound to it adds no segments, so the comparison in the
        // test shows it as missing lines.
        if (const CPartDefElement* def = part.GetPartDef()) {
            for (int i = 0; i < def->GetChildCount(); ++i) {
                CDrawElement* child = nullptr;
                def->GetChild(i, &child);
                if (child != nullptr) {
                    Segments(*child, &part.GetPlacement(), out);
                }
            }
        }
    }
}

class DxfEzdxfPlans : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_Folder = fs::temp_directory_path() / ("velmora-ezdxf-" + std::to_string(::getpid()));
        fs::create_directories(m_Folder);
        // Error output is joined to standard output, so a Python traceback lands in m_Output and
        // is shown with the failure or skip message.
        const std::string command = "/usr/bin/python3 " VT_SOURCE_DIR
                                    "/tests/control/formats/ezdxf_plans.py '" +
                                    m_Folder.string() + "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buffer[1024];
        // A line longer than the buffer comes in several pieces, which the appending puts together
        // again. Reading goes on to the end of the output before pclose waits for the script.
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            m_Output += buffer;
        }
        const int status = ::pclose(pipe);
        // Exit status 77 is the script's sign for a missing ezdxf. It must be tested before the
        // check for status 0 below, which would turn the skip into a failure.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
            GTEST_SKIP() << "python3-ezdxf is not installed: " << m_Output;
        }
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << m_Output;
        std::istringstream lines(m_Output);
        std::string line;
        while (std::getline(lines, line)) {
            // A line holds file, fact and values: "metres.dxf extent 0 0 5 4" is stored under
            // "metres.dxf" as "extent" with four strings. A fact that occurs again is appended, so
            // the order of the output is kept.
            std::istringstream words(line);
            std::string file;
            std::string fact;
            words >> file >> fact;
            std::vector<std::string> values;
            for (std::string v; words >> v;) {
                values.push_back(v);
            }
            m_Facts[file].emplace_back(fact, values);
        }
    }
    void TearDown() override {
        // The error_code form does not throw when the folder cannot be removed. TearDown also runs
        // after a skip or failure in SetUp.
        std::error_code ignored;
        fs::remove_all(m_Folder, ignored);
    }

    // The file loaded into a fresh drawing; the elements as live elements.
    std::vector<CDrawElement*> Load(const std::string& name) {
        // The database is emptied first, so use the pointers of one Load before calling the next.
        m_Db.Clear();
        std::vector<std::uint8_t> bytes;
        // These are EXPECT checks because the ASSERT macros return without a value and so do not
        // compile in a function that returns a vector.
        EXPECT_EQ(files::ReadWholeFile(m_Folder / name, 64u << 20, bytes), files::ReadStatus::Read);
        EXPECT_EQ(DxfLoad(bytes, m_Db), 1) << name;
        std::vector<CDrawElement*> out;
        for (std::int32_t n = 0;; ++n) {
            CDrawElement* e = nullptr;
            m_Db.GetNthLiveElement(n, &e);
            if (e == nullptr) {
                return out;
            }
            // Definitions are left out because they are not shown themselves; Segments reaches
            // their children through the parts that use them.
            if (e->GetType() != ElementType::PartDef) {
                out.push_back(e);
            }
        }
    }
    // Gives the value lists of a fact in output order. An unknown file or fact gives an empty
    // list, on which the callers' at(0) throws and so fails the test.
    std::vector<std::vector<std::string>> Facts(const std::string& file, const std::string& fact) {
        std::vector<std::vector<std::string>> out;
        for (const auto& [name, values] : m_Facts[file]) {
            if (name == fact) {
                out.push_back(values);
            }
        }
        return out;
    }

    fs::path m_Folder;
    std::string m_Output;
    std::map<std::string, std::vector<std::pair<std::string, std::vector<std::string>>>> m_Facts;
    CDrawSettings m_Settings;
    // Takes the address of m_Settings, so it has to stay declared after it; members are built in
    // this order and destroyed in reverse.
    DrawSettingsScope m_Scope{&m_Settings};
    CDrawDatabase m_Db;
};

TEST_F(DxfEzdxfPlans, ReadAsEzdxfReadsThem) {
    // Texts: what CP932 holds of each, in order.
    {
        SCOPED_TRACE("codepage.dxf");
        std::vector<std::string> expected;
        for (const auto& values : Facts("codepage.dxf", "text")) {
            // The expected text takes the same step down to CP932 that the drawing's text has to
            // take, so a character without a CP932 code becomes the same substitute on both sides.
            expected.push_back(cp932::FromWide(cp932::WideFromUtf8(FromHex(values.at(0)))));
        }
        // Without this count, two empty lists would compare as equal.
        ASSERT_EQ(expected.size(), 3u);
        std::vector<std::string> read;
        for (CDrawElement* e : Load("codepage.dxf")) {
            read.push_back(static_cast<CTextElement*>(e)->GetText());
        }
        EXPECT_EQ(read, expected);
        EXPECT_EQ(read[0], "Caf?");
    }
    // Rooms in other units: ezdxf's extent in the file's unit, ours in millimetres.
    for (const char* name : {"metres.dxf", "centimetres.dxf", "inches.dxf"}) {
        SCOPED_TRACE(name);
        const double perUnit = DxfMillimetresPerUnit(std::stoi(Facts(name, "units").at(0).at(0)));
        // A factor of 1 would let the test pass without any conversion being done.
        EXPECT_GT(perUnit, 1.0);
        const auto extent = Facts(name, "extent").at(0);
        Load(name);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_EQ(m_Db.GetExtent(0, x1, y1, x2, y2), 1);
        // The extent holds x1, y1, x2, y2, and sizes are compared, not positions. With a factor of
        // 1000, a room from 0 to 5 must come out 5000 wide.
        EXPECT_NEAR(x2 - x1, (std::stod(extent[2]) - std::stod(extent[0])) * perUnit, 1e-6);
        EXPECT_NEAR(y2 - y1, (std::stod(extent[3]) - std::stod(extent[1])) * perUnit, 1e-6);
    }
    // Frozen and switched-off layers: what shows is what ezdxf finds on shown layers.
    {
        SCOPED_TRACE("layers.dxf");
        const std::map<std::string, int> kinds = {{"LINE", ElementType::Line},
                                                  {"INSERT", ElementType::Part},
                                                  {"TEXT", ElementType::Text}};
        std::vector<int> expected;
        const std::vector<std::string> shownKinds = Facts("layers.dxf", "shown").at(0);
        for (const std::string& kind : shownKinds) {
            expected.push_back(kinds.at(kind));
        }
        std::vector<int> shown;
        for (CDrawElement* e : Load("layers.dxf")) {
            // An element can be out of sight in two ways: hidden itself, or on a layer that is
            // switched off.
            if (!e->IsHidden() && m_Settings.m_Layers[e->GetLayer()].m_Visible != 0) {
                shown.push_back(e->GetType());
            }
        }
        // Sorting both sides compares how many of each type are shown and leaves their order in
        // the drawing open.
        std::sort(expected.begin(), expected.end());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, expected);
    }
    // A block array and a multiline: the same segments.
    for (const char* name : {"minsert.dxf", "mline.dxf"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> expected;
        for (const auto& v : Facts(name, "line")) {
            expected.push_back(
                Segment(std::stod(v[0]), std::stod(v[1]), std::stod(v[2]), std::stod(v[3])));
        }
        std::vector<std::string> read;
        for (CDrawElement* e : Load(name)) {
            Segments(*e, nullptr, read);
        }
        std::sort(expected.begin(), expected.end());
        std::sort(read.begin(), read.end());
        EXPECT_EQ(read, expected);
        EXPECT_GE(expected.size(), 4u);
    }
    // Non-breaking spaces of a multiline text are spaces of one text.
    {
        SCOPED_TRACE("mtext.dxf");
        // Makes sure that the file still holds the \~ codes; with plain spaces in it the check
        // below would prove nothing.
        EXPECT_EQ(FromHex(Facts("mtext.dxf", "value").at(0).at(0)), "2\\~000\\~mm W\\~1");
        const auto texts = Load("mtext.dxf");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(static_cast<CTextElement*>(texts[0])->GetText(), "2 000 mm W 1");
    }
    // The pattern of a room around a column with a plinth: as long as ezdxf's, to a hair.
    {
        SCOPED_TRACE("hatch.dxf");
        const double expected = std::stod(Facts("hatch.dxf", "pattern_length").at(0).at(0));
        double length = 0.0;
        for (CDrawElement* e : Load("hatch.dxf")) {
            ASSERT_EQ(e->GetType(), ElementType::Hatch);
            const auto& hatch = static_cast<const CCompositeElement&>(*e);
            for (int i = 0; i < hatch.GetChildCount(); ++i) {
                CDrawElement* child = nullptr;
                hatch.GetChild(i, &child);
                // Children in the colour ElementNeverDrawn are not part of the visible pattern and
                // would add to its length.
                if (child->GetColor() != ElementNeverDrawn &&
                    child->GetType() == ElementType::Line) {
                    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                    static_cast<CLineElement*>(child)->GetData(x1, y1, x2, y2);
                    length += std::hypot(x2 - x1, y2 - y1);
                }
            }
        }
        // The sum does not depend on where a line is split. The tolerance is 0.2 percent, so 1000
        // mm of pattern may differ by 2 mm.
        EXPECT_NEAR(length, expected, expected * 0.002);
    }
    // A sheet only in paper space.
    {
        SCOPED_TRACE("paper.dxf");
        std::vector<int> read;
        for (CDrawElement* e : Load("paper.dxf")) {
            read.push_back(e->GetType());
        }
        std::sort(read.begin(), read.end());
        // The literal must list the types in ascending order of their values, because the read
        // types were sorted.
        EXPECT_EQ(read, (std::vector<int>{ElementType::Line, ElementType::Circle}));
        EXPECT_EQ(Facts("paper.dxf", "paper").at(0), (std::vector<std::string>{"CIRCLE", "LINE"}));
    }
}

} // namespace
