// The frame of the drawing control's property pages: a page whose controls are bound by name
// to properties of the control, and the sheet that shows pages with OK, Cancel and Apply.
//
// Opening a page reads every bound property into its control (through the control's dispatch
// table, by the property's name), then lets the page prepare its own controls. Applying checks
// every bound control first: a value outside its range, or one its property's setter would
// refuse, gets a message (through the modal seam) and nothing is written; otherwise every bound
// value is written back through its property. Bindings: index (a list's selected index), text
// (an edit's text; numbers for numeric properties), check (a check box as TRUE/FALSE) and radio
// (the index of the checked button of a group).
//
// Every control is named (objectName) so that a test or a person finds it: a bound control by
// its property ("SelectAreaSize"), the up-down buttons of an edit "spn" + property, radio
// buttons and the members of a control array by IndexedName ("SelectMode(1)").
#pragma once

#include "platform/forms/qt/Form.h"
#include "platform/gdi/GdiTypes.h"

#include <QComboBox>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CVelmoraCtrl;
class CDrawSettings;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

// The value at index k of a list text: 0 when the text has no such value.
std::int32_t GetListValue(int k, const QString& text);

// The messages of a refused entry.
QString IntegerRangeMessage(int min, int max);
QString IntegerMessage();
QString TextLengthMessage(int maxBytes);

// A drop-down list of colours, drawn as filled rectangles; each item's data is its COLORREF.
class CColorComboBox : public QComboBox {
public:
    explicit CColorComboBox(QWidget* parent = nullptr);
    void AddColor(gdi::ColorRef color);
    gdi::ColorRef ColorAt(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CPropertyPage : public QWidget {
public:
    CPropertyPage(CVelmoraCtrl& control, QString caption, QWidget* parent = nullptr);
    ~CPropertyPage() override;

    const QString& Caption() const { return m_Caption; }
    // Reads the bound properties into the controls, then the page's own preparation.
    void Open();
    // Checks every bound control in order; at the first refusal shows its message, puts the
    // focus there and gives false.
    bool Validate();
    // Validate, then writes every bound value through its property.
    bool Apply();

protected:
    virtual void OnInitDialog() {}

    CVelmoraCtrl& Control() { return m_Control; }
    // The drawing state the colour and line-type lists show.
    const CDrawSettings& Settings() const;

    // Builders: a group box with a grid, and labelled rows in a grid (label in column 0, the
    // control in column 1, up-down buttons in column 2).
    QGridLayout* AddGroup(QGridLayout* pageGrid, int row, int column, const QString& title,
                          int rowSpan = 1, int columnSpan = 1);
    CColorComboBox* AddColorList(QGridLayout* grid, int row, const QString& label,
                                 const char* property);
    QComboBox* AddList(QGridLayout* grid, int row, const QString& label, const char* property,
                       const QStringList& items);
    QComboBox* AddLineTypeList(QGridLayout* grid, int row, const QString& label,
                               const char* property);
    QComboBox* AddFontList(QGridLayout* grid, int row, const QString& label, const char* property);
    // A numeric edit checked against min to max, with up-down buttons over the spin range
    // when spinMin < spinMax.
    QLineEdit* AddNumber(QGridLayout* grid, int row, const QString& label, const char* property,
                         int min, int max, int spinMin = 0, int spinMax = 0);
    // A text edit whose text must fit `maxBytes` bytes in the drawing's code page.
    QLineEdit* AddText(QGridLayout* grid, int row, const QString& label, const char* property,
                       int maxBytes);
    QCheckBox* AddCheck(QGridLayout* grid, int row, const QString& text, const char* property);
    // A text bound to a property and never shown (the list texts the editors rebuild).
    QLineEdit* AddHidden(const char* property);
    void BindRadio(const std::vector<QRadioButton*>& buttons, const char* property);
    // A numeric edit of the page's own (not a property), checked with the others.
    void CheckNumber(QLineEdit* edit, int min, int max);
    // Up-down buttons that step the number in `edit` within min to max.
    QWidget* MakeUpDown(QLineEdit* edit, const QString& name, int min, int max);

private:
    enum class Kind { Index, Text, Number, Check, Radio, Member };
    struct Binding {
        Kind kind = Kind::Text;
        std::string property; // empty for a page member
        std::vector<QWidget*> widgets;
        int min = 0;
        int max = 0;
        int maxBytes = 0; // texts: 0 no limit
    };
    void Read(Binding& b);
    void Write(const Binding& b);
    bool Check(const Binding& b);
    Binding& Bind(Kind kind, const char* property, QWidget* widget);

    // Fills the colour and line-type lists from the drawing state as it is now.
    void FillStateLists();

    CVelmoraCtrl& m_Control;
    QString m_Caption;
    std::vector<Binding> m_Bindings;
    std::vector<CColorComboBox*> m_ColorLists;
    std::vector<QComboBox*> m_LineTypeLists;
};

// The five pages by programmatic identifier (VelmoraPropertyPages); null for another name.
std::unique_ptr<CPropertyPage> CreatePropertyPage(std::string_view progId, CVelmoraCtrl& control,
                                                  QWidget* parent = nullptr);

// The control's properties dialog: pages on tabs, with OK (apply every page, then close),
// Cancel and Apply. A page that refuses its values comes to the front and the sheet stays open.
class CPropertySheet : public forms::Form {
public:
    explicit CPropertySheet(QWidget* parent = nullptr);
    // Opens the page and adds it as the next tab.
    void AddPage(std::unique_ptr<CPropertyPage> page);
    CPropertyPage* Page(int index) const;
    int PageCount() const { return static_cast<int>(m_Pages.size()); }
    bool ApplyAll();

private:
    QTabWidget* m_Tabs;
    std::vector<CPropertyPage*> m_Pages;
};

// Shows the control's five pages modally through the modal seam (the Properties verb).
void ShowPropertyPages(CVelmoraCtrl& control, QWidget* parent = nullptr);
