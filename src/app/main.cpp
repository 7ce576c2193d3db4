// Parvello Converter: the program's entry.
#include <QApplication>

#include "converter_app.hpp"
#include "theme.hpp"

int main(int argc, char** argv) {
    // No command-line arguments are read: Qt sees only the program's name.
    int qt_argc = argc > 0 ? 1 : 0;
    QApplication app(qt_argc, argv);
    parvello::fix_base_dir(parvello::find_base_dir(QCoreApplication::applicationDirPath()));
    parvello::apply_light_theme(app);
    parvello::ConverterApp window;
    window.show();
    return parvello::run_until_closed();
}
