// The frame every window of the program shares: its background, its icon, the
// header with the product's name and version, and the footer.
#pragma once

class QSize;
class QVBoxLayout;
class QWidget;

namespace parvello {

// Paints `widget`'s own background in `colour`.
void fill_background(QWidget* widget, const char* colour);

// Gives `window` the program's icon; any failure leaves it without one.
void set_program_icon(QWidget* window);

// Sizes `window` at `wanted`, at least `minimum`, each no larger than the
// area its screen leaves for windows (less a margin for the window's own
// frame): at a large scale on a small screen the body scrolls instead of
// the window reaching past the screen's edge.
void fit_to_screen(QWidget* window, const QSize& wanted, const QSize& minimum);

// Appends to `stack` the header (66 pixels: the icon at 36 pixels when it can
// be read, "Parvello Converter" and the version) and the accent line below it.
// Object names: "header", "header_icon", "title", "title_product", "accent_line".
void build_header(QWidget* window, QVBoxLayout* stack);

// Appends to `stack` the footer line and the footer ("footer_line", "footer").
void build_footer(QWidget* window, QVBoxLayout* stack);

}  // namespace parvello
