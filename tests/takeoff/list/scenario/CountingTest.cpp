// Counting by location clicks, click measuring and the location marks, on the program folder as
// the program installs it: the count a row takes is the same in the list, on its label, in the
// number of its marks and in the output file, and a run that is refused changes nothing.
#include "ListScenario.h"

#include "framework/frmCADView.h"

#include <QImage>

namespace countingtest {
namespace {

using namespace listscenario;

constexpr char16_t Fixture[] = u"060";
constexpr char16_t TooLarge[] = u"個所数が上限(32767)を超えるため保存できません。";
constexpr char16_t BelowZero[] = u"個所数が0未満になるため保存できません。";
// Mark codes of the mark dialog.
constexpr int Triangle = 4;
constexpr int SolidRect = 8;
constexpr int Diamond = 10;

std::u16string Missing(const std::u16string& part) {
    return u"個所マークのファイル「" + part +
           u".PRT」が見つからないため、この項目には個所を記録できません。";
}

std::vector<std::pair<double, double>> Places(int n, double y) {
    std::vector<std::pair<double, double>> places;
    for (int i = 0; i < n; ++i) {
        places.emplace_back(1000.0 + 1000.0 * i, y);
    }
    return places;
}

Want Count(int count, int marks, double factor = 0.0) {
    return {Fixture, u"", static_cast<double>(count), factor, true, marks};
}

class CountingBase : public ListScenario {
protected:
    explicit CountingBase(const Shipped& shipped) : ListScenario(shipped) {}

