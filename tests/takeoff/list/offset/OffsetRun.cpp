/*
 * Drives the list command's offset run for the tests by queuing dialog answers first and then
 * sending the clicks that open those dialogs. An answer's callback runs when its form opens, so
 * Confirm and ReadList have to be called before the click or Enter that ends the run. Their
 * callbacks leave what the forms showed in the fixture's members, which the test reads afterwards.
 * Row and Audit work outside a run and expect the command depth to be back at 0.
 */
#include "OffsetRun.h"

#include "list/ListCommands.h"
#include "list/ListOffsetMode.h"
#include "list/frmCmdGatherViewEx.h"
#include "list/frmCmdOffset.h"

#include "document/DocumentControl.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"

#include "automation/CVelmoraCtrl.h"

#include <QLineEdit>

namespace offsetrun {

namespace {

constexpr std::int16_t ListCommand = static_cast<std::int16_t>(CommandId::GatherViewEx);

// Grid rows count from 1. A part may have several rows, so they go into a vector in list order and
// none replaces another.
void ReadRows(GridDriver& g, std::vector<std::pair<std::u16string, ListRow>>& rows) {
    rows.clear();
    for (int r = 1; r <= g.RowCount(); ++r) {
        rows.emplace_back(g.Cell(GatherCol::PartName, r),
                          ListRow{g.Cell(GatherCol::Formula, r), g.Cell(GatherCol::Total, r)});
    }
}

} // namespace

ListRow RowOf(const std::vector<std::pair<std::u16string, ListRow>>& rows,
              const std::u16string& part) {
    for (const auto& [name, row] : rows) {
        if (name == part) {
            return row;
        }
    }
    // This failure does not stop the test, so the caller goes on with an empty row. With several
    // rows of one part, the first is returned.
    ADD_FAILURE() << "no row of the part";
    return {};
}

OffsetRun::OffsetRun() {
    RegisterListCommands();
}

OffsetRun::OffsetRun(Shipped) : d(takeofftest::TakeoffFixture::ShippedOptions()) {
    d.Program().InstallShippedFiles();
    RegisterListCommands();
}

PlanBuilder::Room OffsetRun::Rectangle(double x1, double y1, double x2, double y2,
                                       std::vector<std::vector<PlanBuilder::Point>> holes) {
    PlanBuilder::Options office;
    office.Master = u"事務室";
    office.Holes = std::move(holes);
    PlanBuilder::Room room = d.Program().Plan().Rectangle(x1, y1, x2, y2, office);
    // Record number 0 counts as no room made.
    EXPECT_NE(room.RecordNo, 0);
    return room;
}

PlanBuilder::Room OffsetRun::PointRow(const std::vector<PlanBuilder::Point>& points) {
    PlanBuilder::Options office;
    office.Master = u"事務室";
    PlanBuilder::Room room = d.Program().Plan().PointRow(points, office);
    EXPECT_NE(room.RecordNo, 0);
    return room;
}

// Answers are queued in the order the run asks: list, source, hole message, method. The click at
// the end opens the list.
void OffsetRun::Start(double x, double y, const std::vector<std::u16string>& parts,
                      const char* source, const std::u16string& amount, bool holed) {
    H().Dialogs().AnswerForm("frmCmdGatherViewEx", [parts](forms::FormDriver& f) {
        GridDriver g(f.GetForm(), QStringLiteral("vaSpread"));
        for (const std::u16string& part : parts) {
            bool ticked = false;
            // Stops at the first row of the part, so a part that already has several rows gets one
            // tick.
            for (int r = 1; r <= g.RowCount() && !ticked; ++r) {
                if (g.Cell(GatherCol::PartName, r) == part) {
                    g.Tick(r);
                    ticked = true;
                }
            }
            EXPECT_TRUE(ticked) << "no row of the part";
        }
        f.Click(QStringLiteral("cmdOffset"));
    });
    const std::string option = source;
    H().Dialogs().AnswerForm("frmCmdGatherOffset", [option](forms::FormDriver& f) {
        f.SetChecked(QString::fromStdString(option), true);
        f.Click(QStringLiteral("cmdOK"));
    });
    if (holed) {
        H().Dialogs().AnswerMsgBox(forms::vbOK, ListOffsetMode::HoleLeftOut);
    }
    // Picking reference lines asks for no method, so an answer queued here would be left over;
    // `amount` is then ignored.
    if (option != "optReference") {
        H().Dialogs().AnswerForm("frmCmdGatherOffsetMode", [amount](forms::FormDriver& f) {
            if (amount.empty()) {
                f.SetChecked(QStringLiteral("optOffsetSelect"), true);
            } else {
                f.SetChecked(QStringLiteral("optOffsetAll"), true);
                f.SetText(QStringLiteral("txtOffsetAllDist"), amount);
            }
            f.Click(QStringLiteral("cmdOK"));
        });
    }
    H().Start(ListCommand);
    H().Click(x, y);
}

// The first click opens the amount window and the second reads it, so the text must be set between
// them. For the line y = 0, a side point at y = 500 moves it up.
void OffsetRun::PickLine(double x, double y, const std::u16string& amount, double sx, double sy) {
    H().Click(x, y);
    frmCmdOffset::Instance().txtOffset->setText(QString::fromStdU16String(amount));
    H().Click(sx, sy);
}

void OffsetRun::Confirm(const char* button) {
    // Cleared now and set only by the callback, so a confirmation that never opens cannot pass on
    // an earlier run's true.
    confirmed = false;
    const std::string name = button;
    H().Dialogs().AnswerForm("frmCmdGatherConfirm", [this, name](forms::FormDriver& f) {
        confirmed = true;
        lengthValue = f.Text(QStringLiteral("txtLengthValue"));
        lengthFormula = f.Text(QStringLiteral("txtLengthFormula"));
        areaValue = f.Text(QStringLiteral("txtAreaValue"));
        areaFormula = f.Text(QStringLiteral("txtAreaFormula"));
        f.Click(QString::fromStdString(name));
    });
}

void OffsetRun::ReadList() {
    // Emptied at once, so rows of an earlier list are not mistaken for this one if the list does
    // not return.
    listRows.clear();
    H().Dialogs().AnswerForm("frmCmdGatherViewEx", [this](forms::FormDriver& f) {
        GridDriver g(f.GetForm(), QStringLiteral("vaSpread"));
        ReadRows(g, listRows);
        f.Click(QStringLiteral("cmdClose"));
    });
}

std::int32_t OffsetRun::ReadLine(double x1, double y1, double x2, double y2) {
    return ReadPolyline({{x1, y1}, {x2, y2}});
}

std::int32_t OffsetRun::ReadPolyline(const std::vector<std::pair<double, double>>& points) {
    std::int16_t read = -1;
    bool a = false, v = false, s = false;
    EXPECT_TRUE(Doc().GetLayerNameInfo(u"Read", read, a, v, s));
    std::vector<double> xs, ys;
    for (const auto& [x, y] : points) {
        xs.push_back(x);
        ys.push_back(y);
    }
    CVelmoraCtrl& control = H().Control();
    const std::int32_t n =
        points.size() == 2
            ? control.AddLine(xs[0], ys[0], xs[1], ys[1])
            : control.AddPoly(static_cast<std::int32_t>(points.size()), xs.data(), ys.data());
    // Only the layer is given; the -1s stand in the places of colour, line type and width.
    control.AttrDirectChange(n, -1, -1, -1, read);
    return n;
}

// With `half` 100, (5000, 100) gives the view (4900, 0) to (5100, 200).
void OffsetRun::ZoomTo(double x, double y, double half) {
    H().Velmora().SetViewArea(x - half, y - half, x + half, y + half);
}

int OffsetRun::OnLayer(const std::u16string& layer) {
    int count = 0;
    for (std::int32_t n : Doc().DrawElements()) {
        count += H().Velmora().GetElementLayerName(n) == layer ? 1 : 0;
    }
    return count;
}

void OffsetRun::Audit(const std::string& step) {
    EXPECT_EQ(H().Depth(), 0) << step;
    takeofftest::ExpectAuditClean(d.Program(), step);
}

ListRow OffsetRun::Row(double x, double y, const std::u16string& part) {
    std::vector<std::pair<std::u16string, ListRow>> rows;
    // Capturing the local by reference works because the list opens and closes within the click
    // below, before this method returns.
    H().Dialogs().AnswerForm("frmCmdGatherViewEx", [&rows](forms::FormDriver& f) {
        GridDriver g(f.GetForm(), QStringLiteral("vaSpread"));
        ReadRows(g, rows);
        f.Click(QStringLiteral("cmdClose"));
    });
    H().Start(ListCommand);
    H().Click(x, y);
    EXPECT_EQ(H().Depth(), 0);
    return RowOf(rows, part);
}

} // namespace offsetrun
