#include "harness/FieldValues.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/forms/qt/SpreadGridInput.h"

#include <QWidget>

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
