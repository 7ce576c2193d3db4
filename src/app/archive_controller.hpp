// The archive window's controller: the work beside the window. It reads the
// archive's table into the model on one worker, and runs the jobs on the
// archive's records on another, one at a time (an extraction with its look
// at the destination first, a file unpacked to be opened, a comparison with
// a folder, the unpacking of a drag), asking through the dialogs interface
// and telling the window what to show through its signals.
#pragma once

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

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
#include "varn/change.hpp"
#include "varn/compare.hpp"
#include "varn/varn.hpp"

class QEventLoop;
class QMimeData;
class QTemporaryDir;
class QWidget;

namespace parvello {

// The window's values the controller reads and writes; the window owns them.
struct ArchiveForm {
    BoundText& dest;
    BoundReal& progress;
};

class ArchiveController : public QObject {
    Q_OBJECT
public:
    // What a comparison found: every difference, and the files alike up to
    // what a list can show.
    static constexpr std::size_t MAX_ALIKE_LISTED = 100000;
    struct Comparison {
        QString folder;  // compared with
        varn::CompareSummary summary;
        std::vector<varn::CompareEntry> differences;
        std::vector<std::string> alike;
    };

    // `archive` is an absolute path; `window` is the parent of the choosers
    // and boxes. Nothing starts before start_index().
    ArchiveController(const QString& archive, ArchiveForm form, std::shared_ptr<Dialogs> dialogs,
                      QWidget* window);
    // Cancels what still runs and waits for its workers.
    ~ArchiveController() override;

    [[nodiscard]] const QString& archive() const { return archive_; }
    [[nodiscard]] ArchiveModel& model() { return model_; }
    [[nodiscard]] const ArchiveModel& model() const { return model_; }
    [[nodiscard]] bool indexing() const { return indexing_; }
    // A job on the records runs (or its end is being shown).
    [[nodiscard]] bool busy() const { return busy_; }
    // The job that runs changes the archive.
    [[nodiscard]] bool changing() const { return busy_ && run_.kind == Run::Kind::change; }
    // A drop waits for its files in an event loop of its own.
    [[nodiscard]] bool dragging() const { return drag_wait_ != nullptr; }
    // How reading the table ended; valid once indexing() is false.
    [[nodiscard]] const varn::IndexOutcome& outcome() const { return outcome_; }
    // The worker of the jobs on the records, which the window's card follows.
    [[nodiscard]] Job& job() { return job_; }

    // The size the window opens at: the last one it was closed at, if any.
    [[nodiscard]] static QSize remembered_size();
    static void remember_size(const QSize& size);

    // Starts reading the table: batches grow the model as they come.
    void start_index();

    // The records of `rows` of the model, a folder's with all beneath it,
    // in record order and once each. Null while a folder among them may
    // still gain records (the table is still read).
    [[nodiscard]] std::shared_ptr<varn::Selection> selection_of(const std::vector<int>& rows) const;

    // Asks for the destination folder.
    void browse_dest();
    // Unpacks `selection` (the whole archive when null; `items` rows picked)
    // into `dest`: first a look at what is there (the bar busy), a question
    // about files that would be replaced, and only then the writing.
    void extract(const QString& dest, std::shared_ptr<varn::Selection> selection,
                 std::uint64_t items);
    // "Extract…": as extract(), into a folder asked for.
    void extract_to(std::shared_ptr<varn::Selection> selection, std::uint64_t items);
    // The record alone is unpacked into the window's own temporary folder
    // and handed to the desktop's application.
    void open_record(std::uint32_t record);
    // "Compare with folder…": asks for a folder and compares each record
    // with it on the worker; comparison_found() carries what was found.
    void compare();
    // The data of a drag of `selection`, whose rows are named `names`: its
    // files are unpacked only when the drop asks for their addresses. Null
    // while a job runs.
    [[nodiscard]] QMimeData* drag_data(std::shared_ptr<varn::Selection> selection,
                                       std::vector<std::string> names);
    // Unpacks `selection` into a folder of the window's own for a drop, and
    // returns the addresses of `names` there; none when it fails (said in a
    // box) or is cancelled.
    QList<QUrl> extract_for_drag(const std::shared_ptr<varn::Selection>& selection,
                                 const std::vector<std::string>& names);

