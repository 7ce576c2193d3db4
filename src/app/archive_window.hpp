// The window of one opened archive: what it holds, read once on a worker and
// listed folder by folder or by a filter on the names, and the unpacking of
// it, or of the entries picked, into a folder, with progress and cancel. It
// stands beside the converter window and blocks nothing.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive_model.hpp"
#include "bound.hpp"
#include "dialogs.hpp"
#include "job.hpp"
#include "theme.hpp"
#include "varn/archive_index.hpp"
#include "varn/compare.hpp"
#include "varn/varn.hpp"

class QAction;
class QCloseEvent;
class QEventLoop;
class QResizeEvent;
class QMimeData;
class QTemporaryDir;
class QLabel;
class QMenu;
class QTimer;
class QPushButton;
class QLineEdit;
class QTableView;
class QVBoxLayout;

namespace parvello {

// Widgets that tests and tools look up by object name: "header", "footer",
// "archive_name", "summary_lbl", "back_btn", "up_btn", "path_lbl",
// "filter_entry", "entry_list" (its menu "entry_menu" with the actions
// "open_action", "extract_to_action" and "copy_path_action"), "index_error",
// "dest_entry", "dest_browse", "pbar", "status_lbl", "extract_btn",
// "compare_btn" and "cancel_btn"; a comparison's window "compare_dialog"
// with "compare_summary" and "compare_list".
class ArchiveWindow : public QWidget {
    Q_OBJECT
public:
    // Starts reading `archive`'s table at once. `dialogs` answers the
    // chooser and the boxes; the system's own when none is given.
    explicit ArchiveWindow(const QString& archive, std::shared_ptr<Dialogs> dialogs = nullptr,
                           QWidget* parent = nullptr);
    // Cancels what still runs and waits for its worker.
    ~ArchiveWindow() override;
    // Cancels the extraction and the reading of the table, if they run, and
    // waits for their workers: what closing does before the window goes.
    void cancel_and_join() { stop_workers(); }

    // The archive's absolute path.
    [[nodiscard]] const QString& archive() const { return archive_; }
    [[nodiscard]] const ArchiveModel& model() const { return model_; }
    [[nodiscard]] bool indexing() const { return indexing_; }
    [[nodiscard]] bool extracting() const { return extracting_; }
    // How reading the table ended; valid once indexing() is false.
    [[nodiscard]] const varn::IndexOutcome& outcome() const { return outcome_; }

    // --- state fields -------------------------------------------------------
    BoundText _dest_var;
    BoundText _summary_var;
    BoundText _status_var{QStringLiteral("Ready")};
    BoundReal _prog_var{0.0};

    // --- handlers -------------------------------------------------------------
    void _browse_dest();
    // Extracts the entries picked, or every one when none is.
    void _start_extract();
    void _cancel_extract();
    // Opens folder `folder` of the archive in the list.
    void _enter_folder(std::uint32_t folder);
    void _go_up();
    void _go_back();
    // A double-click or Enter on a row: a folder opens in the list.
    // A double-click or Enter on a row: a folder opens in the list, a file
    // with the desktop's application.
    void _open_row(const QModelIndex& row);
    // "Extract…": the rows picked (or all) into a folder asked for.
    void _extract_to();
    // "Compare with folder…": each record against a folder's files.
    void _compare();
    // Unpacks `selection` (all of the archive when null) into a folder of the
    // window's own for a drop that asks for the files, and returns their
    // addresses, one for each of `names`; none when it fails (said in a box).
    QList<QUrl> extract_for_drag(const std::shared_ptr<varn::Selection>& selection,
                                 const std::vector<std::string>& names);

signals:
    // The table is read to its end, its damage or a cancel.
    void indexing_finished();
    // An extraction's end has been shown (boxes included).
    void extraction_finished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The size the window opens at: the last one it was closed at.
    static constexpr const char* SIZE_KEY = "archive_window/size";

    // What the extraction job's run is for.
    struct Run {
        enum class Kind { extract, open, compare, drag } kind = Kind::extract;
        QString dest;             // the folder unpacked into, or compared with
        QString opened;           // the file handed to the desktop once unpacked
        std::uint64_t items = 0;  // the rows picked; 0 for the whole archive
    };
    // What a comparison found: every difference, and the files alike up to
    // what a list can show.
    static constexpr std::size_t MAX_ALIKE_LISTED = 100000;
    struct Comparison {
        varn::CompareSummary summary;
        std::vector<varn::CompareEntry> differences;
        std::vector<std::string> alike;
    };

