// Damaged and cut files never cost the user a drawing: a drawing file saved by the program,
// with each of its bytes changed in turn and cut at every length, either opens with every
// element it held or is refused with the message, keeping the drawing that was open and its
// file; and a DXF cut at every length is either taken in whole through ファイル指定 or refused.
//
// Every byte and every cut is read by the drawing reader in memory (light enough for every
// run); the open command itself runs on a stride of the bytes and cuts and on the places that
// matter most, or on every byte and cut with TOLVANE_DAMAGE_ALL=1 in the environment.
#include "NewDrawingFixture.h"

#include "harness/PlanBuilder.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFixture.h"
#include "harness/TestFiles.h"

#include "document/mdlDevelopToolsFileLock.h"

#include "automation/CVelmoraCtrl.h"
#include "draw/CDrawSettings.h"
#include "formats/NativeDrawingFile.h"
#include "model/CDrawDatabase.h"
#include "model/CDrawElement.h"
#include "model/CUserAreaRecord.h"
#include "model/ElementFactory.h"

#include "platform/bytes/ByteReader.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using takeofftest::TakeoffFixture;

using Bytes = std::vector<std::uint8_t>;

// What a drawing holds, element by element: the type and whether it carries user data.
std::vector<int> Signature(const CDrawDatabase& db) {
    std::vector<int> out;
    for (std::int32_t i = 0; i < db.GetCount(); ++i) {
        if (db.IsDeletedIndex(ElementIndex{i})) {
            continue;
        }
        const CDrawElement* element = db.GetElementAt(ElementIndex{i});
        out.push_back(element->GetType() * 2 + (element->GetUserArea() != nullptr ? 1 : 0));
    }
    return out;
}

struct ReadOutcome {
    DrawLoadStatus Status = DrawLoadStatus::CannotRead;
    bool Changed = false;
    std::vector<int> Elements;
};

ReadOutcome ReadInMemory(const Bytes& bytes) {
    CDrawDatabase db;
    CDrawSettings settings;
    FileProgress progress(nullptr);
    const DrawLoadResult r = ReadNativeDrawing(bytes, db, settings, progress);
    return {r.m_Status, r.m_DrawingChanged, Signature(db)};
}

// The change made to byte i: the masks reach the low bit, the high bit, a whole byte and the
// change of a line's type code into no type (0x02 to 0x20).
std::uint8_t Damaged(std::uint8_t b, std::size_t i) {
    static const std::uint8_t masks[] = {0xFF, 0x01, 0x80, 0x22, 0x10};
    return static_cast<std::uint8_t>(b ^ masks[i % std::size(masks)]);
}

bool EveryByte() {
    const char* all = std::getenv("TOLVANE_DAMAGE_ALL");
    return all != nullptr && std::string(all) == "1";
}

std::string Text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Where a drawing file of the newest version keeps the figure count of its first line type
// and its first element record.
struct FileLandmarks {
    std::size_t FirstFigureCount = 0;
    std::size_t FirstRecord = 0;
};

FileLandmarks Landmarks(const Bytes& file) {
    ByteReader in(file);
    FileLandmarks marks;
    in.Seek(DrawFileHeaderSize);
    for (int type = 0; type < 32; ++type) {
        in.Skip(44);
        in.ReadCString();
        if (type == 0) {
            marks.FirstFigureCount = in.Position();
        }
        for (int list = 0; list < 20; ++list) {
            in.Skip(12 * std::size_t{in.ReadU16()});
        }
    }
    in.Skip(2);
    for (int layer = 0; layer < 256; ++layer) {
        in.Skip(4);
        in.ReadCString();
    }
    in.Skip(72);
    in.Skip(static_cast<std::size_t>(std::max(0, in.ReadI32())));
    EXPECT_TRUE(in.Ok());
    marks.FirstRecord = in.Position();
    return marks;
}

class DamagedDrawingTest : public ::testing::Test {
protected:
    DamagedDrawingTest() { f.LeaveOutOfAuditSweep("opens damaged copies of its drawing"); }

