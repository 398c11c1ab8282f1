// The native drawing file: a drawing of every kind survives a save and a load whole and in draw
// order, files of older versions load by their own rules, broken and cut files fail cleanly
// without losing what was read, and a save never harms the previous file.
#include "formats/NativeDrawingFile.h"
#include "formats/CDrawFile.h"

#include "../model/ImageTestSupport.h"
#include "FormatsTestSupport.h"

#include "model/CArcElement.h"
#include "model/CBezierElement.h"
#include "model/CBitmapElement.h"
#include "model/CCircleElement.h"
#include "model/CDimensionElement.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CGroupElement.h"
#include "model/CHatchElement.h"
#include "model/CLineElement.h"
#include "model/CMetafileElement.h"
#include "model/CPaintElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/CSplineElement.h"
#include "model/CStringElement.h"
#include "model/CTextElement.h"
#include "model/CUserAreaRecord.h"
#include "model/HatchPattern.h"

#include "platform/bytes/ByteReader.h"

#include <cstring>
#include <functional>
#include <limits>
#include <set>

using namespace formatstest;

namespace {

// Ownership moves into the drawing here, and the returned raw pointer lets a caller go on working
// with the element, for instance to attach user data, while the drawing holds it. Validity is
// checked before the move, so a badly built sample shows up here and not later as a strange save
// result.
template <typename T> T* Add(CDrawDatabase& db, std::unique_ptr<T> element) {
    T* raw = element.get();
    EXPECT_TRUE(raw->IsValid());
    db.AddElement(std::move(element));
    return raw;
}

// The text goes to offset 4 because the number 77 takes the first four bytes. Whoever reads it
// back must use the same offset, as the merge test does with GetStr(4).
void SetUserText(CDrawElement& element, const std::string& text) {
    element.EnsureUserArea().SetStr(4, text);
    element.EnsureUserArea().SetLong(0, 77);
}

// Drawing state values that differ from a new drawing state in every field the file carries.
void FillState(CDrawSettings& s) {
    s.m_Scale = 0.01;
    s.m_ViewArea = {-10, -20, 30000, 20000};
    s.m_DrawArea = {0, 0, 42000, 29700};
    s.m_PenWidthFactor = 1.5;
    LineTypeDef& dashed = s.m_LineTypes[3];
    const std::int16_t pitches[] = {30, -10, 5, -10};
    // Four pitches whose sizes add up to 30 + 10 + 5 + 10 = 55. The load has to arrive at the same
    // m_PatternLength, which ExpectSameState compares along with the pitches.
    dashed.SetPitches(pitches, 4);
    dashed.m_Kind = 3;
    dashed.m_Name = "\x88\xea\x93\x5f\x8d\xbd"; // CP932 text
    LineTypeFigure circle{3, {10, 0, 5, 0, 0}};
    LineTypeFigure arc{4, {0, 0, 20, 0, 1800}};
    // List 0 gets two figures and list 2 gets one, with list 1 left empty between them. A reader
    // that lost its place among the lists, or dropped an empty one, would put the last figure in
    // the wrong list.
    dashed.AddFigure(0, circle);
    dashed.AddFigure(0, arc);
    dashed.AddFigure(2, LineTypeFigure{2, {0, 0, 10, 10, 0}});
    // Index 31 is the last entry of the table, so a loop that stops one short loses this name.
    // Layer 255 below serves the same purpose for the layers.
    s.m_LineTypes[31].m_Name = "last";
    s.m_CurrentLayer = 7;
    s.m_Layers[0].m_Name = "base";
    // Layers 5 and 255 carry opposite pairs of flags, 0 with -1 and -1 with 0, so that swapping
    // the visible and the selectable flag in the file cannot go unnoticed.
    s.m_Layers[5] = LayerEntry{"hidden", 0, -1};
    s.m_Layers[255] = LayerEntry{"top", -1, 0};
    s.m_GridDisp = 1;
    s.m_GridSnap = -1;
    s.m_GridArea = {-100, -50, 900, 700};
    s.m_GridPitchX = 12.5;
    s.m_GridPitchY = 25;
    // 300 does not fit in one byte and -2 is negative, so both steps need more than the single
    // byte each has in the grid block. The 200 below still fits a byte, but only an unsigned one.
    s.m_GridStepX = 300;
    s.m_GridStepY = -2;
    s.m_GridDivX = 5;
    s.m_GridDivY = 200;
    s.m_GridAngleX = 30;
    s.m_GridAngleY = -45;
}

// A drawing with an element of every type, user data, a group, parts using parts, and a draw
// order that differs from the element order.
void FillDrawing(CDrawDatabase& db) {
    db.GetUserArea().SetStr(0, "drawing user data");
    // Offset 100 lies well beyond the end of the string, so the record also has a stretch between
    // its two values. The later memcmp covers that stretch too.
    db.GetUserArea().SetDouble(100, 3.25);

    // The temporary arrays live until the end of this full expression, so the pointers are good
    // during the constructor call and must not be used after it.
    auto inner = std::make_unique<CPartDefElement>("INNER", 1, std::array{0.0}.data(),
                                                   std::array{0.0}.data());
    inner->AddChild(std::make_unique<CCircleElement>(0, 0, 5));
    // The definition goes into the drawing first because the pointer is needed at once: the second
    // child of "OUTER" is an instance of it. That gives the load a reference between definitions
    // to restore as well as one from an ordinary instance.
    CPartDefElement* innerDef = Add(db, std::move(inner));
    const double bx[] = {0, 10};
    const double by[] = {0, 0};
    auto outer = std::make_unique<CPartDefElement>("OUTER", 2, bx, by);
    outer->AddChild(std::make_unique<CLineElement>(0, 0, 10, 10));
    outer->AddChild(std::make_unique<CPartElement>(innerDef, "INNER", 5, 5, ElementTransform{}));
    SetUserText(*outer, "outer definition");
    CPartDefElement* outerDef = Add(db, std::move(outer));

    CDrawSettings& s = *CurrentDrawSettings;
    s.m_CurrentGroup = 0;
    auto group = std::make_unique<CGroupElement>("walls", 1);
    SetUserText(*group, "group data");
    Add(db, std::move(group));
    // A used group without user data, and an unused one with it (both written).
    Add(db, std::make_unique<CGroupElement>("doors", 2));
    // Nothing is ever put into group 3. It is the user data alone that earns this record its place
    // in the file, and without it the save would leave the record out.
    auto empty = std::make_unique<CGroupElement>("unused but noted", 3);
    SetUserText(*empty, "kept");
    Add(db, std::move(empty));

    // New elements take their group from CurrentDrawSettings, so the order of these assignments
    // and the Add calls decides the membership: point, line and circle join "walls" (1), then arc
    // and polyline join "doors" (2). The tests count on exactly 3 and 2 members.
    s.m_CurrentGroup = 1;
    s.m_LineColor = 4;
    s.m_LineType = 3;
    s.m_LineWidth = 2;
    s.m_CurrentLayer = 5;
    s.m_LineFactor = 2.5f;
    s.m_CurrentTag = 99;
    SetUserText(*Add(db, std::make_unique<CPointElement>(1, 2)), "point");
    Add(db, std::make_unique<CLineElement>(0, 0, 100, 50));
    Add(db, std::make_unique<CCircleElement>(50, 50, 20));
    s.m_CurrentGroup = 2;
    Add(db, std::make_unique<CArcElement>(0, 0, 10, 0.5, 2.5));
    const double px[] = {0, 10, 20, 30};
    const double py[] = {0, 5, 0, 5};
    SetUserText(*Add(db, std::make_unique<CPolylineElement>(4, px, py)), "polyline");
    // From here on the elements belong to no group and have no tag, so the file holds both grouped
    // and ungrouped records.
    s.m_CurrentGroup = 0;
    s.m_CurrentTag = 0;
    Add(db, std::make_unique<CEllipseElement>(5, 5, 10, 4, 0.3));
    Add(db, std::make_unique<CEllipseArcElement>(5, 5, 10, 4, 0.3, 0.1, 4.0));
    const GeomPoint curve[] = {{0, 0}, {10, 10}, {20, 0}, {30, 10}};
    Add(db, std::make_unique<CBezierElement>(4, curve));
    Add(db, std::make_unique<CSplineElement>(4, curve));
    const double base[] = {0, 0, 10, 0, 0, 0, 0, 0};
    const double dx[] = {5};
    const double dy[] = {20};
    Add(db, std::make_unique<CDimensionElement>(1, base, 1, dx, dy, 0, nullptr, nullptr, "", 1, 0));
    Add(db, std::make_unique<CTextElement>(3, 4, nullptr, "\x95\x94\x89\xae text"));
    const double sx[] = {40};
    const double sy[] = {40};
    // The line break inside the text must come back as the same two bytes, which is why the string
    // carries "\r\n" and not a plain "\n".
    SetUserText(*Add(db, std::make_unique<CStringElement>(1, sx, sy, "room\r\n12.5", 1)), "string");
    ElementTransform turned;
    GeomMakeTransform({0, 0}, 0.5, 2, 2, 0, {100, 100}, &turned);
    CPartElement* instance =
        Add(db, std::make_unique<CPartElement>(outerDef, "OUTER", 100, 100, turned));
    SetUserText(*instance, "instance");
    // A BMP file starts with a 14-byte file header, which the element is not given: the pointer is
    // moved 14 bytes on and the size reduced by 14. Change both together, or the element reads
    // past the end of the buffer.
    const imagetest::Bytes bmp = imagetest::MakeBmp(imagetest::BmpShape{24, 4, 2, 0});
    Add(db, std::make_unique<CBitmapElement>(
                1, GeomPoint{10, 10}, GeomPoint{30, 10}, GeomPoint{30, 20},
                static_cast<std::int32_t>(bmp.size() - 14), 40, bmp.data() + 14));
    const std::vector<GeomPoint> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    auto edge =
        std::make_unique<CPolylineElement>(5, std::array{0.0, 100.0, 100.0, 0.0, 0.0}.data(),
                                           std::array{0.0, 0.0, 100.0, 100.0, 0.0}.data());
    // The hatch is built from a pointer to the polyline, while the polyline stays owned by this
    // function. It does not become an element of the drawing, so it adds nothing to the count or
    // to the file.
    const CDrawElement* boundary[] = {edge.get()};
    const HatchLineFamily families[] = {{-1, 0, 0.7, 0, 0, 0, 10}};
    Add(db, std::make_unique<CHatchElement>(boundary, families, GeomPoint{0, 0}));
    Add(db, std::make_unique<CPaintElement>(square, 0x00336699u));
    const std::uint8_t picture[] = {1, 2, 3, 4, 5, 6, 7, 8};
    Add(db, std::make_unique<CMetafileElement>(0, 0, 50, 30, 8, picture));
    Add(db, std::make_unique<CLineElement>(1, 1, 2, 2));

    // A deleted element is not written; the draw order is not the element order.
    const std::int32_t deleted[] = {db.GetCount()};
    // Element numbers start at 1, so with nothing deleted yet the count is the number of the
    // element added last, the line just above. That leaves 22 live elements.
    db.Delete(deleted);
    // Number 8 is the circle and number 10 the polyline: two part definitions and three groups
    // come first, then point, line, circle, arc and polyline. Adding an element near the top of
    // this function shifts these numbers and moves different elements.
    db.ZOrder(ElementNumber{8}, 0);
    db.ZOrder(ElementNumber{10}, 1);
}

void ExpectSameState(const CDrawSettings& a, const CDrawSettings& b) {
    EXPECT_EQ(a.m_Scale, b.m_Scale);
    EXPECT_EQ(a.m_ViewArea, b.m_ViewArea);
    EXPECT_EQ(a.m_DrawArea, b.m_DrawArea);
    EXPECT_EQ(a.m_PenWidthFactor, b.m_PenWidthFactor);
    for (int i = 0; i < CDrawSettings::LineTypeCount; ++i) {
        const LineTypeDef& x = a.m_LineTypes[i];
        const LineTypeDef& y = b.m_LineTypes[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(x.m_PitchCount, y.m_PitchCount);
        EXPECT_EQ(x.m_Pitch, y.m_Pitch);
        EXPECT_EQ(x.m_PatternLength, y.m_PatternLength);
        EXPECT_EQ(x.m_Kind, y.m_Kind);
        EXPECT_EQ(x.m_Name, y.m_Name);
        // The figure colour is checked against -1 and not against the saved drawing, because a
        // load leaves it at -1 whatever it was before. The version 1 test starts from 5 to show
        // that.
        EXPECT_EQ(y.m_FigureColor, -1);
        for (int list = 0; list < LineTypeDef::MaxPitches; ++list) {
            // The counts have to agree before the loop below indexes both lists by the count of
            // the first. A failed ASSERT returns from this helper alone, so the calling test
            // carries on with its other checks.
            ASSERT_EQ(x.m_Figures[list].m_Count, y.m_Figures[list].m_Count);
            for (int f = 0; f < x.m_Figures[list].m_Count; ++f) {
                EXPECT_EQ(x.m_Figures[list].m_Figures[f].m_FigureKind,
                          y.m_Figures[list].m_Figures[f].m_FigureKind);
                EXPECT_EQ(x.m_Figures[list].m_Figures[f].m_Params,
                          y.m_Figures[list].m_Figures[f].m_Params);
            }
        }
    }
    EXPECT_EQ(a.m_CurrentLayer, b.m_CurrentLayer);
    EXPECT_EQ(a.m_Layers, b.m_Layers);
    EXPECT_EQ(a.m_GridDisp, b.m_GridDisp);
    EXPECT_EQ(a.m_GridSnap, b.m_GridSnap);
    EXPECT_EQ(a.m_GridArea, b.m_GridArea);
    EXPECT_EQ(a.m_GridPitchX, b.m_GridPitchX);
    EXPECT_EQ(a.m_GridPitchY, b.m_GridPitchY);
    EXPECT_EQ(a.m_GridStepX, b.m_GridStepX);
    EXPECT_EQ(a.m_GridStepY, b.m_GridStepY);
    EXPECT_EQ(a.m_GridDivX, b.m_GridDivX);
    EXPECT_EQ(a.m_GridDivY, b.m_GridDivY);
    EXPECT_EQ(a.m_GridAngleX, b.m_GridAngleX);
    EXPECT_EQ(a.m_GridAngleY, b.m_GridAngleY);
}

class NativeDrawingTest : public ::testing::Test {
protected:
    // Saves the full drawing into `path` and returns the written bytes.
    Bytes SaveFull(Drawing& source, const std::string& path) {
        // The state is filled before the elements, since FillDrawing goes on to change current
        // attributes such as the layer. The current layer is written to the file, and putting it
        // back to 7 afterwards makes the saved value the one FillState chose.
        FillState(source.m_Settings);
        FillDrawing(source.m_Db);
        // The current attributes are not part of the file.
        source.m_Settings.m_CurrentLayer = 7;
        CDrawFile job(nullptr, source.m_Db, source.m_Settings);
        EXPECT_EQ(job.SaveDrawing(path), NativeSaveStatus::Saved);
        // The bytes are read back from disk, so tests that cut or compare them work on what really
        // reached the file.
        return ReadFileBytes(path);
    }

    TempFolder m_folder;
};

TEST_F(NativeDrawingTest, EveryKindSurvivesSaveAndLoadInDrawOrder) {
    const std::string path = m_folder.File("full.qdx");
    Drawing source;
    SaveFull(source, path);

    Drawing loaded;
    // The lock gets a known value first, so that the check after the load can tell a restored lock
    // from one left raised.
    loaded.m_Settings.m_DrawLock = 0;
    CDrawFile job(nullptr, loaded.m_Db, loaded.m_Settings);
    const DrawLoadResult result = job.LoadDrawing(path);
    ASSERT_EQ(result.m_Status, DrawLoadStatus::Loaded);
    EXPECT_TRUE(DrawLoadSucceeded(result.m_Status));
    EXPECT_EQ(result.m_Version, 10);
    EXPECT_EQ(loaded.m_Settings.m_DrawLock, 0); // the lock of the load is given back

    ExpectSameState(source.m_Settings, loaded.m_Settings);
    const CUserAreaRecord& userA = source.m_Db.GetUserArea();
    const CUserAreaRecord& userB = loaded.m_Db.GetUserArea();
    ASSERT_EQ(userA.GetSize(), userB.GetSize());
    EXPECT_EQ(0, std::memcmp(userA.GetData(), userB.GetData(), userA.GetSize()));

    // Element for element, in the saved draw order, every record the same (attributes, group
    // ids, tags, geometry, children and user data).
    const std::vector<const CDrawElement*> before = LiveInDrawOrder(source.m_Db);
    ASSERT_EQ(static_cast<std::int32_t>(before.size()), loaded.m_Db.GetCount());
    EXPECT_EQ(result.m_ElementsAdded, loaded.m_Db.GetCount());
    std::set<std::uint8_t> types;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const CDrawElement* after = loaded.m_Db.GetElementAt(ElementIndex{static_cast<int>(i)});
        SCOPED_TRACE(static_cast<int>(before[i]->GetType()));
        // Comparing whole serialized records covers every field a record carries at once, so a
        // field added to the format is checked here without touching this test.
        EXPECT_EQ(RecordOf(*before[i]), RecordOf(*after));
        types.insert(after->GetType());
        // A record cannot show which definition object an instance points to, so the links are
        // checked separately. They must lead to the definitions of the loaded drawing, for the
        // instance itself and for the one nested in "OUTER".
        if (after->GetType() == ElementType::Part) {
            const auto* part = static_cast<const CPartElement*>(after);
            ASSERT_NE(part->GetPartDef(), nullptr);
            EXPECT_EQ(part->GetPartDef(), loaded.m_Db.FindPartDef("OUTER"));
            CDrawElement* child = nullptr;
            // Children are counted from 0: child 0 of "OUTER" is its line and child 1 the instance
            // of "INNER".
            part->GetPartDef()->GetChild(1, &child);
            EXPECT_EQ(static_cast<CPartElement*>(child)->GetPartDef(),
                      loaded.m_Db.FindPartDef("INNER"));
        }
    }
    // FillDrawing uses 19 element types. Some occur more than once, as the two definitions and
    // three groups do, so the set is counted and not the elements. A new type needs a sample there
    // and a higher number here.
    EXPECT_EQ(types.size(), 19u);

    // After a load the first element drawn is index 0, because the file already stores the
    // elements in draw order and the reordering has been absorbed into the element order.
    EXPECT_EQ(loaded.m_Db.GetDrawOrder().front(), 0);
    EXPECT_EQ(loaded.m_Db.GetGroupElementCount("walls"), 3);
}

TEST_F(NativeDrawingTest, GridStepAboveOneByteIsKeptAndOlderReadersSeeItsLowByte) {
    const std::string path = m_folder.File("grid.qdx");
    Drawing source;
    const Bytes bytes = SaveFull(source, path);
    // Byte 52 of the grid block keeps the low byte an older reader takes.
    std::size_t grid = 0;
    {
        ByteReader in(bytes);
        in.Seek(DrawFileHeaderSize);
        for (int i = 0; i < 32; ++i) {
            // The fixed part of a line type entry is 44 bytes: a 2-byte pitch count, 20 pitches of
            // 2 bytes and a 2-byte kind. The name and the figure lists vary in length, so the
            // position of the grid can be found only by walking through them.
            in.Skip(44);
            in.ReadCString();
            for (int list = 0; list < 20; ++list) {
                // The count is read before the skip, since an argument is evaluated before the
                // call. Each figure is six 16-bit numbers, its kind and five parameters, hence 12
                // bytes.
                in.Skip(12 * in.ReadU16());
            }
        }
        // Two single bytes, the first of them the current layer, stand between the line types and
        // the 256 layer entries. Each entry is 4 bytes of flags and a name.
        in.Skip(2);
        for (int i = 0; i < 256; ++i) {
            in.Skip(4);
            in.ReadCString();
        }
        grid = in.Position();
    }
    // The steps sit behind 4 bytes of flags and six doubles, 4 + 48 = 52. Of 300 the low byte is
    // 44, and -2 becomes 0xFE. The load below must still return 300 and -2, so the full values
    // have to come from elsewhere in the file.
    EXPECT_EQ(bytes[grid + 52], 300 & 0xFF);
    EXPECT_EQ(bytes[grid + 53], 0xFE);

    Drawing loaded;
    CDrawFile(nullptr, loaded.m_Db, loaded.m_Settings).LoadDrawing(path);
    EXPECT_EQ(loaded.m_Settings.m_GridStepX, 300);
    EXPECT_EQ(loaded.m_Settings.m_GridStepY, -2);
}

TEST_F(NativeDrawingTest, AMemberOfADeletedGroupRecordIsSavedInNoGroup) {
    // The deleted record's members keep its id in the drawing (undoing the delete gives the
    // group back) but are in no group now; the file must say so, or a load clears the id and
    // saving again gives other bytes.
    Drawing source;
    CDrawSettings& s = *CurrentDrawSettings;
    source.m_Db.AddElement(std::make_unique<CGroupElement>("walls", 1));
    source.m_Db.AddElement(std::make_unique<CGroupElement>("doors", 2));
    s.m_CurrentGroup = 1;
    source.m_Db.AddElement(std::make_unique<CLineElement>(0, 0, 10, 10));
    s.m_CurrentGroup = 2;
    source.m_Db.AddElement(std::make_unique<CLineElement>(0, 10, 10, 0));
    s.m_CurrentGroup = 0;
    // This is the element number of the "walls" record and not its group id, though both are 1
    // here. The lines are numbers 3 and 4.
    const std::int32_t walls[] = {1};
    source.m_Db.Delete(walls);

    const std::string first = m_folder.File("first.qdx");
    ASSERT_EQ(CDrawFile(nullptr, source.m_Db, source.m_Settings).SaveDrawing(first),
              NativeSaveStatus::Saved);
    // Saving must not touch the drawing: the group id 1 is left out of the file, while the line in
    // memory keeps it for a later undo of the delete.
    EXPECT_EQ(source.m_Db.GetElement(ElementNumber{3})->GetGroupId(), 1);

    Drawing loaded;
    ASSERT_EQ(CDrawFile(nullptr, loaded.m_Db, loaded.m_Settings).LoadDrawing(first).m_Status,
              DrawLoadStatus::Loaded);
    ASSERT_EQ(loaded.m_Db.GetCount(), 3); // "doors" and the two lines
    EXPECT_EQ(loaded.m_Db.GetElement(ElementNumber{2})->GetGroupId(), 0);
    EXPECT_EQ(loaded.m_Db.GetElement(ElementNumber{3})->GetGroupId(), 2);
    EXPECT_EQ(loaded.m_Db.GetGroupElementCount("doors"), 1);

    const std::string second = m_folder.File("second.qdx");
    ASSERT_EQ(CDrawFile(nullptr, loaded.m_Db, loaded.m_Settings).SaveDrawing(second),
              NativeSaveStatus::Saved);
    // Identical bytes show that the load had nothing to correct. Had the first file still named
    // the missing group, the load would have cleared the id and the second file would differ.
    EXPECT_EQ(ReadFileBytes(first), ReadFileBytes(second));
}

TEST_F(NativeDrawingTest, LoadAppendsMergesGroupsAndKeepsTheNewestPartDefinition) {
    const std::string path = m_folder.File("twice.qdx");
    Drawing source;
    SaveFull(source, path);

    Drawing target;
    auto older = std::make_unique<CPartDefElement>("outer", 1, std::array{0.0}.data(),
                                                   std::array{0.0}.data());
    target.m_Db.AddElement(std::move(older));
    target.m_Db.AddElement(std::make_unique<CGroupElement>("walls", 4));
    // "other" occupies id 1, which is the id "walls" has inside the file. Members read with id 1
    // must follow their group to 4 and must not end up in "other". With 1 and 4 taken, the
    // smallest free id for "doors" is 2.
    target.m_Db.AddElement(std::make_unique<CGroupElement>("other", 1));
    CDrawFile job(nullptr, target.m_Db, target.m_Settings);
    ASSERT_EQ(job.LoadDrawing(path).m_Status, DrawLoadStatus::Loaded);

    // The older definition of the name (any case) is deleted; instances use the new one.
    EXPECT_TRUE(target.m_Db.IsDeleted(ElementNumber{1}));
    // "walls" merged into the drawing's group 4; "doors" got the smallest free id (2).
    EXPECT_EQ(target.m_Db.FindGroupId("walls"), 4);
    EXPECT_EQ(target.m_Db.FindGroupId("doors"), 2);
    EXPECT_EQ(target.m_Db.GetGroupElementCount("walls"), 3);
    EXPECT_EQ(target.m_Db.GetGroupElementCount("doors"), 2);
    // The merged record's user data went to the group it merged into.
    ASSERT_NE(target.m_Db.GetElement(ElementNumber{2})->GetUserArea(), nullptr);
    EXPECT_EQ(target.m_Db.GetElement(ElementNumber{2})->GetUserArea()->GetStr(4), "group data");
}

TEST_F(NativeDrawingTest, ProgressIsFiredOnChangeAndACancelledLoadKeepsWhatWasRead) {
    const std::string path = m_folder.File("progress.qdx");
    Drawing source;
    SaveFull(source, path);

    ProgressControl control;
    Drawing loaded;
    ASSERT_EQ(CDrawFile(&control, loaded.m_Db, loaded.m_Settings).LoadDrawing(path).m_Status,
              DrawLoadStatus::Loaded);
    ASSERT_FALSE(control.m_Percents.empty());
    EXPECT_EQ(control.m_Percents.back(), 100);
    // Strictly rising values mean that no percentage is reported twice and none goes back, so a
    // listener is called at most once for each change.
    for (std::size_t i = 1; i < control.m_Percents.size(); ++i) {
        EXPECT_GT(control.m_Percents[i], control.m_Percents[i - 1]);
    }

    ProgressControl canceller;
    canceller.m_CancelAt = 40;
    Drawing partial;
    // A cancelled load counts as a success and keeps the elements read so far, unlike a broken
    // file, which adds nothing. The count therefore has to lie strictly between zero and that of
    // the full load above.
    const DrawLoadResult result =
        CDrawFile(&canceller, partial.m_Db, partial.m_Settings).LoadDrawing(path);
    EXPECT_EQ(result.m_Status, DrawLoadStatus::Cancelled);
    EXPECT_TRUE(DrawLoadSucceeded(result.m_Status));
    EXPECT_GT(partial.m_Db.GetCount(), 0);
    EXPECT_LT(partial.m_Db.GetCount(), loaded.m_Db.GetCount());
}

// An element whose record cannot be written.
class UnwritableElement : public CDrawElement {
public:
    // The element passes itself off as a line, so nothing but its Write sets it apart from
    // ordinary elements.
    UnwritableElement() : CDrawElement(ElementType::Line) {}
    // A result of 0 means that no record was written, and the save must turn that into
    // RecordFailed.
    int Write(ByteWriter&) const override { return 0; }
};

TEST_F(NativeDrawingTest, AFailedOrCancelledSaveLeavesThePreviousFileWhole) {
    const std::string path = m_folder.File("keep.qdx");
    Drawing source;
    const Bytes previous = SaveFull(source, path);

    ProgressControl canceller;
    // The cancel comes at 50 percent, when the save is already under way, so the old file survives
    // only if the unfinished output is kept apart from it.
    canceller.m_CancelAt = 50;
    EXPECT_EQ(CDrawFile(&canceller, source.m_Db, source.m_Settings).SaveDrawing(path),
              NativeSaveStatus::Cancelled);
    EXPECT_EQ(ReadFileBytes(path), previous);

    source.m_Db.AddElement(std::make_unique<UnwritableElement>());
    EXPECT_EQ(CDrawFile(nullptr, source.m_Db, source.m_Settings).SaveDrawing(path),
              NativeSaveStatus::RecordFailed);
    EXPECT_EQ(ReadFileBytes(path), previous);

    // An empty drawing has no record that could fail, which leaves the missing folder as the one
    // reason for the error.
    Drawing empty;
    EXPECT_EQ(CDrawFile(nullptr, empty.m_Db, empty.m_Settings)
                  .SaveDrawing(m_folder.File("no such folder/x.qdx")),
              NativeSaveStatus::CannotWrite);
}

TEST_F(NativeDrawingTest, ACutFileFailsCleanlyAtEverySectionAndRecordBoundary) {
    const std::string path = m_folder.File("cut.qdx");
    Drawing source;
    const Bytes whole = SaveFull(source, path);

    // Every cut before the element records changes nothing; every cut inside them keeps the
    // elements before it and reports the file broken.
    Drawing reference;
    // The uncut bytes must load first. The element count reached here is the upper limit for the
    // cut loads below.
    ASSERT_EQ(ReadNativeDrawing(whole, reference.m_Db, reference.m_Settings,
                                *std::make_unique<FileProgress>(nullptr))
                  .m_Status,
              DrawLoadStatus::Loaded);
    // Cuts at every record boundary and the bytes around it, and every few bytes between.
    std::set<std::size_t> cuts;
    // The records stand at the end of the file in draw order, so subtracting their sizes from the
    // end backwards yields each start without parsing the sections before them.
    std::size_t boundary = whole.size();
    const std::vector<const CDrawElement*> records = LiveInDrawOrder(source.m_Db);
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        // A group with neither user data nor members is not written, so its size must not be
        // subtracted. Otherwise each boundary found after it would be off by the length of that
        // record.
        if ((*it)->GetType() != ElementType::Group || (*it)->GetUserArea() ||
            source.m_Db.GetGroupElementCount(static_cast<const CGroupElement*>(*it)->GetName())) {
            boundary -= RecordOf(**it).size();
            cuts.insert({boundary - 1, boundary, boundary + 1});
        }
    }
    // The first 200 bytes are cut one by one, which covers the 100-byte header and the start of
    // the line types. After that a step of 7 keeps the number of loads bearable. Cut 0 is the
    // empty file.
    for (std::size_t cut = 0; cut < whole.size(); cut += (cut < 200 ? 1 : 7)) {
        cuts.insert(cut);
    }
    // The full length is no cut: such a file loads well and would fail the assertion below.
    cuts.erase(whole.size());
    for (std::size_t cut : cuts) {
        SCOPED_TRACE(cut);
        Drawing d;
        // 123 is a marker that differs from the 0.01 in the file, so a load that claims to have
        // changed nothing is caught if it took over the scale.
        d.m_Settings.m_Scale = 123;
        FileProgress progress(nullptr);
        const DrawLoadResult r =
            ReadNativeDrawing(std::span(whole).first(cut), d.m_Db, d.m_Settings, progress);
        // A cut exactly between two records leaves nothing but whole records. It still has to
        // fail, because the header counts more of them than are there.
        ASSERT_FALSE(DrawLoadSucceeded(r.m_Status));
        if (!r.m_DrawingChanged) {
            EXPECT_EQ(d.m_Settings.m_Scale, 123);
            EXPECT_EQ(d.m_Db.GetCount(), 0);
        } else {
            EXPECT_LE(d.m_Db.GetCount(), reference.m_Db.GetCount());
        }
    }
}

