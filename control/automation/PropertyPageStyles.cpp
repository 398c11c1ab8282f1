// The dimension and annotation-text pages: the current dimension style, and the current text
// style with the leader and frame of annotation strings. Sizes are edited in the tenths of the
// I4 properties.
#include "automation/PropertyPages.h"

#include "draw/DrawStyles.h"

#include <QGridLayout>
#include <QRadioButton>

namespace {

// Supplies the entries of both arrow type lists, DimArrowType here and TextArrowType on the
// annotation page. AddList receives only the texts, with no separate codes, so a type is
// identified by its place: 無し is entry 0, 点 entry 1 and 片矢30度 entry 9. Inserting or reordering a
// name shifts the entries after it on both pages.
QStringList ArrowTypes() {
    return {QStringLiteral("無し"),    QStringLiteral("点"),   QStringLiteral("開15度"),
            QStringLiteral("開30度"),  QStringLiteral("斜線"), QStringLiteral("閉15度"),
            QStringLiteral("閉30度"),  QStringLiteral("円"),   QStringLiteral("片矢15度"),
            QStringLiteral("片矢30度")};
}

// The longest affix the dimension style keeps, in bytes (its buffer holds the terminator too).
constexpr int kAffixBytes = static_cast<int>(DimensionStyle::AffixSize) - 1;
// Line widths are kept in a byte: wider ones would come back as another number.
constexpr int kMaxByteWidth = 255;

} // namespace

// Builds the page once, as a two-column grid with one group on the left and two on the right. Each
// Add call takes a row number within its group and the name of the property it edits. The names
// are plain strings, so the compiler does not catch a misspelled one, and a row put in the middle
// means renumbering the rows below it.
CPropPageDim::CPropPageDim(CVelmoraCtrl& control, QWidget* parent)
    : CPropertyPage(control, QStringLiteral("寸法"), parent) {
    auto* page = new QGridLayout(this);

    // The text group spans grid rows 0 and 1, so that it stands beside both the arrow group at row
    // 0 and the line group at row 1.
    QGridLayout* text = AddGroup(page, 0, 0, QString(), 2);
    AddColorList(text, 0, QStringLiteral("文字色："), "DimTextColor");
    AddNumber(text, 1, QStringLiteral("文字高さ："), "DimTextHeight", 0, 1000, 0, 1000);
    AddNumber(text, 2, QStringLiteral("文字巾："), "DimTextWidth", 0, 1000, 0, 1000);
    AddCheck(text, 3, QStringLiteral("斜体"), "DimTextItalic");
    AddNumber(text, 4, QStringLiteral("文字間隔："), "DimTextPitch", 0, 1000, 0, 1000);
    AddFontList(text, 5, QStringLiteral("フォント："), "DimTextFont");
    // The four affix strings share one limit, the style's buffer size less its terminator. It
    // counts bytes, not characters, so text in a multi-byte encoding reaches it with fewer
    // characters.
    AddText(text, 6, QStringLiteral("公差文字："), "DimToleStr1", kAffixBytes);
    AddText(text, 7, QString(), "DimToleStr2", kAffixBytes);
    AddText(text, 8, QStringLiteral("前記号："), "DimBeforeStr", kAffixBytes);
    AddText(text, 9, QStringLiteral("後記号："), "DimAfterStr", kAffixBytes);
    // The one number on this page whose range goes below zero.
    AddNumber(text, 10, QStringLiteral("小数桁数："), "DimDecimal", -5, 5, -5, 5);
    AddList(text, 11, QStringLiteral("丸め方法："), "DimRndType",
            {QStringLiteral("四捨五入"), QStringLiteral("切捨て"), QStringLiteral("切上げ")});
    AddNumber(text, 12, QStringLiteral("寸法線との間隔："), "DimTextDist", 0, 1000, 0, 1000);
    AddList(text, 13, QStringLiteral("桁区切り記号："), "DimTextSepType",
            {QStringLiteral("無し"), QStringLiteral("カンマ"), QStringLiteral("スペース")});
    AddCheck(text, 14, QStringLiteral("小数以下0表示"), "DimZeroSup");
    AddCheck(text, 15, QStringLiteral("R"), "DimRadiusMark");
    AddCheck(text, 16, QStringLiteral("φ"), "DimDiameterMark");
    AddCheck(text, 17, QStringLiteral("C"), "DimFilletMark");
    AddList(text, 18, QStringLiteral("角度寸法単位："), "DimAngleMode",
            {QStringLiteral("度分秒"), QStringLiteral("度分"), QStringLiteral("度(60進)"),
             QStringLiteral("度(10進)")});

    QGridLayout* arrow = AddGroup(page, 0, 1, QStringLiteral("矢印"));
    AddColorList(arrow, 0, QStringLiteral("線色："), "DimArrowColor");
    AddLineTypeList(arrow, 1, QStringLiteral("線種："), "DimArrowLnType");
    // Stops at 100, well inside the byte limit that DimSlineLnWidth uses in full.
    AddNumber(arrow, 2, QStringLiteral("線幅："), "DimArrowLnWidth", 0, 100, 0, 100);
    AddNumber(arrow, 3, QStringLiteral("サイズ："), "DimArrowSize", 0, 1000, 0, 1000);
    AddList(arrow, 4, QStringLiteral("タイプ："), "DimArrowType", ArrowTypes());

    QGridLayout* sline = AddGroup(page, 1, 1, QStringLiteral("寸法線/補助線"));
    AddColorList(sline, 0, QStringLiteral("線色："), "DimSlineColor");
    AddLineTypeList(sline, 1, QStringLiteral("線種："), "DimSlineLnType");
    // The byte limit stands in both ranges. Kept in a byte, 255 survives, while 256 would come
    // back as 0.
    AddNumber(sline, 2, QStringLiteral("線巾："), "DimSlineLnWidth", 0, kMaxByteWidth, 0,
              kMaxByteWidth);
    AddNumber(sline, 3, QStringLiteral("図形との距離："), "DimSlineDist", 0, 1000, 0, 1000);
    AddNumber(sline, 4, QStringLiteral("補助線はみ出し長："), "DimSlineOver", 0, 1000, 0, 1000);
    // Row 2 holds no group. Giving it the stretch makes it take up spare height, so the groups
    // stay together at the top when the page is taller than they need.
    page->setRowStretch(2, 1);
}

