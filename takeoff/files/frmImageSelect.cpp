// The page chooser: its four panes, their layout, the thumbnails with scrolling and zoom, the
// choice of a page and the page images it leaves behind.
//
// Geometry follows the forms toolkit: every size is worked out in twips and placed in whole
// pixels, and what a control measures is read back from its pixels (15 twips each).
#include "files/frmImageSelect.h"

#include "files/mdlCommonImageImport.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/Twips.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/imaging/ImageConvert.h"
#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// Pane 0's frame as designed: the area the layout divides among the panes.
constexpr int kAreaLeft = 90;
constexpr int kAreaTop = 135;
constexpr int kAreaWidth = 12885;
constexpr int kAreaHeight = 9645;

// The keys that zoom the picture under the mouse.
constexpr int kKeyPageUp = 33;
constexpr int kKeyPageDown = 34;
// Page Up multiplies width and height by this and Page Down divides by it, so one of each returns
// to the start: 6000 twips, 7200, 6000.
constexpr double kZoomStep = 1.2;
// A picture wider than this many viewport widths is shown that wide.
constexpr double kMaxWidthInViewports = 2.5;

// Fractions of a twip are rounded first, halves away from zero, so 6412.5 becomes 6413 before the
// change to pixels.
int Px(double twips) {
    return forms::PixelsFromTwips(std::llround(twips));
}

// Gives what a control really measures, a multiple of 15 twips, which can differ from the size
// that was asked for.
double Twips(int pixels) {
    return static_cast<double>(forms::TwipsFromPixels(pixels));
}

void PlaceTwips(QWidget& widget, double left, double top, double width, double height) {
    widget.setGeometry(Px(left), Px(top), Px(width), Px(height));
}

// Colours the Window role, which a plain child widget paints only when autoFillBackground is set;
// the constructor sets it on the frames and viewports.
void SetBackground(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, color);
    widget.setPalette(palette);
}

// An image control with a border: stretches its picture to its own size. It paints only the
// part that shows, so a zoomed picture costs no more than the picture read from the file.
class PagePicture : public QFrame {
public:
    explicit PagePicture(QWidget* parent) : QFrame(parent) {
        setFrameShape(QFrame::Box);
        setLineWidth(1);
        // Without tracking, Qt reports moves only while a button is held down, and the pane to
        // zoom would not follow the mouse.
        setMouseTracking(true);
    }
    void SetPicture(QPixmap picture) {
        m_picture = std::move(picture);
        update();
    }
    const QPixmap& Picture() const { return m_picture; }

protected:
    // The picture is stretched into the area inside the border and the frame is drawn after it.
    // With no picture only the frame is painted.
    void paintEvent(QPaintEvent* event) override {
        if (!m_picture.isNull()) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawPixmap(contentsRect(), m_picture);
        }
        QFrame::paintEvent(event);
    }

private:
    QPixmap m_picture;
};

// The cast is unchecked. It holds because the constructor fills every PicImage entry with a
// PagePicture; an entry of another type would break it.
PagePicture& PictureOf(QFrame* frame) {
    return static_cast<PagePicture&>(*frame);
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, int left, int top) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    forms::SetTwipsGeometry(*button, left, top, 915, 315);
    return button;
}

} // namespace

