// The PDF file writer: numbers as PDF reads them, streams that inflate to what was written,
// a cross-reference table whose offsets land on their objects, and no file when an object
// handed out was never written.
#include "platform/pdf/PdfWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PdfWriterTest, NumbersAreShortAndExact) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0, "0"},
                 {12, "12"},
                 {-3, "-3"},
                 {0.5, "0.5"},
                 {10.0199999, "10.02"},
                 {-0.00001, "0"},
                 {1.23456, "1.2346"},
                 {831.98, "831.98"},
                 {1e300 * 1e10, "0"}};
    for (const auto& c : cases) {
        std::string out;
        pdf::AppendNumber(out, c.value);
        EXPECT_EQ(out, c.text) << c.value;
    }
    EXPECT_EQ(pdf::TextString(u"a(b)\\"), std::string("(\xFE\xFF\0a\0\\(\0b\0\\)\0\\\\)", 17));
}

// A writer open on a file in a folder of its own.
class PdfWriterFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("out.pdf")).toStdString();
        ASSERT_TRUE(m_writer.Open(m_path, 3));
    }

    QTemporaryDir m_dir;
    std::string m_path;
    pdf::PdfWriter m_writer;
};

TEST_F(PdfWriterFileTest, OffsetsFindTheirObjectsAndStreamsInflate) {
    pdf::PdfWriter& writer = m_writer;
    const int root = writer.Reserve();
    const int content = writer.Reserve();
    // Written in pieces larger than the writer's buffer, so both buffer paths are taken.
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text += std::to_string(i) + " 0 m\n";
    }
    writer.BeginStream(content, "");
    writer.StreamWrite(text.substr(0, 70000));
    writer.StreamWrite(text.substr(70000));
    writer.EndStream();
    writer.WriteObject(root, "<< /Type /Catalog >>");
    ASSERT_TRUE(writer.Finish(root, 0));

    const std::string file = ReadAll(m_path);
    ASSERT_TRUE(file.starts_with("%PDF-1.4\n"));
    const std::size_t xref = std::stoul(file.substr(file.rfind("startxref\n") + 10));
    ASSERT_EQ(file.compare(xref, 5, "xref\n"), 0);
    std::istringstream table(file.substr(xref + 5));
    int first = 0, count = 0;
    table >> first >> count;
    ASSERT_EQ(count, 4); // the free entry, the catalog, the stream and its length
    std::string offset, generation, kind;
    table >> offset >> generation >> kind; // the free entry
    for (int number = 1; number < count; ++number) {
        table >> offset >> generation >> kind;
        const std::string head = std::to_string(number) + " 0 obj\n";
        EXPECT_EQ(file.compare(std::stoul(offset), head.size(), head), 0) << number;
    }

    const std::size_t start = file.find("stream\n") + 7;
    const std::size_t end = file.find("\nendstream", start);
    std::string inflated(text.size() + 16, '\0');
    uLongf size = inflated.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                         reinterpret_cast<const Bytef*>(file.data() + start), end - start),
              Z_OK);
    inflated.resize(size);
    EXPECT_EQ(inflated, text);
}

TEST_F(PdfWriterFileTest, AnObjectNeverWrittenLeavesNoFile) {
    const int root = m_writer.Reserve();
    m_writer.Reserve();
    m_writer.WriteObject(root, "<< /Type /Catalog >>");
    EXPECT_FALSE(m_writer.Finish(root, 0));
    EXPECT_FALSE(std::filesystem::exists(m_path));
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.path().toStdString()));
}

} // namespace
