// The window of one opened archive: what it holds, read once on a worker and
// listed folder by folder or by a filter on the names, and the unpacking of
// it, or of the entries picked, into a folder, with progress and cancel. It
// stands beside the converter window and blocks nothing. The window lays out
// and shows; the archive controller beside it does the work.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive_controller.hpp"
#include "archive_model.hpp"
#include "bound.hpp"
#include "dialogs.hpp"
#include "job.hpp"
#include "theme.hpp"
#include "varn/archive_index.hpp"
#include "varn/varn.hpp"

class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QResizeEvent;
class QMimeData;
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
// "open_action", "extract_to_action", "copy_path_action", "add_files_action",
// "add_folder_action" and "remove_action"), "index_error",
// "dest_entry", "dest_browse", "progress_card" (with "pbar", "status_lbl"
// and "cancel_btn"), "extract_btn" and "compare_btn"; a comparison's window
// "compare_dialog" with "compare_summary" and "compare_list".
class ArchiveWindow : public QWidget {
    Q_OBJECT
public:
    // Starts reading `archive`'s table at once. `dialogs` answers the
    // chooser and the boxes; the system's own when none is given.
    explicit ArchiveWindow(const QString& archive, std::shared_ptr<Dialogs> dialogs = nullptr,
                           QWidget* parent = nullptr);
    ~ArchiveWindow() override;
    // Cancels the extraction and the reading of the table, if they run, and
    // waits for their workers: what closing does before the window goes.
    void cancel_and_join() { controller_.stop_workers(); }

    // What the window shows, read only: the archive (its absolute path),
    // its model, whether the table is still read and whether a job runs.
    [[nodiscard]] const QString& archive() const { return controller_.archive(); }
    [[nodiscard]] const ArchiveModel& model() const { return controller_.model(); }
    [[nodiscard]] bool indexing() const { return controller_.indexing(); }
    [[nodiscard]] bool extracting() const { return controller_.busy(); }
    // How reading the table ended; valid once indexing() is false.
    [[nodiscard]] const varn::IndexOutcome& outcome() const { return controller_.outcome(); }
    // The status line's text, and its changes.
    [[nodiscard]] const BoundText& status() const { return _status_var; }

    // Extract pressed: the entries picked, or every one when none is.
    void _start_extract();

signals:
    // The table is read to its end, its damage or a cancel.
    void indexing_finished();
    // An extraction's end has been shown (boxes included).
    void extraction_finished();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Files and folders dropped from the file manager are added into the
    // folder on view.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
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
    void index_grew();
    void index_done();
    void show_summary();
    // "Extract…": the rows picked (or all) into a folder asked for.
    void _extract_to();
    // Opens folder `folder` of the archive in the list.
    void _enter_folder(std::uint32_t folder);
    void _go_up();
    void _go_back();
    // A double-click or Enter on a row: a folder opens in the list, a file
    // with the desktop's application.
    void _open_row(const QModelIndex& row);
    // How many rows are picked, and which.
    [[nodiscard]] std::uint64_t picked_count() const;
    [[nodiscard]] std::vector<int> picked_rows() const;
    // The records of the rows picked; null for the whole archive.
    [[nodiscard]] std::shared_ptr<varn::Selection> picked() const;
    QMimeData* drag_data(const QModelIndexList& rows);
    void _entry_menu_at(const QPoint& where);
    void _copy_paths();
    // The folder of the archive on view, where additions go ("" for the top).
    [[nodiscard]] std::string folder_on_view() const;
    // Remove (Delete): the rows picked, after a question.
    void _remove_picked();
    // The archive was changed: its table is read anew, the view kept on the
    // folder it showed when that is still there.
    void archive_changed();
    void show_comparison(const ArchiveController::Comparison& found);
    void show_busy(bool busy);

    BoundText _dest_var;
    BoundText _summary_var;
    BoundText _status_var{QCoreApplication::translate("Job", "Ready")};
    BoundReal _prog_var{0.0};
    std::shared_ptr<Dialogs> dialogs_;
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
    ElidedLabel* _path_lbl = nullptr;
    QPushButton* _back_btn = nullptr;
    QPushButton* _up_btn = nullptr;
    QPushButton* _compare_btn = nullptr;
    QMenu* _entry_menu = nullptr;
    QAction* _open_action = nullptr;
    QAction* _extract_to_action = nullptr;
    QAction* _copy_path_action = nullptr;
    QAction* _add_files_action = nullptr;
    QAction* _add_folder_action = nullptr;
    QAction* _remove_action = nullptr;
    std::string _return_to;  // the folder shown again once a change is read
    QTimer* filter_pause_ = nullptr;
    QTimer* scan_timer_ = nullptr;
    std::vector<std::uint32_t> history_;  // the folders Back returns to
    // Last, so that its workers are stopped and joined before anything else
    // goes.
    ArchiveController controller_;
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
