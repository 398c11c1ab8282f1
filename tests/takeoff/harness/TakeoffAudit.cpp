// The takeoff audit: the drawing read once, then every rule checked against that reading; the
// lists and the output file through the commands, with the drawing's state compared before and
// after so that the audit itself is seen to change nothing.
#include "harness/TakeoffAudit.h"

#include "harness/TakeoffAuditModel.h"
#include "harness/TakeoffFixture.h"

#include "core/mdlCalc.h"
#include "core/mdlGatherCommonCatalog.h"
#include "document/DrawingSettingsArea.h"
#include "figures/mdlCommonRowLabels.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlCommonFigureRecord.h"
#include "figures/mdlCommonDeduction.h"
#include "figures/mdlCommonLookups.h"
#include "figures/mdlCommonSlots.h"
#include "framework/VelmoraAccess.h"

#include "platform/runtime/Runtime.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/ControlInternals.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"
#include "model/CDrawDatabase.h"
#include "model/CDrawElement.h"

#include "platform/bytes/ByteWriter.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

namespace takeofftest {

namespace audit {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

namespace {

constexpr std::int16_t StringType = 11;
constexpr std::int16_t PolylineType = 5;
constexpr std::int16_t HatchType = 15;
constexpr std::int16_t GroupType = 16;
constexpr std::int32_t LabelDetailPosition = 2;
// The list's threshold below which a height or factor does not multiply the row.
constexpr double ListNegligible = 0.000001;

std::u16string Field(const std::vector<std::u16string>& fields, std::size_t n) {
    return n < fields.size() ? fields[n] : std::u16string();
}

bool IsKey(const std::u16string& name) {
    return name.size() == 32 && std::all_of(name.begin(), name.end(), [](char16_t c) {
               return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
           });
}

// The key a formula field names, or empty.
std::u16string KeyOf(const std::u16string& field) {
    const std::size_t at = field.find(u"guid_");
    if (at == std::u16string::npos) {
        return {};
    }
    const std::size_t underscore = field.find(u'_');
    return field.substr(underscore + 1);
}

std::string Where(const FigureSlot& s) {
    return "element " + std::to_string(s.Element) + " slot " + std::to_string(s.Slot);
}

} // namespace

// ---- Helpers ----

void Add(std::vector<AuditFinding>& findings, int rule, std::int32_t element, std::int16_t room,
         std::int16_t detail, std::string what) {
    findings.push_back({rule, element, room, detail, std::move(what)});
}

std::string Utf8(const std::u16string& text) {
    return "\"" + QString::fromStdU16String(text).toStdString() + "\"";
}

std::string Num(double value) {
    std::ostringstream out;
    out.precision(15);
    out << value;
    return out.str();
}

std::u16string PartName(const std::u16string& part) {
    for (const std::u16string& row : mdlCommon::g_sCatalogRows) {
        const std::vector<std::u16string> fields = runtime::Split(row, u"\t");
        if (Field(fields, 0) == u"A" && runtime::Trim(Field(fields, 1)) == part) {
            return Field(fields, 2);
        }
    }
    return {};
}

bool HasFinishRow(const std::u16string& part, const std::u16string& finish) {
    return mdlGatherCommon::ExistsFinishRow(part, finish);
}

std::u16string Fixed(double value, std::int16_t decimals) {
    const std::u16string pattern = mdlCommon::GetDecimalFormat(decimals);
    return pattern.empty() ? mdlCommon::FormulaNumber(value) : runtime::Format(value, pattern);
}

double Rounded(double value, std::int16_t decimals) {
    const std::u16string pattern = mdlCommon::GetDecimalFormat(decimals);
    if (pattern.empty()) {
        return value;
    }
    const std::u16string text = runtime::Format(value, pattern);
    return runtime::IsNumeric(text) ? runtime::CDbl(text).Value() : value;
}

std::u16string WithHeightAndFactor(const std::u16string& formula, double height, double factor,
                                   std::int16_t lengthDecimals, double negligible) {
    if (std::abs(height) <= negligible && std::abs(factor) <= negligible) {
        return formula;
    }
    std::u16string out = runtime::IsNumeric(formula) ? formula : u"(" + formula + u")";
    if (std::abs(height) > negligible) {
        out += u"*" + Fixed(height, lengthDecimals);
    }
    if (std::abs(factor) > negligible) {
        out += u"*" + mdlCommon::FormulaNumber(factor);
    }
    return out;
}

bool HasExponent(const std::u16string& formula) {
    std::u16string term;
    auto check = [&term] {
        const bool number = !term.empty() && ((term[0] >= u'0' && term[0] <= u'9') || term[0] == u'.');
        const bool exponent =
            number && term.find_first_of(u"eE") != std::u16string::npos;
        term.clear();
        return exponent;
    };
    for (const char16_t c : formula) {
        if (c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'(' || c == u')' ||
            c == u' ') {
            if (check()) {
                return true;
            }
        } else {
            term += c;
        }
    }
    return check();
}

// ---- Reading ----

Drawing ReadDrawing(TakeoffFixture& f, std::vector<AuditFinding>& findings) {
    VelmoraDocumentControl& doc = f.Document();
    Drawing d;
    const UserAreaBytes settings = doc.ReadDrawingArea();
    d.AreaDecimals = ReadInt(settings, DrawingSettingsArea::AreaDecimals);
    d.LengthDecimals = ReadInt(settings, DrawingSettingsArea::LengthDecimals);
    for (const RecordField& field : DrawingSettingsArea::Fields()) {
        if (std::string_view(field.Name) == "SumLengthFormulas") {
            d.SumLengthFormulas = ReadInt(settings, field) == 1;
        }
    }

    // The takeoff layers by number: pass and set.
    std::vector<std::pair<int, std::int16_t>> layerOf(256, {-1, 0});
    for (std::int16_t j = 1; j <= 30; ++j) {
        const std::u16string names[3] = {mdlDevelopTools::GetAreaLayerName(j - 1),
                                         mdlDevelopTools::GetLengthLayerName(j - 1),
                                         mdlDevelopTools::GetPartLayerName(j - 1)};
        for (int pass = 0; pass < 3; ++pass) {
            std::int16_t layer = -1;
            bool active = false, visible = false, selectable = false;
            if (doc.GetLayerNameInfo(names[pass], layer, active, visible, selectable) &&
                layer >= 0 && layer < 256) {
                layerOf[static_cast<std::size_t>(layer)] = {pass, j};
            }
        }
    }
    auto layerNumber = [&doc](const std::u16string& name) {
        std::int16_t layer = -1;
        bool active = false, visible = false, selectable = false;
        return doc.GetLayerNameInfo(name, layer, active, visible, selectable) ? layer
                                                                               : std::int16_t(-1);
    };
    const std::int16_t roomLayer = layerNumber(u"Room");
    const std::int16_t nameLayer = layerNumber(u"RoomName");

    std::vector<std::int32_t> numbers;
    std::vector<std::int16_t> layers;
    doc.LiveElementLayers(numbers, layers);
    std::vector<std::vector<std::int32_t>> byLayer(90);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::int32_t e = numbers[i];
        const std::int16_t layer = layers[i];
        if (layer < 0 || layer >= 256) {
            continue;
        }
        if (layer == roomLayer || layer == nameLayer) {
            const std::int16_t type = doc.ElementType(e);
            if (type == GroupType || (layer == nameLayer && type != StringType)) {
                continue;
            }
            const std::int16_t rec = doc.GetUserAreaInt(e, R::nRecNum.Position);
            if (rec == 0) {
                Add(findings, 5, e, 0, 0,
                    layer == roomLayer ? "a room outline element without a room record"
                                       : "a room name text without a room record");
                continue;
            }
            Room& room = d.Rooms[rec];
            room.Rec = rec;
            (layer == roomLayer ? room.Outline : room.Names).push_back(e);
            continue;
        }
        const auto [pass, set] = layerOf[static_cast<std::size_t>(layer)];
        if (pass < 0) {
            continue;
        }
        byLayer[static_cast<std::size_t>(pass * 30 + set - 1)].push_back(e);
    }

    for (int pass = 0; pass < 3; ++pass) {
        for (std::int16_t set = 1; set <= 30; ++set) {
            for (const std::int32_t e : byLayer[static_cast<std::size_t>(pass * 30 + set - 1)]) {
                const std::int16_t type = doc.ElementType(e);
                if (type == GroupType) {
                    continue;
                }
                if (type == StringType) {
                    d.Labels.push_back(e);
                    continue;
                }
                if (type == HatchType) {
                    d.Hatches.push_back(e);
                }
                const UserAreaBytes area = doc.ReadElementArea(e);
                const std::int16_t rec = ReadInt(area, R::nRecNum);
                const std::int32_t slotCount = pass == 0 ? T::SlotCount : 1;
                // A figure off the Area layers keeps its quantity in its header and carries
                // one row, in slot 0: a row number in another slot is a record copied whole
                // from a figure of several rows, which a reader of all slots would take for a
                // figure of that row.
                for (std::int32_t k = slotCount; k < T::SlotCount; ++k) {
                    if (const std::int16_t stale = ReadInt(area, T::nDetailNum, T::SlotOffset(k));
                        stale != 0) {
                        Add(findings, 5, e, rec, stale,
                            "a figure off the Area layers carries row " + std::to_string(stale) +
                                " in slot " + std::to_string(k));
                    }
                }
                for (std::int32_t k = 0; k < slotCount; ++k) {
                    const std::int16_t detail = ReadInt(area, T::nDetailNum, T::SlotOffset(k));
                    if (detail == 0) {
                        continue;
                    }
                    if (rec == 0) {
                        Add(findings, 5, e, 0, detail,
                            "a takeoff figure carries a row but no room record");
                        continue;
                    }
                    Row& row = d.Rows[{rec, detail}];
                    row.Rec = rec;
                    row.Detail = detail;
                    row.Figures.push_back({e, static_cast<std::int16_t>(k),
                                           static_cast<std::int16_t>(pass), set, type});
                }
            }
        }
    }

