// Writing single header and slot values of a takeoff figure element in place: the figure
// builders set a few numbers after the record writers have laid out the whole record.
#pragma once

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/UserAreaBytes.h"

#include <cstdint>
#include <string>

namespace figurefields {

inline bool SetInt(DocumentControl& doc, std::int32_t elementNo, const RecordField& field,
                   std::int16_t value) {
    UserAreaBytes bytes;
    bytes.SetInt(0, value);
    return doc.WriteElementBytes(elementNo, field.Position, bytes.Bytes());
}

inline bool SetDouble(DocumentControl& doc, std::int32_t elementNo, const RecordField& field,
                      double value) {
    UserAreaBytes bytes;
    bytes.SetDouble(0, value);
    return doc.WriteElementBytes(elementNo, field.Position, bytes.Bytes());
}

// A whole number as the formula text the evaluator reads back ("5", "-2").
inline std::u16string WholeNumberText(std::int32_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace figurefields
