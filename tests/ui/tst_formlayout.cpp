// SPDX-License-Identifier: MIT
// The letter form laid out under each style a user may set: every caption and indicator whole, no
// control over another, the designed places kept wherever the style fits them, and controls moved
// only as far as a style that needs more room must move them.
#include "ui/startup.h"
#include "ui/formlayout.h"
#include "ui/letter.h"

#include <QCheckBox>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The window's client area at its designed size.
constexpr QSize DesignedClientSize(478, 392);

// Where the view opens as designed.
constexpr int DesignedStart = 964;

enum class Focus { No, Yes };

// A check box as its style draws it, unticked, on a transparent image of the given size; with the
// focus frame it shows when the keyboard brings the focus to it, or without.
QImage drawn(const QCheckBox *box, const QSize &size, Focus focus)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    option.state &= ~QStyle::State_HasFocus;
    option.state |= QStyle::State_Off;
    if (focus == Focus::Yes)
        option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    option.rect = QRect(QPoint(), size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(box->font());
    box->style()->drawControl(QStyle::CE_CheckBox, &option, &painter, box);
    return image;
}

// The smallest rectangle holding every pixel drawn on a transparent image.
QRect inkBounds(const QImage &image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

QString describe(const QString &name, const QRect &rect)
{
    return u"%1 (%2,%3 %4x%5)"_s.arg(name).arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace

class TestFormLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void captionsWhole_data() { styles(); }
    void captionsWhole();
    void noOverlap_data() { styles(); }
    void noOverlap();
    void movedOnlyAsNeeded_data() { styles(); }
    void movedOnlyAsNeeded();
    void captionWidthEitherDirection_data() { styles(); }
    void captionWidthEitherDirection();

private:
    // One row per style: whether the form keeps its designed places under it.
    void styles();

    // The form's controls, by name, in content coordinates, from the top of the form down: check
    // boxes, the field, the buttons, the headings and the separators.
    QList<std::pair<QString, QRect>> controls() const;
    QWidget *content() const { return m_window->findChild<QScrollArea *>(u"ScrollBox1"_s)->widget(); }
    QRect inContent(const QWidget *widget) const { return {widget->mapTo(content(), QPoint()), widget->size()}; }

    const QString m_defaultStyle = u"Fusion"_s;
    QHash<QString, QRect> m_designed; // under the default style, whose places are the designed ones
    int m_designedContentBottom = 0;  // below the buttons
    std::unique_ptr<TfrmMain> m_window;
};

void TestFormLayout::initTestCase()
{
    // Qt's own style, whatever the environment asks for: the form's places under it are the
    // designed ones.
    QApplication::setStyle(QStyleFactory::create(m_defaultStyle));
    m_window = std::make_unique<TfrmMain>();
    for (const auto &[name, rect] : controls())
        m_designed.insert(name, rect);
    m_designedContentBottom = content()->height() - m_designed.value(u"Button1"_s).bottom() - 1;
    QCOMPARE(m_designedContentBottom, 1337 - 1313);
    m_window.reset();
}

void TestFormLayout::styles()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("asDesigned"); // every control where designed, the content as large

    QTest::newRow("Fusion") << u"Fusion"_s << true;
    QTest::newRow("Windows") << u"Windows"_s << true;
#ifdef Q_OS_WIN
    // Qt's style for Windows' own look, the one the program has there.
    QTest::newRow("windowsvista") << u"windowsvista"_s << true;
#else
    // adwaita-qt's, as GNOME users set them: a 22 pixel indicator. Made for Linux desktops only.
    QTest::newRow("Adwaita") << u"Adwaita"_s << false;
    QTest::newRow("Adwaita-Dark") << u"Adwaita-Dark"_s << false;
    QTest::newRow("Adwaita-HighContrast") << u"Adwaita-HighContrast"_s << false;
    QTest::newRow("Adwaita-HighContrastInverse") << u"Adwaita-HighContrastInverse"_s << false;
#endif
}

