// The property pages opened offscreen on a control: they show the control's values, refuse
// what the control would not take with the message of a refused entry, write what they hold
// back through the properties, and their editors (palette, line widths, print widths) keep
// their list texts right.
#include "PrintSupport.h"

#include "automation/ControlInternals.h"
#include "automation/PropertyPages.h"
#include "automation/VelmoraModule.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>

#include <gtest/gtest.h>

using automation::False;
using automation::True;

namespace {

// These ids go to CreatePropertyPage exactly as written. The line width page carries another
// prefix than the other four, so an id cannot be built from the page name alone.
const char* const kDisp = "ZvDraw.CPropPageDisp";
const char* const kLineWidth = "Velmora.CPropPageLineWidth";
const char* const kEdit = "ZvDraw.CPropPageEdit";
const char* const kDim = "ZvDraw.CPropPageDim";
const char* const kText = "ZvDraw.CPropPageText";

// Each test gets a fresh control, a seam that answers modal boxes from a script, and one open page
// at a time. The tests follow one path: set the control, open a page, work its widgets by object
// name, apply, then read the control back.
class PropertyPagesTest : public ::testing::Test {
protected:
    PropertyPagesTest() {
        // Needed before the first page is made, since Qt widgets cannot be built without an
        // application object.
        printtest::EnsureApplication();
        // What the seam reports through this handler becomes a non-fatal failure of the running
        // test, so the checks after it still run.
        m_Seam.SetFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
    }

    // Replaces the page in m_Page, which destroys the earlier one: pointers obtained from Find on
    // that page dangle, and edits not applied are lost. Set the control's values first, because a
    // page reads them when it opens.
    CPropertyPage& Open(const char* progId) {
        m_Page = CreatePropertyPage(progId, m_Control);
        EXPECT_NE(m_Page, nullptr) << progId;
        m_Page->Open();
        return *m_Page;
    }
    // Searches the whole widget tree of the current page by object name and type. A widget of the
    // right name but another type counts as missing, so it fails the test and gives null.
    template <class W = QWidget> W* Find(const QString& name) {
        W* w = m_Page->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // What a control shows: an edit's text, a list's index, a button's check.
    QString Shown(const QString& name) {
        QWidget* w = Find(name);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            return edit->text();
        }
        // A list is compared by its index, not by its text: "2" for DimRndType means the third
        // entry.
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            return QString::number(box->currentIndex());
        }
        if (auto* label = qobject_cast<QLabel*>(w)) {
            return label->text();
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            return button->isChecked() ? QStringLiteral("checked") : QStringLiteral("clear");
        }
        // Also reached for a null widget, as qobject_cast passes null through; the mark matches
        // none of the expected values, so the comparison fails instead of crashing.
        return QStringLiteral("?");
    }

    // Member order matters, as destruction runs backwards: the page goes first, while the control
    // it was made on still exists, and the guard goes before the seam it refers to.
    CVelmoraCtrl m_Control;
    forms::ScriptedModalSeam m_Seam;
    forms::ModalSeamGuard m_Guard{m_Seam};
    std::unique_ptr<CPropertyPage> m_Page;
};

