// SPDX-License-Identifier: MIT
// What the forms tell screen readers, read through Qt's accessibility interfaces as its AT-SPI
// bridge reads them: names, roles, the "Other:" field's label, reading order, and text editing
// through the interfaces.
#include "ui/accessible.h"

#include "ui/about.h"
#include "ui/application.h"
#include "ui/letter.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QAccessibleInterface *interfaceOf(QObject *object)
{
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

// An edit labelled by a check box, on a form of its own.
struct LabelledEdit
{
    QWidget form;
    QCheckBox *box = new QCheckBox(u"Other:"_s, &form);
    QLineEdit *edit = new QLineEdit(&form);

    LabelledEdit()
    {
        box->setObjectName(u"Box"_s);
        edit->setGeometry(0, 20, 120, 21);
        accessible::setLabelledBy(edit, box);
    }
    QAccessibleTextInterface *text() const { return interfaceOf(edit)->textInterface(); }
    QAccessibleEditableTextInterface *editable() const { return interfaceOf(edit)->editableTextInterface(); }
};

enum class Edit { Insert, Delete, Replace, SetValue };

} // namespace

Q_DECLARE_METATYPE(Edit)

class TestAccessible : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void applicationName();
    void controls_data();
    void controls();
    void otherFieldLabelledByItem21();
    void readingOrderFollowsFocus();
    void editing_data();
    void editing();
    void selectionAndCursor();
    void characterGeometry_data();
    void characterGeometry();

private:
    Application *m_app = nullptr;
    TfrmMain *m_main = nullptr;
    TfrmAbout *m_about = nullptr;
};

void TestAccessible::initTestCase()
{
    m_app = qobject_cast<Application *>(QCoreApplication::instance());
    QVERIFY(m_app);
    // As the program starts.
    m_main = m_app->createForm<TfrmMain>();
    m_about = m_app->createForm<TfrmAbout>(m_main);
    m_main->setAboutBox(m_about);
}

void TestAccessible::cleanup()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName() + u" is still visible"_s));
}

void TestAccessible::applicationName()
{
    QAccessibleInterface *application = interfaceOf(m_app);
    QVERIFY(application);
    QCOMPARE(application->role(), QAccessible::Application);
    QCOMPARE(application->text(QAccessible::Name), u"Frimp v1.0");
}

void TestAccessible::controls_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("accessibleName");

    const QString headings[] = {u"Dear:"_s, u"You Are Being Flamed Because:"_s, u"To Repent, You Must:"_s,
                                u"In Closing, I'd Like to Say:"_s};
    for (int section = 1; section <= 4; ++section)
        QTest::addRow("heading %d", section) << u"frmMain"_s << u"Label%1"_s.arg(section)
                                             << QAccessible::Heading << headings[section - 1];
    for (int line = 1; line <= 3; ++line)
        QTest::addRow("separator %d", line) << u"frmMain"_s << u"Bevel%1"_s.arg(line)
                                            << QAccessible::Separator << QString();
    QTest::newRow("Other: box") << u"frmMain"_s << u"CheckBox21"_s << QAccessible::CheckBox << u"Other:"_s;
    QTest::newRow("Other: field") << u"frmMain"_s << u"Edit1"_s << QAccessible::EditableText << u"Other:"_s;
    QTest::newRow("Create...") << u"frmMain"_s << u"Button1"_s << QAccessible::Button << u"Create..."_s;
    QTest::newRow("status panel") << u"frmMain"_s << u"StatusPanel1"_s << QAccessible::StaticText
                                  << u"Frimp v1.0"_s;
    QTest::newRow("picture") << u"frmAbout"_s << u"LrsBmp1"_s << QAccessible::Graphic << u"Frimp picture"_s;
    QTest::newRow("name line") << u"frmAbout"_s << u"Label1"_s << QAccessible::StaticText
                               << u"Frimp v1.0 - "_s;
    QTest::newRow("OK") << u"frmAbout"_s << u"BitBtn1"_s << QAccessible::Button << u"OK"_s;
}

