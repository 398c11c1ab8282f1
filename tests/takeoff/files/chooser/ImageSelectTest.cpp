// The page chooser driven as its caller and its user drive it: the pane layout for 2 to 9 page
// images, paging, the size of wide thumbnails and what they hold in memory, scrolling and
// zoom, the red frame of the chosen page, and what each way out leaves in the temporary folder
// and hands back (OK with a JPEG or a BMP page, a page that cannot be converted, Cancel, the
// close box), once through a real modal show.
#include "harness/CommandHarness.h"

#include "files/frmImageSelect.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using forms::FormDriver;
using forms::ScriptedModalSeam;

// The viewport of one of four panes, in pixels (6360 x 4740 twips).
constexpr int kViewportWidth = 424;
constexpr int kViewportHeight = 316;

std::u16string U16(const QString& text) {
    return text.toStdU16String();
}

class ImageSelectTest : public ::testing::Test {
protected:
    void SetUp() override {
        takeofftest::EnsureApplication();
        ASSERT_TRUE(m_dir.isValid());
        m_seam = std::make_unique<ScriptedModalSeam>(
            [](const std::string& message) { ADD_FAILURE() << message; });
        m_guard = std::make_unique<forms::ModalSeamGuard>(*m_seam);
    }
    void TearDown() override {
        m_guard.reset();
        m_seam.reset();
    }

