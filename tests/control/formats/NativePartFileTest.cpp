// The native part file: a part is written with the parts it uses in breadth-first order, a load
// adds them in the order of their use and links every instance, a reload replaces definitions
// and re-points every instance, and broken or cut files change nothing.
#include "formats/NativePartFile.h"
#include "formats/CDrawFile.h"

#include "FormatsTestSupport.h"

#include "model/CCircleElement.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CUserAreaRecord.h"

#include "platform/bytes/ByteReader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

using namespace formatstest;

namespace {

CPartDefElement* AddDef(CDrawDatabase& db, const std::string& name,
                        const std::vector<std::string>& uses) {
    const double zero[] = {0.0};
    auto def = std::make_unique<CPartDefElement>(name, 1, zero, zero);
    def->AddChild(std::make_unique<CLineElement>(0, 0, 10, static_cast<double>(name.size())));
    for (const std::string& used : uses) {
        def->AddChild(
            std::make_unique<CPartElement>(db.FindPartDef(used), used, 1, 2, ElementTransform{}));
    }
    CPartDefElement* raw = def.get();
    db.AddElement(std::move(def));
    db.LinkPartRefs(*raw);
    return raw;
}

CPartElement* AddInstance(CDrawDatabase& db, const std::string& name, double x) {
    auto part =
        std::make_unique<CPartElement>(db.FindPartDef(name), name, x, 0, ElementTransform{});
    CPartElement* raw = part.get();
    db.AddElement(std::move(part));
    return raw;
}

// The names of the definitions in a part file, in file order.
std::vector<std::string> NamesInFile(const Bytes& bytes) {
    std::vector<std::string> names;
    FileVersionScope layout(NativeNewestVersion);
    ByteReader in(bytes);
    in.Seek(NativeTagSize);
    while (!in.AtEnd()) {
        CPartDefElement def;
        if (!def.Read(in)) {
            ADD_FAILURE() << "unreadable definition at " << in.Position();
            break;
        }
        names.push_back(def.GetName());
    }
    return names;
}

class PartFileTest : public ::testing::Test {
protected:
    // C; B uses C; A uses B and C; the tags tell the definitions apart.
    void MakeParts(Drawing& d) {
        AddDef(d.m_Db, "C", {})->SetTag(3);
        AddDef(d.m_Db, "B", {"C"})->SetTag(2);
        CPartDefElement* a = AddDef(d.m_Db, "A", {"B", "C"});
        a->SetTag(1);
        a->EnsureUserArea().SetStr(0, "part A data");
    }

    TempFolder m_folder;
};

TEST_F(PartFileTest, APartIsWrittenWithThePartsItUsesBreadthFirstEachOnce) {
    Drawing d;
    MakeParts(d);
    const std::string path = m_folder.File("a.prt");
    CDrawFile job(nullptr, d.m_Db, d.m_Settings);
    ASSERT_EQ(job.SavePartFile("a", path), NativeSaveStatus::Saved);
    const Bytes bytes = ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 16u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "PVer2.5C");
    EXPECT_EQ(NamesInFile(bytes), (std::vector<std::string>{"A", "B", "C"}));

    std::int16_t ver = 0, rev = 0, mrev = 0;
    ASSERT_TRUE(job.GetPartFileVersion(path, ver, rev, mrev));
    EXPECT_EQ((NativeVersionInfo{ver, rev, mrev}), (NativeVersionInfo{2, 5, 2}));
    Bytes tagOnly(bytes.begin(), bytes.begin() + 16);
    WriteFileBytes(path, tagOnly);
    EXPECT_FALSE(job.GetPartFileVersion(path, ver, rev, mrev));
}

TEST_F(PartFileTest, ADeletedDefinitionIsStillWrittenAndMissingOnesWriteNothing) {
    Drawing d;
    MakeParts(d);
    const std::int32_t a[] = {3};
    d.m_Db.Delete(a);
    CDrawFile job(nullptr, d.m_Db, d.m_Settings);
    EXPECT_EQ(job.FindPartDefAny("A")->GetTag(), 1);
    EXPECT_EQ(job.SavePartFile("A", m_folder.File("deleted.prt")), NativeSaveStatus::Saved);

    EXPECT_EQ(job.SavePartFile("nothing", m_folder.File("none.prt")),
              NativeSaveStatus::PartNotFound);
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("none.prt")));
    AddDef(d.m_Db, "D", {"GONE"});
    EXPECT_EQ(job.SavePartFile("D", m_folder.File("d.prt")), NativeSaveStatus::ReferenceNotFound);
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("d.prt")));
}

