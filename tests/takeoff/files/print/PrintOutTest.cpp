// The print command through the view: printer dialog, scale, dragged frame and print into a
// PDF file whose page is rendered back to measure the drawing on it; colour and monochrome;
// the palette given back on every way out; scales that give no sheet refused.
#include "harness/CommandHarness.h"

#include "files/PrinterChoice.h"
#include "files/clscmdPrintOut.h"
#include "files/frmCmdPrintOut.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/gdi/qt/QtPrintDeviceContext.h"
#include "platform/pdf/PdfWriter.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using forms::FormDriver;
using takeofftest::CommandHarness;

constexpr char16_t kScalePrompt[] = u"縮尺を入力してください。  (1/n.n  n.nを入力)";
constexpr char16_t kBasePointPrompt[] =
    u"基準点を入力してください。印刷範囲はドラッグ表示されている枠内です。     "
    u"F8・・・縮尺入力に戻る";
constexpr int kDpi = 100;

QString Palette(const char* value) {
    QString text;
    for (int i = 0; i < 32; ++i) {
        text += (i > 0 ? QStringLiteral(",") : QString()) + QString::fromLatin1(value);
    }
    return text;
}

class PrintOutTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("vt_print_" + std::to_string(::getpid()) + "_" + std::to_string(++s_counter));
        fs::create_directories(m_dir);
        m_pdf = m_dir / "out.pdf";
        m_previous = PrinterChoice::Install([this](std::u16string_view title) {
            ++m_dialogs;
            m_title = std::u16string(title);
            std::unique_ptr<gdi::DeviceContext> dc;
            if (!m_cancelDialog) {
                dc = std::make_unique<gdi::QtPrintDeviceContext>(
                    QString(), QString::fromStdString(m_pdf.string()));
            }
            return dc;
        });
    }
    void TearDown() override {
        PrinterChoice::Install(std::move(m_previous));
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    // Runs the command up to the dragged frame at 1:n.
    void StartAtScale(const std::u16string& n) {
        H().Start(27);
        ASSERT_EQ(H().Depth(), 1);
        EXPECT_EQ(H().Prompt(), kScalePrompt);
        H().Enter(n);
        EXPECT_EQ(H().Prompt(), kBasePointPrompt);
    }

    // Answers the print-mode dialog with that button.
    void AnswerMode(const char* button) {
        H().Dialogs().AnswerForm("frmCmdPrintOut",
                                 [button](FormDriver& d) { d.Click(QString::fromLatin1(button)); });
    }

    // The page rendered at kDpi; a null image when the renderer is missing.
    QImage RenderPage() {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (tool.isEmpty()) {
            return {};
        }
        const QString prefix = QString::fromStdString((m_dir / "page").string());
        QProcess process;
        process.start(tool, {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"),
                             QStringLiteral("-singlefile"), QString::fromStdString(m_pdf.string()),
                             prefix});
        EXPECT_TRUE(process.waitForFinished(30000));
        QImage page(prefix + QStringLiteral(".png"));
        EXPECT_FALSE(page.isNull()) << "pdftoppm gave no image";
        return page;
    }

    // A new view and a new output file for the next case.
    void Fresh() {
        m_harness.reset();
        m_harness = std::make_unique<CommandHarness>();
        m_pdf = m_dir / ("out" + std::to_string(++m_files) + ".pdf");
        m_dialogs = 0;
    }
    CommandHarness& H() { return *m_harness; }

    inline static int s_counter = 0;
    std::unique_ptr<CommandHarness> m_harness = std::make_unique<CommandHarness>();
    int m_files = 0;
    fs::path m_dir;
    fs::path m_pdf;
    PrinterChoice::Chooser m_previous;
    bool m_cancelDialog = false;
    int m_dialogs = 0;
    std::u16string m_title;
};

// The longest horizontal run of inked pixels on the page, and the colour in its middle.
struct InkRun {
    int length = 0;
    QColor colour;
};

InkRun LongestRun(const QImage& page) {
    InkRun best;
    for (int y = 0; y < page.height(); ++y) {
        int start = -1;
        for (int x = 0; x <= page.width(); ++x) {
            const bool ink = x < page.width() && qGray(page.pixel(x, y)) < 200;
            if (ink && start < 0) {
                start = x;
            } else if (!ink && start >= 0) {
                if (x - start > best.length) {
                    best.length = x - start;
                    best.colour = QColor(page.pixel((start + x) / 2, y));
                }
                start = -1;
            }
        }
    }
    return best;
}

double Pixels(double millimetres) {
    return millimetres * kDpi / 25.4;
}

