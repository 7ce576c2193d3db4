#include "open_path.hpp"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
// windows.h must come first.
#include <shellapi.h>
#endif

#include "archive_window.hpp"
#include "converter_app.hpp"
#include "paths.hpp"
#include "theme.hpp"

namespace parvello {

namespace {

// The plan for --extract-here followed by `args`.
StartPlan plan_extract_here(const QStringList& args) {
    StartPlan plan;
    const QString option = QString::fromLatin1(EXTRACT_HERE_OPTION);
    if (args.size() != 1) {
        plan.warning_title = args.isEmpty() ? QStringLiteral("Missing archive")
                                            : QStringLiteral("Too many arguments");
        plan.warning = option + QStringLiteral(" unpacks one archive. ");
        plan.warning += args.isEmpty() ? QStringLiteral("No archive was given.")
                                       : QStringLiteral("These arguments were not opened:\n") +
                                             args.join(u'\n');
        return plan;
    }
    const QString& path = args.front();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        plan.warning_title = QStringLiteral("Not found");
        plan.warning = QStringLiteral("This archive does not exist:\n") + path;
        return plan;
    }
    if (!is_varn_archive(path)) {
        plan.warning_title = QStringLiteral("Not an archive");
        plan.warning = QStringLiteral("This file is not a VARN archive:\n") + path;
        return plan;
    }
    plan.kind = StartPlan::Kind::archive;
    plan.path = QFileInfo(path).absoluteFilePath();
    plan.extract_here = true;
    return plan;
}

}  // namespace

StartPlan plan_start(const QStringList& args) {
    StartPlan plan;
    if (args.isEmpty()) return plan;
    if (args.front() == QLatin1StringView(EXTRACT_HERE_OPTION))
        return plan_extract_here(args.mid(1));
    if (args.front() == QLatin1StringView(OPEN_ARCHIVE_OPTION)) {
        if (args.size() == 1) {
            plan.open_archive = true;
            return plan;
        }
        plan.warning_title = QStringLiteral("Too many arguments");
        plan.warning = QString::fromLatin1(OPEN_ARCHIVE_OPTION) +
                       QStringLiteral(" takes no argument. These arguments were not opened:\n") +
                       args.mid(1).join(u'\n');
        return plan;
    }
    const auto option = [](const QString& a) {
        return a == QLatin1StringView(EXTRACT_HERE_OPTION) ||
               a == QLatin1StringView(OPEN_ARCHIVE_OPTION);
    };
    if (args.size() > 1 && std::any_of(args.begin(), args.end(), option)) {
        plan.warning_title = QStringLiteral("Too many arguments");
        plan.warning = QStringLiteral(
                           "Parvello Converter opens one file or folder at a time. These "
                           "arguments were not opened:\n") +
                       args.join(u'\n');
        return plan;
    }
    if (args.size() > 1) {
        // Several items are packed together, as a file manager's selection;
        // those not there are named and the others taken.
        QStringList missing;
        for (const QString& path : args) {
            if (!path.isEmpty() && QFileInfo::exists(path))
                plan.sources.push_back(path);
            else
                missing.push_back(path);
        }
        if (!missing.isEmpty()) {
            plan.warning_title = QObject::tr("Not found");
            plan.warning =
                QObject::tr("These files or folders do not exist:\n%1").arg(missing.join(u'\n'));
        }
        if (plan.sources.size() == 1) {
            StartPlan one = plan_start(plan.sources);
            one.warning_title = plan.warning_title;
            one.warning = plan.warning;
            return one;
        }
        return plan;
    }
    const QString& path = args.front();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        plan.warning_title = QStringLiteral("Not found");
        plan.warning = QStringLiteral("This file or folder does not exist:\n") + path;
        return plan;
    }
    if (is_varn_archive(path)) {
        plan.kind = StartPlan::Kind::archive;
        plan.path = info.absoluteFilePath();
        return plan;
    }
    plan.path = path;
    plan.type = info.isDir() ? QStringLiteral("folder") : QStringLiteral("file");
    return plan;
}

QStringList program_arguments(int argc, char** argv) {
    QStringList args;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int n = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (wide == nullptr) return args;
    for (int i = 1; i < n; ++i) args.push_back(QString::fromWCharArray(wide[i]));
    LocalFree(wide);
#else
    for (int i = 1; i < argc; ++i) args.push_back(QFile::decodeName(argv[i]));
#endif
    return args;
}

QString command_line_text(const QStringList& args) {
    if (args.isEmpty()) return {};
    const QString& first = args.front();
    if (first == QLatin1StringView("--version")) return QString::fromLatin1(VERSION) + u'\n';
    if (first != QLatin1StringView("--help") && first != QLatin1StringView("-h")) return {};
    return QStringLiteral(
               "Usage: parvello-converter [PATH...]\n"
               "       parvello-converter %1 ARCHIVE\n"
               "       parvello-converter %2\n"
               "Opens the Parvello Converter window. PATH, an archive (a file that starts\n"
               "with VARN), opens in the archive window; any other file or folder becomes\n"
               "the source to pack. Several paths are packed together into one archive.\n"
               "\n"
               "  %1 ARCHIVE  unpack ARCHIVE into a new folder beside it\n"
               "  %2          ask for an archive to open, as Ctrl+O does\n"
               "  -h, --help              print this help and exit\n"
               "  --version               print the version and exit\n"
               "\n"
               "The command-line tool is varn: run 'varn --help'.\n")
        .arg(QString::fromLatin1(EXTRACT_HERE_OPTION), QString::fromLatin1(OPEN_ARCHIVE_OPTION));
}

QWidget* start_windows(const StartPlan& plan, std::shared_ptr<Dialogs> dialogs) {
    if (!dialogs) dialogs = std::make_shared<NativeDialogs>();
    if (plan.kind == StartPlan::Kind::archive) {
        ArchiveWindow* window = open_archive_window(plan.path, dialogs);
        // As if Extract were pressed once the window is up: the destination
        // is the folder it proposes, and the usual boxes follow.
        if (plan.extract_here)
            QTimer::singleShot(0, window, [window] { window->_start_extract(); });
        return window;
    }
    // The warning comes first, then the converter as it always starts.
    if (!plan.warning_title.isEmpty()) dialogs->warning(nullptr, plan.warning_title, plan.warning);
    auto* window = new ConverterApp(dialogs);
    if (!plan.path.isEmpty()) window->controller().take_source(plan.path);
    if (!plan.sources.isEmpty()) window->controller().take_sources(plan.sources);
    window->show();
    if (plan.open_archive) QTimer::singleShot(0, window, [window] { window->_open_archive(); });
    return window;
}

}  // namespace parvello