    takeofftest::CommandHarness& H() { return f.Harness(); }
    std::vector<std::int32_t> Live() { return H().Velmora().LiveElementNumbers(); }

    TakeoffFixture f;
};

TEST_F(DamagedDrawingTest, EveryDamagedByteAndEveryCutOpensWholeOrIsRefused) {
    // A small drawing as the program makes it: one room, saved by 上書き保存.
    f.Plan().Rectangle(0, 0, 4000, 3000);
    H().Start(88);
    ASSERT_EQ(H().Depth(), 0);
    takeofftest::ExpectAuditClean(f, "saved");
    const std::string saved = harness::ReadFile(f.DrawingFilePath());
    const Bytes original(saved.begin(), saved.end());
    const ReadOutcome whole = ReadInMemory(original);
    ASSERT_EQ(whole.Status, DrawLoadStatus::Loaded);
    ASSERT_EQ(whole.Elements.size(), Live().size());

    // In memory, every byte and every cut.
    std::set<std::size_t> opened; // the damaged bytes a whole drawing still reads from
    for (std::size_t i = 0; i < original.size(); ++i) {
        Bytes bytes = original;
        bytes[i] = Damaged(bytes[i], i);
        const ReadOutcome r = ReadInMemory(bytes);
        if (r.Status == DrawLoadStatus::Loaded) {
            ASSERT_EQ(r.Elements, whole.Elements) << "byte " << i << " opened with elements lost";
            opened.insert(i);
        } else {
            ASSERT_TRUE(r.Status == DrawLoadStatus::Broken ||
                        r.Status == DrawLoadStatus::UnknownTag)
                << "byte " << i;
            ASSERT_FALSE(r.Changed) << "byte " << i;
            ASSERT_TRUE(r.Elements.empty()) << "byte " << i;
        }
    }
    RecordProperty("bytes", static_cast<int>(original.size()));
    RecordProperty("damaged_bytes_that_open", static_cast<int>(opened.size()));
    for (std::size_t n = 0; n < original.size(); ++n) {
        const ReadOutcome r = ReadInMemory(Bytes(original.begin(), original.begin() + n));
        ASSERT_NE(r.Status, DrawLoadStatus::Loaded) << "cut at " << n;
        ASSERT_TRUE(r.Elements.empty()) << "cut at " << n;
    }

    // Through 開く, with the drawing open and bound to its own file: a damaged copy beside it
    // that is refused leaves the drawing, its name and its file; 上書き保存 then writes the
    // drawing's own file, never the damaged one. One that opens holds every element.
    const fs::path damagedPath = f.DataFolderPath() / "損傷.QDX";
    const std::u16string refused =
        u"図面ファイルを読み込めませんでした。\r\n" + damagedPath.u16string();
    // The record count, the figure count of the first line type and the type code of the
    // first element record (where one damaged byte used to lose elements), beside a stride.
    const FileLandmarks marks = Landmarks(original);
    std::vector<std::size_t> positions = {16, marks.FirstFigureCount, marks.FirstRecord + 2};
    const std::size_t stride = EveryByte() ? 1 : std::max<std::size_t>(1, original.size() / 97);
    for (std::size_t i = 0; i < original.size(); i += stride) {
        positions.push_back(i);
    }
    const std::size_t liveBefore = Live().size();
    // One damaged or cut file through 開く; `opens` when the reader took it whole above.
    const auto tryOpen = [&](const Bytes& bytes, bool opens) {
        harness::WriteFile(damagedPath, Text(bytes));
        const std::size_t shown = H().Dialogs().Messages().size();
        H().Dialogs().AnswerFileDialog({damagedPath.u16string()});
        if (!opens) {
            H().Dialogs().AnswerMsgBox(forms::vbOK);
        }
        H().Start(93);
        ASSERT_EQ(H().Depth(), 0);
        if (opens) {
            // Opened: every element is there; back to the drawing for the next file.
            ASSERT_EQ(Live().size(), liveBefore);
            H().Dialogs().AnswerFileDialog({f.DrawingFilePath().u16string()});
            H().Start(93);
            ASSERT_EQ(mdlGlobal::g_sDrawingName, f.DrawingName());
            return;
        }
        ASSERT_EQ(H().Dialogs().Messages().size(), shown + 1);
        EXPECT_EQ(H().Dialogs().Messages().back().m_Prompt, refused);
        EXPECT_EQ(Live().size(), liveBefore);
        EXPECT_EQ(mdlGlobal::g_sDrawingName, f.DrawingName());
        H().Start(88);
        EXPECT_TRUE(harness::ReadFile(damagedPath) == Text(bytes));
        const std::string own = harness::ReadFile(f.DrawingFilePath());
        EXPECT_EQ(ReadInMemory(Bytes(own.begin(), own.end())).Elements, whole.Elements);
    };
    for (const std::size_t i : positions) {
        SCOPED_TRACE("byte " + std::to_string(i));
        Bytes bytes = original;
        bytes[i] = Damaged(bytes[i], i);
        tryOpen(bytes, opened.count(i) != 0);
    }
    // Cut files: at the header, the first record, the last byte, and on the stride.
    std::vector<std::size_t> cuts = {0, DrawFileHeaderSize, marks.FirstRecord, original.size() - 1};
    for (std::size_t n = stride / 2; n < original.size(); n += stride) {
        cuts.push_back(n);
    }
    for (const std::size_t n : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(n));
        tryOpen(Bytes(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(n)), false);
    }
    takeofftest::ExpectAuditClean(f, "after the damaged files");
}

