// The one table of values every dialog field is tried with, and how a field of an open dialog
// is found and typed into, for the field-rule table test and the random sessions alike: each
// dialog declares its fields' rules where it builds them (FieldRules), so what a field must
// refuse, and with which message, is read from that declaration.
#pragma once

#include "framework/FieldRules.h"

#include <string>
#include <vector>

namespace forms {
class FormDriver;
}

namespace takeofftest {

// The values no field should take for granted: negative, 0, tiny, huge, 1e40, NaN, full-width
// digits (read as the number they show), characters code page 932 cannot hold or would give
// back as others, a tab (also after a number), a line break, and long texts (300 characters).
const std::vector<std::u16string>& BadFieldValues();
// Values a user types on a good day: sizes, factors, names.
const std::vector<std::u16string>& GoodFieldValues();

// The record and settings fields an estimator fills, each with values its record cannot take
// and values it must take, as the record's own description gives them (not as any dialog
// declares them): the field-rule table tests type them into every writer of the field, and the
// sessions into the fields they reach.
struct RecordFieldValues {
    const char* Key; // the record field's key ("Room.nRoomNo")
    std::vector<std::u16string> Bad;
    std::vector<std::u16string> Good;
};
const std::vector<RecordFieldValues>& RecordFieldTable();
// The entry of the field; null for a field the table does not know.
const RecordFieldValues* RecordValuesOf(const char* key);

// What no field takes, whatever its rule: no number is NaN or 1e40, and no text holds a
// character code page 932 cannot hold or would give back as another, or a tab.
bool NoFieldTakes(const FieldRules::Field& field, const std::u16string& value);
// Whether the field's declared rule refuses the value.
bool DeclaredRefusal(const FieldRules::Field& field, const std::u16string& value);
// The message the field's declared rule gives for the value; empty when it takes it.
std::u16string DeclaredMessage(const FieldRules::Field& field, const std::u16string& value);
// Whether the texts mean the same value by the field's rule: numbers by the number they read
// as, texts as typed (a line break typed as CR LF reads back as LF).
bool SameFieldValue(const FieldRules::Field& field, const std::u16string& typed,
                    const std::u16string& shown);

// The declared fields of the open dialog that are shown and enabled (the other mode's fields
// and those the dialog only shows are left out).
std::vector<FieldRules::Field> ShownFields(forms::FormDriver& d);
// The field's text (a grid column: in row `row`).
std::u16string FieldShown(forms::FormDriver& d, const FieldRules::Field& field, int row = 1);
// Types the value into the field; false when the box did not take the text as typed (a box of
// a few characters, a number cell given what is no number): refused as typed.
bool TypeIntoField(forms::FormDriver& d, const FieldRules::Field& field,
                   const std::u16string& value, int row = 1);
// The field's name for a log: "txtHeight", "vaMasterList(11)".
std::string FieldName(const FieldRules::Field& field);

} // namespace takeofftest
