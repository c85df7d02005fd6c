"""Headless Chromium driven through chromedriver's HTTP interface, and the
browser build served on 127.0.0.1: what the browser tests share.

Only the Python standard library: chromedriver speaks plain HTTP and JSON."""

import base64
import functools
import http.server
import json
import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.parse
import urllib.request

# WebGL2 without a GPU: SwiftShader through ANGLE.
CHROMIUM_FLAGS = [
    "--headless=new",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--no-sandbox",  # the tests may run as root
    "--disable-dev-shm-usage",
    "--no-first-run",
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
    "--hide-scrollbars",
]


class BrowserError(RuntimeError):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


class Server:
    """Serves a folder on 127.0.0.1 from a thread of this process."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=str(folder))
        self._httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.port = self._httpd.server_address[1]
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)
        self._thread.start()

    def url(self, path):
        return f"http://127.0.0.1:{self.port}/{path}"

    def close(self):
        self._httpd.shutdown()
        self._httpd.server_close()


class Browser:
    """One chromedriver and one Chromium session with a profile of its own, so
    the page's IndexedDB lives as long as the browser does."""

    def __init__(self, width=540, height=960):
        for tool in ("chromedriver", "chromium"):
            if not shutil.which(tool):
                raise BrowserError(f"{tool} is not installed (scripts/web-packages.txt lists it)")
        self._profile = tempfile.mkdtemp(prefix="trapdoor-chromium-")
        self._port = free_port()
        self._driver = subprocess.Popen(["chromedriver", f"--port={self._port}"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 20
        while True:
            try:
                self._call("GET", "/status")
                break
            except (urllib.error.URLError, ConnectionError):
                if time.monotonic() > deadline:
                    self.close()
                    raise BrowserError("chromedriver did not start within 20 s")
                time.sleep(0.1)
        flags = CHROMIUM_FLAGS + [f"--window-size={width},{height}", f"--user-data-dir={self._profile}"]
        answer = self._call("POST", "/session", {"capabilities": {"alwaysMatch": {
            "browserName": "chrome",
            "goog:chromeOptions": {"binary": shutil.which("chromium"), "args": flags},
            "goog:loggingPrefs": {"browser": "ALL"},
        }}})
        self._session = answer["sessionId"]
        self.resize(width, height)

    def resize(self, width, height):
        # The page's own size, whatever the headless window adds around it.
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})

    def _call(self, method, path, body=None, timeout=600):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(f"http://127.0.0.1:{self._port}{path}", data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as reply:
                return json.loads(reply.read() or b"{}").get("value")
        except urllib.error.HTTPError as error:
            detail = error.read().decode(errors="replace")
            raise BrowserError(f"chromedriver {method} {path}: {error.code} {detail[:2000]}") from None

    def _session_call(self, method, path, body=None, timeout=600):
        return self._call(method, f"/session/{self._session}{path}", body, timeout)

    def get(self, url):
        self._session_call("POST", "/url", {"url": url})

    def refresh(self):
        self._session_call("POST", "/refresh", {})

    def execute(self, script, *args):
        return self._session_call("POST", "/execute/sync", {"script": script, "args": list(args)})

    def execute_async(self, script, *args, timeout=600):
        self._session_call("POST", "/timeouts", {"script": int(timeout * 1000)})
        return self._session_call("POST", "/execute/async", {"script": script, "args": list(args)},
                                  timeout=timeout + 30)

    def screenshot(self):
        return base64.b64decode(self._session_call("GET", "/screenshot"))

    def console(self):
        try:
            return self._session_call("POST", "/se/log", {"type": "browser"}) or []
        except BrowserError:
            return []

    def cdp(self, command, params):
        """A DevTools command through chromedriver (e.g. a script for every new document)."""
        return self._session_call("POST", "/goog/cdp/execute", {"cmd": command, "params": params})

    def handles(self):
        return self._session_call("GET", "/window/handles")

    def switch(self, handle):
        self._session_call("POST", "/window", {"handle": handle})

    def tap(self, x, y):
        """A finger's press and release at page point (x, y)."""
        self._session_call("POST", "/actions", {"actions": [{
            "type": "pointer", "id": "finger", "parameters": {"pointerType": "mouse"},
            "actions": [
                {"type": "pointerMove", "x": int(x), "y": int(y), "origin": "viewport", "duration": 0},
                {"type": "pointerDown", "button": 0},
                {"type": "pause", "duration": 120},
                {"type": "pointerUp", "button": 0},
            ]}]})
        self._session_call("DELETE", "/actions")

    def wait_for(self, expression, timeout, what):
        """Polls a JavaScript expression until it is truthy; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.execute(f"return ({expression});")
            if value:
                return value
            if time.monotonic() > deadline:
                output = self.execute("return (window.Module && Module.output || []).slice(-20);")
                raise BrowserError(f"{what} did not happen within {timeout} s; the game's last lines: {output}")
            time.sleep(0.25)

    def close(self):
        try:
            if getattr(self, "_session", None):
                self._call("DELETE", f"/session/{self._session}", timeout=30)
        except Exception:
            pass
        self._driver.terminate()
        try:
            self._driver.wait(10)
        except subprocess.TimeoutExpired:
            self._driver.kill()
        shutil.rmtree(self._profile, ignore_errors=True)


class Game:
    """The game's page in a browser: loads it with arguments and reads back
    what it wrote into its in-memory file system."""

    def __init__(self, browser, server):
        self.browser = browser
        self.server = server

    def open(self, args):
        query = urllib.parse.quote(" ".join(args))
        self.browser.get(self.server.url(f"trapdoor.html?args={query}"))

    def wait_exit(self, timeout):
        code = self.browser.wait_for("window.Module && Module.exitCode !== undefined && {code: Module.exitCode}",
                                     timeout, "the game's end")
        return code["code"]

    def wait_running(self, timeout=120):
        self.browser.wait_for("window.Module && Module.calledRun === true", timeout, "the game's start")

    def read_file(self, path, binary=False):
        if binary:
            text = self.browser.execute(
                "const b = FS.readFile(arguments[0]); let s = ''; "
                "for (let i = 0; i < b.length; i += 8192) s += String.fromCharCode.apply(null, b.subarray(i, i + 8192)); "
                "return btoa(s);", path)
            return base64.b64decode(text)
        return self.browser.execute("return FS.readFile(arguments[0], {encoding: 'utf8'});", path)

    def output(self):
        return self.browser.execute("return Module.output;")


def page_folder(build):
    folder = os.path.join(build, "app")
    for name in ("trapdoor.html", "trapdoor.js", "trapdoor.wasm", "trapdoor.data"):
        if not os.path.isfile(os.path.join(folder, name)):
            raise BrowserError(f"{os.path.join(folder, name)} is missing: build the page with scripts/web_build.sh")
    return folder