    for (auto& [key, row] : d.Rows) {
        const FigureSlot& first = row.First();
        const UserAreaBytes area = doc.ReadElementArea(first.Element);
        const std::int32_t o = T::SlotOffset(first.Slot);
        row.Part = ReadStr(area, T::sPartsCode, o);
        row.Finish = ReadStr(area, T::sFinishCode, o);
        row.Memo = ReadStr(area, T::sMemo, o);
        row.Height = ReadDouble(area, T::dHeight, o);
        row.Factor = ReadDouble(area, T::dFactor, o);
        row.SynchroCode = ReadInt(area, T::nSynchroMemberCode, o);
        row.HasUnit = row.IsOpening() || HasFinishRow(row.Part, row.Finish);
        double quantity = 0.0;
        std::u16string formula;
        std::int16_t count = 0;
        row.Mode = mdlCommon::GetSlotQuantity(doc, first.Element, first.Slot, row.Part,
                                              row.Finish, quantity, formula, count);
        row.Count = count;
        if (row.Mode == 2) {
            row.Quantity = count;
            row.Formula = runtime::CStr(static_cast<int>(count));
        } else {
            row.Quantity = quantity;
            row.Formula = formula;
        }
        row.Value = row.Quantity;
        if (!row.IsOpening()) {
            const bool scaled = std::abs(row.Height) > ListNegligible ||
                                std::abs(row.Factor) > ListNegligible;
            if (row.Mode == 2) {
                if (std::abs(row.Height) > ListNegligible) {
                    row.Value *= row.Height;
                }
                if (std::abs(row.Factor) > ListNegligible) {
                    row.Value *= row.Factor;
                }
            } else if (scaled && !row.Formula.empty()) {
                // The row's total is its formula's value with the height and factor, rounded
                // once: (3.85*5.70)*2 = 43.89, not the rounded 21.95 doubled.
                double value = 0.0;
                const std::int16_t decimals = row.Mode == 1 ? d.LengthDecimals : d.AreaDecimals;
                if (mdlCalc::EvalFormula(doc,
                                         WithHeightAndFactor(row.Formula, row.Height, row.Factor,
                                                             d.LengthDecimals, ListNegligible),
                                         first.Element, value) &&
                    std::isfinite(value)) {
                    row.Value = Rounded(value, decimals);
                } else {
                    row.Value *= (std::abs(row.Height) > ListNegligible ? row.Height : 1.0) *
                                 (std::abs(row.Factor) > ListNegligible ? row.Factor : 1.0);
                }
            }
        }
    }
    return d;
}

// ---- Rule 1 ----

void CheckQuantities(TakeoffFixture& f, const Drawing& d, std::vector<AuditFinding>& findings) {
    VelmoraDocumentControl& doc = f.Document();
    auto decimalsOf = [&d](std::int16_t mode) {
        return mode == 1 ? d.LengthDecimals : d.AreaDecimals;
    };
    // A formula and the quantity stored beside it.
    auto checkValue = [&](std::int32_t e, std::int16_t rec, std::int16_t detail,
                          const std::string& where, const std::u16string& formula,
                          double stored, std::int16_t decimals) {
        if (!std::isfinite(stored)) {
            Add(findings, 1, e, rec, detail, where + ": the quantity is " + Num(stored));
            return;
        }
        // Negative as the list shows it: 2.00*2.40-AW1-AW1-AW1-AW1 of four windows that fill
        // the wall leaves -4.4E-16 of the arithmetic, which is 0.00.
        if (Rounded(stored, decimals) < 0.0) {
            Add(findings, 1, e, rec, detail,
                where + ": a negative quantity " + Num(stored) + " of " + Utf8(formula));
        }
        if (formula.empty()) {
            if (stored != 0.0) {
                Add(findings, 1, e, rec, detail,
                    where + ": the quantity " + Num(stored) + " without a formula");
            }
            return;
        }
        if (HasExponent(formula)) {
            Add(findings, 1, e, rec, detail, where + ": the formula " + Utf8(formula) +
                                                 " is written with an exponent");
        }
        double value = 0.0;
        if (!mdlCalc::EvalFormula(doc, formula, e, value) || !std::isfinite(value)) {
            Add(findings, 1, e, rec, detail,
                where + ": the evaluator cannot read the formula " + Utf8(formula));
            return;
        }
        const double wanted = Rounded(value, decimals);
        if (std::abs(stored - wanted) > 1e-9) {
            Add(findings, 1, e, rec, detail,
                where + ": the stored quantity " + Num(stored) + " is not its formula " +
                    Utf8(formula) + " = " + Num(value) + " rounded (" + Num(wanted) + ")");
        }
    };

    for (const auto& [key, row] : d.Rows) {
        for (const FigureSlot& s : row.Figures) {
            const UserAreaBytes area = doc.ReadElementArea(s.Element);
            const std::int32_t o = T::SlotOffset(s.Slot);
            const std::u16string part = ReadStr(area, T::sPartsCode, o);
            const std::u16string finish = ReadStr(area, T::sFinishCode, o);
            if (part != row.Part || finish != row.Finish) {
                Add(findings, 1, s.Element, row.Rec, row.Detail,
                    Where(s) + " carries the row with part " + Utf8(part) + " finish " +
                        Utf8(finish) + ", its first figure " + Utf8(row.Part) + " " +
                        Utf8(row.Finish));
            }
            // The row's memo is one over all its figures: the list, the output file and the
            // print show the row's from whichever figure they meet first.
            if (const std::u16string memo = ReadStr(area, T::sMemo, o); memo != row.Memo) {
                Add(findings, 1, s.Element, row.Rec, row.Detail,
                    Where(s) + " carries the memo " + Utf8(memo) +
                        " where the row's first figure carries " + Utf8(row.Memo));
            }
            // A row is a composite member's or the room's own over all its figures: a reader
            // that meets one figure first takes the row's kind from it.
            const std::int16_t code = ReadInt(area, T::nSynchroMemberCode, o);
            if ((code != 0) != (row.SynchroCode != 0)) {
                Add(findings, 1, s.Element, row.Rec, row.Detail,
                    Where(s) + (code != 0 ? " is a composite member's (code " +
                                                std::to_string(code) + ")"
                                          : " is the room's own") +
                        " where the row's first figure (element " +
                        std::to_string(row.First().Element) +
                        (row.SynchroCode != 0
                             ? ") is a composite member's (code " +
                                   std::to_string(row.SynchroCode) + ")"
                             : ") is the room's own"));
            }
            double quantity = 0.0;
            std::u16string formula;
            std::int16_t count = 0;
            const std::int16_t mode =
                mdlCommon::GetSlotQuantity(doc, s.Element, s.Slot, part, finish, quantity,
                                           formula, count);
            if (!row.HasUnit) {
                continue; // a finish the catalogue lacks has no measure to check against
            }
            if (mode == 2) {
                if (count < 0) {
                    Add(findings, 1, s.Element, row.Rec, row.Detail,
                        Where(s) + ": a negative count " + std::to_string(count));
                }
                for (const RecordField* field : {&T::sFormulaLength, &T::sFormulaArea}) {
                    const std::u16string text =
                        mdlCommon::FetchFormulaString(doc, s.Element, field->Position, s.Slot);
                    if (text.empty()) {
                        continue;
                    }
                    double value = 0.0;
                    if (HasExponent(text) || !mdlCalc::EvalFormula(doc, text, s.Element, value)) {
                        Add(findings, 1, s.Element, row.Rec, row.Detail,
                            Where(s) + ": the count's formula " + Utf8(text) + " is unreadable");
                    } else if (mdlCommon::RoundHalfAway(value) != count) {
                        Add(findings, 1, s.Element, row.Rec, row.Detail,
                            Where(s) + ": the count " + std::to_string(count) +
                                " is not its formula " + Utf8(text) + " = " + Num(value));
                    }
                    break;
                }
            } else {
                checkValue(s.Element, row.Rec, row.Detail, Where(s), formula, quantity,
                           decimalsOf(mode));
            }
            if (&s != &row.First()) {
                const std::u16string shown =
                    mode == 2 ? runtime::CStr(static_cast<int>(count)) : formula;
                const double value = mode == 2 ? count : quantity;
                if (mode != row.Mode || shown != row.Formula ||
                    std::abs(value - row.Quantity) > 1e-9) {
                    Add(findings, 1, s.Element, row.Rec, row.Detail,
                        Where(s) + " holds " + Utf8(shown) + " = " + Num(value) +
                            " where the row's first figure (element " +
                            std::to_string(row.First().Element) + ") holds " +
                            Utf8(row.Formula) + " = " + Num(row.Quantity));
                }
            }
        }
    }

    // The rooms' own area and perimeter.
    for (const auto& [rec, room] : d.Rooms) {
        std::vector<std::int32_t> holders = room.Names;
        for (const std::int32_t e : room.Outline) {
            if (!mdlCommon::IsRoomHoleLine(doc, e)) {
                holders.push_back(e);
                break;
            }
        }
        for (const std::int32_t e : holders) {
            const UserAreaBytes area = doc.ReadElementArea(e);
            checkValue(e, rec, 0, "the room's area",
                       mdlCommon::FetchFormulaString(doc, e, R::sFormulaArea.Position, 0),
                       ReadDouble(area, R::dFloorArea), d.AreaDecimals);
            checkValue(e, rec, 0, "the room's perimeter",
                       mdlCommon::FetchFormulaString(doc, e, R::sFormulaLength.Position, 0),
                       ReadDouble(area, R::dFloorLength), d.LengthDecimals);
        }
    }
}

// ---- Rule 3 ----

namespace {

// The text a string element shows; empty when it cannot be read.
std::u16string TextOf(CVelmoraCtrl& control, std::int32_t e) {
    const std::shared_ptr<DrawElement> element = control.GetDrawElement(e);
    std::int16_t n = 0;
    QString shown;
    if (!element ||
        element->GetTextStringData(n, 0, nullptr, nullptr, shown) == automation::False) {
        return {};
    }
    return shown.toStdU16String();
}

} // namespace

void CheckLabels(TakeoffFixture& f, const Drawing& d, std::vector<AuditFinding>& findings) {
    VelmoraDocumentControl& doc = f.Document();
    CVelmoraCtrl& control = f.Harness().Control();
    constexpr double LabelNegligible = 0.00001;
    for (const std::int32_t e : d.Labels) {
        const std::int16_t rec = doc.GetUserAreaInt(e, R::nRecNum.Position);
        const std::int16_t detail = doc.GetUserAreaInt(e, LabelDetailPosition);
        if (rec == 0 || detail <= 0) {
            // A formula label ("...=value") names its row by its key: one without it follows
            // no later change of the row.
            std::u16string text = TextOf(control, e);
            if (text.find(u'=') != std::u16string::npos) {
                text.erase(std::remove(text.begin(), text.end(), u'\r'), text.end());
                Add(findings, 3, e, rec, detail,
                    "the formula label " + Utf8(text) + " carries no row key (room " +
                        std::to_string(rec) + " row " + std::to_string(detail) + ")");
            }
            continue; // a text on a takeoff layer that is no row's label
        }
        const auto it = d.Rows.find({rec, detail});
        if (it == d.Rows.end()) {
            Add(findings, 3, e, rec, detail, "a label of a row that no figure carries");
            continue;
        }
        const Row& row = it->second;
        const std::shared_ptr<DrawElement> element = control.GetDrawElement(e);
        std::int16_t n = 0;
        QString shown;
        if (!element || element->GetTextStringData(n, 0, nullptr, nullptr, shown) ==
                            automation::False) {
            Add(findings, 3, e, rec, detail, "the label's text cannot be read");
            continue;
        }
        std::u16string text = shown.toStdU16String();
        text.erase(std::remove(text.begin(), text.end(), u'\r'), text.end());
        std::vector<std::u16string> lines;
        std::size_t start = 0;
        for (;;) {
            const std::size_t br = text.find(u'\n', start);
            lines.push_back(text.substr(start, br == std::u16string::npos ? br : br - start));
            if (br == std::u16string::npos) {
                break;
            }
            start = br + 1;
        }
        const std::u16string& last = lines.back();
        const std::size_t eq = last.rfind(u'=');
        if (eq == std::u16string::npos) {
            Add(findings, 3, e, rec, detail, "the label " + Utf8(text) + " shows no formula");
            continue;
        }
        if (lines.size() >= 2) {
            const std::u16string name = row.IsOpening() ? u"(開口部)" : PartName(row.Part);
            if (lines[lines.size() - 2] != name && !(row.IsOpening() && lines[lines.size() - 2].empty())) {
                Add(findings, 3, e, rec, detail,
                    "the label names the part " + Utf8(lines[lines.size() - 2]) +
                        ", the row's part is " + Utf8(name));
            }
        }
        const std::u16string formula = last.substr(0, eq);
        const std::u16string value = last.substr(eq + 1);
        const std::u16string labelled =
            d.SumLengthFormulas ? mdlCommon::SumParenthesisedGroups(row.Formula) : row.Formula;
        const std::u16string wanted = row.IsOpening()
                                          ? labelled
                                          : WithHeightAndFactor(labelled, row.Height, row.Factor,
                                                                d.LengthDecimals, LabelNegligible);
        if (formula != wanted) {
            Add(findings, 3, e, rec, detail,
                "the label shows the formula " + Utf8(formula) + ", the row's is " + Utf8(wanted));
        }
        if (!runtime::IsNumeric(value)) {
            Add(findings, 3, e, rec, detail, "the label's value " + Utf8(value) + " is no number");
            continue;
        }
        const double read = runtime::CDbl(value).Value();
        const std::int16_t decimals = row.Mode == 1 ? d.LengthDecimals : d.AreaDecimals;
        // The label shows the row's total rounded once, as the list and the output file do; a
        // count's total is the count times its factor exactly (3*0.5 is 1.5).
        const double tolerance = 1e-9;
        if (std::abs(read - (row.Mode == 2 ? row.Value : Rounded(row.Value, decimals))) >
            tolerance) {
            Add(findings, 3, e, rec, detail,
                "the label shows the value " + Utf8(value) + ", the row's is " + Num(row.Value));
        }
    }
}

// ---- Rule 5 ----

void CheckOwners(TakeoffFixture& f, const Drawing& d, std::vector<AuditFinding>& findings) {
    VelmoraDocumentControl& doc = f.Document();
    for (const auto& [rec, room] : d.Rooms) {
        if (room.Outline.empty()) {
            Add(findings, 5, room.Names.front(), rec, 0, "a room name text without its outline");
        } else if (room.Names.empty()) {
            Add(findings, 5, room.Outline.front(), rec, 0, "a room outline without its name text");
        } else if (room.Names.size() > 1) {
            Add(findings, 5, room.Names[1], rec, 0,
                "the room has " + std::to_string(room.Names.size()) + " name texts");
        } else {
            // The name text shows the name its record holds: the commands that read the room
            // by its records (delete, list, output file) see what the plan shows.
            const std::u16string name =
                doc.ReadElementArea(room.Names.front()).GetStr(R::sRoomName.Position);
            const std::shared_ptr<DrawElement> text =
                f.Harness().Control().GetDrawElement(room.Names.front());
            std::int16_t n = 0;
            QString shown;
            if (text && text->GetTextStringData(n, 0, nullptr, nullptr, shown) != automation::False &&
                shown.toStdU16String() != name) {
                Add(findings, 5, room.Names.front(), rec, 0,
                    "the name text shows " + Utf8(shown.toStdU16String()) +
                        ", its record holds " + Utf8(name));
            }
            // One room, one name: every outline element carries the name text's, a hole's
            // lines none (their short record), so whichever element a command reads the room
            // from, it names the room alike.
            for (const std::int32_t e : room.Outline) {
                const bool hole = mdlCommon::IsRoomHoleLine(doc, e);
                const std::u16string carried =
                    doc.ReadElementArea(e).GetStr(R::sRoomName.Position);
                if (carried != (hole ? std::u16string() : name)) {
                    Add(findings, 5, e, rec, 0,
                        std::string(hole ? "a hole line" : "an outline element") +
                            " carries the name " + Utf8(carried) +
                            ", the name text's record holds " + Utf8(name));
                }
            }
        }
    }
    for (const auto& [key, row] : d.Rows) {
        if (!d.Rooms.contains(row.Rec)) {
            Add(findings, 5, row.First().Element, row.Rec, row.Detail,
                "a takeoff row of a room that is not on the drawing (" +
                    std::to_string(row.Figures.size()) + " figures)");
        }
    }

    // Formula carriers and the keys that name them.
    std::map<std::u16string, std::int32_t> carriers;
    std::vector<std::int32_t> numbers;
    std::vector<std::int16_t> layers;
    doc.LiveElementLayers(numbers, layers);
    std::set<std::u16string> named;
    struct Need {
        std::int32_t element;
        std::int16_t rec, detail;
        std::u16string key;
    };
    std::vector<Need> needed;
    for (const std::int32_t e : numbers) {
        const std::int16_t type = doc.ElementType(e);
        if (type == GroupType) {
            const std::u16string name = doc.GroupNameOf(e);
            if (IsKey(name)) {
                carriers[name] = e;
            }
            continue;
        }
        const UserAreaBytes area = doc.ReadElementArea(e);
        const std::int32_t size = static_cast<std::int32_t>(area.Bytes().size());
        for (std::int32_t k = 0; k < T::SlotCount; ++k) {
            const std::int32_t o = T::SlotOffset(k);
            if (T::sFormulaArea.Position + o >= size) {
                break;
            }
            const std::int16_t detail = ReadInt(area, T::nDetailNum, o);
            for (const RecordField* field : {&T::sFormulaArea, &T::sFormulaLength}) {
                const std::u16string k2 = KeyOf(ReadStr(area, *field, o));
                if (k2.empty()) {
                    continue;
                }
                named.insert(k2);
                if (detail != 0 || k == 0) {
                    needed.push_back({e, ReadInt(area, R::nRecNum), detail, k2});
                }
            }
        }
    }
    for (const auto& [key, e] : carriers) {
        if (!named.contains(key)) {
            Add(findings, 5, e, 0, 0,
                "the formula carrier " + Utf8(key) + " (" +
                    Utf8(doc.ReadElementStr(e, 0)) + ") belongs to no live element");
        }
    }
    for (const Need& n : needed) {
        if (!carriers.contains(n.key)) {
            Add(findings, 5, n.element, n.rec, n.detail,
                "the formula key " + Utf8(n.key) + " has no carrier");
        }
    }
}

// ---- Loops ----

namespace {

using Run = std::vector<std::pair<double, double>>;

// The centre and radius of a circle among a hatch's pieces, which the pieces' list does not
// carry.
bool CircleOfPiece(CVelmoraCtrl& control, std::int32_t hatch, std::size_t index, double& cx,
                   double& cy, double& r) {
    const std::shared_ptr<DrawElement> element = control.GetDrawElement(hatch);
    const std::shared_ptr<DrawElements> pieces = element ? element->GetCompElements() : nullptr;
    const std::shared_ptr<DrawElement> piece =
        pieces ? pieces->GetItem(static_cast<std::int32_t>(index)) : nullptr;
    return piece && piece->GetCircleData(cx, cy, r) != automation::False && r > 0.0;
}

// An arc from a0 to a1 (degrees, counter-clockwise) as a run of short chords.
Run ArcRun(double cx, double cy, double r, double a0, double a1) {
    double sweep = a1 - a0;
    while (sweep <= 0.0) {
        sweep += 360.0;
    }
    constexpr int Chords = 256;
    Run run;
    for (int i = 0; i <= Chords; ++i) {
        const double a = (a0 + sweep * i / Chords) * 3.14159265358979323846 / 180.0;
        run.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return run;
}

// The runs chained end to end (each turned round where it must be) into closed loops, each
// loop's points in order with the first point again at its end; false on an open chain.
bool ChainRuns(const std::vector<Run>& runs, std::vector<Run>& loops) {
    constexpr double Joint = 1.0; // drawing units
    std::vector<bool> taken(runs.size(), false);
    loops.clear();
    for (std::size_t start = 0; start < runs.size(); ++start) {
        if (taken[start]) {
            continue;
        }
        taken[start] = true;
        Run loop = runs[start];
        for (;;) {
            const auto [ex, ey] = loop.back();
            if (loop.size() > 2 && std::hypot(ex - loop[0].first, ey - loop[0].second) <= Joint) {
                break;
            }
            bool next = false;
            for (std::size_t j = 0; j < runs.size() && !next; ++j) {
                if (taken[j]) {
                    continue;
                }
                Run run = runs[j];
                if (std::hypot(run.back().first - ex, run.back().second - ey) <= Joint) {
                    std::reverse(run.begin(), run.end());
                }
                if (std::hypot(run.front().first - ex, run.front().second - ey) <= Joint) {
                    loop.insert(loop.end(), run.begin() + 1, run.end());
                    taken[j] = true;
                    next = true;
                }
            }
            if (!next) {
                return false; // an open chain
            }
        }
        loops.push_back(std::move(loop));
    }
    return true;
}

// Twice the signed area of a chained loop.
double TwiceArea(const Run& loop) {
    double twice = 0.0;
    for (std::size_t i = 0; i + 1 < loop.size(); ++i) {
        twice += loop[i].first * loop[i + 1].second - loop[i + 1].first * loop[i].second;
    }
    return twice;
}

// Each element as a run of points from one end to the other: a polyline as `known` holds its
// points, a line by its ends, an arc by short chords. False when one is none of these.
bool RunsOf(DocumentControl& doc, const std::vector<std::int32_t>& elements,
            const std::map<std::int32_t, Run>& known, std::vector<Run>& runs) {
    for (const std::int32_t e : elements) {
        if (const auto it = known.find(e); it != known.end()) {
            runs.push_back(it->second);
            continue;
        }
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (doc.GetLineData(e, x1, y1, x2, y2)) {
            runs.push_back({{x1, y1}, {x2, y2}});
            continue;
        }
        double cx = 0, cy = 0, r = 0, a0 = 0, a1 = 0;
        if (!doc.GetArcData(e, cx, cy, r, a0, a1)) {
            return false;
        }
        runs.push_back(ArcRun(cx, cy, r, a0, a1));
    }
    return true;
}

} // namespace

bool LoopAreas(DocumentControl& doc, const std::vector<std::int32_t>& elements,
               std::vector<double>& areas, std::vector<double>* lengths) {
    std::vector<Run> runs;
    if (!RunsOf(doc, elements, {}, runs)) {
        return false;
    }
    areas.clear();
    if (lengths != nullptr) {
        lengths->clear();
    }
    std::vector<Run> loops;
    if (!ChainRuns(runs, loops)) {
        return false;
    }
    for (const Run& loop : loops) {
        double length = 0.0;
        for (std::size_t i = 0; i + 1 < loop.size(); ++i) {
            length += std::hypot(loop[i + 1].first - loop[i].first,
                                 loop[i + 1].second - loop[i].second);
        }
        areas.push_back(std::abs(TwiceArea(loop)) / 2.0);
        if (lengths != nullptr) {
            lengths->push_back(length);
        }
    }
    return true;
}

bool ChainedLoops(TakeoffFixture& f, const std::vector<std::int32_t>& elements,
                  std::vector<Loop>& loops, std::vector<Loop>* open) {
    DocumentControl& doc = f.Document();
    std::map<std::int32_t, Run> polylines;
    for (const std::int32_t e : elements) {
        std::vector<double> xs, ys;
        if (f.Harness().Velmora().GetPolyData(e, xs, ys) && !xs.empty()) {
            Run run;
            for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
                run.push_back({xs[i], ys[i]});
            }
            polylines[e] = std::move(run);
        }
    }
    std::vector<Run> runs;
    if (!RunsOf(doc, elements, polylines, runs)) {
        return false;
    }
    if (open == nullptr) {
        return ChainRuns(runs, loops);
    }
    // Each run joined to the runs that continue it while they do: the chains that close are
    // loops, the others open.
    loops.clear();
    open->clear();
    for (Run& run : runs) {
        std::vector<Run> one{run};
        std::vector<Run> closed;
        if (ChainRuns(one, closed)) {
            loops.push_back(std::move(closed.front()));
        } else {
            open->push_back(std::move(run));
        }
    }
    // Open runs chained among themselves where they close.
    std::vector<Run> rest = std::move(*open);
    open->clear();
    std::vector<bool> used(rest.size(), false);
    for (std::size_t start = 0; start < rest.size(); ++start) {
        if (used[start]) {
            continue;
        }
        used[start] = true;
        Run chain = rest[start];
        std::vector<std::size_t> members{start};
        for (bool grew = true; grew;) {
            grew = false;
            const auto [ex, ey] = chain.back();
            if (chain.size() > 2 && std::hypot(ex - chain[0].first, ey - chain[0].second) <= 1.0) {
                break;
            }
            for (std::size_t j = 0; j < rest.size() && !grew; ++j) {
                if (used[j]) {
                    continue;
                }
                Run next = rest[j];
                if (std::hypot(next.back().first - ex, next.back().second - ey) <= 1.0) {
                    std::reverse(next.begin(), next.end());
                }
                if (std::hypot(next.front().first - ex, next.front().second - ey) <= 1.0) {
                    chain.insert(chain.end(), next.begin() + 1, next.end());
                    used[j] = true;
                    members.push_back(j);
                    grew = true;
                }
            }
        }
        const auto [ex, ey] = chain.back();
        if (chain.size() > 2 && std::hypot(ex - chain[0].first, ey - chain[0].second) <= 1.0) {
            loops.push_back(std::move(chain));
        } else {
            for (const std::size_t m : members) {
                open->push_back(rest[m]);
            }
        }
    }
    return true;
}

// ---- Rule 6 ----

namespace {

double DistanceToSegment(double px, double py, double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((px - x1) * dx + (py - y1) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

} // namespace

void CheckHatches(TakeoffFixture& f, const Drawing& d, std::vector<AuditFinding>& findings) {
    VelmoraDocumentControl& doc = f.Document();
    constexpr double OnLine = 1.0; // drawing units
    // What may bound a hole cut out of a hatch: the lines and arcs of the drawing (an opening's
    // outline, a room's hole, a fitting drawn on an elevation) and the extent of anything else
    // drawn (a fitting's symbol); not hatches, texts or carriers.
    struct Bound {
        int kind = 0; // 0 segment, 1 circle, 2 box
        double a = 0, b = 0, c = 0, e = 0;
    };
    std::vector<Bound> bounds;
    bool boundsRead = false;
    auto readBounds = [&] {
        boundsRead = true;
        for (const std::int32_t e : doc.DrawElements()) {
            const std::int16_t type = doc.ElementType(e);
            if (type == StringType || type == HatchType || type == GroupType) {
                continue;
            }
            Bound b;
            double r = 0, a0 = 0, a1 = 0;
            if (doc.GetLineData(e, b.a, b.b, b.c, b.e)) {
                b.kind = 0;
            } else if (doc.GetArcData(e, b.a, b.b, r, a0, a1)) {
                b.kind = 1;
                b.c = r;
            } else if (doc.GetArea(e, b.a, b.b, b.c, b.e)) {
                b.kind = 2;
            } else {
                continue;
            }
            bounds.push_back(b);
        }
    };
    auto bounded = [&](double x, double y) {
        for (const Bound& b : bounds) {
            if (b.kind == 0 && DistanceToSegment(x, y, b.a, b.b, b.c, b.e) <= OnLine) {
                return true;
            }
            if (b.kind == 1 && std::abs(std::hypot(x - b.a, y - b.b) - b.c) <= std::max(OnLine, 0.01 * b.c)) {
                return true;
            }
            if (b.kind == 2 && x >= b.a - OnLine && x <= b.c + OnLine && y >= b.b - OnLine &&
                y <= b.e + OnLine &&
                (std::abs(x - b.a) <= OnLine || std::abs(x - b.c) <= OnLine ||
                 std::abs(y - b.b) <= OnLine || std::abs(y - b.e) <= OnLine)) {
                return true;
            }
        }
        return false;
    };
    for (const std::int32_t h : d.Hatches) {
        const UserAreaBytes area = doc.ReadElementArea(h);
        const std::int16_t rec = ReadInt(area, R::nRecNum);
        const std::int16_t detail = ReadInt(area, T::nDetailNum);
        // Each loop's points and twice its signed area.
        std::map<std::int16_t, double> twice;
        std::map<std::int16_t, std::vector<std::pair<double, double>>> points;
        bool readable = true;
        // A loop bounded by an arc or a circle (a bay, a round hole) is read by chaining its
        // parts end to end, an arc by chords, since the arc's stored direction need not follow
        // the loop.
        std::map<std::int16_t, std::vector<Run>> runs;
        std::set<std::int16_t> arced;
        const std::vector<DocumentControl::CompElement> comps = doc.CompElements(h);
        for (std::size_t i = 0; i < comps.size(); ++i) {
            auto c = comps[i];
            if (c.visible) {
                continue;
            }
            if (c.type == 3 && !CircleOfPiece(f.Harness().Control(), h, i, c.cx, c.cy, c.r)) {
                readable = false;
                continue;
            }
            if (c.type == 2) {
                runs[c.layer].push_back({{c.x1, c.y1}, {c.x2, c.y2}});
            } else if (c.type == 5) {
                Run run;
                for (std::size_t i = 0; i < c.xs.size(); ++i) {
                    run.push_back({c.xs[i], c.ys[i]});
                }
                runs[c.layer].push_back(std::move(run));
            } else if (c.type == 4 || c.type == 3) {
                // A circle (a round column picked as an area's outline) is an arc all round.
                runs[c.layer].push_back(c.type == 3 ? ArcRun(c.cx, c.cy, c.r, 0.0, 360.0)
                                                    : ArcRun(c.cx, c.cy, c.r, c.start, c.end));
                arced.insert(c.layer);
                continue;
            }
            if (c.type == 2) {
                twice[c.layer] += c.x1 * c.y2 - c.x2 * c.y1;
                points[c.layer].push_back({c.x1, c.y1});
                points[c.layer].push_back({c.x2, c.y2});
            } else if (c.type == 5) {
                for (std::size_t i = 0; i + 1 < c.xs.size(); ++i) {
                    twice[c.layer] += c.xs[i] * c.ys[i + 1] - c.xs[i + 1] * c.ys[i];
                }
                for (std::size_t i = 0; i < c.xs.size(); ++i) {
                    points[c.layer].push_back({c.xs[i], c.ys[i]});
                }
            } else {
                readable = false;
            }
        }
        for (const std::int16_t loop : arced) {
            std::vector<Run> chained;
            if (!ChainRuns(runs[loop], chained) || chained.size() != 1) {
                readable = false;
                break;
            }
            twice[loop] = TwiceArea(chained[0]);
            points[loop].assign(chained[0].begin(), chained[0].end() - 1);
        }
        if (!readable || twice.empty()) {
            Add(findings, 6, h, rec, detail, "the hatch's region cannot be read");
            continue;
        }
        double hatched = 0.0;
        for (const auto& [loop, t] : twice) {
            hatched += (loop == 0 ? 1.0 : -1.0) * std::abs(t) / 2.0;
        }
        if (!std::isfinite(hatched) || hatched <= 0.0) {
            Add(findings, 6, h, rec, detail,
                "the hatch covers " + Num(hatched / 1e6) + " m2");
            continue;
        }
        // Every hole has something drawn that cuts it: a hole whose opening or fitting is gone
        // takes area off the hatch that its row no longer deducts.
        for (const auto& [loop, corners] : points) {
            if (loop == 0) {
                continue;
            }
            if (!boundsRead) {
                readBounds();
            }
            for (const auto& [x, y] : corners) {
                if (!bounded(x, y)) {
                    Add(findings, 6, h, rec, detail,
                        "the hatch has a hole through (" + Num(x) + ", " + Num(y) +
                            ") that nothing drawn bounds: " +
                            Num(std::abs(twice[loop]) / 2.0 / 1e6) + " m2 cut for no opening");
                    break;
                }
            }
        }
        const auto row = d.Rows.find({rec, detail});
        if (row == d.Rows.end()) {
            continue; // rule 5 reports a hatch without its row
        }
        // The figure's outline: the row's lines, arcs and polylines on the hatch's layer. A
        // composite's figure (a balcony, a roof floor) is a hatch and a polyline through the
        // same points; a row may hold such a figure beside figures of lines (a range posted
        // from the list on a balcony's floor row).
        const std::int16_t layer = doc.ElementLayer(h);
        std::vector<std::int32_t> outline;
        for (const FigureSlot& s : row->second.Figures) {
            if ((s.Type == 2 || s.Type == 4 || s.Type == PolylineType) &&
                doc.ElementLayer(s.Element) == layer) {
                outline.push_back(s.Element);
            }
        }
        if (outline.empty()) {
            continue; // a hatch that is its figure's only element
        }
        // A polyline's points, read once.
        std::map<std::int32_t, Run> polylines;
        for (const std::int32_t e : outline) {
            std::vector<double> xs, ys;
            if (doc.ElementType(e) == PolylineType &&
                f.Harness().Velmora().GetPolyData(e, xs, ys) && !xs.empty()) {
                Run run;
                for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
                    run.push_back({xs[i], ys[i]});
                }
                polylines[e] = std::move(run);
            }
        }
        // A whole-room figure copies only the room's straight sides: where the room's outline
        // bends as an arc, the hatch runs along the room's own arc.
        if (const auto owner = d.Rooms.find(rec); owner != d.Rooms.end()) {
            for (const std::int32_t e : owner->second.Outline) {
                if (doc.ElementType(e) == 4) {
                    outline.push_back(e);
                }
            }
        }
        auto onPolyline = [](const Run& run, double x, double y) {
            for (std::size_t i = 0; i + 1 < run.size(); ++i) {
                if (DistanceToSegment(x, y, run[i].first, run[i].second, run[i + 1].first,
                                      run[i + 1].second) <= OnLine) {
                    return true;
                }
            }
            return false;
        };
        // Whether a point lies on the hatch's own outer loop.
        Run hatchLoop = points[0];
        if (!hatchLoop.empty()) {
            hatchLoop.push_back(hatchLoop.front());
        }
        auto onHatchLoop = [&](double x, double y) { return onPolyline(hatchLoop, x, y); };
        // Whether a line or an arc lies on the hatch's loop all along, read once for each
        // element: its ends and middle on the loop are not enough, as a side may span a notch
        // of the loop or a bay dip inside a rectangle drawn round it. Tested every centimetre.
        std::map<std::int32_t, bool> sidesOnLoop;
        auto whollyOnHatchLoop = [&](std::int32_t e, const Run& run) {
            const auto known = sidesOnLoop.find(e);
            if (known != sidesOnLoop.end()) {
                return known->second;
            }
            constexpr double Step = 10.0; // drawing units
            bool on = onHatchLoop(run.front().first, run.front().second);
            for (std::size_t i = 0; i + 1 < run.size() && on; ++i) {
                const auto [ax, ay] = run[i];
                const auto [bx, by] = run[i + 1];
                const int steps =
                    std::max(1, static_cast<int>(std::ceil(std::hypot(bx - ax, by - ay) / Step)));
                for (int k = 1; k <= steps && on; ++k) {
                    const double t = static_cast<double>(k) / steps;
                    on = onHatchLoop(ax + t * (bx - ax), ay + t * (by - ay));
                }
            }
            sidesOnLoop[e] = on;
            return on;
        };
        // The outline element a point of the hatch's loop lies on. Figures of one row may share
        // a side (a range drawn inside another along one of its sides, or around another): where
        // the point lies on several elements, its own side is the one lying wholly on the
        // hatch's loop, and of several such the longest, since the other figure's side may lie
        // within it.
        auto onOutline = [&](double x, double y, std::int32_t& which) {
            bool found = false;
            double along = -1.0; // the length of the line taken that lies wholly on the loop
            for (const std::int32_t e : outline) {
                if (polylines.contains(e)) {
                    continue; // a polyline is its figure's whole outline, held apart below
                }
                double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                if (doc.GetLineData(e, x1, y1, x2, y2)) {
                    if (DistanceToSegment(x, y, x1, y1, x2, y2) > OnLine) {
                        continue;
                    }
                    const double length = std::hypot(x2 - x1, y2 - y1);
                    if (whollyOnHatchLoop(e, {{x1, y1}, {x2, y2}})) {
                        if (length > along) {
                            which = e;
                            along = length;
                            found = true;
                        }
                        continue;
                    }
                    if (!found) {
                        which = e;
                        found = true;
                    }
                    continue;
                }
                double cx = 0, cy = 0, r = 0, a0 = 0, a1 = 0;
                // A loop follows an arc by chords: their middles lie a little inside it.
                if (!doc.GetArcData(e, cx, cy, r, a0, a1) ||
                    std::abs(std::hypot(x - cx, y - cy) - r) > std::max(OnLine, 0.01 * r)) {
                    continue;
                }
                // An arc the loop runs along is the point's own side, where the point lies
                // within its sweep, before another figure's line crossing the loop there.
                const Run arc = ArcRun(cx, cy, r, a0, a1);
                bool withinSweep = false;
                for (std::size_t i = 0; i + 1 < arc.size() && !withinSweep; ++i) {
                    withinSweep = DistanceToSegment(x, y, arc[i].first, arc[i].second,
                                                    arc[i + 1].first, arc[i + 1].second) <=
                                  std::max(OnLine, 0.01 * r);
                }
                if (withinSweep && whollyOnHatchLoop(e, arc)) {
                    double length = 0.0;
                    for (std::size_t i = 0; i + 1 < arc.size(); ++i) {
                        length += std::hypot(arc[i + 1].first - arc[i].first,
                                             arc[i + 1].second - arc[i].second);
                    }
                    if (length > along) {
                        which = e;
                        along = length;
                        found = true;
                    }
                    continue;
                }
                if (!found) {
                    which = e;
                    found = true;
                }
            }
            return found;
        };
        // Every corner of the hatch's outer loop lies on its figure's outline, and the outline
        // elements it runs along enclose what the outer loop covers. Each corner and the middle
        // of each side of the loop is tested.
        const auto& corners = points[0];
        std::vector<std::pair<double, double>> probes;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const auto [x, y] = corners[i];
            const auto [nx, ny] = corners[(i + 1) % corners.size()];
            probes.push_back({x, y});
            probes.push_back({(x + nx) / 2, (y + ny) / 2});
        }
        // A side of the loop may be drawn as two lines meeting in a straight line (a figure
        // whose picked lines end partway along a side and close across a room's bay): the
        // shorter one may hold neither a corner nor the side's middle. The middle of every
        // line lying wholly on the loop is tested as well; where another figure's side lies
        // there, the longer side through that point is still the one taken.
        for (const std::int32_t e : outline) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (!polylines.contains(e) && doc.GetLineData(e, x1, y1, x2, y2) &&
                whollyOnHatchLoop(e, {{x1, y1}, {x2, y2}})) {
                probes.push_back({(x1 + x2) / 2, (y1 + y2) / 2});
            }
        }
        // A hatch drawn with a polyline runs along that polyline alone; the row's other
        // figures may share a side with it.
        std::set<std::int32_t> along;
        for (const auto& [e, run] : polylines) {
            const auto onThis = [&](const auto& p) { return onPolyline(run, p.first, p.second); };
            if (!probes.empty() && std::all_of(probes.begin(), probes.end(), onThis)) {
                along.insert(e);
                break;
            }
        }
        if (along.empty()) {
            bool bounded = true;
            for (const auto& [px, py] : probes) {
                std::int32_t which = 0;
                if (!onOutline(px, py, which)) {
                    Add(findings, 6, h, rec, detail,
                        "the hatch's outline passes (" + Num(px) + ", " + Num(py) +
                            "), off its figure's outline");
                    bounded = false;
                    break;
                }
                along.insert(which);
            }
            if (!bounded) {
                continue;
            }
        }
        const std::vector<std::int32_t> elements(along.begin(), along.end());
        // The figure's area: its outline elements chained end to end into one closed loop.
        std::vector<double> loops;
        std::vector<Run> sides, closed;
        const bool chained =
            RunsOf(doc, elements, polylines, sides) && ChainRuns(sides, closed);
        for (const Run& loop : closed) {
            loops.push_back(std::abs(TwiceArea(loop)) / 2.0);
        }
        if (!chained || loops.size() != 1) {
            Add(findings, 6, h, rec, detail,
                "the outline the hatch runs along is no closed loop (" +
                    std::to_string(elements.size()) + " elements)");
            continue;
        }
        const double figure = loops[0];
        const double outer = std::abs(twice[0]) / 2.0;
        bool arcs = false;
        for (const std::int32_t e : elements) {
            arcs = arcs || doc.ElementType(e) == 4;
        }
        // A loop follows an arc by chords of its own.
        const double tolerance = (arcs ? 0.002 : 1e-6) * figure + 1.0;
        if (std::abs(outer - figure) > tolerance) {
            Add(findings, 6, h, rec, detail,
                "the hatch covers " + Num(outer / 1e6) + " m2 inside its outline, its figure " +
                    Num(figure / 1e6) + " m2");
        }
    }
}

