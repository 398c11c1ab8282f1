// The declared rules of a dialog's fields.
#include "framework/FieldRules.h"

#include <QWidget>

FieldRules::FieldRules(QWidget* form) : QObject(form) {
    setObjectName(QStringLiteral("fieldRules"));
}

FieldRules& FieldRules::Number(const QString& control, FieldNumber::Rule rule, int column) {
    Field field;
    field.Control = control;
    field.Column = column;
    field.Number = std::move(rule);
    m_fields.push_back(std::move(field));
    return *this;
}

FieldRules& FieldRules::Text(const QString& control, FieldText::Rule rule, int column) {
    Field field;
    field.Control = control;
    field.Column = column;
    field.Text = std::move(rule);
    m_fields.push_back(std::move(field));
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
        if (auto* rules = dynamic_cast<FieldRules*>(child)) {
            return rules;
        }
    }
    return nullptr;
}
