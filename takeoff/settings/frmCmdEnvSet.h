// The environment settings dialog "環境設定": colours, line types and widths of room outlines
// and takeoff figures, the hatch, formula and room-name texts, rounding digits, marks and the
// figure attribute scheme of a drawing settings area, edited in one modal window. Drawing mode
// edits the view control's area; system mode edits the defaults of system.ini on the hidden
// control VMTemp that the dialog owns, and writes them back on OK.
//
// The controls carry their names as objectNames (colour lists "imcmb...", spin buttons
// forms::UpDown); what each shows and stores comes from the binding table of EnvSetBindings.
#pragma once

#include "settings/EnvSetBindings.h"

#include "platform/forms/qt/Form.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CVelmoraCtrl;
class FieldRules;
class DocumentControl;
class QComboBox;
class QLineEdit;
class VelmoraAccess;
class VelmoraDocumentControl;

class frmCmdEnvSet : public forms::Form {
public:
    explicit frmCmdEnvSet(QWidget* parent = nullptr);
    ~frmCmdEnvSet() override;

    // The opening protocol every opener follows: a new dialog is loaded, given setData, shown
    // modal, then unloaded and released.
    static void Open(bool bSystemMode);

    // The main window's legend menu item (mnuExpNotes) follows the scheme chosen on OK through
    // this sink; without one nothing else happens.
    static void SetLegendMenuSink(std::function<void(bool enabled)> sink);
    // Called after OK has written the drawing's own settings (not the system defaults) with
    // the settings area before and after, while the dialog is still up.
    static void SetDrawingSettingsSink(
        std::function<void(const UserAreaBytes& before, const UserAreaBytes& after)> sink);

    // Fills the dialog from the target: VMTemp loaded with the system defaults when
    // bSystemMode, else the view form's control.
    void setData(bool bSystemMode);
    // Runs the checks of OK, showing the message of every failed one; true when any failed.
    bool IsInputError();
    // The text the drawing's settings hold for a bound text field; empty without a drawing.
    std::u16string StoredText(const EnvSetBindings::Binding& binding);
    // Enables the by-unit or the by-category controls as the scheme option says.
    void SetSummaryTypeEnabled();

    // The hidden control of system mode.
    CVelmoraCtrl& VMTemp() { return *m_vmTemp; }

    bool pv_bSystemMode = false;
    std::u16string pv_sHatchIni;
    EnvSetBindings::IntSettings pv_nIntSettings{};

protected:
    void OnLoad() override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;

private:
    void BuildControls();
    void ConnectHandlers();
    DocumentControl* TargetDocument();
    CVelmoraCtrl* TargetControl();
    EnvSetBindings::PickerState ReadPicker(const EnvSetBindings::Binding& binding);
    void WritePicker(const EnvSetBindings::Binding& binding,
                     const EnvSetBindings::PickerState& state);
    void cmdOK_Click();
    void cmdCancel_Click();

    std::unique_ptr<CVelmoraCtrl> m_vmTemp;
    std::unique_ptr<VelmoraAccess> m_vmTempAccess;
    std::unique_ptr<VelmoraDocumentControl> m_vmTempDocument;

    std::vector<QComboBox*> m_lineTypeLists;
    std::vector<QComboBox*> m_fontLists;
    FieldRules* m_rules = nullptr;
    std::vector<QComboBox*> m_patternLists;
    std::vector<QWidget*> m_byUnit;
    std::vector<QWidget*> m_byCategory;
};