// ---- Rule 8 ----

namespace {

// The formula's terms at the outer level with their signs: "(a+b)*2-AW1-(0.9*2.0)" gives
// "(a+b)*2", "-AW1", "-(0.9*2.0)". The first term keeps no sign of its own.
std::vector<std::u16string> OuterTerms(const std::u16string& formula) {
    std::vector<std::u16string> terms;
    std::u16string term;
    int depth = 0;
    for (const char16_t c : formula) {
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && (c == u'+' || c == u'-') && !term.empty() &&
                   term.back() != u'*' && term.back() != u'/') {
            terms.push_back(std::exchange(term, {}));
        }
        term += c;
    }
    if (!term.empty()) {
        terms.push_back(term);
    }
    return terms;
}

// The mark of a fitting's term ("-AW1", "-AW1*2"); empty for any other term.
std::u16string FittingMark(const std::u16string& term) {
    if (term.size() < 2 || term[0] != u'-') {
        return {};
    }
    const char16_t c = term[1];
    if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'(') {
        return {};
    }
    return term.substr(1, term.find(u'*') == std::u16string::npos ? std::u16string::npos
                                                                    : term.find(u'*') - 1);
}

// The numbers of a deduction list ("12 15 ").
std::vector<std::int16_t> ListedNumbers(const std::u16string& list) {
    std::vector<std::int16_t> numbers;
    for (const std::u16string& piece : runtime::Split(list, u" ")) {
        if (runtime::IsNumeric(piece)) {
            numbers.push_back(static_cast<std::int16_t>(runtime::CDbl(piece).Value()));
        }
    }
    return numbers;
}