// A composite short of a child its record counts is a damaged record: a part definition with a
// NaN child or a child under a type code that may not stand there, or a definition or hatch
// whose children the file cuts off, refuses the file through the load, and the drawing keeps
// what it had.
TEST_F(NativeDrawingTest, ACompositeShortOfAChildRefusesTheFile) {
    struct Saved {
        Bytes m_File;
        std::size_t m_Definition = 0; // where the definition's record starts
        std::size_t m_Hatch = 0;      // where the hatch's record starts
    };
    // A line, a part definition of three children, an instance of it and a hatch; with
    // `definitionLast` the definition is the last record and has no instance.
    const auto save = [&](bool definitionLast) {
        Drawing source;
        CDrawDatabase& db = source.m_Db;
        Add(db, std::make_unique<CLineElement>(0, 0, 50, 0));
        const std::vector<GeomPoint> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
        const HatchLineFamily families[] = {{-1, 0, 0.7, 0, 0, 0, 10}};
        auto hatch = std::make_unique<CHatchElement>(square, families, GeomPoint{0, 0});
        // More than two children are needed so that the cut after the first one really leaves the
        // hatch short.
        EXPECT_GT(hatch->GetChildCount(), 2);
        // The hatch goes in either here or after the instance, so that the record to be cut is the
        // last in its file. Cutting it then removes no other top-level record, the count in the
        // header is still met, and the missing child is the sole reason to refuse.
        if (definitionLast) {
            Add(db, std::move(hatch));
        }
        auto def = std::make_unique<CPartDefElement>("P", 1, std::array{0.0}.data(),
                                                     std::array{0.0}.data());
        def->AddChild(std::make_unique<CLineElement>(0, 0, 10, 0));
        def->AddChild(std::make_unique<CCircleElement>(0, 0, 5));
        def->AddChild(std::make_unique<CLineElement>(0, 10, 10, 10));
        CPartDefElement* p = Add(db, std::move(def));
        if (!definitionLast) {
            Add(db, std::make_unique<CPartElement>(p, "P", 100, 100, ElementTransform{}));
            Add(db, std::move(hatch));
        }
        // Both calls save under the same name. That does no harm, because the bytes are read into
        // memory before the next save replaces the file.
        const std::string path = m_folder.File("saved.qdx");
        EXPECT_EQ(CDrawFile(nullptr, source.m_Db, source.m_Settings).SaveDrawing(path),
                  NativeSaveStatus::Saved);
        Saved saved{ReadFileBytes(path)};
        // The records stand at the end of the file in draw order.
        std::size_t at = saved.m_File.size();
        const std::vector<const CDrawElement*> records = LiveInDrawOrder(db);
        // The size of a composite's record includes its children, so one step back skips the whole
        // definition or hatch.
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            at -= RecordOf(**it).size();
            if ((*it)->GetType() == ElementType::PartDef) {
                saved.m_Definition = at;
            } else if ((*it)->GetType() == ElementType::Hatch) {
                saved.m_Hatch = at;
            }
        }
        // A record starts with its 16-bit length, followed by the type code at offset 2. Finding
        // the expected code there confirms that the walk from the end hit the right places.
        EXPECT_EQ(saved.m_File[saved.m_Definition + 2], ElementType::PartDef);
        EXPECT_EQ(saved.m_File[saved.m_Hatch + 2], ElementType::Hatch);
        return saved;
    };
    const Saved parts = save(false);
    const Saved last = save(true);
    // The record after the one at `at` (a composite's first child after its own record).
    const auto next = [](const Bytes& b, std::size_t at) { return at + ByteReader(b).PeekU16(at); };
    const std::size_t header = ElementHeaderSizeFor(NativeNewestVersion);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        // The cases refer to the saved files without copying them, so `parts` and `last` have to
        // outlive the table.
        const Saved& saved;
        std::function<void(Bytes&, std::size_t definition, std::size_t hatch)> damage;
    };
    const Case cases[] = {
        {"a NaN in a part's child", parts,
         [&](Bytes& b, std::size_t def, std::size_t) {
             // This is the second child, the circle, and the first number behind its header. The
             // record stays whole in length and type, so the value itself must be what gets it
             // refused.
             std::memcpy(b.data() + next(b, next(b, def)) + header, &nan, sizeof nan);
         }},
        {"a part's child of no type", parts,
         [&](Bytes& b, std::size_t def, std::size_t) { b[next(b, next(b, def)) + 2] = 200; }},
        {"a part's child under a definition's type code", parts,
         [&](Bytes& b, std::size_t def, std::size_t) {
             b[next(b, next(b, def)) + 2] = ElementType::PartDef;
         }},
        {"the hatch's children cut after the first", parts,
         [&](Bytes& b, std::size_t, std::size_t hatch) { b.resize(next(b, next(b, hatch))); }},
        {"the definition's children cut after the second", last,
         [&](Bytes& b, std::size_t def, std::size_t) { b.resize(next(b, next(b, next(b, def)))); }},
        {"the definition's children cut inside the third", last,
         [&](Bytes& b, std::size_t def, std::size_t) {
             // Five bytes of the third child remain. They include its length and type code but not
             // a complete header, so the child is announced and cannot be read.
             b.resize(next(b, next(b, next(b, def))) + 5);
         }},
    };
    const std::string damagedPath = m_folder.File("damaged.qdx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a copy of its own, which keeps the saved bytes intact for the other
        // cases and for the control load at the end.
        Bytes damaged = c.saved.m_File;
        c.damage(damaged, c.saved.m_Definition, c.saved.m_Hatch);
        WriteFileBytes(damagedPath, damaged);
        Drawing d;
        d.m_Db.AddElement(std::make_unique<CLineElement>(1, 2, 3, 4));
        d.m_Db.GetUserArea().SetStr(0, "mine");
        const double scale = d.m_Settings.m_Scale;
        const DrawLoadResult r = CDrawFile(nullptr, d.m_Db, d.m_Settings).LoadDrawing(damagedPath);
        EXPECT_EQ(r.m_Status, DrawLoadStatus::Broken);
        EXPECT_FALSE(r.m_DrawingChanged);
        EXPECT_EQ(d.m_Db.GetCount(), 1);
        EXPECT_EQ(d.m_Db.FindPartDef("P"), nullptr);
        EXPECT_EQ(d.m_Db.GetUserArea().GetStr(0), "mine");
        EXPECT_EQ(d.m_Settings.m_Scale, scale);
    }
    // The files as saved read whole: every child of the definition and of the hatch.
    for (const Saved* saved : {&parts, &last}) {
        WriteFileBytes(damagedPath, saved->m_File);
        Drawing d;
        ASSERT_EQ(CDrawFile(nullptr, d.m_Db, d.m_Settings).LoadDrawing(damagedPath).m_Status,
                  DrawLoadStatus::Loaded);
        ASSERT_NE(d.m_Db.FindPartDef("P"), nullptr);
        EXPECT_EQ(d.m_Db.FindPartDef("P")->GetChildCount(), 3);
    }
}

