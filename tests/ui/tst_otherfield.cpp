// SPDX-License-Identifier: MIT
// The "Other:" field's rules, and text mended before it reaches the field: one line of whole
// characters, cut at its limit, with pastes, drops and input methods' commits kept as steps to
// undo.
#include "ui/application.h"
#include "ui/applicationdefaults.h"
#include "ui/otherfield.h"

#include "modalscript.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QVariant>

#include <memory>
#include <new>

using namespace Qt::StringLiterals;

namespace {

// Taken from the validator, so the rows built on it follow when the limit changes. Lengths here
// count UTF-16 units, not characters: xs(Most - 2) + Grin is exactly Most long, as Grin takes two
// units.
constexpr int Most = OtherTextValidator::MaxLength;

// How text reaches the field.
enum class Entry {
    PasteKey,    // from the clipboard, with Ctrl+V
    PasteMenu,   // from the clipboard, with the context menu's Paste
    Drop,        // dropped at the cursor's place
    InputMethod, // committed by an input method, as composed characters are typed
    SetText,     // by the program
    Type,        // key by key
};

const QString Grin = u"\U0001F600"_s; // a surrogate pair
// The halves are read from Grin, so Grin has to be defined above them. Either one alone is not a
// character, and the field is expected to drop it.
const QChar HighHalf = Grin[0];
const QChar LowHalf = Grin[1];

QString xs(int count)
{
    return QString(count, u'x');
}

// Clipboard contents that count how often they are read: each read of another program's
// clipboard waits for that program, up to Qt's clipboard timeout where it never answers.
class CountedReads : public QMimeData
{
public:
    // Mutable because retrieveData() is const and still has to count.
    mutable int reads = 0;

protected:
    // QMimeData's getters fetch their contents through this function, so counting here also
    // catches reads made inside Qt. One text() call may come through more than once, which is why
    // the test measures what a single read costs.
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        ++reads;
        return QMimeData::retrieveData(mimeType, type);
    }
};

// Runs out of memory on a text with "boom" in it, as validating a very long paste may.
class OutOfMemoryValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Throws from inside the validator call, whichever way the text came in. Other text passes
    // unchanged, so the field can still be typed into afterwards.
    State validate(QString &input, int &) const override
    {
        if (input.contains(u"boom"_s))
            throw std::bad_alloc();
        return Acceptable;
    }
};

} // namespace

// Lets an Entry travel in a QVariant, which addColumn<Entry>() and QFETCH need. It specializes a
// Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Entry)

class TestOtherField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    // Qt Test calls a _data slot to fill the table, then runs the slot of the same name without
    // the suffix once for each row.
    void validate_data();
    void validate();
    void insertion_data();
    void insertion();
    void undoRedo_data();
    void undoRedo();
    void pasteIsAStepOfItsOwn_data();
    void pasteIsAStepOfItsOwn();
    void pasteReadsTheClipboardOnce_data();
    void pasteReadsTheClipboardOnce();
    void outOfMemoryWhileMending_data();
    void outOfMemoryWhileMending();

private:
    // Puts text into the field at its cursor.
    void enter(Entry entry, const QString &text);
    // Pastes what the clipboard holds, by key or from the menu.
    void paste(Entry entry);
    // A point in the field at which a drop goes in at the given position.
    QPoint pointAt(int position) const;
    // Sent as key presses, so undoing goes through the field's own key handling and not through a
    // direct call to QLineEdit::undo().
    void undo() { QTest::keySequence(m_field, QKeySequence::Undo); }
    void redo() { QTest::keySequence(m_field, QKeySequence::Redo); }

    // Owns the field as its child widget, so resetting this pointer deletes the field too.
    std::unique_ptr<QWidget> m_window;
    QLineEdit *m_field = nullptr;
    // The validator that makeOtherField() returned, kept to call it directly and to spy on
    // textCut. outOfMemoryWhileMending() puts another validator on the field in its place.
    OtherTextValidator *m_validator = nullptr;
};