// Nests the controls so that moving and clipping come from Qt: each frame holds a viewport, and
// the viewport holds the picture, both scroll bars and the page number. The parents own their
// children. The sizes given to the panes here are provisional, as LayOutPanes places them once the
// number of images is known.
frmImageSelect::frmImageSelect(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmImageSelect"));
    setWindowTitle(QString::fromStdU16String(u"イメージ選択"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 13020, 10170);
    setFixedSize(size());

    const int scrollExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    for (int i = 0; i < PaneCount; ++i) {
        const auto pane = static_cast<std::size_t>(i);
        auto* back = new QFrame(this);
        back->setObjectName(forms::IndexedName(QStringLiteral("picBack"), i));
        back->setAutoFillBackground(true);
        SetBackground(*back, Qt::white);
        forms::SetTwipsGeometry(*back, kAreaLeft, kAreaTop, kAreaWidth, kAreaHeight);
        picBack[pane] = back;

        auto* base = new QWidget(back);
        base->setObjectName(forms::IndexedName(QStringLiteral("PicBase"), i));
        base->setFocusPolicy(Qt::ClickFocus);
        // The viewport has a ground of its own, so only the frame's margin shows red.
        base->setAutoFillBackground(true);
        SetBackground(*base, QApplication::palette().color(QPalette::Window));
        PicBase[pane] = base;

        auto* picture = new PagePicture(base);
        picture->setObjectName(forms::IndexedName(QStringLiteral("PicImage"), i));
        // Mouse moves and clicks on the picture reach the form through eventFilter, which finds
        // the pane by comparing pointers.
        picture->installEventFilter(this);
        PicImage[pane] = picture;

        // Scroll bars never take the focus, so Page Up and Page Down reach the form.
        auto* hscroll = new QScrollBar(Qt::Horizontal, base);
        hscroll->setObjectName(forms::IndexedName(QStringLiteral("HScroll"), i));
        hscroll->setFocusPolicy(Qt::NoFocus);
        // Sets just the thickness of the bar. LayOutPanes reads it back when it places the bars,
        // so it has to be right before then.
        hscroll->resize(hscroll->width(), scrollExtent);
        connect(hscroll, &QScrollBar::valueChanged, this, [this, i]() { HScroll_Change(i); });
        HScroll[pane] = hscroll;
        auto* vscroll = new QScrollBar(Qt::Vertical, base);
        vscroll->setObjectName(forms::IndexedName(QStringLiteral("VScroll"), i));
        vscroll->setFocusPolicy(Qt::NoFocus);
        vscroll->resize(scrollExtent, vscroll->height());
        connect(vscroll, &QScrollBar::valueChanged, this, [this, i]() { VScroll_Change(i); });
        VScroll[pane] = vscroll;
        auto* number = new QLabel(base);
        number->setObjectName(forms::IndexedName(QStringLiteral("lblPage"), i));
        number->setAutoFillBackground(true);
        number->setMargin(2);
        // Clicks and moves over the number pass to the picture below, so the label leaves no dead
        // spot in the pane.
        number->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_pageNumber[pane] = number;
        for (QScrollBar* bar : {hscroll, vscroll}) {
            bar->setRange(0, 0);
            bar->setSingleStep(1);
            bar->setPageStep(1);
        }
    }

    CmdForePage = Button(this, "CmdForePage", QStringLiteral("<<"), 45, 9765);
    connect(CmdForePage, &QPushButton::clicked, this, [this]() { CmdForePage_Click(); });
    CmdNextPage = Button(this, "CmdNextPage", QStringLiteral(">>"), 1005, 9765);
    connect(CmdNextPage, &QPushButton::clicked, this, [this]() { CmdNextPage_Click(); });
    CmdOK = Button(this, "CmdOK", QStringLiteral("OK"), 11145, 9825);
    connect(CmdOK, &QPushButton::clicked, this, [this]() { CmdOK_Click(); });
    CmdCancel = Button(this, "CmdCancel", QStringLiteral("Cancel"), 12105, 9825);
    connect(CmdCancel, &QPushButton::clicked, this, [this]() { CmdCancel_Click(); });
}

// Clears the choice of an earlier showing; -1 is the value CmdOK_Click tests for nothing chosen.
void frmImageSelect::Form_Load() {
    m_nSelected = -1;
}

// The width in twips as ShowPage measured it at the page's own size, before a wide picture is
// reduced; 0 for an empty pane. An index out of range throws.
std::int32_t frmImageSelect::ImageWidth(int index) const {
    return m_nImageWidth.at(static_cast<std::size_t>(index));
}

// Size of the pixels held for the pane, which RefinePicture may have read smaller than the page in
// the file.
QSize frmImageSelect::LoadedPictureSize(int index) const {
    return PictureOf(PicImage.at(static_cast<std::size_t>(index))).Picture().size();
}

// Takes page images that exist already. A negative count is treated as 0, and names beyond the
// count are dropped: a count of 2 with three names keeps the first two.
void frmImageSelect::SetImageFileAry(std::int16_t nFrame,
                                     const std::vector<std::u16string>& cFileNameAry) {
    const int n = std::max<int>(nFrame, 0);
    m_nFrameCount = static_cast<std::int16_t>(n);
    // Entries the list does not hold stay empty: their panes show nothing.
    m_sFiles.assign(static_cast<std::size_t>(n), std::u16string());
    std::copy_n(cFileNameAry.begin(), std::min<std::size_t>(cFileNameAry.size(), m_sFiles.size()),
                m_sFiles.begin());
    // With no converter and every page marked as tried, PageFile just returns the listed names.
    m_convert = nullptr;
    m_tried.assign(m_sFiles.size(), true);
    LayOutPanes();
}

// Wraps the simple converter in the form that reports a size. The size argument is ignored, so the
// entries in m_tooLarge keep their default value.
void frmImageSelect::SetPageConverter(std::int16_t nFrame, PageConverter convert) {
    SetPageConverter(nFrame, [convert = std::move(convert)](int k, imaging::PictureSize&) {
        return convert(k);
    });
}

// Sets up pages that are made on demand. The tables must be sized and the converter stored before
// LayOutPanes, because that call ends in ShowPage, which already converts the pages of the first
// screen.
void frmImageSelect::SetPageConverter(std::int16_t nFrame, SizedPageConverter convert) {
    const int n = std::max<int>(nFrame, 0);
    m_nFrameCount = static_cast<std::int16_t>(n);
    m_sFiles.assign(static_cast<std::size_t>(n), std::u16string());
    m_tried.assign(static_cast<std::size_t>(n), false);
    m_tooLarge.assign(static_cast<std::size_t>(n), imaging::PictureSize{});
    m_convert = std::move(convert);
    LayOutPanes();
}

// Fits the panes to the number of images, goes back to the first screen and shows it. Both setters
// end here, so the file tables must be complete by then.
void frmImageSelect::LayOutPanes() {
    const int n = m_nFrameCount;
    // Rounds up to whole screens of four: 9 images give (9 + 3) / 4 = 3. Zero to four images give
    // one screen.
    m_nPageCount = static_cast<std::int16_t>(n <= PaneCount ? 1 : (n + PaneCount - 1) / PaneCount);
    m_nPage = 0;

    // One or two images get two tall panes. Every other count, 0 and 3 included, gets four.
    const int shown = (n == 1 || n == 2) ? 2 : 4;
    for (int i = 0; i < PaneCount; ++i) {
        const auto pane = static_cast<std::size_t>(i);
        picBack[pane]->setVisible(i < shown);
        PicBase[pane]->setVisible(i < shown);
        PicImage[pane]->setVisible(i < shown);
    }

    // The frames share the area: side by side for two panes, two by two for four.
    const double height = shown == 2 ? kAreaHeight : kAreaHeight / 2.0 - 30;
    PlaceTwips(*picBack[0], kAreaLeft, kAreaTop, kAreaWidth / 2.0 - 30, height);
    // The other frames are placed from the size the first one really got in pixels, so all four
    // are equal and rounding does not add up across the area.
    const double w = Twips(picBack[0]->width());
    const double h = Twips(picBack[0]->height());
    const double rightLeft = w + kAreaLeft + 30;
    const double lowerTop = h + kAreaTop + 30;
    PlaceTwips(*picBack[1], rightLeft, kAreaTop, w, h);
    if (shown == 4) {
        PlaceTwips(*picBack[2], kAreaLeft, lowerTop, w, h);
        PlaceTwips(*picBack[3], rightLeft, lowerTop, w, h);
    }

    for (int i = 0; i < PaneCount; ++i) {
        const auto pane = static_cast<std::size_t>(i);
        QWidget& base = *PicBase[pane];
        // The viewport is 60 twips, or 4 pixels, smaller than its frame each way. That strip is
        // where the colour of the selection shows.
        PlaceTwips(base, 10, 10, Twips(picBack[pane]->width()) - 60,
                   Twips(picBack[pane]->height()) - 60);
        const double baseWidth = Twips(base.width());
        const double baseHeight = Twips(base.height());
        PlaceTwips(*PicImage[pane], 0, 0, baseWidth, baseHeight);
        const double barHeight = Twips(HScroll[pane]->height());
        const double barWidth = Twips(VScroll[pane]->width());
        // Each bar stops short by the thickness of the other, so the two do not overlap in the
        // lower right corner.
        PlaceTwips(*HScroll[pane], 0, baseHeight - barHeight, baseWidth - barWidth, barHeight);
        PlaceTwips(*VScroll[pane], baseWidth - barWidth, 0, barWidth, baseHeight - barHeight);
        // The bars and the number are siblings of the picture, which can grow past the viewport,
        // so they are raised to stay above it.
        HScroll[pane]->raise();
        VScroll[pane]->raise();
        m_pageNumber[pane]->move(0, 0);
        m_pageNumber[pane]->raise();
    }

    ShowPage();
}

// Makes a page at the first request and remembers the outcome. An empty result means there is no
// file for the page.
const std::u16string& frmImageSelect::PageFile(int k) {
    const auto page = static_cast<std::size_t>(k);
    if (m_convert && !m_tried[page]) {
        // Marked before the call, so a page that failed is not converted again each time its
        // screen is shown.
        m_tried[page] = true;
        m_sFiles[page] = m_convert(k, m_tooLarge[page]);
    }
    return m_sFiles[page];
}

// Makes the untried pages of the current screen ahead of loading. They are collected first so that
// the progress range is known: if two of four are already made, it runs from 0 to 2.
void frmImageSelect::ConvertShownPages() {
    if (!m_convert) {
        return;
    }
    std::vector<int> pending;
    for (int i = 0; i < PaneCount; ++i) {
        const int k = i + PaneCount * m_nPage;
        if (k < m_nFrameCount && !m_tried[static_cast<std::size_t>(k)]) {
            pending.push_back(k);
        }
    }
    if (pending.empty()) {
        return;
    }
    // A large scan takes seconds a page: the window appears only then, and its Cancel leaves
    // the panes not made yet empty (a page is still made when it is chosen).
    QProgressDialog progress(this);
    progress.setObjectName(QStringLiteral("PageProgress"));
    progress.setWindowTitle(QString::fromStdU16String(u"イメージ選択"));
    progress.setLabelText(QString::fromStdU16String(u"ページを変換しています。"));
    progress.setCancelButtonText(QString::fromStdU16String(u"キャンセル"));
    progress.setRange(0, static_cast<int>(pending.size()));
    progress.setMinimumDuration(500);
    progress.setWindowModality(Qt::WindowModal);
    // Reaching the maximum does not reset the window; it goes away with this local object when the
    // function ends.
    progress.setAutoReset(false);
    for (std::size_t done = 0; done < pending.size(); ++done) {
        // For a modal progress dialog setValue also processes events, which is how a click on
        // Cancel gets noticed. A page under way is finished, and the pages after it stay untried.
        progress.setValue(static_cast<int>(done));
        if (progress.wasCanceled()) {
            break;
        }
        PageFile(pending[done]);
    }
    progress.setValue(static_cast<int>(pending.size()));
}

// Fills the panes for the current screen. The order matters: clear, convert, take over each page's
// own size, reduce wide pictures, and read pixels last, so that they are read for the final size.
// Any zoom of the earlier screen is lost.
void frmImageSelect::ShowPage() {
    for (int i = 0; i < PaneCount; ++i) {
        EmptyPicture(i);
        m_pageNumber[static_cast<std::size_t>(i)]->hide();
    }
    ConvertShownPages();
    for (int i = 0; i < PaneCount; ++i) {
        const int k = i + PaneCount * m_nPage;
        if (k >= m_nFrameCount) {
            break;
        }
        // Takes the stored name and not PageFile, which would convert the pages the user has just
        // cancelled.
        LoadPicture(i, m_sFiles[static_cast<std::size_t>(k)]);
        // Which page a pane holds is not always plain from a part of it.
        QLabel& number = *m_pageNumber[static_cast<std::size_t>(i)];
        number.setText(QStringLiteral("%1 / %2 ページ").arg(k + 1).arg(m_nFrameCount));
        number.adjustSize();
        number.show();
    }
    UpdateScrollRanges();

    for (int i = 0; i < PaneCount; ++i) {
        const auto pane = static_cast<std::size_t>(i);
        // Measured before the reduction below. The 0 of an empty pane also keeps it out of that
        // reduction.
        m_nImageWidth[pane] = m_paneFile[pane].empty()
                                  ? 0
                                  : static_cast<std::int32_t>(Twips(PicImage[pane]->width()));
    }
    for (int i = 0; i < PaneCount; ++i) {
        const auto pane = static_cast<std::size_t>(i);
        const double viewport = Twips(PicBase[pane]->width());
        if (m_nImageWidth[pane] > viewport * kMaxWidthInViewports) {
            // Both sides shrink by one factor, which keeps the proportions. With a viewport of
            // 6000 twips the limit is 15000, so a picture of 30000 by 42000 gets factor 0.5 and
            // becomes 15000 by 21000.
            const double factor = viewport * kMaxWidthInViewports / m_nImageWidth[pane];
            SizeImage(i, Twips(PicImage[pane]->width()) * factor,
                      Twips(PicImage[pane]->height()) * factor);
        }
        // Read only now, at the size the picture is shown at: a 300-dpi sheet is far larger.
        RefinePicture(i);
    }
    // Needed a second time because the reduction changed picture sizes after the first update.
    UpdateScrollRanges();

    CmdForePage->setEnabled(m_nPage != 0);
    CmdNextPage->setEnabled(m_nPage < m_nPageCount - 1);
}

// A scroll value is the number of twips of picture hidden to the left or above. A picture of 900
// pixels in a viewport of 420 gives 13500 - 6300 = 7200, with a page step of 1440 and a single
// step of 720. When a range shrinks, Qt pulls the value into it, and the change handler moves the
// picture along.
void frmImageSelect::UpdateScrollRanges() {
    const auto update = [](QScrollBar& bar, int pictureExtent, int viewportExtent) {
        const double range = std::max(0.0, Twips(pictureExtent) - Twips(viewportExtent));
        bar.setRange(0, static_cast<int>(range));
        // Extents are whole pixels, so a range is 0 or at least 15 twips. For 0 the old step is
        // kept, as the division would give a step of 0.
        if (range > 5) {
            bar.setPageStep(static_cast<int>(runtime::Round(range / 5)));
        }
        if (range > 10) {
            bar.setSingleStep(static_cast<int>(runtime::Round(range / 10)));
        }
    };
    for (std::size_t pane = 0; pane < PaneCount; ++pane) {
        update(*HScroll[pane], PicImage[pane]->width(), PicBase[pane]->width());
        update(*VScroll[pane], PicImage[pane]->height(), PicBase[pane]->height());
    }
}

// Gives the pane its file and size but reads no pixels; RefinePicture does that later. Whoever
// calls this has to empty the pane first, because the early returns leave it as it was.
void frmImageSelect::LoadPicture(int index, const std::u16string& path) {
    const auto pane = static_cast<std::size_t>(index);
    if (path.empty()) {
        return; // a page not made leaves its pane empty
    }
    QImageReader reader(QString::fromStdU16String(path));
    const QSize own = reader.size();
    if (!reader.canRead() || !own.isValid() || own.isEmpty()) {
        return; // an unreadable page image leaves its pane empty
    }
    // Set only after the checks, so a non-empty m_paneFile means a page with a usable size;
    // ShowPage and RefinePicture rely on that.
    m_paneFile[pane] = path;
    m_paneOwnSize[pane] = own;
    // The image control takes the picture's own size: one pixel of the page for one of the
    // screen.
    PicImage[pane]->resize(own);
}

// Reads the page from its file at the size now shown, unless the pixels held are enough. Call it
// after the control has its new size.
void frmImageSelect::RefinePicture(int index) {
    const auto pane = static_cast<std::size_t>(index);
    if (m_paneFile[pane].empty()) {
        return;
    }
    auto& picture = PictureOf(PicImage[pane]);
    const QSize own = m_paneOwnSize[pane];
    QSize wanted = PicImage[pane]->contentsRect().size();
    // Reading more pixels than the file has would gain nothing. For a page of 1000 by 800 shown at
    // 1200 by 960, 1000 by 800 is read and painting stretches it.
    if (wanted.width() > own.width() || wanted.height() > own.height()) {
        wanted = wanted.scaled(own, Qt::KeepAspectRatio);
    }
    // A picture zoomed out very far can have a side of 0 here, which is no size to read an image
    // at.
    wanted = wanted.expandedTo(QSize(1, 1));
    const QSize held = picture.Picture().size();
    // Both sides must suffice. A picture that became smaller is painted from the larger pixels and
    // the file is not read again.
    if (!picture.Picture().isNull() && held.width() >= wanted.width() &&
        held.height() >= wanted.height()) {
        return;
    }
    QImageReader reader(QString::fromStdU16String(m_paneFile[pane]));
    reader.setScaledSize(wanted);
    const QImage image = reader.read();
    // If the read fails, the pane keeps the pixels it had.
    if (!image.isNull()) {
        picture.SetPicture(QPixmap::fromImage(image));
    }
}

// Clears pixels, file name and own size together, since the other methods take the empty name as
// the sign of an empty pane.
void frmImageSelect::EmptyPicture(int index) {
    const auto pane = static_cast<std::size_t>(index);
    PictureOf(PicImage[pane]).SetPicture(QPixmap());
    m_paneFile[pane].clear();
    m_paneOwnSize[pane] = QSize();
    // No picture, nothing to scroll.
    PicImage[pane]->resize(PicBase[pane]->size());
}

// Changes the control alone. The caller has to update the scroll ranges, and after enlarging also
// call RefinePicture, or the picture stays coarse.
void frmImageSelect::SizeImage(int index, double widthTwips, double heightTwips) {
    PicImage[static_cast<std::size_t>(index)]->resize(Px(runtime::Round(widthTwips)),
                                                      Px(runtime::Round(heightTwips)));
}

// The value is the hidden part, so the picture moves left by that amount and its vertical position
// is kept.
void frmImageSelect::HScroll_Change(int index) {
    const auto pane = static_cast<std::size_t>(index);
    QFrame& picture = *PicImage[pane];
    picture.move(Px(-HScroll[pane]->value()), picture.y());
    // Gives the focus to the viewport, a plain widget that leaves keys unhandled, so Page Up and
    // Page Down travel on to the form.
    PicBase[pane]->setFocus(Qt::OtherFocusReason);
}

void frmImageSelect::VScroll_Change(int index) {
    const auto pane = static_cast<std::size_t>(index);
    QFrame& picture = *PicImage[pane];
    picture.move(picture.x(), Px(-VScroll[pane]->value()));
    PicBase[pane]->setFocus(Qt::OtherFocusReason);
}

// Remembers the pane for Form_KeyDown. Leaving the picture does not clear it, so the last picture
// touched by the mouse is the one that zooms.
void frmImageSelect::PicImage_MouseMove(int index) {
    m_nHoverPane = static_cast<std::int16_t>(index);
}

// Turns a pane into a page index counted from 0: on the second screen, pane 2 is 4 * 1 + 2 = 6,
// labelled as page 7.
void frmImageSelect::PicImage_Click(int index) {
    const int k = PaneCount * m_nPage + index;
    // A pane past the last page image shows nothing and offers nothing to choose.
    if (k >= m_nFrameCount) {
        return;
    }
    SelectImage(k);
}

// Records the choice and moves the red frame. All frames go white first, so at most one is red; a
// page that is not on the current screen is recorded without a red frame.
void frmImageSelect::SelectImage(int k) {
    m_nSelected = static_cast<std::int16_t>(k);
    for (QFrame* back : picBack) {
        SetBackground(*back, QColor(255, 255, 255));
    }
    const int first = PaneCount * m_nPage;
    if (k >= first && k < first + PaneCount) {
        SetBackground(*picBack[static_cast<std::size_t>(k - first)], QColor(255, 0, 0));
    }
}

// Zooms the pane last under the mouse. Enlarging may need more pixels from the file, while
// reducing works with those already held. Other key codes only refresh the scroll ranges.
void frmImageSelect::Form_KeyDown(int keyCode) {
    const auto pane = static_cast<std::size_t>(m_nHoverPane);
    const double width = Twips(PicImage[pane]->width());
    const double height = Twips(PicImage[pane]->height());
    if (keyCode == kKeyPageUp) {
        SizeImage(m_nHoverPane, width * kZoomStep, height * kZoomStep);
        RefinePicture(m_nHoverPane);
    } else if (keyCode == kKeyPageDown) {
        SizeImage(m_nHoverPane, width / kZoomStep, height / kZoomStep);
    }
    UpdateScrollRanges();
}

void frmImageSelect::CmdForePage_Click() {
    // Repeats the limit that ShowPage puts on the button, so a direct call cannot go below the
    // first screen either.
    if (m_nPage > 0) {
        --m_nPage;
        ShowPage();
    }
}

void frmImageSelect::CmdNextPage_Click() {
    if (m_nPage < m_nPageCount - 1) {
        ++m_nPage;
        ShowPage();
    }
}

// Ends the dialog with one page image left. With nothing chosen it shows a message and stays open.
// A page that cannot be made, or a JPEG that cannot become a bitmap, is reported and closes the
// dialog as cancelled.
void frmImageSelect::CmdOK_Click() {
    if (m_nSelected == -1) {
        forms::MsgBox(u"イメージを選択して下さい。", forms::vbOKOnly);
        return;
    }
    const auto chosen = static_cast<std::size_t>(m_nSelected);
    // May convert now: a page whose conversion was skipped by Cancel in the progress window can
    // still be chosen.
    const std::u16string source = PageFile(m_nSelected);
    if (source.empty()) {
        // SetImageFileAry does not size this table, so the index is checked and a default size
        // stands in.
        mdlCommon::ShowImageNotConverted(chosen < m_tooLarge.size() ? m_tooLarge[chosen]
                                                                    : imaging::PictureSize{});
        CloseWithoutPage();
        return;
    }
    if (mdlCommon::IsJpegName(source)) {
        // Swaps the last four characters, so "p1.jpg" becomes "p1.BMP" in the same folder.
        const std::u16string bitmap = source.substr(0, source.size() - 4) + u".BMP";
        imaging::PictureSize tooLarge;
        const std::int16_t converted = imaging::ImageConv(source, 0, bitmap, &tooLarge);
        // Both the return code and the file on disk must confirm the conversion.
        if (converted == 0 || !QFileInfo::exists(QString::fromStdU16String(bitmap))) {
            // Never hand back a file that was not made: the caller would place nothing.
            mdlCommon::ShowImageNotConverted(tooLarge);
            mdlCommon::DeleteImage(bitmap);
            CloseWithoutPage();
            return;
        }
        // The JPEG goes only once the bitmap is known to exist. The list then takes the bitmap's
        // name, which is what GetImageFileName returns.
        mdlCommon::DeleteImage(source);
        m_sFiles[chosen] = bitmap;
    }
    DeletePageImages(m_nSelected);
    EndShow(ResultOK);
}

void frmImageSelect::CmdCancel_Click() {
    CloseWithoutPage();
}

// Only the close box is held back; other reasons for unloading pass through unchanged.
void frmImageSelect::OnQueryUnload(bool& cancel, int unloadMode) {
    // The close box hides the dialog like Cancel, so no page image is left behind; the
    // caller unloads it.
    if (unloadMode == forms::vbFormControlMenu) {
        cancel = true;
        CloseWithoutPage();
    }
}

// Shared by Cancel, Esc, the close box and the failures of OK. The value -1 matches no page, so
// every page image is deleted.
void frmImageSelect::CloseWithoutPage() {
    DeletePageImages(-1);
    EndShow(ResultCancel);
}

// The page to keep is found by its index. The names stay in the list even though their files are
// deleted.
void frmImageSelect::DeletePageImages(int except) {
    for (int k = 0; k < static_cast<int>(m_sFiles.size()); ++k) {
        if (k != except) {
            mdlCommon::DeleteImage(m_sFiles[static_cast<std::size_t>(k)]);
        }
    }
}

// Answers only after an accepted OK with a valid choice. Otherwise it returns false and leaves
// cFileName untouched, so the names of deleted files do not get out.
bool frmImageSelect::GetImageFileName(std::u16string& cFileName) const {
    if (!IsOK() || m_nSelected < 0 || m_nSelected >= static_cast<int>(m_sFiles.size())) {
        return false;
    }
    cFileName = m_sFiles[static_cast<std::size_t>(m_nSelected)];
    return true;
}

void frmImageSelect::keyPressEvent(QKeyEvent* event) {
    // The form sees every key first; the toolkit's key codes of letters and digits are their
    // characters, Page Up 33 and Page Down 34.
    int keyCode = 0;
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        // Esc answers the dialog as its Cancel button does.
        event->accept();
        CmdCancel_Click();
        return;
    }
    if (key == Qt::Key_PageUp) {
        keyCode = kKeyPageUp;
    } else if (key == Qt::Key_PageDown) {
        keyCode = kKeyPageDown;
    } else if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
        keyCode = key;
    }
    // Keys without a code arrive as 0, which zooms nothing.
    Form_KeyDown(keyCode);
    // The zoom keys end here; every other key goes on to the base form for its usual handling.
    if (keyCode == kKeyPageUp || keyCode == kKeyPageDown) {
        event->accept();
        return;
    }
    forms::Form::keyPressEvent(event);
}

// Watches the pictures without consuming anything: the event still goes to the base class, whose
// answer is returned.
bool frmImageSelect::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < PaneCount; ++i) {
        if (watched != PicImage[static_cast<std::size_t>(i)]) {
            continue;
        }
        if (event->type() == QEvent::MouseMove) {
            PicImage_MouseMove(i);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Qt sends the release to the widget where the button was pressed, so the position is
            // checked. Dragging off the picture before letting go chooses nothing.
            if (mouse->button() == Qt::LeftButton &&
                PicImage[static_cast<std::size_t>(i)]->rect().contains(
                    mouse->position().toPoint())) {
                PicImage_Click(i);
            }
        }
        break;
    }
    return forms::Form::eventFilter(watched, event);
}
