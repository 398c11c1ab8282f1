// The parts of the takeoff audit that go through the commands: both takeoff lists opened on
// every room as the estimator opens them (the command, a click on the room's outline, the
// window read and closed), and the automatic takeoff with its output file read back.
#include "harness/TakeoffAuditModel.h"

#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"

#include "core/mdlCalc.h"
#include "core/mdlCommonDepthFormula.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonRecords.h"
#include "document/VelmoraDocumentControl.h"
#include "figures/mdlCommonLookups.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "list/ListCommands.h"
#include "measure/clsCmdAutoGather.h"
#include "framework/mdlGlobal.h"
#include "list/frmCmdGatherView.h"
#include "list/frmCmdGatherViewEx.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/runtime/Runtime.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <optional>
#include <set>
#include <tuple>

namespace takeofftest::audit {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

namespace {

double NumberOr0(const std::u16string& text) {
    return runtime::IsNumeric(text) ? runtime::CDbl(text).Value() : 0.0;
}

struct Point {
    double x, y;
};

// The area (in drawing units) of a rectangle room's outer loop, each side the length the user
// gave it or else its drawn one; none when the loop is not the four numbered sides of a
// rectangle.
std::optional<double> GivenRectangleArea(VelmoraDocumentControl& doc,
                                         const std::vector<std::int32_t>& outer) {
    if (outer.size() != 4) {
        return std::nullopt;
    }
    std::array<std::optional<double>, 5> sides{};
    for (const std::int32_t e : outer) {
        const int n = doc.GetUserAreaInt(e, T::nRect.Position);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (n < 1 || n > 4 || sides[static_cast<std::size_t>(n)] ||
            !doc.GetLineData(e, x1, y1, x2, y2)) {
            return std::nullopt;
        }
        const double given = doc.ReadElementArea(e).GetDouble(T::dLength.Position);
        sides[static_cast<std::size_t>(n)] =
            std::abs(given) >= 0.1 ? given : std::hypot(x2 - x1, y2 - y1);
    }
    // Sides 1 and 3 face each other, and so do 2 and 4.
    return *sides[1] * *sides[2];
}

// Whether a room's area or perimeter formula is the estimator's own, typed in the room dialog
// over the measured one, so that the outline does not give its value: a bare number, or a
// formula holding a number the outline does not have. What the program measures it writes
// with the outline's own measures (its sides, drawn or as the user corrected them, its extents,
// its area and perimeter) and the constants of those forms (a polygon's "A*1.0", a perimeter's
// "(W+H)*2"); "3.00*2.40" typed into a room of 5 by 4 is the estimator's.
bool EstimatorsFormula(const std::u16string& formula, const std::vector<double>& measures) {
    if (runtime::IsNumeric(formula)) {
        return true;
    }
    const auto numeral = [](char16_t c) { return (c >= u'0' && c <= u'9') || c == u'.'; };
    for (std::size_t i = 0; i < formula.size();) {
        if (!numeral(formula[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < formula.size() && numeral(formula[end])) {
            ++end;
        }
        // A numeral inside a name (a fitting's mark "AW1") is the name's, not a number.
        const char16_t before = i > 0 ? formula[i - 1] : u' ';
        const bool inName = (before >= u'A' && before <= u'Z') ||
                            (before >= u'a' && before <= u'z') || before == u'_' || before > 0x7f;
        if (!inName) {
            const double value = NumberOr0(formula.substr(i, end - i));
            const bool known =
                value == 1.0 || value == 2.0 ||
                std::any_of(measures.begin(), measures.end(), [value](double m) {
                    return std::abs(m - value) <= 0.005 + 1e-9;
                });
            if (!known) {
                return true;
            }
        }
        i = end;
    }
    return false;
}

// Points that pick the room's outline: the middle of each of its lines and arcs, holes' lines
// left out, since they carry no room name. Both lists take a line or an arc under the click.
std::vector<Point> PickPoints(VelmoraDocumentControl& doc, const Room& room) {
    std::vector<Point> points;
    for (const std::int32_t e : room.Outline) {
        if (mdlCommon::IsRoomHoleLine(e)) {
            continue;
        }
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (doc.GetLineData(e, x1, y1, x2, y2)) {
            points.push_back({(x1 + x2) / 2, (y1 + y2) / 2});
            continue;
        }
        double cx = 0, cy = 0, r = 0, a0 = 0, a1 = 0;
        if (doc.GetArcData(e, cx, cy, r, a0, a1)) {
            double sweep = a1 - a0;
            while (sweep <= 0) {
                sweep += 360.0;
            }
            const double mid = (a0 + sweep / 2) * std::numbers::pi / 180.0;
            points.push_back({cx + r * std::cos(mid), cy + r * std::sin(mid)});
        }
    }
    return points;
}

// The view zoomed onto one room while its lists are opened, the view before given back after.
// A click on the outline takes the first line the pick aperture meets, and the aperture is a
// number of pixels (環境設定's cursor size): at the whole plan's scale a wide one spans the
// room and its neighbours, and every click on the room's sides opened a neighbour's list. The
// estimator zooms onto the room to pick it.
class RoomView {
public:
    RoomView(CommandHarness& h, VelmoraDocumentControl& doc, const Room& room) : m_h(h) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool any = false;
        auto take = [&](double xa, double ya, double xb, double yb) {
            if (!any) {
                x1 = xa, y1 = ya, x2 = xb, y2 = yb;
                any = true;
                return;
            }
            x1 = std::min(x1, xa), y1 = std::min(y1, ya);
            x2 = std::max(x2, xb), y2 = std::max(y2, yb);
        };
        for (const std::int32_t e : room.Outline) {
            double a = 0, b = 0, c = 0, dd = 0, r = 0;
            if (doc.GetLineData(e, a, b, c, dd)) {
                take(std::min(a, c), std::min(b, dd), std::max(a, c), std::max(b, dd));
            } else if (double a0 = 0, a1 = 0; doc.GetArcData(e, a, b, r, a0, a1)) {
                take(a - r, b - r, a + r, b + r);
            }
        }
        if (!any) {
            return;
        }
        m_h.ViewArea(m_x1, m_y1, m_x2, m_y2);
        m_zoomed = true;
        constexpr double Margin = 1000.0;
        m_h.Velmora().SetViewArea(x1 - Margin, y1 - Margin, x2 + Margin, y2 + Margin);
    }
    ~RoomView() {
        if (m_zoomed) {
            m_h.Velmora().SetViewArea(m_x1, m_y1, m_x2, m_y2);
        }
    }
    RoomView(const RoomView&) = delete;
    RoomView& operator=(const RoomView&) = delete;

private:
    CommandHarness& m_h;
    bool m_zoomed = false;
    double m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
};

// Opens the list window `Window` through `command` on the room: clicks one pick point after
// another until the window shows that room (a shared edge may pick the neighbour). `read`
// gets the window of the room; false when no point brought it up. The answer queued for the
// window is always used up: when no click brought the window up, a window of its own takes it,
// so that no answer of the audit is left for the test's next step.
template <class Window>
bool OnRoomList(TakeoffFixture& f, CommandId command, const std::string& form,
                const std::vector<Point>& points, std::int16_t rec, bool duplicates,
                const std::function<std::int16_t(Window&)>& shownRoom,
                const std::function<void(Window&)>& read) {
    CommandHarness& h = f.Harness();
    bool queued = false;
    bool found = false;
    for (const Point& p : points) {
        if (!queued) {
            if (duplicates) {
                // The takeoff list warns of the finishes it lists twice before it shows.
                h.Dialogs().AnswerMsgBox(forms::vbOK);
            }
            h.Dialogs().AnswerForm(form, [&](forms::FormDriver& driver) {
                queued = false;
                auto* window = dynamic_cast<Window*>(&driver.GetForm());
                if (window != nullptr && shownRoom(*window) == rec) {
                    found = true;
                    read(*window);
                }
                driver.Click(QStringLiteral("cmdClose"));
            });
            queued = true;
        }
        h.Start(static_cast<std::int16_t>(command));
        h.Click(p.x, p.y);
        if (h.Depth() != 0) {
            h.Esc();
        }
        if (found) {
            break;
        }
    }
    if (queued) {
        if (duplicates) {
            forms::MsgBox(u"", forms::vbOKOnly);
        }
        Window spare;
        spare.Load();
        spare.ShowModal();
        spare.Unload();
    }
    return found;
}

// In the drawing's decimals of the row's kind, as its label shows it.
std::u16string ShownTotal(const Drawing& d, const Row& row) {
    if (row.Mode == 2 && !row.IsOpening()) {
        return mdlCommon::CountTotalText(row.Value);
    }
    const std::int16_t decimals =
        row.IsOpening() || row.Mode != 1 ? d.AreaDecimals : d.LengthDecimals;
    const std::u16string pattern = mdlCommon::GetDecimalFormat(decimals);
    const double value = row.IsOpening() ? row.Quantity : row.Value;
    return pattern.empty() ? runtime::CStr(value) : runtime::Format(value, pattern);
}

// One grid row of a list against its row of the drawing.
void CompareRow(const Drawing& d, const Row& row, std::int32_t element, forms::SpreadGrid& g,
                int r, bool older, std::vector<AuditFinding>& findings) {
    const std::string list = older ? "the older list" : "the takeoff list";
    const int partNameCol = older ? GatherViewCol::PartName : GatherCol::PartName;
    const int finishCol = older ? GatherViewCol::Finish : GatherCol::Finish;
    const int memoCol = older ? GatherViewCol::Memo : GatherCol::Memo;
    const int formulaCol = older ? GatherViewCol::Formula : GatherCol::Formula;
    const int totalCol = older ? GatherViewCol::Total : GatherCol::Total;
    auto report = [&](const std::string& what) {
        Add(findings, 2, element, row.Rec, row.Detail,
            list + " row " + std::to_string(r) + ": " + what);
    };
    if (element != row.First().Element) {
        report("reads element " + std::to_string(element) + ", the row's first figure is " +
               std::to_string(row.First().Element));
    }
    const std::u16string name = row.IsOpening() ? u"(開口部)" : PartName(row.Part);
    if (g.GetText(partNameCol, r) != name) {
        report("part " + Utf8(g.GetText(partNameCol, r)) + ", the row's is " + Utf8(name));
    }
    if (!row.IsOpening() && g.GetText(finishCol, r) != row.Finish) {
        report("finish " + Utf8(g.GetText(finishCol, r)) + ", the row's is " + Utf8(row.Finish));
    }
    if (g.GetText(memoCol, r) != row.Memo) {
        report("memo " + Utf8(g.GetText(memoCol, r)) + ", the row's is " + Utf8(row.Memo));
    }
    if (g.GetText(formulaCol, r) != row.Formula) {
        report("formula " + Utf8(g.GetText(formulaCol, r)) + ", the row's is " +
               Utf8(row.Formula));
    }
    std::u16string total;
    if (older) {
        total = row.Mode == 2 ? row.Formula : runtime::CStr(row.Quantity);
    } else {
        total = ShownTotal(d, row);
    }
    if (g.GetText(totalCol, r) != total) {
        report("total " + Utf8(g.GetText(totalCol, r)) + ", the row's is " + Utf8(total));
    }
    if (!older && !row.IsOpening()) {
        const double factor = NumberOr0(g.GetText(GatherCol::Factor, r));
        const double stored = std::abs(row.Factor) > 0.0000001 ? row.Factor : 0.0;
        if (std::abs(factor - stored) > 0.005) {
            report("factor " + Utf8(g.GetText(GatherCol::Factor, r)) +
                   ", the row's (and the output file's) is " + Num(row.Factor));
        }
    }
}

// What the lists of each room are made of: every element that carries the room's record
// (its outline, name, figures, labels) with its number, layer, type, extent, record and
// formulas, and the drawing's settings, which every list reads.
std::map<std::int16_t, std::string> RoomReadings(TakeoffFixture& f, const Drawing& d) {
    VelmoraDocumentControl& doc = f.Document();
    const std::vector<std::uint8_t> settings = doc.ReadDrawingArea().Bytes();
    std::map<std::int16_t, std::string> readings;
    const double globals[] = {g_dWallHeight, static_cast<double>(g_nClearMode)};
    for (const auto& [rec, room] : d.Rooms) {
        readings[rec].assign(settings.begin(), settings.end());
        readings[rec].append(reinterpret_cast<const char*>(globals), sizeof globals);
    }
    std::vector<std::int32_t> numbers;
    std::vector<std::int16_t> layers;
    doc.LiveElementLayers(numbers, layers);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::int32_t e = numbers[i];
        const UserAreaBytes area = doc.ReadElementArea(e);
        const std::int16_t rec = ReadInt(area, R::nRecNum);
        const auto reading = readings.find(rec);
        if (rec == 0 || reading == readings.end()) {
            continue;
        }
        std::string& out = reading->second;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        doc.GetArea(e, x1, y1, x2, y2);
        const double place[] = {x1, y1, x2, y2};
        const std::int32_t head[] = {e, layers[i], doc.ElementType(e),
                                     static_cast<std::int32_t>(area.Bytes().size())};
        out.append(reinterpret_cast<const char*>(head), sizeof head);
        out.append(reinterpret_cast<const char*>(place), sizeof place);
        out.append(area.Bytes().begin(), area.Bytes().end());
        const std::int32_t size = static_cast<std::int32_t>(area.Bytes().size());
        for (std::int32_t k = 0; k < T::SlotCount; ++k) {
            if (T::sFormulaLength.Position + T::SlotOffset(k) >= size) {
                break;
            }
            if (k > 0 && ReadInt(area, T::nDetailNum, T::SlotOffset(k)) == 0) {
                continue;
            }
            for (const RecordField* field : {&T::sFormulaArea, &T::sFormulaLength}) {
                const std::u16string formula =
                    mdlCommon::FetchFormulaString(doc, e, field->Position, k);
                out.append(reinterpret_cast<const char*>(formula.data()),
                           formula.size() * sizeof(char16_t));
                out.push_back('\0');
            }
        }
    }
    return readings;
}

} // namespace

// ---- Rule 2 ----

void CheckLists(TakeoffFixture& f, const Drawing& d, std::vector<AuditFinding>& findings,
                std::map<std::int16_t, std::string>* listed) {
    RegisterListCommands();
    VelmoraDocumentControl& doc = f.Document();
    const double wallHeight = g_dWallHeight;
    const std::int16_t clearMode = g_nClearMode;
    std::map<std::int16_t, std::string> readings;
    if (listed != nullptr) {
        readings = RoomReadings(f, d);
    }
    for (const auto& [rec, room] : d.Rooms) {
        if (room.Names.empty() || room.Outline.empty() ||
            doc.ReadElementArea(room.Names.front()).GetStr(R::sRoomName.Position).empty()) {
            continue; // rule 5 reports the room; a room without a name has no list
        }
        if (listed != nullptr) {
            const auto kept = listed->find(rec);
            if (kept != listed->end() && kept->second == readings[rec]) {
                continue; // read the same and listed clean before
            }
            listed->erase(rec);
        }
        const std::size_t findingsBefore = findings.size();
        // The rows of the room that its lists show: those whose finish the catalogue has.
        std::set<std::int16_t> wanted;
        for (const auto& [key, row] : d.Rows) {
            if (row.Rec == rec && row.HasUnit) {
                wanted.insert(row.Detail);
            }
        }

        const RoomView view(f.Harness(), doc, room);
        // Items of the room's set that two of its rows carry: the list warns of them.
        bool duplicates = false;
        {
            std::set<std::int16_t> items;
            for (const auto& [key, row] : d.Rows) {
                if (row.Rec != rec) {
                    continue;
                }
                const std::int16_t item = doc.GetUserAreaInt(
                    row.First().Element,
                    T::nMasterIndex.Position + T::SlotOffset(row.First().Slot));
                if (item >= 1 && item <= MasterRecord::MasterItemSlots &&
                    !items.insert(item).second) {
                    duplicates = true;
                }
            }
        }
        // The takeoff list: one start row (a check box) per entry, its entry in the hidden
        // column.
        const bool ex = OnRoomList<frmCmdGatherViewEx>(
            f, CommandId::GatherViewEx, "frmCmdGatherViewEx", PickPoints(doc, room), rec,
            duplicates, [](frmCmdGatherViewEx& w) { return w.m_nRoomRecordNo; },
            [&](frmCmdGatherViewEx& w) {
                forms::SpreadGrid& g = *w.vaSpread;
                std::map<std::int16_t, int> shown;
                // The rows by key and item, those of one key and item newest (highest detail
                // number) first: an order of the rows' own data, which no numbering of the
                // elements changes.
                std::optional<std::tuple<std::int32_t, std::int16_t, int>> previous;
                for (int r = 1; r <= g.MaxRows(); ++r) {
                    if (g.CellKind(GatherCol::Select, r) != forms::SpreadCellKind::CheckBox) {
                        continue;
                    }
                    const std::u16string index = g.GetValue(GatherCol::DataIndex, r);
                    if (!runtime::IsNumeric(index)) {
                        continue;
                    }
                    const auto i = static_cast<std::size_t>(NumberOr0(index));
                    if (i < w.m_nSortKeyAry.size() && i < w.m_nItemNoAry.size() &&
                        i < w.m_nDetailNoAry.size()) {
                        const std::tuple place(w.m_nSortKeyAry[i], w.m_nItemNoAry[i],
                                               -static_cast<int>(w.m_nDetailNoAry[i]));
                        if (previous && !(*previous < place)) {
                            Add(findings, 2, i < w.m_nElmNoAry.size() ? w.m_nElmNoAry[i] : 0, rec,
                                w.m_nDetailNoAry[i],
                                "the takeoff list shows row " + std::to_string(r) +
                                    " out of order (by key, item, then newest first)");
                        }
                        previous = place;
                    }
                    if (i >= w.m_nElmNoAry.size() || w.m_nElmNoAry[i] < 1) {
                        continue; // an item of the room's set not measured yet
                    }
                    const std::int32_t e = w.m_nElmNoAry[i];
                    const std::int16_t detail = w.m_nDetailNoAry[i];
                    const auto it = d.Rows.find({rec, detail});
                    if (it == d.Rows.end()) {
                        Add(findings, 2, e, rec, detail,
                            "the takeoff list shows a row that no figure carries");
                        continue;
                    }
                    ++shown[detail];
                    CompareRow(d, it->second, e, g, r, false, findings);
                }
                for (const std::int16_t detail : wanted) {
                    const int n = shown.contains(detail) ? shown[detail] : 0;
                    if (n != 1) {
                        Add(findings, 2, d.Rows.at({rec, detail}).First().Element, rec, detail,
                            "the takeoff list shows the row " + std::to_string(n) + " times");
                    }
                }
            });
        if (!ex) {
            Add(findings, 2, room.Outline.front(), rec, 0,
                "the takeoff list could not be opened on the room");
        }

        // The older list: entry k starts at row m_nStartRowAry[k]. It picks the room as the
        // takeoff list does, by a line or an arc: where another room's outline lies over this
        // one's lines (a room moved onto it), its arc may be the only place that names it.
        const bool old = OnRoomList<frmCmdGatherView>(
            f, CommandId::GatherView, "frmCmdGatherView", PickPoints(doc, room), rec, false,
            [](frmCmdGatherView& w) { return w.pb_nRecordNum; },
            [&](frmCmdGatherView& w) {
                forms::SpreadGrid& g = *w.vaSpread;
                std::map<std::int16_t, int> shown;
                for (std::size_t k = 0; k < w.m_nStartRowAry.size() && k < w.m_nElmNoAry.size();
                     ++k) {
                    const std::int32_t e = w.m_nElmNoAry[k];
                    const std::int16_t detail = w.m_nDetailNoAry[k];
                    // By key, the rows of one key newest (highest detail number) first.
                    if (k > 0 && !(std::pair(w.m_nSortKeyAry[k - 1], -w.m_nDetailNoAry[k - 1]) <
                                   std::pair(w.m_nSortKeyAry[k], -w.m_nDetailNoAry[k]))) {
                        Add(findings, 2, e, rec, detail,
                            "the older list shows entry " + std::to_string(k + 1) +
                                " out of order (by key, then newest first)");
                    }
                    const auto it = d.Rows.find({rec, detail});
                    if (it == d.Rows.end()) {
                        Add(findings, 2, e, rec, detail,
                            "the older list shows a row that no figure carries");
                        continue;
                    }
                    ++shown[detail];
                    if (it->second.HasUnit) {
                        CompareRow(d, it->second, e, g, w.m_nStartRowAry[k], true, findings);
                    }
                }
                for (const std::int16_t detail : wanted) {
                    const int n = shown.contains(detail) ? shown[detail] : 0;
                    if (n != 1) {
                        Add(findings, 2, d.Rows.at({rec, detail}).First().Element, rec, detail,
                            "the older list shows the row " + std::to_string(n) + " times");
                    }
                }
            });
        if (!old) {
            Add(findings, 2, room.Outline.front(), rec, 0,
                "the older list could not be opened on the room");
        }
        if (listed != nullptr && findings.size() == findingsBefore) {
            (*listed)[rec] = readings[rec];
        }
    }
    g_dWallHeight = wallHeight;
    g_nClearMode = clearMode;
}

// ---- Rule 4 ----

void CheckOutputFile(TakeoffFixture& f, const Drawing& d, std::vector<AuditFinding>& findings) {
    // A plan imported and not saved yet has no folder of its own: no output file is written
    // for it until its first save says where it goes.
    if (!mdlGlobal::g_sUnsavedImportFolder.empty()) {
        return;
    }
    VelmoraDocumentControl& doc = f.Document();
    // The output file of the drawing as the program now knows it: open and save-as move it to
    // another folder or name than the fixture's first one.
    const std::filesystem::path path =
        mdlGlobal::g_sDataFolder.empty()
            ? f.TakeoffFilePath()
            : autogather::TakeoffFilePath(mdlGlobal::g_sDataFolder, mdlGlobal::g_sDrawingName);
    std::optional<std::string> previous;
    if (std::ifstream in{path, std::ios::binary}) {
        previous.emplace(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A drawing measured with finishes its catalogue lacks makes the run name them: that
    // message is the program's own answer to such a drawing, acknowledged here.
    std::vector<autogather::MissingFinish> missing;
    autogather::CollectTakeoffLines(doc, &missing);
    if (!missing.empty()) {
        f.Harness().Dialogs().AnswerMsgBox(forms::vbOK,
                                           autogather::MissingFinishMessage(path, missing));
    }
    f.Harness().Start(static_cast<std::int16_t>(CommandId::AutoGather));
    TakeoffFile file;
    std::string error;
    const bool read = file.Read(path, &error);
    // The file as it was: the audit leaves no output file behind that the test did not make.
    std::error_code ignored;
    if (previous) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << *previous;
    } else {
        std::filesystem::remove(path, ignored);
    }
    if (!read) {
        Add(findings, 4, 0, 0, 0, "the output file cannot be read: " + error);
        return;
    }

    // The rooms by record number, the order they were made in, whatever numbers their
    // elements have (an undo gives an element back under a new number, a reopen numbers them
    // afresh): one drawing, one file.
    std::vector<std::pair<std::int32_t, std::int16_t>> order;
    for (const auto& [rec, room] : d.Rooms) {
        if (!room.Outline.empty()) {
            order.push_back({room.Outline.front(), rec});
        }
    }
    const std::vector<TakeoffRoom> rooms = file.Rooms();
    if (rooms.size() != order.size()) {
        Add(findings, 4, 0, 0, 0,
            "the output file holds " + std::to_string(rooms.size()) + " rooms, the drawing " +
                std::to_string(order.size()));
    }
    const bool elevation = mdlCommon::GetDrawingMode() == 1;
    for (std::size_t i = 0; i < order.size() && i < rooms.size(); ++i) {
        const auto [first, rec] = order[i];
        const TakeoffRoom& out = rooms[i];
        // A hole's lines keep a short record (no number, no name): the room is what its first
        // line holding the whole record says.
        std::int32_t whole = first;
        for (const std::int32_t e : d.Rooms.at(rec).Outline) {
            if (!mdlCommon::IsRoomHoleLine(e)) {
                whole = e;
                break;
            }
        }
        const UserAreaBytes record = doc.ReadElementArea(whole);
        auto report = [&](std::int32_t e, std::int16_t detail, const std::string& what) {
            Add(findings, 4, e, rec, detail, what);
        };
        if (out.Header.Field(4) != runtime::CStr(static_cast<int>(ReadInt(record, R::nRoomNo))) ||
            out.Header.Field(5) != ReadStr(record, R::sRoomName)) {
            report(first, 0,
                   "room line " + std::to_string(i + 1) + " is " + Utf8(out.Header.Field(4)) +
                       " " + Utf8(out.Header.Field(5)) + ", the room " +
                       std::to_string(ReadInt(record, R::nRoomNo)) + " " +
                       Utf8(ReadStr(record, R::sRoomName)));
        }
        // The room's area, less its holes, as its outline gives it.
        const std::int32_t holder = d.Rooms.at(rec).Names.empty()
                                        ? first
                                        : d.Rooms.at(rec).Names.front();
        const double area = doc.ReadElementArea(holder).GetDouble(R::dFloorArea.Position);
        std::vector<std::int32_t> outer, holes;
        for (const std::int32_t e : d.Rooms.at(rec).Outline) {
            (mdlCommon::IsRoomHoleLine(e) ? holes : outer).push_back(e);
        }
        std::vector<double> outerLoops, holeLoops, outerLengths;
        const bool outlined = LoopAreas(doc, outer, outerLoops, &outerLengths) &&
                              outerLoops.size() == 1 && LoopAreas(doc, holes, holeLoops);
        // A side the user gave a length other than the drawn one stands in the room's
        // formulas with that length (in drawing units, on the line): the drawn loop then
        // gives neither area nor perimeter.
        double correction = 0.0;
        bool corrected = false;
        for (const std::int32_t e : outer) {
            const double given = doc.ReadElementArea(e).GetDouble(T::dLength.Position);
            if (std::abs(given) >= 0.1) {
                corrected = true;
                double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                if (doc.GetLineData(e, x1, y1, x2, y2)) {
                    correction += given - std::hypot(x2 - x1, y2 - y1);
                }
            }
        }
        double outerArea = 0.0;
        if (!outlined) {
            report(first, 0, "the room's outline is no closed loop with closed holes");
        } else {
            outerArea = outerLoops[0];
            double net = outerArea;
            for (const double hole : holeLoops) {
                net -= hole;
            }
            net /= 1e6;
            // The area formula's terms are the sides rounded to the decimals: the outline may
            // differ by that rounding along its perimeter.
            const double perimeter =
                doc.ReadElementArea(holder).GetDouble(R::dFloorLength.Position);
            // The outline's own measures, in metres and square metres, that a measured
            // formula is written with.
            std::vector<double> measures{outerArea / 1e6, net,
                                         (outerLengths[0] + correction) / 1000.0};
            double left = 0.0, right = 0.0, bottom = 0.0, top = 0.0;
            bool none = true;
            for (const std::int32_t e : d.Rooms.at(rec).Outline) {
                double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                if (!doc.GetLineData(e, x1, y1, x2, y2)) {
                    continue;
                }
                measures.push_back(std::hypot(x2 - x1, y2 - y1) / 1000.0);
                const double given = doc.ReadElementArea(e).GetDouble(T::dLength.Position);
                if (std::abs(given) >= 0.1) {
                    measures.push_back(given / 1000.0);
                }
                if (!mdlCommon::IsRoomHoleLine(e)) {
                    left = none ? std::min(x1, x2) : std::min({left, x1, x2});
                    right = none ? std::max(x1, x2) : std::max({right, x1, x2});
                    bottom = none ? std::min(y1, y2) : std::min({bottom, y1, y2});
                    top = none ? std::max(y1, y2) : std::max({top, y1, y2});
                    none = false;
                }
            }
            measures.push_back((right - left) / 1000.0);
            measures.push_back((top - bottom) / 1000.0);
            for (const double hole : holeLoops) {
                measures.push_back(hole / 1e6);
            }
            // A value or formula the estimator typed in the room dialog over the measured one
            // stands as the room's: the outline does not give it.
            auto typed = [&](const RecordField& field) {
                return EstimatorsFormula(
                    mdlCommon::FetchFormulaString(doc, holder, field.Position, 0), measures);
            };
            if (!corrected && !typed(R::sFormulaArea) &&
                std::abs(net - area) > 0.01 + 0.005 * std::abs(perimeter)) {
                report(holder, 0,
                       "the room's area " + Num(area) + " is not its outline's " + Num(net));
            }
            // A rectangle with a corrected side: its two sides' product, as the user gave them.
            if (corrected && !typed(R::sFormulaArea)) {
                if (const std::optional<double> given = GivenRectangleArea(doc, outer)) {
                    double rect = *given;
                    for (const double hole : holeLoops) {
                        rect -= hole;
                    }
                    rect /= 1e6;
                    if (std::abs(rect - area) > 0.01 + 0.005 * std::abs(perimeter)) {
                        report(holder, 0,
                               "the room's area " + Num(area) + " is not its corrected sides' " +
                                   Num(rect));
                    }
                }
            }
            // The perimeter is the outer loop's, each side rounded to the decimals.
            const double around = (outerLengths[0] + correction) / 1000.0;
            const double sides = static_cast<double>(outer.size());
            if (!typed(R::sFormulaLength) && std::abs(around - perimeter) > 0.01 + 0.005 * sides) {
                report(holder, 0,
                       "the room's perimeter " + Num(perimeter) + " is not its outline's " +
                           Num(around));
            }
        }
        // The sides: a rectangle's own two sides (its outer loop, whatever holes it has), else
        // two numbers that multiply to the room's area.
        const double side1 = NumberOr0(out.Header.Field(8));
        const double side2 = NumberOr0(out.Header.Field(9));
        double rect1 = 0.0, rect2 = 0.0;
        if (mdlCommon::GetRectRoomSides(rec, rect1, rect2)) {
            if (std::abs(side1 - rect1) > 0.5 || std::abs(side2 - rect2) > 0.5) {
                report(first, 0,
                       "the room line's sides " + Utf8(out.Header.Field(8)) + " x " +
                           Utf8(out.Header.Field(9)) + ", the rectangle's " + Num(rect1) + " x " +
                           Num(rect2));
            }
            if (outlined && !corrected &&
                std::abs(rect1 * rect2 - outerArea) > 1e-6 * outerArea + 1.0) {
                report(first, 0,
                       "the rectangle's sides " + Num(rect1) + " x " + Num(rect2) +
                           " do not cover its outline's " + Num(outerArea / 1e6) + " m2");
            }
        } else if (std::abs(side1 * side2 / 1e6 - area) > 0.01 + 0.001 * std::abs(area)) {
            report(first, 0,
                   "the room line's sides " + Utf8(out.Header.Field(8)) + " x " +
                       Utf8(out.Header.Field(9)) + " give " + Num(side1 * side2 / 1e6) +
                       " m2, the room's area is " + Num(area));
        }

        // The item lines against the rows: one each, with the row's formula and value.
        struct Wanted {
            const Row* row;
            std::u16string formula;
            // The depth terms the output appends to a wall's formula: they belong to the
            // file's line alone, never to the figure's stored quantity.
            std::u16string depth;
        };
        std::vector<Wanted> wanted;
        for (const auto& [key, row] : d.Rows) {
            if (row.Rec != rec || row.IsOpening() || !row.HasUnit) {
                continue;
            }
            std::u16string formula = row.Formula;
            std::u16string depth;
            if (row.Mode == 0 && elevation && row.SynchroCode == 0 &&
                mdlCommon::IsWallPart(row.First().Element, u"")) {
                depth = mdlCommon::GetDepthFormula(doc, row.First().Element);
                formula += depth;
            }
            wanted.push_back({&row,
                              // A height or factor the list passes over, the file does too.
                              WithHeightAndFactor(formula, row.Height, row.Factor,
                                                  d.LengthDecimals, 0.000001),
                              depth});
        }
        std::vector<bool> used(out.Details.size(), false);
        for (std::size_t k = 0; k < out.Details.size(); ++k) {
            const TakeoffLine& line = out.Details[k];
            if (!HasFinishRow(line.Field(2), line.Field(3))) {
                used[k] = true;
                report(0, 0,
                       "an item line for part " + Utf8(line.Field(2)) + " finish " +
                           Utf8(line.Field(3)) + ", which the catalogue lacks");
            }
        }
        // The rows in takeoff layer order (area, length, count; each by set), each layer's by
        // detail number.
        std::stable_sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) {
            return std::tuple(a.row->First().Pass, a.row->First().Set, a.row->Detail) <
                   std::tuple(b.row->First().Pass, b.row->First().Set, b.row->Detail);
        });
        int lastMatch = -1;
        for (const Wanted& w : wanted) {
            const Row& row = *w.row;
            const std::int32_t e = row.First().Element;
            int match = -1, sameCodes = -1;
            for (std::size_t k = 0; k < out.Details.size(); ++k) {
                const TakeoffLine& line = out.Details[k];
                if (used[k] || line.Field(2) != row.Part || line.Field(3) != row.Finish) {
                    continue;
                }
                if (sameCodes < 0) {
                    sameCodes = static_cast<int>(k);
                }
                if (line.Field(6) == w.formula && line.Field(7) == row.Memo) {
                    match = static_cast<int>(k);
                    break;
                }
            }
            if (match < 0 && sameCodes < 0) {
                report(e, row.Detail,
                       "no item line for the row " + Utf8(w.formula) + " (part " +
                           Utf8(row.Part) + " finish " + Utf8(row.Finish) + ")");
                continue;
            }
            if (match < 0) {
                match = sameCodes;
                const TakeoffLine& line = out.Details[static_cast<std::size_t>(match)];
                report(e, row.Detail,
                       "the item line holds " + Utf8(line.Field(6)) + " memo " +
                           Utf8(line.Field(7)) + ", the row " + Utf8(w.formula) + " memo " +
                           Utf8(row.Memo));
            }
            used[static_cast<std::size_t>(match)] = true;
            if (match < lastMatch) {
                report(e, row.Detail,
                       "the item line of the row " + Utf8(w.formula) + " comes " +
                           std::to_string(lastMatch - match) +
                           " line(s) early: the room's lines go by layer, then detail number");
            }
            lastMatch = std::max(lastMatch, match);
            const std::u16string& formula = out.Details[static_cast<std::size_t>(match)].Field(6);
            double value = 0.0;
            if (!mdlCalc::EvalFormula(doc, formula, e, value)) {
                report(e, row.Detail,
                       "the item line's formula " + Utf8(formula) + " cannot be evaluated");
                continue;
            }
            // The stored quantity was rounded once; the height and factor scale that rounding.
            double scale = 1.0;
            if (std::abs(row.Height) > 0.000001) {
                scale *= std::abs(row.Height);
            }
            if (std::abs(row.Factor) > 0.000001) {
                scale *= std::abs(row.Factor);
            }
            // The depth terms' own value, scaled like the formula they follow.
            double depthValue = 0.0;
            if (!w.depth.empty() && !mdlCalc::EvalFormula(doc, u"0" + w.depth, e, depthValue)) {
                report(e, row.Detail, "the depth terms " + Utf8(w.depth) + " cannot be evaluated");
                continue;
            }
            const double expected = row.Value + depthValue * scale;
            const std::int16_t decimals = row.Mode == 1 ? d.LengthDecimals : d.AreaDecimals;
            // The line's formula rounded once is the row's total, exactly; depth terms the
            // row does not hold are the file's own and may round apart.
            const double tolerance = row.Mode == 2 || w.depth.empty()
                                         ? 1e-9
                                         : 0.5 * std::pow(10.0, -decimals) * scale + 1e-9;
            if (row.Mode != 2 && w.depth.empty()) {
                value = Rounded(value, decimals);
            }
            if (std::abs(value - expected) > tolerance) {
                report(e, row.Detail,
                       "the item line's formula " + Utf8(formula) + " gives " + Num(value) +
                           ", the row's value is " + Num(row.Value) +
                           (w.depth.empty() ? std::string()
                                            : " and its depth terms' " + Num(depthValue * scale)));
            }
        }
        for (std::size_t k = 0; k < out.Details.size(); ++k) {
            if (!used[k]) {
                const TakeoffLine& line = out.Details[k];
                report(0, 0,
                       "an item line of no row: part " + Utf8(line.Field(2)) + " finish " +
                           Utf8(line.Field(3)) + " " + Utf8(line.Field(6)));
            }
        }
    }
}

} // namespace takeofftest::audit