// Runs before each row of each test, so no text, selection or undo history carries over from one
// row to the next.
void TestOtherField::init()
{
    // A field as the form makes it, in a window of its own.
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 60);
    // Twelve characters, with the space at position 5. Tests that set no text of their own, such
    // as pasteReadsTheClipboardOnce(), count on this text and its positions.
    m_field = new QLineEdit(u"Total fuckup"_s, m_window.get());
    m_field->setGeometry(65, 20, 301, 21);
    m_validator = makeOtherField(m_field);
    m_window->show();
    m_window->activateWindow();
    // Focus goes only to a widget in the active window, so the window has to be active before the
    // field asks for focus.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_field->setFocus();
    QTRY_VERIFY(m_field->hasFocus());
}

void TestOtherField::cleanup()
{
    // Leaves m_field pointing at a deleted widget until the next init() sets it again.
    m_window.reset();
}

// A QVERIFY that fails in here or in paste() returns only from that helper. The calling test goes
// on unless it asks QTest::currentTestFailed() itself.
void TestOtherField::enter(Entry entry, const QString &text)
{
    switch (entry) {
    case Entry::PasteKey:
    case Entry::PasteMenu:
        QGuiApplication::clipboard()->setText(text);
        paste(entry);
        break;
    case Entry::Drop: {
        QMimeData data;
        data.setText(text);
        // A drop goes in at the place under the pointer, not at the cursor, so the cursor's
        // position is turned into a point first.
        const QPoint point = pointAt(m_field->cursorPosition());
        // A drop goes to a widget that has accepted the drag, so the enter event has to come
        // before the drop event.
        QDragEnterEvent drag(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_field, &drag);
        QVERIFY(drag.isAccepted());
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_field, &drop);
        QVERIFY(drop.isAccepted());
        break;
    }
    case Entry::InputMethod: {
        // Holds a commit string and no preedit text, as at the end of composing. A selection, if
        // there is one, is replaced by the commit.
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(m_field, &event);
        break;
    }
    case Entry::SetText:
        // Replaces the whole text wherever the cursor stands, so the cursor column has no bearing
        // on SetText rows. The cursor ends up after the new text.
        m_field->setText(text);
        break;
    case Entry::Type:
        // Sends a key press for each character, so the field handles each one as a separate edit.
        QTest::keyClicks(m_field, text);
        break;
    }
}