    // The count rows of the room: its count item pasted again until there are `rows`.
    void CountRows(int rows) {
        for (int listed = CountRowsListed(); listed < rows; ++listed) {
            CopyAndPasteItem(Fixture);
        }
        ASSERT_EQ(CountRowsListed(), rows);
    }
    int CountRowsListed() {
        int rows = 0;
        Session([&rows](forms::FormDriver&, GridDriver& g) {
            while (RowOf(g, Fixture, rows) != 0) {
                ++rows;
            }
        });
        return rows;
    }
    // The mark of the n-th count row chosen in the mark dialog (a double-click in the row's
    // ﾊｯﾁﾝｸﾞ cell), the messages it shows answered.
    void SetMark(int nth, int code, const std::vector<std::u16string>& messages = {},
                 int color = -1) {
        OnList([nth](forms::FormDriver&, GridDriver& g) {
            const int r = RowOf(g, Fixture, nth);
            ASSERT_NE(r, 0);
            g.DoubleClick(GatherCol::Hatch, r);
        });
        H().Dialogs().AnswerForm("frmPartEdit", [code, color](forms::FormDriver& d) {
            d.SelectIndex("cmbLocationMark", code - 1);
            if (color >= 0) {
                d.SelectIndex("imcColor", color);
            }
            d.Click("cmdRet(0)");
        });
        for (const std::u16string& m : messages) {
            H().Dialogs().AnswerMsgBox(forms::vbOK, m);
        }
        OnList([](forms::FormDriver& d, GridDriver&) { d.Click("cmdClose"); });
        OpenList();
        ASSERT_EQ(H().Depth(), 0);
    }
    // The mark of the n-th count row written into the room's items as a drawing made where
    // the mark's file was at hand carries it: the mark dialog refuses a mark whose file is
    // missing.
    void GiveMark(int nth, int code) {
        MasterRecord items;
        ASSERT_TRUE(mdlMasterIO::GetRoomItemSet(Doc(), room.RecordNo, items));
        for (std::size_t k = 0; k < static_cast<std::size_t>(items.nCount); ++k) {
            MasterItem& item = items.Item[k];
            if (item.sPartsCode == Fixture && nth-- == 0) {
                item.nMarkType = static_cast<std::int16_t>(code);
                ASSERT_TRUE(mdlMasterIO::SetRoomItemSet(Doc(), room.RecordNo, items));
                return;
            }
        }
        FAIL() << "no such count row";
    }
    // "拾い設定" of the ticked count rows: the places clicked, Enter, the count formula typed
    // into the confirmation (when given) and 終了. `before` are the messages shown at Enter,
    // `after` those at 終了; without a row to count no confirmation is shown.
    void CountRun(const std::vector<int>& rows, const std::vector<std::pair<double, double>>& at,
                  const std::u16string& formula = {},
                  const std::vector<std::u16string>& before = {},
                  const std::vector<std::u16string>& after = {}, bool confirmed = true) {
        OnList([rows](forms::FormDriver& d, GridDriver& g) {
            for (const int nth : rows) {
                const int r = RowOf(g, Fixture, nth);
                ASSERT_NE(r, 0);
                g.Tick(r);
            }
            d.SetChecked("optRange", true);
            d.Click("cmdGather");
        });
        for (const std::u16string& m : before) {
            H().Dialogs().AnswerMsgBox(forms::vbOK, m);
        }
        if (confirmed) {
            H().Dialogs().AnswerForm("frmCmdGatherConfirm", [formula](forms::FormDriver& d) {
                if (!formula.empty()) {
                    d.SetText("txtCountFormula", formula);
                }
                d.Click("cmdEnd");
            });
        }
        for (const std::u16string& m : after) {
            H().Dialogs().AnswerMsgBox(forms::vbOK, m);
        }
        OnList([](forms::FormDriver& d, GridDriver&) { d.Click("cmdClose"); });
        OpenList();
        ASSERT_EQ(H().Depth(), 1);
        for (const auto& [x, y] : at) {
            H().Click(x, y);
        }
        H().Enter();
        ASSERT_EQ(H().Depth(), 0);
        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    }
    // "クリック計測" of the ticked rows of the part: the places clicked, then Enter.
    void ClickRun(const std::u16string& part, const std::vector<int>& rows,
                  const std::vector<std::pair<double, double>>& at,
                  const std::vector<std::u16string>& messages = {}) {
        OnList([part, rows](forms::FormDriver& d, GridDriver& g) {
            for (const int nth : rows) {
                const int r = RowOf(g, part, nth);
                ASSERT_NE(r, 0);
                g.Tick(r);
            }
            d.Click("cmdClick");
        });
        for (const std::u16string& m : messages) {
            H().Dialogs().AnswerMsgBox(forms::vbOK, m);
        }
        OnList([](forms::FormDriver& d, GridDriver&) { d.Click("cmdClose"); });
        OpenList();
        ASSERT_EQ(H().Depth(), 1);
        for (const auto& [x, y] : at) {
            H().Click(x, y);
        }
        H().Enter();
        ASSERT_EQ(H().Depth(), 0);
        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    }
    // The part names of the room's location marks, one entry a mark.
    std::multiset<std::u16string> MarkParts() {
        std::multiset<std::u16string> parts;
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().ElementType(e) != 12 ||
                Doc().GetUserAreaInt(e, R::nRecNum.Position) != room.RecordNo) {
                continue;
            }
            std::u16string name;
            std::int16_t basePos = 0, baseCount = 0;
            std::vector<double> xs, ys;
            double scale = 0.0, angle = 0.0;
            bool mirrored = false;
            Doc().GetPartData(e, name, basePos, baseCount, xs, ys, scale, angle, mirrored);
            parts.insert(name);
        }
        return parts;
    }
    static std::multiset<std::u16string>
    Parts(std::initializer_list<std::pair<const char16_t*, int>> counts) {
        std::multiset<std::u16string> parts;
        for (const auto& [name, n] : counts) {
            for (int i = 0; i < n; ++i) {
                parts.insert(name);
            }
        }
        return parts;
    }
};

class Counting : public CountingBase {
protected:
    Counting() : CountingBase(Shipped{}) {}
};

class CountingWithoutMarkFiles : public CountingBase {
protected:
    CountingWithoutMarkFiles() : CountingBase(Shipped{{"TRIANGLE.PRT", "SOLIDRECT.PRT"}}) {}
};

// A row whose mark file is missing takes no count, by 拾い設定 or by click measuring, and says
// which file is missing before anything is recorded; a mark change to a mark whose file is
// missing is refused, so the item and the marks keep showing one mark. Each step is undone and
// done again, and the drawing saved without the files opens again without them.
TEST_F(CountingWithoutMarkFiles, AMissingMarkFileIsNamedAndItsRowTakesNoCount) {
    CountRows(2);
    GiveMark(1, Triangle);
    Step("counted with the triangle's file missing",
         [this] {
             CountRun({0, 1}, Places(3, 2000), {}, {Missing(u"TRIANGLE")});
         },
         {}, {Count(3, 3)});
    const std::int32_t counted = H().UndoTarget();
    ClickRun(Fixture, {1}, Places(2, 3000), {Missing(u"TRIANGLE")});
    Expect({Count(3, 3)}, "click measured with the triangle's file missing");
    CountRun({1}, Places(2, 3000), {}, {Missing(u"TRIANGLE")}, {}, false);
    Expect({Count(3, 3)}, "only the triangle counted");
    EXPECT_EQ(H().UndoTarget(), counted);

    SaveAndReopen();
    Expect({Count(3, 3)}, "saved and opened again without the files");
}