std::u16string ListText(const std::set<std::int16_t>& numbers) {
    std::u16string text;
    for (const std::int16_t n : numbers) {
        text += runtime::CStr(static_cast<int>(n)) + u" ";
    }
    return text;
}

} // namespace

void CheckDeductions(TakeoffFixture& f, const Drawing& d, std::vector<AuditFinding>& findings) {
    VelmoraDocumentControl& doc = f.Document();
    namespace F = FittingRecordLayout;
    namespace D = DepthRecordLayout;
    // The live sources: fittings (by number, with their mark and wall row) and depth lines,
    // which share the fittings' numbering in a deduction list.
    struct Fitting {
        std::u16string Mark;
        std::int16_t WallRec = 0, WallDetail = 0;
        std::int16_t Count = 1;
    };
    std::map<std::int16_t, Fitting> fittings;
    std::set<std::int16_t> depths;
    std::int16_t layer = -1;
    bool active = false, visible = false, selectable = false;
    if (doc.GetLayerNameInfo(u"Fits", layer, active, visible, selectable) && layer >= 0) {
        for (const std::int32_t e : doc.LayerElements(layer)) {
            const UserAreaBytes area = doc.ReadElementArea(e);
            const std::int16_t number = ReadInt(area, F::nFitsNo);
            if (number > 0) {
                fittings[number] = {ReadStr(area, F::sMark), ReadInt(area, F::nWallRecNum),
                                    ReadInt(area, F::nWallDetailNum), ReadInt(area, F::nCount)};
            }
        }
    }
    if (doc.GetLayerNameInfo(u"Depth", layer, active, visible, selectable) && layer >= 0) {
        for (const std::int32_t e : doc.LayerElements(layer)) {
            depths.insert(doc.GetUserAreaInt(e, D::nDepthNo.Position));
        }
    }
    // A row's figures share its formula (rule 1 holds them to one quantity); its deduction
    // list is the lists of its figures together, each fitting kept by one of them.
    std::map<std::pair<std::int16_t, std::int16_t>, std::set<std::int16_t>> listedBy;
    for (const auto& [key, row] : d.Rows) {
        if (row.IsOpening() || row.Mode == 2 || !row.HasUnit) {
            continue;
        }
        std::set<std::int16_t>& listed = listedBy[key];
        for (const FigureSlot& s : row.Figures) {
            mdlCommon::FigureRecord record;
            if (mdlCommon::ReadFigureRecord(doc, s.Element, record)) {
                for (const std::int16_t n :
                     ListedNumbers(record.Slots[static_cast<std::size_t>(s.Slot)].sFitsNo)) {
                    listed.insert(n);
                }
            }
        }
        // Each listed fitting leaves its count of terms of its mark ("-AW1-AW1" or "-AW1*2"
        // for two), and every term of a mark is one of theirs.
        std::map<std::u16string, int> listedMarks, termMarks;
        for (const std::int16_t n : listed) {
            const auto fitting = fittings.find(n);
            if (fitting != fittings.end()) {
                listedMarks[fitting->second.Mark] += std::max<int>(1, fitting->second.Count);
            } else if (!depths.contains(n)) {
                Add(findings, 8, row.First().Element, row.Rec, row.Detail,
                    "the row lists fitting " + std::to_string(n) +
                        ", which is not on the drawing");
            }
        }
        for (const std::u16string& term : OuterTerms(row.Formula)) {
            const std::u16string mark = FittingMark(term);
            if (!mark.empty()) {
                const std::size_t times = term.find(u'*');
                termMarks[mark] +=
                    times == std::u16string::npos || !runtime::IsNumeric(term.substr(times + 1))
                        ? 1
                        : static_cast<int>(runtime::CDbl(term.substr(times + 1)).Value());
            }
        }
        for (const auto& [mark, n] : termMarks) {
            if (listedMarks[mark] < n) {
                Add(findings, 8, row.First().Element, row.Rec, row.Detail,
                    std::to_string(n) + " term(s) -" + QString::fromStdU16String(mark).toStdString() +
                        " in " + Utf8(row.Formula) + " for " + std::to_string(listedMarks[mark]) +
                        " of the live fittings in the row's deduction lists " + Utf8(ListText(listed)));
            }
        }
        for (const auto& [mark, n] : listedMarks) {
            if (termMarks[mark] < n) {
                Add(findings, 8, row.First().Element, row.Rec, row.Detail,
                    "the row lists fittings " + Utf8(ListText(listed)) + " of " +
                        std::to_string(n) + " term(s) -" +
                        QString::fromStdU16String(mark).toStdString() + ", its formula " +
                        Utf8(row.Formula) + " holds " + std::to_string(termMarks[mark]));
            }
        }
    }
    // Openings, columns and beams: each source (a list opening's own row, a row carrying a
    // link text: a composite opening, column or beam, a list opening posted on other finishes)
    // leaves its term in the rows it was deducted from, and each of those rows keeps the
    // source's key (its detail number) once for every term it posted. Exactly: every key names
    // a live source of the row's room whose term stands in the row, one term for each key, and
    // no term of a source stands in a row without a key of its own, so that one source never
    // stands for the equal terms of two (the same window on two storeys).
    // The term as the rows hold it, and the forms a wall's height turned it into: a length row
    // takes an opening's width, its formula's first factor ("-(5.70)" for "5.70*1.20").
    const auto termsOf = [](const std::u16string& formula) {
        std::set<std::u16string> terms{mdlCommon::OpeningTerm(formula), u"-" + formula,
                                       u"-(" + formula + u")"};
        std::u16string inner = formula;
        if (inner.size() > 2 && inner.front() == u'(' && inner.back() == u')') {
            inner = inner.substr(1, inner.size() - 2);
        }
        if (const std::size_t times = inner.find(u'*'); times != std::u16string::npos) {
            terms.insert(u"-(" + inner.substr(0, times) + u")");
        }
        return terms;
    };
    // The width form among a source's forms: the one bracketed first factor of its formula,
    // when the formula has a factor; empty else.
    const auto widthOf = [](const std::set<std::u16string>& forms) {
        for (const std::u16string& form : forms) {
            if (form.starts_with(u"-(") && form.ends_with(u")") &&
                form.find_first_of(u"*()", 2) == form.size() - 1 &&
                std::any_of(forms.begin(), forms.end(), [&form](const std::u16string& other) {
                    return other.starts_with(form.substr(0, form.size() - 1) + u"*");
                })) {
                return form;
            }
        }
        return std::u16string();
    };
    // Per room: each source's detail number with the forms of its term. A handrail's opening
    // takes itself off the rail's own faces in the one composite action, as the composite's own
    // arithmetic: its term is no posting, and only an opening term "-(...)" standing for
    // nothing at all is looked for among those.
    std::map<std::int16_t, std::map<std::int16_t, std::set<std::u16string>>> sources;
    std::map<std::int16_t, std::set<std::u16string>> ownArithmetic;
    for (const auto& [key, row] : d.Rows) {
        for (const FigureSlot& s : row.Figures) {
            const std::u16string term = mdlCommon::SourceTerm(doc, s.Element, s.Slot);
            if (term.empty()) {
                continue;
            }
            const UserAreaBytes area = doc.ReadElementArea(s.Element);
            const std::u16string link = ReadStr(area, T::sOpeningLink, T::SlotOffset(s.Slot));
            const std::set<std::u16string> forms = termsOf(link.empty() ? row.Formula : link);
            if (ReadInt(area, T::nSynchroMemberCode, T::SlotOffset(s.Slot)) >= 400) {
                ownArithmetic[row.Rec].insert(forms.begin(), forms.end());
            } else {
                sources[row.Rec][row.Detail] = forms;
            }
            break;
        }
    }
    for (const auto& [key, row] : d.Rows) {
        if (row.IsOpening() || !row.HasUnit) {
            continue;
        }
        const std::map<std::int16_t, std::set<std::u16string>>& ofRoom = sources[row.Rec];
        std::vector<std::u16string> lists;
        for (const FigureSlot& s : row.Figures) {
            lists.push_back(ReadStr(doc.ReadElementArea(s.Element), T::sDeductionKeys,
                                    T::SlotOffset(s.Slot)));
        }
        for (const FigureSlot& s : row.Figures) {
            if (lists[static_cast<std::size_t>(&s - row.Figures.data())] !=
                mdlCommon::MergedKeys(lists)) {
                Add(findings, 8, s.Element, row.Rec, row.Detail,
                    "the figure keeps the keys " +
                        Utf8(lists[static_cast<std::size_t>(&s - row.Figures.data())]) +
                        ", the row's other figures " + Utf8(mdlCommon::MergedKeys(lists)));
                break;
            }
        }
        std::vector<std::u16string> terms = OuterTerms(row.Formula);
        if (!terms.empty() && !terms.front().starts_with(u"-")) {
            terms.erase(terms.begin()); // the row's own measure
        }
        for (const std::int16_t source : mdlCommon::DeductionKeys(mdlCommon::MergedKeys(lists))) {
            const auto live = ofRoom.find(source);
            if (live == ofRoom.end()) {
                Add(findings, 8, row.First().Element, row.Rec, row.Detail,
                    "the row " + Utf8(row.Formula) + " keeps a term of row " +
                        std::to_string(source) + ", which is no live opening, column or beam");
                continue;
            }
            const auto at = std::find_if(terms.begin(), terms.end(), [&](const std::u16string& t) {
                return live->second.contains(t);
            });
            if (at == terms.end()) {
                Add(findings, 8, row.First().Element, row.Rec, row.Detail,
                    "the term " + Utf8(*live->second.begin()) + " of row " +
                        std::to_string(source) + " was posted to the row, whose formula " +
                        Utf8(row.Formula) + " holds it no more");
                continue;
            }
            // The term stands in its row's kind: a length row takes the source's width, an
            // area row its area, so that a change of kind never leaves an area deducted from
            // lengths or a width from an area.
            if (const std::u16string width = widthOf(live->second);
                !width.empty() && row.Mode != 2 && (*at == width) != (row.Mode == 1)) {
                Add(findings, 8, row.First().Element, row.Rec, row.Detail,
                    "the term " + Utf8(*at) + " of row " + std::to_string(source) + " stands in " +
                        Utf8(row.Formula) + ", a " + (row.Mode == 1 ? "length" : "area") +
                        " row, which takes " +
                        (row.Mode == 1 ? Utf8(width) : std::string("the source's area")));
            }
            terms.erase(at);
        }
        // A composite member's formula is the composite's own arithmetic ("4.5-(9*0.1)", a
        // rail less its posts), not a posting: only rows measured alone are read for terms
        // without their key. A range posted onto a member's row keeps it the member's.
        if (std::any_of(row.Figures.begin(), row.Figures.end(), [&doc](const FigureSlot& s) {
                return doc.GetUserAreaInt(s.Element, T::nSynchroMemberCode.Position +
                                                         T::SlotOffset(s.Slot)) != 0;
            })) {
            continue;
        }
        // The room's own holes stand in its formula as such terms too ("(10.00*8.00)-(1*1)").
        std::set<std::u16string> own;
        if (const auto room = d.Rooms.find(row.Rec);
            room != d.Rooms.end() && !room->second.Names.empty()) {
            for (const RecordField* field : {&R::sFormulaArea, &R::sFormulaLength}) {
                for (const std::u16string& term : OuterTerms(mdlCommon::FetchFormulaString(
                         doc, room->second.Names.front(), field->Position, 0))) {
                    own.insert(term);
                }
            }
        }
        for (const std::u16string& term : terms) {
            if (own.contains(term)) {
                continue;
            }
            const bool ofSource = std::any_of(ofRoom.begin(), ofRoom.end(), [&term](const auto& s) {
                return s.second.contains(term);
            });
            if (ofSource) {
                Add(findings, 8, row.First().Element, row.Rec, row.Detail,
                    "the term " + Utf8(term) + " of " + Utf8(row.Formula) +
                        " stands in the row without the key of its source");
            } else if (term.starts_with(u"-(") && !ownArithmetic[row.Rec].contains(term)) {
                Add(findings, 8, row.First().Element, row.Rec, row.Detail,
                    "the opening term " + Utf8(term) + " of " + Utf8(row.Formula) +
                        " has no live opening or composite member in its room");
            }
        }
    }
    if (const char* trace = std::getenv("TOLVANE_AUDIT_TRACE"); trace != nullptr && trace[0] == '2') {
        for (const auto& [key, row] : d.Rows) {
            std::string keys;
            for (const FigureSlot& s : row.Figures) {
                keys += " [" + std::to_string(s.Element) + ":" +
                        Utf8(ReadStr(doc.ReadElementArea(s.Element), T::sDeductionKeys,
                                     T::SlotOffset(s.Slot))) +
                        "]";
            }
            std::fprintf(stderr, "row %d/%d part %s mode %d: %s keys%s\n", row.Rec, row.Detail,
                         Utf8(row.Part).c_str(), row.Mode, Utf8(row.Formula).c_str(),
                         keys.c_str());
        }
    }
}

