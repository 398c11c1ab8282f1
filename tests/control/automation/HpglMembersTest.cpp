// The HP-GL members driven as a host drives them: the factor and pen colours set through the
// control, a plotter file loaded into the drawing with progress reaching the host, and a
// cancelled or unreadable import.
#include "MembersTestSupport.h"

#include "automation/ControlInternals.h"

#include "model/CCircleElement.h"
#include "model/CLineElement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using controltest::EventLog;
using memberstest::EnsureApplication;

namespace fs = std::filesystem;

namespace {

// Every test gets its own control and its own directory, which is removed with its contents when
// the test ends.
class HpglMembers : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication();
        // The process number and the test's name go into the path, so test processes running side
        // by side do not write into or delete each other's files.
        m_Dir = fs::temp_directory_path() /
                ("velmora-hpgl-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_Dir);
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    // Opened as binary so that the bytes reach the disk as given. The temporary stream closes at
    // the end of the statement, so the file is complete before its path is returned.
    QString Write(const std::string& name, const std::string& text) {
        std::ofstream(m_Dir / name, std::ios::binary) << text;
        return QString::fromStdString((m_Dir / name).string());
    }

    fs::path m_Dir;
    CVelmoraCtrl c;
};

TEST_F(HpglMembers, LoadsWithTheControlsFactorAndPenColours) {
    // SP4 gives colour 5 below, which is colours[4]: the pen number is the index into this array.
    std::int16_t colours[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    ASSERT_EQ(c.SetHPGLImportColor(colours), automation::True);
    ASSERT_EQ(c.SetHPGLImportFactor(0.5), automation::True);
    Internals(c).Settings().m_LineColor = 15;
    EventLog log(c);
    // The extension is not looked at.
    const QString file = Write("plot.txt", "IN;SP2;PU0,0;PD100,0;SP4;PU;CI10;");
    ASSERT_EQ(c.LoadHPGLFile(file), automation::True);
    ASSERT_EQ(Internals(c).Database().GetCount(), 2);
    const CDrawElement* line = Internals(c).Database().GetElement(ElementNumber{1});
    ASSERT_EQ(line->GetType(), ElementType::Line);
    double x1, y1, x2, y2;
    static_cast<const CLineElement*>(line)->GetData(x1, y1, x2, y2);
    // The factor scales the coordinates: 100 * 0.5 = 50.
    EXPECT_EQ(x2, 50.0);
    EXPECT_EQ(line->GetColor(), 5); // the path was still pending at SP4
    const CDrawElement* circle = Internals(c).Database().GetElement(ElementNumber{2});
    ASSERT_EQ(circle->GetType(), ElementType::Circle);
    EXPECT_EQ(circle->GetColor(), 5);
    // The import draws in pen colours, yet the host's own line colour is still 15 afterwards, and
    // the draw lock is back at 0.
    EXPECT_EQ(Internals(c).Settings().m_LineColor, 15);
    EXPECT_EQ(Internals(c).Settings().m_DrawLock, 0);
    ASSERT_FALSE(log.m_Events.empty());
    EXPECT_EQ(log.m_Events.back().name, "status");
    EXPECT_EQ(log.m_Events.back().a, 100);
}

TEST_F(HpglMembers, CancelledAndUnreadableImports) {
    EventLog log(c);
    // The host answers the progress event with a cancel. The call still returns True, and the
    // drawing stays empty.
    log.m_CancelStatus = 1;
    EXPECT_EQ(c.LoadHPGLFile(Write("a.plt", "PU0,0;PD10,0;PU;")), automation::True);
    EXPECT_EQ(Internals(c).Database().GetCount(), 0);
    EXPECT_EQ(c.LoadHPGLFile(QString::fromStdString((m_Dir / "absent.plt").string())),
              automation::False);
    // A path that exists but is a directory is refused like a missing file.
    EXPECT_EQ(c.LoadHPGLFile(QString::fromStdString(m_Dir.string())), automation::False);
    EXPECT_EQ(Internals(c).Database().GetCount(), 0);
}

} // namespace
