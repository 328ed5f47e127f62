#!/usr/bin/env python3
"""Runs the command blocks of markdown pages and checks what they show.

Every fenced block of a page is a promise to its reader:

* a block of `$ COMMAND` lines (a line ending in a backslash goes on in the
  next) runs each command and checks that it prints the lines shown below
  it (standard output and error together), line by line: `...` in a line
  stands for any text, a line of `...` alone for any lines; a command whose
  output is not shown must exit 0;
* a `sh` block runs as one script (`set -e`), which must exit 0; a plain
  block right after it (only blank lines between) is what it prints,
  checked the same way; a `sh` block whose first command is `geofind web`
  starts that server in the background for the rest of the page, on a free
  port that replaces 127.0.0.1:8080 throughout the page;
* a `python` block runs as a script under the interpreter given, with the
  built package on its path.

`json` blocks and plain blocks of neither kind are samples, not commands.
The blocks of a page run in order in one scratch folder that holds the
repository's top-level entries as links (the build folder as `build`), so
that the paths the page shows work and what the commands write stays out of
the sources; `geofind` is the built one. An HTML comment right before a
block changes how it runs:

    <!-- doc-test: skip REASON -->       not run (a synopsis, a whole build)
    <!-- doc-test: background -->        its first command is a server, run
                                         in the background as above

An indented block that holds commands is refused: it would escape the
runner. Ends with "N passed, N failed, N skipped".
"""

import argparse
import os
import re
import shlex
import socket
import subprocess
import sys
import tempfile
import time

ANNOTATION = re.compile(r"^<!--\s*doc-test:\s*(skip|background)\b(.*?)-->\s*$")
SCRIPT_LANGS = {"sh", "bash", "console", "shell"}
SERVER = re.compile(r"^\s*(build/bin/)?geofind web\b")
DEFAULT_ADDRESS = "127.0.0.1:8080"


def starts_server(block):
    """A block whose first command is a server, run in the background."""
    if block.annotation and block.annotation[0] == "background":
        return True
    commands = [line for line in logical_lines(block.body)
                if line.strip() and not line.lstrip().startswith("#")]
    return (block.lang in SCRIPT_LANGS and not block.session and bool(commands)
            and bool(SERVER.match(commands[0])))


class Block:
    def __init__(self, path, line, lang, body, annotation, directly_after):
        self.path, self.line, self.lang, self.body = path, line, lang, body
        self.annotation = annotation  # (kind, text) or None
        # Only blank lines stand between the block before and this one.
        self.directly_after = directly_after
        self.expected = None  # a sh block's output, shown in the block after it
        self.session = any(line.startswith("$ ") for line in body)

    def where(self):
        return "%s:%d" % (self.path, self.line)


def read_blocks(path):
    """The fenced blocks of `path`; raises ValueError for an indented one
    that holds commands."""
    lines = open(path, encoding="utf-8").read().split("\n")
    blocks, i, last_end = [], 0, -10
    while i < len(lines):
        line = lines[i]
        fence = re.match(r"^(```+)\s*([A-Za-z0-9_+-]*)\s*$", line)
        if fence:
            start, lang = i, fence.group(2).lower()
            i += 1
            body = []
            while i < len(lines) and not lines[i].startswith(fence.group(1)):
                body.append(lines[i])
                i += 1
            annotation = None
            j = start - 1
            while j >= 0 and not lines[j].strip():
                j -= 1
            if j >= 0:
                match = ANNOTATION.match(lines[j].strip())
                if match:
                    annotation = (match.group(1), match.group(2).strip())
            directly = all(not lines[k].strip() for k in range(last_end + 1, start))
            blocks.append(Block(path, start + 1, lang, body, annotation,
                                directly and last_end >= 0))
            last_end = i
        elif (line.startswith("    ") and (i == 0 or not lines[i - 1].strip())
              and re.match(r"^    (\$ |geofind |build/bin/|scripts/|python3? )", line)):
            raise ValueError("%s:%d: a command block indented, not fenced: the documentation "
                             "test cannot run it (fence it with ```sh)" % (path, i + 1))
        i += 1
    return blocks


