// The window's fixed look: named colours, the font, the resource folder, and
// the two builders the form is assembled from.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

#include <functional>

#include "parvello_version.hpp"

class QApplication;
class QFrame;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace parvello {

class BoundText;

inline constexpr const char* APP_NAME = "Parvello Converter";
inline constexpr const char* VERSION = PARVELLO_VERSION;

inline constexpr const char* CLR_BG = "#f0f2f6";
inline constexpr const char* CLR_SURFACE = "#ffffff";
inline constexpr const char* CLR_BORDER = "#d1d9e6";
inline constexpr const char* CLR_HEADER = "#0a3d6b";
inline constexpr const char* CLR_ACCENT = "#0277bd";
inline constexpr const char* CLR_ACCENT_H = "#01579b";
inline constexpr const char* CLR_TEXT = "#1a2332";
inline constexpr const char* CLR_SUB = "#546e7a";
inline constexpr const char* CLR_SUCCESS = "#2e7d32";
inline constexpr const char* CLR_ERROR = "#c62828";
inline constexpr const char* CLR_INPUT_BG = "#f8fafc";
inline constexpr const char* CLR_BTN_SEC = "#e3eaf4";
inline constexpr const char* CLR_BTN_SEC_H = "#cdd8eb";

// What a status line says of the work: plain news, a success or an error.
// Statuses carry it; the colour is the theme's to choose (`tone_colour`).
enum class Tone { plain, success, error };
QColor tone_colour(Tone tone);

// "Segoe UI" at `pixels`, falling back to Noto Sans and DejaVu Sans where
// Segoe UI is not installed.
QFont ui_font(int pixels, bool bold = false);

// The folder that holds the program's resource files, fixed once at start-up
// (tests may point it elsewhere).
void fix_base_dir(const QString& dir);
// The resource folder of a program in `program_dir`: that folder itself when
// the icon lies beside the program (a build tree, the Windows program's
// folder), else the installed resource folder `installed` (relative to
// `program_dir`) when it exists, else `program_dir`. Without `installed`, the
// installed layout's folder (../share/parvello-converter on Linux).
QString find_base_dir(const QString& program_dir, const QString& installed);
QString find_base_dir(const QString& program_dir);
const QString& base_dir();
// `name` inside the resource folder.
QString icon_path(const QString& name);

// The light appearance with the blue accent theme, whatever the desktop's
// colour scheme.
void apply_light_theme(QApplication& app);

// The one style sheet of the window: every colour, border and corner of the
// form, keyed by the widgets' object names and their "tone" or "role".
QString window_style_sheet();

// A one-line label that shows its text elided in the middle when it does
// not fit ("/home/…/photos.varn"), so that the end stays visible, with the
// whole text as its tooltip then. text() is what it shows.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    void set_full_text(const QString& text);
    [[nodiscard]] const QString& full_text() const { return full_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();
    QString full_;
};

// A transparent label in `font`, aligned left, coloured by `tone`: "sub",
// "accent", "product", "white" or "version".
QLabel* text_label(const QString& text, QWidget* parent, const QFont& font, const char* tone);

// `text` as it is shown, without the "&" that marks its Alt+letter mnemonic
// ("&&" shows one "&"): for accessible names and tests.
QString plain_text(const QString& text);

// Sets the colour of `label`'s text, touching its palette only when the
// colour changes (a new palette makes the label repaint).
void set_text_colour(QLabel* label, const QColor& colour);

// Appends to `stack` a transparent row laid out as a grid of two columns in
// which only column 0 stretches, with 8 pixels between them. The row is the
// grid's parentWidget().
QGridLayout* two_column_row(QVBoxLayout* stack);

// A single-line entry of the form: height 36, "Segoe UI" 12, the input
// colours, a rounded border. Drops go to the window, not the entry.
QLineEdit* form_entry(QWidget* parent, const QString& placeholder, const QString& accessible_name);

// Appends a titled card to `stack`, below what it already holds, and returns
// the stack of the card's inner container (its parentWidget()), to which the
// caller adds the card's contents.
QVBoxLayout* _section_card(QVBoxLayout* stack, const QString& title);

// The widgets a path row made, for the window's keyboard order.
struct PathRow {
    QLineEdit* entry;
    QPushButton* button;
};

// Adds to `stack` a field label and beneath it an entry bound to `value`
// with a "Browse …" button that calls `handler`. An "&" in `label` or
// `browse` marks the letter that Alt presses with: the label's gives the
// keyboard to the entry. An empty `browse` is "&Browse …".
PathRow _path_row(QVBoxLayout* stack, const QString& label, BoundText& value,
                  std::function<void()> handler, const QString& placeholder = {},
                  const QString& browse = {});

}  // namespace parvello