void TestOtherField::paste(Entry entry)
{
    if (entry == Entry::PasteKey) {
        QTest::keyClick(m_field, Qt::Key_V, Qt::ControlModifier);
        return;
    }
    const QPoint point = m_field->rect().center();
    // The menu has to open without blocking, because it is looked up as the active popup once
    // sendEvent() has returned.
    QContextMenuEvent request(QContextMenuEvent::Mouse, point, m_field->mapToGlobal(point));
    QCoreApplication::sendEvent(m_field, &request);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction *paste = nullptr;
    for (QAction *action : menu->actions()) {
        // Compared by its start, since the action's text holds the mnemonic's ampersand and may go
        // on with a tab and the shortcut.
        if (action->text().startsWith(u"&Paste"_s))
            paste = action;
    }
    // QLineEdit disables Paste while the clipboard has no text, so this also shows that the text
    // put there has arrived.
    QVERIFY(paste && paste->isEnabled());
    // Return triggers the menu's active action, so Paste has to be made active before the key is
    // sent.
    menu->setActiveAction(paste);
    QTest::keyClick(menu, Qt::Key_Return);
    // Waits for the menu to close, so that the steps that follow do not run with a popup still
    // open.
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

QPoint TestOtherField::pointAt(int position) const
{
    // The field scrolls its text to the cursor as it paints.
    m_field->repaint();
    const int y = m_field->height() / 2;
    // QLineEdit tells the position at a point but has no public call for the reverse, so the
    // points along the middle line are tried from the left and the first match is taken.
    for (int x = 0; x < m_field->width(); ++x) {
        if (m_field->cursorPositionAt(QPoint(x, y)) == position)
            return {x, y};
    }
    // The point returned then is (0, 0), at the field's left edge, so a drop lands in the wrong
    // place. The warning explains the failed comparison that follows.
    qWarning("position %d is not in view", position);
    return {};
}

// Both cursor columns count UTF-16 units. The cursor moves back by one for each unit removed
// before it, and cut tells whether textCut is expected: mending alone does not emit it.
void TestOtherField::validate_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("pos");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("posAfter");
    QTest::addColumn<bool>("cut");

    QTest::newRow("plain") << u"Total fuckup"_s << 5 << u"Total fuckup"_s << 5 << false;
    // CR LF becomes one space and every other break one space each, so the 14 units become 13 and
    // the cursor at the end moves from 14 to 13.
    QTest::newRow("line breaks") << u"a\r\nb\nc\rd\u0085e\u2028f\u2029g"_s << 14 << u"a b c d e f g"_s << 13 << false;
    // The cursor stands after the CR, inside a pair that becomes one space. It ends up after that
    // space, at 2.
    QTest::newRow("cursor between CR and LF") << u"a\r\nb"_s << 2 << u"a b"_s << 2 << false;
    // NUL, ESC and DEL go and the tab stays: 7 units become 4. The _s literal keeps its embedded
    // NUL, as its length is known at compile time.
    QTest::newRow("controls, tab") << u"a\0b\x1b\tc\x7f"_s << 7 << u"ab\tc"_s << 4 << false;
    QTest::newRow("pair") << u"a"_s + Grin + u"b"_s << 4 << u"a"_s + Grin + u"b"_s << 4 << false;
    QTest::newRow("lone high half") << u"a"_s + HighHalf + u"b"_s << 3 << u"ab"_s << 2 << false;
    QTest::newRow("lone low half") << u"a"_s + LowHalf + u"b"_s << 1 << u"ab"_s << 1 << false;
    QTest::newRow("halves the wrong way round") << u"a"_s + LowHalf + HighHalf + u"b"_s << 4 << u"ab"_s << 2 << false;
    QTest::newRow("high half at the end") << u"ab"_s + HighHalf << 3 << u"ab"_s << 2 << false;
    QTest::newRow("too long") << xs(Most + 3) << Most + 3 << xs(Most) << Most << true;
    // Most + 1 units, one too many. Cutting just the last unit would leave a lone high half, so
    // the whole pair goes and Most - 1 units remain.
    QTest::newRow("pair over the limit") << xs(Most - 1) + Grin << Most + 1 << xs(Most - 1) << Most - 1 << true;
    QTest::newRow("pair at the limit") << xs(Most - 2) + Grin + u"y"_s << Most + 1 << xs(Most - 2) + Grin << Most
                                       << true;
    // Most + 2 units with the cursor at 4. The two units too many are taken from before the
    // cursor, which would start the cut between Grin's halves. The cut is widened to the whole
    // pair, so three units go, leaving Most - 1 and the cursor at 1.
    QTest::newRow("pair where the cut starts")
        << u"a"_s + Grin + u"b"_s + xs(Most - 2) << 4 << u"a"_s + xs(Most - 2) << 1 << true;
    // One unit too many and nothing before the cursor to take it from, so the cut falls on the
    // text's first unit. That is half of Grin, so both halves go and Most - 1 units remain.
    QTest::newRow("pair where the cut ends") << Grin + xs(Most - 1) << 0 << xs(Most - 1) << 0 << true;
    // The input is as long as FieldLimit and ends in a lone high half, as if a pair had been split
    // there. The result still comes down to Most.
    QTest::newRow("cut by the field at its own limit")
        << xs(OtherTextValidator::FieldLimit - 1) + HighHalf << OtherTextValidator::FieldLimit << xs(Most) << Most
        << true;
}

