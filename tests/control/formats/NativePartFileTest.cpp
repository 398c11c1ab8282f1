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
    // definitions before it, and a cut between the children of a definition leaves it short
    // of them (composites read as far as their children go). A cut within the last bytes of a
    // definition, too few for another record, is refused like every other cut; a refused cut
    // leaves the drawing unchanged.
    int loaded = 0;
    for (std::size_t cut = NativeTagSize + 1; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        Drawing d;
        const PartLoadStatus status =
            ReadNativePartFile(std::span(whole).first(cut), d.m_Db, "cut", false);
        const bool inLastBytes = std::any_of(ends.begin(), ends.end(), [&](std::size_t end) {
            return cut < end && cut + 20 >= end;
        });
        if (inLastBytes) {
            EXPECT_EQ(status, PartLoadStatus::Broken);
        }
        if (status == PartLoadStatus::Loaded) {
            ++loaded;
        } else {
            EXPECT_EQ(d.m_Db.GetCount(), 0);
        }
    }
    EXPECT_LT(loaded, static_cast<int>(whole.size() / 20));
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
