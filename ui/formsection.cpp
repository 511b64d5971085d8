// SPDX-License-Identifier: MIT
#include "formsection.h"

#include <QFrame>
#include <QLabel>

FormSection::FormSection(int section, const QString &heading, QWidget *content)
    : QWidget(content)
{
    setObjectName(QStringLiteral("Section%1").arg(section));
    // Announced by its heading; the container itself draws nothing.
    setAccessibleName(heading);

    if (section > 1) {
        // A sunken line along the top edge of its strip: the frame keeps the margins set here
        // however wide the form makes it.
        m_separator = new QFrame(this);
        m_separator->setObjectName(QStringLiteral("Bevel%1").arg(section - 1));
        m_separator->setFrameShape(QFrame::HLine);
        m_separator->setFrameShadow(QFrame::Sunken);
        m_separator->resize(m_separator->width(), SeparatorHeight);
        m_separator->setFrameRect(QRect(0, 0, m_separator->width(), 2));
    }

    m_heading = new QLabel(heading, this);
    m_heading->setObjectName(QStringLiteral("Label%1").arg(section));
    m_heading->setAccessibleName(heading);
    m_heading->adjustSize();
}