void TestOtherField::validate()
{
    QFETCH(QString, input);
    QFETCH(int, pos);
    QFETCH(QString, output);
    QFETCH(int, posAfter);
    QFETCH(bool, cut);

    QSignalSpy cuts(m_validator, &OtherTextValidator::textCut);
    // Both arguments are passed by reference and rewritten in place, so the lines after this
    // compare the mended text and the moved cursor.
    QCOMPARE(m_validator->validate(input, pos), QValidator::Acceptable);
    // Sizes come first, so a wrong length is reported in numbers. The texts are then compared with
    // QVERIFY, which keeps very long strings out of the message.
    QCOMPARE(input.size(), output.size());
    QVERIFY(input == output);
    QCOMPARE(pos, posAfter);
    QCOMPARE(cuts.size(), cut ? 1 : 0);
}

void TestOtherField::insertion_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursorAfter");
    QTest::addColumn<bool>("cut");

    const QString most = xs(Most);
    const QString total = u"Total fuckup"_s;
    // Writes the values in the order of the columns above. The cut flag defaults to false, so only
    // rows that expect textCut name it.
    const auto row = [](const char *name, Entry entry, const QString &before, int cursor, const QString &input,
                        const QString &after, int cursorAfter, bool cut = false) {
        QTest::newRow(name) << entry << before << cursor << input << after << cursorAfter << cut;
    };

    // One line.
    row("pasted CR LF", Entry::PasteKey, QString(), 0, u"two\r\nlines"_s, u"two lines"_s, 9);
    row("pasted LF, CR, CR LF", Entry::PasteKey, QString(), 0, u"a\nb\rc\r\n"_s, u"a b c "_s, 6);
    row("pasted NEL, line and paragraph separators", Entry::PasteKey, QString(), 0, u"a\u0085b\u2028c\u2029d"_s,
        u"a b c d"_s, 7);
    row("pasted tab", Entry::PasteKey, QString(), 0, u"tab\tstays"_s, u"tab\tstays"_s, 9);
    row("pasted NUL, ESC, DEL, BEL", Entry::PasteKey, QString(), 0, u"nul\0, esc\x1b, del\x7f, bell\x07."_s,
        u"nul, esc, del, bell."_s, 20);
    // Each CR LF becomes a space, so 6 units go in at 5 and the cursor ends at 11. The second of
    // the two spaces before the last word was there already.
    row("pasted into the middle", Entry::PasteKey, total, 5, u"\r\nmega\r\n"_s, u"Total mega  fuckup"_s, 11);
    row("pasted from the menu", Entry::PasteMenu, total, 5, u"\r\nmega\r\n"_s, u"Total mega  fuckup"_s, 11);
    row("dropped", Entry::Drop, total, 5, u"\r\nmega\r\n"_s, u"Total mega  fuckup"_s, 11);
    row("set by the program", Entry::SetText, total, 0, u"line one\r\nline two\x1b"_s, u"line one line two"_s, 17);
    row("from an input method", Entry::InputMethod, total, 12, u"\n\x1bnew"_s, u"Total fuckup new"_s, 16);
    row("from an input method, line separator", Entry::InputMethod, total, 12, u"\u2028new"_s,
        u"Total fuckup new"_s, 16);
    row("typed", Entry::Type, total, 6, u"big "_s, u"Total big fuckup"_s, 10);

    // Whole characters.
    row("pasted pair", Entry::PasteKey, QString(), 0, Grin + u" ok"_s, Grin + u" ok"_s, 5);
    row("pasted lone halves", Entry::PasteKey, QString(), 0, u"a"_s + HighHalf + u"b"_s + LowHalf + u"c"_s + LowHalf + HighHalf,
        u"abc"_s, 3);
    row("dropped lone half", Entry::Drop, u"ab"_s, 2, LowHalf + u"c"_s, u"abc"_s, 3);
    row("set with a lone half", Entry::SetText, total, 0, u"a"_s + HighHalf + u"b"_s, u"ab"_s, 2);
    row("committed lone half", Entry::InputMethod, u"ab"_s, 2, u"c"_s + HighHalf, u"abc"_s, 3);

    // Cut at the limit.
    row("set, too long", Entry::SetText, QString(), 0, xs(Most + 10), most, Most, true);
    row("set, as long as it takes", Entry::SetText, QString(), 0, most, most, Most);
    row("set, pair over the limit", Entry::SetText, QString(), 0, xs(Most - 1) + Grin, xs(Most - 1), Most - 1, true);
    row("pasted, too long", Entry::PasteKey, QString(), 0, xs(Most + 10), most, Most, true);
    row("pasted, ten million", Entry::PasteKey, QString(), 0, xs(10'000'000), most, Most, true);
    // There is room for three units, so "abc" goes in and "def" is lost. The cut takes the end of
    // the new text, never the text that was already in the field.
    row("pasted at the start of a long text", Entry::PasteKey, xs(Most - 3), 0, u"abcdef"_s,
        u"abc"_s + xs(Most - 3), 3, true);
    row("pasted, just fits", Entry::PasteKey, xs(Most - 6), Most - 6, u"abcdef"_s, xs(Most - 6) + u"abcdef"_s, Most);
    // Most + 1 units as pasted, but Most once CR LF is a single space. The limit applies to the
    // mended text, so nothing is cut and textCut stays silent.
    row("pasted, fits once its line break is a space", Entry::PasteKey, QString(), 0, xs(Most - 1) + u"\r\n"_s,
        xs(Most - 1) + u' ', Most);
    row("pasted pair, one short of the limit", Entry::PasteKey, xs(Most - 1), Most - 1, Grin, xs(Most - 1), Most - 1,
        true);
    // Room for three units: "ab" takes two and Grin would need two more. The pair is left out
    // whole, so the text ends one short of the limit.
    row("pasted, cut before a pair", Entry::PasteKey, xs(Most - 3), Most - 3, u"ab"_s + Grin, xs(Most - 3) + u"ab"_s,
        Most - 1, true);
    row("pasted from the menu, too long", Entry::PasteMenu, QString(), 0, xs(Most + 10), most, Most, true);
    row("dropped, cut before a pair", Entry::Drop, xs(Most - 2), 0, u"a"_s + Grin, u"a"_s + xs(Most - 2), 1, true);
    row("committed pair, one short of the limit", Entry::InputMethod, xs(Most - 1), Most - 1, Grin, xs(Most - 1),
        Most - 1, true);
    // A key typed into a full field changes nothing, yet still emits textCut.
    row("typed at the limit", Entry::Type, most, Most, u"z"_s, most, Most, true);
}