TEST_F(NativeDrawingTest, FileVersionComesFromTheTagOfAFileLongerThanItsHeader) {
    const std::string path = m_folder.File("v.qdx");
    // The header is 100 bytes long, and 101 is the shortest file that passes. With 100 bytes the
    // same tag is refused a few lines below.
    Bytes file(101, 0);
    std::memcpy(file.data(), "DVer2.0B", 8);
    WriteFileBytes(path, file);
    Drawing d;
    CDrawFile job(nullptr, d.m_Db, d.m_Settings);
    std::int16_t ver = -1, rev = -1, mrev = -1;
    ASSERT_TRUE(job.GetFileVersion(path, ver, rev, mrev));
    EXPECT_EQ(ver, 2);
    EXPECT_EQ(rev, 0);
    // The letter counts from A as 0, so "DVer2.0B" gives 2, 0 and 1.
    EXPECT_EQ(mrev, 1);

    file.resize(100);
    WriteFileBytes(path, file);
    // Resetting to -1 shows that a failed call leaves the version it was given alone, where a
    // stale 2 would hide a write.
    ver = rev = mrev = -1;
    EXPECT_FALSE(job.GetFileVersion(path, ver, rev, mrev));
    EXPECT_EQ(ver, -1);
    std::memcpy(file.data(), "DVer9.9Z", 8);
    // At 300 bytes the file is long enough, so the tag alone is left as the reason for failing.
    // The load tells this apart from a file that cannot be read.
    file.resize(300);
    WriteFileBytes(path, file);
    EXPECT_FALSE(job.GetFileVersion(path, ver, rev, mrev));
    EXPECT_FALSE(job.GetFileVersion(m_folder.File("missing.qdx"), ver, rev, mrev));
    EXPECT_EQ(job.LoadDrawing(path).m_Status, DrawLoadStatus::UnknownTag);
    EXPECT_EQ(job.LoadDrawing(m_folder.File("missing.qdx")).m_Status, DrawLoadStatus::CannotRead);
}

