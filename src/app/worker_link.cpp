#include "worker_link.hpp"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>
#include <utility>

#include "bound.hpp"
#include "varn/names.hpp"

namespace parvello {

namespace {

int bar_step(double fraction) {
    return static_cast<int>(std::lround(fraction * BoundReal::bar_steps));
}

}  // namespace

std::shared_ptr<WorkerLink> WorkerLink::make(QObject* context, View* view, int frame) {
    return std::make_shared<WorkerLink>(context, view, frame);
}

WorkerLink::WorkerLink(QObject* context, View* view, int frame)
    : context_(context), view_(view), frame_(frame) {}

void WorkerLink::post(std::function<void()> action) {
    QMetaObject::invokeMethod(
        qApp,
        [link = shared_from_this(), action = std::move(action)] {
            if (link->context_) action();
        },
        Qt::QueuedConnection);
}

// The status waits in the reports' own queue, kept as a file's own fraction
// is, so that it is shown after the reports before it and before those after
// it: a posted action would show, first, the reports that came after it.
void WorkerLink::post_status(const QString& msg, Tone tone) {
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back({std::nullopt, Status{msg, tone, {}}, true});
    }
    post([this] { show_waiting(); });
}

void WorkerLink::post_after_reports(std::function<void()> action) {
    post([this, action = std::move(action)] {
        show_waiting();
        action();
    });
}

void WorkerLink::hand_fraction(double fraction) {
    const int step = bar_step(fraction);
    last_offer_step_ = step;
    if (step == last_step_) return;
    last_step_ = step;
    std::unique_lock lock(mutex_);
    waiting_.push_back({fraction, std::nullopt, true});
    arm(lock);
}

void WorkerLink::offer_status(const QString& msg, Tone tone, std::string_view utf8_tail) {
    std::unique_lock lock(mutex_);
    Entry& entry = !waiting_.empty() && waiting_.back().kept && !waiting_.back().status
                       ? waiting_.back()  // the status of that file
                       : merge_tail();
    if (!entry.status) entry.status.emplace();
    // Assigned in place: a burst of reports reuses the entry's buffers.
    entry.status->msg = msg;
    entry.status->tone = tone;
    entry.status->utf8_tail.assign(utf8_tail);
    arm(lock);
}

void WorkerLink::offer_fraction(double fraction) {
    const int step = bar_step(fraction);
    if (step == last_offer_step_) return;
    last_offer_step_ = step;
    std::unique_lock lock(mutex_);
    merge_tail().fraction = fraction;
    arm(lock);
}

WorkerLink::Entry& WorkerLink::merge_tail() {
    if (waiting_.empty() || waiting_.back().kept)
        waiting_.push_back({std::nullopt, std::nullopt, false});
    return waiting_.back();
}

void WorkerLink::arm(std::unique_lock<std::mutex>& lock) {
    if (armed_) return;
    armed_ = true;
    lock.unlock();
    post([this] {
        show_waiting();
        QTimer::singleShot(frame_, context_, [link = shared_from_this()] { link->on_frame(); });
    });
}

std::vector<WorkerLink::Entry> WorkerLink::take_waiting(bool end_of_frame) {
    std::lock_guard lock(mutex_);
    std::vector<Entry> entries = std::exchange(waiting_, {});
    // Taking the queue and letting the next report post anew are one step: a
    // report arriving between them would wait unseen until the one after it.
    if (end_of_frame && entries.empty()) armed_ = false;
    return entries;
}

void WorkerLink::show(const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
        if (e.fraction) view_->show_fraction(*e.fraction);
        if (e.status) {
            view_->show_status(e.status->utf8_tail.empty()
                                   ? e.status->msg
                                   : e.status->msg + QString::fromStdString(
                                                         varn::escape_name(e.status->utf8_tail)),
                               e.status->tone);
        }
    }
}

void WorkerLink::show_waiting() {
    show(take_waiting(false));
}

void WorkerLink::on_frame() {
    const std::vector<Entry> entries = take_waiting(true);
    if (entries.empty()) return;
    // Something came during the frame: show it, and look again a frame later.
    show(entries);
    QTimer::singleShot(frame_, context_, [link = shared_from_this()] { link->on_frame(); });
}

}  // namespace parvello