// Has the same layout as the dimension page: a text group over two rows on the left, leader and
// frame groups on the right. It differs in nesting a further group, the base points, inside the
// text group.
CPropPageText::CPropPageText(CVelmoraCtrl& control, QWidget* parent)
    : CPropertyPage(control, QStringLiteral("注記"), parent) {
    // The two limits go into different arguments of AddNumber, so one can change without the
    // other. Line widths take kMaxByteWidth in place of kMax but keep kSpin.
    constexpr int kSpin = 32000;
    constexpr int kMax = 32767;
    auto* page = new QGridLayout(this);

    QGridLayout* text = AddGroup(page, 0, 0, QStringLiteral("文字"), 2);
    AddColorList(text, 0, QStringLiteral("文字色："), "TextColor");
    AddNumber(text, 1, QStringLiteral("文字高さ："), "TextHeight", 0, kMax, 0, kSpin);
    AddNumber(text, 2, QStringLiteral("文字巾："), "TextWidth", 0, kMax, 0, kSpin);
    AddNumber(text, 3, QStringLiteral("文字間隔："), "TextPitch", 0, kMax, 0, kSpin);
    AddNumber(text, 4, QStringLiteral("行間隔："), "TextLinePitch", 0, kMax, 0, kSpin);
    AddNumber(text, 5, QStringLiteral("文字傾き："), "TextAngle", 0, 360, 0, kSpin);
    AddFontList(text, 6, QStringLiteral("フォント："), "TextFont");
    AddCheck(text, 7, QStringLiteral("斜体"), "TextItalic");
    AddCheck(text, 8, QStringLiteral("下線"), "TextUnderLine");
    AddCheck(text, 9, QStringLiteral("縦書き"), "TextDir");
    // The base points as they lie on the text: the top row first on the page, numbered from
    // the bottom row up.
    QGridLayout* base = AddGroup(text, 10, 0, QStringLiteral("基準点："), 1, 3);
    // The vector only borrows the buttons; Qt's parent-child tree owns and deletes them.
    std::vector<QRadioButton*> points(9);
    for (int i = 0; i < 9; ++i) {
        points[static_cast<std::size_t>(i)] = new QRadioButton(this);
        // Turns the index into a grid cell with the row flipped: i = 0 gives row 2, column 0
        // (bottom left), i = 4 gives row 1, column 1 (the middle), and i = 8 gives row 0, column 2
        // (top right).
        base->addWidget(points[static_cast<std::size_t>(i)], 2 - i / 3, i % 3, Qt::AlignCenter);
    }
    // The buttons are passed in index order, not in the order they are seen on the page, so the
    // flip above must stay in the cell computation and not move into the vector.
    BindRadio(points, "TextPosition");

    QGridLayout* arrow = AddGroup(page, 0, 1, QStringLiteral("引き出し線/矢印"));
    AddColorList(arrow, 0, QStringLiteral("線色："), "TextArrowColor");
    AddLineTypeList(arrow, 1, QStringLiteral("線種："), "TextArrowLnType");
    AddNumber(arrow, 2, QStringLiteral("線幅："), "TextArrowLnWidth", 0, kMaxByteWidth, 0, kSpin);
    AddNumber(arrow, 3, QStringLiteral("サイズ："), "TextArrowSize", 0, kMax, 0, kSpin);
    AddList(arrow, 4, QStringLiteral("タイプ："), "TextArrowType", ArrowTypes());

    QGridLayout* frame = AddGroup(page, 1, 1, QStringLiteral("枠"));
    AddColorList(frame, 0, QStringLiteral("線色："), "TextFrameColor");
    AddLineTypeList(frame, 1, QStringLiteral("線種："), "TextFrameLnType");
    AddNumber(frame, 2, QStringLiteral("線幅："), "TextFrameLnWidth", 0, kMaxByteWidth, 0, kSpin);
    AddNumber(frame, 3, QStringLiteral("サイズ："), "TextFrameSize", 0, kMax, 0, kSpin);
    AddCheck(frame, 4, QStringLiteral("枠サイズ固定"), "TextFrameFixed");
    AddList(frame, 5, QStringLiteral("タイプ："), "TextFrameType",
            {QStringLiteral("無し"), QStringLiteral("三角形"), QStringLiteral("逆三角形"),
             QStringLiteral("長円"), QStringLiteral("円"), QStringLiteral("六角形1"),
             QStringLiteral("六角形2"), QStringLiteral("下線")});
    page->setRowStretch(2, 1);
}
