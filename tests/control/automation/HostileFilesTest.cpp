// Files that would never finish drawing: blocks and symbols that place themselves, directly,
// through each other or through an entity that strays past ENDBLK, and blocks nested so that
// each level places the next many times. Each loads or is refused, then is zoomed to fit and drawn as a
// host would; a file that is refused leaves the drawing as it was.
#include "ControlTestSupport.h"

#include "automation/ControlInternals.h"

#include "formats/DxfFile.h"
#include "formats/SxfDocument.h"
#include "formats/SxfLibrary.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace controltest {
namespace {

namespace fs = std::filesystem;

// With VT_FUZZ_SEEDS naming a folder, a hostile fixture is also written there, behind the
// fuzz target's first byte when it takes one, as a seed for the fuzz runs.
void KeepAsSeed(const std::string& name, const std::string& prefix, std::string_view bytes) {
    if (const char* folder = std::getenv("VT_FUZZ_SEEDS")) {
        std::filesystem::create_directories(folder);
        std::ofstream(std::filesystem::path(folder) / name, std::ios::binary) << prefix << bytes;
    }
}

std::string Line(double x1, double y1, double x2, double y2) {
    return "0\nLINE\n8\n0\n10\n" + std::to_string(x1) + "\n20\n" + std::to_string(y1) + "\n11\n" +
           std::to_string(x2) + "\n21\n" + std::to_string(y2) + "\n";
}

std::string Insert(const std::string& block, double x, double y) {
    return "0\nINSERT\n8\n0\n2\n" + block + "\n10\n" + std::to_string(x) + "\n20\n" +
           std::to_string(y) + "\n";
}

std::string Block(const std::string& name, const std::string& body) {
    return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n10\n0\n20\n0\n" + body + "0\nENDBLK\n8\n0\n";
}

std::string Dxf(const std::string& blocks, const std::string& entities) {
    return "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities +
           "0\nENDSEC\n0\nEOF\n";
}

// Levels L0..L(levels-1): L0 holds `lines` lines, each further level places the one below
// `fanOut` times; the drawing places the top level once, or not at all.
std::string Nested(int levels, int fanOut, int lines, bool placed = true) {
    std::string body;
    for (int i = 0; i < lines; ++i) {
        body += Line(0, i, 10, i);
    }
    std::string blocks = Block("L0", body);
    for (int level = 1; level < levels; ++level) {
        std::string places;
        for (int k = 0; k < fanOut; ++k) {
            places += Insert("L" + std::to_string(level - 1), 20.0 * k, 0);
        }
        blocks += Block("L" + std::to_string(level), places);
    }
    return Dxf(blocks, placed ? Insert("L" + std::to_string(levels - 1), 0, 0) : "");
}

class HostileFiles : public ::testing::Test {
protected:
    HostileFiles() {
        EnsureApplication();
        m_Control.AttachWindow(&m_Site);
        m_Control.OnSize(400, 280);
        QObject::connect(&m_Control, &CVelmoraCtrl::OnDXFLoadStatus,
                         [this](std::int16_t code, const QString& name) {
                             m_Status.emplace_back(code, name.toStdString());
                         });
        m_Dir = fs::temp_directory_path() /
                ("velmora-hostile-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_Dir);
    }
    ~HostileFiles() override {
        m_Control.DestroyWindow();
        fs::remove_all(m_Dir);
    }

    automation::Bool Load(const std::string& text) {
        const fs::path file = m_Dir / "plan.dxf";
        std::ofstream(file, std::ios::binary) << text;
        return m_Control.LoadDXFFile(QString::fromStdString(file.string()));
    }
    // Zoom to fit and a full paint, as the program does after opening a file.
    void FitAndDraw() {
        m_Control.ZoomFit();
        m_Control.ReDraw();
        const gdi::Rect all{0, 0, 400, 280};
        m_Control.OnDraw(all, all);
    }
    int Count(std::int32_t code, const std::string& name) const {
        return static_cast<int>(
            std::count(m_Status.begin(), m_Status.end(), std::make_pair(code, name)));
    }
    CDrawDatabase& Db() { return Internals(m_Control).Database(); }

    FakeSite m_Site;
    CVelmoraCtrl m_Control;
    fs::path m_Dir;
    std::vector<std::pair<std::int32_t, std::string>> m_Status;
};

// Self-placements are cut (each one reported) and the rest of the file stays.
TEST_F(HostileFiles, BlocksPlacingThemselvesLoseThosePlacements) {
    struct Case {
        const char* name;
        std::string text;
        int cuts;
        int childrenOfA;
    };
    const std::string lineA = Line(0, 0, 10, 0);
    const Case cases[] = {
        {"twice into itself",
         Dxf(Block("A", lineA + Insert("A", 5, 5) + Insert("A", 0, 9)), Insert("A", 0, 0)), 2, 1},
        {"through another block",
         Dxf(Block("A", lineA + Insert("B", 5, 5)) + Block("B", Line(0, 0, 0, 5) + Insert("A", 1, 1)),
             Insert("A", 0, 0)),
         1, 2},
        // A placement strayed between ENDBLK and ENDSEC belongs to no block.
        {"after ENDBLK", Dxf(Block("A", lineA) + Insert("A", 5, 5), Insert("A", 0, 0)), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Control.Clear();
        m_Status.clear();
        ASSERT_EQ(Load(c.text), automation::True);
        EXPECT_EQ(Count(-1, "INSERT"), c.cuts);
        const CPartDefElement* a = Db().FindPartDef("A");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->GetChildCount(), c.childrenOfA);
        FitAndDraw();
    }
}

// Nesting that multiplies past what a redraw can take is refused whole; nesting that stays
// within it loads.
TEST_F(HostileFiles, NestingThatMultipliesIsRefusedWhole) {
    Db().AddElement(std::make_unique<CLineElement>(0, 0, 100, 100));
    struct Case {
        const char* name;
        std::string text;
        bool loads;
        const char* seed = nullptr;
    };
    const Case cases[] = {
        {"50 levels of two", Nested(50, 2, 1), false},
        // Placements cost even when nothing is drawn at the bottom.
        {"40 levels of two, the last empty", Nested(40, 2, 0), false, "dxf-40x2-empty"},
        // 4,194,304 lines, but the placements and their extent walks pay too.
        {"22 levels of two over one line", Nested(22, 2, 1), false, "dxf-22x2-line"},
        // A host may place it, and the writers walk it.
        {"40 levels of two placed by nothing", Nested(40, 2, 1, false), false},
        {"1e9 lines in 9 levels", Nested(9, 10, 10), false},
        {"a thousand lines in 3 levels", Nested(3, 10, 10), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.seed != nullptr) {
            KeepAsSeed(c.seed, "\xff", c.text);
        }
        m_Status.clear();
        const std::int32_t before = Db().GetLiveCount();
        if (c.loads) {
            ASSERT_EQ(Load(c.text), automation::True);
            EXPECT_GT(Db().GetLiveCount(), before);
            EXPECT_TRUE(m_Status.empty());
        } else {
            EXPECT_EQ(Load(c.text), automation::False);
            EXPECT_EQ(Db().GetLiveCount(), before);
            EXPECT_EQ(Count(DxfLoadRefusedParts, "INSERT"), 1);
        }
        FitAndDraw();
    }
}

SxfDocument::Assembly SxfSymbol(const std::string& name,
                                std::vector<std::pair<std::string, SxfFeature>> features) {
    return {SxfSymbolRecord{name, 4}, std::move(features)};
}

SxfSymbolLocateRecord SxfPlace(const std::string& name, double x) {
    SxfSymbolLocateRecord r;
    r.m_Layer = 1;
    r.m_Name = name;
    r.m_X = x;
    r.m_ScaleX = 1;
    r.m_ScaleY = 1;
    return r;
}

// Both SXF kinds: a symbol placing itself twice loads without those placements; symbols
// nested 50 deep, each placing the one below twice, are refused whole.
TEST_F(HostileFiles, SxfSymbolsPlacingThemselvesOrMultiplying) {
    const SxfLineRecord line{{1}, 0, 0, 10, 0};
    SxfDocument self;
    self.m_Tables[1] = {SxfLayerRecord{"layer", 1}};
    self.m_Assemblies[1].push_back(SxfSymbol(
        "SELF", {{"LINE", line}, {"SFIG_LOCATE", SxfPlace("SELF", 5)},
                 {"SFIG_LOCATE", SxfPlace("SELF", 9)}}));
    self.m_Assemblies[0].push_back({SxfSheetRecord{"sheet"}, {{"SFIG_LOCATE", SxfPlace("SELF", 0)}}});

    SxfDocument nested;
    nested.m_Tables[1] = {SxfLayerRecord{"layer", 1}};
    nested.m_Assemblies[1].push_back(SxfSymbol("L0", {{"LINE", line}}));
    for (int level = 1; level < 50; ++level) {
        const std::string below = "L" + std::to_string(level - 1);
        nested.m_Assemblies[1].push_back(SxfSymbol(
            "L" + std::to_string(level),
            {{"SFIG_LOCATE", SxfPlace(below, 0)}, {"SFIG_LOCATE", SxfPlace(below, 20)}}));
    }
    nested.m_Assemblies[0].push_back({SxfSheetRecord{"sheet"}, {{"SFIG_LOCATE", SxfPlace("L49", 0)}}});

    for (const char* name : {"plan.sfc", "plan.p21"}) {
        SCOPED_TRACE(name);
        const std::string path = (m_Dir / name).string();
        auto library = MakeSxfLibrary(path);
        auto& maker = static_cast<SxfDocumentLibrary&>(*library);

        m_Control.Clear();
        std::ofstream(path, std::ios::binary) << maker.Make(self);
        ASSERT_EQ(m_Control.LoadSXFFile(QString::fromStdString(path)), automation::True);
        const CPartDefElement* symbol = Db().FindPartDef("SELF");
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->GetChildCount(), 1);
        FitAndDraw();

        m_Control.Clear();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << maker.Make(nested);
        KeepAsSeed(std::string("sxf-50x2-") + name, "", maker.Make(nested));
        m_Status.clear();
        EXPECT_EQ(m_Control.LoadSXFFile(QString::fromStdString(path)), automation::False);
        EXPECT_EQ(Count(DxfLoadRefusedParts, "INSERT"), 1);
        EXPECT_EQ(Db().GetLiveCount(), 0);
        FitAndDraw();
    }
}

// Definitions L0..L(levels-1) made directly in a drawing: L0 holds one line, each further
// level places the one below twice. Nothing places the top level.
void AddNestedDefinitions(CDrawDatabase& db, int levels) {
    const double zero = 0.0;
    CPartDefElement* below = nullptr;
    for (int level = 0; level < levels; ++level) {
        auto definition =
            std::make_unique<CPartDefElement>("L" + std::to_string(level), 1, &zero, &zero);
        if (below == nullptr) {
            definition->AddChild(std::make_unique<CLineElement>(0, 0, 10, 0));
        } else {
            for (int k = 0; k < 2; ++k) {
                ElementTransform at;
                at.m[2] = 20.0 * k;
                definition->AddChild(
                    std::make_unique<CPartElement>(below, below->GetName(), 20.0 * k, 0, at));
            }
        }
        below = definition.get();
        db.AddElement(std::move(definition));
    }
}

// A native drawing or part file whose parts would place more than a redraw can take is
// refused whole with the load-status event; the drawing stays as it was. A part of such a
// drawing is not placed.
TEST_F(HostileFiles, NativeDrawingsAndPartFilesOfMultiplyingPartsAreRefused) {
    AddNestedDefinitions(Db(), 30);
    ElementTransform identity;
    CPartDefElement* top = Db().FindPartDef("L29");
    ASSERT_NE(top, nullptr);
    Db().AddElement(std::make_unique<CPartElement>(top, "L29", 0, 0, identity));
    const QString drawing = QString::fromStdString((m_Dir / "plan.qdx").string());
    const QString part = QString::fromStdString((m_Dir / "L29.prt").string());
    ASSERT_EQ(m_Control.SaveFile(drawing), automation::True);
    ASSERT_EQ(m_Control.SavePartFile("L29", part), automation::True);
    for (const auto& [file, seed] : {std::pair{drawing, "qdx-30x2-line"}, {part, "prt-30x2-line"}}) {
        std::ifstream in(file.toStdString(), std::ios::binary);
        KeepAsSeed(seed, "", std::string(std::istreambuf_iterator<char>(in), {}));
    }

    // Placing the top definition by hand is refused; a small one is placed.
    EXPECT_EQ(m_Control.AddPart("L29", 0, 0, 0, 0, 1, automation::False), 0);
    EXPECT_NE(m_Control.AddPart("L3", 0, 0, 0, 0, 1, automation::False), 0);

    m_Control.Clear();
    m_Control.SetUserAreaDouble(8, 12.5);
    ASSERT_EQ(m_Control.SetViewArea(0, 0, 400, 280), automation::True);
    double before[4] = {};
    m_Control.GetViewArea(before[0], before[1], before[2], before[3]);
    m_Status.clear();
    EXPECT_EQ(m_Control.LoadFile(drawing), automation::False);
    EXPECT_EQ(Count(DxfLoadRefusedParts, "INSERT"), 1);
    EXPECT_EQ(Db().GetLiveCount(), 0);
    EXPECT_EQ(m_Control.GetUserAreaDouble(8), 12.5);
    double after[4] = {};
    m_Control.GetViewArea(after[0], after[1], after[2], after[3]);
    EXPECT_EQ(std::vector<double>(after, after + 4), std::vector<double>(before, before + 4));
    FitAndDraw();

    m_Status.clear();
    EXPECT_EQ(m_Control.LoadPartFile(part), automation::False);
    EXPECT_EQ(Count(DxfLoadRefusedParts, "INSERT"), 1);
    EXPECT_EQ(Db().GetLiveCount(), 0);

    // Ten levels load, and their top part is placed.
    m_Control.Clear();
    AddNestedDefinitions(Db(), 10);
    const QString small = QString::fromStdString((m_Dir / "L9.prt").string());
    ASSERT_EQ(m_Control.SavePartFile("L9", small), automation::True);
    m_Control.Clear();
    EXPECT_EQ(m_Control.LoadPartFile(small), automation::True);
    EXPECT_NE(m_Control.AddPart("L9", 0, 0, 0, 0, 1, automation::False), 0);
    FitAndDraw();
}

// Lines at the far ends of the doubles fit to a view that is finite everywhere.
TEST_F(HostileFiles, ZoomFitOfTheWidestExtentGivesAFiniteView) {
    constexpr double far = 1.7e308;
    Db().AddElement(std::make_unique<CLineElement>(-far, -far, far, far));
    Db().AddElement(std::make_unique<CLineElement>(-far, far, 0, 0));
    EXPECT_EQ(m_Control.ZoomFit(), 0);
    double view[4] = {};
    m_Control.GetViewArea(view[0], view[1], view[2], view[3]);
    for (double v : view) {
        EXPECT_TRUE(std::isfinite(v)) << v;
    }
    EXPECT_LT(view[0], view[2]);
    EXPECT_LT(view[1], view[3]);
    FitAndDraw();
}

// A save that the system refuses says why.
TEST_F(HostileFiles, AFailedSaveKeepsTheSystemsReason) {
    Db().AddElement(std::make_unique<CLineElement>(0, 0, 10, 10));
    const QString missing = QString::fromStdString((m_Dir / "no-such-folder" / "a.qdx").string());
    EXPECT_EQ(m_Control.SaveFile(missing), automation::False);
    EXPECT_TRUE(m_Control.LastSaveError().contains(QString::fromLocal8Bit(std::strerror(ENOENT))))
        << m_Control.LastSaveError().toStdString();
    EXPECT_EQ(m_Control.SaveFile(QString::fromStdString((m_Dir / "a.qdx").string())),
              automation::True);
    EXPECT_TRUE(m_Control.LastSaveError().isEmpty());
}

} // namespace
} // namespace controltest
