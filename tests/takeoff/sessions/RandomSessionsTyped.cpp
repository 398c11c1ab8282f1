#include "RandomSessionsTyped.h"

#include "harness/FieldValues.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QString>

namespace sessiontest {

const char* TypedDialogName(int a) {
    static const char* const names[] = {"基本情報",       "内部部屋定義", "部屋データ修正",
                                        "環境設定",       "注記編集",     "コメント配置",
                                        "コメント編集",   "マスタ詳細",   "外部出力の縮尺"};
    return names[a % TypedDialogCount];
}

Action DrawTypedValue(std::mt19937_64& rng) {
    const std::vector<std::u16string>& bad = takeofftest::BadFieldValues();
    const std::vector<std::u16string>& good = takeofftest::GoodFieldValues();
    Action a;
    a.What = Kind::TypedValue;
    a.A = std::uniform_int_distribution<int>(0, TypedDialogCount - 1)(rng);
    a.B = std::uniform_int_distribution<int>(0, 29)(rng);
    a.Room = std::uniform_int_distribution<int>(0, 11)(rng);
    // Two bad values to each good one: a user's slips are what the dialogs must stand.
    const std::size_t n = bad.size() + good.size() / 2 + 1;
    const std::size_t pick = std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    a.Text = pick < bad.size()
                 ? bad[pick]
                 : good[std::uniform_int_distribution<std::size_t>(0, good.size() - 1)(rng)];
    // One value in four from the record field table: the values a record field's one rule
    // takes or refuses (a room number of 10000, a count of 1.5, a font the drawing cannot
    // keep), typed wherever the field drawn is.
    if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
        const auto& table = takeofftest::RecordFieldTable();
        const auto& field = table[std::uniform_int_distribution<std::size_t>(0, table.size() - 1)(rng)];
        const bool refused = std::uniform_int_distribution<int>(0, 2)(rng) != 0;
        const auto& values = refused ? field.Bad : field.Good;
        const std::u16string& value =
            values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(rng)];
        // An empty box has meanings of its own in some dialogs (a count of 0): not typed.
        if (!value.empty()) {
            a.Text = value;
        }
    }
    return a;
}

namespace {
std::string Escaped(const std::u16string& value, std::size_t longest) {
    std::string out;
    std::u16string head = value.substr(0, longest);
    // Not into the middle of a surrogate pair.
    if (!head.empty() && QChar::isHighSurrogate(head.back())) {
        head.pop_back();
    }
    for (std::size_t i = 0; i < head.size(); ++i) {
        const char16_t c = head[i];
        if (c == u'\t') {
            out += "\\t";
        } else if (c == u'\r') {
            out += "\\r";
        } else if (c == u'\n') {
            out += "\\n";
        } else if (c == u'"' || c == u'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < head.size()) {
            out += QString::fromStdU16String(head.substr(i, 2)).toStdString();
            ++i;
        } else {
            out += QString(QChar(c)).toStdString();
        }
    }
    return out;
}
} // namespace

std::string ShownValue(const std::u16string& value) {
    std::string text = Escaped(value, 16);
    if (value.size() > 16) {
        text += "... (" + std::to_string(value.size()) + " characters)";
    }
    return text;
}

std::string EscapedValue(const std::u16string& value) {
    // Whole: a scenario replays the same value.
    return Escaped(value, value.size());
}

bool WriteScanPicture(const Plan& plan, const std::filesystem::path& file,
                      double (*slotX)(int), double (*slotY)(int)) {
    using P = ScanPicture;
    QImage picture(P::Width, P::Height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter p(&picture);
        p.setPen(QPen(Qt::black, 2));
        auto at = [](double x, double y) { return QPointF(P::PixelX(x), P::PixelY(y)); };
        p.drawLine(at(P::LineX1, P::LineY), at(P::LineX2, P::LineY));
        for (const PlanRoom& r : plan.Rooms) {
            const double x = slotX(r.Slot), y = slotY(r.Slot), w = r.Width, h = r.Height;
            QPolygonF outline;
            if (r.Kind == PlanRoom::LShape) {
                outline << at(x, y) << at(x + w, y) << at(x + w, y + h / 2)
                        << at(x + w / 2, y + h / 2) << at(x + w / 2, y + h) << at(x, y + h);
            } else {
                outline << at(x, y) << at(x + w, y) << at(x + w, y + h) << at(x, y + h);
            }
            p.drawPolygon(outline);
        }
    }
    return picture.convertToFormat(QImage::Format_Mono)
        .save(QString::fromStdString(file.string()), "BMP");
}

} // namespace sessiontest
