#include "harness/FieldValues.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/forms/qt/SpreadGridInput.h"

#include <QWidget>

#include <string_view>

namespace takeofftest {

const std::vector<std::u16string>& BadFieldValues() {
    static const std::vector<std::u16string> values = {
        u"-2400", u"0",        u"0.0000001", u"1e300", u"1e40", u"NaN", u"２４００",
        u"壁\U0001F600", u"¥100", u"1\t2", u"100\t", u"１\r\n２", std::u16string(300, u'9'),
        std::u16string(300, u'壁')};
    return values;
}

const std::vector<std::u16string>& GoodFieldValues() {
    static const std::vector<std::u16string> values = {u"2400", u"2.4", u"1", u"0.5",
                                                       u"60",   u"倉庫", u"１２", u"A-1"};
    return values;
}

const std::vector<RecordFieldValues>& RecordFieldTable() {
    // A room's number is 0 to 9999 and its count of places 0 to 999, whole; the name, place
    // (24 bytes) and storey (4 bytes) are one line of code page 932; the heights are
    // millimetres up to 100 m. An item's codes hold 3 bytes, its memo 19, its height (metres)
    // up to 100 and its factor up to 10000, each shown with two decimals. A formula is one
    // line and its value at most 1e9; a fitting's count is whole and at least 1, a term's count
    // whole; the room-name height is 1 to 10000, a line width 0 to 32767, a font 63 bytes.
    static const std::vector<RecordFieldValues> table = {
        {"Room.nRoomNo", {u"-5", u"10000", u"32767", u"1.5"}, {u"0", u"7", u"9999"}},
        {"Room.nPart", {u"1000", u"1.5", u"-1", u"32767"}, {u"0", u"1", u"999"}},
        {"Room.sRoomName",
         {u"会議室会議室会議室会議室会", u"部屋😀", u"¥1"},
         {u"会議室Ａ－１（北）"}},
        {"Room.sStair", {u"地下1階", u"1	"}, {u"B1階", u"1F"}},
        {"Room.sPlaceName", {u"北側エントランスホール前室", u"北😀"}, {u"北側"}},
        {"Room.dCeilingHeight", {u"-1", u"100001", u"0.0001"}, {u"2400", u"100000"}},
        {"Room.dWoodHeight", {u"-60", u"100001"}, {u"60", u"0"}},
        {"Item.sPartsCode", {u"0101", u"０１"}, {u"010"}},
        {"Item.sFinishCode", {u"", u"0011"}, {u"001"}},
        {"Item.sMemo", {u"北側の床は全面張替えとする事", u"メモ	"}, {u"南面", u"北側の腰壁のみ施工"}},
        {"Item.dHeight", {u"5000", u"-1", u"100.01", u"0.001"}, {u"0", u"2.45", u"100"}},
        {"Item.dFactor", {u"50000", u"-1", u"10000.01"}, {u"0", u"1.25", u"10000"}},
        {"Item.sFormula", {u"1\t2", u"(1+2)\r\n"}, {u"3.00*2.40"}},
        {"Item.dQuantity", {u"1E+40", u"1E+16", u"-1"}, {u"0", u"1000000000"}},
        {"Fitting.nCount", {u"0.4", u"2.5", u"0", u"-1"}, {u"1", u"3"}},
        {"Term.nCount", {u"1.5", u"-1"}, {u"0", u"2"}},
        {"Settings.RoomNameTextHeight", {u"2.5", u"30000", u"0"}, {u"1", u"80", u"10000"}},
        {"Settings.RoomNameFont", {u"ゴシック😀", u"¥ゴシック", u""}, {u"ＭＳ ゴシック"}},
        {"Settings.LineWidth", {u"-5", u"40000", u"1.5"}, {u"0", u"3"}},
    };
    return table;
}

const RecordFieldValues* RecordValuesOf(const char* key) {
    for (const RecordFieldValues& field : RecordFieldTable()) {
        if (std::string_view(field.Key) == key) {
            return &field;
        }
    }
    return nullptr;
}

bool NoFieldTakes(const FieldRules::Field& field, const std::u16string& value) {
    const bool anyText = value == u"壁\U0001F600" || value == u"¥100" || value == u"1\t2" ||
                         value == u"100\t";
    return anyText || (field.Number && (value == u"1e40" || value == u"NaN"));
}

bool DeclaredRefusal(const FieldRules::Field& field, const std::u16string& value) {
    return field.Number ? !FieldNumber::Read(value, *field.Number).Ok()
                        : !FieldText::Read(value, *field.Text).Ok();
}

std::u16string DeclaredMessage(const FieldRules::Field& field, const std::u16string& value) {
    return field.Number ? FieldNumber::Read(value, *field.Number).Message
                        : FieldText::Read(value, *field.Text).Message;
}

namespace {
// The grid whose column the field is; null for a box. (A grid is told by its type: the grid
// class is no QObject of its own, so findChild would take any widget of that name.)
forms::SpreadGrid* GridOf(forms::FormDriver& d, const FieldRules::Field& field) {
    return dynamic_cast<forms::SpreadGrid*>(d.GetForm().findChild<QWidget*>(field.Control));
}
std::u16string Lf(std::u16string text) {
    for (std::size_t at = text.find(u"\r\n"); at != std::u16string::npos; at = text.find(u"\r\n", at)) {
        text.erase(at, 1);
    }
    return text;
}
} // namespace

bool SameFieldValue(const FieldRules::Field& field, const std::u16string& typed,
                    const std::u16string& shown) {
    if (field.Number) {
        const FieldNumber::Reading a = FieldNumber::Read(typed, *field.Number);
        // A field may show 0 as empty (a master item's height or factor of none).
        if (a.Ok() && a.Value == 0.0 && shown.empty()) {
            return true;
        }
        const FieldNumber::Reading b = FieldNumber::Read(shown, *field.Number);
        return a.Ok() && b.Ok() && a.Value == b.Value;
    }
    return Lf(typed) == Lf(shown);
}

std::vector<FieldRules::Field> ShownFields(forms::FormDriver& d) {
    std::vector<FieldRules::Field> shown;
    QWidget& form = d.GetForm();
    const FieldRules* rules = FieldRules::Of(form);
    if (rules == nullptr) {
        return shown;
    }
    for (const FieldRules::Field& field : rules->Fields()) {
        QWidget* box = form.findChild<QWidget*>(field.Control);
        if (box != nullptr && box->isVisibleTo(&form) && box->isEnabled()) {
            shown.push_back(field);
        }
    }
    return shown;
}

std::u16string FieldShown(forms::FormDriver& d, const FieldRules::Field& field, int row) {
    if (auto* grid = GridOf(d, field)) {
        return grid->GetText(field.Column, row);
    }
    return d.Text(field.Control);
}

bool TypeIntoField(forms::FormDriver& d, const FieldRules::Field& field,
                   const std::u16string& value, int row) {
    if (auto* grid = GridOf(d, field)) {
        return forms::gridinput::TypeText(*grid, field.Column, row, value).empty();
    }
    d.SetText(field.Control, value);
    return d.Text(field.Control) == value;
}

std::string FieldName(const FieldRules::Field& field) {
    return field.Control.toStdString() +
           (field.Column > 0 ? "(" + std::to_string(field.Column) + ")" : "");
}

} // namespace takeofftest
