// Parvello Converter: the program's entry. One optional argument, a path:
// an archive opens in the archive window, any other file or folder becomes
// the converter's source (several, its sources together); --extract-here
// ARCHIVE unpacks it beside itself; --convert PATH... gathers the items of
// the processes started so together.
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
    // "Convert to VARN" on several items starts one process for each (as
    // Explorer does): one of them gathers the items of all, the others end.
    QStringList args = parvello::program_arguments(argc, argv);
    if (!args.isEmpty() && args.front() == QLatin1StringView(parvello::CONVERT_OPTION) &&
        args.size() > 1) {
        const QStringList items = parvello::gather_items(args.mid(1), parvello::gather_folder());
        if (items.isEmpty()) return 0;
        args = QStringList{QString::fromLatin1(parvello::CONVERT_OPTION)} + items;
    }
    // The program reads its arguments itself: Qt sees only the program's name.
    int qt_argc = argc > 0 ? 1 : 0;
    QApplication app(qt_argc, argv);
    parvello::fix_base_dir(parvello::find_base_dir(QCoreApplication::applicationDirPath()));
    parvello::install_translations();
    parvello::apply_light_theme(app);
    parvello::start_windows(parvello::plan_start(args));
    return parvello::run_until_closed();
}
