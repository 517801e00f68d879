#!/usr/bin/python3
"""Reads the editor through AT-SPI, as a screen reader does, and drives it
through the actions it publishes. Usage: access_probe.py DOCUMENT WINDOW_ID

Checks, in order: the application "tintaleaf" and its frame; the editor's
text equal to DOCUMENT; the caret after typing (typed by xdotool); the
preview's headings (with their level) and link; the "Novo" button's "click"
action, which opens the unsaved-changes dialog, whose buttons are found and
"Descartar" pressed. Prints each step; exits 1 at the first that fails."""
import subprocess
import sys
import time

import pyatspi


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, find, seconds=10.0):
    end = time.time() + seconds
    while time.time() < end:
        found = find()
        if found:
            return found
        time.sleep(0.1)
    fail("no " + what)


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def find_node(root, role, name=None):
    for node in walk(root):
        if node.getRole() == role and (name is None or node.name == name):
            return node
    return None


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "tintaleaf":
            return app
    return None


def text_of(node):
    text = node.queryText()
    return text.getText(0, -1)


document_path, window = sys.argv[1], sys.argv[2]
with open(document_path, encoding="utf-8") as f:
    document = f.read()

app = wait_for('application "tintaleaf"', application)
frame = wait_for("frame", lambda: find_node(app, pyatspi.ROLE_FRAME))
print("application:", app.name, "/", frame.name)

editor = wait_for("editor text", lambda: find_node(frame, pyatspi.ROLE_TEXT, "Texto Markdown"))
if not editor.getState().contains(pyatspi.STATE_EDITABLE) or not editor.getState().contains(pyatspi.STATE_MULTI_LINE):
    fail("the editor is not an editable multi-line text")
if text_of(editor) != document:
    fail("editor text is %r, expected %r" % (text_of(editor), document))
print("editor text: %d characters, as the document" % editor.queryText().characterCount)

# The preview's headings and link.
preview = wait_for("preview document", lambda: find_node(frame, pyatspi.ROLE_DOCUMENT_FRAME, "Prévia"))
headings = [(h.name, h.getAttributes()) for h in walk(preview) if h.getRole() == pyatspi.ROLE_HEADING]
if [name for name, _ in headings] != ["Título", "Seção"]:
    fail("headings are %r" % headings)
if "level:1" not in headings[0][1] or "level:2" not in headings[1][1]:
    fail("heading levels are %r" % headings)
link = find_node(preview, pyatspi.ROLE_LINK, "um link")
if link is None:
    fail("no link in the preview")
paragraph = link.parent
hypertext = paragraph.queryHypertext()
if hypertext.getNLinks() != 1 or hypertext.getLink(0).getURI(0) != "https://exemplo.org":
    fail("the paragraph's hyperlink is not https://exemplo.org")
print("preview: headings", [name for name, _ in headings], "link", link.name, "->", hypertext.getLink(0).getURI(0))

# Typing moves the caret, in characters: "Olá " is four.
subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)
subprocess.run(["xdotool", "type", "--delay", "40", "Ola "], check=True)
wait_for("caret at 4 after typing", lambda: editor.queryText().caretOffset == 4 or None)
if not text_of(editor).startswith("Ola # Título"):
    fail("after typing the text is %r" % text_of(editor)[:30])
print("caret after typing:", editor.queryText().caretOffset)

# "Novo" with a click action: with the text changed it asks first.
novo = find_node(frame, pyatspi.ROLE_PUSH_BUTTON, "Novo")
if novo is None:
    fail('no "Novo" button')
action = novo.queryAction()
names = [action.getName(i) for i in range(action.nActions)]
if names != ["click"]:
    fail('"Novo" has actions %r' % names)
if novo.description != "Novo documento (Ctrl+N)":
    fail('"Novo" is described as %r' % novo.description)
action.doAction(0)
dialog = wait_for("unsaved-changes dialog", lambda: find_node(frame, pyatspi.ROLE_DIALOG, "Alterações não salvas"))
buttons = [b.name for b in walk(dialog) if b.getRole() == pyatspi.ROLE_PUSH_BUTTON]
if buttons != ["Salvar e continuar", "Descartar", "Cancelar"]:
    fail("the dialog's buttons are %r" % buttons)
print("dialog:", dialog.name, "-", dialog.description, buttons)
find_node(dialog, pyatspi.ROLE_PUSH_BUTTON, "Descartar").queryAction().doAction(0)
wait_for("an empty new document", lambda: text_of(editor) == "" or None)
wait_for("the dialog gone", lambda: find_node(frame, pyatspi.ROLE_DIALOG) is None or None)
print("Descartar: a new empty document")
print("access probe: ok")