void TestFormLayout::init()
{
    QFETCH(QString, style);
    if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive))
        QSKIP(qPrintable(style + u" is not installed (Debian package adwaita-qt6)"_s));
    QApplication::setStyle(QStyleFactory::create(style));
    m_window = std::make_unique<TfrmMain>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(m_window->style()->name(), style.toLower());
}

void TestFormLayout::cleanup()
{
    m_window.reset();
    QApplication::setStyle(QStyleFactory::create(m_defaultStyle));
}

QList<std::pair<QString, QRect>> TestFormLayout::controls() const
{
    QList<std::pair<QString, QRect>> found;
    for (QWidget *widget : content()->findChildren<QWidget *>()) {
        const bool separator = qobject_cast<QFrame *>(widget) && widget->objectName().startsWith(u"Bevel");
        if (separator || qobject_cast<QCheckBox *>(widget) || qobject_cast<QLineEdit *>(widget)
            || qobject_cast<QPushButton *>(widget) || qobject_cast<QLabel *>(widget)) {
            found.append({widget->objectName(), inContent(widget)});
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.second.top() < b.second.top(); });
    return found;
}

void TestFormLayout::captionsWhole()
{
    // Each box as its style draws it, in the box and with room to spare: nothing of its caption
    // or its indicator may be missing, nor of its focus frame at the right (some styles frame the
    // whole box, as tall as it is).
    for (int item = 1; item <= 70; ++item) {
        const QCheckBox *box = m_window->checkBox(item);
        const QRect whole = inkBounds(drawn(box, QSize(1000, box->height() + 40), Focus::No));
        const QRect inBox = inkBounds(drawn(box, box->size(), Focus::No));
        QVERIFY2(whole.width() > 30, qPrintable(box->objectName()));
        QVERIFY2(inBox.size() == whole.size(),
                 qPrintable(u"%1 \"%2\": %3x%4 of %5x%6 drawn"_s.arg(box->objectName(), box->text())
                                .arg(inBox.width())
                                .arg(inBox.height())
                                .arg(whole.width())
                                .arg(whole.height())));
        const int focusedWidth = inkBounds(drawn(box, QSize(1000, box->height()), Focus::Yes)).width();
        QVERIFY2(inkBounds(drawn(box, box->size(), Focus::Yes)).width() == focusedWidth,
                 qPrintable(box->objectName() + u": focus frame cut off"_s));
    }
}

void TestFormLayout::noOverlap()
{
    const QList<std::pair<QString, QRect>> all = controls();
    QCOMPARE(all.size(), 70 + 1 + 3 + 4 + 3); // boxes, field, buttons, headings, separators

    // Every control wholly inside its section and the content, which would cut it off otherwise.
    const QRect contentRect = content()->rect();
    for (const auto &[name, rect] : all) {
        const QWidget *parent = m_window->findChild<QWidget *>(name)->parentWidget();
        QVERIFY2(contentRect.contains(rect), qPrintable(describe(name, rect)));
        QVERIFY2(inContent(parent).contains(rect),
                 qPrintable(describe(name, rect) + u" out of "_s + describe(parent->objectName(), inContent(parent))));
    }
    for (qsizetype a = 0; a < all.size(); ++a) {
        for (qsizetype b = a + 1; b < all.size(); ++b) {
            QVERIFY2(!all[a].second.intersects(all[b].second),
                     qPrintable(describe(all[a].first, all[a].second) + u" overlaps "_s
                                + describe(all[b].first, all[b].second)));
        }
    }

    // At the designed size the view shows the content's whole width.
    m_window->resize(DesignedClientSize);
    QTRY_COMPARE(m_window->size(), DesignedClientSize);
    const auto *area = m_window->findChild<QScrollArea *>(u"ScrollBox1"_s);
    QTRY_VERIFY(area->verticalScrollBar()->isVisible());
    QVERIFY2(!area->horizontalScrollBar()->isVisible(),
             qPrintable(u"content %1 wide, view %2"_s.arg(content()->width()).arg(area->viewport()->width())));
}

