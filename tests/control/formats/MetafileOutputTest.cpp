// Metafile output of elements: the picture plays back as the same drawing calls as drawing the
// elements directly onto its box, in draw order with their display overrides; deleted elements
// never enter it; its size follows the framing rule; the screen and back buffer stay untouched;
// failures report 0 and leave an existing file as it was.
#include "../model/SimpleElementTestSupport.h"

#include "formats/ClipboardBlock.h"
#include "formats/MetafileOutput.h"

#include "model/CCircleElement.h"
#include "model/CDrawDatabase.h"
#include "model/CLineElement.h"
#include "model/CPointElement.h"

#include "draw/DrawPrimitives.h"

#include "platform/clipboard/ClipboardStore.h"
#include "platform/gdi/EmfPlayer.h"

#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

namespace {

using namespace elementtest;
namespace fs = std::filesystem;

// One drawing call as text: its kind, its geometry and the pen, brush and raster mode it was
// drawn with.
std::string Describe(const gdi::DcCall& call) {
    std::ostringstream out;
    auto state = [&](const gdi::rec::FigureState& s) {
        out << " pen " << static_cast<int>(s.pen.style) << '/' << s.pen.width << '/' << std::hex
            << s.pen.color << std::dec << " brush " << static_cast<int>(s.brush.style) << " rop "
            << static_cast<int>(s.rop);
    };
    auto point = [&](const gdi::Point& p) { out << " (" << p.x << ',' << p.y << ')'; };
    auto box = [&](const gdi::Rect& r) {
        out << " [" << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ']';
    };
    out << gdi::CallName(call);
    if (const auto* l = std::get_if<gdi::rec::LineTo>(&call)) {
        point(l->from);
        point(l->to);
        state(l->state);
    } else if (const auto* p = std::get_if<gdi::rec::Polyline>(&call)) {
        for (const gdi::Point& q : p->points) {
            point(q);
        }
        state(p->state);
    } else if (const auto* e = std::get_if<gdi::rec::Ellipse>(&call)) {
        box(e->box);
        state(e->state);
    } else if (const auto* a = std::get_if<gdi::rec::Arc>(&call)) {
        box(a->box);
        point(a->start);
        point(a->end);
        state(a->state);
    } else {
        out << " (not expected from these elements)";
    }
    return out.str();
}

std::vector<std::string> Describe(const std::vector<gdi::DcCall>& calls) {
    std::vector<std::string> out;
    for (const gdi::DcCall& call : calls) {
        out.push_back(Describe(call));
    }
    return out;
}

Bytes FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::set<std::string> FolderEntries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A line that notes the drawing state it is drawn in.
struct SeenState {
    gdi::DeviceContext* target;
    gdi::DeviceContext* back;
    std::int32_t metafileOutput;
};
class ProbeLine : public CLineElement {
public:
    ProbeLine(double x1, double y1, double x2, double y2, std::vector<SeenState>& seen)
        : CLineElement(x1, y1, x2, y2), m_seen(seen) {}
    int Draw(int mode, int useTransform, const ElementTransform* transform,
             std::int32_t colorOverride, int lineTypeOverride, int widthOverride) override {
        const CDrawSettings& s = *CurrentDrawSettings;
        m_seen.push_back(SeenState{s.m_TargetDC, s.m_BackDC, s.m_MetafileOutput});
        return CLineElement::Draw(mode, useTransform, transform, colorOverride, lineTypeOverride,
                                  widthOverride);
    }

private:
    std::vector<SeenState>& m_seen;
};

// Elements 1 to 4: a line, a circle, a line far away (deleted) and a point, each in its own
// colour; 1, 2 and 4 selected. Their extent is (100, 100)-(200, 150); framed with the margin it
// is the box below, 102 x 52 pixels at the fixture's one pixel per unit.
class MetafileOutputTest : public ElementFixture {
protected:
    static constexpr std::array<double, 4> Box{99.0, 99.5, 201.01, 150.505};
    static constexpr std::int32_t BoxWidth = 102;
    static constexpr std::int32_t BoxHeight = 52;

