// GoogleTest entry for the window's tests: one QApplication for all of them.
#include <gtest/gtest.h>

#include <QApplication>

#include "theme.hpp"
#include "translations.hpp"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    parvello::fix_base_dir(QCoreApplication::applicationDirPath());
    // The tests read the English texts, whatever the machine's language.
    parvello::install_translations(QLocale(QLocale::English, QLocale::UnitedStates));
    parvello::apply_light_theme(app);
    return RUN_ALL_TESTS();
}
