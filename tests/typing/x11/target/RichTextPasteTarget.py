#!/usr/bin/python3
# A browser's rich-text field for the end-to-end insertion tests: a WebKit
# view whose page is one contenteditable paragraph, as web editors have. It
# takes pasted HTML as browsers do. It reports on standard output, one line each:
#   ready <window id> <pid>
#   text 0 <base64 text> 0      the field's text, a line break for each <br> or paragraph
#   text 1 <base64 html> 0      the field's HTML
# and quits when its standard input closes.
import base64
import json
import os
import sys

import gi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../..", "support"))

# Drawn without GL: a virtual display has none.
os.environ.setdefault("WEBKIT_DISABLE_COMPOSITING_MODE", "1")

gi.require_version("Gtk", "3.0")
gi.require_version("GdkX11", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import GdkX11, GLib, Gtk, WebKit2  # noqa: E402,F401  (GdkX11 gives the window its X id)
from gtk_test_window import say, show_until_input_closes  # noqa: E402

PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><style>
  body { margin: 8px; font: 16px sans-serif; color: #333366; }
  #field { min-height: 80px; border: 1px solid #888; padding: 4px; }
</style></head>
<body><div id="field" contenteditable="true"><p><br></p></div>
<script>
  const field = document.getElementById("field");
  function report() {
    window.webkit.messageHandlers.field.postMessage(
      JSON.stringify({text: field.innerText.replace(/\\n$/, "").replace(/\\u00a0/g, " "), html: field.innerHTML}));
  }
  new MutationObserver(report).observe(field, {childList: true, subtree: true, characterData: true});
  field.focus();
  report();
</script></body></html>
"""


def encoded(text):
    return base64.b64encode(text.encode()).decode()


def main():
    window = Gtk.Window(title="Rich text paste target")
    window.set_default_size(500, 200)
    manager = WebKit2.UserContentManager()
    view = WebKit2.WebView.new_with_user_content_manager(manager)
    settings = view.get_settings()
    settings.set_enable_javascript(True)
    settings.set_javascript_can_access_clipboard(True)
    window.add(view)
    last = [None, None]

    def received(_manager, message):
        value = message.get_js_value() if hasattr(message, "get_js_value") else message.get_value()
        report = json.loads(value.to_string())
        for index, key in enumerate(("text", "html")):
            if report[key] != last[index]:
                last[index] = report[key]
                say("text %d %s 0" % (index, encoded(report[key])))

    manager.connect("script-message-received::field", received)
    manager.register_script_message_handler("field")

    def loaded(_view, event):
        if event == WebKit2.LoadEvent.FINISHED:
            view.grab_focus()
            say("ready %d %d" % (window.get_window().get_xid(), os.getpid()))

    view.connect("load-changed", loaded)

    show_until_input_closes(window)
    view.load_html(PAGE, "about:blank")
    Gtk.main()


if __name__ == "__main__":
    main()