TEST_F(PropertyPagesTest, EveryPageOpensWithTheControlsValues) {
    m_Control.SetBackColor(5);
    m_Control.SetCursorSize(100);
    m_Control.SetFlickerFree(True);
    m_Control.SetPartColorMode(False);
    // Two different widths, so that an index off by one shows: number 1 must give 7, while 9
    // belongs to the second entry.
    m_Control.SetLineWidthSize(0, 7);
    m_Control.SetLineWidthSize(1, 9);
    m_Control.SetSelectAreaSize(50);
    m_Control.SetSelectMode(1);
    m_Control.SetPrintLineWidth(3, 9);
    m_Control.SetPrintLineWidthMode(True);
    m_Control.SetDimDecimal(-2);
    m_Control.SetDimRndType(2);
    m_Control.SetDimBeforeStr(QStringLiteral("φ"));
    m_Control.SetTextPosition(7);
    m_Control.SetTextAngle(45);
    m_Control.SetTextFrameType(3);
    struct Case {
        const char* page;
        const char* control;
        QString shown;
    };
    const Case cases[] = {
        {kDisp, "BackColor", "5"},
        {kDisp, "CursorSize", "100"},
        {kDisp, "FlickerFree", "checked"},
        {kDisp, "PartColorMode", "clear"},
        {kDisp, "ColorPallets", m_Control.GetColorPallets()},
        {kLineWidth, "WidthNumber", "1"},
        {kLineWidth, "WidthSize", "7"}, // number 1 shows the width of entry 0
        {kEdit, "SelectAreaSize", "50"},
        {kEdit, "SelectMode(0)", "clear"},
        {kEdit, "SelectMode(1)", "checked"},
        {kEdit, "PrintWidth(3)", "9"},
        {kEdit, "PrintWidth(4)", "0"},
        {kEdit, "PrintLineWidthMode", "checked"},
        {kDim, "DimDecimal", "-2"},
        {kDim, "DimRndType", "2"},
        {kDim, "DimBeforeStr", QStringLiteral("φ")},
        {kText, "TextPosition(7)", "checked"},
        {kText, "TextPosition(0)", "clear"},
        {kText, "TextAngle", "45"},
        {kText, "TextFrameType", "3"},
    };
    // The page is opened anew for each row, so no row depends on what an earlier one left in the
    // widgets.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.control);
        Open(c.page);
        EXPECT_EQ(Shown(QString::fromUtf8(c.control)).toStdString(), c.shown.toStdString());
    }
    Open(kLineWidth);
    // Row 1 is the second entry and column 1 its width, set to 9 above; column 0 holds the number
    // counted from 1.
    EXPECT_EQ(Find<QTableWidget>("WidthList")->item(1, 1)->text(), QStringLiteral("9"));
    Open(kEdit);
    // Print line width mode was set on the control before opening, so the box must be disabled
    // from the start and not only after a click on the mode.
    EXPECT_FALSE(Find("PrintWidthAutoScale")->isEnabled());
}

