// The user-data viewer window "ユーザエリア表示": the values an element keeps at the positions
// of the room header, the takeoff detail and the fitting record, the layer to pick on, the
// scales, and "Save", which rewrites the record number of every element of one takeoff row.
#pragma once

#include "platform/forms/qt/Form.h"

#include <cstdint>
#include <span>
#include <string>

class QComboBox;
class QLineEdit;
class frmCADView;

class frmDebug : public forms::Form {
public:
    explicit frmDebug(QWidget* parent = nullptr);

    // One text box and the user-data value it shows.
    enum class ValueKind : std::uint8_t { Int, Str, Double };
    struct ShownValue {
        const char* Control;
        std::int32_t Position;
        ValueKind Kind;
    };
    static std::span<const ShownValue> ShownValues();

    // Fills the boxes from the element's user data and its number.
    void ShowElement(std::int32_t elementNo);
    bool IsFittingElement();

    void cmdSave_Click();
    void cmdNext_Click();
    void cmdCancel_Click();
    void cmdLayerSetting_Click();

    frmCADView* pb_fMain = nullptr;
    std::int32_t pb_elmSel = 0; // the element shown; 0 when none
    bool pb_Cancel = false;

    QComboBox* cmbLayer = nullptr;
    QLineEdit* txtScaleNow = nullptr;
    QLineEdit* txtScaleSystem = nullptr;

    QLineEdit* Box(const char* name) const;

protected:
    void OnLoad() override { pb_Cancel = false; }
    void OnUnload(bool& cancel) override;
};
