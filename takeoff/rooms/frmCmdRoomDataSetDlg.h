// The room data dialogs of the three room-definition commands: "内部部屋定義" for an inside room
// (frmCmdRoomDataSetDlg, with storey, ceiling and skirting heights), "外部領域定義" for an
// outside area (frmCmdRoomDataOut) and "雑領域定義" for a miscellaneous area
// (frmCmdRoomDataCoarse). One form class serves all three; the area kind chooses the caption,
// the name label, the fields and how the checks report.
//
// The command loads the dialog, gives it the measured values (setData), shows it modally and
// reads the result after the dialog has hidden itself: 0 cancel (also the close box and Esc,
// whatever an earlier refused button set), 1 OK, 2 takeoff, 3 plus/minus, 5 value edit. An
// accepted button stores the typed values in CurrentRoomValues; the dialog is shown again for
// the same room with what was typed, and after "値の修正" it neither takes a new record number
// nor refuses the room's own number as a duplicate (another room's number still is).
#pragma once

#include "platform/forms/qt/Form.h"

#include <set>
#include <cstdint>
#include <string>

class FieldRules;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class RoomDataDialog : public forms::Form {
public:
    // Area kinds: 0 inside room, 1 miscellaneous area, 2 outside area.
    explicit RoomDataDialog(std::int16_t areaKind, QWidget* parent = nullptr);

    static constexpr int ResultTakeoff = 2;
    static constexpr int ResultPlusMinus = 3;
    static constexpr int ResultValueEdit = 5;

    std::int16_t AreaKind() const { return m_kind; }

    // The measured values: area (m²) and perimeter (m) formatted with the area and perimeter
    // decimals (unrounded in the general number form for a decimals setting without a
    // pattern), and their formulas. An outside or miscellaneous area given no area formula
    // shows the area's own text as its formula.
    void setData(double dFloorArea, const std::u16string& sFloorAreaText, double dFloorLength,
                 const std::u16string& sFloorlentext);

    // The result of the latest showing.
    std::int16_t pb_bOk() const { return static_cast<std::int16_t>(Result()); }
    // 0 when no area change is chosen; 1 add; 2 subtract (also when neither option is chosen).
    std::int16_t pb_nAreaPlusMinus = 0;
    // True once "値の修正" was accepted for this room (see the header comment).
    bool pb_bSkipRoomNumCheck = false;

    // Runs the checks as the buttons do (messages and focus included); true when accepted.
    bool CheckInput();
    // Why the finish category `list` shows is refused, or empty: it is read by its declared
    // rule and must name a category of the list (a name the catalogue does not hold would be
    // kept as none). The room data edit dialog reads its own list the same way.
    static std::u16string CategoryRefusal(const FieldRules& rules, const QComboBox& list);

    void cmdOK_Click() { Accept(ResultOK); }
    void cmdFinishDef_Click() { Accept(ResultTakeoff); }
    void cmdPlusMinus_Click() { Accept(ResultPlusMinus); }
    void cmdEdit_Click();
    void cmdCancel_Click();
    void chkPlusMinus_Click();

    QComboBox* cmbKubun = nullptr;
    QComboBox* cmbStair = nullptr; // inside rooms only
    QLineEdit* txtRoomNo = nullptr;
    QComboBox* txtRoomName = nullptr;
    QLineEdit* txtPart = nullptr;
    QLineEdit* txtPlaceName = nullptr;
    QLineEdit* txtCeilingHeight = nullptr; // inside rooms only
    QLineEdit* txtWoodHeight = nullptr;    // inside rooms only
    QLineEdit* txtFloorArea = nullptr;
    QLineEdit* txtCulFloor = nullptr;
    QLineEdit* txtAllLength = nullptr;
    QLineEdit* txtCulLength = nullptr;
    QCheckBox* chkPlusMinus = nullptr;
    QGroupBox* frPlusMinus = nullptr;
    QRadioButton* optPlus = nullptr;
    QRadioButton* optMinus = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdPlusMinus = nullptr;
    QPushButton* cmdFinishDef = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void setVisible(bool visible) override;

protected:
    // A window manager may place or frame the dialog after it showed: the input-method window
    // keeps clear of where it ends up.
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    void OnLoad() override;

private:
    FieldRules* m_rules = nullptr;

    void Accept(int result);
    // The value and formula to store of one measured pair (mode 0 area, 1 perimeter): the
    // stored value is always its formula's value, rounded once. A value typed over the one
    // shown, its formula left as shown, becomes the formula itself; a formula the user
    // changed gives the value. The boxes then show what is stored.
    void TakeMeasured(QLineEdit* valueBox, QLineEdit* formulaBox, const std::u16string& shownValue,
                      const std::u16string& shownFormula, std::int16_t mode, double& value,
                      std::u16string& formula);
    // Stores the typed values; the value edit leaves storey and heights alone.
    void StoreValues(bool withStoreyAndHeights);
    // A room-name text of another room carries the room number.
    bool RoomNumberTaken(std::int16_t roomNo) const;
    // The numbers other rooms have.
    std::set<std::int16_t> TakenRoomNumbers() const;
    // The number the dialog opens with: free, and one the number field takes.
    std::int16_t ProposedRoomNumber() const;
    std::int16_t m_kind = 0;
    // The measured boxes as they stood when the dialog was last shown.
    std::u16string m_shownArea;
    std::u16string m_shownAreaFormula;
    std::u16string m_shownLength;
    std::u16string m_shownLengthFormula;
};

class frmCmdRoomDataSetDlg : public RoomDataDialog {
public:
    explicit frmCmdRoomDataSetDlg(QWidget* parent = nullptr) : RoomDataDialog(0, parent) {}
};

class frmCmdRoomDataCoarse : public RoomDataDialog {
public:
    explicit frmCmdRoomDataCoarse(QWidget* parent = nullptr) : RoomDataDialog(1, parent) {}
};

class frmCmdRoomDataOut : public RoomDataDialog {
public:
    explicit frmCmdRoomDataOut(QWidget* parent = nullptr) : RoomDataDialog(2, parent) {}
};
