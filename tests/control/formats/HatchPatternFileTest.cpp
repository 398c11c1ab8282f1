// Hatch pattern files: the reader (families scaled and in radians, unreadable patterns refused)
// and hatches made of a named pattern, valid only when the pattern was read, the area built and
// a fill line made.
#include "../model/SimpleElementTestSupport.h"

#include "formats/HatchPatternFile.h"

#include "model/CHatchElement.h"
#include "model/CLineElement.h"

#include "draw/CDrawSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Writes one pattern file for each test and gives the reader known draw settings to work with. The
// scale is left to the tests, because it multiplies the lengths that are read.
class HatchPatternFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings.m_LineColor = 5;
        m_settings.m_CurrentLayer = 7;
        m_settings.m_LineType = 2;
        // The process id in the name keeps two test processes that run at the same time from
        // writing the same file.
        m_file = std::filesystem::temp_directory_path() /
                 ("hatchpattern" + std::to_string(::getpid()) + ".ini");
        // Cross is the good pattern. Missing lacks PitchY1, NotANumber has it as nan, Empty has a
        // count without a value, and TooMany claims 100000 families but has no family keys.
        std::string text =
            "[Cross]\r\nPatternCount=2\r\n"
            "Blank1=-1\r\nSolid1=0\r\nAngle1=45\r\nOffsetX1=0\r\nOffsetY1=0\r\nPitchX1=0\r\n"
            "PitchY1=5\r\n"
            "Blank2=1.5\r\nSolid2=3\r\nAngle2=-90\r\nOffsetX2=0.25\r\nOffsetY2=-2\r\n"
            "PitchX2=1\r\nPitchY2=2.5e1\r\n"
            "[Zero]\r\nPatternCount=0\r\n"
            "[Empty]\r\nPatternCount=\r\n"
            "[Missing]\r\nPatternCount=1\r\nBlank1=1\r\nSolid1=1\r\nAngle1=0\r\nOffsetX1=0\r\n"
            "OffsetY1=0\r\nPitchX1=0\r\n"
            "[NotANumber]\r\nPatternCount=1\r\nBlank1=1\r\nSolid1=1\r\nAngle1=0\r\nOffsetX1=0\r\n"
            "OffsetY1=0\r\nPitchX1=0\r\nPitchY1=nan\r\n"
            "[TooMany]\r\nPatternCount=100000\r\n"
            "[Twelve]\r\nPatternCount=12\r\n";
        // Family i gets the angle i * 10 and the pitch i, so a mix-up between keys such as PitchY1
        // and PitchY12 shows in the values.
        for (int i = 1; i <= 12; ++i) {
            const std::string s = std::to_string(i);
            text += "Blank" + s + "=-1\r\nSolid" + s + "=0\r\nAngle" + s + "=" +
                    std::to_string(i * 10) + "\r\nOffsetX" + s + "=0\r\nOffsetY" + s +
                    "=0\r\nPitchX" + s + "=0\r\nPitchY" + s + "=" + s + "\r\n";
        }
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the test body reads it. Binary mode keeps the CRLF line ends as written.
        std::ofstream(m_file, std::ios::binary) << text;
    }
    void TearDown() override { std::filesystem::remove(m_file); }

    CDrawSettings m_settings;
    // Must be declared after m_settings, whose address it takes: members are destroyed in reverse
    // order, so the settings outlive the scope.
    DrawSettingsScope m_scope{&m_settings};
    std::filesystem::path m_file;
};

TEST_F(HatchPatternFileTest, ReadsFamiliesScaledAndInRadians) {
    m_settings.m_Hatch.m_Scale = 2.0;
    std::vector<HatchLineFamily> families;
    // The section is written [Cross], so this call also checks that its name is found regardless
    // of case.
    ASSERT_EQ(ReadPattern(m_file.string(), "cross", families), 1);
    ASSERT_EQ(families.size(), 2u);
    // Lengths are multiplied by the scale of 2, so -1 becomes -2. Angles are converted to radians
    // and not scaled.
    EXPECT_DOUBLE_EQ(families[0].Blank, -2);
    EXPECT_DOUBLE_EQ(families[0].Angle, 45 * 0.017453292519943295);
    EXPECT_DOUBLE_EQ(families[0].PitchY, 10);
    const HatchLineFamily& second = families[1];
    EXPECT_DOUBLE_EQ(second.Blank, 3);
    EXPECT_DOUBLE_EQ(second.Solid, 6);
    // A negative angle is brought into the full turn: -90 degrees becomes 270 degrees, about
    // 4.712.
    EXPECT_DOUBLE_EQ(second.Angle, -90 * 0.017453292519943295 + 6.283185307179586);
    EXPECT_DOUBLE_EQ(second.OffsetX, 0.5);
    EXPECT_DOUBLE_EQ(second.OffsetY, -4);
    EXPECT_DOUBLE_EQ(second.PitchX, 2);
    // The file has 2.5e1, so the exponent form must be read as 25 before scaling gives 50.
    EXPECT_DOUBLE_EQ(second.PitchY, 50);

    // The vector still holds the two families of Cross. A size of 12 and not 14 shows that a read
    // replaces the old content.
    ASSERT_EQ(ReadPattern(m_file.string(), "Twelve", families), 1);
    ASSERT_EQ(families.size(), 12u);
    EXPECT_DOUBLE_EQ(families[11].PitchY, 24) << "the twelfth family's keys end in 12";
    EXPECT_DOUBLE_EQ(families[11].Angle, 120 * 0.017453292519943295);
}

