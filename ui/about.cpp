// SPDX-License-Identifier: MIT
#include "about.h"

#include "formlayout.h"

#include "controls/lrsbmp32.h"
#include "flame/catalogue.h"
#include "flame/random.h"
#include "resources/images.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

namespace {

// Pure blue, the background of the program picture, in TLrsBmp's 0x00RRGGBB layout.
constexpr qint32 PureBlue = 0x0000FF;

// Each paragraph fills at most three lines of its 396 x 46 box in the form font.
const QString FirstParagraph = QStringLiteral(
    "This damn thing started life as the complaint form of some other anti-spam program. "
    "I ripped it off, stuffed it with a shitload of extra crap and crammed it into this "
    "little form so you can flame the bastards.");

const QString SecondParagraph = QStringLiteral(
    "Use it wisely, dammit: this shit WILL piss people off. Thanks to my girlfriend for "
    "the name. Greetz to the sorry bunch down at the Basement and to the whole goddamn "
    "Thursday night crew.");

} // namespace

TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Frimp v1.0"));
    // A fixed frame with a close box only: no resizing, no minimise, maximise or help boxes.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(406, 194);
    setFont(formFont());

    createControls();
    FormCreate();
}

void TfrmAbout::FormCreate()
{
    flame::randomize();
}

void TfrmAbout::FormShow()
{
    Label2->setText(QString::fromLatin1(flame::slogan(flame::randomBelow(flame::SloganCount))));
}

void TfrmAbout::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system (say, restoring the program) and
    // are no new opening of the box.
    if (!event->spontaneous()) {
        // The style's "apply" glyph is its check mark; its "OK" glyph is often an arrow. Looked up
        // at the first show, not at start-up: the style reads the icon themes for it, which costs
        // more than building the rest of the box.
        if (BitBtn1->icon().isNull())
            BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
        FormShow();
        centreOnScreen();
    }
    QDialog::showEvent(event);
}

void TfrmAbout::createControls()
{
    LrsBmp1 = new TLrsBmp(this);
    LrsBmp1->setObjectName(QStringLiteral("LrsBmp1"));
    LrsBmp1->setBitMap(resources::picture());
    LrsBmp1->setTransparentColor(PureBlue);
    LrsBmp1->setStretch(false);
    LrsBmp1->move(5, 10);
    LrsBmp1->setAccessibleName(QStringLiteral("Frimp picture"));
    LrsBmp1->setAccessibleDescription(
        QStringLiteral("A bald, bearded figure in a white robe hurling a lightning bolt"));

    // Labels draw from their top-left corner, so the two heading labels share a baseline.
    const auto makeLabel = [this](const char *name, const QString &text, const QRect &geometry) {
        auto *label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(geometry);
        return label;
    };

    Label1 = makeLabel("Label1", QStringLiteral("Frimp v1.0 - "), QRect(40, 5, 157, 38));
    Label1->setFont(designedFont(QStringLiteral("Comic Sans MS"), 27));

    // Until the first show, the last slogan, as designed.
    Label2 = makeLabel("Label2", QString::fromLatin1(flame::slogan(flame::SloganCount - 1)), QRect(195, 17, 211, 21));
    QFont tagline = designedFont(QStringLiteral("Comic Sans MS"), 13);
    tagline.setBold(true);
    Label2->setFont(tagline);

    Label3 = makeLabel("Label3", FirstParagraph, QRect(5, 60, 396, 46));
    Label3->setWordWrap(true);

    Label4 = makeLabel("Label4", SecondParagraph, QRect(5, 105, 396, 46));
    Label4->setWordWrap(true);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(165, 160, 75, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmAbout::centreOnScreen()
{
    const QScreen *target = screen();
    if (!target)
        target = QGuiApplication::primaryScreen();
    if (!target)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(target->availableGeometry().center());
    move(frame.topLeft());
}