void TestOtherField::insertion()
{
    QFETCH(Entry, entry);
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, input);
    QFETCH(QString, after);
    QFETCH(int, cursorAfter);
    QFETCH(bool, cut);

    m_field->setText(before);
    m_field->setCursorPosition(cursor);
    // Set up after setText(), so that only signals from the entry under test are counted.
    QSignalSpy cuts(m_validator, &OtherTextValidator::textCut);
    enter(entry, input);
    if (QTest::currentTestFailed())
        return;

    // The first 40 units are compared on their own to give a readable message, then the length,
    // then the whole text.
    QCOMPARE(m_field->text().left(40), after.left(40));
    QCOMPARE(m_field->text().size(), after.size());
    QVERIFY(m_field->text() == after);
    QCOMPARE(m_field->cursorPosition(), cursorAfter);
    QVERIFY(m_field->hasAcceptableInput());
    QCOMPARE(cuts.size(), cut ? 1 : 0);
}

void TestOtherField::undoRedo_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("selected"); // characters selected from the cursor on
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("afterUndo");

    const QString total = u"Total fuckup"_s;
    for (const Entry entry : {Entry::PasteKey, Entry::PasteMenu}) {
        const char *by = entry == Entry::PasteKey ? "by key" : "from the menu";
        // A paste is a step of its own, apart from the typing before it.
        QTest::addRow("pasted %s after typing", by) << entry << total << 5 << 0 << u" big"_s << u"\r\nmega\r\n"_s
                                                    << u"Total big mega  fuckup"_s << u"Total big fuckup"_s;
        // The selection covers positions 6 to 12, the last word. Removing it and inserting the
        // paste have to be undone together, in a single step.
        QTest::addRow("pasted %s over a selection", by) << entry << total << 6 << 6 << QString() << u"mega\nfail"_s
                                                        << u"Total mega fail"_s << total;
        QTest::addRow("pasted %s and cut before a pair", by) << entry << xs(Most - 3) << Most - 3 << 0 << QString()
                                                             << u"ab"_s + Grin << xs(Most - 3) + u"ab"_s << xs(Most - 3);
    }
    QTest::newRow("dropped") << Entry::Drop << total << 5 << 0 << QString() << u"\r\nmega\r\n"_s
                             << u"Total mega  fuckup"_s << total;
    QTest::newRow("dropped and cut before a pair") << Entry::Drop << xs(Most - 2) << 0 << 0 << QString()
                                                   << u"a"_s + Grin << u"a"_s + xs(Most - 2) << xs(Most - 2);
    QTest::newRow("committed by an input method") << Entry::InputMethod << total << 12 << 0 << QString()
                                                  << u"\u2028new"_s << u"Total fuckup new"_s << total;
    // Positions 0 to 5 are replaced by "Mega" and a space for the CR LF. The old space follows it,
    // hence the two spaces.
    QTest::newRow("committed by an input method over a selection")
        << Entry::InputMethod << total << 0 << 5 << QString() << u"Mega\r\n"_s << u"Mega  fuckup"_s << total;
}

