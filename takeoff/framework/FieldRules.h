// What every field of a dialog must hold, declared where the dialog builds the field: the number
// rule (kind, range, above 0 or not) or the text rule (byte limit, one line or not). The dialog
// reads its fields through these declarations, so that what it refuses is what it declares; a
// test finds them on the form (`FieldRules::Of`) and tries every field with the same bad values.
//
//     m_rules = new FieldRules(this);
//     m_rules->Number("txtHeight", FieldNumber::Rule::Factor().Range(1, 100000));
//     m_rules->Text("txtName", FieldText::Rule::Bytes(24).OneLine().Named(u"部屋名称"));
//     ...
//     const FieldNumber::Reading height = m_rules->ReadNumber("txtHeight", text);
#pragma once

#include "framework/FieldNumber.h"
#include "framework/FieldText.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class QWidget;

// The one rule of a field of a record or of the settings area (a room's number, an item's memo,
// the room-name text height): its range, decimals, bytes and characters, declared once beside
// the record and read by every writer of the field, whether a dialog box, a grid cell, a paste
// or an import. A writer may give its own words for a refusal, never another range.
struct RecordFieldRule {
    // "Room.nRoomNo": the record and the field, for the table test's log.
    const char* Key = "";
    // The field's name as the estimator knows it ("部屋NO").
    std::u16string Label;
    std::optional<FieldNumber::Rule> Number;
    std::optional<FieldText::Rule> Text;

    // The text read by the field's rule.
    bool Takes(std::u16string_view text) const;
    // The message of a refusal; empty when the rule takes the text.
    std::u16string Refusal(std::u16string_view text) const;
};

class FieldRules : public QObject {
public:
    struct Field {
        // The object name of the field's box, or of the grid whose column it is.
        QString Control;
        // The grid column (1-based); 0 for a box.
        int Column = 0;
        std::optional<FieldNumber::Rule> Number;
        std::optional<FieldText::Rule> Text;
        // The record field whose rule this is; null for a field that fills no record (a
        // dialog's own choice, a distance to move by).
        const RecordFieldRule* Record = nullptr;
    };

    // Belongs to the form: made a child of it under the object name "fieldRules".
    explicit FieldRules(QWidget* form);

    FieldRules& Number(const QString& control, FieldNumber::Rule rule, int column = 0);
    FieldRules& Text(const QString& control, FieldText::Rule rule, int column = 0);
    // The field fills that record field and reads by its rule.
    FieldRules& Record(const QString& control, const RecordFieldRule& field, int column = 0);
    // The same with the dialog's own words (`words` changes messages only: the table test finds
    // a writer whose words changed what the rule takes).
    FieldRules& Record(const QString& control, const RecordFieldRule& field,
                       const std::function<void(FieldNumber::Rule&)>& words, int column = 0);

    // The declared text field also takes these words as they stand (FieldText::Rule::AlsoTakes).
    FieldRules& AlsoTakes(const QString& control, std::vector<std::u16string> words,
                          int column = 0);

    const std::vector<Field>& Fields() const { return m_fields; }
    // The declaration of a field; null when none was made (a programming fault the table test
    // finds).
    const Field* Find(const QString& control, int column = 0) const;

    // The text read by the field's declared rule. A field without a number rule refuses
    // everything, so that an undeclared field can never pass unseen.
    FieldNumber::Reading ReadNumber(const QString& control, std::u16string_view text,
                                    int column = 0) const;
    FieldText::Reading ReadText(const QString& control, std::u16string_view text,
                                int column = 0) const;

    // The declarations of a form; null for a form that made none.
    static const FieldRules* Of(const QWidget& form);

private:
    std::vector<Field> m_fields;
};
