#include "worker_link.hpp"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>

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

void WorkerLink::hand_fraction(double fraction) {
    const int step = static_cast<int>(std::lround(fraction * BoundReal::bar_steps));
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
        waiting_ = Status{msg, color};
        if (armed_) return;
        armed_ = true;
    }
    post([this] {
        show_waiting();
        QTimer::singleShot(frame_, context_, [link = shared_from_this()] { link->on_frame(); });
    });
}

std::optional<WorkerLink::Status> WorkerLink::take_waiting(bool end_of_frame) {
    std::lock_guard lock(mutex_);
    std::optional<Status> status;
    status.swap(waiting_);
    // Taking the slot and letting the next report post anew are one step: a
    // report arriving between them would wait unseen until the one after it.
    if (end_of_frame && !status) armed_ = false;
    return status;
}

void WorkerLink::show_waiting() {
    if (auto status = take_waiting(false)) view_->show_status(status->msg, status->color);
}

void WorkerLink::on_frame() {
    auto status = take_waiting(true);
    if (!status) return;
    // Something came during the frame: show it, and look again a frame later.
    view_->show_status(status->msg, status->color);
    QTimer::singleShot(frame_, context_, [link = shared_from_this()] { link->on_frame(); });
}

}  // namespace parvello
