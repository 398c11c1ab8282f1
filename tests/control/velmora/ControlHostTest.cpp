// A host that links only the shared library `velmora` creates a control by its identifier and
// drives it by name, by its C++ members and through its window messages.
#include "automation/CVelmoraCtrl.h"
#include "automation/VelmoraModule.h"

#include "platform/automation/DispatchTable.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(VelmoraLibraryTest, AHostCreatesAndDrivesAControl) {
    // The platform is set before the application object is built because QGuiApplication reads it
    // in its constructor; the last argument 0 keeps a platform already chosen in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int argc = 1;
    char name[] = "test_control_velmora";
    // QGuiApplication refers to argc and argv for as long as it lives, so they are locals declared
    // ahead of it, and the list ends in a null pointer.
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    std::unique_ptr<automation::DispatchObject> object =
        CreateVelmoraObject("Velmora.VelmoraCtrl.1");
    auto* control = dynamic_cast<CVelmoraCtrl*>(object.get());
    ASSERT_NE(control, nullptr);

    automation::Variant args[] = {automation::Variant::I2(0), automation::Variant::I2(0),
                                  automation::Variant::I2(400), automation::Variant::I2(280),
                                  automation::Variant::R8(1.0)};
    automation::Variant result;
    ASSERT_EQ(
        automation::Invoke(*control, "SetDrawArea", automation::MemberKind::Method, args, result),
        automation::S_Ok);
    EXPECT_EQ(result, automation::Variant::Boolean(-1));

    double pressX = 0.0;
    double pressY = 0.0;
    int presses = 0;
    QObject::connect(control, &CVelmoraCtrl::OnButtonDown,
                     [&](std::int16_t, double x, double y, std::int16_t) {
                         ++presses;
                         pressX = x;
                         pressY = y;
                     });
    control->OnSize(400, 280);
    // The press arrives in window pixels, with y counted down from the top. At scale 1.0 in a
    // window 280 high, pixel (40,230) is reported as world (40,50), since 280 - 230 = 50.
    control->OnLButtonDown(MouseFlags::LeftButton, 40, 230);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(pressX, 40.0);
    EXPECT_EQ(pressY, 50.0);
    EXPECT_EQ(control->ZoomFit(), -1);
}
