// Edits of the takeoff list after which the list, the figures, the labels and the output file
// used to give different quantities, or a value was lost: each driven as an estimator does it
// on a room made by the room command.
#include "ListScenario.h"

#include "platform/forms/qt/ClipboardText.h"

#include "automation/VelmoraWidget.h"
#include "framework/frmCADView.h"

#include <QImage>
#include <QLabel>

#include <cstdlib>

namespace listfaults {
namespace {

using namespace listscenario;

using ListFaults = ListScenario;

constexpr char16_t NotNegative[] = u"0以上の数値を入力して下さい。";

// A factor typed on a measured row is the row's: shown at every fill, kept by a later formula
// edit, and there after the drawing is saved and opened again.
TEST_F(ListFaults, AFactorTypedOnAMeasuredRowStaysWithTheRow) {
    MeasureRange(u"010", 0, 0, 10000, 8000);
    PlaceLabel(u"010", 3000, 3000);
    labelled = {u"010"};
    Expect({{u"010", u"10.00*8.00", 80.0}}, "floor measured");

    Type(u"010", GatherCol::Factor, u"1.5");
    Expect({{u"010", u"10.00*8.00", 80.0, 1.5}}, "factor typed");
    Type(u"010", GatherCol::Formula, u"10.00*8.00+1.00*2.00");
    Expect({{u"010", u"10.00*8.00+1.00*2.00", 82.0, 1.5}}, "formula edited");
    // A further range on the row: its figure carries the row's factor too.
    MeasureRange(u"010", 0, 0, 1000, 1000);
    const Want more{u"010", u"10.00*8.00+1.00*2.00+1.00*1.00", 83.0, 1.5};
    Expect({more}, "one more range");
    int figures = 0;
    for (const std::int32_t e : Doc().DrawElements()) {
        const UserAreaBytes area = Doc().ReadElementArea(e);
        if (Doc().ElementType(e) != 11 && area.GetInt(R::nRecNum.Position) == room.RecordNo &&
            ReadInt(area, T::nDetailNum) != 0 && ReadStr(area, T::sPartsCode) == u"010") {
            ++figures;
            EXPECT_EQ(ReadDouble(area, T::dFactor), 1.5);
        }
    }
    EXPECT_GE(figures, 2);
    SaveAndReopen();
    Expect({more}, "reopened");
}

// A wall changed to skirting leaves its height behind: the formula loses the height it was
// written with, the row no longer multiplies a further side by it, and its label follows.
TEST_F(ListFaults, AWallChangedToSkirtingLeavesItsHeightBehind) {
    Type(u"030", GatherCol::Height, u"2.40");
    MeasureLines(u"030", {{5000, 0}, {10000, 4000}});
    PlaceLabel(u"030", 3000, 3000);
    labelled = {u"030", u"020"};
    Expect({{u"030", u"(10.00+8.00)*2.40", 43.2}}, "wall measured");

    constexpr int Skirting = 1;
    ChangeFinish(u"030", Skirting);
    // The skirting item of the master stays unmeasured ahead of the changed row.
    Expect({{u"020", u"10.00+8.00", 18.0}}, "changed to skirting");
    std::u16string height = u"?";
    Session([&height](forms::FormDriver&, GridDriver& g) {
        height = g.Cell(GatherCol::Height, RowOf(g, u"020", 1));
    });
    EXPECT_EQ(height, u"");
    MeasureLines(u"020", {{5000, 8000}}, 1);
    Expect({{u"020", u"10.00+8.00+10.00", 28.0}}, "one more side");
}

// A floor changed to skirting keeps its area formula: no height wrote it, so there is nothing
// to take off, and no factor of it is dropped.
TEST_F(ListFaults, AFloorChangedToSkirtingKeepsItsFormula) {
    MeasureRange(u"010", 0, 0, 10000, 8000);
    PlaceLabel(u"010", 3000, 3000);
    labelled = {u"010", u"020"};
    constexpr int Skirting = 1;
    ChangeFinish(u"010", Skirting);
    Expect({{u"020", u"10.00*8.00", 80.0}}, "changed to skirting");
}

// A wall formula pasted onto another wall: only the multiplier the wall height wrote takes the
// new height; the opening typed with its own height keeps it.
TEST_F(ListFaults, AFormulaPasteKeepsAnOpeningsOwnHeight) {
    Type(u"030", GatherCol::Height, u"2.40");
    MeasureLines(u"030", {{5000, 0}, {10000, 4000}});
    Type(u"030", GatherCol::Formula, u"(10.00+8.00)*2.40-0.90*2.00");
    CopyAndPasteItem(u"030");
    Type(u"030", GatherCol::Height, u"2.70", 1);
    PasteFormula(u"030", 0, u"030", 1);
    Expect({{u"030", u"(10.00+8.00)*2.40-0.90*2.00", 43.2 - 1.8},
            {u"030", u"(10.00+8.00)*2.70-0.90*2.00", 48.6 - 1.8}},
           "pasted");
}

// A wall formula pasted onto the skirting: the multiplier the wall height wrote is taken off,
// an opening typed with its own height takes off its width, and a group the user multiplied
// by a number of the same form that is not the wall's height keeps it. Openings wider than
// the wall together would leave a length below 0: the paste refuses that row.
TEST_F(ListFaults, AWallFormulaPastedOntoTheSkirtingTakesOffTheOpeningsWidth) {
    Type(u"030", GatherCol::Height, u"2.40");
    MeasureLines(u"030", {{5000, 0}, {10000, 4000}});
    Type(u"030", GatherCol::Formula, u"(10.00+8.00)*2.40-0.90*2.00+(1.00+1.00)*1.50");
    const Want wall{u"030", u"(10.00+8.00)*2.40-0.90*2.00+(1.00+1.00)*1.50", 43.2 - 1.8 + 3.0};
    Expect({wall}, "opening and a group typed");
    Step("pasted onto the skirting", [this] { PasteFormula(u"030", 0, u"020", 0); }, {wall},
         {{u"020", u"10.00+8.00-0.90+(1.00+1.00)*1.50", 18.0 - 0.9 + 3.0}, wall});

    Run(CommandId::Undo);
    Type(u"030", GatherCol::Formula, u"(10.00+8.00)*2.40-20.00*1.00");
    const Want wide{u"030", u"(10.00+8.00)*2.40-20.00*1.00", 43.2 - 20.0};
    OnList([](forms::FormDriver& d, GridDriver& g) {
        g.Tick(RowOf(g, u"030"));
        d.Click("cmdFormularCopy");
        g.Tick(RowOf(g, u"020"));
        d.Click("cmdFormularPaste");
        d.Click("cmdClose");
    });
    H().Dialogs().AnswerMsgBox(
        forms::vbOK, u"開口の幅の合計が仕上の長さを超えるため、増減式を貼り付けられません。");
    OpenList();
    ASSERT_EQ(H().Depth(), 0);
    Expect({wide}, "wider openings refused");
}

// Negative heights and factors are refused with the dialogs' message, and nothing is written:
// typed in the list or pasted as an item.
TEST_F(ListFaults, NegativeHeightsAndFactorsAreRefused) {
    const auto typeRefused = [this](const std::u16string& part, int col,
                                    const std::u16string& text) {
        OnList([=](forms::FormDriver& d, GridDriver& g) {
            g.SetCell(col, RowOf(g, part), text);
            EXPECT_EQ(g.Cell(col, RowOf(g, part)), u"");
            d.Click("cmdClose");
        });
        H().Dialogs().AnswerMsgBox(forms::vbOK, NotNegative);
        OpenList();
        ASSERT_EQ(H().Depth(), 0);
    };
    typeRefused(u"030", GatherCol::Height, u"-2.40");
    MeasureRange(u"010", 0, 0, 10000, 8000);
    typeRefused(u"010", GatherCol::Factor, u"-1");
    MasterRecord items;
    ASSERT_TRUE(mdlMasterIO::GetRoomItemSet(Doc(), room.RecordNo, items));
    EXPECT_EQ(items.Item[2].dHeight, 0.0);
    EXPECT_EQ(items.Item[0].dFactor, 0.0);
    Expect({{u"010", u"10.00*8.00", 80.0}}, "refused");

    // An item whose height is negative, on the clipboard as the item copy writes it.
    forms::ClipboardSetText(u"事務室\t030\t001\t2\t0\t2\tなし\t普通\t0\t1\t1\t\t-2.4\t0");
    int rows = 0;
    OnList([&rows](forms::FormDriver& d, GridDriver& g) {
        d.Click("cmdGatherPaste");
        rows = g.RowCount();
        d.Click("cmdClose");
    });
    H().Dialogs().AnswerMsgBox(forms::vbOK);
    OpenList();
    EXPECT_EQ(rows, 5);
    ASSERT_EQ(H().Dialogs().MessageTexts().size(), 3u);
    EXPECT_EQ(H().Dialogs().MessageTexts()[2].substr(0, 11), u"クリップボードの次の行");
    MasterRecord after;
    ASSERT_TRUE(mdlMasterIO::GetRoomItemSet(Doc(), room.RecordNo, after));
    EXPECT_EQ(after.nCount, items.nCount);
}

// 項目貼付 reads a pasted item by the rules of the cells that show it: clipboard text edited
// outside the program with a memo longer than the row holds, a height of 5000 m or a factor of
// 50000 is refused with the paste's message (a 2 x 1 m range then gave 1,500,000,000, and the
// output file cut the memo), and the list keeps its items; the same line within the rules is
// taken.
TEST_F(ListFaults, PastedItemsAreReadByTheRulesOfTheirCells) {
    const auto line = [](const std::u16string& memo, const std::u16string& height,
                         const std::u16string& factor) {
        return u"事務室\t040\t001\t0\t0\t0\tなし\t\t0\t0\t1\t" + memo + u"\t" + height + u"\t" +
               factor;
    };
    const std::u16string memo = u"北側の床は全面張替えとする事"; // 28 bytes of 19
    const std::u16string refused[] = {line(memo, u"5000", u"50000"), line(memo, u"0", u"0"),
                                      line(u"北側", u"5000", u"0"), line(u"北側", u"0", u"50000"),
                                      line(u"北側", u"100.01", u"0"), line(u"北側", u"0", u"-1")};
    MasterRecord before;
    ASSERT_TRUE(mdlMasterIO::GetRoomItemSet(Doc(), room.RecordNo, before));
    for (const std::u16string& text : refused) {
        SCOPED_TRACE(QString::fromStdU16String(text).toStdString());
        forms::ClipboardSetText(text);
        int rows = 0;
        int after = 0;
        OnList([&](forms::FormDriver& d, GridDriver& g) {
            rows = g.RowCount();
            H().Dialogs().AnswerMsgBox(forms::vbOK);
            d.Click("cmdGatherPaste");
            after = g.RowCount();
            d.Click("cmdClose");
        });
        const std::size_t shown = H().Dialogs().MessageTexts().size();
        OpenList();
        ASSERT_EQ(H().Depth(), 0);
        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u) << "taken without a word";
        ASSERT_EQ(H().Dialogs().MessageTexts().size(), shown + 1);
        EXPECT_EQ(H().Dialogs().MessageTexts().back().substr(0, 11), u"クリップボードの次の行");
        EXPECT_EQ(after, rows);
        MasterRecord items;
        ASSERT_TRUE(mdlMasterIO::GetRoomItemSet(Doc(), room.RecordNo, items));
        EXPECT_EQ(items.nCount, before.nCount);
    }
    // Within the rules: the memo the row holds, a height of 100 m and a factor of 10000.
    forms::ClipboardSetText(line(u"北側の腰壁のみ施工", u"100", u"10000"));
    int rows = 0;
    int after = 0;
    OnList([&](forms::FormDriver& d, GridDriver& g) {
        rows = g.RowCount();
        d.Click("cmdGatherPaste");
        after = g.RowCount();
        d.Click("cmdClose");
    });
    OpenList();
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(after, rows + 1);
    MasterRecord items;
    ASSERT_TRUE(mdlMasterIO::GetRoomItemSet(Doc(), room.RecordNo, items));
    ASSERT_EQ(items.nCount, before.nCount + 1);
    const MasterItem& pasted = items.Item[static_cast<std::size_t>(items.nCount - 1)];
    EXPECT_EQ(pasted.sMemo, u"北側の腰壁のみ施工");
    EXPECT_EQ(pasted.dHeight, 100.0);
    EXPECT_EQ(pasted.dFactor, 10000.0);
    takeofftest::ExpectAuditClean(f, "pasted");
}

// A formula typed into either list is bounded as the room dialog bounds a room's values: 1e40 or
// 99999999*99999999 is refused with a message and the row keeps its formula; full-width digits
// are written as the ASCII digits the output file's readers take.
TEST_F(ListFaults, ListFormulasAreBoundedAndWrittenWithAsciiDigits) {
    MeasureRange(u"010", 0, 0, 10000, 8000);
    const Want measured{u"010", u"10.00*8.00", 80.0};
    Expect({measured}, "measured");
    for (const char16_t* beyond : {u"1e40", u"99999999*99999999"}) {
        SCOPED_TRACE(QString::fromStdU16String(beyond).toStdString());
        const std::size_t shown = H().Dialogs().MessageTexts().size();
        Session([&](forms::FormDriver&, GridDriver& g) {
            H().Dialogs().AnswerMsgBox(forms::vbOK);
            g.SetCell(GatherCol::Formula, RowOf(g, u"010"), beyond);
        });
        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u) << "taken without a word";
        ASSERT_EQ(H().Dialogs().MessageTexts().size(), shown + 1);
        Expect({measured}, "refused in the list");
        OnOlderList([&](forms::FormDriver& d, GridDriver& g) {
            H().Dialogs().AnswerMsgBox(forms::vbOK);
            g.SetCell(GatherViewCol::Formula, OlderRowOf(g, u"010", {}), beyond);
            d.Click("cmdClose");
        });
        OpenOlderList();
        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u) << "taken without a word";
        Expect({measured}, "refused in the older list");
    }
    Type(u"010", GatherCol::Formula, u"１０．５*２");
    Expect({{u"010", u"10.5*2", 21.0}}, "full-width digits in the list");
    OlderTypeFormula(u"010", u"１０．５*２＋１", u"10.5*2");
    Expect({{u"010", u"10.5*2+1", 22.0}}, "full-width digits in the older list");
}