void TestAccessible::controls()
{
    QFETCH(QString, form);
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, accessibleName);

    QWidget *window = form == u"frmMain" ? static_cast<QWidget *>(m_main) : m_about;
    QAccessibleInterface *control = interfaceOf(window->findChild<QWidget *>(name));
    QVERIFY(control);
    QCOMPARE(control->role(), role);
    QCOMPARE(control->text(QAccessible::Name), accessibleName);
    if (role == QAccessible::Graphic)
        QVERIFY(!control->text(QAccessible::Description).isEmpty());
}

void TestAccessible::otherFieldLabelledByItem21()
{
    QAccessibleInterface *field = interfaceOf(m_main->findChild<QLineEdit *>(u"Edit1"_s));
    QAccessibleInterface *other = interfaceOf(m_main->checkBox(21));
    QVERIFY(field && other);

    const auto labels = field->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first, other);
    QCOMPARE(labels.first().second, QAccessible::Label);

    // What a screen reader reads of the field is what the form shows.
    QVERIFY(field->textInterface() && field->editableTextInterface());
    QCOMPARE(field->textInterface()->text(0, -1), u"Total fuckup");
    QCOMPARE(field->text(QAccessible::Value), u"Total fuckup");
    QVERIFY(field->state().editable && field->state().focusable);
}

void TestAccessible::readingOrderFollowsFocus()
{
    QWidget *content = m_main->findChild<QScrollArea *>(u"ScrollBox1"_s)->widget();
    QAccessibleInterface *form = interfaceOf(content);
    QVERIFY(form);
    QStringList read;
    for (int i = 0; i < form->childCount(); ++i)
        read << form->child(i)->object()->objectName();

    // The focus order, each section's separator and heading before its items.
    QStringList expected{u"Label1"_s};
    const auto items = [&expected](int first, int last) {
        for (int n = first; n <= last; ++n)
            expected << u"CheckBox%1"_s.arg(n);
    };
    items(1, 21);
    expected << u"Edit1"_s << u"Bevel1"_s << u"Label2"_s;
    items(22, 45);
    expected << u"Bevel2"_s << u"Label3"_s;
    items(46, 55);
    expected << u"Bevel3"_s << u"Label4"_s;
    items(56, 69);
    expected << u"Button1"_s << u"Button2"_s << u"CheckBox70"_s << u"Button3"_s;
    QCOMPARE(read, expected);

    // Of those, the ones the keyboard reaches come in the order Tab takes them.
    QStringList tabbed;
    QWidget *widget = m_main->checkBox(1);
    do {
        if (content->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus))
            tabbed << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != m_main->checkBox(1));
    QStringList focusable = read;
    focusable.removeIf([](const QString &name) { return name.startsWith(u"Label") || name.startsWith(u"Bevel"); });
    QCOMPARE(tabbed, focusable);
}

void TestAccessible::editing_data()
{
    QTest::addColumn<QString>("validPattern"); // empty: no validator
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("insert at the end") << QString() << false << Edit::Insert << 12 << 12 << u", twice"_s
                                       << u"Total fuckup, twice"_s;
    QTest::newRow("insert at the start") << QString() << false << Edit::Insert << 0 << 0 << u"A "_s
                                         << u"A Total fuckup"_s;
    QTest::newRow("insert past the end") << QString() << false << Edit::Insert << 99 << 99 << u"!"_s
                                         << u"Total fuckup!"_s;
    QTest::newRow("delete a word") << QString() << false << Edit::Delete << 0 << 6 << QString() << u"fuckup"_s;
    QTest::newRow("delete nothing") << QString() << false << Edit::Delete << 3 << 3 << QString()
                                    << u"Total fuckup"_s;
    QTest::newRow("replace a word") << QString() << false << Edit::Replace << 0 << 5 << u"Utter"_s
                                    << u"Utter fuckup"_s;
    QTest::newRow("set the value") << QString() << false << Edit::SetValue << 0 << 0 << u"Spam king"_s
                                   << u"Spam king"_s;
    // Edits from a screen reader pass the field's validator like typing does.
    QTest::newRow("validator takes") << u"[A-Za-z ]*"_s << false << Edit::Insert << 12 << 12 << u" indeed"_s
                                     << u"Total fuckup indeed"_s;
    QTest::newRow("validator refuses") << u"[A-Za-z ]*"_s << false << Edit::Insert << 12 << 12 << u"!"_s
                                       << u"Total fuckup"_s;
    QTest::newRow("read-only") << QString() << true << Edit::Replace << 0 << 12 << u"Gone"_s
                               << u"Total fuckup"_s;
}

