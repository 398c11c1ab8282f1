// One QApplication for the whole test program: forms and message boxes are widgets.
#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

class QtWidgetsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_platform_forms";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance() == nullptr) {
            m_app = std::make_unique<QApplication>(argc, argv);
        }
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] ::testing::Environment* const g_qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtWidgetsEnvironment);

} // namespace