def logical_lines(body):
    """Joins lines ending in a backslash with the next."""
    out, current = [], None
    for line in body:
        if current is not None:
            current += "\n" + line
        else:
            current = line
        if not line.endswith("\\"):
            out.append(current)
            current = None
    if current is not None:
        out.append(current)
    return out


def session(body):
    """[(command, shown lines)] of a `$ ` block."""
    steps = []
    for line in logical_lines(body):
        if line.startswith("$ "):
            steps.append((line[2:], []))
        elif steps:
            steps[-1][1].extend(line.split("\n"))
    return steps


def line_matches(shown, actual):
    """`actual` is `shown` where each `...` (and the blanks around it) stands
    for any text."""
    pieces = re.split(r"\s*\.\.\.\s*", shown.strip())
    actual = actual.strip()
    if len(pieces) == 1:
        return actual == pieces[0]
    if not actual.startswith(pieces[0]):
        return False
    at = len(pieces[0])
    for piece in pieces[1:-1]:
        found = actual.find(piece, at)
        if found < 0:
            return False
        at = found + len(piece)
    return actual.endswith(pieces[-1]) and len(actual) - len(pieces[-1]) >= at


def mismatch(shown_lines, output):
    """None when `output` is the shown lines, line by line, where `...` in a
    line stands for any text and a line of `...` alone for any lines (none
    included); else the first shown line that does not match."""
    shown = [line for line in shown_lines]
    while shown and not shown[-1].strip():
        shown.pop()
    actual = output.rstrip("\n").split("\n") if output.strip() else []
    # Positions in `actual` each prefix of `shown` can end at.
    reach = {0}
    for line in shown:
        if line.strip() == "...":
            reach = set(range(min(reach), len(actual) + 1)) if reach else set()
            continue
        reach = {at + 1 for at in reach if at < len(actual) and line_matches(line, actual[at])}
        if not reach:
            return line
    if len(actual) not in reach:
        return "(no more lines: it printed more)"
    return None


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Runner:
    def __init__(self, root, build, python, scratch):
        self.root, self.build, self.python, self.scratch = root, build, python, scratch
        self.address = "127.0.0.1:%d" % free_port()
        self.background = []
        self.env = dict(os.environ)
        self.env["PATH"] = os.path.join(build, "bin") + os.pathsep + self.env.get("PATH", "")
        # Python blocks import the package from the build (as the page says);
        # commands find what they install themselves.
        self.python_path = os.path.join(build, "python")
        self.env.pop("PYTHONPATH", None)
        self.env["PYTHONDONTWRITEBYTECODE"] = "1"
        # pip install . builds the extension in the configured build folder.
        self.env["GEOFIND_CMAKE_BUILD"] = build
        self.env.pop("GEOFIND_PYTHON_SITE_FOLDER", None)
        for name in os.listdir(root):
            if name.startswith("build") or name.startswith("."):
                continue
            os.symlink(os.path.join(root, name), os.path.join(scratch, name))
        os.symlink(build, os.path.join(scratch, "build"))
        # The pages write where scripts/demo.sh does (build/demo), which a
        # fresh build folder does not have yet.
        os.makedirs(os.path.join(build, "demo"), exist_ok=True)

    def command(self, text, uses_server):
        if uses_server:
            text = text.replace(DEFAULT_ADDRESS, self.address)
        return text

    def run(self, text, timeout=600, env=None):
        done = subprocess.run(["bash", "-o", "pipefail", "-c", text], cwd=self.scratch,
                              env=env or self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=timeout)
        return done.returncode, done.stdout.decode("utf-8", "replace")

    def start(self, text):
        if "geofind web" in text and "--listen" not in text:
            text = text.rstrip() + " --listen " + self.address
        log = open(os.path.join(self.scratch, "background-%d.log" % len(self.background)), "wb")
        process = subprocess.Popen(["bash", "-c", "exec " + text], cwd=self.scratch,
                                   env=self.env, stdout=log, stderr=subprocess.STDOUT)
        self.background.append(process)
        host, port = self.address.split(":")
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            if process.poll() is not None:
                return "the background command ended (exit %d)" % process.returncode
            with socket.socket() as s:
                if s.connect_ex((host, int(port))) == 0:
                    return None
            time.sleep(0.1)
        return "the background command did not listen on %s within 60 s" % self.address

    def stop(self):
        for process in self.background:
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.background = []

    def block(self, block, uses_server):
        """None when the block keeps its promise; else what went wrong."""
        if block.lang == "python":
            script = os.path.join(self.scratch, "block-%d.py" % block.line)
            with open(script, "w", encoding="utf-8") as out:
                out.write("\n".join(block.body) + "\n")
            env = dict(self.env, PYTHONPATH=self.python_path)
            status, output = self.run(shlex.quote(self.python) + " " + shlex.quote(script),
                                      env=env)
            return None if status == 0 else "python exited %d:\n%s" % (status, output[-3000:])
        if not block.session:
            commands = [line for line in logical_lines(block.body)
                        if line.strip() and not line.lstrip().startswith("#")]
            script = "\n".join(block.body)
            if starts_server(block):
                problem = self.start(self.command(commands[0], uses_server))
                if problem:
                    return problem
                script = "\n".join(commands[1:])
            if not script.strip():
                return None
            status, output = self.run("set -e\n" + self.command(script, uses_server))
            if status != 0:
                return "the block exited %d:\n%s" % (status, output[-3000:])
            if block.expected is not None:
                missing = mismatch([self.command(s, uses_server) for s in block.expected], output)
                if missing is not None:
                    return "its output does not show\n  %s\nit printed:\n%s" % (
                        missing, output[-3000:])
            return None
        for text, shown in session(block.body):
            text = self.command(text, uses_server)
            status, output = self.run(text)
            if shown:
                missing = mismatch([self.command(s, uses_server) for s in shown], output)
                if missing is not None:
                    return ("`%s` (exit %d) does not show\n  %s\nit printed:\n%s"
                            % (text, status, missing, output[-3000:]))
            elif status != 0:
                return "`%s` exited %d:\n%s" % (text, status, output[-3000:])
        return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the repository")
    parser.add_argument("--build", required=True, help="the build folder")
    parser.add_argument("--python", default="/usr/bin/python3")
    parser.add_argument("pages", nargs="+", help="markdown files, relative to the root")
    args = parser.parse_args()
    root, build = os.path.abspath(args.root), os.path.abspath(args.build)
    passed = failed = skipped = 0
    for page in args.pages:
        try:
            blocks = read_blocks(os.path.join(root, page))
        except ValueError as error:
            print("FAIL", error)
            failed += 1
            continue
        runnable = []
        for before, block in zip([None] + blocks[:-1], blocks):
            if block.lang in SCRIPT_LANGS or block.lang == "python" or block.session:
                runnable.append(block)
            elif (block.lang == "" and before is not None and block.directly_after
                  and before.lang in SCRIPT_LANGS and not before.session):
                before.expected = block.body
        blocks = runnable
        uses_server = any(starts_server(b) for b in blocks)
        with tempfile.TemporaryDirectory(prefix="doc-blocks-") as scratch:
            runner = Runner(root, build, args.python, scratch)
            try:
                for block in blocks:
                    where = "%s:%d" % (page, block.line)
                    if block.annotation and block.annotation[0] == "skip":
                        print("SKIP %s (%s)" % (where, block.annotation[1] or "not run"))
                        skipped += 1
                        continue
                    try:
                        problem = runner.block(block, uses_server)
                    except subprocess.TimeoutExpired as error:
                        problem = "timed out: %s" % error
                    if problem is None:
                        print("PASS", where)
                        passed += 1
                    else:
                        print("FAIL %s: %s" % (where, problem))
                        failed += 1
            finally:
                runner.stop()
    print("%d passed, %d failed, %d skipped" % (passed, failed, skipped))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
