// The window of one opened archive: what it holds, read once on a worker and
// listed folder by folder or by a filter on the names, and the unpacking of
// it, or of the entries picked, into a folder, with progress and cancel. It
// stands beside the converter window and blocks nothing.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "archive_model.hpp"
#include "bound.hpp"
#include "dialogs.hpp"
#include "theme.hpp"
#include "varn/archive_index.hpp"
#include "varn/varn.hpp"
#include "worker_link.hpp"

class QCloseEvent;
class QLabel;
class QMenu;
class QProgressBar;
class QTimer;
class QPushButton;
class QLineEdit;
class QTableView;
class QVBoxLayout;

namespace parvello {

// Widgets that tests and tools look up by object name: "header", "footer",
// "archive_name", "summary_lbl", "back_btn", "up_btn", "path_lbl",
// "filter_entry", "entry_list", "index_error", "dest_entry", "dest_browse",
// "pbar", "status_lbl", "extract_btn" and "cancel_btn".
class ArchiveWindow : public QWidget, private WorkerLink::View {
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
    QTableView* _list_view = nullptr;
    QLabel* _error_lbl = nullptr;
    QProgressBar* _pbar = nullptr;
    QLabel* _status_lbl = nullptr;
    QPushButton* _extract_btn = nullptr;
    QPushButton* _cancel_btn = nullptr;
    QLineEdit* _dest_entry = nullptr;
    QPushButton* _dest_browse = nullptr;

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
    void _open_row(const QModelIndex& row);

signals:
    // The table is read to its end, its damage or a cancel.
    void indexing_finished();
    // An extraction's end has been shown (boxes included).
    void extraction_finished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The size the window opens at: the last one it was closed at.
    static constexpr const char* SIZE_KEY = "archive_window/size";

    struct Outcome {
        enum class Kind { done, cancelled, failed } kind;
        QString message;
    };

    void _build_body(QVBoxLayout* stack);
    void _list_card(QVBoxLayout* form);
    void _nav_row(QVBoxLayout* card, QWidget* inner);
    // Shows where the list stands and what Back, Up and Extract would do.
    void show_place();
    void show_extract_label();
    // A filter text was typed: after a pause the list shows what matches.
    void _filter_changed();
    void scan_slice();
    void _progress_card(QVBoxLayout* form);
    void _start_index();
    void take_batch(const varn::ArchiveIndex& batch);
    void index_done(const varn::IndexOutcome& outcome);
    void show_summary();
    void preview_done(const varn::PreviewSummary& summary, const QString& dest);
    void run_extract(const QString& dest, varn::OnExisting existing);
    void show_checking(bool checking);
    void extraction_done(const Outcome& outcome, const QString& dest);
    void show_busy(bool busy);
    // Stops both workers and waits for them.
    void stop_workers();

    void show_status(const QString& msg, const QString& color) override;
    void show_fraction(double fraction) override;

    QString archive_;
    std::shared_ptr<Dialogs> dialogs_;
    ArchiveModel model_;
    QLineEdit* _filter_entry = nullptr;
    QLabel* _path_lbl = nullptr;
    QPushButton* _back_btn = nullptr;
    QPushButton* _up_btn = nullptr;
    QTimer* filter_pause_ = nullptr;
    QTimer* scan_timer_ = nullptr;
    std::vector<std::uint32_t> history_;  // the folders Back returns to
    varn::IndexOutcome outcome_;
    bool indexing_ = false;
    bool extracting_ = false;
    std::shared_ptr<WorkerLink> index_link_;
    std::shared_ptr<WorkerLink> extract_link_;
    // Last, so that they are stopped and joined before anything else goes.
    std::jthread index_thread_;
    std::jthread extract_thread_;
};

// Opens `archive` in a window of its own that deletes itself when closed, or
// raises the window that already shows it, and returns that window.
ArchiveWindow* open_archive_window(const QString& archive,
                                   std::shared_ptr<Dialogs> dialogs = nullptr);

}  // namespace parvello