// Where each element record at the top of a drawing file of the newest version starts, with
// its type code; a composite's children are passed over with it.
std::vector<std::pair<std::size_t, std::uint8_t>> TopRecords(const Bytes& file) {
    std::vector<std::pair<std::size_t, std::uint8_t>> out;
    FileVersionScope layout(NativeNewestVersion);
    ByteReader in(file);
    in.Seek(Landmarks(file).FirstRecord);
    while (in.Has(3)) {
        const std::size_t at = in.Position();
        const std::uint8_t type = in.PeekU8(at + 2);
        out.emplace_back(at, type);
        std::unique_ptr<CDrawElement> element = CreateEmptyElement(type);
        const bool read = element ? element->Read(in) != 0 : CUserAreaRecord().Read(in) != 0;
        if (!read) {
            ADD_FAILURE() << "record at " << at << " does not read";
            break;
        }
    }
    return out;
}

// A drawing with a part and a hatch, saved by 上書き保存, with a child of the part definition
// damaged (a NaN, a type code of no record) or the file cut inside the hatch's children: 開く
// refuses it with the message and keeps the drawing that was open, rather than opening a
// definition short of the damaged child.
TEST_F(DamagedDrawingTest, ADamagedChildOfAPartOrAHatchIsRefusedByOpen) {
    f.Plan().Rectangle(0, 0, 4000, 3000);
    CVelmoraCtrl& control = H().Control();
    ASSERT_TRUE(control.LoadPartFile(QString::fromStdString(
        (std::filesystem::path(VT_SOURCE_DIR) / "data" / "CROSS.PRT").string())));
    ASSERT_GT(control.AddPart(QStringLiteral("CROSS"), 1000, 1000, 0, 0, 1, false), 0);
    const double xs[] = {5000, 6000, 6000, 5000};
    const double ys[] = {0, 0, 1000, 1000};
    ASSERT_GT(control.AddHatchPartPoly(5000, 0, 4, xs, ys, QStringLiteral("CROSS"), 1, 250, 250),
              0);
    H().Start(88);
    ASSERT_EQ(H().Depth(), 0);
    takeofftest::ExpectAuditClean(f, "saved");
    const std::string saved = harness::ReadFile(f.DrawingFilePath());
    const Bytes original(saved.begin(), saved.end());
    ASSERT_EQ(ReadInMemory(original).Status, DrawLoadStatus::Loaded);

    std::size_t definition = 0, hatch = 0, hatchEnd = 0;
    const auto records = TopRecords(original);
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].second == ElementType::PartDef) {
            definition = records[i].first;
        } else if (records[i].second == ElementType::Hatch) {
            hatch = records[i].first;
            hatchEnd = i + 1 < records.size() ? records[i + 1].first : original.size();
        }
    }
    ASSERT_NE(definition, 0u);
    ASSERT_NE(hatch, 0u);
    const auto next = [&](std::size_t at) { return at + ByteReader(original).PeekU16(at); };
    const std::size_t child = next(definition); // the definition's first child
    const std::size_t hatchChild = next(hatch); // the hatch's first child
    ASSERT_LT(next(hatchChild), hatchEnd);      // a hatch of more than one child
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"a NaN in the part's child",
         [&](Bytes& b) {
             std::memcpy(b.data() + child + ElementHeaderSizeFor(NativeNewestVersion), &nan,
                         sizeof nan);
         }},
        {"the part's child of no type", [&](Bytes& b) { b[child + 2] = 200; }},
        // The hatch's later children and every record after it are gone.
        {"the file cut after the hatch's first child",
         [&](Bytes& b) { b.resize(next(hatchChild)); }},
    };
    const fs::path damagedPath = f.DataFolderPath() / "損傷.QDX";
    const std::u16string refused =
        u"図面ファイルを読み込めませんでした。\r\n" + damagedPath.u16string();
    const std::size_t liveBefore = Live().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = original;
        c.damage(bytes);
        harness::WriteFile(damagedPath, Text(bytes));
        const std::size_t shown = H().Dialogs().Messages().size();
        H().Dialogs().AnswerFileDialog({damagedPath.u16string()});
        H().Dialogs().AnswerMsgBox(forms::vbOK);
        H().Start(93);
        ASSERT_EQ(H().Depth(), 0);
        ASSERT_EQ(H().Dialogs().Messages().size(), shown + 1);
        EXPECT_EQ(H().Dialogs().Messages().back().m_Prompt, refused);
        EXPECT_EQ(Live().size(), liveBefore);
        EXPECT_EQ(mdlGlobal::g_sDrawingName, f.DrawingName());
        takeofftest::ExpectAuditClean(f, c.what);
    }
}

} // namespace

