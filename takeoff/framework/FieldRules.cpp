// The declared rules of a dialog's fields.
#include "framework/FieldRules.h"

#include <QWidget>

// Keeps a dialog's field rules in one list keyed by control name and column, and judges typed
// texts by it. The object is a child of the form, which deletes it along with itself and lets Of
// find it again from the widget alone. The declaring methods go through Declared and return the
// object for chaining, while the reading methods look the field up and hand the text to
// FieldNumber or FieldText. A field must be declared before it is read, because an undeclared one
// refuses its text.
FieldRules::FieldRules(QWidget* form) : QObject(form) {
    setObjectName(QStringLiteral("fieldRules"));
}

namespace {

// A field declared again (a dialog that holds a room name for one use and a free text for
// another) keeps one declaration, the last.
FieldRules::Field& Declared(std::vector<FieldRules::Field>& fields, const QString& control,
                            int column) {
    for (FieldRules::Field& field : fields) {
        if (field.Control == control && field.Column == column) {
            // The old rules are cleared first, so a field switched from number to text does not go
            // on answering as both.
            field.Number.reset();
            field.Text.reset();
            field.Record = nullptr;
            return field;
        }
    }
    fields.emplace_back();
    fields.back().Control = control;
    fields.back().Column = column;
    // The reference points into the vector and holds only until the next new declaration, which
    // may move the elements.
    return fields.back();
}

} // namespace

FieldRules& FieldRules::Number(const QString& control, FieldNumber::Rule rule, int column) {
    Declared(m_fields, control, column).Number = std::move(rule);
    return *this;
}

FieldRules& FieldRules::Text(const QString& control, FieldText::Rule rule, int column) {
    Declared(m_fields, control, column).Text = std::move(rule);
    return *this;
}

FieldRules& FieldRules::Record(const QString& control, const RecordFieldRule& field,
                               int column) {
    Field& declared = Declared(m_fields, control, column);
    declared.Number = field.Number;
    declared.Text = field.Text;
    // Only the address is kept here, so the record rule must outlive this object; the two rules
    // above are copies.
    declared.Record = &field;
    return *this;
}

FieldRules& FieldRules::Record(const QString& control, const RecordFieldRule& field,
                               const std::function<void(FieldNumber::Rule&)>& words, int column) {
    Field& declared = Declared(m_fields, control, column);
    declared.Number = field.Number;
    declared.Text = field.Text;
    declared.Record = &field;
    // The callback changes the copy held here, so the record field keeps its own messages for
    // other dialogs; a field without a number rule skips it.
    if (declared.Number && words) {
        words(*declared.Number);
    }
    return *this;
}

FieldRules& FieldRules::AlsoTakes(const QString& control, std::vector<std::u16string> words,
                                  int column) {
    // Added to the field's declared rule, which stays as it is.
    for (Field& field : m_fields) {
        if (field.Control == control && field.Column == column && field.Text) {
            // The words are moved away here, so the return must follow before the fallback below
            // could use them.
            field.Text->AlsoTakes(std::move(words));
            return *this;
        }
    }
    Text(control, FieldText::Rule::Any().AlsoTakes(std::move(words)), column);
    return *this;
}

const FieldRules::Field* FieldRules::Find(const QString& control, int column) const {
    for (const Field& field : m_fields) {
        if (field.Control == control && field.Column == column) {
            return &field;
        }
    }
    return nullptr;
}

FieldNumber::Reading FieldRules::ReadNumber(const QString& control, std::u16string_view text,
                                            int column) const {
    const Field* field = Find(control, column);
    if (field == nullptr || !field->Number) {
        FieldNumber::Reading refused;
        refused.Failure = FieldNumber::Refusal::NotNumeric;
        refused.Message = u"数値を入力して下さい";
        return refused;
    }
    return FieldNumber::Read(text, *field->Number);
}

FieldText::Reading FieldRules::ReadText(const QString& control, std::u16string_view text,
                                        int column) const {
    const Field* field = Find(control, column);
    if (field == nullptr || !field->Text) {
        FieldText::Reading refused;
        refused.Failure = FieldText::Refusal::NotHeld;
        refused.Message = u"文字列を入力できません";
        return refused;
    }
    return FieldText::Read(text, *field->Text);
}

const FieldRules* FieldRules::Of(const QWidget& form) {
    for (QObject* child : form.children()) {
        // Only direct children of the form are searched, and the first match wins.
        if (auto* rules = dynamic_cast<FieldRules*>(child)) {
            return rules;
        }
    }
    return nullptr;
}

bool RecordFieldRule::Takes(std::u16string_view text) const {
    // A number rule decides alone when present; with neither rule, no text is taken.
    if (Number) {
        return FieldNumber::Read(text, *Number).Ok();
    }
    return Text && FieldText::Read(text, *Text).Ok();
}

std::u16string RecordFieldRule::Refusal(std::u16string_view text) const {
    if (Number) {
        return FieldNumber::Read(text, *Number).Message;
    }
    if (Text) {
        return FieldText::Read(text, *Text).Message;
    }
    return u"入力できません";
}
