/*
 * Turns the names of an archive's records into a tree of folders, and serves one folder's children
 * or the matches of a filter as a two-column Qt table. append() places records under their folders
 * and adds up sizes on the way to the top; show_folder() and scan() decide what is listed,
 * insert_new_rows() announces it and sort_shown() orders it. Rows are ids only, and data() looks
 * the names up when asked. rowCount() answers from the shown_ counters, not from the vectors'
 * sizes, so these counters change only between the begin and end calls of an insertion or a reset.
 */
#include "archive_model.hpp"
#include "translations.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <QMimeData>
#include <QStyle>

#include <algorithm>
#include <limits>

#include "varn/names.hpp"

namespace parvello {

namespace {

// Qt numbers rows with int, so insert_new_rows() stops adding matches and files at this many.
constexpr std::size_t MAX_ROWS = static_cast<std::size_t>(std::numeric_limits<int>::max());

// The last component of a "/"-separated name.
std::string_view last_component(std::string_view name) {
    // "a/b.txt" gives "b.txt", a name without a slash comes back whole, and one that ends in a
    // slash gives an empty view. The view points into `name` and lives no longer than that text.
    const std::size_t cut = name.rfind('/');
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

QString shown(std::string_view name) {
    // As varn list shows it: a control or bidirectional character in a
    // hostile name is made visible, not obeyed.
    return QString::fromStdString(varn::escape_name(name));
}

// In UTF-8 a byte with its high bit set belongs to a longer character. A name without one can be
// folded letter by letter in matches().
bool is_ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
}

}  // namespace

ArchiveModel::ArchiveModel(QObject* parent) : QAbstractTableModel(parent) {
    // ROOT must exist from the start: folder_ and last_folder_ begin as 0 and index folders_
    // unchecked.
    folders_.emplace_back();
    if (QStyle* style = QApplication::style()) {
        folder_icon_ = style->standardIcon(QStyle::SP_DirIcon);
        file_icon_ = style->standardIcon(QStyle::SP_FileIcon);
    }
}

// --- building ---------------------------------------------------------------------

std::uint32_t ArchiveModel::folder_for(std::string_view path) {
    // The empty path is ROOT, which is never entered in by_path_.
    if (path.empty()) return ROOT;
    if (const auto found = by_path_.find(path); found != by_path_.end()) return found->second;
    // Up to the nearest folder known, then down again making the others.
    std::vector<std::size_t> ends{path.size()};
    std::uint32_t parent = ROOT;
    // With "a/b/c" asked for and only "a" known, `ends` becomes 5, 3 and the search stops at "a";
    // the loop below then makes "a/b" and "a/b/c", parents first. `cut > 0` ends the search at a
    // leading slash and keeps cut - 1 from wrapping.
    for (std::size_t cut = path.rfind('/'); cut != std::string_view::npos && cut > 0;
         cut = path.rfind('/', cut - 1)) {
        if (const auto found = by_path_.find(path.substr(0, cut)); found != by_path_.end()) {
            parent = found->second;
            break;
        }
        ends.push_back(cut);
    }
    for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
        // An id is the folder's place in the deque, so folders are added at the end and none is
        // removed singly.
        const auto id = static_cast<std::uint32_t>(folders_.size());
        Folder& made = folders_.emplace_back();
        made.path.assign(path.substr(0, *end));
        made.parent = parent;
        // The key is a view of the folder's own path, not of the argument, which may be gone after
        // the call. That path must not change while the map holds it.
        by_path_.emplace(made.path, id);
        folders_[parent].folders.push_back(id);
        // The new child stands at the end, wherever it belongs, so the old order mark no longer
        // holds.
        folders_[parent].sorted_as = 0;
        parent = id;
    }
    return parent;
}

void ArchiveModel::append(varn::ArchiveIndex&& batch) {
    if (batch.empty()) return;
    // Taken before the batch goes in: its records get the ids from here on.
    const std::size_t first = index_.size();
    index_.append(std::move(batch));
    for (std::size_t i = first; i < index_.size(); ++i) {
        const std::string_view name = index_.name(i);
        const std::size_t cut = name.rfind('/');
        const std::string_view dir =
            cut == std::string_view::npos ? std::string_view() : name.substr(0, cut);
        // Records come sorted: most go where the one before them went.
        const std::uint32_t f = folders_[last_folder_].path == dir ? last_folder_ : folder_for(dir);
        last_folder_ = f;
        folders_[f].records.push_back(static_cast<std::uint32_t>(i));
        folders_[f].sorted_as = 0;
        const std::uint64_t size = index_.data_size(i);
        // A file "a/b/x" of 10 bytes adds one file and 10 bytes to "a/b", to "a" and to ROOT. ROOT
        // is its own parent, so without the break the walk would not end.
        for (std::uint32_t up = f;; up = folders_[up].parent) {
            ++folders_[up].files;
            folders_[up].bytes += size;
            if (up == ROOT) break;
        }
    }
    // While a filter is set, new records wait for scan(), which goes on from scanned_.
    if (!filtering()) insert_new_rows();
}