void TestAccessible::editing()
{
    QFETCH(QString, validPattern);
    QFETCH(bool, readOnly);
    QFETCH(Edit, edit);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    LabelledEdit fixture;
    fixture.edit->setText(u"Total fuckup"_s);
    if (!validPattern.isEmpty())
        fixture.edit->setValidator(new QRegularExpressionValidator(QRegularExpression(validPattern), fixture.edit));
    fixture.edit->setReadOnly(readOnly);
    QAccessibleEditableTextInterface *editable = fixture.editable();
    QVERIFY(editable);

    switch (edit) {
    case Edit::Insert:
        editable->insertText(start, text);
        break;
    case Edit::Delete:
        editable->deleteText(start, end);
        break;
    case Edit::Replace:
        editable->replaceText(start, end, text);
        break;
    case Edit::SetValue:
        interfaceOf(fixture.edit)->setText(QAccessible::Value, text);
        break;
    }
    QCOMPARE(fixture.edit->text(), expected);
    QCOMPARE(fixture.text()->text(0, fixture.text()->characterCount()), expected);
}

void TestAccessible::selectionAndCursor()
{
    LabelledEdit fixture;
    fixture.edit->setText(u"Total fuckup"_s);
    QAccessibleTextInterface *text = fixture.text();
    QVERIFY(text);

    text->setSelection(0, 6, 12);
    QCOMPARE(fixture.edit->selectedText(), u"fuckup");
    int start = -1;
    int end = -1;
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(start, 6);
    QCOMPARE(end, 12);

    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);
    text->setCursorPosition(3);
    QCOMPARE(fixture.edit->cursorPosition(), 3);
    fixture.edit->setCursorPosition(7);
    QCOMPARE(text->cursorPosition(), 7);

    // In password mode a screen reader gets the mask, never the password.
    fixture.edit->setEchoMode(QLineEdit::Password);
    QVERIFY(!text->text(0, -1).contains(u"fuckup"));
    QCOMPARE(text->characterCount(), 12);
    QVERIFY(interfaceOf(fixture.edit)->state().passwordEdit);
}

void TestAccessible::characterGeometry_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("short") << u"Total fuckup"_s;
    // Longer than the field: the field scrolls to its cursor at the end.
    QTest::newRow("scrolled") << u"Total fuckup, as seen from the far end of a rather long line"_s;
}

void TestAccessible::characterGeometry()
{
    QFETCH(QString, text);

    LabelledEdit fixture;
    fixture.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.form));
    fixture.edit->setText(text);
    QAccessibleTextInterface *access = fixture.text();

    // Every character in view starts where the field puts its cursor before it, to a pixel or two
    // (the box is worked out from the character's middle), and is found there again.
    const QRect field(fixture.edit->mapToGlobal(QPoint(0, 0)), fixture.edit->size());
    int inView = 0;
    for (int offset = 0; offset < access->characterCount(); ++offset) {
        const QRect character = access->characterRect(offset);
        QVERIFY2(character.isValid(), qPrintable(u"offset %1"_s.arg(offset)));
        if (!field.contains(character))
            continue;
        ++inView;
        fixture.edit->setCursorPosition(offset);
        const QRect cursor = fixture.edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int cursorX = fixture.edit->mapToGlobal(cursor.center()).x();
        QVERIFY2(qAbs(character.left() - cursorX) <= 2,
                 qPrintable(u"offset %1 starts at %2, the cursor is at %3"_s.arg(offset).arg(character.left()).arg(cursorX)));
        QCOMPARE(access->offsetAtPoint(character.center()), offset);
    }
    QVERIFY(inView > 5);
    QVERIFY(!access->characterRect(access->characterCount()).isValid());
    QCOMPARE(access->offsetAtPoint(field.topLeft() - QPoint(5, 5)), -1);
    fixture.form.hide();
}

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    TestAccessible test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accessible.moc"
