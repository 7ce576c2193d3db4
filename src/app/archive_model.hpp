// The archive's entries as the archive window lists them: the folders that
// the records' names make, built from the compact index as its batches come
// (a folder holds the ids of its sub-folders and of its files, four bytes an
// entry and no text of its own but its path), one folder's children shown at
// a time; or, while a filter text is set, the records whose whole name holds
// it, found a slice at a time so that the window keeps answering.
#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "varn/archive_index.hpp"

class QMimeData;

namespace parvello {

class ArchiveModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The folder every name starts from.
    static constexpr std::uint32_t ROOT = 0;

    explicit ArchiveModel(QObject* parent = nullptr);

    // Appends the records of `batch` to the index and to their folders; the
    // rows that they add to what is shown are inserted.
    void append(const varn::ArchiveIndex& batch) { append(varn::ArchiveIndex(batch)); }
    // The same, taking over the batch's names.
    void append(varn::ArchiveIndex&& batch);
    // Every record arrived: what only the building needed is let go.
    void finish();
    // Empties the model, for the table of a changed archive to be read anew.
    void clear();
    [[nodiscard]] const varn::ArchiveIndex& entries() const { return index_; }

    // --- folders ------------------------------------------------------------
    // The folder shown (when no filter is set).
    [[nodiscard]] std::uint32_t folder() const { return folder_; }
    // Shows the children of folder `f`: its folders, then its files.
    void show_folder(std::uint32_t f);
    [[nodiscard]] std::uint32_t parent_of(std::uint32_t f) const { return folders_[f].parent; }
    // Folder `f`'s name in the archive, "/"-separated; empty for ROOT.
    [[nodiscard]] const std::string& folder_path(std::uint32_t f) const { return folders_[f].path; }
    // The files beneath folder `f` at any depth, and their bytes.
    [[nodiscard]] std::uint64_t files_under(std::uint32_t f) const { return folders_[f].files; }
    [[nodiscard]] std::uint64_t bytes_under(std::uint32_t f) const { return folders_[f].bytes; }
    [[nodiscard]] std::size_t folder_count() const { return folders_.size(); }
    // The folder of path `path`, or ROOT when there is none.
    [[nodiscard]] std::uint32_t find_folder(std::string_view path) const;
    // Appends to `records` those beneath each of `folders`, at any depth.
    void records_under(const std::vector<std::uint32_t>& folders,
                       std::vector<std::uint32_t>& records) const;

    // --- rows -----------------------------------------------------------------
    struct Row {
        bool folder;
        std::uint32_t id;  // a folder's or a record's
    };
    [[nodiscard]] Row row(int r) const;
    // The archive's name for row `r`: a record's name or a folder's path.
    [[nodiscard]] std::string entry_name(int r) const;

    // --- the filter ---------------------------------------------------------
    // Lists the records whose whole name holds `text`, letter case aside,
    // once scan() finds them; an empty text shows the folder again.
    void set_filter(const QString& text);
    [[nodiscard]] bool filtering() const { return !needle_.empty(); }
    // Looks at up to `budget` records not yet looked at for the filter and
    // inserts those that match; true while some remain.
    bool scan(std::size_t budget);
    [[nodiscard]] bool scanned() const { return !filtering() || scanned_ == index_.size(); }

    // What a drag of `rows` carries; set by the window.
    std::function<QMimeData*(const QModelIndexList& rows)> drag_data;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

private:
    struct Folder {
        std::string path;
        std::uint32_t parent = ROOT;
        std::uint8_t sorted_as = 0;  // the order its children are in; 0: as they came
        std::uint64_t files = 0;
        std::uint64_t bytes = 0;
        std::vector<std::uint32_t> folders;
        std::vector<std::uint32_t> records;
    };

    // The folder of that path, made with its parents when new.
    std::uint32_t folder_for(std::string_view path);
    // Inserts the rows that the shown folder or the matches hold beyond those shown.
    void insert_new_rows();
    // Puts the rows shown in the order the view asked for; false when they
    // were in it already.
    bool sort_rows();
    // The same, telling the views and moving their selection along.
    void sort_shown();
    // Whether `name` holds the filter text, letter case aside.
    bool matches(std::string_view name);
    [[nodiscard]] QString shown_name(const Row& row) const;
    // Follows the name of a row that extracting refuses (".." and the like).
    static inline const QString UNSAFE_MARK = QStringLiteral("  \u2014 cannot be unpacked");

    varn::ArchiveIndex index_;
    // A deque, so that a folder's path stays where the map's keys see it.
    std::deque<Folder> folders_;
    std::unordered_map<std::string_view, std::uint32_t> by_path_;
    std::uint32_t last_folder_ = ROOT;  // where the previous record went

    std::uint32_t folder_ = ROOT;
    std::size_t shown_folders_ = 0, shown_records_ = 0;

    std::string needle_;  // the filter, case-folded; empty for none
    std::vector<std::uint32_t> matches_;
    std::size_t shown_matches_ = 0;
    std::size_t scanned_ = 0;
    std::uint8_t matches_sorted_as_ = 0;
    std::string folded_;  // scratch for one name

    int sort_column_ = 0;
    Qt::SortOrder sort_order_ = Qt::AscendingOrder;
    QIcon folder_icon_, file_icon_;
};

// A byte count as the window shows it: "0 bytes", "512 bytes", "1.5 KB".
QString format_size(std::uint64_t bytes);
// A count with thousands separated: "1,000,000".
QString format_count(std::uint64_t n);

}  // namespace parvello