    // Page images as a PDF converter names them; page k has its number written on it.
    std::vector<std::u16string> MakePages(const std::vector<QSize>& sizes) {
        std::vector<std::u16string> files;
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            const QString path =
                m_dir.filePath(QStringLiteral("plan.pdf%1To.jpg").arg(k + 1, 3, 10, QChar('0')));
            QImage page(sizes[k], QImage::Format_RGB32);
            page.fill(QColor::fromHsv(static_cast<int>(k) * 40 % 360, 60, 250));
            QPainter painter(&page);
            painter.setPen(QPen(Qt::darkBlue, 3));
            painter.drawRect(page.rect().adjusted(4, 4, -5, -5));
            painter.drawLine(page.rect().topLeft(), page.rect().bottomRight());
            QFont font = painter.font();
            font.setPixelSize(std::max(12, sizes[k].height() / 4));
            painter.setFont(font);
            painter.drawText(page.rect(), Qt::AlignCenter, QString::number(k + 1));
            painter.end();
            EXPECT_TRUE(page.save(path, "JPEG"));
            files.push_back(U16(path));
        }
        return files;
    }
    std::vector<std::u16string> MakePages(int n) {
        std::vector<QSize> sizes;
        for (int k = 0; k < n; ++k) {
            sizes.emplace_back(200 + 10 * k, 150);
        }
        return MakePages(sizes);
    }

    // A chooser as the caller makes it.
    std::unique_ptr<frmImageSelect> Chooser(const std::vector<std::u16string>& files) {
        auto chooser = std::make_unique<frmImageSelect>();
        chooser->Load();
        chooser->SetImageFileAry(static_cast<std::int16_t>(files.size()), files);
        return chooser;
    }

    QStringList Left() const { return QDir(m_dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir m_dir;
    std::unique_ptr<ScriptedModalSeam> m_seam;
    std::unique_ptr<forms::ModalSeamGuard> m_guard;
};

void SendMouse(QWidget& widget, QEvent::Type type, Qt::MouseButton button) {
    const QPointF local(5, 5);
    QMouseEvent event(type, local, widget.mapToGlobal(local), button,
                      type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void ClickPicture(frmImageSelect& chooser, int pane) {
    QWidget& picture = *chooser.PicImage[static_cast<std::size_t>(pane)];
    SendMouse(picture, QEvent::MouseButtonPress, Qt::LeftButton);
    SendMouse(picture, QEvent::MouseButtonRelease, Qt::LeftButton);
}

void PressKey(QWidget& target, Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
}

bool IsRed(const QFrame& frame) {
    return frame.palette().color(QPalette::Window) == QColor(255, 0, 0);
}

void Screenshot(QWidget& widget, const char* name) {
    if (const char* dir = std::getenv("VT_SCREENSHOT_DIR")) {
        widget.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
    }
}

// The number of page images decides the panes, the pages of panes and the paging buttons.
TEST_F(ImageSelectTest, LaysOutTwoOrFourPanesAndCountsPagesOfPanes) {
    struct Case {
        int n;
        int panes;
        int pageCount;
    };
    for (const Case c : {Case{2, 2, 1}, Case{3, 4, 1}, Case{4, 4, 1}, Case{5, 4, 2}, Case{8, 4, 2},
                         Case{9, 4, 3}}) {
        SCOPED_TRACE(c.n);
        auto chooser = Chooser(MakePages(c.n));
        chooser->show();
        EXPECT_EQ(chooser->PageCount(), c.pageCount);
        EXPECT_EQ(chooser->Page(), 0);
        EXPECT_EQ(chooser->Selected(), -1);
        for (int i = 0; i < frmImageSelect::PaneCount; ++i) {
            const auto pane = static_cast<std::size_t>(i);
            EXPECT_EQ(chooser->picBack[pane]->isVisible(), i < c.panes) << i;
            // A pane shows a page image exactly when there is one for it.
            EXPECT_EQ(chooser->ImageWidth(i) > 0, i < std::min(c.n, 4)) << i;
        }
        EXPECT_FALSE(chooser->CmdForePage->isEnabled());
        EXPECT_EQ(chooser->CmdNextPage->isEnabled(), c.pageCount > 1);
        if (c.panes == 2) {
            // Side by side, each a little less than half the area (12885 x 9645 twips).
            EXPECT_EQ(chooser->picBack[0]->geometry(), QRect(6, 9, 428, 643));
            EXPECT_EQ(chooser->picBack[1]->geometry(), QRect(436, 9, 428, 643));
            EXPECT_EQ(chooser->PicBase[1]->geometry(), QRect(1, 1, 424, 639));
        } else {
            EXPECT_EQ(chooser->picBack[0]->geometry(), QRect(6, 9, 428, 320));
            EXPECT_EQ(chooser->picBack[1]->geometry(), QRect(436, 9, 428, 320));
            EXPECT_EQ(chooser->picBack[2]->geometry(), QRect(6, 331, 428, 320));
            EXPECT_EQ(chooser->picBack[3]->geometry(), QRect(436, 331, 428, 320));
            EXPECT_EQ(chooser->PicBase[3]->geometry(),
                      QRect(1, 1, kViewportWidth, kViewportHeight));
        }
        // The scroll bars sit on the right and bottom edges of the viewport and meet there.
        const QWidget& base = *chooser->PicBase[0];
        const QRect h = chooser->HScroll[0]->geometry();
        const QRect v = chooser->VScroll[0]->geometry();
        EXPECT_EQ(h.left(), 0);
        EXPECT_EQ(h.bottom(), base.height() - 1);
        EXPECT_EQ(h.right() + 1, v.left());
        EXPECT_EQ(v.right(), base.width() - 1);
        EXPECT_EQ(v.bottom() + 1, h.top());
        chooser->hide();
    }
}

// Five page images: the second page of panes shows the fifth in pane 0 and nothing else.
TEST_F(ImageSelectTest, PagesThroughFourAtATime) {
    auto chooser = Chooser(MakePages(5)); // page k is 200 + 10k pixels wide
    chooser->CmdForePage_Click();         // nothing before the first page
    EXPECT_EQ(chooser->Page(), 0);

    // Each pane says which page it shows.
    const auto number = [&](int pane) -> QLabel* {
        return chooser->findChild<QLabel*>(QStringLiteral("lblPage(%1)").arg(pane));
    };
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(number(i), nullptr);
        EXPECT_TRUE(number(i)->isVisibleTo(chooser.get())) << i;
        EXPECT_EQ(number(i)->text(), QStringLiteral("%1 / 5 ページ").arg(i + 1));
    }

    chooser->CmdNextPage->click();
    EXPECT_EQ(chooser->Page(), 1);
    EXPECT_EQ(number(0)->text(), QStringLiteral("5 / 5 ページ"));
    for (int i = 1; i < 4; ++i) {
        EXPECT_FALSE(number(i)->isVisibleTo(chooser.get())) << i;
    }
    EXPECT_EQ(chooser->ImageWidth(0), 240 * 15);
    EXPECT_FALSE(chooser->LoadedPictureSize(0).isEmpty());
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(chooser->ImageWidth(i), 0) << i;
        EXPECT_TRUE(chooser->LoadedPictureSize(i).isEmpty()) << i;
        EXPECT_EQ(chooser->HScroll[static_cast<std::size_t>(i)]->maximum(), 0) << i;
    }
    EXPECT_TRUE(chooser->CmdForePage->isEnabled());
    EXPECT_FALSE(chooser->CmdNextPage->isEnabled());
    chooser->CmdNextPage_Click(); // nothing after the last page
    EXPECT_EQ(chooser->Page(), 1);

    chooser->CmdForePage->click();
    EXPECT_EQ(chooser->Page(), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(chooser->ImageWidth(i), (200 + 10 * i) * 15) << i;
    }
}

// A picture more than 2.5 viewports wide is shown 2.5 viewports wide and read from its file at
// that size only; a narrower one keeps its own size. The scroll ranges cover what overhangs.
TEST_F(ImageSelectTest, ShowsWidePicturesAtMostTwoAndAHalfViewportsWide) {
    const auto files = MakePages({QSize(3 * kViewportWidth, 600), QSize(2 * kViewportWidth, 300),
                                  QSize(100, 2 * kViewportHeight)});
    auto chooser = Chooser(files);

    const QWidget& wide = *chooser->PicImage[0];
    EXPECT_EQ(chooser->ImageWidth(0), 3 * kViewportWidth * 15);
    EXPECT_EQ(wide.width(), 1060); // 2.5 x 6360 twips
    EXPECT_EQ(wide.height(), 500); // in proportion
    EXPECT_EQ(chooser->HScroll[0]->maximum(), (1060 - kViewportWidth) * 15);
    EXPECT_EQ(chooser->HScroll[0]->pageStep(), (1060 - kViewportWidth) * 3);
    EXPECT_EQ(chooser->HScroll[0]->singleStep(), (1060 - kViewportWidth) * 3 / 2);
    EXPECT_EQ(chooser->VScroll[0]->maximum(), (500 - kViewportHeight) * 15);
    EXPECT_LE(chooser->LoadedPictureSize(0).width(), 1060);

    // Twice the viewport: its own size, one viewport width to scroll, nothing vertically.
    EXPECT_EQ(chooser->PicImage[1]->size(), QSize(2 * kViewportWidth, 300));
    EXPECT_EQ(chooser->HScroll[1]->maximum(), kViewportWidth * 15);
    EXPECT_EQ(chooser->VScroll[1]->maximum(), 0);
    // Tall: only vertical scrolling.
    EXPECT_EQ(chooser->HScroll[2]->maximum(), 0);
    EXPECT_EQ(chooser->VScroll[2]->maximum(), kViewportHeight * 15);

    // Scrolling moves the picture inside its viewport.
    chooser->HScroll[1]->setValue(1500);
    EXPECT_EQ(chooser->PicImage[1]->x(), -100);
    chooser->VScroll[2]->setValue(kViewportHeight * 15);
    EXPECT_EQ(chooser->PicImage[2]->y(), -kViewportHeight);
}

// Page Up and Page Down zoom the picture the mouse last moved over, by 1.2 a step; the scroll
// ranges follow, and the picture is read again in more detail when it grows.
TEST_F(ImageSelectTest, PageUpAndDownZoomThePictureUnderTheMouse) {
    const auto files = MakePages({QSize(300, 200), QSize(2400, 1600)});
    auto chooser = Chooser(files);
    chooser->show();
    QWidget& picture = *chooser->PicImage[1];
    const QSize start = picture.size(); // 1060 x 707: 2.5 viewports of the 2-pane layout
    const QSize loaded = chooser->LoadedPictureSize(1);
    SendMouse(picture, QEvent::MouseMove, Qt::NoButton);
    EXPECT_EQ(chooser->HoverPane(), 1);

    // The form sees the keys first, wherever the focus is.
    PressKey(*chooser->PicBase[0], Qt::Key_PageUp);
    PressKey(*chooser->CmdOK, Qt::Key_PageUp);
    EXPECT_NEAR(picture.width(), start.width() * 1.44, 1.0);
    EXPECT_NEAR(picture.height(), start.height() * 1.44, 1.0);
    EXPECT_EQ(chooser->PicImage[0]->size(), QSize(300, 200)); // the other pane is untouched
    EXPECT_EQ(chooser->HScroll[1]->maximum(),
              (picture.width() - chooser->PicBase[1]->width()) * 15);
    EXPECT_EQ(chooser->VScroll[1]->maximum(),
              (picture.height() - chooser->PicBase[1]->height()) * 15);
    EXPECT_GT(chooser->LoadedPictureSize(1).width(), loaded.width());
    EXPECT_LE(chooser->LoadedPictureSize(1).width(), 2400);

    // Scrolled to the far right, zooming out pulls the picture back with the range.
    chooser->HScroll[1]->setValue(chooser->HScroll[1]->maximum());
    PressKey(*chooser, Qt::Key_PageDown);
    PressKey(*chooser, Qt::Key_PageDown);
    EXPECT_NEAR(picture.width(), start.width(), 1.0);
    EXPECT_EQ(chooser->HScroll[1]->value(), chooser->HScroll[1]->maximum());
    EXPECT_EQ(picture.x(), -chooser->HScroll[1]->value() / 15);
    chooser->hide();
}

// A click chooses the page and frames its pane in red; a pane without a page offers nothing.
TEST_F(ImageSelectTest, ClickChoosesThePageAndFramesItsPaneInRed) {
    auto chooser = Chooser(MakePages(5));
    ClickPicture(*chooser, 1);
    EXPECT_EQ(chooser->Selected(), 1);
    ClickPicture(*chooser, 3);
    EXPECT_EQ(chooser->Selected(), 3);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(IsRed(*chooser->picBack[static_cast<std::size_t>(i)]), i == 3) << i;
    }
    // A right click chooses nothing.
    SendMouse(*chooser->PicImage[0], QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_EQ(chooser->Selected(), 3);

    chooser->CmdNextPage_Click();
    ClickPicture(*chooser, 2); // empty: past the fifth page image
    EXPECT_EQ(chooser->Selected(), 3);
    ClickPicture(*chooser, 0);
    EXPECT_EQ(chooser->Selected(), 4);
    EXPECT_TRUE(IsRed(*chooser->picBack[0]));
    EXPECT_FALSE(IsRed(*chooser->picBack[3]));
}

// OK without a page asks for one and keeps the dialog open with every page image.
TEST_F(ImageSelectTest, OkWithoutAPageAsksForOne) {
    const auto files = MakePages(3);
    auto chooser = Chooser(files);
    m_seam->AnswerMsgBox(forms::vbOK, u"イメージを選択して下さい。");
    chooser->CmdOK_Click();
    EXPECT_FALSE(chooser->IsOK());
    EXPECT_EQ(Left().size(), 3);
    std::u16string file = u"unchanged";
    EXPECT_FALSE(chooser->GetImageFileName(file));
    EXPECT_EQ(file, u"unchanged");
}

// OK on a JPEG page leaves only its BMP; OK on a page already written as a BMP leaves that
// file as it is. Lower-case ".jpg" counts as JPEG.
TEST_F(ImageSelectTest, OkLeavesOnlyTheChosenPageAsBmp) {
    auto files = MakePages({QSize(120, 80), QSize(160, 90), QSize(140, 70)});
    auto chooser = Chooser(files);
    ClickPicture(*chooser, 1);
    chooser->CmdOK->click();
    EXPECT_TRUE(chooser->IsOK());
    std::u16string file;
    ASSERT_TRUE(chooser->GetImageFileName(file));
    EXPECT_EQ(file, U16(m_dir.filePath("plan.pdf002To.BMP")));
    EXPECT_EQ(Left(), QStringList{"plan.pdf002To.BMP"});
    EXPECT_EQ(QImage(QString::fromStdU16String(file)).size(), QSize(160, 90));

    // A BMP page (a TIFF page converted by the caller) is handed back unchanged.
    files = MakePages(3);
    const QString bmp = m_dir.filePath("scan_tif.BMP");
    ASSERT_TRUE(QImage(50, 40, QImage::Format_RGB888).save(bmp, "BMP"));
    QFile::remove(QString::fromStdU16String(files[2]));
    files[2] = U16(bmp);
    chooser = Chooser(files);
    ClickPicture(*chooser, 2);
    chooser->CmdOK_Click();
    ASSERT_TRUE(chooser->GetImageFileName(file));
    EXPECT_EQ(file, U16(bmp));
    EXPECT_EQ(Left(), (QStringList{"plan.pdf002To.BMP", "scan_tif.BMP"}));
}

// A chosen page that cannot be converted is reported, and nothing is handed back or left.
// Its pane was empty: an unreadable page image shows nothing and stops nothing.
TEST_F(ImageSelectTest, OkOnAPageThatCannotBeConvertedReportsItAndLeavesNothing) {
    auto files = MakePages(3);
    QFile broken(QString::fromStdU16String(files[1]));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a picture");
    broken.close();
    auto chooser = Chooser(files);
    EXPECT_EQ(chooser->ImageWidth(1), 0);
    EXPECT_TRUE(chooser->LoadedPictureSize(1).isEmpty());
    EXPECT_GT(chooser->ImageWidth(2), 0);

    ClickPicture(*chooser, 1);
    m_seam->AnswerMsgBox(forms::vbOK, u"このファイルは読み込めません。");
    chooser->CmdOK_Click();
    ASSERT_EQ(m_seam->Messages().size(), 1u);
    EXPECT_EQ(m_seam->Messages()[0].m_Title, u"エラー");
    EXPECT_EQ(m_seam->Messages()[0].m_Style, forms::vbOKOnly | forms::vbExclamation);
    EXPECT_FALSE(chooser->IsOK());
    std::u16string file = u"unchanged";
    EXPECT_FALSE(chooser->GetImageFileName(file));
    EXPECT_EQ(file, u"unchanged");
    EXPECT_TRUE(Left().isEmpty());
}

// Cancel, after a page was chosen, and the close box both leave no page image and no result.
TEST_F(ImageSelectTest, CancelAndTheCloseBoxLeaveNoPageImage) {
    for (const char* way : {"Cancel", "close box", "Esc"}) {
        SCOPED_TRACE(way);
        auto chooser = Chooser(MakePages(5));
        m_seam->AnswerForm("frmImageSelect", [way](FormDriver& d) {
            auto& form = static_cast<frmImageSelect&>(d.GetForm());
            ClickPicture(form, 2);
            if (std::string(way) == "close box") {
                form.close();
            } else if (std::string(way) == "Esc") {
                // Pressed while a pane holds the focus, as after scrolling it.
                PressKey(*form.PicBase[0], Qt::Key_Escape);
            } else {
                d.Click("CmdCancel");
            }
        });
        chooser->ShowModal();
        EXPECT_FALSE(chooser->isVisible());
        EXPECT_TRUE(chooser->IsLoaded()); // hidden, for the caller to unload
        EXPECT_FALSE(chooser->IsOK());
        std::u16string file = u"unchanged";
        EXPECT_FALSE(chooser->GetImageFileName(file));
        EXPECT_EQ(file, u"unchanged");
        EXPECT_TRUE(Left().isEmpty());
        EXPECT_TRUE(chooser->Unload());
    }
}

// The caller's whole use through a modal show, with pictures of the dialog when asked for.
TEST_F(ImageSelectTest, ModalShowReturnsTheChosenPage) {
    struct Case {
        int n;
        bool secondPage;
        int pane;
        const char* screenshot;
        const char* expected;
    };
    for (const Case c : {Case{2, false, 1, "frmImageSelect-2.png", "plan.pdf002To.BMP"},
                         Case{5, true, 0, "frmImageSelect-5.png", "plan.pdf005To.BMP"}}) {
        SCOPED_TRACE(c.n);
        std::vector<QSize> sizes;
        for (int k = 0; k < c.n; ++k) {
            sizes.emplace_back(k % 2 == 0 ? 1400 : 500, k % 2 == 0 ? 990 : 700);
        }
        const auto files = MakePages(sizes);
        frmImageSelect chooser;
        chooser.Load();
        chooser.SetImageFileAry(static_cast<std::int16_t>(c.n), files);
        m_seam->AnswerForm("frmImageSelect", [&c](FormDriver& d) {
            if (c.secondPage) {
                d.Click("CmdNextPage");
            }
            ClickPicture(static_cast<frmImageSelect&>(d.GetForm()), c.pane);
            Screenshot(d.GetForm(), c.screenshot);
            d.Click("CmdOK");
        });
        chooser.ShowModal();
        std::u16string file;
        ASSERT_TRUE(chooser.GetImageFileName(file));
        EXPECT_TRUE(chooser.Unload());
        EXPECT_EQ(file, U16(m_dir.filePath(c.expected)));
        EXPECT_EQ(Left(), QStringList{c.expected});
        QFile::remove(QString::fromStdU16String(file));
    }
    EXPECT_EQ(m_seam->Forms().size(), 2u);
}

} // namespace

