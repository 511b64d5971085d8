// SPDX-License-Identifier: MIT
#include "letter.h"

#include "accessible.h"
#include "application.h"
#include "othertextvalidator.h"
#include "savedialog.h"

#include "flame/catalogue.h"
#include "flame/writer.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

namespace {

// The window's outer rectangle, frame included, where it first opens.
constexpr QPoint DesignPosition(267, 158);
constexpr QSize DesignFrameSize(486, 419);

// The scrolling content, in pixels, and where the view starts: the closing section and the
// buttons in view, the greeting grid further up.
constexpr QSize ContentSize(401, 1337);
constexpr int InitialScrollPosition = 964;

// Room left around a control that the view scrolls to, where the view has it: as much as Qt's
// own scroll areas leave when Tab takes the focus out of sight.
constexpr int RevealMargin = 50;

constexpr int ItemHeight = 17;
constexpr int ItemWidth = 97; // unless the caption needs more
constexpr QRect Edit1Rect(65, 165, 301, 21);
constexpr int StatusBarHeight = 19;
constexpr int ProductPanelWidth = 60;
// How long the status bar says that text was cut, in milliseconds; the panels come back after.
constexpr int CutMessageTimeout = 5000;

// Where a check box goes: its corner, its width as designed, and how far right it may reach
// without running into its neighbour or off the content.
struct ItemPlace
{
    int x;
    int y;
    int width;
    int right;
};

ItemPlace itemPlace(int item)
{
    const int right = ContentSize.width();
    if (item <= 20) {
        // The greeting grid mirrors the letter's: three columns, and a row 5 that holds only
        // item 16, widened over the middle column, and item 17.
        static constexpr int Columns[] = {10, 155, 290};
        if (item == 16)
            return {Columns[0], 125, 181, Columns[2]};
        if (item == 17)
            return {Columns[2], 125, 111, right};
        const int index = item <= 15 ? item - 1 : item;
        const int column = index % 3;
        return {Columns[column], 25 + 20 * (index / 3), ItemWidth, column < 2 ? Columns[column + 1] : right};
    }
    if (item == flame::OtherItem)
        return {10, 167, 51, Edit1Rect.left()};
    if (item <= 45)
        return {10, 225 + 20 * (item - 22), ItemWidth, right};
    if (item <= 55)
        return {10, 735 + 21 * (item - 46), ItemWidth, right};
    return {10, 983 + 20 * (item - 56), ItemWidth, right};
}

struct Section
{
    int separatorY; // -1: none above the heading
    QPoint heading;
};

constexpr Section Sections[flame::SectionCount] = {
    {-1, {5, 5}},
    {195, {5, 205}},
    {712, {5, 718}},
    {952, {5, 963}},
};

// Width of a caption laid out on one line, as styles lay it out to place it: its letters'
// advances and the overhang of the last one (the hook of an "f"), rounded up.
int laidOutWidth(const QString &text, const QFont &font, const QPaintDevice *device)
{
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(QWIDGETSIZE_MAX);
    layout.endLayout();
    return int(std::ceil(line.naturalTextWidth()));
}

// Width a check box needs to show its whole caption, and the focus frame around it, in its font.
// The style finds the focus frame by laying the caption out itself, so asking it for every box
// would lay out every caption twice. All the boxes of a form share font and style: the frame's
// reach past the caption is taken from the first box, and every caption is laid out once.
class CaptionWidth
{
public:
    int operator()(const QCheckBox *box)
    {
        QStyleOptionButton option;
        option.initFrom(box);
        option.rect.setWidth(QWIDGETSIZE_MAX); // as if unbounded: nothing cut off yet
        const QStyle *style = box->style();
        const int textRight = style->subElementRect(QStyle::SE_CheckBoxContents, &option, box).left()
                              + laidOutWidth(box->text(), box->font(), box);
        if (!m_focusReach) {
            option.text = box->text();
            const QRect focus = style->subElementRect(QStyle::SE_CheckBoxFocusRect, &option, box);
            m_focusReach = focus.right() + 1 - textRight;
        }
        return textRight + std::max(0, *m_focusReach);
    }

private:
    std::optional<int> m_focusReach; // how far the focus frame reaches past the caption
};

// A sunken line along the top edge of a 401 x 6 strip.
QFrame *createSeparator(QWidget *parent, int y, const QString &name)
{
    auto *separator = new QFrame(parent);
    separator->setObjectName(name);
    separator->setGeometry(0, y, ContentSize.width(), 6);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setFrameRect(QRect(0, 0, ContentSize.width(), 2));
    accessible::setSeparator(separator);
    return separator;
}

QPushButton *createButton(QWidget *parent, const QString &name, const QString &text, int x)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(x, 1288, 75, 25);
    return button;
}

