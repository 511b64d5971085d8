// SPDX-License-Identifier: MIT
// What the forms tell screen readers, read through Qt's accessibility interfaces as its AT-SPI
// bridge reads them: names, roles, the sections that hold the form's items, and reading order.
#include "ui/about.h"
#include "ui/startup.h"
#include "ui/letter.h"
#include "windowsleft.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QAccessibleInterface *interfaceOf(QObject *object)
{
    // Passes null through, so that a findChild() that found nothing fails a QVERIFY in the caller.
    // Qt caches the interfaces and owns them: they must not be deleted, and asking twice for one
    // object gives the same pointer, which the comparisons of parents below rely on.
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

} // namespace

class TestAccessible : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { delete m_main; }
    void cleanup();

    void applicationName();
    void controls_data();
    void controls();
    void otherField();
    void sectionsHoldTheirItems();
    void readingOrderFollowsFocus();

private:
    TfrmMain *m_main = nullptr;
    TfrmAbout *m_about = nullptr; // a child of the main window, which takes it along
};

void TestAccessible::initTestCase()
{
    // As the program starts.
    m_main = new TfrmMain;
    m_about = new TfrmAbout(m_main);
    m_main->setAboutBox(m_about);
}

void TestAccessible::cleanup()
{
    verifyNoWindowLeft();
}

void TestAccessible::applicationName()
{
    QAccessibleInterface *application = interfaceOf(QCoreApplication::instance());
    QVERIFY(application);
    QCOMPARE(application->role(), QAccessible::Application);
    QCOMPARE(application->text(QAccessible::Name), u"Frimp");
}

void TestAccessible::controls_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("accessibleName");

    const QString headings[] = {u"Dear:"_s, u"You Are Being Flamed Because:"_s, u"To Repent, You Must:"_s,
                                u"In Closing, I'd Like to Say:"_s};
    // The section and its heading label must carry the same name, so both rows take it from one
    // array. Sections count from 1 and the array from 0: section 3 reads headings[2], "To Repent,
    // You Must:".
    for (int section = 1; section <= 4; ++section) {
        QTest::addRow("section %d", section) << u"frmMain"_s << u"Section%1"_s.arg(section)
                                             << QAccessible::Grouping << headings[section - 1];
        QTest::addRow("heading %d", section) << u"frmMain"_s << u"Label%1"_s.arg(section)
                                             << QAccessible::Heading << headings[section - 1];
    }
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

    // Any form name other than frmMain selects the about box.
    QWidget *window = form == u"frmMain" ? static_cast<QWidget *>(m_main) : m_about;
    QAccessibleInterface *control = interfaceOf(window->findChild<QWidget *>(name));
    QVERIFY(control);
    QCOMPARE(control->role(), role);
    QCOMPARE(control->text(QAccessible::Name), accessibleName);
    // A picture has no text of its own to read out, so it needs a description besides its name.
    if (role == QAccessible::Graphic)
        QVERIFY(!control->text(QAccessible::Description).isEmpty());
}

void TestAccessible::otherField()
{
    QAccessibleInterface *field = interfaceOf(m_main->findChild<QLineEdit *>(u"Edit1"_s));
    QVERIFY(field);
    // Named as the box in front of it, and read as the form shows it, through Qt's own interface.
    QCOMPARE(field->text(QAccessible::Name), m_main->checkBox(21)->text());
    // The first interface lets a screen reader read the field, the second lets it change the text.
    QVERIFY(field->textInterface() && field->editableTextInterface());
    QAccessibleTextInterface *text = field->textInterface();
    QCOMPARE(text->text(0, text->characterCount()), u"Total fuckup");
    QVERIFY(field->state().editable && field->state().focusable);
}