TEST_F(PartFileTest, ALoadAddsUsedPartsFirstNamesTheFirstAfterTheFileAndLinksInstances) {
    Drawing source;
    MakeParts(source);
    const std::string path = m_folder.File("door.prt");
    ASSERT_EQ(CDrawFile(nullptr, source.m_Db, source.m_Settings).SavePartFile("A", path),
              NativeSaveStatus::Saved);

    Drawing d;
    CDrawFile job(nullptr, d.m_Db, d.m_Settings);
    ASSERT_EQ(job.LoadPartFile(path, false), PartLoadStatus::Loaded);
    ASSERT_EQ(d.m_Db.GetCount(), 3);
    const auto def = [&](int i) {
        return static_cast<CPartDefElement*>(d.m_Db.GetElementAt(ElementIndex{i}));
    };
    EXPECT_EQ(def(0)->GetName(), "C");
    EXPECT_EQ(def(1)->GetName(), "B");
    EXPECT_EQ(def(2)->GetName(), "door"); // the first definition takes the file's title
    EXPECT_EQ(def(2)->GetTag(), 0);
    ASSERT_NE(def(2)->GetUserArea(), nullptr);
    EXPECT_EQ(def(2)->GetUserArea()->GetStr(0), "part A data");
    CDrawElement* child = nullptr;
    def(2)->GetChild(1, &child);
    EXPECT_EQ(static_cast<CPartElement*>(child)->GetPartDef(), def(1));
    def(1)->GetChild(1, &child);
    EXPECT_EQ(static_cast<CPartElement*>(child)->GetPartDef(), def(0));

    // Everything there already: nothing changes.
    EXPECT_EQ(job.LoadPartFile(path, false), PartLoadStatus::NothingAdded);
    EXPECT_EQ(d.m_Db.GetCount(), 3);
}

TEST_F(PartFileTest, AReloadReplacesDefinitionsAndRepointsEveryInstance) {
    Drawing d;
    MakeParts(d);
    const std::string path = m_folder.File("A.prt");
    CDrawFile job(nullptr, d.m_Db, d.m_Settings);
    ASSERT_EQ(job.SavePartFile("A", path), NativeSaveStatus::Saved);
    AddInstance(d.m_Db, "A", 0);
    AddInstance(d.m_Db, "A", 10); // neighbours: both must be replaced
    AddInstance(d.m_Db, "C", 20);
    CPartDefElement* oldA = d.m_Db.FindPartDef("A");
    CPartDefElement* oldC = d.m_Db.FindPartDef("C");
    // The drawing's C has drifted from the file's: C is replaced, and so are B and A, which
    // use it, though their own records are as in the file.
    oldC->AddChild(std::make_unique<CCircleElement>(0, 0, 5));

    EXPECT_EQ(job.LoadPartFile(path, false), PartLoadStatus::NothingAdded);
    ASSERT_EQ(job.LoadPartFile(path, true), PartLoadStatus::Loaded);
    CPartDefElement* newA = d.m_Db.FindPartDef("A");
    CPartDefElement* newC = d.m_Db.FindPartDef("C");
    ASSERT_NE(newA, oldA);
    ASSERT_NE(newC, oldC);
    EXPECT_EQ(newA->GetTag(), 1); // the old definitions' tags are kept
    EXPECT_EQ(newC->GetTag(), 3);
    int instances = 0;
    for (std::int32_t i = 0; i < d.m_Db.GetCount(); ++i) {
        const CDrawElement* e = d.m_Db.GetElementAt(ElementIndex{i});
        if (d.m_Db.IsDeletedIndex(ElementIndex{i})) {
            continue;
        }
        if (e->GetType() == ElementType::PartDef) {
            EXPECT_TRUE(e == newA || e == newC || e == d.m_Db.FindPartDef("B"));
        }
        if (e->GetType() == ElementType::Part) {
            ++instances;
            const auto* part = static_cast<const CPartElement*>(e);
            EXPECT_EQ(part->GetPartDef(), d.m_Db.FindPartDef(part->GetPartName()));
        }
    }
    EXPECT_EQ(instances, 3);
}