// The window's outer rectangle as designed where it fits in the area; otherwise moved into it,
// and shrunk only where it is larger.
QRect fitInto(QRect outer, const QRect &area)
{
    if (!area.isValid() || area.contains(outer))
        return outer;
    outer.setSize(outer.size().boundedTo(area.size()));
    outer.moveLeft(std::clamp(outer.left(), area.left(), area.right() + 1 - outer.width()));
    outer.moveTop(std::clamp(outer.top(), area.top(), area.bottom() + 1 - outer.height()));
    return outer;
}

QRect designedOuterRect(const QScreen *screen)
{
    // The screen's area less its panels and docks.
    return fitInto(QRect(DesignPosition, DesignFrameSize), screen ? screen->availableGeometry() : QRect());
}

// Scrolls a bar the least that shows [start, start + length) of the content whole, with some
// room around it where the view has it; the start, where the view is too short for all of it.
void bringIntoView(QScrollBar *bar, int start, int length, int viewLength)
{
    const int margin = std::clamp((viewLength - length) / 2, 0, RevealMargin);
    if (length > viewLength || start < bar->value())
        bar->setValue(start - margin);
    else if (start + length > bar->value() + viewLength)
        bar->setValue(start + length + margin - viewLength);
}

// Return, and Enter on the keypad, with no other modifier.
bool isEnterKey(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
           && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Runs a handler of the window through the application's guard on each click.
void onClick(QPushButton *button, TfrmMain *form, void (TfrmMain::*handler)())
{
    QObject::connect(button, &QPushButton::clicked, form, [form, handler] {
        Application::guard([form, handler] { (form->*handler)(); });
    });
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Application::title());
    setFont(Application::formFont());

    createContent();
    createStatusBar();
    setFocusOrder();
    placeWindow();

    onClick(Button1, this, &TfrmMain::Button1Click);
    onClick(Button2, this, &TfrmMain::Button2Click);
    onClick(Button3, this, &TfrmMain::Button3Click);
    for (QPushButton *button : {Button1, Button2, Button3})
        button->installEventFilter(this);

    connect(qApp, &QApplication::focusChanged, this, &TfrmMain::followFocus);
    QScrollBar *bar = ScrollBox1->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (m_holdStartView)
            showStartView();
    });
    // Scrolled by the user: with the wheel, the keys or the bar itself.
    connect(bar, &QScrollBar::actionTriggered, this, [this] { m_holdStartView = false; });
}

TfrmMain::~TfrmMain()
{
    // The base class's destructor still moves the focus and the view as it takes the window
    // down, and this window is no longer there to follow them.
    disconnect(qApp, nullptr, this, nullptr);
    ScrollBox1->verticalScrollBar()->disconnect(this);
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
    selection.OtherText = Edit1->text().toLocal8Bit().toStdString();
    return selection;
}

void TfrmMain::Button1Click()
{
    // SaveDialog1, made for this run alone.
    const QString fileName = askSaveFileName(this, m_saveFileName);
    if (fileName.isEmpty())
        return;
    m_saveFileName = fileName;

    const QByteArray path = QFile::encodeName(m_saveFileName);
    flame::WriteFlame(std::filesystem::path(path.toStdString()), selection());
}

void TfrmMain::Button2Click()
{
    // Check boxes of dialogs parented to this window are theirs, not ours.
    for (QCheckBox *box : findChildren<QCheckBox *>()) {
        if (box->window() == this)
            box->setChecked(false);
    }
}