// A line of known world length printed at 1:n comes out length / n millimetres long; the
// fractional scale keeps its exact window, and F8 goes back to the scale with the first
// dialog's printer.
TEST_F(PrintOutTest, PrintsTheFramedWindowAtTheTypedScale) {
    struct Case {
        const char16_t* scale;
        const char16_t* rescale; // typed after F8, when not null
        double lineLength;       // world units (mm at 1:1)
        double printScale;
        double paperMm;
    };
    const Case cases[] = {
        {u"100", nullptr, 5000.0, 0.01, 50.0},
        {u"12.5", nullptr, 500.0, 0.08, 40.0},
        {u"50", u"200", 12000.0, 0.005, 60.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << QString::fromStdU16String(c.scale).toStdString());
        Fresh();
        H().AddLine(2000.0, 3000.0, 2000.0 + c.lineLength, 3000.0);
        StartAtScale(c.scale);
        if (c.rescale != nullptr) {
            H().FunctionKey(8);
            EXPECT_EQ(H().Prompt(), kScalePrompt);
            EXPECT_EQ(H().Depth(), 1);
            H().Enter(c.rescale);
            EXPECT_EQ(H().Prompt(), kBasePointPrompt);
        }
        AnswerMode("cmdColor");
        H().Click(1000.0, 1000.0);
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_EQ(m_dialogs, 1);
        EXPECT_EQ(m_title, u"印刷");
        EXPECT_FALSE(mdlGlobal::g_bPrinting);
        ASSERT_TRUE(fs::exists(m_pdf));
        const QImage page = RenderPage();
        if (page.isNull()) {
            GTEST_SKIP() << "pdftoppm not installed";
        }
        EXPECT_NEAR(LongestRun(page).length, Pixels(c.paperMm), 3.0);
    }
}

// Monochrome turns every colour black, colour keeps it; closing the dialog with its close
// box prints monochrome. The palette is the same text afterwards in every case.
TEST_F(PrintOutTest, MonochromePrintsBlackAndGivesThePaletteBack) {
    struct Case {
        const char* name;
        bool red; // the line keeps its red
    };
    const Case cases[] = {{"cmdColor", true}, {"cmdMono", false}, {"close", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        H().Control().SetColorPallets(Palette("255")); // every entry red
        const QString before = H().Control().GetColorPallets();
        H().AddLine(2000.0, 3000.0, 7000.0, 3000.0);
        StartAtScale(u"100");
        if (std::string(c.name) == "close") {
            H().Dialogs().AnswerForm("frmCmdPrintOut", [](FormDriver& d) { d.GetForm().close(); });
        } else {
            AnswerMode(c.name);
        }
        H().Click(1000.0, 1000.0);
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_EQ(H().Control().GetColorPallets(), before);
        const QImage page = RenderPage();
        if (page.isNull()) {
            GTEST_SKIP() << "pdftoppm not installed";
        }
        const InkRun run = LongestRun(page);
        EXPECT_NEAR(run.length, Pixels(50.0), 3.0);
        if (c.red) {
            EXPECT_GT(run.colour.red(), 200);
            EXPECT_LT(run.colour.green(), 80);
        } else {
            EXPECT_LT(run.colour.red(), 80);
            EXPECT_LT(run.colour.green(), 80);
        }
    }
}

TEST_F(PrintOutTest, MonochromePaletteIsAllWhiteIndex31Included) {
    CVelmoraCtrl& control = H().Control();
    control.SetColorPallets(Palette("255"));
    const QString before = control.GetColorPallets();
    const std::u16string saved = clscmdPrintOut::SetMonochromePalette(control);
    EXPECT_EQ(QString::fromStdU16String(saved), before);
    EXPECT_EQ(control.GetColorPallets(), Palette("16777215"));
    clscmdPrintOut::RestorePalette(control, saved);
    EXPECT_EQ(control.GetColorPallets(), before);
}

// A cancelled printer dialog ends the command; Esc at the scale or at the frame prints
// nothing and leaves the palette untouched; a printer that cannot start a document ends the
// command with a message, the palette and the printing flag given back.
TEST_F(PrintOutTest, CancelAndFailureLeaveNothingBehind) {
    H().Control().SetColorPallets(Palette("255"));
    const QString before = H().Control().GetColorPallets();

    m_cancelDialog = true;
    H().Start(27);
    EXPECT_EQ(H().Depth(), 0);
    m_cancelDialog = false;

    H().Start(27);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);

    StartAtScale(u"100");
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_FALSE(fs::exists(m_pdf));
    EXPECT_EQ(H().Control().GetColorPallets(), before);

    // A PDF into a folder that is not there: nothing printed, and said so.
    m_pdf = m_dir / "no such folder" / "out.pdf";
    StartAtScale(u"100");
    AnswerMode("cmdMono");
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"印刷に失敗しました。");
    H().Click(0.0, 0.0);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_FALSE(mdlGlobal::g_bPrinting);
    EXPECT_EQ(H().Control().GetColorPallets(), before);
}