// ---- Rule 11 ----

void CheckPartCodes(const Drawing& d, std::vector<AuditFinding>& findings) {
    for (const auto& [key, row] : d.Rows) {
        if (row.IsOpening()) {
            continue;
        }
        if (row.Part.empty()) {
            // Only a finish of miscellaneous areas is listed without a part.
            if (!HasFinishRow(u"", row.Finish)) {
                Add(findings, 11, row.First().Element, row.Rec, row.Detail,
                    "the finish " + Utf8(row.Finish) +
                        " has no part code and is no finish of miscellaneous areas");
            }
        } else if (PartName(row.Part).empty()) {
            Add(findings, 11, row.First().Element, row.Rec, row.Detail,
                "the part code " + Utf8(row.Part) + " (finish " + Utf8(row.Finish) +
                    ") names no part of the catalogue");
        }
    }
}

// ---- Rule 7 ----

void CheckUndoStep(TakeoffFixture& f, std::vector<AuditFinding>& findings) {
    ControlInternals in = Internals(f.Harness().Control());
    const CDrawDatabase& db = in.Database();
    const std::int32_t step = db.FindUndoTarget();
    if (step == 0) {
        return;
    }
    // The step's elements as records: those it made (live) and those it took away (deleted).
    // An element an earlier command made is never changed in place: a changed copy replaces
    // it, so a step that wrote elements back as they were holds the same records both ways.
    std::multiset<std::vector<std::uint8_t>> made, taken;
    for (std::int32_t i = 0; i < db.GetCount(); ++i) {
        const ElementIndex index{i};
        if (db.GetEditNumber(index).value != step ||
            db.GetPreviousEditNumber(index).value == step) {
            continue;
        }
        const CDrawElement* element = db.GetElementAt(index);
        if (element == nullptr) {
            continue;
        }
        ByteWriter out;
        element->Write(out);
        (db.IsDeletedIndex(index) ? taken : made).insert(out.TakeBytes());
    }
    if (made == taken) {
        Add(findings, 7, 0, 0, 0,
            "the undo step Undo takes back now (command " + std::to_string(step) +
                ") changes nothing: " + std::to_string(made.size()) +
                " element(s) written again as they were");
    }
}

} // namespace audit