void TestOtherField::undoRedo()
{
    QFETCH(Entry, entry);
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(int, selected);
    QFETCH(QString, typed);
    QFETCH(QString, input);
    QFETCH(QString, after);
    QFETCH(QString, afterUndo);

    m_field->setText(before);
    // With a length of 0 this just places the cursor, so rows without a selection use the same
    // call.
    m_field->setSelection(cursor, selected);
    QTest::keyClicks(m_field, typed);
    enter(entry, input);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_field->text() == after);

    undo();
    // A failure shows the last 40 units, since the long rows begin with nothing but filler.
    QVERIFY2(m_field->text() == afterUndo, qPrintable(m_field->text().right(40)));
    redo();
    QVERIFY2(m_field->text() == after, qPrintable(m_field->text().right(40)));
    if (!typed.isEmpty()) {
        // The typing is still there to undo, on its own.
        undo();
        // The first undo takes the paste back again and this one takes back the typing, which
        // leaves the text as it was before both.
        undo();
        QCOMPARE(m_field->text(), before);
    }
}

void TestOtherField::pasteIsAStepOfItsOwn_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::newRow("by key") << Entry::PasteKey;
    QTest::newRow("from the menu") << Entry::PasteMenu;
}

void TestOtherField::pasteIsAStepOfItsOwn()
{
    QFETCH(Entry, entry);

    // As Qt's own paste is: the typing before it, the paste and the typing after it are three
    // steps to undo and to redo.
    m_field->setText(QString());
    QTest::keyClicks(m_field, u"ab"_s);
    enter(entry, u"c\nd"_s);
    if (QTest::currentTestFailed())
        return;
    QTest::keyClicks(m_field, u"ef"_s);
    QCOMPARE(m_field->text(), u"abc def"_s);

    // Newest state first. Undoing walks the list forwards from index 1, as the field already shows
    // index 0. Redoing walks back from the last but one, as the field is then at the empty text.
    const QStringList steps = {u"abc def"_s, u"abc d"_s, u"ab"_s, QString()};
    for (qsizetype i = 1; i < steps.size(); ++i) {
        undo();
        QCOMPARE(m_field->text(), steps[i]);
    }
    for (qsizetype i = steps.size() - 2; i >= 0; --i) {
        redo();
        QCOMPARE(m_field->text(), steps[i]);
    }
}