// The label follows a formula edit in the older list, and goes with a row the older list
// deletes: the next row measured does not take it over.
TEST_F(ListFaults, TheOlderListKeepsLabelsWithTheirRows) {
    MeasureRange(u"010", 0, 0, 10000, 8000);
    PlaceLabel(u"010", 3000, 3000);
    labelled = {u"010"};
    OlderTypeFormula(u"010", u"10.00*8.00-1.00*1.00");
    Expect({{u"010", u"10.00*8.00-1.00*1.00", 79.0}}, "edited in the older list");
    OlderDelete(u"010");
    Expect({}, "deleted in the older list");
    EXPECT_TRUE(AllLabels().empty());
    MeasureRange(u"040", 0, 0, 10000, 8000);
    Expect({{u"040", u"10.00*8.00", 80.0}}, "ceiling measured");
    EXPECT_TRUE(AllLabels().empty());
}

// What the drawing's window shows, as its next paint puts it on the screen.
QImage Painted(VelmoraWidget& window) {
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return -1;
    }
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return n;
}

// A label rewritten by an edit in either list is shown whole at once, its leader included:
// the old label's erase no longer wipes the new one (or what lies under it), so the window
// shows what a full redraw of the drawing shows.
TEST_F(ListFaults, ALabelRewrittenByAnEditIsShownWholeAtOnce) {
    MeasureRange(u"010", 0, 0, 10000, 8000);
    PlaceLabel(u"010", 3000, 3000);
    labelled = {u"010"};
    VelmoraWidget& window = H().View().VelmoraWindow();
    window.resize(480, 360);
    Painted(window);
    H().Velmora().SetViewArea(0.0, 0.0, 10000.0, 7500.0);
    const QImage first = Painted(window);

    const struct {
        const char* edit;
        std::function<void()> run;
    } edits[] = {
        {"formula typed in the list",
         [this] { Type(u"010", GatherCol::Formula, u"10.00*8.00+1.00*2.00"); }},
        {"formula typed in the older list",
         [this] { OlderTypeFormula(u"010", u"10.00*8.00-1.00*1.00"); }},
    };
    QImage before = first;
    for (const auto& e : edits) {
        SCOPED_TRACE(e.edit);
        e.run();
        const QImage shown = Painted(window);
        if (const char* dir = std::getenv("VT_SCREENSHOT_DIR")) {
            shown.save(QString::fromLocal8Bit(dir) + "/label-after-" + QString::number(&e - edits) +
                       ".png");
        }
        H().Control().ReDraw();
        const QImage whole = Painted(window);
        EXPECT_GT(DifferingPixels(before, whole), 0) << "the label did not change";
        EXPECT_EQ(DifferingPixels(shown, whole), 0);
        before = whole;
    }
    Expect({{u"010", u"10.00*8.00-1.00*1.00", 79.0}}, "edited twice");
}