// A reload of definitions the drawing holds byte for byte changes nothing: no definition or
// instance is replaced and no undo step is recorded. One that replaces something is one step,
// and its undo gives back the very definitions and instances the drawing had.
TEST_F(PartFileTest, AReloadChangesOnlyWhatDiffersAndIsUndoneWhole) {
    for (const bool drifted : {false, true}) {
        SCOPED_TRACE(drifted ? "a definition drifted" : "all as in the file");
        Drawing d;
        MakeParts(d);
        const std::string path = m_folder.File("A.prt");
        CDrawFile job(nullptr, d.m_Db, d.m_Settings);
        ASSERT_EQ(job.SavePartFile("A", path), NativeSaveStatus::Saved);
        AddInstance(d.m_Db, "A", 0);
        AddInstance(d.m_Db, "B", 10);
        // D is no part of the file, but the instance of B inside it must draw the B the
        // drawing has, before the reload, after it and after its undo.
        CPartDefElement* outer = AddDef(d.m_Db, "D", {"B"});
        const auto usesLiveB = [&] {
            CDrawElement* child = nullptr;
            outer->GetChild(1, &child);
            return static_cast<CPartElement*>(child)->GetPartDef() == d.m_Db.FindPartDef("B");
        };
        if (drifted) {
            d.m_Db.FindPartDef("B")->AddChild(std::make_unique<CCircleElement>(0, 0, 5));
        }
        d.m_Db.Compress();
        d.m_Db.BeginCmd();
        const auto live = [&] {
            std::vector<const CDrawElement*> elements;
            for (std::int32_t i = 0; i < d.m_Db.GetCount(); ++i) {
                if (!d.m_Db.IsDeletedIndex(ElementIndex{i})) {
                    elements.push_back(d.m_Db.GetElementAt(ElementIndex{i}));
                }
            }
            return elements;
        };
        const std::vector<const CDrawElement*> before = live();
        const std::int32_t count = d.m_Db.GetCount();

        ASSERT_EQ(job.LoadPartFile(path, true), PartLoadStatus::Loaded);
        if (!drifted) {
            EXPECT_EQ(d.m_Db.GetCount(), count);
            EXPECT_EQ(live(), before);
            EXPECT_FALSE(d.m_Db.IsCanUndo());
            EXPECT_TRUE(usesLiveB());
            continue;
        }
        // B is replaced, A (which uses B) too; C is left as it is.
        const std::vector<const CDrawElement*> after = live();
        EXPECT_TRUE(std::find(after.begin(), after.end(), d.m_Db.FindPartDef("C")) !=
                    after.end());
        EXPECT_TRUE(std::find(before.begin(), before.end(), d.m_Db.FindPartDef("C")) !=
                    before.end());
        EXPECT_TRUE(std::find(before.begin(), before.end(), d.m_Db.FindPartDef("B")) ==
                    before.end());
        EXPECT_TRUE(std::find(before.begin(), before.end(), d.m_Db.FindPartDef("A")) ==
                    before.end());
        EXPECT_TRUE(usesLiveB());
        ASSERT_TRUE(d.m_Db.IsCanUndo());
        ASSERT_EQ(d.m_Db.Undo(), 1);
        EXPECT_TRUE(usesLiveB());
        EXPECT_FALSE(d.m_Db.IsCanUndo());
        std::vector<const CDrawElement*> undone = live();
        std::vector<const CDrawElement*> sortedBefore = before;
        std::sort(undone.begin(), undone.end());
        std::sort(sortedBefore.begin(), sortedBefore.end());
        EXPECT_EQ(undone, sortedBefore);
        for (const CDrawElement* e : undone) {
            if (e->GetType() == ElementType::Part) {
                const auto* part = static_cast<const CPartElement*>(e);
                EXPECT_EQ(part->GetPartDef(), d.m_Db.FindPartDef(part->GetPartName()));
            }
        }
        ASSERT_EQ(d.m_Db.Redo(), 1);
        EXPECT_EQ(live(), after);
        EXPECT_TRUE(usesLiveB());
    }
}

