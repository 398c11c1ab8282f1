// The finish change and finish add dialog.
// - Finish change ("仕上変更"): one finish of the master catalogue is picked for a room; OK
//   hands back its list code (the part code and finish code joined; for a miscellaneous area
//   the finish code alone). The layout follows the room's area kind.
// - Finish add ("仕上追加"): finishes are ticked part by part and "ｺﾋﾟｰ" puts them on the
//   master clipboard, one master name per part.
// pb_nMode after the show: 0 "戻る", 1 OK or a copy, 2 ｷｬﾝｾﾙ and the close box.
#pragma once

#include "master/mdlMasterIOClip.h"

#include "platform/forms/qt/Form.h"

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace forms {
class SpreadGrid;
}

class frmCmdGather_2 : public forms::Form {
public:
    explicit frmCmdGather_2(QWidget* parent = nullptr);

    // Fills the room's header from the element's room record and sets the mode up.
    void SetGatherData(std::int32_t lngElmNo, bool bClipBoardCopy);
    // The chosen list code split as the caller stores it (SplitListCode).
    void GetRstCodes(std::u16string& partCode, std::u16string& finishCode) const;
    // The part and finish code a list code stands for: those of the catalogue row whose codes
    // joined give it (a miscellaneous finish: no part code), else its first three and last
    // three characters (a code of another length: no part code and its last three). The list
    // the code was picked from does not matter: a part's finish keeps its part code wherever
    // it was chosen.
    static void SplitListCode(const std::u16string& listCode, std::u16string& partCode,
                              std::u16string& finishCode);

    std::int16_t pb_nMode = 2;
    std::u16string pb_sRstCode;

    void cmbPortion_Click(int index);
    void vaSpread_Click(int col, int row);
    void vaSpread_ButtonClicked(int col, int row, int buttonDown);
    void cmdBack_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdClipBoardCopy_Click();

    // The finish add mode's part records, one per part of the combo.
    const std::vector<PartMasterRecord>& PartRecords() const { return m_records; }

    QGroupBox* fraRoom = nullptr;
    QLabel* lblStair = nullptr;
    QLineEdit* txtStair = nullptr;
    QLabel* lblNo = nullptr;
    QLineEdit* txtRoomNo = nullptr;
    QLabel* lblName = nullptr;
    QLineEdit* txtRoomName = nullptr;
    QGroupBox* fraFinish = nullptr;
    QLabel* lblPortion = nullptr;
    QComboBox* cmbPortion = nullptr;
    forms::SpreadGrid* vaSpread = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QWidget* frmClipBoardCopy = nullptr;
    QPushButton* cmdClipBoardCopy = nullptr;
    QPushButton* cmdClipBoardCancel = nullptr;

protected:
    void OnLoad() override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;

private:
    void InitChangeGrid();
    void InitCopyGrid();
    void SetChangeList(bool miscellaneous);
    void SetCopyList();

    std::vector<std::u16string> m_parts;
    std::vector<int> m_groupStarts;
    bool m_copy = false;
    bool m_filling = false;
    std::vector<PartMasterRecord> m_records;
};