    // The rows of the list that stay in sight on any screen.
    static constexpr int MIN_ROWS = 5;
    // Below this height the window's bands, the archive's name (which the
    // title bar shows) and the list's card title make room for the list.
    static constexpr int COMPACT_BELOW = 420;
    // Holds the list at MIN_ROWS rows and its header at the least.
    void keep_rows_visible();
    // Shows or hides what gives way to the list as the window's height asks.
    void fit_to_height();

    void _build_body(QVBoxLayout* stack);
    void _list_card(QVBoxLayout* form);
    void _nav_row(QVBoxLayout* card, QWidget* inner);
    // Shows where the list stands and what Back, Up and Extract would do.
    void show_place();
    void show_extract_label();
    [[nodiscard]] bool picking_too_soon() const;
    // A filter text was typed: after a pause the list shows what matches.
    void _filter_changed();
    void scan_slice();
    void _start_index();
    void take_batch(varn::ArchiveIndex& batch);
    void index_done(const varn::IndexOutcome& outcome);
    void show_summary();
    [[nodiscard]] std::uint64_t picked_rows() const;
    // The records of the rows picked; null for the whole archive.
    std::shared_ptr<varn::Selection> picked() const;
    void start_extraction(const QString& dest, std::shared_ptr<varn::Selection> selection);
    void preview_done(const varn::PreviewSummary& summary,
                      std::shared_ptr<varn::Selection> selection);
    void run_extract(const QString& dest, varn::OnExisting existing,
                     std::shared_ptr<varn::Selection> selection);
    void show_checking(bool checking);
    // The end of an extraction, its status shown: the boxes, and the window
    // ready again.
    void extraction_done(const Job::Outcome& outcome);
    // A new folder inside the window's own temporary one, named `purpose`
    // and a number; empty (said in a box) when none can be made.
    QString scratch_folder(const QString& purpose);
    // No application took `file`: an error in the status and a box that
    // names it, offering "Open with…" where the platform has one.
    void open_failed(const QString& file);
    void open_record(std::uint32_t record);
    QMimeData* drag_data(const QModelIndexList& rows);
    // Unpacks `selection` into `dest` for a drop without blocking the
    // window, and returns how it ended.
    Job::Outcome unpack_for_drag(const QString& dest,
                                 const std::shared_ptr<varn::Selection>& selection);
    void _entry_menu_at(const QPoint& where);
    void _copy_paths();
    void comparison_done(const Job::Outcome& outcome, const Comparison& found);
    void show_comparison(const Comparison& found);
    void show_busy(bool busy);
    // Stops both workers and waits for them.
    void stop_workers();

    QString archive_;
    std::shared_ptr<Dialogs> dialogs_;
    ArchiveModel model_;
    QTableView* _list_view = nullptr;
    QVBoxLayout* _form = nullptr;
    QLabel* _name_lbl = nullptr;
    QLabel* _list_title = nullptr;
    QLabel* _error_lbl = nullptr;
    JobCard* _card = nullptr;  // the bar, the status line and Cancel
    QPushButton* _extract_btn = nullptr;
    QLineEdit* _dest_entry = nullptr;
    QPushButton* _dest_browse = nullptr;
    QLineEdit* _filter_entry = nullptr;
    QLabel* _path_lbl = nullptr;
    QPushButton* _back_btn = nullptr;
    QPushButton* _up_btn = nullptr;
    QPushButton* _compare_btn = nullptr;
    QMenu* _entry_menu = nullptr;
    QAction* _open_action = nullptr;
    QAction* _extract_to_action = nullptr;
    QAction* _copy_path_action = nullptr;
    Run run_;
    // Where files are unpacked to be opened or dragged out; removed with
    // the window.
    std::unique_ptr<QTemporaryDir> scratch_;
    int scratch_runs_ = 0;
    QTimer* filter_pause_ = nullptr;
    QTimer* scan_timer_ = nullptr;
    std::vector<std::uint32_t> history_;  // the folders Back returns to
    varn::IndexOutcome outcome_;
    // The event loop a drop waits in while its files are unpacked.
    QEventLoop* drag_wait_ = nullptr;
    bool close_after_drag_ = false;
    bool indexing_ = false;
    bool extracting_ = false;
    // Last, so that they are stopped and joined before anything else goes.
    Job index_job_;
    Job extract_job_;  // extractions, opened files and comparisons
};

// Opens `archive` in a window of its own that deletes itself when closed, or
// raises the window that already shows it, and returns that window.
ArchiveWindow* open_archive_window(const QString& archive,
                                   std::shared_ptr<Dialogs> dialogs = nullptr);

// Ctrl+O: asks for an archive (the chooser opening at `start`) and opens the
// one chosen in its window; a file that is not an archive is refused in a
// box. The window, or null.
ArchiveWindow* ask_and_open_archive(QWidget* parent, const std::shared_ptr<Dialogs>& dialogs,
                                    const QString& start);

}  // namespace parvello
