#!/usr/bin/python3
# A window of another program that lets a file be dragged out of it, as a file
# manager does: the whole window is the file's icon, and a drag started on it
# carries the file as a text/uri-list (XDND). Started with the file's path; it
# reports on standard output
#   ready <window id> <pid>
# and quits when its standard input closes.
import os
import sys

import gi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
gi.require_version("GdkX11", "3.0")
from gi.repository import Gdk, GdkX11, GLib, Gio, Gtk  # noqa: E402,F401  (GdkX11 gives the window its X id)
from gtk_test_window import say, show_until_input_closes  # noqa: E402


def main():
    uri = Gio.File.new_for_path(sys.argv[1]).get_uri()
    window = Gtk.Window(title="File drag source")
    window.set_default_size(160, 120)
    source = Gtk.EventBox()
    source.add(Gtk.Label(label=os.path.basename(sys.argv[1])))
    window.add(source)
    source.drag_source_set(
        Gdk.ModifierType.BUTTON1_MASK, [Gtk.TargetEntry.new("text/uri-list", 0, 0)], Gdk.DragAction.COPY
    )
    source.connect("drag-data-get", lambda _widget, _context, data, _info, _time: data.set_uris([uri]))

    show_until_input_closes(window)
    say("ready %d %d" % (window.get_window().get_xid(), os.getpid()))
    Gtk.main()


if __name__ == "__main__":
    main()
