#!/usr/bin/python3
"""Reads a Muxman project (.MXP) as the authoring program reads it, and finds what it would
refuse. The stand-in Muxman.exe refuses a project this finds fault with; the tests run it
on every project the program writes:

    muxman_project.py PROJECT [--whole | --per-vob]

prints one "line N: fault" line per fault (N 0 for the file as a whole) and exits 1 when
there is any, 0 otherwise. --whole asks for a destination folder in the settings (a
whole-disc project), --per-vob for none (the run names its output folder itself).

The form: Windows-1252 text without a byte-order mark, every line ended by CR LF; a line is
TAB characters for its depth and its text, no blank before the text. "Section=Settings",
"Section=Content" and "Section=Navigation" at depth 0, in that order, each followed by "{"
and closed by "}" at depth 0; a line followed by "{" at its own depth opens a block whose
lines stand one depth deeper and whose "}" stands at the head's depth. A leaf is a key, "="
and a value; in a command list a line is its label ("Pre3"), ": " and a command; in a menu
a line is a button's command.

The names: palettes, segments and scenes, and the navigation's chains, programs, cells,
titles and units each declared once ("Name="); every reference names one that is declared:
"Palette=", "Linked Scene=", "Next PGC=", "Prev PGC=", "GoUp PGC=" (or "resume"), the
part-of-title lists, a cell's "Command=CellN", a highlight's buttons and forced buttons, and
the targets of the commands (LinkPGCN, LinkPGN, LinkCN, JumpTT, JumpVTS_TT, JumpVTS_PTT,
JumpSS, CallSS, GoTo). Every "File=" names a file that exists (found whatever the case),
time codes are HH:MM:SS:FF with colons.
"""
import os
import re
import sys

SECTIONS = ["Settings", "Content", "Navigation"]
DISPLAY_MODES = {"P/S and LB", "Only Panscan", "Only Letterbox", "4:3"}
TIME = re.compile(r"^\d\d:\d\d:\d\d:\d\d$")
# Command targets that are keywords of the command language, not item names.
SYSTEM_TARGETS = {"FP_DOM", "TitleMenu", "RootMenu", "Sub-pictureMenu", "AudioMenu",
                  "AngleMenu", "PTT_Menu"}


def native(path):
    """A path as the Windows tool got it (Z:\\a\\b) as ours (/a/b)."""
    if re.match(r"^[Zz]:", path):
        path = path[2:]
    return path.replace("\\", "/")


def find_ignoring_case(path):
    """The existing file at path, each name on the way matched whatever its case; None."""
    if os.path.exists(path):
        return path
    parts = [p for p in path.split("/") if p]
    current = "/" if path.startswith("/") else "."
    for part in parts:
        try:
            names = os.listdir(current)
        except OSError:
            return None
        match = [n for n in names if n == part] or [n for n in names if n.lower() == part.lower()]
        if not match:
            return None
        current = os.path.join(current, match[0])
    return current


class Node:
    def __init__(self, text, depth, line, parent):
        self.text = text
        self.depth = depth
        self.line = line
        self.parent = parent
        self.children = []
        self.block = False
        key, sep, value = text.partition("=")
        self.key = key if sep else None
        self.value = value if sep else None

    def items(self, kind):
        return [c for c in self.children if c.block and c.text == "Item=" + kind]

    def get(self, key):
        for c in self.children:
            if c.key == key and not c.block:
                return c.value
        return None

    def leaves(self, key):
        return [c for c in self.children if c.key == key and not c.block]

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()


