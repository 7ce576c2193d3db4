// What a background worker hands to the UI thread. The worker never touches a
// widget and never waits for the UI thread: it posts actions, which run on the
// UI thread only while the link's context object exists, and it may outlive
// that object.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "theme.hpp"

namespace parvello {

class WorkerLink : public std::enable_shared_from_this<WorkerLink> {
public:
    // What the UI thread shows of the worker's reports.
    class View {
    public:
        virtual void show_status(const QString& msg, Tone tone) = 0;
        virtual void show_fraction(double fraction) = 0;

    protected:
        ~View() = default;
    };

    // A screen shows no more than a frame every few milliseconds.
    static constexpr int frame_ms = 16;

    // `view` is shown on the UI thread, the thread of `context`, for as long
    // as `context` exists. Progress reaches it at once when the UI thread has
    // nothing waiting, and then at most once every `frame` milliseconds.
    static std::shared_ptr<WorkerLink> make(QObject* context, View* view, int frame = frame_ms);

    // Runs `action` on the UI thread, after every action posted before it,
    // if the context still exists then. Any thread; does not wait.
    void post(std::function<void()> action);

    // Posts a status text and its tone, shown after every report before it.
    void post_status(const QString& msg, Tone tone);
    // Runs `action` as post() does, once every report before it is shown.
    void post_after_reports(std::function<void()> action);

    // Progress reports. They wait in one queue that the UI thread empties in
    // order at once and then at most once a frame, so that a burst of small
    // files costs the UI thread one update a frame rather than one a file,
    // and the worker never waits for it. A fraction that moves a bar by a
    // step is kept and shown exactly; what comes between two kept fractions
    // is merged, the newest status and fraction winning. The queue holds at
    // most two entries a step of the bar. Worker thread.

    // A file's own fraction, done / total; kept when it moves the bar by a
    // step, with the status offered next.
    void hand_fraction(double fraction);
    // The status of a progress report, `msg` followed by the entry name
    // `utf8_tail`, shown escaped (see varn::escape_name); any thread. The
    // text is put together on the UI thread, only for the statuses that are
    // shown.
    void offer_status(const QString& msg, Tone tone, std::string_view utf8_tail = {});
    // A fraction between two handed over, as bytes of a large file are
    // written. Dropped when it would not move the bar by a step.
    void offer_fraction(double fraction);

    WorkerLink(QObject* context, View* view, int frame);

private:
    struct Status {
        QString msg;
        Tone tone = Tone::plain;
        std::string utf8_tail;
    };
    struct Entry {
        std::optional<double> fraction;
        std::optional<Status> status;
        bool kept;  // a file's own fraction, never merged away
    };

    // The entry that a merged report goes into, at the queue's end. Holds
    // the lock.
    Entry& merge_tail();
    // After a report: the first one since the frames ended posts a look at
    // the queue and starts them again. Releases the lock.
    void arm(std::unique_lock<std::mutex>& lock);
    // Empties the queue; at the end of a frame in which nothing came, the
    // next report posts anew. UI thread.
    std::vector<Entry> take_waiting(bool end_of_frame);
    void show(const std::vector<Entry>& entries);
    // Shows what waits. UI thread.
    void show_waiting();
    // The frame timer: shows what came during the frame, or ends the frames.
    void on_frame();

    QPointer<QObject> context_;  // read on the UI thread only
    View* view_;                 // valid while context_ is
    const int frame_;
    int last_step_ = -1;        // the last step handed over; worker thread only
    int last_offer_step_ = -1;  // the last step handed over or offered; worker thread only

    std::mutex mutex_;
    std::vector<Entry> waiting_;  // reports not shown yet, oldest first
    bool armed_ = false;          // the UI thread will look at the queue again
};

}  // namespace parvello
