// What a background worker hands to the UI thread. The worker never touches a
// widget: it posts actions, which run on the UI thread only while the link's
// context object exists, and it may outlive that object.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace parvello {

class WorkerLink : public std::enable_shared_from_this<WorkerLink> {
public:
    // What the UI thread shows of the worker's reports.
    class View {
    public:
        virtual void show_status(const QString& msg, const QString& color) = 0;
        virtual void show_fraction(double fraction) = 0;

    protected:
        ~View() = default;
    };

    // A screen shows no more than a frame every few milliseconds.
    static constexpr int frame_ms = 16;

    // `view` is shown on the UI thread, the thread of `context`, for as long
    // as `context` exists. Coalesced reports reach it at most once every
    // `frame` milliseconds.
    static std::shared_ptr<WorkerLink> make(QObject* context, View* view, int frame = frame_ms);

    // Runs `action` on the UI thread, after every action posted before it,
    // if the context still exists then. Any thread; does not wait.
    void post(std::function<void()> action);

    // Posts a status text and colour, shown after any report still waiting.
    void post_status(const QString& msg, const QString& color);

    // Hands the progress fraction to the UI thread and waits until it has
    // been applied. A fraction that would not move a bar by a step is not
    // handed over: the bar would look the same. Worker thread.
    void hand_fraction(double fraction);

    // The status of a progress report. A burst of small files need not cost
    // the UI thread an update per file: the newest report waits in one slot,
    // which the UI thread shows at once and then at most once a frame, and
    // always before the next fraction or status it applies, so order is kept.
    void offer_status(const QString& msg, const QString& color);

    // A fraction between two handed-over ones, as bytes of a large file are
    // written. It waits in the slot beside the status, never holds up the
    // worker, and is shown before the next fraction handed over, so the bar
    // never moves back. A fraction that would not move a bar by a step since
    // the last one handed over or offered is dropped. Worker thread.
    void offer_fraction(double fraction);

    WorkerLink(QObject* context, View* view, int frame);

private:
    struct Status {
        QString msg, color;
    };
    // What waits for the UI thread.
    struct Waiting {
        std::optional<Status> status;
        std::optional<double> fraction;
        explicit operator bool() const { return status || fraction; }
    };

    // Empties the slot; at the end of a frame in which nothing came, the next
    // report posts anew. UI thread.
    Waiting take_waiting(bool end_of_frame);
    void show(const Waiting& waiting);
    // After filling the slot: the first report since the frames ended posts
    // a look at the slot and starts them again. Worker thread.
    void arm();
    // Shows the waiting status, if any. UI thread.
    void show_waiting();
    // The frame timer: shows what came during the frame, or ends the frames.
    void on_frame();

    QPointer<QObject> context_;  // read on the UI thread only
    View* view_;                 // valid while context_ is
    const int frame_;
    int last_step_ = -1;       // the last step handed over; worker thread only
    int last_offer_step_ = -1;  // the last step handed over or offered; worker thread only

    std::mutex mutex_;
    Waiting waiting_;     // reports not shown yet
    bool armed_ = false;  // the UI thread will look at the slot again
};

}  // namespace parvello
