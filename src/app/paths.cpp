/*
 * Turns the paths and names a user gives into those the program works with: the output file, the
 * archive's name, the folder to unpack into. Drives and separators are left to the varn::path
 * grammar under the rule the caller passes, so the functions here mostly take strings apart and
 * rebuild them. stem() feeds both normalise_name() and default_extract_folder(), which fall back
 * to "archive" when it leaves nothing. Nothing is remembered between calls, and only the archive
 * check reads the disk itself.
 */
#include "paths.hpp"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <string_view>

#include "varn/archive_index.hpp"
#include "varn/path_grammar.hpp"

namespace parvello {
namespace {

// The test below 0x80 must come before the cast: narrowed to a char, U+012F would become 0x2F and
// pass for "/".
bool is_sep(QChar c, PathRule rule) {
    return c.unicode() < 0x80 && varn::path::is_separator(static_cast<char>(c.unicode()), rule);
}

// Splits off a Windows drive ("C:", "\\server\share", "\\?\C:") as the
// engine's path grammar finds it.
struct Drive {
    QString drive;
    QString rest;
};

Drive split_drive(const QString& p, PathRule rule) {
    const QByteArray u = p.toUtf8();
    // The grammar counts the drive in UTF-8 bytes, so the cut is made in the byte array. A share
    // name with "é" has more bytes than QChars, and the same index in `p` would fall too far
    // right.
    const auto n = static_cast<qsizetype>(varn::path::drive_length(
        std::string_view(u.constData(), static_cast<std::size_t>(u.size())), rule));
    return {QString::fromUtf8(u.constData(), n),
            QString::fromUtf8(u.constData() + n, u.size() - n)};
}

}  // namespace

QString trim(const QString& text) {
    return text.trimmed();
}

QString stem(const QString& path, PathRule rule) {
    const QString rest = split_drive(path, rule).rest;
    QString last;
    qsizetype at = 0;
    while (at <= rest.size()) {
        qsizetype end = at;
        while (end < rest.size() && !is_sep(rest[end], rule)) ++end;
        QString part = rest.mid(at, end - at);
        if (!part.isEmpty() && part != u".") last = part;
        at = end + 1;
    }
    // Only the last dot counts, and only when something other than dots precedes it: "a.tar.gz"
    // gives "a.tar", while "..x" leaves "." before the dot and is returned whole.
    const qsizetype dot = last.lastIndexOf(u'.');
    if (dot < 0) return last;
    const QString before = last.left(dot);
    for (QChar c : before) {
        if (c != u'.') return before;
    }
    return last;  // .profile, ..x and .. are their own stems
}

QString join_output(const QString& folder, const QString& name, PathRule rule) {
    if (rule == PathRule::posix) {
        if (name.startsWith(u'/') || folder.isEmpty()) return name;
        return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
    }
    Drive result = split_drive(folder, rule);
    const Drive part = split_drive(name, rule);
    if (!part.rest.isEmpty() && is_sep(part.rest[0], rule)) {
        // A name from the root keeps only the folder's drive (or its own).
        if (!part.drive.isEmpty() || result.drive.isEmpty()) result.drive = part.drive;
        result.rest = part.rest;
    } else if (!part.drive.isEmpty() && part.drive != result.drive &&
               part.drive.compare(result.drive, Qt::CaseInsensitive) != 0) {
        result = part;  // another drive replaces the folder altogether
    } else {
        // Here the name has no drive or the folder's own, perhaps in another case; the name's
        // spelling wins. "c:\out" and "C:x" give "C:\out\x". An empty rest gets no separator, so
        // "C:" and "x" stay "C:x".
        if (!part.drive.isEmpty()) result.drive = part.drive;
        if (!result.rest.isEmpty() && !is_sep(result.rest.back(), rule)) result.rest += u'\\';
        result.rest += part.rest;
    }
    // A share's root needs a separator before a relative name.
    if (!result.rest.isEmpty() && !is_sep(result.rest[0], rule) && !result.drive.isEmpty() &&
        !result.drive.endsWith(u':'))
        return result.drive + u'\\' + result.rest;
    return result.drive + result.rest;
}

ArchiveName normalise_name(const QString& name_field, const QString& source, PathRule rule) {
    static const QString ext = QStringLiteral(".varn");
    QString name = trim(name_field);
    if (name.isEmpty()) name = stem(trim(source), rule);
    if (name.isEmpty()) name = QStringLiteral("archive");
    // The match is case-sensitive: "a.VARN" becomes "a.VARN.varn". Since the name surely ends in
    // ".varn" after this line, cutting that many characters off for the field cannot remove
    // anything else.
    if (!name.endsWith(ext, Qt::CaseSensitive)) name += ext;
    return {name, name.left(name.size() - ext.size())};
}

QString holding_folder(const QStringList& paths) {
    QStringList common;
    bool first = true;
    for (const QString& path : paths) {
        QStringList parts = QDir::cleanPath(path).split(u'/');
        parts.removeLast();  // the item's own name
        if (first) {
            common = parts;
            first = false;
            continue;
        }
        // `common` can only shrink, component by component: "/a/b/x" gives ["", "a", "b"], then
        // "/a/c" cuts it to ["", "a"], which joins to "/a". Comparing whole components keeps
        // "/a/bc" and "/a/bd" from sharing "/a/b".
        qsizetype same = 0;
        while (same < common.size() && same < parts.size() && common[same] == parts[same]) ++same;
        common = common.first(same);
    }
    const QString folder = common.join(u'/');
    // "/a" and "/b" share the root, whose components join to nothing; "C:"
    // is a drive's root.
    if (folder.isEmpty()) return QStringLiteral("/");
    return folder.endsWith(u':') ? folder + u'/' : folder;
}

bool is_varn_archive(const QString& path) {
    // Only a regular file is read: opening a pipe could wait for ever.
    return QFileInfo(path).isFile() && varn::has_varn_magic(path.toStdString());
}

QString default_extract_folder(const QString& archive, varn::PathRule rule,
                               const std::function<bool(const QString&)>& taken) {
    const std::string parent = varn::path::parent_path(archive.toStdString(), rule);
    QString name = stem(archive, rule);
    if (name.isEmpty()) name = QStringLiteral("archive");
    const auto beside = [&](const QString& n) {
        return QString::fromStdString(varn::path::join(parent, n.toStdString(), rule));
    };
    QString folder = beside(name);
    // `taken` gets the full path, not the bare name, and must become false at some point or the
    // loop never ends. With "photos" and "photos (2)" taken, the result is "photos (3)".
    for (int i = 2; taken(folder); ++i)
        folder = beside(name + QStringLiteral(" (") + QString::number(i) + u')');
    return folder;
}

}  // namespace parvello
