// The member master file as bytes: the lines of code page 932 text read into masters, or the
// file refused at its first line that cannot be taken, and the masters written back as lines.
// No file access here.
#include "core/mdlMasterIO.h"
#include "document/RecordFieldRules.h"

#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace mdlMasterIO {

namespace {

constexpr const char16_t* MasterFileName = u"RLMST.DAT";
constexpr std::size_t MasterItemFields = 14;

// A text as one field of a line: a TAB or a line break in it would cut the line apart.
std::u16string FieldText(std::u16string_view text) {
    std::u16string out(text);
    std::replace_if(
        out.begin(), out.end(), [](char16_t c) { return c == u'\t' || c == u'\r' || c == u'\n'; },
        u' ');
    return out;
}

// A double in the general form of 15 significant digits. Near the largest double that form
// rounds up beyond the range and would not read back, so the value is taken a hair lower.
std::u16string NumberText(double value) {
    if (!std::isfinite(value)) {
        return u"0";
    }
    const std::u16string text = runtime::CStr(value);
    return runtime::CDbl(text) ? text : runtime::CStr(value * (1.0 - 1e-15));
}

bool ParseBoolean(const std::u16string& text, bool& value) {
    const std::u16string upper = runtime::UCase(text);
    if (upper == u"TRUE" || upper == u"FALSE") {
        value = upper == u"TRUE";
        return true;
    }
    const auto number = runtime::CDbl(text);
    if (!number) {
        return false;
    }
    value = number.Value() != 0.0;
    return true;
}

bool ParseInt(const std::u16string& text, std::int16_t& value) {
    const auto number = runtime::CInt(std::u16string_view(text));
    value = number.ValueOr(0);
    return number.Ok();
}

bool ParseDouble(const std::u16string& text, double& value) {
    const auto number = runtime::CDbl(text);
    value = number.ValueOr(0.0);
    return number.Ok();
}

// Counts at places 0 to n-1, summed over a prefix or searched by their running sum, each in
// log n steps.
class PlaceCounts {
public:
    explicit PlaceCounts(std::size_t n) : m_tree(n + 1, 0) {}
    void Add(std::size_t place, int delta) {
        for (std::size_t i = place + 1; i < m_tree.size(); i += i & (~i + 1)) {
            m_tree[i] += delta;
        }
    }
    // The sum over places 0 to end-1.
    int Before(std::size_t end) const {
        int sum = 0;
        for (std::size_t i = end; i > 0; i -= i & (~i + 1)) {
            sum += m_tree[i];
        }
        return sum;
    }
    // The place where the running sum first passes k.
    std::size_t Find(int k) const {
        std::size_t at = 0;
        std::size_t step = 1;
        while (step * 2 < m_tree.size()) {
            step *= 2;
        }
        for (; step > 0; step /= 2) {
            if (at + step < m_tree.size() && m_tree[at + step] <= k) {
                at += step;
                k -= m_tree[at];
            }
        }
        return at;
    }

private:
    std::vector<int> m_tree;
};

// The order in which the exchange walk (for each place i, each later place j in turn, the two
// exchanged when the rank at i is greater) leaves the places of `rank`, in n log n steps
// rather than its n squared compares, which a long file of repeated names would pay on every
// read. The masters come out by rank; what is worked out is the order within one rank K.
// Masters of higher ranks never change that order, and masters of lower ranks act on it
// only through where they stand: take the masters of ranks up to K in file order, and the
// ones of rank K waiting for their turn as a queue. A master of rank K joins the back of the
// queue; a lower one sends the queue's front to its back; what the queue holds at the end,
// from the front, is the order. The queue is kept as a list with the place of its front:
// each join is an insert before the front, and the inserts are laid out at the end, the last
// first, each taking the free slot its insert index names.
std::vector<std::size_t> ExchangeOrder(const std::vector<std::size_t>& rank) {
    const std::size_t n = rank.size();
    std::size_t ranks = 0;
    for (const std::size_t r : rank) {
        ranks = std::max(ranks, r + 1);
    }
    std::vector<std::vector<std::size_t>> placesOf(ranks);
    for (std::size_t i = 0; i < n; ++i) {
        placesOf[rank[i]].push_back(i);
    }
    std::vector<std::size_t> order;
    order.reserve(n);
    PlaceCounts lower(n); // the places of the ranks already laid out
    for (const std::vector<std::size_t>& places : placesOf) {
        const std::size_t g = places.size();
        std::vector<std::size_t> insertAt(g);
        std::size_t front = 0;
        for (std::size_t t = 0; t < g; ++t) {
            insertAt[t] = front;
            front = (front + 1) % (t + 1);
            const std::size_t next = t + 1 < g ? places[t + 1] : n;
            const auto passed =
                static_cast<std::size_t>(lower.Before(next) - lower.Before(places[t] + 1));
            front = (front + passed) % (t + 1);
        }
        PlaceCounts open(g);
        for (std::size_t i = 0; i < g; ++i) {
            open.Add(i, 1);
        }
        std::vector<std::size_t> queue(g);
        for (std::size_t t = g; t-- > 0;) {
            const std::size_t slot = open.Find(static_cast<int>(insertAt[t]));
            open.Add(slot, -1);
            queue[slot] = places[t];
        }
        for (std::size_t k = 0; k < g; ++k) {
            order.push_back(queue[(front + k) % g]);
        }
        for (const std::size_t place : places) {
            lower.Add(place, 1);
        }
    }
    return order;
}

// The exchange sort of the masters by name: ordinal, upper-case Latin letters first.
void SortByName(std::vector<MasterRecord>& list) {
    const auto byName = [](const MasterRecord& a, const MasterRecord& b) {
        return a.sName < b.sName;
    };
    // A list in order already (a file the program wrote, many masters of one name) exchanges
    // nothing.
    if (std::is_sorted(list.begin(), list.end(), byName)) {
        return;
    }
    // Each name's rank among the names, equal names alike, from one n log n sort.
    const std::size_t n = list.size();
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [&list](std::size_t a, std::size_t b) { return list[a].sName < list[b].sName; });
    std::vector<std::size_t> rank(n);
    for (std::size_t k = 1; k < n; ++k) {
        rank[order[k]] = rank[order[k - 1]] +
                         (list[order[k]].sName != list[order[k - 1]].sName ? 1 : 0);
    }
    // Names all different have one order, the sort's. Masters of one name come in the order
    // the exchange walk leaves them (see ExchangeOrder).
    if (rank[order[n - 1]] + 1 != n) {
        order = ExchangeOrder(rank);
    }
    std::vector<MasterRecord> sorted;
    sorted.reserve(n);
    for (const std::size_t i : order) {
        sorted.push_back(std::move(list[i]));
    }
    list = std::move(sorted);
}

} // namespace

