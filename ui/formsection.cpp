// SPDX-License-Identifier: MIT
#include "formsection.h"

#include "formlayout.h"

#include <QFrame>
#include <QLabel>

FormSection::FormSection(int section, const QString &heading, QWidget *content)
    : QWidget(content)
{
    const formlayout::SectionPlace where = formlayout::sectionPlace(section);
    setObjectName(QStringLiteral("Section%1").arg(section));
    setGeometry(where.rect);
    // Announced by its heading; the container itself draws nothing.
    setAccessibleName(heading);

    if (where.separatorY) {
        // A sunken line along the top edge of a strip 6 pixels high.
        m_separator = new QFrame(this);
        m_separator->setObjectName(QStringLiteral("Bevel%1").arg(section - 1));
        m_separator->setFrameShape(QFrame::HLine);
        m_separator->setFrameShadow(QFrame::Sunken);
        place(m_separator, QRect(0, *where.separatorY, formlayout::ContentSize.width(), 6));
        m_separator->setFrameRect(QRect(0, 0, formlayout::ContentSize.width(), 2));
    }

    m_heading = new QLabel(heading, this);
    m_heading->setObjectName(QStringLiteral("Label%1").arg(section));
    m_heading->setAccessibleName(heading);
    m_heading->move(where.heading - pos());
    m_heading->adjustSize();
}

void FormSection::place(QWidget *control, const QRect &contentRect)
{
    Q_ASSERT(control->parentWidget() == this);
    control->setGeometry(contentRect.translated(-pos()));
}
