#!/usr/bin/python3
# A GTK window with two text fields for the end-to-end insertion tests: GTK
# reads a paste while it goes on handling the keys typed after it, where Qt
# waits for the pasted text first. It reports on standard output, one line each:
#   ready <window id> <pid>
#   text <field 0|1> <base64 text> <cursor position>
# and quits when its standard input closes. With --slow-dead-keys it takes
# 60 ms over each dead key, as a browser does that starts a composition in
# its page: the keys after it wait in the queue meanwhile.
import base64
import os
import sys
import time

import gi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../..", "support"))

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
gi.require_version("GdkX11", "3.0")
from gi.repository import Gdk, GdkX11, GLib, Gtk  # noqa: E402,F401  (GdkX11 gives the window its X id)
from gtk_test_window import say, show_until_input_closes  # noqa: E402


def main():
    window = Gtk.Window(title="GTK paste target")
    window.set_default_size(400, 120)
    box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
    window.add(box)
    fields = [Gtk.Entry(), Gtk.Entry()]
    pending = [False, False]

    def report(index):
        pending[index] = False
        field = fields[index]
        text = base64.b64encode(field.get_text().encode()).decode()
        say("text %d %s %d" % (index, text, field.get_position()))
        return False

    # One report for all the changes of one pass of the main loop.
    def changed(index):
        if not pending[index]:
            pending[index] = True
            GLib.idle_add(report, index)

    def slow_over_dead_keys(_window, event):
        if Gdk.KEY_dead_grave <= event.keyval <= Gdk.KEY_dead_greek:
            time.sleep(0.06)
        return False

    if "--slow-dead-keys" in sys.argv:
        window.connect("key-press-event", slow_over_dead_keys)

    for index, field in enumerate(fields):
        box.pack_start(field, False, False, 0)
        field.connect("changed", lambda _field, index=index: changed(index))
        field.connect("notify::cursor-position", lambda _field, _spec, index=index: changed(index))

    show_until_input_closes(window)
    fields[0].grab_focus()
    say("ready %d %d" % (window.get_window().get_xid(), os.getpid()))
    Gtk.main()


if __name__ == "__main__":
    main()
