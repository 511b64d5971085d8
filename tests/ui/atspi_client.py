#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a screen reader finds of a running Frimp, or of a dialog another program shows for it,
read over AT-SPI with pyatspi.

Usage: atspi_client.py PID COMMAND [ARGUMENT]...
  form EXPECTED    checks the application's name, the main window, and the form's objects
                   against EXPECTED (one "role<TAB>name" a line, in reading order, indented two
                   spaces for each level below the form); reads and edits the "Other:" field and
                   checks its name
  open-about       presses "About..." and checks the about box and its picture
  close-about      presses the about box's OK and waits until it is gone
  reply TEXT BUTTON
                   waits for a showing alert of the program whose first label begins with TEXT,
                   and presses its button BUTTON
Exits 1 with one line per failed check.
"""
import sys
import time

import pyatspi

TIMEOUT = 30
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def wait_for(what, find, timeout=TIMEOUT):
    """Calls find until it returns something, for at most timeout seconds."""
    end = time.monotonic() + timeout
    while True:
        try:
            found = find()
        except Exception:  # the tree changes under us while the program starts or closes a window
            found = None
        if found is not None or time.monotonic() > end:
            break
        time.sleep(0.2)
    if found is None:
        sys.exit(f"atspi_client: {what} did not appear within {timeout} s")
    return found


def application(pid):
    def find():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid:
                return app
        return None

    return wait_for(f"the application of process {pid}", find)


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def window(app, role, name):
    def find():
        for child in app:
            if child.getRole() == role and child.name == name and showing(child):
                return child
        return None

    return wait_for(f'a showing window "{name}"', find)


def first(root, predicate):
    """The first object under root, breadth first, that satisfies the predicate."""
    queue = [root]
    while queue:
        current = queue.pop(0)
        if predicate(current):
            return current
        queue.extend(child for child in current if child is not None)
    return None


def press(button):
    """Presses a button by its action: "press" in Qt, "click" in GTK."""
    action = button.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    pressing = [name for name in ("press", "click") if name in names]
    if check(pressing, f'"{button.name}" offers no press action, only {names}'):
        action.doAction(names.index(pressing[0]))


def described(accessible):
    return f"{accessible.getRoleName()}\t{accessible.name}"


def read_tree(root, depth=0):
    """Every object under root, depth first, as "role<TAB>name" indented by two spaces a level."""
    lines = []
    for child in root:
        if child is None:
            continue
        lines.append("  " * depth + described(child))
        lines.extend(read_tree(child, depth + 1))
    return lines


def check_form(pid, expected_path):
    app = application(pid)
    check(app.name == "Frimp", f'the application is named "{app.name}", not "Frimp"')
    main = window(app, pyatspi.ROLE_FRAME, "Frimp v1.0")

    # The form is what holds the sections, which hold the check boxes; read in this order.
    box = first(main, lambda accessible: accessible.getRole() == pyatspi.ROLE_CHECK_BOX)
    if not check(box is not None and box.parent is not None, "no check box in a section of the main window"):
        return
    form = box.parent.parent
    seen = read_tree(form)
    with open(expected_path, encoding="utf-8") as expected_file:
        expected = expected_file.read().splitlines()
    if seen != expected:
        for index in range(max(len(seen), len(expected))):
            want = expected[index] if index < len(expected) else "(nothing)"
            got = seen[index] if index < len(seen) else "(nothing)"
            if want != got:
                failures.append(f"form line {index + 1}: expected {want!r}, found {got!r}")
        return

    # The field is named as the "Other:" box in front of it.
    edit = first(form, lambda accessible: accessible.getRole() in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT))
    check(edit.name == "Other:", f'the field is named "{edit.name}", not "Other:"')
    check(edit.getState().contains(pyatspi.STATE_EDITABLE), "the field is not editable")

    # Its text can be read and edited as a screen reader user would.
    text = edit.queryText()
    check(text.getText(0, -1) == "Total fuckup", f"the field reads {text.getText(0, -1)!r}")
    editable = edit.queryEditableText()
    editable.insertText(text.characterCount, ", twice", len(", twice"))
    editable.deleteText(0, len("Total "))
    check(text.getText(0, -1) == "fuckup, twice", f"after editing, the field reads {text.getText(0, -1)!r}")
    editable.setTextContents("Total fuckup")
    check(text.getText(0, -1) == "Total fuckup", f"after resetting, the field reads {text.getText(0, -1)!r}")


def about_box(app):
    return window(app, pyatspi.ROLE_DIALOG, "About Frimp v1.0")


def open_about(pid):
    app = application(pid)
    main = window(app, pyatspi.ROLE_FRAME, "Frimp v1.0")
    about_button = first(main, lambda accessible: described(accessible) == "push button\tAbout...")
    if not check(about_button is not None, 'no "About..." button'):
        return
    press(about_button)

    about = about_box(app)
    picture = first(about, lambda accessible: accessible.getRole() == pyatspi.ROLE_IMAGE)
    if check(picture is not None, "the about box shows no image"):
        check(picture.name == "Frimp picture", f'the picture is named "{picture.name}"')
        check(picture.description != "", "the picture has no description")
    texts = [child.name for child in about if child.getRole() == pyatspi.ROLE_LABEL]
    check(len(texts) == 4 and texts[0] == "Frimp v1.0 - " and all(texts),
          f"the about box's labels read {texts}")


def close_about(pid):
    app = application(pid)
    about = about_box(app)
    ok = first(about, lambda accessible: described(accessible) == "push button\tOK")
    if not check(ok is not None, "the about box has no OK button"):
        return
    press(ok)

    def gone():
        for child in app:
            if child.getRole() == pyatspi.ROLE_DIALOG and showing(child):
                return None
        return True

    wait_for("the about box's closing", gone)


def reply(pid, text, button_name):
    app = application(pid)

    def find():
        for child in app:
            if child is not None and child.getRole() == pyatspi.ROLE_ALERT and showing(child):
                return child
        return None

    alert = wait_for("an alert", find)
    label = first(alert, lambda accessible: accessible.getRole() == pyatspi.ROLE_LABEL)
    if not check(label is not None and label.name.startswith(text),
                 f"the alert reads {label.name if label else None!r}, not {text!r}..."):
        return
    button = first(alert, lambda accessible: described(accessible) == f"push button\t{button_name}")
    if check(button is not None, f'the alert has no button "{button_name}"'):
        press(button)


def main(arguments):
    if len(arguments) < 2:
        sys.exit(__doc__)
    pid, command = int(arguments[0]), arguments[1]
    if command == "form" and len(arguments) == 3:
        check_form(pid, arguments[2])
    elif command == "open-about":
        open_about(pid)
    elif command == "close-about":
        close_about(pid)
    elif command == "reply" and len(arguments) == 4:
        reply(pid, arguments[2], arguments[3])
    else:
        sys.exit(__doc__)
    for failure in failures:
        print(f"atspi_client {command}: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