class Project:
    def __init__(self, path):
        self.path = path
        self.faults = []
        self.root = Node("", -1, 0, None)
        self.root.block = True
        self.sections = {}
        self._read()

    def fault(self, line, text):
        self.faults.append((line, text))

    # Form ------------------------------------------------------------------------------
    def _read(self):
        try:
            data = open(self.path, "rb").read()
        except OSError as error:
            self.fault(0, "cannot read the project: %s" % error)
            return
        if data.startswith(b"\xef\xbb\xbf"):
            self.fault(1, "the file begins with a byte-order mark")
        if not data.endswith(b"\r\n"):
            self.fault(0, "the last line is not ended by CR LF")
        text = data.decode("cp1252", errors="replace")
        lines = text.split("\r\n")
        if lines and lines[-1] == "":
            lines.pop()
        open_block = self.root
        last = None
        for number, raw in enumerate(lines, 1):
            if "\n" in raw or "\r" in raw:
                self.fault(number, "a line end other than CR LF")
                raw = raw.replace("\r", "").replace("\n", "")
            depth = len(raw) - len(raw.lstrip("\t"))
            body = raw[depth:]
            if body[:1] in (" ", "\t") or raw[:1] == " ":
                self.fault(number, "indented with blanks")
            if body == "":
                self.fault(number, "an empty line")
                continue
            if body == "{":
                if last is None or last.block or last.depth != depth or last.parent is not open_block:
                    self.fault(number, "\"{\" follows no head of its depth")
                    continue
                last.block = True
                open_block = last
                continue
            if body == "}":
                if open_block is self.root or open_block.depth != depth:
                    self.fault(number, "\"}\" closes no block of its depth")
                    continue
                open_block.close_line = number
                open_block = open_block.parent
                last = None
                continue
            if depth != open_block.depth + 1:
                self.fault(number, "depth %d where %d belongs" % (depth, open_block.depth + 1))
            node = Node(body, depth, number, open_block)
            open_block.children.append(node)
            last = node
        if open_block is not self.root:
            self.fault(open_block.line, "the block is never closed")
        names = []
        for node in self.root.children:
            if not node.block or not node.text.startswith("Section="):
                self.fault(node.line, "a line outside the sections")
                continue
            names.append(node.value)
            self.sections[node.value] = node
        if names != SECTIONS:
            self.fault(0, "sections %s where %s belong" % (names, SECTIONS))

    # Names -----------------------------------------------------------------------------
    def declared(self, node, kind, table):
        name = node.get("Name")
        if not name:
            self.fault(node.line, "%s without a name" % kind)
            return None
        if name in table:
            self.fault(node.line, "%s %s declared twice" % (kind, name))
        table.add(name)
        return name

    def check(self, whole):
        if self.faults or set(self.sections) != set(SECTIONS):
            return self.faults
        settings = self.sections["Settings"]
        content = self.sections["Content"]
        navigation = self.sections["Navigation"]

        destination = settings.get("Destination Folder")
        if whole and not destination:
            self.fault(settings.line, "no destination folder for a whole-disc run")
        if whole is False and destination is not None:
            self.fault(settings.line, "a destination folder where the run names its own")
        self.palettes = set()
        for palette in settings.items("Palette"):
            self.declared(palette, "palette", self.palettes)
            colours = [c for c in palette.children if c.key and c.key.startswith("Color ")]
            if len(colours) != 16:
                self.fault(palette.line, "%d colours in a palette" % len(colours))
            for colour in colours:
                if not re.match(r"^\d{1,3}, \d{1,3}, \d{1,3}$", colour.value) or \
                        any(int(x) > 255 for x in colour.value.split(", ")):
                    self.fault(colour.line, "not a colour: %s" % colour.value)

        self.segments = set()
        self.scenes = set()
        for segment in content.items("Segment"):
            self.check_segment(segment)

        self.chains = {"FP"}
        self.programs = set()
        self.cells = set()
        self.titles = set()
        self.units = set()
        first = navigation.children[0] if navigation.children else None
        if first is None or first.text != "Item=First PGC":
            self.fault(navigation.line, "the navigation does not begin with the first-play chain")
        for block in navigation.children:
            if not block.block:
                self.fault(block.line, "a line outside the navigation's items")
                continue
            for node in block.walk():
                if not node.block or node is block and block.text == "Item=First PGC":
                    continue
                if node.text == "Item=PGC":
                    self.declared(node, "chain", self.chains)
                elif node.text == "Item=Program":
                    self.declared(node, "program", self.programs)
                elif node.text == "Item=Cell":
                    self.declared(node, "cell", self.cells)
                elif node.text == "Item=Title":
                    self.declared(node, "title", self.titles)
                elif node.text == "Item=Language":
                    self.declared(node, "language unit", self.units)
        for block in navigation.children:
            for node in block.walk():
                if node.block and node.text in ("Item=PGC", "Item=First PGC"):
                    self.check_chain(node)
                elif node.block and node.text == "Item=Part Of Title List":
                    for entry in node.children:
                        target = entry.value if entry.key == "Item" else None
                        if target not in self.programs:
                            self.fault(entry.line, "part of title %s is no program" % target)
        return self.faults

    def check_time(self, node, key, extra=()):
        value = node.get(key)
        if value is None:
            self.fault(node.line, "no %s" % key)
        elif value not in extra and not TIME.match(value):
            self.fault(node.line, "%s=%s is no time code" % (key, value))

    def check_file(self, node):
        value = node.get("File")
        if not value:
            self.fault(node.line, "no file")
        elif find_ignoring_case(native(value)) is None:
            self.fault(node.line, "the file %s does not exist" % value)

    def check_segment(self, segment):
        self.declared(segment, "segment", self.segments)
        if segment.get("Display Mode") not in DISPLAY_MODES:
            self.fault(segment.line, "display mode %s" % segment.get("Display Mode"))
        video = segment.items("Video Stream")
        plays = video[0].items("Video Play") if video else []
        if not plays:
            self.fault(segment.line, "a segment without video")
        for play in plays:
            self.check_file(play)
            self.check_time(play, "Duration", ("Actual", "Default"))
        for audio in segment.items("Audio Stream"):
            for play in audio.items("Audio Play"):
                self.check_file(play)
        for stream in segment.items("Sub-Picture Stream"):
            for play in stream.items("Sub-Picture Play"):
                self.check_file(play)
                self.check_time(play, "Start")
                self.check_time(play, "Duration")
        for stream in segment.items("Highlight Stream"):
            for play in stream.items("Highlight Play"):
                self.check_highlight(play)
        scene_lists = segment.items("Scene List")
        scenes = scene_lists[0].items("Scene") if scene_lists else []
        if not scenes:
            self.fault(segment.line, "a segment without scenes")
        for scene in scenes:
            self.declared(scene, "scene", self.scenes)
            self.check_time(scene, "Scene Time")

    def check_highlight(self, play):
        for key in ("Start", "Duration", "Select End Time"):
            self.check_time(play, key)
        buttons = set()
        for button in play.items("Button"):
            self.declared(button, "button", buttons)
        for button in play.items("Button"):
            for key in ("Left Button", "Right Button", "Up Button", "Down Button"):
                if button.get(key) not in buttons:
                    self.fault(button.line, "%s=%s is no button here" % (key, button.get(key)))
        for key in ("Forced Selected Button", "Forced Activated Button"):
            value = play.get(key)
            if value != "Nonexistent" and value not in buttons:
                self.fault(play.line, "%s=%s is no button here" % (key, value))
        numeric = play.get("Numeric Selected Buttons")
        if numeric is None or not numeric.isdigit() or int(numeric) > len(buttons):
            self.fault(play.line, "Numeric Selected Buttons=%s with %d buttons"
                       % (numeric, len(buttons)))

    def check_chain(self, chain):
        palette = chain.get("Palette")
        if palette not in self.palettes:
            self.fault(chain.line, "palette %s is not declared" % palette)
        for key in ("Next PGC", "Prev PGC", "GoUp PGC"):
            value = chain.get(key)
            if value and not (key == "GoUp PGC" and value == "resume") and value not in self.chains:
                self.fault(chain.line, "%s=%s is no chain" % (key, value))
        labels = {}
        for kind, item in (("Pre", "Pre Commands"), ("Post", "Post Commands"),
                           ("Cell", "Cell Commands")):
            lists = chain.items(item)
            if len(lists) != 1:
                self.fault(chain.line, "%d items %s" % (len(lists), item))
                continue
            lines = lists[0].children
            labels[kind] = len(lines)
            for i, line in enumerate(lines, 1):
                match = re.match(r"^(Pre|Post|Cell)(\d+): (.*)$", line.text)
                if not match or match.group(1) != kind or int(match.group(2)) != i:
                    self.fault(line.line, "not command line %s%d: %s" % (kind, i, line.text))
                    continue
                self.check_command(line, match.group(3), kind, len(lines))
        for cell in (n for n in chain.walk() if n.block and n.text == "Item=Cell"):
            scene = cell.get("Linked Scene")
            if scene not in self.scenes:
                self.fault(cell.line, "Linked Scene=%s is no scene" % scene)
            command = cell.get("Command")
            if command is None:
                self.fault(cell.line, "no Command=")
            elif command:
                match = re.match(r"^Cell(\d+)$", command)
                if not match or not 1 <= int(match.group(1)) <= labels.get("Cell", 0):
                    self.fault(cell.line, "Command=%s is no cell command" % command)
            for menu in cell.items("Menu"):
                for button in menu.children:
                    self.check_command(button, button.text, None, 0)

    def check_command(self, node, command, kind, count):
        if not command.strip():
            self.fault(node.line, "an empty command")
            return
        targets = [
            (r"LinkPGCN (\S+)", self.chains, "chain"),
            (r"LinkPGN ([^\s,]+)", self.programs, "program"),
            (r"LinkCN ([^\s,]+)", self.cells, "cell"),
            (r"JumpVTS_TT (\S+)", self.titles, "title"),
            (r"JumpTT (\S+)", self.titles, "title"),
            (r"JumpVTS_PTT (\S+)", self.programs, "program"),
        ]
        for pattern, table, what in targets:
            for target in re.findall(pattern, command):
                if target not in table:
                    self.fault(node.line, "%s: %s is no %s" % (command, target, what))
        for target in re.findall(r"(?:JumpSS|CallSS RSM=\d+,) (\S+)", command):
            if target not in SYSTEM_TARGETS and not target.startswith("vts_") and \
                    target not in self.chains:
                self.fault(node.line, "%s: %s is no chain" % (command, target))
        for target in re.findall(r"GoTo (\S+)", command):
            match = re.match(r"^(Pre|Post|Cell)(\d+)$", target)
            if kind is None or not match or match.group(1) != kind or \
                    not 1 <= int(match.group(2)) <= count:
                self.fault(node.line, "%s: %s is no line of its list" % (command, target))


def main(argv):
    if len(argv) < 2:
        print("usage: muxman_project.py PROJECT [--whole | --per-vob]", file=sys.stderr)
        return 2
    whole = None
    if "--whole" in argv[2:]:
        whole = True
    elif "--per-vob" in argv[2:]:
        whole = False
    project = Project(argv[1])
    faults = project.check(whole)
    for line, text in faults:
        print("line %d: %s" % (line, text))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
