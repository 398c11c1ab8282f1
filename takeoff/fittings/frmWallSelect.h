// The candidate dialog "候補選択": one click hit the walls of several rooms; the user steps
// through the rooms by name and confirms one. The caller fills WallCandidateRooms and
// WallCandidateCount after loading, shows it modally, and reads the chosen position from
// WallCandidateCount after OK; ｷｬﾝｾﾙ, Esc and the close box name none.
#pragma once

#include "platform/forms/qt/Form.h"

#include <cstdint>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;

class frmWallSelect : public forms::Form {
public:
    explicit frmWallSelect(QWidget* parent = nullptr);

    // The room name of the first element on layer "Room" carrying the record number; empty
    // when none does.
    static std::u16string RecNumToRoomName(std::int16_t recNum);

    // Fills the list and shows the first room's name.
    void SetCandidates(const std::vector<std::int16_t>& rooms);

    void cmdNext_Click();
    void cmdBack_Click();
    void cmdOk_Click();

    std::vector<std::int16_t> WallCandidateRooms;
    std::int32_t WallCandidateCount = 0;

    QLineEdit* txtRoomName = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void OnLoad() override;

private:
    void ShowName();
    std::int32_t m_position = 0;
};

// Lets the user choose one of the rooms (record numbers, in order): the chosen position, or
// -1 when the dialog was cancelled or closed without a choice. One room needs no dialog: 0.
std::int32_t ChooseWallRoom(const std::vector<std::int16_t>& rooms);
