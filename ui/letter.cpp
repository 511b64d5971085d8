// SPDX-License-Identifier: MIT
#include "letter.h"

#include "application.h"
#include "captiondirection.h"
#include "clickonenter.h"
#include "fonts.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>

#include <algorithm>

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
    setFont(formFont());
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
    for (QCheckBox *box : CheckBoxes)
        box->setChecked(false);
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

    // Screen readers take a window's controls in the order they were made: each section's
    // separator and heading, then its items in the focus order; the buttons last.
    std::array<FormSection *, flame::SectionCount> sections{};
    for (const flame::FlameItem &entry : flame::FlameCatalogue) {
        const int item = entry.number;
        FormSection *&section = sections[std::size_t(entry.section - 1)];
        if (!section) {
            section = new FormSection(entry.section, QString::fromLocal8Bit(flame::heading(entry.section)),
                                      content);
        }

        auto *box = new DirectedCheckBox(QString::fromLocal8Bit(entry.caption), section);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(item));
        CheckBoxes[std::size_t(item - 1)] = box;

        if (item == flame::OtherItem) {
            Edit1 = new QLineEdit(QString::fromLocal8Bit(flame::InitialOtherText), section);
            Edit1->setObjectName(QStringLiteral("Edit1"));
            // Named by the "Other:" box in front of it, as a label would name it.
            Edit1->setAccessibleName(box->text());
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

    const formlayout::Flow flow =
        formlayout::layOut(ScrollBox1, sections, CheckBoxes, Edit1, {Button1, Button2, Button3});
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
