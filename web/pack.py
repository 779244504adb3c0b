#!/usr/bin/env python3
"""Packs the page's asset folder in two packages:

  pack.py ASSETS LOG OUT FIRST_SCENES EXTRA...

the first holds what the first screens open (the files the game formed, in the asset log, while
one of FIRST_SCENES, comma-separated, was the scene: see CANDY_ASSET_LOG), the lines of the asset
list that name them, and the EXTRA files (SOURCE@DEST, such as the font), the second everything
else with the whole list, the heavy files among the first
ones too (the music): the page starts on the first and fetches the second while the child is
on the home screen. The first also holds FIRST_SCENES as a file. Writes OUT-first.data and OUT-rest.data, each one file: a 4-byte
little-endian length, that many bytes of JSON index ({"files": [[path, start, end], ...]}),
then the files' bytes one after the other.
"""
import json
import os
import stat
import sys

# A file past this would hold up the first frame for something a child can wait a moment for
# (the music starts once it is here); nothing the first screens draw comes near it.
HEAVY_BYTES = 64 * 1024
# The asset list: the first package holds the lines of its own files (what the launch checks),
# the second the whole list, which replaces it (what the page checks once the rest is here).
MANIFEST = "assets.manifest"
# The list of FIRST_SCENES in the first package (app/web_main.cpp reads it).
FIRST_SCENES_FILE = "/packages/first-scenes"


def fail(message):
    sys.exit("pack: " + message)


def asset_files(root):
    """Every plain file under root, relative, as the manifest lists them (hidden ones apart)."""
    out = []
    for folder, dirs, files in os.walk(root, followlinks=False):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(files):
            if name.startswith("."):
                continue
            full = os.path.join(folder, name)
            st = os.lstat(full)
            if not stat.S_ISREG(st.st_mode):
                fail(full + " is not a plain file; the asset folder holds only files")
            out.append(os.path.relpath(full, root))
    return out


def opened_in(log_path, scenes):
    """The asset paths the log shows formed while one of `scenes` was the scene."""
    scene, opened = "", set()
    with open(log_path, encoding="utf-8") as log:
        for line in log:
            kind, _, what = line.rstrip("\n").partition(" ")
            if kind == "scene":
                scene = what
            elif kind == "file" and scene in scenes:
                opened.add(what)
    return opened


def write_package(path, entries):
    """entries: (source file or its bytes, path in the page's file system)."""
    index, blobs, at = [], [], 0
    for source, dest in entries:
        if isinstance(source, bytes):
            data = source
        else:
            with open(source, "rb") as f:
                data = f.read()
        index.append([dest, at, at + len(data)])
        blobs.append(data)
        at += len(data)
    head = json.dumps({"files": index}, separators=(",", ":")).encode()
    with open(path + ".new", "wb") as out:
        out.write(len(head).to_bytes(4, "little"))
        out.write(head)
        for b in blobs:
            out.write(b)
    os.replace(path + ".new", path)
    return at


def main():
    if len(sys.argv) < 5:
        fail("usage: pack.py ASSETS LOG OUT FIRST_SCENES [SOURCE@DEST...]")
    root, log, out, scenes = sys.argv[1:5]
    scenes = set(s for s in scenes.split(",") if s)
    files = asset_files(root)
    opened = opened_in(log, scenes)
    if not opened:
        fail(log + " shows no file opened in " + ", ".join(sorted(scenes)))
    first, rest = [], []
    for rel in files:
        source = os.path.join(root, rel)
        light = os.path.getsize(source) <= HEAVY_BYTES
        (first if rel in opened and light else rest).append((source, "/assets/" + rel))
    if MANIFEST not in files:
        fail(os.path.join(root, MANIFEST) + " is missing (build the candy_assets target)")
    firsts = set(dest for _, dest in first)
    with open(os.path.join(root, MANIFEST), encoding="utf-8") as f:
        lines = [l for l in f if "/assets/" + l.rstrip("\n").split(" ", 2)[-1] in firsts]
    first.append(("".join(lines).encode(), "/assets/" + MANIFEST))
    for extra in sys.argv[5:]:
        source, _, dest = extra.partition("@")
        first.append((source, dest or source))
    # The game reads which scenes it can open before the second package is here.
    first.append(("".join(s + "\n" for s in sorted(scenes)).encode(), FIRST_SCENES_FILE))
    first_bytes = write_package(out + "-first.data", first)
    rest_bytes = write_package(out + "-rest.data", rest)
    print(f"pack: first {len(first)} files ({first_bytes} bytes), "
          f"rest {len(rest)} files ({rest_bytes} bytes)")


main()
