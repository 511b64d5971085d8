// SPDX-License-Identifier: MIT
#include "letter.h"

#include "application.h"
#include "captiondirection.h"
#include "clickonenter.h"
#include "formlayout.h"
#include "formsection.h"
#include "formview.h"
#include "otherfield.h"
#include "savedialog.h"
#include "statusnotice.h"
#include "windowplacement.h"

#include "flame/catalogue.h"
#include "flame/writer.h"

#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>

#include <algorithm>
#include <utility>

namespace {

// The window's outer rectangle, frame included, where it first opens.
constexpr QRect DesignedFrame(267, 158, 486, 419);

// Where the view starts: the closing section and the buttons in view, the greeting grid further up.
constexpr int InitialScrollPosition = 964;

constexpr int StatusBarHeight = 19;
constexpr int ProductPanelWidth = 60;
// How long the status bar says that text was cut, in milliseconds; the panels come back after.
constexpr int CutMessageTimeout = 5000;

QPushButton *createButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new DirectedPushButton(text, parent);
    button->setObjectName(name);
    clickOnEnter(button);
    return button;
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
    // The form's texts are English: it reads left to right on every desktop, while Qt's dialogs
    // and menus, windows of their own, follow the desktop's direction.
    setLayoutDirection(Qt::LeftToRight);

    const int startPosition = createContent();
    createStatusBar();

    const QList<QWidget *> order = focusOrder();
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    m_view = new FormView(ScrollBox1, startPosition, {Button1, Button2, Button3}, order);
    windowplacement::place(this, DesignedFrame);

    onClick(Button1, this, &TfrmMain::Button1Click);
    onClick(Button2, this, &TfrmMain::Button2Click);
    onClick(Button3, this, &TfrmMain::Button3Click);
}

TfrmMain::~TfrmMain()
{
    // The base class's destructor still moves the focus as it takes the controls down, scroll
    // area first: nothing may follow the focus into an area that is going.
    delete m_view;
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

    // As UTF-16, which the system's file names are on Windows, converted elsewhere to the
    // system's encoding.
    flame::WriteFlame(QFileInfo(m_saveFileName).filesystemFilePath(), selection());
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
    if (!m_opened) {
        m_opened = true;
        m_view->open();
    }
}

int TfrmMain::createContent()
{
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(ScrollBox1);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("ScrollContent"));
    ScrollBox1->setWidget(content);

    // Each control of the content with the section that holds it (none for the buttons), and
    // where it goes as designed, as wide and tall as the style needs it.
    QList<std::pair<QWidget *, FormSection *>> controls;
    QList<formlayout::Flow::Control> wanted;
    const auto add = [&controls, &wanted](QWidget *control, FormSection *section, const QRect &designed,
                                          int height) {
        controls.append({control, section});
        wanted.append({designed, height});
    };

    // Screen readers take a window's controls in the order they were made: each section's
    // separator and heading, then its items in the focus order; the buttons last.
    const int reach = formlayout::designedViewWidth(ScrollBox1);
    formlayout::CaptionWidth captionWidth;
    QList<FormSection *> sections;
    for (const flame::FlameItem &entry : flame::FlameCatalogue) {
        const int item = entry.number;
        if (entry.section > sections.size()) {
            auto *section = new FormSection(entry.section, Application::catalogueText(flame::heading(entry.section)),
                                            content);
            sections.append(section);
            QLabel *heading = section->heading();
            add(heading, section, QRect(formlayout::sectionPlace(entry.section).heading, heading->size()),
                heading->height());
        }
        FormSection *section = sections.last();

        auto *box = new DirectedCheckBox(Application::catalogueText(entry.caption), section);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(item));
        const formlayout::ItemPlace place = formlayout::itemPlace(item, reach);
        // Wider than designed only where the font in use needs it, and never over a neighbour.
        const int width = std::min(std::max(place.width, captionWidth(box)), place.right - place.x);
        add(box, section, QRect(place.x, place.y, width, formlayout::ItemHeight), formlayout::itemHeight(box));
        CheckBoxes[std::size_t(item - 1)] = box;

        if (item == flame::OtherItem) {
            Edit1 = new QLineEdit(QStringLiteral("Total fuckup"), section);
            Edit1->setObjectName(QStringLiteral("Edit1"));
            // Named by the "Other:" box in front of it, as a label would name it.
            Edit1->setAccessibleName(box->text());
            const QRect field = formlayout::edit1Rect(place.x + width);
            add(Edit1, section, field, field.height());
            connect(makeOtherField(Edit1), &OtherTextValidator::textCut, this, [this] {
                if (!m_notice) // made when first needed, as it is seldom needed at all
                    m_notice = new StatusNotice(StatusBar1);
                m_notice->showNotice(
                    QStringLiteral("Text cut to %1 characters, the most the \"Other:\" field holds.")
                        .arg(OtherTextValidator::MaxLength),
                    CutMessageTimeout);
            });
        }
    }

    Button1 = createButton(content, QStringLiteral("Button1"), QStringLiteral("Create..."));
    Button2 = createButton(content, QStringLiteral("Button2"), QStringLiteral("Clear"));
    Button3 = createButton(content, QStringLiteral("Button3"), QStringLiteral("About..."));
    for (const auto &[button, x] : {std::pair{Button1, 10}, std::pair{Button2, 90}, std::pair{Button3, 170}}) {
        add(button, nullptr, QRect(QPoint(x, formlayout::ButtonTop), formlayout::ButtonSize),
            formlayout::ButtonSize.height());
    }

    // As wide as designed, or as a caption that reaches further needs; the separators run across.
    int width = formlayout::ContentSize.width();
    for (const formlayout::Flow::Control &control : std::as_const(wanted))
        width = std::max(width, control.designed.right() + 1);
    for (qsizetype n = 0; n < sections.size(); ++n) {
        if (QFrame *separator = sections[n]->separator()) {
            const int y = *formlayout::sectionPlace(int(n + 1)).separatorY;
            add(separator, sections[n], QRect(0, y, width, formlayout::SeparatorHeight),
                formlayout::SeparatorHeight);
        }
    }

    // Down the form, making room where the style makes controls taller than designed.
    const formlayout::Flow flow(wanted);
    content->resize(width, flow.y(formlayout::ContentSize.height()));
    for (qsizetype n = 0; n < sections.size(); ++n) {
        const QRect strip = formlayout::sectionPlace(int(n + 1)).rect;
        const int top = flow.y(strip.top());
        sections[n]->setGeometry(0, top, width, flow.y(strip.bottom() + 1) - top);
    }
    for (qsizetype n = 0; n < controls.size(); ++n) {
        const auto &[control, section] = controls[n];
        if (section)
            section->place(control, flow.place(n));
        else
            control->setGeometry(flow.place(n));
    }
    return flow.y(InitialScrollPosition);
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
