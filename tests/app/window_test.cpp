/*
 * Builds the converter window on fake dialogs and checks its geometry, focus, colours and icon,
 * and that its fields and its controller follow each other. Widgets are found by object name, so
 * renaming one in the window breaks the tests that ask for it. All tests share one process: those
 * that change the resource folder or the environment save the old value and put it back. Tests of
 * the display scale start a helper program instead, because Qt reads the scale at startup. The
 * last tests need no window and cover the search for the resource folder and the image resizing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>

#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>

#include "app_support.hpp"
#include "converter_app.hpp"
#include "dialogs.hpp"
#include "lanczos.hpp"
#include "theme.hpp"

namespace parvello::test {
namespace {

// Shows the window at `w` × `h` and lets its layout settle.
void show_at(ConverterApp& app, int w, int h) {
    // The layout is worked out through posted events, so positions and sizes are reliable only
    // once those have been processed.
    app.resize(w, h);
    app.show();
    QCoreApplication::processEvents();
}

// Reads the colour from the palette, so no window has to be drawn for it.
QColor text_colour(QLabel* l) {
    return l->palette().color(QPalette::WindowText);
}

TEST(Window, StartsIdle) {
    ConverterApp app(std::make_shared<FakeDialogs>());
    EXPECT_EQ(app.windowTitle(), "Parvello Converter");
    EXPECT_EQ(app.size(), QSize(640, 560));
    EXPECT_EQ(app.minimumSize(), QSize(560, 490));
    EXPECT_EQ(text_of(app, "source_entry"), "");
    EXPECT_EQ(text_of(app, "dest_entry"), "");
    EXPECT_EQ(text_of(app, "name_entry"), "");
    EXPECT_EQ(chosen_kind(app), "folder");
    EXPECT_TRUE(child<QRadioButton>(app, "folder_radio")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(app, "file_radio")->isChecked());
    // Progress and status are each checked twice, in the value the window holds and in the widget
    // that shows it, because the two could drift apart.
    EXPECT_EQ(app.progress().get(), 0.0);
    EXPECT_EQ(child<QProgressBar>(app, "pbar")->value(), 0);
    EXPECT_EQ(app.status().get(), "Ready");
    EXPECT_EQ(child<QLabel>(app, "status_lbl")->text(), "Ready");
    EXPECT_EQ(text_colour(child<QLabel>(app, "status_lbl")), QColor(CLR_SUB));
    EXPECT_TRUE(child<QPushButton>(app, "convert_btn")->isEnabled());
    EXPECT_EQ(plain_text(child<QPushButton>(app, "convert_btn")->text()), "  Convert to VARN");
    EXPECT_FALSE(app.controller().running());
    EXPECT_EQ(child<QLineEdit>(app, "source_entry")->placeholderText(),
              "Click Browse or drag a file / folder here");
    EXPECT_EQ(child<QLineEdit>(app, "dest_entry")->placeholderText(),
              "Where to save the .varn archive");
    EXPECT_EQ(child<QLineEdit>(app, "name_entry")->placeholderText(), "archive");
    EXPECT_EQ(plain_text(child<QPushButton>(app, "source_browse")->text()), "Browse \u2026");
}

TEST(Window, HeaderKeepsItsHeightAndBodyScrollsWhenShort) {
    ConverterApp app(std::make_shared<FakeDialogs>());
    // The smallest height allowed, the one the window opens with, and one with room to spare.
    for (int h : {490, 560, 900}) {
        SCOPED_TRACE(h);
        show_at(app, 640, h);
        EXPECT_EQ(child<QFrame>(app, "header")->height(), 66);
        EXPECT_EQ(child<QFrame>(app, "header")->y(), 0);
        // The bottom of a rectangle is its last row inside, so a footer flush with a window 560
        // high ends at 559.
        EXPECT_EQ(child<QFrame>(app, "footer")->geometry().bottom(),
                  app.height() - 1);  // the footer stays at the bottom
        EXPECT_GE(child<QFrame>(app, "footer")->height(), 28);
    }
    show_at(app, 640, 490);
    // The scroll bar's maximum is the distance left to scroll: above 0 the form is taller than the
    // view, at 0 it fits.
    EXPECT_GT(child<QScrollArea>(app, "body")->verticalScrollBar()->maximum(), 0);
    show_at(app, 640, 1000);
    EXPECT_EQ(child<QScrollArea>(app, "body")->verticalScrollBar()->maximum(), 0);
    // Qt holds a resize to the window's minimum size, so the request for 100 x 100 must end no
    // smaller than 560 x 490.
    app.resize(100, 100);
    EXPECT_GE(app.width(), 560);
    EXPECT_GE(app.height(), 490);
}

// The window opens at 640 x 560 whatever the form needs: the 18 pixels above
// the first card and below Convert are the form's own, and scroll with it.
TEST(Window, TheFormKeepsItsSpacingAndScrollsInsideTheWindowsSize) {
    ConverterApp app(std::make_shared<FakeDialogs>());
    app.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(app.size(), QSize(640, 560));
    auto* body = child<QScrollArea>(app, "body");
    auto* button = child<QPushButton>(app, "convert_btn");
    // Searched from the scrolled form and not from the window, so only a card inside the form can
    // be found.
    const QWidget* top_card = child<QFrame>(*body->widget(), "card");
    // The space from the lower edge of Convert to the end of the form. In a form 600 high with the
    // button at 536 and 46 tall, 600 - 536 - 46 leaves 18.
    const auto below_button = [&] {
        return body->widget()->height() - button->mapTo(body->widget(), QPoint(0, 0)).y() -
               button->height();
    };
    for (int h : {560, 900}) {
        SCOPED_TRACE(h);
        show_at(app, 640, h);
        EXPECT_EQ(top_card->mapTo(body->widget(), QPoint(0, 0)).y(), 18);
        EXPECT_GE(below_button(), 18);
        // Scrolled to its end, the body shows Convert whole.
        body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        // Mapped to the viewport, the button's position changes with scrolling. If its rectangle
        // lies wholly within the viewport's, no part of the button is cut off.
        const QRect in_viewport(button->mapTo(body->viewport(), QPoint(0, 0)), button->size());
        EXPECT_TRUE(body->viewport()->rect().contains(in_viewport))
            << in_viewport.y() << "+" << in_viewport.height();
        // Back to the top, so that the next height starts from the same place.
        body->verticalScrollBar()->setValue(0);
    }
    // With room to spare nothing scrolls.
    EXPECT_EQ(body->verticalScrollBar()->maximum(), 0);
}

TEST(Window, EntriesGrowButBrowseButtonsKeepTheirWidth) {
    ConverterApp app(std::make_shared<FakeDialogs>());
    show_at(app, 600, 560);
    const int narrow = child<QLineEdit>(app, "source_entry")->width();
    show_at(app, 900, 560);
    // The window grows by 300 pixels, and the entry must take all of them; a button or margin that
    // took a share would show as a smaller difference.
    EXPECT_EQ(child<QLineEdit>(app, "source_entry")->width() - narrow, 300);
    EXPECT_EQ(child<QLineEdit>(app, "dest_entry")->width() - narrow, 300);
    for (QPushButton* b :
         {child<QPushButton>(app, "source_browse"), child<QPushButton>(app, "dest_browse")})
        EXPECT_EQ(b->width(), 90);
    EXPECT_EQ(child<QLineEdit>(app, "source_entry")->height(), 36);
    EXPECT_EQ(child<QPushButton>(app, "convert_btn")->height(), 46);
    EXPECT_EQ(child<QProgressBar>(app, "pbar")->height(), 8);
}

TEST(Window, WidgetsFollowTheFormsStateAndTheStateFollowsWidgets) {
    ConverterApp app(std::make_shared<FakeDialogs>());
    // Setting the source also fills in the archive's name, here the last part of the path, as long
    // as nobody has chosen another.
    app.controller().set_source("/some/where");
    EXPECT_EQ(text_of(app, "source_entry"), "/some/where");
    EXPECT_EQ(text_of(app, "name_entry"), "where");
    // Stands in for typing. From here on the name no longer follows the source, as the next change
    // of source shows.
    child<QLineEdit>(app, "name_entry")->setText("photos");
    app.controller().set_source("/some/else");  // a name typed stays
    EXPECT_EQ(text_of(app, "name_entry"), "photos");
    app.controller().set_source_kind(SourceKind::file);
    EXPECT_TRUE(child<QRadioButton>(app, "file_radio")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(app, "folder_radio")->isChecked());
    // A click takes the way a user's choice takes, from the button to the controller; the calls
    // above went the other way.
    child<QRadioButton>(app, "folder_radio")->click();
    EXPECT_EQ(app.controller().source_kind(), SourceKind::folder);
    EXPECT_EQ(chosen_kind(app), "folder");
    // Compared with half the bar's own maximum, so the test holds whatever number of steps the bar
    // uses.
    card_of(app)->show_fraction(0.5);
    EXPECT_EQ(app.progress().get(), 0.5);
    EXPECT_EQ(child<QProgressBar>(app, "pbar")->value(),
              child<QProgressBar>(app, "pbar")->maximum() / 2);
    card_of(app)->show_status("Working", Tone::plain);
    EXPECT_EQ(app.status().get(), "Working");
    EXPECT_EQ(child<QLabel>(app, "status_lbl")->text(), "Working");
}

TEST(Window, KeyboardReachesEveryControlInFormOrder) {
    ConverterApp app(std::make_shared<FakeDialogs>());
    // The order expected from Tab. A control added to the form belongs here at its place, or the
    // walk below will stop at it and fail.
    std::vector<QWidget*> order{
        child<QLineEdit>(app, "source_entry"),    child<QPushButton>(app, "source_browse"),
        child<QRadioButton>(app, "folder_radio"), child<QRadioButton>(app, "file_radio"),
        child<QLineEdit>(app, "dest_entry"),      child<QPushButton>(app, "dest_browse"),
        child<QLineEdit>(app, "name_entry"),      child<QPushButton>(app, "convert_btn")};
    show_at(app, 640, 560);
    // What Tab reaches next: the next widget in the chain that takes focus.
    auto next = [&](QWidget* w) {
        // The focus chain is a ring that also holds labels, frames and hidden or disabled widgets,
        // so the walk steps over whatever Tab would not stop at. It ends because the starting
        // widget itself qualifies when the ring comes round.
        do w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(&app) || !w->isEnabled());
        return w;
    };
    for (std::size_t i = 0; i + 1 < order.size(); ++i) EXPECT_EQ(next(order[i]), order[i + 1]) << i;
    // From the last, Tab comes round to the first, with no stop between.
    EXPECT_EQ(next(order.back()), order.front());
    // Screen readers announce this name, so every control that Tab reaches needs one.
    for (QWidget* w : order) EXPECT_FALSE(w->accessibleName().isEmpty());
    EXPECT_EQ(child<QLineEdit>(app, "source_entry")->accessibleName(),
              "File or folder to compress");
    EXPECT_EQ(child<QLineEdit>(app, "name_entry")->accessibleName(), "Archive name");
}

TEST(Window, LongStatusIsElidedInTheMiddleWithTheWholeTextAsTooltip) {
    ConverterApp app(std::make_shared<FakeDialogs>());
    show_at(app, 640, 560);
    const QString end = QStringLiteral("photos.varn");
    // With 300 letters in the middle the text cannot fit at this width, while both ends stay
    // recognisable: the outcome at the start and the archive's name at the end.
    const QString whole = "Done  \u2192  /home/" + QString(300, u'x') + "/" + end;
    card_of(app)->show_status(whole, Tone::plain);
    EXPECT_TRUE(child<QLabel>(app, "status_lbl")->text().contains(u'\u2026'));
    EXPECT_TRUE(child<QLabel>(app, "status_lbl")->text().startsWith(u"Done"))
        << child<QLabel>(app, "status_lbl")->text().toStdString();
    EXPECT_TRUE(child<QLabel>(app, "status_lbl")->text().endsWith(end))
        << child<QLabel>(app, "status_lbl")->text().toStdString();
    // The text must have been shortened far enough: its drawn width is measured against the room
    // inside the label.
    EXPECT_LE(child<QLabel>(app, "status_lbl")
                  ->fontMetrics()
                  .horizontalAdvance(child<QLabel>(app, "status_lbl")->text()),
              child<QLabel>(app, "status_lbl")->contentsRect().width());
    EXPECT_EQ(child<QLabel>(app, "status_lbl")->toolTip(), whole);
    // The window keeps the whole text and only the label is shortened, which is what allows more
    // of it to appear after a resize.
    EXPECT_EQ(app.status().get(), whole);
    // A wider window shows more of it; a short text shows whole, no tooltip.
    const qsizetype shown = child<QLabel>(app, "status_lbl")->text().size();
    // No new status is set between the two sizes, so the resize alone has to shorten the text
    // anew.
    show_at(app, 1200, 560);
    EXPECT_GT(child<QLabel>(app, "status_lbl")->text().size(), shown);
    card_of(app)->show_status("Packing  a.txt", Tone::plain);
    EXPECT_EQ(child<QLabel>(app, "status_lbl")->text(), "Packing  a.txt");
    // The tooltip of the long status must be cleared as well, or it would stay behind on a text
    // that needs none.
    EXPECT_EQ(child<QLabel>(app, "status_lbl")->toolTip(), "");
}

// Works in two parts: first where the focus lies once the window is active, then a picture of each
// control with and without the focus.
TEST(Window, TheKeyboardStartsInTheSourceFieldAndEveryControlShowsItsFocus) {
    ConverterApp app(std::make_shared<FakeDialogs>());
    show_at(app, 640, 560);
    // Qt reports a focus widget only for an active window, and no user or window manager activates
    // this one.
    QApplication::setActiveWindow(&app);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(app, "source_entry"));
    const std::vector<QWidget*> controls{
        child<QLineEdit>(app, "source_entry"),    child<QPushButton>(app, "source_browse"),
        child<QRadioButton>(app, "folder_radio"), child<QRadioButton>(app, "file_radio"),
        child<QLineEdit>(app, "dest_entry"),      child<QPushButton>(app, "dest_browse"),
        child<QLineEdit>(app, "name_entry"),      child<QPushButton>(app, "convert_btn")};
    // Each control looks different with the focus than without it.
    auto look = [](QWidget* w) { return w->grab().toImage(); };
    for (QWidget* w : controls) {
        SCOPED_TRACE(w->objectName().toStdString());
        // Moves the focus elsewhere before the first picture. Convert serves as that place for the
        // other controls, and the name field for Convert itself.
        child<QPushButton>(app, "convert_btn") == w
            ? child<QLineEdit>(app, "name_entry")->setFocus(Qt::TabFocusReason)
            : child<QPushButton>(app, "convert_btn")->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        const QImage without = look(w);
        // Given as if by Tab, since a style may draw the focus only when it came from the
        // keyboard.
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->hasFocus());
        EXPECT_NE(look(w), without) << "no visible focus";
    }
}

TEST(Window, TheBusyConvertButtonLooksDisabledNotHovered) {
    ConverterApp app(std::make_shared<FakeDialogs>());
    show_at(app, 640, 560);
    // Samples one pixel a twentieth of the width in from the left and halfway down, which for a
    // button 600 wide is x = 30. The point lies inside the button's ground, clear of its corners.
    auto colour_at_edge = [&] {
        const QImage img = child<QPushButton>(app, "convert_btn")->grab().toImage();
        return img.pixelColor(img.width() / 20, img.height() / 2);
    };
    EXPECT_EQ(colour_at_edge(), QColor(CLR_ACCENT));
    // Disables the button directly, so its look is tested without running a conversion.
    child<QPushButton>(app, "convert_btn")->setEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_NE(colour_at_edge(), QColor(CLR_ACCENT_H));
    EXPECT_EQ(colour_at_edge(), QColor(CLR_BORDER));
}

TEST(Window, TheWindowIconHoldsEverySizeOfTheIconFile) {
    ConverterApp app(std::make_shared<FakeDialogs>());
    QList<QSize> sizes = app.windowIcon().availableSizes();
    // The order in which an icon lists its sizes is not relied on, and QSize has no less-than of
    // its own, so they are sorted by width.
    std::sort(sizes.begin(), sizes.end(),
              [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
    // The extra parentheses keep the commas within the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {256, 256}}));
}

TEST(Window, HeaderShowsTheIconAt36Pixels) {
    ConverterApp app(std::make_shared<FakeDialogs>());
    show_at(app, 640, 560);
    // The plain lookup gives null where the widget does not exist, so a missing icon ends the test
    // here, before its size is asked for.
    ASSERT_NE(widget<QLabel>(app, "header_icon"), nullptr);
    EXPECT_EQ(child<QLabel>(app, "header_icon")->size(), QSize(36, 36));
    // The size in pixels divided by the image's ratio, which stays 36 at any scale.
    EXPECT_EQ(child<QLabel>(app, "header_icon")->pixmap().deviceIndependentSize(), QSizeF(36, 36));
    // At the screen's own density: here 1.
    EXPECT_EQ(child<QLabel>(app, "header_icon")->pixmap().devicePixelRatio(),
              app.devicePixelRatioF());
    EXPECT_EQ(child<QLabel>(app, "header_icon")->x(), 18);
    // Centred in the header's height of 66: (66 - 36) / 2 puts it 15 pixels from the top.
    EXPECT_EQ(child<QLabel>(app, "header_icon")->y(), (66 - 36) / 2);
    EXPECT_FALSE(app.windowIcon().isNull());
}

// At a scale of 1.5 or 2 the header image is made at the screen's density
// from the icon's largest image, not stretched from 36 pixels.
TEST(Window, HeaderImageFollowsTheScale) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"1", "36x36@1"}, {"1.5", "54x54@1.5"}, {"2", "72x72@2"}};
    for (const auto& [scale, expected] : cases) {
        SCOPED_TRACE(scale.toStdString());
        // The scale factor takes effect only while an application starts, so each scale needs a
        // process of its own.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_SCALE_FACTOR", scale);
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationDirPath() + "/app_harness", {"header-icon", "-"});
        // Waits without a limit. It returns false if the helper could not be started, and the exit
        // code is looked at only after that.
        ASSERT_TRUE(p.waitForFinished(-1));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), expected);
    }
}

// At a large scale on a small screen the window still fits inside it (its
// body scrolls), so that Convert can be reached.
TEST(Window, NeverOpensLargerThanItsScreen) {
    for (const char* scale : {"1", "2", "3"}) {
        SCOPED_TRACE(scale);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_SCALE_FACTOR", scale);
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationDirPath() + "/app_harness", {"size", "-"});
        ASSERT_TRUE(p.waitForFinished(-1));
        ASSERT_EQ(p.exitCode(), 0);
        int w = 0, h = 0, room_w = 0, room_h = 0;
        const QByteArray out = p.readAllStandardOutput();
        // The helper prints the window's size and the room on its screen, in the form "640x560 in
        // 800x600". All 4 numbers must be read, or the comparisons below would run on zeros. Both
        // sizes are in scaled units: a screen 800 wide offers only 400 at scale 2, less than the
        // window's usual minimum of 560.
        ASSERT_EQ(std::sscanf(out.constData(), "%dx%d in %dx%d", &w, &h, &room_w, &room_h), 4)
            << out.toStdString();
        EXPECT_LE(w, room_w);
        EXPECT_LE(h, room_h);
        // Where there is room the window must still open at its full size; the upper limits alone
        // would also accept a tiny one.
        if (std::string(scale) == "1") {
            EXPECT_EQ(w, 640);
            EXPECT_EQ(h, 560);
        }
    }
}

#ifndef _WIN32
// Where no file manager answers (xdg-open finds none and fails), "Show in
// folder" says so in a box that shows the folder's path and copies it.
TEST(ShowInFolder, SaysSoWhenNoFileManagerAnswers) {
    QTemporaryDir tmp;
    const QString bin = tmp.filePath("bin");
    QDir().mkpath(bin);
    QFile fake(bin + "/xdg-open");
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n");
    // Closed before it is run: the script must be fully written, and a file still open for writing
    // may be refused for execution.
    fake.close();
    // The script needs both rights, since the shell that runs it has to read it too.
    fake.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH"), bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("PATH", bin.toUtf8() + ":" + path);
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");  // no file manager on a bus either
    // Neither the archive nor its folder is created; only the path matters to the message.
    const QString archive = tmp.filePath("out/photos.varn");
    // The object is gone at the end of this statement, so the box that appears later must not
    // depend on it.
    NativeDialogs().show_in_folder(archive);
    QMessageBox* box = nullptr;
    // The opener fails some time after the call returns, so the box is waited for and recognised
    // among the top-level windows by its object name.
    const bool shown = wait_until([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "unshown_folder_box") box = qobject_cast<QMessageBox*>(w);
        return box != nullptr;
    });
    // Restored before the assertion below, because a fatal failure returns at once and would leave
    // later tests with the altered environment.
    qputenv("PATH", path);
    // Set again only if it had a value, so that a variable that was missing does not come back as
    // an empty one.
    if (!bus.isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    ASSERT_TRUE(shown);
    const QString folder = QDir::toNativeSeparators(tmp.filePath("out"));
    EXPECT_EQ(box->text(), "No file manager could show the folder:\n" + folder);
    QPushButton* copy = nullptr;
    // Found by its English label, which holds because the test program installs the English texts
    // at its start.
    for (QAbstractButton* b : box->buttons())
        if (b->text() == "Copy") copy = qobject_cast<QPushButton*>(b);
    ASSERT_NE(copy, nullptr);
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), folder);
    box->close();
}
#endif

TEST(Window, StartsWithoutTheIcon) {
    const QString saved = base_dir();
    QTemporaryDir empty;
    // Must come before the window is made, as the constructor looks for the icon. The folder is
    // empty, so nothing is found.
    fix_base_dir(empty.path());
    {
        // The inner block destroys the window while the empty folder is still in force; the old
        // one is put back only afterwards.
        ConverterApp app(std::make_shared<FakeDialogs>());
        show_at(app, 640, 560);
        EXPECT_EQ(widget<QLabel>(app, "header_icon"), nullptr);
        EXPECT_TRUE(app.windowIcon().isNull());
        // The place the icon would take closes up, so the title starts at the header's left edge.
        EXPECT_EQ(child<QLabel>(app, "title_product")
                      ->mapTo(child<QFrame>(app, "header"), QPoint(0, 0))
                      .x(),
                  0);
    }
    fix_base_dir(saved);
}

TEST(Window, UnreadableIconIsLeftOut) {
    const QString saved = base_dir();
    QTemporaryDir dir;
    QFile junk(dir.filePath("icon_converter.ico"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The file exists under the right name but holds no image, so finding it is not enough: the
    // window must notice that loading failed and leave the label out.
    junk.write("not an icon at all");
    junk.close();
    fix_base_dir(dir.path());
    {
        ConverterApp app(std::make_shared<FakeDialogs>());
        EXPECT_EQ(widget<QLabel>(app, "header_icon"), nullptr);
    }
    fix_base_dir(saved);
}

TEST(IconPath, JoinsTheResourceFolder) {
    const QString saved = base_dir();
    // The folder need not exist, since the test only compares the joined text.
    fix_base_dir("/opt/parvello");
    EXPECT_EQ(icon_path("icon_converter.ico"), "/opt/parvello/icon_converter.ico");
    fix_base_dir(saved);
}

// Builds a small folder tree for each case and asks which folder holds the resources. The icon
// beside the program comes first, then the installed folder if it exists, even without the icon,
// and last the program's own folder.
TEST(IconPath, ResourceFolderBesideTheProgramOrInstalled) {
    // Files under a temporary root, the program's folder, and the resource
    // folder it must choose (relative to the root).
    struct Case {
        const char* what;
        // An entry that ends in a slash makes a folder only; any other makes an empty file along
        // with the folders above it.
        std::vector<const char*> files;
        const char* program;
        const char* expected;
    };
    const Case cases[] = {
        {"build tree: the icon beside the program", {"build/icon_converter.ico"}, "build", "build"},
        {"installed",
         {"usr/share/parvello-converter/icon_converter.ico"},
         "usr/bin",
         "usr/share/parvello-converter"},
        {"the icon beside the program wins over an installed folder",
         {"usr/bin/icon_converter.ico", "usr/share/parvello-converter/icon_converter.ico"},
         "usr/bin",
         "usr/bin"},
        {"installed folder without the icon is still the resource folder",
         {"usr/share/parvello-converter/"},
         "usr/bin",
         "usr/share/parvello-converter"},
        {"neither: the program's folder", {"usr/bin/"}, "usr/bin", "usr/bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        QDir dir(root.path());
        for (const char* f : c.files) {
            const QString path = dir.filePath(QString::fromUtf8(f));
            // For a path ending in a slash, path() gives everything before that slash, so the
            // folder itself is made; for a file it gives the folder around it.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            if (!path.endsWith(u'/')) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
        }
        // The program's folder must exist even where a case puts nothing in it, because a path
        // such as "usr/bin/../share" can be followed only through a real "usr/bin".
        QDir().mkpath(dir.filePath(QString::fromUtf8(c.program)));
        const QString found = find_base_dir(dir.filePath(QString::fromUtf8(c.program)),
                                            QStringLiteral("../share/parvello-converter"));
        // Both sides are cleaned, since the result may still contain the step up:
        // "usr/bin/../share/parvello-converter" equals "usr/share/parvello-converter".
        EXPECT_EQ(QDir::cleanPath(found),
                  QDir::cleanPath(dir.filePath(QString::fromUtf8(c.expected))));
    }
}

// Every output pixel is a weighted mean of input pixels, so a flat image must come out unchanged.
// Weights that did not add up to one, at the borders above all, would show as a shifted colour.
TEST(Lanczos, FlatImageStaysFlatAndAlphaIsKept) {
    // One opaque colour, one about half transparent and one fully transparent.
    for (QRgb colour : {qRgba(2, 119, 189, 255), qRgba(10, 200, 30, 128), qRgba(0, 0, 0, 0)}) {
        QImage flat(256, 256, QImage::Format_ARGB32);
        flat.fill(QColor::fromRgba(colour));
        QImage small = lanczos_resize(flat, 36, 36);
        ASSERT_EQ(small.size(), QSize(36, 36));
        // The result holds premultiplied pixels and pixel() returns them as stored, so the
        // reference is converted likewise: a green of 200 at alpha 128 is stored as about 100.
        const QImage cmp = flat.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 36; ++x)
                ASSERT_EQ(small.pixel(x, y), cmp.pixel(0, 0)) << x << "," << y;
    }
}

TEST(Lanczos, TransparentGroundStaysTransparent) {
    QImage img(256, 256, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // An opaque square from 64 to 191 on a clear ground. Scaled by 36 / 256, its edges fall at 9
    // and 27.
    for (int y = 64; y < 192; ++y)
        for (int x = 64; x < 192; ++x) img.setPixel(x, y, qRgba(2, 119, 189, 255));
    QImage small = lanczos_resize(img, 36, 36);
    EXPECT_TRUE(small.hasAlphaChannel());
    // The corners lie 9 pixels outside the square, where nothing of it may spill over.
    EXPECT_EQ(qAlpha(small.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(small.pixel(35, 35)), 0);
    EXPECT_EQ(qAlpha(small.pixel(18, 18)), 255);
    // The centre lies 9 pixels inside the square, so its colour must come out exactly, with no
    // trace of the clear ground mixed in.
    EXPECT_EQ(small.pixel(18, 18), qRgba(2, 119, 189, 255));
    // Upscaling works too.
    EXPECT_EQ(lanczos_resize(QImage(16, 16, QImage::Format_ARGB32), 36, 36).size(), QSize(36, 36));
}

}  // namespace
}  // namespace parvello::test