TEST_F(PropertyPagesTest, ValuesTheControlWouldRefuseAreRefusedAtEntry) {
    struct Case {
        const char* page;
        const char* control;
        QString typed;
        QString message;
    };
    // Most numbers lie one step outside their range, such as 201 and 2 for 3 to 200. Text without
    // a number, empty text included, gets the message asking for an integer, not the range
    // message. The eight full-width digits are few characters, but at two bytes each they already
    // make 16 bytes, over the limit of 15.
    const Case cases[] = {
        // The control takes pick apertures up to 200 only.
        {kEdit, "SelectAreaSize", "201", "3 から 200 までの整数を入力してください。"},
        {kEdit, "SelectAreaSize", "2", "3 から 200 までの整数を入力してください。"},
        {kEdit, "SelectAreaSize", "abc", "整数を入力してください。"},
        {kEdit, "GrabPointSize", "257", "2 から 256 までの整数を入力してください。"},
        {kEdit, "PrintWidth(0)", "-1", "0 から 32767 までの整数を入力してください。"},
        {kDisp, "GridSize", "2049", "0 から 2048 までの整数を入力してください。"},
        {kDisp, "CursorSize", "40000", "0 から 32767 までの整数を入力してください。"},
        {kLineWidth, "WidthSize", "256", "0 から 255 までの整数を入力してください。"},
        {kDim, "DimDecimal", "6", "-5 から 5 までの整数を入力してください。"},
        {kDim, "DimSlineLnWidth", "300", "0 から 255 までの整数を入力してください。"},
        {kDim, "DimTextHeight", "", "整数を入力してください。"},
        {kDim, "DimBeforeStr", "１２３４５６７８", "15 バイト以内で入力してください。"},
        {kText, "TextAngle", "361", "0 から 360 までの整数を入力してください。"},
        {kText, "TextFrameLnWidth", "256", "0 から 255 までの整数を入力してください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.control + " " + c.typed.toStdString());
        Open(c.page);
        // A valid change elsewhere on the same page must not be written either.
        if (auto* other = m_Page->findChild<QAbstractButton*>("AutoSnap")) {
            // Looked up with findChild because Find would fail the test on pages without this
            // button. It is toggled, not set, so that it is a real change whatever its state was.
            other->setChecked(!other->isChecked());
        }
        // Comparing the saved properties before and after also catches a page that writes some
        // fields and only then refuses another.
        const std::vector<std::uint8_t> before = m_Control.SaveProperties();
        Find<QLineEdit>(QString::fromUtf8(c.control))->setText(c.typed);
        // Queued before Apply, because the box opens and must be answered inside that call.
        m_Seam.AnswerMsgBox(forms::vbOK, c.message.toStdU16String());
        EXPECT_FALSE(m_Page->Apply());
        // No answer left over proves that the box was shown; a silent refusal would otherwise
        // pass.
        EXPECT_EQ(m_Seam.PendingAnswers(), 0u);
        EXPECT_EQ(m_Control.SaveProperties(), before);
    }
}

TEST_F(PropertyPagesTest, ApplyWritesThroughTheProperties) {
    Open(kDisp);
    Find<QComboBox>("BackColor")->setCurrentIndex(3);
    Find<QAbstractButton>("FlickerFree")->setChecked(true);
    Find<QLineEdit>("GridSize")->setText("4");
    ASSERT_TRUE(m_Page->Apply());
    EXPECT_EQ(m_Control.GetBackColor(), 3);
    EXPECT_EQ(m_Control.GetFlickerFree(), True);
    EXPECT_EQ(m_Control.GetGridSize(), 4);

    Open(kEdit);
    // The blanks around the number must be ignored: " 150 " is stored as 150.
    Find<QLineEdit>("SelectAreaSize")->setText(" 150 ");
    // The index in the button's name is the value written: checking SelectMode(1) gives mode 1,
    // and TextPosition(2) further down gives position 2.
    Find<QAbstractButton>("SelectMode(1)")->setChecked(true);
    Find<QLineEdit>("PrintWidth(5)")->setText("12");
    ASSERT_TRUE(m_Page->Apply());
    EXPECT_EQ(m_Control.GetSelectAreaSize(), 150);
    EXPECT_EQ(m_Control.GetSelectMode(), 1);
    EXPECT_EQ(m_Control.GetPrintLineWidth(5), 12);

    Open(kDim);
    Find<QLineEdit>("DimTextHeight")->setText("35");
    Find<QLineEdit>("DimBeforeStr")->setText("R");
    Find<QComboBox>("DimArrowType")->setCurrentIndex(9);
    ASSERT_TRUE(m_Page->Apply());
    EXPECT_EQ(m_Control.GetDimTextHeight(), 35);
    EXPECT_EQ(m_Control.GetDimBeforeStr(), QStringLiteral("R"));
    EXPECT_EQ(m_Control.GetDimArrowType(), 9);

    Open(kText);
    Find<QAbstractButton>("TextPosition(2)")->setChecked(true);
    Find<QLineEdit>("TextAngle")->setText("30");
    Find<QAbstractButton>("TextDir")->setChecked(true);
    ASSERT_TRUE(m_Page->Apply());
    EXPECT_EQ(m_Control.GetTextPosition(), 2);
    // The angle is a floating-point value, so it is compared with a tolerance.
    EXPECT_NEAR(m_Control.GetTextAngle(), 30.0, 1e-4);
    EXPECT_EQ(m_Control.GetTextDir(), 1);
    // Four pages were applied by now, and none of these valid entries may have raised a message.
    EXPECT_EQ(m_Seam.Messages().size(), 0u);
}

TEST_F(PropertyPagesTest, SheetShowsThePagesThroughTheModalSeam) {
    // Both answers are scripted before ShowPropertyPages, which is modal; this function runs while
    // the sheet is up.
    m_Seam.AnswerForm("frmPropertySheet", [](forms::FormDriver& d) {
        d.SetText("SelectAreaSize", u"250"); // refused: the sheet stays open
        d.Click("cmdOK");
        EXPECT_TRUE(d.IsShown());
        d.SetText("SelectAreaSize", u"120");
        d.SetText("TextHeight", u"45");
        d.Click("cmdOK");
    });
    // Used by the first click on OK, inside the function above, although it is queued after it.
    // 250 is over the limit of 200, so the final value must be the corrected 120.
    m_Seam.AnswerMsgBox(forms::vbOK, u"3 から 200 までの整数を入力してください。");
    ShowPropertyPages(m_Control);
    EXPECT_EQ(m_Seam.PendingAnswers(), 0u);
    EXPECT_EQ(m_Control.GetSelectAreaSize(), 120);
    EXPECT_EQ(m_Control.GetTextHeight(), 45);
}

// Apply is offered only once something changed, and not again after it was applied; reading
// the values when a page opens is no change.
TEST_F(PropertyPagesTest, ApplyIsOfferedOnceAPageChanged) {
    // Built directly instead of through ShowPropertyPages, so the test can work the sheet without
    // a modal loop.
    CPropertySheet sheet;
    for (std::string_view id : VelmoraPropertyPages()) {
        sheet.AddPage(CreatePropertyPage(id, m_Control, &sheet));
    }
    auto* apply = sheet.findChild<QPushButton*>(QStringLiteral("cmdApply"));
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(apply->isEnabled());
    // Filling the widgets from the control can fire the same change signals as a user's edit, so
    // each page is checked for staying unmodified.
    for (int i = 0; i < sheet.PageCount(); ++i) {
        EXPECT_FALSE(sheet.Page(i)->IsModified()) << i;
    }
    sheet.findChild<QLineEdit*>(QStringLiteral("TextHeight"))->setText(QStringLiteral("45"));
    EXPECT_TRUE(apply->isEnabled());
    // A click on a disabled QPushButton does nothing, so this step relies on the button having
    // been enabled by the edit before.
    apply->click();
    EXPECT_EQ(m_Control.GetTextHeight(), 45);
    EXPECT_FALSE(apply->isEnabled());
    // A change on another widget must offer Apply again after it was used once.
    sheet.findChild<QAbstractButton*>(QStringLiteral("FlickerFree"))->toggle();
    EXPECT_TRUE(apply->isEnabled());
}

TEST_F(PropertyPagesTest, PaletteEditorChangesOneEntry) {
    const gdi::ColorRef changed = gdi::Rgb(10, 20, 30);
    // A colour set by the test, so a list that showed some fixed palette instead of the control's
    // would fail.
    m_Control.SetColorPallet(4, static_cast<std::int32_t>(changed));
    auto& page = static_cast<CPropPageDisp&>(Open(kDisp));
    // Every colour list shows the control's palette as it is.
    EXPECT_EQ(Find<CColorComboBox>("GridColor")->ColorAt(4), changed);
    EXPECT_FALSE(Find("RedSlider")->isEnabled());

    auto* list = Find<QLineEdit>("ColorPallets");
    // Kept as text from before the edit, to prove below that only entry 5 changed.
    const QString before = list->text();
    Find<QAbstractButton>("ColorButton(5)")->click();
    EXPECT_EQ(page.ChosenColor(), 5);
    EXPECT_TRUE(Find("RedSlider")->isEnabled());
    // The star marks the chosen entry; its neighbour must stay plain.
    EXPECT_EQ(Find<QLabel>("ColorLabel(5)")->text(), QStringLiteral("*5"));
    EXPECT_EQ(Find<QLabel>("ColorLabel(6)")->text(), QStringLiteral("6"));

    // Red is the lowest byte of a ColorRef, so OR with 0xFF turns (0, 128, 128) into (255, 128,
    // 128), and clearing that byte leaves green and blue alone.
    const gdi::ColorRef five = Internals(m_Control).Settings().PaletteColor(5); // (0, 128, 128)
    Find<QSlider>("RedSlider")->setValue(255);
    for (int i = 0; i < 32; ++i) {
        const std::int32_t expected =
            i == 5 ? static_cast<std::int32_t>(five | 0xFF) : GetListValue(i, before);
        EXPECT_EQ(GetListValue(i, list->text()), expected) << "entry " << i;
    }
    EXPECT_EQ(Find<QLineEdit>("RedEdit")->text(), QStringLiteral("255"));

    // A typed 300 is not refused here: the slider stays at 255, while the list text takes the low
    // byte, 300 - 256 = 44, giving (44, 128, 128). Apply then stores that colour.
    Find<QLineEdit>("RedEdit")->setText("300");
    EXPECT_EQ(Find<QSlider>("RedSlider")->value(), 255);
    EXPECT_EQ(GetListValue(5, list->text()), static_cast<std::int32_t>((five & ~0xFFu) | 44));
    ASSERT_TRUE(m_Page->Apply());
    EXPECT_EQ(m_Control.GetColorPallet(5), static_cast<std::int32_t>((five & ~0xFFu) | 44));
    EXPECT_EQ(m_Control.GetColorPallet(6), GetListValue(6, before));
}

TEST_F(PropertyPagesTest, LineWidthEditorSetsTheChosenEntry) {
    Open(kLineWidth);
    auto* table = Find<QTableWidget>("WidthList");
    ASSERT_EQ(table->item(9, 0)->text(), QStringLiteral("10"));
    // Calls the page's click handler with a row counted from 0, so row 9 chooses the entry
    // labelled 10.
    static_cast<CPropPageLineWidth&>(*m_Page).OnListClick(9);
    EXPECT_EQ(Find<QLabel>("WidthNumber")->text(), QStringLiteral("10"));
    Find<QLineEdit>("WidthSize")->setText("3");
    // Table and list text follow the edit at once, before Apply. Entry 10 keeps its width of 10,
    // which shows that the neighbour was not touched.
    EXPECT_EQ(table->item(9, 1)->text(), QStringLiteral("3"));
    EXPECT_EQ(GetListValue(9, Find<QLineEdit>("LineWidthSizes")->text()), 3);
    EXPECT_EQ(GetListValue(10, Find<QLineEdit>("LineWidthSizes")->text()), 10);
    ASSERT_TRUE(m_Page->Apply());
    EXPECT_EQ(m_Control.GetLineWidthSize(9), 3);
    EXPECT_EQ(m_Control.GetLineWidthSize(10), 10);
}

TEST_F(PropertyPagesTest, PrintModeSwitchesTheAutoScaleCheckBox) {
    Open(kEdit);
    auto* mode = Find<QAbstractButton>("PrintLineWidthMode");
    QWidget* autoScale = Find("PrintWidthAutoScale");
    ASSERT_TRUE(autoScale->isEnabled());
    mode->click();
    EXPECT_FALSE(autoScale->isEnabled());
    mode->click();
    EXPECT_TRUE(autoScale->isEnabled());
    // Up-down buttons step within their range, and the list follows the edits.
    Find<QLineEdit>("PrintWidth(2)")->setText("256");
    // The up button does not step beyond 256, although a typed print width may go up to 32767.
    Find<QAbstractButton>("spnPrintWidth(2)Up")->click();
    EXPECT_EQ(Find<QLineEdit>("PrintWidth(2)")->text(), QStringLiteral("256"));
    EXPECT_EQ(GetListValue(2, Find<QLineEdit>("PrintLineWidths")->text()), 256);
}

// Needs no fixture, as the function works on the text alone.
TEST(PropertyPageListText, GetListValue) {
    struct Case {
        int k;
        const char* text;
        std::int32_t value;
    };
    // An index past the end and an empty field both give 0. In "5, -12x,7" the blank before the
    // number is skipped and reading stops at the x, giving -12.
    const Case cases[] = {
        {0, "", 0},      {1, "", 0},     {0, "5,6,7", 5},       {2, "5,6,7", 7},
        {3, "5,6,7", 0}, {1, "5,,7", 0}, {1, "5, -12x,7", -12}, {0, "16777215", 16777215},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetListValue(c.k, QString::fromUtf8(c.text)), c.value) << c.k << " " << c.text;
    }
}

// Every page as it looks offscreen, written as PNG files into the folder named by
// VT_PROPERTY_PAGE_PNG_DIR when it is set, for a person to look at.
TEST_F(PropertyPagesTest, PagesRenderForALook) {
    // Empty when the variable is not set; the pages are then still drawn and measured, but no file
    // is written.
    const QByteArray folder = qgetenv("VT_PROPERTY_PAGE_PNG_DIR");
    for (std::string_view id : VelmoraPropertyPages()) {
        // The copy supplies the terminating null that Open needs and a string_view does not
        // promise.
        Open(std::string(id).c_str());
        // The page is never shown, so it is given its natural size here before it is grabbed.
        m_Page->adjustSize();
        const QImage image = m_Page->grab().toImage();
        EXPECT_GT(image.width(), 100);
        if (!folder.isEmpty()) {
            image.save(QDir(QString::fromUtf8(folder))
                           .filePath(QString::fromUtf8(std::string(id).c_str()) + ".png"));
        }
    }
}

} // namespace
