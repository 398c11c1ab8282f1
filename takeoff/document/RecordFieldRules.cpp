// The one rule of each record and settings field.
#include "document/RecordFieldRules.h"

#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "framework/FieldRanges.h"

#include "platform/runtime/Runtime.h"

#include <cmath>

namespace RecordFieldRules {

namespace {

using FieldNumber::Rule;

// What a Str field of the layout holds: its width less the closing NUL.
std::size_t Held(const RecordField& field) {
    // Builds one rule for each field and hands out references to it, so all callers share the same
    // instance. Each accessor makes its rule at its first call, in a function-local static,
    // through Number or Text. Text limits follow the layout widths: a field 4 bytes wide takes 3
    // bytes of text. Numeric limits come from WholeNumber, FieldRanges or the literals given here.
    // All gathers the addresses of the same objects, and FormulaValueRefusal applies the
    // FormulaValue rule to a value already computed.
    return static_cast<std::size_t>(field.Width - 1);
}

// Fills the number rule and leaves Text as constructed; the function Text does the reverse. A
// field made here therefore carries one kind of rule, not both.
RecordFieldRule Number(const char* key, const char16_t* label, Rule rule) {
    RecordFieldRule field;
    field.Key = key;
    field.Label = label;
    field.Number = std::move(rule);
    return field;
}

RecordFieldRule Text(const char* key, const char16_t* label, FieldText::Rule rule) {
    RecordFieldRule field;
    field.Key = key;
    field.Label = label;
    field.Text = std::move(rule);
    return field;
}

// A whole number typed for a field of whole numbers: a fraction is refused, never rounded to
// another value than the one typed.
Rule WholeNumber(const std::u16string& name, double min, double max) {
    // The messages start with the name passed in, which need not be the label: RoomNo is labelled
    // 部屋NO, but its messages say 部屋番号.
    return Rule::Integer()
        .Whole()
        .Range(min, max)
        .WhenNoNumber(name + u"には数値を入力して下さい")
        .WhenNotWhole(name + u"には整数を入力して下さい")
        .WhenOutOfRange(name + u"の" + FieldNumber::RangeMessage(min, max));
}

} // namespace

const RecordFieldRule& RoomNo() {
    static const RecordFieldRule field =
        Number("Room.nRoomNo", u"部屋NO", WholeNumber(u"部屋番号", 0, 9999));
    return field;
}

const RecordFieldRule& RoomPart() {
    static const RecordFieldRule field =
        Number("Room.nPart", u"個所", WholeNumber(u"個所", 0, 999));
    return field;
}

const RecordFieldRule& RoomName() {
    // RoomNameRule returns a fresh value, so the NotEmpty added here does not reach its other
    // callers.
    static const RecordFieldRule field =
        Text("Room.sRoomName", u"部屋名称",
             RoomNameRule().NotEmpty(u"部屋名称が入力されていません"));
    return field;
}

const RecordFieldRule& Storey() {
    static const RecordFieldRule field = Text("Room.sStair", u"階", StoreyRule());
    return field;
}

const RecordFieldRule& PlaceName() {
    static const RecordFieldRule field = Text("Room.sPlaceName", u"場所名称", PlaceNameRule());
    return field;
}

const RecordFieldRule& CeilingHeight() {
    static const RecordFieldRule field =
        Number("Room.dCeilingHeight", u"天井高", FieldRanges::MillimetreHeight());
    return field;
}

const RecordFieldRule& WoodHeight() {
    static const RecordFieldRule field = Number(
        "Room.dWoodHeight", u"巾木高さ",
        FieldRanges::MillimetreHeight().WhenNoNumber(u"巾木高さには数値を入力して下さい"));
    return field;
}

const RecordFieldRule& ItemPartsCode() {
    static const RecordFieldRule field =
        Text("Item.sPartsCode", u"部位コード",
             FieldText::Rule::Bytes(Held(TakeoffSlotLayout::sPartsCode)).OneLine().Named(u"部位コード"));
    return field;
}

const RecordFieldRule& ItemFinishCode() {
    static const RecordFieldRule field =
        Text("Item.sFinishCode", u"仕上コード",
             FieldText::Rule::Bytes(Held(TakeoffSlotLayout::sFinishCode))
                 .OneLine()
                 .Named(u"仕上コード")
                 .NotEmpty(u"仕上コードが入力されていません"));
    return field;
}

const RecordFieldRule& ItemMemo() {
    static const RecordFieldRule field = Text(
        "Item.sMemo", u"メモ",
        FieldText::Rule::Bytes(Held(TakeoffSlotLayout::sMemo))
            .OneLine()
            .Named(u"メモ")
            .WhenTooLong(u"メモが既定の文字数を超えています"));
    return field;
}

const RecordFieldRule& ItemHeight() {
    // In metres, while the ceiling and 巾木 heights of the room header are in millimetres; a value
    // copied between them must be converted.
    static const RecordFieldRule field = Number("Item.dHeight", u"高さ", FieldRanges::MetreHeight());
    return field;
}

const RecordFieldRule& ItemFactor() {
    static const RecordFieldRule field = Number("Item.dFactor", u"係数", FieldRanges::MasterFactor());
    return field;
}

const RecordFieldRule& Formula() {
    static const RecordFieldRule field = Text("Item.sFormula", u"計算式", FieldRanges::Formula());
    return field;
}

const RecordFieldRule& FormulaValue() {
    static const RecordFieldRule field = Number(
        "Item.dQuantity", u"計算式の値",
        Rule::ZeroOrMore().Range(0.0, MaxFormulaValue).WhenOutOfRange(
            u"計算式の値の" + FieldNumber::RangeMessage(0.0, MaxFormulaValue)));
    return field;
}

std::u16string FormulaAsWritten(std::u16string_view typed) {
    // The two strings pair up by index and must keep the same length and order: ＋ stands at index
    // 11 in the first, and index 11 of the second is +. So ２＋３ becomes 2+3.
    static constexpr std::u16string_view wide = u"０１２３４５６７８９．＋－＊／（）";
    static constexpr std::u16string_view narrow = u"0123456789.+-*/()";
    std::u16string written(typed);
    for (char16_t& c : written) {
        // Each replacement is one code unit for one, so the length does not change and the string
        // can be edited in place.
        if (const std::size_t at = wide.find(c); at != std::u16string_view::npos) {
            c = narrow[at];
        }
    }
    return written;
}

std::u16string FormulaValueRefusal(double value) {
    // Infinity and NaN are answered before the conversion to text, so the result does not depend
    // on how CStr would spell them.
    if (!std::isfinite(value)) {
        return FormulaValue().Number->Messages.OutOfRange;
    }
    // Refusal judges text, so the value is written out first and meets the same rule as a typed
    // number.
    return FormulaValue().Refusal(runtime::CStr(value));
}

const RecordFieldRule& FittingCount() {
    static const RecordFieldRule field =
        Number("Fitting.nCount", u"建具の個数",
               WholeNumber(u"建具の個数", 1, 32767).WhenNoNumber(u"建具の個数に数値を入力して下さい"));
    return field;
}

const RecordFieldRule& TermCount() {
    // How many times a side is counted: 0 leaves it out.
    static const RecordFieldRule field =
        Number("Term.nCount", u"計上回数",
               Rule::Integer().Whole().Range(0, 32767).WhenRefused(u"入力された値が不正です。"));
    return field;
}

const RecordFieldRule& RoomNameTextHeight() {
    static const RecordFieldRule field =
        Number("Settings.RoomNameTextHeight", u"部屋名の高さ",
               Rule::Integer().Whole().GreaterThanZero().Range(1, 10000).WhenRefused(
                   u"部屋名の高さには1～10000の整数を入力して下さい"));
    return field;
}

const RecordFieldRule& RoomNameFont() {
    static const RecordFieldRule field =
        Text("Settings.RoomNameFont", u"フォント",
             FieldText::Rule::Bytes(Held(DrawingSettingsArea::RoomNameFont))
                 .OneLine()
                 .Named(u"フォント名")
                 .NotEmpty(u"フォント名が入力されていません"));
    return field;
}

const RecordFieldRule& LineWidth() {
    static const RecordFieldRule field =
        Number("Settings.LineWidth", u"線幅",
               Rule::Integer()
                   .Whole()
                   .Range(0, 32767)
                   .WhenEmpty(u"線太さに数値を入力して下さい")
                   .WhenNotNumeric(u"線太さには数値を入力して下さい")
                   .WhenNotWhole(u"線太さには整数を入力して下さい"));
    return field;
}

const std::vector<const RecordFieldRule*>& All() {
    // The stored pointers stay valid because each accessor returns a static object. The first call
    // here builds any rule not yet made. A new accessor must be added by hand, in the header's
    // order.
    static const std::vector<const RecordFieldRule*> fields = {
        &RoomNo(),         &RoomPart(),       &RoomName(),     &Storey(),
        &PlaceName(),      &CeilingHeight(),  &WoodHeight(),   &ItemPartsCode(),
        &ItemFinishCode(), &ItemMemo(),       &ItemHeight(),   &ItemFactor(),
        &Formula(),        &FormulaValue(),   &FittingCount(),   &TermCount(),    &RoomNameTextHeight(),
        &RoomNameFont(),   &LineWidth()};
    return fields;
}

} // namespace RecordFieldRules
