#!/usr/bin/env python3
"""Cuts the caption faces out of Noto Serif CJK SC.

usage: make_caption_faces.py CHARACTERS OUTPUT_FOLDER

The window's captions are set in 宋体, which is Noto Serif CJK SC here. Each
of its faces holds 65,535 glyphs, and opening one (the first button's caption
opens the bold face, the first label's the regular) takes the better part of
ten milliseconds at every start. The caption faces hold only the glyphs of the
characters in CHARACTERS, outlines, metrics and layout unchanged, under a
family of their own ("Lindora Caption Serif"); a character they lack is drawn
from the full face, as before.

Writes LindoraCaptionSerif-Regular.otf and LindoraCaptionSerif-Bold.otf. The
faces are shared under the source's SIL Open Font License 1.1, whose notices
they keep; their name is not a reserved name of the source.
"""
import os
import subprocess
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE_FAMILY = "Noto Serif CJK SC"
FAMILY = "Lindora Caption Serif"
STYLES = ("Regular", "Bold")


def source_faces():
    """(file, index) of each style of the source family, from fontconfig."""
    listing = subprocess.run(
        ["fc-list", "-f", "%{file}|%{index}|%{style[0]}\n", ":family=" + SOURCE_FAMILY],
        check=True, capture_output=True, text=True).stdout
    faces = {}
    for line in listing.splitlines():
        path, index, style = line.split("|")
        faces[style] = (path, int(index))
    missing = [s for s in STYLES if s not in faces]
    if missing:
        sys.exit("make_caption_faces: %s %s is not installed (Debian package fonts-noto-cjk)"
                 % (SOURCE_FAMILY, ", ".join(missing)))
    return faces


def rename(font, style):
    postscript = FAMILY.replace(" ", "") + "-" + style
    for record in font["name"].names:
        if record.nameID in (1, 16):
            record.string = FAMILY
        elif record.nameID in (2, 17):
            record.string = style
        elif record.nameID == 4:
            record.string = FAMILY + " " + style
        elif record.nameID in (3, 6):
            record.string = postscript
    # The CFF table names the face too.
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [postscript]
        top = cff.topDictIndex[0]
        for key in ("FamilyName", "FullName"):
            if hasattr(top, key):
                setattr(top, key, FAMILY if key == "FamilyName" else FAMILY + " " + style)


def main(characters_file, output_folder):
    with open(characters_file, encoding="utf-8") as f:
        # Every line's characters; the line breaks themselves are not captions.
        text = "".join(line.rstrip("\n") for line in f if not line.startswith("#"))
    # Printable ASCII is always there: numbers, times and Latin captions.
    text += "".join(chr(c) for c in range(0x20, 0x7F))
    os.makedirs(output_folder, exist_ok=True)
    for style, (path, index) in sorted(source_faces().items()):
        if style not in STYLES:
            continue
        font = TTFont(path, fontNumber=index, recalcTimestamp=False)
        options = subset.Options()
        options.name_IDs = ["*"]
        options.name_languages = ["*"]
        options.notdef_outline = True
        subsetter = subset.Subsetter(options)
        subsetter.populate(text=text)
        subsetter.subset(font)
        rename(font, style)
        out = os.path.join(output_folder, "LindoraCaptionSerif-%s.otf" % style)
        font.save(out + ".part")
        os.replace(out + ".part", out)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