    void SetUp() override {
        ElementFixture::SetUp();
        m_settings.m_BackDC = &m_back;
        m_settings.m_CurrentGroup = 0;
        m_settings.m_LineColor = 1;
        m_db.AddElement(std::make_unique<CLineElement>(100, 100, 200, 100));
        m_settings.m_LineColor = 2;
        m_db.AddElement(std::make_unique<CCircleElement>(150, 130, 20));
        m_settings.m_LineColor = 3;
        m_db.AddElement(std::make_unique<CLineElement>(300, 250, 390, 270));
        m_settings.m_LineColor = 4;
        m_db.AddElement(std::make_unique<CPointElement>(120, 140));
        const std::int32_t deleted[] = {3};
        m_db.Delete(deleted);
        for (std::int32_t n : {1, 2, 4}) {
            m_db.AddSelect(ElementNumber{n});
        }
        m_folder = fs::temp_directory_path() /
                   ("metafile-output-" + std::to_string(::getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_dc.Clear();
        m_back.Clear();
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // The drawing calls of the elements drawn directly onto the box, in the given order, as the
    // picture should hold them.
    std::vector<std::string> DrawnDirectly(std::initializer_list<std::int32_t> order,
                                           const std::array<double, 4>& box, std::int32_t w,
                                           std::int32_t h) {
        gdi::RecordingDeviceContext direct(w, h);
        CDrawSettings& s = m_settings;
        const auto saved = std::make_tuple(s.m_TargetDC, s.m_BackDC, s.m_ClientRect, s.m_ViewArea);
        s.m_TargetDC = &direct;
        s.m_BackDC = nullptr;
        s.m_ClientRect = gdi::Rect{-2, -2, w + 2, h + 2};
        s.m_ViewArea = box;
        s.m_MetafileOutput = 1;
        direct.SelectBrush(gdi::Brush::NullBrush());
        for (std::int32_t n : order) {
            const ElementIndex index = ToIndex(ElementNumber{n});
            const DisplayOverrides o = m_db.GetDisplayOverrides(index);
            m_db.GetElementAt(index)->Draw(DrawModeNormal, 0, nullptr, o.m_Color, o.m_LineType,
                                           o.m_Width);
        }
        std::tie(s.m_TargetDC, s.m_BackDC, s.m_ClientRect, s.m_ViewArea) = saved;
        s.m_MetafileOutput = 0;
        return Describe(direct.DrawingCalls());
    }

    static std::vector<std::string> Played(const Bytes& emf, std::int32_t w, std::int32_t h) {
        gdi::RecordingDeviceContext played(w, h);
        EXPECT_TRUE(gdi::PlayEmf(played, emf, gdi::Rect{0, 0, w, h}));
        return Describe(played.DrawingCalls());
    }

    void ExpectStateRestored() {
        EXPECT_EQ(m_settings.m_TargetDC, &m_dc);
        EXPECT_EQ(m_settings.m_BackDC, &m_back);
        EXPECT_EQ(m_settings.m_ClientRect, (gdi::Rect{0, 0, 400, 280}));
        EXPECT_EQ(m_settings.m_ViewArea, (std::array<double, 4>{0, 0, 400, 280}));
        EXPECT_EQ(m_settings.m_MetafileOutput, 0);
    }

    CDrawDatabase m_db;
    gdi::RecordingDeviceContext m_back;
    MemoryClipboardStore m_clip;
    fs::path m_folder;
};

TEST_F(MetafileOutputTest, SelectionFilePlaysBackAsTheElementsDrawnDirectlyInDrawOrder) {
    // Element 1 moves to the front and element 2 gets display overrides: the picture draws
    // 2, 4, 1, with 2 in colour 9, dashed and 3 pixels wide.
    m_db.ZOrder(ElementNumber{1}, 1);
    m_db.DispElement(ElementNumber{2}, 9, 1, 3);
    m_dc.Clear();
    m_back.Clear();
    const fs::path file = m_folder / "selection.emf";

    ASSERT_EQ(WriteMetafile(m_db, {}, 1, file.string()), 1);

    const Bytes emf = FileBytes(file);
    gdi::EmfHeader header;
    ASSERT_TRUE(gdi::ReadEmfHeader(emf, header));
    EXPECT_EQ(header.bounds, (gdi::Rect{0, 0, BoxWidth - 1, BoxHeight - 1}));
    EXPECT_EQ(header.description.substr(0, 7), u"Velmora");
    const auto expected = DrawnDirectly({2, 4, 1}, Box, BoxWidth, BoxHeight);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Played(emf, BoxWidth, BoxHeight), expected);
    // Neither the screen nor the back buffer saw any of it, and the state is as it was.
    EXPECT_TRUE(m_dc.Calls().empty());
    EXPECT_TRUE(m_back.Calls().empty());
    ExpectStateRestored();
    EXPECT_EQ(FolderEntries(m_folder), std::set<std::string>{"selection.emf"});
}

TEST_F(MetafileOutputTest, ClipboardPictureReplacesTheBlockAndPlaysBack) {
    const std::int32_t copied[] = {1};
    ASSERT_EQ(ClipboardCopy(m_db, m_clip, copied, 0, 0), 1);

    ASSERT_EQ(WriteMetafile(m_db, m_clip, {}), 1);

    EXPECT_FALSE(m_clip.HasBlock());
    EXPECT_FALSE(IsClipboardAvailable(m_clip));
    MetafilePicture picture;
    ASSERT_TRUE(m_clip.ReadPicture(picture));
    EXPECT_EQ(picture.m_MapMode, 1);
    EXPECT_EQ(picture.m_Width, BoxWidth);
    EXPECT_EQ(picture.m_Height, BoxHeight);
    EXPECT_EQ(Played(picture.m_Emf, BoxWidth, BoxHeight),
              DrawnDirectly({1, 2, 4}, Box, BoxWidth, BoxHeight));
    EXPECT_TRUE(m_dc.Calls().empty());
    ExpectStateRestored();
}

TEST_F(MetafileOutputTest, ExplicitNumbersNeverReviveDeletedElements) {
    ASSERT_EQ(WriteMetafile(m_db, m_clip, {}), 1);
    const MetafilePicture ofSelection = m_clip.Picture();
    m_db.ClearSelect();

    // The deleted element 3 lies far outside the others: had it been drawn, the picture would
    // be larger. Numbers out of range and repeats change nothing either.
    const std::int32_t numbers[] = {3, 4, 99, 0, -1, 2, 1, 4};
    MemoryClipboardStore other;
    ASSERT_EQ(WriteMetafile(m_db, other, numbers), 1);
    EXPECT_EQ(other.Picture(), ofSelection);

    const fs::path file = m_folder / "numbers.emf";
    ASSERT_EQ(WriteMetafile(m_db, numbers, 0, file.string()), 1);
    EXPECT_EQ(Played(FileBytes(file), BoxWidth, BoxHeight),
              DrawnDirectly({1, 2, 4}, Box, BoxWidth, BoxHeight));
}

TEST_F(MetafileOutputTest, PictureIsFramedOnTheExtentWithItsMargins) {
    // A point where both ends are equal, else a line.
    const struct {
        const char* name;
        double x1, y1, x2, y2;
        std::int16_t pointSize;
        double viewWidth; // world units shown on the 400 pixels
        std::int32_t width;
        std::int32_t height;
    } cases[] = {
        // A point: four point marks on each side, in pixels whatever the zoom.
        {"point", 100, 100, 100, 100, 4, 400, 32, 32},
        {"point, point size 0", 100, 100, 100, 100, 0, 400, 8, 8},
        {"point, zoomed in", 100, 100, 100, 100, 4, 200, 32, 32},
        // Flat extents get 10 % of the other side on each side, then the 1 % margin.
        {"horizontal line", 100, 100, 200, 100, 4, 400, 102, 20},
        {"vertical line", 50, 50, 50, 150, 4, 400, 20, 102},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_settings.m_PointSize = c.pointSize;
        m_settings.m_ViewArea = {0, 0, c.viewWidth, c.viewWidth * 0.7};
        if (c.x1 == c.x2 && c.y1 == c.y2) {
            m_db.AddElement(std::make_unique<CPointElement>(c.x1, c.y1));
        } else {
            m_db.AddElement(std::make_unique<CLineElement>(c.x1, c.y1, c.x2, c.y2));
        }
        const std::int32_t number[] = {m_db.GetCount()};
        ASSERT_EQ(WriteMetafile(m_db, m_clip, number), 1);
        EXPECT_EQ(m_clip.Picture().m_Width, c.width);
        EXPECT_EQ(m_clip.Picture().m_Height, c.height);
        gdi::EmfHeader header;
        ASSERT_TRUE(gdi::ReadEmfHeader(m_clip.Picture().m_Emf, header));
        EXPECT_EQ(header.bounds, (gdi::Rect{0, 0, c.width - 1, c.height - 1}));
    }
}

TEST_F(MetafileOutputTest, ElementsAreDrawnIntoTheMetafileAlone) {
    std::vector<SeenState> seen;
    m_db.AddElement(std::make_unique<ProbeLine>(10, 10, 20, 20, seen));
    seen.clear();
    const std::int32_t number[] = {m_db.GetCount()};

    ASSERT_EQ(WriteMetafile(m_db, m_clip, number), 1);

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].target, &m_dc);
    EXPECT_NE(seen[0].target, nullptr);
    EXPECT_EQ(seen[0].back, nullptr);
    // Text too small for the screen is still drawn into a metafile.
    EXPECT_EQ(seen[0].metafileOutput, 1);
    ExpectStateRestored();
}

TEST_F(MetafileOutputTest, SuccessfulWriteReplacesAnExistingFileKeepingItsPermissions) {
    const fs::path file = m_folder / "drawing.emf";
    WriteText(file, "old");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    ASSERT_EQ(WriteMetafile(m_db, {}, 0, file.string()), 1);

    gdi::EmfHeader header;
    EXPECT_TRUE(gdi::ReadEmfHeader(FileBytes(file), header));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FolderEntries(m_folder), std::set<std::string>{"drawing.emf"});
}

