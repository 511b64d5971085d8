// SPDX-License-Identifier: MIT
#include "formsection.h"

#include "formlayout.h"

#include <QFrame>
#include <QLabel>

FormSection::FormSection(int section, const QString &heading, QWidget *content)
    : QWidget(content)
{
    setObjectName(QStringLiteral("Section%1").arg(section));
    // Announced by its heading; the container itself draws nothing.
    setAccessibleName(heading);

    if (formlayout::sectionPlace(section).separatorY) {
        // A sunken line along the top edge of its strip, however wide the strip is made.
        m_separator = new QFrame(this);
        m_separator->setObjectName(QStringLiteral("Bevel%1").arg(section - 1));
        m_separator->setFrameShape(QFrame::HLine);
        m_separator->setFrameShadow(QFrame::Sunken);
        m_separator->resize(formlayout::ContentSize.width(), formlayout::SeparatorHeight);
        m_separator->setFrameRect(QRect(0, 0, formlayout::ContentSize.width(), 2));
    }

    m_heading = new QLabel(heading, this);
    m_heading->setObjectName(QStringLiteral("Label%1").arg(section));
    m_heading->setAccessibleName(heading);
    m_heading->adjustSize();
}

void FormSection::place(QWidget *control, const QRect &contentRect)
{
    Q_ASSERT(control->parentWidget() == this);
    control->setGeometry(contentRect.translated(-pos()));
}
