// The member master file as bytes: the lines of code page 932 text read into masters (with the
// lines that could not be taken) and the masters written back as lines. No file access here.
#include "core/mdlMasterIO.h"

#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

#include <algorithm>
#include <cmath>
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
    // Names all different have one order, which any sort finds: the exchange walk, quadratic,
    // is kept for the order it gives masters of one name. A long file then costs no more than
    // its sort on every read.
    std::vector<std::size_t> order(list.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [&list](std::size_t a, std::size_t b) { return list[a].sName < list[b].sName; });
    bool distinct = true;
    for (std::size_t i = 0; i + 1 < order.size() && distinct; ++i) {
        distinct = list[order[i]].sName != list[order[i + 1]].sName;
    }
    if (distinct) {
        std::vector<MasterRecord> sorted;
        sorted.reserve(list.size());
        for (const std::size_t i : order) {
            sorted.push_back(std::move(list[i]));
        }
        list = std::move(sorted);
        return;
    }
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            if (list[i].sName > list[j].sName) {
                std::swap(list[i], list[j]);
            }
        }
    }
}

} // namespace

std::int16_t ParseMasterText(std::string_view bytes, std::vector<MasterRecord>& list,
                             std::vector<MasterFileProblem>* problems) {
    list.clear();
    const auto report = [&](std::int32_t line, MasterFileProblemKind kind) {
        if (problems != nullptr) {
            problems->push_back({line, kind});
        }
    };
    bool inMaster = false;   // a master line has been read
    bool skipMaster = false; // the current master was left out
    std::int32_t lineNo = 0;
    for (const std::u16string& line : cp932::ToWideLines(bytes)) {
        ++lineNo;
        if (line.empty() || line.front() != u' ') {
            inMaster = true;
            skipMaster =
                list.size() >= static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max());
            if (skipMaster) {
                report(lineNo, MasterFileProblemKind::TooManyMasters);
                continue;
            }
            MasterRecord& master = list.emplace_back();
            master.sName = runtime::Trim(line);
            continue;
        }
        if (!inMaster) {
            report(lineNo, MasterFileProblemKind::ItemBeforeMaster);
            continue;
        }
        if (skipMaster) {
            continue;
        }
        const std::vector<std::u16string> fields = runtime::Split(runtime::Trim(line), u"\t");
        if (fields.size() != MasterItemFields) {
            report(lineNo, MasterFileProblemKind::WrongFieldCount);
            continue;
        }
        MasterRecord& master = list.back();
        if (master.nCount >= MasterRecord::MasterItemSlots) {
            report(lineNo, MasterFileProblemKind::TooManyItems);
            continue;
        }
        MasterItem item;
        if (!ParseMasterItemFields(fields, item)) {
            report(lineNo, MasterFileProblemKind::BadValue);
            continue;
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
    if (problems.front().Kind == MasterFileProblemKind::Unreadable) {
        return u"マスター情報を保存している[" + std::u16string(MasterFileName) +
               u"]を読み込めませんでした。";
    }
    // A message box has room for a few lines; the rest are counted.
    constexpr std::size_t ListedLines = 10;
    std::u16string lines;
    for (std::size_t i = 0; i < problems.size() && i < ListedLines; ++i) {
        if (!lines.empty()) {
            lines += u"、";
        }
        lines += runtime::CStr(static_cast<int>(problems[i].nLine)) + u"行目";
    }
    if (problems.size() > ListedLines) {
        lines += u" ほか" + runtime::CStr(static_cast<int>(problems.size() - ListedLines)) + u"行";
    }
    return u"マスター情報[" + std::u16string(MasterFileName) +
           u"]の次の行を読み込めませんでした。\n" + lines +
           u"\nこれらの行は、マスターを保存すると失われます。";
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

bool ParseMasterItemFields(const std::vector<std::u16string>& fields, MasterItem& item) {
    if (fields.size() != MasterItemFields) {
        return false;
    }
    MasterItem read;
    const bool ok = ParseBoolean(fields[0], read.bSelect) && ParseInt(fields[3], read.nColor) &&
                    ParseInt(fields[4], read.nLineType) && ParseInt(fields[5], read.nLineWidth) &&
                    ParseDouble(fields[8], read.dHatchAngle) &&
                    ParseInt(fields[9], read.nMarkType) && ParseInt(fields[10], read.nLayerSet) &&
                    ParseDouble(fields[12], read.dHeight) && ParseDouble(fields[13], read.dFactor);
    if (!ok) {
        return false;
    }
    read.sPartsCode = fields[1];
    read.sFinishCode = fields[2];
    read.sHatchName = fields[6].empty() ? std::u16string(u"なし") : fields[6];
    read.sHatchCoar = fields[7];
    read.sMemo = fields[11];
    item = std::move(read);
    return true;
}

} // namespace mdlMasterIO