// With by_path_ emptied, folder_for() can't find the folders already made and would make them
// twice, so append() must not follow without a clear().
void ArchiveModel::finish() {
    by_path_ = {};
    for (Folder& f : folders_) {
        f.folders.shrink_to_fit();
        f.records.shrink_to_fit();
    }
    sort_shown();
}

void ArchiveModel::clear() {
    beginResetModel();
    index_ = varn::ArchiveIndex();
    folders_.clear();
    // The rest of the class counts on ROOT being there. The sort column and order are kept, so the
    // new table is listed as the view last asked.
    folders_.emplace_back();
    by_path_ = {};
    last_folder_ = ROOT;
    folder_ = ROOT;
    shown_folders_ = shown_records_ = 0;
    needle_.clear();
    matches_.clear();
    shown_matches_ = scanned_ = 0;
    matches_sorted_as_ = 0;
    endResetModel();
}

// Walks all folders, since finish() empties by_path_. ROOT answers both the empty path and an
// unknown one, and a caller can't tell the two apart.
std::uint32_t ArchiveModel::find_folder(std::string_view path) const {
    for (std::size_t f = 0; f < folders_.size(); ++f)
        if (folders_[f].path == path) return static_cast<std::uint32_t>(f);
    return ROOT;
}

// Adds rows at the end of the folders and at the end of the files, for lists that grew since they
// were last shown. Each counter is raised between the begin and end calls, where Qt expects
// rowCount() to change.
void ArchiveModel::insert_new_rows() {
    if (filtering()) {
        if (matches_.size() > shown_matches_ && shown_matches_ < MAX_ROWS) {
            const std::size_t to = std::min(matches_.size(), MAX_ROWS);
            beginInsertRows({}, static_cast<int>(shown_matches_), static_cast<int>(to) - 1);
            shown_matches_ = to;
            endInsertRows();
        }
        return;
    }
    const Folder& f = folders_[folder_];
    // New folders go in above the files: with 3 folders and 10 files shown, a fourth folder takes
    // row 3 and the files move to rows 4 to 13. This comes before the files' part, whose rows are
    // counted from shown_folders_.
    if (f.folders.size() > shown_folders_) {
        beginInsertRows({}, static_cast<int>(shown_folders_),
                        static_cast<int>(f.folders.size()) - 1);
        shown_folders_ = f.folders.size();
        endInsertRows();
    }
    const std::size_t room = MAX_ROWS - shown_folders_;
    const std::size_t records = std::min(f.records.size(), room);
    if (records > shown_records_) {
        beginInsertRows({}, static_cast<int>(shown_folders_ + shown_records_),
                        static_cast<int>(shown_folders_ + records) - 1);
        shown_records_ = records;
        endInsertRows();
    }
    // The folders shown hold more now.
    if (shown_folders_ > 0)
        emit dataChanged(index(0, 1), index(static_cast<int>(shown_folders_) - 1, 1));
}

// --- navigating and filtering ---------------------------------------------------------

void ArchiveModel::show_folder(std::uint32_t f) {
    // The reset leaves the list empty and insert_new_rows() fills it, as it does for a folder that
    // grows. An id out of range shows ROOT. While a filter is set the folder is only remembered,
    // and appears when the filter is cleared.
    beginResetModel();
    folder_ = f < folders_.size() ? f : ROOT;
    shown_folders_ = shown_records_ = 0;
    endResetModel();
    if (!filtering()) insert_new_rows();
    sort_shown();
}

void ArchiveModel::set_filter(const QString& text) {
    std::string folded = varn::fold_case(text.toStdString());
    // The folded texts are compared, so going from "Read" to "READ" keeps the matches and the
    // place of the scan.
    if (folded == needle_) return;
    beginResetModel();
    needle_ = std::move(folded);
    // The search starts again from the first record even if the text only grew longer. Nothing is
    // listed until scan() is called.
    matches_ = {};
    shown_matches_ = scanned_ = 0;
    shown_folders_ = shown_records_ = 0;
    endResetModel();
    if (!filtering()) {
        insert_new_rows();
        sort_shown();
    }
}

bool ArchiveModel::matches(std::string_view name) {
    if (is_ascii(name)) {
        // folded_ is a member so that its buffer serves one name after another. needle_ was folded
        // by set_filter(), so both sides are in the same case.
        folded_.assign(name);
        for (char& c : folded_)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    } else {
        folded_ = varn::fold_case(name);
    }
    return folded_.find(needle_) != std::string::npos;
}

