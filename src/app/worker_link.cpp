#include "worker_link.hpp"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>
#include <utility>

#include "bound.hpp"

namespace parvello {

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

void WorkerLink::post_status(const QString& msg, const QString& color) {
    post([this, msg, color] {
        show_waiting();
        view_->show_status(msg, color);
    });
}

namespace {

int bar_step(double fraction) { return static_cast<int>(std::lround(fraction * BoundReal::bar_steps)); }

}  // namespace

void WorkerLink::hand_fraction(double fraction) {
    const int step = bar_step(fraction);
    last_offer_step_ = step;
    if (step == last_step_) return;
    last_step_ = step;
    QMetaObject::invokeMethod(
        qApp,
        [link = shared_from_this(), fraction] {
            if (!link->context_) return;
            link->show_waiting();
            link->view_->show_fraction(fraction);
        },
        Qt::BlockingQueuedConnection);
}

void WorkerLink::offer_status(const QString& msg, const QString& color) {
    {
        std::lock_guard lock(mutex_);
        waiting_.status = Status{msg, color};
        if (armed_) return;
        armed_ = true;
    }
    arm();
}

void WorkerLink::offer_fraction(double fraction) {
    const int step = bar_step(fraction);
    if (step == last_offer_step_) return;
    last_offer_step_ = step;
    {
        std::lock_guard lock(mutex_);
        waiting_.fraction = fraction;
        if (armed_) return;
        armed_ = true;
    }
    arm();
}

void WorkerLink::arm() {
    post([this] {
        show_waiting();
        QTimer::singleShot(frame_, context_, [link = shared_from_this()] { link->on_frame(); });
    });
}

WorkerLink::Waiting WorkerLink::take_waiting(bool end_of_frame) {
    std::lock_guard lock(mutex_);
    Waiting waiting = std::exchange(waiting_, {});
    // Taking the slot and letting the next report post anew are one step: a
    // report arriving between them would wait unseen until the one after it.
    if (end_of_frame && !waiting) armed_ = false;
    return waiting;
}

void WorkerLink::show(const Waiting& waiting) {
    if (waiting.status) view_->show_status(waiting.status->msg, waiting.status->color);
    if (waiting.fraction) view_->show_fraction(*waiting.fraction);
}

void WorkerLink::show_waiting() { show(take_waiting(false)); }

void WorkerLink::on_frame() {
    const Waiting waiting = take_waiting(true);
    if (!waiting) return;
    // Something came during the frame: show it, and look again a frame later.
    show(waiting);
    QTimer::singleShot(frame_, context_, [link = shared_from_this()] { link->on_frame(); });
}

}  // namespace parvello