// ---- Hand-made files of older versions ----

// The sections of a drawing file before its elements, in the layout of `version`.
class OldFile {
public:
    // The header is 16 + 4 + 8 + 64 + 8 = 100 bytes. `version` merely selects the layout written
    // here, while the reader goes by the tag, so the two must agree. Call LineTypes (not for
    // version 1), then LayersAndGrid, then the records, because each call appends to the same
    // stream.
    OldFile(const char* tag, std::uint16_t version, std::int32_t count) : m_version(version) {
        m_w.WriteFixedString(tag, 16);
        m_w.WriteI32(count);
        m_w.WriteF64(0.02); // scale
        for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0}) {
            m_w.WriteF64(v);
        }
        m_w.WriteF64(2.0); // line-width factor
    }
    // Line type entries (from version 2): type 1 gets a pattern, figures from version 8.
    void LineTypes(std::uint16_t pitchCount = 2, std::uint16_t figureCount = 1) {
        for (int i = 0; i < 32; ++i) {
            m_w.WriteU16(i == 1 ? pitchCount : 0);
            for (int p = 0; p < 20; ++p) {
                // Type 1 gets 1, -2, 3, -4 and so on in all 20 slots, whatever the count says. A
                // count of 21 thus damages just the count and leaves the layout as it was.
                m_w.WriteI16(i == 1 ? static_cast<std::int16_t>(p % 2 ? -(p + 1) : p + 1) : 0);
            }
            m_w.WriteI16(i == 1 ? 1 : 0);
            m_w.WriteCString(i == 1 ? "file dash" : "");
            if (m_version >= 8) {
                for (int list = 0; list < 20; ++list) {
                    const std::uint16_t n = i == 1 && list == 0 ? figureCount : 0;
                    m_w.WriteU16(n);
                    for (int f = 0; f < n; ++f) {
                        for (std::int16_t v : {3, 1, 2, 3, 0, 0}) {
                            m_w.WriteI16(v);
                        }
                    }
                }
            }
        }
    }
    void LayersAndGrid(double angle = 30.0) {
        m_w.WriteU8(9);
        m_w.WriteU8(0);
        for (int i = 0; i < 256; ++i) {
            m_w.WriteU32(i == 2 ? 0x0Fu : 0x11u); // layer 2: visible -1, selectable 0
            m_w.WriteCString(i == 2 ? "two" : "");
        }
        m_w.WriteU32(0x01);
        for (double v : {0.0, 0.0, 100.0, 100.0, 5.0, 6.0}) {
            m_w.WriteF64(v);
        }
        // In order these are the steps 4 and 3 and the divisions 2 and 200, one byte each. The
        // version 1 test expects the reader to ignore them, the version 7 test to take them.
        for (std::uint8_t v : {4, 3, 2, 200}) {
            m_w.WriteU8(v);
        }
        if (m_version >= 8) {
            m_w.WriteF64(angle);
            m_w.WriteF64(10.0);
        }
        // The drawing's user data: a length of 4, then "abc" with its terminating zero, 8 bytes in
        // all.
        m_w.WriteI32(4);
        m_w.WriteBytes("abc", 4);
    }
    // A line record in the header layout of the version; `userFlag` marks user data behind it.
    void Line(double x, std::uint8_t userFlag = 0, std::uint8_t type = ElementType::Line,
              std::int32_t group = 0) {
        const bool tag = m_version >= 8;
        // The length covers the header and four doubles: 20 + 32 = 52 bytes from version 8, and 16
        // + 32 = 48 before it, where the header has no tag field.
        m_w.WriteU16(static_cast<std::uint16_t>((tag ? 20 : 16) + 32));
        m_w.WriteU8(type);
        m_w.WriteU8(3);
        m_w.WriteU8(0);
        m_w.WriteU8(1);
        m_w.WriteU8(2);
        m_w.WriteU8(userFlag);
        m_w.WriteI32(group);
        if (tag) {
            m_w.WriteI32(0);
        }
        m_w.WriteF32(1.0f);
        for (double v : {x, 0.0, x + 10, 10.0}) {
            m_w.WriteF64(v);
        }
    }
    void UserData(const char* text) {
        const std::size_t header = m_version >= 8 ? 24 : 20;
        m_w.WriteU16(static_cast<std::uint16_t>(header));
        m_w.WriteU8(ElementType::UserArea);
        // Length (2), type (1) and the size field at the end (4) make up 7 bytes, and zeros fill
        // the rest of the header. The record's length covers the header alone, and the text behind
        // it is measured by the size field, including its terminating zero.
        m_w.WriteZeros(header - 7);
        m_w.WriteI32(static_cast<std::int32_t>(std::strlen(text) + 1));
        m_w.WriteCString(text);
    }
    void Byte(std::uint8_t b) { m_w.WriteU8(b); }
    Bytes Take() { return m_w.TakeBytes(); }

