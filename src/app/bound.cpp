/*
 * Keeps a value and the widgets bound to it in step through Qt signals: a real change in set() is
 * emitted to the bound widgets, and a bound entry calls set() back. The equality test in set()
 * ends that circle.
 */
#include "bound.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include <algorithm>
#include <cmath>

namespace parvello {

BoundText::BoundText(QString initial, QObject* parent)
    : QObject(parent), value_(std::move(initial)) {}

void BoundText::set(const QString& value) {
    if (value == value_) return;
    value_ = value;
    emit changed(value_);
}

void BoundText::bind(QLineEdit* entry) {
    entry->setText(value_);
    connect(entry, &QLineEdit::textChanged, this, &BoundText::set);
    connect(this, &BoundText::changed, entry, [entry](const QString& v) {
        // Setting the text moves the cursor to the end, so an entry that already shows the value
        // is left alone while someone types.
        if (entry->text() != v) entry->setText(v);
    });
}

void BoundText::bind(QLabel* label) {
    label->setText(value_);
    connect(this, &BoundText::changed, label, &QLabel::setText);
}

BoundReal::BoundReal(double initial, QObject* parent) : QObject(parent), value_(initial) {}

void BoundReal::set(double value) {
    if (value == value_) return;
    value_ = value;
    emit changed(value_);
}

void BoundReal::bind(QProgressBar* bar) {
    bar->setRange(0, bar_steps);
    auto show = [bar](double v) {
        // 0.3337 becomes step 334, and 1.2 is clamped to 1.0, step 1000.
        bar->setValue(static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * bar_steps)));
    };
    show(value_);
    connect(this, &BoundReal::changed, bar, show);
}

}  // namespace parvello