void TestFormLayout::movedOnlyAsNeeded()
{
    QFETCH(bool, asDesigned);

    // Taken from the top: how far each control moved down from its designed place, its middle where
    // the style made it taller (its caption stays on the line of its row). A control moves further
    // than the one above it only to clear one it would overlap, and then sits right under it.
    QList<std::pair<QString, QRect>> all = controls();
    std::stable_sort(all.begin(), all.end(), [this](const auto &a, const auto &b) {
        return m_designed.value(a.first).top() < m_designed.value(b.first).top();
    });
    int moved = 0;
    for (qsizetype n = 0; n < all.size(); ++n) {
        const auto &[name, rect] = all[n];
        const QRect designed = m_designed.value(name);
        const int move = rect.top() - designed.top() + (rect.height() - designed.height()) / 2;
        QVERIFY2(move >= moved, qPrintable(u"%1 moved %2, less than %3 above it"_s.arg(name).arg(move).arg(moved)));
        if (move > moved) {
            const bool underAnother = std::any_of(all.cbegin(), all.cbegin() + n, [&rect](const auto &above) {
                return above.second.bottom() + 1 == rect.top() && above.second.left() <= rect.right()
                       && rect.left() <= above.second.right();
            });
            QVERIFY2(underAnother, qPrintable(describe(name, rect) + u" moved %1, further than it needs"_s.arg(move)));
        }
        moved = move;

        // Across, a control keeps its designed place; the "Other:" field gives way to its box.
        if (name == u"Edit1")
            QCOMPARE(rect.left(), std::max(designed.left(), inContent(m_window->checkBox(21)).right() + 1));
        else
            QCOMPARE(rect.left(), designed.left());
        if (asDesigned)
            QCOMPARE(rect.topLeft(), designed.topLeft());
    }

    // The content ends as far below the buttons as designed, and is no wider than its widest
    // control needs.
    const QRect buttons = all.constLast().second;
    int right = 401;
    for (const auto &[name, rect] : all)
        right = std::max(right, rect.right() + 1);
    QCOMPARE(content()->size(), QSize(right, buttons.bottom() + 1 + m_designedContentBottom));

    // The view opens at the same place in the closing section as designed, or at the end where
    // that would cut the buttons off: as the window opens, and at its designed size.
    const auto *area = m_window->findChild<QScrollArea *>(u"ScrollBox1"_s);
    const QScrollBar *bar = area->verticalScrollBar();
    const int start = inContent(m_window->findChild<QLabel *>(u"Label4"_s)).top() + DesignedStart
                      - m_designed.value(u"Label4"_s).top();
    const auto opensAt = [&] {
        return start + area->viewport()->height() > buttons.bottom() ? std::min(start, bar->maximum())
                                                                      : bar->maximum();
    };
    QTRY_COMPARE(bar->value(), opensAt());
    m_window->resize(DesignedClientSize);
    QTRY_COMPARE(m_window->size(), DesignedClientSize);
    QTRY_COMPARE(bar->value(), opensAt());
    if (asDesigned) {
        QCOMPARE(content()->size(), QSize(401, 1337));
        QCOMPARE(bar->value(), DesignedStart);
    }
}

void TestFormLayout::captionWidthEitherDirection()
{
    // Right to left, a style puts the caption at the far end of the unbounded box it is measured
    // in: the width a caption needs is the same either way.
    const auto width = [](Qt::LayoutDirection direction) {
        QCheckBox box(u"Blow me"_s);
        box.setFont(formFont());
        box.setLayoutDirection(direction);
        return formlayout::CaptionWidth()(&box);
    };
    const int leftToRight = width(Qt::LeftToRight);
    QVERIFY(leftToRight > 30 && leftToRight < 200);
    QCOMPARE(width(Qt::RightToLeft), leftToRight);
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    prepareApplication();
    TestFormLayout test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_formlayout.moc"