void TestOtherField::pasteReadsTheClipboardOnce_data()
{
    QTest::addColumn<QString>("clipboard"); // empty: it holds no text, as when its owner never answers
    QTest::addColumn<QString>("after");

    QTest::newRow("no text") << QString() << u"Total"_s;
    QTest::newRow("text as it is") << u" mega"_s << u"Total mega"_s;
    QTest::newRow("text mended") << u"\nmega"_s << u"Total mega"_s;
}

void TestOtherField::pasteReadsTheClipboardOnce()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, after);

    // What one read of the clipboard's text costs, in reads of its contents.
    auto *contents = new CountedReads;
    if (!clipboard.isEmpty())
        contents->setText(clipboard);
    QClipboard *system = QGuiApplication::clipboard();
    // The clipboard takes ownership of the contents, so they are not deleted here and the pointer
    // is good only until the clipboard is given something else or cleared.
    system->setMimeData(contents);
    QCOMPARE(system->text(), clipboard);
    const int oneRead = contents->reads;
    // With a count of zero the comparison below would prove nothing, as reads would then not be
    // passing through this object.
    QVERIFY(oneRead > 0);

    m_field->setSelection(5, 7); // " fuckup", replaced by the paste, or taken away by an empty one
    // Drops the reads made so far, so that only those of the paste are counted.
    contents->reads = 0;
    paste(Entry::PasteKey);
    QCOMPARE(m_field->text(), after);
    QCOMPARE(contents->reads, oneRead);
    // Gives up the counted contents, so their count has to be read before this.
    system->clear();
}

void TestOtherField::outOfMemoryWhileMending_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::newRow("paste by key") << Entry::PasteKey;
    QTest::newRow("paste from the menu") << Entry::PasteMenu;
    QTest::newRow("drop") << Entry::Drop;
    QTest::newRow("input method") << Entry::InputMethod;
}

void TestOtherField::outOfMemoryWhileMending()
{
    QFETCH(Entry, entry);

    // The mending's own work runs out of memory: the error box says so, the field is left as it
    // was, neither given the text nor left to try it again itself, and the program goes on.
    m_field->setValidator(new OutOfMemoryValidator(m_field));
    // Declared before the script that fills it in, so it outlives the script.
    ErrorBoxSeen seen;
    // Set up before the text goes in, so that it is ready to close the error box when the box
    // comes up.
    ModalScript script({closeErrorBox(seen)});
    // Sent here and not through enter(), which requires the drop to be accepted. In this test it
    // has to be refused.
    if (entry == Entry::Drop) {
        QMimeData data;
        data.setText(u"boom"_s);
        const QPoint point = pointAt(m_field->cursorPosition());
        QDragEnterEvent drag(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_field, &drag);
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_field, &drop);
        QVERIFY(!drop.isAccepted());
    } else {
        enter(entry, u"boom"_s);
    }
    QVERIFY2(script.finish(), "no error box came up");

    QCOMPARE(seen.text, u"Out of memory."_s);
    QCOMPARE(m_field->text(), u"Total fuckup"_s);
    // The typed character has to land at the end, which shows that the cursor has not moved and
    // that the field still takes input after the failure.
    QTest::keyClicks(m_field, u"!"_s);
    QCOMPARE(m_field->text(), u"Total fuckup!"_s);
}

int main(int argc, char *argv[])
{
    // The tests run under the program's own application class and defaults, which is why main() is
    // written out and QTEST_MAIN is not used. The application is made before the test object and
    // so outlives it and its widgets.
    Application application(argc, argv);
    applyApplicationDefaults();
    TestOtherField test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_otherfield.moc"