TEST_F(PartFileTest, BrokenCutAndForeignFilesChangeNothing) {
    Drawing source;
    MakeParts(source);
    const std::string path = m_folder.File("cut.prt");
    ASSERT_EQ(CDrawFile(nullptr, source.m_Db, source.m_Settings).SavePartFile("A", path),
              NativeSaveStatus::Saved);
    const Bytes whole = ReadFileBytes(path);
    // Where each definition of the file ends.
    std::vector<std::size_t> ends;
    {
        FileVersionScope layout(NativeNewestVersion);
        ByteReader in(whole);
        in.Seek(NativeTagSize);
        while (!in.AtEnd()) {
            CPartDefElement def;
            ASSERT_TRUE(def.Read(in));
            ends.push_back(in.Position());
        }
    }
    // A part file has no count: a cut just after a definition leaves a whole file of the
    // definitions before it. Every other cut is refused, a cut between the children of a
    // definition too (it would leave the definition short of what its record counts), and a
    // refused cut leaves the drawing unchanged.
    for (std::size_t cut = NativeTagSize + 1; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        Drawing d;
        const PartLoadStatus status =
            ReadNativePartFile(std::span(whole).first(cut), d.m_Db, "cut", false);
        if (std::find(ends.begin(), ends.end(), cut) != ends.end()) {
            EXPECT_EQ(status, PartLoadStatus::Loaded);
        } else {
            EXPECT_EQ(status, PartLoadStatus::Broken);
            EXPECT_EQ(d.m_Db.GetCount(), 0);
        }
    }
    Drawing d;
    CDrawFile job(nullptr, d.m_Db, d.m_Settings);
    Bytes foreign = whole;
    foreign[1] = 'X';
    WriteFileBytes(path, foreign);
    EXPECT_EQ(job.LoadPartFile(path, false), PartLoadStatus::UnknownTag);
    WriteFileBytes(path, Bytes(whole.begin(), whole.begin() + 16));
    EXPECT_EQ(job.LoadPartFile(path, false), PartLoadStatus::NothingAdded);
    EXPECT_EQ(job.LoadPartFile(m_folder.File("missing.prt"), false), PartLoadStatus::CannotRead);
    EXPECT_EQ(d.m_Db.GetCount(), 0);
}