// ---- The audit ----

namespace {

struct DrawingState {
    std::uint64_t revision = 0;
    std::int32_t count = 0;
    std::int32_t live = 0;
    std::int32_t redo = 0;
    bool canUndo = false;
    std::vector<std::int32_t> selection;
};

DrawingState StateOf(TakeoffFixture& f) {
    ControlInternals in = Internals(f.Harness().Control());
    const CDrawDatabase& db = in.Database();
    return {f.Document().ContentRevision(), db.GetCount(),  db.GetLiveCount(),
            db.GetRedoCount(),              db.IsCanUndo(), f.Document().SelectElements()};
}

} // namespace

std::vector<AuditFinding> TakeoffAudit(TakeoffFixture& f, const AuditOptions& options) {
    std::vector<AuditFinding> findings;
    const DrawingState before = StateOf(f);
    const audit::Drawing d = audit::ReadDrawing(f, findings);
    audit::CheckQuantities(f, d, findings);
    audit::CheckOwners(f, d, findings);
    audit::CheckLabels(f, d, findings);
    audit::CheckHatches(f, d, findings);
    audit::CheckDeductions(f, d, findings);
    audit::CheckUndoStep(f, findings);
    audit::CheckSizes(f, d, findings);
    audit::CheckRanges(f, d, findings);
    audit::CheckPartCodes(d, findings);
    audit::CheckPlacement(f, d, findings);
    audit::CheckSaved(f, findings);
    CommandHarness& h = f.Harness();
    const bool between = h.Depth() == 0 && h.Dialogs().PendingAnswers() == 0;
    if ((options.Lists || options.OutputFile) && !between) {
        audit::Add(findings, 0, 0, 0, 0,
                   "the audit runs between steps: a command is running (depth " +
                       std::to_string(h.Depth()) + ") or " +
                       std::to_string(h.Dialogs().PendingAnswers()) +
                       " dialog answers are still queued; lists and output file not read");
    } else {
        if (options.Lists) {
            audit::CheckLists(f, d, findings, options.ListedRooms);
        }
        if (options.OutputFile) {
            audit::CheckOutputFile(f, d, findings);
        }
    }
    // TOLVANE_AUDIT_SKIP=7,8: those rules' findings dropped, to see what a run finds past them.
    {
        std::string rules = ",";
        if (const char* skip = std::getenv("TOLVANE_AUDIT_SKIP"); skip != nullptr) {
            rules += std::string(skip) + ",";
        }
        std::erase_if(findings, [&rules](const AuditFinding& x) {
            return rules.find("," + std::to_string(x.Rule) + ",") != std::string::npos;
        });
    }
    if (std::getenv("TOLVANE_AUDIT_TRACE") != nullptr) {
        // What the audit read, to see that it looked at something.
        std::fprintf(stderr, "audit: %zu rooms, %zu rows, %zu labels, %zu hatches, %zu findings\n",
                     d.Rooms.size(), d.Rows.size(), d.Labels.size(), d.Hatches.size(),
                     findings.size());
    }
    const DrawingState after = StateOf(f);
    if (after.revision != before.revision || after.count != before.count ||
        after.live != before.live || after.redo != before.redo ||
        after.canUndo != before.canUndo) {
        int hidden = 0;
        for (const std::int32_t e : f.Document().DrawElements()) {
            hidden += f.Document().GetElementVisible(e) ? 0 : 1;
        }
        audit::Add(findings, 0, 0, 0, 0,
                   "the audit changed the drawing: elements " + std::to_string(before.live) +
                       " -> " + std::to_string(after.live) + ", slots " +
                       std::to_string(before.count) + " -> " + std::to_string(after.count) +
                       ", redo " + std::to_string(before.redo) + " -> " +
                       std::to_string(after.redo) +
                       (hidden > 0 ? "; the drawing holds " + std::to_string(hidden) +
                                         " hidden elements, which the room pick of the lists "
                                         "shows and hides again, rewriting each in a step of "
                                         "its own"
                                   : std::string()));
    }
    if (after.selection != before.selection) {
        f.Document().ClearSelect();
        for (const std::int32_t e : before.selection) {
            f.Document().AddSelect(e);
        }
    }
    return findings;
}