void TfrmMain::Button3Click()
{
    if (m_aboutBox)
        m_aboutBox->exec();
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    // The view's height, and with it the scroll range, may still change: Qt settles the scroll
    // bars after the first layout, and a window manager frames the window after it is mapped.
    // The start view holds through that, until the user scrolls or moves the focus.
    m_holdStartView = true;
    showStartView();
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::Move:
    case QEvent::Resize:
        // The native window's: the frame may have become known. Looked at once the event has
        // reached the window, which then knows its new place.
        if (m_framePending && watched == windowHandle())
            QMetaObject::invokeMethod(this, &TfrmMain::settlePlacement, Qt::QueuedConnection);
        break;
    case QEvent::MouseButtonRelease:
        if (m_revealOnRelease && watched == m_revealOnRelease.data()) {
            watched->removeEventFilter(this);
            // After the control has taken the release, so that the click counts.
            QTimer::singleShot(0, this, [this, control = m_revealOnRelease] {
                if (!control || control != m_revealOnRelease)
                    return; // the focus has moved on since
                m_revealOnRelease = nullptr;
                if (control->hasFocus())
                    reveal(control);
            });
        }
        break;
    case QEvent::KeyPress:
        // Enter presses the focused button as Space does, and like Space it does not repeat
        // while held: a held Enter that closed the about box must not open it again.
        if (watched == Button1 || watched == Button2 || watched == Button3) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (isEnterKey(key)) {
                if (!key->isAutoRepeat())
                    static_cast<QPushButton *>(watched)->click();
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::createContent()
{
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(ScrollBox1);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("ScrollContent"));
    content->resize(ContentSize);
    ScrollBox1->setWidget(content);

    // Screen readers take a window's controls in the order they were made: they are made in the
    // focus order, each section's separator and heading before its items.
    CaptionWidth captionWidth;
    int section = 0;
    for (const flame::FlameItem &entry : flame::FlameCatalogue) {
        const int item = entry.number;
        if (entry.section != section) {
            section = entry.section;
            const Section &place = Sections[section - 1];
            if (place.separatorY >= 0)
                createSeparator(content, place.separatorY, QStringLiteral("Bevel%1").arg(section - 1));
            auto *heading = new QLabel(Application::catalogueText(flame::heading(section)), content);
            heading->setObjectName(QStringLiteral("Label%1").arg(section));
            heading->move(place.heading);
            heading->adjustSize();
            accessible::setHeading(heading);
        }

        // "Create..." and "Clear" come before the last item, "About..." after it.
        if (item == flame::ItemCount) {
            Button1 = createButton(content, QStringLiteral("Button1"), QStringLiteral("Create..."), 10);
            Button2 = createButton(content, QStringLiteral("Button2"), QStringLiteral("Clear"), 90);
        }

        auto *box = new QCheckBox(Application::catalogueText(entry.caption), content);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(item));
        const ItemPlace place = itemPlace(item);
        // Wider than designed only where the font in use needs it, and never over a neighbour.
        const int width = std::min(std::max(place.width, captionWidth(box)), place.right - place.x);
        box->setGeometry(place.x, place.y, width, ItemHeight);
        CheckBoxes[std::size_t(item - 1)] = box;

        if (item == flame::OtherItem) {
            Edit1 = new QLineEdit(QStringLiteral("Total fuckup"), content);
            Edit1->setObjectName(QStringLiteral("Edit1"));
            Edit1->setGeometry(Edit1Rect);
            auto *otherText = new OtherTextValidator(Edit1);
            connect(otherText, &OtherTextValidator::textCut, this, [this] {
                statusBar()->showMessage(
                    QStringLiteral("Text cut to %1 characters, the most the \"Other:\" field holds.")
                        .arg(OtherTextValidator::MaxLength),
                    CutMessageTimeout);
            });
            // The "Other:" box names the field for screen readers, as a label would.
            accessible::setLabelledBy(Edit1, box);
        }
    }

    Button3 = createButton(content, QStringLiteral("Button3"), QStringLiteral("About..."), 170);
}