// The mark dialog of a row not yet counted refuses a mark whose file is missing, naming the
// file: the row keeps its mark and its next count is taken in it.
TEST_F(CountingWithoutMarkFiles, TheMarkDialogOfAnUncountedRowRefusesAMissingMarkFile) {
    CountRows(2);
    const std::int32_t before = H().UndoTarget();
    SetMark(1, Triangle, {Missing(u"TRIANGLE")});
    EXPECT_EQ(H().UndoTarget(), before);
    Expect({}, "the mark refused");
    Step("the row counted after the refused mark", [this] { CountRun({1}, Places(2, 3000)); }, {},
         {Count(2, 2)});
    EXPECT_EQ(MarkParts(), Parts({{u"CIRCLE", 2}}));
}

// 増減式貼付 of a counted row onto a count row whose mark file is missing is refused with the
// file named: no copy of the marks or of the label is left, and no undo step.
TEST_F(CountingWithoutMarkFiles, APasteOntoARowWhoseMarkFileIsMissingLeavesNothing) {
    CountRows(2);
    GiveMark(1, Triangle);
    CountRun({0}, Places(3, 2000));
    PlaceLabel(Fixture, 5000, 6000);
    labelled = {Fixture};
    Expect({Count(3, 3)}, "counted and labelled");
    const std::int32_t before = H().UndoTarget();
    const std::size_t elements = Doc().DrawElements().size();
    OnList([](forms::FormDriver& d, GridDriver& g) {
        g.Tick(RowOf(g, Fixture, 0));
        d.Click("cmdFormularCopy");
        g.Tick(RowOf(g, Fixture, 1));
        d.Click("cmdFormularPaste");
        d.Click("cmdClose");
    });
    H().Dialogs().AnswerMsgBox(forms::vbOK, Missing(u"TRIANGLE"));
    OpenList();
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    Expect({Count(3, 3)}, "the paste refused");
    EXPECT_EQ(MarkParts(), Parts({{u"CIRCLE", 3}}));
    EXPECT_EQ(Doc().DrawElements().size(), elements);
    EXPECT_EQ(H().UndoTarget(), before);
}

// A mark change to a mark whose file is missing is refused, so the item and the marks keep
// showing one mark, and later clicks add the row's own mark.
TEST_F(CountingWithoutMarkFiles, AMarkChangeToAMissingMarkFileIsRefused) {
    CountRows(2);
    CountRun({0}, Places(3, 2000));
    Expect({Count(3, 3)}, "counted");
    SetMark(0, SolidRect, {Missing(u"SOLIDRECT")});
    Expect({Count(3, 3)}, "the mark change refused");
    EXPECT_EQ(MarkParts(), Parts({{u"CIRCLE", 3}}));
    Step("two more clicks after the refused mark change",
         [this] { ClickRun(Fixture, {0}, Places(2, 4000)); }, {Count(3, 3)}, {Count(5, 5)});
    EXPECT_EQ(MarkParts(), Parts({{u"CIRCLE", 5}}));
    SaveAndReopen();
    Expect({Count(5, 5)}, "saved and opened again");
}

// The location marks are drawn in their row's colour, not in the colours the mark's part file
// was drawn in: the pixels of a mark on the plan are the row's colour.
TEST_F(Counting, MarksAreDrawnInTheirRowsColour) {
    constexpr int Red = 2;
    SetMark(0, 1, {}, Red);
    CountRun({0}, Places(3, 2000));
    Expect({Count(3, 3)}, "counted");
    CVelmoraCtrl& control = H().Control();
    control.SetViewArea(1700, 1700, 2300, 2300); // the second mark alone
    control.ReDraw();
    const QImage image = H().View().VelmoraWindow().grab().toImage();
    const auto rgb = [&control](int color) {
        const std::int32_t c = control.GetColorPallet(static_cast<std::int16_t>(color));
        return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    };
    int red = 0, other = 0;
    const QRgb back = image.pixel(0, 0) | 0xFF000000u;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y) | 0xFF000000u;
            if (p != back) {
                (p == rgb(Red) ? red : other) += 1;
            }
        }
    }
    EXPECT_GT(red, 0);
    EXPECT_EQ(other, 0) << "pixels of the mark not in the row's colour";
}