std::int16_t ParseMasterText(std::string_view bytes, std::vector<MasterRecord>& list,
                             std::vector<MasterFileProblem>* problems) {
    list.clear();
    // The first line that cannot be taken refuses the file: no master of it is kept.
    const auto refuse = [&](MasterFileProblem problem) -> std::int16_t {
        list.clear();
        if (problems != nullptr) {
            problems->push_back(std::move(problem));
        }
        return 0;
    };
    const std::vector<std::u16string> lines = cp932::ToWideLines(bytes);
    std::int32_t lineNo = 0;
    for (const std::u16string& line : lines) {
        ++lineNo;
        if (line.empty() || line.front() != u' ') {
            if (list.size() >= static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
                return refuse({lineNo, MasterFileProblemKind::TooManyMasters});
            }
            MasterRecord& master = list.emplace_back();
            master.sName = runtime::Trim(line);
            continue;
        }
        if (list.empty()) {
            return refuse({lineNo, MasterFileProblemKind::ItemBeforeMaster});
        }
        const std::vector<std::u16string> fields = runtime::Split(runtime::Trim(line), u"\t");
        if (fields.size() != MasterItemFields) {
            return refuse({lineNo, MasterFileProblemKind::WrongFieldCount});
        }
        MasterRecord& master = list.back();
        if (master.nCount >= MasterRecord::MasterItemSlots) {
            return refuse({lineNo, MasterFileProblemKind::TooManyItems});
        }
        MasterItem item;
        MasterFileProblem refused;
        if (!ParseMasterItemFields(fields, item, &refused)) {
            refused.nLine = lineNo;
            return refuse(std::move(refused));
        }
        master.Item[static_cast<std::size_t>(master.nCount)] = std::move(item);
        ++master.nCount;
    }
    SortByName(list);
    return static_cast<std::int16_t>(list.size());
}

