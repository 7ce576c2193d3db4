// What the program opens when it is started with a path (a file association,
// "Open with", a file dropped on its icon). It opens the windows; they do not
// know it.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "dialogs.hpp"

class QWidget;

namespace parvello {

struct StartPlan {
    enum class Kind { converter, archive };
    Kind kind = Kind::converter;
    // The archive to open, or the converter's source (empty for none).
    QString path;
    // The converter's Folder/Single file choice for `path`: "folder" or "file".
    QString type = QStringLiteral("folder");
    // Several paths for the converter, packed together into one archive.
    QStringList sources;
    // Whether the archive window starts unpacking at once into the folder it
    // proposes (--extract-here).
    bool extract_here = false;
    // Whether the converter asks at once for an archive to open
    // (--open-archive), as Ctrl+O does.
    bool open_archive = false;
    // A warning box shown before the converter, when the arguments cannot be
    // followed; empty titles show none.
    QString warning_title, warning;
};

// The option that unpacks its archive beside it at once, as a file manager's
// "Extract here" asks.
inline constexpr const char* EXTRACT_HERE_OPTION = "--extract-here";
// The option that starts with the chooser of an archive to open, as the
// desktop entry's "Open archive" asks.
inline constexpr const char* OPEN_ARCHIVE_OPTION = "--open-archive";

// The option a file manager's "Convert to VARN" starts the program with,
// once for each item picked (Explorer's way): the items of the processes
// started together are gathered into one (gather_items) and packed into one
// archive.
inline constexpr const char* CONVERT_OPTION = "--convert";

// Where the processes started with CONVERT_OPTION meet: a folder of this
// user's own.
QString gather_folder();

// The items of processes started at about the same time, gathered in one of
// them: the first to hold the lock in `folder` takes the items the others
// leave there, until none has come for `quiet_ms`, and returns them after
// its own `items`; each other one leaves its items and returns none once
// they are taken (or, should the gatherer have ended without them, takes
// the lock and gathers them itself).
QStringList gather_items(const QStringList& items, const QString& folder, int quiet_ms = 500);

// The plan for the arguments after the program's name: none starts the
// converter as it always starts; a file that begins with the archive magic,
// whatever its name, opens the archive window; any other file or folder
// fills the converter's source. Several paths are the converter's sources,
// packed together (those that do not exist named in a warning); a path that
// does not exist warns and starts the plain converter. --extract-here followed by
// exactly one archive opens its window and unpacks it at once; the option
// with anything else warns and starts the plain converter. --open-archive
// alone starts the converter asking for an archive to open.
StartPlan plan_start(const QStringList& args);

// The arguments after the program's name, as the system passed them (the
// UTF-16 command line on Windows, file-name bytes elsewhere).
QStringList program_arguments(int argc, char** argv);

// What the program prints on standard output instead of opening a window,
// when the first argument asks for it: the version for --version, a short
// usage for --help or -h. Empty for any other arguments.
QString command_line_text(const QStringList& args);

// Carries out `plan`: shows its warning through `dialogs`, then opens the
// archive window (starting its Extract for --extract-here) or the converter
// window (asking for an archive for --open-archive), and returns the window
// it showed.
QWidget* start_windows(const StartPlan& plan, std::shared_ptr<Dialogs> dialogs = nullptr);

}  // namespace parvello