// A count refused as above 32767 or below 0 leaves the row, its marks, the list, the file and
// the undo history as they were: by 拾い設定 on a new row and on a counted one, and by click
// measuring.
TEST_F(Counting, ARefusedCountChangesNothing) {
    const std::int32_t none = H().UndoTarget();
    CountRun({0}, Places(3, 2000), u"40000", {}, {TooLarge});
    Expect({}, "a new row refused");
    EXPECT_EQ(MarkParts().size(), 0u);
    EXPECT_EQ(H().UndoTarget(), none);
    CountRun({0}, Places(3, 2000), u"0-2", {}, {BelowZero});
    Expect({}, "a new row refused below 0");
    EXPECT_EQ(MarkParts().size(), 0u);

    CountRun({0}, Places(2, 2000));
    Expect({Count(2, 2)}, "counted");
    const std::int32_t counted = H().UndoTarget();
    CountRun({0}, Places(3, 3000), u"40000", {}, {TooLarge});
    Expect({Count(2, 2)}, "a counted row refused");
    EXPECT_EQ(H().UndoTarget(), counted);

    CountRun({0}, Places(1, 4000), u"32764");
    Expect({Count(32766, 3)}, "at 32766");
    const std::int32_t full = H().UndoTarget();
    ClickRun(Fixture, {0}, Places(3, 5000), {TooLarge});
    Expect({Count(32766, 3)}, "click measuring refused");
    EXPECT_EQ(H().UndoTarget(), full);
}

// A count confirmed as 0 or 0.4 is 0 in the list, on the label and in the file; one below 0 is
// refused.
TEST_F(Counting, ACountOfZeroIsShownAsZeroEverywhere) {
    for (const std::u16string formula : {u"0", u"0.4"}) {
        SCOPED_TRACE(QString::fromStdU16String(formula).toStdString());
        CountRun({0}, Places(3, 2000), formula);
        Expect({Count(0, 3)}, "confirmed");
        Run(CommandId::Undo);
        Expect({}, "undone");
    }
    CountRun({0}, Places(3, 2000));
    PlaceLabel(Fixture, 5000, 6000);
    labelled = {Fixture};
    Expect({Count(3, 3)}, "counted and labelled");
    CountRun({0}, Places(2, 3000), u"0-5", {}, {BelowZero});
    Expect({Count(3, 3)}, "a count taking the row below 0 refused");
}

// A count row with a factor has one total: the count times the factor, in the list, on its
// label and in the output file. (The audit still takes a count's total as a whole number, so
// it is not asked here.)
TEST_F(Counting, ACountWithAFactorHasOneTotal) {
    CountRun({0}, Places(3, 2000));
    PlaceLabel(Fixture, 5000, 6000);
    labelled = {Fixture};
    for (const double factor : {0.5, 1.5, 2.5}) {
        Type(Fixture, GatherCol::Factor, runtime::CStr(factor));
        Expect({Count(3, 3, factor)}, "factor " + std::to_string(factor), false);
    }
}

// Every click term a row with a height receives is multiplied by it, as a side picked after
// them is.
TEST_F(Counting, ClickTermsOnAWallWithAHeightAreMultipliedEveryTime) {
    Type(u"030", GatherCol::Height, u"2.40");
    ClickRun(u"030", {0}, Places(3, 2000));
    Expect({{u"030", u"3*2.40", 7.2}}, "three clicks");
    ClickRun(u"030", {0}, Places(3, 3000));
    Expect({{u"030", u"3*2.40+3*2.40", 14.4}}, "three more clicks");
    MeasureLines(u"030", {{5000, 0}});
    Expect({{u"030", u"3*2.40+3*2.40+10.00*2.40", 38.4}}, "a side after them");
}

// With 長さの式は合計する set, a label rewritten after a further term reads as one placed
// then.
TEST_F(Counting, ARewrittenLabelSumsItsLengthsAsAPlacedOne) {
    UserAreaBytes settings = Doc().ReadDrawingArea();
    settings.SetInt(700, 1);
    Doc().WriteDrawingArea(settings);
    Type(u"030", GatherCol::Height, u"2.40");
    MeasureLines(u"030", {{5000, 0}, {10000, 4000}});
    PlaceLabel(u"030", 3000, 3000);
    const std::int16_t detail = ListedRows().at(0).detail;
    EXPECT_EQ(Labels(detail), std::vector<std::u16string>{u"壁\r\n18*2.40=43.20"});
    ClickRun(u"030", {0}, Places(3, 2000));
    PlaceLabel(u"030", 3000, 5000);
    EXPECT_EQ(Labels(detail), (std::vector<std::u16string>{u"壁\r\n18*2.40+3*2.40=50.40",
                                                           u"壁\r\n18*2.40+3*2.40=50.40"}));
    // The audit reads the labels by the same setting.
    takeofftest::ExpectRuleClean(f, 3, "the label rewritten", {false, false});
}

