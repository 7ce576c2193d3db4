// Parvello Converter: the program's entry. One optional argument, a path:
// an archive opens in the archive window, any other file or folder becomes
// the converter's source; --extract-here ARCHIVE unpacks it beside itself.
// --version and --help print on standard output and open no window.
#include <QApplication>

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

#include "converter_app.hpp"
#include "open_path.hpp"
#include "theme.hpp"
#include "translations.hpp"

namespace {

// Prints `text` on standard output. A Windows program with windows starts
// without one unless it was redirected: it then writes to the console of
// the program that started it, if any.
void print(const QString& text) {
#ifdef _WIN32
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if ((out == nullptr || out == INVALID_HANDLE_VALUE) && ::AttachConsole(ATTACH_PARENT_PROCESS))
        (void)std::freopen("CONOUT$", "w", stdout);
#endif
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // Before any window system is asked for: these work without a display.
    const QString text = parvello::command_line_text(parvello::program_arguments(argc, argv));
    if (!text.isEmpty()) {
        print(text);
        return 0;
    }
    // The program reads its arguments itself: Qt sees only the program's name.
    int qt_argc = argc > 0 ? 1 : 0;
    QApplication app(qt_argc, argv);
    parvello::fix_base_dir(parvello::find_base_dir(QCoreApplication::applicationDirPath()));
    parvello::install_translations();
    parvello::apply_light_theme(app);
    parvello::start_windows(parvello::plan_start(parvello::program_arguments(argc, argv)));
    return parvello::run_until_closed();
}