namespace newdrawingtest {

// ファイル指定 of the fixture's DXF cut at every length: refused with the message and the
// drawing kept, or, cut after the ENTITIES section's ENDSEC, taken in with all five elements.
TEST_F(FileOpenNewTest, EveryCutOfADxfIsRefusedOrTakenInWhole) {
    const std::string dxf = FixtureDxf();
    const std::size_t entitiesEnd = dxf.find("0\nENDSEC\n") + 8;
    const std::u16string notLoaded = u"図面ファイルを読み込めません。\r\n";
    for (std::size_t n = 0; n <= dxf.size(); ++n) {
        SCOPED_TRACE("cut at " + std::to_string(n));
        const std::u16string path = Write("cut.dxf", dxf.substr(0, n));
        const std::size_t shown = m_h.Dialogs().Messages().size();
        AnswerSaveOffer(false);
        m_h.Dialogs().AnswerFileDialog({path});
        m_h.Dialogs().AnswerForm("frmFileOpen", [](FormDriver& d) {
            d.SetChecked("optSelect(0)", true);
            d.Click("cmdOk");
        });
        if (n < entitiesEnd) {
            m_h.Dialogs().AnswerMsgBox(forms::vbOK);
        }
        m_h.Start(94);
        if (n < entitiesEnd) {
            ASSERT_EQ(m_h.Dialogs().Messages().size(), shown + 1);
            EXPECT_EQ(m_h.Dialogs().Messages().back().m_Prompt, notLoaded + path);
            ExpectOldDrawingKept();
            continue;
        }
        const std::vector<Attr> taken = Elements();
        ASSERT_EQ(taken.size(), 5u);
        EXPECT_EQ(taken.back().Type, 10);
        // The old drawing again, for the next cut.
        C().Clear();
        m_oldLine = m_h.AddLine(0, 0, 1, 1);
        mdlGlobal::g_sDrawingName = u"OLD";
        mdlGlobal::g_bNeedScaleCorrection = false;
    }
}

} // namespace newdrawingtest