// The counting of an estimator on three count rows with three marks, each step checked in the
// list, on the labels, in the number of marks and in the output file, undone and done again,
// and the drawing saved and opened again. (A missing mark file is the test above: a drawing
// started with every mark file holds every mark part.)
TEST_F(Counting, CountingScenario) {
    CountRows(3);
    SetMark(1, Triangle);
    SetMark(2, Diamond);
    Want circle = Count(0, 0), triangle = Count(0, 0), diamond = Count(0, 0);
    std::vector<Want> rows;

    // Three clicks on the circle and the triangle, one taken back by F8, Enter, 終了.
    Step("two rows counted",
         [this] {
             OnList([](forms::FormDriver& d, GridDriver& g) {
                 g.Tick(RowOf(g, Fixture, 0));
                 g.Tick(RowOf(g, Fixture, 1));
                 d.SetChecked("optRange", true);
                 d.Click("cmdGather");
             });
             H().Dialogs().AnswerForm("frmCmdGatherConfirm",
                                      [](forms::FormDriver& d) { d.Click("cmdEnd"); });
             OnList([](forms::FormDriver& d, GridDriver&) { d.Click("cmdClose"); });
             OpenList();
             for (const auto& [x, y] : Places(3, 2000)) {
                 H().Click(x, y);
             }
             H().FunctionKey(8);
             H().Enter();
             ASSERT_EQ(H().Depth(), 0);
         },
         {}, {Count(2, 2), Count(2, 2)});
    EXPECT_EQ(MarkParts(), Parts({{u"CIRCLE", 2}, {u"TRIANGLE", 2}}));

    // More clicks on the measured circle with its count doubled in the confirmation.
    Step("more clicks on the circle", [this] { CountRun({0}, Places(2, 3000), u"2*2"); },
         {Count(2, 2), Count(2, 2)}, {Count(6, 4), Count(2, 2)});

    // The diamond counted by click measuring, with the triangle.
    Step("click measured",
         [this] {
             ClickRun(Fixture, {1, 2}, Places(3, 4000));
         },
         {Count(6, 4), Count(2, 2)}, {Count(6, 4), Count(5, 5), Count(3, 3)});

    // A label on every count row, then a factor on the diamond.
    for (int nth = 0; nth < 3; ++nth) {
        PlaceLabel(Fixture, 2000.0 + 2000.0 * nth, 7000, nth);
    }
    labelled = {Fixture};
    Type(Fixture, GatherCol::Factor, u"2", 2);
    Expect({Count(6, 4), Count(5, 5), Count(3, 3, 2)}, "labels and a factor on the diamond");
    Step("click measured with a factor", [this] { ClickRun(Fixture, {2}, Places(2, 5000)); },
         {Count(6, 4), Count(5, 5), Count(3, 3, 2)}, {Count(6, 4), Count(5, 5), Count(5, 5, 2)});
    const std::vector<Want> counted{Count(6, 4), Count(5, 5), Count(5, 5, 2)};

    // The triangle's mark changed to a square: its marks change, its count stays.
    Step(
        "mark changed", [this] { SetMark(1, 7); }, counted, counted);
    EXPECT_EQ(MarkParts(), Parts({{u"CIRCLE", 4}, {u"RECT", 5}, {u"DIAMOND", 5}}));

    // A count above the limit refused: nothing changes, and no undo step is left.
    const std::int32_t target = H().UndoTarget();
    CountRun({0, 1}, Places(2, 6000), u"40000", {}, {TooLarge});
    Expect(counted, "refused");
    EXPECT_EQ(H().UndoTarget(), target);
    EXPECT_EQ(MarkParts(), Parts({{u"CIRCLE", 4}, {u"RECT", 5}, {u"DIAMOND", 5}}));

    SaveAndReopen();
    Expect(counted, "saved and opened again");
    Step("more clicks after opening", [this] { ClickRun(Fixture, {0}, Places(1, 7000)); }, counted,
         {Count(7, 5), Count(5, 5), Count(5, 5, 2)});
    SaveAndReopen();
    Expect({Count(7, 5), Count(5, 5), Count(5, 5, 2)}, "saved and opened again at the end");
}

} // namespace
} // namespace countingtest
