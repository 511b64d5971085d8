// SPDX-License-Identifier: MIT
// Text that the user puts into a line edit, by paste, drop or input method, mended by the edit's
// validator before it reaches the edit, so that it stays a step to undo.
//
// Qt's line edit forgets its whole undo history whenever its validator changes the text:
// QWidgetLineControl::finishChange() (qwidgetlinecontrol.cpp) puts the validated text in place
// through internalSetText(), which clears the history. Text that arrives already mended passes
// the validator unchanged. Where the text cannot be mended first (set by the program, pasted with
// the middle button, inserted by an assistive tool), the validator still mends it.
#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

class QLineEdit;
class QString;

// Has field's validator mend what is pasted into it, dropped on it or committed to it by an input
// method before the field takes it in: mendPastes(), mendDrops() and mendInputMethodCommits().
void mendInput(QLineEdit *field);

// What field's validator leaves of inserted, put in at position at of text, the field's text
// less what the insertion replaces: the insertion as the field takes it in (no more than its
// length limit), validated with the text around it. Nothing where the validator refuses the
// result or changes the text around the insertion; that is left to the field. Signals the
// validator sends while validating are sent now.
std::optional<QString> validatedInsertion(const QLineEdit *field, const QString &text, qsizetype at,
                                          const QString &inserted);

// Runs a mender's work on an event through the application's guard: an error in it (out of
// memory, with a long text) is shown in the error box, and the event is then taken as handled,
// so that the field does not try the same. Returns whether the event was handled.
bool guardedMending(const std::function<bool()> &mend);

// Puts text in at field's cursor, in place of its selection, as a step of its own to undo, as
// Qt's own paste does.
void insertAsOneUndoStep(QLineEdit *field, const QString &text);
