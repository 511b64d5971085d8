// SPDX-License-Identifier: MIT
#include "letter.h"

#include "formlayout.h"
#include "savedialog.h"

#include "flame/catalogue.h"
#include "flame/textfile.h"
#include "flame/writer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QWindow>

#include <algorithm>
#include <cwchar>
#include <exception>
#include <new>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// The window's outer rectangle, frame included, where it first opens.
constexpr QRect DesignedFrame(267, 158, 486, 419);

// Where the view starts: the closing section and the buttons in view, the greeting grid further up.
constexpr int InitialScrollPosition = 964;

constexpr int StatusBarHeight = 19;
constexpr int ProductPanelWidth = 60;

QPushButton *createButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Enter presses the button that has the focus, as Space does.
    button->setAutoDefault(true);
    return button;
}

// The system's own words for the error behind a failed file operation ("Input/output error"),
// so that a bare "I/O error 5." can be looked into.
QString systemReason(int error)
{
    if (error == 0)
        return {};
#ifdef _WIN32
    wchar_t *text = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                              | FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, DWORD(error), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    const QString reason = QString::fromWCharArray(text, int(length)).trimmed();
    ::LocalFree(text);
    return reason;
#else
    // The C library gives them in the locale's encoding, which need not be UTF-8, as Qt takes it.
    const std::string text = std::system_category().message(error);
    std::wstring wide(text.size(), L'\0');
    const char *next = text.c_str();
    std::mbstate_t state{};
    const std::size_t length = std::mbsrtowcs(wide.data(), &next, wide.size(), &state);
    if (length == std::size_t(-1))
        return QString::fromLocal8Bit(text);
    wide.resize(length);
    return QString::fromStdWString(wide);
#endif
}

