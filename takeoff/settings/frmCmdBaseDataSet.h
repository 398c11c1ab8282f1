// The basic information dialog "基本情報": the drawing's name, storey height, memo and
// drawing mode, with the construction name shown. Its text boxes are bound to positions of
// the drawing settings area through one table; OK checks the typed texts and only then lets
// the command store them.
#pragma once

#include "platform/forms/qt/Form.h"

#include <cstdint>
#include <span>
#include <string>

class FieldRules;
class DocumentControl;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QPushButton;
struct RecordField;
class UserAreaBytes;

class frmCmdBaseDataSet : public forms::Form {
public:
    explicit frmCmdBaseDataSet(QWidget* parent = nullptr);

    // One text box and the settings-area field it shows and stores.
    struct Binding {
        const char* Control;
        const RecordField* Field;
    };
    static std::span<const Binding> Bindings();

    // The control whose settings area the dialog shows (the view's); set before Load.
    void SetDocument(DocumentControl* doc) { m_doc = doc; }
    // Writes the bound boxes and the chosen mode into `area` (after OK).
    void StoreInto(UserAreaBytes& area) const;

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void optPlane_Click();
    void optElevational_Click();

    // True when the latest showing ended with an accepted OK.
    bool pb_bOk() const { return IsOK(); }
    std::int16_t pb_nDrawingMode = 0;

    QLineEdit* txtConstructionName = nullptr;
    QLineEdit* txtDrawName = nullptr;
    QLineEdit* txtHeight = nullptr;
    QPlainTextEdit* txtMemo = nullptr;
    QRadioButton* optPlane = nullptr;
    QRadioButton* optElevational = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void OnLoad() override { Form_Load(); }

private:
    FieldRules* m_rules = nullptr;
    // The drawing name as the dialog showed it.
    std::u16string m_shownName;

    QString BoxText(const char* name) const;
    void SetBoxText(const char* name, const std::u16string& text);

    DocumentControl* m_doc = nullptr;
};