private:
    std::uint16_t m_version;
    ByteWriter m_w;
};

DrawLoadResult Load(const Bytes& bytes, Drawing& d) {
    FileProgress progress(nullptr);
    return ReadNativeDrawing(bytes, d.m_Db, d.m_Settings, progress);
}

TEST(NativeDrawingVersions, Version1KeepsLineTypesSetsGridStepsToOneAndReadsToTheEnd) {
    OldFile file("ZVDRAW Ver01-R0", 1, 0); // count 0: records to the end
    file.LayersAndGrid();
    file.Line(0);
    file.UserData("first line"); // a separate user-data record of an old file
    file.Line(20);

    Drawing d;
    // The line type is filled beforehand because a version 1 file has no line type section: the
    // name must survive the load, while the figures and the figure colour are reset.
    d.m_Settings.m_LineTypes[1].m_Name = "mine";
    d.m_Settings.m_LineTypes[1].m_FigureColor = 5;
    d.m_Settings.m_LineTypes[1].AddFigure(0, LineTypeFigure{2, {1, 2, 3, 4, 0}});
    d.m_Settings.m_GridDivX = 11;
    d.m_Settings.m_GridAngleX = 12;
    const DrawLoadResult r = Load(file.Take(), d);
    EXPECT_EQ(r.m_Status, DrawLoadStatus::Loaded);
    EXPECT_EQ(r.m_Version, 1);
    // Three records are read and two elements result, since the separate user data record is
    // attached to the line before it.
    EXPECT_EQ(r.m_RecordsRead, 3);
    EXPECT_EQ(d.m_Settings.m_Scale, 0.02);
    EXPECT_EQ(d.m_Settings.m_LineTypes[1].m_Name, "mine");
    EXPECT_EQ(d.m_Settings.m_LineTypes[1].m_FigureColor, -1);
    EXPECT_EQ(d.m_Settings.m_LineTypes[1].m_Figures[0].m_Count, 0);
    EXPECT_EQ(d.m_Settings.m_CurrentLayer, 9);
    EXPECT_EQ(d.m_Settings.m_Layers[2], (LayerEntry{"two", -1, 0}));
    EXPECT_EQ(d.m_Settings.m_GridStepX, 1);
    EXPECT_EQ(d.m_Settings.m_GridStepY, 1);
    // The divisions keep the drawing's 11 although the file has a byte with 2 there, while the
    // steps become 1 and the angles 0.
    EXPECT_EQ(d.m_Settings.m_GridDivX, 11);
    EXPECT_EQ(d.m_Settings.m_GridAngleX, 0);
    EXPECT_EQ(d.m_Db.GetUserArea().GetStr(0), "abc");
    ASSERT_EQ(d.m_Db.GetCount(), 2);
    ASSERT_NE(d.m_Db.GetElementAt(ElementIndex{0})->GetUserArea(), nullptr);
    EXPECT_EQ(d.m_Db.GetElementAt(ElementIndex{0})->GetUserArea()->GetStr(0), "first line");
}

