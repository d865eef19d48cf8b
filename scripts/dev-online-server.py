#!/usr/bin/env python3
"""A stand-in for the online services, for trying the program's update and news checks, the
support center with its uploads and the install report on this machine.

    python3 scripts/dev-online-server.py [--port 8765] [--build N] [--unread 42,43]

It listens on 127.0.0.1 only, answers with sample replies, keeps uploaded files in a folder of
its own and logs every request on standard error. Point the program at it in Config.ini's
[Online] section (see the README). Python's standard library only.
"""

import argparse
import datetime
import email.parser
import email.policy
import html
import json
import os
import sys
import tempfile
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

SUPPORT_PATH = "/pellworks_feedback/index.php"
# Uploads larger than this are refused, as the program refuses them before sending.
UPLOAD_LIMIT = 5 * 1024 * 1024
# Room for the multipart wrapping around the largest upload.
BODY_LIMIT = UPLOAD_LIMIT + 64 * 1024


def page(title, body):
    return f"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{html.escape(title)}</title>
<style>
body {{ font-family: sans-serif; margin: 1.2em; color: #222; }}
nav a {{ margin-right: 1em; }}
code {{ background: #eee; padding: 0 .3em; }}
#uploads li {{ margin: .2em 0; }}
</style></head>
<body>{body}</body></html>
"""


class Handler(BaseHTTPRequestHandler):
    server_version = "twinscout-dev-online/1"

    # ---- helpers -------------------------------------------------------------------------
    def base(self):
        return f"http://127.0.0.1:{self.server.server_address[1]}"

    def send(self, status, content_type, text):
        data = text.encode("utf-8") if isinstance(text, str) else text
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    def send_json(self, value):
        self.send(200, "application/json; charset=utf-8", json.dumps(value, ensure_ascii=False))

    def send_html(self, title, body, status=200):
        self.send(status, "text/html; charset=utf-8", page(title, body))

    def log_message(self, fmt, *args):
        sys.stderr.write(f"[{self.log_date_time_string()}] {fmt % args}\n")

    # ---- GET -----------------------------------------------------------------------------
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        routes = {
            "/software_update/getinfo.php": self.update_info,
            "/messages/index.php": self.news,
            SUPPORT_PATH: self.support_page,
            "/download": self.download_page,
        }
        if url.path.startswith("/news/"):
            return self.news_page(url.path[len("/news/"):])
        handler = routes.get(url.path)
        if handler is None:
            return self.send_html("Not found", "<h1>Not found</h1>", 404)
        return handler(query)

    do_HEAD = do_GET

    def update_info(self, query):
        # "p_id=2" normally, "upro_id=2" with the regional flag; both get the same reply.
        self.send_json({
            "stopped": 0,
            "build": self.server.options.build,
            "forceupdate": 0,
            "blog_url": f"{self.base()}/download#notes",
            "url": f"{self.base()}/download",
            "update_info": "A sample update.\nNothing to install: this is a test server.",
        })

    def news(self, query):
        if query.get("to") != ["checknews"]:
            return self.send_json({})
        today = datetime.date.today()
        expired = today + datetime.timedelta(days=30)
        items = [
            {"id": 1, "type": 1, "title": "Twinscout news", "url": f"{self.base()}/news/1",
             "FormWidth": 0, "FormHeight": 0, "expired": expired.isoformat(),
             "lang": self.server.options.news_lang, "color": 0},
            # Never shown: type 0, and an item that has expired.
            {"id": 2, "type": 0, "title": "hidden", "url": f"{self.base()}/news/2",
             "FormWidth": 0, "FormHeight": 0, "expired": expired.isoformat(), "lang": "",
             "color": 0},
            {"id": 3, "type": 1, "title": "old", "url": f"{self.base()}/news/3",
             "FormWidth": 0, "FormHeight": 0,
             "expired": (today - datetime.timedelta(days=1)).isoformat(), "lang": "",
             "color": 0},
        ]
        self.send_json({"servertime": today.isoformat(), "news": items})

    def news_page(self, item):
        body = f"""<h1>News item {html.escape(item)}</h1>
<p>This page stands for a newsletter. The link below asks for a new window, which the program
hands to your browser:</p>
<p><a href="https://www.debian.org/" target="_blank">debian.org in a new window</a></p>"""
        self.send_html("News", body)

    def download_page(self, query):
        self.send_html("Download", "<h1>Download</h1><p>A test server offers no download.</p>")

    def support_page(self, query):
        to = query.get("to", ["home"])[0]
        if to == "fetch-unread-message":
            ids = [int(i) for i in self.server.options.unread.split(",") if i.strip()]
            return self.send_json([{"id": i} for i in ids])
        if to == "upload-file":
            return self.send_html("Upload", "<p>Uploads are POSTed here.</p>", 405)
        link = lambda target: f"{SUPPORT_PATH}?to={target}"
        ident = {k: v[0] for k, v in query.items()
                 if k in ("guid", "product_id", "version", "system_info", "vip")}
        rows = "".join(f"<li><code>{html.escape(k)}</code> = {html.escape(v)}</li>"
                       for k, v in ident.items()) or "<li>none (the program adds them on the"\
            " question and feedback pages)</li>"
        body = f"""<h1>Support center: {html.escape(to)}</h1>
<nav><a href="{link('home')}">Home</a><a href="{link('write-question')}">Ask a question</a>
<a href="{link('my-feedback')}">My feedback</a><a href="{link('question')}&amp;id=42">Answer 42</a></nav>
<h2>Identification the program sent</h2><ul>{rows}</ul>
<h2>Attachments</h2>
<p><a href="javascript:screenshot;">Screen picture</a> ·
<a href="javascript:add-image;">Image file</a> ·
<a href="javascript:add-file;">Archive file</a></p>
<ul id="uploads"></ul>
<script>
function item(name) {{
  var id = "up-" + name;
  var li = document.getElementById(id);
  if (!li) {{ li = document.createElement("li"); li.id = id;
             document.getElementById("uploads").appendChild(li); }}
  return li;
}}
function uploadBegain(name, ext) {{ item(name).textContent = name + " (" + ext + "): sending"; }}
function uploadCallback(name, answer) {{
  item(name).textContent = name + ": " + decodeURIComponent(answer);
}}
</script>"""
        self.send_html("Support Center", body)

    # ---- POST ----------------------------------------------------------------------------
    def do_POST(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        length = int(self.headers.get("Content-Length") or 0)
        if length < 0 or length > BODY_LIMIT:
            self.close_connection = True
            return self.send_json({"err": "too large"})
        body = self.rfile.read(length)
        if url.path == SUPPORT_PATH and query.get("to") == ["upload-file"]:
            return self.upload(body)
        if url.path == "/index.php" and query.get("r") == ["install-record/add-record"]:
            fields = urllib.parse.parse_qs(body.decode("utf-8", "replace"))
            self.log_message("install report: %s",
                             {k: v[0] for k, v in fields.items()})
            return self.send(200, "text/plain; charset=utf-8", "ok")
        return self.send_html("Not found", "<h1>Not found</h1>", 404)

    def upload(self, body):
        content_type = self.headers.get("Content-Type", "")
        message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
            b"Content-Type: " + content_type.encode("latin-1") + b"\r\n\r\n" + body)
        for part in message.iter_parts() if message.is_multipart() else []:
            if part.get_param("name", header="content-disposition") != "file":
                continue
            data = part.get_payload(decode=True) or b""
            if len(data) > UPLOAD_LIMIT:
                return self.send_json({"err": "file too large"})
            # Only the last part of the name, so that no upload lands outside the folder.
            name = os.path.basename(part.get_filename() or "upload").lstrip(".") or "upload"
            target = os.path.join(self.server.upload_dir, name)
            with open(target, "wb") as out:
                out.write(data)
            self.log_message("upload: %s, %d bytes, kept as %s", name, len(data), target)
            return self.send_json({"ok": 1, "name": name, "size": len(data)})
        return self.send_json({"err": "no part named file"})


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--port", type=int, default=8765)
    parser.add_argument("--build", type=int, default=999999,
                        help="build number the update check offers (default: newer than any)")
    parser.add_argument("--unread", default="42",
                        help="ids of unread support answers, comma-separated (default 42)")
    parser.add_argument("--news-lang", default="",
                        help="language code of the news item (default: every language)")
    parser.add_argument("--upload-dir", help="where uploads are kept (default: a new temporary folder)")
    options = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", options.port), Handler)
    server.options = options
    server.upload_dir = options.upload_dir or tempfile.mkdtemp(prefix="twinscout-uploads-")
    os.makedirs(server.upload_dir, exist_ok=True)
    print(f"serving on http://127.0.0.1:{server.server_address[1]}, uploads go to "
          f"{server.upload_dir}; Ctrl-C ends", file=sys.stderr)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
