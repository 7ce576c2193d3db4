// The windows in other languages: every visible text comes from a
// translation and fits its widget (pseudo-languages that lengthen each text
// by 40 % and bracket it, left to right and right to left), and each real
// language covers every text with plural forms its language takes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTranslator>
#include <QXmlStreamReader>

#include <map>
#include <vector>

#include "app_support.hpp"
#include "archive_window.hpp"
#include "converter_app.hpp"
#include "support/temp_dir.hpp"
#include "theme.hpp"
#include "translations.hpp"

namespace parvello::test {
namespace {

// One message element of a .ts file. Context and source together identify it; the same source may
// stand in several contexts.
struct Message {
    QString context, source;
    // True for a text that varies with a number, which then holds one form for each plural class
    // of its language.
    bool numerus = false;
    std::vector<QString> forms;  // a translation's plural forms, or its one text
    // Set from the translation's type attribute, where "unfinished" marks a text still waiting for
    // its translator.
    bool unfinished = false;
};

// Walks the XML as a flat stream and returns the messages in file order. A failure to open or
// parse is recorded without ending the test, so callers must still check that they got something.
std::vector<Message> read_ts(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<Message> out;
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        // This returns false at an end tag as well as at the end of the file, so a false answer
        // moves on to the next token instead of ending the loop.
        if (!xml.readNextStartElement()) continue;
        if (xml.name() == u"name") {
            // The name comes before the messages of its context, so the last one read holds for
            // each message up to the next name.
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            Message m{context,
                      {},
                      xml.attributes().value(QStringLiteral("numerus")) == u"yes",
                      {},
                      false};
            // This loop ends at the first end tag not already consumed, which must be the
            // message's own. Each branch therefore has to read its child element through to its
            // end.
            while (xml.readNextStartElement()) {
                if (xml.name() == u"source") {
                    m.source = xml.readElementText();
                } else if (xml.name() == u"translation") {
                    // Taken before the text is read, because reading on moves the stream past the
                    // start tag and its attributes.
                    m.unfinished = xml.attributes().value(QStringLiteral("type")) == u"unfinished";
                    // A plural translation holds its texts in child elements, one for each form,
                    // where a plain one holds the text directly.
                    if (m.numerus) {
                        while (xml.readNextStartElement()) m.forms.push_back(xml.readElementText());
                    } else {
                        m.forms.push_back(xml.readElementText());
                    }
                } else {
                    // Other children, such as source locations, must be consumed too, or their end
                    // tags would pass for the end of the message.
                    xml.skipCurrentElement();
                }
            }
            out.push_back(m);
        }
    }
    // Reading on past the root's end is the only error a whole file gives.
    EXPECT_TRUE(!xml.hasError() || xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        << xml.errorString().toStdString();
    return out;
}

// Texts the windows show that are not the program's words: its name, the
// archive's name, the version, the extension, arrows.
bool is_data(const QString& shown) {
    // Without the marks that keep a name left to right.
    QString text = shown;
    // The names below are compared whole, so one invisible direction mark left in the text would
    // make a name look untranslated.
    text.remove(QRegularExpression(QStringLiteral("[\u200e\u200f\u202a-\u202e\u2066-\u2069]")));
    // Compared with the entire text: a sentence that merely mentions one of these names still has
    // to be translated.
    static const QStringList names = {QStringLiteral("Parvello"), QStringLiteral(" Converter"),
                                      QStringLiteral(".varn"), QStringLiteral("pseudo.varn"),
                                      // the name an archive takes when none is given
                                      QStringLiteral("archive")};
    // The archive's path lies in a temporary folder that differs from run to run, so only its end
    // is compared. A text without a Latin letter, such as an arrow or a number, has nothing to
    // translate.
    return names.contains(text) || text.endsWith(QStringLiteral("/pseudo.varn")) ||
           (text.startsWith(u'v') && text.size() < 12) ||
           !text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

// A text with the object name, class and role of the widget it came from, so that a failure tells
// where to look.
struct Seen {
    QString where, text;
};

// Every text a visible widget shows or tells a screen reader.
std::vector<Seen> visible_texts(QWidget& window) {
    std::vector<Seen> out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Asks whether the widget would show if the window did, so widgets hidden on purpose are
        // left out.
        if (!w->isVisibleTo(&window)) continue;
        const QString where = w->objectName() + u'(' + w->metaObject()->className() + u')';
        // These checks are independent of each other, since one widget can add its text, tooltip
        // and accessible name. Empty texts are collected too; expect_translated skips them.
        if (auto* l = qobject_cast<QLabel*>(w)) out.push_back({where, l->text()});
        if (auto* b = qobject_cast<QAbstractButton*>(w)) out.push_back({where, b->text()});
        if (auto* e = qobject_cast<QLineEdit*>(w)) out.push_back({where, e->placeholderText()});
        out.push_back({where + QStringLiteral(" tooltip"), w->toolTip()});
        out.push_back({where + QStringLiteral(" name"), w->accessibleName()});
        // Column titles belong to the table's model and not to a label, so they are asked for
        // through the model.
        if (auto* t = qobject_cast<QTableView*>(w))
            for (int c = 0; c < t->model()->columnCount(); ++c)
                out.push_back({where + QStringLiteral(" header"),
                               t->model()->headerData(c, Qt::Horizontal).toString()});
    }
    return out;
}

// A label or button narrower than its text needs. Labels that wrap, and
// those that elide by design (the whole text in their tooltip), give way.
std::vector<QString> clipped(QWidget& window) {
    std::vector<QString> out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window)) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->wordWrap() || l->text().isEmpty() || !l->pixmap().isNull()) continue;
            // The margin lies inside the contents rectangle and the frame outside it, so the frame
            // is added to both sides of the comparison. With a text of 100 pixels, a margin of 4
            // and a frame of 1, the need is 110; contents 108 wide plus 2 of frame just fit.
            const int needs = l->fontMetrics().horizontalAdvance(plain_text(l->text())) +
                              2 * l->margin() + 2 * l->frameWidth();
            if (l->contentsRect().width() + 2 * l->frameWidth() < needs)
                out.push_back(l->objectName() + QStringLiteral(": ") + l->text());
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            if (b->text().isEmpty()) continue;
            // A button also needs room for its padding and icon, which its size hint includes and
            // the text's width alone would miss.
            if (b->width() < b->sizeHint().width())
                out.push_back(b->objectName() + QStringLiteral(": ") + b->text() + u' ' +
                              QString::number(b->width()) + QStringLiteral(" < ") +
                              QString::number(b->sizeHint().width()));
        }
    }
    return out;
}