    // Adds the files and folders `paths` into folder `into` of the archive
    // ("" for the top) as a job: first a look at the names the archive holds
    // already (asked about: Replace, Skip, Keep both or Cancel), then the new
    // archive written and put in place, and its table read anew.
    void add(const QStringList& paths, const std::string& into);
    // "Add files…" and "Add folder…": as add(), with what is chosen.
    void add_files(const std::string& into);
    void add_folder(const std::string& into);
    // Removes the records named `names` (a folder's name: all beneath it),
    // `items` rows picked, once the question naming how many is answered.
    void remove(const std::vector<std::string>& names, std::uint64_t items);

    // Asks the job on the records to stop.
    void cancel();
    // A close while a drop waits: the unpacking is cancelled and the window
    // closed once it has ended.
    void close_after_drag();
    // Stops both workers and waits for them.
    void stop_workers();
    // Removes the files opened or dragged out from here.
    void remove_scratch();

signals:
    // A batch of the table grew the model.
    void index_grew();
    // The table is read to its end, its damage or a cancel.
    void indexing_finished();
    // A job on the records started (true) or its end is shown (false).
    void busy_changed(bool busy);
    // The bar moves by itself while the destination is looked at.
    void checking(bool checking);
    // The status line's text and tone.
    void status_changed(const QString& msg, Tone tone);
    // A comparison ended with what it found.
    void comparison_found(const ArchiveController::Comparison& found);
    // A job's end has been shown (boxes included).
    void job_finished();
    // The archive was changed: the model is emptied next, and the table read
    // anew into it.
    void archive_changed();

private:
    // What the job's run is for.
    struct Run {
        enum class Kind { extract, open, compare, drag, change } kind = Kind::extract;
        QString dest;             // the folder unpacked into, or compared with
        QString opened;           // the file handed to the desktop once unpacked
        std::uint64_t items = 0;  // the rows picked; 0 for the whole archive
    };

    void take_batch(varn::ArchiveIndex& batch);
    void index_done(const varn::IndexOutcome& outcome);
    // A job starts (busy) or its end is shown.
    void set_busy(bool busy);
    void show_checking(bool checking);
    void preview_done(const varn::PreviewSummary& summary,
                      std::shared_ptr<varn::Selection> selection);
    void run_extract(const QString& dest, varn::OnExisting existing,
                     std::shared_ptr<varn::Selection> selection);
    // The end of an extraction, its status shown: the boxes, and the window
    // ready again.
    void extraction_done(const Job::Outcome& outcome);
    void comparison_done(const Job::Outcome& outcome, Comparison& found);
    // Whether the archive may be changed; a box says why not.
    bool changeable();
    // Writes the changed archive; its table is read anew once it is in place.
    void run_change(std::shared_ptr<varn::ChangeOptions> options);
    void change_done(const Job::Outcome& outcome, const varn::ChangeSummary& summary);
    // No application took `file`: an error in the status and a box that
    // names it, offering "Open with…" where the platform has one.
    void open_failed(const QString& file);
    // A new folder inside the window's own temporary one, named `purpose`
    // and a number; empty (said in a box) when none can be made.
    QString scratch_folder(const QString& purpose);
    // Unpacks `selection` into `dest` for a drop without blocking the
    // window, and returns how it ended.
    Job::Outcome unpack_for_drag(const QString& dest,
                                 const std::shared_ptr<varn::Selection>& selection);

    QString archive_;
    ArchiveForm form_;
    std::shared_ptr<Dialogs> dialogs_;
    QWidget* window_;
    ArchiveModel model_;
    varn::IndexOutcome outcome_;
    Run run_;
    // Where files are unpacked to be opened or dragged out; removed with
    // the window.
    std::unique_ptr<QTemporaryDir> scratch_;
    int scratch_runs_ = 0;
    // The event loop a drop waits in while its files are unpacked.
    QEventLoop* drag_wait_ = nullptr;
    bool close_after_drag_ = false;
    bool indexing_ = false;
    bool busy_ = false;
    // Last, so that they are stopped and joined before anything else goes.
    Job index_job_;
    Job job_;  // extractions, opened files, comparisons and drags
};

}  // namespace parvello