void TestAccessible::sectionsHoldTheirItems()
{
    // Each section's group holds its items, the "Other:" field with the greeting grid; the
    // buttons belong to none.
    const int firstItems[] = {1, 22, 46, 56, 71};
    // Each section runs from its own first item up to the one before the next section's: section 2
    // holds 22 to 45. The closing 71 is one past the last item and gives section 4 its end.
    for (int section = 1; section <= 4; ++section) {
        QAccessibleInterface *group = interfaceOf(m_main->findChild<QWidget *>(u"Section%1"_s.arg(section)));
        QVERIFY(group);
        for (int item = firstItems[section - 1]; item < firstItems[section]; ++item)
            QCOMPARE(interfaceOf(m_main->checkBox(item))->parent(), group);
    }
    QCOMPARE(interfaceOf(m_main->findChild<QWidget *>(u"Edit1"_s))->parent()->text(QAccessible::Name), u"Dear:");
    QWidget *content = m_main->findChild<QScrollArea *>(u"ScrollBox1"_s)->widget();
    for (const QString &button : {u"Button1"_s, u"Button2"_s, u"Button3"_s})
        QCOMPARE(interfaceOf(m_main->findChild<QWidget *>(button))->parent(), interfaceOf(content));
}

void TestAccessible::readingOrderFollowsFocus()
{
    // Starting at the scroll area's content leaves out its viewport and scroll bars, and whatever
    // the window has outside it.
    QWidget *content = m_main->findChild<QScrollArea *>(u"ScrollBox1"_s)->widget();
    QAccessibleInterface *form = interfaceOf(content);
    QVERIFY(form);
    // Depth first, as a screen reader reads the form from the top.
    QStringList read;
    // A std::function, because the lambda calls itself by name and an auto variable could not be
    // used in its own initializer.
    const std::function<void(QAccessibleInterface *)> readChildren = [&](QAccessibleInterface *parent) {
        for (int i = 0; i < parent->childCount(); ++i) {
            QAccessibleInterface *child = parent->child(i);
            // The name is noted before the children are visited, so a section comes before what it
            // holds. Every interface met here must belong to a QObject, as object() is used
            // unchecked.
            read << child->object()->objectName();
            readChildren(child);
        }
    };
    readChildren(form);

    // The focus order, each section's separator and heading before its items; "Create..." and
    // "Clear", which come before the last item in the focus order, after its section.
    QStringList expected{u"Section1"_s, u"Label1"_s};
    // Both ends are included, unlike the ranges in sectionsHoldTheirItems().
    const auto items = [&expected](int first, int last) {
        for (int n = first; n <= last; ++n)
            expected << u"CheckBox%1"_s.arg(n);
    };
    items(1, 21);
    // The "Other:" field closes the first section. Separators start with the second one, as
    // nothing stands above the first to be set apart from.
    expected << u"Edit1"_s << u"Section2"_s << u"Bevel1"_s << u"Label2"_s;
    items(22, 45);
    expected << u"Section3"_s << u"Bevel2"_s << u"Label3"_s;
    items(46, 55);
    expected << u"Section4"_s << u"Bevel3"_s << u"Label4"_s;
    items(56, 70);
    expected << u"Button1"_s << u"Button2"_s << u"Button3"_s;
    QCOMPARE(read, expected);

    // Of those, the ones the keyboard reaches come in the order Tab takes them, but for the last
    // item, which Tab reaches between "Clear" and "About...".
    QStringList tabbed;
    QWidget *widget = m_main->checkBox(1);
    // The focus chain is a ring, so the walk ends when it is back at the first item; testing at
    // the end of the loop lets that item be noted too. Widgets outside the content, and those Tab
    // does not stop at, are passed over.
    do {
        if (content->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus))
            tabbed << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != m_main->checkBox(1));
    QStringList focusable = read;
    // Takes out sections, headings and separators, which leaves the check boxes, Edit1 and the
    // three buttons.
    focusable.removeIf([](const QString &name) {
        return name.startsWith(u"Section") || name.startsWith(u"Label") || name.startsWith(u"Bevel");
    });
    // move() takes the item out and puts it back at the given index. CheckBox70 stands at 70,
    // Button1 at 71 and Button2 at 72, so moving 70 to 72 gives Button1, Button2, CheckBox70,
    // Button3.
    focusable.move(focusable.indexOf(u"CheckBox70"_s), focusable.indexOf(u"Button2"_s));
    QCOMPARE(tabbed, focusable);
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    prepareApplication();
    TestAccessible test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accessible.moc"
