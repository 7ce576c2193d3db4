// Bound values: a value owned by the window and shown by a widget, kept in
// step both ways. Editing the widget changes the value; setting the value
// updates the widget. Used on the UI thread only.
#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QProgressBar;

namespace parvello {

class BoundText : public QObject {
    Q_OBJECT
public:
    explicit BoundText(QString initial = {}, QObject* parent = nullptr);

    [[nodiscard]] const QString& get() const { return value_; }
    void set(const QString& value);

    // Shows the value in `entry`; typing in it changes the value.
    void bind(QLineEdit* entry);
    // Shows the value as `label`'s text.
    void bind(QLabel* label);

signals:
    void changed(const QString& value);

private:
    QString value_;
};

class BoundReal : public QObject {
    Q_OBJECT
public:
    // Steps of a bound progress bar: fine enough that a step is never wider
    // than a pixel of any bar on screen.
    static constexpr int bar_steps = 1000;

    explicit BoundReal(double initial = 0.0, QObject* parent = nullptr);

    [[nodiscard]] double get() const { return value_; }
    void set(double value);

    // Shows the value (0.0 to 1.0) as the fill of `bar`.
    void bind(QProgressBar* bar);

signals:
    void changed(double value);

private:
    double value_;
};

}  // namespace parvello
