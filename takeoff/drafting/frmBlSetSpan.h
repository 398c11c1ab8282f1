// The grid-line span editor "通り芯新規作成": the planned grid as a schematic (equal spacing,
// not to scale) in a scrolling preview, with a name box at the end of every line and a span box
// between every two neighbouring lines of an axis. The user types spans and names, adds or
// deletes lines at the end of an axis, renames the lines by prefix and start number, or starts
// over from the count dialog, which the editor opens when it is first shown. OK is enabled
// while every span is a whole number above 0 and every name holds more than spaces; the
// creation command then reads the plan with GetBaseInfo.
//
// Layout: the preview `pctInf` (6158 x 3408 pixels) starts at its bottom left: the X lines run
// to the right with their name boxes below them and the span boxes below those, the Y lines run
// upwards with their name boxes to their left and the span boxes further left. The side panel
// `picMenu` (counts, names and the buttons) is docked right, the panel `picHscr` with the
// horizontal scroll bar at the bottom; the two scroll bars move the preview within the rest of
// the window. Box k of an axis is element k of its control array (txtXName(k), ...); element 0
// is the designed template, hidden while its axis has fewer than two lines.
#pragma once

#include "drafting/BlDialog.h"
#include "drafting/GridLineLayout.h"

#include <QSize>

#include <array>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;

class frmBlSetSpan : public BlDialog {
public:
    explicit frmBlSetSpan(QWidget* parent = nullptr);
    ~frmBlSetSpan() override;

    // The plan after OK: per axis the count, the offsets from the first line and the names.
    bool GetBaseInfo(std::int16_t& nXCnt, std::int16_t& nYCnt, std::vector<double>& dXSpan,
                     std::vector<double>& dYSpan, std::vector<std::u16string>& cXText,
                     std::vector<std::u16string>& cYText) const;
    GridLineLayout GetBaseInfo() const;

    std::int16_t XCount() const { return m_nXCnt; }
    std::int16_t YCount() const { return m_nYCnt; }

    // ---- Handlers ----
    void cmdOK_Click();
    void cmdAdd_Click();
    void cmdDel_Click();
    void CmdNameChange_Click();
    void cmdResetNum_Click();
    // Appends lines at the end of the axes (refused beyond 99 lines); new span boxes are empty.
    bool AddGridLines(std::int16_t addX, std::int16_t addY);
    // Removes lines from the end of the axes; refused when an axis would keep fewer than two.
    bool DelGridLines(std::int16_t delX, std::int16_t delY);
    // Enables OK while every span and name is valid; spans are rewritten as whole numbers.
    void CheckInputValue();

    // ---- Layout and scrolling ----
    // Sizes the editor from the outer size of the view form (pixels), 200 twips smaller each
    // way, and places its panels and scroll bars.
    void SetFormSize(QSize viewOuter);
    void LoadInputBoxes();
    void LoadGridLines();
    void SetTabOrder();
    void SetScrollRange();
    void SetScrollVisible();
    void UnloadInputBoxes();
    void HScrollMove();
    void VScrollMove();
    // The part of the window the preview shows through (left of the side panel, above the
    // bottom panel), in the editor's client coordinates.
    QSize Viewport() const;

    // The designed geometry of the templates, in pixels inside the preview.
    static constexpr int kPreviewWidth = 6158;
    static constexpr int kPreviewHeight = 3408;
    static constexpr int kBoxWidth = 49;
    static constexpr int kBoxHeight = 18;
    static constexpr int kXStep = kBoxWidth + 10;  // one X line further right
    static constexpr int kYStep = kBoxHeight - 50; // one Y line further up (negative)

    QWidget* picMenu = nullptr;
    QWidget* picHscr = nullptr;
    QWidget* pctInf = nullptr;
    QScrollBar* HScrBar = nullptr;
    QScrollBar* VScrBar = nullptr;
    QGroupBox* frmInf = nullptr;
    QGroupBox* frmEdit = nullptr;
    std::array<QLabel*, 2> lblNum{};
    std::array<QLabel*, 2> lblName{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* CmdNameChange = nullptr;
    QPushButton* cmdResetNum = nullptr;
    // Control arrays; element 0 is the template.
    std::vector<BlTextBox*> txtXName;
    std::vector<BlTextBox*> txtXSpan;
    std::vector<BlTextBox*> txtYName;
    std::vector<BlTextBox*> txtYSpan;
    std::vector<QWidget*> XLine;
    std::vector<QWidget*> YLine;

protected:
    void OnLoad() override;
    void OnActivate() override;
    void OnUnload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Axis {
        std::int16_t* Count;
        std::u16string* Prefix;
        std::int16_t* Start;
        std::vector<BlTextBox*>* Names;
        std::vector<BlTextBox*>* Spans;
        std::vector<QWidget*>* Lines;
        const char* NameArray;
        const char* SpanArray;
        const char* LineArray;
    };
    Axis XAxis();
    Axis YAxis();

    void FirstActivation();
    // Takes a setup from the count dialog; false when it was cancelled.
    bool AskCounts(GridLineSetup& setup);
    void TakeSetup(const GridLineSetup& setup);
    void ResetDisplay();
    void SetLineNames();
    void ShowTemplates();
    // The box of element `index` of a name or span array, created from its template when it
    // does not exist yet, and placed by the layout rule.
    BlTextBox* Box(const Axis& axis, bool span, int index);
    void PlaceBox(const Axis& axis, bool span, int index);
    void RemoveBoxes(const Axis& axis, bool span, int from);
    void RemoveLines();
    QWidget* MakeLine(const char* array, int index);
    void BoxEnter(const Axis& axis, bool span, int index);
    // Scrolls the preview so that the box is in view.
    void ShowBox(QWidget* box);
    int LastXNameLeft() const;
    int LastYNameTop() const;

    bool m_firstActivation = true;
    bool m_checking = false;
    std::int16_t m_nXCnt = 0;
    std::int16_t m_nYCnt = 0;
    std::u16string m_xPrefix;
    std::u16string m_yPrefix;
    std::int16_t m_xStart = 0;
    std::int16_t m_yStart = 0;
    std::vector<double> m_xSpans;
    std::vector<double> m_ySpans;
    std::vector<std::u16string> m_xNames;
    std::vector<std::u16string> m_yNames;
};