// Before version 7 user data is a top-level record of its own, which a count of the elements
// leaves out: the records past the count are read too, not dropped.
TEST(NativeDrawingVersions, AnOldFileIsReadToItsEndPastACountOfItsElements) {
    // The count of 2 stands for the two lines, but three records follow. A reader stopping at the
    // count would take the first line and its text and lose the second line.
    OldFile file("DVer2.0A", 6, 2);
    file.LineTypes();
    file.LayersAndGrid();
    file.Line(0);
    file.UserData("first");
    file.Line(20);
    Drawing d;
    const DrawLoadResult r = Load(file.Take(), d);
    EXPECT_EQ(r.m_Status, DrawLoadStatus::Loaded);
    EXPECT_EQ(r.m_RecordsRead, 3);
    ASSERT_EQ(d.m_Db.GetCount(), 2);
    EXPECT_EQ(d.m_Db.GetElementAt(ElementIndex{0})->GetUserArea()->GetStr(0), "first");
}

TEST(NativeDrawingVersions, Version7ReadsStepsAndUserDataButNoFiguresOrAngles) {
    OldFile file("DVer2.0B", 7, 2);
    file.LineTypes(2);
    file.LayersAndGrid();
    // The flag of 1 tells the reader that user data follows and belongs to this line. It is no
    // record of its own here, so two records are read and the count of 2 is exact.
    file.Line(0, 1);
    file.UserData("owned");
    file.Line(20);

    Drawing d;
    d.m_Settings.m_GridAngleY = 12;
    const DrawLoadResult r = Load(file.Take(), d);
    EXPECT_EQ(r.m_Status, DrawLoadStatus::Loaded);
    EXPECT_EQ(r.m_RecordsRead, 2);
    const LineTypeDef& dash = d.m_Settings.m_LineTypes[1];
    EXPECT_EQ(dash.m_Name, "file dash");
    EXPECT_EQ(dash.m_PitchCount, 2);
    EXPECT_EQ(dash.m_Pitch[2], 3); // all 20 pitches are kept
    // The length adds up the sizes of the pitches in use, 1 and 2, although the third slot holds a
    // 3.
    EXPECT_EQ(dash.m_PatternLength, 1 + 2);
    EXPECT_EQ(d.m_Settings.m_GridStepX, 4);
    EXPECT_EQ(d.m_Settings.m_GridStepY, 3);
    EXPECT_EQ(d.m_Settings.m_GridDivY, 200);
    EXPECT_EQ(d.m_Settings.m_GridAngleY, 0);
    ASSERT_EQ(d.m_Db.GetCount(), 2);
    EXPECT_EQ(d.m_Db.GetElementAt(ElementIndex{0})->GetUserArea()->GetStr(0), "owned");
}

