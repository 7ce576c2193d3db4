/*
 * Turns a command line into a plan and the plan into a window. program_arguments() reads the
 * arguments, command_line_text() answers those that need no window, and plan_start() decides what
 * to open without showing anything itself: a bad argument becomes a warning in the plan.
 * start_windows() then carries the plan out. Before the planning, gather_items() lets processes
 * started together agree, through a lock and small files in a shared folder, on one of them that
 * goes on with the items of all.
 */
#include "open_path.hpp"
#include "translations.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUuid>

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
        plan.warning_title = args.isEmpty()
                                 ? QCoreApplication::translate("OpenPath", "Missing archive")
                                 : QCoreApplication::translate("OpenPath", "Too many arguments");
        plan.warning = option + QCoreApplication::translate("OpenPath", " unpacks one archive. ");
        plan.warning +=
            args.isEmpty()
                ? QCoreApplication::translate("OpenPath", "No archive was given.")
                : QCoreApplication::translate("OpenPath", "These arguments were not opened:\n") +
                      args.join(u'\n');
        return plan;
    }
    const QString& path = args.front();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        plan.warning_title = QCoreApplication::translate("OpenPath", "Not found");
        plan.warning = QCoreApplication::translate("OpenPath", "This archive does not exist:\n") +
                       left_to_right(path);
        return plan;
    }
    if (!is_varn_archive(path)) {
        plan.warning_title = QCoreApplication::translate("OpenPath", "Not an archive");
        plan.warning =
            QCoreApplication::translate("OpenPath", "This file is not a VARN archive:\n") +
            left_to_right(path);
        return plan;
    }
    plan.kind = StartPlan::Kind::archive;
    // Absolute, so that the plan no longer depends on the current folder.
    plan.path = QFileInfo(path).absoluteFilePath();
    plan.extract_here = true;
    return plan;
}

}  // namespace

// Every process of one user must arrive at the same folder here, since the lock and the item files
// are how they find each other.
QString gather_folder() {
#ifdef _WIN32
    const QString base = QDir::tempPath();  // the user's own
#else
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // A temporary folder may be shared between users, so the user's name keeps their gatherings
    // apart.
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/parvello-converter-") +
               qEnvironmentVariable("USER");
#endif
    return base + QStringLiteral("/parvello-converter-gather");
}

// Returns the items this process has to open, or an empty list when another process has taken them
// and this one should end. The lock is held until the return, so processes arriving meanwhile
// leave their items in files.
QStringList gather_items(const QStringList& items, const QString& folder, int quiet_ms) {
    QDir().mkpath(folder);
    QLockFile lock(folder + QStringLiteral("/gather.lock"));
    QStringList gathered = items;
    // No waiting: whoever gets the lock first is the gatherer.
    if (!lock.tryLock(0)) {
        // Left for the gatherer, whole or not at all.
        const QString name = folder + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                             QStringLiteral(".items");
        // The data goes to a temporary file that commit() renames, so the gatherer cannot find a
        // half-written list under this name.
        QSaveFile out(name);
        // If the items cannot be left for the gatherer, this process opens them itself, so that
        // none are lost.
        if (!out.open(QIODevice::WriteOnly)) return items;
        out.write(items.join(u'\n').toUtf8());
        if (!out.commit()) return items;
        // The file's disappearance means that the gatherer has read it. The gatherer may also have
        // ended just before the file was written; the lock is then free, and this process takes
        // over as gatherer, or the file would lie there unread.
        while (QFile::exists(name))
            if (lock.tryLock(25)) break;
        if (!lock.isLocked()) return {};  // taken
        gathered.clear();                 // this one's own file is read below with the others
    }
    QElapsedTimer quiet;
    quiet.start();
    // Ends once quiet_ms have passed since the last file was taken, not since the start. With
    // quiet_ms at 300 and files taken at 100 and 350 ms, it ends at about 650 ms. The folder is
    // read at least once, even when quiet_ms is 0.
    for (;;) {
        // Oldest first, so the items keep roughly the order in which they were left.
        const QFileInfoList left = QDir(folder).entryInfoList(
            {QStringLiteral("*.items")}, QDir::Files, QDir::Time | QDir::Reversed);
        for (const QFileInfo& f : left) {
            QFile in(f.filePath());
            // A file that cannot be opened stays for the next round and does not prolong the wait.
            if (!in.open(QIODevice::ReadOnly)) continue;
            gathered += QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
            // Closed first, since Windows does not remove a file that is still open. The removal
            // tells the waiting process to end, so it comes after the items have been read.
            in.close();
            QFile::remove(f.filePath());
            quiet.restart();
        }
        if (quiet.elapsed() >= quiet_ms) break;
        QThread::msleep(20);
    }
    return gathered;
}

