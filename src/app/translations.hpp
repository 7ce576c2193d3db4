#pragma once
// The language the windows speak: the program's translation for the
// system's language with Qt's own beside it, English where none exists.

#include <QLocale>
#include <QString>

#include <cstdint>

namespace parvello {

// Installs the translation for the first of `locale`'s languages that has
// one (on Linux LANGUAGE, LC_ALL, LC_MESSAGES and LANG decide for
// QLocale::system()), and Qt's own texts for it; numbers follow that
// language and its direction lays out the windows. Returns the language
// loaded, or an empty string for English.
QString install_translations(const QLocale& locale = QLocale::system());

// Installs the translation in the file `qm` over English, as
// install_translations does for a language of its own (the tests'
// pseudo-languages). False when the file cannot be loaded.
bool install_translation_file(const QString& qm);

// A count for a text's plural forms (%Ln), held to what they take.
int count_arg(std::uint64_t n);

// A path or file name kept left to right inside a text of either
// direction: embedded left to right (U+202A … U+202C; Qt's text layout
// does not take the isolates) when the windows lay out right to left.
QString left_to_right(const QString& text);

// The languages the program is translated into, as QLocale names.
QStringList translated_languages();

}  // namespace parvello
