// The fitting chooser and the fitting data dialog: the catalogue's "F" rows in the grid, the
// chosen row's values as results, the count box.
#include "fittings/frmCmdAddFits.h"

#include "document/mdlCommonSettings.h"
#include "document/RecordFieldRules.h"
#include "framework/FieldRules.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/forms/qt/UpDown.h"
#include "platform/runtime/Runtime.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Offers the catalogue's fittings in a grid and hands the chosen row back through public members.
// OnLoad rebuilds the grid, and cmdOK_Click checks the count, the mark and the four sizes in that
// order. It writes the results only after the last check has passed, so a refused OK leaves the
// dialog open and the earlier results unchanged. Cancel and the close box both end with an empty
// gcMark, which is what a caller tests first. The data dialog runs on the same code, and its
// SetFitData needs the rows in place before it is called.
constexpr int Columns = 7;
// The highest field OnLoad reads is f[9], so a row needs ten fields.
constexpr int FieldsNeeded = 10;
constexpr char16_t NoFitting[] = u"設置する建具が正しく選択されていません。";

} // namespace

frmCmdAddFits::frmCmdAddFits(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdAddFits"));
    setWindowTitle(forms::QText(u"建具選択"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 7485, 6240);
    setFixedSize(size());

    Label1 = new QLabel(forms::QText(u"現在選択されている建具記号"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    forms::SetTwipsGeometry(*Label1, 120, 180, 2700, 255);
    txtFit = new QLineEdit(this);
    txtFit->setObjectName(QStringLiteral("txtFit"));
    txtFit->setReadOnly(true);
    forms::SetTwipsGeometry(*txtFit, 2880, 120, 2055, 330);

    vaSpread = new forms::SpreadGrid(this);
    vaSpread->setObjectName(QStringLiteral("vaSpread"));
    vaSpread->setFont(QFont(forms::QText(u"ＭＳ Ｐゴシック"), 9));
    forms::SetTwipsGeometry(*vaSpread, 120, 600, 7245, 4455);
    vaSpread->SetMaxCols(Columns);
    vaSpread->SetMaxRows(0);
    vaSpread->SetOperationMode(forms::SpreadOperationMode::SingleSelect);
    // The order is a contract with OnLoad, which fills these columns, and with cmdOK_Click, which
    // reads the mark from column 2, the sizes from 3 to 6 and the last flag from 7.
    const char16_t* headings[Columns] = {u"内外",  u"建具記号", u"W",       u"H",
                                         u"増減C", u"増減D",    u"巾木影響"};
    const double widths[Columns] = {5, 10, 7, 7, 7, 7, 8};
    for (int c = 1; c <= Columns; ++c) {
        // Row 0 is the heading row; grid columns count from 1 and the arrays from 0, hence c - 1.
        vaSpread->SetText(c, 0, headings[c - 1]);
        vaSpread->SetColWidth(c, widths[c - 1]);
        vaSpread->SetColLock(c, true);
    }

    lblFitsNum = new QLabel(forms::QText(u"建具の個数"), this);
    lblFitsNum->setObjectName(QStringLiteral("lblFitsNum"));
    forms::SetTwipsGeometry(*lblFitsNum, 1800, 5280, 1035, 255);
    txtFitsNum = new QLineEdit(QStringLiteral("1"), this);
    txtFitsNum->setObjectName(QStringLiteral("txtFitsNum"));
    txtFitsNum->setAlignment(Qt::AlignRight);
    forms::SetTwipsGeometry(*txtFitsNum, 2880, 5220, 735, 330);
    udRoom = new forms::UpDown(this);
    udRoom->setObjectName(QStringLiteral("udRoom"));
    udRoom->SetBuddy(txtFitsNum);
    // The upper end is the largest value gnFitCount, a 16-bit integer, can hold.
    udRoom->SetRange(0, 32767);
    forms::SetTwipsGeometry(*udRoom, 3615, 5220, 255, 330);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    forms::SetTwipsGeometry(*cmdOK, 4560, 5160, 1275, 435);
    cmdCancel = new QPushButton(forms::QText(u"ｷｬﾝｾﾙ"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    forms::SetTwipsGeometry(*cmdCancel, 5940, 5160, 1275, 435);
    SetCancelButton(cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // The count of a fitting, as its spin button steps it.
    (new FieldRules(this))->Record(QStringLiteral("txtFitsNum"), RecordFieldRules::FittingCount());

    // Both optional parts start hidden. The derived dialog turns them on in its own constructor,
    // which runs after this one.
    ShowCurrentMark(false);
    ShowCountControls(false);
}

// Visibility also decides the result: with the box hidden, cmdOK_Click does not read it and
// returns a count of 1.
void frmCmdAddFits::ShowCountControls(bool visible) {
    lblFitsNum->setVisible(visible);
    txtFitsNum->setVisible(visible);
    udRoom->setVisible(visible);
}

void frmCmdAddFits::ShowCurrentMark(bool visible) {
    Label1->setVisible(visible);
    txtFit->setVisible(visible);
}

// Only the mark, gdW and gdH are reset here. The other results keep their values until the next
// accepted OK, so they mean something only when gcMark is not empty.
void frmCmdAddFits::OnLoad() {
    forms::SetMousePointer(forms::vbDefault);
    vaSpread->SetMaxRows(0);
    int row = 0;
    for (const std::u16string& line : mdlCommon::g_sCatalogRows) {
        if (!line.starts_with(u"F")) {
            continue;
        }
        const std::vector<std::u16string> f = runtime::Split(line, u"\t");
        if (f.size() < static_cast<std::size_t>(FieldsNeeded)) {
            // A short row ends the list: what follows it cannot be trusted to line up.
            break;
        }
        // Counted after the checks, so skipped lines leave no gaps in the grid; the row is added
        // before its cells are written.
        ++row;
        vaSpread->SetMaxRows(row);
        // Only "0" shows as 内部; every other value, an empty one included, shows as 外部.
        vaSpread->SetText(1, row, f[5] == u"0" ? u"内部" : u"外部");
        vaSpread->SetText(2, row, f[1]);
        vaSpread->SetText(3, row, f[3]);
        vaSpread->SetText(4, row, f[4]);
        vaSpread->SetText(5, row, f[8]);
        vaSpread->SetText(6, row, f[9]);
        // cmdOK_Click compares this cell with the same text to set gnHaba, so the two literals
        // must change together.
        vaSpread->SetText(7, row, f[6] == u"1" ? u"あり" : u"");
    }
    if (row > 0) {
        vaSpread->SetActiveCell(1, 1);
    }
    gcMark.clear();
    gdW = 0.0;
    gdH = 0.0;
}

// The close box counts as Cancel: the unload itself is refused and the showing is ended instead,
// so the caller can still read the empty gcMark and unload the form. Other unload modes pass
// through.
void frmCmdAddFits::OnQueryUnload(bool& cancel, int unloadMode) {
    if (unloadMode == forms::vbFormControlMenu) {
        cancel = true;
        cmdCancel_Click();
    }
}

// Looks up whatever gcMark holds at the time of the call, so the mark has to be set first.
std::u16string frmCmdAddFits::GetShapeCode() const {
    for (const std::u16string& line : mdlCommon::g_sCatalogRows) {
        // A coarse filter that ignores case and field borders; the exact comparison below decides.
        // For the mark "AD1", a line with "AD10" passes here and fails there.
        if (runtime::InStr(line, gcMark, runtime::Compare::Text) == 0) {
            continue;
        }
        const std::vector<std::u16string> f = runtime::Split(line, u"\t");
        // The size is tested first because f[7] is read in the body.
        if (f.size() > 7 && runtime::Trim(f[0]) == u"F" && runtime::Trim(f[1]) == gcMark) {
            return runtime::Trim(f[7]);
        }
    }
    return {};
}

void frmCmdAddFits::cmdOK_Click() {
    std::int16_t count = 1;
    // Qt also reports a child as not visible while its dialog is not shown, so the box is read
    // only during a showing.
    if (txtFitsNum->isVisible()) {
        const FieldNumber::Reading n = FieldRules::Of(*this)->ReadNumber(
            QStringLiteral("txtFitsNum"), txtFitsNum->text().toStdU16String());
        if (!n.Ok()) {
            forms::MsgBox(n.Message, forms::vbOKOnly, u"check");
            return;
        }
        count = n.Integer();
    }
    const int row = vaSpread->ActiveRow();
    // An active row outside the filled rows, as in an empty grid, becomes an empty mark and is
    // refused just below.
    const std::u16string mark =
        row >= 1 && row <= vaSpread->MaxRows() ? runtime::Trim(vaSpread->GetText(2, row)) : u"";
    if (mark.empty()) {
        forms::MsgBox(NoFitting, forms::vbOKOnly, u"check");
        return;
    }
    // A mark longer than the record's field could not be found again in the formulas.
    if (runtime::AnsiByteLength(mark) > 19) {
        forms::MsgBox(u"建具記号が長すぎます。19バイト以内の記号を選択して下さい。",
                      forms::vbOKOnly, u"check");
        return;
    }
    double sizes[4] = {};
    // Columns 3 to 6 land in sizes[0] to sizes[3]: W, H, then the two adjustment sizes. Only the
    // last two may be left empty.
    for (int c = 3; c <= 6; ++c) {
        // Kept in a named variable because the view taken from it next must not outlive the text.
        const std::u16string cell = runtime::Trim(vaSpread->GetText(c, row));
        // An empty adjustment size is 0.
        const std::u16string_view text = c >= 5 && cell.empty() ? std::u16string_view(u"0") : cell;
        const FieldNumber::Reading v = FieldNumber::Read(
            text, FieldNumber::Rule::Decimal().WhenNoNumber(
                      u"建具の寸法が数値ではありません。マスタを確認して下さい。"));
        if (!v.Ok()) {
            forms::MsgBox(v.Message, forms::vbOKOnly, u"check");
            return;
        }
        sizes[c - 3] = v.Value;
    }
    gcMark = mark;
    gdW = sizes[0];
    gdH = sizes[1];
    gdC = sizes[2];
    gdD = sizes[3];
    gnHaba = vaSpread->GetText(7, row) == u"あり" ? 1 : 0;
    // Must follow the assignment of gcMark, which the lookup searches for.
    gcType = GetShapeCode();
    gnFitCount = count;
    EndShow(ResultOK);
}

// Only the mark is cleared; the sizes are left as they were.
void frmCmdAddFits::cmdCancel_Click() {
    gcMark.clear();
    EndShow(ResultCancel);
}

frmCmdAddFitsData::frmCmdAddFitsData(QWidget* parent) : frmCmdAddFits(parent) {
    setObjectName(QStringLiteral("frmCmdAddFitsData"));
    setWindowTitle(forms::QText(u"建具情報変更"));
    ShowCurrentMark(true);
    ShowCountControls(true);
}

// Call it after the form is loaded: the search runs over the rows OnLoad filled, and OnLoad itself
// puts the active cell on row 1. The first row with the mark wins; if none has it, the active row
// stays where it was.
void frmCmdAddFitsData::SetFitData(const std::u16string& mark, std::int16_t count) {
    txtFit->setText(QString::fromStdU16String(mark));
    txtFitsNum->setText(QString::fromStdU16String(runtime::CStr(static_cast<int>(count))));
    // The grid opens on the picked fitting's row: OK with only the count changed keeps the
    // fitting.
    for (int row = 1; row <= vaSpread->MaxRows(); ++row) {
        // Only the cell is trimmed, so the mark has to arrive without outer blanks to be found.
        if (runtime::Trim(vaSpread->GetText(2, row)) == mark) {
            vaSpread->SetActiveCell(1, row);
            break;
        }
    }
}