void TfrmMain::createStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(StatusBarHeight);
    setStatusBar(StatusBar1);

    auto *product = new QLabel(Application::title(), StatusBar1);
    product->setObjectName(QStringLiteral("StatusPanel1"));
    product->setFixedWidth(std::max(ProductPanelWidth, product->sizeHint().width()));
    StatusBar1->addWidget(product);

    auto *credit = new QLabel(QStringLiteral("Written by a Usenet veteran who has read one flame too many"),
                              StatusBar1);
    credit->setObjectName(QStringLiteral("StatusPanel2"));
    // Cut off rather than hold the window wide.
    credit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusBar1->addWidget(credit, 1);
}

void TfrmMain::setFocusOrder()
{
    QList<QWidget *> order;
    for (int item = 1; item <= flame::OtherItem; ++item)
        order << checkBox(item);
    order << Edit1;
    for (int item = flame::OtherItem + 1; item < flame::ItemCount; ++item)
        order << checkBox(item);
    order << Button1 << Button2 << checkBox(flame::ItemCount) << Button3;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    m_focusOrder = order;
}

void TfrmMain::placeWindow()
{
    // Moved before the native window exists, the window asks for its frame's corner to go there,
    // frame or not. resize() sizes the client area, so the frame, where the window system knows
    // it as soon as the native window exists, is taken off the outer size. On X11 it is known
    // only once a window manager has framed the mapped window: settlePlacement() then sizes it.
    // Without a window manager there is no frame and the client area is the whole window.
    const QScreen *screen = QGuiApplication::screenAt(DesignPosition);
    const QRect outer = designedOuterRect(screen ? screen : this->screen());
    resize(outer.size());
    move(outer.topLeft());
    create();
    if (QWindow *window = windowHandle()) {
        resize(outer.size().shrunkBy(window->frameMargins()));
        window->installEventFilter(this);
    }
}

void TfrmMain::settlePlacement()
{
    QWindow *window = windowHandle();
    if (!m_framePending || !window || !isVisible())
        return;
    const QMargins frame = window->frameMargins();
    if (frame.isNull())
        return; // not framed yet, or never: no window manager
    // Once only: from here on the window is the user's to move and size.
    m_framePending = false;
    window->removeEventFilter(this);
    if (windowState() != Qt::WindowNoState)
        return;

    const QRect client = designedOuterRect(screen()).marginsRemoved(frame);
    if (geometry() != client) // else the frame was known in time
        setGeometry(client);
}

void TfrmMain::showStartView()
{
    ScrollBox1->verticalScrollBar()->setValue(InitialScrollPosition);

    // The keyboard starts at the first control of the focus order that is in view, not at the
    // top of the form, out of sight, where Space would tick a box the user cannot see.
    QWidget *viewport = ScrollBox1->viewport();
    for (QWidget *control : std::as_const(m_focusOrder)) {
        if (viewport->rect().contains(QRect(control->mapTo(viewport, QPoint()), control->size()))) {
            m_startFocus = control;
            control->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void TfrmMain::followFocus(QWidget *, QWidget *now)
{
    if (!now || !ScrollBox1->widget()->isAncestorOf(now))
        return;
    if (now != m_startFocus)
        m_holdStartView = false;
    // Scrolling between a press and its release would move the control from under the pointer
    // and lose the click: a control clicked into focus is shown once the click is over.
    if (m_revealOnRelease) {
        m_revealOnRelease->removeEventFilter(this);
        m_revealOnRelease = nullptr;
    }
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        m_revealOnRelease = now;
        now->installEventFilter(this);
        return;
    }
    reveal(now);
}

void TfrmMain::reveal(QWidget *control)
{
    const QWidget *viewport = ScrollBox1->viewport();
    const QRect rect(control->mapTo(ScrollBox1->widget(), QPoint()), control->size());
    if (viewport->rect().contains(QRect(control->mapTo(viewport, QPoint()), control->size())))
        return;
    bringIntoView(ScrollBox1->horizontalScrollBar(), rect.left(), rect.width(), viewport->width());
    bringIntoView(ScrollBox1->verticalScrollBar(), rect.top(), rect.height(), viewport->height());
}