std::string DescribeFindings(const std::vector<AuditFinding>& findings) {
    std::ostringstream out;
    for (const AuditFinding& finding : findings) {
        out << "rule " << finding.Rule;
        if (finding.Room != 0) {
            out << " room " << finding.Room;
        }
        if (finding.Detail != 0) {
            out << " row " << finding.Detail;
        }
        if (finding.Element != 0) {
            out << " element " << finding.Element;
        }
        out << ": " << finding.What << '\n';
    }
    return out.str();
}

void ExpectAuditClean(TakeoffFixture& f, const std::string& step, const AuditOptions& options) {
    const std::vector<AuditFinding> findings = TakeoffAudit(f, options);
    EXPECT_TRUE(findings.empty()) << "after " << step << ":\n" << DescribeFindings(findings);
}

void ExpectRuleClean(TakeoffFixture& f, int rule, const std::string& step,
                     const AuditOptions& options) {
    std::vector<AuditFinding> findings = TakeoffAudit(f, options);
    std::erase_if(findings, [rule](const AuditFinding& x) { return x.Rule != rule; });
    EXPECT_TRUE(findings.empty()) << "after " << step << ":\n" << DescribeFindings(findings);
}

std::vector<std::u16string> OuterTerms(const std::u16string& formula) {
    return audit::OuterTerms(formula);
}

} // namespace takeofftest