// Works only with a pseudo-language installed: its brackets are the proof that a text went through
// a translation. Every offending text gets a failure of its own, so one run lists them all.
void expect_translated(QWidget& window) {
    for (const Seen& s : visible_texts(window)) {
        if (s.text.isEmpty() || is_data(s.text)) continue;
        EXPECT_TRUE(s.text.contains(u'[') && s.text.contains(u']'))
            << "untranslated: " << s.where.toStdString() << ": " << s.text.toStdString();
    }
    for (const QString& c : clipped(window)) ADD_FAILURE() << "clipped: " << c.toStdString();
}

// Runs each test once per pseudo-language. The translation and layout direction belong to the
// application, which all tests of the program share, so each test installs its language before
// making a window and puts English back afterwards.
class PseudoLanguage : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const QString qm = QStringLiteral(PARVELLO_TRANSLATIONS_DIR "/pseudo_%1.qm")
                               .arg(QString::fromLatin1(GetParam()));
        // A fatal failure here keeps the test body from running, where every text would otherwise
        // be reported as untranslated.
        ASSERT_TRUE(install_translation_file(qm)) << qm.toStdString();
    }
    void TearDown() override {
        install_translations(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // The parameter's language decides: "ar_XB" is right to left, "en_XA" is not.
    bool right_to_left() const { return QString::fromLatin1(GetParam()).startsWith(u"ar"); }
    varn::test::TempDir tmp;
};

TEST_P(PseudoLanguage, BothWindowsShowOnlyTranslatedTextsThatFit) {
    EXPECT_EQ(QApplication::layoutDirection(), right_to_left() ? Qt::RightToLeft : Qt::LeftToRight);
    auto dialogs = std::make_shared<FakeDialogs>();
    {
        // The block ends the converter window's life before the archive window is made.
        ConverterApp app(dialogs);
        app.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(app.isRightToLeft(), right_to_left());
        expect_translated(app);
        // Mirrored: Browse on the far side of its field.
        auto* entry = child<QLineEdit>(app, "source_entry");
        auto* browse = child<QPushButton>(app, "source_browse");
        // Each widget's own x counts from its parent, so both are mapped to the window before they
        // are compared.
        const int entry_x = entry->mapTo(&app, QPoint(0, 0)).x();
        const int browse_x = browse->mapTo(&app, QPoint(0, 0)).x();
        // One comparison serves both directions: Browse lies left of its field exactly when the
        // language runs right to left.
        EXPECT_EQ(browse_x < entry_x, right_to_left());
    }
    const auto archive = tmp.path() / "pseudo.varn";
    varn::test::write_file(archive, varn::test::archive_bytes({{"a.txt", "a"}, {"b/c.txt", "cc"}}));
    ArchiveWindow w(QString::fromStdString(archive.string()), dialogs);
    w.show();
    // The archive is still being indexed when the window shows; the texts to check are those that
    // stand once that is done.
    ASSERT_TRUE(wait_until([&] { return !w.indexing(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.isRightToLeft(), right_to_left());
    expect_translated(w);
}

INSTANTIATE_TEST_SUITE_P(Directions, PseudoLanguage, ::testing::Values("en_XA", "ar_XB"));

// The plural forms each language takes in Qt's rules, in Qt's order.
const std::map<QString, std::size_t> PLURAL_FORMS = {
    {QStringLiteral("de"), 2},    {QStringLiteral("fr"), 2}, {QStringLiteral("es"), 2},
    {QStringLiteral("pt_BR"), 2}, {QStringLiteral("ja"), 1}, {QStringLiteral("zh_CN"), 1},
    {QStringLiteral("ru"), 3},    {QStringLiteral("ar"), 6}};

// Each language: its compiled translation loads, every text lupdate finds in
// the sources is translated there (none unfinished, none empty), each text
// keeps its placeholders, and each plural text has the forms its language
// takes.
TEST(Translations, EveryLanguageCoversEveryText) {
    // The pseudo-language's .ts file serves as the list of all texts to cover; its translations
    // are not looked at here.
    const std::vector<Message> sources =
        read_ts(QStringLiteral(PARVELLO_TRANSLATIONS_DIR "/pseudo_en_XA.ts"));
    // Without this, a list that came back empty would let the loops below pass with nothing
    // compared.
    ASSERT_GT(sources.size(), 100u);
    const QStringList languages = translated_languages();
    // Equal counts, together with the lookup of each language below, make the two lists name the
    // same languages. Adding a language means adding its plural count to PLURAL_FORMS.
    EXPECT_EQ(static_cast<std::size_t>(languages.size()), PLURAL_FORMS.size());
    for (const QString& language : languages) {
        SCOPED_TRACE(language.toStdString());
        ASSERT_TRUE(PLURAL_FORMS.count(language));
        QTranslator compiled;
        // The compiled form comes from the program's embedded resources, while the .ts file below
        // is read from disk; both are checked.
        ASSERT_TRUE(compiled.load(QStringLiteral(":/translations/parvello_") + language));
        EXPECT_EQ(compiled.language(), language);
        // Keyed by context and source, so that equal words in two contexts keep their separate
        // translations.
        std::map<std::pair<QString, QString>, Message> written;
        for (Message& m : read_ts(QStringLiteral(PARVELLO_TS_DIR "/parvello_") + language +
                                  QStringLiteral(".ts")))
            written[{m.context, m.source}] = m;
        for (const Message& s : sources) {
            SCOPED_TRACE(s.source.toStdString());
            const auto found = written.find({s.context, s.source});
            ASSERT_NE(found, written.end()) << "not in the translation";
            const Message& m = found->second;
            EXPECT_FALSE(m.unfinished);
            // The count follows from whether the source is plural: a Russian plural text needs 3
            // forms, a plain one just 1.
            EXPECT_EQ(m.forms.size(), s.numerus ? PLURAL_FORMS.at(language) : 1u);
            for (const QString& form : m.forms) {
                EXPECT_FALSE(form.trimmed().isEmpty());
                // A placeholder missing from a form would drop its value from the sentence, and
                // one added would show as a bare mark. The number marks of plural texts are not
                // among those compared.
                for (const char* mark : {"%1", "%2", "%3", "%4"})
                    EXPECT_EQ(form.contains(QLatin1StringView(mark)),
                              s.source.contains(QLatin1StringView(mark)))
                        << form.toStdString();
                // An ampersand marks a keyboard mnemonic and a doubled one shows as itself. In a
                // form like "&Save && quit" there are 3 ampersands and 1 pair, and 3 - 2 = 1
                // leaves one mnemonic.
                EXPECT_EQ(form.count(u'&') - 2 * form.count(QStringLiteral("&&")) > 0,
                          s.source.count(u'&') > 0)
                    << form.toStdString();
            }
            // Looks the text up in the compiled file as the program would. A plural text needs a
            // number to choose its form, here 5; -1 means that there is none.
            const QString shown =
                compiled.translate(s.context.toUtf8().constData(), s.source.toUtf8().constData(),
                                   nullptr, s.numerus ? 5 : -1);
            EXPECT_FALSE(shown.isEmpty());
        }
    }
}

// Each real language's texts fit both windows at their default sizes too.
TEST(Translations, EveryLanguageFitsBothWindows) {
    varn::test::TempDir tmp;
    const auto archive = tmp.path() / "fit.varn";
    varn::test::write_file(archive, varn::test::archive_bytes({{"a.txt", "a"}}));
    auto dialogs = std::make_shared<FakeDialogs>();
    for (const QString& language : translated_languages()) {
        SCOPED_TRACE(language.toStdString());
        // The call returns the language it really loaded. Comparing it keeps a fallback to English
        // from passing as a fit for this language.
        ASSERT_EQ(install_translations(QLocale(language)), language);
        {
            ConverterApp app(dialogs);
            app.show();
            QCoreApplication::processEvents();
            for (const QString& c : clipped(app)) ADD_FAILURE() << "clipped: " << c.toStdString();
        }
        ArchiveWindow w(QString::fromStdString(archive.string()), dialogs);
        w.show();
        ASSERT_TRUE(wait_until([&] { return !w.indexing(); }));
        QCoreApplication::processEvents();
        for (const QString& c : clipped(w)) ADD_FAILURE() << "clipped: " << c.toStdString();
    }
    // Later tests in the same program expect English texts.
    install_translations(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The language follows the system's, English where none exists.
TEST(Translations, TheSystemsLanguageIsLoadedEnglishOtherwise) {
    // No Austrian file is listed, so the plain language "de" serves the region, and its name is
    // what comes back.
    EXPECT_EQ(install_translations(QLocale(QStringLiteral("de_AT"))), QStringLiteral("de"));
    EXPECT_EQ(QCoreApplication::translate("Job", "Success"), QStringLiteral("Erfolg"));
    EXPECT_EQ(install_translations(QLocale(QStringLiteral("ar_EG"))), QStringLiteral("ar"));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    // Italian has none, so the result is empty. Coming straight after Arabic, this also shows that
    // the earlier translation and its direction are taken back.
    EXPECT_EQ(install_translations(QLocale(QStringLiteral("it_IT"))), QString());
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(QCoreApplication::translate("Job", "Success"), QStringLiteral("Success"));
    // English needs a translation of its own for plurals: the bare source would read "1 file(s)".
    EXPECT_EQ(QCoreApplication::translate("ArchiveWindow", "%Ln file(s)", nullptr, 1),
              QStringLiteral("1 file"));
    install_translations(QLocale(QLocale::English, QLocale::UnitedStates));
    // The L in the mark asks for the number in the locale's style, so the United States locale is
    // installed first to get the comma in 12,345.
    EXPECT_EQ(QCoreApplication::translate("ArchiveWindow", "%Ln file(s)", nullptr, 12345),
              QStringLiteral("12,345 files"));
}

}  // namespace
}  // namespace parvello::test