std::u16string MasterFileProblemMessage(const std::vector<MasterFileProblem>& problems) {
    if (problems.empty()) {
        return {};
    }
    const MasterFileProblem& problem = problems.front();
    const std::u16string file = u"[" + std::u16string(MasterFileName) + u"]";
    if (problem.Kind == MasterFileProblemKind::Unreadable) {
        return u"マスター情報を保存している" + file + u"を読み込めませんでした。";
    }
    const std::u16string line = runtime::CStr(static_cast<int>(problem.nLine)) + u"行目";
    std::u16string what;
    switch (problem.Kind) {
    case MasterFileProblemKind::BadValue:
        what = line + u"の" + runtime::CStr(static_cast<int>(problem.nField)) + u"番目の項目「" +
               problem.sField + u"」の値が正しくありません。" +
               (problem.sReason.empty() ? std::u16string() : u"\n" + problem.sReason);
        break;
    case MasterFileProblemKind::ItemBeforeMaster:
        what = line + u"の仕上げの行が、どのマスターにも属していません。";
        break;
    case MasterFileProblemKind::WrongFieldCount:
        what = line + u"の仕上げの行の項目数が" +
               runtime::CStr(static_cast<int>(MasterItemFields)) + u"ではありません。";
        break;
    case MasterFileProblemKind::TooManyItems:
        what = line + u"で、一つのマスターの仕上げが" +
               runtime::CStr(static_cast<int>(MasterRecord::MasterItemSlots)) +
               u"件を超えています。";
        break;
    case MasterFileProblemKind::TooManyMasters:
        what = line + u"で、マスターの数が" +
               runtime::CStr(static_cast<int>(std::numeric_limits<std::int16_t>::max())) +
               u"件を超えています。";
        break;
    case MasterFileProblemKind::Unreadable:
        break;
    }
    return u"マスター情報" + file + u"を読み込めませんでした。\n" + what +
           u"\nファイルを直すまで、マスターは読み込まず、このファイルを書き換えることもしません。";
}

std::u16string MasterListRefusal(std::int16_t count, const std::vector<MasterRecord>& list) {
    const std::size_t masters =
        std::min(static_cast<std::size_t>(std::max<std::int16_t>(count, 0)), list.size());
    if (masters > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
        return u"マスターの数が多すぎるため、マスター情報を保存できません。";
    }
    for (std::size_t i = 0; i < masters; ++i) {
        const MasterRecord& master = list[i];
        const auto items = std::clamp<std::int16_t>(master.nCount, 0,
                                                    static_cast<std::int16_t>(master.Item.size()));
        const std::u16string where = u"マスター「" + master.sName + u"」の";
        if (items > MasterRecord::MasterItemSlots) {
            return where + u"仕上げが多すぎるため、マスター情報を保存できません。";
        }
        for (std::int16_t k = 0; k < items; ++k) {
            // The item as its line reads back: the very fields the reader will see.
            const std::vector<std::u16string> fields = runtime::Split(
                runtime::Trim(MasterItemLine(master.Item[static_cast<std::size_t>(k)])), u"\t");
            MasterItem read;
            MasterFileProblem refused;
            if (!ParseMasterItemFields(fields, read, &refused)) {
                return where + runtime::CStr(static_cast<int>(k) + 1) + u"番目の仕上げの「" +
                       refused.sField + u"」の値が正しくないため、マスター情報を保存できません。" +
                       (refused.sReason.empty() ? std::u16string() : u"\n" + refused.sReason);
            }
        }
    }
    return {};
}

std::string MasterFileText(std::int16_t count, const std::vector<MasterRecord>& list) {
    const std::size_t masters =
        std::min(static_cast<std::size_t>(std::max<std::int16_t>(count, 0)), list.size());
    std::u16string text;
    for (std::size_t i = 0; i < masters; ++i) {
        const MasterRecord& master = list[i];
        text += runtime::Trim(FieldText(master.sName)) + u"\r\n";
        const auto items = std::clamp<std::int16_t>(master.nCount, 0,
                                                    static_cast<std::int16_t>(master.Item.size()));
        for (std::int16_t k = 0; k < items; ++k) {
            text += MasterItemLine(master.Item[static_cast<std::size_t>(k)]) + u"\r\n";
        }
    }
    return cp932::FromWide(text);
}