bool ArchiveModel::scan(std::size_t budget) {
    if (!filtering()) return false;
    const std::size_t before = matches_.size();
    // With 120,000 records and a budget of 50,000, three calls stop at 50,000, 100,000 and 120,000
    // and return true, true and false. Matches are added in the order found, and the sort below
    // waits for the last slice.
    const std::size_t end = std::min(index_.size(), scanned_ + budget);
    for (; scanned_ < end; ++scanned_)
        if (matches(index_.name(scanned_)))
            matches_.push_back(static_cast<std::uint32_t>(scanned_));
    if (matches_.size() != before) {
        // The new matches stand behind a part that may be sorted already, so the whole counts as
        // unsorted.
        matches_sorted_as_ = 0;
        insert_new_rows();
    }
    if (scanned_ < index_.size()) return true;
    sort_shown();
    return false;
}

// --- sorting ------------------------------------------------------------------------

void ArchiveModel::sort(int column, Qt::SortOrder order) {
    sort_column_ = column == 1 ? 1 : 0;
    sort_order_ = order;
    sort_shown();
}

bool ArchiveModel::sort_rows() {
    // One number for column and direction: name up is 1, name down 2, size up 3, size down 4. 0
    // stays free for "as they came".
    const auto key = static_cast<std::uint8_t>(1 + sort_column_ * 2 +
                                               (sort_order_ == Qt::DescendingOrder ? 1 : 0));
    const bool by_size = sort_column_ == 1;
    const bool down = sort_order_ == Qt::DescendingOrder;
    // Rows are sorted by the text they show: the whole name under a filter, the last part in a
    // folder.
    const auto record_name = [this](std::uint32_t r) {
        return filtering() ? index_.name(r) : last_component(index_.name(r));
    };
    const auto records_before = [&](std::uint32_t a, std::uint32_t b) {
        // Swapping the sides, rather than negating the answer, still says false for two equal
        // elements, as std::sort requires.
        if (down) std::swap(a, b);
        if (by_size && index_.data_size(a) != index_.data_size(b))
            return index_.data_size(a) < index_.data_size(b);
        // Names compare byte by byte, so "Z" comes before "a". Equal ones go by id, which keeps
        // the order the same from run to run.
        const int c = record_name(a).compare(record_name(b));
        return c != 0 ? c < 0 : a < b;
    };
    if (filtering()) {
        if (matches_sorted_as_ == key) return false;
        matches_sorted_as_ = key;
        // False tells sort_shown() that no row moved, so it can skip the work of finding rows
        // again.
        if (std::is_sorted(matches_.begin(), matches_.end(), records_before)) return false;
        std::sort(matches_.begin(), matches_.end(), records_before);
        return true;
    }
    Folder& f = folders_[folder_];
    if (f.sorted_as == key) return false;
    f.sorted_as = key;
    const auto folders_before = [&](std::uint32_t a, std::uint32_t b) {
        if (down) std::swap(a, b);
        if (by_size && folders_[a].bytes != folders_[b].bytes)
            return folders_[a].bytes < folders_[b].bytes;
        const int c = last_component(folders_[a].path).compare(last_component(folders_[b].path));
        return c != 0 ? c < 0 : a < b;
    };
    bool moved = false;
    if (!std::is_sorted(f.folders.begin(), f.folders.end(), folders_before)) {
        std::sort(f.folders.begin(), f.folders.end(), folders_before);
        moved = true;
    }
    if (!std::is_sorted(f.records.begin(), f.records.end(), records_before)) {
        std::sort(f.records.begin(), f.records.end(), records_before);
        moved = true;
    }
    return moved;
}