// Pages made on demand: a file of thousands of pages converts only the pages of the panes
// shown and the page chosen; the page handed back is the one chosen, a page that cannot be
// made is reported, and every way out leaves only the chosen page's file.
class PageConverterTest : public ImageSelectTest {
protected:
    static constexpr int kPages = 3000;

    std::unique_ptr<frmImageSelect> Chooser(int failing = -1) {
        auto chooser = std::make_unique<frmImageSelect>();
        chooser->Load();
        chooser->SetPageConverter(kPages, [this, failing](int k) -> std::u16string {
            m_asked.push_back(k);
            if (k == failing) {
                return {};
            }
            // Page k is told by its size.
            const QString path = m_dir.filePath(QStringLiteral("scan_tif_%1.BMP").arg(k + 1));
            EXPECT_TRUE(QImage(10 + k % 50, 10 + k / 50, QImage::Format_RGB888).save(path, "BMP"));
            return U16(path);
        });
        return chooser;
    }

    std::vector<int> m_asked;
};

TEST_F(PageConverterTest, ConvertsOnlyThePagesShownAndHandsBackTheOneChosen) {
    auto chooser = Chooser();
    EXPECT_EQ(chooser->PageCount(), kPages / 4);
    EXPECT_EQ(m_asked, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_GT(chooser->ImageWidth(3), 0);

    chooser->CmdNextPage_Click();
    chooser->CmdNextPage_Click();
    chooser->CmdForePage_Click(); // pages made once are not made again
    EXPECT_EQ(m_asked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(Left().size(), 12);

    ClickPicture(*chooser, 2);
    chooser->CmdOK_Click();
    std::u16string file;
    ASSERT_TRUE(chooser->GetImageFileName(file));
    EXPECT_EQ(file, U16(m_dir.filePath("scan_tif_7.BMP")));
    EXPECT_EQ(QImage(QString::fromStdU16String(file)).size(), QSize(16, 10));
    EXPECT_EQ(Left(), QStringList{"scan_tif_7.BMP"});
    EXPECT_EQ(m_asked.size(), 12u);
}

TEST_F(PageConverterTest, APageThatCannotBeMadeIsReportedWhenChosen) {
    auto chooser = Chooser(1);
    EXPECT_EQ(chooser->ImageWidth(1), 0);
    EXPECT_GT(chooser->ImageWidth(2), 0);
    ClickPicture(*chooser, 1);
    m_seam->AnswerMsgBox(forms::vbOK, u"このファイルは読み込めません。");
    chooser->CmdOK_Click();
    EXPECT_EQ(m_seam->Messages().size(), 1u);
    EXPECT_FALSE(chooser->IsOK());
    std::u16string file;
    EXPECT_FALSE(chooser->GetImageFileName(file));
    EXPECT_TRUE(Left().isEmpty());
    // The failed page was asked for once only.
    EXPECT_EQ(m_asked, (std::vector<int>{0, 1, 2, 3}));
}

// A page refused for its size says so with its size, whether the page converter refused it
// (a TIFF page) or OK's conversion of the chosen page image did (a PDF page).
TEST_F(PageConverterTest, APageTooLargeIsReportedWithItsSize) {
    const std::u16string tooLarge =
        u"画像が大きすぎるため読み込めません。\r\n画像の大きさ: 30000 × 20000 ピクセル";
    {
        frmImageSelect chooser;
        chooser.Load();
        chooser.SetPageConverter(3, [this](int k, imaging::PictureSize& size) -> std::u16string {
            if (k == 1) {
                size = {30000, 20000};
                return {};
            }
            const QString path = m_dir.filePath(QStringLiteral("page_%1.BMP").arg(k + 1));
            EXPECT_TRUE(QImage(10, 10, QImage::Format_RGB888).save(path, "BMP"));
            return U16(path);
        });
        ClickPicture(chooser, 1);
        m_seam->AnswerMsgBox(forms::vbOK, tooLarge);
        chooser.CmdOK_Click();
        EXPECT_FALSE(chooser.IsOK());
        EXPECT_TRUE(Left().isEmpty());
    }
    {
        // Page 2 of a PDF: a small JPEG whose frame header says 30000 x 20000 pixels.
        QByteArray jpeg;
        {
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            ASSERT_TRUE(QImage(16, 16, QImage::Format_RGB32).save(&buffer, "JPG"));
        }
        const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
        ASSERT_GT(frame, 0);
        const int sides[] = {20000, 30000}; // height, width
        for (int i = 0; i < 2; ++i) {
            jpeg[frame + 5 + 2 * i] = static_cast<char>(sides[i] >> 8);
            jpeg[frame + 6 + 2 * i] = static_cast<char>(sides[i] & 0xFF);
        }
        const QString small = m_dir.filePath("a.pdf001To.jpg");
        const QString huge = m_dir.filePath("a.pdf002To.jpg");
        ASSERT_TRUE(QImage(16, 16, QImage::Format_RGB32).save(small, "JPG"));
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpeg);
        file.close();
        frmImageSelect chooser;
        chooser.Load();
        chooser.SetImageFileAry(2, {U16(small), U16(huge)});
        ClickPicture(chooser, 1);
        m_seam->AnswerMsgBox(forms::vbOK, tooLarge);
        chooser.CmdOK_Click();
        EXPECT_FALSE(chooser.IsOK());
        EXPECT_TRUE(Left().isEmpty());
    }
    EXPECT_EQ(m_seam->PendingAnswers(), 0u);
}

TEST_F(PageConverterTest, CancelLeavesNoPageImage) {
    auto chooser = Chooser();
    chooser->CmdNextPage_Click();
    ClickPicture(*chooser, 0);
    chooser->CmdCancel_Click();
    std::u16string file;
    EXPECT_FALSE(chooser->GetImageFileName(file));
    EXPECT_TRUE(Left().isEmpty());
}

// A conversion that takes a while shows its progress; its Cancel leaves the panes not made yet
// empty, and such a page is still made when it is chosen.
TEST_F(PageConverterTest, SlowPagesShowProgressThatCanBeCancelled) {
    auto chooser = std::make_unique<frmImageSelect>();
    chooser->Load();
    bool sawProgress = false;
    chooser->SetPageConverter(8, [&](int k) -> std::u16string {
        m_asked.push_back(k);
        if (auto* progress = chooser->findChild<QProgressDialog*>("PageProgress")) {
            if (k == 2) {
                // A second and a half in: the window is up by now.
                sawProgress = progress->isVisible();
                Screenshot(*progress, "PageProgress.png");
                progress->cancel();
            }
        }
        QThread::msleep(300);
        const QString path = m_dir.filePath(QStringLiteral("slow_%1.BMP").arg(k + 1));
        EXPECT_TRUE(QImage(20, 20 + k, QImage::Format_RGB888).save(path, "BMP"));
        return U16(path);
    });
    EXPECT_TRUE(sawProgress);
    EXPECT_EQ(m_asked, (std::vector<int>{0, 1, 2}));
    EXPECT_GT(chooser->ImageWidth(2), 0);
    EXPECT_EQ(chooser->ImageWidth(3), 0);
    ClickPicture(*chooser, 3);
    chooser->CmdOK_Click();
    std::u16string file;
    ASSERT_TRUE(chooser->GetImageFileName(file));
    EXPECT_EQ(QImage(QString::fromStdU16String(file)).size(), QSize(20, 23));
    EXPECT_EQ(Left(), QStringList{"slow_4.BMP"});
}
