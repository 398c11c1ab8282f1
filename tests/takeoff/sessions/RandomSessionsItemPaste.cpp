#include "RandomSessionsItemPaste.h"

#include "harness/FieldValues.h"

#include "platform/runtime/Runtime.h"

#include <string_view>
#include <vector>

namespace sessiontest {

namespace {

// The columns of an item's clipboard line that fill a record field, by the field's key.
struct Column {
    std::size_t Index;
    const char* Key;
};
constexpr Column Columns[] = {{1, "Item.sPartsCode"}, {2, "Item.sFinishCode"},
                              {11, "Item.sMemo"},     {12, "Item.dHeight"},
                              {13, "Item.dFactor"}};

// A value of the table that a clipboard line can carry: no field or line separator.
std::vector<std::u16string> Carried(const std::vector<std::u16string>& values) {
    std::vector<std::u16string> carried;
    for (const std::u16string& value : values) {
        if (value.find_first_of(u"\t\r\n") == std::u16string::npos) {
            carried.push_back(value);
        }
    }
    return carried;
}

const std::u16string& Pick(std::mt19937_64& rng, const std::vector<std::u16string>& values) {
    return values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(rng)];
}

} // namespace

Action DrawItemPaste(std::mt19937_64& rng) {
    static const char16_t* const parts[] = {u"010", u"020", u"030", u"040"};
    Action a;
    a.What = Kind::ItemPaste;
    a.Room = std::uniform_int_distribution<int>(0, 11)(rng);
    const int lines = std::uniform_int_distribution<int>(1, 4)(rng);
    for (int n = 0; n < lines; ++n) {
        std::vector<std::u16string> fields = {
            u"洋室", parts[std::uniform_int_distribution<int>(0, 3)(rng)], u"001", u"5", u"0", u"1",
            u"なし", u"普通", u"0", u"0", u"1", u"", u"0", u"0"};
        // A good value typed over one or two fields (the codes keep the catalogue's).
        for (int k = std::uniform_int_distribution<int>(0, 2)(rng); k > 0; --k) {
            const Column& column = Columns[std::uniform_int_distribution<int>(2, 4)(rng)];
            fields[column.Index] = Pick(rng, takeofftest::RecordValuesOf(column.Key)->Good);
        }
        switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
        case 0:
        case 1: {
            // A value the field's record cannot take: refused with the paste's message.
            const Column& column = Columns[std::uniform_int_distribution<int>(0, 4)(rng)];
            fields[column.Index] =
                Pick(rng, Carried(takeofftest::RecordValuesOf(column.Key)->Bad));
            a.B |= 1 << n;
            break;
        }
        case 2:
            // A field too few: no item line at all, passed over without a word.
            fields.pop_back();
            break;
        default:
            a.A |= 1 << n;
            break;
        }
        a.Text += (n > 0 ? u"\r\n" : u"") + runtime::Join(fields, u"\t");
    }
    return a;
}

} // namespace sessiontest