// A scale with no sheet (1/0, 0, a negative number, a word, nothing) is refused with a message; the
// command keeps asking for the scale.
TEST_F(PrintOutTest, ScalesWithoutASheetAreRefused) {
    const char16_t* const typed[] = {u"1/0", u"0", u"-5", u"abc", u""};
    H().Start(27);
    for (const char16_t* t : typed) {
        SCOPED_TRACE(QString::fromStdU16String(t).toStdString());
        H().Dialogs().AnswerMsgBox(1,
                                   u"縮尺が正しくありません。0より大きい数値を入力してください。");
        H().Enter(t);
        EXPECT_EQ(H().Depth(), 1);
        EXPECT_EQ(H().Prompt(), kScalePrompt);
    }
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    H().Enter(u"100");
    EXPECT_EQ(H().Prompt(), kBasePointPrompt);
    H().Esc();
}

// Once the frame is shown, the keys pressed in the view reach the command: F8 goes back to
// the scale, and the new scale typed there is the one printed.
TEST_F(PrintOutTest, ScaleTypedAfterF8InTheViewIsPrinted) {
    H().AddLine(2000.0, 3000.0, 7000.0, 3000.0);
    StartAtScale(u"100");
    QWidget* focused = H().View().window()->focusWidget();
    ASSERT_NE(focused, nullptr) << "the frame leaves no widget to type into";
    const auto key = [focused](int code, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(focused, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(focused, &release);
    };
    key(Qt::Key_F8, QString());
    EXPECT_EQ(H().Prompt(), kScalePrompt);
    key(Qt::Key_5, QStringLiteral("5"));
    key(Qt::Key_0, QStringLiteral("0"));
    key(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(H().Prompt(), kBasePointPrompt);
    AnswerMode("cmdColor");
    H().Click(1000.0, 1000.0);
    EXPECT_EQ(H().Depth(), 0);
    ASSERT_TRUE(fs::exists(m_pdf));
    const QImage page = RenderPage();
    if (page.isNull()) {
        GTEST_SKIP() << "pdftoppm not installed";
    }
    EXPECT_NEAR(LongestRun(page).length, Pixels(100.0), 3.0) << "5000 at 1:50 is 100 mm";
}

// The page of the last print rendered at `dpi`, only the `w` x `h` pixels from (x, y); a null
// image when the renderer is missing.
QImage RenderCrop(const fs::path& pdf, const fs::path& dir, int dpi, int x, int y, int w, int h) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty()) {
        return {};
    }
    const QString prefix = QString::fromStdString((dir / "crop").string());
    QProcess process;
    process.start(tool,
                  {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-x"),
                   QString::number(x), QStringLiteral("-y"), QString::number(y),
                   QStringLiteral("-W"), QString::number(w), QStringLiteral("-H"),
                   QString::number(h), QStringLiteral("-gray"), QStringLiteral("-png"),
                   QStringLiteral("-singlefile"), QString::fromStdString(pdf.string()), prefix});
    EXPECT_TRUE(process.waitForFinished(30000));
    return QImage(prefix + QStringLiteral(".png"));
}