// A damaged part file is refused whole, as a damaged drawing is: a record at the top that is
// no definition, a child of no class, a count of children the records do not bear out, and a
// number that is not finite. The drawing keeps what it had, and no definition of the file.
TEST_F(PartFileTest, ADamagedFileIsRefusedAndNothingOfItKept) {
    Drawing source;
    MakeParts(source);
    const std::string path = m_folder.File("A.prt");
    ASSERT_EQ(CDrawFile(nullptr, source.m_Db, source.m_Settings).SavePartFile("A", path),
              NativeSaveStatus::Saved);
    const Bytes whole = ReadFileBytes(path);
    // Where each definition (A, B, C) starts, and where its first child starts.
    std::vector<std::size_t> starts, firstChildren;
    {
        FileVersionScope layout(NativeNewestVersion);
        ByteReader in(whole);
        in.Seek(NativeTagSize);
        while (!in.AtEnd()) {
            starts.push_back(in.Position());
            firstChildren.push_back(in.Position() + in.PeekU16(in.Position()));
            CPartDefElement def;
            ASSERT_TRUE(def.Read(in));
        }
    }
    ASSERT_EQ(starts.size(), 3u);
    const std::size_t header = ElementHeaderSizeFor(NativeNewestVersion);
    const auto putI32 = [](Bytes& b, std::size_t at, std::int32_t v) {
        std::memcpy(b.data() + at, &v, sizeof v);
    };
    const auto putF64 = [](Bytes& b, std::size_t at, double v) {
        std::memcpy(b.data() + at, &v, sizeof v);
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"a definition's type code of no record", [&](Bytes& b) { b[starts[1] + 2] = 0; }},
        {"a definition under a line's type code",
         [&](Bytes& b) { b[starts[0] + 2] = ElementType::Line; }},
        {"a child's type code of no record", [&](Bytes& b) { b[firstChildren[2] + 2] = 200; }},
        {"one child more counted than the last definition holds",
         [&](Bytes& b) { putI32(b, starts[2] + header, 2); }},
        {"one child more counted than the first definition holds",
         [&](Bytes& b) { putI32(b, starts[0] + header, 4); }},
        {"one child less counted than the first definition holds",
         [&](Bytes& b) { putI32(b, starts[0] + header, 2); }},
        {"a NaN base point", [&](Bytes& b) { putF64(b, starts[1] + header + 6, nan); }},
        {"a NaN line end",
         [&](Bytes& b) { putF64(b, firstChildren[2] + header, nan); }},
        {"an infinite line end",
         [&](Bytes& b) {
             putF64(b, firstChildren[0] + header + 8, std::numeric_limits<double>::infinity());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes damaged = whole;
        c.damage(damaged);
        for (const bool reload : {false, true}) {
            Drawing d;
            MakeParts(d);
            CPartDefElement* a = d.m_Db.FindPartDef("A");
            const std::int32_t count = d.m_Db.GetCount();
            EXPECT_EQ(ReadNativePartFile(damaged, d.m_Db, "NEW", reload), PartLoadStatus::Broken);
            EXPECT_EQ(d.m_Db.GetCount(), count);
            EXPECT_EQ(d.m_Db.FindPartDef("NEW"), nullptr);
            EXPECT_EQ(d.m_Db.FindPartDef("A"), a);
        }
    }
    // The file as written reads whole, and so does every mark part the program ships.
    Drawing d;
    EXPECT_EQ(ReadNativePartFile(whole, d.m_Db, "A", false), PartLoadStatus::Loaded);
    EXPECT_EQ(d.m_Db.GetCount(), 3);
    int shipped = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VT_SOURCE_DIR "/data")) {
        if (entry.path().extension() != ".PRT") {
            continue;
        }
        SCOPED_TRACE(entry.path().filename().string());
        Drawing e;
        EXPECT_EQ(ReadNativePartFile(ReadFileBytes(entry.path().string()), e.m_Db, "MARK", false),
                  PartLoadStatus::Loaded);
        ++shipped;
    }
    EXPECT_GT(shipped, 0);
}

TEST(PartFileTitle, TheNameLosesAThreeLetterExtensionOnly) {
    EXPECT_EQ(PartNameFromFileTitle("door.prt"), "door");
    EXPECT_EQ(PartNameFromFileTitle("noext"), "noext");
    EXPECT_EQ(PartNameFromFileTitle("a.b.cd"), "a.b.cd");
    EXPECT_EQ(PartNameFromFileTitle("prt"), "prt"); // not longer than 3 characters
    EXPECT_EQ(PartNameFromFileTitle("x.prt"), "x");
    // A Japanese title comes back in CP932.
    EXPECT_EQ(PartNameFromFileTitle("\xe6\x89\x89.prt"), "\x94\xe0");
}

TEST(PartLoadOrder, UsedDefinitionsComeFirstAndCyclesEnd) {
    using Names = std::vector<std::string>;
    // A uses B, B uses C: C, B, A whatever their order in the file.
    EXPECT_EQ(PartLoadOrder(Names{"A", "B", "C"}, {{"b"}, {"C"}, {}}),
              (std::vector<std::size_t>{2, 1, 0}));
    // A definition that uses one listed after it still comes after it.
    EXPECT_EQ(PartLoadOrder(Names{"X", "Y"}, {{"Y"}, {}}), (std::vector<std::size_t>{1, 0}));
    // A use of a part not in the file does not count.
    EXPECT_EQ(PartLoadOrder(Names{"P", "Q"}, {{"ELSEWHERE"}, {}}),
              (std::vector<std::size_t>{0, 1}));
    // P and Q use each other, and R: the passes end.
    const std::vector<std::size_t> cycle =
        PartLoadOrder(Names{"P", "Q", "R"}, {{"Q", "R"}, {"P"}, {}});
    ASSERT_EQ(cycle.size(), 3u);
    EXPECT_EQ(cycle[0], 2u);
}

} // namespace
