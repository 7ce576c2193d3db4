// The window's path rules as pure functions of an explicit rule, so that the
// Windows and the POSIX rule are both tested everywhere, and whether a file
// is an archive.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "varn/path_rule.hpp"

namespace parvello {

using varn::PathRule;

// A path's last component without its last extension: report for
// report.pdf, archive.tar for archive.tar.gz, .profile for .profile. Under
// the Windows rule "/" and "\" both separate, and drives and network shares
// are no components. Empty when no component is left.
QString stem(const QString& path, PathRule rule);

// The output folder and the archive's name joined as the platform joins
// paths: C:/Users/me/out and photos.varn give C:/Users/me/out\photos.varn.
QString join_output(const QString& folder, const QString& name, PathRule rule);

// The archive name a press of the convert button uses, and what the name
// field shows afterwards.
struct ArchiveName {
    QString file;   // with ".varn"
    QString field;  // without one trailing ".varn"
};
ArchiveName normalise_name(const QString& name_field, const QString& source, PathRule rule);

// The folder that holds every one of `paths` (absolute, '/' between
// components): their common parent, "/" or a drive's root at the least.
QString holding_folder(const QStringList& paths);

// `text` without leading and trailing Unicode white space (U+00A0 and
// U+3000 included).
QString trim(const QString& text);

// Whether `path` is a file that starts with the archive magic.
bool is_varn_archive(const QString& path);

// The folder `archive` is unpacked into unless the user picks another: beside
// it, named after its stem; when `taken` holds for that name, the name
// followed by " (2)", " (3)" and so on.
QString default_extract_folder(const QString& archive, PathRule rule,
                               const std::function<bool(const QString&)>& taken);

}  // namespace parvello