TEST_F(MetafileOutputTest, FailuresReportZeroAndLeaveAnExistingFileAsItWas) {
    const fs::path file = m_folder / "drawing.emf";
    const std::int32_t deletedOrMissing[] = {3, 0, 99};
    const std::int32_t live[] = {1};
    m_db.ClearSelect();
    m_dc.Clear();
    const struct {
        const char* name;
        std::function<int()> write;
    } cases[] = {
        {"nothing selected", [&] { return WriteMetafile(m_db, {}, 1, file.string()); }},
        {"only deleted or missing numbers",
         [&] { return WriteMetafile(m_db, deletedOrMissing, 1, file.string()); }},
        {"no file name", [&] { return WriteMetafile(m_db, live, 1, std::string()); }},
        {"folder that does not exist",
         [&] { return WriteMetafile(m_db, live, 1, (m_folder / "no" / "x.emf").string()); }},
        {"the file is a folder", [&] { return WriteMetafile(m_db, live, 1, m_folder.string()); }},
        {"write fails half way",
         [&] {
             // A file size limit below the picture's size makes the write itself fail.
             rlimit saved{};
             ::getrlimit(RLIMIT_FSIZE, &saved);
             const auto previous = std::signal(SIGXFSZ, SIG_IGN);
             rlimit limited = saved;
             limited.rlim_cur = 64;
             ::setrlimit(RLIMIT_FSIZE, &limited);
             const int result = WriteMetafile(m_db, live, 1, file.string());
             ::setrlimit(RLIMIT_FSIZE, &saved);
             std::signal(SIGXFSZ, previous);
             return result;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(file, "old");
        EXPECT_EQ(c.write(), 0);
        const Bytes kept = FileBytes(file);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "old");
        EXPECT_EQ(FolderEntries(m_folder), std::set<std::string>{"drawing.emf"});
        ExpectStateRestored();
    }
    EXPECT_TRUE(m_dc.Calls().empty());
}

TEST_F(MetafileOutputTest, ClipboardThatCannotBeOpenedReportsZeroAndStaysAsItWas) {
    const std::int32_t copied[] = {1};
    ASSERT_EQ(ClipboardCopy(m_db, m_clip, copied, 0, 0), 1);
    const Bytes block = m_clip.Block();
    m_clip.SetCanOpen(false);

    EXPECT_EQ(WriteMetafile(m_db, m_clip, {}), 0);

    m_clip.SetCanOpen(true);
    EXPECT_FALSE(m_clip.HasPicture());
    EXPECT_EQ(m_clip.Block(), block);
    EXPECT_EQ(WriteMetafile(m_db, m_clip, std::span<const std::int32_t>{}), 1);
    m_db.ClearSelect();
    EXPECT_EQ(WriteMetafile(m_db, m_clip, {}), 0);
    EXPECT_TRUE(m_clip.HasPicture()); // a refused picture leaves the clipboard alone
}

} // namespace