TEST(NativeDrawingVersions, Version10ReadsFiguresAndDropsAnglesBeyondAWholeTurn) {
    OldFile file("DVer2.5C", 10, 1);
    file.LineTypes(2, 2);
    // 400 degrees is more than a whole turn, and it takes the second angle with it: the 10 in the
    // file would be acceptable by itself, yet both end up 0. The second file shows that -30 is
    // within the range and leaves the 10 alone.
    file.LayersAndGrid(400.0);
    file.Line(0);
    Drawing d;
    ASSERT_EQ(Load(file.Take(), d).m_Status, DrawLoadStatus::Loaded);
    EXPECT_EQ(d.m_Settings.m_LineTypes[1].m_Figures[0].m_Count, 2);
    EXPECT_EQ(d.m_Settings.m_LineTypes[1].m_Figures[0].m_Figures[1].m_FigureKind, 3);
    EXPECT_EQ(d.m_Settings.m_GridAngleX, 0);
    EXPECT_EQ(d.m_Settings.m_GridAngleY, 0);

    OldFile kept("DVer2.5C", 10, 1);
    kept.LineTypes();
    kept.LayersAndGrid(-30.0);
    kept.Line(0);
    Drawing e;
    ASSERT_EQ(Load(kept.Take(), e).m_Status, DrawLoadStatus::Loaded);
    EXPECT_EQ(e.m_Settings.m_GridAngleX, -30);
    EXPECT_EQ(e.m_Settings.m_GridAngleY, 10);
}