// The order of the tests matters: options in first place are handled before any argument is taken
// for a path. No arguments give the default plan, a plain converter window.
StartPlan plan_start(const QStringList& args) {
    StartPlan plan;
    if (args.isEmpty()) return plan;
    if (args.front() == QLatin1StringView(EXTRACT_HERE_OPTION))
        return plan_extract_here(args.mid(1));
    // The items a file manager picked, packed together (one alone as any
    // path given).
    if (args.front() == QLatin1StringView(CONVERT_OPTION)) {
        // Planned again without the option, so "--convert a b" is treated just as "a b". Each such
        // call has fewer arguments, so this ends.
        if (args.size() > 1) return plan_start(args.mid(1));
        plan.warning_title = QObject::tr("Missing source");
        plan.warning = QObject::tr("%1 packs the files and folders given after it. None was given.")
                           .arg(QString::fromLatin1(CONVERT_OPTION));
        return plan;
    }
    if (args.front() == QLatin1StringView(OPEN_ARCHIVE_OPTION)) {
        if (args.size() == 1) {
            plan.open_archive = true;
            return plan;
        }
        plan.warning_title = QCoreApplication::translate("OpenPath", "Too many arguments");
        plan.warning = QString::fromLatin1(OPEN_ARCHIVE_OPTION) +
                       QCoreApplication::translate(
                           "OpenPath", " takes no argument. These arguments were not opened:\n") +
                       args.mid(1).join(u'\n');
        return plan;
    }
    const auto option = [](const QString& a) {
        return a == QLatin1StringView(EXTRACT_HERE_OPTION) ||
               a == QLatin1StringView(OPEN_ARCHIVE_OPTION);
    };
    // An option in a later place, as in "notes.txt --extract-here", refuses the whole line, so
    // that it is not mistaken for a file name.
    if (args.size() > 1 && std::any_of(args.begin(), args.end(), option)) {
        plan.warning_title = QCoreApplication::translate("OpenPath", "Too many arguments");
        plan.warning = QCoreApplication::translate(
                           "OpenPath",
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
        // A single remaining path goes through the tests for one path, so an archive is still
        // opened as an archive and not packed as a source.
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
        plan.warning_title = QCoreApplication::translate("OpenPath", "Not found");
        plan.warning =
            QCoreApplication::translate("OpenPath", "This file or folder does not exist:\n") +
            left_to_right(path);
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

// The arguments without the program's name. Windows is asked for the wide command line, because
// argv there is in the local code page and could lose characters of a file name; elsewhere the
// bytes are decoded as Qt decodes file names.
QStringList program_arguments(int argc, char** argv) {
    QStringList args;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int n = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (wide == nullptr) return args;
    for (int i = 1; i < n; ++i) args.push_back(QString::fromWCharArray(wide[i]));
    // The array and its strings are one block owned by the caller, freed after the strings have
    // been copied.
    LocalFree(wide);
#else
    for (int i = 1; i < argc; ++i) args.push_back(QFile::decodeName(argv[i]));
#endif
    return args;
}

// The text to print before ending, or an empty string when a window should open. Looks at the
// first argument only, so "notes.txt --help" opens windows as usual.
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
               "  --convert PATH...       pack PATHs into one archive, with those of the\n"
               "                          programs started so at the same time (a file\n"
               "                          manager's \"Convert to VARN\" on several items)\n"
               "  -h, --help              print this help and exit\n"
               "  --version               print the version and exit\n"
               "\n"
               "The command-line tool is varn: run 'varn --help'.\n")
        .arg(QString::fromLatin1(EXTRACT_HERE_OPTION), QString::fromLatin1(OPEN_ARCHIVE_OPTION));
}

// Without `dialogs` the native ones are used; a caller can pass others to answer the boxes itself.
// The window shares their ownership.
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
    // plan_start() fills at most one of path and sources, so one source does not replace the other
    // here.
    if (!plan.path.isEmpty()) window->controller().take_source(plan.path);
    if (!plan.sources.isEmpty()) window->controller().take_sources(plan.sources);
    window->show();
    // Runs once the event loop does, with the window already shown; as the window is the timer's
    // context, nothing runs if it is destroyed first.
    if (plan.open_archive) QTimer::singleShot(0, window, [window] { window->_open_archive(); });
    return window;
}

}  // namespace parvello
