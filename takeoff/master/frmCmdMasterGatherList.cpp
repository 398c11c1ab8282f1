// The finish table picker: its controls, the part lists and the ticks.
#include "master/frmCmdMasterGatherList.h"
#include "master/CatalogPartCombo.h"

#include "core/CatalogFields.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/SpreadGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Shows the catalogue rows of one chosen part in a grid, lets whole finishes be ticked and keeps
// the ticks while parts are switched. Choosing a part saves the shown check boxes into m_portions,
// refills the grid and restores what was saved for the new part. A click on a check box also
// updates m_ticked, the list GetCheckedRstCode reads. OnLoad must run first, because it sets up
// the columns and fills m_parts. Column 1 holds the tick, 2 the list code, 3 to 6 catalogue
// fields, and 7 and 8 are hidden.
constexpr int Columns = 8;

} // namespace

frmCmdMasterGatherList::frmCmdMasterGatherList(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdMasterGatherList"));
    setWindowTitle(forms::QText(u"仕上表"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 9015, 4305);
    // Has to follow SetTwipsSize, since it freezes whatever size the form has at this moment.
    setFixedSize(size());

    auto* lblPotion = new QLabel(forms::QText(u"部位"), this);
    lblPotion->setObjectName(QStringLiteral("lblPotion"));
    forms::SetTwipsGeometry(*lblPotion, 135, 90, 660, 300);
    cmbPortion = new QComboBox(this);
    cmbPortion->setObjectName(QStringLiteral("cmbPortion"));
    forms::SetTwipsGeometry(*cmbPortion, 855, 90, 2295, 300);
    auto* lblList = new QLabel(forms::QText(u"仕上表"), this);
    lblList->setObjectName(QStringLiteral("Label1"));
    forms::SetTwipsGeometry(*lblList, 135, 510, 700, 255);

    vaSpread = new forms::SpreadGrid(this);
    vaSpread->setObjectName(QStringLiteral("vaSpread"));
    forms::SetTwipsGeometry(*vaSpread, 855, 495, 8055, 3300);

    cmdOK = new QPushButton(forms::QText(u"貼り付け"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    forms::SetTwipsGeometry(*cmdOK, 6210, 3915, 1335, 375);
    cmdCancel = new QPushButton(forms::QText(u"閉じる"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    forms::SetTwipsGeometry(*cmdCancel, 7605, 3915, 1335, 375);
    for (QPushButton* button : {cmdOK, cmdCancel}) {
        button->setAutoDefault(false);
    }
    SetCancelButton(cmdCancel);

    // The signal also fires when code changes the combo, so m_filling keeps a refill of the list
    // from being taken for a choice by the user.
    connect(cmbPortion, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling) {
            cmbPortion_Click(index);
        }
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    vaSpread->ButtonClicked = [this](int col, int row, int down) {
        vaSpread_ButtonClicked(col, row, down);
    };
    vaSpread->Click = [this](int col, int row) { vaSpread_Click(col, row); };
}

void frmCmdMasterGatherList::OnLoad() {
    m_lastListCode.clear();
    vaSpread->SetMaxCols(Columns);
    vaSpread->SetMaxRows(0);
    vaSpread->SetColWidth(0, 0);
    const std::vector<std::u16string> headers = {u"選択", u"ﾘｽﾄｺｰﾄﾞ", u"場所",
                                                 u"材料", u"規格",    u"単位"};
    const std::vector<double> widths = {4.0, 8.0, 5.0, 20.31, 23.0, 4.0};
    // Grid columns count from 1 and the two vectors from 0, hence col - 1; row 0 is the header
    // row.
    for (int col = 1; col <= 6; ++col) {
        vaSpread->SetText(col, 0, headers[static_cast<std::size_t>(col - 1)]);
        vaSpread->SetColWidth(col, widths[static_cast<std::size_t>(col - 1)]);
    }
    vaSpread->SetColHidden(7, true);
    vaSpread->SetColHidden(8, true);
    vaSpread->ClearSelection();
    vaSpread->SetOperationMode(forms::SpreadOperationMode::Normal);

    m_filling = true;
    FillCatalogPartCombo(*cmbPortion, m_parts);
    m_filling = false;
    // With no current part, the first choice saves nothing and clicks in the grid are ignored
    // until then.
    m_part.clear();
    m_ticked.clear();
    m_portions.clear();
    m_groupStarts.clear();
}

void frmCmdMasterGatherList::OnQueryUnload(bool& cancel, int unloadMode) {
    // Drops only the saved check box states; m_ticked stays, so the ticked codes can still be read
    // after the form is hidden.
    m_portions.clear();
    // The close box hides; the caller unloads.
    if (unloadMode == forms::vbFormControlMenu) {
        cancel = true;
        EndShow(ResultCancel);
    }
}

// Unticked codes keep their entry in m_ticked and are skipped here, so a code ticked again returns
// to its old place: tick A, tick B, untick A, tick A gives A, B.
bool frmCmdMasterGatherList::GetCheckedRstCode(std::int16_t& nRstCodeCnt,
                                               std::vector<std::u16string>& cRstCodeAry) const {
    cRstCodeAry.clear();
    for (const auto& [code, ticked] : m_ticked) {
        if (ticked) {
            cRstCodeAry.push_back(code);
        }
    }
    nRstCodeCnt = static_cast<std::int16_t>(cRstCodeAry.size());
    return nRstCodeCnt > 0;
}

void frmCmdMasterGatherList::cmbPortion_Click(int index) {
    // Must come before the grid is emptied and m_part changes, because SavePortionChecks reads the
    // ticks from the rows still on show.
    if (!m_part.empty()) {
        SavePortionChecks(m_part);
    }
    m_groupStarts.clear();
    // An index outside the list, such as -1 for no selection, gives an empty part.
    m_part = index >= 0 && index < static_cast<int>(m_parts.size())
                 ? m_parts[static_cast<std::size_t>(index)]
                 : std::u16string();
    vaSpread->SetMaxRows(0);
    vaSpread->SetReDraw(false);
    std::u16string previous;
    int row = 0;
    catalogfields::ForEachRow([&](std::u16string_view line) {
        if (line.front() != u'B' || catalogfields::FieldText(line, 1) != m_part) {
            return true;
        }
        ++row;
        vaSpread->SetMaxRows(row);
        const std::u16string key = catalogfields::FieldText(line, 1) + catalogfields::FieldText(line, 2);
        // Compares with the row just before only, so the rows of one finish must be adjacent in
        // the catalogue. Keys X, X, Y give group starts 1 and 3.
        if (key != previous) {
            m_groupStarts.push_back(row);
            vaSpread->SetBorder(1, row, 6, row, forms::SpreadBorderTop, true);
            // Only the first row of a group gets a check box and a code; the other methods rely on
            // this to tell group heads from the rows below them.
            vaSpread->SetCellType(
                1, row, forms::SpreadCellType::CheckBox().Aligned(forms::SpreadAlign::Center));
            vaSpread->SetText(1, row, GetPortionCheck(m_part, key) ? u"1" : u"0");
            vaSpread->SetText(2, row, key);
        } else {
            vaSpread->SetText(1, row, u"");
            vaSpread->SetText(2, row, u"");
        }
        for (int col = 3; col <= 6; ++col) {
            vaSpread->SetText(col, row, catalogfields::FieldText(line, static_cast<std::size_t>(col)));
        }
        vaSpread->SetText(7, row, catalogfields::FieldText(line, 2));
        vaSpread->SetText(8, row, catalogfields::FieldText(line, 7));
        previous = key;
        return true;
    });
    // Locks everything but the tick column; with no rows there is no valid range to lock.
    if (row > 0) {
        vaSpread->SetLock(2, 1, Columns, row, true);
    }
    vaSpread->SetReDraw(true);
}

void frmCmdMasterGatherList::vaSpread_ButtonClicked(int col, int row, int buttonDown) {
    if (m_part.empty() || row <= 0) {
        vaSpread->ClearSelection();
        return;
    }
    if (col != 1 || vaSpread->CellKind(1, row) != forms::SpreadCellKind::CheckBox) {
        return;
    }
    const std::u16string code = vaSpread->GetText(2, row);
    if (code.empty()) {
        return;
    }
    // Changes a known code in place rather than appending it again, which keeps the order of the
    // list and prevents duplicates.
    for (auto& [listed, ticked] : m_ticked) {
        if (listed == code) {
            ticked = buttonDown != 0;
            return;
        }
    }
    m_ticked.emplace_back(code, buttonDown != 0);
}

void frmCmdMasterGatherList::vaSpread_Click(int col, int row) {
    (void)col;
    if (m_part.empty() || row <= 0) {
        vaSpread->ClearSelection();
        return;
    }
    // A group runs up to the row before the next start, and the last one to the end of the grid.
    // With starts 1, 4, 6 and 7 rows, a click on row 5 selects rows 4 to 5.
    for (std::size_t k = 0; k < m_groupStarts.size(); ++k) {
        const int first = m_groupStarts[k];
        const int last =
            k + 1 < m_groupStarts.size() ? m_groupStarts[k + 1] - 1 : vaSpread->MaxRows();
        if (row < first || row > last) {
            continue;
        }
        vaSpread->ClearSelection();
        for (int r = first; r <= last; ++r) {
            vaSpread->SetRowSelected(r, true);
        }
        // Read from the first row, as column 2 is blank in the rest of the group.
        m_lastListCode = vaSpread->GetText(2, first);
        return;
    }
}

void frmCmdMasterGatherList::cmdOK_Click() {
    std::int16_t count = 0;
    std::vector<std::u16string> codes;
    // Counts the ticks of every part, not just the one on show; with none the message appears and
    // the form stays open.
    if (!GetCheckedRstCode(count, codes)) {
        forms::MsgBox(u"仕上げを選択して下さい。", forms::vbOKOnly, u"エラー");
        return;
    }
    EndShow(ResultOK);
}

void frmCmdMasterGatherList::cmdCancel_Click() {
    EndShow(ResultCancel);
}

// Keeps one entry per part: a part seen before has its ticks updated by code, a new one is
// appended with all its group heads.
void frmCmdMasterGatherList::SavePortionChecks(const std::u16string& part) {
    PortionState* state = nullptr;
    for (PortionState& saved : m_portions) {
        if (saved.part == part) {
            state = &saved;
        }
    }
    const int rows = vaSpread->MaxRows();
    if (state != nullptr) {
        for (int row = 1; row <= rows; ++row) {
            if (vaSpread->CellKind(1, row) != forms::SpreadCellKind::CheckBox) {
                continue;
            }
            const std::u16string code = vaSpread->GetText(2, row);
            for (std::size_t i = 0; i < state->codes.size(); ++i) {
                if (state->codes[i] == code) {
                    state->ticks[i] = vaSpread->IsChecked(1, row);
                }
            }
        }
        return;
    }
    PortionState added;
    added.part = part;
    for (int row = 1; row <= rows; ++row) {
        if (vaSpread->CellKind(1, row) == forms::SpreadCellKind::CheckBox) {
            added.codes.push_back(vaSpread->GetText(2, row));
            added.ticks.push_back(vaSpread->IsChecked(1, row));
        }
    }
    m_portions.push_back(std::move(added));
}

// A part or code not saved yet counts as unticked, so a part opens with empty boxes the first time
// it is chosen.
bool frmCmdMasterGatherList::GetPortionCheck(const std::u16string& part,
                                             const std::u16string& code) const {
    for (const PortionState& saved : m_portions) {
        if (saved.part != part) {
            continue;
        }
        for (std::size_t i = 0; i < saved.codes.size(); ++i) {
            if (saved.codes[i] == code) {
                return saved.ticks[i];
            }
        }
        return false;
    }
    return false;
}
