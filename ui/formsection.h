// SPDX-License-Identifier: MIT
// One section of the letter form: its separator line, its heading and its items held in one
// container, which screen readers announce by the heading as the focus moves into it.
#pragma once

#include <QWidget>

class QFrame;
class QLabel;

class FormSection : public QWidget
{
    Q_OBJECT

public:
    // Section n (1..4) of the form's content, with its separator (none above the first) and its
    // heading; the form's layout places it and them.
    FormSection(int section, const QString &heading, QWidget *content);

    // Height of a separator's strip; its line runs along the top edge.
    static constexpr int SeparatorHeight = 6;

    QLabel *heading() const { return m_heading; }
    QFrame *separator() const { return m_separator; }

private:
    QFrame *m_separator = nullptr;
    QLabel *m_heading = nullptr;
};
