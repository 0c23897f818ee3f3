# What the GTK windows the tests start have in common: they report lines on
# standard output and quit when their standard input closes (the test ended).
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def show_until_input_closes(window):
    def input_ready(channel, _condition):
        if not os.read(channel.unix_get_fd(), 4096):
            Gtk.main_quit()
            return False
        return True

    channel = GLib.IOChannel.unix_new(sys.stdin.fileno())
    GLib.io_add_watch(channel, GLib.PRIORITY_DEFAULT, GLib.IOCondition.IN | GLib.IOCondition.HUP, input_ready)
    window.connect("destroy", lambda _window: Gtk.main_quit())
    window.show_all()
    window.present()
