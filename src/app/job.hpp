// The work a window hands to a worker, and the card that follows it: `Job`
// runs one piece of work at a time on a std::jthread whose stop token the
// engine takes, hands its reports to the UI thread through a WorkerLink and
// its outcome to the window; `JobCard` shows them (the bar, the status line,
// Cancel) the same way in every window.
#pragma once

#include <QFrame>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>

#include "bound.hpp"
#include "dialogs.hpp"
#include "varn/varn.hpp"
#include "worker_link.hpp"

class QProgressBar;
class QPushButton;

namespace parvello {

class ElidedLabel;

class Job : public QObject, private WorkerLink::View {
    Q_OBJECT
public:
    // How the work ended: what it threw decides.
    struct Outcome {
        enum class Kind { done, cancelled, failed } kind = Kind::done;
        QString message;  // a failure's, escaped for showing
        // The status line's tone for it: success, plain or error.
        [[nodiscard]] Tone tone() const;
    };
    // Runs on the worker. It reports through `link` (its posted actions run
    // on the UI thread only while the job exists) and stops by throwing
    // varn::CancelledError once `stop` is asked.
    using Work = std::function<void(WorkerLink& link, std::stop_token stop)>;
    // Runs on the UI thread with the outcome, after every report of the work
    // has been shown; running() is false by then.
    using Finish = std::function<void(const Outcome& outcome)>;

    explicit Job(QObject* parent = nullptr);
    // Cancels the work and waits for its worker.
    ~Job() override;

    // Starts `work` on a new worker, once the last one has ended, with a
    // link of its own that first shows `status` (when given). False, and
    // nothing started, while work runs.
    bool start(Work work, Finish finish, const QString& status = {});
    // Asks the work to stop; it ends as its Finish says. Any time.
    void cancel();
    // Cancels the work and waits until its worker has ended. Its last reports
    // are still posted, and shown while this job exists.
    void cancel_and_join();
    // From start() until the outcome has been handed over. UI thread.
    [[nodiscard]] bool running() const { return running_; }

signals:
    void status_changed(const QString& msg, Tone tone);
    void fraction_changed(double fraction);

private:
    void show_status(const QString& msg, Tone tone) override;
    void show_fraction(double fraction) override;

    std::shared_ptr<WorkerLink> link_;
    bool running_ = false;
    // Last, so that it is stopped and joined before anything else goes.
    std::jthread worker_;
};

// The progress of work done file by file, as the engine reports it: each
// file moves the bar to done / total with `prefix` and its name, and its
// bytes move the bar on towards the next file's place. Worker thread.
class FileProgress {
public:
    FileProgress(WorkerLink& link, QString prefix) : link_(link), prefix_(std::move(prefix)) {}
    void file(std::uint64_t done, std::uint64_t total, const std::string& name);
    void bytes(const varn::ByteProgress& bytes);

private:
    WorkerLink& link_;
    const QString prefix_;
    std::uint64_t file_ = 0, files_ = 0;  // from the last file's report
};

// The card under a window's form: the bar, the status line (long texts
// elided in the middle, whole in the tooltip) and Cancel at its right while
// work runs. Object names: "progress_card", "pbar", "status_lbl" and
// "cancel_btn".
class JobCard : public QFrame {
    Q_OBJECT
public:
    // `status` and `progress` are the window's; the card shows them.
    // `bar_name` and `cancel_name` are what screen readers call the bar and
    // Cancel.
    JobCard(BoundText& status, BoundReal& progress, const QString& bar_name,
            const QString& cancel_name, QWidget* parent);

    // Shows `job`'s statuses and fractions; Cancel cancels it.
    void follow(Job& job);
    // Sets the status text and its tone together.
    void show_status(const QString& msg, Tone tone);
    // The status of `outcome`, in its tone.
    void show_outcome(const Job::Outcome& outcome, const QString& msg) {
        show_status(msg, outcome.tone());
    }
    // Cancel is shown and pressable while busy, hidden (keeping its place)
    // otherwise; the end of work also ends a pulse.
    void show_busy(bool busy);
    // The bar moves by itself while the size of the work is unknown (true),
    // or shows its fill again (false). The first fraction ends it too.
    void show_pulse(bool pulse);
    // Presses Cancel if it is offered, as Esc does; false if it is not.
    bool press_cancel();
    // Fills the bar to `fraction` (0.0 to 1.0), ending a pulse.
    void show_fraction(double fraction);
    [[nodiscard]] QPushButton* cancel_button() const { return cancel_; }

signals:
    void cancel_pressed();

private:
    BoundText& status_;
    BoundReal& progress_;
    QProgressBar* bar_ = nullptr;
    ElidedLabel* label_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// After a success: the Success box saying `message`, whose "Show in folder"
// shows `path` in its folder; `details`, when given, under its "Show details".
void offer_folder(Dialogs& dialogs, QWidget* parent, const QString& message, const QString& path,
                  const QString& details = {});

}  // namespace parvello
