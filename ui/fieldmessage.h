// SPDX-License-Identifier: MIT
// A message about a field, in the window's status bar and, for as long as it shows there, as the
// field's accessible description. Screen readers do not read out the status bar, which is not
// the control the user is in; they do speak a change to the focused control's description.
#pragma once

class QStatusBar;
class QString;
class QWidget;

// Shows message in bar for timeout milliseconds, or until another message takes its place, and
// gives it to field as its accessible description meanwhile; the field's own description comes
// back after. Shown again while it shows, the message is given again.
void showFieldMessage(QStatusBar *bar, QWidget *field, const QString &message, int timeout);