// A damaged file is refused whole, whatever part of it is damaged: the drawing keeps its
// elements, drawing state and user data.
TEST(NativeDrawingVersions, ADamagedFileIsRefusedAndTheDrawingKept) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::int32_t count;
        std::uint16_t pitches;
        std::uint16_t figures;
        double lineX;
        std::vector<std::uint8_t> tail; // bytes after the two lines
        std::uint8_t secondType = ElementType::Line;
    };
    // The two lines are the same in nearly all cases, and each row alters one thing from "good".
    // The tails are raw record starts: {0, 0, 20} is a length of 0 with type code 20, {4, 0, 0, 0}
    // a length of 4 with type code 0.
    const Case cases[] = {
        {"good", 2, 2, 1, 0.0, {}},
        {"type code of no record", 3, 2, 1, 0.0, {0, 0, 20}},
        {"type code 0 before the counted records", 3, 2, 1, 0.0, {4, 0, 0, 0}},
        {"count below the records", 1, 2, 1, 0.0, {}},
        {"count above the records", 3, 2, 1, 0.0, {}},
        {"bytes after the counted records", 2, 2, 1, 0.0, {0}},
        {"pitch count beyond 20", 2, 21, 1, 0.0, {}},
        {"figure count beyond 20", 2, 2, 21, 0.0, {}},
        {"NaN coordinate", 2, 2, 1, nan, {}},
        {"infinite coordinate", 2, 2, 1, -inf, {}},
        // A line record under the type code of a point: the point's fields read, bytes stay.
        {"type code of another class", 2, 2, 1, 0.0, {}, ElementType::Point},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OldFile file("DVer2.5C", 10, c.count);
        file.LineTypes(c.pitches, c.figures);
        file.LayersAndGrid();
        file.Line(0);
        file.Line(c.lineX, 0, c.secondType);
        for (std::uint8_t b : c.tail) {
            file.Byte(b);
        }
        Drawing d;
        d.m_Db.AddElement(std::make_unique<CGroupElement>("kept", 1));
        d.m_Db.GetUserArea().SetStr(0, "mine");
        const double scale = d.m_Settings.m_Scale;
        const DrawLoadResult r = Load(file.Take(), d);
        // The first row is the control: the same construction without damage has to load, giving
        // the existing group and two lines, 3 elements.
        if (std::string_view(c.what) == "good") {
            EXPECT_EQ(r.m_Status, DrawLoadStatus::Loaded);
            EXPECT_EQ(d.m_Db.GetCount(), 3);
            continue;
        }
        EXPECT_EQ(r.m_Status, DrawLoadStatus::Broken);
        EXPECT_FALSE(r.m_DrawingChanged);
        EXPECT_EQ(d.m_Db.GetCount(), 1);
        EXPECT_EQ(d.m_Db.GetUserArea().GetStr(0), "mine");
        EXPECT_EQ(d.m_Settings.m_Scale, scale);
    }
}

TEST(NativeDrawingVersions, ANumberOfTheHeaderOrGridThatIsNotFiniteRefusesTheFile) {
    OldFile base("DVer2.5C", 10, 1);
    base.LineTypes();
    base.LayersAndGrid();
    base.Line(0);
    const Bytes good = base.Take();
    // The scale, the line-width factor ending the header, and the first grid angle: the last
    // 16 bytes of the grid, before 8 bytes of user data and the 52-byte line record.
    const std::size_t gridAngle = good.size() - 52 - 8 - 16;
    // Offset 20 follows the 16-byte tag and the 4-byte count. Offset 92 is nine doubles further
    // on, 20 + 72. The line record and the user data are subtracted from the end because the names
    // before the grid vary in length.
    for (const std::size_t at : {std::size_t{20}, std::size_t{92}, gridAngle}) {
        SCOPED_TRACE(at);
        Bytes bytes = good;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        std::memcpy(bytes.data() + at, &nan, sizeof nan);
        Drawing d;
        EXPECT_EQ(Load(bytes, d).m_Status, DrawLoadStatus::Broken);
        EXPECT_EQ(d.m_Db.GetCount(), 0);
    }
    Drawing d;
    EXPECT_EQ(Load(good, d).m_Status, DrawLoadStatus::Loaded);
}

TEST(NativeDrawingVersions, ALeadingUserDataRecordEndsTheLoadAsBroken) {
    OldFile file("DVer1.6B", 5, 2);
    file.LineTypes();
    file.LayersAndGrid();
    file.UserData("no owner");
    file.Line(0);
    Drawing d;
    const double scale = d.m_Settings.m_Scale;
    // The new drawing's scale must differ from the 0.02 in the file, or the comparison after the
    // load could not show that the old value was kept.
    ASSERT_NE(scale, 0.02);
    const DrawLoadResult r = Load(file.Take(), d);
    EXPECT_EQ(r.m_Status, DrawLoadStatus::Broken);
    // A load that fails takes nothing from the file, its drawing state neither.
    EXPECT_FALSE(r.m_DrawingChanged);
    EXPECT_EQ(d.m_Settings.m_Scale, scale);
    EXPECT_EQ(d.m_Db.GetCount(), 0);
}

TEST(NativeDrawingVersions, ABrokenRecordTakesBackTheWholeLoad) {
    // A group record in an existing drawing, the file's group merged into it and its separate
    // user data taken; then a line of that group, a broken record, and a line never reached.
    // The load fails, and the drawing is as it was: no line, the group without user data.
    Drawing d;
    d.m_Db.AddElement(std::make_unique<CGroupElement>("g", 1));

    ByteWriter group;
    {
        // The version 6 layout applies within these braces, so the load further down runs without
        // it.
        FileVersionScope layout(6);
        CGroupElement record("g", 9);
        ASSERT_TRUE(record.Write(group));
    }
    OldFile file("DVer2.0A", 6, 5);
    file.LineTypes();
    file.LayersAndGrid();
    Bytes bytes = file.Take();
    // The group record in the old header layout: drop the tag field (bytes 12-15).
    Bytes record = group.TakeBytes();
    record.erase(record.begin() + 12, record.begin() + 16);
    // The stored length must shrink with the four erased bytes, or the reader would look for the
    // next record four bytes too far on.
    record[0] = static_cast<std::uint8_t>(record[0] - 4);
    bytes.insert(bytes.end(), record.begin(), record.end());
    OldFile tail("DVer2.0A", 6, 0);
    // This object serves to measure the header. `rest` begins with one of the same size, which is
    // cut off so that just its records are appended.
    const std::size_t headerEnd = tail.Take().size();
    OldFile rest("DVer2.0A", 6, 0);
    rest.UserData("group note");
    // Group 9 is the id of "g" inside the file, while the drawing knows that group as 1. The line
    // therefore relies on the merge having taken place.
    rest.Line(0, 0, ElementType::Line, 9);
    const Bytes restBytes = rest.Take();
    bytes.insert(bytes.end(), restBytes.begin() + headerEnd, restBytes.end());
    const std::size_t brokenAt = bytes.size();
    // The first two bytes form the length 0x7FFF, or 32767, far more than the four bytes left. The
    // offset noted above is where the load has to report the break.
    for (int b : {0xFF, 0x7F, int{ElementType::Circle}, 0}) { // length beyond the data
        bytes.push_back(static_cast<std::uint8_t>(b));
    }

    const DrawLoadResult r = Load(bytes, d);
    EXPECT_EQ(r.m_Status, DrawLoadStatus::Broken);
    EXPECT_EQ(r.m_BrokenOffset, brokenAt);
    // Group, user data and line were read before the break, and still none of them counts as
    // added, because the whole load is undone.
    EXPECT_EQ(r.m_RecordsRead, 3);
    EXPECT_EQ(r.m_ElementsAdded, 0);
    ASSERT_EQ(d.m_Db.GetCount(), 1);
    EXPECT_EQ(d.m_Db.GetElementAt(ElementIndex{0})->GetUserArea(), nullptr);
}

TEST(NativeDrawingVersions, FewerRecordsThanTheCountIsACutFile) {
    // The header promises three records and two follow. Both are sound, but the file is refused
    // and neither line stays in the drawing.
    OldFile file("DVer2.5C", 10, 3);
    file.LineTypes();
    file.LayersAndGrid();
    file.Line(0);
    file.Line(10);
    Drawing d;
    const DrawLoadResult r = Load(file.Take(), d);
    EXPECT_EQ(r.m_Status, DrawLoadStatus::Broken);
    EXPECT_EQ(d.m_Db.GetCount(), 0);
}

} // namespace