void ArchiveModel::sort_shown() {
    // The rows that the selection and the current item stand on follow
    // their entries to their new places.
    const QModelIndexList before = persistentIndexList();
    std::vector<Row> held;
    held.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& i : before) held.push_back(row(i.row()));
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    if (!sort_rows()) {
        // The signal sent before sorting needs its partner even when nothing moved.
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        return;
    }
    if (!before.isEmpty()) {
        // Folder ids and record ids overlap, so bit 32 tells them apart: record 5 gives 5, folder
        // 5 gives 4294967301.
        const auto key = [](const Row& r) {
            return (static_cast<std::uint64_t>(r.folder) << 32) | r.id;
        };
        std::unordered_map<std::uint64_t, int> now;
        const int n = rowCount();
        now.reserve(static_cast<std::size_t>(n));
        for (int r = 0; r < n; ++r) now.emplace(key(row(r)), r);
        QModelIndexList after;
        after.reserve(before.size());
        for (qsizetype i = 0; i < before.size(); ++i)
            after.push_back(index(now[key(held[static_cast<std::size_t>(i)])], before[i].column()));
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// --- rows -------------------------------------------------------------------------

ArchiveModel::Row ArchiveModel::row(int r) const {
    // `r` must lie from 0 to below rowCount(); nothing is checked here. Files are counted on from
    // the folders: with 3 folders shown, row 5 is the file at place 2.
    const auto at = static_cast<std::size_t>(r);
    if (filtering()) return {false, matches_[at]};
    const Folder& f = folders_[folder_];
    if (at < shown_folders_) return {true, f.folders[at]};
    return {false, f.records[at - shown_folders_]};
}

void ArchiveModel::records_under(const std::vector<std::uint32_t>& folders,
                                 std::vector<std::uint32_t>& records) const {
    // A list of folders still to visit replaces recursion, so deep nesting uses no call stack. It
    // is taken from the back, so the records don't come in the archive's order. A folder given
    // together with one above it yields its records twice.
    std::vector<std::uint32_t> waiting(folders);
    while (!waiting.empty()) {
        const Folder& f = folders_[waiting.back()];
        waiting.pop_back();
        records.insert(records.end(), f.records.begin(), f.records.end());
        waiting.insert(waiting.end(), f.folders.begin(), f.folders.end());
    }
}

std::string ArchiveModel::entry_name(int r) const {
    const Row item = row(r);
    return item.folder ? folders_[item.id].path : std::string(index_.name(item.id));
}

QString ArchiveModel::shown_name(const Row& item) const {
    const std::string_view full =
        item.folder ? std::string_view(folders_[item.id].path) : index_.name(item.id);
    // The whole name is judged below even where only its last part is listed, so a row can carry
    // the mark for a part it doesn't display.
    QString text = shown(item.folder || !filtering() ? last_component(full) : full);
    // A name such as ".." is listed as the archive holds it, with a word that
    // extracting refuses it.
    if (!varn::unsafe_name_reason(full).empty()) text += UNSAFE_MARK;
    return text;
}

int ArchiveModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell of this flat table, and cells have no children.
    if (parent.isValid()) return 0;
    return static_cast<int>(filtering() ? shown_matches_ : shown_folders_ + shown_records_);
}

int ArchiveModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ArchiveModel::data(const QModelIndex& index, int role) const {
    // An index left from a longer list may lie past the end, and row() doesn't check.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row item = row(index.row());
    const bool name = index.column() == 0;
    switch (role) {
        case Qt::DisplayRole:
            if (name) return shown_name(item);
            // A file's size ends here. A folder's falls through to the tool tip's text, size and
            // number of files, because `name` is false by now.
            if (!item.folder) return format_size(index_.data_size(item.id));
            [[fallthrough]];
        case Qt::ToolTipRole:
            if (name) {
                const std::string full = entry_name(index.row());
                const std::string_view why = varn::unsafe_name_reason(full);
                if (why.empty()) return shown(full);
                return shown(full) +
                       QCoreApplication::translate("ArchiveModel", "\nCannot be unpacked: ") +
                       QString::fromUtf8(why.data(), static_cast<qsizetype>(why.size()));
            }
            if (!item.folder) return format_size(index_.data_size(item.id));
            {
                const Folder& f = folders_[item.id];
                return format_size(f.bytes) + QStringLiteral(" \u00b7 ") +
                       QCoreApplication::translate("ArchiveModel", "%Ln file(s)", nullptr,
                                                   count_arg(f.files));
            }
        case Qt::DecorationRole:
            if (name) return item.folder ? folder_icon_ : file_icon_;
            return {};
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(
                Qt::Alignment(Qt::AlignVCenter | (name ? Qt::AlignLeft : Qt::AlignRight)));
        default:
            return {};
    }
}

QVariant ArchiveModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole)
        return section == 0 ? QCoreApplication::translate("ArchiveModel", "Name")
                            : QCoreApplication::translate("ArchiveModel", "Size");
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::Alignment(Qt::AlignVCenter | (section == 1 ? Qt::AlignRight : Qt::AlignLeft)));
    return {};
}

Qt::ItemFlags ArchiveModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList ArchiveModel::mimeTypes() const {
    return {QStringLiteral("text/uri-list")};
}

QMimeData* ArchiveModel::mimeData(const QModelIndexList& indexes) const {
    // Without data the view starts no drag.
    return drag_data ? drag_data(indexes) : nullptr;
}

// --- texts ------------------------------------------------------------------------

QString format_size(std::uint64_t bytes) {
    if (bytes == 1) return QCoreApplication::translate("ArchiveModel", "1 byte");
    // A count above the largest qint64 is cut to it, since the cast alone would make it negative.
    return QLocale().formattedDataSize(
        static_cast<qint64>(std::min<std::uint64_t>(
            bytes, static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))),
        1, QLocale::DataSizeIecFormat);
}

QString format_count(std::uint64_t n) {
    return QLocale().toString(static_cast<qulonglong>(n));
}

}  // namespace parvello
