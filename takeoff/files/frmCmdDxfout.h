// The export dialog "外部出力": the output file name (without extension), the paper size and
// the scale, and the format (DXF, JWC or SXF). It stays loaded after its first use, so its
// entries carry over from one export to the next; the close box unloads it.
#pragma once

#include "platform/forms/qt/Form.h"

#include <cstdint>
#include <filesystem>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmCmdDxfout : public forms::Form {
public:
    static constexpr std::int16_t FormatDXF = 0;
    static constexpr std::int16_t FormatJWC = 1;
    static constexpr std::int16_t FormatSXF = 2;

    explicit frmCmdDxfout(QWidget* parent = nullptr);

    // The one dialog of the program run.
    static frmCmdDxfout& Instance();
    // Where a name typed without a folder goes, and where the browse dialog starts.
    static std::filesystem::path DefaultFolder();
    // The check of OK on the scale text: "a/b" with both parts numbers.
    static bool IsScaleText(const std::u16string& text);
    // The one name rule of the exported file, for a name typed and a name picked with "...":
    // a name without a folder goes into the default folder; a name that ends with the chosen
    // format's extension (in any case) is kept, one that ends with another export extension
    // has it replaced by the chosen format's, any other name has that appended.
    static std::u16string ExportPath(const std::u16string& name, std::int16_t format);
    // The name without an export extension it ends with.
    static std::u16string WithoutExportExtension(const std::u16string& name);

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdRef_Click();
    void optDXF_Click();
    void optJWC_Click();
    void optSxf_Click();

    // True when the latest showing ended with an accepted OK.
    bool g_bResult() const { return IsOK(); }
    std::int16_t g_nFormat = FormatDXF;

    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdRef = nullptr;
    QComboBox* cmbSize = nullptr;
    QComboBox* cmbScale = nullptr;
    QRadioButton* optDXF = nullptr;
    QRadioButton* optJWC = nullptr;
    QRadioButton* optSxf = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void OnLoad() override { Form_Load(); }
    void OnUnload(bool& cancel) override;
};