// The two short vertical ticks of the page, found at 100 dpi and then measured where each one
// stands at 2540 dpi (one pixel a hundredth of a millimetre): the ink-weighted centre of each
// tick's band, and the distance between them in millimetres. Negative when a tick is missing.
double TickDistanceMm(const fs::path& pdf, const fs::path& dir, const QImage& page) {
    // Columns with ink at 100 dpi, in two groups split at the widest gap.
    std::vector<int> columns;
    int top = page.height();
    int bottom = -1;
    for (int x = 0; x < page.width(); ++x) {
        for (int y = 0; y < page.height(); ++y) {
            if (qGray(page.pixel(x, y)) < 200) {
                if (columns.empty() || columns.back() != x) {
                    columns.push_back(x);
                }
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (columns.size() < 2) {
        return -1.0;
    }
    std::size_t split = 1;
    for (std::size_t i = 1; i < columns.size(); ++i) {
        if (columns[i] - columns[i - 1] > columns[split] - columns[split - 1]) {
            split = i;
        }
    }
    constexpr int Fine = 2540;
    const double factor = static_cast<double>(Fine) / kDpi;
    const int bandY = static_cast<int>(((top + bottom) / 2.0) * factor) - 50;
    const auto centre = [&](int coarseX) {
        const int x0 = static_cast<int>(coarseX * factor) - 300;
        const QImage crop = RenderCrop(pdf, dir, Fine, x0, bandY, 600, 100);
        double weight = 0.0;
        double sum = 0.0;
        for (int y = 0; y < crop.height(); ++y) {
            for (int x = 0; x < crop.width(); ++x) {
                const double ink = 255 - qGray(crop.pixel(x, y));
                weight += ink;
                sum += ink * (x + 0.5);
            }
        }
        EXPECT_GT(weight, 0.0) << "no ink near column " << coarseX;
        return (x0 + sum / weight) * 25.4 / Fine;
    };
    return centre(columns[split]) - centre(columns[split - 1]);
}

// A drawing printed at 1:100 and at 1:50 is at its scale on paper: two ticks 10000 and 5000
// apart in the drawing stand 100 mm apart on the page, to a fiftieth of a millimetre.
TEST_F(PrintOutTest, ThePrintIsAtItsScaleToAFiftiethOfAMillimetre) {
    struct Case {
        const char16_t* scale;
        double apart; // drawing units
    };
    for (const Case& c : {Case{u"100", 10000.0}, Case{u"50", 5000.0}}) {
        SCOPED_TRACE(QString::fromStdU16String(c.scale).toStdString());
        Fresh();
        H().AddLine(2000.0, 3000.0, 2000.0, 3000.0 + c.apart / 10.0);
        H().AddLine(2000.0 + c.apart, 3000.0, 2000.0 + c.apart, 3000.0 + c.apart / 10.0);
        StartAtScale(c.scale);
        AnswerMode("cmdColor");
        H().Click(1000.0, 1000.0);
        ASSERT_EQ(H().Depth(), 0);
        const QImage page = RenderPage();
        if (page.isNull()) {
            GTEST_SKIP() << "pdftoppm not installed";
        }
        EXPECT_NEAR(TickDistanceMm(m_pdf, m_dir, page), 100.0, 0.02);
    }
}

// Writes the dialog as a PNG into $VT_SCREENSHOT_DIR (when set), for a person to look at.
TEST(PrintOutDialog, Screenshot) {
    const char* dir = std::getenv("VT_SCREENSHOT_DIR");
    if (dir == nullptr) {
        GTEST_SKIP() << "VT_SCREENSHOT_DIR not set";
    }
    takeofftest::EnsureApplication();
    frmCmdPrintOut dialog;
    dialog.Load();
    dialog.show();
    EXPECT_TRUE(
        dialog.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/frmCmdPrintOut.png")));
    dialog.Unload();
}

// A print carries the drawing's name: the PDF's title is it, and a print to a file goes, unless
// the user names another, to the drawing's name in its data folder (never the home folder).
TEST_F(PrintOutTest, APrintCarriesTheDrawingsNameAndGoesToItsDataFolder) {
    const std::u16string name = mdlGlobal::g_sDrawingName;
    const std::u16string folder = mdlGlobal::g_sDataFolder;
    mdlGlobal::g_sDrawingName = u"PLAN1";
    mdlGlobal::g_sDataFolder = m_dir.u16string();
    H().AddLine(2000.0, 3000.0, 7000.0, 3000.0);
    StartAtScale(u"100");
    AnswerMode("cmdColor");
    H().Click(1000.0, 1000.0);
    EXPECT_EQ(H().Depth(), 0);
    std::ifstream in(m_pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(bytes.find("/Title " + pdf::TextString(u"PLAN1")), std::string::npos);
    EXPECT_EQ(bytes.find("VelmoraPrint"), std::string::npos);

    QPrinter printer(QPrinter::HighResolution);
    PrinterChoice::PrepareDefaults(printer);
    EXPECT_EQ(printer.docName(), QStringLiteral("PLAN1"));
    EXPECT_EQ(printer.outputFileName(), QString::fromStdString((m_dir / "PLAN1.pdf").string()));
    // Without a name the print is the program's.
    mdlGlobal::g_sDrawingName.clear();
    EXPECT_EQ(PrinterChoice::DocumentName(), u"Tolvane");
    mdlGlobal::g_sDrawingName = name;
    mdlGlobal::g_sDataFolder = folder;
}

} // namespace