// A count typed in the list keeps its formula; edited again in the older list, the count and
// its formula change together, so the stored count is what its formula gives.
TEST_F(ListFaults, ACountEditedInTheOlderListTakesItsFormulaAlong) {
    MeasureCount(u"060", {{2000, 2000}, {4000, 2000}});
    Type(u"060", GatherCol::Formula, u"2+2");
    Expect({{u"060", u"", 4.0, 0.0, true}}, "count typed");
    OlderTypeFormula(u"060", u"3+2.9");
    Expect({{u"060", u"", 6.0, 0.0, true}}, "count edited in the older list");
}

// Every kind of row deleted with the list's "削除" takes its label with it.
TEST_F(ListFaults, EveryKindOfRowDeletedFromTheListTakesItsLabel) {
    struct Case {
        const char* name;
        std::u16string part;
        std::function<void()> measure;
    };
    const std::vector<Case> cases = {
        {"floor by range", u"010", [this] { MeasureRange(u"010", 0, 0, 10000, 8000); }},
        {"skirting by reference", u"020",
         [this] {
             MeasureLines(u"020", {{5000, 0}, {10000, 4000}});
         }},
        {"wall by reference", u"030",
         [this] {
             Type(u"030", GatherCol::Height, u"2.40");
             MeasureLines(u"030", {{5000, 0}});
         }},
        {"ceiling by range", u"040", [this] { MeasureRange(u"040", 0, 0, 5000, 8000); }},
        {"fixtures counted", u"060",
         [this] {
             MeasureCount(u"060", {{2000, 2000}, {4000, 2000}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.measure();
        PlaceLabel(c.part, 3000, 3000);
        ASSERT_EQ(AllLabels().size(), 1u);
        DeleteRow(c.part);
        EXPECT_TRUE(AllLabels().empty());
        takeofftest::ExpectAuditClean(f, c.name);
    }
}

// An opening marked on a wall row just measured from the list: the wall keeps its figures and
// its label, and each row deleted afterwards takes its own label with it.
TEST_F(ListFaults, AnOpeningAfterAMeasurementKeepsTheRowAndItsLabel) {
    Type(u"030", GatherCol::Height, u"2.40");
    MeasureLines(u"030", {{5000, 0}, {10000, 4000}});
    PlaceLabel(u"030", 3000, 3000);
    labelled = {u"030", u""};
    MarkOpening(2000, 3000, u"2000");
    PlaceLabel(u"", 3000, 6000);
    const Want wall{u"030", u"(10.00+8.00)*2.40", 43.2};
    const Want deducted{u"030", u"(10.00+8.00)*2.40-(1.00*2.00)", 41.2};
    const Want opening{u"", u"1.00*2.00", 2.0};
    Expect({opening, deducted}, "opening marked");
    DeleteRow(u"");
    Expect({wall}, "opening row deleted");
    DeleteRow(u"030");
    Expect({}, "wall row deleted");
    EXPECT_TRUE(AllLabels().empty());
}

// Measured terms whose products have more decimals than the drawing's areas: the row stores
// its formula's value rounded once, at the first term and at every term added.
TEST_F(ListFaults, AMeasuredRowStoresItsFormulasValueRoundedOnce) {
    MeasureRange(u"010", 0, 0, 1250, 1250);
    PlaceLabel(u"010", 3000, 3000);
    labelled = {u"010"};
    Expect({{u"010", u"1.25*1.25", 1.56}}, "first range");
    MeasureRange(u"010", 2000, 2000, 3350, 3250);
    Expect({{u"010", u"1.25*1.25+1.35*1.25", 3.25}}, "second range");
}

// An opening whose width times height has more decimals than the drawing's areas: the opening
// row and the wall it is taken from each store their formula's value rounded once, as the
// list, the label and the output file show it.
TEST_F(ListFaults, AnOpeningOfFourDecimalsIsStoredRoundedInBothRows) {
    Type(u"030", GatherCol::Height, u"2.40");
    MeasureLines(u"030", {{5000, 0}, {10000, 4000}});
    PlaceLabel(u"030", 3000, 3000);
    labelled = {u"030", u""};
    MarkOpening(2000, 2950, u"2050");
    PlaceLabel(u"", 3000, 6000);
    Expect({{u"", u"0.95*2.05", 1.95}, {u"030", u"(10.00+8.00)*2.40-(0.95*2.05)", 41.25}},
           "opening marked");
}

// A room defined without a master (or from one with no finish chosen) has no items: its list
// says why it is empty, in the header beside the room's name; a list with rows says nothing.
TEST_F(ListFaults, AnEmptyListSaysWhy) {
    const auto note = [this](const std::pair<double, double>& at) {
        listAt = at;
        bool shown = false;
        std::u16string text;
        int rows = -1;
        Session([&](forms::FormDriver& d, GridDriver& g) {
            const auto* label = d.GetForm().findChild<QLabel*>(QStringLiteral("lblNoItems"));
            ASSERT_NE(label, nullptr);
            shown = label->isVisibleTo(&d.GetForm());
            text = label->text().toStdU16String();
            rows = g.RowCount();
        });
        return std::tuple{shown, text, rows};
    };
    const auto [withItems, unused, itemRows] = note({5000, 0});
    EXPECT_FALSE(withItems);
    EXPECT_GT(itemRows, 0);

    ASSERT_NE(f.Plan().Rectangle(20000, 0, 24000, 4000).RecordNo, 0);
    const auto [without, text, rows] = note({22000, 0});
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(without);
    EXPECT_EQ(text, u"この部屋には仕上げの項目がありません。項目は、部屋の定義で"
                    u"選んだマスターの選択された仕上げから作られます。");
    takeofftest::ExpectAuditClean(f, "both lists seen");
}

} // namespace
} // namespace listfaults
