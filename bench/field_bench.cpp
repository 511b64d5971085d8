// SPDX-License-Identifier: MIT
// How long a one-line field takes to answer a key, from the key press to the field repainted,
// with the field focused, against how much text it holds; the floor is the same field holding
// "Total fuckup". Also how long a paste of ten million characters takes when the field's limit
// is that length: Qt's field inserts pasted text in time that grows with the square of what it
// takes in. Then the same for the main window's "Other:" field, with its limit and without. Last,
// that field at its limit, as it was, with its validator the only mending, and as it is, with
// pasted text mended before it reaches the field: a key, a paste that fills it, and a paste of a
// surrogate pair one short of the limit, with whether Ctrl+Z then undoes the paste.
// Run by hand:
//   build-bench/bench/field_bench [LENGTH...]
// on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "ui/application.h"
#include "ui/applicationdefaults.h"
#include "ui/fonts.h"
#include "ui/letter.h"
#include "ui/otherfield.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// Text of the given length, as a user might type or paste it.
QString sampleText(qsizetype length)
{
    const QString words = QStringLiteral("Total fuckup ");
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += words;
    text.truncate(length);
    return text;
}

struct KeyTimes
{
    double median; // milliseconds
    double worst;
};

// Time from a key press in the field to the field repainted, over a few keys typed at the end of
// its text.
KeyTimes keyToRepaint(QLineEdit *field)
{
    field->setFocus();
    field->end(false);
    field->repaint();
    std::vector<double> times;
    QElapsedTimer total;
    total.start();
    while (times.size() < 5 || (times.size() < 51 && total.elapsed() < 1000)) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(field, Qt::Key_A);
        field->repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

// Time in milliseconds from Ctrl+V, in the field holding before, to the field repainted.
double pasteToRepaint(QLineEdit *field, const QString &before = {})
{
    field->setText(before);
    field->repaint();
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    field->repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The median of a few runs of what, in milliseconds.
template<class Run>
double median(Run run)
{
    std::vector<double> times;
    for (int i = 0; i < 11; ++i)
        times.push_back(run());
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// What the "Other:" field does at its limit.
struct AtTheLimit
{
    KeyTimes key;         // a key typed into the full field
    double fillingPaste;  // ten million characters pasted into the empty field, ms
    double pairPaste;     // a surrogate pair pasted one short of the limit, ms
    bool undone;          // Ctrl+Z after a paste cut at the limit gives back the text before it
};

AtTheLimit atTheLimit(QLineEdit *field)
{
    constexpr int Most = OtherTextValidator::MaxLength;
    AtTheLimit result{};
    field->setText(sampleText(Most));
    result.key = keyToRepaint(field);
    result.fillingPaste = median([field] { return pasteToRepaint(field); });

    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString held = clipboard->text();
    clipboard->setText(QStringLiteral("\U0001F600"));
    const QString before = sampleText(Most - 1);
    result.pairPaste = median([field, &before] { return pasteToRepaint(field, before); });
    // Typed, then pasted and cut before the pair: undo takes back the paste alone.
    clipboard->setText(QStringLiteral("bc\U0001F600"));
    field->setText(sampleText(Most - 4));
    QTest::keyClick(field, Qt::Key_A);
    const QString typed = field->text();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    result.undone = field->text() == typed;
    clipboard->setText(held);
    return result;
}

// Pastes are timed only where they take less than some seconds.
constexpr qsizetype LongestPasteTimed = 200000;

void report(const QString &what, KeyTimes times, double floor, double paste = -1)
{
    std::printf("%-40s %10.3f %10.3f %10.1f", qPrintable(what), times.median, times.worst, times.median / floor);
    if (paste >= 0)
        std::printf(" %10.1f", paste);
    std::printf("\n");
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    applyApplicationDefaults();

    std::vector<qsizetype> lengths;
    for (int i = 1; i < argc; ++i)
        lengths.push_back(std::strtoll(argv[i], nullptr, 10));
    if (lengths.empty())
        lengths = {1000, 10000, 20000, 30000, 50000, 100000, 300000, 1000000, 3000000, 10000000};

    // A field like the form's: its font, its size, in a shown and active window.
    QWidget window;
    window.resize(400, 60);
    auto *field = new QLineEdit(&window);
    field->setFont(formFont());
    field->setGeometry(65, 20, 301, 21);
    field->setMaxLength(std::numeric_limits<int>::max());
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "the window was not shown\n");

    QGuiApplication::clipboard()->setText(sampleText(10000000));
    field->setText(QStringLiteral("Total fuckup"));
    const KeyTimes floorTimes = keyToRepaint(field);
    const double floor = floorTimes.median;
    std::printf("%-40s %10s %10s %10s %10s\n", "field holding", "key: median", "worst ms", "x floor", "paste ms");
    report(QStringLiteral("\"Total fuckup\" (floor)"), floorTimes, floor);
    for (const qsizetype length : lengths) {
        field->setText(sampleText(length));
        const KeyTimes keys = keyToRepaint(field);
        double paste = -1;
        if (length <= LongestPasteTimed) {
            field->setMaxLength(int(length));
            paste = pasteToRepaint(field);
            field->setMaxLength(std::numeric_limits<int>::max());
        }
        report(QStringLiteral("%1 characters").arg(length), keys, floor, paste);
    }
    window.hide();

    // The form's own field, after a text longer than it takes has been put into it.
    TfrmMain form;
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowExposed(&form))
        std::fprintf(stderr, "the main window was not shown\n");
    auto *edit = form.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    form.findChild<QScrollArea *>(QStringLiteral("ScrollBox1"))->ensureWidgetVisible(edit);
    edit->setText(sampleText(10000000));
    const KeyTimes keys = keyToRepaint(edit);
    report(QStringLiteral("Edit1 given 10000000 (holds %1)").arg(edit->text().size()), keys, floor,
           pasteToRepaint(edit));
    // And as it was before it had a limit.
    edit->setValidator(nullptr);
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setText(sampleText(10000000));
    report(QStringLiteral("Edit1 without limit (holds %1)").arg(edit->text().size()), keyToRepaint(edit), floor);
    form.hide();

    // The "Other:" field as it was and as it is, side by side in one window.
    QWidget sideBySide;
    sideBySide.resize(400, 90);
    QLineEdit *fields[2];
    for (int i = 0; i < 2; ++i) {
        fields[i] = new QLineEdit(&sideBySide);
        fields[i]->setFont(formFont());
        fields[i]->setGeometry(65, 20 + 30 * i, 301, 21);
    }
    new OtherTextValidator(fields[0]);
    makeOtherField(fields[1]);
    sideBySide.show();
    sideBySide.activateWindow();
    if (!QTest::qWaitForWindowExposed(&sideBySide))
        std::fprintf(stderr, "the side-by-side window was not shown\n");
    const AtTheLimit was = atTheLimit(fields[0]);
    const AtTheLimit is = atTheLimit(fields[1]);
    std::printf("\n%-52s %12s %12s\n", "\"Other:\" field at its limit (ms, medians)", "validator", "mended first");
    std::printf("%-52s %12.3f %12.3f\n", "key typed into the full field", was.key.median, is.key.median);
    std::printf("%-52s %12.3f %12.3f\n", "10000000 pasted into the empty field", was.fillingPaste, is.fillingPaste);
    std::printf("%-52s %12.3f %12.3f\n", "pair pasted one short of the limit", was.pairPaste, is.pairPaste);
    std::printf("%-52s %12s %12s\n", "Ctrl+Z undoes a paste cut at the limit", was.undone ? "yes" : "no",
                is.undone ? "yes" : "no");
    return 0;
}
