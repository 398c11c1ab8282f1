// The dialogs of the room data edit: "部屋情報編集" (frmCmdRoomDataEdit), in which the user
// corrects the data of an existing room, and behind its button "領域線の変更" the room's
// display attributes, "部屋表示設定" (frmCmdRoomDataEditAttr).
//
// The room data dialog starts from CurrentRoomValues and the caller's setData; its OK checks
// the entries, writes them back into CurrentRoomValues and its own results (pb_bOk,
// pv_nRoomType, getHeightData, GetRoomAttr) and hides; the caller writes the drawing. In the
// after-copy mode (a pasted room) only the identifying rows show, with a reminder to check the
// count, and the heights are not checked.
#pragma once

#include "platform/forms/qt/Form.h"

#include <cstdint>
#include <string>

class ColorImageCombo;
class FieldRules;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class frmCADView;

// The five display attributes of a room: outline colour, line type and width, name text
// height and font.
struct RoomDisplayAttributes {
    std::int16_t Color = 0;
    std::int16_t LineType = 0;
    std::int16_t LineWidth = 0;
    std::int16_t TextHeight = 0;
    std::u16string Font;
    friend bool operator==(const RoomDisplayAttributes&, const RoomDisplayAttributes&) = default;
};

class frmCmdRoomDataEditAttr : public forms::Form {
public:
    explicit frmCmdRoomDataEditAttr(QWidget* parent = nullptr);

    bool SetValue(const RoomDisplayAttributes& values);
    // The entries over the kept values: no colour or line type selected keeps the value given
    // to SetValue; the width, size and font are those OK took.
    bool GetValue(RoomDisplayAttributes& values);

    ColorImageCombo* imcmbColor = nullptr;
    QComboBox* cmbLineType = nullptr;
    QLineEdit* txtLinewidth = nullptr;
    QLineEdit* txtTextSize = nullptr;
    QComboBox* cmbRoomNameTextFont = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void OnLoad() override;

private:
    // OK: a width, size or font its setting's rule refuses is refused with its message (a text
    // of no height can never be seen or picked again, a font the drawing cannot keep would be
    // saved as another); the dialog stays open.
    void cmdOK_Click();

    FieldRules* m_rules = nullptr;
    RoomDisplayAttributes m_values;
};

class frmCmdRoomDataEdit : public forms::Form {
public:
    explicit frmCmdRoomDataEdit(QWidget* parent = nullptr);

    // frm: the view whose outline the duplicate test reads. The shown floor area and perimeter
    // formula come from CurrentRoomValues; dFloorArea and sFloorlentext are not shown.
    // nRoomType 1 or 2 shows "雑領域" or "外部" and empties and disables the height boxes.
    void setData(frmCADView* frm, double dFloorArea, const std::u16string& sFloorAreaText,
                 double dFloorLength, const std::u16string& sFloorlentext, bool bGather,
                 std::int16_t nRoomType, double dCeil, bool bAfterCopyRoom);
    // The ceiling height OK took: 0 unless OK ended with an inside room without takeoff.
    double getHeightData() const { return m_dCeil; }
    void SetRoomAttr(const RoomDisplayAttributes& attributes) { m_attributes = attributes; }
    RoomDisplayAttributes GetRoomAttr() const { return m_attributes; }

    bool pb_bOk() const { return IsOK(); }
    bool pv_bGather = false;
    std::int16_t pv_nRoomType = 0;

    // The checks of OK, each failure in its own box; true when every one passed.
    bool CheckInput();
    // False when the number is not numeric or another room's outline carries it.
    bool IsRoomNoFree();

    void cmdOK_Click();
    void cmdCancel_Click() { EndShow(ResultCancel); }
    void cmdAttr_Click();

    QComboBox* cmbKubun = nullptr;
    QComboBox* cmbStair = nullptr;
    QLineEdit* txtRoomNo = nullptr;
    QComboBox* txtRoomName = nullptr;
    QLineEdit* txtPart = nullptr;
    QLabel* lblPartAtrerCopyRoom = nullptr;
    QLineEdit* txtPlaceName = nullptr;
    QLineEdit* txtCeilingHeight = nullptr;
    QLineEdit* txtWoodHeight = nullptr;
    QLineEdit* txtFloorArea = nullptr;
    QLineEdit* txtCulFloor = nullptr;
    QLineEdit* txtAllLength = nullptr;
    QLineEdit* txtCulLength = nullptr;
    QPushButton* cmdAttr = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QFrame* frmAtrerCopyRoom = nullptr;
    QPushButton* cmdOKAfterCopyRoom = nullptr;

protected:
    void OnLoad() override;

private:
    frmCADView* m_view = nullptr;
    FieldRules* m_rules = nullptr;
    double m_dCeil = 0.0;
    bool m_afterCopy = false;
    RoomDisplayAttributes m_attributes;
};