std::u16string MasterItemLine(const MasterItem& item) {
    const std::vector<std::u16string> fields = {
        item.bSelect ? u"True" : u"False",
        FieldText(item.sPartsCode),
        FieldText(item.sFinishCode),
        runtime::CStr(static_cast<int>(item.nColor)),
        runtime::CStr(static_cast<int>(item.nLineType)),
        runtime::CStr(static_cast<int>(item.nLineWidth)),
        FieldText(item.sHatchName),
        FieldText(item.sHatchCoar),
        NumberText(item.dHatchAngle),
        runtime::CStr(static_cast<int>(item.nMarkType)),
        runtime::CStr(static_cast<int>(item.nLayerSet)),
        FieldText(item.sMemo),
        NumberText(item.dHeight),
        NumberText(item.dFactor),
    };
    return u" " + runtime::Join(fields, u"\t");
}

const std::vector<MasterItemColumn>& MasterItemColumns() {
    static const std::vector<MasterItemColumn> columns = {
        {1, &RecordFieldRules::ItemPartsCode()}, {2, &RecordFieldRules::ItemFinishCode()},
        {11, &RecordFieldRules::ItemMemo()},     {12, &RecordFieldRules::ItemHeight()},
        {13, &RecordFieldRules::ItemFactor()}};
    return columns;
}

namespace {

// The names of the item line's fields, for the message of a refused value; the fields that fill
// a record field are named by its rule.
constexpr const char16_t* ItemFieldNames[MasterItemFields] = {
    u"選択",           u"部位コード", u"仕上コード", u"色",         u"線種",
    u"線太さ",         u"ハッチ名称", u"ハッチ密度", u"ハッチ角度", u"マーク種類",
    u"レイヤーセット", u"メモ",       u"高さ",       u"係数"};

} // namespace

bool ParseMasterItemFields(const std::vector<std::u16string>& fields, MasterItem& item,
                           MasterFileProblem* refused) {
    if (fields.size() != MasterItemFields) {
        if (refused != nullptr) {
            refused->Kind = MasterFileProblemKind::WrongFieldCount;
        }
        return false;
    }
    const auto refuse = [&](std::size_t index, std::u16string reason) {
        if (refused != nullptr) {
            refused->Kind = MasterFileProblemKind::BadValue;
            refused->nField = static_cast<std::int32_t>(index + 1);
            refused->sField = ItemFieldNames[index];
            refused->sReason = std::move(reason);
        }
        return false;
    };
    MasterItem read;
    // The fields no record field rule covers: converted as the line writes them.
    if (!ParseBoolean(fields[0], read.bSelect)) {
        return refuse(0, u"True か False を書いて下さい。");
    }
    const std::pair<std::size_t, std::int16_t*> integers[] = {{3, &read.nColor},
                                                              {4, &read.nLineType},
                                                              {5, &read.nLineWidth},
                                                              {9, &read.nMarkType},
                                                              {10, &read.nLayerSet}};
    for (const auto& [index, value] : integers) {
        if (!ParseInt(fields[index], *value)) {
            return refuse(index, u"-32768～32767の整数を書いて下さい。");
        }
    }
    if (!ParseDouble(fields[8], read.dHatchAngle)) {
        return refuse(8, u"数値を書いて下さい。");
    }
    read.sHatchName = fields[6].empty() ? std::u16string(u"なし") : fields[6];
    read.sHatchCoar = fields[7];
    // The fields that fill record fields: read by their one rule, and to the number it reads.
    std::array<double, MasterItemFields> numbers{};
    for (const MasterItemColumn& column : MasterItemColumns()) {
        const std::u16string& text = fields[column.Index];
        const RecordFieldRule& rule = *column.Field;
        if (!rule.Takes(text)) {
            if (refused != nullptr) {
                refuse(column.Index, rule.Refusal(text));
                refused->sField = rule.Label;
            }
            return false;
        }
        if (rule.Number) {
            numbers[column.Index] = FieldNumber::Read(text, *rule.Number).Value;
        }
    }
    read.sPartsCode = fields[1];
    read.sFinishCode = fields[2];
    read.sMemo = fields[11];
    read.dHeight = numbers[12];
    read.dFactor = numbers[13];
    item = std::move(read);
    return true;
}

} // namespace mdlMasterIO