TEST_F(HatchPatternFileTest, UnreadablePatternsFail) {
    const struct {
        const char* pattern;
        // A count of zero is a successful read with no family, which is why Zero expects 1 while
        // the others expect 0.
        int result;
    } cases[] = {{"Zero", 1},       {"Empty", 0},   {"Missing", 0},
                 {"NotANumber", 0}, {"TooMany", 0}, {"Absent", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Starts with three families so that the check for an empty vector proves the reader
        // clears it, also when it fails.
        std::vector<HatchLineFamily> families(3);
        EXPECT_EQ(ReadPattern(m_file.string(), c.pattern, families), c.result);
        EXPECT_TRUE(families.empty());
    }
    std::vector<HatchLineFamily> families;
    EXPECT_EQ(ReadPattern((m_file.string() + ".none"), "Cross", families), 0);
}

// A pattern file written for the test: horizontal lines 10 apart, a family missing a key, no
// family at all, and a pitch so fine that the fill would run into the millions of lines.
class PatternFile {
public:
    // The stream is local, so the file is flushed and closed when the constructor returns and can
    // be read from then on.
    PatternFile() {
        m_path = std::filesystem::path(::testing::TempDir()) / "hatch_element_test.ini";
        std::ofstream out(m_path);
        // Broken lacks Solid1. In Dense, a 100 unit square at a pitch of 0.0000001 would need
        // about 1e9 lines.
        out << "[Horizontal]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=0\nOffsetX1=0\n"
               "OffsetY1=0\nPitchX1=0\nPitchY1=10\n"
               "[Broken]\nPatternCount=1\nBlank1=-1\nAngle1=0\nOffsetX1=0\nOffsetY1=0\n"
               "PitchX1=0\nPitchY1=10\n"
               "[Nothing]\nPatternCount=0\n"
               "[Dense]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=0\nOffsetX1=0\n"
               "OffsetY1=0\nPitchX1=0\nPitchY1=0.0000001\n";
    }
    ~PatternFile() { std::filesystem::remove(m_path); }
    std::string Path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

// The first corner is not repeated at the end; the hatch has to close the area itself, which gives
// four boundary pieces.
const std::vector<GeomPoint> Square100 = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};

// Layers of the boundary pieces (colour 0xFF) in child order.
std::vector<int> BoundaryLayers(const CCompositeElement& c) {
    std::vector<int> out;
    for (int i = 0; i < c.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        c.GetChild(i, &child);
        if (child->GetColor() == 0xFF) {
            out.push_back(child->GetLayer());
        }
    }
    return out;
}

// The pattern file is a member, so it is written before each test body and removed after it.
class PatternHatchTest : public elementtest::ElementFixture {
protected:
    PatternFile m_patterns;
};

TEST_F(PatternHatchTest, ValidOnlyWithPatternAreaAndFill) {
    const std::string file = m_patterns.Path();
    const std::vector<GeomPoint> twoPoints = {{0, 0}, {100, 0}};
    // Each line starts where the one before ends, and the last returns to 0,0. The first two alone
    // leave the boundary open.
    CLineElement bottom(0, 0, 100, 0), right(100, 0, 100, 100), top(100, 100, 0, 100),
        left(0, 100, 0, 0);
    const std::vector<const CDrawElement*> ring = {&bottom, &right, &top, &left};
    const std::vector<const CDrawElement*> open = {&bottom, &right};
    const std::vector<const CDrawElement*> none;

    struct Case {
        const char* name;
        std::unique_ptr<CHatchElement> hatch;
        bool valid;
    };
    // Each refused case changes one thing against a valid one, so a wrong result points at a
    // single check.
    Case cases[] = {
        {"polygon", MakePatternHatch(Square100, file, "Horizontal", GeomPoint{}), true},
        {"elements", MakePatternHatch(ring, file, "Horizontal", GeomPoint{}), true},
        {"missing file", MakePatternHatch(Square100, file + ".none", "Horizontal", GeomPoint{}),
         false},
        {"missing section", MakePatternHatch(Square100, file, "Nope", GeomPoint{}), false},
        {"missing key", MakePatternHatch(Square100, file, "Broken", GeomPoint{}), false},
        {"no family", MakePatternHatch(Square100, file, "Nothing", GeomPoint{}), false},
        {"fill beyond budget", MakePatternHatch(Square100, file, "Dense", GeomPoint{}), false},
        {"two points", MakePatternHatch(twoPoints, file, "Horizontal", GeomPoint{}), false},
        {"no element", MakePatternHatch(none, file, "Horizontal", GeomPoint{}), false},
        {"open boundary", MakePatternHatch(open, file, "Horizontal", GeomPoint{}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused hatch is still returned as an object; the refusal shows in IsValid, not in a
        // null pointer.
        ASSERT_NE(c.hatch, nullptr);
        EXPECT_EQ(c.hatch->IsValid(), c.valid);
        EXPECT_EQ(c.hatch->GetType(), ElementType::Hatch);
        if (!c.valid) {
            // A refused hatch keeps nothing of a fill that stopped half-way.
            EXPECT_EQ(c.hatch->GetChildCount(), 0);
        } else {
            // Parentheses matter here: they make four zeros, one for each side on layer 0, while
            // braces would make the two values 4 and 0.
            EXPECT_EQ(BoundaryLayers(*c.hatch), std::vector<int>(4, 0));
        }
    }
}

} // namespace
