#include "paths.hpp"

#include <QStringList>

namespace parvello {
namespace {

bool is_sep(QChar c, PathRule rule) {
    return c == u'/' || (rule == PathRule::windows && c == u'\\');
}

// Splits off a Windows drive: "C:", or "\\server\share" for a network share.
struct Drive {
    QString drive;
    QString rest;
};

Drive split_drive(const QString& p, PathRule rule) {
    if (rule != PathRule::windows || p.size() < 2) return {QString(), p};
    if (is_sep(p[0], rule) && is_sep(p[1], rule) && (p.size() < 3 || !is_sep(p[2], rule))) {
        // \\server\share: the drive runs to the separator after the share.
        qsizetype server_end = -1;
        for (qsizetype i = 2; i < p.size(); ++i) {
            if (is_sep(p[i], rule)) {
                server_end = i;
                break;
            }
        }
        if (server_end < 0) return {p, QString()};
        qsizetype share_end = p.size();
        for (qsizetype i = server_end + 1; i < p.size(); ++i) {
            if (is_sep(p[i], rule)) {
                share_end = i;
                break;
            }
        }
        if (share_end == server_end + 1) return {QString(), p};  // no share name
        return {p.left(share_end), p.mid(share_end)};
    }
    if (p[1] == u':') return {p.left(2), p.mid(2)};
    return {QString(), p};
}

}  // namespace

QString trim(const QString& text) { return text.trimmed(); }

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
    if (!name.endsWith(ext, Qt::CaseSensitive)) name += ext;
    return {name, name.left(name.size() - ext.size())};
}

}  // namespace parvello
