#include "translations.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

// The compiled translations are resources of this library.
static void init_translation_resources() {
    Q_INIT_RESOURCE(translations);
}

namespace parvello {

namespace {

const QString RESOURCES = QStringLiteral(":/translations");

std::vector<std::unique_ptr<QTranslator>>& installed() {
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

void remove_all() {
    for (const auto& t : installed()) QCoreApplication::removeTranslator(t.get());
    installed().clear();
}

void keep(std::unique_ptr<QTranslator> t) {
    QCoreApplication::installTranslator(t.get());
    installed().push_back(std::move(t));
}

// English's own plural forms ("1 file", "2 files") under every language,
// so that a text a translation lacks still reads as English.
void install_english() {
    init_translation_resources();
    auto english = std::make_unique<QTranslator>();
    if (english->load(QStringLiteral("parvello_en"), RESOURCES)) keep(std::move(english));
}

// Qt's own dialog texts (the file chooser's, the message boxes' buttons):
// where Qt keeps them, or beside the program (the Windows release).
void install_qt_texts(const QLocale& language) {
    const QString dirs[] = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
    for (const QString& dir : dirs) {
        auto qt = std::make_unique<QTranslator>();
        if (qt->load(language, QStringLiteral("qtbase"), QStringLiteral("_"), dir)) {
            keep(std::move(qt));
            return;
        }
    }
}

// Numbers in the language's form, and its direction.
void apply(const QLocale& ui) {
    QLocale::setDefault(ui);
    QGuiApplication::setLayoutDirection(ui.textDirection());
}

}  // namespace

QString install_translations(const QLocale& locale) {
    remove_all();
    install_english();
    auto own = std::make_unique<QTranslator>();
    if (own->load(locale, QStringLiteral("parvello"), QStringLiteral("_"), RESOURCES) &&
        own->language() != u"en") {
        const QString language = own->language();
        keep(std::move(own));
        install_qt_texts(QLocale(language));
        apply(QLocale(language));
        return language;
    }
    // English texts; numbers as the system writes them, unless it names no
    // language at all (the C locale).
    apply(locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                          : locale);
    return {};
}

bool install_translation_file(const QString& qm) {
    remove_all();
    install_english();
    auto own = std::make_unique<QTranslator>();
    if (!own->load(qm)) return false;
    const QLocale language(own->language());
    keep(std::move(own));
    apply(language);
    return true;
}

int count_arg(std::uint64_t n) {
    return static_cast<int>(std::min<std::uint64_t>(n, std::numeric_limits<int>::max()));
}

QString left_to_right(const QString& text) {
    if (!QGuiApplication::isRightToLeft()) return text;
    return QChar(0x202a) + text + QChar(0x202c);
}

QStringList translated_languages() {
    init_translation_resources();
    QStringList languages;
    for (const QString& file : QDir(RESOURCES).entryList({QStringLiteral("parvello_*.qm")})) {
        const QString name = file.mid(9, file.size() - 9 - 3);
        if (name != u"en") languages += name;
    }
    return languages;
}

}  // namespace parvello
