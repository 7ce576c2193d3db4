// Parvello Converter: the program's entry. One optional argument, a path:
// an archive opens in the archive window, any other file or folder becomes
// the converter's source; --extract-here ARCHIVE unpacks it beside itself.
#include <QApplication>

#include "converter_app.hpp"
#include "open_path.hpp"
#include "theme.hpp"

int main(int argc, char** argv) {
    // The program reads its arguments itself: Qt sees only the program's name.
    int qt_argc = argc > 0 ? 1 : 0;
    QApplication app(qt_argc, argv);
    parvello::fix_base_dir(parvello::find_base_dir(QCoreApplication::applicationDirPath()));
    parvello::apply_light_theme(app);
    parvello::start_windows(parvello::plan_start(parvello::program_arguments(argc, argv)));
    return parvello::run_until_closed();
}