// The field's text as Qt's field shows it: control characters, and line and paragraph
// separators, as spaces; half of a surrogate pair, which Qt's length limit may leave, as nothing.
QString asShown(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            shown += c;
            shown += text[++i];
        } else if (c.isSurrogate()) {
            continue;
        } else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
                   || c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter) {
            shown += u' ';
        } else {
            shown += c;
        }
    }
    return shown;
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(u"frmMain"_s);
    setWindowTitle(u"Frimp v1.0"_s);
    setFont(formFont());

    m_startPosition = createContent();
    createStatusBar();
    const QList<QWidget *> order = focusOrder();
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // Qt settles the scroll range only after the first layout, and a window manager frames the
    // window after it is shown: the view opens again as its range changes, until the user scrolls
    // or moves the focus.
    QScrollBar *bar = ScrollBox1->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (m_holdingView && focusWidget() == m_startFocus)
            openView();
    });
    connect(bar, &QScrollBar::actionTriggered, this, [this] { m_holdingView = false; });

    connect(Button1, &QPushButton::clicked, this, [this] { guard(this, [this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { guard(this, [this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { guard(this, [this] { Button3Click(); }); });
    auto *quit = new QAction(this);
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);
    addAction(quit);

    // Moved before the native window exists, the window asks for its frame's corner to go there,
    // frame or not; resize() sizes the client area, so the frame, where the window system knows it
    // as soon as the native window exists, is taken off the outer size.
    const QRect outer = placement();
    resize(outer.size());
    move(outer.topLeft());
    winId();
    resize(outer.size().shrunkBy(windowHandle()->frameMargins()));
}

void TfrmMain::setAboutBox(QDialog *box)
{
    m_aboutBox = box;
}

QCheckBox *TfrmMain::checkBox(int item) const
{
    return CheckBoxes.at(std::size_t(item - 1));
}

flame::FlameSelection TfrmMain::selection() const
{
    flame::FlameSelection selection;
    for (int item = 1; item <= flame::ItemCount; ++item)
        selection.Checked[item] = checkBox(item)->isChecked();
    // In the system's 8-bit encoding: UTF-8, or Windows' ANSI code page.
    selection.OtherText = asShown(Edit1->text()).toLocal8Bit().toStdString();
    return selection;
}

void TfrmMain::guard(QWidget *parent, const std::function<void()> &work) noexcept
{
    QString message;
    QString reason;
    try {
        work();
        return;
    } catch (const flame::InOutError &error) {
        message = QString::fromLocal8Bit(error.what());
        reason = systemReason(error.systemError());
    } catch (const std::bad_alloc &) {
        message = u"Out of memory"_s;
    } catch (const std::exception &error) {
        message = QString::fromLocal8Bit(error.what());
    } catch (...) {
        message = u"Unknown error"_s;
    }
    // Once the work's stack has unwound.
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), message + u'.',
                    QMessageBox::Ok, parent);
    box.setObjectName(u"ErrorBox"_s);
    box.setInformativeText(reason);
    box.exec();
}

void TfrmMain::Button1Click()
{
    // SaveDialog1, made for this run alone.
    const QString fileName = askSaveFileName(this, m_saveFileName);
    if (fileName.isEmpty())
        return;
    m_saveFileName = fileName;
    // As UTF-16, which the system's file names are on Windows, converted elsewhere to the
    // system's encoding.
    flame::WriteFlame(QFileInfo(m_saveFileName).filesystemFilePath(), selection());
}

void TfrmMain::Button2Click()
{
    for (QCheckBox *box : CheckBoxes)
        box->setChecked(false);
}

void TfrmMain::Button3Click()
{
    if (m_aboutBox)
        m_aboutBox->exec();
}

void TfrmMain::setVisible(bool visible)
{
    const bool first = visible && !m_shown;
    const QRect asked = first ? windowHandle()->geometry() : QRect();
    QMainWindow::setVisible(visible);
    if (!first)
        return;
    m_shown = true;
    // Before the frame is known, the window's corner is its frame's.
    const QRect shown = windowHandle()->geometry();
    if (shown.topLeft() != asked.topLeft())
        m_userCorner = shown.topLeft();
    m_userSize = shown.size() != asked.size();
    if (!m_userCorner || !m_userSize) {
        m_waitingForFrame = true;
        windowHandle()->installEventFilter(this);
    }
    m_holdingView = true;
    openView();
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle()
        && (event->type() == QEvent::Expose || event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // Looked at once the event has reached the window, which then knows its new place.
        QMetaObject::invokeMethod(this, &TfrmMain::framed, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

int TfrmMain::createContent()
{
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(u"ScrollBox1"_s);
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(ScrollBox1);

    auto *content = new QWidget;
    content->setObjectName(u"ScrollContent"_s);
    ScrollBox1->setWidget(content);

    // Screen readers take a window's controls in the order they were made: each section's
    // separator and heading, then its items in the focus order; the buttons last.
    std::array<FormSection *, flame::SectionCount> sections{};
    for (const flame::FlameItem &entry : flame::FlameCatalogue) {
        const int item = entry.number;
        FormSection *&section = sections[std::size_t(entry.section - 1)];
        if (!section)
            section = new FormSection(entry.section, QString::fromLatin1(flame::heading(entry.section)), content);

        auto *box = new QCheckBox(QString::fromLatin1(entry.caption), section);
        box->setObjectName(u"CheckBox%1"_s.arg(item));
        CheckBoxes[std::size_t(item - 1)] = box;

        if (item == flame::OtherItem) {
            Edit1 = new QLineEdit(QString::fromLatin1(flame::InitialOtherText), section);
            Edit1->setObjectName(u"Edit1"_s);
            // Named by the "Other:" box in front of it, as a label would name it.
            Edit1->setAccessibleName(box->text());
        }
    }

    Button1 = createButton(content, u"Button1"_s, u"Create..."_s);
    Button2 = createButton(content, u"Button2"_s, u"Clear"_s);
    Button3 = createButton(content, u"Button3"_s, u"About..."_s);

    const formlayout::Flow flow =
        formlayout::layOut(ScrollBox1, sections, CheckBoxes, Edit1, {Button1, Button2, Button3});
    return flow.y(InitialScrollPosition);
}

void TfrmMain::createStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    StatusBar1->setFixedHeight(StatusBarHeight);
    setStatusBar(StatusBar1);

    auto *product = new QLabel(u"Frimp v1.0"_s, StatusBar1);
    product->setObjectName(u"StatusPanel1"_s);
    product->setFixedWidth(std::max(ProductPanelWidth, product->sizeHint().width()));
    StatusBar1->addWidget(product);

    auto *credit = new QLabel(u"Written by a Usenet veteran who has read one flame too many"_s, StatusBar1);
    credit->setObjectName(u"StatusPanel2"_s);
    // Cut off rather than hold the window wide.
    credit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusBar1->addWidget(credit, 1);
}

// Items 1 to 21, the "Other:" field, items 22 to 69, "Create...", "Clear", item 70, "About...".
QList<QWidget *> TfrmMain::focusOrder() const
{
    QList<QWidget *> order;
    for (int item = 1; item <= flame::OtherItem; ++item)
        order << checkBox(item);
    order << Edit1;
    for (int item = flame::OtherItem + 1; item < flame::ItemCount; ++item)
        order << checkBox(item);
    order << Button1 << Button2 << checkBox(flame::ItemCount) << Button3;
    return order;
}

void TfrmMain::openView()
{
    const QWidget *viewport = ScrollBox1->viewport();
    const auto wholeInView = [viewport](const QWidget *control) {
        return viewport->rect().contains(QRect(control->mapTo(viewport, QPoint()), control->size()));
    };
    QScrollBar *bar = ScrollBox1->verticalScrollBar();
    bar->setValue(m_startPosition);
    // A view too short for all of them shows as many as it can from the end of the content.
    if (!wholeInView(Button1) || !wholeInView(Button2) || !wholeInView(Button3))
        bar->setValue(bar->maximum());

    // The keyboard starts at the first control of the focus order that is in view, not at the top
    // of the form, out of sight, where Space would tick a box the user cannot see.
    const QList<QWidget *> order = focusOrder();
    if (const auto first = std::find_if(order.cbegin(), order.cend(), wholeInView); first != order.cend()) {
        m_startFocus = *first;
        m_startFocus->setFocus(Qt::OtherFocusReason);
    }
}

QRect TfrmMain::placement() const
{
    // As designed where that fits in the screen's area less its panels and docks; otherwise moved
    // into it, along the axis that overflows, and shrunk only where it is larger.
    const QScreen *screen = QGuiApplication::screenAt(DesignedFrame.topLeft());
    const QRect area = (screen ? screen : this->screen())->availableGeometry();
    QRect outer = DesignedFrame;
    if (!area.isValid() || area.contains(outer))
        return outer;
    outer.setSize(outer.size().boundedTo(area.size()));
    outer.moveLeft(std::clamp(outer.left(), area.left(), area.right() + 1 - outer.width()));
    outer.moveTop(std::clamp(outer.top(), area.top(), area.bottom() + 1 - outer.height()));
    return outer;
}

void TfrmMain::framed()
{
    QWindow *handle = windowHandle();
    if (!m_waitingForFrame || !handle || !isVisible())
        return;
    const QMargins frame = handle->frameMargins();
    if (frame.isNull())
        return; // not framed yet, or never
    m_waitingForFrame = false;
    handle->removeEventFilter(this);
    if (windowState() != Qt::WindowNoState)
        return; // maximized by the window manager, say: the window manager's to place
    QRect outer = placement();
    if (m_userCorner)
        outer.moveTopLeft(*m_userCorner);
    if (m_userSize)
        outer.setSize(frameGeometry().size());
    if (const QRect client = outer.marginsRemoved(frame); geometry() != client)
        setGeometry(client);
}
